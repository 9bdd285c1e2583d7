// The restore command: reinstalls the server from one snapshot of a backup
// package. What it replaces is moved aside first (beside the installation,
// never into a folder the system clears) and comes back byte for byte when
// any step fails.

#include "BackupPackage.h"
#include "BlobMirror.h"
#include "CommandReport.h"
#include "ServerControl.h"
#include "ServerFiles.h"
#include "ServerInstallation.h"
#include "ServerSessions.h"
#include "ServiceAccount.h"
#include "TarArchive.h"
#include "UtilityCommands.h"
#include "UtilityEnvironment.h"

#include "services/MessageHandler.h"
#include "services/StatusReports.h"
#include "services/TemporaryItems.h"
#include "support/PropertyList.h"
#include "support/TypeOid.h"
#include "support/VersionComparison.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <chrono>
#include <cstdio>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QString OriginalPathKey = QStringLiteral("originalPath");
const QString TemporaryPathKey = QStringLiteral("tempPath");

// What the installed utility says its version is; a null string when it
// cannot tell.
QString InstalledUtilityVersion()
{
    QByteArray output;
    if (!RunCommand(InstalledUtilityPath(), {QStringLiteral("version")}, std::nullopt, QString(), true,
                    std::nullopt, &output))
        return QString();
    return QString::fromUtf8(output).trimmed();
}

class RestoreRun
{
public:
    RestoreRun(MessageHandler *handler, const CommandOptions &options)
        : m_handler(handler)
        , m_options(options)
        , m_databaseOnly(options.contains(QStringLiteral("database-only")))
    { }

    bool run();

private:
    template<typename... Arguments>
    void report(qint64 statusClass, const char *format, Arguments... arguments)
    {
        ReportCommandStatus(m_handler, statusClass, format, arguments...);
    }
    // Before anything was changed.
    template<typename... Arguments> bool refuse(const char *format, Arguments... arguments)
    {
        report(StatusClassError, format, arguments...);
        return false;
    }
    template<typename... Arguments> bool revert(const char *format, Arguments... arguments)
    {
        report(StatusClassError, format, arguments...);
        return revertReported();
    }
    // After a step that has reported its own failure.
    bool revertReported()
    {
        finish(true);
        return false;
    }

    bool chooseSnapshot();
    bool moveCurrentStateAside();
    bool installFiles();
    bool restoreDatabase();
    bool restoreBlobFiles();
    bool startServer();
    void finish(bool failed);

    MessageHandler *m_handler;
    const CommandOptions &m_options;
    const bool m_databaseOnly;
    std::optional<ServiceAccountIDs> m_account;
    std::optional<BackupPackage> m_package;
    QString m_snapshot;
    QVariantMap m_info;
    QString m_globals;
    QString m_dump;
    bool m_serverWasRunning = false;
    // What was moved aside, and where it is kept until the restore ends.
    QString m_temporary;
    QVariantList m_moved;
    // What this restore made in their place, and its own work folders.
    QStringList m_restored;
    QStringList m_scratch;
    bool m_databaseIncomplete = false;
};

bool RestoreRun::chooseSnapshot()
{
    if (!QFileInfo(m_package->snapshotsPath()).isDir()) {
        report(StatusClassWarning, "Couldn't find a CorvanBackupInfo.plist or CorvanSnapshotInfo.plist file");
        return false;
    }
    QString snapshotID;
    if (m_options.contains(QStringLiteral("snapshot-id"))) {
        snapshotID = m_options.value(QStringLiteral("snapshot-id"));
        if (!BackupPackage::isSnapshotID(snapshotID))
            return refuse("Invalid snapshot ID: %s", qUtf8Printable(snapshotID));
    } else {
        // Only a snapshot whose backup finished is whole.
        const QStringList finished = m_package->finishedSnapshotIDs();
        if (finished.isEmpty())
            return refuse("The backup holds no finished snapshot");
        snapshotID = finished.last();
    }
    m_snapshot = m_package->snapshotPath(snapshotID);
    const std::optional<QVariantMap> info = BackupPackage::readSnapshotInfo(m_snapshot);
    if (!info) {
        report(StatusClassWarning, "Couldn't find a CorvanBackupInfo.plist or CorvanSnapshotInfo.plist file");
        return false;
    }
    if (!BackupPackage::isFinished(*info))
        return refuse("Snapshot %s is incomplete: its backup did not finish", qUtf8Printable(snapshotID));
    m_info = *info;
    return true;
}

