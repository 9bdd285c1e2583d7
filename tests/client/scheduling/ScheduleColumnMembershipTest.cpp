// The sets of schedule columns in use of a weekday schedule and of a date, on
// the server: every case of putting a column in or taking it out with three
// columns, read back, for both kinds of owner; a refused row leaves the set
// as it was.

#include "ScreenTest.h"

#include "access/CorvanQueries.h"
#include "scheduling/ScheduleColumnMembership.h"

#include <gtest/gtest.h>

namespace {

class ScheduleColumnMembershipTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        renewDatabaseWhenUsed();
        ScreenTest::SetUp();
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        const QString location = database().scalar(
            QStringLiteral("INSERT INTO location (name_company) VALUES ('Main') RETURNING row_id"));
        for (const char *label : {"A", "B", "C"})
            columns[QLatin1String(label)] =
                database()
                    .scalar(
                        QStringLiteral("INSERT INTO schedule_column (label, location_id) VALUES ('%1', %2) "
                                       "RETURNING row_id")
                            .arg(QLatin1String(label), location))
                    .toInt();
        weekday =
            database()
                .scalar(QStringLiteral("INSERT INTO schedule_template (day_of_week, open_time, close_time, "
                                       "is_closed) VALUES (4, 480, 1020, false) RETURNING row_id"))
                .toInt();
        ASSERT_TRUE(
            database().exec(QStringLiteral("INSERT INTO schedule_date_info (date, open_time, close_time, "
                                           "is_closed) VALUES ('%1', 480, 1020, false)")
                                .arg(date.toString(Qt::ISODate))));
    }

    struct Kind
    {
        const char *name;
        QString table;
        QString ownerColumn;
        QString owner; // the owner's value in SQL
        ScheduleColumnMembership::Owner key;
    };
    QList<Kind> kinds() const
    {
        return {{"weekday", QStringLiteral("schedule_column_template"),
                 QStringLiteral("schedule_template_id"), QString::number(weekday), weekday},
                {"date", QStringLiteral("schedule_column_date"), QStringLiteral("date"),
                 QStringLiteral("'%1'").arg(date.toString(Qt::ISODate)), date}};
    }
    // The set as the labels of its columns, "ABC" order.
    QString set(const Kind &kind)
    {
        return database().scalar(
            QStringLiteral("SELECT coalesce(string_agg(c.label, '' ORDER BY c.label), '') "
                           "FROM %1 m JOIN schedule_column c ON c.row_id = "
                           "m.schedule_column_id WHERE m.%2 = %3")
                .arg(kind.table, kind.ownerColumn, kind.owner));
    }
    void store(const Kind &kind, const QString &labels)
    {
        ASSERT_TRUE(database().exec(
            QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(kind.table, kind.ownerColumn, kind.owner)));
        for (const QChar label : labels)
            ASSERT_TRUE(
                database().exec(QStringLiteral("INSERT INTO %1 (%2, schedule_column_id) VALUES (%3, %4)")
                                    .arg(kind.table, kind.ownerColumn, kind.owner)
                                    .arg(columns.value(QString(label)))));
    }

    QHash<QString, int> columns;
    int weekday = 0;
    const QDate date = QDate(2043, 9, 9);
};

} // namespace

TEST_F(ScheduleColumnMembershipTest, everyChangeOfThreeColumnsKeepsTheEmptySetForAllColumns)
{
    const struct
    {
        const char *before;
        const char *column;
        bool inUse;
        const char *after;
    } cases[] = {
        {"", "B", false, "AC"}, // out of the empty set: the others are named
        {"AC", "B", true, ""}, // the one missing comes back: all, so empty
        {"A", "A", false, ""}, // the last one out: all again
        {"AC", "B", false, "AC"}, // already out
        {"", "B", true, ""}, // already in (all are)
        {"AC", "A", true, "AC"}, // already in
        {"A", "B", true, "AB"}, // in, C still out
        {"AB", "A", false, "B"},
    };
    CorvanQueries &queries = *source().queriesInstance();
    // As the test's superuser, then with the rights of a staff login, which
    // the server refuses table locks that would stall other writers.
    for (const bool asStaff : {false, true}) {
        if (asStaff) {
            ASSERT_TRUE(queries.executeCommandSQL(QStringLiteral("SET ROLE corvan_staff")));
        }
        for (const Kind &kind : kinds()) {
            for (const auto &each : cases) {
                SCOPED_TRACE(QStringLiteral("%1%2: %3 %4 %5")
                                 .arg(QLatin1String(asStaff ? "staff, " : ""), QLatin1String(kind.name),
                                      QLatin1String(each.before), QLatin1String(each.column),
                                      each.inUse ? QStringLiteral("in") : QStringLiteral("out"))
                                 .toStdString());
                ASSERT_NO_FATAL_FAILURE(store(kind, QLatin1String(each.before)));
                EXPECT_TRUE(ScheduleColumnMembership::setColumnInUse(
                    queries, kind.key, columns.value(QLatin1String(each.column)), each.inUse));
                EXPECT_EQ(set(kind), QLatin1String(each.after));
            }
        }
    }
    EXPECT_TRUE(queries.executeCommandSQL(QStringLiteral("RESET ROLE")));
}

TEST_F(ScheduleColumnMembershipTest, aRefusedRowLeavesTheSetAsItWas)
{
    // The server refuses C as a member of any set.
    ASSERT_TRUE(database().exec(
        QStringLiteral("CREATE FUNCTION refuse_c() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF NEW.schedule_column_id = %1 THEN RAISE EXCEPTION 'refused'; END IF; "
                       "RETURN NEW; END $$; "
                       "CREATE TRIGGER refuse_c BEFORE INSERT ON schedule_column_template FOR EACH ROW "
                       "EXECUTE FUNCTION refuse_c(); "
                       "CREATE TRIGGER refuse_c BEFORE INSERT ON schedule_column_date FOR EACH ROW "
                       "EXECUTE FUNCTION refuse_c()")
            .arg(columns.value(QStringLiteral("C")))));
    CorvanQueries &queries = *source().queriesInstance();
    for (const Kind &kind : kinds()) {
        SCOPED_TRACE(kind.name);
        ASSERT_NO_FATAL_FAILURE(store(kind, QString()));
        EXPECT_FALSE(ScheduleColumnMembership::setColumnInUse(queries, kind.key,
                                                              columns.value(QStringLiteral("B")), false));
        EXPECT_EQ(set(kind), QString());
    }
}
