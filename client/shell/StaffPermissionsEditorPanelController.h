#pragma once

#include "ui/KRWindowController.h"

class StaffPermissionsEditorViewController;

// The staff permissions window (the menu command's): the staff list with
// the selected staff member's permission editor, as an ordinary window.
class StaffPermissionsEditorPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit StaffPermissionsEditorPanelController(QObject *parent = nullptr);
    ~StaffPermissionsEditorPanelController() override;

    void setCurrentLanguageCode(const QString &languageCode) override;
    StaffPermissionsEditorViewController *staffPermissionsEditorViewController() const { return m_editor; }

protected:
    void loadWindow() override;

private:
    StaffPermissionsEditorViewController *m_editor = nullptr;
};
