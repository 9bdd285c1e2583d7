#pragma once

#include "records/CorvanStaff.h"
#include "ui/KRWindowController.h"

#include <optional>

class StaffEditorViewController;

// The window of the staff editor: callers take the shared panel, reset it,
// set the staff member and run it as a sheet. The editor's accept (after a
// successful save) closes it with 1, its cancel with 0.
class StaffEditorPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit StaffEditorPanelController(QObject *parent = nullptr);
    ~StaffEditorPanelController() override;

    // Every close ends here: the editor forgets its staff member.
    void resetPanel() override;

    StaffEditorViewController *staffEditorViewController() const { return m_editor; }
    std::optional<CorvanStaff> currentStaff() const;
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadWindow() override;

private:
    void retitle();

    StaffEditorViewController *m_editor = nullptr;
};
