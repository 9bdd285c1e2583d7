#pragma once

class QString;

// Marks a file or folder as not to be backed up. Linux has no system-wide
// backup exclusion; the freedesktop.org extended attribute
// "user.xdg.robots.backup" = "false" is the shared convention, and like the
// exclusion it stands in for it travels with the item, not its path.
class BackupExclusion
{
public:
    // False when the file system keeps no user extended attributes; callers
    // treat the exclusion as a courtesy and go on.
    static bool exclude(const QString &path);
    // Takes the mark off again; an item without it stays as it is.
    static bool include(const QString &path);
    static bool isExcluded(const QString &path);
};
