/*
 * Looks at a path without following a link in its last place, and hands out the content only while
 * the same ordinary file is still there. inspect() records the device and inode it finds; open()
 * compares them with the descriptor it has just opened. openFile() and readAll() build on open(),
 * so they pass through the same checks and report the same refusals.
 */
#include "support/CheckedFile.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

QDateTime dateOf(const struct statx_timestamp &stamp)
{
    // Fractions of a millisecond are cut off: 5 s and 987654321 ns become 5987 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(stamp.tv_sec) * 1000 + stamp.tv_nsec / 1000000);
}

CheckedFile::Refusal refusalOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return CheckedFile::Refusal::None;
    if (S_ISLNK(mode))
        return CheckedFile::Refusal::Link;
    if (S_ISDIR(mode))
        return CheckedFile::Refusal::Folder;
    return CheckedFile::Refusal::Special;
}

void say(CheckedFile::Refusal *refusal, CheckedFile::Refusal value)
{
    if (refusal)
        *refusal = value;
}

} // namespace

std::optional<CheckedFile> CheckedFile::inspect(const QString &path, Refusal *refusal)
{
    // Set ahead of the early returns, so an empty path and any failure of statx both report
    // Missing.
    say(refusal, Refusal::Missing);
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    struct statx status
    {
    };
    // The link itself, never what it points to.
    if (::statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
                STATX_BASIC_STATS | STATX_BTIME, &status)
        != 0)
        return std::nullopt;
    const Refusal kind = refusalOfMode(status.stx_mode);
    if (kind != Refusal::None) {
        say(refusal, kind);
        return std::nullopt;
    }
    if (::access(name.constData(), R_OK) != 0) {
        say(refusal, Refusal::Unreadable);
        return std::nullopt;
    }
    CheckedFile file;
    file.m_path = path;
    file.m_device = makedev(status.stx_dev_major, status.stx_dev_minor);
    file.m_inode = status.stx_ino;
    file.m_size = qint64(status.stx_size);
    file.m_modified = dateOf(status.stx_mtime);
    // Not every file system records a birth time; without one m_birth keeps its default value.
    if (status.stx_mask & STATX_BTIME)
        file.m_birth = dateOf(status.stx_btime);
    say(refusal, Refusal::None);
    return file;
}

CheckedFile::Refusal CheckedFile::refusalOf(const QString &path)
{
    Refusal refusal = Refusal::None;
    inspect(path, &refusal);
    return refusal;
}

QString CheckedFile::fileName() const
{
    return QFileInfo(m_path).fileName();
}

UniqueDescriptor CheckedFile::open(Refusal *refusal) const
{
    // Not following a link, and not waiting for a writer should a pipe
    // have taken the file's place.
    UniqueDescriptor descriptor(::open(QFile::encodeName(m_path).constData(),
                                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!descriptor.isValid()) {
        // O_NOFOLLOW makes a link in the last place fail with ELOOP.
        say(refusal, errno == ELOOP    ? Refusal::Link
                     : errno == ENOENT ? Refusal::Missing
                                       : Refusal::Unreadable);
        return {};
    }
    struct stat status
    {
    };
    if (::fstat(descriptor.get(), &status) != 0) {
        say(refusal, Refusal::Unreadable);
        return {};
    }
    // The type is tested again on the descriptor, since a folder or a pipe now at the path can be
    // opened for reading too.
    if (const Refusal kind = refusalOfMode(status.st_mode); kind != Refusal::None) {
        say(refusal, kind);
        return {};
    }
    // A file renamed over the path has another inode and is refused as Unreadable. One edited in
    // place keeps its inode and is opened, though the recorded size and date may then be out of
    // date.
    if (status.st_dev != m_device || status.st_ino != m_inode) {
        say(refusal, Refusal::Unreadable);
        return {};
    }
    // Reads of an ordinary file wait for the disk as usual.
    const int flags = ::fcntl(descriptor.get(), F_GETFL);
    if (flags < 0 || ::fcntl(descriptor.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        say(refusal, Refusal::Unreadable);
        return {};
    }
    say(refusal, Refusal::None);
    return descriptor;
}

std::unique_ptr<QFile> CheckedFile::openFile(Refusal *refusal) const
{
    UniqueDescriptor descriptor = open(refusal);
    if (!descriptor.isValid())
        return nullptr;
    auto file = std::make_unique<QFile>();
    if (!file->open(descriptor.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        say(refusal, Refusal::Unreadable);
        return nullptr;
    }
    // The QFile closes the descriptor from here on; without this, it would be closed twice.
    descriptor.release();
    return file;
}

QByteArray CheckedFile::readAll(Refusal *refusal) const
{
    const std::unique_ptr<QFile> file = openFile(refusal);
    if (!file)
        return {};
    QByteArray data = file->readAll();
    // A null array stands for a refusal, so an empty file gives an empty array that is not null.
    if (data.isNull())
        data = QByteArray("");
    return data;
}
