/*
 * Edits one stored ledger transaction while following its row in the database. m_followed holds
 * both the row as fetched and the edited copy; setters change the copy through setEdited(), which
 * signals the change and redraws every field through showValues(). The fetched row fixes the sign:
 * amounts are shown and typed without the minus of a negative row, and get it back when stored in
 * the copy. The total is not kept but worked out from the unit values, and a typed total is turned
 * back into a unit amount. Saving checks rights and validity, writes, then follows the stored row.
 */
#include "billing/screens/PatientTransactionEditorViewController.h"

#include "access/CorvanPatientTransactionResult.h"
#include "access/CorvanQueries.h"
#include "billing/screens/BillingScreensHost.h"
#include "money/DecimalAdditions.h"
#include "money/MoneyCalculator.h"
#include "records/RecordMerge.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PlainLabels.h"
#include "ui/SheetButtons.h"
#include "uicontrols/DatePopoverController.h"
#include "uicontrols/StaffPickerButton.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/KRDataToString.h"
#include "uistrings/MoneyField.h"
#include "validation/RecordValidation.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

std::optional<Decimal> decimalFrom(const QString &typed)
{
    return MoneyField::value(typed);
}

// What the refused search says (the calculator's reason).
const char ZeroUnitsRefusal[] = "Over 0 units every total is 0.";

} // namespace

PatientTransactionEditorViewController::PatientTransactionEditorViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

PatientTransactionEditorViewController::~PatientTransactionEditorViewController() = default;

QString PatientTransactionEditorViewController::text(const char *key) const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

void PatientTransactionEditorViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("PatientTransactionEditorViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    m_titleLabel = boldLabel(root);
    m_receivableLabel = plainLabel(root);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_receivableLabel);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    m_dateButton = new QPushButton(root);
    m_dateButton->setObjectName(QStringLiteral("dateButton"));
    m_doctorButton = new StaffPickerButton(root);
    m_doctorButton->setObjectName(QStringLiteral("doctorButton"));
    m_doctorButton->setShowOnlyDoctors(true);
    m_doctorButton->setShowOnlyActiveStaff(true);
    // canAccept() requires a doctor, so the picker offers no empty choice.
    m_doctorButton->setCanSelectNilValue(false);
    m_doctorButton->setUp();
    // Money takes two decimals; a sign may be typed, the row's own sign wins.
    const auto moneyField = [&](const char *name) {
        auto *field = new QLineEdit(root);
        field->setObjectName(QString::fromLatin1(name));
        MoneyField::install(field, MoneyField::MoneyDecimals, true);
        return field;
    };
    m_amountField = moneyField("unitAmountField");
    m_tax1Field = moneyField("unitTax1Field");
    m_tax2Field = moneyField("unitTax2Field");
    m_totalField = moneyField("totalField");
    m_unitsField = new QSpinBox(root);
    m_unitsField->setObjectName(QStringLiteral("unitsField"));
    // Units never go below 0: a step down stops there.
    m_unitsField->setRange(0, std::numeric_limits<qint32>::max());
    m_commentField = new QLineEdit(root);
    m_commentField->setObjectName(QStringLiteral("commentField"));
    const QList<QWidget *> fields {m_dateButton, m_doctorButton, m_amountField, m_tax1Field,
                                   m_tax2Field,  m_unitsField,   m_totalField,  m_commentField};
    // The labels get their texts and colours by position: this order must match keys in
    // setCurrentLanguageCode() and present in showValues(). A field added or moved here has to be
    // added or moved in both.
    for (QWidget *field : fields) {
        auto *label = new QLabel(root);
        m_labels << label;
        form->addRow(label, field);
    }
    layout->addLayout(form);
    m_refusalLabel = new QLabel(root);
    m_refusalLabel->setObjectName(QStringLiteral("refusalLabel"));
    m_refusalLabel->setWordWrap(true);
    m_refusalLabel->hide();
    layout->addWidget(m_refusalLabel);

    const SheetButtons buttons = SheetButtons::add(
        layout, this, [this] { acceptPressed(); }, [this] { cancel(m_cancelButton); });
    m_acceptButton = buttons.accept;
    m_cancelButton = buttons.cancel;

    connect(m_dateButton, &QPushButton::clicked, this, [this] { showDatePopover(m_dateButton); });
    // This also has to withstand showValues() setting the button itself: setDoctorID() returns at
    // once when the id is unchanged, so showing a value does not turn into an edit. The picker's
    // ids are 64-bit and are narrowed to the row's 32-bit doctor id.
    connect(m_doctorButton, &StaffPickerButton::currentStaffRowIDChanged, this, [this] {
        const std::optional<qint64> id = m_doctorButton->currentStaffRowID();
        setDoctorID(id ? std::optional<qint32>(qint32(*id)) : std::nullopt);
    });
    connect(m_amountField, &QLineEdit::editingFinished, this,
            [this] { setUnitAmount(decimalFrom(m_amountField->text())); });
    connect(m_tax1Field, &QLineEdit::editingFinished, this,
            [this] { setUnitTax1(decimalFrom(m_tax1Field->text())); });
    connect(m_tax2Field, &QLineEdit::editingFinished, this,
            [this] { setUnitTax2(decimalFrom(m_tax2Field->text())); });
    MoneyField::connectTypedTotal(
        m_totalField, this, [this](const Decimal &total) { setTotalCharge(total); },
        [this] { return totalCharge(); });
    // QSpinBox signals valueChanged for setValue() too, so changes made by showValues() are
    // skipped. Without that, a row with no units, shown as 0 after a row with 3, would have 0
    // written into its copy, and canAccept() would take the missing units as given.
    connect(m_unitsField, &QSpinBox::valueChanged, this, [this](int units) {
        if (!m_showing)
            setUnits(units);
    });
    // Leaving an empty field on a row without a comment keeps it without one, so merely passing
    // through the field is no edit. Clearing an existing comment such as "paid late" stores an
    // empty string instead.
    connect(m_commentField, &QLineEdit::editingFinished, this, [this] {
        const QString typed = m_commentField->text();
        setComment(typed.isEmpty() && !(m_followed.edited() && m_followed.edited()->comment)
                       ? std::nullopt
                       : std::optional(typed));
    });
    root->setMinimumWidth(380);
    setCurrentLanguageCode(currentLanguageCode());
}

void PatientTransactionEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    // The buttons are created near the end of loadView(), so a set m_acceptButton means that all
    // fields and labels exist. showValues() uses the same test.
    if (!m_acceptButton)
        return;
    const char *keys[] = {"dateLabel", "doctorLabel", "unitChargeLabel", "tax1Name",
                          "tax2Name",  "units",       "total",           "commentLabel"};
    for (qsizetype i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(text(keys[i]) + QStringLiteral(":"));
    m_acceptButton->setText(text("ok"));
    m_cancelButton->setText(text("cancel"));
    showValues();
}

void PatientTransactionEditorViewController::setCurrentPatientTransaction(
    const std::optional<CorvanPatientTransaction> &transaction)
{
    CorvanQueries *queries = queriesInstance();
    // A row with an id is followed through its live query; without an id, or without a queries
    // instance, an empty query is passed. Later arrivals of the row come in through
    // fetchedRowArrived(). The refusal text is cleared only when follow() returns true, because
    // refreshInterface() hands the current row back through here as well.
    const bool another = m_followed.follow(
        transaction,
        queries && transaction && transaction->rowID
            ? queries->typedPatientTransactionWithRowID(transaction->rowID, false)
            : QDTypedQuery<CorvanPatientTransactionResult>(),
        this, &CorvanPatientTransactionResult::patientTransaction,
        [this](const std::optional<CorvanPatientTransaction> &row) { fetchedRowArrived(row); });
    if (another)
        m_refusal.clear();
    emit editedPatientTransactionChanged();
    emit canAcceptChanged();
    showValues();
}

