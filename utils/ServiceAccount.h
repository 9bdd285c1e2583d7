#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <sys/types.h>

// The service account that owns and runs the database server: a system user
// and group of the same name, with no login shell and no home of its own.
// An existing account is reused as it is; a new one is made with the
// system's groupadd and useradd.

// The group's ID, or -1 when it neither exists nor could be created.
qint64 CreateDirectoryServiceGroup(const QString &name, const QString &realName);
// The user's ID, or -1. The user's primary group is the given group.
qint64 CreateDirectoryServiceUser(const QString &name, const QString &realName, qint64 primaryGroupID);

struct ServiceAccountIDs
{
    uid_t user;
    gid_t group;
};
// The IDs of an existing account (the user and its primary group).
std::optional<ServiceAccountIDs> LookUpServiceAccount(const QString &name);

// Removes the user, then the group; true when neither is left.
bool DeleteServiceUser(const QString &name);
bool DeleteServiceGroup(const QString &name);
