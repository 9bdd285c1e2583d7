/*
 * Edits what was paid on one claim charge and can bill the remaining balance to the patient.
 * Setting a charge starts a query for its row; the answer fills m_fetched, the row as stored, and
 * m_edited, the copy the fields change, while the adjustment is held apart as an unsigned amount
 * and a direction until saving joins them. Changes and query answers lead to showCharge, which
 * works out texts, totals and enabled states again. Until a row has arrived the fields stay
 * disabled and saving fails. A transfer runs the same save inside a transaction, reads the balance
 * back and inserts a fee for it.
 */
#include "insurance/InsuranceClaimChargePaymentEditorViewController.h"

#include "insurance/InsurancePolicyEditing.h"

#include "access/CorvanInsuranceClaimChargeResult.h"
#include "access/CorvanInsuranceClaimResult.h"
#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "records/CorvanPatientTransaction.h"
#include "results/CorvanSummarizedInsuranceClaimChargeResult.h"
#include "support/PlaceholderFormatter.h"
#include "support/Timestamp.h"
#include "ui/AlertPresenter.h"
#include "ui/ExecutionErrorAlert.h"
#include "ui/PlainLabels.h"
#include "ui/ResizingPopover.h"
#include "ui/SheetButtons.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"
#include "uistrings/KRDataToString.h"
#include "uistrings/MoneyField.h"
#include "validation/RecordValidation.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Flips a sign between the stored and the shown form of an amount.
const Decimal NegativeOne = *Decimal::fromString(u"-1");

// The balance of a charge as stored, with what was transferred of it.
std::optional<Decimal> balanceOf(const CorvanInsuranceClaimCharge &charge,
                                 const std::optional<Decimal> &adjustment,
                                 const std::optional<Decimal> &transferred)
{
    // Without a price or a unit count there is no balance at all, which callers tell apart from a
    // balance of zero.
    if (!charge.charge || !charge.daysUnits)
        return std::nullopt;
    // Payments are stored negative, so they are added, while the transferred sum is positive and
    // is subtracted. For example 100.00 x 2 units, paid -150.00, adjustment -20.00 and nothing
    // transferred leaves 30.00; once 30.00 is transferred it is 0.
    Decimal balance = *charge.charge * Decimal(qint64(*charge.daysUnits));
    if (charge.amountPaid)
        balance = balance + *charge.amountPaid;
    if (adjustment)
        balance = balance + *adjustment;
    if (transferred)
        balance = balance - *transferred;
    return balance;
}

} // namespace

