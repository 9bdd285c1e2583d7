#pragma once

#include "contacts/ContactMessageSenderViewController.h"
#include "contacts/EditorPopoverController.h"

#include <QPointer>

#include <functional>

// The popover around a message composer (e-mail or text message): it owns
// the composer, hides the composer's contact-card button over a modal
// window, and cancels on going. Only Send closes it with 1. While the
// composer sends, nothing closes it (Cancel, Escape, a click outside): the
// send's answer is followed in it.
class MessageSenderPopoverController : public EditorPopoverController
{
    Q_OBJECT

public:
    ~MessageSenderPopoverController() override;

    bool popoverShouldClose(ResizingPopover *popover) override;
    void popoverCancelPressed(ResizingPopover *popover) override;
    void cancelPressed(KRViewController *sender) override;

protected:
    // makeContent makes the composer with the popover as its parent.
    MessageSenderPopoverController(
        const std::function<ContactMessageSenderViewController *(QObject *)> &makeContent, QObject *parent);

private:
    QPointer<ContactMessageSenderViewController> m_content;
};
