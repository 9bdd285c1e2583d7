#pragma once

#include "access/CorvanStaffResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanStaff.h"
#include "uicontrols/RecordPickerButton.h"

#include <QString>

#include <optional>

// A button that chooses a staff member (a person's doctor, for example):
// its title is the chosen staff member's label, and pressing it opens the
// program's staff picker (StaffPicking).
class StaffPickerButton : public RecordPickerButton
{
    Q_OBJECT

public:
    explicit StaffPickerButton(QWidget *parent = nullptr);

    std::optional<qint64> currentStaffRowID() const { return m_currentStaffRowID; }
    // Stores the choice and reads the staff member's row.
    void setCurrentStaffRowID(std::optional<qint64> rowID);
    // The chosen staff member's row as last read (currentStaffChanged tells
    // each new reading).
    std::optional<CorvanStaff> currentStaff() const;
    // Without a title the button shows no text at all (a window that has
    // nobody to choose for yet).
    void setShowsTitle(bool shows);
    // The label; "name not set" for a staff member without one; "Select
    // Staff" while none is chosen or his row is not read yet.
    QString currentButtonTitle() const override;

    // Passed to the picker each time it opens.
    bool showOnlyDoctors() const { return m_showOnlyDoctors; }
    void setShowOnlyDoctors(bool only) { m_showOnlyDoctors = only; }
    bool showOnlyActiveStaff() const { return m_showOnlyActiveStaff; }
    void setShowOnlyActiveStaff(bool only) { m_showOnlyActiveStaff = only; }

signals:
    // The user chose (or cleared) the staff member.
    void currentStaffRowIDChanged();
    // The chosen staff member's row was read again, or the choice changed.
    void currentStaffChanged();

protected:
    void openPicker(QWidget *anchor) override;
    void readChoiceAgain() override { setCurrentStaffRowID(m_currentStaffRowID); }
    void clearChoice() override;

private:
    std::optional<qint64> m_currentStaffRowID;
    QDTypedQuery<CorvanStaffResult> m_viewQuery;
    bool m_showOnlyDoctors = false;
    bool m_showOnlyActiveStaff = false;
    bool m_showsTitle = true;
};
