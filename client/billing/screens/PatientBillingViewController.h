#pragma once

#include "records/CorvanPerson.h"
#include "ui/KRViewController.h"

#include <optional>

class PatientBillingTableViewController;
class TransactionAttachmentViewController;

// The billing tab of the patient shown in the main window: his ledger with,
// below it, the attachments of the one selected row.
class PatientBillingViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit PatientBillingViewController(QObject *parent = nullptr);
    ~PatientBillingViewController() override;

    const std::optional<CorvanPerson> &currentPerson() const;
    void setCurrentPerson(const std::optional<CorvanPerson> &person);

    PatientBillingTableViewController *patientBillingTableViewController() const { return m_ledger; }
    TransactionAttachmentViewController *transactionAttachmentViewController() const { return m_attachments; }

protected:
    void loadView() override;

private:
    PatientBillingTableViewController *m_ledger = nullptr;
    TransactionAttachmentViewController *m_attachments = nullptr;
};
