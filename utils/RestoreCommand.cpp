// The restore command: reinstalls the server from one snapshot of a backup
// package, or from the one backup of a package of an older version. What it
// replaces is moved aside first (beside the installation, never into a
// folder the system clears) and comes back byte for byte when any step fails.

#include "BlobMirror.h"
#include "CommandReport.h"
#include "DumpStatements.h"
#include "RestoreRecord.h"
#include "ServerAnnouncement.h"
#include "ServerControl.h"
#include "ServerFiles.h"
#include "ServerInstallation.h"
#include "ServerSessions.h"
#include "ServerUnit.h"
#include "ServiceAccount.h"
#include "TarArchive.h"
#include "UtilityCommands.h"
#include "UtilityEnvironment.h"
#include "backup/BackupPackage.h"

#include "database/QDSession.h"
#include "database/QDSqlEscaping.h"
#include "services/MessageHandler.h"
#include "services/StatusReports.h"
#include "services/TemporaryItems.h"
#include "support/PropertyList.h"
#include "support/TypeOid.h"
#include "support/VersionComparison.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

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

// The environment switch by which a restore tells the utility it runs for
// the database of an older package that its restore holds the record of the
// whole installation; the value is the restore's process ID.
constexpr char ParentRestoreVariable[] = "CORVAN_RESTORE_PARENT";

// A restore run by another one (see ParentRestoreVariable): that one's
// record already deletes everything this one makes inside the installation,
// and a record of its own would take that record's place.
bool RunsForParentRestore()
{
    bool ok = false;
    const qint64 parent = qEnvironmentVariable(ParentRestoreVariable).toLongLong(&ok);
    return ok && parent > 1 && parent == qint64(::getppid()) && RestoreRecord::isHeld();
}

// The version of the system that wrote an older package, which says how its
// database comes back.
constexpr char OldestPackageVersion[] = "1.4";
constexpr qint64 OldestPackageSchemaVersion = 115;

// Names and values quoted by the server connection's own escaping.
SqlQuoting QuotingOf(PGconn *connection)
{
    return {[connection](const QString &text) { return QDEscapedSqlText(connection, text, true); },
            [connection](const QString &text) { return QDEscapedSqlText(connection, text, false); }};
}

class RestoreRun
{
public:
    RestoreRun(MessageHandler *handler, const CommandOptions &options)
        : m_handler(handler)
        , m_options(options)
        , m_databaseOnly(options.contains(QStringLiteral("database-only")))
        , m_filesOnly(options.contains(QStringLiteral("files-only")))
        , m_forParent(RunsForParentRestore())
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
    bool readOldStylePackage();
    bool findDatabaseFiles();
    QString backupVersion() const;
    QString installationArchiveKey();
    bool installedFilesRunHere();
    bool restoreDatabaseWithInstalledUtility();
    QVariantMap state() const;
    bool recordState();
    bool moveCurrentStateAside();
    bool restoreRoles();
    void restoreDatabaseSettings();
    bool installFiles();
    bool restoreDatabase();
    bool restoreBlobFiles();
    bool startServer();
    void finish(bool failed);

    MessageHandler *m_handler;
    const CommandOptions &m_options;
    bool m_databaseOnly;
    bool m_filesOnly;
    const bool m_forParent;
    // Nothing of the database is restored, only the installation's files.
    bool m_noDatabase = false;
    std::optional<ServiceAccountIDs> m_account;
    std::optional<BackupPackage> m_package;
    // A package of an older version: one backup, in Contents.
    bool m_oldStyle = false;
    // The folder that holds the backup's files (the snapshot's, or Contents
    // of an older package), relative to the package.
    QString m_base;
    QVariantMap m_info;
    QString m_backupVersion;
    QByteArray m_globals;
    // The dump, open: the server's programs read it as their standard input.
    UniqueDescriptor m_dump;
    bool m_plainDump = false;
    RestoreRecord m_record;
    bool m_serverWasRunning = false;
    // What the move of the whole installation aside takes away with it.
    bool m_unitWasInstalled = false;
    bool m_wasAnnounced = false;
    // What was moved aside, and where it is kept until the restore ends.
    QString m_temporary;
    QVariantList m_moved;
    // What this restore made in their place, and its own work folders.
    QStringList m_restored;
    QStringList m_scratch;
    // Steps that failed in a run told to go on past errors.
    QStringList m_failedSteps;
};

