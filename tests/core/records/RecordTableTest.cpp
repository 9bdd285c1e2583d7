// Every record class against its table on the real server: a record with
// every column set goes in and comes back equal; a guarded update of one
// column matches the row as read (and a stale guard matches nothing); copies
// and archives round-trip, nulls included; archives of another class or with
// a value of the wrong kind are refused; key access refuses wrong kinds.

#include "PgRows.h"
#include "TableCase.h"
#include "TestDatabase.h"

#include "support/QDError.h"
#include "support/TypeOid.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using PgRows::Parameter;
using PgRows::quoted;
using PgRows::Result;

// The test parameter is an index into this list, so its order must be the same wherever it is
// used: the index range, the generated test names and the test body.
const QList<TableCase> &tableCases()
{
    // A function-local static is built on the first call, whichever caller comes first, and lives
    // on, so references to its cases stay valid during a test.
    static const QList<TableCase> cases = [] {
        QList<TableCase> result;
        appendTableCasesA(result);
        appendTableCasesB(result);
        appendTableCasesC(result);
        // The three append functions deliver their groups one after another; sorting by table
        // makes the order independent of that grouping.
        std::sort(result.begin(), result.end(),
                  [](const TableCase &a, const TableCase &b) { return a.table < b.table; });
        return result;
    }();
    return cases;
}

