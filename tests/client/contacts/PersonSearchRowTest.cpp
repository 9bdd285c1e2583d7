// The row of the patient search list: what it derives from a person search
// row (names, lines, colours, export fields, pictures) and the nearby
// birthday across the new year.

#include "access/CorvanPersonResult.h"
#include "contacts/PersonSearchTableViewController_DataObject.h"
#include "results/CorvanSearchViewDataResult.h"
#include "results/CorvanSearchViewDataWithAllStaffResult.h"
#include "uiimages/CorvanColors.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

using Row = PersonSearchTableViewController_DataObject;

// Each case passes its own today, so the outcome never depends on the clock. The window reaches
// both ways and includes its last day: with 10 days, a birthday on 15 June is near on 25 June but
// no longer on 26 June.
TEST(PersonSearchRow, nearbyBirthdaysLookAcrossTheNewYearAndKeep29February)
{
    const struct
    {
        QDate birth;
        // Days allowed on either side of today. With 0 only the birthday itself counts, and a
        // birth date that is not set is never near, even with 400 days, which would span a whole
        // year.
        qint64 days;
        QDate today;
        bool near;
    } cases[] = {
        {QDate(1990, 6, 15), 10, QDate(2026, 6, 10), true},
        {QDate(1990, 6, 15), 10, QDate(2026, 6, 25), true},
        {QDate(1990, 6, 15), 10, QDate(2026, 6, 26), false},
        // Across the new year, both ways.
        {QDate(1990, 1, 2), 7, QDate(2025, 12, 30), true},
        {QDate(1990, 12, 30), 7, QDate(2026, 1, 3), true},
        {QDate(1990, 12, 20), 7, QDate(2026, 1, 3), false},
        // 29 February: 1 March in a common year, itself in a leap year.
        {QDate(2000, 2, 29), 0, QDate(2025, 3, 1), true},
        {QDate(2000, 2, 29), 0, QDate(2025, 2, 28), false},
        {QDate(2000, 2, 29), 0, QDate(2028, 2, 29), true},
        {QDate(2000, 2, 29), 3, QDate(2027, 2, 26), true},
        {QDate(), 400, QDate(2026, 1, 1), false},
    };
    // One expectation serves the whole table, so the message has to carry the dates that tell
    // which case failed.
    for (const auto &c : cases)
        EXPECT_EQ(Row::isBirthdayWithinDays(c.birth, c.days, c.today), c.near)
            << c.birth.toString(Qt::ISODate).toStdString() << " within " << c.days << " of "
            << c.today.toString(Qt::ISODate).toStdString();
}

// Fills only the record number and the two names. Tests that need a chart number or a date of
// birth set them afterwards, and the others rely on their absence.
CorvanPerson person(qint32 rowID, const QString &last, const QString &first)
{
    CorvanPerson person;
    person.rowID = rowID;
    person.nameLast = last;
    person.nameFirst = first;
    return person;
}

TEST(PersonSearchRow, namesLinesAndExportFieldsOfAPerson)
{
    CorvanPerson ann = person(5, QStringLiteral("Smith"), QStringLiteral("Ann"));
    Row row;
    // The second argument is the balance. It is left out here, which is why the last export field
    // below is the bare prefix.
    row.setDataResult(std::make_shared<CorvanSearchViewDataResult>(ann, std::nullopt, 0, false, 5));
    EXPECT_EQ(row.rowID(), 5);
    EXPECT_EQ(row.bigNameString(), QStringLiteral("Smith, Ann"));
    // The order of the names is a setting of the row: the next call follows it without the result
    // being set again.
    row.setShowLastNameFirstName(false);
    EXPECT_EQ(row.bigNameString(), QStringLiteral("Ann Smith"));
    // Without a chart number the record number stands in.
    EXPECT_TRUE(row.infoString().value_or(QString()).endsWith(QStringLiteral("KR5")));
    // No date of birth, no balance: empty fields and the bare prefix.
    EXPECT_EQ(row.csvFriendlyStringData(), (QStringList {QStringLiteral("KR5"), QStringLiteral("Ann Smith"),
                                                         QString(), QString(), QStringLiteral("Balance")}));

    // The same row now gets a second result, so everything checked below has to come from the new
    // data and not from what the first result gave.
    ann.chartNumber = QStringLiteral("C-77");
    ann.dateOfBirth = QDate(1970, 1, 2);
    ann.nameLast = QStringLiteral("Ĉôté");
    row.setDataResult(
        std::make_shared<CorvanSearchViewDataResult>(ann, Decimal::fromString(u"12.50"), 3, false, 5));
    const QStringList lines = row.infoString().value_or(QString()).split(u'\n');
    ASSERT_EQ(lines.size(), 3) << row.infoString().value_or(QString()).toStdString();
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("1970"))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(2).contains(QStringLiteral("C-77"))) << lines.at(2).toStdString();
    EXPECT_EQ(row.unaccentedNameLast(), QStringLiteral("Cote"));
    // The two checks together demand that something follows the prefix once there is a balance,
    // without fixing how the amount is written.
    EXPECT_TRUE(row.csvFriendlyStringData()->at(4).startsWith(QStringLiteral("Balance")));
    EXPECT_NE(row.csvFriendlyStringData()->at(4), QStringLiteral("Balance"));
}

// Being staff outranks an empty chart: a count of 0 gives the staff colour when the person is
// staff and the inactive one when not.
TEST(PersonSearchRow, staffAndEmptyChartsHaveTheirColours)
{
    const struct
    {
        const char *name;
        // No value means the count is unknown, which must not be treated as 0: such a patient gets
        // no colour.
        std::optional<qint64> count;
        std::optional<bool> staff;
        // A default QColor is an invalid colour and stands for no special colour.
        QColor colour;
    } cases[] = {
        {"staff without chart data", 0, true, CorvanColors::corvanStaffLabelColor()},
        {"staff with chart data", 4, true, CorvanColors::corvanStaffLabelColor()},
        {"patient without chart data", 0, false, CorvanColors::corvanInactiveChartLabelColor()},
        {"patient with chart data", 4, false, QColor()},
        {"no count known", std::nullopt, false, QColor()},
    };
    for (const auto &c : cases) {
        Row row;
        row.setDataResult(std::make_shared<CorvanSearchViewDataWithAllStaffResult>(
            person(9, QStringLiteral("Lee"), QStringLiteral("Kim")), std::nullopt, c.count, c.staff, 9));
        EXPECT_EQ(row.hasChartDataColor(), c.colour) << c.name;
    }
}

TEST(PersonSearchRow, aResultOfAnotherKindGivesNoPerson)
{
    Row row;
    // This result does hold a person, but it is not of the search kind the row reads, so the row
    // must answer as if it had none.
    row.setDataResult(
        std::make_shared<CorvanPersonResult>(person(3, QStringLiteral("Roe"), QStringLiteral("Al"))));
    EXPECT_EQ(row.person(), nullptr);
    EXPECT_EQ(row.balance(), std::nullopt);
    EXPECT_EQ(row.bigNameString(), QString());
    EXPECT_EQ(row.infoString(), std::nullopt);
    // Without a usable result the row reports chart data, so an unknown chart is not presented as
    // an empty one.
    EXPECT_TRUE(row.hasChartData());
    EXPECT_FALSE(row.isStaff());
}

} // namespace
