#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QDError;

// The "tar" operation: its arguments read as the command line of the
// system's tar in a fixed form, and carried out in this process (no other
// program runs, so no argument can reach anything but these options):
//
//   create:   c [z|j|J] [v] [p] f ARCHIVE [-C FOLDER] [--] ITEM...
//   extract:  x [z|j|J] [v] [p] f ARCHIVE [-C FOLDER]
//
// The letters come clustered as the first word ("czf", "-xzf") or as
// separate options ("-c", "-f", ARCHIVE); f and C take the next word, or the
// rest of their cluster after a dash. v and p change nothing (listings have
// nowhere to go; permissions are always kept, as below). Relative paths are
// taken from "/tmp"; ITEMs from FOLDER when given. Long options, "f -"
// (standard input or output), several archives or folders, member names on
// extraction and ITEMs with ".." fail the operation.
//
// Creating writes a POSIX (pax) archive, gzip, bzip2 or xz compressed when
// asked, of files, folders and symbolic links (stored as links); an archive
// that lies inside the items is left out of itself. Any other kind of item
// fails the operation.
//
// Extracting reads tar archives (plain, gzip, bzip2 or xz) into FOLDER,
// which must exist, and first reads the whole archive: an entry with an
// absolute path or a ".." component, an entry below a symbolic link of the
// archive, a hard link to anything but a file earlier in the archive, or a
// device, pipe or socket entry refuses the whole archive, and nothing of it
// is written. While writing, no existing symbolic link under FOLDER is
// followed. Entries keep their permissions without set-user-ID and
// set-group-ID bits, and belong to the user the helper runs as.
class TarCommand
{
public:
    static std::optional<TarCommand> parse(const QStringList &arguments, QDError *error);

    bool perform(QDError *error) const;

private:
    enum class Mode { Create, Extract };
    enum class Compression { None, Gzip, Bzip2, Xz };

    bool create(QDError *error) const;
    bool extract(QDError *error) const;

    Mode m_mode = Mode::Create;
    Compression m_compression = Compression::None;
    QString m_archive;
    QString m_folder;
    QStringList m_items;
};
