#include "insurance/InsurancePolicyEditors.h"

#include "access/CorvanInsurancePolicyResult.h"
#include "access/CorvanQueries.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/ContactPickerButton.h"
#include "database/QDQuery.h"
#include "insurance/InsurancePolicyPickers.h"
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

namespace {

QString policyText(const char *key, const QString &languageCode)
{
    return LocalizedStrings::sharedInstance()->localizedStringForProperty(QString::fromLatin1(key),
                                                                          languageCode);
}

// The text typed, none for an empty field; the stored value when the field
// still shows it (an empty text stored as such stays).
std::optional<QString> policyFieldValue(const QString &typed, const std::optional<QString> &stored)
{
    if (typed == stored.value_or(QString()))
        return stored;
    return typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
}

void showExecutionError()
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    AlertPresenter::Alert alert;
    alert.messageText = strings->executionErrorTitle();
    alert.informativeText = strings->commandCouldNotBeCompleted();
    AlertPresenter::shared().runModal(alert);
}

} // namespace

// The form.

InsurancePolicyForm::InsurancePolicyForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("insurancePolicyForm"));
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const auto line = [this](const char *name) {
        auto *field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        connect(field, &QLineEdit::textEdited, this, &InsurancePolicyForm::edited);
        return field;
    };
    for (QLabel **label : {&m_nameLabel, &m_numberLabel, &m_guarantorNumberLabel, &m_companyLabel,
                           &m_expiryLabel, &m_employerLabel, &m_notesLabel})
        *label = new QLabel(this);
    m_nameField = line("policyName");
    m_numberField = line("policyNumber");
    m_guarantorNumberField = line("guarantorNumber");
    m_companyButton = ::create<ContactPickerButton>(this);
    m_companyButton->setObjectName(QStringLiteral("insuranceCompanyButton"));
    m_companyButton->setContactType(3);
    m_expiryButton = new DatePickerButton(this);
    m_expiryButton->setObjectName(QStringLiteral("expiryDateButton"));
    m_expiryButton->setCanSelectNilValue(true);
    m_expiryButton->setCanSelectTimeValue(false);
    m_expiryButton->setCanCancelValue(true);
    m_employerField = line("employer");
    m_notesField = new QPlainTextEdit(this);
    m_notesField->setObjectName(QStringLiteral("notes"));
    m_notesField->setTabChangesFocus(true);
    m_notesField->setFixedHeight(64);
    form->addRow(m_nameLabel, m_nameField);
    form->addRow(m_numberLabel, m_numberField);
    form->addRow(m_guarantorNumberLabel, m_guarantorNumberField);
    form->addRow(m_companyLabel, m_companyButton);
    form->addRow(m_expiryLabel, m_expiryButton);
    form->addRow(m_employerLabel, m_employerField);
    form->addRow(m_notesLabel, m_notesField);
    setMinimumWidth(380);

    connect(m_companyButton, &ContactPickerButton::currentContactRowIDChanged, this, [this] {
        if (!m_showing)
            emit edited();
    });
    connect(m_expiryButton, &DatePickerButton::dateValueChanged, this, [this] {
        if (!m_showing)
            emit edited();
    });
    connect(m_notesField, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            emit edited();
    });
}

void InsurancePolicyForm::showPolicy(const CorvanInsurancePolicy *policy)
{
    m_showing = true;
    const auto show = [](QLineEdit *field, const std::optional<QString> &value) {
        // Rewriting the same text would move the cursor of a person typing.
        if (field->text() != value.value_or(QString()))
            field->setText(value.value_or(QString()));
    };
    show(m_nameField, policy ? policy->policyName : std::nullopt);
    show(m_numberField, policy ? policy->policyNumber : std::nullopt);
    show(m_guarantorNumberField, policy ? policy->guarantorNumber : std::nullopt);
    show(m_employerField, policy ? policy->employer : std::nullopt);
    const QString notes = policy ? policy->notes.value_or(QString()) : QString();
    if (m_notesField->toPlainText() != notes)
        m_notesField->setPlainText(notes);
    const std::optional<qint32> company = policy ? policy->companyID : std::nullopt;
    if (m_companyButton->currentContactRowID() != company)
        m_companyButton->setCurrentContactRowID(company);
    m_expiryButton->setDateValue(policy && policy->expiryDate ? QDateTime(*policy->expiryDate, QTime(12, 0))
                                                              : QDateTime());
    for (QWidget *field :
         std::initializer_list<QWidget *> {m_nameField, m_numberField, m_guarantorNumberField,
                                           m_companyButton, m_expiryButton, m_employerField, m_notesField})
        field->setEnabled(policy != nullptr);
    showMissingValues(policy);
    m_showing = false;
}

