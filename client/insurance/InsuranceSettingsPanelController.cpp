/*
 * Runs one shared window as a sheet for one patient at a time. The static entry point fetches the
 * window, clears it, hands over the patient and runs the sheet, in that order. The patient is kept
 * by the embedded settings view, to which the panel's person methods forward. The sheet closes
 * with 1 along two paths: the panel's own OK saves first, while an accept from the settings view
 * arrives after its save.
 */
#include "insurance/InsuranceSettingsPanelController.h"

#include "insurance/PersonGuarantorViewController.h"

#include "contacts/ContactInfoViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

// The window.

InsuranceSettingsPanelController::InsuranceSettingsPanelController(QObject *parent)
    : InsuranceSheetController(parent, "insuranceSettingsTitle")
{ }

InsuranceSettingsPanelController::~InsuranceSettingsPanelController() = default;

void InsuranceSettingsPanelController::runInsuranceSettingsSheet(QWidget *window, const CorvanPerson &person,
                                                                 CompletionBlock completion)
{
    auto *panel = sharedInstance<InsuranceSettingsPanelController>();
    // The result is unused: the window, and m_settingsView with it, must exist before
    // setCurrentPerson(), which drops a patient while that view is null.
    panel->window();
    // The reset clears the patient, so it has to come before the new one is set.
    panel->resetPanel();
    panel->setCurrentPerson(person);
    panel->runSheetForWindow(window, std::move(completion));
}

void InsuranceSettingsPanelController::loadWindow()
{
    QVBoxLayout *layout = sheetColumn();
    Window *panel = window();
    m_settingsView = embed<InsuranceSettingsViewController>(layout);
    addSheetButtons(layout, [this] { acceptWithSave(); });
    connect(personGuarantorViewController(), &KRViewController::canAcceptChanged, this,
            [this] { acceptButton()->setEnabled(personGuarantorViewController()->canAccept()); });
    // OK stays disabled until the first canAcceptChanged, then follows canAccept().
    acceptButton()->setEnabled(false);
    // At least 480 wide: a hint of 400 by 300 becomes 480 by 300, one of 600 by 300 stays.
    panel->resize(panel->sizeHint().expandedTo(QSize(480, 0)));
}

void InsuranceSettingsPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    setCurrentPerson(std::nullopt);
}

PersonGuarantorViewController *InsuranceSettingsPanelController::personGuarantorViewController() const
{
    return m_settingsView ? m_settingsView->personGuarantorViewController() : nullptr;
}

std::optional<CorvanPerson> InsuranceSettingsPanelController::currentPerson() const
{
    return m_settingsView ? m_settingsView->currentPerson() : std::nullopt;
}

void InsuranceSettingsPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    if (m_settingsView)
        m_settingsView->setCurrentPerson(person);
}

void InsuranceSettingsPanelController::acceptWithSave()
{
    PersonGuarantorViewController *settings = personGuarantorViewController();
    if (settings && settings->saveChangesToDatabase())
        closeWithCode(1);
}

void InsuranceSettingsPanelController::acceptPressed(KRViewController *controller)
{
    Q_UNUSED(controller);
    closeWithCode(1);
}
