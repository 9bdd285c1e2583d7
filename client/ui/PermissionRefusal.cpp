/*
 * Raises a modal alert if there is a text catalogue, and beeps either way.
 */
#include "ui/PermissionRefusal.h"

#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"

void refuseWithoutPermission(const QString &reason)
{
    if (LocalizedStrings *strings = LocalizedStrings::sharedInstance()) {
        AlertPresenter::Alert alert;
        alert.messageText = strings->invalidPermissionsTitle();
        alert.informativeText = reason;
        // The message-box presenter blocks here until the alert is dismissed, so the beep comes
        // after it.
        AlertPresenter::shared().runModal(alert);
    }
    Beeper::shared().beep();
}
