#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <sys/types.h>

// File work of the server utility, done in-process: moves with undo,
// deletions, ownership and permissions of whole trees, atomic writes. Tree
// walks never follow symbolic links.

// Each entry is a dictionary holding a source path under fromKey and a
// destination under toKey. Entries whose source does not exist are skipped;
// the others are renamed in order. When one fails, the entries already moved
// are moved back (unless noUndo) and the answer is false.
bool MoveFilesAndAbort(const QVariantList &entries, const QString &fromKey, const QString &toKey,
                       bool noUndo);

// Something is at the path; a symbolic link counts, whether or not it
// leads anywhere.
bool PathExists(const QString &path);

// Deletes each existing path with everything in it; true when no deletion
// failed.
bool DeleteFiles(const QStringList &paths);
bool RemovePathRecursively(const QString &path);

// The owner of every item of the tree.
bool ChangeOwnerRecursively(const QString &path, uid_t user, gid_t group);
// Clears the given permission bits on every item of the tree (symbolic links
// have none of their own), and with addUserBits sets the owner's read and
// write bits, and its execute bit on folders ("u=rwX").
bool ChangePermissionsRecursively(const QString &path, mode_t clearBits, bool addUserBits = false);

// Writes the whole file under a temporary name beside it, with the mode
// given, and renames it into place: a reader sees the old or the new file,
// never a part.
bool WriteFileAtomically(const QString &path, const QByteArray &data, mode_t mode);

// The folder with its missing parents, each new one with the mode given.
bool MakeDirectoryPath(const QString &path, mode_t mode);
