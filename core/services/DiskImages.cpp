/*
 * Forwards mounting and unmounting to LoopDiskImage, adding an early return for an empty path and
 * a log line that depends on the run-command style.
 */
#include "services/DiskImages.h"

#include "platform/LoopDiskImage.h"
#include "services/RunCommand.h"

#include <QDebug>

QVariantMap MountDiskImage(const QString &imagePath)
{
    if (imagePath.isEmpty())
        return {};
    QString failure;
    const QVariantMap description = LoopDiskImage::attach(imagePath, &failure);
    // An empty map is the failure signal in both styles; only the warning depends on the style.
    if (description.isEmpty() && CurrentRunCommandStyle() == RunCommandStyle::Framework)
        qWarning().noquote() << QStringLiteral(
                                    "MountDiskImage function could not determine the system-entities "
                                    "with error '%1'")
                                    .arg(failure);
    return description;
}

bool UnmountDiskImage(const QVariantMap &description)
{
    LoopDiskImage::detach(description);
    return true;
}
