/*
 * Builds the diagnosis window around one DiagnosisTableViewController, parented to this
 * controller, with the translated names and their button switched on. The window title is set in
 * setCurrentLanguageCode, so it changes with the language.
 */
#include "catalogue/DiagnosisPanelController.h"

#include "catalogue/CataloguePanelLayout.h"
#include "catalogue/DiagnosisTableViewController.h"
#include "ui/Window.h"

#include <QVBoxLayout>

// Null until loadWindow has run; being a QPointer, it also turns null if the list is destroyed
// first.
DiagnosisTableViewController *DiagnosisPanelController::diagnosisTableViewController() const
{
    return m_list;
}

DiagnosisPanelController::DiagnosisPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

DiagnosisPanelController::~DiagnosisPanelController() = default;

void DiagnosisPanelController::loadWindow()
{
    m_list = create<DiagnosisTableViewController>();
    m_list->setParent(this);
    // The window shows the names per language and opens them.
    m_list->setShowLocalizationString(true);
    m_list->setShowLocalizationButton(true);
    QVBoxLayout *layout = CataloguePanelLayout::placeList(this, m_list, &m_holderView);
    addSheetButtons(layout, {}, "doneLabel", nullptr);
    window()->resize(520, 440);
    setTitle(QString());
}

void DiagnosisPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text("diagnosisPanelTitle"));
}
