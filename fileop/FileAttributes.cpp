#include "FileAttributes.h"

#include "Accounts.h"
#include "PathwrightError.h"
#include "UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString posixPermissionsKey = QStringLiteral("posixPermissions");
const QString ownerAccountNameKey = QStringLiteral("ownerAccountName");
const QString ownerAccountIDKey = QStringLiteral("ownerAccountID");
const QString groupOwnerAccountNameKey = QStringLiteral("groupOwnerAccountName");
const QString groupOwnerAccountIDKey = QStringLiteral("groupOwnerAccountID");
const QString modificationDateKey = QStringLiteral("modificationDate");

bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool invalid(QDError *error, const QString &key)
{
    return PathwrightError::fail(error, EINVAL, QStringLiteral("the attribute %1 is not valid").arg(key));
}

// The account of a name key and a number key, which must agree when both
// are there; nothing when neither is.
template<typename Id>
bool account(const QVariantMap &attributes, const QString &nameKey, const QString &numberKey,
             std::optional<Id> (*byName)(const QString &), std::optional<Id> (*byNumber)(qint64),
             std::optional<Id> *result, QDError *error)
{
    if (attributes.contains(nameKey)) {
        const QVariant name = attributes.value(nameKey);
        if (name.typeId() != QMetaType::QString || !(*result = byName(name.toString())))
            return invalid(error, nameKey);
    }
    if (attributes.contains(numberKey)) {
        const QVariant number = attributes.value(numberKey);
        const std::optional<Id> found = isInteger(number) ? byNumber(number.toLongLong()) : std::nullopt;
        if (!found || (*result && **result != *found))
            return invalid(error, numberKey);
        *result = found;
    }
    return true;
}

} // namespace

std::optional<FileAttributes> FileAttributes::fromDictionary(const QVariantMap &attributes, QDError *error)
{
    static const QStringList known {posixPermissionsKey,      ownerAccountNameKey,    ownerAccountIDKey,
                                    groupOwnerAccountNameKey, groupOwnerAccountIDKey, modificationDateKey};
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        if (!known.contains(it.key())) {
            PathwrightError::fail(error, EINVAL, QStringLiteral("unknown attribute %1").arg(it.key()));
            return std::nullopt;
        }

    FileAttributes result;
    if (attributes.contains(posixPermissionsKey)) {
        const QVariant mode = attributes.value(posixPermissionsKey);
        if (!isInteger(mode) || mode.toLongLong() < 0 || mode.toLongLong() > 07777) {
            invalid(error, posixPermissionsKey);
            return std::nullopt;
        }
        result.m_permissions = mode_t(mode.toLongLong());
    }
    if (!account<uid_t>(attributes, ownerAccountNameKey, ownerAccountIDKey, &Accounts::user,
                        &Accounts::userWithID, &result.m_owner, error)
        || !account<gid_t>(attributes, groupOwnerAccountNameKey, groupOwnerAccountIDKey, &Accounts::group,
                           &Accounts::groupWithID, &result.m_group, error))
        return std::nullopt;
    if (attributes.contains(modificationDateKey)) {
        const QVariant date = attributes.value(modificationDateKey);
        if (date.typeId() != QMetaType::QDateTime || !date.toDateTime().isValid()) {
            invalid(error, modificationDateKey);
            return std::nullopt;
        }
        result.m_modificationDate = date.toDateTime();
    }
    return result;
}

bool FileAttributes::applyTo(int folder, const QByteArray &name, QDError *error) const
{
    const QString shown = QString::fromLocal8Bit(name);
    if ((m_owner || m_group)
        && ::fchownat(folder, name.constData(), m_owner.value_or(uid_t(-1)), m_group.value_or(gid_t(-1)),
                      AT_SYMLINK_NOFOLLOW)
               != 0)
        return PathwrightError::system(error, errno, shown);
    if (m_permissions) {
        // The mode is set through a descriptor of the item itself, so a link
        // swapped in after the check cannot redirect it.
        const UniqueFd item(::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat status;
        if (!item.isValid() || ::fstat(item.get(), &status) != 0)
            return PathwrightError::system(error, errno, shown);
        if (S_ISLNK(status.st_mode))
            return PathwrightError::fail(
                error, ENOTSUP, shown + QStringLiteral(": the mode of a symbolic link cannot be set"));
        const QByteArray handle = "/proc/self/fd/" + QByteArray::number(item.get());
        if (::chmod(handle.constData(), *m_permissions) != 0)
            return PathwrightError::system(error, errno, shown);
    }
    if (m_modificationDate) {
        const qint64 milliseconds = m_modificationDate->toMSecsSinceEpoch();
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = time_t(milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0));
        times[1].tv_nsec = long((milliseconds % 1000 + 1000) % 1000) * 1000000L;
        if (::utimensat(folder, name.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
            return PathwrightError::system(error, errno, shown);
    }
    return true;
}
