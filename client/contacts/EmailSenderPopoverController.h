#pragma once

#include "contacts/ContactMessageSenderViewController.h"
#include "contacts/EditorPopoverController.h"
#include "contacts/EmailSenderViewController.h"

#include <QPointer>

// The popover around the e-mail composer. Only Send closes it with 1.
class EmailSenderPopoverController : public EditorPopoverController
{
    Q_OBJECT

public:
    explicit EmailSenderPopoverController(QObject *parent = nullptr);
    ~EmailSenderPopoverController() override;

    EmailSenderViewController *popoverEmailSenderViewController() const;

private:
    QPointer<EmailSenderViewController> m_content;
};
