#pragma once

#include "database/QDTypedQuery.h"
#include "results/CorvanPatientBillingTableViewDataResult.h"
#include "uilists/LiveRowSetBase.h"

#include <QObject>
#include <QSet>

class CorvanQueries;

// The rows that the reimbursements of a ledger list reimburse, read in one
// live query over all their IDs (whatever the number of reimbursements) and
// handed to each ledger row by ID. A new query is made only when the set of
// reimbursed IDs changes; a change of those rows elsewhere reaches the rows
// through the query's own updates.
class ReimbursedLedgerRows : public QObject
{
    Q_OBJECT

public:
    explicit ReimbursedLedgerRows(QObject *parent = nullptr);
    ~ReimbursedLedgerRows() override;

    // Follows the rows (PatientBillingTableViewController_DataObject) of a
    // list, read through queries.
    void follow(const KRDataObjectList &rows, CorvanQueries *queries);
    // Forgets the query and the rows.
    void clear();
    const QSet<qint32> &reimbursedIDs() const { return m_ids; }
    const QDTypedQuery<CorvanPatientBillingTableViewDataResult> &query() const { return m_query; }

signals:
    // The rows were given their reimbursed rows (again).
    void handedOut();

private:
    void handOut();

    KRDataObjectList m_rows;
    QSet<qint32> m_ids;
    QDTypedQuery<CorvanPatientBillingTableViewDataResult> m_query;
};
