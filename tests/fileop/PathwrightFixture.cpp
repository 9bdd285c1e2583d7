/*
 * Puts files and tar archives on disk for the tests and reads back what a request made of them, as
 * modes, owners, contents or a snapshot of a whole tree. The readers answer a missing item with a
 * value (-1, something empty or a "missing" line) and don't fail the test, so the caller's
 * comparison has to catch it. The writers use gtest's ASSERT, which leaves just the writer itself:
 * the calling test runs on after a failed write.
 */
#include "PathwrightFixture.h"

#include "services/FileOperations.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace PathwrightTest {

QString helperPath()
{
    return QStringLiteral(PATHWRIGHT_TOOL);
}

bool runsAsRoot()
{
    return ::geteuid() == 0;
}

bool perform(const QVariantList &request, bool privileged)
{
    return PerformFileOperationsUsingTool(helperPath(), {}, request, privileged);
}

void writeFile(const QString &path, const QByteArray &contents, mode_t mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
    // The umask applies when the file is created, so the exact mode is set afterwards: 0666 stays
    // 0666 even under a umask of 022.
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

// A file that can't be opened and an empty one give the same answer, so an empty result doesn't
// prove that the file exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int modeOf(const QString &path)
{
    struct stat status;
    // The mask cuts off the file type: 0100640 becomes 0640.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// The wider signed type holds any unsigned 32-bit user ID and leaves -1 free for failure.
qint64 ownerOf(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? qint64(status.st_uid) : -1;
}

QString linkTargetOf(const QString &path)
{
    return QFileInfo(path).isSymLink() ? QFile::symLinkTarget(path) : QString();
}

namespace {

QString describeItem(const QString &root, const QString &path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return path + QStringLiteral(" missing");
    QString detail;
    if (S_ISLNK(status.st_mode)) {
        // readlink adds no terminator and returns the length, or -1 on failure, which the clamp
        // below turns into an empty target.
        QByteArray target(4096, '\0');
        const ssize_t length =
            ::readlink(QFile::encodeName(path).constData(), target.data(), size_t(target.size()));
        detail = QStringLiteral("-> ") + QString::fromLocal8Bit(target.left(qMax<ssize_t>(length, 0)));
    } else if (S_ISREG(status.st_mode)) {
        detail =
            QString::fromLatin1(QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex());
    }
    // The mode goes in whole, type included, so a plain 0644 file shows 100644. With nanoseconds
    // in the line, even a rewrite of the same bytes normally shows.
    return QStringLiteral("%1 %2 uid=%3 gid=%4 size=%5 mtime=%6.%7 %8")
        .arg(QDir(root).relativeFilePath(path))
        .arg(status.st_mode, 0, 8)
        .arg(status.st_uid)
        .arg(status.st_gid)
        .arg(status.st_size)
        .arg(status.st_mtim.tv_sec)
        .arg(status.st_mtim.tv_nsec)
        .arg(detail);
}

} // namespace

QStringList snapshot(const QString &root)
{
    QStringList lines {describeItem(root, root)};
    // Hidden and System bring in dot files, pipes and dangling links, which would otherwise go
    // unseen.
    QDirIterator items(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (items.hasNext())
        lines.append(describeItem(root, items.next()));
    // Directory order isn't fixed, so sorting makes two snapshots comparable. The root's own path
    // is "." and sorts before names that start with a letter, which lets a caller drop it with
    // mid(1).
    lines.sort();
    return lines;
}

void writeTarArchive(const QString &path, const QList<ArchiveEntry> &entries)
{
    struct archive *archive = archive_write_new();
    archive_write_add_filter_gzip(archive);
    archive_write_set_format_pax_restricted(archive);
    ASSERT_EQ(archive_write_open_filename(archive, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const ArchiveEntry &item : entries) {
        struct archive_entry *entry = archive_entry_new();
        archive_entry_copy_pathname(entry, item.path.constData());
        archive_entry_set_perm(entry, mode_t(item.mode));
        archive_entry_set_mtime(entry, 1000000000, 0);
        switch (item.kind) {
        case ArchiveEntry::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            // The header carries the size, and libarchive takes no more data for the entry than
            // that, so it has to match the bytes written below.
            archive_entry_set_size(entry, item.data.size());
            break;
        case ArchiveEntry::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case ArchiveEntry::Link:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_copy_symlink(entry, item.target.constData());
            break;
        case ArchiveEntry::HardLink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_copy_hardlink(entry, item.target.constData());
            archive_entry_set_size(entry, item.data.size());
            break;
        case ArchiveEntry::CharacterDevice:
            archive_entry_set_filetype(entry, AE_IFCHR);
            archive_entry_set_rdev(entry, makedev(1, 3));
            break;
        }
        EXPECT_EQ(archive_write_header(archive, entry), ARCHIVE_OK) << archive_error_string(archive);
        if (!item.data.isEmpty())
            archive_write_data(archive, item.data.constData(), size_t(item.data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(archive);
    archive_write_free(archive);
}

} // namespace PathwrightTest
