/*
 * Hands the message popover a factory for the text-message composer, and gives the composer back
 * under its own type.
 */
#include "contacts/SMSSenderPopoverController.h"

SMSSenderPopoverController::SMSSenderPopoverController(QObject *parent)
    : MessageSenderPopoverController([](QObject *self) { return create<SMSSenderViewController>(self); },
                                     parent)
{ }

// Null while the popover has no view controller of this type.
SMSSenderViewController *SMSSenderPopoverController::popoverSMSSenderViewController() const
{
    return qobject_cast<SMSSenderViewController *>(popoverViewController());
}
