/*
 * Collects an amount and two taxes as typed, together with a direction, and turns them into signed
 * values only when they are read for the balance or for storing. The setters write to
 * m_transaction or m_positive and then call changed(); showValues puts both back on the controls
 * with m_showing set, so that filling a control is not taken for the user's input. loadWindow has
 * to run before anything touches the radio buttons or tax fields, and an empty m_titles is the
 * sign that it has not.
 */
#include "billing/screens/BillingAdjustmentEntryPanelController.h"

#include "billing/screens/BillingScreensHost.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRPopUpButton.h"
#include "uicontrols/StaffPickerButton.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {
constexpr qint32 AdjustmentType = 5;
}

BillingAdjustmentEntryPanelController::BillingAdjustmentEntryPanelController(QObject *parent)
    : BillingTransactionEntryPanel(parent)
{ }

BillingAdjustmentEntryPanelController::~BillingAdjustmentEntryPanelController() = default;

void BillingAdjustmentEntryPanelController::setUp()
{
    // Only the first call goes on to the reset; a later one would wipe a half-typed entry.
    if (!setUpOnce())
        return;
    resetPanel();
}

void BillingAdjustmentEntryPanelController::loadWindow()
{
    QVBoxLayout *layout = buildFrame(QStringLiteral("BillingAdjustmentEntryPanelController"));
    QWidget *panel = window();
    QFormLayout *form = newForm();
    // Typed positive as a rule, the radio pair giving the direction; a minus
    // is taken too, and turned with the rest.
    newEntryFields(true);
    auto *direction = new QWidget(panel);
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->setContentsMargins(0, 0, 0, 0);
    m_positiveButton = new QRadioButton(direction);
    m_positiveButton->setObjectName(QStringLiteral("positiveReceivableButton"));
    m_negativeButton = new QRadioButton(direction);
    m_negativeButton->setObjectName(QStringLiteral("negativeReceivableButton"));
    auto *pair = new QButtonGroup(direction);
    pair->addButton(m_positiveButton);
    pair->addButton(m_negativeButton);
    directionLayout->addWidget(m_positiveButton);
    directionLayout->addWidget(m_negativeButton);
    directionLayout->addStretch(1);
    m_tax1Field = newMoneyField(
        "tax1Field", [this](const std::optional<Decimal> &tax) { setTax1(tax); }, true);
    m_tax2Field = newMoneyField(
        "tax2Field", [this](const std::optional<Decimal> &tax) { setTax2(tax); }, true);
    // The order of these rows fixes the indexes in m_titles: setCurrentLanguageCode passes its
    // texts in the same order and reaches the tax labels as 5 and 6.
    m_titles = addTitledRows(form, {dateButton(), doctorButton(), transactionTypeButton(), direction,
                                    amountField(), m_tax1Field, m_tax2Field, commentField()});
    addFormAndSheetButtons(layout, form);
    // One connection serves both buttons: the group is exclusive, so choosing the negative button
    // unchecks this one and toggled arrives with false.
    connect(m_positiveButton, &QRadioButton::toggled, this, [this](bool on) {
        if (!m_showing)
            setIsPositiveReceivable(on);
    });
    panel->resize(panel->sizeHint().expandedTo(QSize(460, 0)));
}

void BillingAdjustmentEntryPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    BillingTransactionEntryPanel::setCurrentLanguageCode(languageCode);
    if (m_titles.isEmpty())
        return;
    // The two null entries hold the places of the tax rows, whose names come from the host instead
    // of the text table.
    setTitleTexts(m_titles, {"dateLabel", "doctorLabel", "transactionTypeLabel", "receivableTitle",
                             "amountLabel", nullptr, nullptr, "commentLabel"});
    m_titles[5]->setText(BillingScreensHost::shared().taxName(1));
    m_titles[6]->setText(BillingScreensHost::shared().taxName(2));
    m_positiveButton->setText(text("positiveReceivableTitle"));
    m_negativeButton->setText(text("negativeReceivableTitle"));
    window()->setWindowTitle(text("enterAdjustmentTitle"));
    showValues();
}

void BillingAdjustmentEntryPanelController::resetPanel()
{
    BillingTransactionEntryPanel::resetPanel();
    window();
    setCurrentPerson(std::nullopt);
    CorvanPatientTransaction fresh;
    // Zero, not absent: entryValuesComplete asks only whether a value is there, so a fresh entry
    // is complete from the start.
    fresh.amount = Decimal();
    fresh.tax1 = Decimal();
    fresh.tax2 = Decimal();
    fresh.units = 1;
    fresh.transactionType = AdjustmentType;
    // Set ahead of setCurrentTransaction, so that whatever reads the direction from there on finds
    // the new entry's and not the last one's.
    m_positive = true;
    {
        QScopedValueRollback<bool> showing(m_showing, true);
        transactionTypeButton()->loadAdjustmentTransactionTypeItems();
    }
    setCurrentTransaction(fresh);
    amountField()->setFocus();
}

void BillingAdjustmentEntryPanelController::setIsPositiveReceivable(bool positive)
{
    m_positive = positive;
    changed();
}

void BillingAdjustmentEntryPanelController::setTax1(const std::optional<Decimal> &tax)
{
    m_transaction.tax1 = tax;
    changed();
}

void BillingAdjustmentEntryPanelController::setTax2(const std::optional<Decimal> &tax)
{
    m_transaction.tax2 = tax;
    changed();
}

// Subtracts from zero when the direction is negative: 20 becomes -20, and a typed -5 becomes 5. An
// absent value stays absent and does not turn into zero.
std::optional<Decimal>
BillingAdjustmentEntryPanelController::asReceivable(const std::optional<Decimal> &value) const
{
    if (!value)
        return std::nullopt;
    return m_positive ? *value : Decimal() - *value;
}

// Absent values count as zero here, so the balance can be shown during typing. With a balance of
// 100, an amount of 20 and taxes of 1 and 2, the negative direction gives 77 and the positive 123.
Decimal BillingAdjustmentEntryPanelController::futureBalance() const
{
    return currentBalance() + amountAsReceivable().value_or(Decimal())
           + tax1AsReceivable().value_or(Decimal()) + tax2AsReceivable().value_or(Decimal());
}

bool BillingAdjustmentEntryPanelController::entryValuesComplete() const
{
    return m_transaction.amount && m_transaction.tax1 && m_transaction.tax2;
}

// Signs a copy. m_transaction must keep the typed values, or a second call would turn the sign
// again.
CorvanPatientTransaction BillingAdjustmentEntryPanelController::entryToStore() const
{
    CorvanPatientTransaction entry = m_transaction;
    entry.amount = amountAsReceivable();
    entry.tax1 = tax1AsReceivable();
    entry.tax2 = tax2AsReceivable();
    return entry;
}

void BillingAdjustmentEntryPanelController::showValues()
{
    BillingTransactionEntryPanel::showValues();
    if (m_titles.isEmpty())
        return;
    QScopedValueRollback<bool> showing(m_showing, true);
    // Both calls are needed: an exclusive group ignores unchecking its checked button, so the
    // switch is made by whichever call passes true.
    m_positiveButton->setChecked(m_positive);
    m_negativeButton->setChecked(!m_positive);
    showMoney(m_tax1Field, m_transaction.tax1);
    showMoney(m_tax2Field, m_transaction.tax2);
    markMissing(amountField(), !m_transaction.amount);
    markMissing(m_tax1Field, !m_transaction.tax1);
    markMissing(m_tax2Field, !m_transaction.tax2);
}
