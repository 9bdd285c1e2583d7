/*
 * Builds the form for a claim's own details and keeps it in step with the one claim held in
 * m_claim. Input handlers go through edit(), which changes m_claim, redraws with showClaim() and
 * then emits currentInsuranceClaimChanged(); setCurrentInsuranceClaim() replaces the claim and
 * takes the same last two steps. The claim is thus the single store and the widgets mirror it. A
 * claim may be set before loadView() has run, since showClaim() does nothing until the widgets
 * exist and loadView() ends by calling it.
 */
#include "insurance/InsuranceClaimEditorViewController.h"

#include "contacts/ContactPickerButton.h"
#include "insurance/InsuranceListTexts.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/KRDataToString.h"
#include "uistrings/MoneyField.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using InsuranceListTexts::text;

namespace {

// These values are stored in the claim and serve as item data. They also equal the item positions
// used in retranslate(), and newClaim() of the entry panel writes the same 1 and 2 as literals, so
// the three places have to agree.
constexpr qint32 ClaimAnswerNo = 1;
constexpr qint32 ClaimAnswerYes = 2;

// Both the blank entry, tagged 0, and a button without a current item read as no answer.
std::optional<qint32> claimAnswerOf(const QComboBox *button)
{
    const QVariant tag = button->currentData();
    return tag.isValid() && tag.toInt() ? std::optional<qint32>(tag.toInt()) : std::nullopt;
}

// No answer looks up tag 0, the blank entry. An answer without an entry, say 7, is not found (-1)
// and is shown as blank too.
void showClaimAnswer(QComboBox *button, const std::optional<qint32> &answer)
{
    const int index = button->findData(answer.value_or(0));
    button->setCurrentIndex(index < 0 ? 0 : index);
}

// The time is dropped, so a date compares equal after a round trip through showClaimEditorDate(),
// whichever hour the button holds.
std::optional<QDate> claimEditorDate(const DatePickerButton *button)
{
    return button->dateValue().isValid() ? std::optional<QDate>(button->dateValue().date()) : std::nullopt;
}

// No date is passed as an invalid QDateTime, which claimEditorDate() reads back as none.
void showClaimEditorDate(DatePickerButton *button, const std::optional<QDate> &date)
{
    button->setDateValue(date ? QDateTime(*date, QTime(12, 0)) : QDateTime());
}

bool claimEditorTextMissing(const std::optional<QString> &value)
{
    return !value || value->trimmed().isEmpty();
}

} // namespace

InsuranceClaimEditorViewController::InsuranceClaimEditorViewController(QObject *parent)
    : KRViewController(parent)
{ }

InsuranceClaimEditorViewController::~InsuranceClaimEditorViewController() = default;

// The order of the entries matters, because retranslate() names positions 1 and 2. The blank entry
// at 0 lets the user take an answer back.
QComboBox *InsuranceClaimEditorViewController::answerButton(const QString &name)
{
    auto *button = new QComboBox(view());
    button->setObjectName(name);
    button->addItem(QString(), 0);
    button->addItem(QString(), ClaimAnswerNo);
    button->addItem(QString(), ClaimAnswerYes);
    return button;
}

void InsuranceClaimEditorViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("InsuranceClaimEditorViewController"));
    auto *form = new QFormLayout(root);
    form->setContentsMargins(12, 12, 12, 12);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Registers the label with its key, so retranslate() can fill in the text. The key is kept as
    // a bare pointer and must outlive the controller, as the string literals passed here do.
    const auto label = [this, root](const char *key) {
        auto *l = new QLabel(root);
        m_labels.append({l, key});
        return l;
    };

    m_facility = create<ContactPickerButton>(root);
    m_facility->setObjectName(QStringLiteral("facilityButton"));
    m_facility->setContactType(2);
    m_facility->setCanSelectNilValue(true);
    // A location goes by its company name, a referrer by the doctor's name.
    m_facility->setTitleFormat(&KRDataToString::companyNameOrFullNameStringForCorvanContact);
    m_referrer = create<ContactPickerButton>(root);
    m_referrer->setObjectName(QStringLiteral("referrerButton"));
    m_referrer->setContactType(5);
    m_referrer->setCanSelectNilValue(true);
    m_referrer->setTitleFormat(&KRDataToString::fullNameStringOrCompanyNameForCorvanContact);
    m_facilityLabel = label("facilityLabel");
    form->addRow(m_facilityLabel, m_facility);
    form->addRow(label("referrerLabel"), m_referrer);

    m_employment = answerButton(QStringLiteral("employmentButton"));
    m_autoAccident = answerButton(QStringLiteral("autoAccidentButton"));
    m_otherAccident = answerButton(QStringLiteral("otherAccidentButton"));
    m_outsideLab = answerButton(QStringLiteral("outsideLabButton"));
    m_assignment = answerButton(QStringLiteral("assignmentButton"));
    m_state = new QLineEdit(root);
    m_state->setObjectName(QStringLiteral("autoAccidentStateField"));
    m_labCharge = new QLineEdit(root);
    m_labCharge->setObjectName(QStringLiteral("outsideLabChargeField"));
    m_labCharge->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MoneyField::install(m_labCharge);
    // Pairs the label with its button, so showClaim() can mark it while there is no answer.
    const auto answerRow = [&](const char *key, QComboBox *button) {
        QLabel *answerLabel = label(key);
        m_answerLabels.append({answerLabel, button});
        form->addRow(answerLabel, button);
    };
    answerRow("employmentLabel", m_employment);
    answerRow("autoAccidentLabel", m_autoAccident);
    m_stateLabel = label("stateLabel");
    form->addRow(m_stateLabel, m_state);
    answerRow("otherAccidentLabel", m_otherAccident);

    // The claim keeps days without a time, hence no choice of time.
    const auto dateButton = [root](const QString &name) {
        auto *button = new DatePickerButton(root);
        button->setObjectName(name);
        button->setCanSelectNilValue(true);
        button->setCanSelectTimeValue(false);
        button->setCanCancelValue(true);
        return button;
    };
    m_illnessDate = dateButton(QStringLiteral("illnessDateButton"));
    m_similarIllnessDate = dateButton(QStringLiteral("similarIllnessDateButton"));
    m_stoppedWorkDate = dateButton(QStringLiteral("stoppedWorkDateButton"));
    m_startedWorkDate = dateButton(QStringLiteral("startedWorkDateButton"));
    m_admissionDate = dateButton(QStringLiteral("admissionDateButton"));
    m_dischargeDate = dateButton(QStringLiteral("dischargeDateButton"));
    m_illnessLabel = label("illnessDateLabel");
    form->addRow(m_illnessLabel, m_illnessDate);
    form->addRow(label("similarIllnessDateLabel"), m_similarIllnessDate);
    form->addRow(label("stoppedWorkLabel"), m_stoppedWorkDate);
    form->addRow(label("startedWorkLabel"), m_startedWorkDate);
    form->addRow(label("admissionDateLabel"), m_admissionDate);
    form->addRow(label("dischargeDateLabel"), m_dischargeDate);
    answerRow("outsideLabLabel", m_outsideLab);
    m_labChargeLabel = label("labAmountLabel");
    form->addRow(m_labChargeLabel, m_labCharge);
    answerRow("assignmentOKLabel", m_assignment);

    // The callback runs before edit() returns, so it may capture the local row ID by reference.
    connect(m_facility, &ContactPickerButton::currentContactRowIDChanged, this, [this] {
        const std::optional<qint32> rowID = m_facility->currentContactRowID();
        edit([&](CorvanInsuranceClaim &claim) { claim.facilityID = rowID; });
    });
    connect(m_referrer, &ContactPickerButton::currentContactRowIDChanged, this, [this] {
        const std::optional<qint32> rowID = m_referrer->currentContactRowID();
        edit([&](CorvanInsuranceClaim &claim) { claim.referrerID = rowID; });
    });
    // Answers without a dependent field share one handler through a pointer to member. Auto
    // accident and outside laboratory are left out because their setters clear a second field as
    // well.
    const QList<std::pair<QComboBox *, std::optional<qint32> CorvanInsuranceClaim::*>> answers = {
        {m_employment, &CorvanInsuranceClaim::employmentAccident},
        {m_otherAccident, &CorvanInsuranceClaim::otherAccident},
        {m_assignment, &CorvanInsuranceClaim::acceptAssignment}};
    // activated comes from a choice by the user, not from setCurrentIndex(), so showClaim() does
    // not set it off. Button and member are captured by value because the list is gone by the time
    // the signal arrives.
    for (const auto &[button, member] : answers)
        connect(button, &QComboBox::activated, this, [this, button, member] {
            const std::optional<qint32> answer = claimAnswerOf(button);
            edit([&](CorvanInsuranceClaim &claim) { claim.*member = answer; });
        });
    connect(m_autoAccident, &QComboBox::activated, this,
            [this] { setAutoAccidentValue(claimAnswerOf(m_autoAccident)); });
    connect(m_outsideLab, &QComboBox::activated, this,
            [this] { setOutsideLabValue(claimAnswerOf(m_outsideLab)); });
    // Trimming decides only whether anything was entered; the text is stored with its spaces. A
    // trimmed copy would differ from the field, and showClaim() would rewrite the field while the
    // user is typing a space.
    connect(m_state, &QLineEdit::textEdited, this, [this](const QString &value) {
        edit([&](CorvanInsuranceClaim &claim) {
            claim.autoAccidentState =
                value.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(value);
        });
    });
    connect(m_labCharge, &QLineEdit::textEdited, this, [this](const QString &value) {
        edit([&](CorvanInsuranceClaim &claim) { claim.outsideLabCharge = MoneyField::value(value); });
    });
    const QList<std::pair<DatePickerButton *, std::optional<QDate> CorvanInsuranceClaim::*>> dates = {
        {m_illnessDate, &CorvanInsuranceClaim::dateOfCondition},
        {m_similarIllnessDate, &CorvanInsuranceClaim::dateOfSimilarIllness},
        {m_stoppedWorkDate, &CorvanInsuranceClaim::dateLastWork},
        {m_startedWorkDate, &CorvanInsuranceClaim::dateStartWork},
        {m_admissionDate, &CorvanInsuranceClaim::dateHospitalAdmission},
        {m_dischargeDate, &CorvanInsuranceClaim::dateHospitalDischarge}};
    for (const auto &[button, member] : dates)
        connect(button, &DatePickerButton::dateValueChanged, this, [this, button, member] {
            const std::optional<QDate> date = claimEditorDate(button);
            edit([&](CorvanInsuranceClaim &claim) { claim.*member = date; });
        });
    retranslate();
    showClaim();
}

