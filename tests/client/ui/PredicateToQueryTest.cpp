// Filters compiled into a query template's WHERE clause, run on the server
// and compared with the same filter written by hand in plain SQL.

#include "EngineTestSupport.h"
#include "TestDatabase.h"
#include "support/Decimal.h"
#include "support/TypeOid.h"
#include "uilists/KRPredicateToCorvanQuery.h"
#include "uilists/Predicate.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

using EngineTest::connectManager;
using EngineTest::makeQuery;
using EngineTest::ValuesResult;

// Used as a template argument of ValuesResult, hence a function and not a plain list. The order
// follows the SELECT list in itemTemplate, and idsOf reads value 0 as the row ID, so row_id has to
// stay first. These names also decide which columns a predicate may use: "secret" is not here, so
// its terms are dropped.
const QList<QDResult_FieldDescription> &itemFields()
{
    // Static, because the function returns a reference that must stay valid after the call.
    static const QList<QDResult_FieldDescription> fields = {
        QDResult_FieldDescription::fieldDescriptionWithName("row_id"),
        QDResult_FieldDescription::fieldDescriptionWithName("name"),
        QDResult_FieldDescription::fieldDescriptionWithName("qty"),
        QDResult_FieldDescription::fieldDescriptionWithName("price"),
        QDResult_FieldDescription::fieldDescriptionWithName("born")};
    return fields;
}
using ItemResult = ValuesResult<&itemFields>;

// One field with a table name and one without, to show the difference: the first may be written in
// two ways in a predicate, the second in one.
const QList<QDResult_FieldDescription> &sourceFields()
{
    static const QList<QDResult_FieldDescription> fields = {
        QDResult_FieldDescription::fieldDescriptionWithTableName("person", "name_last"),
        QDResult_FieldDescription::fieldDescriptionWithName("age")};
    return fields;
}
using SourceResult = ValuesResult<&sourceFields>;

using P = Predicate;

class PredicateToQueryTest : public CorvanTest::DatabaseTest
{
protected:
    // A static method hides the one in the base class, and gtest calls just this one, so the base
    // has to be called by hand, and first, before database() is used.
    static void SetUpTestSuite()
    {
        CorvanTest::DatabaseTest::SetUpTestSuite();
        QString error;
        // The tests share these rows and do not change them. Each odd name serves a case: a quote,
        // "%", "_", a backslash, "*" and "?", an SQL fragment, an empty string. Row 5 is escaped
        // twice, once for C++ and once for the E'' literal, and is stored as back\slash\. Row 6
        // has no quantity, so a comparison with its qty is neither true nor false.
        ASSERT_TRUE(database().exec(
            "CREATE TABLE filter_item (row_id int4 PRIMARY KEY, name text, qty int4, price numeric, born "
            "date);"
            "INSERT INTO filter_item VALUES"
            " (1, 'Smith', 5, 12.50, '1980-04-02'), (2, 'O''Brien', 10, 3.00, NULL),"
            " (3, '100% cotton', 0, NULL, NULL), (4, 'snake_case', 7, 1, NULL),"
            " (5, E'back\\\\slash\\\\', 3, 2, NULL), (6, 'Smyth', NULL, NULL, NULL),"
            " (7, 'smith', 5, 0.5, '1990-01-01'), (8, 'a*b?c', 1, NULL, NULL),"
            " (9, 'Robert''); DROP TABLE filter_item;--', 2, NULL, NULL), (10, '', 4, NULL, NULL);",
            &error))
            << error.toStdString();
    }

    void SetUp() override
    {
        CorvanTest::DatabaseTest::SetUp();
        ASSERT_TRUE(connectManager(manager, database()));
    }

    // "WHERE false" is the placeholder that the compiled filter replaces. A predicate with no
    // usable term leaves it in place, and the query then finds nothing instead of every row. SQL
    // passed in must select row_id first if it is to be run through idsOf.
    std::shared_ptr<QDQuery> itemTemplate(const QString &sql = QString())
    {
        return makeQuery(manager,
                         sql.isEmpty()
                             ? QStringLiteral("SELECT row_id, name, qty, price, born FROM filter_item "
                                              "WHERE false ORDER BY row_id")
                             : sql,
                         {"filter_item"}, QDResultClass::of<ItemResult>());
    }

