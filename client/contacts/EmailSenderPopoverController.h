/*
 * Fits the general message popover to e-mail and gives callers the composer under its own type.
 */
#pragma once

#include "contacts/EmailSenderViewController.h"
#include "contacts/MessageSenderPopoverController.h"

// The popover around the e-mail composer.
class EmailSenderPopoverController : public MessageSenderPopoverController
{
    Q_OBJECT

public:
    explicit EmailSenderPopoverController(QObject *parent = nullptr);

    EmailSenderViewController *popoverEmailSenderViewController() const;
};
