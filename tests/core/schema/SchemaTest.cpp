// The practice schema on the real server: its totals and its agreement with
// the record classes, the change notification of every table, the columns
// the server fills, the defaults and constraints, the rows it comes with, and
// an installation that is all or nothing.

#include "PgRows.h"
#include "SchemaFixture.h"
#include "TestDatabase.h"

#include "records/CorvanRecords.h"
#include "schema/CorvanSchema.h"
#include "support/QDError.h"
#include "support/TypeOid.h"

#include <QMap>
#include <QMultiHash>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <poll.h>

// Readable failure messages.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Result = PgRows::Result;

// Runs a statement with text parameters (no parameter is NULL). The test
// fails with the server's message when the statement fails and should not.
Result run(PGconn *connection, const QString &sql, const QStringList &parameters = {},
           bool mustSucceed = true)
{
    // Hands the values to PgRows::execText apart from the SQL text, where they stand as $1, $2 and
    // so on. Callers that expect success read the returned rows without looking at the status
    // again.
    Result result = PgRows::execText(connection, sql, parameters);
    const ExecStatusType status = PQresultStatus(result.get());
    if (mustSucceed) {
        // Both statuses mean success: a statement without rows reports PGRES_COMMAND_OK, while a
        // SELECT or a RETURNING clause reports PGRES_TUPLES_OK. EXPECT records the failure and
        // carries on, since ASSERT needs a function that returns void. A failed result has no
        // rows, so value() then yields a null string.
        EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            << sql.toStdString() << ": " << PQresultErrorMessage(result.get());
    }
    return result;
}

// True for any error the server reports, whichever rule raised it, so the statement should be
// valid in all but the point being tested. Call it outside BEGIN: a statement on its own rolls
// back alone, but in an open transaction the error would abort everything after it. It takes no
// parameters, so callers write IDs into the text.
bool fails(PGconn *connection, const QString &sql)
{
    Result result = run(connection, sql, {}, false);
    return PQresultStatus(result.get()) == PGRES_FATAL_ERROR;
}

// Reads one field as text. A row that is not there and an SQL NULL both give a null QString, and
// Qt compares a null QString equal to an empty one, so expecting QString() or "" covers NULL,
// empty text and no row alike.
QString value(const Result &result, int row = 0, int column = 0)
{
    if (PQntuples(result.get()) <= row || PQgetisnull(result.get(), row, column))
        return QString();
    return QString::fromUtf8(PQgetvalue(result.get(), row, column));
}

// The quotes keep the name's case and let it coincide with an SQL keyword. The name goes in
// unchanged, so it must not contain a double quote itself.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// One table's columns as name and type OID. The record classes and the server's catalogue are both
// brought into this shape so that the two lists can be compared with a plain equality.
struct TableColumns
{
    QString table;
    // The order matters because the lists are compared element by element; the catalogue query has
    // to sort the same way.
    QList<std::pair<QString, quint32>> columns; // column-name order
};

// Turns one record class into an element of a braced list: a lambda that builds the entry, is
// called on the spot, and is followed by a comma. CORVAN_RECORD_CLASSES applies it to its classes,
// which gives the whole initializer of the list below; the comma left after the last element is
// allowed there.
#define CORVAN_TEST_TABLE_COLUMNS(Class)                                                                     \
    [] {                                                                                                     \
        TableColumns t {QLatin1String(Class::TableName), {}};                                                \
        for (const auto &c : Class::columns())                                                               \
            t.columns.append({QLatin1String(c.name), c.typeOid});                                            \
        return t;                                                                                            \
    }(),

const QList<TableColumns> &recordTables()
{
    // Built on the first call and kept until the process ends, so callers may hold the reference.
    // Tests that loop over it cover a table as soon as its class joins CORVAN_RECORD_CLASSES, but
    // the fixed totals they expect must then be raised too.
    static const QList<TableColumns> tables {CORVAN_RECORD_CLASSES(CORVAN_TEST_TABLE_COLUMNS)};
    return tables;
}

bool hasColumn(const TableColumns &t, const char *name)
{
    for (const auto &c : t.columns) {
        if (c.first == QLatin1String(name))
            return true;
    }
    return false;
}

// Inserts a row that the table's constraints accept, with `columns` set as
// given ("column" -> SQL expression); RETURNING the given list.
// A staff row gets a new person of its own, a blob a free row ID.
Result insertRow(PGconn *connection, const QString &table, QMap<QString, QString> columns,
                 const QString &returning)
{
    // A staff row's row_id is a reference to a person, so the person has to exist first. The extra
    // INSERT is a write of its own and announces itself on the person channel; a caller that
    // counts notifications passes row_id instead, and this step is skipped.
    if (table == QLatin1String("staff") && !columns.contains(QStringLiteral("row_id"))) {
        Result person = run(connection, QStringLiteral("INSERT INTO person DEFAULT VALUES RETURNING row_id"));
        columns.insert(QStringLiteral("row_id"), value(person));
    }
    // The blob table takes its row_id from the client. The subquery runs inside the INSERT and
    // gives the highest ID plus one, or 0 + 1 = 1 for an empty table.
    if (table == QLatin1String("blob") && !columns.contains(QStringLiteral("row_id")))
        columns.insert(QStringLiteral("row_id"),
                       QStringLiteral("(SELECT coalesce(max(row_id), 0) + 1 FROM blob)"));
    QString sql;
    // SQL does not accept an empty column list, so a row made of defaults alone needs the DEFAULT
    // VALUES form.
    if (columns.isEmpty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(quoted(table), returning);
    } else {
        // QMap returns keys() and values() in the same key order, so the nth name belongs to the
        // nth expression. The expressions are pasted in as SQL, not sent as parameters: a literal
        // must bring its own quotes, and a subquery such as the one for blob works too.
        QStringList names;
        for (const QString &name : columns.keys())
            names.append(quoted(name));
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                  .arg(quoted(table), names.join(", "), columns.values().join(", "), returning);
    }
    return run(connection, sql);
}

// The tests of one suite share a database, so rows that one test leaves are there for the next.
// Tests that write a lot or change the schema belong to the derived suites further down.
class SchemaTest : public SchemaFixture
{
};

TEST_F(SchemaTest, totalsAndColumnsAgreeWithTheRecordClasses)
{
    // The record classes.
    QMap<quint32, int> recordTypes;
    // Three views of the record classes are gathered in one pass: the number of columns, the
    // number per type, and the tables without row_id. A type met for the first time starts at 0 in
    // the map.
    int recordColumns = 0;
    QSet<QString> withoutRowID;
    for (const TableColumns &t : recordTables()) {
        recordColumns += int(t.columns.size());
        for (const auto &c : t.columns)
            ++recordTypes[c.second];
        if (!hasColumn(t, "row_id"))
            withoutRowID.insert(t.table);
    }
    // The counts per type add up to the 740 columns checked below: 327 + 237 + 58 + 50 + 27 + 24 +
    // 14 + 2 + 1. Whoever adds a column to a record class has to raise both its type's count and
    // the total.
    const QMap<quint32, int> expectedTypes {
        {TypeOid::Int4, 327}, {TypeOid::Text, 237},   {TypeOid::Timestamp, 58},
        {TypeOid::Name, 50},  {TypeOid::Numeric, 27}, {TypeOid::Date, 24},
        {TypeOid::Bool, 14},  {TypeOid::Float8, 2},   {TypeOid::Int8, 1}};
    // These eight tables have no row_id. With 89 tables in all, 81 remain that are keyed by it,
    // which is the number of primary keys expected at the end.
    const QSet<QString> expectedKeyless {
        "float_default",        "integer_default",          "string_default",     "practice_data",
        "schedule_column_date", "schedule_column_template", "schedule_date_info", "staff_holiday"};
    EXPECT_EQ(recordTables().size(), 89);
    EXPECT_EQ(recordColumns, 740);
    EXPECT_EQ(recordTypes, expectedTypes);
    EXPECT_EQ(withoutRowID, expectedKeyless);

    // The installed schema: the same totals, and every table exactly as its
    // record class lists it.
    Result columns =
        run(pg(), "SELECT c.relname, a.attname, a.atttypid FROM pg_attribute a "
                  "JOIN pg_class c ON c.oid = a.attrelid "
                  "WHERE c.relnamespace = 'public'::regnamespace AND c.relkind = 'r' "
                  "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY c.relname, a.attname COLLATE \"C\"");
    // The query leaves out system columns (attnum below 1) and dropped columns, which stay in the
    // catalogue. COLLATE "C" sorts names by byte value, whatever the database's own collation, so
    // that the order can match the record classes' lists. The map makes the order of the tables
    // irrelevant.
    QMap<QString, QList<std::pair<QString, quint32>>> installed;
    QMap<quint32, int> installedTypes;
    for (int row = 0; row < PQntuples(columns.get()); ++row) {
        // The result is in text form, so the type OID arrives as digits and is parsed back into
        // the number that TypeOid uses.
        const quint32 oid = value(columns, row, 2).toUInt();
        installed[value(columns, row, 0)].append({value(columns, row, 1), oid});
        ++installedTypes[oid];
    }
    EXPECT_EQ(installed.size(), 89);
    EXPECT_EQ(PQntuples(columns.get()), 740);
    EXPECT_EQ(installedTypes, expectedTypes);
    QSet<QString> installedKeyless;
    // A table counts as keyed here when it has row_id with type Int4. A row_id of another type
    // would put the table in the keyless set and fail the comparison.
    for (auto it = installed.cbegin(); it != installed.cend(); ++it) {
        if (!TableColumns {it.key(), it.value()}.columns.contains(
                std::pair<QString, quint32> {"row_id", TypeOid::Int4}))
            installedKeyless.insert(it.key());
    }
    EXPECT_EQ(installedKeyless, expectedKeyless);
    // value() gives an empty list for a table the server lacks, so a missing table fails here
    // under its own name. Together with the count of 89 this also rules out a table that no record
    // class describes.
    for (const TableColumns &t : recordTables())
        EXPECT_EQ(installed.value(t.table), t.columns) << t.table.toStdString();

    // Every table with row_id has it as its key.
    Result keys = run(pg(), "SELECT count(*) FROM pg_constraint WHERE contype = 'p' "
                            "AND connamespace = 'public'::regnamespace");
    // 89 tables less the 8 without row_id.
    EXPECT_EQ(value(keys), "81");
}

