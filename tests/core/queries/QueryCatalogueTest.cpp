// Every named query of the catalogue against the real practice schema: its
// statement prepares with the parameter types the query sends, runs with
// every value NULL (and locked, for the lookups that can lock), and its
// result columns feed every field its result class wants, under the same
// matching rule as the engine (by source table and column, then by name).

#include "NamedQueryIndex.h"
#include "PgRows.h"
#include "TestDatabase.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDResult.h"
#include "database/QDResult_FieldDescription.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Wanted fields that a query's statement deliberately does not feed, with
// the reason: "selector" -> fields ("table.column" or a result-column name).
// Each entry must name a query of the walk and a field it really leaves
// unfed, so that the list cannot outlive what it excuses.
const QHash<QString, QSet<QString>> &unfedFields()
{
    static const QHash<QString, QSet<QString>> fields = {
        // The compatibility check reads only the two version columns of the
        // practice record; its other columns stay null.
        {QStringLiteral("practiceDataForCompatibilityChecking"),
         {QStringLiteral("practice_data.database_uuid"), QStringLiteral("practice_data.installation_uuid"),
          QStringLiteral("practice_data.template_plist_last_check"),
          QStringLiteral("practice_data.templates_plist_blob_id")}},
        // The appointment summaries' class wants schedule_column.location_id
        // twice, side by side; a column feeds only the first of two equal
        // fields, so the second stays null.
        {QStringLiteral("appointmentDataWithPersonID:"), {QStringLiteral("schedule_column.location_id")}},
        {QStringLiteral("appointmentRowsWithScheduleColumnID:"),
         {QStringLiteral("schedule_column.location_id")}},
    };
    return fields;
}

struct SourceColumns
{
    QHash<quint32, QString> tables; // table OID -> name
    QHash<QPair<quint32, int>, QString> columns; // (table OID, column number) -> name
};

class QueryCatalogueTest : public CorvanTest::DatabaseTest,
                           public ::testing::WithParamInterface<NamedQueryCase>
{
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        s_connection = database().connect().release();
        PgRows::Result result(PQexec(s_connection,
                                     "SELECT c.oid, c.relname, a.attnum, a.attname FROM pg_class c "
                                     "JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = 'public' "
                                     "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 "
                                     "WHERE c.relkind = 'r'"));
        s_sources = new SourceColumns;
        for (int row = 0; row < PQntuples(result.get()); ++row) {
            const quint32 oid = QByteArray(PQgetvalue(result.get(), row, 0)).toUInt();
            s_sources->tables.insert(oid, QString::fromUtf8(PQgetvalue(result.get(), row, 1)));
            s_sources->columns.insert({oid, QByteArray(PQgetvalue(result.get(), row, 2)).toInt()},
                                      QString::fromUtf8(PQgetvalue(result.get(), row, 3)));
        }
    }
    static void TearDownTestSuite()
    {
        PQfinish(s_connection);
        s_connection = nullptr;
        delete s_sources;
        s_sources = nullptr;
        DatabaseTest::TearDownTestSuite();
    }

    // The wanted fields of the query's result class that no result column
    // of the prepared statement feeds, in the engine's matching order.
    static QStringList unfed(const QDQuery &query, const PGresult *description)
    {
        const QList<QDResult_FieldDescription> &fields =
            query.resultObjectClass()->desiredFieldDescriptions();
        QList<bool> fed(fields.size(), false);
        for (int column = 0; column < PQnfields(description); ++column) {
            const QString label = QString::fromUtf8(PQfname(description, column));
            const quint32 tableOid = PQftable(description, column);
            const QString table = s_sources->tables.value(tableOid);
            const QString source = s_sources->columns.value({tableOid, PQftablecol(description, column)});
            for (qsizetype k = 0; k < fields.size(); ++k) {
                const QDResult_FieldDescription &field = fields[k];
                const bool matches = field.isBySource() ? !source.isEmpty() && field.tableName() == table
                                                              && field.columnName() == source
                                                        : field.name() == label;
                if (matches) {
                    fed[k] = true;
                    break;
                }
            }
        }
        QStringList missing;
        for (qsizetype k = 0; k < fields.size(); ++k) {
            if (!fed[k])
                missing << (fields[k].isBySource() ? fields[k].tableName() + '.' + fields[k].columnName()
                                                   : fields[k].name());
        }
        return missing;
    }

    void check(bool lock)
    {
        const NamedQueryCase &c = GetParam();
        CorvanQueries queries;
        const std::shared_ptr<QDQuery> query = c.build(queries, lock);
        ASSERT_TRUE(query);
        const QByteArray sql = query->sqlWithTokens().toUtf8();
        QList<Oid> types;
        for (const QDSession_ParamObjectValue &parameter : query->paramObjectValues()) {
            EXPECT_TRUE(parameter.isNull()) << "an empty value must be sent as NULL";
            types << Oid(parameter.typeOid());
        }

        // Everything in a transaction of its own that leaves nothing behind (a
        // locked lookup needs one to lock in); begun first, since a simple
        // statement would drop the unnamed prepared one.
        PgRows::Result begun(PQexec(s_connection, "BEGIN"));
        const struct RollBack
        {
            ~RollBack() { PgRows::Result(PQexec(s_connection, "ROLLBACK")); }
        } rollBack;
        PgRows::Result prepared(
            PQprepare(s_connection, "", sql.constData(), int(types.size()), types.data()));
        ASSERT_EQ(PQresultStatus(prepared.get()), PGRES_COMMAND_OK)
            << PQresultErrorMessage(prepared.get()) << sql.constData();
        PgRows::Result description(PQdescribePrepared(s_connection, ""));
        ASSERT_EQ(PQresultStatus(description.get()), PGRES_COMMAND_OK);
        ASSERT_EQ(PQnparams(description.get()), types.size());
        for (int i = 0; i < types.size(); ++i)
            EXPECT_EQ(PQparamtype(description.get(), i), types[i]) << "$" << i + 1;

        QStringList missing = unfed(*query, description.get());
        const QSet<QString> allowed = unfedFields().value(QString::fromUtf8(c.selector));
        for (const QString &field : allowed)
            EXPECT_TRUE(missing.contains(field)) << "the reviewed exception " << field.toStdString()
                                                 << " is fed by a result column: drop it from the list";
        missing.removeIf([&](const QString &field) { return allowed.contains(field); });
        EXPECT_TRUE(missing.isEmpty())
            << "wanted fields without a result column: " << missing.join(QStringLiteral(", ")).toStdString();

        // Run it with every value NULL.
        const QList<const char *> values(types.size(), nullptr);
        PgRows::Result run(
            PQexecPrepared(s_connection, "", int(types.size()), values.data(), nullptr, nullptr, 0));
        EXPECT_EQ(PQresultStatus(run.get()), PGRES_TUPLES_OK) << PQresultErrorMessage(run.get());
    }

    static PGconn *s_connection;
    static SourceColumns *s_sources;
};

