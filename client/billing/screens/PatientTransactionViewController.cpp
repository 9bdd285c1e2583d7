/*
 * Shows one ledger transaction as a column of read-only labels kept current by a live query.
 * setCurrentTransaction starts the query, rowArrived wraps its single row in a data object, and
 * showValues copies that object's texts into the labels. The row also goes to m_reimbursed, which
 * adds the row it reimburses and signals handedOut, so the labels are filled again. A transaction
 * may be set before the view is loaded, as loadView ends by showing whatever is held.
 */
#include "billing/screens/PatientTransactionViewController.h"

#include "access/CorvanQueries.h"
#include "billing/screens/ReimbursedLedgerRows.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// The row's texts the viewer shows, each in a label of that name.
const char *const ShownTexts[] = {"transactionCreationString",
                                  "dateString",
                                  "transactionTypeString",
                                  "doctorLabel",
                                  "productString",
                                  "reimburseString",
                                  "multilineChargesStringValue",
                                  "multilineTotalStringValue",
                                  "commentString"};

} // namespace

PatientTransactionViewController::PatientTransactionViewController(QObject *parent)
    : KRViewController(parent)
    , m_reimbursed(new ReimbursedLedgerRows(this))
{
    connect(m_reimbursed, &ReimbursedLedgerRows::handedOut, this,
            &PatientTransactionViewController::showValues);
}

PatientTransactionViewController::~PatientTransactionViewController() = default;

void PatientTransactionViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("PatientTransactionViewController"));
    // Closes on a click outside: it only shows.
    setRespondsToDatabaseUpdates(false);
    auto *layout = new QGridLayout(root);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setHorizontalSpacing(16);
    int row = 0;
    for (const char *name : ShownTexts) {
        auto *label = new QLabel(root);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_labels << label;
        layout->addWidget(label, row++, 0);
    }
    // After nine labels row is 9, an empty grid row that takes the spare height and keeps the
    // texts together at the top.
    layout->setRowStretch(row, 1);
    // The popover keeps the size the viewer has when it is installed, before
    // the row is read: room for every line from the start.
    root->resize(380, 340);
    showValues();
}

void PatientTransactionViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    showValues();
}

QLabel *PatientTransactionViewController::label(const QString &name) const
{
    for (QLabel *shown : m_labels)
        if (shown->objectName() == name)
            return shown;
    return nullptr;
}

void PatientTransactionViewController::setCurrentTransaction(
    const std::optional<CorvanPatientTransaction> &transaction)
{
    m_current = transaction;
    CorvanQueries *queries = queriesInstance();
    if (!queries || !transaction || !transaction->rowID) {
        m_viewQuery = {};
        // Dropped before clear(), which emits handedOut at once and so runs showValues; the labels
        // must find no row by then.
        m_dataObject.reset();
        m_reimbursed->clear();
        showValues();
        return;
    }
    m_viewQuery = queries->typedPatientBillingTableViewDataWithRowID(transaction->rowID);
    m_viewQuery.onUpdate(this, [this](const auto &, const QDError &) { rowArrived(); });
    m_viewQuery.start();
    showValues();
}

void PatientTransactionViewController::rowArrived()
{
    const auto rows = m_viewQuery.rows();
    // Anything but exactly one row, such as none for a deleted transaction, blanks the labels.
    if (!rows || rows->size() != 1) {
        m_dataObject.reset();
        m_reimbursed->clear();
    } else {
        m_dataObject = std::make_shared<PatientBillingTableViewController_DataObject>();
        m_dataObject->setDataResult(rows->first());
        // Each arrival makes a new data object, so it must be followed anew; the query for the
        // reimbursed row is kept while its ID stays the same.
        m_reimbursed->follow({m_dataObject}, queriesInstance());
    }
    showValues();
}

void PatientTransactionViewController::showValues()
{
    for (QLabel *shown : std::as_const(m_labels)) {
        // The label's object name is the key: the label dateString shows
        // valueForKey("dateString"). Without a row the invalid QVariant turns into an empty text.
        const QVariant value = m_dataObject ? m_dataObject->valueForKey(shown->objectName()) : QVariant();
        shown->setText(value.toString());
    }
}

void PatientTransactionViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    setCurrentTransaction(m_current);
}

void PatientTransactionViewController::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentTransaction(std::nullopt);
}