// Waits for the notifications of one write: until the expected channel has
// spoken (at most 5 s), then a moment for anything else that came with it.
QSet<QString> notificationsAfterWrite(PGconn *listener, const QString &expected)
{
    // A set, so several notifications on one channel count once. If the expected channel stays
    // silent, whatever did arrive is returned and the caller's comparison fails.
    QSet<QString> channels;
    // The steady clock is not moved by changes of the system time, so the limit holds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // PQconsumeInput takes in what the socket has without waiting, and PQnotifies then hands out
    // the queued notifications one at a time until it returns null. They belong to the caller, who
    // must free them with PQfreemem.
    auto collect = [&] {
        PQconsumeInput(listener);
        while (PGnotify *n = PQnotifies(listener)) {
            channels.insert(QString::fromUtf8(n->relname));
            PQfreemem(n);
        }
    };
    while (!channels.contains(expected) && std::chrono::steady_clock::now() < deadline) {
        // Sleeps until data arrives, for 100 ms at most, so the loop comes back to check the
        // deadline even when the server is silent.
        pollfd fd {PQsocket(listener), POLLIN, 0};
        ::poll(&fd, 1, 100);
        collect();
    }
    // Looks for channels that should not have spoken. Stopping at the expected one would leave a
    // stray notification queued, and it would turn up in the result for the next write.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    collect();
    return channels;
}

// Each suite below gets a database of its own.
class NotificationTest : public SchemaTest
{
};
class AuthorColumnTest : public SchemaTest
{
};
class ConstraintTest : public SchemaTest
{
};
// The test of this suite drops the public schema, so no other suite could work in the same
// database.
class InstallerTest : public SchemaTest
{
};
// The tests here take a part of the schema back to an earlier state and then call
// CorvanSchema::upgrade. A test must leave the upgraded schema behind, because the next one in the
// suite starts from it.
class UpgradeTest : public SchemaTest
{
};

TEST_F(NotificationTest, everyTableNotifiesItsOwnChannelOnInsertUpdateAndDelete)
{
    // A second connection that does nothing but listen, so reading its queue is kept apart from
    // the writes on pg(). The writes run outside BEGIN, so each commits by itself and is announced
    // straight away.
    CorvanTest::Connection listener = database().connect();
    ASSERT_TRUE(listener);
    QStringList listen;
    for (const TableColumns &t : recordTables())
        listen.append(QStringLiteral("LISTEN %1;").arg(quoted(t.table)));
    // PQexec accepts several statements in one string and stops at the first that fails, returning
    // the last result it got. One status check therefore covers all the LISTEN statements.
    Result listening(PQexec(listener.get(), listen.join(' ').toUtf8().constData()));
    ASSERT_EQ(PQresultStatus(listening.get()), PGRES_COMMAND_OK);

    // referenced table -> table whose rows its deletes remove or set to NULL
    QMultiHash<QString, QString> cascades;
    // In pg_constraint, confdeltype 'c' stands for ON DELETE CASCADE and 'n' for ON DELETE SET
    // NULL. References that restrict deletes are left out because they change no other table.
    Result cascading =
        run(pg(), "SELECT r.relname, t.relname FROM pg_constraint c JOIN pg_class t ON t.oid = "
                  "c.conrelid JOIN pg_class r ON r.oid = c.confrelid WHERE c.contype = 'f' AND "
                  "c.confdeltype IN ('c', 'n')");
    for (int row = 0; row < PQntuples(cascading.get()); ++row)
        cascades.insert(value(cascading, row, 0), value(cascading, row, 1));
    // Counts foreign keys, not pairs of tables: the multi-hash keeps an entry for each, even when
    // two keys link the same two tables.
    EXPECT_EQ(cascades.size(), 43);

    // Each table goes through insert, update and delete of one row, and the queue is read after
    // every write so that a notification can be put down to the statement that caused it.
    for (const TableColumns &t : recordTables()) {
        const std::string name = t.table.toStdString();
        const QSet<QString> only {t.table};
        QMap<QString, QString> columns;
        // The table holds at most one row and comes with it, so an insert is refused until that
        // row is gone. The wait takes the notification of this delete off the queue; otherwise it
        // could pass for the insert's.
        if (t.table == QLatin1String("practice_data")) {
            run(pg(), "DELETE FROM practice_data");
            notificationsAfterWrite(listener.get(), t.table);
        }
        // The person is created here and not by insertRow, so that its notification can be taken
        // off the queue first. Left to insertRow, person would be announced together with staff,
        // and the comparison with the single channel would fail.
        if (t.table == QLatin1String("staff")) {
            Result person = run(pg(), "INSERT INTO person DEFAULT VALUES RETURNING row_id");
            columns.insert("row_id", value(person));
            notificationsAfterWrite(listener.get(), QStringLiteral("person"));
        }
        // ctid is the physical address of a row and exists in every table, also in those without
        // row_id. An update writes a new version of the row at another address, so the delete
        // below uses the ctid that the update returned and not this one.
        Result inserted = insertRow(pg(), t.table, columns, QStringLiteral("ctid"));
        ASSERT_EQ(PQntuples(inserted.get()), 1) << name;
        EXPECT_EQ(notificationsAfterWrite(listener.get(), t.table), only) << name << " insert";

        // Chooses a column other than row_id, which the server assigns in most tables and would
        // not let the statement set. The list is in name order, so if row_id comes first, the last
        // column is taken. Assigning a column to itself is still an update of the row for the
        // triggers.
        const QString column =
            quoted(t.columns.front().first == QLatin1String("row_id") ? t.columns.back().first
                                                                      : t.columns.front().first);
        Result updated = run(pg(),
                             QStringLiteral("UPDATE %1 SET %2 = %2 WHERE ctid = $1 RETURNING ctid")
                                 .arg(quoted(t.table), column),
                             {value(inserted)});
        ASSERT_EQ(PQntuples(updated.get()), 1) << name;
        EXPECT_EQ(notificationsAfterWrite(listener.get(), t.table), only) << name << " update";

        Result deleted = run(pg(), QStringLiteral("DELETE FROM %1 WHERE ctid = $1").arg(quoted(t.table)),
                             {value(updated)});
        // PQcmdTuples gives the number of affected rows as text. A wrong ctid would delete nothing
        // without an error, and the check of the notifications would then say little.
        EXPECT_EQ(QByteArray(PQcmdTuples(deleted.get())), "1") << name;
        // A delete that cascades runs a delete (or, for a rule that sets
        // NULL, an update) on the referencing tables too, which may announce
        // it as well (even with no rows to change).
        QSet<QString> reached {t.table}, pending {t.table};
        // Follows the delete rules from table to table until nothing new turns up. A delete from
        // schedule_column, for example, reaches appointment (set to NULL) and
        // schedule_column_staff (removed), and then whatever depends on those. A table already in
        // the set is not queued again, so a reference to itself or a circle of references still
        // ends.
        while (!pending.isEmpty()) {
            const QString parent = *pending.begin();
            pending.remove(parent);
            for (const QString &child : cascades.values(parent)) {
                if (!reached.contains(child)) {
                    reached.insert(child);
                    pending.insert(child);
                }
            }
        }
        // The table itself must be announced, and any other channel must be one the delete rules
        // can reach. The second contains() takes a set and tests for a subset, so reachable tables
        // may also stay silent.
        const QSet<QString> announced = notificationsAfterWrite(listener.get(), t.table);
        EXPECT_TRUE(announced.contains(t.table) && reached.contains(announced)) << name << " delete";
    }
}