bool RestoreRun::chooseSnapshot()
{
    // Only a package without the folder is an older one: a link in its
    // place or an unreadable one is refused.
    const UniqueDescriptor snapshots = m_package->openFolder(QStringLiteral("Contents/Snapshots"));
    if (!snapshots.isValid() && errno != ENOENT) {
        report(StatusClassWarning, "Couldn't find a CorvanBackupInfo.plist or CorvanSnapshotInfo.plist file");
        return false;
    }
    QString snapshotID;
    if (m_options.contains(QStringLiteral("snapshot-id"))) {
        snapshotID = m_options.value(QStringLiteral("snapshot-id"));
        if (!BackupPackage::isSnapshotID(snapshotID))
            return refuse("Invalid snapshot ID: %s", qUtf8Printable(snapshotID));
    } else if (snapshots.isValid()) {
        // Only a snapshot whose backup finished is whole.
        const QStringList finished = m_package->finishedSnapshotIDs();
        if (!finished.isEmpty()) {
            snapshotID = finished.last();
        } else {
            const QStringList all = m_package->snapshotIDs();
            if (std::any_of(all.cbegin(), all.cend(),
                            [this](const QString &id) { return m_package->snapshotInfo(id).has_value(); }))
                return refuse("The backup holds no finished snapshot");
        }
    }
    // A snapshot without its info: the package's own backup, as an older
    // version wrote it, is what there is to restore.
    const std::optional<QVariantMap> info =
        snapshots.isValid() && !snapshotID.isEmpty() ? m_package->snapshotInfo(snapshotID) : std::nullopt;
    if (!info)
        return readOldStylePackage();
    if (!BackupPackage::isFinished(*info))
        return refuse("Snapshot %s is incomplete: its backup did not finish", qUtf8Printable(snapshotID));
    m_base = BackupPackage::snapshotRelativePath(snapshotID);
    m_info = *info;
    return true;
}

bool RestoreRun::readOldStylePackage()
{
    const std::optional<QVariantMap> info =
        m_package->readDictionary(QStringLiteral("Contents/") + BackupPackage::BackupInfoFileName);
    if (!info) {
        report(StatusClassWarning, "Couldn't find a CorvanBackupInfo.plist or CorvanSnapshotInfo.plist file");
        return false;
    }
    m_oldStyle = true;
    m_base = QStringLiteral("Contents");
    m_info = *info;
    return true;
}

QString RestoreRun::backupVersion() const
{
    const QVariant version = m_info.value(QStringLiteral("serverVersion"));
    if (version.typeId() == QMetaType::QString && !version.toString().isEmpty())
        return version.toString();
    // The oldest packages name only the version of their database schema.
    if (m_oldStyle) {
        const std::optional<QVariantMap> bundle =
            m_package->readDictionary(QStringLiteral("Contents/Info.plist"));
        const QVariant schema = bundle ? bundle->value(QStringLiteral("RZSchemaVersion")) : QVariant();
        if (schema.typeId() == QMetaType::LongLong && schema.toLongLong() == OldestPackageSchemaVersion)
            return QLatin1String(OldestPackageVersion);
    }
    return QString();
}

