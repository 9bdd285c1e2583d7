#pragma once

#include "access/CorvanStaffResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanStaff.h"
#include "ui/MobileButton.h"

#include <QString>

#include <optional>

// A button that chooses a staff member (a person's doctor, for example):
// its title is the chosen staff member's label, read live from his row, and
// pressing it opens the program's staff picker (StaffPicking) with the
// button's settings. Its value is only the chosen row ID; a data layer of
// another server clears it.
class StaffPickerButton : public MobileButton
{
    Q_OBJECT
    Q_PROPERTY(QString currentButtonTitle READ currentButtonTitle NOTIFY currentButtonTitleChanged)

public:
    explicit StaffPickerButton(QWidget *parent = nullptr);

    void setUp() override;
    void resetActiveQueries() override;
    void abortActiveQueries() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    std::optional<qint64> currentStaffRowID() const { return m_currentStaffRowID; }
    // Stores the choice and reads the staff member's row.
    void setCurrentStaffRowID(std::optional<qint64> rowID);
    // The chosen staff member's row as last read.
    std::optional<CorvanStaff> currentStaff() const;
    // The label; "name not set" for a staff member without one; "Select
    // Staff" while none is chosen or his row is not read yet.
    QString currentButtonTitle() const;

    // Passed to the picker each time it opens.
    bool showOnlyDoctors() const { return m_showOnlyDoctors; }
    void setShowOnlyDoctors(bool only) { m_showOnlyDoctors = only; }
    bool showOnlyActiveStaff() const { return m_showOnlyActiveStaff; }
    void setShowOnlyActiveStaff(bool only) { m_showOnlyActiveStaff = only; }
    bool canSelectNilValue() const { return m_canSelectNilValue; }
    void setCanSelectNilValue(bool can) { m_canSelectNilValue = can; }
    bool canCancelValue() const { return m_canCancelValue; }
    void setCanCancelValue(bool can) { m_canCancelValue = can; }

    // Opens the picker on the sender (a widget; anything else is ignored).
    // An accepted choice becomes the value; cancelling changes nothing.
    void showStaffPickerPopover(QObject *sender);

signals:
    void currentButtonTitleChanged();
    // The user chose (or cleared) the staff member.
    void currentStaffRowIDChanged();

private:
    void updateTitle();

    std::optional<qint64> m_currentStaffRowID;
    QDTypedQuery<CorvanStaffResult> m_viewQuery;
    bool m_showOnlyDoctors = false;
    bool m_showOnlyActiveStaff = false;
    bool m_canSelectNilValue = true;
    bool m_canCancelValue = true;
};
