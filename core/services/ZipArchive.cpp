/*
 * Packs one file or folder into a zip file and unpacks such a file again, through a private work
 * folder in both directions. Packing copies the source into the work folder, streams that copy
 * through ZipWriter into a partial file beside the target, then renames it into place. Unpacking
 * lets ZipReader walk the archive twice: readEntries checks the headers and link targets and
 * builds a list, and extract replays that list against the same archive cursor, so the two must
 * run in this order on one reader. Only then is the single unpacked item moved to the destination.
 * POSIX calls do most of the file work, because exclusive creation and not following links depend
 * on their flags.
 */
#include "services/ZipArchive.h"

#include "services/TemporaryItems.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringDecoder>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Buffer size for both packing and unpacking. It has to fit the unsigned length that minizip takes
// and the int count that it returns.
constexpr size_t chunkSize = 256 * 1024;
// The high byte 3 declares Unix attributes and the low byte is the format version 3.0, so the
// value is 798. unixMode tests the same high byte before it trusts the mode bits of an entry.
constexpr uLong versionMadeByUnix = (3 << 8) | 30;
constexpr uLong utf8NameFlag = 1 << 11;
// Longest link target accepted from an archive, in bytes. readCurrent asks for one byte more, so
// that a longer target shows itself.
constexpr qint64 maximumLinkTargetLength = 4096;

// Returns false so that a failing function can log and leave in one statement.
bool logError(const QString &line)
{
    qWarning().noquote() << line;
    return false;
}

// The default argument is evaluated at the call, so errno has to be still untouched by other calls
// at that point.
QString systemError(int error = errno)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Uses lstat, so a link whose target is gone still counts as existing and is not mistaken for a
// free path.
bool exists(const QString &path)
{
    struct stat status;
    return ::lstat(native(path).constData(), &status) == 0;
}

// Uses stat, unlike exists, so a link to a folder is accepted as a parent folder.
bool isDirectory(const QString &path)
{
    struct stat status;
    return ::stat(native(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Works on the text of the path alone. With the current folder /home/u, "out/a.zip" gives
// /home/u/out; a trailing slash is cleaned off first, so "/tmp/x/" gives /tmp and not /tmp/x.
QString parentOf(const QString &path)
{
    return QFileInfo(QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path))).path();
}

// The names in a folder, in byte order, without "." and "..".
bool listDirectory(const QByteArray &path, std::vector<QByteArray> *names)
{
    DIR *directory = ::opendir(path.constData());
    if (!directory)
        return false;
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names->push_back(name);
    }
    ::closedir(directory);
    // readdir gives no fixed order; sorting makes the order of entries in the archive depend on
    // the names only.
    std::sort(names->begin(), names->end());
    return true;
}

// Copies a file, a link or a whole folder, keeping links as links and each
// item's permission bits and modification time. Nothing is overwritten.
bool copyItem(const QByteArray &from, const QByteArray &to, QString *error)
{
    struct stat status;
    if (::lstat(from.constData(), &status) != 0) {
        *error = systemError();
        return false;
    }
    if (S_ISLNK(status.st_mode)) {
        // readlink neither terminates the text nor reports a cut. The spare byte reveals it: for a
        // target of 3 bytes the buffer holds 4, and a result of 4 means that the link grew since
        // lstat, which counts as a failure.
        std::vector<char> target(size_t(status.st_size) + 1);
        const ssize_t length = ::readlink(from.constData(), target.data(), target.size());
        if (length < 0 || size_t(length) >= target.size()
            || ::symlink(QByteArray(target.data(), length).constData(), to.constData()) != 0) {
            *error = systemError();
            return false;
        }
    } else if (S_ISDIR(status.st_mode)) {
        // The copy starts as 0700 and gets the source's mode after its contents are in. With a
        // mode such as 0555 from the start, the children could not be created.
        if (::mkdir(to.constData(), 0700) != 0) {
            *error = systemError();
            return false;
        }
        std::vector<QByteArray> names;
        if (!listDirectory(from, &names)) {
            *error = systemError();
            return false;
        }
        for (const QByteArray &name : names)
            if (!copyItem(from + '/' + name, to + '/' + name, error))
                return false;
        ::chmod(to.constData(), status.st_mode & 07777);
    } else if (S_ISREG(status.st_mode)) {
        std::error_code code;
        // With copy_options::none an existing target is reported as an error, as mkdir and symlink
        // do in the other branches.
        std::filesystem::copy_file(from.toStdString(), to.toStdString(), std::filesystem::copy_options::none,
                                   code);
        if (code) {
            *error = QString::fromStdString(code.message());
            return false;
        }
        ::chmod(to.constData(), status.st_mode & 07777);
    } else {
        *error = QStringLiteral("%1 is neither a file, a folder nor a link").arg(QFile::decodeName(from));
        return false;
    }
    // Times are set last, because creating children inside a folder changes its modification time.
    // The no-follow flag makes a link get its own time instead of changing its target's.
    const timespec times[2] = {status.st_atim, status.st_mtim};
    ::utimensat(AT_FDCWD, to.constData(), times, AT_SYMLINK_NOFOLLOW);
    return true;
}

