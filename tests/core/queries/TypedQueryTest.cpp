// The typed forms of the named and table queries: rows arrive as their
// result class through the handle's signal, follow another workstation's
// change, and stop when the handle goes.

#include "QueriesTest.h"

#include "access/CorvanPersonResult.h"
#include "database/QDTypedQuery.h"
#include "results/CorvanSearchViewDataResult.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace EngineTest;

namespace {

// The rows are inserted once for the suite, so what one test adds can still be there in the other.
class TypedQueryTest : public QueriesTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base class goes first, since the insert needs the database it sets up.
        QueriesTest::SetUpTestSuite();
        exec("INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE VALUES"
             " (20, 'Ada', 'Lovelace'), (21, 'Bo', 'Berg')");
    }
};

// Sorted, so the expectations do not depend on the order of the rows; a missing last name becomes
// an empty string.
QStringList lastNames(const QDTypedQuery<CorvanSearchViewDataResult>::Rows &rows)
{
    QStringList names;
    for (const auto &row : rows)
        names.append(row->person.nameLast.value_or(QString()));
    names.sort();
    return names;
}

TEST_F(TypedQueryTest, aNamedQueryDeliversTypedRowsAndFollowsAnotherWorkstation)
{
    QObject screen;
    QList<QStringList> deliveries;
    // Declared after the list its handler writes to, so the handle is destroyed first.
    QDTypedQuery<CorvanSearchViewDataResult> search =
        queries().typedSearchViewDataWithBeginsWithLastName(QStringLiteral("love"));
    ASSERT_FALSE(search.isNull());
    search.onUpdate(&screen,
                    [&](const QDTypedQuery<CorvanSearchViewDataResult>::Rows &rows, const QDError &error) {
                        EXPECT_TRUE(error.isNull()) << error.toString().toStdString();
                        deliveries.append(lastNames(rows));
                    });
    // The handler is connected before the start, so the first delivery cannot be missed.
    search.start();
    ASSERT_TRUE(processEventsUntil([&] { return deliveries.size() == 1; }));
    EXPECT_EQ(deliveries[0], QStringList({"Lovelace"}));
    ASSERT_TRUE(search.rows());
    EXPECT_EQ(search.rows()->first()->person.rowID, 20);

    // Another workstation adds a match; the list follows.
    CorvanTest::Connection other = database().connect();
    ASSERT_TRUE(run(other.get(), "INSERT INTO person (name_first, name_last) VALUES ('Cy', 'Lovejoy')"));
    ASSERT_TRUE(processEventsUntil([&] { return deliveries.size() == 2; }));
    // The second delivery is the whole list again, not just the added row.
    EXPECT_EQ(deliveries[1], QStringList({"Lovejoy", "Lovelace"}));

    // A receiver that replaces its own query during a delivery: the old
    // handle goes at once, only the new one is heard from then on.
    int replacements = 0;
    // This handler joins the first one. Two lists have arrived so far; the update below makes the
    // first handler add a third, and the replacement query's "Berg" is the fourth.
    search.onUpdate(&screen, [&](const auto &, const QDError &) {
        ++replacements;
        search = queries().typedSearchViewDataWithBeginsWithLastName(QStringLiteral("berg"));
        search.onUpdate(&screen,
                        [&](const auto &rows, const QDError &) { deliveries.append(lastNames(rows)); });
        search.start();
    });
    ASSERT_TRUE(run(other.get(), "UPDATE person SET name_first = 'Cyd' WHERE name_last = 'Lovejoy'"));
    ASSERT_TRUE(processEventsUntil([&] { return deliveries.size() == 4; }));
    EXPECT_EQ(replacements, 1);
    EXPECT_EQ(deliveries[3], QStringList({"Berg"}));
    // The old query would match this change and the new one does not, so a fifth delivery could
    // only come from the replaced handle.
    ASSERT_TRUE(run(other.get(), "UPDATE person SET name_first = 'Cy' WHERE name_last = 'Lovejoy'"));
    // That nothing arrives can only be shown by waiting for a while.
    processEventsFor(300);
    EXPECT_EQ(deliveries.size(), 4);
}

TEST_F(TypedQueryTest, aTableQueryRunsOnceAsItsRecordsAndAWrongClassGivesNoHandle)
{
    QDError error;
    const auto people = queries().typedAllPersonRows().execute(&error);
    ASSERT_TRUE(people) << error.toString().toStdString();
    QStringList names;
    for (const QDTypedQuery<CorvanPersonResult>::Row &row : *people)
        names.append(row->person()->nameLast.value_or(QString()));
    // Only membership is checked, because the table may hold further people, such as Lovejoy from
    // the other test.
    EXPECT_TRUE(names.contains("Lovelace") && names.contains("Berg")) << names.join(',').toStdString();

    // The query yields person records, not search rows, so the handle is null and executing it
    // gives no rows.
    const QDTypedQuery<CorvanSearchViewDataResult> wrong(queries().personWithRowID(20, false));
    EXPECT_TRUE(wrong.isNull());
    EXPECT_FALSE(wrong.execute());
}

} // namespace
