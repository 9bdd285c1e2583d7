/*
 * Edits one stored policy through a form while following its row in the database. Setting a policy
 * starts the following; each delivery is merged into the edited copy in m_row, and the form writes
 * into that same copy. Saving hands the row read and the edited copy to the shared save helper.
 * Both a delivery and an edit emit canAcceptChanged(), so the accept button stays in step.
 */
#include "insurance/InsurancePolicyEditorViewController.h"
#include "insurance/InsurancePolicyEditing.h"
#include "insurance/InsurancePolicyForm.h"

#include "access/CorvanInsurancePolicyResult.h"
#include "access/CorvanQueries.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/ContactPickerButton.h"
#include "database/QDQuery.h"
#include "records/RecordMerge.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/SheetButtons.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The editor and the entry window both answer canAccept() from this, so a change to the rule
// affects stored and new policies alike. The IDs are tested for presence, not value: an ID of 0
// counts as given.
bool insurancePolicyCanBeStored(const CorvanInsurancePolicy &policy)
{
    return policy.guarantorID && policy.companyID
           && CorvanStringAdditions::corvanNomalizedStringFromString(policy.policyName);
}

// The editor.

InsurancePolicyEditorViewController::InsurancePolicyEditorViewController(QObject *parent)
    : InsuranceRowEditorViewController(parent)
{ }

InsurancePolicyEditorViewController::~InsurancePolicyEditorViewController() = default;

void InsurancePolicyEditorViewController::setUp()
{
    // A repeated call stops here, before the base class sets up again.
    if (isSetUp())
        return;
    KRViewController::setUp();
}

void InsurancePolicyEditorViewController::loadView()
{
    m_form = new InsurancePolicyForm(view());
    const SheetButtons buttons = loadEditor(m_form, QStringLiteral("InsurancePolicyEditorViewController"));
    connect(m_form, &InsurancePolicyForm::edited, this, [this] {
        // With no row to edit there is nothing for applyTo() to write into.
        if (!m_row.edited())
            return;
        m_form->applyTo(*m_row.edited());
        // Only the markers need refreshing, as the fields already show what was typed.
        m_form->showMissingValues(&*m_row.edited());
        emit canAcceptChanged();
    });
    buttons.enableAcceptWhileAcceptable(this);
    view()->resize(view()->sizeHint());
}

void InsurancePolicyEditorViewController::retranslateForm(const QString &languageCode)
{
    m_form->retranslate(languageCode);
}

void InsurancePolicyEditorViewController::setCurrentInsurancePolicy(
    const std::optional<CorvanInsurancePolicy> &policy)
{
    using Policy = CorvanInsurancePolicy;
    CorvanQueries *queries = queriesInstance();
    // A policy without a row ID, or a missing queries object, gets an empty query, so the database
    // is not asked for a row.
    m_row.follow(
        policy,
        policy && policy->rowID && queries ? queries->typedInsurancePolicyWithRowID(*policy->rowID, false)
                                           : QDTypedQuery<CorvanInsurancePolicyResult>(),
        this, &CorvanInsurancePolicyResult::insurancePolicy, [this](const std::optional<Policy> &row) {
            // These are the holder and the columns the form can change. They are named so that a
            // change made here outlasts a new delivery; a field added to the form belongs in this
            // list too.
            m_row.take(row, &Policy::guarantorID, &Policy::companyID, &Policy::policyName,
                       &Policy::policyNumber, &Policy::expiryDate, &Policy::employer, &Policy::notes,
                       &Policy::guarantorNumber);
            showPolicy();
        });
    // Shows the policy at once instead of waiting for the first delivery.
    showPolicy();
}

void InsurancePolicyEditorViewController::showPolicy()
{
    if (!m_form)
        return;
    m_form->showPolicy(m_row.edited() ? &*m_row.edited() : nullptr);
    emit canAcceptChanged();
}

bool InsurancePolicyEditorViewController::canAccept() const
{
    return m_row.edited() && insurancePolicyCanBeStored(*m_row.edited());
}

bool InsurancePolicyEditorViewController::saveChangesToDatabase()
{
    using Policy = CorvanInsurancePolicy;
    // A policy is stored just as edited, so the last function returns it unchanged.
    return InsurancePolicyEditing::saveEditedRow(
        m_row, queriesInstance(),
        [](CorvanQueries &queries, const Policy &read, const Policy &edits) {
            return queries.updateExistingInsurancePolicy(read, edits);
        },
        [](const Policy &edited) { return edited; });
}

void InsurancePolicyEditorViewController::followCurrentRow(bool keep)
{
    // The current policy is copied first, because the call changes the m_row it comes from.
    setCurrentInsurancePolicy(keep ? std::optional<CorvanInsurancePolicy>(m_row.current()) : std::nullopt);
}
