#pragma once

#include "records/CorvanDiagnosis.h"
#include "ui/KRPopoverController.h"

#include <optional>

class DiagnosisTableViewController;

// A popover that picks one diagnosis from the list of all of them (without
// names per language and without its add button). A double click accepts;
// the caller reads selectedDiagnosis after return code 1 (none when no row
// was selected). The list stays with the popover and follows the database
// while it is open.
class DiagnosisPickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit DiagnosisPickerPopoverController(QObject *parent = nullptr);
    ~DiagnosisPickerPopoverController() override;

    DiagnosisTableViewController *diagnosisTableViewController() const;
    std::optional<CorvanDiagnosis> selectedDiagnosis() const;
};
