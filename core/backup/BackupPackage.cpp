/*
 * Finds and reads the snapshots of a backup package and sets the owner and mode of what lies in
 * it. Reads by relative path start from one folder descriptor that is opened on first use and
 * kept, while the static readers take a plain path. Both end in dictionaryOf, which makes a
 * dictionary of the bytes or reports none. The name checks decide which text may become part of a
 * path, and isPackageData also steers the modes that securePermissions gives out.
 */
#include "backup/BackupPackage.h"

#include "support/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mode an item of the package gets; its path relative to the package.
mode_t modeFor(const QStringList &parts, bool folder, bool executable)
{
    // open lets everyone read, closed only the owner. Folders need the execute bit to be entered,
    // and a file keeps it only if it had it, so a second run gives the same modes.
    const auto open = [&] { return folder || executable ? mode_t(0755) : mode_t(0644); };
    const auto closed = [&] { return folder || executable ? mode_t(0700) : mode_t(0600); };
    if (parts.isEmpty())
        return 0755;
    // Whatever lies beside Contents is closed, since nothing marks it as part of the application.
    if (parts.first() != QLatin1String("Contents"))
        return closed();
    if (parts.size() == 1)
        return 0755;
    // Open is the answer for each entry isPackageData does not name. A new kind of backup data
    // directly under Contents must be added there, or its files become readable by everyone.
    if (!BackupPackage::isPackageData(parts.at(1)))
        return open();
    if (parts.at(1) != QLatin1String("Snapshots"))
        return closed();
    // Contents/Snapshots and each snapshot folder.
    if (parts.size() <= 3)
        return folder ? 0755 : 0600;
    // Four parts are a file directly in a snapshot: Contents/Snapshots/3/globals.txt matches
    // neither name and gets 0600. The same name one folder deeper has five parts and is closed
    // too.
    if (parts.size() == 4 && !folder) {
        if (parts.at(3) == BackupPackage::SnapshotInfoFileName)
            return 0644;
        if (parts.at(3) == BackupPackage::UtilityFileName)
            return 0755;
    }
    return closed();
}

// A file's bytes read as a property-list dictionary.
std::optional<QVariantMap> dictionaryOf(const std::optional<QByteArray> &data)
{
    if (!data)
        return std::nullopt;
    const QVariant value = PropertyList::parse(*data);
    // The type is checked first because toMap() turns other types into an empty map, which would
    // pass for a dictionary without entries.
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

} // namespace

BackupPackage::BackupPackage(const QString &path)
    : m_path(QDir::cleanPath(path))
    , m_root(std::make_shared<UniqueDescriptor>())
{ }

int BackupPackage::rootDescriptor() const
{
    // A failed opening leaves the descriptor invalid, so the next call tries again. Copies of this
    // object share m_root and thus the open folder. The number returned still belongs to m_root
    // and must not be closed by the caller.
    if (!m_root->isValid())
        *m_root = FolderDescriptors::openFolder(m_path);
    return m_root->get();
}

UniqueDescriptor BackupPackage::openFolder(const QString &relativePath) const
{
    return FolderDescriptors::openFolderAt(rootDescriptor(), relativePath);
}

UniqueDescriptor BackupPackage::openFile(const QString &relativePath, qint64 maxSize) const
{
    return FolderDescriptors::openRegularFileAt(rootDescriptor(), relativePath, maxSize);
}

std::optional<QByteArray> BackupPackage::readFile(const QString &relativePath, qint64 maxSize) const
{
    return FolderDescriptors::readRegularFileAt(rootDescriptor(), relativePath, maxSize);
}

QString BackupPackage::snapshotRelativePath(const QString &snapshotID)
{
    // Q_ASSERT vanishes in release builds, so the caller has to check the ID before it becomes
    // part of a path.
    Q_ASSERT(isSnapshotID(snapshotID));
    return QStringLiteral("Contents/Snapshots/") + snapshotID;
}

std::optional<QVariantMap> BackupPackage::snapshotInfo(const QString &snapshotID) const
{
    return readDictionary(snapshotRelativePath(snapshotID) + QLatin1Char('/') + SnapshotInfoFileName);
}

std::optional<QVariantMap> BackupPackage::readDictionary(const QString &relativePath) const
{
    return dictionaryOf(readFile(relativePath, MaxInfoFileSize));
}

QString BackupPackage::contentsPath() const
{
    return m_path + QStringLiteral("/Contents");
}

QString BackupPackage::snapshotsPath() const
{
    return contentsPath() + QStringLiteral("/Snapshots");
}

QString BackupPackage::snapshotPath(const QString &snapshotID) const
{
    Q_ASSERT(isSnapshotID(snapshotID));
    return snapshotsPath() + QLatin1Char('/') + snapshotID;
}

