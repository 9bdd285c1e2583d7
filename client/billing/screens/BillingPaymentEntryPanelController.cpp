/*
 * Runs the entry window for one payment, credit or money reimbursement, where a single mode
 * decides the heading, the types on offer and the sign of the stored amount. Setting a mode starts
 * a fresh entry; what is typed then collects in m_transaction, which the base class owns and
 * saves. The amount stays there as typed, and its sign is turned on the way out, both for the
 * balance preview and for the row to store. The mode therefore has to be in place before the entry
 * is reset.
 */
#include "billing/screens/BillingPaymentEntryPanelController.h"

#include "money/DecimalAdditions.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRPopUpButton.h"
#include "uicontrols/StaffPickerButton.h"
#include "uiimages/CorvanColors.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QVBoxLayout>

BillingPaymentEntryPanelController::BillingPaymentEntryPanelController(QObject *parent)
    : BillingTransactionEntryPanel(parent)
{ }

BillingPaymentEntryPanelController::~BillingPaymentEntryPanelController() = default;

void BillingPaymentEntryPanelController::setUp()
{
    // When setUpOnce() answers false the mode is left alone, so a repeated call does not throw
    // away an entry already begun.
    if (!setUpOnce())
        return;
    setCurrentPaymentEntryPanelMode(NoMode);
}

void BillingPaymentEntryPanelController::loadWindow()
{
    QVBoxLayout *layout = buildFrame(QStringLiteral("BillingPaymentEntryPanelController"));
    QWidget *panel = window();
    m_heading = new QLabel(panel);
    m_heading->setObjectName(QStringLiteral("paymentModeMessage"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    // Positions 0 and 1 put the heading and the patient title above what buildFrame() has already
    // placed in the layout, the patient's card included.
    layout->insertWidget(0, m_heading);
    m_personLabel = new QLabel(panel);
    m_personLabel->setObjectName(QStringLiteral("personLabel"));
    layout->insertWidget(1, m_personLabel);

    QFormLayout *form = newForm();
    // Comes before the rows, which take the fields it creates. True lets a minus be typed, so that
    // amountIsMissing() can refuse it in plain sight.
    newEntryFields(true);
    m_titles = addTitledRows(
        form, {dateButton(), doctorButton(), transactionTypeButton(), amountField(), commentField()});
    addFormAndSheetButtons(layout, form);
    panel->resize(panel->sizeHint().expandedTo(QSize(460, 0)));
}

void BillingPaymentEntryPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    BillingTransactionEntryPanel::setCurrentLanguageCode(languageCode);
    // Keys pair with m_titles by position, so this order has to match the fields given to
    // addTitledRows() in loadWindow().
    setTitleTexts(m_titles,
                  {"dateLabel", "doctorLabel", "transactionTypeLabel", "amountLabel", "commentLabel"});
    if (m_personLabel)
        m_personLabel->setText(text("patientLabel"));
    // The window title and the heading take their texts in showValues(), so they change language
    // only when the values are shown again.
    showValues();
}

void BillingPaymentEntryPanelController::setCurrentPaymentEntryPanelMode(int mode)
{
    // Stored first because resetPanel() reads it for the types and the preset type. Setting the
    // same mode again also discards what was typed.
    m_mode = mode;
    resetPanel();
}

void BillingPaymentEntryPanelController::loadTypeItems()
{
    // Filling the button can change its selection; while m_showing is set, such a change does not
    // come back as a type picked by the user.
    QScopedValueRollback<bool> showing(m_showing, true);
    KRPopUpButton *types = transactionTypeButton();
    switch (m_mode) {
    case PaymentMode:
        types->loadPaymentTransactionTypeItems();
        break;
    case CreditMode:
        types->loadCreditTransactionTypeItems();
        break;
    case MoneyReimbursementMode:
        types->loadMoneyReimbursementTransactionTypeItems();
        break;
    default:
        types->flushButton();
        types->clear();
        break;
    }
}

void BillingPaymentEntryPanelController::resetPanel()
{
    BillingTransactionEntryPanel::resetPanel();
    // Called for its effect, the result being dropped: loadTypeItems() uses the type button
    // without a null check, so the fields must exist by then.
    window();
    // Date and doctor are left empty here because setCurrentTransaction() fills them in. The zero
    // amount counts as missing, so a fresh entry cannot be accepted yet.
    CorvanPatientTransaction fresh;
    fresh.amount = Decimal();
    fresh.tax1 = Decimal();
    fresh.tax2 = Decimal();
    fresh.units = 1;
    // A credit starts with its type set; in the other modes the type starts empty and is marked as
    // missing until one is picked.
    if (m_mode == CreditMode)
        fresh.transactionType = 50;
    // The items go in before the entry is set, since showing it selects one of them by its tag.
    loadTypeItems();
    setCurrentTransaction(fresh);
    if (amountField())
        amountField()->setFocus();
}

std::optional<Decimal> BillingPaymentEntryPanelController::amountAsReceivable() const
{
    if (!m_transaction.amount)
        return std::nullopt;
    // With a balance of 100 and 30 typed, a payment or credit gives -30 and leaves 70, while a
    // reimbursement keeps 30 and leaves 130.
    if (m_mode == PaymentMode || m_mode == CreditMode)
        return *m_transaction.amount * DecimalAdditions::corvanNegativeOne();
    return m_transaction.amount;
}

Decimal BillingPaymentEntryPanelController::futureBalance() const
{
    // With no amount typed the entry counts as zero and the current balance is shown unchanged.
    return currentBalance() + amountAsReceivable().value_or(Decimal());
}

QString BillingPaymentEntryPanelController::paymentModeMessage() const
{
    switch (m_mode) {
    case PaymentMode:
        return text("enterPaymentTitle");
    case CreditMode:
        return text("enterCreditTitle");
    case MoneyReimbursementMode:
        return text("enterReimbursementAmountTitle");
    default:
        return {};
    }
}

bool BillingPaymentEntryPanelController::amountIsMissing() const
{
    // Amounts are typed positive and the mode gives the sign; a negative one
    // would be stored as the opposite of what its type says (a payment that
    // raises the balance), so it is refused as zero is.
    return !m_transaction.amount || m_transaction.amount->isZero() || m_transaction.amount->isNegative();
}

CorvanPatientTransaction BillingPaymentEntryPanelController::entryToStore() const
{
    // The mode turns the sign of payments and credits, whatever was typed.
    CorvanPatientTransaction entry = m_transaction;
    // Turned on the copy only: m_transaction keeps the typed 30 while the row gets -30, so a
    // second try after a failed save does not turn the sign twice.
    entry.amount = amountAsReceivable();
    return entry;
}

void BillingPaymentEntryPanelController::showValues()
{
    BillingTransactionEntryPanel::showValues();
    // The heading is null until loadWindow() has run; values set before that are kept in
    // m_transaction and shown later.
    if (!m_heading)
        return;
    window()->setWindowTitle(paymentModeMessage());
    m_heading->setText(paymentModeMessage());
    m_heading->setVisible(m_mode != NoMode);
    markMissing(amountField(), amountIsMissing());
    CorvanColors::markMissingEssentialData(m_personLabel, fetchedPerson() == nullptr);
}
