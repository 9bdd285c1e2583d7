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

template<typename Id> struct Account
{
    Id id;
    QByteArray name;
};

// One entry of the user or group database, by name when one is given, else
// by number.
template<typename Entry, typename Id>
std::optional<Account<Id>> find(int (*byName)(const char *, Entry *, char *, size_t, Entry **),
                                int (*byNumber)(Id, Entry *, char *, size_t, Entry **), Id Entry::*idField,
                                char *Entry::*nameField, const QByteArray *name, Id id)
{
    // Group entries list their members; large groups need room.
    std::vector<char> buffer(65536);
    Entry entry;
    Entry *found = nullptr;
    const int status = name ? byName(name->constData(), &entry, buffer.data(), buffer.size(), &found)
                            : byNumber(id, &entry, buffer.data(), buffer.size(), &found);
    if (status != 0 || !found)
        return std::nullopt;
    return Account<Id> {found->*idField, QByteArray(found->*nameField)};
}

std::optional<Account<uid_t>> findUser(const QByteArray *name, uid_t id = 0)
{
    return find<struct passwd, uid_t>(::getpwnam_r, ::getpwuid_r, &passwd::pw_uid, &passwd::pw_name, name,
                                      id);
}

std::optional<Account<gid_t>> findGroup(const QByteArray *name, gid_t id = 0)
{
    return find<struct group, gid_t>(::getgrnam_r, ::getgrgid_r, &group::gr_gid, &group::gr_name, name, id);
}

} // namespace

std::optional<uid_t> Accounts::user(const QString &nameOrNumber)
{
    if (nameOrNumber.isEmpty())
        return std::nullopt;
    const QByteArray name = nameOrNumber.toLocal8Bit();
    if (const auto found = findUser(&name))
        return found->id;
    const std::optional<qint64> value = number(nameOrNumber);
    return value ? userWithID(*value) : std::nullopt;
}

std::optional<gid_t> Accounts::group(const QString &nameOrNumber)
{
    if (nameOrNumber.isEmpty())
        return std::nullopt;
    const QByteArray name = nameOrNumber.toLocal8Bit();
    if (const auto found = findGroup(&name))
        return found->id;
    const std::optional<qint64> value = number(nameOrNumber);
    return value ? groupWithID(*value) : std::nullopt;
}

std::optional<uid_t> Accounts::userWithID(qint64 number)
{
    if (number < 0 || number >= qint64(uid_t(-1)))
        return std::nullopt;
    const auto found = findUser(nullptr, uid_t(number));
    return found ? std::optional<uid_t>(found->id) : std::nullopt;
}

std::optional<gid_t> Accounts::groupWithID(qint64 number)
{
    if (number < 0 || number >= qint64(gid_t(-1)))
        return std::nullopt;
    const auto found = findGroup(nullptr, gid_t(number));
    return found ? std::optional<gid_t>(found->id) : std::nullopt;
}

QByteArray Accounts::userName(uid_t id)
{
    const auto found = findUser(nullptr, id);
    return found ? found->name : QByteArray();
}

QByteArray Accounts::groupName(gid_t id)
{
    const auto found = findGroup(nullptr, id);
    return found ? found->name : QByteArray();
}
