#include "RestoreRecord.h"

#include "ServerAnnouncement.h"
#include "ServerControl.h"
#include "ServerFiles.h"
#include "ServerUnit.h"
#include "UtilityEnvironment.h"

#include "services/StatusReports.h"
#include "support/PropertyList.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const QByteArray &data)
{
    QFile file;
    return file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)
           && file.write(data) == data.size() && file.flush();
}

// Puts back what the record says was moved aside; true when nothing of the
// previous state is left outside its place.
bool putBack(const QVariantMap &state)
{
    bool ok = true;
    QStringList originals;
    for (const QVariant &entry : state.value(QStringLiteral("movedFiles")).toList()) {
        const QString original = entry.toMap().value(RestoreRecord::OriginalPathKey).toString();
        const QString saved = entry.toMap().value(RestoreRecord::TemporaryPathKey).toString();
        originals.append(original);
        // Not moved yet: the original is still in its place.
        if (original.isEmpty() || saved.isEmpty() || !PathExists(saved))
            continue;
        if (!RemovePathRecursively(original)
            || ::rename(QFile::encodeName(saved).constData(), QFile::encodeName(original).constData()) != 0)
            ok = false;
    }
    if (!ok)
        return false;
    // What the restore made where nothing was before.
    for (const QVariant &folder : state.value(QStringLiteral("restoredFolders")).toList()) {
        if (!originals.contains(folder.toString()))
            RemovePathRecursively(folder.toString());
    }
    for (const QVariant &folder : state.value(QStringLiteral("scratchFolders")).toList())
        RemovePathRecursively(folder.toString());
    RemovePathRecursively(state.value(QStringLiteral("tempDirPath")).toString());
    return true;
}

} // namespace

QString RestoreRecord::path()
{
    return InstallationPath() + QStringLiteral(".restore.plist");
}

bool RestoreRecord::isHeld()
{
    const UniqueDescriptor record(
        ::open(QFile::encodeName(path()).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return record.isValid() && ::flock(record.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

bool RestoreRecord::write(const QVariantMap &state)
{
    const std::optional<QByteArray> data = PropertyList::serialize(state, PropertyList::Format::Xml);
    if (!data)
        return false;
    // The new record is locked before it takes the old one's place, so that
    // no one ever finds it unheld while this restore runs.
    const QString partial = path() + QStringLiteral(".new");
    const QByteArray partialName = QFile::encodeName(partial);
    ::unlink(partialName.constData());
    UniqueDescriptor file(
        ::open(partialName.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.isValid() || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0 || !writeAll(file.get(), *data)
        || ::fsync(file.get()) != 0
        || ::rename(partialName.constData(), QFile::encodeName(path()).constData()) != 0) {
        ::unlink(partialName.constData());
        return false;
    }
    m_lock = std::move(file);
    return true;
}

void RestoreRecord::end()
{
    if (m_lock.isValid())
        ::unlink(QFile::encodeName(path()).constData());
    m_lock = UniqueDescriptor();
}

void PutBackServerUnitAndAnnouncement(const QVariantMap &state)
{
    if (state.value(RestoreRecord::UnitInstalledKey).toBool())
        InstallServerUnit();
    if (state.value(RestoreRecord::AnnouncedKey).toBool() && !IsDemo())
        InstallServerAnnouncement();
}

UnfinishedRestore RecoverUnfinishedRestore()
{
    const QByteArray name = QFile::encodeName(RestoreRecord::path());
    UniqueDescriptor record(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!record.isValid())
        return errno == ENOENT ? UnfinishedRestore::None : UnfinishedRestore::Kept;
    if (::flock(record.get(), LOCK_EX | LOCK_NB) != 0)
        return UnfinishedRestore::Running;
    // The running restore may have replaced its record meanwhile.
    struct stat opened;
    struct stat current;
    if (::fstat(record.get(), &opened) != 0 || ::stat(name.constData(), &current) != 0
        || opened.st_ino != current.st_ino || opened.st_dev != current.st_dev)
        return UnfinishedRestore::Running;

    const std::optional<QByteArray> data =
        FolderDescriptors::readRegularFile(RestoreRecord::path(), 16 << 20);
    const QVariantMap state = data ? PropertyList::parse(*data).toMap() : QVariantMap();
    const QString saved = state.value(QStringLiteral("tempDirPath")).toString();
    ReportStatus(nullptr, StatusClassWarning, 0,
                 "A restore did not finish; putting back the previous installation from %s",
                 qUtf8Printable(saved));

    // The half-restored server goes first: it must not serve, and its
    // files are about to go.
    if (state.isEmpty() || !StopServer() || !putBack(state)) {
        ReportStatus(
            nullptr, StatusClassError, 0,
            "Could not put back the installation that an unfinished restore replaced; it is kept in %s "
            "(record: %s). The server will not be started until it is put back.",
            qUtf8Printable(saved.isEmpty() ? QStringLiteral("(unknown)") : saved),
            qUtf8Printable(RestoreRecord::path()));
        return UnfinishedRestore::Kept;
    }
    PutBackServerUnitAndAnnouncement(state);
    ::unlink(name.constData());
    ReportStatus(nullptr, StatusClassInformation, 0, "The previous installation is back in %s",
                 qUtf8Printable(InstallationPath()));
    if (state.value(QStringLiteral("serverWasRunning")).toBool() && !StartServer(nullptr))
        ReportStatus(nullptr, StatusClassError, 0, "Could not start the previous server");
    return UnfinishedRestore::Recovered;
}
