#include "Accounts.h"

#include <grp.h>
#include <pwd.h>
#include <vector>

namespace {

std::optional<qint64> number(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok || value < 0 || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<uid_t> Accounts::user(const QString &nameOrNumber)
{
    if (nameOrNumber.isEmpty())
        return std::nullopt;
    const QByteArray name = nameOrNumber.toLocal8Bit();
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd *found = nullptr;
    if (::getpwnam_r(name.constData(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_uid;
    const std::optional<qint64> value = number(nameOrNumber);
    return value ? userWithID(*value) : std::nullopt;
}

std::optional<gid_t> Accounts::group(const QString &nameOrNumber)
{
    if (nameOrNumber.isEmpty())
        return std::nullopt;
    const QByteArray name = nameOrNumber.toLocal8Bit();
    std::vector<char> buffer(65536);
    struct group entry;
    struct group *found = nullptr;
    if (::getgrnam_r(name.constData(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->gr_gid;
    const std::optional<qint64> value = number(nameOrNumber);
    return value ? groupWithID(*value) : std::nullopt;
}

std::optional<uid_t> Accounts::userWithID(qint64 number)
{
    if (number < 0 || number >= qint64(uid_t(-1)))
        return std::nullopt;
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd *found = nullptr;
    if (::getpwuid_r(uid_t(number), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_uid;
    return std::nullopt;
}

std::optional<gid_t> Accounts::groupWithID(qint64 number)
{
    if (number < 0 || number >= qint64(gid_t(-1)))
        return std::nullopt;
    std::vector<char> buffer(65536);
    struct group entry;
    struct group *found = nullptr;
    if (::getgrgid_r(gid_t(number), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->gr_gid;
    return std::nullopt;
}