TEST_F(AuthorColumnTest, holdTheSessionUserAndTheServersTimeWhateverTheClientSends)
{
    // Roles belong to the whole server and not to one database, so the random suffix (below 2^24)
    // keeps runs that share a server from meeting on the same name.
    const QString clerk =
        QStringLiteral("corvan_test_clerk_%1").arg(QRandomGenerator::global()->generate() & 0xffffff);
    run(pg(), QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(clerk));
    // The grant has to come before the switch below, while the session still has the superuser's
    // rights.
    run(pg(), QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(clerk));
    // Changes the session user itself, not just the current role, and it is the session user that
    // the author columns are expected to hold. A superuser may do this for a role without a login.
    run(pg(), QStringLiteral("SET SESSION AUTHORIZATION %1").arg(clerk));

    // These are SQL expressions, so the quotes are part of them. The same text serves the column
    // values of insertRow and the SET list of the update.
    const QString fakeUser = QStringLiteral("'intruder'"), fakeTime = QStringLiteral("'2001-02-03 04:05:06'");
    int checked = 0;
    for (const TableColumns &t : recordTables()) {
        // Tables with neither creation column keep no authorship and are passed over. One of the
        // two is enough to be checked, with whichever of the four columns the table has.
        if (!hasColumn(t, "created_by") && !hasColumn(t, "date_created"))
            continue;
        const std::string name = t.table.toStdString();
        QMap<QString, QString> sent;
        QStringList returned;
        for (const char *c : {"created_by", "date_created", "modified_by", "date_modified"}) {
            if (hasColumn(t, c)) {
                // The column's name decides what is sent and later expected: those that begin with
                // "date" hold a time, the others a user name.
                sent.insert(c, QString(c).startsWith("date") ? fakeTime : fakeUser);
                returned.append(c);
            }
        }
        // Insert in a transaction of its own: the server's time is the
        // transaction's.
        run(pg(), "BEGIN");
        // localtimestamp is fixed at the start of the transaction and is read in the same text
        // form as the columns, so equality of the strings is enough.
        const QString insertTime = value(run(pg(), "SELECT localtimestamp"));
        // ctid is returned first, to find the row again for the update. The author columns
        // therefore start at index 1, hence i + 1 in the loop below; the update returns no ctid
        // and uses i.
        Result inserted = insertRow(pg(), t.table, sent, QStringLiteral("ctid, ") + returned.join(", "));
        run(pg(), "COMMIT");
        ASSERT_EQ(PQntuples(inserted.get()), 1) << name;
        for (int i = 0; i < returned.size(); ++i) {
            const QString expected = returned[i].startsWith("date") ? insertTime : clerk;
            EXPECT_EQ(value(inserted, 0, i + 1), expected)
                << name << "." << returned[i].toStdString() << " on insert";
        }

        // An update that sends other values for all of them.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        QStringList assignments;
        for (const QString &c : returned)
            assignments.append(QStringLiteral("%1 = %2").arg(c, sent.value(c)));
        run(pg(), "BEGIN");
        const QString updateTime = value(run(pg(), "SELECT localtimestamp"));
        Result updated = run(pg(),
                             QStringLiteral("UPDATE %1 SET %2 WHERE ctid = $1 RETURNING %3")
                                 .arg(quoted(t.table), assignments.join(", "), returned.join(", ")),
                             {value(inserted)});
        run(pg(), "COMMIT");
        ASSERT_EQ(PQntuples(updated.get()), 1) << name;
        // If both transactions had the same time, a creation time that was kept and one that was
        // renewed would look alike. The pause of 2 ms before the update is there to keep them
        // apart.
        EXPECT_NE(updateTime, insertTime);
        for (int i = 0; i < returned.size(); ++i) {
            // The creation columns must survive the update: date_created still has the insert's
            // time while date_modified has the update's. The user is the clerk in both cases,
            // because both statements run in the same session.
            const bool creation =
                returned[i] == QLatin1String("created_by") || returned[i] == QLatin1String("date_created");
            const QString expected =
                returned[i].startsWith("date") ? (creation ? insertTime : updateTime) : clerk;
            EXPECT_EQ(value(updated, 0, i), expected)
                << name << "." << returned[i].toStdString() << " on update";
        }
        ++checked;
    }
    // Guards against tables dropping out of the loop unnoticed, for instance when a column is
    // renamed. A new table with author columns raises this number.
    EXPECT_EQ(checked, 25);

    // An appointment's status time: set with a status, kept while the status
    // stays, renewed when it changes, whatever the client sends.
    run(pg(), "BEGIN");
    // The three inserts share one transaction, so this one time is what the server should give to
    // those that have a status.
    const QString first = value(run(pg(), "SELECT localtimestamp"));
    Result withStatus = run(pg(), "INSERT INTO appointment (status, status_date_modified) "
                                  "VALUES (1, '1999-01-01') RETURNING row_id, status_date_modified");
    // Without a status there is nothing to time: the column must be NULL although the client sent
    // a date for it.
    Result withoutStatus = run(pg(), "INSERT INTO appointment (status, status_date_modified) "
                                     "VALUES (NULL, '1999-01-01') RETURNING status_date_modified");
    // Left out, the status is the default one (unconfirmed), and timed.
    Result defaultStatus = run(pg(), "INSERT INTO appointment (status_date_modified) VALUES ('1999-01-01') "
                                     "RETURNING status, status_date_modified");
    run(pg(), "COMMIT");
    EXPECT_EQ(value(withStatus, 0, 1), first);
    EXPECT_EQ(value(withoutStatus), QString());
    EXPECT_EQ(value(defaultStatus, 0, 0), "1");
    EXPECT_EQ(value(defaultStatus, 0, 1), first);
    const QString appointment = value(withStatus);
    // The status is not part of this update, so the time of the insert has to stay, even though
    // the statement sends 1999 and runs in a later transaction.
    Result notes =
        run(pg(),
            "UPDATE appointment SET notes = 'x', status_date_modified = '1999-01-01' WHERE row_id = $1 "
            "RETURNING status_date_modified",
            {appointment});
    EXPECT_EQ(value(notes), first);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    run(pg(), "BEGIN");
    const QString second = value(run(pg(), "SELECT localtimestamp"));
    // The status goes from 1 to 4, so the time must move to this transaction's, which the pause
    // above makes different from the first.
    Result status =
        run(pg(), "UPDATE appointment SET status = 4 WHERE row_id = $1 RETURNING status_date_modified",
            {appointment});
    run(pg(), "COMMIT");
    EXPECT_EQ(value(status), second);

    // Back to the superuser before cleaning up, as a session cannot drop the role it runs as.
    run(pg(), "RESET SESSION AUTHORIZATION");
    // Takes back the privileges granted above. DROP ROLE refuses a role on which objects still
    // depend through their grants, so this step has to come first.
    run(pg(), QStringLiteral("DROP OWNED BY %1").arg(clerk));
    run(pg(), QStringLiteral("DROP ROLE %1").arg(clerk));
}

