// Backups and restores as root with the real program: a practice with rows in
// every table, staff logins and blobs goes into a package, is damaged, and
// comes back whole; a second backup shares what did not change; a restore
// that fails puts everything back; a half-written snapshot is never chosen.

#include "UtilityFixture.h"

#include "platform/BackupExclusion.h"
#include "services/MessageHandler.h"
#include "services/StatusReport.h"
#include "services/StatusReports.h"
#include "support/PropertyList.h"
#include "support/QDError.h"

#include "QtPrinting.h"

#include <QCryptographicHash>
#include <QMap>
#include <QUrl>

#include <chrono>

namespace {

struct Connection
{
    PGconn *pg = nullptr;
    ~Connection() { PQfinish(pg); }
};

QByteArray md5(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

QByteArray bytesOfSize(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.generate() & 0xff);
    return bytes;
}

QList<StatusReport> reportsOf(QByteArray frames)
{
    QList<StatusReport> reports;
    for (;;) {
        QDError error;
        const QVariant list = MessageHandler::dequeueNextPropertyListFromInputData(frames, &error);
        if (!list.isValid())
            break;
        if (const std::optional<StatusReport> report = StatusReport::fromPropertyList(list))
            reports.append(*report);
    }
    EXPECT_TRUE(frames.isEmpty());
    return reports;
}

int completedCount(const QList<StatusReport> &reports)
{
    int count = 0;
    for (const StatusReport &report : reports)
        count += report.statusCode == StatusCodeRestoreCompleted ? 1 : 0;
    return count;
}

QString describe(const QList<StatusReport> &reports)
{
    QString text;
    for (const StatusReport &report : reports)
        text +=
            QString::number(report.statusClass) + QLatin1Char(' ') + report.statusMessage + QLatin1Char('\n');
    return text;
}

ino_t inodeOf(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Every file below the folder: its path, mode, size and digest.
QStringList treeManifest(const QString &folder)
{
    QStringList manifest;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        manifest.append(QDir(folder).relativeFilePath(path) + ' ' + QString::number(modeOf(path), 8) + ' '
                        + (info.isSymLink() ? info.symLinkTarget()
                           : info.isFile()  ? QString::number(info.size()) + ' ' + md5(readFile(path))
                                            : QString()));
    }
    manifest.sort();
    return manifest;
}

class BackupRestore : public BackupFixture
{
protected:
    QProcessEnvironment runEnvironment() const
    {
        QProcessEnvironment env = environment();
        env.insert("XDG_CONFIG_HOME", m_config);
        for (const char *proxy : proxyVariables)
            env.remove(proxy);
        return env;
    }

    UtilityRun run(const QStringList &arguments, const QString &program = QString())
    {
        const QProcessEnvironment env = runEnvironment();
        if (program.isEmpty())
            return utility(arguments, env);
        const QString saved = m_utility;
        m_utility = program;
        UtilityRun result = utility(arguments, env);
        m_utility = saved;
        return result;
    }

    QByteArray sql(PGconn *pg, const QByteArray &statement)
    {
        PGresult *result = PQexec(pg, statement.constData());
        QByteArray value;
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_TUPLES_OK && PQntuples(result) >= 1 && PQnfields(result) >= 1)
            value = PQgetvalue(result, 0, 0);
        EXPECT_TRUE(status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
            << statement.constData() << ": " << PQresultErrorMessage(result);
        PQclear(result);
        return value;
    }

    // One finished blob, uploaded the way the client does it.
    int storeBlob(PGconn *pg, const QByteArray &bytes)
    {
        const QByteArray id = sql(pg, "SELECT next_blob_id()");
        sql(pg, "INSERT INTO blob (row_id, file_name, file_size, archive_type) VALUES (" + id
                    + ", 'scan.pdf', 0, 0)");
        EXPECT_EQ(sql(pg, "SELECT lock_blob(" + id + ")"), "t");
        EXPECT_EQ(sql(pg, "SELECT fslo_create(" + id + ", '')"), "t");
        for (qsizetype offset = 0; offset < bytes.size(); offset += 262144) {
            const QByteArray chunk = bytes.mid(offset, 262144);
            const QByteArray statement = "SELECT fslo_append(" + id + ", $1)";
            const Oid types[1] = {17};
            const char *values[1] = {chunk.constData()};
            const int lengths[1] = {int(chunk.size())};
            const int formats[1] = {1};
            PGresult *result = PQexecParams(pg, statement.constData(), 1, types, values, lengths, formats, 0);
            EXPECT_EQ(QByteArray(PQgetvalue(result, 0, 0)), "t");
            PQclear(result);
        }
        sql(pg, "UPDATE blob SET file_size = " + QByteArray::number(bytes.size()) + ", file_md5 = '"
                    + md5(bytes) + "' WHERE row_id = " + id);
        EXPECT_EQ(sql(pg, "SELECT unlock_blob(" + id + ")"), "t");
        sql(pg, "INSERT INTO metablob (file_data_blob_id) VALUES (" + id + ")");
        return id.toInt();
    }

    // A practice with rows in every table, a staff login, sequences moved on
    // and blobs of several sizes (one past the first group of 1000).
    void fillPractice()
    {
        Connection c {connect(socketParameters())};
        ASSERT_NE(c.pg, nullptr);
        sql(c.pg, "CREATE ROLE bk_staff LOGIN PASSWORD 'staff secret' IN ROLE corvan_staff");
        const QByteArray person =
            sql(c.pg, "INSERT INTO person (name_last) VALUES ('Lovelace') RETURNING row_id");
        sql(c.pg, "INSERT INTO staff (row_id, user_name, label, is_active, is_doctor) VALUES (" + person
                      + ", 'bk_staff', 'Dr Ada', true, true)");
        sql(c.pg, "DO $$ DECLARE t record; BEGIN"
                  " FOR t IN SELECT tablename FROM pg_tables WHERE schemaname = 'public'"
                  "   AND tablename NOT IN ('staff', 'blob', 'practice_data') LOOP"
                  "   EXECUTE format('INSERT INTO %I DEFAULT VALUES', t.tablename);"
                  "   EXECUTE format('INSERT INTO %I DEFAULT VALUES', t.tablename);"
                  " END LOOP; END $$");
        sql(c.pg, "DELETE FROM appointment WHERE row_id = (SELECT min(row_id) FROM appointment)");
        for (const qsizetype size : {qsizetype(1), qsizetype(1000), qsizetype(700000)})
            m_blobs.insert(storeBlob(c.pg, bytesOfSize(size, quint32(size))),
                           bytesOfSize(size, quint32(size)));
        sql(c.pg, "SELECT setval('blob_row_id_seq', 1998)");
        m_blobs.insert(storeBlob(c.pg, "second group"), "second group");
        ASSERT_TRUE(m_blobs.contains(1999));
        m_oid = sql(c.pg, "SELECT oid FROM pg_database WHERE datname = current_database()");
    }

