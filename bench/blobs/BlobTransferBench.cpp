// Blob transfer figures, each against baselines measured in the same run on
// the same file:
//   T1 uploading a 256 MiB file through the blob manager, against psql's
//      \lo_import and a bare libpq loop calling the same server functions
//   T2 downloading it through the blob manager, against \lo_export and the
//      bare loop
//   During both, the lateness of a 10 ms timer on the main thread.
//   T3 the memory the process grows by while it moves 1.25 GiB of blobs
//   T4 how far a download goes on after its only handle is let go
// Each method runs `rounds` times, each round starting with another method
// and every method after a sync, so that none pays for the writes of the one
// before; the median counts. Needs the server that scripts/bench starts.

#include "BenchTiming.h"
#include "TestDatabase.h"
#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "database/QDSession.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <functional>
#include <map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using CorvanBench::median;
using CorvanBench::percentile;
constexpr qint64 Chunk = 262144;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Every failure is said and counted: a figure of a failed transfer (a full
// disk on a shared machine, say) does not count.
int failures = 0;

__attribute__((format(printf, 1, 2))) void countedFailure(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
    ++failures;
}

// Marks the benchmark as failed when anything failed since it began.
bool checkedRun(benchmark::State &state, int failuresBefore)
{
    if (failures == failuresBefore)
        return true;
    state.SkipWithError("a transfer failed (see above); the figures do not count");
    return false;
}

CorvanTest::TestDatabase &database()
{
    static CorvanTest::TestDatabase db;
    return db;
}

QTemporaryDir &workFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// The main thread as in the client: asleep in its event loop until
// something arrives (a progress message, a timer).
bool processEventsUntil(const std::function<bool()> &condition, int milliseconds = 600000)
{
    QDeadlineTimer deadline(milliseconds);
    QTimer tick;
    tick.start(20);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return condition();
}

// A file of random bytes (made once per size) and its MD5.
struct SourceFile
{
    QString path;
    QString md5;
};

const SourceFile &sourceFile(qint64 size)
{
    static std::map<qint64, SourceFile> files;
    auto it = files.find(size);
    if (it != files.end())
        return it->second;
    SourceFile file {workFolder().filePath(QStringLiteral("source-%1.bin").arg(size)), QString()};
    QFile out(file.path);
    out.open(QIODevice::WriteOnly);
    QCryptographicHash hash(QCryptographicHash::Md5);
    QRandomGenerator generator(42);
    QByteArray block(4 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += block.size()) {
        generator.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        const QByteArray part = block.left(std::min<qint64>(block.size(), size - written));
        out.write(part);
        hash.addData(part);
    }
    out.close();
    file.md5 = QString::fromLatin1(hash.result().toHex());
    return files.emplace(size, file).first->second;
}

// Runs the methods of one round, each first in turn (round r starts with
// method r), each after the disk has caught up with the one before: no
// method pays for the writes another left behind.
void runInTurn(const std::vector<std::function<void()>> &methods, int round)
{
    for (size_t i = 0; i < methods.size(); ++i) {
        ::sync();
        methods[(size_t(round) + i) % methods.size()]();
    }
}

// --- Baselines -----------------------------------------------------------------

struct Raw
{
    PGconn *connection;
    QString value(const QString &sql)
    {
        PGresult *result = PQexec(connection, sql.toUtf8().constData());
        const QString text = PQntuples(result) ? QString::fromUtf8(PQgetvalue(result, 0, 0)) : QString();
        if (PQresultStatus(result) != PGRES_TUPLES_OK && PQresultStatus(result) != PGRES_COMMAND_OK)
            countedFailure("bench: %s: %s", qPrintable(sql.left(60)), PQerrorMessage(connection));
        PQclear(result);
        return text;
    }
};

// Disk space is short on a shared machine: every round's blobs and large
// objects go again before the next round.
void dropBlob(Raw &raw, qint32 blobID)
{
    raw.value(QStringLiteral("DELETE FROM blob WHERE row_id = %1").arg(blobID));
    raw.value(QStringLiteral("SELECT fslo_unlink(%1)").arg(blobID));
}

void dropLargeObjects(Raw &raw)
{
    raw.value("SELECT count(lo_unlink(oid)) FROM pg_largeobject_metadata");
    raw.value("VACUUM FULL pg_largeobject");
}

// The same server functions as the blob manager, called in a plain loop;
// the digest is known beforehand, so the loop does no hashing at all.
qint32 bareUpload(Raw &raw, const SourceFile &file, qint64 size)
{
    const qint32 blobID = raw.value("SELECT next_blob_id()").toInt();
    raw.value(
        QStringLiteral("INSERT INTO blob (row_id, file_name, file_size, archive_type) VALUES (%1, 'x', 0, 0)")
            .arg(blobID));
    raw.value(QStringLiteral("SELECT lock_blob(%1)").arg(blobID));
    raw.value(QStringLiteral("SELECT fslo_create(%1, '')").arg(blobID));
    const int fd = ::open(QFile::encodeName(file.path).constData(), O_RDONLY);
    std::vector<char> buffer(Chunk);
    const QByteArray sql = "SELECT fslo_append(" + QByteArray::number(blobID) + ", $1)";
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got <= 0)
            break;
        const Oid types[1] = {17};
        const char *values[1] = {buffer.data()};
        const int lengths[1] = {int(got)};
        const int formats[1] = {1};
        PQclear(PQexecParams(raw.connection, sql.constData(), 1, types, values, lengths, formats, 0));
    }
    ::close(fd);
    raw.value(QStringLiteral("UPDATE blob SET file_size = %1, file_md5 = '%2' WHERE row_id = %3")
                  .arg(size)
                  .arg(file.md5)
                  .arg(blobID));
    if (raw.value(QStringLiteral("SELECT unlock_blob(%1)").arg(blobID)) != "t")
        countedFailure("bench: the bare upload was not accepted\n");
    return blobID;
}