void PatientTransactionEditorViewController::fetchedRowArrived(
    const std::optional<CorvanPatientTransaction> &row)
{
    // The focused widget is noted before the redraw and given the focus back afterwards if it
    // belongs to this view, so a row arriving from the database does not take the user out of the
    // field he is in. When the row is gone, nothing is restored.
    QWidget *focus = row ? QApplication::focusWidget() : nullptr;
    // Only what was typed here stays over the row as read now; a field left
    // alone follows the other workstation's change, so a save never writes
    // an old value back over it.
    m_followed.take(row, &CorvanPatientTransaction::date, &CorvanPatientTransaction::doctorID,
                    &CorvanPatientTransaction::amount, &CorvanPatientTransaction::tax1,
                    &CorvanPatientTransaction::tax2, &CorvanPatientTransaction::units,
                    &CorvanPatientTransaction::comment);
    setEdited(m_followed.edited());
    if (focus && view() && view()->isAncestorOf(focus))
        focus->setFocus();
}

// The path by which the setters and an arriving row change the copy. The copy is replaced before
// the signals go out, so a listener that asks canAccept() or totalCharge() gets the new state. It
// always signals and redraws, even for an equal value; setters that want to avoid this compare
// first.
void PatientTransactionEditorViewController::setEdited(const std::optional<CorvanPatientTransaction> &edited)
{
    m_followed.edited() = edited;
    emit editedPatientTransactionChanged();
    emit canAcceptChanged();
    showValues();
}

// The sign is read from the fetched row, not from the edited copy, so it cannot flip while the
// user types. With -40.00 fetched, an amount edited to 0 still leaves the row negative, and a
// following 25 is stored as -25.00. A row whose amount is 0 or missing counts as positive.
bool PatientTransactionEditorViewController::isNegativeReceivable() const
{
    return m_followed.fetched() && m_followed.fetched()->amount && *m_followed.fetched()->amount < Decimal(0);
}

std::optional<QString> PatientTransactionEditorViewController::receivableTypeString() const
{
    if (!m_followed.fetched() || !m_followed.fetched()->amount)
        return std::nullopt;
    return text(isNegativeReceivable() ? "negativeReceivableTitle" : "positiveReceivableTitle");
}

QString PatientTransactionEditorViewController::transactionTitle() const
{
    if (!m_followed.fetched() || !m_followed.fetched()->rowID)
        return text("transactionNumberUnknown");
    return PlaceholderFormatter::format(QStringLiteral("%@: %@"),
                                        {text("transaction"), QString::number(*m_followed.fetched()->rowID)});
}

// In a negative row the sign is turned, not dropped: a stored -25.00 shows as 25.00, but a stored
// tax of 2.00 in that same row shows as -2.00. A missing value stays missing instead of becoming
// 0, so its label can be marked.
std::optional<Decimal>
PatientTransactionEditorViewController::shownUnitValue(const std::optional<Decimal> &stored) const
{
    if (!stored)
        return std::nullopt;
    return isNegativeReceivable() ? *stored * DecimalAdditions::corvanNegativeOne() : *stored;
}

std::optional<Decimal> PatientTransactionEditorViewController::unitAmount() const
{
    return m_followed.edited() ? shownUnitValue(m_followed.edited()->amount) : std::nullopt;
}

std::optional<Decimal> PatientTransactionEditorViewController::unitTax1() const
{
    return m_followed.edited() ? shownUnitValue(m_followed.edited()->tax1) : std::nullopt;
}

std::optional<Decimal> PatientTransactionEditorViewController::unitTax2() const
{
    return m_followed.edited() ? shownUnitValue(m_followed.edited()->tax2) : std::nullopt;
}

