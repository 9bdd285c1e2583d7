/*
 * Checks a formatter that changes letter case, drops unwanted characters and cuts text to a
 * length, while moving the selection so that it still covers the same surviving characters. The
 * first two tests drive the case and restriction steps separately, each editing its string in
 * place. The last one goes through the entry points that combine them for finished values and for
 * text still being typed. Lengths and selections count UTF-16 units, yet a surrogate pair is not
 * cut in half.
 */
#include "support/TextFormatter.h"

#include <gtest/gtest.h>

TEST(TextFormatter, caseStyles)
{
    struct Case
    {
        // Styles 1, 2 and 3 give upper case, lower case and capitalised words; 0 and the unknown 4
        // leave the text alone.
        qint64 style;
        const char *text;
        const char *result;
    };
    // In style 3 a blank or a hyphen starts a new word but an apostrophe does not, and the rest of
    // each word is lowered: "o'neil-smith mcDONALD" becomes "O'neil-Smith Mcdonald". Upper-casing
    // can lengthen the text, as "straße" has six letters and "STRASSE" seven.
    const Case cases[] = {
        {1, "abc", "ABC"},
        {2, "ÀBC Déf", "àbc déf"},
        {3, "jOHN smith", "John Smith"},
        {3, "o'neil-smith mcDONALD", "O'neil-Smith Mcdonald"},
        {0, "aBc", "aBc"},
        {4, "aBc", "aBc"},
        {1, "straße", "STRASSE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromUtf8(c.text);
        TextFormatter(c.style).applyCaseStyle(&text);
        EXPECT_EQ(text, QString::fromUtf8(c.result));
    }
}

TEST(TextFormatter, restrictionsKeepTheSelectionOnTheSameCharacters)
{
    struct Case
    {
        const char *name;
        QString ignored;
        QString ignoredFirst;
        // Zero means no limit.
        quint64 maxLength;
        QString text;
        // A range is a start and a length. In "a-b-c", {2, 2} covers "b-"; one hyphen before it
        // and one inside it go, which leaves {1, 1}, the "b" of "abc".
        TextRange selection;
        QString result;
        TextRange newSelection;
    };
    // A null string marks a set that is not to be installed, which differs from installing an
    // empty one.
    const QString none;
    const Case cases[] = {
        {"hyphens dropped", "-", none, 0, "a-b-c", {2, 2}, "abc", {1, 1}},
        {"caret after the last kept", "-", none, 0, "ab--", {4, 0}, "ab", {2, 0}},
        {"selection of dropped characters only", "-", none, 0, "a--b", {1, 2}, "ab", {1, 0}},
        {"leading blanks", none, " ", 0, "  ab c", {0, 0}, "ab c", {0, 0}},
        {"cut at the limit", "-", none, 3, "abcdef", {6, 0}, "abc", {3, 0}},
        {"selection past the limit", none, " ", 3, "abcdef", {1, 4}, "abc", {1, 2}},
        {"empty", "-", " ", 0, "", {0, 0}, "", {0, 0}},
        {"no sets, no limit", none, none, 0, "a-b", {1, 1}, "a-b", {1, 1}},
        {"no sets, limit still cuts", none, none, 2, "a-b", {3, 0}, "a-", {2, 0}},
        {"pair not split", none, none, 2, QString::fromUtf8("a😀b"), {4, 0}, "a", {1, 0}},
        {"pair kept", none, none, 3, QString::fromUtf8("a😀b"), {0, 0}, QString::fromUtf8("a😀"), {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextFormatter formatter;
        // Skipping the setter leaves the formatter in its default state, so the "no sets" cases
        // cover a formatter that was never given a set.
        if (!c.ignored.isNull())
            formatter.setIgnoredCharacters(TextFormatter::charactersInString(c.ignored));
        if (!c.ignoredFirst.isNull())
            formatter.setAdditionalIgnoredFirstCharacters(TextFormatter::charactersInString(c.ignoredFirst));
        formatter.setMaxLength(c.maxLength);
        QString text = c.text;
        TextRange selection = c.selection;
        formatter.applyCharacterRestrictions(&text, &selection);
        EXPECT_EQ(text, c.result);
        EXPECT_EQ(selection, c.newSelection);
    }
}

TEST(TextFormatter, formatterEntryPointsRewriteAndNeverRefuse)
{
    TextFormatter formatter(TextFormatter::Uppercase);
    formatter.setIgnoredCharacters(TextFormatter::charactersInString("-"));
    formatter.setMaxLength(4);

    QVariant value;
    QString error = "untouched";
    // The hyphen must not count towards the limit: "ab-cdef" loses it, is cut to four characters
    // and raised to "ABCD". Cutting first would leave "ABC".
    EXPECT_TRUE(formatter.getObjectValue(&value, "ab-cdef", &error));
    EXPECT_EQ(value, QVariant(QString("ABCD")));
    EXPECT_EQ(error, "untouched");

    QString partial = "x-yz";
    TextRange selection {4, 0};
    // The false result comes with a rewritten text and selection, not with an error. The caret
    // moves from 4 to 3 because one hyphen before it was dropped.
    EXPECT_FALSE(formatter.isPartialStringValid(&partial, &selection, "x-y", {3, 0}, &error));
    EXPECT_EQ(partial, "XYZ");
    EXPECT_EQ(selection, (TextRange {3, 0}));

    // Turning a value back into text applies no style or limit, so "abc" stays in lower case; a
    // value that is not a string gives an invalid QVariant.
    EXPECT_EQ(formatter.stringForObjectValue(QString("abc")), QVariant(QString("abc")));
    EXPECT_FALSE(formatter.stringForObjectValue(12).isValid());
}
