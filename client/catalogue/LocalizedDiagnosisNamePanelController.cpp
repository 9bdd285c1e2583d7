#include "catalogue/LocalizedDiagnosisNamePanelController.h"

#include "catalogue/CataloguePanelLayout.h"
#include "catalogue/LocalizedDiagnosisNameTableViewController.h"
#include "ui/Window.h"

#include <QVBoxLayout>

LocalizedDiagnosisNamePanelController::LocalizedDiagnosisNamePanelController(QObject *parent)
    : KRWindowController(parent)
{ }

LocalizedDiagnosisNamePanelController::~LocalizedDiagnosisNamePanelController() = default;

void LocalizedDiagnosisNamePanelController::loadWindow()
{
    m_list = create<LocalizedDiagnosisNameTableViewController>();
    m_list->setParent(this);
    QVBoxLayout *layout = CataloguePanelLayout::placeList(this, m_list, &m_holderView);
    addSheetButtons(layout, {}, "doneLabel", nullptr);
    window()->resize(460, 360);
    setTitle(QString());
}

void LocalizedDiagnosisNamePanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text("localizedDiagnosisNamePanelTitle"));
}