namespace {

// A value of another kind than the column's, as key access and archives
// must refuse it.
QVariant wrongVariant(quint32 typeOid)
{
    switch (typeOid) {
    case TypeOid::Text:
    case TypeOid::Name:
        return 42;
    case TypeOid::Bool:
        return QStringLiteral("true");
    case TypeOid::Timestamp:
        // A date alone has no time of day, so it must not pass as a timestamp.
        return QDate(2024, 1, 1);
    default:
        // Text that reads as a number: a setter that parsed strings leniently would accept it, and
        // the test would notice.
        return QStringLiteral("7");
    }
}

QCborValue wrongCbor(quint32 typeOid)
{
    switch (typeOid) {
    case TypeOid::Text:
    case TypeOid::Name:
        return 42;
    case TypeOid::Bool:
        // An integer rather than the CBOR true or false, so truthiness is not enough.
        return 1;
    case TypeOid::Numeric:
    case TypeOid::Float8:
        return 12.5; // a binary float is not an exact decimal
    case TypeOid::Date:
        return QStringLiteral("2024-01-01"); // untagged
    case TypeOid::Timestamp:
        return QCborArray {QCborValue(QCborTag(1004), QStringLiteral("2024-01-01")), -1};
    default:
        return QStringLiteral("7");
    }
}

// Starts from an empty record and sets just the fields that are not null, so a null column stays
// an invalid value. A missing column or a refused value is reported without stopping the loop.
std::unique_ptr<AnyRecord> recordFromRow(const TableCase &tc, const Result &result, int row)
{
    auto record = tc.make();
    for (const Column &c : tc.columns) {
        // PQfnumber folds an unquoted name to lower case as SQL does, so the name is passed quoted
        // to match exactly.
        const int field = PQfnumber(result.get(), quoted(c.name).toUtf8().constData());
        EXPECT_GE(field, 0) << tc.table.toStdString() << " has no column " << c.name.toStdString();
        // PQfnumber gives -1 for an unknown name; testing that first keeps the index from reaching
        // PQgetisnull.
        if (field < 0 || PQgetisnull(result.get(), row, field))
            continue;
        EXPECT_TRUE(
            record->setValue(c.property, PgRows::fromText(PQgetvalue(result.get(), row, field), c.typeOid)))
            << c.name.toStdString();
    }
    return record;
}

// "a = $n AND b = $m ..." over the record's non-null columns.
QString guard(const TableCase &tc, const AnyRecord &record, QList<Parameter> &parameters)
{
    // Numbering continues from what the caller has already put into parameters: with an empty list
    // the first term is $1, with one value in it $2. At least one column must be non-null, or the
    // caller's WHERE is left without a condition.
    QStringList terms;
    for (const Column &c : tc.columns) {
        const QVariant value = record.value(c.property);
        // In SQL "column = NULL" is never true, so a term for a null column would make the guard
        // match no row.
        if (!value.isValid())
            continue;
        parameters.append({value, c.typeOid});
        terms.append(QStringLiteral("%1 = $%2").arg(quoted(c.name)).arg(parameters.size()));
    }
    return terms.join(QLatin1String(" AND "));
}

class RecordTableTest : public CorvanTest::DatabaseTest, public ::testing::WithParamInterface<int>
{
protected:
    // Lists the values of the case's columns for failure messages, where equals() alone would only
    // say that two records differ.
    std::string show(const AnyRecord &record) const
    {
        QList<QString> properties;
        for (const Column &c : tableCases()[GetParam()].columns)
            properties.append(c.property);
        return record.describe(properties);
    }
};

// One row is followed through its stages, each built on the one before: full is inserted, stored
// is what the server returned, asRead is selected again, edited is the expected change and
// afterUpdate the changed row. The fatal ASSERTs stop the test where a later stage would have
// nothing to work on.
TEST_P(RecordTableTest, roundTripsThroughTheServerCopiesAndArchives)
{
    const TableCase &tc = tableCases()[GetParam()];
    const QString &table = tc.table;
    CorvanTest::Connection connection = database().connect();
    ASSERT_TRUE(connection);
    PGconn *pg = connection.get();
    // A table without references gets an empty map here, so each later contains() is false.
    const auto references = PgRows::references(pg).value(table);
    const bool serverKey = PgRows::serverAssignsRowID(pg, table);
    PgRows::Targets targets(pg);
    if (table == QLatin1String("practice_data")) { // holds exactly one row
        ASSERT_TRUE(PgRows::succeeded(PgRows::exec(pg, QStringLiteral("DELETE FROM practice_data"))));
    }

    // Every column set, through key access by property name; a reference
    // points at a real row of its table.
    auto full = tc.make();
    for (int i = 0; i < tc.columns.size(); ++i) {
        const Column &c = tc.columns[i];
        // The column index goes into the sample, and the same index is used again for the changed
        // value below.
        QVariant value = PgRows::sample(c.typeOid, i, false);
        if (references.contains(c.name))
            value = targets.rowID(references.value(c.name), 0);
        ASSERT_TRUE(full->setValue(c.property, value)) << c.name.toStdString();
        EXPECT_EQ(full->value(c.property), value) << c.name.toStdString();
    }

    // Insert: every column but a server-assigned key (author columns are
    // sent, and the server overrides them).
    QList<Parameter> parameters;
    QStringList names, placeholders;
    for (const Column &c : tc.columns) {
        // A skipped key leaves no gap in the placeholders, because they are numbered by the
        // parameters appended so far and not by the column index.
        if (serverKey && c.name == QLatin1String("row_id"))
            continue;
        parameters.append({full->value(c.property), c.typeOid});
        names.append(quoted(c.name));
        placeholders.append(QStringLiteral("$%1").arg(parameters.size()));
    }
    // RETURNING * hands back the row as the server stored it, with the values it assigned or
    // overrode itself.
    Result inserted = PgRows::exec(pg,
                                   QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3) RETURNING *")
                                       .arg(table, names.join(", "), placeholders.join(", ")),
                                   parameters);
    ASSERT_TRUE(PgRows::succeeded(inserted)) << PgRows::errorOf(pg, inserted).toStdString();
    ASSERT_EQ(PQntuples(inserted.get()), 1);
    const auto stored = recordFromRow(tc, inserted, 0);
    // The adjustment for server-filled columns is made on a clone, so full still holds the values
    // that were sent.
    auto expected = full->clone();
    takeServerFilled(tc.columns, *expected, *stored, serverKey);
    EXPECT_TRUE(stored->equals(*expected)) << show(*stored) << "\n" << show(*expected);