// Shared by the amount and both taxes, with the column passed as a member pointer. On a negative
// row a typed 12.5 is stored as -12.50; on a positive row a typed -30 is stored as 30.00. No value
// at all is stored as 0, so this way a column is never emptied again. A new unit value also
// removes the refusal text of an earlier total.
void PatientTransactionEditorViewController::setSignedUnitValue(
    std::optional<Decimal> CorvanPatientTransaction::*member, const std::optional<Decimal> &typed)
{
    if (!m_followed.edited())
        return;
    // The row keeps its sign whatever sign was typed, and stores the cent:
    // what is stored is what the ledgers add up.
    const Decimal magnitude = DecimalAdditions::corvanMoneyRoundedDecimalNumber(
        DecimalAdditions::corvanAbsoluteValue(typed.value_or(Decimal(0))));
    CorvanPatientTransaction edited = *m_followed.edited();
    edited.*member = isNegativeReceivable() ? magnitude * DecimalAdditions::corvanNegativeOne() : magnitude;
    m_refusal.clear();
    setEdited(edited);
}

void PatientTransactionEditorViewController::setUnitAmount(const std::optional<Decimal> &amount)
{
    setSignedUnitValue(&CorvanPatientTransaction::amount, amount);
}

void PatientTransactionEditorViewController::setUnitTax1(const std::optional<Decimal> &tax)
{
    setSignedUnitValue(&CorvanPatientTransaction::tax1, tax);
}

void PatientTransactionEditorViewController::setUnitTax2(const std::optional<Decimal> &tax)
{
    setSignedUnitValue(&CorvanPatientTransaction::tax2, tax);
}

// Works with the unit values as shown, so a negative row's total is in the same turned sign as its
// fields. Missing units count as 0; with no row there is no total.
std::optional<Decimal> PatientTransactionEditorViewController::totalCharge() const
{
    if (!m_followed.edited())
        return std::nullopt;
    return MoneyCalculator::sharedMoneyCalculator().totalAmountValueForUnitChargeUnitTax1Amount(
        unitAmount(), unitTax1(), unitTax2(), m_followed.edited()->units.value_or(0));
}

// Solves for the unit amount and leaves taxes and units alone. A total of 50 over 0 units is
// refused, with the reason shown and the old total back in its field. The unit amount is stored in
// whole cents, so not every total can be met: 100.00 over 3 untaxed units becomes 33.33 each,
// which makes 99.99. Success goes through setUnitAmount(), which also clears an earlier refusal.
bool PatientTransactionEditorViewController::setTotalCharge(const std::optional<Decimal> &total)
{
    if (!m_followed.edited())
        return false;
    const qint32 units = m_followed.edited()->units.value_or(0);
    if (units == 0 && total.value_or(Decimal(0)) != Decimal(0)) {
        // Nothing over 0 units gives that total: the unit amount stays.
        m_refusal = QString::fromLatin1(ZeroUnitsRefusal);
        showValues();
        return false;
    }
    const std::optional<Decimal> amount =
        MoneyCalculator::sharedMoneyCalculator().closestUnitAmountValueForTotalAmount(total, unitTax1(),
                                                                                      unitTax2(), units);
    if (!amount) {
        m_refusal = QString::fromLatin1(ZeroUnitsRefusal);
        showValues();
        return false;
    }
    setUnitAmount(amount);
    return true;
}

bool PatientTransactionEditorViewController::setUnits(const std::optional<qint32> &units)
{
    // A negative number is refused, and the redraw puts the units of the copy back in the field.
    // No units at all is accepted here, but canAccept() then holds back the OK button.
    if (!m_followed.edited() || (units && *units < 0)) {
        showValues();
        return false;
    }
    CorvanPatientTransaction edited = *m_followed.edited();
    edited.units = units;
    setEdited(edited);
    return true;
}

