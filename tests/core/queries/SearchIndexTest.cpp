// The person searches' indexes on the real server: on a few thousand
// persons the planner serves the prefix and the "contains" searches from the
// expression indexes built for them, and a search finds the same persons
// through its indexes as by reading every row.

#include "PgRows.h"
#include "QueriesTest.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// The row IDs of a search's answer, in ascending order.
QList<int> sortedRowIDs(const PgRows::Result &result)
{
    QList<int> out;
    // The column is found by its name, so a search may place row_id anywhere among its result
    // columns.
    const int column = PQfnumber(result.get(), "row_id");
    for (int row = 0; row < PQntuples(result.get()); ++row)
        out.append(QByteArray(PQgetvalue(result.get(), row, column)).toInt());
    // Different plans may return the same rows in a different order, and QList compares element by
    // element, so the answers are sorted before they meet the ascending expected lists.
    std::sort(out.begin(), out.end());
    return out;
}

// Holds the suite to one filled database that its tests only read. The statements run on raw
// connections that each test opens for itself, because planner settings and prepared statements
// belong to a session and must not reach the one behind queries().
class SearchIndexTest : public QueriesTest
{
protected:
    // 2,000 persons with hexadecimal names and streets (no "O", "T" or "N"
    // among them) and a handful with the names and addresses the cases look
    // for, then fresh statistics.
    static void SetUpTestSuite()
    {
        // The base function is hidden by this one and must be called by name. It comes first
        // because it creates the database that is filled below.
        QueriesTest::SetUpTestSuite();
        if (!database().isValid())
            return;
        QString error;
        // The order of the statements matters. Addresses are generated before the named persons
        // exist, so those get only the addresses written out for them. Their IDs from 90001 lie
        // far above the roughly 2,000 generated ones. ANALYZE comes last, so that the planner
        // knows the tables' real size and the values of the indexed expressions; with stale
        // figures it could prefer to read the whole table.
        const bool filled = database().exec(
            QStringLiteral(
                "INSERT INTO person (name_last, name_first)"
                " SELECT md5(i::text), md5((-i)::text) FROM generate_series(1, 2000) i;"
                "INSERT INTO person_address (person_id, street, city, postal_code)"
                " SELECT row_id, md5(row_id::text) || ' ' || row_id, md5((-row_id)::text), 'F' || row_id % 97"
                " FROM person WHERE row_id > 1;"
                "INSERT INTO person (row_id, name_last, name_first, name_maiden, name_company, name_nickname)"
                " OVERRIDING SYSTEM VALUE VALUES"
                " (90001, 'Côté', 'Élise', NULL, NULL, NULL), (90002, 'cote', 'Ana', 'Smith', NULL, NULL),"
                " (90003, 'Coteau', 'Bo', NULL, NULL, 'Bobo'), (90004, 'C_te%x', 'Zed', NULL, NULL, NULL),"
                " (90005, NULL, NULL, NULL, 'Société Notre-Dame', NULL);"
                "INSERT INTO person_address (person_id, street, city, state, postal_code, country) VALUES"
                " (90001, '12 rue Saint-Denis', 'Montréal', 'QC', 'H2X 1A1', 'Canada'),"
                " (90003, '9 Notre-Dame Ouest', 'Trois-Rivières', 'QC', 'G9A 5H1', 'Canada'),"
                " (90005, 'Bahnhofstraße 1', 'Zürich', NULL, '8001', 'Schweiz');"
                "ANALYZE person, person_address;"),
            &error);
        EXPECT_TRUE(filled) << error.toStdString();
    }

    // The server's answer to a named query's statement, with its parameters,
    // on a connection of the test's own.
    static PgRows::Result run(PGconn *connection, const QString &prefix,
                              const std::shared_ptr<QDQuery> &query)
    {
        // Each value travels with the type the query declares for it, and the prefix only goes in
        // front of the unchanged statement. What plan() explains is therefore the statement that
        // rowIDs() runs.
        QList<PgRows::Parameter> parameters;
        for (const QDSession_ParamObjectValue &value : query->paramObjectValues())
            parameters.append({value.objectValue(), value.typeOid()});
        PgRows::Result result = PgRows::exec(connection, prefix + query->sqlWithTokens(), parameters);
        EXPECT_TRUE(PgRows::succeeded(result)) << PgRows::errorOf(connection, result).toStdString();
        return result;
    }

