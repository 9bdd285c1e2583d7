// Which language folder a code reaches, and what a lookup gives when a
// folder or an entry is missing, over language folders made for each case.

#include "support/LanguageFolders.h"
#include "text/LocalizedStrings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A resource root whose folders each hold a table naming their language in
// the key "language".
class Folders
{
public:
    explicit Folders(const QStringList &codes)
    {
        for (const QString &code : codes)
            add(code, "\"language\" = \"" + code.toUtf8() + "\";\n");
    }

    void add(const QString &code, const QByteArray &table)
    {
        const QString folder = m_root.filePath(code + ".lproj");
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + "/Localizable.strings");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(table);
    }

    void addFile(const QString &name)
    {
        QFile file(m_root.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QString root() const { return m_root.path(); }

    // The language whose folder the code reaches, "-" for none.
    QString reached(const QString &code, const QStringList &preferred) const
    {
        const std::shared_ptr<const LanguageBundle> bundle =
            LanguageFolders::bundleForLanguageCode(code, root(), preferred);
        return bundle ? bundle->localizedString("language", "?") : "-";
    }

private:
    QTemporaryDir m_root;
};

} // namespace

TEST(LanguageFallback, theDefaultLanguageIsTheFirstPreferredOneWithAFolder)
{
    const Folders folders({"en", "fr", "pt", "zh-Hant"});
    const struct
    {
        QStringList preferred;
        const char *expected;
    } cases[] = {
        {{}, "en"},
        {{"de", "it"}, "en"},
        {{"de", "fr"}, "fr"},
        // The language part of the first wins over a later whole code.
        {{"pt-BR", "fr"}, "pt"},
        {{"fr-CA", "pt"}, "fr"},
        // Language and script are never tried together.
        {{"zh-Hant-TW"}, "en"},
        {{"zh-Hant"}, "zh-Hant"},
        // "_" is no separator.
        {{"pt_BR", "fr"}, "fr"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LanguageFolders::defaultLanguageCode(c.preferred, folders.root()), c.expected)
            << qPrintable(c.preferred.join(','));

    // "en" even without a folder for it; then no folder is reached.
    const Folders french({"fr"});
    EXPECT_EQ(LanguageFolders::defaultLanguageCode({"de"}, french.root()), "en");
    EXPECT_EQ(french.reached("de", {"de"}), "-");
    EXPECT_EQ(french.reached("fr-BE", {"de"}), "fr");
}

TEST(LanguageFallback, aCodeReachesItsFolderItsLanguagesOrTheDefaultOnes)
{
    Folders folders({"en", "fr", "pt", "de-CH", "it"});
    // Exists, but its table cannot be read.
    folders.add("es", "\"language\" = \"es\"\n");
    folders.add("zz-Broken", "\"language\" = ");
    // Exists, but is no folder.
    folders.addFile("nl.lproj");
    const QStringList preferred {"it"};
    const struct
    {
        QString code;
        const char *expected;
    } cases[] = {
        {"fr", "fr"},
        {"pt-BR", "pt"},
        {"de-CH", "de-CH"},
        {"de-AT", "it"},
        // A script and a region: only the language part is tried.
        {"pt-Latn-BR", "pt"},
        {"pt_BR", "it"},
        {"", "it"},
        {"xx", "it"},
        {"es", "it"},
        {"es-MX", "it"},
        {"nl", "it"},
        // Its own folder exists: its language part "zz" is never tried.
        {"zz-Broken", "it"},
        {"../fr", "it"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(folders.reached(c.code, preferred), c.expected) << qPrintable(c.code);
    folders.add("zz", "\"language\" = \"zz\";");
    EXPECT_EQ(folders.reached("zz-Broken", preferred), "it");
    EXPECT_EQ(folders.reached("zz-Other", preferred), "zz");
    EXPECT_EQ(folders.reached("de", {"fr"}), "fr");
}

TEST(LanguageFallback, preferredLanguagesComeFromTheLocaleVariables)
{
    const struct
    {
        const char *locale;
        const char *code;
    } cases[] = {
        {"pt_BR.UTF-8", "pt-BR"},
        {"de_DE@euro", "de-DE"},
        {"sr_RS.UTF-8@latin", "sr-RS"},
        {"fr", "fr"},
        {"C", ""},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"", ""},
        {"zh_Hant_TW", "zh-Hant-TW"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LanguageFolders::languageCodeOfLocale(c.locale), c.code) << c.locale;

    const QByteArray saved[] = {qgetenv("LANGUAGE"), qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"),
                                qgetenv("LANG")};
    qputenv("LANGUAGE", "fr_CA:es");
    qputenv("LC_ALL", "");
    qputenv("LC_MESSAGES", "de_DE.UTF-8");
    qputenv("LANG", "it_IT.UTF-8");
    EXPECT_EQ(LanguageFolders::preferredLanguages(), QStringList({"fr-CA", "es", "de-DE"}));
    qputenv("LANGUAGE", "");
    qputenv("LC_MESSAGES", "");
    EXPECT_EQ(LanguageFolders::preferredLanguages(), QStringList({"it-IT"}));
    int i = 0;
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        qputenv(name, saved[i++]);
}

TEST(LanguageFallback, theCatalogueLooksUpByTheChosenLanguageWithTheKeyAsFallback)
{
    Folders folders({"en", "fr"});
    folders.add("Base", "\"language\" = \"Base\";");
    folders.add("de", "\"language\" = \"de\";\n\"patientLabel\" = \"Patient (de)\";");
    LocalizedStrings strings(folders.root());
    EXPECT_EQ(strings.localizedStringForProperty("patientLabel", "de"), "Patient (de)");
    EXPECT_EQ(strings.localizedStringForProperty("patientLabel", "fr"), "patientLabel");
    EXPECT_EQ(strings.localizedStringForProperty("language", "fr-CA"), "fr");
    EXPECT_TRUE(strings.localizedStringForProperty("", "fr").isNull());
    EXPECT_EQ(strings.allLocalizedStringsForProperty("language"), QStringList({"Base", "de", "en", "fr"}));
    QStringList available = strings.availableLanguageCodes();
    available.sort();
    EXPECT_EQ(available, QStringList({"de", "en", "fr"}));

    const QTemporaryDir empty;
    LocalizedStrings none(empty.path());
    EXPECT_EQ(none.currentLanguageBundle(), nullptr);
    EXPECT_EQ(none.localizedStringForProperty("patientLabel", "fr"), "patientLabel");
}

TEST(LanguageFallback, aLanguageInstalledAfterALookupIsFoundOnceALanguageIsChosen)
{
    Folders folders({"en"});
    LocalizedStrings strings(folders.root());
    EXPECT_NE(strings.localizedStringForProperty("language", "sv"), "sv");
    folders.add("sv", "\"language\" = \"sv\";");
    strings.setCurrentLanguageCode("sv");
    EXPECT_EQ(strings.localizedStringForProperty("language", "sv"), "sv");
    EXPECT_EQ(strings.currentLanguageBundle()->localizedString("language", "?"), "sv");
}