bool RestoreRun::startServer()
{
    if (!IsDemo() && RunCommandSilently(InstalledUtilityPath(), {QStringLiteral("start")}))
        return true;
    return StartServer(nullptr);
}

bool RestoreRun::moveCurrentStateAside()
{
    m_serverWasRunning = ServerAnswers();
    if (m_databaseOnly) {
        report(StatusClassInformation, "Stopping the server...");
        if ((IsDemo() || !RunCommandSilently(InstalledUtilityPath(), {QStringLiteral("stop")}))
            && !StopServer()) {
            return refuse("Could not shut down the server");
        }
        report(StatusClassInformation, "Creating temporary directory...");
        m_temporary = CreateTempDir(InstallationPath(), QStringLiteral("restore.XXXXXX"));
        if (m_temporary.isEmpty())
            return revert("Could not create a temporary directory in %s", qUtf8Printable(InstallationPath()));
        report(StatusClassInformation, "Backing up existing data directory...");
        m_moved = {QVariantMap {{OriginalPathKey, InstallationPath(QStringLiteral("data"))},
                                {TemporaryPathKey, QDir(m_temporary).filePath(QStringLiteral("data"))}}};
        if (!MoveFilesAndAbort(m_moved, OriginalPathKey, TemporaryPathKey, false)) {
            m_moved.clear();
            return revert("Could not back up existing data directory");
        }
        return true;
    }
    // The whole installation goes aside, beside itself.
    QVariantMap aside;
    if (!RunUninstallCommand(m_handler, {{QStringLiteral("move-aside"), QString()}}, &aside))
        return revert("Could not uninstall the current server files");
    m_temporary = aside.value(QStringLiteral("tempDirPath")).toString();
    m_moved = aside.value(QStringLiteral("movedFiles")).toList();
    return true;
}

bool RestoreRun::installFiles()
{
    const QVariantMap archives = m_info.value(QStringLiteral("fileArchives")).toMap();
    // One archive: the installation, which goes to this installation's
    // folder whatever folder it was taken from.
    if (archives.size() != 1 || !BackupPackage::isArchiveKey(archives.firstKey()))
        return revert("The snapshot's list of archived files is not valid");
    const QString key = archives.firstKey();
    const QString destination = InstallationPath();
    QString archive = QDir(m_package->fileArchivesPath()).filePath(key);
    if (!QFileInfo(archive).isFile())
        archive = QDir(m_snapshot).filePath(key);

    const QString staging =
        CreateTempDir(QFileInfo(destination).path(), QStringLiteral("corvan-restore.XXXXXX"));
    if (staging.isEmpty())
        return revert("Could not create directory %s (for %s)", qUtf8Printable(QFileInfo(destination).path()),
                      qUtf8Printable(destination));
    m_scratch.append(staging);
    report(StatusClassInformation, "Installing %s...", qUtf8Printable(destination));
    QString top;
    if (!QFileInfo(archive).isFile() || !TarArchive::extract(archive, staging, &top)
        || ::rename(QFile::encodeName(QDir(staging).filePath(top)).constData(),
                    QFile::encodeName(destination).constData())
               != 0)
        return revert("Could not unarchive %s as %s", qUtf8Printable(key), qUtf8Printable(destination));
    m_restored.append(destination);
    if (!SetUpInstallation(m_account))
        return revert("Could not set up the server installation in %s", qUtf8Printable(destination));

    // The restored installation's utility, unless it is one that can run it.
    const QString installed = InstalledUtilityPath();
    const QString version = InstalledUtilityVersion();
    if (version.isEmpty() || CompareVersionStrings(version, QStringLiteral("1.7")) < 0) {
        QFile::remove(installed);
        if (!QFile::copy(ProgramPath(), installed)
            || ::chmod(QFile::encodeName(installed).constData(), 0755) != 0)
            return revert("Could not copy this corvan_utility (%s) into place (%s): %s",
                          qUtf8Printable(ProgramPath()), qUtf8Printable(installed), "copy failed");
    }
    return true;
}

