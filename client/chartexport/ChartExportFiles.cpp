/*
 * Creates files and folders for an export without overwriting anything present, either from bytes
 * in memory or as copies of existing items. A taken name moves on to a numbered one, and the path
 * handed back is the one really used, so callers must go on with that path and not the name they
 * passed. Names are used as given; safeName is a separate step to run beforehand, which leaves
 * room for the number. Failure shows as an empty string with the reason in the optional error
 * text, and partly written copies are removed. No state is kept between calls.
 */
#include "chartexport/ChartExportFiles.h"

#include "services/TemporaryItems.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ChartExportFiles {

namespace {

// Room for "-" and a number or six random characters.
constexpr int SuffixBytes = 8;
// An extension longer than this is taken as part of the name.
constexpr int LongestExtensionBytes = 32;

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// Callers that don't want the reason may pass null.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The position of the extension's dot, or -1: the last dot, not the first
// character, with a short extension after it.
qsizetype extensionDot(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "report.pdf" has its dot at 6 of 10 characters, which leaves 3 after it, so 6 is returned.
    // ".profile" (dot at 0) and "notes." (nothing after the dot) count as having no extension, and
    // "a.tar.gz" has only ".gz".
    if (dot <= 0 || dot == name.size() - 1 || name.size() - dot - 1 > LongestExtensionBytes)
        return -1;
    return dot;
}

// The text cut at the end, never inside a character, to at most the bytes.
QString cutToBytes(QString text, int bytes)
{
    // The limit is in UTF-8 bytes while the text is cut in UTF-16 units, so the size is measured
    // anew after each cut: "aé" is 3 bytes, and a limit of 2 leaves "a". A limit of zero or less
    // ends with the empty text.
    while (!text.isEmpty() && text.toUtf8().size() > bytes) {
        qsizetype cut = text.size() - 1;
        // A character outside the basic plane takes two units; both go together, as half a pair
        // has no valid UTF-8 form.
        if (cut > 0 && text.at(cut).isLowSurrogate() && text.at(cut - 1).isHighSurrogate())
            --cut;
        text.truncate(cut);
    }
    return text;
}

bool isDirectory(const QString &path)
{
    struct stat info;
    // stat follows links, so a link to a folder counts as a folder here. An empty path is never
    // one.
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0
           && S_ISDIR(info.st_mode);
}

// A new file opened for writing only by this call (O_EXCL, no link
// followed), under the first free numbered name. -1 with the reason.
int createFile(const QString &folderPath, const QString &name, QString *path, QString *error)
{
    for (int number = 0; number < 100000; ++number) {
        const QString candidate = QDir(folderPath).filePath(numberedName(name, number));
        // Opening is itself the test whether the name is free. A separate check beforehand would
        // let another process take the name in between.
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            *path = candidate;
            return fd;
        }
        // Only a taken name is worth another number; a missing folder or a denied permission would
        // fail the same way for each one.
        if (errno != EEXIST) {
            setError(error, QStringLiteral("%1: %2").arg(candidate, systemError(errno)));
            return -1;
        }
    }
    setError(error, QStringLiteral("%1: %2").arg(QDir(folderPath).filePath(name), systemError(EEXIST)));
    return -1;
}

bool writeAll(int fd, const char *data, qint64 size)
{
    // write may take fewer bytes than asked, so the loop advances by what was taken until nothing
    // is left. A size of zero succeeds without a call.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Copies the open source into the open target: in the kernel where it can,
// else through a buffer.
bool copyContents(int source, int target)
{
    for (;;) {
        // With null offsets the call uses and advances the positions of both descriptors. The
        // buffered loop below can therefore take over after a partial copy and continue where this
        // one stopped. Each call asks for at most 1 GiB, and zero means the end of the source.
        const ssize_t copied = ::copy_file_range(source, nullptr, target, nullptr, 1 << 30, 0);
        if (copied == 0)
            return true;
        if (copied > 0)
            continue;
        if (errno == EINTR)
            continue;
        // These errors mean that the kernel can't copy between this pair of files, for example
        // across file systems. Others, such as a full disk, are real failures that the buffer
        // wouldn't cure.
        if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)
            return false;
        break;
    }
    static constexpr size_t BufferSize = 1 << 20;
    std::unique_ptr<char[]> buffer(new char[BufferSize]);
    for (;;) {
        const ssize_t got = ::read(source, buffer.get(), BufferSize);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!writeAll(target, buffer.get(), got))
            return false;
    }
}