// The globals and the dump, each the first of its names found in the
// backup's folder. Each is a regular file of the package reached without
// links, read (the globals) or kept open (the dump) before anything changes.
bool RestoreRun::findDatabaseFiles()
{
    for (const QString &name : BackupPackage::GlobalsFileNames) {
        if (std::optional<QByteArray> text =
                m_package->readFile(m_base + QLatin1Char('/') + name, BackupPackage::MaxGlobalsFileSize)) {
            m_globals = *text;
            break;
        }
    }
    const bool haveGlobals = !m_globals.isNull();
    for (const QString &name : BackupPackage::DatabaseDumpFileNames) {
        if (!haveGlobals)
            break;
        m_dump = m_package->openFile(m_base + QLatin1Char('/') + name, BackupPackage::MaxArchiveFileSize);
        if (m_dump.isValid()) {
            m_plainDump = name.endsWith(QLatin1String(".txt"));
            break;
        }
    }
    if (haveGlobals && m_dump.isValid())
        return true;
    const QString folder = QDir(m_package->path()).filePath(m_base);
    // A finished snapshot has both; one without them is damaged, and a
    // restore without its database would be a restore of less than was
    // saved.
    if (!m_oldStyle) {
        if (!haveGlobals)
            return refuse("Missing globals file: %s",
                          qUtf8Printable(QDir(folder).filePath(BackupPackage::GlobalsFileName)));
        return refuse("Missing corvan database dump file in %s", qUtf8Printable(folder));
    }
    // An older package may hold its database only as the files of its
    // installation.
    report(StatusClassWarning, haveGlobals
                                   ? "Missing corvan database dump file: reverting to files-only restore"
                                   : "Missing globals file: reverting to files-only restore");
    m_noDatabase = true;
    return true;
}

bool RestoreRun::startServer()
{
    if (!IsDemo() && RunCommandSilently(InstalledUtilityPath(), {QStringLiteral("start")}))
        return true;
    // The server-control functions speak on standard error, also in a run
    // that reports in messages.
    return StartServer(nullptr, nullptr);
}

// What the next run of the utility needs to put things back if this one is
// killed: written before anything is moved and whenever that changes.
QVariantMap RestoreRun::state() const
{
    QVariantList restored;
    for (const QString &folder : m_restored)
        restored.append(folder);
    QVariantList scratch;
    for (const QString &folder : m_scratch)
        scratch.append(folder);
    return {{QStringLiteral("tempDirPath"), m_temporary},
            {QStringLiteral("movedFiles"), m_moved},
            {QStringLiteral("restoredFolders"), restored},
            {QStringLiteral("scratchFolders"), scratch},
            {QStringLiteral("serverWasRunning"), m_serverWasRunning},
            {RestoreRecord::UnitInstalledKey, m_unitWasInstalled},
            {RestoreRecord::AnnouncedKey, m_wasAnnounced}};
}

bool RestoreRun::recordState()
{
    if (m_forParent)
        return true;
    if (m_record.write(state()))
        return true;
    report(StatusClassError, "Could not write %s", qUtf8Printable(RestoreRecord::path()));
    return false;
}

bool RestoreRun::moveCurrentStateAside()
{
    m_serverWasRunning = ServerAnswers();
    if (m_databaseOnly) {
        report(StatusClassInformation, "Stopping the server...");
        if ((IsDemo() || !RunCommandSilently(InstalledUtilityPath(), {QStringLiteral("stop")}))
            && !StopServer()) {
            // Said where an administrator at the terminal sees it, too.
            if (m_handler)
                ReportStatus(nullptr, StatusClassError, 0, "Could not shut down the server");
            return refuse("Could not shut down the server");
        }
        report(StatusClassInformation, "Creating temporary directory...");
        m_temporary = CreateTempDir(InstallationPath(), QStringLiteral("restore.XXXXXX"));
        if (m_temporary.isEmpty())
            return revert("Could not create a temporary directory in %s", qUtf8Printable(InstallationPath()));
        report(StatusClassInformation, "Backing up existing data directory...");
        m_moved = {QVariantMap {
            {RestoreRecord::OriginalPathKey, InstallationPath(QStringLiteral("data"))},
            {RestoreRecord::TemporaryPathKey, QDir(m_temporary).filePath(QStringLiteral("data"))}}};
        m_restored = {InstallationPath(QStringLiteral("data"))};
        if (!recordState()) {
            m_moved.clear();
            m_restored.clear();
            return revertReported();
        }
        if (!MoveFilesAndAbort(m_moved, RestoreRecord::OriginalPathKey, RestoreRecord::TemporaryPathKey,
                               false)) {
            // Nothing moved: the data folder in its place is the current one.
            m_moved.clear();
            m_restored.clear();
            return revert("Could not back up existing data directory");
        }
        return true;
    }
    // The whole installation goes aside, beside itself, and its unit and
    // announcement with it.
    m_unitWasInstalled = QFileInfo::exists(ServerUnitPath());
    m_wasAnnounced = !IsDemo() && QFileInfo::exists(ServerAnnouncementPath());
    QVariantMap aside;
    const auto record = [&](const QVariantMap &planned) {
        m_temporary = planned.value(QStringLiteral("tempDirPath")).toString();
        m_moved = planned.value(QStringLiteral("movedFiles")).toList();
        m_restored = {InstallationPath()};
        return recordState();
    };
    if (!RunUninstallCommand(m_handler, {{QStringLiteral("move-aside"), QString()}}, &aside, record)) {
        m_temporary.clear();
        m_moved.clear();
        m_restored.clear();
        return revert("Could not uninstall the current server files");
    }
    return true;
}

