#pragma once

#include "billing/screens/OfficeSummaryViewController.h"

class OfficeBillingTableViewController;
class TransactionAttachmentViewController;

// The office billing screen: the office ledger under its date range, with
// the attachments of the one selected transaction beside it and the
// ledger's totals below: billed, received and each tax's sum under the
// office's tax name.
class OfficeBillingViewController : public OfficeSummaryViewController
{
    Q_OBJECT

public:
    explicit OfficeBillingViewController(QObject *parent = nullptr);
    ~OfficeBillingViewController() override;

    OfficeBillingTableViewController *officeBillingTableViewController() const { return m_list; }
    TransactionAttachmentViewController *transactionAttachmentViewController() const { return m_attachments; }

    void refreshInterface() override;
    void resetPanel() override;
    // The office renamed a tax: its sum line and its column take the new
    // name at once.
    void taxNamesChanged();

protected:
    void loadView() override;
    DateRangeList *dateRangeList() const override;
    QList<MoneyLine> moneyLines() const override;

private:
    OfficeBillingTableViewController *m_list = nullptr;
    TransactionAttachmentViewController *m_attachments = nullptr;
};
