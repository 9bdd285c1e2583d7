/*
 * Checks how the columns of a query result find their way into the fields of a result class. A
 * field declared with a table name is fed by the column's origin, looked up in the catalogue that
 * the manager reads while connecting; a field declared by name alone is fed by the column's label.
 * Each list of fields below defines one ValuesResult class, and rows() runs a statement and
 * returns the values in the order of that list. The fixture replaces the public schema with two
 * small tables before each test, ahead of the connection that reads the catalogue.
 */
#include "EngineTestSupport.h"

#include "database/QDColumnDescription.h"
#include "database/QDSession.h"
#include "database/QDTableDescription.h"

#include <gtest/gtest.h>

using namespace EngineTest;

namespace {

using FD = QDResult_FieldDescription;

// Two fields by source and one by label. The expected rows below follow this order: row_id,
// name_first, count.
const QList<FD> &personFields()
{
    static const QList<FD> fields = {FD::fieldDescriptionWithTableName("person", "row_id"),
                                     FD::fieldDescriptionWithTableName("person", "name_first"),
                                     FD::fieldDescriptionWithName("count")};
    return fields;
}
// Both columns are called row_id, so only their tables can tell them apart.
const QList<FD> &twoKeysFields()
{
    static const QList<FD> fields = {FD::fieldDescriptionWithTableName("person", "row_id"),
                                     FD::fieldDescriptionWithTableName("appointment", "row_id")};
    return fields;
}
// The by-name field stands before the two by-source ones, since a column goes to the first field
// that accepts it.
const QList<FD> &sameColumnTwiceFields()
{
    static const QList<FD> fields = {FD::fieldDescriptionWithName("second_name"),
                                     FD::fieldDescriptionWithTableName("person", "name_first"),
                                     FD::fieldDescriptionWithTableName("person", "name_first")};
    return fields;
}
const QList<FD> &labelBeforeSourceFields()
{
    static const QList<FD> fields = {FD::fieldDescriptionWithName("name_first"),
                                     FD::fieldDescriptionWithTableName("person", "name_first")};
    return fields;
}
const QList<FD> &lastColumnWinsFields()
{
    static const QList<FD> fields = {FD::fieldDescriptionWithName("v")};
    return fields;
}
// Asks for the same column by source and by label, to show which of the two ways still works for a
// table unknown to the catalogue.
const QList<FD> &lateTableFields()
{
    static const QList<FD> fields = {FD::fieldDescriptionWithTableName("late", "v"),
                                     FD::fieldDescriptionWithName("v")};
    return fields;
}
const QList<FD> &noFields()
{
    static const QList<FD> fields;
    return fields;
}

class ResultMappingTest : public CorvanTest::DatabaseTest
{
protected:
    void SetUp() override
    {
        CorvanTest::DatabaseTest::SetUp();
        QString error;
        // The suite's catalogue is two small tables of its own, in place of
        // the practice schema that the test database comes with.
        ASSERT_TRUE(database().exec(
            "DROP SCHEMA public CASCADE; CREATE SCHEMA public;"
            "CREATE TABLE IF NOT EXISTS person (row_id int4 PRIMARY KEY, name_first text, dropped_col text, "
            "odd_col point);"
            "ALTER TABLE person DROP COLUMN IF EXISTS dropped_col;"
            "CREATE TABLE IF NOT EXISTS appointment (row_id int4 PRIMARY KEY, person_id int4);"
            "CREATE OR REPLACE VIEW person_view AS SELECT * FROM person;"
            "CREATE SCHEMA IF NOT EXISTS other; CREATE TABLE IF NOT EXISTS other.elsewhere (v int4);"
            "TRUNCATE person, appointment;"
            "INSERT INTO person (row_id, name_first) VALUES (1, 'Ada'), (2, 'Grace');"
            "INSERT INTO appointment VALUES (10, 1), (20, 2);",
            &error))
            << error.toStdString();
    }

    // Runs the statement and gives one list of values per row. A failed statement also gives an
    // empty list, but it is reported as a test failure first, so it cannot pass for a result
    // without rows.
    template<class Result> QList<QVariantList> rows(QDQueryManager &manager, const QString &sql)
    {
        auto query = makeQuery(manager, sql, {}, QDResultClass::of<Result>());
        QDError error;
        const std::optional<QDResultList> results = query->executeWithDefaultSessionUsingError(&error);
        EXPECT_TRUE(results.has_value()) << error.toString().toStdString();
        return results ? valuesOf<Result>(*results) : QList<QVariantList>();
    }
};

} // namespace

