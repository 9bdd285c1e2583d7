/*
 * Gives ledger rows the rows they reimburse, joining both by ID in memory. follow collects the IDs
 * and starts a query when needed, handOut matches its results to the rows, and handedOut tells
 * listeners to show them. handOut runs on query updates and also directly from follow and clear,
 * so handedOut is emitted before those calls return.
 */
#include "billing/screens/ReimbursedLedgerRows.h"

#include "access/CorvanQueries.h"
#include "billing/screens/PatientBillingTableViewController_DataObject.h"

#include <QHash>

#include <algorithm>

ReimbursedLedgerRows::ReimbursedLedgerRows(QObject *parent)
    : QObject(parent)
{ }

ReimbursedLedgerRows::~ReimbursedLedgerRows() = default;

void ReimbursedLedgerRows::follow(const KRDataObjectList &rows, CorvanQueries *queries)
{
    m_rows = rows;
    QSet<qint32> ids;
    for (const std::shared_ptr<KRDataObject> &object : rows) {
        const auto *row = dynamic_cast<const PatientBillingTableViewController_DataObject *>(object.get());
        if (row && row->reimbursesID())
            ids.insert(*row->reimbursesID());
    }
    // The second test covers IDs that were followed while queries was null and so have no query
    // yet.
    if (ids != m_ids || (m_query.isNull() && !ids.isEmpty())) {
        m_ids = ids;
        m_query = {};
        if (queries && !ids.isEmpty()) {
            // Sorted because QSet has no fixed order: rows reimbursing 12, 7 and 12 give the text
            // {7,12}.
            QList<qint32> sorted(ids.cbegin(), ids.cend());
            std::sort(sorted.begin(), sorted.end());
            QStringList texts;
            for (qint32 id : sorted)
                texts << QString::number(id);
            m_query = queries->typedPatientBillingTableViewDataWithPatientTransactionIDs(
                QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}'));
            m_query.onUpdate(this, [this](const auto &, const QDError &) { handOut(); });
            m_query.start();
        }
    }
    handOut();
}

void ReimbursedLedgerRows::clear()
{
    m_query = {};
    m_ids.clear();
    // Runs while m_rows is still filled, so that the rows lose their reimbursed row before the
    // list is forgotten.
    handOut();
    m_rows.clear();
}

void ReimbursedLedgerRows::handOut()
{
    QHash<qint32, std::shared_ptr<const CorvanPatientBillingTableViewDataResult>> byID;
    if (const auto results = m_query.rows()) {
        for (const auto &result : *results)
            if (result->patientTransaction.rowID)
                byID.insert(*result->patientTransaction.rowID, result);
    }
    for (const std::shared_ptr<KRDataObject> &object : std::as_const(m_rows)) {
        auto *row = dynamic_cast<PatientBillingTableViewController_DataObject *>(object.get());
        if (!row)
            continue;
        const std::optional<qint32> id = row->reimbursesID();
        row->setReimbursedTransactionDataResult(id ? byID.value(*id) : nullptr);
    }
    emit handedOut();
}