    // The row IDs the query finds, "1,4,7"; "failed" when it does not run.
    static QString idsOf(QDQuery &query)
    {
        // A failed run turns into text that cannot equal a list of IDs, so the comparison fails
        // and shows the server's message.
        QDError error;
        const std::optional<QDResultList> results = query.executeWithDefaultSessionUsingError(&error);
        if (!results)
            return QStringLiteral("failed: ") + error.description();
        QStringList ids;
        // The unchecked cast holds because itemTemplate sets ItemResult as the result class. A
        // query with another result class must not be passed in.
        for (const std::shared_ptr<QDResult> &result : *results)
            ids << static_cast<const ItemResult &>(*result).values.value(0).toString();
        return ids.join(QLatin1Char(','));
    }

    // The row IDs plain SQL finds.
    static QString oracle(const QString &where)
    {
        // string_agg gives NULL when no row matches; coalesce makes that the same empty string
        // that idsOf joins from no results. The IDs are sorted inside the aggregate to match the
        // template's ORDER BY, since the two are compared as text.
        return database().scalar(
            QStringLiteral(
                "SELECT coalesce(string_agg(row_id::text, ',' ORDER BY row_id), '') FROM filter_item "
                "WHERE %1")
                .arg(where));
    }

    // The queries are locals of the test bodies, so they are gone before the manager they were
    // made with is destroyed.
    QDQueryManager manager;
};

} // namespace

