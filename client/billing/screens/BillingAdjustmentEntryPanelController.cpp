#include "billing/screens/BillingAdjustmentEntryPanelController.h"

#include "access/CorvanQueries.h"
#include "billing/DecimalAdditions.h"
#include "billing/screens/BillingScreensHost.h"
#include "support/QDError.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"
#include "uicontrols/KRPopUpButton.h"
#include "uicontrols/StaffPickerButton.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/MoneyField.h"
#include "validation/RecordValidation.h"

#include <QButtonGroup>
#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr qint32 AdjustmentType = 5;
}

BillingAdjustmentEntryPanelController::BillingAdjustmentEntryPanelController(QObject *parent)
    : BillingEntryPanel(parent)
{ }

BillingAdjustmentEntryPanelController::~BillingAdjustmentEntryPanelController() = default;

void BillingAdjustmentEntryPanelController::setUp()
{
    if (!setUpOnce())
        return;
    resetPanel();
}

void BillingAdjustmentEntryPanelController::loadWindow()
{
    QVBoxLayout *layout = buildFrame(QStringLiteral("BillingAdjustmentEntryPanelController"));
    QWidget *panel = window();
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
    const auto moneyField = [&](const char *name) {
        auto *field = new QLineEdit(panel);
        field->setObjectName(QString::fromLatin1(name));
        MoneyField::install(field);
        return field;
    };
    m_amountField = moneyField("amountField");
    m_tax1Field = moneyField("tax1Field");
    m_tax2Field = moneyField("tax2Field");
    m_commentField = new QLineEdit(panel);
    m_commentField->setObjectName(QStringLiteral("commentField"));
    for (QWidget *field : {static_cast<QWidget *>(m_dateButton), static_cast<QWidget *>(m_doctorButton),
                           static_cast<QWidget *>(m_typeButton), direction,
                           static_cast<QWidget *>(m_amountField), static_cast<QWidget *>(m_tax1Field),
                           static_cast<QWidget *>(m_tax2Field), static_cast<QWidget *>(m_commentField)}) {
        auto *title = new QLabel(panel);
        m_titles << title;
        form->addRow(title, field);
    }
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
    connect(m_positiveButton, &QRadioButton::toggled, this, [this](bool on) {
        if (!m_showing)
            setIsPositiveReceivable(on);
    });
    connect(m_amountField, &QLineEdit::textEdited, this, [this](const QString &typed) {
        // What is being typed stays as typed.
        m_typing = true;
        setAmount(MoneyField::value(typed));
        m_typing = false;
    });
    connect(m_tax1Field, &QLineEdit::textEdited, this, [this](const QString &typed) {
        // What is being typed stays as typed.
        m_typing = true;
        setTax1(MoneyField::value(typed));
        m_typing = false;
    });
    connect(m_tax2Field, &QLineEdit::textEdited, this, [this](const QString &typed) {
        // What is being typed stays as typed.
        m_typing = true;
        setTax2(MoneyField::value(typed));
        m_typing = false;
    });
    connect(m_commentField, &QLineEdit::textEdited, this, &BillingAdjustmentEntryPanelController::setComment);
    panel->resize(panel->sizeHint().expandedTo(QSize(460, 0)));
}

void BillingAdjustmentEntryPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    BillingEntryPanel::setCurrentLanguageCode(languageCode);
    if (m_titles.isEmpty())
        return;
    const char *keys[] = {"dateLabel",       "doctorLabel", "transactionTypeLabel",
                          "receivableTitle", "amountLabel", nullptr,
                          nullptr,           "commentLabel"};
    for (int i = 0; i < m_titles.size(); ++i)
        if (keys[i])
            m_titles[i]->setText(text(keys[i]));
    m_titles[5]->setText(BillingScreensHost::shared().taxName(1));
    m_titles[6]->setText(BillingScreensHost::shared().taxName(2));
    m_positiveButton->setText(text("positiveReceivableTitle"));
    m_negativeButton->setText(text("negativeReceivableTitle"));
    window()->setWindowTitle(text("enterAdjustmentTitle"));
    showValues();
}

void BillingAdjustmentEntryPanelController::resetPanel()
{
    BillingEntryPanel::resetPanel();
    window();
    setCurrentPerson(std::nullopt);
    CorvanPatientTransaction fresh;
    fresh.amount = Decimal();
    fresh.tax1 = Decimal();
    fresh.tax2 = Decimal();
    fresh.units = 1;
    fresh.transactionType = AdjustmentType;
    m_positive = true;
    m_showing = true;
    m_typeButton->loadAdjustmentTransactionTypeItems();
    m_showing = false;
    setCurrentTransaction(fresh);
    m_amountField->setFocus();
}

void BillingAdjustmentEntryPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_transaction.doctorID = person ? person->doctorID : std::nullopt;
    BillingEntryPanel::setCurrentPerson(person);
}

void BillingAdjustmentEntryPanelController::setCurrentTransaction(const CorvanPatientTransaction &transaction)
{
    m_transaction = transaction;
    if (!m_transaction.date)
        m_transaction.date = Timestamp::currentLocal();
    m_transaction.doctorID = currentPerson() ? currentPerson()->doctorID : std::nullopt;
    changed();
}

void BillingAdjustmentEntryPanelController::setIsPositiveReceivable(bool positive)
{
    m_positive = positive;
    changed();
}

void BillingAdjustmentEntryPanelController::setDate(const QDateTime &date)
{
    m_transaction.date =
        date.isValid() ? std::optional<Timestamp>(Timestamp::fromDateTime(date)) : std::nullopt;
    changed();
}

void BillingAdjustmentEntryPanelController::setDoctorID(const std::optional<qint32> &doctorID)
{
    m_transaction.doctorID = doctorID;
    changed();
}

void BillingAdjustmentEntryPanelController::setAmount(const std::optional<Decimal> &amount)
{
    m_transaction.amount = amount;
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

void BillingAdjustmentEntryPanelController::setComment(const QString &comment)
{
    m_transaction.comment = comment.isEmpty() ? std::nullopt : std::optional<QString>(comment);
    changed();
}

std::optional<Decimal>
BillingAdjustmentEntryPanelController::asReceivable(const std::optional<Decimal> &value) const
{
    if (!value)
        return std::nullopt;
    return m_positive ? *value : Decimal() - *value;
}

Decimal BillingAdjustmentEntryPanelController::futureBalance() const
{
    return currentBalance() + amountAsReceivable().value_or(Decimal())
           + tax1AsReceivable().value_or(Decimal()) + tax2AsReceivable().value_or(Decimal());
}

bool BillingAdjustmentEntryPanelController::canAccept() const
{
    return fetchedPerson() && m_transaction.date && m_transaction.doctorID && m_transaction.transactionType
           && m_transaction.amount && m_transaction.tax1 && m_transaction.tax2;
}

bool BillingAdjustmentEntryPanelController::saveToDatabase()
{
    if (!canAccept())
        return false;
    if (!mayEnterTransactions())
        return refuse();
    CorvanPatientTransaction entry = m_transaction;
    entry.patientID = fetchedPerson()->rowID;
    entry.units = 1;
    entry.amount = amountAsReceivable();
    entry.tax1 = tax1AsReceivable();
    entry.tax2 = tax2AsReceivable();
    if (!RecordValidation::validate(entry))
        return false;
    CorvanQueries *queries = queriesInstance();
    QDError error;
    const std::optional<CorvanPatientTransaction> inserted =
        queries ? queries->insertRowForPatientTransaction(entry, &error) : std::nullopt;
    if (!inserted || !inserted->rowID) {
        qWarning().noquote() << "Could not insert the adjustment:" << error.description();
        return refuse();
    }
    return true;
}

void BillingAdjustmentEntryPanelController::showValues()
{
    BillingEntryPanel::showValues();
    if (m_titles.isEmpty())
        return;
    m_showing = true;
    m_dateButton->setDateValue(m_transaction.date ? m_transaction.date->toLocalDateTime() : QDateTime());
    const std::optional<qint64> doctor =
        m_transaction.doctorID ? std::optional<qint64>(*m_transaction.doctorID) : std::nullopt;
    if (m_doctorButton->currentStaffRowID() != doctor)
        m_doctorButton->setCurrentStaffRowID(doctor);
    m_typeButton->selectItemWithTag(m_transaction.transactionType.value_or(0));
    m_positiveButton->setChecked(m_positive);
    m_negativeButton->setChecked(!m_positive);
    if (!m_typing)
        MoneyField::show(m_amountField, m_transaction.amount);
    if (!m_typing)
        MoneyField::show(m_tax1Field, m_transaction.tax1);
    if (!m_typing)
        MoneyField::show(m_tax2Field, m_transaction.tax2);
    if (m_commentField->text() != m_transaction.comment.value_or(QString()))
        m_commentField->setText(m_transaction.comment.value_or(QString()));
    CorvanColors::markMissingEssentialData(m_titles[0], !m_transaction.date);
    CorvanColors::markMissingEssentialData(m_titles[1], !m_transaction.doctorID);
    CorvanColors::markMissingEssentialData(m_titles[2], !m_transaction.transactionType);
    CorvanColors::markMissingEssentialData(m_titles[4], !m_transaction.amount);
    CorvanColors::markMissingEssentialData(m_titles[5], !m_transaction.tax1);
    CorvanColors::markMissingEssentialData(m_titles[6], !m_transaction.tax2);
    m_showing = false;
}
