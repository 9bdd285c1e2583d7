#pragma once

#include <QString>
#include <QUrl>

// Uniquely named temporary folders and files. Every item is created at once
// with private permissions (folders 0700, files 0600) and an exclusive
// create, so an item that someone else put there first is never used.

inline constexpr int UniqueItemDirectory = 1;
inline constexpr int UniqueItemFile = 0;

// The process temporary folder: one folder per process inside the user's
// temporary folder (QDir::tempPath()), named by the process name (or its ID)
// and six random characters, excluded from backups and removed with all its
// contents when the process exits. Created once, on first use, whichever
// thread asks first. Invalid when it cannot be created.
QUrl CorvanTemporaryDirectory();

// Removes the process temporary folders that earlier runs of this program
// left behind (a crash, a kill), as the first use of the process folder
// does, without making this run's. A program calls it as it starts, so that
// what a crashed run was working on never waits for a run that needs a
// temporary folder of its own.
void RemoveAbandonedCorvanTemporaryDirectories();

// A new item in the folder named name-XXXXXX (the X's random), for a file
// followed by "." and the extension when one is given. Kind 1 makes a folder,
// any other value a file. Invalid when the folder is not a file URL, the name
// is empty or creation fails.
QUrl CreateUniqueItemInDirectory(int kind, const QUrl &directory, const QString &name,
                                 const QString &extension = QString());

// A new folder called name in the parent (the process temporary folder when
// the parent is invalid), or the unique variant of the name when that one
// cannot be made.
QUrl CreateUniqueDirectory(const QUrl &parent, const QString &name);

// A new empty file called name.extension (or name) in the parent (the
// process temporary folder when the parent is invalid), or a unique variant.
QUrl CreateUniqueFile(const QUrl &parent, const QString &name, const QString &extension = QString());

// A new folder in the parent made from the template ("corvan.XXXXXX" when it
// is empty), excluded from backups; its path, or a null string on failure.
// The creator removes it.
QString CreateTempDir(const QString &parentPath, const QString &nameTemplate = QString());
