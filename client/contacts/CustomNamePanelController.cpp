/*
 * Adds a proposed name and a window title from the catalogue to the shared name panel, each after
 * the base class has done its own part, so that the base does not overwrite them.
 */
#include "contacts/CustomNamePanelController.h"

#include "contacts/ContactTexts.h"
#include "ui/Window.h"

#include <QLineEdit>

CustomNamePanelController::CustomNamePanelController(QObject *parent)
    : SimpleNamePanelController(parent)
{ }

CustomNamePanelController *CustomNamePanelController::sharedInstance()
{
    return KRWindowController::sharedInstance<CustomNamePanelController>();
}

void CustomNamePanelController::resetPanel()
{
    SimpleNamePanelController::resetPanel();
    if (!nameTextField())
        return;
    setNameString(contactCatalogueText("defaultTypeCustomPhoneName"));
    // Selected whole, so that typing replaces the proposal.
    nameTextField()->selectAll();
}

void CustomNamePanelController::setCurrentLanguageCode(const QString &languageCode)
{
    SimpleNamePanelController::setCurrentLanguageCode(languageCode);
    if (window())
        window()->setWindowTitle(contactCatalogueText("defaultTypeCustomPhoneName"));
}