void bareDownload(Raw &raw, qint32 blobID, qint64 size, const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (qint64 offset = 0; offset < size;) {
        const qint64 length = std::min(Chunk, size - offset);
        const QByteArray sql = "SELECT fslo_read(" + QByteArray::number(blobID) + ", "
                               + QByteArray::number(offset) + ", " + QByteArray::number(length) + ")";
        PGresult *result =
            PQexecParams(raw.connection, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 1);
        const int got = PQgetlength(result, 0, 0);
        if (::write(fd, PQgetvalue(result, 0, 0), size_t(got)) != got || got == 0)
            offset = size;
        offset += got;
        PQclear(result);
    }
    ::close(fd);
}

// psql's own large-object commands, as a separate process.
double psqlSeconds(const QString &command)
{
    const CorvanTest::TestServer &server = database().server();
    QProcess psql;
    const QString program = QFileInfo::exists("/usr/lib/postgresql/15/bin/psql")
                                ? QStringLiteral("/usr/lib/postgresql/15/bin/psql")
                                : QStringLiteral("psql");
    const auto start = Clock::now();
    psql.start(program, {"-X", "-q", "-h", server.host, "-p", QString::number(server.port), "-U", server.user,
                         "-d", database().name(), "-c", command});
    psql.waitForFinished(-1);
    const double elapsed = seconds(Clock::now() - start);
    if (psql.exitCode() != 0)
        countedFailure("bench: psql: %s\n", psql.readAllStandardError().constData());
    return elapsed;
}

// The large object that psql's \lo_import makes of the file.
QString largeObjectOf(const QString &path)
{
    const CorvanTest::TestServer &server = database().server();
    QProcess psql;
    psql.start(QStringLiteral("psql"),
               {"-X", "-h", server.host, "-p", QString::number(server.port), "-U", server.user, "-d",
                database().name(), "-c", QStringLiteral("\\lo_import '%1'").arg(path)});
    psql.waitForFinished(-1);
    // "lo_import <oid>"
    return QString::fromUtf8(psql.readAllStandardOutput()).trimmed().section(QLatin1Char(' '), 1, 1);
}

// --- The blob manager ------------------------------------------------------------

struct ManagerRig
{
    ManagerRig()
    {
        session = std::make_unique<QDSession>();
        const CorvanTest::TestServer &server = database().server();
        session->startConnectionToHost(server.hostAndPort(), database().name(), server.user, QString());
        processEventsUntil([&] { return !session->continuePollingConnection(); }, 20000);
        manager = std::make_unique<BlobManager>();
        manager->addSession(session.get());
        manager->setCacheIdentifier("com.corvan.Bench", "I", "D");
    }
    void dropCached(qint32 blobID)
    {
        QDir(manager->blobsDirectoryPath() + QLatin1Char('/') + QString::number(blobID)).removeRecursively();
    }
    ~ManagerRig()
    {
        manager->reset();
        manager.reset();
    }
    std::unique_ptr<QDSession> session;
    std::unique_ptr<BlobManager> manager;
};

