/*
 * Checks the ordering of dotted version strings, which are compared part by part as numbers, and
 * the helpers that apply it to the running system's version. The result is -1, 0 or 1 for the left
 * side against the right.
 */
#include "support/VersionComparison.h"

#include <gtest/gtest.h>

TEST(VersionComparison, comparesPartsAsNumbers)
{
    struct Case
    {
        const char *left;
        const char *right;
        int result;
    };
    // Missing and non-numeric parts count as 0, so "1.0" equals "1". A "dev" mark puts a version
    // just below the same number without it, yet "2.1dev" stays above "2.0"; digits after the mark
    // are ignored.
    const Case cases[] = {
        {"1.0", "1", 0},
        {"1.0.1", "1", 1},
        {"1", "1.0.1", -1},
        {"10.10", "10.9", 1},
        {"2.1dev", "2.1", -1},
        {"2.1", "2.1dev", 1},
        {"2.1dev", "2.1dev3", 0},
        {"2.1dev", "2.0", 1},
        {"1..2", "1.2", 0},
        {"1.b", "1", 0},
        {"v3", "3", 0},
        {"9b3", "9", 0},
        {"", "", 0},
        {"", "0.0", 0},
        {"", "0.1", -1},
        {"abc", "dev", 1},
        {"99999999999999999999999.1", "99999999999999999999999.2", -1},
        {"1.\u0663", "1", 0}, // non-ASCII digits are no digits
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        EXPECT_EQ(CompareVersionStrings(QString::fromUtf8(c.left), QString::fromUtf8(c.right)), c.result);
    }
}

TEST(VersionComparison, systemVersionAndPrefixes)
{
    const QString system = SystemVersionString();
    EXPECT_EQ(system, SystemVersionString());
    EXPECT_EQ(CompareSystemVersionStringTo(system), 0);
    // The system version may be empty, which compares equal to "0".
    EXPECT_EQ(CompareSystemVersionStringTo("0"), system.isEmpty() ? 0 : CompareVersionStrings(system, "0"));
    EXPECT_EQ(CompareSystemVersionStringTo("99999"), -1);

    EXPECT_EQ(PrependStringsWithString({}, "x"), QStringList());
    EXPECT_EQ(PrependStringsWithString({"a", "b"}, "/tmp/"), (QStringList {"/tmp/a", "/tmp/b"}));
}
