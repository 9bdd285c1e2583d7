#pragma once

#include "records/CorvanDiagnosis.h"
#include "ui/KRPopoverController.h"

#include <optional>

class DiagnosisEditorViewController;

// The name and code editor of a diagnosis in a popover that stays open until
// its OK or Cancel.
class DiagnosisEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit DiagnosisEditorPopoverController(QObject *parent = nullptr);
    ~DiagnosisEditorPopoverController() override;

    std::optional<CorvanDiagnosis> currentDiagnosis() const;
    void setCurrentDiagnosis(const std::optional<CorvanDiagnosis> &diagnosis);
    DiagnosisEditorViewController *popoverDiagnosisEditorViewController() const { return m_editor; }

private:
    DiagnosisEditorViewController *m_editor = nullptr;
};
