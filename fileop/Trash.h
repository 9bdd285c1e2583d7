#pragma once

#include <QByteArray>
#include <QString>

class QDError;

// The trash of the user the helper runs as, kept as desktops on this
// platform keep it: "$XDG_DATA_HOME/Trash" (else "~/.local/share/Trash"),
// with the item in "files" under a free name and a record of where it came
// from and when in "info/<name>.trashinfo". An item on another file system is
// copied there and then removed.
class Trash
{
public:
    // The item (path, as found in folder under name) moved to the trash.
    static bool moveToTrash(const QString &path, int folder, const QByteArray &name, QDError *error);
};
