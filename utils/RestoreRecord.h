#pragma once

#include "backup/FolderDescriptors.h"

#include <QString>
#include <QVariantMap>

// A restore in progress keeps a record beside the installation
// ("<installation>.restore.plist", an XML property list), written before
// anything is moved aside and removed when the restore ends, in success or
// after putting everything back. The running restore holds a lock on it, so
// a record that nobody holds is a restore that was killed (a power cut, a
// kill -9): its half-restored installation must not be served.
//
// Keys: "tempDirPath" (where the previous state is kept), "movedFiles"
// ([{"originalPath", "tempPath"}], as the moves are planned), "restoredFolders"
// (what the restore makes in their place), "scratchFolders" (its own work
// folders) and "serverWasRunning".
class RestoreRecord
{
public:
    // The keys of an entry of "movedFiles".
    static inline const QString OriginalPathKey = QStringLiteral("originalPath");
    static inline const QString TemporaryPathKey = QStringLiteral("tempPath");

    static QString path();

    // Writes the record (in one step) and holds its lock until the record
    // is rewritten or ended. False when it could not be written.
    bool write(const QVariantMap &state);
    // Removes the record and lets go of it.
    void end();

private:
    UniqueDescriptor m_lock;
};

enum class UnfinishedRestore {
    None, // no record
    Running, // a restore holds its record
    Recovered, // the previous state is back (and its server started again when it ran)
    Kept, // it could not be put back; reported with where it is
};

// Looks for the record of a killed restore and, when there is one, puts the
// previous installation back: stops a server on the half-restored files,
// deletes what the restore made, moves the saved items back, removes the
// record and starts the server again when it was running. Reports go to
// standard error.
UnfinishedRestore RecoverUnfinishedRestore();
