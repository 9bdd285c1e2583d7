#include "billing/screens/ProductReimbursementPanelController.h"

#include "access/CorvanPatientTransactionResult.h"
#include "access/CorvanQueries.h"
#include "billing/DecimalAdditions.h"
#include "billing/screens/BillingScreensHost.h"
#include "billing/screens/PatientBillingTableViewController_DataObject.h"
#include "billing/screens/PatientTransactionViewController.h"
#include "database/QDTransactionScope.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "ui/AlertPresenter.h"
#include "ui/Window.h"
#include "uicontrols/KRPopUpButton.h"
#include "uicontrols/StaffPickerButton.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/MoneyField.h"
#include "validation/RecordValidation.h"

#include <QCheckBox>
#include <QDebug>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {
constexpr qint32 ProductReimbursementType = 4;
}

ProductReimbursementPanelController::ProductReimbursementPanelController(QObject *parent)
    : BillingEntryPanel(parent)
{ }

ProductReimbursementPanelController::~ProductReimbursementPanelController() = default;

void ProductReimbursementPanelController::setUp()
{
    if (!setUpOnce())
        return;
    resetPanel();
}

void ProductReimbursementPanelController::loadWindow()
{
    QVBoxLayout *layout = buildFrame(QStringLiteral("ProductReimbursementPanelController"), false);
    QWidget *panel = window();
    m_header = create<PatientTransactionViewController>(this);
    layout->addWidget(m_header->view());

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    m_alreadyReimbursedLabel = new QLabel(panel);
    m_alreadyReimbursedLabel->setObjectName(QStringLiteral("alreadyReimbursedLabel"));
    m_unitsField = new QSpinBox(panel);
    m_unitsField->setObjectName(QStringLiteral("unitsField"));
    m_unitsField->setRange(0, 0);
    m_selectedAmountLabel = new QLabel(panel);
    m_selectedAmountLabel->setObjectName(QStringLiteral("selectedAmountLabel"));
    m_commentField = new QLineEdit(panel);
    m_commentField->setObjectName(QStringLiteral("commentField"));
    m_cashCheckBox = new QCheckBox(panel);
    m_cashCheckBox->setObjectName(QStringLiteral("cashCheckBox"));
    m_doctorButton = new StaffPickerButton(panel);
    m_doctorButton->setObjectName(QStringLiteral("doctorButton"));
    m_doctorButton->setShowOnlyDoctors(true);
    m_doctorButton->setShowOnlyActiveStaff(true);
    m_doctorButton->setCanSelectNilValue(false);
    m_doctorButton->setUp();
    m_typeButton = create<KRPopUpButton>(panel);
    m_typeButton->setObjectName(QStringLiteral("transactionTypeButton"));
    m_cashAmountField = new QLineEdit(panel);
    m_cashAmountField->setObjectName(QStringLiteral("cashAmountField"));
    // Money paid back is typed above zero.
    MoneyField::install(m_cashAmountField);
    m_cashCommentField = new QLineEdit(panel);
    m_cashCommentField->setObjectName(QStringLiteral("cashCommentField"));
    for (QWidget *field :
         {static_cast<QWidget *>(m_alreadyReimbursedLabel), static_cast<QWidget *>(m_unitsField),
          static_cast<QWidget *>(m_selectedAmountLabel), static_cast<QWidget *>(m_commentField),
          static_cast<QWidget *>(m_cashCheckBox), static_cast<QWidget *>(m_doctorButton),
          static_cast<QWidget *>(m_typeButton), static_cast<QWidget *>(m_cashAmountField),
          static_cast<QWidget *>(m_cashCommentField)}) {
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
    m_typeButton->loadMoneyReimbursementTransactionTypeItems();

    connect(m_unitsField, &QSpinBox::valueChanged, this, [this](int units) {
        if (!m_showing)
            setSelectedUnits(units);
    });
    connect(m_commentField, &QLineEdit::textEdited, this, [this](const QString &typed) {
        setCommentString(typed.isEmpty() ? std::nullopt : std::optional<QString>(typed));
    });
    connect(m_cashCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            setAllowCashReimbursement(on);
    });
    connect(m_doctorButton, &StaffPickerButton::currentStaffRowIDChanged, this, [this] {
        if (m_showing)
            return;
        const std::optional<qint64> id = m_doctorButton->currentStaffRowID();
        setCashDoctorID(id ? std::optional<qint32>(qint32(*id)) : std::nullopt);
    });
    connect(m_typeButton, &KRPopUpButton::itemPicked, this, [this](qint64 tag) {
        if (!m_showing)
            setCashTransactionType(tag > 0 ? std::optional<qint32>(qint32(tag)) : std::nullopt);
    });
    connect(m_cashAmountField, &QLineEdit::textEdited, this, [this](const QString &typed) {
        // What is being typed stays as typed.
        m_typing = true;
        setCashAmount(MoneyField::value(typed));
        m_typing = false;
    });
    connect(m_cashCommentField, &QLineEdit::textEdited, this, [this](const QString &typed) {
        setCashComment(typed.isEmpty() ? std::nullopt : std::optional<QString>(typed));
    });
    panel->resize(panel->sizeHint().expandedTo(QSize(520, 0)));
}

void ProductReimbursementPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    BillingEntryPanel::setCurrentLanguageCode(languageCode);
    if (m_titles.isEmpty())
        return;
    const char *keys[] = {"reimbursementTitle",
                          "units",
                          "total",
                          "commentLabel",
                          "reimbursePaymentTitle",
                          "doctorLabel",
                          "transactionTypeLabel",
                          "amountLabel",
                          "commentLabel"};
    for (int i = 0; i < m_titles.size(); ++i)
        m_titles[i]->setText(text(keys[i]));
    window()->setWindowTitle(text("reimburseProductTitle"));
    showValues();
}

void ProductReimbursementPanelController::resetPanel()
{
    BillingEntryPanel::resetPanel();
    setCurrentTransaction(std::nullopt);
}

void ProductReimbursementPanelController::refreshInterface()
{
    BillingEntryPanel::refreshInterface();
    setCurrentTransaction(m_transaction);
}

void ProductReimbursementPanelController::setCurrentTransaction(
    const std::optional<CorvanPatientTransaction> &transaction)
{
    window();
    m_transaction = transaction;
    m_selectedUnits = 0;
    m_comment.reset();
    m_allowCash = false;
    m_cashDoctorID = transaction ? transaction->doctorID : std::nullopt;
    m_cashType.reset();
    m_cashAmount = Decimal();
    m_cashComment.reset();
    m_row.reset();
    if (m_header)
        m_header->setCurrentTransaction(transaction);
    CorvanQueries *queries = queriesInstance();
    if (queries && transaction && transaction->rowID) {
        m_viewQuery = queries->typedPatientBillingTableViewDataWithRowID(transaction->rowID);
        m_viewQuery.onUpdate(this, [this](const auto &, const QDError &) { rowArrived(); });
        m_viewQuery.start();
        followBalanceOfPatient(transaction->patientID);
    } else {
        m_viewQuery = {};
        followBalanceOfPatient(std::nullopt);
    }
    changed();
}

std::optional<CorvanPatientTransaction> ProductReimbursementPanelController::fetchedTransaction() const
{
    return m_row ? m_row->patientTransaction() : std::nullopt;
}

void ProductReimbursementPanelController::rowArrived()
{
    const auto rows = m_viewQuery.rows();
    if (rows && !rows->isEmpty()) {
        m_row = std::make_shared<PatientBillingTableViewController_DataObject>();
        m_row->setDataResult(rows->first());
    } else {
        m_row.reset();
    }
    const std::optional<CorvanPatientTransaction> fee = fetchedTransaction();
    if (!fee) {
        m_selectedUnits = 0;
        m_comment.reset();
        changed();
        return;
    }
    const QString number = fee->rowID ? QString::number(*fee->rowID) : QString();
    if (!fee->productID) {
        AlertPresenter::shared().runModal(
            {text("noProductToReimburseTitle"),
             PlaceholderFormatter::format(text("transactionsRequireProductToReimburseAlert"), {number}),
             {}});
        closeWithCode(0);
        return;
    }
    if (!m_row->canReimburseProduct()) {
        AlertPresenter::shared().runModal(
            {text("transactionFullyReimbursedTitle"),
             PlaceholderFormatter::format(text("confirmTransactionFullyReimbursedAlert"), {number}),
             {}});
        closeWithCode(0);
        return;
    }
    if (m_selectedUnits == 0) {
        // All that remains is proposed; a count the user chose stays (made
        // smaller when fewer remain).
        const QString date = m_row->dateString();
        if (!date.isEmpty()) {
            m_comment = QStringLiteral("%1: %2").arg(text("reimbursesTransactionTitle"), date);
            m_cashComment = m_comment;
        }
        setSelectedUnits(maxUnits());
        return;
    }
    setSelectedUnits(m_selectedUnits);
}

