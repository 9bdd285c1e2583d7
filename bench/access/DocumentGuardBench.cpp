// A staff login that is no administrator puts a new edited version into
// 1,000 media items of a patient in one statement, with the database's guard
// of patients' documents (the row trigger on the media items' blob columns,
// which checks that the new blob is the caller's own upload) against the
// same statement with that trigger disabled, measured side by side in one
// run. `per_row_us` is the guard's cost per changed media item. Needs the
// server that scripts/bench (or scripts/test) starts.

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
    CorvanTest::Connection staff = CorvanBench::staffConnection(login);
    if (!staff) {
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

    CorvanBench::compareWithTriggerDisabled(state, installer.get(), QStringLiteral("metablob"),
                                            QStringLiteral("guard_document_blobs"), RowCount, timedEdit,
                                            "an edit did not change every media item");

    staff.reset();
    succeeded(installer.get(), QStringLiteral("DROP ROLE %1").arg(login));
}

} // namespace

BENCHMARK(EditThousandPatientDocuments)->Iterations(40)->Unit(benchmark::kMillisecond);