InsuranceClaimChargePaymentEditorViewController::InsuranceClaimChargePaymentEditorViewController(
    QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

InsuranceClaimChargePaymentEditorViewController::~InsuranceClaimChargePaymentEditorViewController() = default;

void InsuranceClaimChargePaymentEditorViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("InsuranceClaimChargePaymentEditorViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(14, 12, 14, 12);
    m_chargeLabel = boldLabel(root);
    m_chargeLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_chargeLabel);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_amountPaidLabel = plainLabel(root);
    m_amountPaidField = new QLineEdit(root);
    m_amountPaidField->setObjectName(QStringLiteral("amountPaid"));
    m_adjustmentLabel = plainLabel(root);
    m_adjustmentField = new QLineEdit(root);
    m_adjustmentField->setObjectName(QStringLiteral("adjustment"));
    // Either decimal separator, to the cent: a typed "80,50" is a payment,
    // not an unreadable text stored as nothing paid. The adjustment is an
    // amount without sign (its direction is the type beside it); a paid
    // amount may be a refund.
    MoneyField::install(m_amountPaidField, MoneyField::MoneyDecimals, true);
    MoneyField::install(m_adjustmentField);
    m_typeButton = new QComboBox(root);
    m_typeButton->setObjectName(QStringLiteral("adjustmentReceivableType"));
    // The order matters: index 0 is the lowering direction (-1) and index 1 the raising one (1).
    // showCharge selects by these indexes and setCurrentLanguageCode fills in the texts by them.
    m_typeButton->addItem(QString(), qint64(-1));
    m_typeButton->addItem(QString(), qint64(1));
    auto *adjustmentRow = new QHBoxLayout;
    adjustmentRow->addWidget(m_adjustmentField, 1);
    adjustmentRow->addWidget(m_typeButton);
    m_datePaidLabel = plainLabel(root);
    m_datePaidButton = new DatePickerButton(root);
    m_datePaidButton->setObjectName(QStringLiteral("datePaidButton"));
    m_datePaidButton->setCanSelectNilValue(true);
    m_datePaidButton->setCanSelectTimeValue(false);
    m_datePaidButton->setCanCancelValue(true);
    form->addRow(m_amountPaidLabel, m_amountPaidField);
    form->addRow(m_adjustmentLabel, adjustmentRow);
    form->addRow(m_datePaidLabel, m_datePaidButton);
    layout->addLayout(form);
    m_transferredLabel = plainLabel(root);
    m_transferredLabel->setAlignment(Qt::AlignRight);
    m_balanceLabel = plainLabel(root);
    m_balanceLabel->setObjectName(QStringLiteral("balance"));
    m_balanceLabel->setAlignment(Qt::AlignRight);
    layout->addWidget(m_transferredLabel);
    layout->addWidget(m_balanceLabel);
    const SheetButtons buttons = SheetButtons::add(
        layout, this, [this] { acceptPressed(); }, [this] { cancel(m_cancelButton); });
    m_acceptButton = buttons.accept;
    m_cancelButton = buttons.cancel;
    m_transferButton = buttons.box->addButton(QString(), QDialogButtonBox::ActionRole);
    m_transferButton->setObjectName(QStringLiteral("transferButton"));
    connect(m_transferButton, &QPushButton::clicked, this,
            [this] { saveAndTransferBalanceToPatientBilling(); });
    // textEdited, unlike textChanged, is not emitted by setText, so showCharge can fill the fields
    // without coming back here. The same goes for activated on the combo box below, which a call
    // to setCurrentIndex does not emit.
    connect(m_amountPaidField, &QLineEdit::textEdited, this,
            [this] { setAmountPaid(MoneyField::value(m_amountPaidField->text())); });
    connect(m_adjustmentField, &QLineEdit::textEdited, this,
            [this] { setAdjustment(MoneyField::value(m_adjustmentField->text())); });
    connect(m_typeButton, &QComboBox::activated, this,
            [this] { setAdjustmentReceivableType(m_typeButton->currentData().toLongLong()); });
    // Changes signalled while showCharge itself sets the date are ignored; they would otherwise be
    // taken for an entry and call showCharge again from within. An invalid value means the date
    // was cleared and is stored as none.
    connect(m_datePaidButton, &DatePickerButton::dateValueChanged, this, [this] {
        if (!m_showing)
            setDatePaid(m_datePaidButton->dateValue().isValid()
                            ? std::optional<QDate>(m_datePaidButton->dateValue().date())
                            : std::nullopt);
    });
    root->setMinimumWidth(340);
}

void InsuranceClaimChargePaymentEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    // The language can be set before loadView has built the widgets; there is nothing to label
    // then.
    if (!m_chargeLabel)
        return;
    const auto text = [&](const char *key) { return InsurancePolicyEditing::text(key, languageCode); };
    m_amountPaidLabel->setText(text("amountPaidLabel") + QStringLiteral(":"));
    m_adjustmentLabel->setText(text("adjustmentTitle") + QStringLiteral(":"));
    m_datePaidLabel->setText(text("dateLabel") + QStringLiteral(":"));
    m_typeButton->setItemText(0, text("negativeReceivableTitle"));
    m_typeButton->setItemText(1, text("positiveReceivableTitle"));
    m_acceptButton->setText(text("ok"));
    m_cancelButton->setText(text("cancel"));
    m_transferButton->setText(text("transferTitle"));
    // The charge, transferred and balance lines contain translated words, so they are built again
    // too.
    showCharge();
}

void InsuranceClaimChargePaymentEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    // Passing the charge already held keeps what was entered, since it compares equal to itself,
    // but starts the query anew to pick up changes in the database.
    setCurrentInsuranceClaimCharge(m_current);
}

void InsuranceClaimChargePaymentEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentInsuranceClaimCharge(std::nullopt);
}

void InsuranceClaimChargePaymentEditorViewController::setCurrentInsuranceClaimCharge(
    const std::optional<CorvanInsuranceClaimCharge> &charge)
{
    // The whole record is compared, not just the row ID: the same row with any differing field
    // counts as another charge and discards the entries. No charge never counts as the same, so
    // clearing resets everything.
    const bool same = charge && m_current && *charge == *m_current;
    m_current = charge;
    if (!same) {
        m_fetched.reset();
        m_edited.reset();
        m_adjustment.reset();
        m_adjustmentReceivableType = -1;
    }
    // The former query is dropped first, so that totals are no longer read from the rows of the
    // charge shown before. A charge without a row ID gets no new query, and the editor then has
    // nothing to edit.
    m_viewQuery = {};
    CorvanQueries *queries = queriesInstance();
    if (charge && charge->rowID && queries) {
        m_viewQuery = queries->typedSummarizedInsuranceClaimChargeWithRowID(charge->rowID);
        // Connected before the start, so that the first answer is not missed.
        m_viewQuery.onUpdate(this, [this](const auto &, const QDError &) { chargeDidUpdate(); });
        m_viewQuery.start();
    }
    showCharge();
}

void InsuranceClaimChargePaymentEditorViewController::chargeDidUpdate()
{
    const auto rows = m_viewQuery.rows();
    // Anything but exactly one row leaves no basis for an edit: both copies go, which disables the
    // fields and makes a save fail until a later answer brings the row back.
    if (!rows || rows->size() != 1) {
        m_fetched.reset();
        m_edited.reset();
        showCharge();
        return;
    }
    // Remembered because updating the widgets may move the focus; QPointer turns null if the
    // widget is deleted meanwhile. It is given back below only if it lies within this view, so an
    // update never pulls the focus from another window.
    QPointer<QWidget> focus = QApplication::focusWidget();
    const CorvanInsuranceClaimCharge &charge = rows->first()->insuranceClaimCharge;
    CorvanInsuranceClaimCharge edited = charge;
    if (m_fetched && m_edited) {
        // A re-read while editing keeps what was entered here.
        edited.datePaid = m_edited->datePaid;
        edited.amountPaid = m_edited->amountPaid;
    } else if (charge.adjustment) {
        // On the first read the signed adjustment is split for display: -20.00 becomes 20.00 with
        // direction -1, and 20.00 stays 20.00 with direction 1. A stored zero counts as raising.
        // Later reads skip this, so an adjustment being entered survives them.
        const bool lowers = *charge.adjustment < Decimal();
        m_adjustment = lowers ? *charge.adjustment * NegativeOne : *charge.adjustment;
        m_adjustmentReceivableType = lowers ? -1 : 1;
    }
    // The new row becomes the base that a save compares with, even when entries were kept, so
    // fields not edited here take their current values from the database.
    m_fetched = charge;
    m_edited = edited;
    showCharge();
    if (focus && view()->isAncestorOf(focus))
        focus->setFocus();
}

std::optional<Decimal> InsuranceClaimChargePaymentEditorViewController::amountPaid() const
{
    if (!m_edited || !m_edited->amountPaid)
        return std::nullopt;
    // Stored -150.00 is shown as 150.00; a refund, stored positive, is shown negative.
    return *m_edited->amountPaid * NegativeOne;
}

void InsuranceClaimChargePaymentEditorViewController::setAmountPaid(const std::optional<Decimal> &amount)
{
    if (!m_edited)
        return;
    // The sign is turned on the way in: 80.50 is stored as -80.50. A cleared amount becomes zero,
    // not unset.
    m_edited->amountPaid = amount ? *amount * NegativeOne : Decimal();
    showCharge();
}

void InsuranceClaimChargePaymentEditorViewController::setAdjustment(const std::optional<Decimal> &adjustment)
{
    m_adjustment = adjustment;
    showCharge();
}