void InsurancePolicyForm::applyTo(CorvanInsurancePolicy &policy) const
{
    policy.policyName = policyFieldValue(m_nameField->text(), policy.policyName);
    policy.policyNumber = policyFieldValue(m_numberField->text(), policy.policyNumber);
    policy.guarantorNumber = policyFieldValue(m_guarantorNumberField->text(), policy.guarantorNumber);
    policy.employer = policyFieldValue(m_employerField->text(), policy.employer);
    policy.notes = policyFieldValue(m_notesField->toPlainText(), policy.notes);
    policy.companyID = m_companyButton->currentContactRowID();
    const QDateTime expiry = m_expiryButton->dateValue();
    policy.expiryDate = expiry.isValid() ? std::optional<QDate>(expiry.date()) : std::nullopt;
}

void InsurancePolicyForm::showMissingValues(const CorvanInsurancePolicy *policy)
{
    CorvanColors::markMissingEssentialData(m_companyLabel, !policy || !policy->companyID);
    CorvanColors::markMissingEssentialData(
        m_nameLabel, !policy || !CorvanStringAdditions::corvanNomalizedStringFromString(policy->policyName));
}

void InsurancePolicyForm::retranslate(const QString &languageCode)
{
    const auto label = [&](QLabel *target, const char *key) {
        target->setText(policyText(key, languageCode) + QStringLiteral(":"));
    };
    label(m_nameLabel, "policyNameLabel");
    label(m_numberLabel, "policyNumberLabel");
    label(m_guarantorNumberLabel, "guarantorIDLabel");
    label(m_companyLabel, "insuranceCompanyLabel");
    label(m_expiryLabel, "expiresLabel");
    label(m_employerLabel, "employerLabel");
    label(m_notesLabel, "commentLabel");
}

bool insurancePolicyCanBeStored(const CorvanInsurancePolicy &policy)
{
    return policy.guarantorID && policy.companyID
           && CorvanStringAdditions::corvanNomalizedStringFromString(policy.policyName);
}

// The entry window.

InsurancePolicyEntryPanelController::InsurancePolicyEntryPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

InsurancePolicyEntryPanelController::~InsurancePolicyEntryPanelController() = default;

void InsurancePolicyEntryPanelController::setUp()
{
    if (setUpOnce())
        resetPanel();
}

void InsurancePolicyEntryPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("InsurancePolicyEntryPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 16);
    m_header = create<PersonSmallContactViewController>(this);
    fitInsuranceContactHeader(m_header);
    layout->addWidget(m_header->view());
    m_form = new InsurancePolicyForm(panel);
    layout->addWidget(m_form);
    addSheetButtons(layout, [this] { acceptPressed(); });
    connect(m_form, &InsurancePolicyForm::edited, this, [this] {
        m_form->applyTo(m_insurancePolicy);
        m_form->showMissingValues(&m_insurancePolicy);
        emit canAcceptChanged();
    });
}

void InsurancePolicyEntryPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    if (!m_form)
        return;
    m_form->retranslate(languageCode);
    window()->setWindowTitle(policyText("addNewInsurancePolicyTitle", languageCode));
}

void InsurancePolicyEntryPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    setCurrentPerson(std::nullopt);
    setInsurancePolicy(CorvanInsurancePolicy());
}

void InsurancePolicyEntryPanelController::refreshInterface()
{
    KRWindowController::refreshInterface();
    showPolicy();
}

void InsurancePolicyEntryPanelController::setInsurancePolicy(const CorvanInsurancePolicy &policy)
{
    m_insurancePolicy = policy;
    m_insurancePolicy.guarantorID = m_currentPerson ? m_currentPerson->rowID : std::nullopt;
    showPolicy();
}

void InsurancePolicyEntryPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_currentPerson = person;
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
    return insurancePolicyCanBeStored(m_insurancePolicy);
}

bool InsurancePolicyEntryPanelController::saveToDatabase()
{
    if (!RecordValidation::validate(m_insurancePolicy))
        return false;
    CorvanQueries *queries = queriesInstance();
    if (!queries || !queries->insertRowForInsurancePolicy(m_insurancePolicy)) {
        showExecutionError();
        return false;
    }
    return true;
}

void InsurancePolicyEntryPanelController::acceptPressed()
{
    if (saveToDatabase())
        closeWithCode(1);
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
        if (!m_editedInsurancePolicy)
            return;
        m_form->applyTo(*m_editedInsurancePolicy);
        m_form->showMissingValues(&*m_editedInsurancePolicy);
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
    m_acceptButton->setText(policyText("ok", languageCode));
    m_cancelButton->setText(policyText("cancel", languageCode));
}

