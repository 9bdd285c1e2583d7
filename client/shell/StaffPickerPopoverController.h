#pragma once

#include "records/CorvanStaff.h"
#include "ui/KRPopoverController.h"

#include <optional>

class StaffPickerViewController;

// The popover that shows a staff picker (the list without its add button);
// its completion gets 1 when the user accepted, and selectedStaff is then
// the choice.
class StaffPickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit StaffPickerPopoverController(QObject *parent = nullptr);
    ~StaffPickerPopoverController() override;

    StaffPickerViewController *staffPickerViewController() const { return m_picker; }
    std::optional<CorvanStaff> selectedStaff() const;
    // Selects that staff member in the list (none clears the selection).
    void selectItemWithRowID(std::optional<qint64> rowID);

private:
    StaffPickerViewController *m_picker = nullptr;
};
