/*
 * Holds the one notifier, built at the first call and shared.
 */
#include "officefiles/OfficeFilesLeafNotifications.h"

OfficeFilesLeafNotifications &OfficeFilesLeafNotifications::shared()
{
    static OfficeFilesLeafNotifications notifications;
    return notifications;
}