bool RestoreRun::restoreDatabase()
{
    const QString data = InstallationPath(QStringLiteral("data"));
    if (m_databaseOnly)
        m_restored.append(data);
    if (!InitializeCluster(m_account))
        return revert("Could not run initdb");

    report(StatusClassInformation, "Starting the server...");
    if (!startServer())
        return revert("Could not start server");

    report(StatusClassInformation, "Restoring users and groups...");
    if (!RunServerTool(QStringLiteral("psql"),
                       {QStringLiteral("--no-psqlrc"), QStringLiteral("-U"), QLatin1String(DatabaseRoleName),
                        QStringLiteral("-d"), QStringLiteral("template1"), QStringLiteral("-f"), m_globals},
                       false))
        return revert("Could not restore the globals using psql");

    if (!CreateEmptyPracticeDatabase(m_handler))
        return revertReported();

    report(StatusClassInformation, "Restoring corvan database...");
    const bool plain = m_dump.endsWith(QLatin1String(".txt"));
    const QStringList arguments =
        plain ? QStringList {QStringLiteral("--no-psqlrc"),
                             QStringLiteral("-U"),
                             QLatin1String(DatabaseRoleName),
                             QStringLiteral("-d"),
                             QLatin1String(PracticeDatabaseName),
                             QStringLiteral("--single-transaction"),
                             QStringLiteral("-v"),
                             QStringLiteral("ON_ERROR_STOP=1"),
                             QStringLiteral("-f"),
                             m_dump}
              : QStringList {QStringLiteral("-U"), QLatin1String(DatabaseRoleName), QStringLiteral("-d"),
                             QLatin1String(PracticeDatabaseName), m_dump};
    if (!RunServerTool(plain ? QStringLiteral("psql") : QStringLiteral("pg_restore"), arguments, false)) {
        if (!m_options.contains(QStringLiteral("ignore-errors")))
            return revert("Could not restore corvan database contents");
        report(StatusClassWarning, "Ignoring errors encountered when restoring corvan database contents");
        m_databaseIncomplete = true;
    }

    if (!m_options.contains(QStringLiteral("preserve-uuid"))) {
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        report(StatusClassInformation, "Setting database UUID to '%s'...", qUtf8Printable(uuid));
        if (!ResultsArrayForQuery(QStringLiteral("UPDATE practice_data SET database_uuid = $1"),
                                  {QDSession_ParamObjectValue(uuid, TypeOid::Text)}))
            report(StatusClassWarning, "Could not set database UUID to '%s'", qUtf8Printable(uuid));
    }
    report(StatusClassInformation, "Analyzing corvan database...");
    if (!CorvanCommand(QStringLiteral("VACUUM ANALYZE")))
        report(StatusClassWarning, "Could not ANALYZE the corvan database");
    return true;
}