// An invalid time leaves the file with the time of its writing. The result of futimens is ignored,
// so a time that can't be set doesn't fail the copy.
void setModified(int fd, const QDateTime &modified)
{
    if (!modified.isValid())
        return;
    const qint64 msecs = modified.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = 0;
    // The access time stays as it is; only the second entry, the modification time, is set.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(msecs / 1000);
    // The remainder in milliseconds becomes nanoseconds: 1500 ms gives 1 s and 500000000 ns.
    times[1].tv_nsec = long((msecs % 1000) * 1000000);
    ::futimens(fd, times);
}

QString copyFile(const QString &sourcePath, const QString &folderPath, const QString &name,
                 const QDateTime &modified, QString *error)
{
    // The source is opened before the target is created, so an unreadable source leaves no empty
    // file behind. A link as the last part of the path is refused.
    const int source = ::open(QFile::encodeName(sourcePath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0) {
        setError(error, QStringLiteral("%1: %2").arg(sourcePath, systemError(errno)));
        return {};
    }
    QString path;
    const int target = createFile(folderPath, name, &path, error);
    if (target < 0) {
        ::close(source);
        return {};
    }
    bool copied = copyContents(source, target);
    // Kept at once, because the calls that follow may change errno.
    const int copyError = errno;
    // The time is set after the contents, since each write would move it on again.
    if (copied)
        setModified(target, modified);
    // Some file systems report a failed write only on close, so its result counts too. It stands
    // first in the condition so that the target is closed even when the copy has failed.
    copied = ::close(target) == 0 && copied;
    ::close(source);
    if (!copied) {
        setError(error, QStringLiteral("%1: %2").arg(path, systemError(copyError)));
        ::unlink(QFile::encodeName(path).constData());
        return {};
    }
    return path;
}

// The entries of a package folder into a new folder: folders and plain
// files only, so that nothing in the copy points outside it.
bool copyEntries(const QString &sourceFolder, const QString &targetFolder, QString *error)
{
    // Hidden and system entries are listed as well, so that a pipe or a dangling link reaches the
    // refusal below instead of being left out of the copy in silence.
    const QFileInfoList entries =
        QDir(sourceFolder)
            .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        // The link test is needed besides the other two, as isDir and isFile look at what a link
        // points to.
        if (entry.isSymLink() || (!entry.isDir() && !entry.isFile())) {
            setError(error, QStringLiteral("%1: not a file or folder").arg(entry.filePath()));
            return false;
        }
        if (entry.isDir()) {
            const QString folder = QDir(targetFolder).filePath(name);
            if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0) {
                setError(error, QStringLiteral("%1: %2").arg(folder, systemError(errno)));
                return false;
            }
            // What was copied before a failure stays in place here; copyItem removes the whole
            // tree.
            if (!copyEntries(entry.filePath(), folder, error))
                return false;
        } else if (copyFile(entry.filePath(), targetFolder, name, QDateTime(), error).isEmpty()) {
            return false;
        }
    }
    return true;
}

} // namespace

