/*
 * Packs one folder into a compressed tar archive and unpacks such an archive into an empty folder,
 * running the system's tar for both. create turns literal member names into exclude patterns and
 * removes its partial output on failure. extract lets tar unpack, then checks that a single real
 * folder came out and walks it with normaliseItem, which sets owner and mode and refuses special
 * files. A failure from unpacking onwards empties the destination again.
 */
#include "TarArchive.h"

#include "ServerFiles.h"

#include "services/RunCommand.h"

#include <QDir>
#include <QFile>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char tarProgram[] = "/usr/bin/tar";

QString compressionOption(const QString &archivePath)
{
    return archivePath.endsWith(QLatin1String("bz2")) ? QStringLiteral("--bzip2") : QStringLiteral("--gzip");
}

// A literal name as a tar wildcard pattern.
QString escapedPattern(const QString &name)
{
    QString escaped;
    for (const QChar c : name) {
        // The backslash is in the set because it is the escape character itself: "a*b" becomes
        // "a\*b".
        if (QStringLiteral("\\*?[]").contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// Runs for each item that extract unpacked, the top folder included. FTW_PHYS makes links arrive
// here as links instead of being followed.
int normaliseItem(const char *path, const struct stat *status, int type, struct FTW *)
{
    // Only the link itself changes owner. There is no chmod because it follows links and would
    // alter the target, which may lie outside the folder.
    if (type == FTW_SL || type == FTW_SLN)
        return ::lchown(path, ::getuid(), ::getgid()) == 0 ? 0 : -1;
    // FTW_NS has to be tested ahead of the mode, since status is undefined when stat failed.
    if (type == FTW_DNR || type == FTW_NS || !(S_ISREG(status->st_mode) || S_ISDIR(status->st_mode)))
        return -1;
    if (::lchown(path, ::getuid(), ::getgid()) != 0)
        return -1;
    // The mask drops the set-ID and sticky bits: 04755 becomes 0755.
    return ::chmod(path, status->st_mode & 0777) == 0 ? 0 : -1;
}

} // namespace

bool TarArchive::create(const QString &archivePath, const QString &parentFolder, const QString &name,
                        const QStringList &excludedMembers)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..")
        || name == QLatin1String("."))
        return false;
    QStringList arguments {QStringLiteral("--create"),
                           QStringLiteral("--file"),
                           archivePath,
                           compressionOption(archivePath),
                           QStringLiteral("--format=gnu"),
                           QStringLiteral("--sort=name"),
                           QStringLiteral("--directory"),
                           parentFolder,
                           QStringLiteral("--anchored"),
                           QStringLiteral("--wildcards")};
    // --anchored and --wildcards act on the patterns that follow them, so the excludes have to
    // come after both.
    for (const QString &member : excludedMembers) {
        QString pattern = escapedPattern(name) + QLatin1Char('/');
        // With the name "corvan", "log*" gives "corvan/log*"; a star elsewhere is literal, so
        // "a*b" gives "corvan/a\*b".
        pattern += member.endsWith(QLatin1Char('*')) ? escapedPattern(member.chopped(1)) + QLatin1Char('*')
                                                     : escapedPattern(member);
        arguments.append(QStringLiteral("--exclude=") + pattern);
    }
    // After "--" a name beginning with a dash is still taken as a file, not as an option.
    arguments << QStringLiteral("--") << name;
    QFile::remove(archivePath);
    if (RunCommandSilently(QLatin1String(tarProgram), arguments))
        return true;
    QFile::remove(archivePath);
    return false;
}

bool TarArchive::extract(const QString &archivePath, const QString &destinationFolder, QString *topName,
                         const QString &archiveName)
{
    const QDir destination(destinationFolder);
    if (!destination.exists() || !destination.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        return false;
    // Clears the contents but keeps the folder itself. It is used only after the emptiness check
    // above, so what it finds is taken to come from this archive.
    const auto refuse = [&] {
        for (const QString &entry :
             destination.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            RemovePathRecursively(destination.filePath(entry));
        return false;
    };
    // GNU tar refuses members with "..", never writes through a link it
    // made itself, and strips a leading "/" (which then shows as a second
    // top-level item). Owners and set-ID bits are not taken from the archive.
    const QStringList arguments {QStringLiteral("--extract"),
                                 QStringLiteral("--file"),
                                 archivePath,
                                 compressionOption(archiveName.isEmpty() ? archivePath : archiveName),
                                 QStringLiteral("--directory"),
                                 destinationFolder,
                                 QStringLiteral("--no-same-owner"),
                                 QStringLiteral("--no-same-permissions"),
                                 QStringLiteral("--no-overwrite-dir")};
    if (!RunCommandSilently(QLatin1String(tarProgram), arguments))
        return refuse();
    const QStringList top =
        destination.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    struct stat status;
    // The size test comes first so that first() is not called on an empty list. lstat makes a
    // top-level link to a folder fail S_ISDIR.
    if (top.size() != 1
        || ::lstat(QFile::encodeName(destination.filePath(top.first())).constData(), &status) != 0
        || !S_ISDIR(status.st_mode))
        return refuse();
    // nftw stops at the first item the walk refuses and answers its -1.
    if (::nftw(QFile::encodeName(destination.filePath(top.first())).constData(), normaliseItem, 32, FTW_PHYS)
        != 0)
        return refuse();
    if (topName)
        *topName = top.first();
    return true;
}