// Each predicate is compiled into a copy of one template and run, and its row IDs are compared
// with those from handwritten SQL over the same table. What counts is the rows found; the exact
// SQL text is checked in the next test.
TEST_F(PredicateToQueryTest, FindsWhatPlainSQLFinds)
{
    struct Case
    {
        Predicate predicate;
        // The condition in plain SQL, with C++ escaping on top. Where the pattern itself is the
        // hard part, the expected row is named directly, as in "row_id = 3".
        const char *oracleWhere;
    };
    // Some results worth knowing. "*_*" finds rows 4 and 9, since "filter_item" in row 9 has an
    // underscore too. "S*" finds 1 and 6 but not 7, because LIKE minds the case. NOT (qty = 5)
    // leaves out row 6 as well, as its NULL quantity makes the condition NULL. In the nested case
    // row 3 comes in through the NOT alone: it has no "i" and its quantity is 0.
    const Case cases[] = {
        {P::comparison("name", P::EqualTo, "O'Brien"), "name = 'O''Brien'"},
        {P::comparison("name", P::NotEqualTo, "Smith"), "name <> 'Smith'"},
        {P::comparison("name", P::Matches, "Smith"), "name = 'Smith'"},
        {P::comparison("name", P::Like, "S*"), "name LIKE 'S%'"},
        {P::comparison("name", P::Like, "Sm?th"), "name LIKE 'Sm_th'"},
        {P::comparison("name", P::Like, "*"), "name IS NOT NULL"},
        // The person's "%", "_" and "\" stand for themselves.
        {P::comparison("name", P::Like, "100%*"), "row_id = 3"},
        {P::comparison("name", P::Like, "*_*"), "name LIKE '%\\_%'"},
        {P::comparison("name", P::Like, "%"), "false"},
        {P::comparison("name", P::BeginsWith, "_"), "false"},
        {P::comparison("name", P::BeginsWith, "back\\"), "row_id = 5"},
        {P::comparison("name", P::EndsWith, "\\"), "row_id = 5"},
        {P::comparison("name", P::EndsWith, "%"), "false"},
        {P::comparison("name", P::EndsWith, "cotton"), "row_id = 3"},
        // Begins-with has no wildcards of its own: "*" is a star.
        {P::comparison("name", P::BeginsWith, "a*"), "row_id = 8"},
        {P::comparison("name", P::BeginsWith, "S"), "name LIKE 'S%'"},
        // Text that would break out of a quoted literal finds nothing (and
        // drops nothing).
        {P::comparison("name", P::EqualTo, "x' OR '1'='1"), "false"},
        {P::comparison("name", P::Like, "' OR 1=1 --"), "false"},
        {P::comparison("name", P::Like, "*'); DROP TABLE filter_item;--*"), "row_id = 9"},
        {P::comparison("name", P::EqualTo, ""), "name = ''"},
        // Numbers, money and dates, typed.
        {P::comparison("qty", P::LessThan, 5), "qty < 5"},
        {P::comparison("qty", P::LessThanOrEqualTo, 5), "qty <= 5"},
        {P::comparison("qty", P::GreaterThan, 4.5), "qty > 4.5"},
        {P::comparison("qty", P::GreaterThanOrEqualTo, qint64(7)), "qty >= 7"},
        {P::comparison("price", P::EqualTo, QVariant::fromValue(*Decimal::fromString(u"12.5"))),
         "price = 12.5"},
        {P::comparison("price", P::LessThan, 2.5), "price < 2.5"},
        {P::comparison("born", P::LessThan, QDate(1985, 1, 1)), "born < '1985-01-01'"},
        {P::comparison("born", P::GreaterThan, "1985-01-01"), "born > '1985-01-01'"},
        // Connectives, nested as built; NOT stays NOT.
        {P::andPredicate(
             {P::comparison("qty", P::GreaterThanOrEqualTo, 5), P::comparison("name", P::Like, "S*")}),
         "qty >= 5 AND name LIKE 'S%'"},
        {P::orPredicate({P::comparison("qty", P::EqualTo, 0), P::comparison("name", P::EqualTo, "smith")}),
         "qty = 0 OR name = 'smith'"},
        {P::notPredicate(P::comparison("qty", P::EqualTo, 5)), "NOT (qty = 5)"},
        {P::orPredicate({P::andPredicate(
                             {P::comparison("qty", P::GreaterThan, 1), P::comparison("qty", P::LessThan, 8)}),
                         P::notPredicate(P::orPredicate({P::comparison("name", P::Like, "*i*"),
                                                         P::comparison("qty", P::GreaterThan, 0)}))}),
         "(qty > 1 AND qty < 8) OR NOT (name LIKE '%i%' OR qty > 0)"},
        // Unusable terms are left out; what is left still filters.
        {P::comparison("secret", P::EqualTo, 1), "false"},
        {P::comparison("name) OR (1=1", P::EqualTo, "x"), "false"},
        {P::comparison("\"name\"", P::EqualTo, "Smith"), "false"},
        {P::comparison("name", P::EqualTo, QVariant()), "false"},
        {P::comparison(P::Expression::keyPath("name"), P::EqualTo, P::Expression::keyPath("name")), "false"},
        {P::comparison(P::Expression::keyPath("name"), P::Like, P::Expression::variable("VALUE")), "false"},
        {P::orPredicate({P::comparison("secret", P::EqualTo, 1), P::comparison("qty", P::EqualTo, 10)}),
         "qty = 10"},
        {P::andPredicate({P::comparison("qty", P::EqualTo, 5), P::comparison("secret", P::EqualTo, 1)}),
         "qty = 5"},
        {P::notPredicate(P::comparison("secret", P::EqualTo, 1)), "false"},
        {P::andPredicate({}), "false"},
        {Predicate(), "false"},
    };
    // One template serves all the cases, so a filter written into it by mistake would show up in
    // later cases and in the checks after the loop.
    const std::shared_ptr<QDQuery> templateQuery = itemTemplate();
    const QString templateSQL = templateQuery->sqlWithTokens();
    for (const Case &test : cases) {
        const QString expected = oracle(QString::fromUtf8(test.oracleWhere));
        const std::shared_ptr<QDQuery> query =
            KRPredicateToCorvanQuery().queryWithTemplate(*templateQuery, test.predicate);
        EXPECT_EQ(idsOf(*query).toStdString(), expected.toStdString())
            << test.predicate.predicateFormat().toStdString() << "\n"
            << query->sqlWithTokens().toStdString();
    }
    EXPECT_EQ(templateQuery->sqlWithTokens(), templateSQL);
    EXPECT_TRUE(templateQuery->paramObjectValues().isEmpty());
    // All ten rows are still there, so the DROP TABLE texts among the cases reached the server as
    // values and not as statements.
    EXPECT_EQ(database().scalar("SELECT count(*) FROM filter_item"), QStringLiteral("10"));
}