    // EXPLAIN without ANALYZE plans the search but does not run it. COSTS OFF leaves out the
    // estimates, so the text is down to the plan's nodes, conditions and index names.
    static QString plan(PGconn *connection, const std::shared_ptr<QDQuery> &query)
    {
        const PgRows::Result result = run(connection, QStringLiteral("EXPLAIN (COSTS OFF) "), query);
        QStringList lines;
        for (int row = 0; row < PQntuples(result.get()); ++row)
            lines << QString::fromUtf8(PQgetvalue(result.get(), row, 0));
        return lines.join('\n');
    }

    static QList<int> rowIDs(PGconn *connection, const std::shared_ptr<QDQuery> &query)
    {
        return sortedRowIDs(run(connection, QString(), query));
    }

    // Planner settings, one statement after another.
    static void set(PGconn *connection, const char *settings)
    {
        // Each piece runs as a statement of its own. The settings must not end in a semicolon,
        // since split() would then yield an empty last piece.
        for (const QString &sql : QString::fromLatin1(settings).split(';')) {
            const PgRows::Result result = PgRows::exec(connection, sql);
            ASSERT_TRUE(PgRows::succeeded(result)) << PgRows::errorOf(connection, result).toStdString();
        }
    }
};

// Builds index names as kind, column, suffix: "person", "search" and "name_last" give
// person_name_last_search. The suffix comes before the columns in the parameters but last in the
// name.
QStringList names(const char *kind, const char *suffix, std::initializer_list<const char *> columns)
{
    QStringList out;
    for (const char *column : columns)
        out << QStringLiteral("%1_%2_%3")
                   .arg(QLatin1String(kind), QLatin1String(column), QLatin1String(suffix));
    return out;
}

TEST_F(SearchIndexTest, prefixAndContainsSearchesAreServedByTheirIndexes)
{
    // The searches over any name must show an index for each of these columns. PostgreSQL can
    // combine index scans for conditions joined by OR only if every one of them has an index, so
    // one missing index can mean reading the whole table.
    const std::initializer_list<const char *> nameColumns = {"name_company",  "name_title",   "name_first",
                                                             "name_middle",   "name_last",    "name_suffix",
                                                             "name_nickname", "name_married", "name_maiden"};
    // Only plans are compared here, so a search need not find anything: no person of this suite is
    // given a chart number. The planner settings stay at their defaults, which means an index has
    // to win on its estimated cost.
    const struct
    {
        const char *what;
        std::shared_ptr<QDQuery> query;
        QStringList indexes;
    } cases[] = {
        {"last name prefix",
         queries().searchViewDataWithBeginsWithLastName(QStringLiteral("côt")),
         {QStringLiteral("person_name_last_search")}},
        {"any name prefix", queries().searchViewDataWithBeginsWithName(QStringLiteral("eli")),
         names("person", "search", nameColumns)},
        {"chart number prefix",
         queries().searchViewDataWithBeginsWithChartNumber(QStringLiteral("C00")),
         {QStringLiteral("person_chart_number_search")}},
        {"name contains", queries().searchViewDataWithContainsName(QStringLiteral("ôte")),
         names("person", "contains", nameColumns)},
        {"address contains", queries().searchViewDataWithContainsAddress(QStringLiteral("notre")),
         names("person_address", "contains", {"street", "city", "state", "country", "postal_code"})},
    };
    CorvanTest::Connection connection = database().connect();
    ASSERT_TRUE(connection);
    for (const auto &c : cases) {
        const QString text = plan(connection.get(), c.query);
        // A plan names an index as "Index Scan using x on person" or as "Bitmap Index Scan on x",
        // hence the two words. The closing \b keeps a longer index name that begins alike from
        // matching.
        for (const QString &index : c.indexes)
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b(on|using) %1\\b").arg(index))))
                << c.what << ": " << index.toStdString() << " unused in\n"
                << text.toStdString();
    }
}

