#pragma once

#include <QByteArray>
#include <QList>

#include <sys/types.h>

class QDError;

// Whole items (a file, a symbolic link, a folder with everything in it),
// each given as an open folder and a name in it. No operation here follows
// a symbolic link: links inside a tree are copied, moved, removed or
// re-owned as links.
class FileTree
{
public:
    // Copies the item to a new item (nothing may exist there yet): contents,
    // links as links, permission bits, modification times, and, where this
    // process may, the owner and group. A set-user-ID or set-group-ID bit is
    // kept only when the copy keeps that owner or group. Files, folders and
    // links only; anything else fails the copy.
    static bool copy(int fromFolder, const QByteArray &fromName, int toFolder, const QByteArray &toName,
                     QDError *error);

    // Renames the item; nothing may exist at the destination. Across file
    // systems: a copy, then the original removed.
    static bool move(int fromFolder, const QByteArray &fromName, int toFolder, const QByteArray &toName,
                     QDError *error);

    // Removes the item. True also when nothing is there.
    static bool remove(int folder, const QByteArray &name, QDError *error);

    // Gives the item (and, recursively, everything in it) to the owner and
    // group; -1 leaves that one as it is.
    static bool changeOwner(int folder, const QByteArray &name, uid_t owner, gid_t group, bool recursive,
                            QDError *error);

    // The names in an open folder, in byte order, without "." and "..".
    static bool entries(int folder, QList<QByteArray> *names, QDError *error);

    // The target of the symbolic link.
    static bool linkTarget(int folder, const QByteArray &name, QByteArray *target, QDError *error);
};