void InsuranceClaimChargePaymentEditorViewController::setAdjustmentReceivableType(qint64 type)
{
    // Reduced to exactly -1 or 1, because the code that reads the direction tests for -1 and takes
    // anything else as raising.
    m_adjustmentReceivableType = type < 0 ? -1 : 1;
    showCharge();
}

void InsuranceClaimChargePaymentEditorViewController::setDatePaid(const std::optional<QDate> &date)
{
    if (!m_edited)
        return;
    m_edited->datePaid = date;
    showCharge();
}

std::optional<Decimal> InsuranceClaimChargePaymentEditorViewController::adjustmentValue() const
{
    if (!m_adjustment)
        return std::nullopt;
    // Joins amount and direction into the stored form: 20.00 with -1 gives -20.00. An adjustment
    // that was not entered stays unset instead of becoming zero.
    return m_adjustmentReceivableType == -1 ? *m_adjustment * NegativeOne : *m_adjustment;
}

std::optional<Decimal> InsuranceClaimChargePaymentEditorViewController::totalTransferred() const
{
    if (!m_current)
        return std::nullopt;
    const auto rows = m_viewQuery.rows();
    // With a charge set, missing rows or a null sum count as nothing transferred; the result is
    // unset only when there is no charge.
    if (!rows || rows->isEmpty())
        return Decimal();
    return rows->last()->totalChargesTransferred.value_or(Decimal());
}

std::optional<Decimal> InsuranceClaimChargePaymentEditorViewController::totalCharge() const
{
    if (!m_edited || !m_edited->charge || !m_edited->daysUnits)
        return std::nullopt;
    // Price times units, before any payment, adjustment or transfer.
    return *m_edited->charge * Decimal(qint64(*m_edited->daysUnits));
}

std::optional<Decimal> InsuranceClaimChargePaymentEditorViewController::balance() const
{
    if (!m_edited)
        return std::nullopt;
    // The entered adjustment is passed separately because m_edited receives it only on saving;
    // m_edited->adjustment may still hold the stored value while the user types.
    return balanceOf(*m_edited, adjustmentValue(), totalTransferred());
}

bool InsuranceClaimChargePaymentEditorViewController::canAccept() const
{
    return m_edited.has_value();
}

bool InsuranceClaimChargePaymentEditorViewController::canTransferBalance() const
{
    const std::optional<Decimal> value = balance();
    // A negative balance can be transferred as well: a charge of 100.00 with 120.00 paid gives
    // -20.00, which would be billed as a fee of that amount.
    return value && *value != Decimal();
}

void InsuranceClaimChargePaymentEditorViewController::showCharge()
{
    if (!m_chargeLabel)
        return;
    // Set until all widgets are filled, so that the date button's handler can tell these changes
    // from the user's.
    m_showing = true;
    const QString language = currentLanguageCode();
    const auto text = [&](const char *key) { return InsurancePolicyEditing::text(key, language); };
    KRDataToString &strings = KRDataToString::sharedInstance();
    const std::optional<Decimal> total = totalCharge();
    // A total exists only when m_edited does, so reading its row ID in the first branch needs no
    // further check.
    m_chargeLabel->setText(
        total
            ? strings
                  .moneyStringWithPrefix(PlaceholderFormatter::format(
                                             QStringLiteral("%@ %@: "),
                                             {text("charge"), QString::number(m_edited->rowID.value_or(0))}),
                                         total)
                  .string()
            : QString());
    // A field being typed in, or one that already reads as its amount, is
    // left as typed, so that the next keystroke goes on from it (a cleared
    // paid amount is stored as 0 but stays empty while typed).
    for (const auto &[field, amount] :
         {std::pair {m_amountPaidField, amountPaid()}, std::pair {m_adjustmentField, m_adjustment}})
        if (!field->hasFocus() && MoneyField::value(field->text()) != amount)
            field->setText(MoneyField::text(amount));
    m_typeButton->setCurrentIndex(m_adjustmentReceivableType == -1 ? 0 : 1);
    // Only the day counts; the handler takes just the date back. Noon keeps it clear of clock
    // changes around midnight.
    m_datePaidButton->setDateValue(
        m_edited && m_edited->datePaid ? QDateTime(*m_edited->datePaid, QTime(12, 0)) : QDateTime());
    const std::optional<Decimal> transferred = totalTransferred();
    m_transferredLabel->setText(
        transferred
            ? strings
                  .moneyStringWithPrefix(
                      PlaceholderFormatter::format(QStringLiteral("%@: "), {text("transferredHeaderTitle")}),
                      transferred)
                  .string()
            : QString());
    const std::optional<Decimal> owed = balance();
    m_balanceLabel->setText(
        owed ? strings
                   .moneyStringWithPrefix(
                       PlaceholderFormatter::format(QStringLiteral("%@: "), {text("outstandingAmountLabel")}),
                       owed)
                   .string()
             : QString());
    for (QWidget *field :
         {static_cast<QWidget *>(m_amountPaidField), static_cast<QWidget *>(m_adjustmentField),
          static_cast<QWidget *>(m_typeButton), static_cast<QWidget *>(m_datePaidButton)})
        field->setEnabled(m_edited.has_value());
    m_acceptButton->setEnabled(canAccept());
    m_transferButton->setEnabled(canTransferBalance());
    // Cleared before the signal, so that listeners run with the normal state restored.
    m_showing = false;
    emit canAcceptChanged();
}