QString safeName(const QString &name, int reservedBytes)
{
    QString safe =
        CorvanStringAdditions::sanitizedFileNameReplacingCharactersWith(name, QStringLiteral("_"), true);
    for (QChar &character : safe) {
        // Control characters, both the ASCII ones with DEL and the range 0x80 to 0x9f, are
        // replaced one for one.
        const char16_t code = character.unicode();
        if (code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0))
            character = QLatin1Char('_');
    }
    // A leading dot would hide the file, so ".profile" becomes "_profile".
    if (safe.startsWith(QLatin1Char('.')))
        safe[0] = QLatin1Char('_');
    const qsizetype dot = extensionDot(safe);
    const QString extension = dot < 0 ? QString() : safe.mid(dot);
    const QString stem = dot < 0 ? safe : safe.left(dot);
    // Only the stem is shortened, so the extension survives. SuffixBytes covers the longest number
    // used here, "-99999" with 6 bytes, so numbering a full-length name keeps it within the
    // maximum.
    const int room = MaximumNameBytes - SuffixBytes - reservedBytes - int(extension.toUtf8().size());
    safe = cutToBytes(stem, room) + extension;
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}

QString numberedName(const QString &name, int number)
{
    // Number 0 stands for the plain name, which the counting loops therefore try first. With 2,
    // "scan.pdf" becomes "scan-2.pdf", and a name without an extension gets the number at its end.
    if (number <= 0)
        return name;
    const qsizetype dot = extensionDot(name);
    const QString suffix = QStringLiteral("-%1").arg(number);
    return dot < 0 ? name + suffix : name.left(dot) + suffix + name.mid(dot);
}

QString makeFolder(const QString &parentPath, const QString &name, QString *error)
{
    if (!isDirectory(parentPath)) {
        setError(error, QStringLiteral("%1: not a folder").arg(parentPath));
        return {};
    }
    const QUrl made = CreateUniqueDirectory(QUrl::fromLocalFile(parentPath), name);
    // The returned URL is accepted only if a folder really stands at its path.
    if (made.isEmpty() || !isDirectory(made.toLocalFile())) {
        setError(error, QStringLiteral("%1: %2").arg(QDir(parentPath).filePath(name), systemError(errno)));
        return {};
    }
    return made.toLocalFile();
}

QString makeNumberedFolder(const QString &parentPath, const QString &name, QString *error)
{
    for (int number = 0; number < 100000; ++number) {
        const QString candidate = QDir(parentPath).filePath(numberedName(name, number));
        // mkdir fails on an existing name, so a returned folder was made by this call and is empty
        // at first. copyItem relies on that when it removes the folder after a failure.
        if (::mkdir(QFile::encodeName(candidate).constData(), 0700) == 0)
            return candidate;
        if (errno != EEXIST) {
            setError(error, QStringLiteral("%1: %2").arg(candidate, systemError(errno)));
            return {};
        }
    }
    setError(error, QStringLiteral("%1: %2").arg(QDir(parentPath).filePath(name), systemError(EEXIST)));
    return {};
}

QString writeNewFile(const QString &folderPath, const QString &name, const QByteArray &data, QString *error)
{
    QString path;
    const int fd = createFile(folderPath, name, &path, error);
    if (fd < 0)
        return {};
    // Empty data is no error and gives an empty file.
    bool written = writeAll(fd, data.constData(), data.size());
    const int writeError = errno;
    written = ::close(fd) == 0 && written;
    if (!written) {
        setError(error, QStringLiteral("%1: %2").arg(path, systemError(writeError)));
        ::unlink(QFile::encodeName(path).constData());
        return {};
    }
    return path;
}

QString copyItem(const QString &sourcePath, const QString &folderPath, const QString &name,
                 const QDateTime &modified, QString *error)
{
    const QFileInfo source(sourcePath);
    // The link test comes first because exists answers for the target of a link.
    if (source.isSymLink() || !source.exists()) {
        setError(error, QStringLiteral("%1: not a file or folder").arg(sourcePath));
        return {};
    }
    // The modification time reaches only a single file; a copied folder and its contents keep the
    // time of copying.
    if (!source.isDir())
        return copyFile(sourcePath, folderPath, name, modified, error);
    const QString folder = makeNumberedFolder(folderPath, name, error);
    if (folder.isEmpty())
        return {};
    if (!copyEntries(sourcePath, folder, error)) {
        QDir(folder).removeRecursively();
        return {};
    }
    return folder;
}

} // namespace ChartExportFiles
