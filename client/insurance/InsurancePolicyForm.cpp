/*
 * Moves values between a policy and its input widgets without keeping a policy of its own. The
 * owner calls showPolicy() to fill the widgets, waits for edited(), then calls applyTo() to read
 * them back and showMissingValues() to update the markers. m_showing keeps the two directions
 * apart by holding back edited() while the form fills itself. The labels stay blank until
 * retranslate() is called.
 */
#include "insurance/InsurancePolicyForm.h"
#include "insurance/InsurancePolicyEditing.h"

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
        // textEdited comes only from the person's typing, not from setText(), so the line fields
        // need no check of m_showing.
        connect(field, &QLineEdit::textEdited, this, &InsurancePolicyForm::edited);
        return field;
    };
    for (QLabel **label : {&m_nameLabel, &m_numberLabel, &m_guarantorNumberLabel, &m_companyLabel,
                           &m_expiryLabel, &m_employerLabel, &m_notesLabel})
        *label = new QLabel(this);
    m_nameField = line("policyName");
    m_numberField = line("policyNumber");
    m_guarantorNumberField = line("guarantorNumber");
    // QWidget has a create() member that would be found first inside this class; the leading ::
    // reaches the free template.
    m_companyButton = ::create<ContactPickerButton>(this);
    m_companyButton->setObjectName(QStringLiteral("insuranceCompanyButton"));
    m_companyButton->setContactType(3);
    m_expiryButton = new DatePickerButton(this);
    m_expiryButton->setObjectName(QStringLiteral("expiryDateButton"));
    // An expiry is optional and has no time of day, so the button may hold no value and offers
    // only a date.
    m_expiryButton->setCanSelectNilValue(true);
    m_expiryButton->setCanSelectTimeValue(false);
    m_expiryButton->setCanCancelValue(true);
    m_employerField = line("employer");
    m_notesField = new QPlainTextEdit(this);
    m_notesField->setObjectName(QStringLiteral("notes"));
    // Tab moves on to the next field instead of typing a tab into the notes.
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
    // setPlainText() fires this signal just as typing does, so the flag is needed to tell them
    // apart.
    connect(m_notesField, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            emit edited();
    });
}

void InsurancePolicyForm::showPolicy(const CorvanInsurancePolicy *policy)
{
    // Must be set before the first widget changes. Otherwise filling the notes would emit
    // edited(), and the owner would run applyTo() while the company button still held the previous
    // policy's company, writing that company into the new policy.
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
    // Setting the text again would also move the cursor and clear the undo history, even with
    // nothing changed.
    if (m_notesField->toPlainText() != notes)
        m_notesField->setPlainText(notes);
    const std::optional<qint32> company = policy ? policy->companyID : std::nullopt;
    if (m_companyButton->currentContactRowID() != company)
        m_companyButton->setCurrentContactRowID(company);
    // The button takes a date with a time, and applyTo() keeps only the date. Noon stays on the
    // same day even if a clock change shifts it by an hour, whereas midnight could slip to the day
    // before.
    m_expiryButton->setDateValue(policy && policy->expiryDate ? QDateTime(*policy->expiryDate, QTime(12, 0))
                                                              : QDateTime());
    // Without a policy the fields are emptied above and disabled here, so nothing can be typed
    // that has no place to go.
    for (QWidget *field :
         std::initializer_list<QWidget *> {m_nameField, m_numberField, m_guarantorNumberField,
                                           m_companyButton, m_expiryButton, m_employerField, m_notesField})
        field->setEnabled(policy != nullptr);
    showMissingValues(policy);
    // Cleared only after the last widget is filled, so that edits by the person are reported
    // again.
    m_showing = false;
}

// The policy passed in must hold the values last shown or applied, because fieldValue() compares
// the typed text with them. A number "A1" that is cleared becomes none, while one that was none
// stays none. The holder, guarantorID, is left alone, as the form has no field for it.
void InsurancePolicyForm::applyTo(CorvanInsurancePolicy &policy) const
{
    policy.policyName = InsurancePolicyEditing::fieldValue(m_nameField->text(), policy.policyName);
    policy.policyNumber = InsurancePolicyEditing::fieldValue(m_numberField->text(), policy.policyNumber);
    policy.guarantorNumber =
        InsurancePolicyEditing::fieldValue(m_guarantorNumberField->text(), policy.guarantorNumber);
    policy.employer = InsurancePolicyEditing::fieldValue(m_employerField->text(), policy.employer);
    policy.notes = InsurancePolicyEditing::fieldValue(m_notesField->toPlainText(), policy.notes);
    policy.companyID = m_companyButton->currentContactRowID();
    const QDateTime expiry = m_expiryButton->dateValue();
    // A button without a date gives an invalid QDateTime, which is stored as none.
    policy.expiryDate = expiry.isValid() ? std::optional<QDate>(expiry.date()) : std::nullopt;
}

// Touches only the labels, so it can run at each keystroke without disturbing the cursor. A null
// policy marks both as missing.
void InsurancePolicyForm::showMissingValues(const CorvanInsurancePolicy *policy)
{
    CorvanColors::markMissingEssentialData(m_companyLabel, !policy || !policy->companyID);
    // Uses the same normalising as insurancePolicyCanBeStored(), so the mark agrees with the
    // accept check. A missing holder blocks accepting too, but has no label here to mark.
    CorvanColors::markMissingEssentialData(
        m_nameLabel, !policy || !CorvanStringAdditions::corvanNomalizedStringFromString(policy->policyName));
}

// Changes only the label texts, so a language switch keeps what was typed.
void InsurancePolicyForm::retranslate(const QString &languageCode)
{
    const auto label = [&](QLabel *target, const char *key) {
        target->setText(InsurancePolicyEditing::text(key, languageCode) + QStringLiteral(":"));
    };
    label(m_nameLabel, "policyNameLabel");
    label(m_numberLabel, "policyNumberLabel");
    // Despite the key's name, this labels the field for guarantorNumber, not the holder's
    // guarantorID.
    label(m_guarantorNumberLabel, "guarantorIDLabel");
    label(m_companyLabel, "insuranceCompanyLabel");
    label(m_expiryLabel, "expiresLabel");
    label(m_employerLabel, "employerLabel");
    label(m_notesLabel, "commentLabel");
}
