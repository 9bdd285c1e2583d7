/*
 * Keeps merged documents in a folder with access for its owner alone, hands out new empty files in
 * it and deletes old ones. reserveFile calls prepare each time, so the folder's owner and mode are
 * checked again before a file is created, while cleanUp works on whatever is there and creates
 * nothing.
 */
#include "documents/MergedFileFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Read by merges on their own threads too.
QMutex overrideMutex;
QString defaultPathOverride;

} // namespace

QString MergedFileFolder::defaultPath()
{
    {
        // The lock covers the copy of the string too, as another thread may be setting it.
        const QMutexLocker lock(&overrideMutex);
        if (!defaultPathOverride.isEmpty())
            return defaultPathOverride;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Corvan/Merged");
}

void MergedFileFolder::setDefaultPathOverride(const QString &path)
{
    const QMutexLocker lock(&overrideMutex);
    defaultPathOverride = path;
}

MergedFileFolder::MergedFileFolder(QString path)
    : m_path(std::move(path))
{ }

bool MergedFileFolder::prepare() const
{
    if (m_path.isEmpty() || !QDir().mkpath(m_path))
        return false;
    const QByteArray native = QFile::encodeName(m_path);
    struct stat info
    {
    };
    // lstat does not follow a symbolic link at the path itself, so such a link fails the directory
    // test instead of passing for its target.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

QString MergedFileFolder::reserveFile(const QString &baseName, const QString &extension) const
{
    if (!prepare())
        return {};
    QString name = baseName.trimmed();
    if (name.isEmpty())
        name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // A name from a template must not reach outside the folder.
    name.replace(u'/', u'_');
    const QString suffix = extension.trimmed().isEmpty() ? QString() : u'.' + extension.trimmed();
    for (int counter = 0; counter < 100000; ++counter) {
        const QString candidate =
            m_path + u'/' + name + (counter ? QStringLiteral("-%1").arg(counter) : QString()) + suffix;
        // O_EXCL makes the test for a free name and the creation one step, so two merges cannot
        // reserve the same file. A taken name moves on to the next counter; any other error ends
        // the search.
        const int fd =
            ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool MergedFileFolder::cleanUp(const QDateTime &now) const
{
    if (!QFileInfo(m_path).isDir())
        return true;
    bool ok = true;
    QDirIterator it(m_path, QDir::Files | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QDateTime changed = info.lastModified();
        // The limit is 259200 seconds: a file changed 259199 seconds ago stays, one changed
        // exactly 259200 ago goes. A time in the future gives a negative difference and stays too.
        if (changed.isValid() && changed.secsTo(now) < RetentionSeconds)
            continue;
        if (!QFile::remove(info.filePath()))
            ok = false;
    }
    return ok;
}
