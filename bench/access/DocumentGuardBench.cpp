// A staff login that is no administrator puts a new edited version into
// 1,000 media items of a patient in one statement, with the database's guard
// of patients' documents (the row trigger on the media items' blob columns,
// which checks that the new blob is the caller's own upload) against the
// same statement with that trigger disabled, measured side by side in one
// run. `per_row_us` is the guard's cost per changed media item. Needs the
// server that scripts/bench (or scripts/test) starts.

#include "BenchDatabase.h"

#include <QRandomGenerator>
#include <QString>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

using CorvanBench::database;

constexpr int RowCount = 1000;

bool succeeded(PGconn *connection, const QString &sql)
{
    PGresult *result = PQexec(connection, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fprintf(stderr, "bench: %s: %s", qPrintable(sql), PQresultErrorMessage(result));
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

QString valueOf(PGconn *connection, const QString &sql)
{
    PGresult *result = PQexec(connection, sql.toUtf8().constData());
    const QString value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1
                              ? QString::fromUtf8(PQgetvalue(result, 0, 0))
                              : QString();
    PQclear(result);
    return value;
}

void EditThousandPatientDocuments(benchmark::State &state)
{
    CorvanTest::Connection installer = database().connect();
    if (!installer) {
        state.SkipWithError("no connection");
        return;
    }
    // A clerk's login, as a workstation connects, in an office that has an
    // administrator.
    const QString suffix = QString::number(QRandomGenerator::global()->bounded(1u << 30));
    const QString login = QStringLiteral("bench_clerk_") + suffix,
                  admin = QStringLiteral("bench_admin_") + suffix;
    const QString person = valueOf(
        installer.get(), QStringLiteral("INSERT INTO person (name_last) VALUES ('Bench') RETURNING row_id"));
    const QString adminPerson = valueOf(
        installer.get(), QStringLiteral("INSERT INTO person (name_last) VALUES ('Boss') RETURNING row_id"));
    if (person.isEmpty() || adminPerson.isEmpty()
        || !succeeded(
            installer.get(),
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'bench secret' IN ROLE corvan_staff").arg(login))
        || !succeeded(
            installer.get(),
            QStringLiteral("INSERT INTO staff (row_id, user_name, label) VALUES (%1, '%2', 'Clerk'), "
                           "(%3, '%4', 'Boss')")
                .arg(person, login, adminPerson, admin))
        || !succeeded(installer.get(),
                      QStringLiteral("INSERT INTO staff_permission (staff_id, permission_id) "
                                     "SELECT %1, row_id FROM permission WHERE tag = 1")
                          .arg(adminPerson))) {
        state.SkipWithError("the clerk was not made");
        return;
    }
    const CorvanTest::TestServer &server = database().server();
    const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password='bench secret'")
                                .arg(server.host)
                                .arg(server.port)
                                .arg(database().name(), login)
                                .toUtf8();
    CorvanTest::Connection staff(PQconnectdb(info.constData()));
    if (PQstatus(staff.get()) != CONNECTION_OK) {
        state.SkipWithError("the clerk could not log in");
        return;
    }

    // The patient's documents, and two edited versions the clerk uploaded.
    const QString blob = QStringLiteral("INSERT INTO blob (row_id, file_size, file_md5, archive_type) "
                                        "VALUES (next_blob_id(), 0, 'd41d8cd98f00b204e9800998ecf8427e', 0) "
                                        "RETURNING row_id");
    const QString original = valueOf(installer.get(), blob);
    const QString versions[2] = {valueOf(staff.get(), blob), valueOf(staff.get(), blob)};
    if (original.isEmpty() || versions[0].isEmpty() || versions[1].isEmpty()
        || !succeeded(
            installer.get(),
            QStringLiteral("WITH m AS (INSERT INTO metablob (file_data_blob_id, transcription) "
                           "SELECT %1, 'bench %2' FROM generate_series(1, %3) RETURNING row_id) "
                           "INSERT INTO patient_media (patient_id, metablob_id) SELECT %2, row_id FROM m")
                .arg(original, person)
                .arg(RowCount))) {
        state.SkipWithError("the documents were not made");
        return;
    }
    int next = 0;
    const auto timedEdit = [&](Clock::duration *total) {
        const QString edit =
            QStringLiteral("UPDATE metablob SET edited_data_blob_id = %1 WHERE transcription = 'bench %2'")
                .arg(versions[next++ % 2], person);
        const Clock::time_point start = Clock::now();
        PGresult *result = PQexec(staff.get(), edit.toUtf8().constData());
        *total += Clock::now() - start;
        const bool all = PQresultStatus(result) == PGRES_COMMAND_OK
                         && QByteArray(PQcmdTuples(result)) == QByteArray::number(RowCount);
        if (!all)
            fprintf(stderr, "bench: %s", PQresultErrorMessage(result));
        PQclear(result);
        return all;
    };

    Clock::duration guarded {}, unguarded {};
    int n = 0;
    for (auto _ : state) {
        bool ok = timedEdit(&guarded);
        ok = ok
             && succeeded(installer.get(),
                          QStringLiteral("ALTER TABLE metablob DISABLE TRIGGER guard_document_blobs"));
        ok = ok && timedEdit(&unguarded);
        ok = ok
             && succeeded(installer.get(),
                          QStringLiteral("ALTER TABLE metablob ENABLE TRIGGER guard_document_blobs"));
        if (!ok) {
            state.SkipWithError("an edit did not change every media item");
            return;
        }
        ++n;
    }
    const double guardedMs = std::chrono::duration<double, std::milli>(guarded).count() / n;
    const double unguardedMs = std::chrono::duration<double, std::milli>(unguarded).count() / n;
    state.counters["guarded_ms"] = guardedMs;
    state.counters["unguarded_ms"] = unguardedMs;
    state.counters["per_row_us"] = (guardedMs - unguardedMs) * 1000.0 / RowCount;
    state.counters["ratio"] = guardedMs / unguardedMs;

    staff.reset();
    succeeded(installer.get(), QStringLiteral("DROP ROLE %1").arg(login));
}

} // namespace

BENCHMARK(EditThousandPatientDocuments)->Iterations(40)->Unit(benchmark::kMillisecond);
