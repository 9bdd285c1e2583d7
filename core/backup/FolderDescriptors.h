#pragma once

#include "support/UniqueDescriptor.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <sys/stat.h>

// Working on folders that someone else may change meanwhile (a backup
// package whose parent folder a user can write, the server account's blob
// folder): every item is reached from an open folder, one name at a time,
// never through a symbolic link, so that a link swapped in for a folder or a
// file leads nowhere. Only regular files are read, and only up to a size.

namespace FolderDescriptors {

// The folder at the path; its last component must be a folder, not a link
// to one.
UniqueDescriptor openFolder(const QString &path);

// A folder below an open folder: each component of the relative path is
// opened without following links; empty, "." and ".." components are
// refused.
UniqueDescriptor openFolderAt(int folder, const QString &relativePath);

// A regular file below an open folder, open for reading: no link is
// followed, a FIFO or device is refused without blocking on it, and so is a
// file larger than maxSize bytes.
UniqueDescriptor openRegularFileAt(int folder, const QString &relativePath, qint64 maxSize);

// The whole regular file, as above; none on any failure.
std::optional<QByteArray> readRegularFileAt(int folder, const QString &relativePath, qint64 maxSize);
// The same for a path: its folder is opened as openFolder does, then the
// file.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxSize);

// The names in an open folder ("." and ".." left out); none when it cannot
// be listed.
std::optional<QStringList> entryNames(int folder);

// A path by which a program started now opens exactly the open file,
// whatever has become of its names since.
QString descriptorPath(int fd);

// One item of a walk: the open folder that holds it, its name there, its
// status (not following links) and its path below the walk's start (empty
// for the start itself).
struct WalkItem
{
    int folder;
    QByteArray name;
    struct stat status;
    QStringList relativePath;
};

// Visits the item at the path and, when it is a folder, everything below
// it, each folder entered through an open descriptor without following
// links (a link is visited, never entered). With childrenFirst a folder is
// visited after its contents. A visit that answers false makes the walk's
// answer false; the walk goes on. A missing item at the path is no failure.
bool walkPath(const QString &path, const std::function<bool(const WalkItem &)> &visit, bool childrenFirst);

// Deletes the item at the path with everything below it, links as links.
bool removeTree(const QString &path);

} // namespace FolderDescriptors