    struct DatabaseState
    {
        QMap<QByteArray, QByteArray> tables; // table -> row count and digest
        QByteArray sequences;
        QByteArray passwordHash;
        QByteArray databaseUUID;
        bool operator==(const DatabaseState &o) const
        {
            return tables == o.tables && sequences == o.sequences && passwordHash == o.passwordHash;
        }
    };

    DatabaseState databaseState()
    {
        DatabaseState state;
        Connection c {connect(socketParameters())};
        EXPECT_NE(c.pg, nullptr);
        if (!c.pg)
            return state;
        PGresult *tables = PQexec(c.pg, "SELECT tablename FROM pg_tables WHERE schemaname = 'public'");
        for (int i = 0; i < PQntuples(tables); ++i) {
            const QByteArray table = PQgetvalue(tables, i, 0);
            // The database UUID is new after every restore.
            state.tables.insert(table,
                                sql(c.pg, "SELECT count(*) || ' ' || md5(coalesce(string_agg((to_jsonb(t) - "
                                          "'database_uuid')::text, '|' ORDER BY (to_jsonb(t) - "
                                          "'database_uuid')::text), '')) FROM \""
                                              + table + "\" t"));
        }
        PQclear(tables);
        state.sequences =
            sql(c.pg, "SELECT string_agg(sequencename || '=' || coalesce(last_value, 0), ',' ORDER BY "
                      "sequencename) FROM pg_sequences WHERE schemaname = 'public'");
        state.passwordHash = sql(c.pg, "SELECT rolpassword FROM pg_authid WHERE rolname = 'bk_staff'");
        state.databaseUUID = sql(c.pg, "SELECT database_uuid FROM practice_data");
        return state;
    }

    QString blobFile(const QByteArray &oid, int id) const
    {
        return m_install + "/data/fslo/" + oid + '/' + QString::number(id / 1000 * 1000) + '/'
               + QString::number(id);
    }

    QVariantMap snapshotInfo(int snapshot) const
    {
        return PropertyList::parse(readFile(m_package + "/Contents/Snapshots/" + QString::number(snapshot)
                                            + "/CorvanSnapshotInfo.plist"))
            .toMap();
    }

    void checkSnapshot(int snapshot);

    // A restore of the package's last snapshot (or of another package),
    // killed as a power cut would once it has reported the step: the utility
    // and every program it runs.
    void killRestoreAt(const QByteArray &step, const QString &package = QString())
    {
        QProcess restore;
        restore.setProcessEnvironment(runEnvironment());
        restore.setWorkingDirectory(m_folder->path());
        restore.start(m_utility, {"restore", "--message", "--path", package.isEmpty() ? m_package : package});
        QByteArray output;
        for (int i = 0; i < 180 && !output.contains(step); ++i) {
            restore.waitForReadyRead(1000);
            output += restore.readAllStandardOutput();
        }
        // Held still, then every process below it, found through its
        // parent's ID in /proc/<pid>/stat ("pid (name) state ppid ...").
        ::kill(pid_t(restore.processId()), SIGSTOP);
        QMultiMap<qint64, qint64> children;
        for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
            const QByteArray stat = readFile("/proc/" + entry + "/stat");
            const qint64 parent = stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
            if (parent > 0 && entry.toLongLong() > 0)
                children.insert(parent, entry.toLongLong());
        }
        QList<qint64> below = children.values(restore.processId());
        for (qsizetype i = 0; i < below.size(); ++i)
            below += children.values(below.at(i));
        for (const qint64 pid : below)
            ::kill(pid_t(pid), SIGKILL);
        ::kill(pid_t(restore.processId()), SIGKILL);
        restore.waitForFinished();
        ASSERT_TRUE(output.contains(step)) << output.constData();
    }

    // The server's programs of the installation, each noting in *log the
    // account that runs it before it runs.
    void logServerProgramUsers(const QString &log)
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(log).constData(), 0666), 0);
        for (const char *tool : {"pg_dump", "pg_dumpall", "pg_restore", "psql"}) {
            const QString path = m_install + "/bin/" + tool;
            QFile::remove(path);
            QFile script(path);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nid -un >> '" + QFile::encodeName(log)
                         + "'\nexec /usr/lib/postgresql/15/bin/" + tool + " \"$@\"\n");
            script.close();
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
        }
    }

    QMap<int, QByteArray> m_blobs;
    QByteArray m_oid;
};

