#include "catalogue/LocalizedProductNamePanelController.h"

#include "catalogue/CataloguePanelLayout.h"
#include "catalogue/LocalizedProductNameTableViewController.h"
#include "ui/Window.h"

#include <QVBoxLayout>

LocalizedProductNamePanelController::LocalizedProductNamePanelController(QObject *parent)
    : KRWindowController(parent)
{ }

LocalizedProductNamePanelController::~LocalizedProductNamePanelController() = default;

void LocalizedProductNamePanelController::loadWindow()
{
    m_list = create<LocalizedProductNameTableViewController>();
    m_list->setParent(this);
    QVBoxLayout *layout = CataloguePanelLayout::placeList(this, m_list, &m_holderView);
    addSheetButtons(layout, {}, "doneLabel", nullptr);
    window()->resize(460, 360);
    setTitle(QString());
}

void LocalizedProductNamePanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text("localizedProductNamePanelTitle"));
}
