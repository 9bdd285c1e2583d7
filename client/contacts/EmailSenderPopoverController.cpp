/*
 * Gives the base class a factory that makes the e-mail composer, and finds the composer again by
 * casting the popover's content.
 */
#include "contacts/EmailSenderPopoverController.h"

EmailSenderPopoverController::EmailSenderPopoverController(QObject *parent)
    : MessageSenderPopoverController([](QObject *self) { return create<EmailSenderViewController>(self); },
                                     parent)
{ }

EmailSenderViewController *EmailSenderPopoverController::popoverEmailSenderViewController() const
{
    return qobject_cast<EmailSenderViewController *>(popoverViewController());
}
