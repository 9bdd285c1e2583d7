#pragma once

#include "ui/KRWindowController.h"

#include <QPointer>

class OfficeFilesBrowserViewController;
class TemplateDownloadPickerPanelController;
class CorvanOfficeFileNode;

// The office files window: one shared window holding the column browser
// over the whole office file tree, shown by the shell's office files
// command and toolbar item.
class OfficeFilesPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit OfficeFilesPanelController(QObject *parent = nullptr);
    ~OfficeFilesPanelController() override;

    OfficeFilesBrowserViewController *officeFilesBrowserViewController() const;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // The template menus' "Download Template File": the download picker
    // with that template folder chosen, as a sheet on the active window (on
    // this window, shown first, when no window is active). Any node that is
    // not one of the nine template folders opens nothing; false then.
    bool showServerCorvanTemplateFilesForSystemNode(const CorvanOfficeFileNode &node);

protected:
    void loadWindow() override;

private:
    QPointer<OfficeFilesBrowserViewController> m_browser;
    // The picker last opened by this window.
    QPointer<TemplateDownloadPickerPanelController> m_picker;
};
