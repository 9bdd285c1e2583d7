/*
 * Hands a charge editor, which must not be null, to the popover as both its child and its content.
 */
#include "charges/ChargeEditorPopoverController.h"

#include "charges/ChargeEditorViewController.h"

ChargeEditorPopoverController::ChargeEditorPopoverController(ChargeEditorViewController *editor,
                                                             QObject *parent)
    : KRPopoverController(parent)
{
    editor->setParent(this);
    setPopoverViewController(editor);
}

ChargeEditorPopoverController::~ChargeEditorPopoverController()
{
    // Closes as cancelled while the editor is still in place, and only then takes it out.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

ChargeEditorViewController *ChargeEditorPopoverController::chargeEditorViewController() const
{
    return qobject_cast<ChargeEditorViewController *>(popoverViewController());
}