PGconn *QueryCatalogueTest::s_connection = nullptr;
SourceColumns *QueryCatalogueTest::s_sources = nullptr;

TEST_P(QueryCatalogueTest, preparesRunsAndFeedsItsResultClass)
{
    check(false);
    if (GetParam().lock)
        check(true);
}

} // namespace

// Test names and failure messages show the selector.
void PrintTo(const NamedQueryCase &c, std::ostream *out)
{
    *out << c.selector;
}

namespace {

std::string caseName(const ::testing::TestParamInfo<NamedQueryCase> &info)
{
    std::string name = info.param.selector;
    std::replace(name.begin(), name.end(), ':', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, QueryCatalogueTest, ::testing::ValuesIn(namedQueryCases()), caseName);

// A family file added to the catalogue joins the walk above by itself.
TEST(QueryCatalogue, everyFamilyFileIsWalked)
{
    QSet<QString> walked;
    for (const NamedQueryCase &c : namedQueryCases())
        walked.insert(QString::fromUtf8(c.family));
    const QStringList files =
        QDir(QStringLiteral(CORVAN_QUERY_CATALOGUE_DIR)).entryList({QStringLiteral("*.toml")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files)
        EXPECT_TRUE(walked.contains(QFileInfo(file).completeBaseName())) << file.toStdString();
}

// A reviewed exception of a query that is not in the catalogue would wait,
// unchecked, for any query that takes its selector.
TEST(QueryCatalogue, everyReviewedExceptionNamesAWalkedQuery)
{
    QSet<QString> selectors;
    for (const NamedQueryCase &c : namedQueryCases())
        selectors.insert(QString::fromUtf8(c.selector));
    for (auto it = unfedFields().cbegin(); it != unfedFields().cend(); ++it)
        EXPECT_TRUE(selectors.contains(it.key())) << it.key().toStdString();
}

} // namespace
