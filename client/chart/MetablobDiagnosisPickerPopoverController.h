/*
 * Declares a popover that stores no selection of its own: reading and setting it go to the
 * diagnosis picker inside.
 */
#pragma once

#include "chart/MetablobDiagnosisPickerViewController.h"
#include "ui/KRPopoverController.h"

#include <QList>
#include <QPointer>

// The popover that shows a diagnosis picker.
class MetablobDiagnosisPickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit MetablobDiagnosisPickerPopoverController(QObject *parent = nullptr);
    ~MetablobDiagnosisPickerPopoverController() override;

    MetablobDiagnosisPickerViewController *metablobDiagnosisPickerViewController() const;
    // Also empty when the popover holds no diagnosis picker.
    QList<CorvanDiagnosis> selectedCorvanDiagnosisArray() const;
    void setSelectedCorvanDiagnosisArray(const QList<CorvanDiagnosis> &diagnoses);

private:
    // Turns null if the content is deleted elsewhere, so the destructor does not delete it twice.
    QPointer<MetablobDiagnosisPickerViewController> m_content;
};
