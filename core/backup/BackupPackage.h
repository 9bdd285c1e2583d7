#pragma once

#include "backup/FolderDescriptors.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

// A backup package: a folder laid out like an application bundle.
//
//   Contents/MacOS/..., Contents/Info.plist, ...   the restore application
//   Contents/Snapshots/<n>/                       one snapshot, n = 1, 2, ...
//       CorvanSnapshotInfo.plist                  what the snapshot is; its
//                                                 backupFinishDate marks it whole
//       corvan_utility                            the utility that wrote it
//       globals.txt                               roles (with password hashes)
//       corvan.dump                               the practice database
//       blobs.plist                               the rows of the table blob
//   Contents/FileArchives/<md5>/Library-Corvan.tar.bz2   installation archives,
//                                                 shared by digest
//   Contents/Blobs/<database UUID>/<group>/<row ID>      the blob files
//
// Packages of older versions have no snapshots: their one backup lies in
// Contents itself, described by Contents/CorvanBackupInfo.plist (the oldest
// only by RZSchemaVersion in Contents/Info.plist), with its globals and dump
// in Contents/Resources and its archives under the names fileArchives gives.
//
// Everything read from a package is outside input: names become paths only
// after the checks below, and the package is read through its open folder
// (opened without following a link), one name at a time, never through a
// link inside it; only regular files are read, each up to a size.
class BackupPackage
{
public:
    static inline const QString SnapshotInfoFileName = QStringLiteral("CorvanSnapshotInfo.plist");
    static inline const QString UtilityFileName = QStringLiteral("corvan_utility");
    static inline const QString GlobalsFileName = QStringLiteral("globals.txt");
    static inline const QString DatabaseDumpFileName = QStringLiteral("corvan.dump");
    static inline const QString SchemaDumpFileName = QStringLiteral("corvan.txt");
    static inline const QString BlobListFileName = QStringLiteral("blobs.plist");
    static inline const QString InstallationArchiveName = QStringLiteral("Library-Corvan.tar.bz2");
    static inline const QString BackupInfoFileName = QStringLiteral("CorvanBackupInfo.plist");
    // Where a file of a backup may lie in its folder (a snapshot, or Contents
    // of an older package), in the order they are looked for.
    static inline const QStringList GlobalsFileNames {GlobalsFileName,
                                                      QStringLiteral("Resources/globals.dump")};
    static inline const QStringList DatabaseDumpFileNames {
        DatabaseDumpFileName, QStringLiteral("Resources/data.dump"), SchemaDumpFileName};

    // The largest files read from a package into memory.
    static constexpr qint64 MaxInfoFileSize = 16 << 20;
    static constexpr qint64 MaxGlobalsFileSize = 64 << 20;
    static constexpr qint64 MaxBlobListSize = qint64(1) << 30;
    // Dumps and archives are handed to other programs as open files.
    static constexpr qint64 MaxArchiveFileSize = qint64(1) << 50;

    explicit BackupPackage(const QString &path);

    QString path() const { return m_path; }
    QString contentsPath() const;
    QString snapshotsPath() const;
    // Only for a name that isSnapshotID accepts.
    QString snapshotPath(const QString &snapshotID) const;
    QString fileArchivesPath() const;
    QString blobsPath() const;
    // Only for a UUID that isDatabaseUUID accepts.
    QString blobMirrorPath(const QString &databaseUUID) const;

    // A snapshot number as its folder is named: decimal digits without a
    // leading zero, at most nine of them.
    static bool isSnapshotID(const QString &name);
    // A UUID in its 36-character text form.
    static bool isDatabaseUUID(const QString &text);
    // 32 lower-case hexadecimal digits.
    static bool isMD5(const QString &text);
    // An archive's place as fileArchives records it: the archive's name, or
    // a digest folder and the name.
    static bool isArchiveKey(const QString &key);
    // An entry of Contents that holds the backups (the snapshots, the shared
    // archives, the blob files, an older package's utility) rather than a
    // part of the restore application.
    static bool isPackageData(const QString &contentsEntryName);

    // The snapshot's info; none when it cannot be read as a dictionary.
    static std::optional<QVariantMap> readSnapshotInfo(const QString &snapshotFolder);
    // A property-list file of the package; none when it cannot be read as a
    // dictionary (or is no regular file reached without a link, or is larger
    // than an info file may be).
    static std::optional<QVariantMap> readDictionaryFile(const QString &path);

    // The package's folder, open; invalid when the path is no folder or is a
    // link. Opened once and kept, so that every read goes to the same
    // package whatever becomes of its path.
    int rootDescriptor() const;
    // A folder or a regular file below the package, by its path relative to
    // the package ("Contents/Snapshots/3"), reached without links.
    UniqueDescriptor openFolder(const QString &relativePath) const;
    UniqueDescriptor openFile(const QString &relativePath, qint64 maxSize) const;
    std::optional<QByteArray> readFile(const QString &relativePath, qint64 maxSize) const;
    // A property-list file of the package read as a dictionary, as
    // readDictionaryFile does.
    std::optional<QVariantMap> readDictionary(const QString &relativePath) const;
    // The info of the snapshot with that number.
    std::optional<QVariantMap> snapshotInfo(const QString &snapshotID) const;
    static QString snapshotRelativePath(const QString &snapshotID);
    // The backup that wrote the snapshot got to its end.
    static bool isFinished(const QVariantMap &snapshotInfo);

    // The snapshot folders by their numbers, lowest first.
    QStringList snapshotIDs() const;
    // The snapshots whose info records their finish, lowest number first.
    // Folders with other names, half-written snapshots and stray files are
    // left out.
    QStringList finishedSnapshotIDs() const;

    // Makes the package root's alone, except what the restore application
    // must read before it has rights: the folders on the way to the
    // snapshots (0755), the application's files, each snapshot's info (0644)
    // and its utility (0755). Everything holding practice data or password
    // hashes (dumps, blob list, blob files, archives) becomes 0600 in 0700
    // folders. The walk goes through open folders and changes each item by
    // its name there: links are left as they are and never followed, also
    // when one is swapped in meanwhile; false when an item could not be
    // changed.
    bool securePermissions() const;

private:
    QString m_path;
    std::shared_ptr<UniqueDescriptor> m_root;
};
