#include "shortcuts/ShortcutPanelController.h"

#include "shortcuts/ShortcutBrowserViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/KRViewController.h"
#include "ui/ViewSpace.h"
#include "ui/Window.h"

#include <QVBoxLayout>

ShortcutPanelController::ShortcutPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

ShortcutPanelController::~ShortcutPanelController()
{
    deleteEmbeddedViewController(m_browser);
}

void ShortcutPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("ShortcutPanelController"));
    panel->resize(720, 440);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = create<ShortcutBrowserViewController>();
    m_holderView = addViewSpace(layout, m_browser->view());
    setTitle(QString());
}

void ShortcutPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    const LocalizedStrings *strings = sharedLocalizedStrings();
    if (window() == nullptr || strings == nullptr)
        return;
    window()->setWindowTitle(
        strings->localizedStringForProperty(QStringLiteral("shortcutPanelTitle"), currentLanguageCode()));
}