void BackupRestore::checkSnapshot(int number)
{
    const QString snapshot = m_package + "/Contents/Snapshots/" + QString::number(number);
    const QVariantMap info = snapshotInfo(number);
    EXPECT_EQ(info.value("snapshotID").toString(), QString::number(number));
    EXPECT_TRUE(info.value("backupFinishDate").toDateTime().isValid());
    EXPECT_EQ(info.value("backupType"), "manual");
    EXPECT_EQ(info.value("corvanLibraryPath"), m_install);
    EXPECT_EQ(info.value("activeDoctors").toList(), QVariantList({QVariantMap {{"label", "Dr Ada"}}}));
    EXPECT_FALSE(info.contains("messages"));
    EXPECT_TRUE(QFileInfo(snapshot + "/corvan_utility").isExecutable());
    EXPECT_TRUE(readFile(snapshot + "/globals.txt").contains("bk_staff"));
    EXPECT_TRUE(readFile(snapshot + "/corvan.dump").startsWith("PGDMP"));
    for (const char *secret : {"/globals.txt", "/corvan.dump", "/blobs.plist"})
        EXPECT_EQ(modeOf(snapshot + secret), 0600u) << secret;
    EXPECT_EQ(modeOf(m_package + "/Contents/Blobs"), 0700u);
    EXPECT_EQ(modeOf(m_package + "/Contents/FileArchives"), 0700u);

    // The installation archive lies under its own digest.
    const QVariantMap archives = info.value("fileArchives").toMap();
    ASSERT_EQ(archives.size(), 1);
    const QString key = archives.firstKey();
    EXPECT_EQ(archives.first(), m_install);
    ASSERT_TRUE(key.endsWith("/Library-Corvan.tar.bz2")) << key.toStdString();
    EXPECT_EQ(md5(readFile(m_package + "/Contents/FileArchives/" + key)), key.section('/', 0, 0).toLatin1());

    // The blob list and the blob files.
    const QVariantList rows = PropertyList::parse(readFile(snapshot + "/blobs.plist")).toList();
    QList<int> listed;
    for (const QVariant &row : rows)
        listed.append(int(row.toMap().value("row_id").toLongLong()));
    EXPECT_EQ(listed, m_blobs.keys());
    const QString mirror = m_package + "/Contents/Blobs/" + info.value("databaseUUID").toString();
    for (auto it = m_blobs.cbegin(); it != m_blobs.cend(); ++it)
        EXPECT_EQ(readFile(mirror + '/' + QString::number(it.key() / 1000 * 1000) + '/'
                           + QString::number(it.key())),
                  it.value());

    // The restore application, as the build lists it.
    for (const QByteArray &line : readFile(CORVAN_RESTORE_MANIFEST).split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(m_package + '/' + line.split('|').value(1))) << line.constData();
        }
    }
}

} // namespace

