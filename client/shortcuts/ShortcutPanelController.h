#pragma once

#include "ui/KRWindowController.h"

#include <QPointer>

class ShortcutBrowserViewController;

// The one window where the office's text shortcuts are managed: it hosts the
// shortcut browser. Shown through the shared instance from every text view's
// shortcut menu.
class ShortcutPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit ShortcutPanelController(QObject *parent = nullptr);
    ~ShortcutPanelController() override;

    ShortcutBrowserViewController *shortcutBrowserViewController() const { return m_browser; }
    QWidget *holderView() const { return m_holderView; }

    // Titles the window "Shortcut Panel" in the language.
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadWindow() override;

private:
    ShortcutBrowserViewController *m_browser = nullptr;
    QPointer<QWidget> m_holderView;
};
