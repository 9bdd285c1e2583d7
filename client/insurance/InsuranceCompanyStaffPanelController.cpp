#include "insurance/InsuranceCompanyStaffPanelController.h"

#include "insurance/InsuranceCompanyStaffViewController.h"

#include "ui/Window.h"

#include <QVBoxLayout>

InsuranceCompanyStaffPanelController::InsuranceCompanyStaffPanelController(QObject *parent)
    : InsuranceSheetController(parent)
{ }

InsuranceCompanyStaffPanelController::~InsuranceCompanyStaffPanelController() = default;

void InsuranceCompanyStaffPanelController::loadWindow()
{
    QVBoxLayout *layout = sheetColumn(QMargins(16, 14, 16, 14));
    Window *panel = window();
    m_view = embed<InsuranceCompanyStaffViewController>(layout);
    // Every change is stored where it is made: the window only closes.
    addSheetButtons(layout, {}, "doneLabel", nullptr);
    panel->resize(820, 480);
}

void InsuranceCompanyStaffPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    if (m_view)
        window()->setWindowTitle(text("insuranceCompanyStaffSettingsPanelTitle"));
}
