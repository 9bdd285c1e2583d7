#pragma once

#include "officefiles/OfficeFilesNavigationViewController.h"

// The window of the navigation: opened by a template menu's "Edit Template
// File" on its template folder, as a sheet on the print button's window
// (with a close button) or as a window of its own.
class OfficeFilesNavigationPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit OfficeFilesNavigationPanelController(QObject *parent = nullptr);

    OfficeFilesNavigationViewController *officeFilesNavigationViewController() const { return m_navigation; }
    // Shows the represented folder; nothing without one.
    bool showDatabaseTemplateFilesForRepresentedObject(const FilesNavigationRepresentedObject &shown);
    void loadViewWithParentNode(const CorvanOfficeFileNode &folder);
    bool showCloseButton() const { return m_showCloseButton; }
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadWindow() override;

private:
    OfficeFilesNavigationViewController *m_navigation = nullptr;
    QPushButton *m_closeButton = nullptr;
    bool m_showCloseButton = false;
};