// Runs each search under three planner settings and holds every answer to the same written list.
// An index whose expression disagreed with the search condition would lose rows in one run but not
// in another.
TEST_F(SearchIndexTest, containsSearchesFindTheSamePersonsWithAndWithoutTheirIndexes)
{
    // Accents and case folded, "_" and "%" wildcards, texts too short for a
    // trigram, words across a hyphen, and texts found nowhere.
    const struct
    {
        // Each text has a letter beyond "f", which the generated hexadecimal values lack, so only
        // the persons from 90001 can match. For example, "c_te" finds "Côté", "cote" and "Coteau",
        // because "_" stands for any one character, and also "C_te%x"; "te%x" needs an "x" after
        // the "te" and leaves only 90004.
        const char *what;
        std::shared_ptr<QDQuery> query;
        QList<int> found;
    } cases[] = {
        {"name ote", queries().searchViewDataWithContainsName(QStringLiteral("ote")), {90001, 90002, 90003}},
        {"name ÔTÉ", queries().searchViewDataWithContainsName(QStringLiteral("ÔTÉ")), {90001, 90002, 90003}},
        {"name c_te",
         queries().searchViewDataWithContainsName(QStringLiteral("c_te")),
         {90001, 90002, 90003, 90004}},
        {"name e%x", queries().searchViewDataWithContainsName(QStringLiteral("te%x")), {90004}},
        {"name bob", queries().searchViewDataWithContainsName(QStringLiteral("bob")), {90003}},
        {"name mit", queries().searchViewDataWithContainsName(QStringLiteral("mit")), {90002}},
        {"name iete n", queries().searchViewDataWithContainsName(QStringLiteral("iete n")), {90005}},
        {"name lis", queries().searchViewDataWithContainsName(QStringLiteral("LIS")), {90001}},
        {"name zz", queries().searchViewDataWithContainsName(QStringLiteral("zz")), {}},
        {"name ze", queries().searchViewDataWithContainsName(QStringLiteral("ze")), {90004}},
        {"address treal", queries().searchViewDataWithContainsAddress(QStringLiteral("tréal")), {90001}},
        {"address notre-d", queries().searchViewDataWithContainsAddress(QStringLiteral("notre-d")), {90003}},
        {"address qc", queries().searchViewDataWithContainsAddress(QStringLiteral("qc")), {90001, 90003}},
        {"address strasse", queries().searchViewDataWithContainsAddress(QStringLiteral("straße 1")), {90005}},
        {"address h2x 1", queries().searchViewDataWithContainsAddress(QStringLiteral("h2x 1")), {90001}},
        {"address zurich", queries().searchViewDataWithContainsAddress(QStringLiteral("ZURICH")), {90005}},
    };
    CorvanTest::Connection connection = database().connect();
    ASSERT_TRUE(connection);
    for (const auto &c : cases) {
        set(connection.get(), "RESET enable_seqscan");
        // The planner's own choice, as an ordinary session would get it.
        const QList<int> indexed = rowIDs(connection.get(), c.query);
        set(connection.get(), "SET enable_seqscan = off");
        // Turning enable_seqscan off does not forbid sequential scans but makes the planner avoid
        // them where it can, so an index is used even where reading the table would be cheaper.
        const QList<int> forced = rowIDs(connection.get(), c.query);
        set(connection.get(),
            "RESET enable_seqscan; SET enable_bitmapscan = off; SET enable_indexscan = off");
        // With bitmap and index scans discouraged, the search condition is tested on the rows
        // themselves. Sequential scans had to be allowed again first, or no kind of scan would be
        // preferred.
        const QList<int> everyRow = rowIDs(connection.get(), c.query);
        set(connection.get(), "RESET enable_bitmapscan; RESET enable_indexscan");
        // Each run is compared with the written list and not with the other runs, so an error
        // common to all three still shows.
        EXPECT_EQ(indexed, c.found) << c.what;
        EXPECT_EQ(forced, c.found) << c.what;
        EXPECT_EQ(everyRow, c.found) << c.what;
    }
}

} // namespace

namespace {

// A named query's statement prepared under a name, with the plan for any
// value (as the server keeps it for a statement that a session runs again
// and again), on a connection of the test's own.
class GenericPlan
{
public:
    // The statement must take exactly one parameter, a text. Only the query's SQL is used here and
    // its own value is ignored; the texts come later with each EXECUTE. The name "search" is
    // fixed, so a connection can serve one GenericPlan at a time.
    GenericPlan(PGconn *connection, const std::shared_ptr<QDQuery> &query)
        : m_connection(connection)
    {
        // Left to itself, PostgreSQL plans the first runs of a prepared statement for the actual
        // value. A forced generic plan cannot look into the text for a fixed prefix, so the index
        // must be usable whatever value comes. The mode is consulted at each EXECUTE and therefore
        // stays set for the object's whole life.
        exec("SET plan_cache_mode = force_generic_plan");
        exec(QStringLiteral("PREPARE search(text) AS %1").arg(query->sqlWithTokens()));
    }
    // Frees the name and the setting for the next GenericPlan on the same connection, which must
    // still be open at this point.
    ~GenericPlan()
    {
        exec("DEALLOCATE search");
        exec("RESET plan_cache_mode");
    }