void PatientTransactionEditorViewController::setComment(const std::optional<QString> &comment)
{
    // QLineEdit also sends editingFinished when the field is left without a change; the comparison
    // keeps that from signalling an edit.
    if (!m_followed.edited() || m_followed.edited()->comment == comment)
        return;
    CorvanPatientTransaction edited = *m_followed.edited();
    edited.comment = comment;
    setEdited(edited);
}

void PatientTransactionEditorViewController::setDate(const std::optional<Timestamp> &date)
{
    if (!m_followed.edited())
        return;
    CorvanPatientTransaction edited = *m_followed.edited();
    edited.date = date;
    setEdited(edited);
}

void PatientTransactionEditorViewController::setDoctorID(const std::optional<qint32> &doctorID)
{
    if (!m_followed.edited() || m_followed.edited()->doctorID == doctorID)
        return;
    CorvanPatientTransaction edited = *m_followed.edited();
    edited.doctorID = doctorID;
    setEdited(edited);
}

QString PatientTransactionEditorViewController::dateButtonTitle() const
{
    if (!m_followed.edited() || !m_followed.edited()->date)
        return text("selectDateTitle");
    return KRDataToString::mediumStyleDateStringForDate(
        m_followed.edited()->date->toLocalDateTime(),
        LocalizedStrings::sharedInstance()->currentLanguageCode());
}

// Asks only whether the values are present: 0 units or an amount of 0 will do, and a comment is
// not needed. Rights and the record's validation are checked in saveChangesToDatabase().
bool PatientTransactionEditorViewController::canAccept() const
{
    return m_followed.edited() && m_followed.edited()->date && m_followed.edited()->doctorID
           && m_followed.edited()->amount && m_followed.edited()->tax1 && m_followed.edited()->tax2
           && m_followed.edited()->units;
}

void PatientTransactionEditorViewController::showDatePopover(QObject *sender)
{
    auto *view = qobject_cast<QWidget *>(sender);
    // Only a row that has an id gets the popover. A row without a date opens it at the current
    // time, and the date is changed only when the popover is accepted with a valid one.
    if (!view || !m_followed.edited() || !m_followed.edited()->rowID)
        return;
    DatePopoverController::requiredDate(m_datePopover, this, false);
    m_datePopover->setDateValue(m_followed.edited()->date ? m_followed.edited()->date->toLocalDateTime()
                                                          : QDateTime::currentDateTime());
    m_datePopover->popInAttachedToCenterOfView(view, [this](int code) {
        if (code == KRPopoverController::Accept && m_datePopover->selectedDate().isValid())
            setDate(Timestamp::fromDateTime(m_datePopover->selectedDate()));
    });
}

// Returns true only once the row is saved; on every false the typed values stay in the copy.
// Changing a ledger row takes a superuser or the right to delete billing rows, and this is checked
// before validation and before anything is written. Missing rights and a failed save show the same
// alert; after a failed validation this method adds none.
bool PatientTransactionEditorViewController::saveChangesToDatabase()
{
    if (!m_followed.edited() || !m_followed.fetched())
        return false;
    const BillingScreensHost::Rights rights = BillingScreensHost::shared().rights();
    if (!(rights.superuser || rights.deleteBillingRows)) {
        AlertPresenter::shared().runModal(
            {text("executionErrorTitle"), text("commandCouldNotBeCompleted"), {}});
        return false;
    }
    if (!RecordValidation::validate(*m_followed.edited()))
        return false;
    CorvanQueries *queries = queriesInstance();
    std::optional<CorvanPatientTransaction> stored;
    // The update gets the row as it was read along with the edits, not the new values alone.
    // Without a queries instance the lambda returns nothing, just as for an update that gave no
    // row.
    const bool saved = m_followed.save(*m_followed.edited(), [&](const CorvanPatientTransaction &read,
                                                                 const CorvanPatientTransaction &edits) {
        QDError error;
        stored = queries ? queries->updateExistingPatientTransaction(read, edits, &error) : std::nullopt;
        return stored;
    });
    if (!saved) {
        AlertPresenter::shared().runModal(
            {text("executionErrorTitle"), text("commandCouldNotBeCompleted"), {}});
        return false;
    }
    // The stored row (its new version) is followed from now on.
    if (stored)
        setCurrentPatientTransaction(stored);
    return true;
}