TEST_F(ResultMappingTest, theCatalogueHoldsTheLiveColumnsOfThePublicTablesOnly)
{
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    QStringList names;
    for (const auto &table : manager.tableDescriptions())
        names.append(table->name());
    // The order of the descriptions is not part of what is tested.
    names.sort();
    // Neither person_view nor the table in the schema "other" may appear.
    EXPECT_EQ(names, QStringList({"appointment", "person"}));

    const quint32 personOid = database().scalar("SELECT 'person'::regclass::oid").toUInt();
    auto rowId = manager.columnDescriptionForTableOid(personOid, 1);
    ASSERT_TRUE(rowId);
    EXPECT_EQ(rowId->name(), "row_id");
    // 23 is the OID of int4.
    EXPECT_EQ(rowId->typeOid(), 23u);
    EXPECT_EQ(rowId->tableDescription()->name(), "person");
    // A type the type table does not list still has its column, with OID 0.
    auto odd = manager.columnDescriptionForTableOid(personOid, 4);
    // odd_col was created as the fourth column. Dropping the third does not renumber the rest, so
    // it is still found under 4, and 3 remains a gap.
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->name(), "odd_col");
    EXPECT_EQ(odd->typeOid(), 0u);
    EXPECT_FALSE(manager.columnDescriptionForTableOid(personOid, 3)); // dropped
    EXPECT_FALSE(manager.columnDescriptionForTableOid(personOid, 99));
    // An OID that belongs to no table in the catalogue gives null, just like an unknown column
    // number.
    EXPECT_FALSE(manager.columnDescriptionForTableOid(1, 1));
}

TEST_F(ResultMappingTest, columnsFeedFieldsBySourceOrByLabel)
{
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    using Person = ValuesResult<&personFields>;
    // An invalid variant, which is how a field that no column has fed reads.
    const QVariant null;

    struct Case
    {
        const char *what;
        QString sql;
        QList<QVariantList> expected;
    };
    // In the join, for example, a.row_id comes from appointment, which no field names, and its
    // label count_me matches none either, so it is dropped. p.name_first comes from person and
    // lands in the second field despite its label x: null, "Grace", null.
    const QList<Case> cases = {
        {"labels and order do not matter for source fields",
         "SELECT name_first AS first, row_id AS key FROM person ORDER BY row_id",
         {{1, "Ada", null}, {2, "Grace", null}}},
        {"a computed column feeds the field of its label, no source field",
         "SELECT count(*) AS count FROM person",
         {{null, null, 2}}},
        {"a joined table under an alias feeds its source fields",
         "SELECT a.row_id AS count_me, p.name_first AS x FROM appointment a JOIN person p ON p.row_id = "
         "a.person_id "
         "WHERE a.row_id = 20",
         {{null, "Grace", null}}},
        {"a view is not in the catalogue: its columns feed nothing by source",
         "SELECT row_id, name_first FROM person_view WHERE row_id = 1",
         {{null, null, null}}},
        {"no rows, no objects", "SELECT row_id FROM person WHERE false", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rows<Person>(manager, c.sql), c.expected);
    }

    // Both columns carry the label row_id, yet person 1 with appointment 10 gives {1, 10}: the
    // source decides.
    EXPECT_EQ(rows<ValuesResult<&twoKeysFields>>(
                  manager,
                  "SELECT p.row_id, a.row_id FROM person p JOIN appointment a ON a.person_id = p.row_id "
                  "ORDER BY p.row_id"),
              QList<QVariantList>({{1, 10}, {2, 20}}));
    // The same source twice: only the first field of that source is fed by
    // it; the second role comes by its alias, named before the source fields.
    EXPECT_EQ(rows<ValuesResult<&sameColumnTwiceFields>>(
                  manager, "SELECT p.name_first, q.name_first AS second_name FROM person p, person q "
                           "WHERE p.row_id = 1 AND q.row_id = 2"),
              QList<QVariantList>({{"Grace", "Ada", null}}));
    // A by-name field before the by-source one takes the column by its label.
    EXPECT_EQ(rows<ValuesResult<&labelBeforeSourceFields>>(manager,
                                                           "SELECT name_first FROM person WHERE row_id = 1"),
              QList<QVariantList>({{"Ada", null}}));
    // A field fed by two columns takes the last.
    EXPECT_EQ(rows<ValuesResult<&lastColumnWinsFields>>(manager, "SELECT 1 AS v, 2 AS v"),
              QList<QVariantList>({{2}}));
    // A class without wanted fields still gets one object per row.
    EXPECT_EQ(rows<ValuesResult<&noFields>>(manager, "SELECT row_id FROM person"),
              QList<QVariantList>({{}, {}}));

    // A table made after the catalogue was read feeds only by label.
    ASSERT_TRUE(manager.executeCommandSQL("CREATE TABLE late (v int4)"));
    ASSERT_TRUE(manager.executeCommandSQL("INSERT INTO late VALUES (3)"));
    // The column's table is not in the catalogue, so the first field, late.v, stays null, while
    // the label v feeds the second with 3.
    EXPECT_EQ(rows<ValuesResult<&lateTableFields>>(manager, "SELECT v FROM late"),
              QList<QVariantList>({{null, 3}}));
}

TEST(QDResult, anUnknownKeyReadsAsNull)
{
    // Declares no fields and overrides nothing, so the lookup falls to QDResult itself, which must
    // answer with an invalid variant.
    struct Plain : QDResult
    {
    };
    Plain plain;
    EXPECT_FALSE(plain.value("nameLast").isValid());
}
