/*
 * Lets the user take back units of a billed product, optionally paying money back, and stores the
 * result as new ledger rows. setCurrentTransaction empties the entry and starts a live query;
 * rowArrived checks each answer and proposes or limits the units. Setters change the entry and
 * call changed(), while showValues writes the state into the fields under m_showing, so that the
 * units field does not report it back as input. saveToDatabase checks completeness and rights,
 * then saveRows reads the fee again under a lock before inserting. Product amounts are shown from
 * the live row but stored from the locked one.
 */
#include "billing/screens/ProductReimbursementPanelController.h"

#include "access/CorvanPatientTransactionResult.h"
#include "access/CorvanQueries.h"
#include "billing/screens/BillingScreensHost.h"
#include "billing/screens/PatientBillingTableViewController_DataObject.h"
#include "billing/screens/PatientTransactionViewController.h"
#include "database/QDTransactionScope.h"
#include "money/DecimalAdditions.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "ui/AlertPresenter.h"
#include "ui/Window.h"
#include "uicontrols/KRPopUpButton.h"
#include "uicontrols/StaffPickerButton.h"

#include <QDebug>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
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

    QFormLayout *form = newForm();
    m_alreadyReimbursedLabel = new QLabel(panel);
    m_alreadyReimbursedLabel->setObjectName(QStringLiteral("alreadyReimbursedLabel"));
    m_unitsField = new QSpinBox(panel);
    m_unitsField->setObjectName(QStringLiteral("unitsField"));
    m_unitsField->setRange(0, 0);
    m_selectedAmountLabel = new QLabel(panel);
    m_selectedAmountLabel->setObjectName(QStringLiteral("selectedAmountLabel"));
    m_commentField = newTextField(
        "commentField", [this](const std::optional<QString> &comment) { setCommentString(comment); });
    m_doctorButton = newStaffButton("doctorButton", true,
                                    [this](const std::optional<qint32> &id) { setCashDoctorID(id); });
    QList<QWidget *> cash = newCashFields();
    // Second among the cash fields, because setCurrentLanguageCode assigns titles by position and
    // "doctorLabel" comes right after "reimbursePaymentTitle".
    cash.insert(1, m_doctorButton);
    m_titles = addTitledRows(
        form, QList<QWidget *> {m_alreadyReimbursedLabel, m_unitsField, m_selectedAmountLabel, m_commentField}
                  + cash);
    addFormAndSheetButtons(layout, form);
    {
        QScopedValueRollback<bool> showing(m_showing, true);
        cashTypeButton()->loadMoneyReimbursementTransactionTypeItems();
    }

    connect(m_unitsField, &QSpinBox::valueChanged, this, [this](int units) {
        if (!m_showing)
            setSelectedUnits(units);
    });
    panel->resize(panel->sizeHint().expandedTo(QSize(520, 0)));
}

void ProductReimbursementPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    BillingEntryPanel::setCurrentLanguageCode(languageCode);
    if (m_titles.isEmpty())
        return;
    setTitleTexts(m_titles, {"reimbursementTitle", "units", "total", "commentLabel", "reimbursePaymentTitle",
                             "doctorLabel", "transactionTypeLabel", "amountLabel", "commentLabel"});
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
    resetCash();
    m_cashDoctorID = transaction ? transaction->doctorID : std::nullopt;
    // Without a row maxUnits is 0 and canAccept false, so nothing can be saved for the new fee on
    // the strength of the previous one's data.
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

// Runs for the first answer and again for each update. The order of the checks matters: the fee
// must exist before its product is read, and units are proposed only once something is known to
// remain.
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
            m_cash.comment = m_comment;
        }
        setSelectedUnits(maxUnits());
        return;
    }
    // Setting the count again applies the new limit: with 5 chosen and 3 now left it becomes 3.
    setSelectedUnits(m_selectedUnits);
}

// Billed units less those taken back: 10 billed and 4 reimbursed leave 6. An unread fee, missing
// units or an unknown reimbursed sum give 0, which blocks accepting; a negative difference is also
// raised to 0.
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
    // Set before the amount below, as selectedAmount multiplies by this count.
    m_selectedUnits = std::clamp<qint64>(units, 0, maxUnits());
    // A nonzero amount in a selected cash part is kept. Otherwise it mirrors the product value
    // with the opposite sign: -69 taken back proposes 69.
    if (!(m_cash.selected && !m_cash.amount.isZero()))
        m_cash.amount = Decimal() - selectedAmount();
    changed();
}

