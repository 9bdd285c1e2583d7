// A guarded update of one person column through
// CorvanQueries::updateExistingPerson against the same UPDATE statement run
// with raw libpq, measured side by side in one run.
//
// Both work on a person row with every column set, so each guard holds every
// column (52 terms): ours builds the column maps, compares, sends, collects
// the notifications and maps the returned row into a new record; the raw
// baseline sends its prepared texts with PQexecParams and takes the returned
// row's texts as the next guard. Each sample alternates the note between two
// values and times one update of each kind back to back.
// Needs the server that scripts/bench (or scripts/test) starts.

#include "AnyRecord.h"
#include "BenchDatabase.h"
#include "EngineTestSupport.h"
#include "PgRows.h"

#include "access/CorvanQueries.h"
#include "records/CorvanPerson.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using CorvanBench::database;

// A person with every column set; references point at real rows.
CorvanPerson fullPerson(PGconn *pg, PgRows::Targets &targets)
{
    const auto references = PgRows::references(pg).value(QStringLiteral("person"));
    CorvanPerson person;
    const auto columns = CorvanPerson::columns();
    for (int i = 0; i < int(columns.size()); ++i) {
        const QString name = QLatin1String(columns[i].name);
        if (name == QLatin1String("row_id"))
            continue;
        columns[i].setValue(person, references.contains(name)
                                        ? QVariant(targets.rowID(references.value(name), 0))
                                        : PgRows::sample(columns[i].typeOid, i, false));
    }
    return person;
}

// The raw side: the statement our session sends for a change of the note,
// with the texts of the row as the server returned it.
class RawUpdate
{
public:
    RawUpdate(PGconn *connection, const CorvanPerson &row)
        : m_connection(connection)
    {
        QStringList guard;
        m_types.push_back(TypeOid::Text);
        for (const auto &column : CorvanPerson::columns()) {
            if (!column.value(row).isValid())
                continue;
            m_types.push_back(column.typeOid);
            m_columns.push_back(column.name);
            guard.append(QStringLiteral("\"%1\" = $%2").arg(QLatin1String(column.name)).arg(m_types.size()));
        }
        m_sql = QStringLiteral("UPDATE \"person\" SET \"note\" = $1 WHERE %1 RETURNING *")
                    .arg(guard.join(QLatin1String(" AND ")))
                    .toStdString();
        PGresult *current = PQexec(
            connection,
            QStringLiteral("SELECT * FROM person WHERE row_id = %1").arg(*row.rowID).toUtf8().constData());
        take(current);
        PQclear(current);
    }

    // One update that sets the note; false when no row matched.
    bool run(const char *note)
    {
        std::vector<const char *> values {note};
        for (const std::string &text : m_texts)
            values.push_back(text.c_str());
        PGresult *result = PQexecParams(m_connection, m_sql.c_str(), int(values.size()), m_types.data(),
                                        values.data(), nullptr, nullptr, 0);
        const bool matched = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
        if (matched)
            take(result);
        PQclear(result);
        return matched;
    }

private:
    void take(const PGresult *row)
    {
        m_texts.clear();
        for (const char *name : m_columns)
            m_texts.emplace_back(PQgetvalue(row, 0, PQfnumber(row, name)));
    }

    PGconn *m_connection;
    std::string m_sql;
    std::vector<Oid> m_types;
    std::vector<const char *> m_columns;
    std::vector<std::string> m_texts;
};

void GuardedUpdateOfOnePersonColumn(benchmark::State &state)
{
    CorvanQueries queries;
    CorvanTest::Connection connection = database().connect();
    if (!connection || !EngineTest::connectManager(queries, database())) {
        state.SkipWithError("no connection");
        return;
    }
    PgRows::Targets targets(connection.get());
    const CorvanPerson person = fullPerson(connection.get(), targets);
    std::optional<CorvanPerson> ours = queries.insertRowForPerson(person);
    const std::optional<CorvanPerson> theirs = queries.insertRowForPerson(person);
    if (!ours || !theirs) {
        state.SkipWithError("the person rows were not stored");
        return;
    }
    RawUpdate raw(connection.get(), *theirs);

    const QString notes[] = {QStringLiteral("seen on Monday"), QStringLiteral("seen on Tuesday")};
    const char *rawNotes[] = {"seen on Monday", "seen on Tuesday"};
    Clock::duration oursTotal {}, rawTotal {};
    int n = 0;
    for (auto _ : state) {
        CorvanPerson edited = *ours;
        edited.note = notes[n % 2];
        Clock::time_point start = Clock::now();
        ours = queries.updateExistingPerson(*ours, edited);
        oursTotal += Clock::now() - start;
        start = Clock::now();
        const bool rawMatched = raw.run(rawNotes[n % 2]);
        rawTotal += Clock::now() - start;
        if (!ours || !rawMatched) {
            state.SkipWithError("an update matched no row");
            return;
        }
        ++n;
    }
    const double oursMicroseconds = std::chrono::duration<double, std::micro>(oursTotal).count() / n;
    const double rawMicroseconds = std::chrono::duration<double, std::micro>(rawTotal).count() / n;
    state.counters["corvan_us"] = oursMicroseconds;
    state.counters["raw_libpq_us"] = rawMicroseconds;
    state.counters["ratio"] = oursMicroseconds / rawMicroseconds;
}

} // namespace

BENCHMARK(GuardedUpdateOfOnePersonColumn)->Iterations(3000)->Unit(benchmark::kMicrosecond);
