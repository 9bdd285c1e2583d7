// The CSV layout of the lists' exports, byte for byte, and how the file is
// written.

#include "support/Decimal.h"
#include "uilists/KRCSVWriter.h"
#include "uistrings/MoneyFormatter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as "<missing>", so a comparison fails with a telling value
// and an absent file is not mistaken for an empty one.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Quoting and the apostrophe guard are separate decisions, and a field can get both. The HYPERLINK
// case starts with "=", so it gets the apostrophe; its quotes are then doubled and the whole is
// wrapped, which puts the apostrophe inside the outer quotes.
TEST(KRCSVWriter, FieldsAreQuotedOnlyWhenTheyMustBe)
{
    struct Case
    {
        QVariant element;
        // A hex escape swallows every hex digit after it, so an expected text with a letter from a
        // to f right behind one needs its literal split in two.
        const char *expected; // UTF-8
    };
    // The typographic case counts as follows: each curly quote becomes a plain one, is doubled,
    // and meets the enclosing quote, which makes three. The money exemption covers the whole field
    // and the minus sign only: "-$10.00" passes, while "-$10.00+A1" and "+$10.00" are guarded.
    const Case cases[] = {
        {QStringLiteral("plain text"), "plain text"},
        {QStringLiteral(""), ""},
        {QVariant(), ""},
        {QStringLiteral("Smith, John"), "\"Smith, John\""},
        {QStringLiteral("say \"hi\", then"), "\"say \"\"hi\"\", then\""},
        {QStringLiteral("a \"quote\""), "\"a \"\"quote\"\"\""},
        // A word between typographic quotes: three plain quotes on each side.
        {QStringLiteral("\u201Cword\u201D"), "\"\"\"word\"\"\""},
        {QStringLiteral("line\nbreak"), "\"line\nbreak\""},
        {QStringLiteral("cr\rhere"), "\"cr\rhere\""},
        {QStringLiteral("tab\vvertical"), "\"tab\vvertical\""},
        {QStringLiteral("form\ffeed"), "\"form\ffeed\""},
        {QStringLiteral("next\u0085line"), "\"next\xC2\x85line\""},
        {QStringLiteral("line\u2028separator"), "\"line\xE2\x80\xA8separator\""},
        {QStringLiteral("para\u2029separator"), "\"para\xE2\x80\xA9separator\""},
        {QStringLiteral("tab\tinside"), "tab\tinside"},
        {QStringLiteral("single 'quotes'"), "single 'quotes'"},
        {QStringLiteral("Zoë Brontë"), "Zo\xC3\xAB Bront\xC3\xAB"},
        // Not text: its description.
        {42, "42"},
        {QVariant::fromValue(*Decimal::fromString(u"-12.50")), "-12.50"},
        {QDate(2026, 12, 15), "2026-12-15"},
        // What a spreadsheet would run gets a leading apostrophe ...
        {QStringLiteral("=1+2"), "'=1+2"},
        {QStringLiteral("+1 555 0100"), "'+1 555 0100"},
        {QStringLiteral("-2+3"), "'-2+3"},
        {QStringLiteral("@SUM(A1:A9)"), "'@SUM(A1:A9)"},
        {QStringLiteral("\t=1"), "'\t=1"},
        {QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"), "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {QStringLiteral("-$A$1"), "'-$A$1"},
        {QStringLiteral("-A1"), "'-A1"},
        {QStringLiteral("-$10.00+A1"), "'-$10.00+A1"},
        {QStringLiteral("--1"), "'--1"},
        {QStringLiteral("+$10.00"), "'+$10.00"},
        // ... while a number in plain form stays a number.
        {QStringLiteral("-12.50"), "-12.50"},
        {QStringLiteral("+3"), "+3"},
        {QStringLiteral("-1,234.50"), "\"-1,234.50\""},
        {QStringLiteral("-.5"), "-.5"},
        // A missing amount's dash and negative money as the lists write it.
        {QStringLiteral("-"), "-"},
        {QStringLiteral("-$10.00"), "-$10.00"},
        {QStringLiteral("-$1,234.56"), "\"-$1,234.56\""},
        {QStringLiteral("a=b"), "a=b"},
    };
    for (const Case &test : cases)
        EXPECT_EQ(KRCSVWriter::csvField(test.element).toUtf8(), QByteArray(test.expected))
            << KRCSVWriter::csvField(test.element).toStdString();
}

TEST(KRCSVWriter, NegativeMoneyInTheWorkstationsFormStaysMoney)
{
    // The default locale belongs to the whole process, so the one in force is kept here to be put
    // back at the end.
    const QLocale before;
    // These locales differ in separators, grouping and where the sign and symbol stand; en_IN, for
    // one, groups 1234567.89 as 12,34,567.89.
    for (const char *name : {"en_US", "fr_FR", "de_CH", "nl_NL", "en_IN"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        // Built after the default locale is set, so the formatter cannot have picked up the
        // previous round's locale.
        const MoneyFormatter money;
        for (const char *amount : {"-10", "-0.05", "-1234567.89"}) {
            const QString text =
                money.stringForObjectValue(*Decimal::fromString(QString::fromLatin1(amount)));
            // An empty text holds no apostrophe and would pass the next check without proving
            // anything.
            ASSERT_FALSE(text.isEmpty());
            // The search covers the whole field, not just its start, so a plain apostrophe between
            // digit groups would fail here too.
            EXPECT_FALSE(KRCSVWriter::csvField(text).contains(QLatin1Char('\'')))
                << text.toStdString() << " -> " << KRCSVWriter::csvField(text).toStdString();
        }
        // Still guarded in every locale.
        EXPECT_EQ(KRCSVWriter::csvField(QStringLiteral("-1+cmd")), QStringLiteral("'-1+cmd"));
    }
    QLocale::setDefault(before);
}

// A row is optional: std::nullopt is skipped entirely, while an empty list still yields its line
// feed. Three fields always give two commas, so "KR1", null and "" become "KR1,,".
TEST(KRCSVWriter, RowsBecomeLinesEachEndedByALineFeed)
{
    struct Case
    {
        const char *what;
        QList<KRCSVWriter::Row> rows;
        QByteArray expected;
    };
    const Case cases[] = {
        {"no rows", {}, ""},
        {"one row", {QVariantList {"KR12", "Smith, John", 3}}, "KR12,\"Smith, John\",3\n"},
        {"a null row gives no line",
         {QVariantList {"KR1", "a"}, std::nullopt, QVariantList {"KR2", "b"}},
         "KR1,a\nKR2,b\n"},
        {"an empty row gives an empty line",
         {QVariantList {"KR1"}, QVariantList {}, QVariantList {"KR2"}},
         "KR1\n\nKR2\n"},
        {"empty fields keep their commas", {QVariantList {"KR1", QVariant(), ""}}, "KR1,,\n"},
        {"a field's line break stays inside its quotes",
         {QVariantList {"KR1", "two\nlines"}},
         "KR1,\"two\nlines\"\n"},
    };
    for (const Case &test : cases)
        EXPECT_EQ(KRCSVWriter::csvData(test.rows), test.expected) << test.what;
}

TEST(KRCSVWriter, WritesUTF8WithoutMarkAndNeverOverAnExistingFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("Corvan Export.csv");
    const QList<KRCSVWriter::Row> rows = {QVariantList {"KR1", "Zoë"}};
    // The bytes are compared from the very first one, so a leading byte order mark would fail the
    // test.
    const QByteArray expected = "KR1,Zo\xC3\xAB\n";

    QString written;
    ASSERT_TRUE(KRCSVWriter::writeRowsToPath(rows, path, &written));
    EXPECT_EQ(written, path);
    EXPECT_EQ(contentsOf(path), expected);

    // The name is taken: "-1", then "-2"; the existing files stay as they were.
    ASSERT_TRUE(KRCSVWriter::writeRowsToPath({QVariantList {"KR2"}}, path, &written));
    EXPECT_EQ(written, folder.filePath("Corvan Export-1.csv"));
    // The original path is passed again, not the "-1" name, so the writer has to step past two
    // taken names by itself.
    ASSERT_TRUE(KRCSVWriter::writeRowsToPath({QVariantList {"KR3"}}, path, &written));
    EXPECT_EQ(written, folder.filePath("Corvan Export-2.csv"));
    EXPECT_EQ(contentsOf(path), expected);
    EXPECT_EQ(contentsOf(folder.filePath("Corvan Export-1.csv")), "KR2\n");
    // Each file has its own content, so an overwritten or swapped one shows up here.
    EXPECT_EQ(contentsOf(folder.filePath("Corvan Export-2.csv")), "KR3\n");
    // Nothing but the three files: no temporary file left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST(KRCSVWriter, AFailedWriteAnswersNo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString missing = folder.filePath("no such folder/export.csv");
    // The marker is not empty, so a failed write that merely cleared the string would be noticed
    // as well.
    QString written = QStringLiteral("untouched");
    EXPECT_FALSE(KRCSVWriter::writeRowsToPath({QVariantList {"KR1"}}, missing, &written));
    EXPECT_EQ(written, QStringLiteral("untouched"));
    // An empty path must be refused as well, rather than replaced by a name of the writer's
    // choosing.
    EXPECT_FALSE(KRCSVWriter::writeRowsToPath({QVariantList {"KR1"}}, QString(), &written));
}