qint64 ProductReimbursementPanelController::maxUnits() const
{
    const std::optional<CorvanPatientTransaction> fee = fetchedTransaction();
    const std::optional<qint64> reimbursed = m_row ? m_row->unitsAlreadyReimbursed() : std::nullopt;
    if (!fee || !fee->units || !reimbursed)
        return 0;
    return std::max<qint64>(0, *fee->units - *reimbursed);
}

void ProductReimbursementPanelController::setSelectedUnits(qint64 units)
{
    m_selectedUnits = std::clamp<qint64>(units, 0, maxUnits());
    if (!(m_allowCash && !m_cashAmount.isZero()))
        m_cashAmount = Decimal() - selectedAmount();
    changed();
}

Decimal ProductReimbursementPanelController::selectedAmount() const
{
    const std::optional<CorvanPatientTransaction> fee = fetchedTransaction();
    if (!fee)
        return Decimal();
    const Decimal unit =
        fee->amount.value_or(Decimal()) + fee->tax1.value_or(Decimal()) + fee->tax2.value_or(Decimal());
    return unit * Decimal(m_selectedUnits) * DecimalAdditions::corvanNegativeOne();
}

void ProductReimbursementPanelController::setCommentString(const std::optional<QString> &comment)
{
    m_comment = comment;
    changed();
}

void ProductReimbursementPanelController::setAllowCashReimbursement(bool allow)
{
    m_allowCash = allow;
    changed();
}

void ProductReimbursementPanelController::setCashDoctorID(const std::optional<qint32> &doctorID)
{
    m_cashDoctorID = doctorID;
    changed();
}

void ProductReimbursementPanelController::setCashTransactionType(const std::optional<qint32> &type)
{
    m_cashType = type;
    changed();
}

void ProductReimbursementPanelController::setCashAmount(const std::optional<Decimal> &amount)
{
    m_cashAmount = amount.value_or(Decimal());
    changed();
}

void ProductReimbursementPanelController::setCashComment(const std::optional<QString> &comment)
{
    m_cashComment = comment;
    changed();
}

bool ProductReimbursementPanelController::canReimburseCash() const
{
    const std::optional<CorvanPatientTransaction> fee = fetchedTransaction();
    return fee && fee->patientID && m_cashDoctorID && m_cashType && m_cashAmount > Decimal();
}

bool ProductReimbursementPanelController::canAccept() const
{
    const std::optional<CorvanPatientTransaction> fee = fetchedTransaction();
    return fee && fee->productID && m_row->canReimburseProduct() && m_selectedUnits > 0
           && (!m_allowCash || canReimburseCash());
}

Decimal ProductReimbursementPanelController::futureBalance() const
{
    return currentBalance() + selectedAmount() + (m_allowCash ? m_cashAmount : Decimal());
}

bool ProductReimbursementPanelController::saveToDatabase()
{
    // A field being typed in gives its value first.
    if (QWidget *focus = window()->focusWidget())
        focus->clearFocus();
    if (!canAccept())
        return false;
    const BillingScreensHost::Rights rights = BillingScreensHost::shared().rights();
    if (!(rights.superuser || rights.reimburseBillingRows))
        return refuse();
    QString refusal;
    if (saveRows(&refusal))
        return true;
    if (refusal.isEmpty())
        return refuse();
    AlertPresenter::shared().runModal({text("transactionFullyReimbursedTitle"), refusal, {}});
    return false;
}

