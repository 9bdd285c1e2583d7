/*
 * Collects a new policy in a sheet and inserts it as a row. The values live in m_insurancePolicy:
 * showPolicy() fills the form from it, and each edit is written back at once. The holder is
 * derived from m_currentPerson in both setters, so they can be called in either order. Accepting
 * validates, inserts and closes the window only on success.
 */
#include "insurance/InsurancePolicyEntryPanelController.h"
#include "contacts/PersonSmallContactViewController.h"
#include "insurance/InsurancePolicyEditing.h"
#include "insurance/PatientInsurancePolicyViewController.h"

#include "access/CorvanInsurancePolicyResult.h"
#include "access/CorvanQueries.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/ContactPickerButton.h"
#include "database/QDQuery.h"
#include "insurance/InsurancePolicyEditorViewController.h"
#include "insurance/InsurancePolicyForm.h"
#include "records/RecordMerge.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/ExecutionErrorAlert.h"
#include "ui/SheetButtons.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"
#include "validation/RecordValidation.h"
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The entry window.

InsurancePolicyEntryPanelController::InsurancePolicyEntryPanelController(QObject *parent)
    : InsuranceSheetController(parent, "addNewInsurancePolicyTitle")
{ }

InsurancePolicyEntryPanelController::~InsurancePolicyEntryPanelController() = default;

void InsurancePolicyEntryPanelController::loadWindow()
{
    QVBoxLayout *layout = sheetColumn();
    Window *panel = window();
    m_header = create<PersonSmallContactViewController>(this);
    fitInsuranceContactHeader(m_header);
    layout->addWidget(m_header->view());
    m_form = new InsurancePolicyForm(panel);
    layout->addWidget(m_form);
    addSheetButtons(layout, [this] { acceptPressed(); });
    connect(m_form, &InsurancePolicyForm::edited, this, [this] {
        // Writing back at each edit means that canAccept() and saveToDatabase() can read
        // m_insurancePolicy without asking the form.
        m_form->applyTo(m_insurancePolicy);
        m_form->showMissingValues(&m_insurancePolicy);
        emit canAcceptChanged();
    });
}

void InsurancePolicyEntryPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    InsuranceSheetController::setCurrentLanguageCode(languageCode);
    // The language may arrive before the window is loaded; the base class has it by then, but
    // there are no labels to translate yet.
    if (!m_form)
        return;
    m_form->retranslate(languageCode);
}

void InsurancePolicyEntryPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    // Clears the person as well, so a caller must set the person after the reset, not before it.
    setCurrentPerson(std::nullopt);
    setInsurancePolicy(CorvanInsurancePolicy());
}

void InsurancePolicyEntryPanelController::refreshInterface()
{
    KRWindowController::refreshInterface();
    // Redraws from m_insurancePolicy, which already holds what was typed, so a refresh loses no
    // edits.
    showPolicy();
}

void InsurancePolicyEntryPanelController::setInsurancePolicy(const CorvanInsurancePolicy &policy)
{
    m_insurancePolicy = policy;
    // Replaces any holder the given policy carried: a policy with holder 9, set while person 5 is
    // shown, ends with holder 5, and without a person it has none.
    m_insurancePolicy.guarantorID = m_currentPerson ? m_currentPerson->rowID : std::nullopt;
    showPolicy();
}

void InsurancePolicyEntryPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_currentPerson = person;
    // The header exists only after loadWindow(). A person set earlier is still kept and still
    // gives the policy its holder.
    if (m_header)
        m_header->setCurrentContact(m_currentPerson ? &*m_currentPerson : nullptr);
    // The new policy's holder follows the person shown.
    m_insurancePolicy.guarantorID = m_currentPerson ? m_currentPerson->rowID : std::nullopt;
    showPolicy();
}

void InsurancePolicyEntryPanelController::showPolicy()
{
    if (!m_form)
        return;
    m_form->showPolicy(&m_insurancePolicy);
    emit canAcceptChanged();
}

bool InsurancePolicyEntryPanelController::canAccept() const
{
    // Without a person there is no holder, so this stays false however complete the form is.
    return insurancePolicyCanBeStored(m_insurancePolicy);
}

bool InsurancePolicyEntryPanelController::saveToDatabase()
{
    // The alert below belongs to the insert alone; a policy that fails validation returns before
    // it, with nothing written.
    if (!RecordValidation::validate(m_insurancePolicy))
        return false;
    CorvanQueries *queries = queriesInstance();
    // A missing queries object is treated like a refused insert.
    if (!queries || !queries->insertRowForInsurancePolicy(m_insurancePolicy)) {
        ExecutionErrorAlert::run();
        return false;
    }
    return true;
}

void InsurancePolicyEntryPanelController::acceptPressed()
{
    // On failure the window stays open with the typed values, ready for another try.
    if (saveToDatabase())
        closeWithCode(1);
}
