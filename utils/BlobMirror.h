#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The blob files of a practice database and their copy in a backup package.
// Both lie in the same layout: <group>/<row ID>, the group being the row ID
// rounded down to a multiple of 1000, both decimal.
class BlobMirror
{
public:
    // The place of a blob file inside such a folder; none for a row ID that
    // is not a positive 32-bit integer.
    static std::optional<QString> relativePath(qint64 rowID);

    // Brings the mirror up to date with the database's blob folder: every
    // blob file that is missing in the mirror, or differs from it in size or
    // modification time, is copied (under a temporary name, then renamed, so
    // the mirror never holds half a file); nothing is deleted, so the mirror
    // serves every snapshot of the database. Only items named like the
    // layout are copied. Files become 0600, folders 0700, owned by the user
    // running the utility. The blob folder (the server account's) is open and
    // read through its descriptor: links in it are never followed. On failure
    // *failedPath names the file.
    static bool update(int blobFolder, const QString &mirrorFolder, QString *failedPath);

    // What the restore expects of one blob file: its size and MD5 for a
    // finished blob, nothing for an upload that never finished.
    struct Expectation
    {
        std::optional<qint64> size;
        std::optional<QByteArray> md5; // lower-case hexadecimal
    };

    enum class CopyResult { Copied, Missing, Mismatch, Failed };

    // Copies one blob file from the mirror into the blob folder, checking it
    // against what the blob's row says while it reads. The mirror is an open
    // folder of a package: its group folder and file are reached without
    // links, and only a regular file is copied. An invalid mirror descriptor
    // stands for a package without the database's folder.
    static CopyResult restore(int mirrorFolder, const QString &blobFolder, qint64 rowID,
                              const Expectation &expectation);
};