// Unlike edit(), this also works when no claim is held. Passing none empties the form, and edit()
// then drops further input.
void InsuranceClaimEditorViewController::setCurrentInsuranceClaim(
    const std::optional<CorvanInsuranceClaim> &claim)
{
    m_claim = claim;
    showClaim();
    emit currentInsuranceClaimChanged();
}

// The signal comes last, so a listener that asks canAcceptForInsuranceClaim() or looks at the
// fields finds the new state in both.
void InsuranceClaimEditorViewController::edit(const std::function<void(CorvanInsuranceClaim &)> &change)
{
    // Filling the pickers in showClaim() can make them signal a change. Without the m_showing test
    // such a signal would come back as an edit and start another redraw inside the first.
    if (m_showing || !m_claim)
        return;
    change(*m_claim);
    showClaim();
    emit currentInsuranceClaimChanged();
}

// The state is cleared in the same edit as the answer, so listeners get one signal and do not see
// a No with a leftover state.
void InsuranceClaimEditorViewController::setAutoAccidentValue(std::optional<qint32> value)
{
    edit([&](CorvanInsuranceClaim &claim) {
        claim.autoAccident = value;
        if (value.value_or(ClaimAnswerNo) == ClaimAnswerNo)
            claim.autoAccidentState.reset();
    });
}

// Going from Yes with a charge of 40.00 to No drops the charge, and a later Yes starts with an
// empty one.
void InsuranceClaimEditorViewController::setOutsideLabValue(std::optional<qint32> value)
{
    edit([&](CorvanInsuranceClaim &claim) {
        claim.outsideLab = value;
        if (value.value_or(ClaimAnswerNo) == ClaimAnswerNo)
            claim.outsideLabCharge.reset();
    });
}

