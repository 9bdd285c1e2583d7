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
#include "validation/RecordValidation.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool insurancePolicyCanBeStored(const CorvanInsurancePolicy &policy)
{
    return policy.guarantorID && policy.companyID
           && CorvanStringAdditions::corvanNomalizedStringFromString(policy.policyName);
}

// The editor.

InsurancePolicyEditorViewController::InsurancePolicyEditorViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

InsurancePolicyEditorViewController::~InsurancePolicyEditorViewController() = default;

void InsurancePolicyEditorViewController::setUp()
{
    if (isSetUp())
        return;
    KRViewController::setUp();
}

void InsurancePolicyEditorViewController::loadView()
{
    view()->setObjectName(QStringLiteral("InsurancePolicyEditorViewController"));
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(14, 12, 14, 12);
    m_form = new InsurancePolicyForm(view());
    layout->addWidget(m_form);
    const SheetButtons buttons = SheetButtons::add(
        layout, this, [this] { acceptPressed(); }, [this] { cancel(m_cancelButton); });
    m_acceptButton = buttons.accept;
    m_cancelButton = buttons.cancel;
    connect(m_form, &InsurancePolicyForm::edited, this, [this] {
        if (!m_row.edited())
            return;
        m_form->applyTo(*m_row.edited());
        m_form->showMissingValues(&*m_row.edited());
        emit canAcceptChanged();
    });
    buttons.enableAcceptWhileAcceptable(this);
    view()->resize(view()->sizeHint());
}

void InsurancePolicyEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (!m_form)
        return;
    m_form->retranslate(languageCode);
    m_acceptButton->setText(InsurancePolicyEditing::text("ok", languageCode));
    m_cancelButton->setText(InsurancePolicyEditing::text("cancel", languageCode));
}

void InsurancePolicyEditorViewController::setCurrentInsurancePolicy(
    const std::optional<CorvanInsurancePolicy> &policy)
{
    m_row.setCurrent(policy);
    CorvanQueries *queries = queriesInstance();
    m_row.follow(policy && policy->rowID && queries ? queries->insurancePolicyWithRowID(*policy->rowID, false)
                                                    : nullptr,
                 this, &InsurancePolicyEditorViewController::queryDidUpdate);
    showPolicy();
}

void InsurancePolicyEditorViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    if (!m_row.isQuery(query))
        return;
    using Policy = CorvanInsurancePolicy;
    if (!m_row.take(query->results(), &Policy::guarantorID, &Policy::companyID, &Policy::policyName,
                    &Policy::policyNumber, &Policy::expiryDate, &Policy::employer, &Policy::notes,
                    &Policy::guarantorNumber))
        return; // a failed run keeps what is shown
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
    if (!m_row.edited() || !m_row.fetched())
        return false;
    if (!RecordValidation::validate(*m_row.edited()))
        return false;
    CorvanQueries *queries = queriesInstance();
    using Policy = CorvanInsurancePolicy;
    if (queries && m_row.save(*m_row.edited(), [&](const Policy &read, const Policy &edits) {
            return queries->updateExistingInsurancePolicy(read, edits);
        }))
        return true;
    InsurancePolicyEditing::showExecutionError();
    return false;
}

void InsurancePolicyEditorViewController::acceptPressed()
{
    if (saveChangesToDatabase())
        accept(m_acceptButton);
}

void InsurancePolicyEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    setCurrentInsurancePolicy(m_row.current());
}

void InsurancePolicyEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentInsurancePolicy(std::nullopt);
}
