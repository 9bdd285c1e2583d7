/*
 * Wraps the policy view in a sheet and passes the person in and the selected policy out. The
 * window keeps no copy of either: both live in the embedded view, which exists from loadWindow()
 * on.
 */
#include "insurance/PatientInsurancePolicyPanelController.h"

#include "contacts/ContactInfoViewController.h"
#include "insurance/InsurancePolicyTableViewController.h"
#include "insurance/PatientInsurancePolicyViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The window.

PatientInsurancePolicyPanelController::PatientInsurancePolicyPanelController(QObject *parent)
    : InsuranceSheetController(parent, "insurancePolicyTitle")
{ }

PatientInsurancePolicyPanelController::~PatientInsurancePolicyPanelController() = default;

void PatientInsurancePolicyPanelController::loadWindow()
{
    QVBoxLayout *layout = sheetColumn(QMargins(16, 14, 16, 14));
    Window *panel = window();
    m_view = embed<PatientInsurancePolicyViewController>(layout);
    addSheetButtons(layout);
    panel->resize(500, 500);
}

// Drops the person, so a caller has to set one after a reset, not before.
void PatientInsurancePolicyPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    setCurrentPerson(std::nullopt);
}

std::optional<CorvanPerson> PatientInsurancePolicyPanelController::currentPerson() const
{
    return m_view ? m_view->currentPerson() : std::nullopt;
}

// Without the embedded view the person is not remembered, so the window must be loaded first.
void PatientInsurancePolicyPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    if (m_view)
        m_view->setCurrentPerson(person);
}

// Gives nullopt before the window is loaded.
std::optional<CorvanInsurancePolicy> PatientInsurancePolicyPanelController::selectedInsurancePolicy() const
{
    return m_view ? m_view->insurancePolicyTableViewController()->selectedInsurancePolicy() : std::nullopt;
}