TEST_F(BackupRestore, aDamagedPracticeComesBackWholeAndAFailedRestoreChangesNothing)
{
    UtilityRun result = run({"start"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    fillPractice();
    if (HasFatalFailure())
        return;
    const DatabaseState saved = databaseState();
    for (const QByteArray &table : saved.tables.keys())
        EXPECT_FALSE(saved.tables.value(table).startsWith("0 ")) << table.constData();
    // A blob file that no row names goes in the clean-up before the copy.
    const QString stray = blobFile(m_oid, 777777);
    QDir().mkpath(QFileInfo(stray).path());
    QFile strayFile(stray);
    ASSERT_TRUE(strayFile.open(QIODevice::WriteOnly));
    strayFile.close();
    // As the server would have left it.
    const passwd *server = ::getpwnam(m_account.toLocal8Bit().constData());
    ASSERT_NE(server, nullptr);
    for (const QString &path : {QFileInfo(stray).path(), stray})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), server->pw_uid, server->pw_gid), 0);

    // The first backup, while a staff login holds the advisory lock that
    // backups once waited for, and stays in a transaction that asked for a
    // blob file's removal, with its idle limit switched off.
    {
        QByteArray refusal;
        Connection holder {connect(tcpParameters("bk_staff", "require", "'staff secret'"), &refusal)};
        ASSERT_NE(holder.pg, nullptr) << refusal.constData();
        sql(holder.pg, "SELECT pg_advisory_lock(1001)");
        sql(holder.pg, "SET idle_in_transaction_session_timeout = 0");
        sql(holder.pg, "BEGIN");
        EXPECT_EQ(sql(holder.pg, "SELECT fslo_unlink(999999)"), "t");
        result = run({"backup", "--path", m_package, "--type", "manual", "--message"});
    }
    ASSERT_EQ(result.exitCode, 0) << describe(reportsOf(result.out)).toStdString() << result.err.constData();
    QList<StatusReport> reports = reportsOf(result.out);
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last().statusMessage, "Sending backup notification request")
        << describe(reports).toStdString();
    EXPECT_EQ(completedCount(reports), 0);
    checkSnapshot(1);
    EXPECT_FALSE(QFileInfo::exists(stray));
    const QVariantMap first = snapshotInfo(1);
    const QString mirror = m_package + "/Contents/Blobs/" + first.value("databaseUUID").toString();
    EXPECT_FALSE(QFileInfo::exists(mirror + "/777000/777777"));
    const ino_t sharedBlob = inodeOf(mirror + "/1000/1999");
    const QVariantList history = PropertyList::parse(readFile(m_root + "/var/lib/corvan/Backup History"))
                                     .toMap()
                                     .value("backupHistory")
                                     .toList();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().toMap().value("snapshotID"), "1");

    // Into the same package without --overwrite: refused.
    result = run({"backup", "--path", m_package});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("ERROR: There is already a file at the specified location\n"))
        << result.err.constData();

    // The second backup adds a snapshot and shares the archive and blob files.
    result = run({"backup", "--overwrite", "--type", "manual", "--url",
                  QUrl::fromLocalFile(m_package).toString(QUrl::FullyEncoded) + "/"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    checkSnapshot(2);
    EXPECT_EQ(snapshotInfo(2).value("fileArchives"), first.value("fileArchives"));
    EXPECT_EQ(
        QDir(m_package + "/Contents/FileArchives").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
        1);
    EXPECT_EQ(inodeOf(mirror + "/1000/1999"), sharedBlob);

    // A third backup broke off half-way: its snapshot has no finish date.
    const QString half = m_package + "/Contents/Snapshots/3";
    ASSERT_TRUE(QDir().mkpath(half));
    QVariantMap unfinished = snapshotInfo(2);
    unfinished.remove("backupFinishDate");
    unfinished.insert("snapshotID", "3");
    QFile halfInfo(half + "/CorvanSnapshotInfo.plist");
    ASSERT_TRUE(halfInfo.open(QIODevice::WriteOnly));
    halfInfo.write(*PropertyList::serialize(unfinished, PropertyList::Format::Xml));
    halfInfo.close();
    ASSERT_TRUE(QFile::copy(m_package + "/Contents/Snapshots/2/corvan_utility", half + "/corvan_utility"));
    result = run({"restore", "--dry-run", "--snapshot-id", "3", "--path", m_package});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("Snapshot 3 is incomplete")) << result.err.constData();

    // Damage: rows gone, blob files gone, a table dropped.
    {
        Connection c {connect(socketParameters())};
        ASSERT_NE(c.pg, nullptr);
        sql(c.pg, "DELETE FROM appointment");
        sql(c.pg, "DELETE FROM staff WHERE user_name = 'bk_staff'");
        sql(c.pg, "DROP TABLE price_list_package_item CASCADE");
    }
    for (const int id : m_blobs.keys())
        ASSERT_TRUE(QFile::remove(blobFile(m_oid, id)));

    // The restore the restore application runs: the snapshot's own utility.
    // With no snapshot named, the last finished one (2) is taken.
    result = run({"restore", "--message", "--path", m_package}, half + "/corvan_utility");
    reports = reportsOf(result.out);
    ASSERT_EQ(result.exitCode, 0) << describe(reports).toStdString() << result.err.constData();
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(completedCount(reports), 1);
    EXPECT_EQ(reports.last().statusCode, StatusCodeRestoreCompleted);
    EXPECT_EQ(reports.last().statusMessage, "Restore process has successfully completed");
    EXPECT_TRUE(serverRunning());

    const DatabaseState restored = databaseState();
    EXPECT_TRUE(restored == saved);
    for (const QByteArray &table : saved.tables.keys())
        EXPECT_EQ(restored.tables.value(table), saved.tables.value(table)) << table.constData();
    EXPECT_EQ(restored.sequences, saved.sequences);
    EXPECT_NE(restored.databaseUUID, saved.databaseUUID);
    Connection c {connect(socketParameters())};
    ASSERT_NE(c.pg, nullptr);
    const QByteArray oid = sql(c.pg, "SELECT oid FROM pg_database WHERE datname = current_database()");
    for (auto it = m_blobs.cbegin(); it != m_blobs.cend(); ++it) {
        EXPECT_EQ(readFile(blobFile(oid, it.key())), it.value()) << it.key();
        EXPECT_EQ(sql(c.pg, "SELECT md5(fslo_read(" + QByteArray::number(it.key()) + ", 0, 1000000))"),
                  md5(it.value()));
    }
    // New rows and blobs get IDs never used before.
    EXPECT_GT(sql(c.pg, "INSERT INTO appointment DEFAULT VALUES RETURNING row_id").toInt(), 2);
    EXPECT_EQ(sql(c.pg, "SELECT next_blob_id()"), "2000");
    QByteArray message;
    Connection staff {connect(tcpParameters("bk_staff", "require", "'staff secret'"), &message)};
    EXPECT_NE(staff.pg, nullptr) << message.constData();
    if (staff.pg) {
        EXPECT_EQ(sql(staff.pg, "SELECT current_user"), "bk_staff");
    }

    // A restore that fails (a damaged dump) leaves everything as it was.
    result = run({"backup", "--path", m_package, "--overwrite", "--type", "manual"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    QFile dump(m_package + "/Contents/Snapshots/4/corvan.dump");
    ASSERT_TRUE(dump.open(QIODevice::ReadWrite));
    dump.seek(dump.size() / 2);
    dump.write(QByteArray(4096, '\x5a'));
    dump.resize(dump.size() * 3 / 4);
    dump.close();
    const DatabaseState before = databaseState();
    QStringList installation = treeManifest(m_install);
    installation.removeIf(
        [](const QString &line) { return line.startsWith("data") || line.startsWith("run"); });
    const ino_t dataFolder = inodeOf(m_install + "/data");
    const QString crontab = m_root + "/etc/cron.d/corvan";
    const QByteArray schedule = readFile(crontab);

    result = run({"restore", "--message", "--snapshot-id", "4", "--path", m_package});
    reports = reportsOf(result.out);
    EXPECT_EQ(result.exitCode, 1) << describe(reports).toStdString();
    EXPECT_EQ(completedCount(reports), 0) << describe(reports).toStdString();
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last().statusMessage, "Restore process failed");
    EXPECT_TRUE(serverRunning());
    EXPECT_TRUE(databaseState() == before);
    QStringList after = treeManifest(m_install);
    after.removeIf([](const QString &line) { return line.startsWith("data") || line.startsWith("run"); });
    EXPECT_EQ(after, installation);
    EXPECT_EQ(inodeOf(m_install + "/data"), dataFolder);
    EXPECT_EQ(readFile(crontab), schedule);
    for (auto it = m_blobs.cbegin(); it != m_blobs.cend(); ++it)
        EXPECT_EQ(readFile(blobFile(oid, it.key())), it.value()) << it.key();
    // Nothing of the attempt is left beside the installation.
    EXPECT_EQ(QDir(m_folder->path()).entryList({"corvan-*"}, QDir::AllEntries), QStringList());
    EXPECT_FALSE(QFileInfo::exists(m_install + ".restore.plist"));

    // Told to go on past errors (the restore application's "Ignore Errors"),
    // the restore ends, says what failed and where the previous installation
    // is kept.
    result = run({"restore", "--message", "--snapshot-id", "4", "--ignore-errors", "--path", m_package});
    reports = reportsOf(result.out);
    const QString text = describe(reports);
    EXPECT_EQ(result.exitCode, 0) << text.toStdString() << result.err.constData();
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last().statusCode, StatusCodeRestoreCompleted) << text.toStdString();
    EXPECT_EQ(completedCount(reports), 1);
    EXPECT_TRUE(text.contains("-1 These steps of the restore failed: restoring the corvan database contents"))
        << text.toStdString();
    const QStringList kept = QDir(m_folder->path()).entryList({"corvan-uninstall.*"}, QDir::Dirs);
    ASSERT_EQ(kept.size(), 1) << text.toStdString();
    const QString keptPath = m_folder->path() + '/' + kept.first();
    EXPECT_TRUE(text.contains("-1 The previous installation is kept in " + keptPath)) << text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(keptPath + "/Library-Corvan/data/PG_VERSION"));
    EXPECT_TRUE(serverRunning());
}

