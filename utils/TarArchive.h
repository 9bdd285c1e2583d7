#pragma once

#include <QString>
#include <QStringList>

// Compressed tar archives of one folder: the installation archives of the
// backup packages and the restore application that the utility carries.
// The system's tar does the work, always with a fixed argument list: no
// shell, and nothing read from an archive or a package ever becomes an
// option. An archive name ending in "bz2" means bzip2, any other gzip.
class TarArchive
{
public:
    // Archives the folder `name` of `parentFolder`, so that every entry
    // begins with that name, leaving out the given members (paths below
    // `name`, such as "data"; a trailing "*" matches any ending). Entries are
    // in name order and keep their owners' names, so the same tree gives
    // the same archive.
    static bool create(const QString &archivePath, const QString &parentFolder, const QString &name,
                       const QStringList &excludedMembers);

    // Unpacks the archive into `destinationFolder`, which must be an empty
    // folder of root's that nobody else can write to. The archive must hold
    // exactly one top-level folder (its name is handed back); an entry
    // outside it or outside the destination, an entry written through a
    // link, or a device, pipe or socket refuses the whole archive, and what
    // was unpacked is removed again. Everything unpacked belongs to the user
    // running the utility and keeps no set-user-ID, set-group-ID or sticky
    // bit. The archive's name, when given, stands for its path in choosing
    // the compression (for an archive handed over by its descriptor's path).
    static bool extract(const QString &archivePath, const QString &destinationFolder, QString *topName,
                        const QString &archiveName = QString());
};