TEST_F(ConstraintTest, defaultsAndConstraintsHold)
{
    // Money an insert leaves out is 0; trash is false and never NULL.
    Result ledger = run(pg(), "INSERT INTO patient_transaction DEFAULT VALUES RETURNING amount, tax1, tax2");
    // The comparison is on text, so the default must read exactly "0"; a column with two fixed
    // decimals would give "0.00".
    EXPECT_EQ(value(ledger, 0, 0), "0");
    EXPECT_EQ(value(ledger, 0, 1), "0");
    EXPECT_EQ(value(ledger, 0, 2), "0");
    Result charge =
        run(pg(), "INSERT INTO quote_charge DEFAULT VALUES RETURNING unit_charge, unit_rebate, tax1_rate");
    EXPECT_EQ(value(charge, 0, 0), "0");
    EXPECT_EQ(value(charge, 0, 1), "0");
    EXPECT_EQ(value(charge, 0, 2), QString()) << "a rate is no money: null means no tax";
    for (const char *table : {"patient_event", "patient_media", "appointment"}) {
        Result row = run(pg(), QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING trash").arg(table));
        // In text form a boolean arrives as "t" or "f". The default alone would not stop a client
        // from sending NULL, so the refusal is tested separately.
        EXPECT_EQ(value(row), "f") << table;
        EXPECT_TRUE(fails(pg(), QStringLiteral("INSERT INTO %1 (trash) VALUES (NULL)").arg(table))) << table;
    }

    // The server assigns row_id and refuses one from the client, except for
    // blob and staff, whose rows take the client's.
    EXPECT_TRUE(fails(pg(), "INSERT INTO product (row_id, name) VALUES (4242, 'x')"));
    // The ID goes in as sent, where the same kind of insert into product is refused.
    Result blob = run(pg(), "INSERT INTO blob (row_id) VALUES (4242) RETURNING row_id");
    EXPECT_EQ(value(blob), "4242");
    // No person has this ID, so the reference from staff to person turns the row away.
    EXPECT_TRUE(fails(pg(), "INSERT INTO staff (row_id) VALUES (987654)"))
        << "a staff row shares its person's row ID";

    // Unique natural keys and uniqueness rules.
    const QStringList twice {
        "INSERT INTO schedule_date_info (date) VALUES ('2024-05-01')",
        "INSERT INTO staff_holiday (date, staff_id) VALUES ('2024-05-01', 1)",
        "INSERT INTO integer_default (name, default_value) VALUES ('enableUSInsurance', 1)",
        "INSERT INTO schedule_template (day_of_week) VALUES (2)",
        "INSERT INTO product (name) VALUES ('Crown')",
        // One grant per staff member and permission, so that a withdrawal
        // cannot leave a second grant of two workstations behind.
        "INSERT INTO staff_permission (staff_id, permission_id) SELECT 1, row_id FROM permission WHERE tag = "
        "18",
    };
    // The first run must succeed, so the database must not hold any of these rows beforehand, and
    // the second must break a uniqueness rule. The staff and permission rows they refer to come
    // with the installation: staff 1 is the office, and tag 18 is one of the installed
    // permissions. If that tag were missing, the INSERT ... SELECT would add nothing and the
    // second run would not fail.
    for (const QString &sql : twice) {
        run(pg(), sql);
        EXPECT_TRUE(fails(pg(), sql)) << sql.toStdString();
    }
    // The installation already put in the one row, so the first insert from outside is refused.
    EXPECT_TRUE(fails(pg(), "INSERT INTO practice_data (protocol_version) VALUES (1)"))
        << "one practice record";

    // References restrict deletes, and point at rows that exist.
    Result person = run(pg(), "INSERT INTO person DEFAULT VALUES RETURNING row_id");
    run(pg(), "INSERT INTO appointment (patient_id) VALUES ($1)", {value(person)});
    // The appointment above names this person, and its reference has no delete rule that would let
    // go of it.
    EXPECT_TRUE(fails(pg(), QStringLiteral("DELETE FROM person WHERE row_id = %1").arg(value(person))));
    EXPECT_TRUE(fails(pg(), "INSERT INTO person_phone (person_id) VALUES (999999)"));
    // A merged product that still stands on a price list beside the kept one
    // goes, and takes its item and names with it.
    Result product = run(pg(), "INSERT INTO product (name) VALUES ('Merged') RETURNING row_id");
    Result list = run(pg(), "INSERT INTO price_list (name) VALUES ('Standard') RETURNING row_id");
    run(pg(), "INSERT INTO price_list_item (price_list_id, product_id) VALUES ($1, $2)",
        {value(list), value(product)});
    run(pg(), "INSERT INTO localized_product_name (product_id, language_code) VALUES ($1, 'fr')",
        {value(product)});
    // The delete is part of the check: run() reports a failure if the price list item or the
    // localized name still held the product back.
    run(pg(), "DELETE FROM product WHERE row_id = $1", {value(product)});
    EXPECT_EQ(
        value(run(pg(), "SELECT count(*) FROM price_list_item WHERE product_id = $1", {value(product)})),
        "0");
    // A staff row moves to another person (as a chart merge does), and the
    // rows that name the staff member follow it.
    Result other = run(pg(), "INSERT INTO person DEFAULT VALUES RETURNING row_id");
    // Two persons, of whom one gets a staff row. The other must have none, since row_id is the key
    // of staff and the move below would otherwise collide with it.
    Result moving = run(pg(), "INSERT INTO person DEFAULT VALUES RETURNING row_id");
    run(pg(), "INSERT INTO staff (row_id) VALUES ($1)", {value(moving)});
    run(pg(), "INSERT INTO reminder (remind_staff_id) VALUES ($1)", {value(moving)});
    // The reference from reminder follows a changed key, so the reminder must name the new ID
    // afterwards although no statement touches it.
    run(pg(), "UPDATE staff SET row_id = $1 WHERE row_id = $2", {value(other), value(moving)});
    EXPECT_EQ(value(run(pg(), "SELECT count(*) FROM reminder WHERE remind_staff_id = $1", {value(other)})),
              "1");
}

// A schedule column or template that goes leaves the appointments made in it
// standing (they show in the calendar's column of orphans, and keep their own
// reason, duration and colour); the column's weekday, date and per-staff
// rows go with it.
void deleteColumnAndTemplate(PGconn *connection, QStringList *remaining)
{
    // Sets up two columns with the same dependent rows and deletes one, so that the result shows
    // both that its rows went and that the other's stayed. The findings are collected as text
    // because a test on a fresh database and one on an upgraded database compare them with the
    // same expected list.
    const QString location = value(run(connection, "INSERT INTO location DEFAULT VALUES RETURNING row_id"));
    const QString column = value(run(
        connection, "INSERT INTO schedule_column (label, location_id) VALUES ('Chair', $1) RETURNING row_id",
        {location}));
    const QString kept = value(run(
        connection, "INSERT INTO schedule_column (label, location_id) VALUES ('Room', $1) RETURNING row_id",
        {location}));
    const QString templ = value(
        run(connection,
            "INSERT INTO appointment_template (reason, duration) VALUES ('Check', 15) RETURNING row_id"));
    const QString appointment =
        value(run(connection,
                  "INSERT INTO appointment (schedule_column_id, appointment_template_id, reason) "
                  "VALUES ($1, $2, 'Check') RETURNING row_id",
                  {column, templ}));
    // A weekday can occur once in schedule_template, so this helper can run once per database, and
    // other tests of the same suite must use another day; the constraint test takes 2.
    const QString weekday =
        value(run(connection, "INSERT INTO schedule_template (day_of_week) VALUES (5) RETURNING row_id"));
    for (const QString &c : {column, kept}) {
        run(connection,
            "INSERT INTO schedule_column_template (schedule_column_id, schedule_template_id) "
            "VALUES ($1, $2)",
            {c, weekday});
        run(connection,
            "INSERT INTO schedule_column_date (schedule_column_id, date) VALUES ($1, '2024-05-03')", {c});
        // Staff member 1 is the office row that comes with the installation.
        run(connection, "INSERT INTO schedule_column_staff (schedule_column_id, staff_id) VALUES ($1, 1)",
            {c});
    }
    run(connection, "DELETE FROM schedule_column WHERE row_id = $1", {column});
    run(connection, "DELETE FROM appointment_template WHERE row_id = $1", {templ});
    // count(*) counts the appointment itself, and count(column) counts it only where the column is
    // not NULL. "1 0 0" therefore says that the row is there and both references have been
    // emptied.
    Result after = run(connection,
                       "SELECT count(*), count(schedule_column_id), count(appointment_template_id), "
                       "min(reason) FROM appointment WHERE row_id = $1",
                       {appointment});
    remaining->append(
        QStringLiteral("appointment %1 %2 %3 %4")
            .arg(value(after, 0, 0), value(after, 0, 1), value(after, 0, 2), value(after, 0, 3)));
    for (const char *table : {"schedule_column_template", "schedule_column_date", "schedule_column_staff"}) {
        // Labels each remaining row by the column it belongs to. For any other column CASE gives
        // NULL, which string_agg skips, so rows left by other tests do not disturb the result. If
        // the deleted column's rows had stayed, both labels would appear instead of just "kept".
        Result rows =
            run(connection, QStringLiteral("SELECT string_agg(CASE schedule_column_id WHEN %1 THEN 'deleted' "
                                           "WHEN %2 THEN 'kept' END, ',') FROM %3")
                                .arg(column, kept, table));
        remaining->append(QLatin1String(table) + ' ' + value(rows));
    }
}

// The appointment keeps its reason and loses both references; of the three dependent tables, only
// the rows of the second column remain.
const QStringList afterColumnAndTemplateDeletion {
    "appointment 1 0 0 Check",
    "schedule_column_template kept",
    "schedule_column_date kept",
    "schedule_column_staff kept",
};

TEST_F(ConstraintTest, deletedScheduleColumnsAndTemplatesOrphanTheirAppointments)
{
    QStringList remaining;
    deleteColumnAndTemplate(pg(), &remaining);
    EXPECT_EQ(remaining, afterColumnAndTemplateDeletion);
}

// A contact's own addresses, phones, e-mail addresses, messaging accounts and
// websites go with it, whatever its kind; another contact's stay, and a row
// elsewhere that names the contact still holds it back.
TEST_F(ConstraintTest, aDeletedContactTakesItsOwnDetailsAlong)
{
    // The detail tables are named after owner and kind, such as person_phone, and refer to the
    // owner through the key given below.
    const char *const kinds[] = {"address", "email", "messaging", "phone", "website"};
    const struct
    {
        const char *owner;
        const char *key;
    } owners[] = {
        {"person", "person_id"},
        {"location", "location_id"},
        {"insurance_company", "insurance_company_id"},
        {"supplier", "supplier_id"},
        {"referrer", "referrer_id"},
    };
    for (const auto &o : owners) {
        SCOPED_TRACE(o.owner);
        const auto newOwner = [&] {
            return value(
                run(pg(), QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING row_id").arg(o.owner)));
        };
        // Two owners with the same details, so that a delete that took too much is noticed as well
        // as one that took too little.
        const QString deleted = newOwner(), kept = newOwner();
        for (const char *kind : kinds) {
            for (const QString &owner : {deleted, kept})
                run(pg(), QStringLiteral("INSERT INTO %1_%2 (%3) VALUES ($1)").arg(o.owner, kind, o.key),
                    {owner});
        }
        if (QLatin1String(o.owner) == QLatin1String("insurance_company")) {
            for (const QString &owner : {deleted, kept})
                run(pg(),
                    "INSERT INTO insurance_company_staff (insurance_company_id, staff_id) VALUES ($1, 1)",
                    {owner});
        }
        run(pg(), QStringLiteral("DELETE FROM %1 WHERE row_id = $1").arg(o.owner), {deleted});
        for (const char *kind : kinds) {
            // The aggregate runs over the whole table and must give exactly the kept owner's ID.
            // Rows of a third owner would show up in it too, so no earlier test of this suite may
            // leave any in these tables; with nothing deleted, two IDs joined by a comma would
            // appear.
            Result left =
                run(pg(),
                    QStringLiteral("SELECT string_agg(%3::text, ',') FROM %1_%2").arg(o.owner, kind, o.key));
            EXPECT_EQ(value(left), kept) << kind;
        }
        if (QLatin1String(o.owner) == QLatin1String("insurance_company")) {
            EXPECT_EQ(
                value(run(pg(),
                          "SELECT string_agg(insurance_company_id::text, ',') FROM insurance_company_staff")),
                kept);
        }
    }

    // This person has a detail that would go along and an appointment that holds the person back.
    // The refused delete is undone as a whole, so the phone number must still be there.
    const QString patient = value(run(pg(), "INSERT INTO person DEFAULT VALUES RETURNING row_id"));
    run(pg(), "INSERT INTO person_phone (person_id, number) VALUES ($1, '555')", {patient});
    run(pg(), "INSERT INTO appointment (patient_id, reason) VALUES ($1, 'Check')", {patient});
    EXPECT_TRUE(fails(pg(), QStringLiteral("DELETE FROM person WHERE row_id = %1").arg(patient)));
    EXPECT_EQ(value(run(pg(), "SELECT count(*) FROM person_phone WHERE person_id = $1", {patient})), "1");
}

// The values an editor's field rules would give a column left empty are the
// server's defaults too, so a row inserted without them is the same row.
TEST_F(ConstraintTest, insertsThatLeaveOutARuledColumnGetItsDefault)
{
    Result person = run(pg(), "INSERT INTO person DEFAULT VALUES RETURNING row_id, type");
    EXPECT_EQ(value(person, 0, 1), "0");
    const QString personID = value(person);
    Result referrer = run(pg(), "INSERT INTO referrer DEFAULT VALUES RETURNING type");
    EXPECT_EQ(value(referrer), "0");
    // These three default to type 1, unlike person and referrer above with 0, so the default
    // belongs to each table and not to the column's name.
    for (const char *company : {"location", "insurance_company", "supplier"}) {
        Result row =
            run(pg(), QStringLiteral("INSERT INTO %1 (name_company) VALUES ('Office') RETURNING type")
                          .arg(QLatin1String(company)));
        EXPECT_EQ(value(row), "1") << company;
    }
    // A detail without a type is a home number, address, e-mail or website
    // of any owner.
    for (const char *owner : {"person", "location", "insurance_company", "supplier", "referrer"}) {
        // One new owner per kind is enough for its four detail tables, since they all refer to it.
        // The defaulted type is the same in every combination.
        const QString ownerID =
            value(run(pg(), QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING row_id").arg(owner)));
        for (const char *detail : {"phone", "address", "email", "website"}) {
            const QString table = QStringLiteral("%1_%2").arg(QLatin1String(owner), QLatin1String(detail));
            Result row = run(pg(),
                             QStringLiteral("INSERT INTO %1 (%2_id) VALUES ($1) RETURNING type")
                                 .arg(table, QLatin1String(owner)),
                             {ownerID});
            EXPECT_EQ(value(row), "2") << table.toStdString();
        }
    }

    Result appointment = run(pg(),
                             "INSERT INTO appointment (patient_id, date, start_time, duration, reason) "
                             "VALUES ($1, '2026-03-02', 540, 30, 'Checkup') RETURNING status",
                             {personID});
    EXPECT_EQ(value(appointment), "1") << "unconfirmed";
    Result claim =
        run(pg(), "INSERT INTO insurance_claim (patient_id) VALUES ($1) RETURNING row_id", {personID});
    Result charge = run(pg(),
                        "INSERT INTO insurance_claim_charge (insurance_claim_id, diagnosis_code_1, "
                        "intervention_code) VALUES ($1, 'K02.1', 'D2391') "
                        "RETURNING charge, days_units, amount_paid, adjustment",
                        {value(claim)});
    // The four columns follow the order of the RETURNING list, and the column number in the
    // message tells which one failed.
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(value(charge, 0, column), "0") << "column " << column;
    Result product = run(pg(), "INSERT INTO product (name) VALUES ('Sealant') RETURNING row_id");
    Result list = run(pg(), "INSERT INTO price_list (name) VALUES ('Office') RETURNING row_id");
    Result item = run(pg(),
                      "INSERT INTO price_list_item (price_list_id, product_id) VALUES ($1, $2) "
                      "RETURNING unit_charge",
                      {value(list), value(product)});
    EXPECT_EQ(value(item), "0");

    // A value the insert gives, NULL included, still wins.
    Result explicitNull = run(
        pg(), "INSERT INTO appointment (patient_id, status) VALUES ($1, NULL) RETURNING status", {personID});
    // A default applies when the column is left out. An explicit NULL is a value, and the column
    // accepts it.
    EXPECT_EQ(value(explicitNull), QString());
}

TEST_F(SchemaTest, comesWithThePracticeRecordPermissionsSystemFoldersAndTheOffice)
{
    // With aggregates the query returns one row whatever the table holds, so count(*) really tests
    // for a single record, and min() then gives that record's own values. The pattern checks the
    // length and the characters of the database's UUID, since its value differs between
    // installations.
    Result practice =
        run(pg(), "SELECT count(*), min(installation_uuid), min(protocol_version), min(server_version), "
                  "bool_and(database_uuid ~ '^[0-9a-f-]{36}$') FROM practice_data");
    EXPECT_EQ(value(practice, 0, 0), "1");
    EXPECT_EQ(value(practice, 0, 1), "corvan");
    EXPECT_EQ(value(practice, 0, 2), "1");
    EXPECT_FALSE(value(practice, 0, 3).isEmpty());
    EXPECT_EQ(value(practice, 0, 4), "t");

    // The tags are compared in order_num order, so both the set and the sequence are fixed. The
    // list has 28 entries, and 28 distinct names mean that no two permissions share one.
    Result tags = run(
        pg(), "SELECT string_agg(tag::text, ',' ORDER BY order_num), count(DISTINCT name) FROM permission");
    EXPECT_EQ(value(tags, 0, 0),
              "1,2,4,8,9,10,13,14,16,17,18,19,20,21,22,23,24,25,26,27,28,31,32,33,34,35,36,50");
    EXPECT_EQ(value(tags, 0, 1), "28");
    EXPECT_EQ(value(run(pg(), "SELECT tag FROM permission WHERE name = 'office_inventory'")), "10");

    // The LEFT JOIN keeps the root, which has no parent and so ends in "<" with nothing after it.
    // Each entry reads child<parent: "$Templates$<$Corvan$" lies in $Corvan$. Sorting by row_id
    // makes the order in which the folders were created part of the expectation.
    Result folders = run(pg(), "SELECT n.label, parent.label FROM office_file_node n "
                               "LEFT JOIN office_file_node parent ON parent.row_id = n.parent_node_id "
                               "WHERE n.system_flag AND n.node_type = 1 AND n.metablob_id IS NULL "
                               "AND n.person_id IS NULL ORDER BY n.row_id");
    QStringList tree;
    for (int row = 0; row < PQntuples(folders.get()); ++row)
        tree.append(value(folders, row, 0) + QLatin1Char('<') + value(folders, row, 1));
    EXPECT_EQ(tree, (QStringList {"$files_root$<", "$Corvan$<$files_root$", "$Templates$<$Corvan$",
                                  "$Person_Templates$<$Templates$", "$Transaction_Templates$<$Templates$",
                                  "$CMS_1500_Templates$<$Templates$", "$Invoice_Templates$<$Templates$",
                                  "$Ledger_Templates$<$Templates$", "$Price_List_Templates$<$Templates$",
                                  "$Package_List_Templates$<$Templates$",
                                  "$Appointment_Day_Sheet_Templates$<$Templates$",
                                  "$Quote_Templates$<$Templates$"}));

    // staff and person share row_id, so the join finds the persons who are staff. The installed
    // one must carry the name of the user who installed the schema, which is the user of this
    // connection.
    Result office =
        run(pg(), "SELECT p.row_id, s.user_name = current_user FROM person p JOIN staff s USING (row_id)");
    EXPECT_EQ(PQntuples(office.get()), 1);
    EXPECT_EQ(value(office, 0, 0), "1");
    EXPECT_EQ(value(office, 0, 1), "t");
    // The installed person occupies ID 1, so the counter that assigns IDs has to continue after
    // it; if it started at 1, this first insert would collide.
    Result next = run(pg(), "INSERT INTO person DEFAULT VALUES RETURNING row_id");
    EXPECT_GT(value(next).toInt(), 1);
}

TEST_F(InstallerTest, installsAllOrNothing)
{
    run(pg(), "DROP SCHEMA public CASCADE");
    run(pg(), "CREATE SCHEMA public");
    // A table in the way, late in the order of creation.
    run(pg(), "CREATE TABLE staff_holiday (in_the_way integer)");
    // The table created above has the name of one that the installation makes late, so by the time
    // the step fails many tables already exist and have to be undone.
    QDError error;
    EXPECT_FALSE(CorvanSchema::install(pg(), &error));
    EXPECT_EQ(error.domain(), CorvanSchema::ErrorDomain);
    EXPECT_EQ(error.code(), CorvanSchema::StepFailed);
    EXPECT_TRUE(error.description().contains("staff_holiday")) << error.toString().toStdString();
    // The one table left is the one in the way; all that the installation had created before it is
    // gone. The idle status below shows that no transaction was left open either.
    EXPECT_EQ(value(run(pg(), "SELECT count(*) FROM pg_tables WHERE schemaname = 'public'")), "1");
    EXPECT_EQ(PQtransactionStatus(pg()), PQTRANS_IDLE);

    // Inside the caller's transaction a failure leaves that transaction usable.
    run(pg(), "BEGIN");
    // The error argument may be null when the caller needs no details.
    EXPECT_FALSE(CorvanSchema::install(pg(), nullptr));
    // PQTRANS_INERROR would mean that the failure had aborted the caller's transaction, after
    // which even SELECT 1 is refused until a rollback.
    EXPECT_EQ(PQtransactionStatus(pg()), PQTRANS_INTRANS);
    EXPECT_EQ(value(run(pg(), "SELECT 1")), "1");
    run(pg(), "ROLLBACK");

    run(pg(), "DROP TABLE staff_holiday");
    // With the obstacle removed, the same call succeeds on the same connection, and the error
    // object is reused from the failed attempt.
    EXPECT_TRUE(CorvanSchema::install(pg(), &error)) << error.toString().toStdString();
    EXPECT_EQ(value(run(pg(), "SELECT count(*) FROM pg_tables WHERE schemaname = 'public'")), "89");
    EXPECT_EQ(value(run(pg(), "SELECT count(*) FROM practice_data")), "1");

    EXPECT_FALSE(CorvanSchema::install(nullptr, &error));
    EXPECT_EQ(error.code(), CorvanSchema::NotReady);
}

// The payloads of the notifications that arrive within a moment, in order.
QStringList payloadsOf(PGconn *listener, const QString &channel)
{
    // Unlike notificationsAfterWrite, this waits out the full 300 ms in every case, because its
    // callers check the number of payloads and also that none came. Notifications on other
    // channels are taken off the queue and dropped.
    QStringList payloads;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < deadline) {
        // Short waits keep the loop close to the deadline while it still reacts at once when
        // something arrives.
        pollfd fd {PQsocket(listener), POLLIN, 0};
        ::poll(&fd, 1, 50);
        PQconsumeInput(listener);
        while (PGnotify *n = PQnotifies(listener)) {
            if (channel == QString::fromUtf8(n->relname))
                payloads.append(QString::fromUtf8(n->extra));
            PQfreemem(n);
        }
    }
    return payloads;
}

// Sorted row IDs of a payload, for comparing sets.
QStringList idsOf(const QStringList &payloads)
{
    // An empty payload, which names the table alone, adds nothing. Duplicates are kept, so the
    // size shows how many IDs were named, repeats included.
    QStringList ids;
    for (const QString &payload : payloads)
        ids += payload.split(',', Qt::SkipEmptyParts);
    // Compares as numbers, since as text "10" would come before "9".
    std::sort(ids.begin(), ids.end(),
              [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    return ids;
}

// A keyed table's notifications name the rows a statement changed (an
// update before and after), up to a bound past which they name the table
// alone; a statement that changes nothing announces nothing. The upgrade
// gives a database with the earlier trigger of every event the same.
void expectRowNamingNotifications(PGconn *pg, PGconn *listener)
{
    // Starts from an empty table and throws away what the delete announces, so the helper can run
    // a second time in the same database after the upgrade.
    run(pg, "DELETE FROM diagnosis");
    payloadsOf(listener, "diagnosis");
    Result inserted = run(pg, "INSERT INTO diagnosis (name) VALUES ('a'), ('b') RETURNING row_id");
    // The rows get ascending IDs in the order they are inserted, so this list is already sorted
    // the way idsOf returns it.
    const QStringList ids {value(inserted, 0), value(inserted, 1)};
    EXPECT_EQ(idsOf(payloadsOf(listener, "diagnosis")), ids);
    // DEFAULT draws a new number for the key, so the row has one ID before the update and another
    // after. With IDs 1 and 2 and the next number 3, both 1 and 3 must be named; a client that
    // knew only one of them would miss either the old row or the new one.
    run(pg, "UPDATE diagnosis SET row_id = DEFAULT WHERE row_id = $1 RETURNING row_id", {ids[0]});
    const QString moved = value(run(pg, "SELECT max(row_id) FROM diagnosis"));
    EXPECT_EQ(idsOf(payloadsOf(listener, "diagnosis")), QStringList({ids[0], moved}));
    // Compared without idsOf, so this also fixes the form: one payload holding just the ID.
    run(pg, "DELETE FROM diagnosis WHERE row_id = $1", {ids[1]});
    EXPECT_EQ(payloadsOf(listener, "diagnosis"), QStringList({ids[1]}));
    // A statement trigger also runs when no row matched, so the silence has to come from the
    // trigger function itself.
    run(pg, "UPDATE diagnosis SET name = 'c' WHERE false");
    EXPECT_TRUE(payloadsOf(listener, "diagnosis").isEmpty());
    // 200 rows are named, 201 are the table.
    run(pg, "INSERT INTO diagnosis (name) SELECT 'n' || g FROM generate_series(1, 200) g");
    // The number at the bound is still named in full; one more, below, gives a single empty
    // payload instead of a list.
    EXPECT_EQ(idsOf(payloadsOf(listener, "diagnosis")).size(), 200);
    run(pg, "INSERT INTO diagnosis (name) SELECT 'm' || g FROM generate_series(1, 201) g");
    EXPECT_EQ(payloadsOf(listener, "diagnosis"), QStringList({QString()}));
    // A transaction of many one-row statements names its first 200 rows and
    // then the table, once: identical notifications of a transaction fold.
    run(pg, "BEGIN");
    // The first 200 statements send one ID each. The remaining 50 are past the bound and send the
    // empty payload, which PostgreSQL delivers once per transaction when channel and payload are
    // the same: 200 + 1 = 201.
    for (int i = 0; i < 250; ++i)
        run(pg, "INSERT INTO diagnosis (name) VALUES ($1)", {QStringLiteral("t%1").arg(i)});
    run(pg, "COMMIT");
    const QStringList inTransaction = payloadsOf(listener, "diagnosis");
    ASSERT_EQ(inTransaction.size(), 201);
    // Notifications arrive in the order they were sent, so the one for the whole table comes after
    // the named rows.
    EXPECT_EQ(inTransaction.last(), QString());
    EXPECT_EQ(idsOf(inTransaction.mid(0, 200)).size(), 200);
    // The count is the transaction's: the next one names its rows again.
    run(pg, "INSERT INTO diagnosis (name) VALUES ('u')");
    EXPECT_EQ(idsOf(payloadsOf(listener, "diagnosis")).size(), 1);
    // TRUNCATE reports no single rows, so the table alone is announced. CASCADE is needed because
    // PostgreSQL refuses to truncate a table that others refer to.
    run(pg, "TRUNCATE diagnosis CASCADE");
    EXPECT_EQ(payloadsOf(listener, "diagnosis"), QStringList({QString()}));
}

TEST_F(UpgradeTest, givesAnEarlierDatabaseNotificationsThatNameTheChangedRows)
{
    CorvanTest::Connection listener = database().connect();
    ASSERT_TRUE(listener);
    Result listening(PQexec(listener.get(), "LISTEN diagnosis"));
    ASSERT_EQ(PQresultStatus(listening.get()), PGRES_COMMAND_OK);
    {
        // The helper runs twice in this test; the trace tells which run a failure belongs to.
        SCOPED_TRACE("installed");
        expectRowNamingNotifications(pg(), listener.get());
    }

    // An earlier build's one trigger of every event, with an empty payload.
    run(pg(),
        "DO $$ DECLARE t record; BEGIN FOR t IN SELECT relname FROM pg_class WHERE relkind = 'r' "
        "AND relnamespace = 'public'::regnamespace LOOP "
        "EXECUTE format('DROP TRIGGER IF EXISTS notify_row_insert ON %I', t.relname); "
        "EXECUTE format('DROP TRIGGER IF EXISTS notify_row_update ON %I', t.relname); "
        "EXECUTE format('DROP TRIGGER IF EXISTS notify_row_delete ON %I', t.relname); "
        "EXECUTE format('CREATE OR REPLACE TRIGGER notify_table_change AFTER INSERT OR UPDATE OR DELETE "
        "OR TRUNCATE ON %I FOR EACH STATEMENT EXECUTE FUNCTION corvan_notify_table_change()', t.relname); "
        "END LOOP; END $$");
    // Without CASCADE the drop succeeds only when no trigger uses the function any more, so it
    // also confirms that the loop above removed them all.
    run(pg(), "DROP FUNCTION corvan_notify_row_change()");
    // Makes sure that the database really behaves like the earlier one, with the table alone
    // announced for a single row. Otherwise the checks after the upgrade could pass without it
    // having done anything.
    run(pg(), "INSERT INTO diagnosis (name) VALUES ('old')");
    EXPECT_EQ(payloadsOf(listener.get(), "diagnosis"), QStringList({QString()}));

    QDError error;
    ASSERT_TRUE(CorvanSchema::upgrade(pg(), &error)) << error.toString().toStdString();
    // A second run must find its own work in place and still succeed; the trigger count at the end
    // shows that it added nothing.
    ASSERT_TRUE(CorvanSchema::upgrade(pg(), &error)) << error.toString().toStdString();
    {
        SCOPED_TRACE("upgraded");
        expectRowNamingNotifications(pg(), listener.get());
    }
    // The 81 tables with row_id have four triggers each, one for the rows of each kind of change
    // and the one for the table. The 8 without it have just the latter: 81 * 4 + 8 = 332.
    EXPECT_EQ(
        value(run(pg(), "SELECT count(*) FROM pg_trigger WHERE tgname LIKE 'notify_%' AND NOT tgisinternal")),
        QString::number(81 * 4 + 8));
}

// A database installed before some of its column defaults were given gets
// all of them from the upgrade, which changes nothing when run again.
TEST_F(UpgradeTest, givesAnEarlierDatabaseEveryColumnDefault)
{
    const char *defaults = "SELECT table_name, column_name, column_default FROM information_schema.columns "
                           "WHERE table_schema = 'public' AND column_default IS NOT NULL "
                           "ORDER BY table_name, column_name";
    // Writes each default as table.column = expression, so a whole schema's defaults can be
    // compared as one list.
    const auto listed = [this](const char *sql) {
        Result result = run(pg(), sql);
        QStringList rows;
        for (int row = 0; row < PQntuples(result.get()); ++row)
            rows << value(result, row, 0) + '.' + value(result, row, 1) + " = " + value(result, row, 2);
        return rows;
    };
    // The state to be restored. The two checks below confirm that the query sees real defaults,
    // since two empty lists would also be equal later.
    const QStringList installed = listed(defaults);
    ASSERT_TRUE(installed.contains("appointment.status = 1"));
    ASSERT_TRUE(installed.contains("insurance_claim_charge.days_units = 0"));

    // The result is held by the client in full, so altering the tables while walking through it
    // does not change what the loop sees.
    Result columns = run(pg(), defaults);
    for (int row = 0; row < PQntuples(columns.get()); ++row) {
        run(pg(), QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP DEFAULT")
                      .arg(quoted(value(columns, row, 0)), quoted(value(columns, row, 1))));
    }
    ASSERT_TRUE(listed(defaults).isEmpty());
    // trash has to be given here, since it refuses NULL and its default has just been removed. The
    // status comes back as NULL, which shows that the drop took effect.
    Result before = run(pg(), "INSERT INTO appointment (trash) VALUES (false) RETURNING status");
    EXPECT_EQ(value(before), QString());

    QDError error;
    ASSERT_TRUE(CorvanSchema::upgrade(pg(), &error)) << error.toString().toStdString();
    EXPECT_EQ(listed(defaults), installed);
    EXPECT_EQ(PQtransactionStatus(pg()), PQTRANS_IDLE);
    Result after = run(pg(), "INSERT INTO appointment (trash) VALUES (false) RETURNING status");
    EXPECT_EQ(value(after), "1");

    ASSERT_TRUE(CorvanSchema::upgrade(pg(), &error)) << error.toString().toStdString();
    EXPECT_EQ(listed(defaults), installed);

    // Inside the caller's transaction it works in a savepoint; a failure
    // leaves that transaction usable and changes nothing.
    run(pg(), "BEGIN");
    // Prepares a failure halfway: charge lacks a default that the upgrade should add, and the
    // renamed status column makes one of its steps fail.
    run(pg(), "ALTER TABLE insurance_claim_charge ALTER COLUMN charge DROP DEFAULT");
    run(pg(), "ALTER TABLE appointment RENAME COLUMN status TO status_away");
    EXPECT_FALSE(CorvanSchema::upgrade(pg(), &error));
    EXPECT_EQ(error.code(), CorvanSchema::StepFailed);
    EXPECT_EQ(PQtransactionStatus(pg()), PQTRANS_INTRANS);
    // Four columns of this table have a default, and one was dropped above. If the failed upgrade
    // had kept part of its work, charge would have its default again and the count would be 4.
    EXPECT_EQ(value(run(pg(), "SELECT count(*) FROM information_schema.columns "
                              "WHERE table_name = 'insurance_claim_charge' AND column_default IS NOT NULL")),
              "3");
    // Undoes the dropped default and the renamed column as well, so the next tests find the
    // complete schema.
    run(pg(), "ROLLBACK");

    EXPECT_FALSE(CorvanSchema::upgrade(nullptr, &error));
    EXPECT_EQ(error.code(), CorvanSchema::NotReady);
}

// A database installed while every reference restricted deletes gets the
// delete rules of the table definitions, under the references' own names;
// a second run changes nothing.
TEST_F(UpgradeTest, givesAnEarlierDatabaseTheDeleteRulesOfItsReferences)
{
    // Lists each reference with its table, name and delete rule, where 'n' is SET NULL, 'c' is
    // CASCADE and 'r' is RESTRICT. The name is part of the line, so a rule restored under another
    // name would count as a difference.
    const char *rules =
        "SELECT conrelid::regclass || '.' || conname || ' ' || confdeltype::text FROM pg_constraint "
        "WHERE contype = 'f' AND connamespace = 'public'::regnamespace ORDER BY 1";
    const auto listed = [this](const char *sql) {
        Result result = run(pg(), sql);
        QStringList rows;
        for (int row = 0; row < PQntuples(result.get()); ++row)
            rows << value(result, row, 0);
        return rows;
    };
    const QStringList installed = listed(rules);
    ASSERT_TRUE(installed.contains("appointment.appointment_schedule_column_id_fkey n"));
    ASSERT_TRUE(installed.contains("schedule_column_staff.schedule_column_staff_schedule_column_id_fkey c"));
    // The five references whose rule differed earlier: those of appointment are set to NULL on
    // delete in the current definitions, and the others cascade.
    const struct
    {
        const char *table;
        const char *column;
        const char *referenced;
    } earlier[] = {
        {"appointment", "appointment_template_id", "appointment_template"},
        {"appointment", "schedule_column_id", "schedule_column"},
        {"schedule_column_date", "schedule_column_id", "schedule_column"},
        {"schedule_column_staff", "schedule_column_id", "schedule_column"},
        {"schedule_column_template", "schedule_column_id", "schedule_column"},
    };
    for (const auto &reference : earlier) {
        // Follows PostgreSQL's own naming of unnamed foreign keys, as in
        // appointment_schedule_column_id_fkey. The constraint has to come back under the same name
        // so that just its rule differs.
        const QString name = QStringLiteral("%1_%2_fkey").arg(reference.table, reference.column);
        run(pg(), QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(reference.table, name));
        run(pg(), QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (row_id) "
                                 "ON UPDATE CASCADE ON DELETE RESTRICT")
                      .arg(reference.table, name, reference.column, reference.referenced));
    }
    // Confirms that the replacement changed the list, so that the equality after the upgrade means
    // something.
    ASSERT_NE(listed(rules), installed);

    QDError error;
    ASSERT_TRUE(CorvanSchema::upgrade(pg(), &error)) << error.toString().toStdString();
    EXPECT_EQ(listed(rules), installed);
    ASSERT_TRUE(CorvanSchema::upgrade(pg(), &error)) << error.toString().toStdString();
    EXPECT_EQ(listed(rules), installed);
    QStringList remaining;
    // The catalogue shows the rules; this shows their effect on real rows, with the same
    // expectation as for a fresh installation.
    deleteColumnAndTemplate(pg(), &remaining);
    EXPECT_EQ(remaining, afterColumnAndTemplateDeletion);
}

// A database installed while a reminder's personal flag could be NULL and its
// attachments held it back from deletion: the NULLs become false, the column
// refuses them from then on, and a reminder goes with its attachment rows
// while the attached media items stay.
TEST_F(UpgradeTest, givesAnEarlierDatabaseReminderFlagsAndAttachmentsThatGoWithTheirReminder)
{
    // Both the NOT NULL and the default have to go: with the default still there, the insert below
    // would store false, and with the constraint, it would be refused.
    run(pg(), "ALTER TABLE reminder ALTER COLUMN is_private DROP NOT NULL");
    run(pg(), "ALTER TABLE reminder ALTER COLUMN is_private DROP DEFAULT");
    run(pg(), "ALTER TABLE reminder_attachment DROP CONSTRAINT reminder_attachment_reminder_id_fkey");
    run(pg(),
        "ALTER TABLE reminder_attachment ADD CONSTRAINT reminder_attachment_reminder_id_fkey FOREIGN KEY "
        "(reminder_id) REFERENCES reminder (row_id) ON UPDATE CASCADE ON DELETE RESTRICT");
    // Created while the column is open, so this row holds the NULL that the upgrade has to fill.
    // The check below confirms it before the upgrade runs.
    const QString unflagged = value(run(pg(), "INSERT INTO reminder (note) VALUES ('lab') RETURNING row_id"));
    const QString media = value(run(pg(), "INSERT INTO metablob DEFAULT VALUES RETURNING row_id"));
    run(pg(), "INSERT INTO reminder_attachment (reminder_id, metablob_id) VALUES ($1, $2)",
        {unflagged, media});
    EXPECT_EQ(value(run(pg(), "SELECT is_private IS NULL FROM reminder WHERE row_id = $1", {unflagged})),
              "t");

    QDError error;
    ASSERT_TRUE(CorvanSchema::upgrade(pg(), &error)) << error.toString().toStdString();
    ASSERT_TRUE(CorvanSchema::upgrade(pg(), &error)) << error.toString().toStdString();
    EXPECT_EQ(value(run(pg(), "SELECT is_private FROM reminder WHERE row_id = $1", {unflagged})), "f");
    EXPECT_EQ(value(run(pg(), "INSERT INTO reminder (note) VALUES ('new') RETURNING is_private")), "f");
    EXPECT_TRUE(fails(pg(), "INSERT INTO reminder (is_private) VALUES (NULL)"));

    // With the earlier rule this statement would fail, since the attachment row still refers to
    // the reminder.
    run(pg(), "DELETE FROM reminder WHERE row_id = $1", {unflagged});
    EXPECT_EQ(value(run(pg(), "SELECT count(*) FROM reminder_attachment")), "0");
    // The attachment row links reminder and media item; its removal must not reach the item on the
    // other side.
    EXPECT_EQ(value(run(pg(), "SELECT count(*) FROM metablob WHERE row_id = $1", {media})), "1");
}

// A database installed before the backup's unlink gate existed gets it, so
// that the blob functions of this build can remove files and its backups
// can run.
TEST_F(UpgradeTest, givesAnEarlierDatabaseTheUnlinkGate)
{
    // CASCADE takes along whatever the schema contains. The function that relies on it stays and
    // answers false instead of raising an error, which is what the next line expects.
    run(pg(), "DROP SCHEMA corvan_internal CASCADE");
    EXPECT_EQ(value(run(pg(), "SELECT fslo_unlink(2000000000)")), "f");
    QDError error;
    ASSERT_TRUE(CorvanSchema::upgrade(pg(), &error)) << error.toString().toStdString();
    // The same call with the same ID as before the upgrade, so the changed answer is due to the
    // restored gate.
    EXPECT_EQ(value(run(pg(), "SELECT fslo_unlink(2000000000)")), "t");
    ASSERT_TRUE(CorvanSchema::upgrade(pg(), &error)) << error.toString().toStdString();
    // The upgrade creates the schema anew, so its privileges are set anew too: the staff role must
    // not be able to reach into it directly.
    EXPECT_EQ(value(run(pg(), "SELECT has_schema_privilege('corvan_staff', 'corvan_internal', 'USAGE')")),
              "f");
}

// A database installed with an earlier free-slot search gets this build's,
// and the staff keep their right to run it.
TEST_F(UpgradeTest, givesAnEarlierDatabaseTheFreeSlotSearchOfThisBuild)
{
    // The earlier search stands in as one of the same signature that finds
    // nothing.
    run(pg(), "CREATE OR REPLACE FUNCTION find_schedule_holes(column_ids integer[], first_date date, "
              "last_date date, wanted_minutes integer, for_staff_id integer, unused integer) "
              "RETURNS TABLE (schedule_column_id integer, date date, start_time integer, duration integer) "
              "LANGUAGE sql STABLE AS $$ SELECT NULL::integer, NULL::date, NULL::integer, NULL::integer "
              "WHERE false $$");
    const QString column =
        value(run(pg(), "INSERT INTO schedule_column (label) VALUES ('Chair') RETURNING row_id"));
    // Minutes count from midnight: 480 is 08:00, and 60 minutes make it end at 09:00. This
    // appointment splits the day into the two gaps expected after the upgrade.
    run(pg(),
        "INSERT INTO appointment (schedule_column_id, date, start_time, duration, status, trash) "
        "VALUES ($1, '2041-06-03', 480, 60, 1, false)",
        {column});
    // Writes each gap as start+duration. With the appointment above, 420+60 runs from 07:00 to
    // 480, where it begins, and 540+540 runs from its end to 1080, which is 18:00; both are longer
    // than the 30 minutes asked for. The cast gives the parameter a type inside the array.
    const QString holes = QStringLiteral(
        "SELECT string_agg(start_time || '+' || duration, ' ' ORDER BY start_time) "
        "FROM find_schedule_holes(ARRAY[$1::integer], '2041-06-03', '2041-06-03', 30, NULL, NULL)");
    // The replaced search returns no rows, so string_agg gives NULL, which value() turns into an
    // empty string. This shows that the replacement is in use before the upgrade.
    EXPECT_EQ(value(run(pg(), holes, {column})), "");

    QDError error;
    ASSERT_TRUE(CorvanSchema::upgrade(pg(), &error)) << error.toString().toStdString();
    ASSERT_TRUE(CorvanSchema::upgrade(pg(), &error)) << error.toString().toStdString();
    // Open 07:00 to 18:00 without a schedule; busy 08:00 to 09:00.
    EXPECT_EQ(value(run(pg(), holes, {column})), "420+60 540+540");
    // Replacing a function in place keeps its grants, but dropping and creating it loses them.
    // Either way the staff role must be able to run it after the upgrade.
    EXPECT_EQ(
        value(run(pg(), "SELECT has_function_privilege('corvan_staff', "
                        "'find_schedule_holes(integer[],date,date,integer,integer,integer)', 'EXECUTE')")),
        "t");
}

} // namespace