bool RestoreRun::restoreBlobFiles()
{
    if (!OpenMainSession())
        return revert("Could not connect to the restored database");
    const qint64 oid =
        SingleValueForQuery(QStringLiteral("SELECT oid FROM pg_database WHERE datname = current_database()"))
            .toLongLong();
    const QString fslo = InstallationPath(QStringLiteral("data/fslo"));
    const QString blobFolder = QDir(fslo).filePath(QString::number(oid));
    if (oid < 1 || !MakeDirectoryPath(blobFolder, 0700))
        return revert("Could not create directory: %s", qUtf8Printable(blobFolder));

    if (!m_options.contains(QStringLiteral("skip-blobs"))) {
        // Without the list no blob file would come back: that is a failed
        // restore, not a successful one without documents.
        QFile file(QDir(m_snapshot).filePath(BackupPackage::BlobListFileName));
        const QVariant list =
            file.open(QIODevice::ReadOnly) ? PropertyList::parse(file.readAll()) : QVariant();
        if (list.typeId() != QMetaType::QVariantList)
            return revert("Could not read %s: the blob files cannot be restored",
                          qUtf8Printable(file.fileName()));
        const QVariantList rows = list.toList();
        if (!rows.isEmpty()) {
            const QString uuid = m_info.value(QStringLiteral("databaseUUID")).toString();
            if (!BackupPackage::isDatabaseUUID(uuid))
                return revert("Backup does not contain the database UUID");
            const QString mirror = m_package->blobMirrorPath(uuid);
            report(StatusClassInformation, "Installing blobs...");
            for (const QVariant &entry : rows) {
                const QVariantMap row = entry.toMap();
                const QVariant id = row.value(QStringLiteral("row_id"));
                const std::optional<QString> relative = id.typeId() == QMetaType::LongLong
                                                            ? BlobMirror::relativePath(id.toLongLong())
                                                            : std::nullopt;
                if (!relative)
                    return revert("Invalid blob row in %s", qUtf8Printable(file.fileName()));
                // A finished blob's file must come back exactly; an upload
                // that was under way when the backup ran may have none.
                const QVariant md5 = row.value(QStringLiteral("file_md5"));
                const QVariant size = row.value(QStringLiteral("file_size"));
                const bool finished = md5.typeId() == QMetaType::QString
                                      && !row.contains(QStringLiteral("locked_by_pid"))
                                      && size.typeId() == QMetaType::LongLong;
                BlobMirror::Expectation expectation;
                if (finished) {
                    expectation.size = size.toLongLong();
                    expectation.md5 = md5.toString().toLower().toLatin1();
                }
                const QString source = QDir(mirror).filePath(*relative);
                switch (BlobMirror::restore(mirror, blobFolder, id.toLongLong(), expectation)) {
                case BlobMirror::CopyResult::Copied:
                    if (finished)
                        (void)::chmod(QFile::encodeName(QDir(blobFolder).filePath(*relative)).constData(),
                                      0400);
                    break;
                case BlobMirror::CopyResult::Missing:
                    if (!finished) {
                        report(StatusClassWarning, "Skipping blob %lld: its upload had not finished",
                               id.toLongLong());
                        break;
                    }
                    return revert("Could not copy fslo: %s", qUtf8Printable(source));
                case BlobMirror::CopyResult::Mismatch:
                    return revert("Could not copy fslo: %s does not match its blob row",
                                  qUtf8Printable(source));
                case BlobMirror::CopyResult::Failed:
                    return revert("Could not copy fslo: %s", qUtf8Printable(source));
                }
            }
        }
    }
    if (m_account)
        ChangeOwnerRecursively(fslo, m_account->user, m_account->group);
    return true;
}

