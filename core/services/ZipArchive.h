#pragma once

class QString;

// One file or folder to a zip file and back. Both work in a private work
// folder ("ditto", made by CreateUniqueDirectory in the process temporary
// folder), never overwrite anything, and log each failure as a line that
// begins "ERROR: ".
//
// The zip file holds the source as its single top-level item under the
// source's last path component: files deflated with their modification time
// and permission bits, folders (empty ones too) as folder entries, symbolic
// links as links. Names are stored as UTF-8.
//
// An archive is outside input: one with an entry whose path is absolute or
// has a ".." component, a symbolic link that would point outside the
// archive's item, an entry that would be written through a link, or a
// damaged entry is refused whole, and nothing of it reaches the destination.

// True when the zip file exists at zipPath afterwards. The zip file appears
// there only when complete.
bool ArchivePathToZipFile(const QString &sourcePath, const QString &zipPath);

// True when the archive's single item now lies at destinationPath (under the
// destination's name, whatever its name inside the archive). An archive with
// no item or several is refused without a log line.
bool UnarchiveZipFileToPath(const QString &zipPath, const QString &destinationPath);