    // EXECUTE demands an argument, but under the generic plan its value does not change the plan.
    // The result thus describes how rowIDs() finds its rows for other texts too.
    QString plan(const QString &text)
    {
        QStringList lines;
        const PgRows::Result result = PgRows::exec(
            m_connection, QStringLiteral("EXPLAIN (COSTS OFF) EXECUTE search(%1)").arg(literal(text)));
        for (int row = 0; row < PQntuples(result.get()); ++row)
            lines << QString::fromUtf8(PQgetvalue(result.get(), row, 0));
        return lines.join('\n');
    }
    QList<int> rowIDs(const QString &text)
    {
        const PgRows::Result result =
            PgRows::exec(m_connection, QStringLiteral("EXECUTE search(%1)").arg(literal(text)));
        EXPECT_TRUE(PgRows::succeeded(result)) << PgRows::errorOf(m_connection, result).toStdString();
        return sortedRowIDs(result);
    }

private:
    QString literal(const QString &text) const
    {
        const QByteArray utf8 = text.toUtf8();
        // The text becomes part of the EXECUTE statement, so it is quoted by libpq, which also
        // keeps backslashes as they are: c\_te reaches the search with its one backslash. The
        // length counts UTF-8 bytes, not characters; "côt" has three characters but four bytes.
        char *quoted = PQescapeLiteral(m_connection, utf8.constData(), size_t(utf8.size()));
        const QString result = QString::fromUtf8(quoted);
        // The buffer belongs to libpq and must be released with PQfreemem, after the text has been
        // copied out.
        PQfreemem(quoted);
        return result;
    }
    void exec(const QString &sql)
    {
        const PgRows::Result result = PgRows::exec(m_connection, sql);
        EXPECT_TRUE(PgRows::succeeded(result)) << PgRows::errorOf(m_connection, result).toStdString();
    }
    // Borrowed, not owned: the caller's connection has to outlive this object.
    PGconn *m_connection;
};

} // namespace

TEST_F(SearchIndexTest, preparedPrefixSearchesUseTheirIndexesAndFindWhatTheTextMatches)
{
    CorvanTest::Connection connection = database().connect();
    ASSERT_TRUE(connection);
    {
        // The inner block ends this object's life before the next one prepares its own "search" on
        // the same connection. The query gets no text because only its statement is used.
        GenericPlan lastName(connection.get(), queries().searchViewDataWithBeginsWithLastName(QString()));
        EXPECT_TRUE(
            lastName.plan("côt").contains(QRegularExpression("\\b(on|using) person_name_last_search\\b")))
            << lastName.plan("côt").toStdString();
        // Plain prefixes, accents and case, the text's own wildcards and
        // backslashes, a wildcard first, and texts found nowhere.
        const struct
        {
            // The text's own wildcards count: "c_te" finds four persons, while c\_te, written with
            // a doubled backslash in C++, asks for a real underscore and finds only "C_te%x".
            // "%teau" has no fixed beginning at all, and the search must still find "Coteau" under
            // the same plan.
            const char *text;
            QList<int> found;
        } cases[] = {
            {"côt", {90001, 90002, 90003}},
            {"COTE", {90001, 90002, 90003}},
            {"cote", {90001, 90002, 90003}},
            {"coteau", {90003}},
            {"c_te", {90001, 90002, 90003, 90004}},
            {"c_te%x", {90004}},
            {"c\\_te", {90004}},
            {"%teau", {90003}},
            {"zzz", {}},
            {"côtes", {}},
        };
        for (const auto &c : cases)
            EXPECT_EQ(lastName.rowIDs(QString::fromUtf8(c.text)), c.found) << c.text;
    }
    {
        GenericPlan anyName(connection.get(), queries().searchViewDataWithBeginsWithName(QString()));
        const QString text = anyName.plan("eli");
        for (const QString &index :
             names("person", "search",
                   {"name_company", "name_title", "name_first", "name_middle", "name_last", "name_suffix",
                    "name_nickname", "name_married", "name_maiden"}))
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b(on|using) %1\\b").arg(index))))
                << index.toStdString() << " unused in\n"
                << text.toStdString();
        // The four texts reach four different columns: the first name "Élise", the company
        // "Société Notre-Dame", the nickname "Bobo" and the maiden name "Smith".
        EXPECT_EQ(anyName.rowIDs("éli"), QList<int>({90001}));
        EXPECT_EQ(anyName.rowIDs("SOC"), QList<int>({90005}));
        EXPECT_EQ(anyName.rowIDs("bob"), QList<int>({90003}));
        EXPECT_EQ(anyName.rowIDs("smi"), QList<int>({90002}));
    }
}
