// The backup command: one snapshot of the practice database, its blob files
// and the server installation, added to a backup package.

#include "BlobMirror.h"
#include "BlobUnlinkLock.h"
#include "CommandReport.h"
#include "ServerControl.h"
#include "ServerFiles.h"
#include "ServerSessions.h"
#include "TarArchive.h"
#include "UtilityCommands.h"
#include "UtilityEnvironment.h"
#include "backup/BackupPackage.h"

#include "database/QDSession.h"
#include "platform/BackupExclusion.h"
#include "services/FileNames.h"
#include "services/MessageHandler.h"
#include "services/ServicesClient.h"
#include "services/ServicesClientResponse.h"
#include "services/StatusReports.h"
#include "services/TemporaryItems.h"
#include "support/Decimal.h"
#include "support/FileHash.h"
#include "support/PropertyList.h"
#include "support/Timestamp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString BackupsRoot = QStringLiteral("/var/lib/corvan");

QString backupsRootPath()
{
    return SystemPath(BackupsRoot);
}

// Lies beside the packages, not in them, and lists the runs of different packages together.
QString historyPath()
{
    return SystemPath(BackupsRoot + QStringLiteral("/Backup History"));
}

// A value of a result row as a property list holds it: timestamps become
// dates (the server's wall-clock time taken as local time), decimals numbers.
QVariant propertyListValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Timestamp>())
        return value.value<Timestamp>().toLocalDateTime().toUTC();
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toDouble();
    // The integer types listed here are widened to one 64-bit type, so that the property list has
    // a single kind of whole number.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::LongLong:
        return QVariant(value.toLongLong());
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QDate:
        // Noon local time keeps the calendar day through the change to UTC for offsets below
        // twelve hours: at two hours east of UTC, 5 March becomes 5 March 10:00 UTC, where
        // midnight would have become 4 March.
        return QDateTime(value.toDate(), QTime(12, 0)).toUTC();
    default:
        return value;
    }
}

QVariantMap propertyListRow(const QVariantMap &row)
{
    QVariantMap converted;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        // A property list has no null, so a column without a value is left out, and a reader has
        // to treat a missing key as null.
        if (it.value().isValid())
            converted.insert(it.key(), propertyListValue(it.value()));
    }
    return converted;
}

// Serializes first and writes afterwards, so a value the format cannot hold leaves an existing
// file untouched. The problem text is set on failure only, and a caller that passes a default text
// keeps it otherwise.
bool writePropertyList(const QVariant &list, const QString &path, PropertyList::Format format, mode_t mode,
                       QString *problem = nullptr)
{
    QDError error;
    const std::optional<QByteArray> data = PropertyList::serialize(list, format, &error);
    if (!data) {
        if (problem)
            *problem = error.description();
        return false;
    }
    if (!WriteFileAtomically(path, *data, mode)) {
        if (problem)
            *problem = QStringLiteral("could not write %1").arg(path);
        return false;
    }
    return true;
}

// Sets the access and modification times to now; a failure is ignored.
void touch(const QString &path)
{
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0);
}

// Moves the file to the destination; a copy when they lie on different file
// systems.
bool moveFile(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // The copy is made under another name in the destination's folder and then renamed, so the
    // destination does not show up half-copied.
    const QString partial = to + QStringLiteral(".partial");
    // QFile::copy refuses to overwrite, so a leftover of an interrupted move has to go first.
    QFile::remove(partial);
    if (!QFile::copy(from, partial)
        || ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(partial);
        return false;
    }
    // The source goes last: an interruption before this leaves two files rather than none.
    QFile::remove(from);
    return true;
}

// A snapshot folder's number as the names are read when numbering: the
// leading digits, as a C string-to-integer conversion reads them ("5.old"
// counts as 5), 0 when there are none.
qlonglong leadingNumber(const QString &name)
{
    // Kept in a variable because the conversion reads from its buffer.
    const QByteArray text = name.toUtf8();
    return std::strtoll(text.constData(), nullptr, 10);
}

// The six X are replaced when the folder is made. removeAbandonedWorkFolders counts on exactly six
// at the end, so a change of the template has to keep that number.
constexpr char WorkFolderTemplate[] = "corvan.XXXXXX";