bool InsuranceClaimChargePaymentEditorViewController::saveChangesToDatabase()
{
    if (!m_edited || !m_fetched)
        return false;
    if (!RecordValidation::validate(*m_edited))
        return false;
    // Joined in before the comparison, so that a changed adjustment alone is enough to cause a
    // write. Amount and date are already in m_edited through their setters.
    m_edited->adjustment = adjustmentValue();
    if (*m_edited == *m_fetched)
        return true;
    CorvanQueries *queries = queriesInstance();
    // The update gets the row as read along with the edited one. When it fails, the entries stay
    // in place for another try.
    if (queries && queries->updateExistingInsuranceClaimCharge(*m_fetched, *m_edited))
        return true;
    ExecutionErrorAlert::run();
    return false;
}

bool InsuranceClaimChargePaymentEditorViewController::
    saveChangesToDatabaseAndTransferBalanceToPatientBilling()
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !m_fetched || !m_fetched->rowID)
        return false;
    const qint32 chargeID = *m_fetched->rowID;
    // Covers the lock, the save, the second look at the balance and the fee, so that they are
    // stored together or not at all. saveChangesToDatabase works through the same
    // queriesInstance(), which puts its write inside this transaction.
    QDTransactionScope scope(*queries);
    // Locked first: a second workstation transferring the same charge waits
    // here and then reads the fee this one billed.
    const auto locked = scope.isActive()
                            ? queries->typedInsuranceClaimChargeWithRowID(chargeID, true).execute()
                            : std::nullopt;
    if (!locked || locked->isEmpty()) {
        // Gone meanwhile, or no connection: the save could not be made.
        ExecutionErrorAlert::run();
        return false;
    }
    bool ok = saveChangesToDatabase();
    std::optional<Decimal> owed;
    if (ok) {
        // Read after the save, so the balance includes the payment just written, and after the
        // lock, so it includes fees billed elsewhere. If two workstations both show 30.00 and the
        // other has billed it, this reads 30.00 transferred and owes 0.
        const auto rows = queries->typedSummarizedInsuranceClaimChargeWithRowID(chargeID).execute();
        ok = rows && rows->size() == 1;
        if (ok) {
            const CorvanInsuranceClaimCharge &stored = rows->first()->insuranceClaimCharge;
            owed = balanceOf(stored, stored.adjustment, rows->first()->totalChargesTransferred);
        }
    }
    std::optional<CorvanInsuranceClaim> claim;
    if (ok) {
        // The claim supplies the doctor and the patient for the fee; without it the transfer fails
        // and the save is undone.
        const auto claims =
            queries->typedInsuranceClaimWithRowID(m_fetched->insuranceClaimID, false).execute();
        if (claims && !claims->isEmpty() && claims->first()->record() && claims->first()->record()->rowID)
            claim = claims->first()->record();
        ok = claim.has_value();
    }
    // Nothing left to bill (another workstation billed it): only the save
    // stands.
    if (ok && owed && *owed != Decimal()) {
        CorvanPatientTransaction fee;
        fee.amount = *owed;
        // Zero, not unset: a fee whose total is null never lowers the
        // balance, and the next transfer would bill it again.
        fee.tax1 = Decimal();
        fee.tax2 = Decimal();
        fee.comment = PlaceholderFormatter::format(
            InsurancePolicyEditing::text("transferredChargeNumberFromClaimNumberAlert",
                                         currentLanguageCode()),
            {KRDataToString::stringFromCorvanRowID(chargeID, true).value_or(QString()),
             KRDataToString::stringFromCorvanRowID(claim->rowID, true).value_or(QString())});
        fee.date = Timestamp::currentLocal();
        fee.doctorID = claim->doctorID;
        // Ties the fee to its charge.
        fee.insuranceClaimChargeID = chargeID;
        fee.patientID = claim->patientID;
        fee.transactionType = 33;
        // One unit, since the amount is already the whole balance and not a price per unit.
        fee.units = 1;
        if (!queries->insertRowForPatientTransaction(fee)) {
            ExecutionErrorAlert::run();
            ok = false;
        }
    } else if (ok && !owed) {
        // No balance could be worked out because price or units are missing; failing here takes
        // back the save too. A balance of zero does not come this way and is committed.
        ok = false;
    }
    if (ok && scope.commit())
        return true;
    // A failed step or a failed commit can leave the transaction open; it is rolled back before
    // the last alert, so that no lock is held while that one waits for an answer.
    if (scope.isActive())
        scope.rollback();
    // Still true here means that every step worked and only the commit failed.
    if (ok)
        ExecutionErrorAlert::run();
    return false;
}

