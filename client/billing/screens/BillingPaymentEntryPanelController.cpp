#include "billing/screens/BillingPaymentEntryPanelController.h"

#include "access/CorvanQueries.h"
#include "billing/DecimalAdditions.h"
#include "contacts/PersonSmallContactViewController.h"
#include "support/QDError.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"
#include "uicontrols/KRPopUpButton.h"
#include "uicontrols/StaffPickerButton.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/MoneyField.h"
#include "validation/RecordValidation.h"

#include <QDebug>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

BillingPaymentEntryPanelController::BillingPaymentEntryPanelController(QObject *parent)
    : BillingEntryPanel(parent)
{ }

BillingPaymentEntryPanelController::~BillingPaymentEntryPanelController() = default;

void BillingPaymentEntryPanelController::setUp()
{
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
    layout->insertWidget(0, m_heading);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    m_dateButton = new DatePickerButton(panel);
    m_dateButton->setObjectName(QStringLiteral("dateButton"));
    m_dateButton->setCanSelectNilValue(false);
    m_dateButton->setCanSelectTimeValue(false);
    m_doctorButton = new StaffPickerButton(panel);
    m_doctorButton->setObjectName(QStringLiteral("doctorButton"));
    m_doctorButton->setShowOnlyDoctors(true);
    m_doctorButton->setShowOnlyActiveStaff(true);
    m_doctorButton->setCanSelectNilValue(false);
    m_doctorButton->setUp();
    m_typeButton = create<KRPopUpButton>(panel);
    m_typeButton->setObjectName(QStringLiteral("transactionTypeButton"));
    m_amountField = new QLineEdit(panel);
    m_amountField->setObjectName(QStringLiteral("amountField"));
    // Typed above zero: the mode gives the sign.
    MoneyField::install(m_amountField);
    m_commentField = new QLineEdit(panel);
    m_commentField->setObjectName(QStringLiteral("commentField"));
    const auto row = [&](QLabel **title, QWidget *field) {
        *title = new QLabel(panel);
        form->addRow(*title, field);
    };
    row(&m_dateTitle, m_dateButton);
    row(&m_doctorTitle, m_doctorButton);
    row(&m_typeTitle, m_typeButton);
    row(&m_amountTitle, m_amountField);
    row(&m_commentTitle, m_commentField);
    addBalanceRows(form);
    layout->addLayout(form);
    layout->addStretch(1);
    addSheetButtons(layout, [this] {
        if (canAccept() && saveToDatabase())
            closeWithCode(1);
    });

    connect(m_dateButton, &DatePickerButton::dateValueChanged, this, [this] {
        if (!m_showing)
            setDate(m_dateButton->dateValue());
    });
    connect(m_doctorButton, &StaffPickerButton::currentStaffRowIDChanged, this, [this] {
        if (m_showing)
            return;
        const std::optional<qint64> id = m_doctorButton->currentStaffRowID();
        setDoctorID(id ? std::optional<qint32>(qint32(*id)) : std::nullopt);
    });
    connect(m_typeButton, &KRPopUpButton::itemPicked, this, [this](qint64 tag) {
        if (!m_showing)
            setTransactionType(tag > 0 ? std::optional<qint32>(qint32(tag)) : std::nullopt);
    });
    connect(m_amountField, &QLineEdit::textEdited, this, [this](const QString &typed) {
        // What is being typed stays as typed.
        m_typing = true;
        setAmount(MoneyField::value(typed));
        m_typing = false;
    });
    connect(m_commentField, &QLineEdit::textEdited, this, &BillingPaymentEntryPanelController::setComment);
    panel->resize(panel->sizeHint().expandedTo(QSize(460, 0)));
}

void BillingPaymentEntryPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    BillingEntryPanel::setCurrentLanguageCode(languageCode);
    if (!m_dateTitle)
        return;
    m_dateTitle->setText(text("dateLabel"));
    m_doctorTitle->setText(text("doctorLabel"));
    m_typeTitle->setText(text("transactionTypeLabel"));
    m_amountTitle->setText(text("amountLabel"));
    m_commentTitle->setText(text("commentLabel"));
    showValues();
}

void BillingPaymentEntryPanelController::setCurrentPaymentEntryPanelMode(int mode)
{
    m_mode = mode;
    resetPanel();
}

void BillingPaymentEntryPanelController::loadTypeItems()
{
    m_showing = true;
    switch (m_mode) {
    case PaymentMode:
        m_typeButton->loadPaymentTransactionTypeItems();
        break;
    case CreditMode:
        m_typeButton->loadCreditTransactionTypeItems();
        break;
    case MoneyReimbursementMode:
        m_typeButton->loadMoneyReimbursementTransactionTypeItems();
        break;
    default:
        m_typeButton->flushButton();
        m_typeButton->clear();
        break;
    }
    m_showing = false;
}

