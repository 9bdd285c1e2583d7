/*
 * Puts a diagnosis picker into a popover that can be resized both ways, and passes the selection
 * to and from it. The popover makes its content in the constructor and deletes it in the
 * destructor.
 */
#include "chart/MetablobDiagnosisPickerPopoverController.h"

#include "chart/MetablobDiagnosisPickerViewController.h"

MetablobDiagnosisPickerPopoverController::MetablobDiagnosisPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
    , m_content(create<MetablobDiagnosisPickerViewController>())
{
    setCanResizeHeight(true);
    setCanResizeWidth(true);
    setPopoverViewController(m_content);
}

MetablobDiagnosisPickerPopoverController::~MetablobDiagnosisPickerPopoverController()
{
    // The order matters: the popover closes as cancelled while its content still exists, then lets
    // go of the content, and only then is the content deleted, so the base class is not left
    // holding a dead pointer.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
    delete m_content.data();
}

MetablobDiagnosisPickerViewController *
MetablobDiagnosisPickerPopoverController::metablobDiagnosisPickerViewController() const
{
    // Null when there is no content or it is of another type; both selection methods below check
    // for that.
    return qobject_cast<MetablobDiagnosisPickerViewController *>(popoverViewController());
}

QList<CorvanDiagnosis> MetablobDiagnosisPickerPopoverController::selectedCorvanDiagnosisArray() const
{
    MetablobDiagnosisPickerViewController *picker = metablobDiagnosisPickerViewController();
    return picker ? picker->selectedCorvanDiagnosisArray() : QList<CorvanDiagnosis>();
}

void MetablobDiagnosisPickerPopoverController::setSelectedCorvanDiagnosisArray(
    const QList<CorvanDiagnosis> &diagnoses)
{
    if (MetablobDiagnosisPickerViewController *picker = metablobDiagnosisPickerViewController())
        picker->setSelectedCorvanDiagnosisArray(diagnoses);
}
