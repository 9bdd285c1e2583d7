#pragma once

#include <QString>
#include <QVariantMap>

// Mounting disk images (see platform/LoopDiskImage.h for how and with which
// rights). The description of a mounted image carries "dev-entry" and
// "mount-point".

// The description of the mounted volume; an empty map when the image cannot
// be mounted. The framework's style logs the reason; the server tools' style
// stays silent (see SetRunCommandStyle).
QVariantMap MountDiskImage(const QString &imagePath);

// Unmounts and detaches the image; true whatever happened.
bool UnmountDiskImage(const QVariantMap &description);