TEST_F(PredicateToQueryTest, ValuesTravelAsParametersAfterTheTemplatesOwn)
{
    // The template already uses $1, so the filter's own parameters have to be numbered from $2.
    const std::shared_ptr<QDQuery> templateQuery = itemTemplate(
        "SELECT row_id, name, qty, price, born FROM filter_item WHERE false AND qty < $1 ORDER BY row_id");
    templateQuery->setParamObjectValues({QDSession_ParamObjectValue(8, TypeOid::Int4)});
    // An OR, because it is the connective that goes wrong without brackets: AND binds tighter, and
    // "qty < $1" would then apply to the second half alone.
    const Predicate predicate =
        P::orPredicate({P::comparison("name", P::BeginsWith, "S"), P::comparison("qty", P::EqualTo, 7)});

    const std::shared_ptr<QDQuery> query =
        KRPredicateToCorvanQuery().queryWithTemplate(*templateQuery, predicate);

    // The whole condition in brackets: the template's own "AND qty < $1"
    // binds to all of it.
    EXPECT_EQ(
        query->sqlWithTokens(),
        QStringLiteral("SELECT row_id, name, qty, price, born FROM filter_item WHERE ((\"name\" LIKE $2 "
                       "ESCAPE '\\') OR (\"qty\" = $3)) AND qty < $1 ORDER BY row_id"));
    // The list follows the token numbers: index 0 is $1, the template's own value, and the
    // filter's values come after it in the order of its terms.
    const QList<QDSession_ParamObjectValue> parameters = query->paramObjectValues();
    // Fatal on purpose, as the next lines index into the list.
    ASSERT_EQ(parameters.size(), 3);
    // The wildcard is added to the value and not to the SQL text: "S" travels as "S%".
    EXPECT_EQ(parameters[1].objectValue(), QVariant(QStringLiteral("S%")));
    EXPECT_EQ(parameters[2].objectValue(), QVariant(7));
    // Finds rows 1 and 4. Row 6, "Smyth", is the telling one: its NULL quantity fails "qty < 8",
    // but without the outer brackets its name alone would let it in.
    EXPECT_EQ(idsOf(*query), oracle("(name LIKE 'S%' OR qty = 7) AND qty < 8"));
    // The copy keeps the template's settings.
    EXPECT_EQ(query->affectedByTableNames(), templateQuery->affectedByTableNames());
    EXPECT_EQ(query->resultObjectClass(), templateQuery->resultObjectClass());
    EXPECT_EQ(query->manager(), templateQuery->manager());
    EXPECT_NE(query.get(), templateQuery.get());

    // Without the placeholder the copy is the template's statement, unchanged.
    const std::shared_ptr<QDQuery> plain = itemTemplate("SELECT row_id FROM filter_item ORDER BY row_id");
    // With no "false" to replace, the predicate is ignored, and no parameters are added either, as
    // no token in the statement would refer to them.
    const std::shared_ptr<QDQuery> copy = KRPredicateToCorvanQuery().queryWithTemplate(*plain, predicate);
    EXPECT_EQ(copy->sqlWithTokens(), plain->sqlWithTokens());
    EXPECT_TRUE(copy->paramObjectValues().isEmpty());
}

// Needs no database: the queries are built and their text is read, but they are not run.
TEST(KRPredicateToCorvanQuery, ColumnsAreThoseTheTemplateReads)
{
    const std::shared_ptr<QDQuery> query = QDQuery::create();
    // Without a result class there are no known columns, so no name is allowed.
    EXPECT_TRUE(KRPredicateToCorvanQuery::allowedColumnNames(*query).isEmpty());
    // A field with a table name allows both the bare and the qualified spelling; "age" has no
    // table and allows just the one.
    query->setResultObjectClass(&QDResultClass::of<SourceResult>());
    EXPECT_EQ(KRPredicateToCorvanQuery::allowedColumnNames(*query),
              (QStringList {"name_last", "person.name_last", "age"}));

    // "age" is missing from this SELECT list and still passes below, because the allowed names
    // come from the result class and not from the SQL. A qualified name is quoted part by part,
    // since "person.name_last" within one pair of quotes would be a single identifier.
    query->setSqlWithTokens("SELECT name_last FROM person WHERE false");
    const std::shared_ptr<QDQuery> built = KRPredicateToCorvanQuery().queryWithTemplate(
        *query, P::andPredicate({P::comparison("person.name_last", P::EqualTo, "x"),
                                 P::comparison("age", P::GreaterThanOrEqualTo, 18)}));
    EXPECT_EQ(
        built->sqlWithTokens(),
        QStringLiteral(
            "SELECT name_last FROM person WHERE ((\"person\".\"name_last\" = $1) AND (\"age\" >= $2))"));
}