bool InsuranceClaimEditorViewController::canAcceptForInsuranceClaim() const
{
    if (!m_claim)
        return false;
    const CorvanInsuranceClaim &c = *m_claim;
    return c.facilityID && c.employmentAccident && c.autoAccident
           && (*c.autoAccident != ClaimAnswerYes || !claimEditorTextMissing(c.autoAccidentState))
           && c.otherAccident && c.dateOfCondition && c.outsideLab
           && (*c.outsideLab != ClaimAnswerYes || c.outsideLabCharge) && c.acceptAssignment;
}

void InsuranceClaimEditorViewController::showClaim()
{
    // The facility button is the first widget loadView() creates and stands for the whole form.
    if (!m_facility)
        return;
    // An early return between here and the reset at the end would leave edit() ignoring input from
    // then on.
    m_showing = true;
    const CorvanInsuranceClaim c = m_claim.value_or(CorvanInsuranceClaim());
    // Here and below, a widget is written only when it differs. That avoids needless change
    // signals, and in the text fields it keeps the cursor in place, since setText() moves it to
    // the end.
    if (m_facility->currentContactRowID() != c.facilityID)
        m_facility->setCurrentContactRowID(c.facilityID);
    if (m_referrer->currentContactRowID() != c.referrerID)
        m_referrer->setCurrentContactRowID(c.referrerID);
    showClaimAnswer(m_employment, c.employmentAccident);
    showClaimAnswer(m_autoAccident, c.autoAccident);
    showClaimAnswer(m_otherAccident, c.otherAccident);
    showClaimAnswer(m_outsideLab, c.outsideLab);
    showClaimAnswer(m_assignment, c.acceptAssignment);
    if (m_state->text() != c.autoAccidentState.value_or(QString()))
        m_state->setText(c.autoAccidentState.value_or(QString()));
    // An absent answer does not equal Yes, so only an explicit Yes enables the field.
    const bool stateEnabled = c.autoAccident == ClaimAnswerYes;
    m_state->setEnabled(stateEnabled);
    const bool labEnabled = c.outsideLab == ClaimAnswerYes;
    m_labCharge->setEnabled(labEnabled);
    // What is being typed stays as typed while it reads as the amount.
    if (MoneyField::value(m_labCharge->text()) != c.outsideLabCharge)
        m_labCharge->setText(MoneyField::text(c.outsideLabCharge));
    const QList<std::pair<DatePickerButton *, std::optional<QDate>>> dates = {
        {m_illnessDate, c.dateOfCondition},         {m_similarIllnessDate, c.dateOfSimilarIllness},
        {m_stoppedWorkDate, c.dateLastWork},        {m_startedWorkDate, c.dateStartWork},
        {m_admissionDate, c.dateHospitalAdmission}, {m_dischargeDate, c.dateHospitalDischarge}};
    for (const auto &[button, date] : dates)
        if (claimEditorDate(button) != date)
            showClaimEditorDate(button, date);
    const auto colour = [](QLabel *label, bool isMissing) {
        CorvanColors::markMissingEssentialData(label, isMissing);
    };
    colour(m_facilityLabel, !c.facilityID);
    // Reads the buttons rather than the claim, so it has to come after they were filled above.
    for (const auto &[answerLabel, button] : m_answerLabels)
        colour(answerLabel, !claimAnswerOf(button));
    colour(m_illnessLabel, !c.dateOfCondition);
    // An empty state is a gap only under a Yes, in line with canAcceptForInsuranceClaim(). The
    // laboratory charge follows the same rule.
    colour(m_stateLabel, stateEnabled && claimEditorTextMissing(c.autoAccidentState));
    colour(m_labChargeLabel, labEnabled && !c.outsideLabCharge);
    m_showing = false;
}

// Position 0 is left out and stays blank in every language.
void InsuranceClaimEditorViewController::retranslate()
{
    for (const auto &[label, key] : m_labels)
        label->setText(text(key));
    for (QComboBox *button : {m_employment, m_autoAccident, m_otherAccident, m_outsideLab, m_assignment}) {
        button->setItemText(1, text("no"));
        button->setItemText(2, text("yes"));
    }
}

// Before loadView() there is nothing to relabel, and loadView() calls retranslate() itself.
void InsuranceClaimEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (m_facility)
        retranslate();
}