// The archive of the installation among the backup's archives; a null
// string when the list is not valid.
QString RestoreRun::installationArchiveKey()
{
    const QVariantMap archives = m_info.value(QStringLiteral("fileArchives")).toMap();
    // One archive: the installation, which goes to this installation's
    // folder whatever folder it was taken from.
    if (!m_oldStyle)
        return archives.size() == 1 && BackupPackage::isArchiveKey(archives.firstKey()) ? archives.firstKey()
                                                                                        : QString();
    // An older package lists each folder it saved under the archive's name
    // (a path inside the package). Its installation folder becomes this
    // installation's; what it kept elsewhere of that system (its startup
    // items) has no place here.
    QString key;
    for (auto it = archives.cbegin(); it != archives.cend(); ++it) {
        const QString destination = QDir::cleanPath(it.value().toString());
        if (destination != QLatin1String("/Library/Corvan") && destination != InstallationPath()) {
            report(StatusClassWarning, "Leaving out %s (for %s): it has no place in this installation",
                   qUtf8Printable(it.key()), qUtf8Printable(it.value().toString()));
            continue;
        }
        if (!key.isEmpty())
            return QString();
        key = it.key();
    }
    return key;
}

// The server programs an older package brings were built for the system it
// was written on: an installation they cannot run on is no installation.
bool RestoreRun::installedFilesRunHere()
{
    return RunCommandSilently(InstallationPath(QStringLiteral("bin/postgres")),
                              {QStringLiteral("--version")});
}

