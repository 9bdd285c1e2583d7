#pragma once

#include <QString>
#include <QVariantMap>

// Disk images through loop devices: the image is attached to a free loop
// device (losetup) and its file system mounted (mount, with nosuid and nodev)
// on a new private folder in the temporary folder. The description of a
// mounted image uses the keys "dev-entry" (the loop device) and
// "mount-point".
//
// This needs administrator rights; without them attach() fails. (A desktop
// user's session could go through udisks instead, which needs its daemon on
// the system bus.)
class LoopDiskImage
{
public:
    // The description of the mounted file system; an empty map with a reason
    // in *failure when the image cannot be attached or mounted, in which case
    // nothing stays attached.
    static QVariantMap attach(const QString &imagePath, QString *failure = nullptr);

    // Unmounts (lazily when a plain unmount is refused), detaches the loop
    // device and removes the mount folder. Reports nothing.
    static void detach(const QVariantMap &description);
};
