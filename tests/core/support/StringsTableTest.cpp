// The one reader of ".strings" tables and the one filler of their
// placeholders, shared by the client's catalogue and the restore application.

#include "support/StringsTable.h"
#include "support/PlaceholderFormatter.h"

#include <gtest/gtest.h>

TEST(StringsTable, readsBothEncodingsWithCommentsAndEscapes)
{
    const QString text = "/* c */ \"a\" = \"x\\\"y\\nz\\t\";\n\"b\"=\"\\U00e9t\\u00e9\"; // end\n"
                         "\"lead\" = \" Right to Left\";\n\"empty\" = \"\";\n\"signs\" = \"° º … 😀\";\n";
    // The same text comes as plain UTF-8, as UTF-8 behind a byte order mark, and as UTF-16 behind
    // FF FE. utf16() yields units in the machine's byte order, so the last form agrees with its
    // mark on a little-endian machine; each unit is two bytes, hence size() * 2.
    for (const QByteArray &bytes :
         {text.toUtf8(), QByteArray("\xef\xbb\xbf") + text.toUtf8(),
          QByteArray("\xff\xfe")
              + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)}) {
        const std::optional<QHash<QString, QString>> table = StringsTable::parse(bytes);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->value("a"), "x\"y\nz\t");
        EXPECT_EQ(table->value("b"), QString::fromUtf8("été"));
        EXPECT_EQ(table->value("lead"), " Right to Left");
        // value() gives an empty string for a missing key too, so contains() is what proves that
        // an empty entry is kept.
        EXPECT_TRUE(table->contains("empty"));
        EXPECT_EQ(table->value("empty"), "");
        EXPECT_EQ(table->value("signs"), QString::fromUtf8("° º … 😀"));
    }
}

TEST(StringsTable, aBrokenTableIsRefusedNamingTheLine)
{
    const struct
    {
        const char *bytes;
        int line;
    } cases[] = {
        {"\"a\" = \"x\"", 1},
        {"\"a\" = \"x\";\n\"b\" \"x\";", 2},
        {"\"a\" = \"x\";\n\n\"b\" = \"x;\n", 3},
        {"\"a\" = \"x\";\n/* open\n", 2},
        {"a = \"x\";", 1},
        {"\"a\" = \"\\u00g1\";", 1},
        {"\"a\" = \"x\"\n;\n\"b\" = 1;", 3},
        {"\xc3\x28", 0},
    };
    for (const auto &c : cases) {
        StringsTable::Error error;
        EXPECT_FALSE(StringsTable::parse(c.bytes, &error)) << c.bytes;
        EXPECT_EQ(error.line, c.line) << c.bytes;
        EXPECT_FALSE(error.message.isEmpty()) << c.bytes;
    }
}

TEST(StringsTable, entriesKeepTheirOrderLinesAndRepeats)
{
    const std::optional<QList<StringsTable::Entry>> entries =
        StringsTable::parseEntries("// one\n\"a\" = \"1\";\n\"b\" =\n \"2\";\n/* two\n */ \"a\" = \"3\";\n");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 3);
    EXPECT_EQ(entries->at(0).line, 2);
    EXPECT_EQ(entries->at(1).line, 3);
    EXPECT_EQ(entries->at(2).key, "a");
    EXPECT_EQ(entries->at(2).line, 6);
    // In the hash form a repeated key holds its last value.
    EXPECT_EQ(StringsTable::parse("\"a\" = \"1\"; \"a\" = \"3\";")->value("a"), "3");
    EXPECT_FALSE(StringsTable::read("/nonexistent/Localizable.strings"));
}

TEST(PlaceholderFormatter, fillsInOrderAndByPositionAndLeavesOtherPercentSigns)
{
    // Both characters lie outside the basic plane and take two UTF-16 units each, so a formatter
    // that miscounted units would cut or shift the text around them.
    const QString astral = QString::fromUtf8("𝔘😀");
    const struct
    {
        QString text;
        QStringList arguments;
        // Numbered placeholders do not advance the running count: "%@ %1$@ %@" with a, b gives "a
        // a b". A valid placeholder without an argument becomes empty, while position 0, a missing
        // number and one too large to hold stay as typed. "%%" is consumed first, so "%%@" yields
        // "%@", and inserted arguments are not scanned again.
        QString expected;
    } cases[] = {
        {"%@ and %@ at 100%%", {"one", "two"}, "one and two at 100%"},
        {"<<%2$@>> before %1$@", {"one", "two"}, "<<two>> before one"},
        {"%1$@, %1$@ again", {"one"}, "one, one again"},
        {"Tax1 Rate (%)", {}, "Tax1 Rate (%)"},
        {"50% off, %d and %ld and %s stay", {"x"}, "50% off, %d and %ld and %s stay"},
        {"ends in %", {}, "ends in %"},
        {"%0$@ and %$@ and %1$", {"x"}, "%0$@ and %$@ and %1$"},
        {"%@ %@", {"only"}, "only "},
        {"%2$@|%3$@", {"a"}, "|"},
        {"%@", {}, ""},
        {"%@ %1$@ %@", {"a", "b"}, "a a b"},
        {"%%@ is literal", {"x"}, "%@ is literal"},
        {"name: %@.", {astral}, "name: " + astral + "."},
        {astral + " %1$@ " + astral, {astral}, astral + " " + astral + " " + astral},
        {"%10$@", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
        {"%99999999999999999999$@", {"x"}, "%99999999999999999999$@"},
        {"%1$@ placeholder text %@ itself", {"%@", "%1$@"}, "%@ placeholder text %@ itself"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlaceholderFormatter::format(c.text, c.arguments), c.expected) << qPrintable(c.text);
}
