#include "services/TemporaryItems.h"

#include "platform/BackupExclusion.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString processTemporaryPath;
pid_t processTemporaryOwner = 0;

void deleteCorvanTemporaryDirectoryAtExit()
{
    // A child forked without exec must not remove its parent's folder.
    if (processTemporaryPath.isEmpty() || ::getpid() != processTemporaryOwner)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(processTemporaryPath).toStdString()),
                                ignored);
}

QString processName()
{
    const QString name = QString::fromLocal8Bit(program_invocation_short_name);
    return name.isEmpty() ? QString::number(qint64(::getpid())) : name;
}

QString directoryPath(const QUrl &parent)
{
    if (!parent.isValid()) {
        const QUrl temporary = CorvanTemporaryDirectory();
        return temporary.isValid() ? temporary.toLocalFile() : QString();
    }
    return parent.isLocalFile() ? parent.toLocalFile() : QString();
}

} // namespace

QUrl CorvanTemporaryDirectory()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QUrl folder = CreateUniqueItemInDirectory(UniqueItemDirectory,
                                                        QUrl::fromLocalFile(QDir::tempPath()), processName());
        if (!folder.isValid())
            return;
        BackupExclusion::exclude(folder.toLocalFile());
        processTemporaryPath = folder.toLocalFile();
        processTemporaryOwner = ::getpid();
        std::atexit(deleteCorvanTemporaryDirectoryAtExit);
    });
    return processTemporaryPath.isEmpty() ? QUrl() : QUrl::fromLocalFile(processTemporaryPath);
}

QUrl CreateUniqueItemInDirectory(int kind, const QUrl &directory, const QString &name,
                                 const QString &extension)
{
    if (!directory.isLocalFile() || name.isEmpty())
        return {};
    const bool folder = kind == UniqueItemDirectory;
    const QByteArray suffix =
        !folder && !extension.isEmpty() ? QFile::encodeName(QLatin1Char('.') + extension) : QByteArray();
    QByteArray pathTemplate =
        QFile::encodeName(QDir(directory.toLocalFile()).filePath(name + QLatin1String("-XXXXXX"))) + suffix;
    if (folder) {
        if (!::mkdtemp(pathTemplate.data()))
            return {};
    } else {
        const int fd = ::mkstemps(pathTemplate.data(), int(suffix.size()));
        if (fd < 0)
            return {};
        ::close(fd);
    }
    return QUrl::fromLocalFile(QFile::decodeName(pathTemplate));
}

QUrl CreateUniqueDirectory(const QUrl &parent, const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString folder = directoryPath(parent);
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(name);
    if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
        return QUrl::fromLocalFile(path);
    return CreateUniqueItemInDirectory(UniqueItemDirectory, QUrl::fromLocalFile(folder), name);
}

QUrl CreateUniqueFile(const QUrl &parent, const QString &name, const QString &extension)
{
    if (name.isEmpty())
        return {};
    const QString folder = directoryPath(parent);
    if (folder.isEmpty())
        return {};
    const QString path =
        QDir(folder).filePath(extension.isEmpty() ? name : name + QLatin1Char('.') + extension);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return QUrl::fromLocalFile(path);
    }
    return CreateUniqueItemInDirectory(UniqueItemFile, QUrl::fromLocalFile(folder), name, extension);
}

QString CreateTempDir(const QString &parentPath, const QString &nameTemplate)
{
    const QString name = nameTemplate.isEmpty() ? QStringLiteral("corvan.XXXXXX") : nameTemplate;
    QByteArray path = QFile::encodeName(QDir(parentPath).filePath(name));
    if (!::mkdtemp(path.data()))
        return {};
    const QString created = QFile::decodeName(path);
    BackupExclusion::exclude(created);
    return created;
}
