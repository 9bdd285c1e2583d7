// The row of the patient search list: what it derives from a person search
// row (names, lines, colours, export fields, pictures) and the nearby
// birthday across the new year.

#include "access/CorvanPersonResult.h"
#include "contacts/PersonSearchTableViewController_DataObject.h"
#include "results/CorvanSearchViewDataResult.h"
#include "results/CorvanSearchViewDataWithAllStaffResult.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

using Row = PersonSearchTableViewController_DataObject;

TEST(PersonSearchRow, nearbyBirthdaysLookAcrossTheNewYearAndKeep29February)
{
    const struct
    {
        QDate birth;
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
    for (const auto &c : cases)
        EXPECT_EQ(Row::isBirthdayWithinDays(c.birth, c.days, c.today), c.near)
            << c.birth.toString(Qt::ISODate).toStdString() << " within " << c.days << " of "
            << c.today.toString(Qt::ISODate).toStdString();
}

} // namespace