// The main thread's view while the manager works: how late a 10 ms timer
// fires, and the largest resident size seen.
struct MainThreadProbe
{
    MainThreadProbe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            lateness.push_back(std::max(0.0, seconds(now - last) * 1000 - 10));
            last = now;
            peakRSS = std::max(peakRSS, residentKiB());
        });
        last = Clock::now();
        timer.start();
    }
    static qint64 residentKiB()
    {
        QFile status("/proc/self/status");
        status.open(QIODevice::ReadOnly);
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
        return 0;
    }
    QTimer timer;
    Clock::time_point last;
    std::vector<double> lateness;
    qint64 peakRSS = 0;
};

double managerUpload(ManagerRig &rig, const SourceFile &file, qint32 *blobID)
{
    const auto start = Clock::now();
    std::shared_ptr<Blob> blob = rig.manager->startCreatingBlobWithURL(QUrl::fromLocalFile(file.path));
    processEventsUntil([&] { return !blob->pending(); });
    const double elapsed = seconds(Clock::now() - start);
    if (blob->status() != BlobStatusLoaded)
        countedFailure("bench: the manager's upload failed\n");
    *blobID = blob->blobID();
    return elapsed;
}

double managerDownload(ManagerRig &rig, qint32 blobID)
{
    QDir(rig.manager->blobsDirectoryPath() + QLatin1Char('/') + QString::number(blobID)).removeRecursively();
    const auto start = Clock::now();
    std::shared_ptr<Blob> blob = rig.manager->blobWithBlobID(blobID);
    blob->startFetchingData();
    processEventsUntil([&] { return !blob->pending(); });
    const double elapsed = seconds(Clock::now() - start);
    if (blob->status() != BlobStatusLoaded)
        countedFailure("bench: the manager's download failed\n");
    return elapsed;
}

void T1_Upload256MiB(benchmark::State &state)
{
    const int failuresBefore = failures;
    const qint64 size = 256LL << 20;
    const int rounds = int(state.range(0));
    const SourceFile &file = sourceFile(size);
    CorvanTest::Connection connection = database().connect();
    Raw raw {connection.get()};
    ManagerRig rig;
    std::vector<double> bare, loImport, manager, lateness;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const std::vector<std::function<void()>> methods = {
                [&] {
                    const auto start = Clock::now();
                    const qint32 blobID = bareUpload(raw, file, size);
                    bare.push_back(seconds(Clock::now() - start));
                    dropBlob(raw, blobID);
                },
                [&] {
                    loImport.push_back(psqlSeconds(QStringLiteral("\\lo_import '%1'").arg(file.path)));
                    dropLargeObjects(raw);
                },
                [&] {
                    MainThreadProbe watch;
                    qint32 blobID = 0;
                    manager.push_back(managerUpload(rig, file, &blobID));
                    lateness.push_back(percentile(watch.lateness, 0.99));
                    dropBlob(raw, blobID);
                    rig.dropCached(blobID);
                },
            };
            runInTurn(methods, round);
        }
    }
    if (!checkedRun(state, failuresBefore))
        return;
    state.counters["main_thread_lateness_p99_ms"] = *std::max_element(lateness.begin(), lateness.end());
    state.counters["bare_loop_s"] = median(bare);
    state.counters["lo_import_s"] = median(loImport);
    state.counters["manager_s"] = median(manager);
    state.counters["vs_lo_import"] = median(loImport) / median(manager);
    state.counters["vs_bare_loop"] = median(bare) / median(manager);
}

