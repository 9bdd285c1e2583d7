#pragma once

#include "billing/screens/PatientBillingTableViewController_DataObject.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanPatientTransaction.h"
#include "ui/KRViewController.h"

#include <memory>
#include <optional>

class QLabel;
class ReimbursedLedgerRows;

// One transaction shown read-only as its ledger row, live: given a record
// that holds only a row ID, it shows the whole row once it is read.
class PatientTransactionViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit PatientTransactionViewController(QObject *parent = nullptr);
    ~PatientTransactionViewController() override;

    const std::optional<CorvanPatientTransaction> &currentTransaction() const { return m_current; }
    void setCurrentTransaction(const std::optional<CorvanPatientTransaction> &transaction);
    // The ledger row shown; none until the row is read, or without a row ID.
    const std::shared_ptr<PatientBillingTableViewController_DataObject> &dataObject() const
    {
        return m_dataObject;
    }

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QLabel *label(const QString &name) const;

protected:
    void loadView() override;

private:
    void rowArrived();
    void showValues();

    std::optional<CorvanPatientTransaction> m_current;
    QDTypedQuery<CorvanPatientBillingTableViewDataResult> m_viewQuery;
    std::shared_ptr<PatientBillingTableViewController_DataObject> m_dataObject;
    ReimbursedLedgerRows *m_reimbursed = nullptr;
    QList<QLabel *> m_labels;
};
