#pragma once

#include "records/CorvanPatientTransaction.h"
#include "results/CorvanPatientBillingTableViewDataResult.h"
#include "uilists/KRDataObject.h"
#include "uistrings/AttributedString.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// One row of a patient's ledger: a stored transaction with the values its
// ledger query computed (debit, credit, total, running balance, what other
// rows reimbursed of it), turned into the texts the ledgers, their printouts
// and CSV export show. Money is never computed here beyond what the query
// gave: billed and received are the query's debit and credit, so every
// ledger reads the same.
//
// A reimbursement row names the product of the row it reimburses; that row's
// result is handed in by the list that holds the row
// (setReimbursedTransactionDataResult), which asks for all its reimbursed
// rows in one live query, never one per row.
//
// It writes two columns in place, the comment and the checked mark, each
// guarded by its own column only: another workstation's change to any other
// column does not refuse the edit, and a refused edit shows the stored value
// again.
class PatientBillingTableViewController_DataObject
    : public KRDataObjectOf<PatientBillingTableViewController_DataObject,
                            CorvanPatientBillingTableViewDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanPatientBillingTableViewDataResult &result);

    const CorvanPatientBillingTableViewDataResult *billingDataResult() const { return result(); }
    std::optional<CorvanPatientTransaction> patientTransaction() const;

    // The ledger row of the transaction this one reimburses, as the holding
    // list read it; none when it reimburses nothing or before it arrived.
    const std::shared_ptr<const CorvanPatientBillingTableViewDataResult> &
    reimbursedTransactionDataResult() const
    {
        return m_reimbursed;
    }
    void
    setReimbursedTransactionDataResult(std::shared_ptr<const CorvanPatientBillingTableViewDataResult> result);

    // Set while the list hides rows (a filter or search): a running balance
    // of only the shown rows would be wrong, so none is shown.
    bool hideRunningBalance() const
    {
        return m_hideRunningBalance || (m_listHidesRunningBalance && *m_listHidesRunningBalance);
    }
    void setHideRunningBalance(bool hide);
    // The holding list's own state, read by the row: a list of tens of
    // thousands of rows hides or shows their balances at once, telling its
    // rows' observers once (LiveRowSetBase::everyRowChanged).
    void followListHidesRunningBalance(std::shared_ptr<const bool> hides)
    {
        m_listHidesRunningBalance = std::move(hides);
    }

    std::optional<qint32> reimbursesID() const;
    std::optional<QString> transactionNumberString() const;
    std::optional<Timestamp> date() const;
    QString dateString() const;
    std::optional<QString> createdBy() const;
    std::optional<QString> transactionTypeString() const;
    std::optional<QString> doctorLabel() const;
    bool canReimburseProduct() const;

    std::optional<QString> reimbursesString() const;
    std::optional<QString> reimbursementString() const;
    std::optional<QString> reimburseString() const;
    std::optional<QString> productString() const;

    std::optional<AttributedString> amountAttrString() const;
    std::optional<AttributedString> standardAmountBilledAttrString() const;
    std::optional<AttributedString> standardAmountReceivedAttrString() const;
    std::optional<AttributedString> standardTax1AttrString() const;
    std::optional<AttributedString> standardTax2AttrString() const;
    std::optional<AttributedString> standardUnitsAttrString() const;
    std::optional<AttributedString> standardTotalChargeAttrString() const;
    std::optional<Decimal> runningBalance() const;
    AttributedString standardRunningBalanceAttrString() const;
    std::optional<AttributedString> runningBalanceAttrString() const;
    std::optional<AttributedString> tax1AttrString() const;
    std::optional<AttributedString> tax2AttrString() const;
    std::optional<AttributedString> unitsAttrString() const;
    std::optional<AttributedString> totalChargeAttrString() const;
    std::optional<AttributedString> multilineChargesAttrString() const;
    std::optional<QString> multilineChargesStringValue() const;
    std::optional<AttributedString> multilineTotalAttrString() const;
    std::optional<QString> multilineTotalStringValue() const;

    std::optional<qint64> unitsAlreadyReimbursed() const;
    std::optional<AttributedString> unitsAlreadyReimbursedAttrString() const;
    std::optional<Decimal> totalAlreadyReimbursed() const;
    std::optional<AttributedString> totalAlreadyReimbursedAttrString() const;
    std::optional<AttributedString> alreadyReimbursedAttrString() const;

    std::optional<QString> createdString() const;
    std::optional<QString> modifiedString() const;
    std::optional<QString> transactionCreationString() const;

    std::optional<QString> commentString() const;
    // Writes the comment (guarded by the comment as shown); false, with the
    // stored value shown again, when the row no longer holds it or the user
    // may not change ledger rows.
    bool setCommentString(const std::optional<QString> &comment);
    bool checkedState() const;
    bool setCheckedState(bool checked);
    bool canEditCheckedState() const;
    bool editButtonHidden() const;

    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;

private:
    bool writeGuarded(const CorvanPatientTransaction &old, const CorvanPatientTransaction &changed);
    QString language() const;
    QString text(const char *key) const;

    std::shared_ptr<const CorvanPatientBillingTableViewDataResult> m_reimbursed;
    bool m_hideRunningBalance = false;
    std::shared_ptr<const bool> m_listHidesRunningBalance;
};
