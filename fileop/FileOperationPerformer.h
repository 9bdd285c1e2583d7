#pragma once

#include <QVariant>

class QDError;

// Carries out a file-operation request: a list of operation dictionaries
// with "action" and, as the action needs them, "sourcePath",
// "destinationPath", "attributes" and "arguments":
//
//   "copy"              sourcePath, destinationPath   a copy of the item (a folder whole)
//   "mkdir"             sourcePath [, attributes]     the folder and every missing one above it
//   "move"              sourcePath, destinationPath   the item renamed or moved
//   "delete"            sourcePath                    the item removed (done when nothing is there)
//   "trash"             sourcePath                    the item moved to the user's trash
//   "changeAttributes"  sourcePath, attributes        attributes set on the item (FileAttributes)
//   "chown"             arguments                     owners changed (ChownCommand)
//   "tar"               arguments                     an archive made or unpacked (TarCommand)
//
// Paths are absolute (SafePath says how they are walked), except in
// "chown" and "tar", which take relative ones from "/tmp". No operation
// follows a symbolic link that it acts on: copy, move, delete, trash and
// attribute changes act on the link itself; "mkdir" may go through a folder
// link that belongs to root or to the helper's own user. Copy and move never
// replace an item at the destination.
class FileOperationPerformer
{
public:
    // Performs the operations in order and stops at the first that fails,
    // writing "Pathwright: Couldn't perform operation: <the operation>" to
    // standard error. A request that is no list performs nothing and counts
    // as done.
    static bool performRequest(const QVariant &request);

    static bool performOperation(const QVariant &operation, QDError *error);

    // The operation as one line of text, for the failure line.
    static QByteArray describe(const QVariant &operation);
};