void InsurancePolicyEditorViewController::setCurrentInsurancePolicy(
    const std::optional<CorvanInsurancePolicy> &policy)
{
    const bool same = policy && m_currentInsurancePolicy && *policy == *m_currentInsurancePolicy;
    m_currentInsurancePolicy = policy;
    if (!same) {
        m_fetchedInsurancePolicy.reset();
        m_editedInsurancePolicy.reset();
    }
    // A replaced query's later deliveries are ignored (queryDidUpdate).
    m_viewQuery.reset();
    CorvanQueries *queries = queriesInstance();
    if (policy && policy->rowID && queries) {
        m_viewQuery = queries->insurancePolicyWithRowID(*policy->rowID, false);
        m_viewQuery->addListener(this, &InsurancePolicyEditorViewController::queryDidUpdate);
        m_viewQuery->start();
    }
    showPolicy();
}

void InsurancePolicyEditorViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    if (!query || query != m_viewQuery)
        return;
    const std::optional<QDResultList> results = query->results();
    if (!results)
        return; // a failed run keeps what is shown
    const auto *row = results->size() == 1
                          ? dynamic_cast<const CorvanInsurancePolicyResult *>(results->first().get())
                          : nullptr;
    if (!row || !row->record()) {
        m_fetchedInsurancePolicy.reset();
        m_editedInsurancePolicy.reset();
        showPolicy();
        return;
    }
    CorvanInsurancePolicy edited = *row->record();
    if (m_fetchedInsurancePolicy && m_editedInsurancePolicy) {
        // What the person changed here stays on top of the new row; every
        // other column follows the row.
        using Policy = CorvanInsurancePolicy;
        keepChangedColumns(edited, *m_fetchedInsurancePolicy, *m_editedInsurancePolicy, &Policy::guarantorID,
                           &Policy::companyID, &Policy::policyName, &Policy::policyNumber,
                           &Policy::expiryDate, &Policy::employer, &Policy::notes, &Policy::guarantorNumber);
    }
    m_fetchedInsurancePolicy = *row->record();
    m_editedInsurancePolicy = edited;
    showPolicy();
}

void InsurancePolicyEditorViewController::showPolicy()
{
    if (!m_form)
        return;
    m_form->showPolicy(m_editedInsurancePolicy ? &*m_editedInsurancePolicy : nullptr);
    emit canAcceptChanged();
}

bool InsurancePolicyEditorViewController::canAccept() const
{
    return m_editedInsurancePolicy && insurancePolicyCanBeStored(*m_editedInsurancePolicy);
}

bool InsurancePolicyEditorViewController::saveChangesToDatabase()
{
    if (!m_editedInsurancePolicy || !m_fetchedInsurancePolicy)
        return false;
    if (!RecordValidation::validate(*m_editedInsurancePolicy))
        return false;
    if (*m_editedInsurancePolicy == *m_fetchedInsurancePolicy)
        return true;
    CorvanQueries *queries = queriesInstance();
    const std::optional<CorvanInsurancePolicy> stored =
        queries ? queries->updateExistingInsurancePolicy(*m_fetchedInsurancePolicy, *m_editedInsurancePolicy)
                : std::nullopt;
    if (!stored) {
        showExecutionError();
        return false;
    }
    m_fetchedInsurancePolicy = stored;
    m_editedInsurancePolicy = stored;
    return true;
}

void InsurancePolicyEditorViewController::acceptPressed()
{
    if (saveChangesToDatabase())
        accept(m_acceptButton);
}

void InsurancePolicyEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    setCurrentInsurancePolicy(m_currentInsurancePolicy);
}

void InsurancePolicyEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentInsurancePolicy(std::nullopt);
}

// The popover.

InsurancePolicyEditorPopoverController::InsurancePolicyEditorPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    auto *editor = create<InsurancePolicyEditorViewController>();
    editor->setParent(this);
    setPopoverViewController(editor);
}

InsurancePolicyEditorPopoverController::~InsurancePolicyEditorPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

void InsurancePolicyEditorPopoverController::setCurrentInsurancePolicy(
    const std::optional<CorvanInsurancePolicy> &policy)
{
    if (InsurancePolicyEditorViewController *editor = popoverInsurancePolicyEditorViewController())
        editor->setCurrentInsurancePolicy(policy);
}

InsurancePolicyEditorViewController *
InsurancePolicyEditorPopoverController::popoverInsurancePolicyEditorViewController() const
{
    return qobject_cast<InsurancePolicyEditorViewController *>(popoverViewController());
}
