#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <sys/types.h>

class QDError;

// The attributes a request may set on an item ("mkdir" on the folders it
// makes, "changeAttributes" on an existing item):
//
//   "posixPermissions"       integer, the mode bits (at most 07777)
//   "ownerAccountName"       string, a user of the system
//   "ownerAccountID"         integer, the number of a user of the system
//   "groupOwnerAccountName"  string, a group of the system
//   "groupOwnerAccountID"    integer, the number of a group of the system
//   "modificationDate"       date
//
// Any other key, a value of the wrong kind, or an account the system does
// not know makes the whole dictionary invalid, so that a request never reads
// as done while something it asked for was left out. Name and number of the
// same account must agree when both are given.
class FileAttributes
{
public:
    static std::optional<FileAttributes> fromDictionary(const QVariantMap &attributes, QDError *error);

    // Sets owner and group first (a change of owner clears set-ID bits),
    // then the mode, then the modification time, on the item itself: a
    // symbolic link is not followed, and its mode cannot be set.
    bool applyTo(int folder, const QByteArray &name, QDError *error) const;

private:
    std::optional<mode_t> m_permissions;
    std::optional<uid_t> m_owner;
    std::optional<gid_t> m_group;
    std::optional<QDateTime> m_modificationDate;
};
