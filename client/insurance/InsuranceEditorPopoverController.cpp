/*
 * Ties an editor to the popover that shows it, from construction to destruction.
 */
#include "insurance/InsuranceEditorPopoverController.h"

#include "ui/MobileViewController.h"

InsuranceEditorPopoverController::InsuranceEditorPopoverController(MobileViewController *editor,
                                                                   QObject *parent)
    : KRPopoverController(parent)
{
    // As a child of the popover, the editor is deleted with it.
    editor->setParent(this);
    setPopoverViewController(editor);
}

InsuranceEditorPopoverController::~InsuranceEditorPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}