// A link is removed itself and its target is left alone. A path where nothing exists counts as
// success.
bool removeItem(const QByteArray &path)
{
    std::error_code code;
    std::filesystem::remove_all(path.toStdString(), code);
    return !code;
}

// Moves an item to a path where nothing is, also across file systems.
bool moveItem(const QByteArray &from, const QByteArray &to, QString *error)
{
    // The kernel checks for an existing target and renames in one step, so nothing can appear at
    // the target between a check and the move.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EXDEV means another file system and EINVAL one that does not support the no-replace flag;
    // both fall through to copy and remove. Other errors, such as an existing target, end the move
    // here.
    if (errno != EXDEV && errno != EINVAL) {
        *error = systemError();
        return false;
    }
    if (!copyItem(from, to, error)) {
        removeItem(to);
        return false;
    }
    // The result is not looked at: once the copy is complete the move counts as done, even if the
    // source could not be removed.
    removeItem(from);
    return true;
}

// ----- writing -----

class ZipWriter
{
public:
    // The partial file already exists, empty; this mode starts a new archive in it instead of
    // appending to one.
    explicit ZipWriter(const QByteArray &path)
        : m_zip(zipOpen64(path.constData(), APPEND_STATUS_CREATE))
    { }
    // Closes the handle when a failure kept close() from being called. It cannot report an error,
    // so a successful archive has to go through close().
    ~ZipWriter()
    {
        if (m_zip)
            zipClose(m_zip, nullptr);
    }

    bool isOpen() const { return m_zip != nullptr; }

    bool close()
    {
        // zipClose writes the central directory, without which the file is no readable archive, so
        // its result decides about success. The handle is gone either way and is cleared to keep
        // the destructor from closing it twice.
        const int result = zipClose(m_zip, nullptr);
        m_zip = nullptr;
        return result == ZIP_OK;
    }