bool RestoreRun::installFiles()
{
    const QString key = installationArchiveKey();
    if (key.isEmpty())
        return revert("The snapshot's list of archived files is not valid");
    const QString destination = InstallationPath();
    UniqueDescriptor archive = m_package->openFile(QStringLiteral("Contents/FileArchives/") + key,
                                                   BackupPackage::MaxArchiveFileSize);
    if (!archive.isValid())
        archive = m_package->openFile(m_base + QLatin1Char('/') + key, BackupPackage::MaxArchiveFileSize);

    const QString staging =
        CreateTempDir(QFileInfo(destination).path(), QStringLiteral("corvan-restore.XXXXXX"));
    if (staging.isEmpty())
        return revert("Could not create directory %s (for %s)", qUtf8Printable(QFileInfo(destination).path()),
                      qUtf8Printable(destination));
    m_scratch.append(staging);
    if (!recordState())
        return revertReported();
    report(StatusClassInformation, "Installing %s...", qUtf8Printable(destination));
    QString top;
    if (!archive.isValid()
        || !TarArchive::extract(FolderDescriptors::descriptorPath(archive.get()), staging, &top, key)
        || ::rename(QFile::encodeName(QDir(staging).filePath(top)).constData(),
                    QFile::encodeName(destination).constData())
               != 0)
        return revert("Could not unarchive %s as %s", qUtf8Printable(key), qUtf8Printable(destination));
    if (!SetUpInstallation(m_account, m_handler))
        return revert("Could not set up the server installation in %s", qUtf8Printable(destination));
    if (m_oldStyle && !installedFilesRunHere())
        return revert("The server programs of the backup (%s) cannot run on this system",
                      qUtf8Printable(InstallationPath(QStringLiteral("bin"))));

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
    // It reports its own failure.
    if (!InitializeCluster(m_account, m_handler))
        return revertReported();

    report(StatusClassInformation, "Starting the server...");
    if (!startServer())
        return revert("Could not start server");

    report(StatusClassInformation, "Restoring users and groups...");
    if (!restoreRoles())
        return revertReported();

    if (!CreateEmptyPracticeDatabase(m_handler))
        return revertReported();

    // The server's programs run as the service account, which cannot open
    // the package's files: the dump is handed over open.
    report(StatusClassInformation, "Restoring corvan database...");
    const CommandFiles dump {FolderDescriptors::descriptorPath(m_dump.get()), QString()};
    const QStringList arguments =
        m_plainDump ? QStringList {QStringLiteral("--no-psqlrc"),
                                   QStringLiteral("-U"),
                                   QLatin1String(DatabaseRoleName),
                                   QStringLiteral("-d"),
                                   QLatin1String(PracticeDatabaseName),
                                   QStringLiteral("--single-transaction"),
                                   QStringLiteral("-v"),
                                   QStringLiteral("ON_ERROR_STOP=1")}
                    : QStringList {QStringLiteral("-U"), QLatin1String(DatabaseRoleName),
                                   QStringLiteral("-d"), QLatin1String(PracticeDatabaseName)};
    if (!RunServerTool(m_plainDump ? QStringLiteral("psql") : QStringLiteral("pg_restore"), arguments,
                       nullptr, dump)) {
        if (!m_options.contains(QStringLiteral("ignore-errors")))
            return revert("Could not restore corvan database contents");
        report(StatusClassWarning, "Ignoring errors encountered when restoring corvan database contents");
        m_failedSteps.append(QStringLiteral("restoring the corvan database contents"));
    }
    if (!m_plainDump)
        restoreDatabaseSettings();

    if (!m_options.contains(QStringLiteral("preserve-uuid"))) {
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        report(StatusClassInformation, "Setting database UUID to '%s'...", qUtf8Printable(uuid));
        if (!ResultsArrayForQuery(QStringLiteral("UPDATE practice_data SET database_uuid = $1"),
                                  {QDSession_ParamObjectValue(uuid, TypeOid::Text)})) {
            report(StatusClassWarning, "Could not set database UUID to '%s'", qUtf8Printable(uuid));
            m_failedSteps.append(QStringLiteral("setting the database UUID"));
        }
    }
    report(StatusClassInformation, "Analyzing corvan database...");
    if (!CorvanCommand(QStringLiteral("VACUUM ANALYZE"))) {
        report(StatusClassWarning, "Could not ANALYZE the corvan database");
        m_failedSteps.append(QStringLiteral("analyzing the corvan database"));
    }
    return true;
}

// An older package's database comes back through the utility just
// installed, as a database-only restore of the same package that reports
// to the same streams. Everything it makes lies in the installation, which
// this restore's record already deletes when it is killed.
bool RestoreRun::restoreDatabaseWithInstalledUtility()
{
    QStringList arguments {QStringLiteral("restore"), QStringLiteral("--database-only"),
                           QStringLiteral("--path"), m_package->path()};
    for (const char *option : {"ignore-errors", "message"}) {
        if (m_options.contains(QLatin1String(option)))
            arguments.append(QStringLiteral("--") + QLatin1String(option));
    }
    ProcessEnvironment environment;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString &name : system.keys())
        environment.insert(name, system.value(name));
    environment.insert(QLatin1String(ParentRestoreVariable), QString::number(::getpid()));
    if (!RunCommand(InstalledUtilityPath(), arguments, environment, QString(), false, std::nullopt, nullptr))
        return revertReported();
    // Told to go on past errors, it keeps its work folder (and says so);
    // the installation it replaced stays kept as well.
    const QStringList kept = QDir(InstallationPath()).entryList({QStringLiteral("restore.*")}, QDir::Dirs);
    if (!kept.isEmpty())
        m_failedSteps.append(QStringLiteral("restoring the corvan database"));
    return true;
}