bool ProductReimbursementPanelController::saveRows(QString *refusal)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return false;
    const qint32 feeID = *fetchedTransaction()->rowID;
    QDTransactionScope scope(*queries);
    if (!scope.isActive())
        return false;
    // The fee locked, its reimbursements summed again under the lock: a
    // second workstation reimbursing it waits here until this one is done,
    // then sees what this one took.
    QDError error;
    const auto locked = queries->typedPatientTransactionWithRowID(feeID, true).execute(&error);
    const auto summed = queries->typedPatientBillingTableViewDataWithRowID(feeID).execute(&error);
    if (!locked || !summed) {
        qWarning().noquote() << "Could not read the fee to reimburse:" << error.description();
        return false;
    }
    if (locked->isEmpty() || summed->isEmpty() || !locked->first()->patientTransaction()) {
        *refusal = PlaceholderFormatter::format(text("confirmTransactionFullyReimbursedAlert"),
                                                {QString::number(feeID)});
        return false;
    }
    const CorvanPatientTransaction fee = *locked->first()->patientTransaction();
    const qint64 remaining =
        std::max<qint64>(0, fee.units.value_or(0) - summed->first()->unitsReimbursed.value_or(0));
    if (m_selectedUnits > remaining) {
        *refusal = PlaceholderFormatter::format(text("confirmTransactionFullyReimbursedAlert"),
                                                {QString::number(feeID)});
        if (remaining > 0)
            *refusal = text("commandCouldNotBeCompleted");
        scope.rollback();
        setSelectedUnits(remaining);
        return false;
    }

    CorvanPatientTransaction product;
    product.patientID = fee.patientID;
    product.doctorID = fee.doctorID;
    product.transactionType = ProductReimbursementType;
    product.amount = Decimal() - fee.amount.value_or(Decimal());
    product.tax1 = Decimal() - fee.tax1.value_or(Decimal());
    product.tax2 = Decimal() - fee.tax2.value_or(Decimal());
    product.comment = m_comment;
    product.units = qint32(m_selectedUnits);
    product.reimbursesID = fee.rowID;
    product.date = Timestamp::currentLocal();
    if (!RecordValidation::validate(product))
        return false;
    const std::optional<CorvanPatientTransaction> inserted =
        queries->insertRowForPatientTransaction(product, &error);
    if (!inserted || !inserted->rowID) {
        qWarning().noquote() << "Could not insert the product reimbursement:" << error.description();
        return false;
    }
    if (m_allowCash) {
        CorvanPatientTransaction cash;
        cash.patientID = fee.patientID;
        cash.doctorID = m_cashDoctorID;
        cash.transactionType = m_cashType;
        cash.amount = m_cashAmount;
        cash.comment = m_cashComment;
        cash.units = 1;
        cash.date = Timestamp::currentLocal();
        if (!RecordValidation::validate(cash))
            return false;
        const std::optional<CorvanPatientTransaction> paid =
            queries->insertRowForPatientTransaction(cash, &error);
        if (!paid || !paid->rowID) {
            qWarning().noquote() << "Could not insert the money reimbursement:" << error.description();
            return false;
        }
    }
    if (!scope.commit(&error)) {
        qWarning().noquote() << "The reimbursement was not committed:" << error.description();
        return false;
    }
    return true;
}

void ProductReimbursementPanelController::showValues()
{
    BillingEntryPanel::showValues();
    if (m_titles.isEmpty())
        return;
    m_showing = true;
    m_alreadyReimbursedLabel->setText(m_row && m_row->alreadyReimbursedAttrString()
                                          ? m_row->alreadyReimbursedAttrString()->string()
                                          : QString());
    m_unitsField->setRange(0, int(std::min<qint64>(maxUnits(), std::numeric_limits<int>::max())));
    m_unitsField->setValue(int(m_selectedUnits));
    m_selectedAmountLabel->setText(moneyText(selectedAmount()));
    if (m_commentField->text() != m_comment.value_or(QString()))
        m_commentField->setText(m_comment.value_or(QString()));
    m_cashCheckBox->setChecked(m_allowCash);
    const std::optional<qint64> doctor =
        m_cashDoctorID ? std::optional<qint64>(*m_cashDoctorID) : std::nullopt;
    if (m_doctorButton->currentStaffRowID() != doctor)
        m_doctorButton->setCurrentStaffRowID(doctor);
    m_typeButton->selectItemWithTag(m_cashType.value_or(0));
    if (!m_typing)
        MoneyField::show(m_cashAmountField, m_cashAmount);
    if (m_cashCommentField->text() != m_cashComment.value_or(QString()))
        m_cashCommentField->setText(m_cashComment.value_or(QString()));
    for (QWidget *cashField :
         {static_cast<QWidget *>(m_doctorButton), static_cast<QWidget *>(m_typeButton),
          static_cast<QWidget *>(m_cashAmountField), static_cast<QWidget *>(m_cashCommentField)})
        cashField->setEnabled(m_allowCash);
    CorvanColors::markMissingEssentialData(m_titles[1], m_selectedUnits == 0);
    CorvanColors::markMissingEssentialData(m_titles[7], m_cashAmount <= Decimal());
    m_showing = false;
}
