#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

// Users and groups of the system's account database. An account is named by
// its name or by its number; a number names an account only when the
// database knows it, so ownership never goes to an account nobody has.
class Accounts
{
public:
    static std::optional<uid_t> user(const QString &nameOrNumber);
    static std::optional<gid_t> group(const QString &nameOrNumber);
    static std::optional<uid_t> userWithID(qint64 number);
    static std::optional<gid_t> groupWithID(qint64 number);

    // The account's name; empty when the database does not know the number.
    static QByteArray userName(uid_t id);
    static QByteArray groupName(gid_t id);
};
