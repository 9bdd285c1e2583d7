/*
 * Maps a package folder to the paths inside it, recognises the names that belong there, and gives
 * the tree its owner and modes. The listing of finished snapshots filters folder names by pattern,
 * reads the information file of each match and keeps those with a valid finish date. The
 * permission walk passes its root and its failure flag to the nftw callback through thread-local
 * variables, so both must be set before the walk starts. The callback then derives each item's
 * mode from its path relative to the package.
 */
#include "BackupPackage.h"

#include "support/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mode an item of the package gets; its path relative to the package.
mode_t modeFor(const QStringList &parts, bool folder, bool executable)
{
    const auto open = [&] { return folder || executable ? mode_t(0755) : mode_t(0644); };
    const auto closed = [&] { return folder || executable ? mode_t(0700) : mode_t(0600); };
    if (parts.isEmpty())
        return 0755;
    // Items beside Contents are private to the owner.
    if (parts.first() != QLatin1String("Contents"))
        return closed();
    if (parts.size() == 1)
        return 0755;
    // Other entries of Contents stay readable by everyone, at any depth.
    if (!BackupPackage::isPackageData(parts.at(1)))
        return open();
    // The remaining package data, such as FileArchives and Blobs, is for the owner alone.
    if (parts.at(1) != QLatin1String("Snapshots"))
        return closed();
    // Contents/Snapshots and each snapshot folder.
    if (parts.size() <= 3)
        return folder ? 0755 : 0600;
    // For Contents/Snapshots/12/name, two file names are opened to other users; any other name,
    // and anything deeper, falls through to 0700 or 0600.
    if (parts.size() == 4 && !folder) {
        if (parts.at(3) == BackupPackage::SnapshotInfoFileName)
            return 0644;
        if (parts.at(3) == BackupPackage::UtilityFileName)
            return 0755;
    }
    return closed();
}

// nftw gives its callback no user data.
thread_local QString walkRoot;
// Collects failures of single items, since the callback returns 0 even then and the walk goes on
// to the rest.
thread_local bool walkFailed;

int secureItem(const char *path, const struct stat *status, int type, struct FTW *)
{
    // Changes a link itself, not what it points to.
    if (::lchown(path, 0, 0) != 0)
        walkFailed = true;
    // chmod follows links, so going on would change the mode of a target that may lie outside the
    // package.
    if (type == FTW_SL || type == FTW_SLN)
        return 0;
    // The package folder itself comes out as ".", which becomes the empty list that modeFor
    // answers with 0755.
    const QString relative = QDir(walkRoot).relativeFilePath(QFile::decodeName(path));
    const QStringList parts =
        relative == QLatin1String(".") ? QStringList() : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const bool folder = type == FTW_D || type == FTW_DP || type == FTW_DNR;
    const mode_t mode = modeFor(parts, folder, (status->st_mode & S_IXUSR) != 0);
    if (::chmod(path, mode) != 0)
        walkFailed = true;
    return 0;
}

} // namespace

// Cleaning drops a trailing slash, so the other paths can be built by plain appending.
BackupPackage::BackupPackage(const QString &path)
    : m_path(QDir::cleanPath(path))
{ }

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
    // Q_ASSERT does nothing in release builds, so callers must have checked the ID before.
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
    // "12" matches, "0" and "012" do not. Nine digits at most keep the number within 32 bits.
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
    // Lower case only, unlike the UUID pattern, which takes both.
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(text).hasMatch();
}

bool BackupPackage::isArchiveKey(const QString &key)
{
    if (key == InstallationArchiveName)
        return true;
    // Empty parts are kept, so a doubled slash gives three parts and the key is refused.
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QVariant value = PropertyList::parse(file.readAll());
    // Without this check toMap() would turn a failed parse into an empty map, which looks like an
    // empty dictionary.
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

bool BackupPackage::isFinished(const QVariantMap &snapshotInfo)
{
    const QVariant finish = snapshotInfo.value(QStringLiteral("backupFinishDate"));
    // A missing key or a date stored as text counts as unfinished.
    return finish.typeId() == QMetaType::QDateTime && finish.toDateTime().isValid();
}

QStringList BackupPackage::finishedSnapshotIDs() const
{
    QStringList finished;
    const QStringList names =
        QDir(snapshotsPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : names) {
        if (!isSnapshotID(name))
            continue;
        const std::optional<QVariantMap> info = readSnapshotInfo(snapshotPath(name));
        if (info && isFinished(*info))
            finished.append(name);
    }
    // Sorted by number, since as text "10" would come before "9".
    std::sort(finished.begin(), finished.end(),
              [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
    return finished;
}

bool BackupPackage::securePermissions() const
{
    walkRoot = m_path;
    walkFailed = false;
    const bool walked = ::nftw(QFile::encodeName(m_path).constData(), secureItem, 32, FTW_PHYS) == 0;
    // The nftw result covers the walk itself, the flag the items whose owner or mode could not be
    // set.
    return walked && !walkFailed;
}
