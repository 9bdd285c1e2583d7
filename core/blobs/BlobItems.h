#pragma once

#include <QDir>
#include <QString>

// File-system helpers of the blob store for items that may be files or
// folders (a folder travels as a zip archive and is cached as a folder).
namespace BlobItems {

// Every entry of a folder, hidden and system ones too, never "." and "..".
inline constexpr QDir::Filters EveryEntry =
    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// Copies a file, or a folder with everything in it (symbolic links as
// links), to a destination that does not exist yet. On failure nothing is
// left at the destination and *errorText says why.
bool copyItem(const QString &sourcePath, const QString &destinationPath, QString *errorText = nullptr);

// The size of a file, or the sizes of the files inside a folder added up.
qint64 itemSize(const QString &path);

// Removes a file, a link or a folder with its contents; true when nothing is
// left at the path.
bool removeItem(const QString &path);

// Writes all `length` bytes to the descriptor at its position, going on after
// interruptions and short writes; false on a write error.
bool writeAll(int fd, const char *bytes, qint64 length);

} // namespace BlobItems