    // Read back by every value it holds.
    QList<Parameter> readParameters;
    const QString readGuard = guard(tc, *stored, readParameters);
    Result read = PgRows::exec(pg, QStringLiteral("SELECT * FROM \"%1\" WHERE %2").arg(table, readGuard),
                               readParameters);
    ASSERT_TRUE(PgRows::succeeded(read)) << PgRows::errorOf(pg, read).toStdString();
    // One match means that each value survived the way from server text to record and back; a
    // value altered on the way would compare unequal and find no row.
    ASSERT_EQ(PQntuples(read.get()), 1);
    const auto asRead = recordFromRow(tc, read, 0);
    EXPECT_TRUE(asRead->equals(*stored));

    // Guarded update of one column: the last column the client writes
    // (a reference moves to another row of its table).
    int changedIndex = tc.columns.size() - 1;
    // The loop keeps overwriting the index, so the last suitable column wins: if columns 3 and 4
    // of five are filled by the server, index 2 is taken. If none is suitable, the last column
    // stays.
    for (int i = 0; i < tc.columns.size(); ++i) {
        if (!PgRows::ServerFilled.contains(tc.columns[i].name)
            && tc.columns[i].name != QLatin1String("row_id"))
            changedIndex = i;
    }
    const Column &changed = tc.columns[changedIndex];
    const QVariant newValue = references.contains(changed.name)
                                  ? QVariant(targets.rowID(references.value(changed.name), 1))
                                  : PgRows::sample(changed.typeOid, changedIndex, true);
    auto edited = asRead->clone();
    ASSERT_TRUE(edited->setValue(changed.property, newValue));
    // Without a real difference the update would leave the old value in place and the stale guard
    // below would prove nothing.
    ASSERT_FALSE(edited->equals(*asRead));
    // The new value must go in first, as the statement sets the column to $1 and the guard's terms
    // then start at $2.
    QList<Parameter> updateParameters {{newValue, changed.typeOid}};
    const QString updateGuard = guard(tc, *asRead, updateParameters);
    const QString update = QStringLiteral("UPDATE \"%1\" SET %2 = $1 WHERE %3 RETURNING *")
                               .arg(table, quoted(changed.name), updateGuard);
    Result updated = PgRows::exec(pg, update, updateParameters);
    ASSERT_TRUE(PgRows::succeeded(updated)) << PgRows::errorOf(pg, updated).toStdString();
    ASSERT_EQ(PQntuples(updated.get()), 1) << "the guard did not match the row as read";
    const auto afterUpdate = recordFromRow(tc, updated, 0);
    // No key is assigned by an update, hence false: edited already has the stored key, being a
    // clone of asRead.
    takeServerFilled(tc.columns, *edited, *afterUpdate, false);
    EXPECT_TRUE(afterUpdate->equals(*edited)) << show(*afterUpdate) << "\n" << show(*edited);
    // The same statement runs again with the same parameters. Its guard still asks for the old
    // value of the changed column, so it succeeds but returns no row; a conflict shows in the row
    // count, not in the status.
    Result stale = PgRows::exec(pg, update, updateParameters);
    ASSERT_TRUE(PgRows::succeeded(stale));
    EXPECT_EQ(PQntuples(stale.get()), 0) << "a guard of old values matched the changed row";

    // Copies are values: changing the copy leaves the original alone.
    auto copy = afterUpdate->clone();
    EXPECT_TRUE(copy->equals(*afterUpdate));
    // An invalid QVariant clears the column.
    ASSERT_TRUE(copy->setValue(tc.columns.front().property, QVariant()));
    EXPECT_FALSE(copy->equals(*afterUpdate));
    EXPECT_TRUE(afterUpdate->equals(*edited));

