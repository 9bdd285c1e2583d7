#pragma once

#include "contacts/ContactMessageSenderViewController.h"
#include "contacts/EditorPopoverController.h"
#include "contacts/SMSSenderViewController.h"

#include <QPointer>

// The popover around the text-message composer. Only Send closes it with 1.
class SMSSenderPopoverController : public EditorPopoverController
{
    Q_OBJECT

public:
    explicit SMSSenderPopoverController(QObject *parent = nullptr);
    ~SMSSenderPopoverController() override;

    SMSSenderViewController *popoverSMSSenderViewController() const;

private:
    QPointer<SMSSenderViewController> m_content;
};