    // Adds the item at path under the entry name, with everything inside it.
    bool add(const QByteArray &path, const QByteArray &name)
    {
        struct stat status;
        if (::lstat(path.constData(), &status) != 0)
            return false;
        if (S_ISDIR(status.st_mode)) {
            // The trailing slash marks the entry as a folder. It is written before the children,
            // which keeps empty folders and puts each parent ahead of its contents.
            if (!addEntry(name + '/', status, QByteArray(), false))
                return false;
            std::vector<QByteArray> names;
            if (!listDirectory(path, &names))
                return false;
            for (const QByteArray &child : names)
                if (!add(path + '/' + child, name + '/' + child))
                    return false;
            return true;
        }
        if (S_ISLNK(status.st_mode)) {
            std::vector<char> target(size_t(status.st_size) + 1);
            const ssize_t length = ::readlink(path.constData(), target.data(), target.size());
            if (length < 0 || size_t(length) >= target.size())
                return false;
            return addEntry(name, status, QByteArray(target.data(), length), false);
        }
        // Pipes, sockets and devices have no form in the archive, so one of them fails the whole
        // add.
        if (!S_ISREG(status.st_mode))
            return false;
        return addFile(path, name, status);
    }

private:
    static zip_fileinfo fileInfo(const struct stat &status)
    {
        // Zeroed so that the ready-made DOS date stays 0, which tells minizip to build the date
        // from the tmz_date fields below.
        zip_fileinfo info {};
        struct tm local
        {
        };
        const time_t modified = status.st_mtime;
        ::localtime_r(&modified, &local);
        info.tmz_date.tm_sec = uInt(local.tm_sec);
        info.tmz_date.tm_min = uInt(local.tm_min);
        info.tmz_date.tm_hour = uInt(local.tm_hour);
        info.tmz_date.tm_mday = uInt(local.tm_mday);
        info.tmz_date.tm_mon = uInt(local.tm_mon);
        // The zip date format begins at 1980, so a file from 1975 is stored with the year 1980 and
        // its own month and day.
        info.tmz_date.tm_year = uInt(std::max(local.tm_year + 1900, 1980));
        // The Unix mode goes into the upper 16 bits and the DOS folder bit into the lower ones. A
        // file with mode 0644 is 0x81A4 and becomes 0x81A40000; a folder with 0755 is 0x41ED and
        // becomes 0x41ED0010. unixMode shifts the mode back out.
        info.external_fa = (uLong(status.st_mode & 0xFFFF) << 16) | (S_ISDIR(status.st_mode) ? 0x10 : 0);
        return info;
    }

    // File names on Linux are plain bytes. One that does not decode as UTF-8 is stored unchanged
    // but without the flag, so that the archive does not claim an encoding the name lacks.
    static uLong nameFlags(const QByteArray &name)
    {
        QStringDecoder decoder(QStringDecoder::Utf8);
        // The decoder converts only when its result is turned into a QString, so this unused
        // variable is what makes hasError() meaningful.
        [[maybe_unused]] const QString decoded = decoder(name);
        return decoder.hasError() ? 0 : utf8NameFlag;
    }

    bool open(const QByteArray &name, const struct stat &status, bool deflate, bool large)
    {
        const zip_fileinfo info = fileInfo(status);
        // Negative window bits give a raw deflate stream without a zlib header, as the zip format
        // wants. Method 0 stores the data as it is, which serves folders and link targets.
        return zipOpenNewFileInZip4_64(m_zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       deflate ? Z_DEFLATED : 0, deflate ? Z_DEFAULT_COMPRESSION : 0, 0,
                                       -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                       versionMadeByUnix, nameFlags(name), large ? 1 : 0)
               == ZIP_OK;
    }

    bool addEntry(const QByteArray &name, const struct stat &status, const QByteArray &data, bool deflate)
    {
        if (!open(name, status, deflate, false))
            return false;
        const bool written =
            data.isEmpty() || zipWriteInFileInZip(m_zip, data.constData(), unsigned(data.size())) == ZIP_OK;
        // The entry is closed first and the write result looked at second, so that a failed write
        // does not leave the entry open.
        return zipCloseFileInZip(m_zip) == ZIP_OK && written;
    }

    bool addFile(const QByteArray &path, const QByteArray &name, const struct stat &status)
    {
        // The path was a regular file at lstat; O_NOFOLLOW makes the open fail if a link has taken
        // its place since.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return false;
        // The plain header has 32-bit size fields in which 0xFFFFFFFF is the marker for zip64, so
        // a file of 4294967295 bytes or more has to be announced as large before its data is
        // written.
        bool ok = open(name, status, true, status.st_size >= 0xFFFFFFFFLL);
        std::vector<char> buffer(chunkSize);
        while (ok) {
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            // Zero is the end of the file and success, a negative count a read error; an
            // interrupted read was already retried above.
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            ok = zipWriteInFileInZip(m_zip, buffer.data(), unsigned(got)) == ZIP_OK;
        }
        ::close(fd);
        return zipCloseFileInZip(m_zip) == ZIP_OK && ok;
    }

    zipFile m_zip;
};

// ----- reading -----

