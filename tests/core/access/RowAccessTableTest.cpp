// The row access of every table against the real server, between two
// workstations: another workstation's insert returns the stored row and shows
// in this one's all-rows list; a guarded update writes the changed column
// alone and wins over the other workstation's update from the same read; a
// delete takes exactly the one row; the column map and the result class
// cover every column in column order.

#include "AccessCase.h"
#include "PgRows.h"
#include "Workstations.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

using EngineTest::processEventsUntil;
using PgRows::quoted;

const QList<AccessCase> &accessCases()
{
    static const QList<AccessCase> cases = [] {
        QList<AccessCase> result;
        appendAccessCasesA(result);
        appendAccessCasesB(result);
        appendAccessCasesC(result);
        std::sort(result.begin(), result.end(),
                  [](const AccessCase &a, const AccessCase &b) { return a.table < b.table; });
        return result;
    }();
    return cases;
}

namespace {

class RowAccessTableTest : public WorkstationsTest, public ::testing::WithParamInterface<int>
{
protected:
    std::string show(const AnyRecord &record) const
    {
        QList<QString> properties;
        for (const Column &c : accessCases()[GetParam()].columns)
            properties.append(c.property);
        return record.describe(properties);
    }
    static qsizetype rowCount(const std::shared_ptr<QDQuery> &query)
    {
        const auto results = query->results();
        return results ? results->size() : -1;
    }
};

TEST_P(RowAccessTableTest, everyTableIsWrittenUnderGuardAndListedLive)
{
    const AccessCase &ac = accessCases()[GetParam()];
    CorvanTest::Connection connection = database().connect();
    ASSERT_TRUE(connection);
    PGconn *pg = connection.get();
    const auto references = PgRows::references(pg).value(ac.table);
    const bool serverKey = PgRows::serverAssignsRowID(pg, ac.table);
    PgRows::Targets targets(pg);
    if (ac.table == QLatin1String("practice_data")) { // holds at most one row
        ASSERT_TRUE(PgRows::succeeded(PgRows::exec(pg, QStringLiteral("DELETE FROM practice_data"))));
    }

    // The column map and the wanted fields: every column, in column order.
    const auto empty = ac.make();
    const QDSessionColumnValues emptyMap = ac.columnMap(here(), *empty);
    ASSERT_EQ(emptyMap.size(), ac.columns.size());
    const QList<QDResult_FieldDescription> &fields = ac.desiredFields();
    ASSERT_EQ(fields.size(), ac.columns.size());
    for (qsizetype i = 0; i < ac.columns.size(); ++i) {
        const Column &c = ac.columns[i];
        EXPECT_EQ(emptyMap.value(c.name).typeOid(), c.typeOid) << c.name.toStdString();
        EXPECT_TRUE(emptyMap.value(c.name).isNull()) << c.name.toStdString();
        EXPECT_EQ(fields[i], QDResult_FieldDescription::fieldDescriptionWithTableName(ac.table, c.name));
    }

    // A row with every column set: references point at real rows, a key
    // that the server assigns is left to it.
    auto full = ac.make();
    for (int i = 0; i < ac.columns.size(); ++i) {
        const Column &c = ac.columns[i];
        if (serverKey && c.name == QLatin1String("row_id"))
            continue;
        const QVariant value = references.contains(c.name)
                                   ? QVariant(targets.rowID(references.value(c.name), 0))
                                   : PgRows::sample(c.typeOid, i, false);
        ASSERT_TRUE(full->setValue(c.property, value)) << c.name.toStdString();
    }
    // The column that the update changes: the last one the client writes (a
    // reference moves to another row). Rows that references point at are
    // made before the list starts, as some tables refer to themselves.
    int changedIndex = -1;
    for (int i = 0; i < ac.columns.size(); ++i) {
        if (!PgRows::ServerFilled.contains(ac.columns[i].name)
            && ac.columns[i].name != QLatin1String("row_id"))
            changedIndex = i;
    }
    ASSERT_GE(changedIndex, 0);
    const Column &changed = ac.columns[changedIndex];
    const QVariant changedValue = references.contains(changed.name)
                                      ? QVariant(targets.rowID(references.value(changed.name), 1))
                                      : PgRows::sample(changed.typeOid, changedIndex, true);

    // This workstation lists the table.
    std::shared_ptr<QDQuery> list = ac.allRows(here());
    EngineTest::RecordingListener listener;
    list->addListener(&listener, &EngineTest::RecordingListener::queryDidUpdate);
    list->start();
    ASSERT_TRUE(processEventsUntil([&] { return rowCount(list) >= 0 && !list->pending(); }))
        << list->error().toString().toStdString();
    const qsizetype before = rowCount(list);

    // The other workstation inserts it; its column map holds every value.
    const QDSessionColumnValues fullMap = ac.columnMap(there(), *full);
    for (const Column &c : ac.columns)
        EXPECT_EQ(fullMap.value(c.name).objectValue(), full->value(c.property)) << c.name.toStdString();
    QDError error;
    const auto inserted = ac.insert(there(), *full, &error);
    ASSERT_TRUE(inserted) << error.toString().toStdString();
    auto expected = full->clone();
    takeServerFilled(ac.columns, *expected, *inserted, serverKey);
    EXPECT_TRUE(inserted->equals(*expected)) << show(*inserted) << "\n" << show(*expected);
    if (serverKey) {
        EXPECT_TRUE(inserted->value(QStringLiteral("rowID")).isValid());
    }

    // The list follows the other workstation's insert.
    ASSERT_TRUE(processEventsUntil([&] { return rowCount(list) == before + 1; }));
    const auto listed = ac.records(*list->results());
    EXPECT_TRUE(
        std::any_of(listed.begin(), listed.end(), [&](const auto &r) { return r->equals(*inserted); }));

    // A guarded update of that column. A trigger refuses any statement that
    // names another column in its SET list.
    auto edited = inserted->clone();
    ASSERT_TRUE(edited->setValue(changed.property, changedValue));
    QStringList others;
    for (const Column &c : ac.columns) {
        if (c.name != changed.name)
            others.append(quoted(c.name));
    }
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION test_refuse_other_columns() RETURNS trigger LANGUAGE plpgsql AS "
            "$$ BEGIN RAISE EXCEPTION 'a column that did not change was written'; END $$;"
            "CREATE TRIGGER test_only_changed BEFORE UPDATE OF %1 ON %2 "
            "FOR EACH ROW EXECUTE FUNCTION test_refuse_other_columns();")
            .arg(others.join(QLatin1String(", ")), quoted(ac.table))));
    const auto updated = ac.update(here(), *inserted, *edited, &error);
    ASSERT_TRUE(
        database().exec(QStringLiteral("DROP TRIGGER test_only_changed ON %1").arg(quoted(ac.table))));
    ASSERT_TRUE(updated) << error.toString().toStdString();
    takeServerFilled(ac.columns, *edited, *updated, false);
    EXPECT_TRUE(updated->equals(*edited)) << show(*updated) << "\n" << show(*edited);

    // The other workstation's update from the same read finds no row that
    // still holds what it read.
    error = QDError();
    EXPECT_FALSE(ac.update(there(), *inserted, *edited, &error));
    EXPECT_EQ(error.code(), CorvanQueries::RowChanged);

    // The delete matches every value: the row as first read is gone, the row
    // as stored goes, exactly once.
    EXPECT_FALSE(ac.remove(here(), *inserted, &error));
    EXPECT_EQ(error.code(), CorvanQueries::NotDeleted);
    EXPECT_TRUE(ac.remove(here(), *updated, &error)) << error.toString().toStdString();
    EXPECT_FALSE(ac.remove(here(), *updated, &error));
    ASSERT_TRUE(processEventsUntil([&] { return rowCount(list) == before; }));
    EXPECT_EQ(ac.records(*list->results()).size(), size_t(before));
}

INSTANTIATE_TEST_SUITE_P(EveryTable, RowAccessTableTest, ::testing::Range(0, int(accessCases().size())),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return accessCases()[info.param].stem.toStdString();
                         });

} // namespace
