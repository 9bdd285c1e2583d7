#pragma once

#include "ui/KRWindowController.h"

#include <QPointer>

class OfficeFilesBrowserViewController;

// The office files window: one shared window holding the column browser
// over the whole office file tree, shown by the shell's office files
// command and toolbar item.
class OfficeFilesPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit OfficeFilesPanelController(QObject *parent = nullptr);
    ~OfficeFilesPanelController() override;

    OfficeFilesBrowserViewController *officeFilesBrowserViewController() const { return m_browser; }
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadWindow() override;

private:
    QPointer<OfficeFilesBrowserViewController> m_browser;
};
