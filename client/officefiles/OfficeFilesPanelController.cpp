#include "officefiles/OfficeFilesPanelController.h"

#include "officefiles/OfficeFilesBrowserViewController.h"
#include "ui/Window.h"

#include <QVBoxLayout>
#include <QWidget>

OfficeFilesPanelController::OfficeFilesPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

OfficeFilesPanelController::~OfficeFilesPanelController() = default;

void OfficeFilesPanelController::loadWindow()
{
    m_browser = create<OfficeFilesBrowserViewController>(this);
    auto *layout = new QVBoxLayout(window());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser->view());
    window()->resize(860, 480);
}

void OfficeFilesPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text("officeFilesTitle"));
}
