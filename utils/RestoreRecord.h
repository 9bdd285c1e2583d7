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
// folders), "serverWasRunning", and, for a restore that moves the whole
// installation aside (which takes its systemd unit and its announcement
// away), "serverUnitWasInstalled" and "serverWasAnnounced".
class RestoreRecord
{
public:
    // The keys of an entry of "movedFiles".
    static inline const QString OriginalPathKey = QStringLiteral("originalPath");
    static inline const QString TemporaryPathKey = QStringLiteral("tempPath");
    // Whether the unit and the announcement were in place before the
    // installation went aside.
    static inline const QString UnitInstalledKey = QStringLiteral("serverUnitWasInstalled");
    static inline const QString AnnouncedKey = QStringLiteral("serverWasAnnounced");

    static QString path();
    // A record is there and a running restore holds it.
    static bool isHeld();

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

// After the installation of the record's state is back in its place: the
// systemd unit and (outside demonstration mode) the announcement that were
// there before it went aside are put back, whether or not its server runs.
void PutBackServerUnitAndAnnouncement(const QVariantMap &state);

// Looks for the record of a killed restore and, when there is one, puts the
// previous installation back: stops a server on the half-restored files,
// deletes what the restore made, moves the saved items back, puts the unit
// and the announcement back, removes the record and starts the server again
// when it was running. Reports go to
// standard error.
UnfinishedRestore RecoverUnfinishedRestore();