// The practice's roles and memberships, as statements of our own made from
// the globals file; the file itself is never run.
bool RestoreRun::restoreRoles()
{
    if (!OpenUtilitySession()) {
        report(StatusClassError, "Could not connect to the utility database");
        return false;
    }
    PGconn *connection = UtilitySession()->connection();
    const SqlQuoting quoting = QuotingOf(connection);
    const RoleStatements roles =
        RoleStatementsFromGlobals(m_globals, QLatin1String(DatabaseRoleName), quoting);
    for (const QString &refused : roles.refused)
        report(StatusClassWarning, "Refusing %s", qUtf8Printable(refused));
    for (const QString &skipped : roles.skipped)
        report(StatusClassWarning, "Leaving out a statement of the globals file: %s",
               qUtf8Printable(skipped));
    for (const QString &statement : roles.statements) {
        if (!UtilityCommand(statement))
            report(StatusClassWarning, "Could not restore a role: %s",
                   qUtf8Printable(statement.section(QLatin1Char(' '), 0, 2)));
    }
    CloseUtilitySession();
    return true;
}

// The database's own settings (ALTER DATABASE ... SET), which the dump
// records beside its contents but which a restore into a database created
// here would leave out.
void RestoreRun::restoreDatabaseSettings()
{
    QByteArray script;
    const bool read = RunServerTool(QStringLiteral("pg_restore"),
                                    {QStringLiteral("--create"), QStringLiteral("--schema-only"),
                                     QStringLiteral("--use-list=/dev/null"), QStringLiteral("--file=-")},
                                    &script, {FolderDescriptors::descriptorPath(m_dump.get()), QString()});
    bool applied = read && OpenMainSession();
    if (applied) {
        const QStringList settings = DatabaseSettingStatements(script, QLatin1String(PracticeDatabaseName),
                                                               QuotingOf(MainSession()->connection()));
        if (!settings.isEmpty())
            report(StatusClassInformation, "Restoring the settings of the corvan database...");
        for (const QString &setting : settings)
            applied = CorvanCommand(setting) && applied;
    }
    if (!applied) {
        report(StatusClassWarning, "Could not restore the settings of the corvan database");
        m_failedSteps.append(QStringLiteral("restoring the settings of the corvan database"));
    }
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
        const QString listPath = m_base + QLatin1Char('/') + BackupPackage::BlobListFileName;
        const std::optional<QByteArray> data = m_package->readFile(listPath, BackupPackage::MaxBlobListSize);
        const QVariant list = data ? PropertyList::parse(*data) : QVariant();
        if (list.typeId() != QMetaType::QVariantList)
            return revert("Could not read %s: the blob files cannot be restored", qUtf8Printable(listPath));
        const QVariantList rows = list.toList();
        if (!rows.isEmpty()) {
            const QString uuid = m_info.value(QStringLiteral("databaseUUID")).toString();
            if (!BackupPackage::isDatabaseUUID(uuid))
                return revert("Backup does not contain the database UUID");
            const QString mirrorPath = QStringLiteral("Contents/Blobs/") + uuid;
            const UniqueDescriptor mirror = m_package->openFolder(mirrorPath);
            // Only a package without the folder has none; a link in its place
            // or an unreadable one is refused.
            if (!mirror.isValid() && errno != ENOENT)
                return revert("Could not copy fslo: %s", qUtf8Printable(mirrorPath));
            report(StatusClassInformation, "Installing blobs...");
            for (const QVariant &entry : rows) {
                const QVariantMap row = entry.toMap();
                const QVariant id = row.value(QStringLiteral("row_id"));
                const std::optional<QString> relative = id.typeId() == QMetaType::LongLong
                                                            ? BlobMirror::relativePath(id.toLongLong())
                                                            : std::nullopt;
                if (!relative)
                    return revert("Invalid blob row in %s", qUtf8Printable(listPath));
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
                const QString source = mirrorPath + QLatin1Char('/') + *relative;
                switch (BlobMirror::restore(mirror.get(), blobFolder, id.toLongLong(), expectation)) {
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
    if (m_filesOnly && !m_oldStyle) {
        report(StatusClassWarning, "New-style backups don't support the --files-only option");
        m_filesOnly = false;
    }

    if (m_filesOnly)
        m_noDatabase = true;
    else if (!findDatabaseFiles())
        return false;

    if (m_oldStyle) {
        if (!m_databaseOnly && m_info.value(QStringLiteral("fileArchives")).toMap().isEmpty()) {
            report(StatusClassWarning, "Missing archived files: reverting to database-only restore");
            m_databaseOnly = true;
        }
        if (m_noDatabase && m_databaseOnly)
            return refuse("--files-only and --database-only cannot be used at the same time");
    }
    m_backupVersion = backupVersion();

    if (m_databaseOnly) {
        const QString installed = InstalledUtilityVersion();
        if (installed.isEmpty())
            return refuse("Could not determine the version of the installed corvan_utility");
        if (CompareVersionStrings(installed, QLatin1String(UtilityVersion)) > 0)
            return refuse("You must use corvan_utility version %s or later to perform database-only restores "
                          "with this version of Corvan",
                          qUtf8Printable(installed));
        if (CompareVersionStrings(m_backupVersion, QLatin1String(UtilityVersion)) > 0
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
    // A restore without a database of its own takes the cluster the
    // installation's files bring; files without one would replace the
    // practice's data with nothing once the moved installation is deleted.
    if (m_noDatabase && !QFileInfo(InstallationPath(QStringLiteral("data/PG_VERSION"))).isFile())
        return revert("The backup holds neither a database dump nor the files of a database; "
                      "the current installation is kept");
    if (!m_noDatabase) {
        // The oldest packages' utility cannot restore a database on its own.
        const bool byInstalledUtility = m_oldStyle && !m_databaseOnly && !IsDemo()
                                        && m_backupVersion != QLatin1String(OldestPackageVersion);
        if (!(byInstalledUtility ? restoreDatabaseWithInstalledUtility() : restoreDatabase()))
            return false;
    }
    // Older packages carry no blob files of their own.
    if (!m_oldStyle && !restoreBlobFiles())
        return false;

    if (!IsDemo() && !m_databaseOnly) {
        report(StatusClassInformation, "Enabling default autobackup settings...");
        RunCommandSilently(InstalledUtilityPath(),
                           {QStringLiteral("autobackup"), QStringLiteral("--enable-defaults")});
    }

    if (!m_failedSteps.isEmpty()) {
        // The user chose to go on past the errors: the restore ends, and what
        // it replaced stays where it was kept, for whoever looks into them.
        report(StatusClassWarning, "These steps of the restore failed: %s",
               qUtf8Printable(m_failedSteps.join(QStringLiteral("; "))));
        if (!m_temporary.isEmpty())
            report(StatusClassWarning, "The previous installation is kept in %s",
                   qUtf8Printable(m_temporary));
        m_temporary.clear();
    } else {
        report(StatusClassInformation, "Deleting old files...");
    }
    finish(false);
    // The restore that ran this one ends with the only final report.
    if (!m_forParent)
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
        if (!MoveFilesAndAbort(m_moved, RestoreRecord::TemporaryPathKey, RestoreRecord::OriginalPathKey,
                               true)) {
            keepTemporary = true;
            report(StatusClassError, "Could not put the previous files back; they are kept in %s",
                   qUtf8Printable(m_temporary));
        } else {
            // Back whether or not its server runs: a stopped server still
            // starts at the next system start.
            PutBackServerUnitAndAnnouncement(state());
            if (m_serverWasRunning && !startServer())
                report(StatusClassError, "Could not start the previous server");
        }
        report(StatusClassInformation, "Restore process failed");
    }
    DeleteFiles(m_scratch);
    if (!keepTemporary && !m_temporary.isEmpty())
        RemovePathRecursively(m_temporary);
    // A record whose files could not be put back stays, so that the next
    // run tries again and no start serves what this restore left.
    if (!keepTemporary)
        m_record.end();
}

} // namespace

bool RunRestoreCommand(MessageHandler *handler, const CommandOptions &options)
{
    RestoreRun run(handler, options);
    return run.run();
}
