// A deletion of 1,000 appointments by a staff login that holds the
// administrator permission, with the database's deletion guard (the
// statement-level trigger that asks the permission rule once and counts the
// deleted rows) against the same deletion with that trigger disabled,
// measured side by side in one run. `per_row_us` is the guard's cost per
// deleted row. Needs the server that scripts/bench (or scripts/test)
// starts.

#include "BenchDatabase.h"
#include "GuardStatements.h"

#include <QRandomGenerator>
#include <QString>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

using CorvanBench::database;
using CorvanBench::succeeded;
using CorvanBench::valueOf;

constexpr int RowCount = 1000;

void DeleteThousandAppointments(benchmark::State &state)
{
    CorvanTest::Connection installer = database().connect();
    if (!installer) {
        state.SkipWithError("no connection");
        return;
    }
    // An administrator's login, as a workstation connects.
    const QString login =
        QStringLiteral("bench_deleter_%1").arg(QRandomGenerator::global()->bounded(1u << 30));
    const QString person = valueOf(
        installer.get(), QStringLiteral("INSERT INTO person (name_last) VALUES ('Bench') RETURNING row_id"));
    if (person.isEmpty()
        || !succeeded(
            installer.get(),
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'bench secret' IN ROLE corvan_staff").arg(login))
        || !succeeded(installer.get(),
                      QStringLiteral("INSERT INTO staff (row_id, user_name, label) VALUES (%1, '%2', 'Boss')")
                          .arg(person, login))
        || !succeeded(installer.get(),
                      QStringLiteral("INSERT INTO staff_permission (staff_id, permission_id) "
                                     "SELECT %1, row_id FROM permission WHERE tag = 1")
                          .arg(person))) {
        state.SkipWithError("the administrator was not made");
        return;
    }
    CorvanTest::Connection staff = CorvanBench::staffConnection(login);
    if (!staff) {
        state.SkipWithError("the administrator could not log in");
        return;
    }

    const QString fill =
        QStringLiteral("INSERT INTO appointment (patient_id, staff_id, date, start_time, duration) "
                       "SELECT %1, %1, DATE '2026-01-01' + n, 600, 30 "
                       "FROM generate_series(1, %2) n")
            .arg(person)
            .arg(RowCount);
    const QString deletion = QStringLiteral("DELETE FROM appointment WHERE patient_id = %1").arg(person);
    const auto timedDeletion = [&](Clock::duration *total) {
        if (!succeeded(installer.get(), fill))
            return false;
        const Clock::time_point start = Clock::now();
        PGresult *result = PQexec(staff.get(), deletion.toUtf8().constData());
        *total += Clock::now() - start;
        const bool all = PQresultStatus(result) == PGRES_COMMAND_OK
                         && QByteArray(PQcmdTuples(result)) == QByteArray::number(RowCount);
        PQclear(result);
        return all;
    };

    CorvanBench::compareWithTriggerDisabled(state, installer.get(), QStringLiteral("appointment"),
                                            QStringLiteral("guard_deletion"), RowCount, timedDeletion,
                                            "a deletion did not delete every row");

    staff.reset();
    succeeded(installer.get(),
              QStringLiteral("DELETE FROM staff_permission WHERE staff_id = %1").arg(person));
    succeeded(installer.get(), QStringLiteral("DELETE FROM staff WHERE row_id = %1").arg(person));
    succeeded(installer.get(), QStringLiteral("DROP ROLE %1").arg(login));
}

} // namespace

BENCHMARK(DeleteThousandAppointments)->Iterations(40)->Unit(benchmark::kMillisecond);