TEST_F(BackupRestore, aPackageWithoutBlobListOrFinishedSnapshotRestoresNothing)
{
    UtilityRun result = run({"start"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    fillPractice();
    result = run({"backup", "--path", m_package, "--type", "manual"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    const DatabaseState before = databaseState();
    // The system's backups leave the package and its snapshot out only while
    // they are written.
    const QString first = m_package + "/Contents/Snapshots/1";
    EXPECT_FALSE(BackupExclusion::isExcluded(m_package));
    EXPECT_FALSE(BackupExclusion::isExcluded(first));

    // A backup that breaks off leaves its snapshot out of them.
    const QString dumpProgram = m_install + "/bin/pg_dump";
    const QString dumpTarget = QFileInfo(dumpProgram).symLinkTarget();
    ASSERT_FALSE(dumpTarget.isEmpty());
    ASSERT_TRUE(QFile::remove(dumpProgram));
    {
        QFile failing(dumpProgram);
        ASSERT_TRUE(failing.open(QIODevice::WriteOnly));
        failing.write("#!/bin/sh\nexit 1\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(dumpProgram).constData(), 0755), 0);
    result = run({"backup", "--overwrite", "--path", m_package, "--type", "manual"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("ERROR: Could not back up the corvan database\n"))
        << result.err.constData();
    ASSERT_TRUE(QFile::remove(dumpProgram) && QFile::link(dumpTarget, dumpProgram));
    EXPECT_TRUE(BackupExclusion::isExcluded(m_package + "/Contents/Snapshots/2"));
    EXPECT_FALSE(BackupExclusion::isExcluded(m_package));
    EXPECT_FALSE(BackupExclusion::isExcluded(first));

    ASSERT_TRUE(QFile::remove(m_package + "/Contents/Snapshots/1/blobs.plist"));
    result = run({"restore", "--message", "--path", m_package});
    QList<StatusReport> reports = reportsOf(result.out);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(completedCount(reports), 0);
    EXPECT_TRUE(describe(reports).contains("blobs.plist: the blob files cannot be restored"))
        << describe(reports).toStdString();
    EXPECT_TRUE(databaseState() == before);

    QVariantMap info = snapshotInfo(1);
    info.remove("backupFinishDate");
    QFile file(m_package + "/Contents/Snapshots/1/CorvanSnapshotInfo.plist");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*PropertyList::serialize(info, PropertyList::Format::Xml));
    file.close();
    result = run({"restore", "--dry-run", "--path", m_package});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "ERROR: The backup holds no finished snapshot\n");
}

TEST_F(BackupRestore, aHostilePackageGivesOnlyThePracticesRolesAndNoLinkInItIsFollowed)
{
    UtilityRun result = run({"start"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    const QString toolUsers = m_folder->path() + "/tool-users";
    logServerProgramUsers(toolUsers);
    fillPractice();
    if (HasFatalFailure())
        return;

    // Beside the package: a killed backup's work folder, another user's
    // folder of the same form; in it, a stray folder among the snapshots.
    const QString abandoned = m_folder->path() + "/corvan.Ab12Cd";
    const QString foreign = m_folder->path() + "/corvan.nobody";
    ASSERT_TRUE(QDir().mkpath(abandoned + "/restore-application") && QDir().mkpath(foreign)
                && QDir().mkpath(m_package + "/Contents/Snapshots/5.old"));
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    result = run({"backup", "--overwrite", "--path", m_package, "--type", "manual"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(snapshotInfo(6).value("snapshotID"), "6");
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_TRUE(QFileInfo::exists(foreign));
    const DatabaseState saved = databaseState();

    // The package turns hostile: shell commands and a superuser in its
    // roles, and a snapshot whose info is a FIFO.
    const QString owned = m_folder->path() + "/owned";
    QFile globals(m_package + "/Contents/Snapshots/6/globals.txt");
    ASSERT_TRUE(globals.open(QIODevice::Append));
    globals.write("\\! touch '" + QFile::encodeName(owned)
                  + "'\n"
                    "CREATE ROLE evil;\n"
                    "ALTER ROLE evil WITH SUPERUSER LOGIN PASSWORD 'md50123456789abcdef0123456789abcdef';\n"
                    "GRANT corvan TO bk_staff;\nGRANT pg_execute_server_program TO bk_staff;\n");
    globals.close();
    ASSERT_TRUE(QDir().mkpath(m_package + "/Contents/Snapshots/9"));
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(m_package + "/Contents/Snapshots/9/CorvanSnapshotInfo.plist").constData(),
                 0600),
        0);
    // The practice loses rows and its database setting.
    {
        Connection c {connect(socketParameters())};
        ASSERT_NE(c.pg, nullptr);
        sql(c.pg, "DELETE FROM appointment");
        sql(c.pg, "ALTER DATABASE corvan RESET jit");
    }

    result = run({"restore", "--message", "--path", m_package});
    QList<StatusReport> reports = reportsOf(result.out);
    QString text = describe(reports);
    ASSERT_EQ(result.exitCode, 0) << text.toStdString() << result.err.constData();
    EXPECT_EQ(reports.last().statusCode, StatusCodeRestoreCompleted);
    // Every progress line of the restore is a report.
    EXPECT_TRUE(text.contains("0 Initializing new cluster...\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("-1 Refusing SUPERUSER for role evil\n")) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(owned));
    EXPECT_TRUE(databaseState() == saved);
    {
        Connection c {connect(socketParameters())};
        ASSERT_NE(c.pg, nullptr);
        EXPECT_EQ(sql(c.pg, "SELECT rolsuper FROM pg_roles WHERE rolname = 'evil'"), "f");
        EXPECT_EQ(sql(c.pg, "SELECT pg_has_role('bk_staff', 'corvan', 'MEMBER')"), "f");
        EXPECT_EQ(sql(c.pg, "SELECT pg_has_role('bk_staff', 'pg_execute_server_program', 'MEMBER')"), "f");
        EXPECT_EQ(sql(c.pg, "SELECT pg_has_role('bk_staff', 'corvan_staff', 'MEMBER')"), "t");
        EXPECT_EQ(sql(c.pg,
                      "SELECT array_to_string(setconfig, ',') FROM pg_db_role_setting WHERE setrole = 0 "
                      "AND setdatabase = (SELECT oid FROM pg_database WHERE datname = 'corvan')"),
                  "jit=off,idle_in_transaction_session_timeout=30min");
    }
    // The server's programs ran as the service account, never as root.
    const QList<QByteArray> users = readFile(toolUsers).split('\n');
    EXPECT_GE(users.size(), 4);
    for (const QByteArray &user : users) {
        if (!user.isEmpty()) {
            EXPECT_EQ(user, m_account.toUtf8());
        }
    }

    // The blob files' folder of the package replaced by a link to a copy of
    // it: the restore refuses it and puts everything back.
    const QString mirror = m_package + "/Contents/Blobs/" + snapshotInfo(6).value("databaseUUID").toString();
    const QString elsewhere = m_folder->path() + "/elsewhere";
    ASSERT_EQ(::rename(QFile::encodeName(mirror).constData(), QFile::encodeName(elsewhere).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(mirror).constData()), 0);
    const DatabaseState before = databaseState();
    result = run({"restore", "--message", "--path", m_package});
    reports = reportsOf(result.out);
    text = describe(reports);
    EXPECT_EQ(result.exitCode, 1) << text.toStdString();
    EXPECT_TRUE(text.contains("Could not copy fslo: Contents/Blobs/")) << text.toStdString();
    EXPECT_TRUE(serverRunning());
    EXPECT_TRUE(databaseState() == before);
}

TEST_F(BackupRestore, aKilledRestoreIsPutBackBeforeAnythingServesOrBacksUpWhatItLeft)
{
    UtilityRun result = run({"start"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    fillPractice();
    if (HasFatalFailure())
        return;
    result = run({"backup", "--path", m_package, "--type", "manual"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    const DatabaseState saved = databaseState();

    // Killed while the database comes back, as a power cut would.
    killRestoreAt("Restoring corvan database...");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(QFileInfo::exists(m_install + ".restore.plist"));

    // The next run (the nightly backup, say) puts the previous installation
    // back and starts its server before it backs anything up.
    const QString second = m_folder->path() + "/Second.app";
    result = run({"backup", "--path", second, "--type", "manual"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_TRUE(result.err.contains("WARNING: A restore did not finish")) << result.err.constData();
    EXPECT_FALSE(QFileInfo::exists(m_install + ".restore.plist"));
    EXPECT_TRUE(databaseState() == saved);
    EXPECT_EQ(QDir(m_folder->path()).entryList({"corvan-*"}, QDir::AllEntries), QStringList());
    EXPECT_TRUE(readFile(second + "/Contents/Snapshots/1/globals.txt").contains("bk_staff"));

    // When the saved installation cannot be put back, no server starts and
    // the administrator is told where it is.
    const QString kept = m_folder->path() + "/kept";
    ASSERT_TRUE(QDir().mkpath(kept + "/Library-Corvan"));
    const QVariantMap record {
        {"tempDirPath", kept},
        {"movedFiles", QVariantList {QVariantMap {{"originalPath", m_folder->path() + "/gone/install"},
                                                  {"tempPath", kept + "/Library-Corvan"}}}},
        {"restoredFolders", QVariantList()},
        {"serverWasRunning", true}};
    QFile file(m_install + ".restore.plist");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*PropertyList::serialize(record, PropertyList::Format::Xml));
    file.close();
    result = run({"start"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("it is kept in " + kept.toUtf8())) << result.err.constData();
    EXPECT_FALSE(serverRunning());
    EXPECT_TRUE(QFileInfo::exists(kept + "/Library-Corvan"));
}

// The move of the installation aside takes its systemd unit (and its
// announcement) away; a restore that fails, or is killed, after that puts
// them back although the server was stopped and stays so. A cluster that
// cannot be made is reported once, by the step that makes it.
TEST_F(BackupRestore, aStoppedServerKeepsItsBootUnitThroughAFailedOrKilledRestore)
{
    const QString unit = m_root + "/etc/systemd/system/corvan-database.service";
    const QString announcement = m_root + "/etc/avahi/services/corvan-database.service";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(announcement).path()));
    UtilityRun result = run({"start"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    const QByteArray unitText = readFile(unit);
    const QByteArray announcementText = readFile(announcement);
    ASSERT_FALSE(unitText.isEmpty());
    ASSERT_FALSE(announcementText.isEmpty());
    result = run({"backup", "--path", m_package, "--type", "manual"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    result = run({"stop"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    ASSERT_FALSE(serverRunning());
    ASSERT_FALSE(QFileInfo::exists(announcement));
    const ino_t dataFolder = inodeOf(m_install + "/data");

    // Killed while the new cluster is made: the next run of the utility puts
    // the installation back, its unit with it, and starts nothing.
    killRestoreAt("Initializing new cluster...");
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(QFileInfo::exists(unit));
    result = run({"stop"});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_TRUE(result.err.contains("WARNING: A restore did not finish")) << result.err.constData();
    EXPECT_FALSE(QFileInfo::exists(m_install + ".restore.plist"));
    EXPECT_EQ(inodeOf(m_install + "/data"), dataFolder);
    EXPECT_EQ(readFile(unit), unitText);
    EXPECT_FALSE(QFileInfo::exists(announcement));
    EXPECT_FALSE(serverRunning());

    // A snapshot whose installation cannot make a cluster (its initdb
    // fails), restored over a server that went down without being stopped
    // (its announcement still in place).
    const QString initdb = m_install + "/bin/initdb";
    QFile::remove(initdb);
    QFile script(initdb);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho 'initdb: cannot make a cluster here' >&2\nexit 1\n");
    script.close();
    ASSERT_EQ(::chmod(QFile::encodeName(initdb).constData(), 0755), 0);
    result = run({"start"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    result = run({"backup", "--path", m_package, "--overwrite", "--type", "manual"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    result = run({"stop"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    QFile announced(announcement);
    ASSERT_TRUE(announced.open(QIODevice::WriteOnly));
    announced.write(announcementText);
    announced.close();

    result = run({"restore", "--message", "--path", m_package});
    const QList<StatusReport> reports = reportsOf(result.out);
    const QString text = describe(reports);
    EXPECT_EQ(result.exitCode, 1) << text.toStdString();
    EXPECT_EQ(text.count("Could not run initdb"), 1) << text.toStdString();
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last().statusMessage, "Restore process failed");
    EXPECT_FALSE(serverRunning());
    EXPECT_EQ(inodeOf(m_install + "/data"), dataFolder);
    EXPECT_EQ(readFile(unit), unitText);
    EXPECT_EQ(readFile(announcement), announcementText);
    EXPECT_FALSE(QFileInfo::exists(m_install + ".restore.plist"));

    // The installation put back starts as before.
    result = run({"start"});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_TRUE(serverRunning());
}

// Two staff logins in a chain keep the blob table: A holds it and an
// advisory lock, B waits for A's advisory lock inside one statement and then
// takes the table. The backup (told to wait one second instead of five
// minutes) ends what keeps it out while its request is queued, and gets
// the table every time.
TEST_F(BackupRestore, aBackupGetsTheBlobTableAgainstAChainOfStaffSessions)
{
    UtilityRun result = run({"start"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    fillPractice();
    if (HasFatalFailure())
        return;
    QByteArray message;
    Connection a {connect(tcpParameters("bk_staff", "require", "'staff secret'"), &message)};
    ASSERT_NE(a.pg, nullptr) << message.constData();
    Connection b {connect(tcpParameters("bk_staff", "require", "'staff secret'"), &message)};
    ASSERT_NE(b.pg, nullptr) << message.constData();
    for (const char *step :
         {"SET idle_in_transaction_session_timeout = 0", "BEGIN", "SELECT pg_advisory_lock(424242)::text",
          "LOCK TABLE blob IN ROW EXCLUSIVE MODE"})
        sql(a.pg, step);
    sql(b.pg, "SET idle_in_transaction_session_timeout = 0");
    sql(b.pg, "BEGIN");
    ASSERT_EQ(PQsendQuery(b.pg, "DO $$ BEGIN PERFORM pg_advisory_lock(424242); "
                                "LOCK TABLE blob IN ROW EXCLUSIVE MODE; END $$"),
              1);

    QProcessEnvironment env = runEnvironment();
    env.insert("CORVAN_TEST_LOCK_WAIT", "1");
    const auto start = std::chrono::steady_clock::now();
    result = utility({"backup", "--path", m_package, "--type", "manual"}, env);
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_TRUE(
        result.err.contains("Ended 1 database sessions that kept the blob table locked for 1 seconds"))
        << result.err.constData();
    EXPECT_FALSE(result.err.contains("Could not lock the blob table")) << result.err.constData();
    checkSnapshot(1);
    // Both were ended in turn: B took the table between the backup's two
    // locks and kept it.
    Connection owner {connect(socketParameters())};
    ASSERT_NE(owner.pg, nullptr);
    EXPECT_EQ(sql(owner.pg, "SELECT count(*) FROM pg_stat_activity WHERE usename = 'bk_staff'"), "0");

    // A wait the switch cannot mean is refused before anything is done.
    env.insert("CORVAN_TEST_LOCK_WAIT", "0");
    result = utility({"backup", "--path", m_package, "--overwrite", "--type", "manual"}, env);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("CORVAN_TEST_LOCK_WAIT")) << result.err.constData();
}

// A package of an older version, made of the files a real backup wrote: its
// one backup in Contents (the info beside it, the globals and the dump in
// Resources, the installation archive under FileArchives), restored database
// only, falling back to that without archives, and in full, through the
// utility it installs or (the oldest, known only by RZSchemaVersion 115) on
// its own; what cannot be restored is refused before anything changes, or
// put back.
TEST_F(BackupRestore, anOlderVersionsPackageComesBackFromItsContents)
{
    UtilityRun result = run({"start"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    fillPractice();
    if (HasFatalFailure())
        return;
    result = run({"backup", "--path", m_package, "--type", "manual"});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    const DatabaseState saved = databaseState();

    const QString old = m_folder->path() + "/Old Backup.app";
    const QString snapshot = m_package + "/Contents/Snapshots/1";
    const QVariantMap archives = snapshotInfo(1).value("fileArchives").toMap();
    ASSERT_EQ(archives.size(), 1);
    const QString key = archives.firstKey();
    ASSERT_TRUE(writeFile(old + "/Contents/Resources/globals.dump", readFile(snapshot + "/globals.txt")));
    ASSERT_TRUE(writeFile(old + "/Contents/FileArchives/" + key,
                          readFile(m_package + "/Contents/FileArchives/" + key)));
    const QString version = snapshotInfo(1).value("serverVersion").toString();
    // A startup item of the system the older versions ran on.
    QVariantMap withStartupItem = archives;
    withStartupItem.insert("Library-StartupItems-Corvan.tar.bz2", "/Library/StartupItems/Corvan");
    // An installation of the earlier platform, in Contents: its server
    // programs cannot run here.
    const QString foreign = m_folder->path() + "/foreign";
    ASSERT_TRUE(
        writeFile(foreign + "/Corvan/bin/postgres", QByteArray("\xcf\xfa\xed\xfe\x07\x00\x00\x01", 8)));
    ASSERT_EQ(::chmod(QFile::encodeName(foreign + "/Corvan/bin/postgres").constData(), 0755), 0);
    ASSERT_EQ(runProgram("/usr/bin/tar",
                         {"-cjf", old + "/Contents/Library-Corvan.tar.bz2", "-C", foreign, "Corvan"}),
              0);
    const QVariantMap outside {{"../../Corvan Backup.app/Contents/FileArchives/" + key, m_install}};

    const struct
    {
        const char *name;
        QVariantMap info; // empty: no CorvanBackupInfo.plist
        qint64 schemaVersion; // RZSchemaVersion of Contents/Info.plist; 0: none
        QStringList options;
        bool damagedDump;
        int exitCode;
        QStringList said; // reports, each "class message"
        // The data folder went aside, as a database-only restore (also the
        // one run by the installed utility) does it.
        bool dataFolderAside;
    } cases[] = {
        {"database only",
         {{"serverVersion", version}, {"fileArchives", archives}},
         0,
         {"--database-only"},
         false,
         0,
         {"0 Restoring corvan database..."},
         true},
        {"no archives: database only",
         {{"serverVersion", version}, {"fileArchives", QVariantMap()}},
         0,
         {},
         false,
         0,
         {"-1 Missing archived files: reverting to database-only restore", "0 Restoring corvan database..."},
         true},
        {"files and database only at once",
         {{"serverVersion", version}, {"fileArchives", archives}},
         0,
         {"--files-only", "--database-only"},
         false,
         1,
         {"-2 --files-only and --database-only cannot be used at the same time"},
         false},
        {"files only without archives",
         {{"serverVersion", version}},
         0,
         {"--files-only"},
         false,
         1,
         {"-2 --files-only and --database-only cannot be used at the same time"},
         false},
        // The installation archive of a backup holds no cluster: its files
        // alone would leave the practice without its data.
        {"files only, the files holding no database",
         {{"serverVersion", version}, {"fileArchives", archives}},
         0,
         {"--files-only"},
         false,
         1,
         {"-2 The backup holds neither a database dump nor the files of a database; the current "
          "installation is kept",
          "0 Restore process failed"},
         false},
        {"neither info file",
         {},
         0,
         {},
         false,
         1,
         {"-1 Couldn't find a CorvanBackupInfo.plist or CorvanSnapshotInfo.plist file"},
         false},
        {"in full, database by the installed utility",
         {{"serverVersion", version}, {"fileArchives", withStartupItem}},
         0,
         {},
         false,
         0,
         {"-1 Leaving out Library-StartupItems-Corvan.tar.bz2 (for /Library/StartupItems/Corvan): it has no "
          "place in this installation",
          "0 Installing " + m_install + "...", "0 Restoring corvan database..."},
         true},
        {"the oldest in full, database on its own",
         {{"fileArchives", archives}},
         115,
         {},
         false,
         0,
         {"0 Installing " + m_install + "...", "0 Restoring corvan database..."},
         false},
        {"an archive outside the package's folders",
         {{"serverVersion", version}, {"fileArchives", outside}},
         0,
         {},
         false,
         1,
         {"-2 Could not unarchive " + outside.firstKey() + " as " + m_install, "0 Restore process failed"},
         false},
        {"an installation of the earlier platform",
         {{"serverVersion", "3.2.1"},
          {"fileArchives", QVariantMap {{"Library-Corvan.tar.bz2", "/Library/Corvan"}}}},
         0,
         {},
         false,
         1,
         {"-2 The server programs of the backup (" + m_install + "/bin) cannot run on this system",
          "0 Restore process failed"},
         false},
        // Told to go on past errors: the installation it replaced is kept.
        {"in full past a damaged dump",
         {{"serverVersion", version}, {"fileArchives", archives}},
         0,
         {"--ignore-errors"},
         true,
         0,
         {"-1 Ignoring errors encountered when restoring corvan database contents",
          "-1 These steps of the restore failed: restoring the corvan database"},
         true},
    };
    // Killed while the installed utility restores the database: the record
    // of the whole restore is still there, and the next run of the utility
    // puts the previous installation back.
    ASSERT_TRUE(writeFile(old + "/Contents/Resources/data.dump", readFile(snapshot + "/corvan.dump")));
    ASSERT_TRUE(writeFile(
        old + "/Contents/CorvanBackupInfo.plist",
        *PropertyList::serialize(QVariantMap {{"serverVersion", version}, {"fileArchives", archives}},
                                 PropertyList::Format::Xml)));
    const DatabaseState beforeKill = databaseState();
    killRestoreAt("Restoring users and groups...", old);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(PropertyList::parse(readFile(m_install + ".restore.plist"))
                    .toMap()
                    .value("restoredFolders")
                    .toList()
                    .contains(m_install));
    result = run({"start"});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_TRUE(result.err.contains("WARNING: A restore did not finish")) << result.err.constData();
    EXPECT_FALSE(QFileInfo::exists(m_install + ".restore.plist"));
    EXPECT_TRUE(databaseState() == beforeKill);

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(old + "/Contents/CorvanBackupInfo.plist");
        QFile::remove(old + "/Contents/Info.plist");
        QByteArray dump = readFile(snapshot + "/corvan.dump");
        if (c.damagedDump)
            dump.replace(dump.size() / 2, 4096, QByteArray(4096, '\x5a'));
        ASSERT_TRUE(writeFile(old + "/Contents/Resources/data.dump", dump));
        if (!c.info.isEmpty()) {
            ASSERT_TRUE(writeFile(old + "/Contents/CorvanBackupInfo.plist",
                                  *PropertyList::serialize(c.info, PropertyList::Format::Xml)));
        }
        if (c.schemaVersion) {
            ASSERT_TRUE(writeFile(old + "/Contents/Info.plist",
                                  *PropertyList::serialize(QVariantMap {{"RZSchemaVersion", c.schemaVersion}},
                                                           PropertyList::Format::Xml)));
        }
        {
            Connection damage {connect(socketParameters())};
            ASSERT_NE(damage.pg, nullptr);
            sql(damage.pg, "DELETE FROM appointment");
        }
        const DatabaseState before = databaseState();

        result = run(QStringList {"restore", "--message", "--path", old} + c.options);
        const QList<StatusReport> reports = reportsOf(result.out);
        const QString text = describe(reports);
        EXPECT_EQ(result.exitCode, c.exitCode) << text.toStdString() << result.err.constData();
        for (const QString &said : c.said) {
            EXPECT_TRUE(text.contains(said + '\n')) << said.toStdString() << "\n" << text.toStdString();
        }
        EXPECT_EQ(text.contains("0 Backing up existing data directory...\n"), c.dataFolderAside)
            << text.toStdString();
        EXPECT_TRUE(serverRunning());
        EXPECT_FALSE(QFileInfo::exists(m_install + ".restore.plist"));
        if (c.exitCode == 0) {
            EXPECT_EQ(completedCount(reports), 1) << text.toStdString();
            EXPECT_EQ(reports.last().statusCode, StatusCodeRestoreCompleted) << text.toStdString();
            if (!c.damagedDump) {
                EXPECT_TRUE(databaseState() == saved);
                continue;
            }
            const QStringList kept = QDir(m_folder->path()).entryList({"corvan-uninstall.*"}, QDir::Dirs);
            ASSERT_EQ(kept.size(), 1) << text.toStdString();
            const QString keptPath = m_folder->path() + '/' + kept.first();
            EXPECT_TRUE(text.contains("-1 The previous installation is kept in " + keptPath + '\n'))
                << text.toStdString();
            EXPECT_TRUE(QFileInfo::exists(keptPath + "/Library-Corvan/data/PG_VERSION"));
        } else {
            EXPECT_EQ(completedCount(reports), 0) << text.toStdString();
            EXPECT_TRUE(databaseState() == before);
        }
    }
}
