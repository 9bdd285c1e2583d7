// The restore application's texts: the four shipped tables, the choice of
// language, the English fallback and the placeholders of the alerts.

#include "LocalizedStrings.h"
#include "support/PlaceholderFormatter.h"
#include "support/StringsTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The checks are EXPECT and not ASSERT because a fatal assertion may only stand in a function
// returning void. After a failure the caller still gets a table, empty if parsing failed, and its
// comparison of the keys then fails too.
QHash<QString, QString> shippedTable(const QString &code)
{
    const QString path =
        LocalizedStrings::applicationResourceFolder() + "/" + code + ".lproj/Localizable.strings";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
        << "no byte-order mark in " << qPrintable(code);
    const std::optional<QHash<QString, QString>> table = StringsTable::parse(bytes);
    EXPECT_TRUE(table.has_value()) << qPrintable(path);
    return table.value_or(QHash<QString, QString>());
}

// Makes the language folder as well as the file. A failed ASSERT leaves only this helper, not the
// test that called it. The file is closed, and so flushed, when the function returns.
void writeUtf8(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(LocalizedStrings, everyShippedLanguageHasEveryTextWithItsPlaceholders)
{
    QStringList keys;
    for (const auto &[key, english] : LocalizedStrings::englishTexts())
        keys.append(key);
    // A hash gives its keys in no fixed order, so both lists are sorted. Comparing them whole
    // finds a surplus key as well as a missing one.
    keys.sort();
    const QHash<QString, QString> english = shippedTable("en");
    for (const QString code : {"en", "es", "fr", "pt"}) {
        SCOPED_TRACE(code.toStdString());
        const QHash<QString, QString> table = shippedTable(code);
        QStringList tableKeys = table.keys();
        tableKeys.sort();
        EXPECT_EQ(tableKeys, keys);
        for (const auto &[key, builtIn] : LocalizedStrings::englishTexts()) {
            // The same placeholders, whatever their order.
            const QString filled = PlaceholderFormatter::format(table.value(key), {"\x01", "\x02"});
            // The arguments are control characters that no text would contain, so counting them
            // shows which placeholders were filled. A built-in text with one "%@" must yield the
            // first marker once and the second not at all.
            EXPECT_EQ(filled.count(QChar(1)), builtIn.count("%@") >= 1 ? 1 : 0) << qPrintable(key);
            EXPECT_EQ(filled.count(QChar(2)), builtIn.count("%@") >= 2 ? 1 : 0) << qPrintable(key);
            // A percent sign left after formatting counts as an unfilled placeholder, so a shipped
            // text cannot show a literal one either.
            EXPECT_FALSE(filled.contains('%')) << qPrintable(key);
        }
    }
    // The English table says what the program falls back to.
    for (const auto &[key, builtIn] : LocalizedStrings::englishTexts())
        EXPECT_EQ(PlaceholderFormatter::format(english.value(key), {"A", "B"}),
                  PlaceholderFormatter::format(builtIn, {"A", "B"}))
            << qPrintable(key);
}

TEST(LocalizedStrings, theLanguageIsTheFirstPreferredOneThePackageSpeaks)
{
    // A region is ignored when matching, so "pt-BR" gives "pt". Languages without a table are
    // passed over: "de", "fr" gives "fr". With no match or an empty list the answer is "en".
    const struct
    {
        QStringList preferred;
        const char *expected;
    } cases[] = {
        {{"pt-BR", "de"}, "pt"}, {{"de"}, "en"},       {{"es-MX"}, "es"},
        {{"de", "fr"}, "fr"},    {{"fr", "es"}, "fr"}, {{}, "en"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LocalizedStrings::defaultLanguageCode(c.preferred), c.expected)
            << qPrintable(c.preferred.join(','));

    EXPECT_EQ(LocalizedStrings::languageBundleForLanguageCode("pt-PT"),
              LocalizedStrings::applicationResourceFolder() + "/pt.lproj");
    LocalizedStrings portuguese;
    portuguese.setCurrentLanguageCode("pt-BR");
    EXPECT_EQ(portuguese.quitTitle(), "Sair");
    EXPECT_EQ(portuguese.allLocalizedStringsForProperty("quitTitle"),
              QStringList({"Quit", "Salir", "Quitter", "Sair"}));
}

TEST(LocalizedStrings, aTextMissingFromTheTableIsTheEnglishOne)
{
    QTemporaryDir folder;
    // Only quitTitle is in this table, so okTitle has to come from somewhere else.
    writeUtf8(folder.filePath("de.lproj/Localizable.strings"),
              "/* Deutsch */\n\"quitTitle\" = \"Beenden\";\n// no OK here\n");
    LocalizedStrings german(folder.path());
    german.setCurrentLanguageCode("de");
    EXPECT_EQ(german.quitTitle(), "Beenden");
    EXPECT_EQ(german.okTitle(), "OK");
    EXPECT_EQ(german.textForKey("okTitle"), "OK");
    // Asking for one language's string does not fall back to English as textForKey() does: a
    // missing key comes back as itself, and an empty one gives no value.
    EXPECT_EQ(german.localizedStringForProperty("okTitle", "de"), "okTitle");
    EXPECT_EQ(german.localizedStringForProperty("", "de"), std::nullopt);

    // No language folder at all: no texts.
    QTemporaryDir empty;
    LocalizedStrings none(empty.path());
    EXPECT_EQ(none.currentLanguageBundle(), QString());
    EXPECT_EQ(none.okTitle(), QString());
}