// Work folders that a killed backup left in the folder: this user's own,
// made from the work folder template, that no running backup holds.
void removeAbandonedWorkFolders(const QString &folder)
{
    const UniqueDescriptor parent = FolderDescriptors::openFolder(folder);
    if (!parent.isValid())
        return;
    const QString prefix = QString::fromLatin1(WorkFolderTemplate).chopped(6);
    for (const QString &name : FolderDescriptors::entryNames(parent.get()).value_or(QStringList())) {
        // The fixed part "corvan." has 7 characters, so a candidate has 13: "corvan.a1B2c3" is
        // looked at, "corvan.conf" is not.
        if (!name.startsWith(prefix) || name.size() != prefix.size() + 6)
            continue;
        // A symbolic link or a plain file of that name fails to open here and is passed over.
        const UniqueDescriptor work(::openat(parent.get(), QFile::encodeName(name).constData(),
                                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat status;
        // A lock taken with flock ends with the process that held it, so the folder of a killed
        // backup can be locked here, while that of a running one cannot. The call does not wait,
        // and the lock obtained is kept during the removal.
        if (!work.isValid() || ::fstat(work.get(), &status) != 0 || status.st_uid != ::geteuid()
            || ::flock(work.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        RemovePathRecursively(QDir(folder).filePath(name));
    }
}

// One backup from the options to the notification, used for a single call of run(). The stages
// share the package, the snapshot info and two database locks through the fields. Once the info
// exists, most endings go through finish(), which gives the locks back, removes the work folder
// and records the outcome.
class BackupRun
{
public:
    // The options are kept by reference and have to outlive the object.
    BackupRun(MessageHandler *handler, const CommandOptions &options)
        : m_handler(handler)
        , m_options(options)
        , m_reference(options.contains(QStringLiteral("reference")))
        , m_databaseOnly(options.contains(QStringLiteral("database-only")))
    { }

    bool run();

private:
    template<typename... Arguments>
    void report(qint64 statusClass, const char *format, Arguments... arguments)
    {
        ReportCommandStatus(m_handler, statusClass, format, arguments...);
    }
    // Reports the error and winds the run up. The result is false in every case, so a stage can
    // write "return fail(...)" and its caller needs no more than to return false itself; calling
    // finish() again would repeat the clean-up and the records.
    template<typename... Arguments> bool fail(const char *format, Arguments... arguments)
    {
        report(StatusClassError, format, arguments...);
        return finish(true);
    }
    // Dropping the info first makes finish() skip both the history entry and the notification. It
    // suits failures at which there is no snapshot to tell of yet.
    template<typename... Arguments> bool failWithoutInfo(const char *format, Arguments... arguments)
    {
        m_info.reset();
        return fail(format, arguments...);
    }

    bool prepareFolder(const QString &folder);
    bool installRestoreApplication();
    bool lockBlobTable();
    bool saveBlobList(const QString &snapshot);
    bool archiveInstallation(const QString &snapshot);
    bool copyBlobFiles();
    bool finish(bool failed);

    MessageHandler *m_handler;
    const CommandOptions &m_options;
    // A reference run writes the schema as plain SQL into snapshot 1 and leaves out the blobs, the
    // restore application, the history and the notification.
    const bool m_reference;
    // Leaves out the utility's copy and the installation's archive. The blob files are still
    // copied unless skip-blobs is given too.
    const bool m_databaseOnly;
    // Empty until run() has settled the destination; the stages dereference it without a check.
    std::optional<BackupPackage> m_package;
    // Doubles as a switch: finish() writes the history and sends the notification when it holds a
    // value.
    std::optional<QVariantMap> m_info;
    // Empty until the work folder exists, so finish() knows whether there is something to remove.
    QString m_temporary;
    // Held while the backup runs: the next backup removes only work folders
    // nobody holds.
    UniqueDescriptor m_temporaryLock;
    // Stays empty in a reference run, which has no blob folder to name.
    QString m_databaseUUID;
    // Taken in saveBlobList and given back after copyBlobFiles, thus longer than the table lock.
    std::unique_ptr<BlobUnlinkLock> m_unlinkLock;
    // Ends the sessions that keep the blob table's lock out.
    std::unique_ptr<QDSession> m_lockHelper;
    // True while the main session has a transaction open that holds the blob table's lock until
    // the dump; finish() rolls it back if the run ends before that.
    bool m_tableLocked = false;
};

// Makes the folder the package lies in. It runs before the collecting of reports begins, so its
// failures return false directly and not through finish().
bool BackupRun::prepareFolder(const QString &folder)
{
    // The added slash keeps a neighbour such as "/var/lib/corvan-old" from counting as a folder
    // inside the root.
    const bool ours = folder == backupsRootPath() || folder.startsWith(backupsRootPath() + QLatin1Char('/'));
    if (PathExists(folder) && !QFileInfo(folder).isDir()) {
        report(StatusClassError, "%s is a file, not a directory", qUtf8Printable(folder));
        return false;
    }
    if (!PathExists(folder)) {
        report(StatusClassInformation, "Creating directory: %s", qUtf8Printable(folder));
        if (!MakeDirectoryPath(folder, 0700)) {
            report(StatusClassError, "Could not create directory %s", qUtf8Printable(folder));
            return false;
        }
    }
    // The system's backup folders are root's; the packages in them guard
    // their own contents.
    if (ours) {
        // Walks up from the folder to the root of the backups, both included: first
        // "/var/lib/corvan/Backups", then "/var/lib/corvan".
        for (QString path = folder;; path = QFileInfo(path).path()) {
            (void)::chown(QFile::encodeName(path).constData(), 0, 0);
            (void)::chmod(QFile::encodeName(path).constData(), 0755);
            // The comparison of lengths stops the walk even if the paths never become equal, so
            // the folders above keep their owner and mode.
            if (path == backupsRootPath() || path.size() <= backupsRootPath().size())
                break;
        }
    }
    return true;
}

// Unpacks the stored application in the work folder and then moves its entries into the package
// one by one, so a broken archive is noticed before the package is changed.
bool BackupRun::installRestoreApplication()
{
    QFile stored(QStringLiteral(":/server/CorvanRestore.tar.bz2"));
    const QString archive = QDir(m_temporary).filePath(QStringLiteral("CorvanRestore.tar.bz2"));
    const QString unpacked = QDir(m_temporary).filePath(QStringLiteral("restore-application"));
    // Receives the archive's top folder, which has to be the expected one because the moves below
    // start from its Contents.
    QString top;
    if (!stored.open(QIODevice::ReadOnly) || !WriteFileAtomically(archive, stored.readAll(), 0600)
        || !MakeDirectoryPath(unpacked, 0700) || !TarArchive::extract(archive, unpacked, &top)
        || top != QLatin1String("CorvanRestore.app"))
        return failWithoutInfo("Could not un-tar CorvanRestore archive");

    const QString contents = m_package->contentsPath();
    // Packages first written with the utility among the application's
    // programs keep that utility beside the snapshots.
    const QString oldUtility = contents + QStringLiteral("/MacOS/corvan_utility");
    // Has to happen before the loop: if the application brings a MacOS folder, the old one is
    // deleted there together with the utility in it.
    if (PathExists(oldUtility)) {
        RemovePathRecursively(contents + QStringLiteral("/corvan_utility"));
        moveFile(oldUtility, contents + QStringLiteral("/corvan_utility"));
    }

    const QDir application(QDir(unpacked).filePath(QStringLiteral("CorvanRestore.app/Contents")));
    // Hidden and System make the listing take in dot files and broken links, which it would
    // otherwise pass over.
    for (const QString &name :
         application.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // The application never replaces what the snapshots keep.
        if (BackupPackage::isPackageData(name))
            continue;
        const QString from = application.filePath(name);
        const QString to = QDir(contents).filePath(name);
        // rename cannot replace a folder that has entries, so the old one is removed first. The
        // work folder lies beside the package, which keeps both names on one file system unless
        // the package is a mount of its own.
        if (!RemovePathRecursively(to)
            || ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            return failWithoutInfo("Could not move %s to %s: %s", qUtf8Printable(from), qUtf8Printable(to),
                                   std::strerror(errno));
    }
    return true;
}

// Locks the blob table in the main session's transaction. saveBlobList calls it twice, because the
// commit between its two parts gives the first lock up. On failure the run is already wound up and
// the caller just returns false.
bool BackupRun::lockBlobTable()
{
    // A transaction left open at a workstation (an upload's, say, or a staff
    // login's at a plain SQL client) keeps the backup out only so long; then
    // its session is ended, from a session of the backup's own while the
    // lock is still asked for.
    if (!m_lockHelper || !m_lockHelper->connected())
        m_lockHelper = OpenDatabaseSession(QLatin1String(PracticeDatabaseName));
    const int wait = LockWaitSeconds();
    // Reported before the outcome is looked at, so the log also names the ended sessions when the
    // lock was not obtained after all.
    int ended = 0;
    const bool locked = LockBlobTableEndingStaffHolders(MainSession(), m_lockHelper.get(), wait, &ended);
    if (ended > 0)
        report(StatusClassWarning,
               "Ended %d database sessions that kept the blob table locked for %d seconds", ended, wait);
    if (locked)
        return true;
    return fail("Could not lock the blob table within %d seconds", 2 * wait);
}

bool BackupRun::saveBlobList(const QString &snapshot)
{
    // The orphans go first, in a transaction of their own: the blob list and
    // the dump are then taken from the same rows, and the files of the
    // orphans are gone before the blob files are copied. The file clean-up
    // takes the unlink gate in share mode like every unlinking function, so
    // it runs before the backup holds the gate.
    if (!lockBlobTable())
        return false;
    // A database that lacks the function skips the step instead of failing the backup.
    if (FunctionExists(QStringLiteral("delete_orphaned_blobs")))
        CorvanCommand(QStringLiteral("SELECT delete_orphaned_blobs()"));
    if (FunctionExists(QStringLiteral("unlink_orphaned_fslos")))
        CorvanCommand(QStringLiteral("SELECT unlink_orphaned_fslos()"));
    // PostgreSQL keeps a table lock until the transaction ends, so this also releases the lock
    // taken above. It makes the deletions final before the backup waits for the unlink lock.
    CorvanCommand(QStringLiteral("COMMIT"));

    // From here until the blob files are copied no blob file goes.
    m_unlinkLock = std::make_unique<BlobUnlinkLock>(OpenDatabaseSession(QLatin1String(PracticeDatabaseName)),
                                                    LockWaitSeconds());
    // Asked before held(), so that a wait that ran out gets the message about another session and
    // other failures the general one.
    if (m_unlinkLock->timedOut())
        return fail("Could not acquire FSLO_UNLINK lock within %d seconds: another database session holds it",
                    LockWaitSeconds());
    if (!m_unlinkLock->held())
        return fail("Could not acquire FSLO_UNLINK lock");

    // Held until the dump is complete: no blob row changes meanwhile.
    if (!lockBlobTable())
        return false;
    // Set for this second lock and not for the first, since it is the one that outlasts the
    // method; run() commits it after the dump.
    m_tableLocked = true;

    // Read under the table lock, so the list shows the same rows as the dump that follows.
    const std::optional<QList<QVariantMap>> rows =
        ResultsArrayForQuery(QStringLiteral("SELECT * FROM blob ORDER BY row_id"));
    QVariantList list;
    for (const QVariantMap &row : rows.value_or(QList<QVariantMap>()))
        list.append(propertyListRow(row));
    // This text stands when the query failed, because the write is then not tried; a failed write
    // replaces it with its own. An empty table is no failure and saves an empty list.
    QString problem = QStringLiteral("could not read the table blob");
    if (!rows
        || !writePropertyList(list, QDir(snapshot).filePath(BackupPackage::BlobListFileName),
                              PropertyList::Format::Binary, 0600, &problem))
        return fail("Could not save %s file: error = %s", qUtf8Printable(BackupPackage::BlobListFileName),
                    qUtf8Printable(problem));
    return true;
}

// Archives the installation into the snapshot and then, except in a reference run, tries to put
// the archive under its MD5 digest in the package's common folder. Snapshots whose archives have
// equal bytes thus share one file.
bool BackupRun::archiveInstallation(const QString &snapshot)
{
    const QString source = InstallationPath();
    report(StatusClassInformation, "Archiving %s...", qUtf8Printable(source));
    const QString name = BackupPackage::InstallationArchiveName;
    const QString own = QDir(snapshot).filePath(name);
    // Not the cluster (it is in the dump), not the server's socket, not a
    // restore's saved data folder.
    if (!TarArchive::create(own, QFileInfo(source).path(), QFileInfo(source).fileName(),
                            {QStringLiteral("data"), QStringLiteral("run"), QStringLiteral("restore.*")}))
        return fail("Could not archive the %s directory", qUtf8Printable(source));
    (void)::chmod(QFile::encodeName(own).constData(), 0600);

    // Tells where the archive lies: the plain name means in the snapshot itself, digest/name means
    // in the common folder.
    QString key = name;
    const std::optional<QString> digest = TGDFileHashCreateWithPath(own, 1 << 20, TGDFileHashAlgorithmMD5);
    // The digest becomes a folder name, hence the check of its form.
    if (!m_reference && digest && BackupPackage::isMD5(*digest)) {
        const QString sharedFolder = QDir(m_package->fileArchivesPath()).filePath(*digest);
        const QString shared = QDir(sharedFolder).filePath(name);
        // The stored archive is hashed again before the new one is given up for it. If it has been
        // damaged, the next branch replaces it with the new one.
        if (PathExists(shared)
            && TGDFileHashCreateWithPath(shared, 1 << 20, TGDFileHashAlgorithmMD5) == digest) {
            // An equal archive is already stored, so the snapshot needs no copy of its own.
            QFile::remove(own);
            key = *digest + QLatin1Char('/') + name;
        } else if (MakeDirectoryPath(sharedFolder, 0700) && RemovePathRecursively(shared)
                   && moveFile(own, shared)) {
            key = *digest + QLatin1Char('/') + name;
        } else {
            // Not fatal: the key still holds the plain name, which points to the archive in the
            // snapshot. The error number is saved first because later calls may change it.
            const int failure = errno;
            qWarning("corvan_utility could not copy %s with error: %s", qUtf8Printable(own),
                     std::strerror(failure));
            // Takes away what may lie under the digest, so the common folder keeps no archive that
            // failed the check.
            RemovePathRecursively(shared);
        }
    }
    // Maps the archive's place to the folder it was made from.
    m_info->insert(QStringLiteral("fileArchives"), QVariantMap {{key, source}});
    return true;
}

// Brings the package's blob folder for this database up to date. It relies on the unlink lock from
// saveBlobList, so that files named in the blob list do not go while they are copied.
bool BackupRun::copyBlobFiles()
{
    // An installation without this folder has nothing to copy, which is a success.
    const QString fslo = InstallationPath(QStringLiteral("data/fslo"));
    if (!QFileInfo(fslo).isDir())
        return true;
    // A failed connection is not handled here: the query then yields no number and the check of
    // the OID ends the run.
    if (!OpenMainSession())
        qWarning("Cannot connect to database. Backup will fail");
    // The blob files lie in a folder named after the database's OID, for instance data/fslo/16384.
    const qint64 oid =
        SingleValueForQuery(QStringLiteral("SELECT oid FROM pg_database WHERE datname = current_database()"))
            .toLongLong();
    // A missing or unreadable value converts to 0 and is caught here, before it could name a
    // folder.
    if (oid < 1)
        return fail("Could not determine the database OID to back up blobs");
    if (!MakeDirectoryPath(m_package->blobsPath(), 0700))
        return fail("Could not create the Blobs directory in the backup");
    report(StatusClassInformation, "Archiving blobs...");
    // The server account's folder: entered by descriptors from the
    // installation, which is root's, never through a link.
    const UniqueDescriptor installation = FolderDescriptors::openFolder(InstallationPath());
    const UniqueDescriptor blobFolder = FolderDescriptors::openFolderAt(
        installation.get(), QStringLiteral("data/fslo/") + QString::number(oid));
    // Names the folder itself for the case that it cannot be opened; the mirror gets the variable
    // to name what it failed on.
    QString failed = QStringLiteral("data/fslo/") + QString::number(oid);
    if (!blobFolder.isValid()
        || !BlobMirror::update(blobFolder.get(), m_package->blobMirrorPath(m_databaseUUID), &failed))
        return fail("Could not rsync the fslo directory (%s)", qUtf8Printable(failed));
    return true;
}

// Carries the backup out in a fixed order: destination, checks, package, blob list, dump,
// installation, blob files, and the finish date last. The blob table stays locked from the list to
// the end of the dump, and the unlink lock until the blob files are copied, so that rows and files
// belong together.
bool BackupRun::run()
{
    // The destination.
    QString packagePath;
    // The folder that holds the package, or the one to be made when --create-backup-directory is
    // given; that option ends the run once the folder is ready.
    QString folder;
    if (m_options.contains(QStringLiteral("create-backup-directory"))) {
        folder = AbsolutePath(m_options.value(QStringLiteral("create-backup-directory")));
    } else {
        // A path wins over a URL when both are given.
        if (m_options.contains(QStringLiteral("path"))) {
            packagePath = m_options.value(QStringLiteral("path"));
        } else if (m_options.contains(QStringLiteral("url"))) {
            const QUrl url(m_options.value(QStringLiteral("url")));
            if (url.scheme() != QLatin1String("file")) {
                report(StatusClassError, "Unknown backup file URL scheme specified (%s)",
                       qUtf8Printable(url.scheme()));
                return false;
            }
            packagePath = url.toLocalFile();
            // With a slash at the end, "/Backups/X.app/" would yield "/Backups/X.app" as the
            // parent folder below; without it the parent is "/Backups".
            while (packagePath.size() > 1 && packagePath.endsWith(QLatin1Char('/')))
                packagePath.chop(1);
        } else {
            report(StatusClassError, "No backup file URL or path specified");
            return false;
        }
        if (packagePath.isEmpty()) {
            report(StatusClassError, "No backup file URL or path specified");
            return false;
        }
        packagePath = AbsolutePath(packagePath);
        folder = QFileInfo(packagePath).path();
    }
    if (!prepareFolder(folder))
        return false;
    if (m_options.contains(QStringLiteral("create-backup-directory")))
        return true;
    m_package.emplace(packagePath);

    // The snapshot info.
    StartCollectingStatusReports();
    // Taken once, so the UTC date and the local text below name the same moment.
    const QDateTime start = QDateTime::currentDateTime();
    // From here on the info exists, so a failure through fail() is recorded as well.
    m_info = QVariantMap {
        {QStringLiteral("backupType"), m_options.value(QStringLiteral("type"), QStringLiteral("unknown"))},
        {QStringLiteral("path"), packagePath},
        {QStringLiteral("corvanLibraryPath"), InstallationPath()},
        {QStringLiteral("backupStartDate"), start.toUTC()},
        {QStringLiteral("localBackupStartDateString"),
         QLocale::c().toString(start, QStringLiteral("yyyy-MM-dd HH:mm:ss t"))},
        {QStringLiteral("comment"), m_options.value(QStringLiteral("comment"), QStringLiteral(""))},
        {QStringLiteral("computerInfo"), ServicesClient::computerInfo()},
    };

    // A work folder beside the package; those of killed backups go.
    removeAbandonedWorkFolders(folder);
    // Made in the package's parent folder, so that files can be moved into the package by
    // renaming.
    m_temporary = CreateTempDir(folder, QLatin1String(WorkFolderTemplate));
    if (!m_temporary.isEmpty()) {
        // The descriptor carries the lock. It is a field, so the lock lasts until the object goes,
        // which is after finish() has removed the folder.
        m_temporaryLock = FolderDescriptors::openFolder(m_temporary);
        ::flock(m_temporaryLock.get(), LOCK_EX | LOCK_NB);
    }
    if (m_temporary.isEmpty()) {
        report(StatusClassError, "Could not create temporary directory for new backup");
        // Without the info, finish() records nothing about this attempt.
        m_info.reset();
        return finish(true);
    }

    // The server works on this installation's cluster.
    const QString served = DataDirectoryFromServer();
    // Checked by itself, because two paths that cannot be resolved would both be empty and compare
    // equal below.
    if (served.isEmpty())
        return fail("Cannot determine the server's data directory");
    const QString data = InstallationPath(QStringLiteral("data"));
    // Canonical paths are compared, so a data folder reached through a symbolic link still counts
    // as the same one.
    if (QFileInfo(served).canonicalFilePath() != QFileInfo(data).canonicalFilePath()) {
        report(StatusClassWarning, "Database server is not using %s as the data directory",
               qUtf8Printable(data));
        // Ends without finish(): there is no history entry and no notification for a server that
        // works on another cluster.
        RemovePathRecursively(m_temporary);
        return false;
    }

    // What is archived.
    if (!QFileInfo(InstallationPath()).isDir()) {
        ReportStatus(nullptr, StatusClassError, 0, "%s doesn't exist", qUtf8Printable(InstallationPath()));
        RemovePathRecursively(m_temporary);
        return false;
    }

    // The practice record.
    const std::optional<QList<QVariantMap>> practice =
        ResultsArrayForQuery(QStringLiteral("SELECT * FROM practice_data"));
    // A failed query and an empty table both give an empty map, which the next check turns into an
    // error.
    const QVariantMap practiceData = practice && !practice->isEmpty() ? practice->last() : QVariantMap();
    if (!practiceData.value(QStringLiteral("server_version")).isValid()
        || !practiceData.value(QStringLiteral("protocol_version")).isValid())
        return fail("Could not determine server version or protocol version");
    if (!m_reference) {
        // A record without a UUID gets a fresh one, in capitals and without braces.
        m_databaseUUID = practiceData.value(QStringLiteral("database_uuid")).toString();
        if (m_databaseUUID.isEmpty())
            m_databaseUUID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        // The UUID names the package's blob folder.
        if (!BackupPackage::isDatabaseUUID(m_databaseUUID))
            return fail("The database UUID is not a UUID: %s", qUtf8Printable(m_databaseUUID));
        m_info->insert(QStringLiteral("databaseUUID"), m_databaseUUID);
    }
    m_info->insert(QStringLiteral("serverVersion"),
                   propertyListValue(practiceData.value(QStringLiteral("server_version"))));
    m_info->insert(QStringLiteral("protocolVersion"),
                   propertyListValue(practiceData.value(QStringLiteral("protocol_version"))));
    // Either column may be missing from the record; its key is then missing from the info too.
    for (const auto &[column, key] : {std::pair {"installation_id", "installationID"},
                                      std::pair {"installation_uuid", "installationUUID"}}) {
        const QVariant value = practiceData.value(QLatin1String(column));
        if (value.isValid())
            m_info->insert(QLatin1String(key), propertyListValue(value));
    }
    if (!m_reference) {
        QVariantList doctors;
        const std::optional<QList<QVariantMap>> rows = ResultsArrayForQuery(QStringLiteral(
            "SELECT label FROM staff WHERE is_active AND is_doctor AND label IS NOT NULL ORDER BY label"));
        // A failed query leaves the list empty and does not stop the backup.
        for (const QVariantMap &row : rows.value_or(QList<QVariantMap>()))
            doctors.append(propertyListRow(row));
        m_info->insert(QStringLiteral("activeDoctors"), doctors);
    }
    // Set before finish() sends its request through the same shared client.
    ServicesClient::sharedInstance().setPracticeData(propertyListRow(practiceData));

    // The package.
    report(StatusClassInformation, "Creating backup file: %s...", qUtf8Printable(packagePath));
    // Asked before the folder is made, since the answer would be yes afterwards.
    const bool newPackage = !PathExists(packagePath);
    // Here --overwrite means adding to an existing package: the earlier snapshots stay, and the
    // new one gets a number of its own.
    if (!newPackage && !m_options.contains(QStringLiteral("overwrite")))
        return fail("There is already a file at the specified location");
    if (!newPackage && !QFileInfo(packagePath).isDir())
        return fail("%s is a file, not a directory", qUtf8Printable(packagePath));

    // The outer folder is closed to other users, which also bars their way to the more openly set
    // folders within.
    if (!MakeDirectoryPath(packagePath, 0700) || !MakeDirectoryPath(m_package->contentsPath(), 0755))
        return failWithoutInfo("Could not create backup file package directory");
    // The system's own backups leave a package alone while it is being
    // written: a copy of it half-made would be no backup.
    if (newPackage)
        BackupExclusion::exclude(packagePath);

    // The restore application, always the one this utility carries.
    if (!m_reference && !installRestoreApplication())
        return false;

    if (!MakeDirectoryPath(m_package->snapshotsPath(), 0755))
        return failWithoutInfo("Could not create directory %s", qUtf8Printable(m_package->snapshotsPath()));
    // Needed by archiveInstallation when it shares its archive, so runs that do not get there go
    // without it.
    if (!m_reference && !m_databaseOnly && !MakeDirectoryPath(m_package->fileArchivesPath(), 0700))
        return failWithoutInfo("Could not create directory %s",
                               qUtf8Printable(m_package->fileArchivesPath()));

    // The snapshot number: after every folder there, finished or not.
    QString snapshotID = QStringLiteral("1");
    // A reference run keeps number 1 and may fill the same snapshot again.
    if (!m_reference) {
        QString largest;
        if (!GetMaxFileNameInDirectory(&largest, m_package->snapshotsPath()))
            return failWithoutInfo("Could not determine a new snapshot ID");
        // With "7" as the largest name the next is 8, with "5.old" it is 6, and an empty folder
        // gives 1. A negative number counts as 0.
        const qlonglong next = (largest.isNull() ? 0 : qMax(0LL, leadingNumber(largest))) + 1;
        snapshotID = QString::number(next);
        if (!BackupPackage::isSnapshotID(snapshotID))
            return failWithoutInfo("Could not determine a new snapshot ID");
    }
    m_info->insert(QStringLiteral("snapshotID"), snapshotID);

    // Private until the snapshot is complete.
    const QString snapshot = m_package->snapshotPath(snapshotID);
    // A reference run may reuse its folder. Otherwise mkdir has to create it, and it fails on an
    // existing name, so an earlier snapshot is not written over.
    if (m_reference && QFileInfo(snapshot).isDir()) {
        (void)::chmod(QFile::encodeName(snapshot).constData(), 0700);
    } else if (::mkdir(QFile::encodeName(snapshot).constData(), 0700) != 0) {
        return failWithoutInfo("Could not create snapshot directory");
    }
    // Taken back at the very end, so the snapshot of a failed run stays excluded from the system's
    // own backups.
    BackupExclusion::exclude(snapshot);

    // The blob rows, under the blob table's lock and the unlink lock.
    if (!m_reference && ColumnExists(QStringLiteral("row_id"), QStringLiteral("blob"))
        && !saveBlobList(snapshot))
        return false;

    // The utility that can restore this snapshot.
    if (!m_databaseOnly) {
        const QString copy = QDir(snapshot).filePath(BackupPackage::UtilityFileName);
        // When the running program is itself the copy in the snapshot, as can happen with a
        // reference snapshot, removing the copy would take away the source.
        if (QFileInfo(copy).canonicalFilePath() != QFileInfo(ProgramPath()).canonicalFilePath()) {
            report(StatusClassInformation, "Archiving corvan_utility...");
            // QFile::copy does not overwrite, so an older copy has to go first.
            QFile::remove(copy);
            if (ProgramPath().isEmpty() || !QFile::copy(ProgramPath(), copy)
                || ::chmod(QFile::encodeName(copy).constData(), 0755) != 0)
                return fail("Could not copy corvan_utility");
        }
    }

    report(StatusClassInformation, "Saving server configuration information...");
    const QString infoPath = QDir(snapshot).filePath(BackupPackage::SnapshotInfoFileName);
    // This first version has no finish date, which tells the snapshot apart from a complete one
    // until the end. Its result is not looked at; the final write of the same file is checked.
    writePropertyList(*m_info, infoPath, PropertyList::Format::Xml, 0644);

    // Roles, with their password hashes.
    report(StatusClassInformation, "Backing up users and groups...");
    QByteArray globals;
    if (!RunServerTool(QStringLiteral("pg_dumpall"), {QStringLiteral("--globals-only")}, &globals))
        return fail("Could not back up users and groups");
    // Mode 0600, because the text holds the password hashes.
    if (!WriteFileAtomically(QDir(snapshot).filePath(BackupPackage::GlobalsFileName), globals, 0600))
        return fail("Could not back up users and groups");

    // The practice database, written by pg_dump (as the service account)
    // into a file this process opens for it; the dump records the
    // database's own settings too.
    report(StatusClassInformation, "Backing up the corvan database...");
    QStringList dumpArguments;
    QString dumpPath;
    if (m_reference) {
        dumpPath = QDir(snapshot).filePath(BackupPackage::SchemaDumpFileName);
        // Plain SQL without rows.
        dumpArguments = {QStringLiteral("--format"), QStringLiteral("p"), QLatin1String(PracticeDatabaseName),
                         QStringLiteral("--schema-only")};
    } else {
        dumpPath = QDir(snapshot).filePath(BackupPackage::DatabaseDumpFileName);
        // The custom format of pg_dump is compressed and read by pg_restore. --create puts the
        // commands that make the database into the dump.
        dumpArguments = {QStringLiteral("--format"), QStringLiteral("c"), QStringLiteral("--create"),
                         QLatin1String(PracticeDatabaseName)};
        if (IsDebug())
            dumpArguments.append(QStringLiteral("--verbose"));
        // Takes the large objects along.
        dumpArguments.append(QStringLiteral("--blobs"));
    }
    ::unlink(QFile::encodeName(dumpPath).constData());
    // O_EXCL demands a new file, so nothing that turned up under the name after the unlink, a
    // symbolic link included, is written to.
    const UniqueDescriptor dump(::open(QFile::encodeName(dumpPath).constData(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // The fsync comes after the dump and before the snapshot gets its finish date, so a snapshot
    // marked whole has its dump on the disk.
    if (!dump.isValid()
        || !RunServerTool(QStringLiteral("pg_dump"), dumpArguments, nullptr,
                          {QString(), FolderDescriptors::descriptorPath(dump.get())})
        || ::fsync(dump.get()) != 0)
        return fail("Could not back up the corvan database");

    // The dump is complete: blob rows may change again.
    if (m_tableLocked) {
        // Ends the transaction that held the table lock. The unlink lock stays, so a blob deleted
        // from now on still has its file when the files are copied.
        CorvanCommand(QStringLiteral("COMMIT"));
        // Otherwise finish() would send a rollback for a transaction that is over.
        m_tableLocked = false;
    }

    // The installation.
    if (m_databaseOnly)
        m_info->insert(QStringLiteral("fileArchives"),
                       QVariantMap {{BackupPackage::InstallationArchiveName, InstallationPath()}});
    else if (!archiveInstallation(snapshot))
        return false;

    // The blob files, while no blob file can be unlinked.
    if (!m_reference && !m_options.contains(QStringLiteral("skip-blobs")) && !copyBlobFiles())
        return false;

    if (m_unlinkLock)
        m_unlinkLock->release();

    report(StatusClassInformation, "Setting the user and group ownership of the backup file...");
    // Done before the finish date is written, so a snapshot marked whole already has its final
    // owner and modes.
    m_package->securePermissions();

    // The finish date marks the snapshot whole; the info is replaced in
    // one step so no reader sees it half-written.
    m_info->insert(QStringLiteral("backupFinishDate"), QDateTime::currentDateTimeUtc());
    QString problem;
    // Unlike the first write this one counts: without it the snapshot on disk would lack its
    // finish date.
    if (!writePropertyList(*m_info, infoPath, PropertyList::Format::Xml, 0644, &problem))
        return fail("Could not save %s file: error = %s", qUtf8Printable(BackupPackage::SnapshotInfoFileName),
                    qUtf8Printable(problem));
    // Reached by a complete snapshot only; the package itself may have been excluded when it was
    // new.
    BackupExclusion::include(snapshot);
    BackupExclusion::include(packagePath);
    // Writing in the folders further down does not change the times of these two, so they are set
    // by hand.
    touch(packagePath);
    touch(folder);

    report(StatusClassInformation, "Backup was completed successfully");
    return finish(false);
}

// Winds up a run, good or failed: locks first, then the work folder, the history and the
// notification. It returns whether the run succeeded; trouble with the history or the notification
// does not change that.
bool BackupRun::finish(bool failed)
{
    // Reached when the run failed between the second table lock and the end of the dump.
    if (m_tableLocked) {
        CorvanCommand(QStringLiteral("ROLLBACK"));
        m_tableLocked = false;
    }
    // Does nothing when the lock was never taken.
    m_unlinkLock.reset();
    if (failed)
        report(StatusClassInformation, "Backup failed");
    // After a failure in debug mode the work folder is kept for a look; a later backup removes it
    // as abandoned.
    if (!m_temporary.isEmpty()) {
        if (failed && IsDebug())
            report(StatusClassInformation, "Not deleting temp directory: %s", qUtf8Printable(m_temporary));
        else
            RemovePathRecursively(m_temporary);
    }
    if (m_reference)
        return !failed;

    // Failed runs are entered too, as long as their info was kept. The history lies in root's
    // folder, so other users skip this.
    if (m_info && IsRoot()) {
        report(StatusClassInformation, "Updating Backup History file");
        QVariantMap history;
        QFile file(historyPath());
        if (file.open(QIODevice::ReadOnly)) {
            const QVariant stored = PropertyList::parse(file.readAll());
            // A missing file, or one that holds something other than a dictionary, starts an empty
            // history.
            if (stored.typeId() == QMetaType::QVariantMap)
                history = stored.toMap();
            file.close();
        }
        QVariantList runs = history.value(QStringLiteral("backupHistory")).toList();
        runs.append(*m_info);
        history.insert(QStringLiteral("backupHistory"), runs);
        MakeDirectoryPath(QFileInfo(historyPath()).path(), 0700);
        // The whole file is written anew with the added run, readable by its owner alone.
        writePropertyList(history, historyPath(), PropertyList::Format::Xml, 0600);
    }

    // Collected after the history was written, so the messages go into the notification and not
    // into the history entry.
    const std::optional<QString> messages = StopCollectingStatusReports();
    if (m_info && messages && !messages->isEmpty())
        m_info->insert(QStringLiteral("messages"), *messages);

    if (m_info) {
        report(StatusClassInformation, "Sending backup notification request");
        QVariantMap preferences;
        QFile file(ServerPreferencesPath());
        // A missing preferences file leaves the map empty, and the request is still sent.
        if (file.open(QIODevice::ReadOnly))
            preferences = PropertyList::parse(file.readAll()).toMap();
        ServicesClient &client = ServicesClient::sharedInstance();
        // Waits for the request to end; a failure gives a warning and leaves the result of the
        // backup as it is.
        if (!client.dispatchRequestSynchronously(client.reportBackupRequestWithInfo(*m_info, preferences)))
            report(StatusClassWarning, "Could not send backup notification request");
    }
    return !failed;
}

} // namespace

// The run object lives for this one call, and its end also closes the helper session and gives up
// the lock on the work folder.
bool RunBackupCommand(MessageHandler *handler, const CommandOptions &options)
{
    BackupRun run(handler, options);
    return run.run();
}