Decimal ProductReimbursementPanelController::selectedAmount() const
{
    const std::optional<CorvanPatientTransaction> fee = fetchedTransaction();
    if (!fee)
        return Decimal();
    // Amount and taxes are per unit: 20 with taxes 1 and 2 gives 23, and 3 units give -69. Missing
    // parts count as zero.
    const Decimal unit =
        fee->amount.value_or(Decimal()) + fee->tax1.value_or(Decimal()) + fee->tax2.value_or(Decimal());
    return unit * Decimal(m_selectedUnits) * DecimalAdditions::corvanNegativeOne();
}

void ProductReimbursementPanelController::setCommentString(const std::optional<QString> &comment)
{
    m_comment = comment;
    changed();
}

void ProductReimbursementPanelController::setCashDoctorID(const std::optional<qint32> &doctorID)
{
    m_cashDoctorID = doctorID;
    changed();
}

bool ProductReimbursementPanelController::canReimburseCash() const
{
    const std::optional<CorvanPatientTransaction> fee = fetchedTransaction();
    return fee && fee->patientID && m_cashDoctorID && cashValuesComplete();
}

bool ProductReimbursementPanelController::canAccept() const
{
    const std::optional<CorvanPatientTransaction> fee = fetchedTransaction();
    // A fee exists only together with m_row, so m_row may be used once fee is tested. The cash
    // part counts only when it is selected.
    return fee && fee->productID && m_row->canReimburseProduct() && m_selectedUnits > 0
           && (!m_cash.selected || canReimburseCash());
}

Decimal ProductReimbursementPanelController::futureBalance() const
{
    // With a balance of 100, -69 for the product and 69 paid back leave 100; without the cash part
    // it would be 31.
    return currentBalance() + selectedAmount() + (m_cash.selected ? m_cash.amount : Decimal());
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
    // An empty text stands for technical failures such as a failed read, insert or commit; a
    // filled one tells the user why the fee could not take these units.
    if (refusal.isEmpty())
        return refuse();
    AlertPresenter::shared().runModal({text("transactionFullyReimbursedTitle"), refusal, {}});
    return false;
}

// Needs a fetched fee with a row ID, as both are dereferenced at once. True is returned only after
// the commit.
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
    // Lock first, then sum: the other way round, a reimbursement committed between the two reads
    // would be missed.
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
    // Counted from the two fresh reads, not from m_row: 5 billed with 3 taken back meanwhile leave
    // 2, and a choice of 4 is refused below.
    const qint64 remaining =
        std::max<qint64>(0, fee.units.value_or(0) - summed->first()->unitsReimbursed.value_or(0));
    if (m_selectedUnits > remaining) {
        *refusal = PlaceholderFormatter::format(text("confirmTransactionFullyReimbursedAlert"),
                                                {QString::number(feeID)});
        // Some units remain, so the text about a fully reimbursed fee would be untrue and the
        // general one replaces it.
        if (remaining > 0)
            *refusal = text("commandCouldNotBeCompleted");
        // Ended before the entry changes and before the caller's modal alert, so the fee's lock is
        // not held while the user reads.
        scope.rollback();
        setSelectedUnits(remaining);
        return false;
    }

    // Patient, doctor and prices come from the locked fee. The prices are negated while the units
    // stay positive: 20 a unit becomes -20 with 3 units, in line with what selectedAmount shows.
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
    // A failed insert leaves before the commit, so product and money rows are stored together or
    // not at all.
    if (!insertEntry(product, "product reimbursement"))
        return false;
    // The money paid back is stored as typed, with its sign.
    if (m_cash.selected
        && !insertEntry(cashEntry(fee.patientID, m_cashDoctorID, m_cash.amount), "money reimbursement"))
        return false;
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
    showCash({m_doctorButton});
    // setRange and setValue can emit valueChanged, whose handler would otherwise call
    // setSelectedUnits and through it changed() again.
    QScopedValueRollback<bool> showing(m_showing, true);
    m_alreadyReimbursedLabel->setText(m_row && m_row->alreadyReimbursedAttrString()
                                          ? m_row->alreadyReimbursedAttrString()->string()
                                          : QString());
    // Range before value, as QSpinBox limits a value to its current range: with the initial 0 to
    // 0, a proposed 6 would become 0. The limit also has to fit the int the spin box takes.
    m_unitsField->setRange(0, int(std::min<qint64>(maxUnits(), std::numeric_limits<int>::max())));
    m_unitsField->setValue(int(m_selectedUnits));
    m_selectedAmountLabel->setText(moneyText(selectedAmount()));
    showText(m_commentField, m_comment);
    showStaff(m_doctorButton, m_cashDoctorID);
    markMissing(m_unitsField, m_selectedUnits == 0);
}
