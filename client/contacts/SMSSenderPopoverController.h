/*
 * Specialises the message popover for text messages, so callers reach the composer inside without
 * a cast of their own.
 */
#pragma once

#include "contacts/MessageSenderPopoverController.h"
#include "contacts/SMSSenderViewController.h"

// The popover around the text-message composer.
class SMSSenderPopoverController : public MessageSenderPopoverController
{
    Q_OBJECT

public:
    explicit SMSSenderPopoverController(QObject *parent = nullptr);

    SMSSenderViewController *popoverSMSSenderViewController() const;
};