bool RestoreRun::run()
{
    if (!IsDemo() && !(m_account = SetUpServiceAccount(m_handler)))
        return false;

    if (!m_options.contains(QStringLiteral("path")))
        return refuse("No backup file specified");
    const QString path = AbsolutePath(m_options.value(QStringLiteral("path")));
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return refuse("Invalid backup file");
    m_package.emplace(path);

    if (!chooseSnapshot())
        return false;
    if (m_options.contains(QStringLiteral("files-only")))
        report(StatusClassWarning, "New-style backups don't support the --files-only option");

    // A finished snapshot has both; one without them is damaged, and a restore
    // without its database would be a restore of less than was saved.
    m_globals = QDir(m_snapshot).filePath(BackupPackage::GlobalsFileName);
    if (!QFileInfo(m_globals).isFile())
        return refuse("Missing globals file: %s", qUtf8Printable(m_globals));
    m_dump = QDir(m_snapshot).filePath(BackupPackage::DatabaseDumpFileName);
    if (!QFileInfo(m_dump).isFile())
        m_dump = QDir(m_snapshot).filePath(BackupPackage::SchemaDumpFileName);
    if (!QFileInfo(m_dump).isFile())
        return refuse("Missing corvan database dump file in %s", qUtf8Printable(m_snapshot));

    if (m_databaseOnly) {
        const QString installed = InstalledUtilityVersion();
        if (installed.isEmpty())
            return refuse("Could not determine the version of the installed corvan_utility");
        if (CompareVersionStrings(installed, QLatin1String(UtilityVersion)) > 0)
            return refuse("You must use corvan_utility version %s or later to perform database-only restores "
                          "with this version of Corvan",
                          qUtf8Printable(installed));
        const QString backupVersion = m_info.value(QStringLiteral("serverVersion")).toString();
        if (CompareVersionStrings(backupVersion, QLatin1String(UtilityVersion)) > 0
            && !m_options.contains(QStringLiteral("ignore-version")))
            return refuse(
                "--database-only can only be used to restore backups of Corvan version %s or earlier "
                "with this copy of corvan_utility",
                UtilityVersion);
    }

    if (m_options.contains(QStringLiteral("dry-run")))
        return true;

    if (!moveCurrentStateAside())
        return false;
    if (!m_databaseOnly && !installFiles())
        return false;
    if (!restoreDatabase())
        return false;
    if (!restoreBlobFiles())
        return false;

    if (!IsDemo() && !m_databaseOnly) {
        report(StatusClassInformation, "Enabling default autobackup settings...");
        RunCommandSilently(InstalledUtilityPath(),
                           {QStringLiteral("autobackup"), QStringLiteral("--enable-defaults")});
    }

    if (m_databaseIncomplete) {
        // The user asked to go on past the errors, so the partial database
        // stays; but it is no completed restore, and what it replaced is kept.
        CloseMainSession();
        CloseUtilitySession();
        DeleteFiles(m_scratch);
        return refuse("The corvan database was restored with errors; the previous files are kept in %s",
                      qUtf8Printable(m_temporary));
    }
    report(StatusClassInformation, "Deleting old files...");
    finish(false);
    ReportStatus(m_handler, StatusClassInformation, StatusCodeRestoreCompleted,
                 "Restore process has successfully completed");
    return true;
}

void RestoreRun::finish(bool failed)
{
    CloseMainSession();
    CloseUtilitySession();
    bool keepTemporary = false;
    if (failed) {
        report(StatusClassInformation, "Reverting to backed-up files...");
        if (IsDebug()) {
            std::fprintf(stderr, "Sleeping 5 seconds...\n");
            std::this_thread::sleep_for(std::chrono::seconds(5));
        }
        if (!m_restored.isEmpty() || m_databaseOnly)
            StopServer();
        DeleteFiles(m_restored);
        if (!MoveFilesAndAbort(m_moved, TemporaryPathKey, OriginalPathKey, true)) {
            keepTemporary = true;
            report(StatusClassError, "Could not put the previous files back; they are kept in %s",
                   qUtf8Printable(m_temporary));
        } else if (m_serverWasRunning && !startServer()) {
            report(StatusClassError, "Could not start the previous server");
        }
        report(StatusClassInformation, "Restore process failed");
    }
    DeleteFiles(m_scratch);
    if (!keepTemporary && !m_temporary.isEmpty())
        RemovePathRecursively(m_temporary);
}

} // namespace

bool RunRestoreCommand(MessageHandler *handler, const CommandOptions &options)
{
    RestoreRun run(handler, options);
    return run.run();
}
