#pragma once

#include "UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <sys/types.h>

class QDError;

// The paths of a request are walked one component at a time from an opened
// folder, so that what an operation touches is decided by what lies on disk
// along the way, never by a link that somebody else put there:
// - a ".." component is refused: a request names the folders it works in;
// - a symbolic link before the last component is followed only when it
//   belongs to root or to the user the helper runs as (as the kernel does for
//   links in shared folders); a link planted by anybody else is refused;
// - the last component comes back by name, unopened; each operation decides
//   what it does with a link there (as a rule: act on the link itself).
// Links that are followed may use ".." in their targets.
class SafePath
{
public:
    struct Location
    {
        UniqueFd folder; // the folder holding the item
        QByteArray name; // the item's name in it
    };

    // Relative paths are refused unless a base folder (a descriptor) is
    // given to take them from.
    static std::optional<Location> locate(const QString &path, QDError *error, int relativeBase = -1);

    // locate, and an item (of any kind, a link too) must be there.
    static std::optional<Location> locateExisting(const QString &path, QDError *error, int relativeBase = -1);

    // Opens the folder at the path, following trusted links on every
    // component, the last one included. With onCreated, folders that are
    // missing are made (mode 0777 less the umask) and each new one is handed
    // to onCreated (its folder and name), whose false ends the walk with a failure.
    using CreatedFolder = std::function<bool(int parent, const QByteArray &name, QDError *error)>;
    static UniqueFd openFolder(const QString &path, QDError *error, int relativeBase = -1,
                               const CreatedFolder &onCreated = {});

    // "/tmp", where the helper takes relative paths of "chown" and "tar" from.
    static UniqueFd openTemporaryFolder(QDError *error);

    static bool isTrustedLinkOwner(uid_t owner);
};