namespace {

// Alerts are answered where the user can reach them: an open popover holds
// the keyboard and the mouse, so it steps aside while they run, and comes
// back unless the work closed it.
class PopoverAside
{
public:
    explicit PopoverAside(QWidget *view)
        : m_aside(view)
    { }
    ~PopoverAside()
    {
        // Runs on every way out of the caller, so an early return or a failed save brings the
        // popover back without further code.
        if (!m_done)
            m_aside.resume();
    }
    // A copy would resume the same popover a second time.
    PopoverAside(const PopoverAside &) = delete;
    PopoverAside &operator=(const PopoverAside &) = delete;
    // The work closes the popover: it stays aside.
    void done() { m_done = true; }

private:
    ResizingPopover::Aside m_aside;
    bool m_done = false;
};

} // namespace

void InsuranceClaimChargePaymentEditorViewController::acceptPressed()
{
    // Stepped aside before saving, because a failed save may show an alert. On success done()
    // comes before accept(), so that the destructor does not bring back a popover that has just
    // been accepted.
    PopoverAside aside(view());
    if (saveChangesToDatabase()) {
        aside.done();
        accept(m_acceptButton);
    }
}

void InsuranceClaimChargePaymentEditorViewController::saveAndTransferBalanceToPatientBilling()
{
    const QString language = currentLanguageCode();
    const auto text = [&](const char *key) { return InsurancePolicyEditing::text(key, language); };
    PopoverAside aside(view());
    // Asked before the transaction starts, so no charge stays locked while the user makes up their
    // mind.
    const int answer =
        AlertPresenter::shared().runModal({text("transferToPatientBillingTitle"),
                                           text("transferBalanceToPatientBillingConfirmationAlert"),
                                           {text("cancel"), text("transferTitle")}});
    // The buttons are numbered in the order given, so the first is Cancel; nothing has been saved
    // at this point and the popover returns.
    if (answer == AlertPresenter::FirstButtonReturn)
        return;
    if (saveChangesToDatabaseAndTransferBalanceToPatientBilling()) {
        aside.done();
        accept(m_transferButton);
    }
}