QString BackupPackage::fileArchivesPath() const
{
    return contentsPath() + QStringLiteral("/FileArchives");
}

QString BackupPackage::blobsPath() const
{
    return contentsPath() + QStringLiteral("/Blobs");
}

QString BackupPackage::blobMirrorPath(const QString &databaseUUID) const
{
    Q_ASSERT(isDatabaseUUID(databaseUUID));
    return blobsPath() + QLatin1Char('/') + databaseUUID;
}

bool BackupPackage::isSnapshotID(const QString &name)
{
    // The first digit rules out 0 and 03, and nine digits at most keep the number far within the
    // range of the toLongLong() that sorts the IDs.
    static const QRegularExpression pattern(QStringLiteral("^[1-9][0-9]{0,8}$"));
    return pattern.match(name).hasMatch();
}

bool BackupPackage::isDatabaseUUID(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return pattern.match(text).hasMatch();
}

bool BackupPackage::isMD5(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(text).hasMatch();
}

bool BackupPackage::isArchiveKey(const QString &key)
{
    if (key == InstallationArchiveName)
        return true;
    // Splitting must give exactly two parts, so a key with a further slash fails, as does one
    // starting with a slash, whose first part is empty and no digest.
    const QStringList parts = key.split(QLatin1Char('/'));
    return parts.size() == 2 && isMD5(parts.at(0)) && parts.at(1) == InstallationArchiveName;
}

bool BackupPackage::isPackageData(const QString &contentsEntryName)
{
    return contentsEntryName == QLatin1String("Snapshots")
           || contentsEntryName == QLatin1String("FileArchives")
           || contentsEntryName == QLatin1String("Blobs") || contentsEntryName == UtilityFileName;
}

std::optional<QVariantMap> BackupPackage::readSnapshotInfo(const QString &snapshotFolder)
{
    return readDictionaryFile(QDir(snapshotFolder).filePath(SnapshotInfoFileName));
}

std::optional<QVariantMap> BackupPackage::readDictionaryFile(const QString &path)
{
    return dictionaryOf(FolderDescriptors::readRegularFile(path, MaxInfoFileSize));
}

bool BackupPackage::isFinished(const QVariantMap &snapshotInfo)
{
    const QVariant finish = snapshotInfo.value(QStringLiteral("backupFinishDate"));
    // The type is compared because toDateTime() would also parse a string. A missing key gives an
    // invalid variant and counts as unfinished.
    return finish.typeId() == QMetaType::QDateTime && finish.toDateTime().isValid();
}

QStringList BackupPackage::snapshotIDs() const
{
    QStringList ids;
    const UniqueDescriptor snapshots = openFolder(QStringLiteral("Contents/Snapshots"));
    const std::optional<QStringList> names =
        snapshots.isValid() ? FolderDescriptors::entryNames(snapshots.get()) : std::nullopt;
    // A folder that cannot be opened or listed gives an empty list, the same answer as a package
    // without snapshots.
    for (const QString &name : names.value_or(QStringList())) {
        if (isSnapshotID(name))
            ids.append(name);
    }
    // Compared as numbers, 9 comes before 10; as text, 10 would come first.
    std::sort(ids.begin(), ids.end(),
              [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
    return ids;
}

QStringList BackupPackage::finishedSnapshotIDs() const
{
    QStringList finished = snapshotIDs();
    // Each call reads the info file of every snapshot again, so a backup that finished in the
    // meantime is seen. An unreadable info drops its snapshot.
    finished.removeIf([this](const QString &id) {
        const std::optional<QVariantMap> info = snapshotInfo(id);
        return !info || !isFinished(*info);
    });
    return finished;
}

bool BackupPackage::securePermissions() const
{
    return FolderDescriptors::walkPath(
        m_path,
        [](const FolderDescriptors::WalkItem &item) {
            // The owner changes before the mode, so that the former owner can no longer alter the
            // mode once it is set. A link has only its own owner changed and gets no mode.
            bool ok = ::fchownat(item.folder, item.name.constData(), 0, 0, AT_SYMLINK_NOFOLLOW) == 0;
            if (S_ISLNK(item.status.st_mode))
                return ok;
            const mode_t mode = modeFor(item.relativePath, S_ISDIR(item.status.st_mode),
                                        (item.status.st_mode & S_IXUSR) != 0);
            // Refused for an item that became a link since its status was
            // taken: the mode never reaches what a link points to.
            return ::fchmodat(item.folder, item.name.constData(), mode, AT_SYMLINK_NOFOLLOW) == 0 && ok;
        },
        false);
}
