/*
 * Keeps a message composer inside a popover and lets its sending state decide whether the popover
 * may go. Closing requests arrive through three overrides that apply one test: while the composer
 * is sending they are dropped, otherwise the base class handles them.
 */
#include "contacts/MessageSenderPopoverController.h"

MessageSenderPopoverController::MessageSenderPopoverController(
    const std::function<ContactMessageSenderViewController *(QObject *)> &makeContent, QObject *parent)
    : EditorPopoverController(parent)
    , m_content(makeContent(this))
{
    setPopoverViewController(m_content);
    // The contact's card cannot open over a modal window's popover.
    connect(this, &KRPopoverController::callingViewChanged, m_content, [this] {
        if (m_content)
            m_content->setHideSMSEmailCreationButton(callingViewIsInModalWindow());
    });
}

MessageSenderPopoverController::~MessageSenderPopoverController()
{
    // The order matters: close with Cancel while the composer still exists, then detach it, then
    // delete it. The QPointer is null if the composer has already gone, and deleting null does
    // nothing.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
    delete m_content.data();
}

bool MessageSenderPopoverController::popoverShouldClose(ResizingPopover *popover)
{
    return !(m_content && m_content->isSending()) && EditorPopoverController::popoverShouldClose(popover);
}

void MessageSenderPopoverController::popoverCancelPressed(ResizingPopover *popover)
{
    if (!(m_content && m_content->isSending()))
        EditorPopoverController::popoverCancelPressed(popover);
}

void MessageSenderPopoverController::cancelPressed(KRViewController *sender)
{
    if (!(m_content && m_content->isSending()))
        EditorPopoverController::cancelPressed(sender);
}