    // Archives round-trip: every column set, none set, and every other one.
    auto empty = tc.make();
    auto sparse = afterUpdate->clone();
    // Clears columns 0, 2, 4 and so on; of five columns, 1 and 3 keep their values.
    for (int i = 0; i < tc.columns.size(); i += 2)
        ASSERT_TRUE(sparse->setValue(tc.columns[i].property, QVariant()));
    for (const AnyRecord *record : {afterUpdate.get(), empty.get(), sparse.get()}) {
        const QCborMap archive = record->archive();
        QDError error;
        const auto decoded = tc.unarchive(archive, &error);
        ASSERT_TRUE(decoded) << error.toString().toStdString();
        EXPECT_TRUE(decoded->equals(*record)) << show(*decoded) << "\n" << show(*record);
        EXPECT_EQ(archive.value(QStringLiteral("class")).toString(), tc.className);
        const QCborMap archivedColumns = archive.value(QStringLiteral("columns")).toMap();
        // A null column is left out of the archive rather than written as a null.
        for (const Column &c : tc.columns)
            EXPECT_EQ(archivedColumns.contains(c.property), record->value(c.property).isValid())
                << c.name.toStdString();
    }
    QDError arrayError;
    // The round trip casts each record to the case's own class without a check, so all of them
    // must come from this same case.
    const auto array = tc.arrayRoundTrip({afterUpdate.get(), empty.get(), sparse.get()}, &arrayError);
    ASSERT_TRUE(array) << arrayError.toString().toStdString();
    ASSERT_EQ(array->size(), 3u);
    EXPECT_TRUE((*array)[0]->equals(*afterUpdate));
    EXPECT_TRUE((*array)[1]->equals(*empty));
    EXPECT_TRUE((*array)[2]->equals(*sparse));

    // Refused: another class's archive, and any column holding a value of
    // another kind (in an archive and through key access).
    QCborMap otherClass = afterUpdate->archive();
    // Only the class name is exchanged, so the refusal must come from the name. CorvanPerson
    // itself needs a different one, or its archive would stay valid.
    otherClass.insert(QStringLiteral("class"), tc.className == QLatin1String("CorvanPerson")
                                                   ? QStringLiteral("CorvanReferrer")
                                                   : QStringLiteral("CorvanPerson"));
    QDError classError;
    EXPECT_FALSE(tc.unarchive(otherClass, &classError));
    EXPECT_EQ(classError.code(), RecordError::WrongClass);
    QDError arrayClassError;
    // A good record comes first, to show that one wrong element refuses the whole array.
    EXPECT_FALSE(tc.unarchiveArray(QCborValue(QCborArray {afterUpdate->archive(), otherClass}).toCbor(),
                                   &arrayClassError));
    EXPECT_EQ(arrayClassError.code(), RecordError::WrongClass);
    for (const Column &c : tc.columns) {
        QCborMap archive = afterUpdate->archive();
        // QCborMap is a value: the inner map is a copy, so it has to be inserted again after the
        // change. Starting from a fresh archive each time leaves one wrong column per attempt.
        QCborMap archivedColumns = archive.value(QStringLiteral("columns")).toMap();
        archivedColumns.insert(c.property, wrongCbor(c.typeOid));
        archive.insert(QStringLiteral("columns"), archivedColumns);
        QDError kindError;
        EXPECT_FALSE(tc.unarchive(archive, &kindError)) << c.name.toStdString();
        EXPECT_EQ(kindError.code(), RecordError::WrongKind) << c.name.toStdString();

        auto target = afterUpdate->clone();
        EXPECT_FALSE(target->setValue(c.property, wrongVariant(c.typeOid))) << c.name.toStdString();
        // A refused value must leave the record as it was.
        EXPECT_TRUE(target->equals(*afterUpdate)) << c.name.toStdString();
    }
    QDError malformed;
    // QByteArrayLiteral takes its length from the literal, so the zero byte does not end the data.
    EXPECT_FALSE(tc.unarchiveArray(QByteArrayLiteral("\xff\x00 not cbor"), &malformed));
    EXPECT_EQ(malformed.code(), RecordError::Malformed);
    auto untouched = afterUpdate->clone();
    EXPECT_FALSE(untouched->setValue(QStringLiteral("noSuchProperty"), 1));
    // A null column reads as invalid too, so only the false from setValue tells an unknown name
    // from an unset column.
    EXPECT_FALSE(untouched->value(QStringLiteral("noSuchProperty")).isValid());
}

// Range leaves out its upper end, so the indices run from 0 to size - 1.
INSTANTIATE_TEST_SUITE_P(EveryTable, RecordTableTest, ::testing::Range(0, int(tableCases().size())),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return tableCases()[info.param].className.toStdString();
                         });

} // namespace