void T2_Download256MiB(benchmark::State &state)
{
    const int failuresBefore = failures;
    const qint64 size = 256LL << 20;
    const int rounds = int(state.range(0));
    const SourceFile &file = sourceFile(size);
    CorvanTest::Connection connection = database().connect();
    Raw raw {connection.get()};
    const qint32 blobID = bareUpload(raw, file, size);
    const QString oid = largeObjectOf(file.path);
    ManagerRig rig;
    const QString target = workFolder().filePath("download.bin");
    std::vector<double> bare, loExport, manager, lateness;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const std::vector<std::function<void()>> methods = {
                [&] {
                    const auto start = Clock::now();
                    bareDownload(raw, blobID, size, target);
                    bare.push_back(seconds(Clock::now() - start));
                    QFile::remove(target);
                },
                [&] {
                    loExport.push_back(psqlSeconds(QStringLiteral("\\lo_export %1 '%2'").arg(oid, target)));
                    QFile::remove(target);
                },
                [&] {
                    MainThreadProbe watch;
                    manager.push_back(managerDownload(rig, blobID));
                    lateness.push_back(percentile(watch.lateness, 0.99));
                },
            };
            runInTurn(methods, round);
        }
    }
    rig.dropCached(blobID);
    dropBlob(raw, blobID);
    dropLargeObjects(raw);
    if (!checkedRun(state, failuresBefore))
        return;
    state.counters["bare_loop_s"] = median(bare);
    state.counters["lo_export_s"] = median(loExport);
    state.counters["manager_s"] = median(manager);
    state.counters["vs_lo_export"] = median(loExport) / median(manager);
    state.counters["vs_bare_loop"] = median(bare) / median(manager);
    state.counters["main_thread_lateness_p99_ms"] = *std::max_element(lateness.begin(), lateness.end());
}

void T3_MemoryOverOneGiB(benchmark::State &state)
{
    // More than 1 GiB through the manager: one upload and four downloads of
    // a 256 MiB file (one 1 GiB file would need some 3 GiB of free disk for
    // its source, server and cached copies at once).
    const int failuresBefore = failures;
    const qint64 size = 256LL << 20;
    const SourceFile &file = sourceFile(size);
    ManagerRig rig;
    CorvanTest::Connection connection = database().connect();
    Raw raw {connection.get()};
    for (auto _ : state) {
        const qint64 before = MainThreadProbe::residentKiB();
        MainThreadProbe watch;
        qint32 blobID = 0;
        managerUpload(rig, file, &blobID);
        for (int i = 0; i < 4; ++i)
            managerDownload(rig, blobID);
        state.counters["rss_before_MiB"] = double(before) / 1024.0;
        state.counters["rss_peak_MiB"] = double(watch.peakRSS) / 1024.0;
        state.counters["rss_growth_MiB"] = double(watch.peakRSS - before) / 1024.0;
        state.counters["main_thread_lateness_p99_ms"] = percentile(watch.lateness, 0.99);
        rig.dropCached(blobID);
        dropBlob(raw, blobID);
    }
    checkedRun(state, failuresBefore);
}

void T4_AbortWithinOneChunk(benchmark::State &state)
{
    const int failuresBefore = failures;
    const qint64 size = 256LL << 20;
    const SourceFile &file = sourceFile(size);
    CorvanTest::Connection connection = database().connect();
    Raw raw {connection.get()};
    const qint32 blobID = bareUpload(raw, file, size);
    ManagerRig rig;
    for (auto _ : state) {
        std::shared_ptr<Blob> blob = rig.manager->blobWithBlobID(blobID);
        blob->startFetchingData();
        processEventsUntil([&] { return blob->transferredBytes() >= 16 * Chunk; });
        // What has reached the disk when the handle goes (the main thread's
        // figure may lag a step behind).
        const QString partial = rig.manager->transferDirectoryPath() + QStringLiteral("/%1/x").arg(blobID);
        const auto start = Clock::now();
        blob.reset();
        const qint64 atAbort = QFileInfo(partial).size();
        // Settled: the partial file stops growing.
        qint64 last = -1, now = 0;
        processEventsUntil([&] {
            now = QFileInfo(partial).size();
            const bool settled = now == last;
            last = now;
            QThread::msleep(50);
            return settled;
        });
        state.counters["bytes_after_abort"] = double(now - atAbort);
        state.counters["chunks_after_abort"] = double(now - atAbort) / double(Chunk);
        state.counters["settled_after_ms"] = seconds(Clock::now() - start) * 1000;
    }
    rig.dropCached(blobID);
    dropBlob(raw, blobID);
    checkedRun(state, failuresBefore);
}

} // namespace

// The memory figure first, while the process has moved no blob yet.
BENCHMARK(T3_MemoryOverOneGiB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(T1_Upload256MiB)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(T2_Download256MiB)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(T4_AbortWithinOneChunk)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (!workFolder().isValid()) {
        fprintf(stderr, "bench: no work folder\n");
        return 1;
    }
    qputenv("XDG_CACHE_HOME", QFile::encodeName(workFolder().filePath("cache")));
    if (!database().isValid()) {
        fprintf(stderr, "bench: %s\n", qPrintable(database().errorMessage()));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
