/*
 * Wraps the diagnosis editor in a popover and passes the diagnosis through to it.
 */
#include "catalogue/DiagnosisEditorPopoverController.h"

#include "catalogue/DiagnosisEditorViewController.h"

DiagnosisEditorPopoverController::DiagnosisEditorPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_editor = create<DiagnosisEditorViewController>();
    m_editor->setParent(this);
    setPopoverViewController(m_editor);
}

DiagnosisEditorPopoverController::~DiagnosisEditorPopoverController()
{
    // Closes as cancelled while the editor still exists.
    closeWithReturnCode(Cancel);
    // The editor is a child that QObject's destructor deletes later, so the popover lets go of it
    // first.
    setPopoverViewController(nullptr);
}

std::optional<CorvanDiagnosis> DiagnosisEditorPopoverController::currentDiagnosis() const
{
    return m_editor->currentDiagnosis();
}

void DiagnosisEditorPopoverController::setCurrentDiagnosis(const std::optional<CorvanDiagnosis> &diagnosis)
{
    m_editor->setCurrentDiagnosis(diagnosis);
}