void BillingPaymentEntryPanelController::resetPanel()
{
    BillingEntryPanel::resetPanel();
    window();
    CorvanPatientTransaction fresh;
    fresh.amount = Decimal();
    fresh.tax1 = Decimal();
    fresh.tax2 = Decimal();
    fresh.units = 1;
    if (m_mode == CreditMode)
        fresh.transactionType = 50;
    loadTypeItems();
    setCurrentTransaction(fresh);
    if (m_amountField)
        m_amountField->setFocus();
}

void BillingPaymentEntryPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_transaction.doctorID = person ? person->doctorID : std::nullopt;
    BillingEntryPanel::setCurrentPerson(person);
}

void BillingPaymentEntryPanelController::setCurrentTransaction(const CorvanPatientTransaction &transaction)
{
    m_transaction = transaction;
    if (!m_transaction.date)
        m_transaction.date = Timestamp::currentLocal();
    if (const CorvanPerson *person = fetchedPerson())
        m_transaction.doctorID = person->doctorID;
    else if (currentPerson())
        m_transaction.doctorID = currentPerson()->doctorID;
    changed();
}

void BillingPaymentEntryPanelController::setDate(const QDateTime &date)
{
    m_transaction.date =
        date.isValid() ? std::optional<Timestamp>(Timestamp::fromDateTime(date)) : std::nullopt;
    changed();
}

void BillingPaymentEntryPanelController::setDoctorID(const std::optional<qint32> &doctorID)
{
    m_transaction.doctorID = doctorID;
    changed();
}

void BillingPaymentEntryPanelController::setTransactionType(const std::optional<qint32> &type)
{
    m_transaction.transactionType = type;
    changed();
}

void BillingPaymentEntryPanelController::setAmount(const std::optional<Decimal> &amount)
{
    m_transaction.amount = amount;
    changed();
}

void BillingPaymentEntryPanelController::setComment(const QString &comment)
{
    m_transaction.comment = comment.isEmpty() ? std::nullopt : std::optional<QString>(comment);
    changed();
}

std::optional<Decimal> BillingPaymentEntryPanelController::amountAsReceivable() const
{
    if (!m_transaction.amount)
        return std::nullopt;
    if (m_mode == PaymentMode || m_mode == CreditMode)
        return *m_transaction.amount * DecimalAdditions::corvanNegativeOne();
    return m_transaction.amount;
}

Decimal BillingPaymentEntryPanelController::futureBalance() const
{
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
    return !m_transaction.amount || *m_transaction.amount <= Decimal();
}

bool BillingPaymentEntryPanelController::canAccept() const
{
    return fetchedPerson() && m_transaction.date && m_transaction.doctorID && m_transaction.transactionType
           && !amountIsMissing();
}

bool BillingPaymentEntryPanelController::saveToDatabase()
{
    // The typed amount is above zero, whatever reached the record: the
    // sign is the window's.
    if (!canAccept())
        return false;
    if (!mayEnterTransactions())
        return refuse();
    CorvanPatientTransaction entry = m_transaction;
    entry.patientID = fetchedPerson()->rowID;
    entry.units = 1;
    entry.amount = amountAsReceivable();
    if (!RecordValidation::validate(entry))
        return false;
    CorvanQueries *queries = queriesInstance();
    QDError error;
    const std::optional<CorvanPatientTransaction> inserted =
        queries ? queries->insertRowForPatientTransaction(entry, &error) : std::nullopt;
    if (!inserted || !inserted->rowID) {
        qWarning().noquote() << "Could not insert the payment:" << error.description();
        return refuse();
    }
    return true;
}

void BillingPaymentEntryPanelController::showValues()
{
    BillingEntryPanel::showValues();
    if (!m_heading)
        return;
    m_showing = true;
    window()->setWindowTitle(paymentModeMessage());
    m_heading->setText(paymentModeMessage());
    m_heading->setVisible(m_mode != NoMode);
    m_dateButton->setDateValue(m_transaction.date ? m_transaction.date->toLocalDateTime() : QDateTime());
    if (m_doctorButton->currentStaffRowID()
        != (m_transaction.doctorID ? std::optional<qint64>(*m_transaction.doctorID) : std::nullopt))
        m_doctorButton->setCurrentStaffRowID(
            m_transaction.doctorID ? std::optional<qint64>(*m_transaction.doctorID) : std::nullopt);
    m_typeButton->selectItemWithTag(m_transaction.transactionType.value_or(0));
    if (!m_typing)
        MoneyField::show(m_amountField, m_transaction.amount);
    if (m_commentField->text() != m_transaction.comment.value_or(QString()))
        m_commentField->setText(m_transaction.comment.value_or(QString()));
    CorvanColors::markMissingEssentialData(m_dateTitle, !m_transaction.date);
    CorvanColors::markMissingEssentialData(m_doctorTitle, !m_transaction.doctorID);
    CorvanColors::markMissingEssentialData(m_typeTitle, !m_transaction.transactionType);
    CorvanColors::markMissingEssentialData(m_amountTitle, amountIsMissing());
    m_showing = false;
}