struct Entry
{
    // Has at least one element, since safeComponents refuses an empty list; extraction relies on
    // that when it takes last() as the item's own name.
    QList<QByteArray> components;
    enum Kind { File, Directory, Link } kind = File;
    // 0 means that the archive gave no permission bits: a file then gets 0644 and a folder keeps
    // the 0700 it was made with.
    mode_t permissions = 0;
    time_t modified = 0;
    QByteArray linkTarget;
};

// The upper 16 bits hold a mode only when the entry was made on Unix. For other systems the result
// is 0, so such an entry is not taken for a link.
mode_t unixMode(const unz_file_info64 &info)
{
    return (info.version >> 8) == 3 ? mode_t(info.external_fa >> 16) : 0;
}

time_t entryTime(const unz_file_info64 &info)
{
    struct tm local
    {
    };
    local.tm_sec = int(info.tmu_date.tm_sec);
    local.tm_min = int(info.tmu_date.tm_min);
    local.tm_hour = int(info.tmu_date.tm_hour);
    local.tm_mday = int(info.tmu_date.tm_mday);
    local.tm_mon = int(info.tmu_date.tm_mon);
    // minizip reports the full year while struct tm counts from 1900, so 2024 becomes 124. Months
    // count from 0 in both.
    local.tm_year = int(info.tmu_date.tm_year) - 1900;
    // The archive holds local time without a zone or a daylight saving mark; -1 lets mktime work
    // out the latter for that date.
    local.tm_isdst = -1;
    return ::mktime(&local);
}

// A relative path without "..", as components (empty and "." ones dropped).
bool safeComponents(const QByteArray &name, QList<QByteArray> *components)
{
    // "a//./b/" gives a and b, while "/a" and "a/../b" are refused. A name such as "./" leaves no
    // component and is refused by the last line, since it would stand for the work folder itself.
    if (name.isEmpty() || name.startsWith('/'))
        return false;
    components->clear();
    for (const QByteArray &part : name.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..")
            return false;
        components->append(part);
    }
    return !components->isEmpty();
}

// A link target stays inside the archive's top-level item when it is
// relative and its ".." components all come first and climb no higher than
// that item; a ".." after a name could climb out through another link.
bool linkStaysInside(const QList<QByteArray> &linkComponents, const QByteArray &target)
{
    if (target.isEmpty() || target.startsWith('/'))
        return false;
    qsizetype climbs = 0;
    bool seenName = false;
    for (const QByteArray &part : target.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            // "a/../b" is refused even though it looks harmless as text, because a may itself be a
            // link that leads elsewhere.
            if (seenName)
                return false;
            ++climbs;
        } else {
            seenName = true;
        }
    }
    // A link at item/sub/l has 3 components and so a parent depth of 2. The target "../x" climbs
    // once, leaving 1, and is accepted as item/x; "../../x" leaves 0 and is refused. A link that
    // is itself the top-level item has depth 0 and is refused whatever its target.
    const qsizetype parentDepth = linkComponents.size() - 1;
    return parentDepth - climbs >= 1;
}

// Owns the minizip handle, whose cursor is shared by the methods: currentEntry, readCurrent and
// extractFile work on the entry where the cursor stands.
class ZipReader
{
public:
    explicit ZipReader(const QByteArray &path)
        : m_zip(unzOpen64(path.constData()))
    { }
    ~ZipReader()
    {
        if (m_zip)
            unzClose(m_zip);
    }

    // Reads and checks every entry's header, and the targets of links,
    // before anything is written.
    bool readEntries(std::vector<Entry> *entries)
    {
        if (!m_zip)
            return false;
        for (int status = unzGoToFirstFile(m_zip); status != UNZ_END_OF_LIST_OF_FILE;
             status = unzGoToNextFile(m_zip)) {
            if (status != UNZ_OK)
                return false;
            Entry entry;
            unz_file_info64 info;
            if (!currentEntry(&info, &entry))
                return false;
            // The target is the data of the entry, so it has to be read here, while the cursor is
            // on it. A link that fails the check refuses the whole archive.
            if (entry.kind == Entry::Link
                && (!readCurrent(&entry.linkTarget) || !linkStaysInside(entry.components, entry.linkTarget)))
                return false;
            entries->push_back(entry);
        }
        return true;
    }

