/*
 * Sets, removes and tests one extended attribute on a path, acting on a symbolic link itself
 * rather than on its target.
 */
#include "platform/BackupExclusion.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <sys/xattr.h>

namespace {
constexpr char attributeName[] = "user.xdg.robots.backup";
constexpr char excludedValue[] = "false";
} // namespace

bool BackupExclusion::exclude(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // The closing null byte is left out: 5 bytes are stored.
    return ::lsetxattr(native.constData(), attributeName, excludedValue, sizeof(excludedValue) - 1, 0) == 0;
}

bool BackupExclusion::include(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // ENODATA means there was no mark to remove, which counts as success.
    return ::lremovexattr(native.constData(), attributeName) == 0 || errno == ENODATA;
}

bool BackupExclusion::isExcluded(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    char value[16] = {};
    const ssize_t length = ::lgetxattr(native.constData(), attributeName, value, sizeof(value));
    // A value of another length, or a failed read (-1), counts as not excluded.
    return length == ssize_t(sizeof(excludedValue) - 1) && QByteArray(value, int(length)) == excludedValue;
}
