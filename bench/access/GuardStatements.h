#pragma once

// What the guard benchmarks share: statements on a libpq connection, and
// the side-by-side run of a timed statement with a guard's trigger enabled
// and disabled.

#include "BenchDatabase.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <cstdio>

namespace CorvanBench {

// True when the statement succeeded; its error printed otherwise.
inline bool succeeded(PGconn *connection, const QString &sql)
{
    PGresult *result = PQexec(connection, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fprintf(stderr, "bench: %s: %s", qPrintable(sql), PQresultErrorMessage(result));
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// The only value of a one-row answer; empty otherwise.
inline QString valueOf(PGconn *connection, const QString &sql)
{
    PGresult *result = PQexec(connection, sql.toUtf8().constData());
    const QString value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1
                              ? QString::fromUtf8(PQgetvalue(result, 0, 0))
                              : QString();
    PQclear(result);
    return value;
}

// The password of the benchmarks' staff logins.
constexpr char StaffPassword[] = "bench secret";

// A connection to the benchmark's database as the staff login, as a
// workstation connects; null unless it is in.
inline CorvanTest::Connection staffConnection(const QString &login)
{
    const CorvanTest::TestServer &server = database().server();
    const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password='%5'")
                                .arg(server.host)
                                .arg(server.port)
                                .arg(database().name(), login, QLatin1String(StaffPassword))
                                .toUtf8();
    CorvanTest::Connection connection(PQconnectdb(info.constData()));
    if (PQstatus(connection.get()) != CONNECTION_OK)
        connection.reset();
    return connection;
}

// Each iteration times the statement (timed(&total) adds its time to total
// and answers whether it did all its work) with the table's trigger enabled,
// then with it disabled; the counters give both (guarded_ms, unguarded_ms),
// the guard's cost per row of rowCount (per_row_us) and their ratio.
template<class Timed>
void compareWithTriggerDisabled(benchmark::State &state, PGconn *installer, const QString &table,
                                const QString &trigger, int rowCount, Timed timed, const char *failure)
{
    using Duration = std::chrono::steady_clock::duration;
    const QString alter = QStringLiteral("ALTER TABLE %1 %2 TRIGGER %3");
    Duration guarded {}, unguarded {};
    int n = 0;
    for (auto _ : state) {
        bool ok = timed(&guarded);
        ok = ok && succeeded(installer, alter.arg(table, QStringLiteral("DISABLE"), trigger));
        ok = ok && timed(&unguarded);
        ok = ok && succeeded(installer, alter.arg(table, QStringLiteral("ENABLE"), trigger));
        if (!ok) {
            state.SkipWithError(failure);
            return;
        }
        ++n;
    }
    const double guardedMs = std::chrono::duration<double, std::milli>(guarded).count() / n;
    const double unguardedMs = std::chrono::duration<double, std::milli>(unguarded).count() / n;
    state.counters["guarded_ms"] = guardedMs;
    state.counters["unguarded_ms"] = unguardedMs;
    state.counters["per_row_us"] = (guardedMs - unguardedMs) * 1000.0 / rowCount;
    state.counters["ratio"] = guardedMs / unguardedMs;
}

} // namespace CorvanBench