void PatientTransactionEditorViewController::acceptPressed()
{
    // The editor is accepted only after a successful save, so a refused one leaves it open with
    // what was typed.
    if (saveChangesToDatabase())
        accept(m_acceptButton);
}

void PatientTransactionEditorViewController::showValues()
{
    if (!m_acceptButton)
        return;
    // Set for as long as the fields are being filled, so the units box can tell these changes from
    // the user's; it must be cleared again on every way out, or units typed later would be
    // ignored.
    m_showing = true;
    m_titleLabel->setText(transactionTitle());
    m_receivableLabel->setText(receivableTypeString().value_or(QString()));
    m_dateButton->setText(dateButtonTitle());
    m_doctorButton->setCurrentStaffRowID(m_followed.edited() && m_followed.edited()->doctorID
                                             ? std::optional<qint64>(*m_followed.edited()->doctorID)
                                             : std::nullopt);
    MoneyField::show(m_amountField, unitAmount());
    MoneyField::show(m_tax1Field, unitTax1());
    MoneyField::show(m_tax2Field, unitTax2());
    MoneyField::show(m_totalField, totalCharge());
    m_unitsField->setValue(m_followed.edited() ? m_followed.edited()->units.value_or(0) : 0);
    const QString comment =
        m_followed.edited() ? m_followed.edited()->comment.value_or(QString()) : QString();
    // setText() moves the cursor to the end and clears the undo history, so a focused field that
    // already shows this comment is left untouched.
    if (!m_commentField->hasFocus() || m_commentField->text() != comment)
        m_commentField->setText(comment);
    const QColor missing = CorvanColors::corvanLabelMissingEssentialDataColor();
    // Same order as the labels. The last two are the total, which is worked out from the other
    // values, and the comment, which may be missing; neither is ever marked.
    const bool present[] = {m_followed.edited() && m_followed.edited()->date,
                            m_followed.edited() && m_followed.edited()->doctorID,
                            m_followed.edited() && m_followed.edited()->amount,
                            m_followed.edited() && m_followed.edited()->tax1,
                            m_followed.edited() && m_followed.edited()->tax2,
                            m_followed.edited() && m_followed.edited()->units,
                            true,
                            true};
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        QPalette palette = m_labels[i]->palette();
        // The normal colour is taken from the view, not from the label, whose own palette may
        // still hold the missing colour from an earlier pass.
        palette.setColor(QPalette::WindowText,
                         present[i] ? view()->palette().color(QPalette::WindowText) : missing);
        m_labels[i]->setPalette(palette);
    }
    for (QWidget *field : {static_cast<QWidget *>(m_dateButton), static_cast<QWidget *>(m_doctorButton),
                           static_cast<QWidget *>(m_amountField), static_cast<QWidget *>(m_tax1Field),
                           static_cast<QWidget *>(m_tax2Field), static_cast<QWidget *>(m_totalField),
                           static_cast<QWidget *>(m_unitsField), static_cast<QWidget *>(m_commentField)})
        field->setEnabled(m_followed.edited().has_value());
    m_refusalLabel->setText(m_refusal);
    m_refusalLabel->setVisible(!m_refusal.isEmpty());
    m_acceptButton->setEnabled(canAccept());
    m_showing = false;
}

void PatientTransactionEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    // The row is held in a local because setCurrentPatientTransaction() takes a reference and
    // changes m_followed, where the row came from.
    const std::optional<CorvanPatientTransaction> current = m_followed.current();
    setCurrentPatientTransaction(current);
}

void PatientTransactionEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    // Following no row drops the unsaved edits and leaves the fields empty and disabled for the
    // next use.
    setCurrentPatientTransaction(std::nullopt);
}