    // Writes the entries into the folder, in archive order.
    bool extract(const std::vector<Entry> &entries, const QByteArray &folder)
    {
        // Entries are created relative to this descriptor, one component at a time, so that no
        // step resolves a longer path through links.
        const int root = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (root < 0)
            return false;
        bool ok = unzGoToFirstFile(m_zip) == UNZ_OK;
        for (size_t i = 0; ok && i < entries.size(); ++i) {
            // Moves the archive cursor in step with i. The list holds an Entry for each archive
            // entry in the same order, so entries[i] describes the data under the cursor;
            // filtering or sorting the list would break that.
            if (i > 0)
                ok = unzGoToNextFile(m_zip) == UNZ_OK;
            if (ok)
                ok = extractEntry(root, entries[i]);
        }
        ::close(root);
        if (!ok)
            return false;
        // Folder permissions and times last, deepest first, so that a
        // read-only folder does not keep its contents out.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->kind != Entry::Directory)
                continue;
            const QByteArray path = folder + '/' + it->components.join('/');
            if (it->permissions)
                ::chmod(path.constData(), it->permissions);
            const timespec times[2] = {{it->modified, 0}, {it->modified, 0}};
            ::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW);
        }
        return true;
    }

private:
    bool currentEntry(unz_file_info64 *info, Entry *entry)
    {
        // The first call only fetches the length of the name, the second fills a buffer of exactly
        // that size.
        if (unzGetCurrentFileInfo64(m_zip, info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        QByteArray name(qsizetype(info->size_filename), '\0');
        // A name with a zero byte is refused, because the system calls would stop at that byte and
        // create something other than the name that was checked.
        if (unzGetCurrentFileInfo64(m_zip, info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0)
                != UNZ_OK
            || name.contains('\0'))
            return false;
        if (!safeComponents(name, &entry->components))
            return false;
        const mode_t mode = unixMode(*info);
        // The link test comes first, so that a link's target does get checked. A folder is
        // recognised by any one of three signs, since archives from other systems may carry only
        // the slash or the DOS bit.
        if (S_ISLNK(mode))
            entry->kind = Entry::Link;
        else if (name.endsWith('/') || S_ISDIR(mode) || (info->external_fa & 0x10))
            entry->kind = Entry::Directory;
        else
            entry->kind = Entry::File;
        // Keeps the nine permission bits and drops set-user-ID, set-group-ID and sticky: 04755
        // becomes 0755.
        entry->permissions = mode & 0777;
        entry->modified = entryTime(*info);
        return true;
    }

    bool readCurrent(QByteArray *data)
    {
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return false;
        QByteArray buffer(maximumLinkTargetLength + 1, '\0');
        const int got = unzReadCurrentFile(m_zip, buffer.data(), unsigned(buffer.size()));
        // A count of 4097 fills the buffer and means that the target is too long. Closing comes
        // first in the chain, so the entry is closed whatever the read gave.
        const bool ok = unzCloseCurrentFile(m_zip) == UNZ_OK && got >= 0 && got <= maximumLinkTargetLength;
        *data = buffer.left(got < 0 ? 0 : got);
        return ok && !data->contains('\0');
    }

    // Opens the folder of the entry inside root, making missing folders and
    // never following a link on the way.
    static int openParent(int root, const QList<QByteArray> &components)
    {
        // Works on a duplicate, because the loop closes each folder as it steps into the next and
        // root must stay open for later entries. The caller owns the result; for a single
        // component that is just the duplicate of root.
        int current = ::dup(root);
        for (qsizetype i = 0; current >= 0 && i + 1 < components.size(); ++i) {
            const QByteArray &part = components[i];
            // An existing name is accepted here, as an earlier entry may have made the folder; the
            // open below then fails if that name is a link or a file.
            if (::mkdirat(current, part.constData(), 0700) != 0 && errno != EEXIST) {
                ::close(current);
                return -1;
            }
            const int next =
                ::openat(current, part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ::close(current);
            current = next;
        }
        return current;
    }

    bool extractEntry(int root, const Entry &entry)
    {
        const int parent = openParent(root, entry.components);
        if (parent < 0)
            return false;
        const QByteArray &name = entry.components.last();
        bool ok = false;
        switch (entry.kind) {
        case Entry::Directory: {
            if (::mkdirat(parent, name.constData(), 0700) == 0) {
                ok = true;
            } else if (errno == EEXIST) {
                // The folder may exist already, made by openParent for a child listed earlier or
                // by a repeated entry. Opening it proves that it is a real folder and not a link
                // or a file.
                const int existing =
                    ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                ok = existing >= 0;
                if (existing >= 0)
                    ::close(existing);
            }
            break;
        }
        case Entry::Link:
            // Fails when the name is taken, so a link cannot replace an item that was extracted
            // before it.
            ok = ::symlinkat(entry.linkTarget.constData(), parent, name.constData()) == 0;
            if (ok) {
                const timespec times[2] = {{entry.modified, 0}, {entry.modified, 0}};
                ::utimensat(parent, name.constData(), times, AT_SYMLINK_NOFOLLOW);
            }
            break;
        case Entry::File:
            ok = extractFile(parent, entry);
            break;
        }
        ::close(parent);
        return ok;
    }

    bool extractFile(int parent, const Entry &entry)
    {
        const QByteArray &name = entry.components.last();
        // O_EXCL makes a second entry with the same name fail instead of overwriting the first.
        // The file stays at 0600 until its contents are complete.
        const int fd =
            ::openat(parent, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        bool ok = unzOpenCurrentFile(m_zip) == UNZ_OK;
        if (ok) {
            std::vector<char> buffer(chunkSize);
            for (;;) {
                const int got = unzReadCurrentFile(m_zip, buffer.data(), unsigned(buffer.size()));
                if (got <= 0) {
                    ok = got == 0;
                    break;
                }
                const char *data = buffer.data();
                ssize_t left = got;
                // One write may take only part of the data, so the rest is offered again; an
                // interrupted write is retried without moving on.
                while (ok && left > 0) {
                    const ssize_t written = ::write(fd, data, size_t(left));
                    if (written < 0 && errno == EINTR)
                        continue;
                    ok = written > 0;
                    data += written;
                    left -= written;
                }
                if (!ok)
                    break;
            }
            // Closing checks the entry's checksum.
            ok = unzCloseCurrentFile(m_zip) == UNZ_OK && ok;
        }
        if (ok) {
            ::fchmod(fd, entry.permissions ? entry.permissions : 0644);
            // Set after the last write, which would otherwise replace the archived time with the
            // current one.
            const timespec times[2] = {{entry.modified, 0}, {entry.modified, 0}};
            ::futimens(fd, times);
        }
        ::close(fd);
        return ok;
    }

    unzFile m_zip;
};

// extract runs only after the headers and link targets have passed. Damaged file data shows up
// later, during extraction, and may leave part of the item in the folder, so the caller must not
// use the folder after a false result.
bool unpack(const QByteArray &zipPath, const QByteArray &folder)
{
    ZipReader reader(zipPath);
    std::vector<Entry> entries;
    return reader.readEntries(&entries) && reader.extract(entries, folder);
}

} // namespace

bool ArchivePathToZipFile(const QString &sourcePath, const QString &zipPath)
{
    if (!exists(sourcePath))
        return logError(QStringLiteral("ERROR: Could not create zip file because source doesn't exist: %1")
                            .arg(sourcePath));
    if (exists(zipPath))
        return logError(QStringLiteral("ERROR: Will not overwrite existing zip file: %1").arg(zipPath));
    const QString zipParent = parentOf(zipPath);
    if (!isDirectory(zipParent))
        return logError(
            QStringLiteral(
                "ERROR: Could not create zip file because the zip file parent directory doesn't exist: %1")
                .arg(zipPath));

    // An invalid parent selects the process temporary folder. The work folder is not removed here;
    // it goes away together with that one.
    const QUrl work = CreateUniqueDirectory(QUrl(), QStringLiteral("ditto"));
    const QString archiveFolder =
        work.isValid() ? QDir(work.toLocalFile()).filePath(QStringLiteral("Archive")) : QString();
    if (archiveFolder.isEmpty() || !QDir().mkpath(archiveFolder))
        return logError(QStringLiteral("ERROR: Could not create %1 directory: %2")
                            .arg(QStringLiteral("Archive"),
                                 work.isValid() ? systemError() : QStringLiteral("no work folder")));

    // The path is cleaned first because "photos/" would otherwise give an empty file name; so it
    // gives "photos", which becomes the top-level name in the archive.
    const QString itemName = QFileInfo(QDir::cleanPath(sourcePath)).fileName();
    const QByteArray copy = native(QDir(archiveFolder).filePath(itemName));
    QString copyError;
    if (!copyItem(native(sourcePath), copy, &copyError))
        return logError(QStringLiteral("ERROR: Could not copy source into %1: %2")
                            .arg(QStringLiteral("Archive"), copyError));

    // The zip is written beside its final place and appears there only when
    // complete, and only if nothing has appeared there meanwhile.
    const QUrl partial = CreateUniqueItemInDirectory(UniqueItemFile, QUrl::fromLocalFile(zipParent),
                                                     QStringLiteral(".") + QFileInfo(zipPath).fileName());
    bool written = partial.isValid();
    if (written) {
        const QByteArray partialPath = native(partial.toLocalFile());
        ZipWriter writer(partialPath);
        // The chain stops at the first failure, and close() must succeed before the rename, as the
        // archive is incomplete until then.
        written = writer.isOpen() && writer.add(copy, native(itemName)) && writer.close();
        // Where the file system does not know the no-replace flag, a hard link does the same job:
        // it too fails if the target exists. The unlink below then drops the partial name, which
        // after a successful rename is already gone.
        written =
            written
            && (::renameat2(AT_FDCWD, partialPath.constData(), AT_FDCWD, native(zipPath).constData(),
                            RENAME_NOREPLACE)
                    == 0
                || (errno == EINVAL && ::link(partialPath.constData(), native(zipPath).constData()) == 0));
        ::unlink(partialPath.constData());
    }
    if (!written || !exists(zipPath))
        return logError(QStringLiteral("ERROR: Could not create zip file at path: %1").arg(zipPath));
    return true;
}

bool UnarchiveZipFileToPath(const QString &zipPath, const QString &destinationPath)
{
    if (!exists(zipPath))
        return logError(
            QStringLiteral("ERROR: Could not unarchive zip file because it doesn't exist: %1").arg(zipPath));
    if (exists(destinationPath))
        return logError(QStringLiteral("ERROR: Will not unarchive zip file and overwrite existing item: %1")
                            .arg(destinationPath));
    if (!isDirectory(parentOf(destinationPath)))
        return logError(QStringLiteral("ERROR: Could not unarchive zip file because the destination parent "
                                       "directory doesn't exist: %1")
                            .arg(destinationPath));

    const QUrl work = CreateUniqueDirectory(QUrl(), QStringLiteral("ditto"));
    if (!work.isValid() || !unpack(native(zipPath), native(work.toLocalFile())))
        return logError(QStringLiteral("ERROR: could not unzip file at path: %1").arg(zipPath));

    QDir workFolder(work.toLocalFile());
    if (!workFolder.exists())
        return logError(
            QStringLiteral("ERROR: Could not get the contents of the unzip temporary directory: %1")
                .arg(systemError()));
    // Hidden and system entries are included so that an item such as ".config" or a link without a
    // target is counted too, and a second item cannot go unnoticed.
    const QStringList items =
        workFolder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (items.size() != 1)
        return false;
    QString moveError;
    if (!moveItem(native(workFolder.filePath(items.first())), native(destinationPath), &moveError))
        return logError(
            QStringLiteral("ERROR: Could not move the unzipped item into place: %1").arg(moveError));
    return true;
}
