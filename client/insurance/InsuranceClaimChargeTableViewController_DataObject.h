#pragma once

#include "records/CorvanInsuranceClaimCharge.h"
#include "results/CorvanUsInsuranceClaimChargeRowsResult.h"
#include "support/Decimal.h"
#include "uilists/KRDataObject.h"
#include "uistrings/AttributedString.h"

#include <QString>

#include <optional>

// One charge of a claim: its procedure, diagnoses, charge and units, what
// the payer did with it and what is still owed on it. A charge of a claim
// that was printed or batched is no longer edited.
class InsuranceClaimChargeTableViewController_DataObject
    : public KRDataObjectOf<InsuranceClaimChargeTableViewController_DataObject,
                            CorvanUsInsuranceClaimChargeRowsResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanUsInsuranceClaimChargeRowsResult &result);

    const CorvanUsInsuranceClaimChargeRowsResult *usInsuranceClaimChargeRowsResult() const
    {
        return result();
    }
    std::optional<CorvanInsuranceClaimCharge> insuranceClaimCharge() const;

    bool hasPrintout() const;
    bool sentElectronically() const;
    bool isProcessed() const { return hasPrintout() || sentElectronically(); }
    bool isPaid() const;
    bool canEdit() const { return !isProcessed(); }

    // Charge x units (when both are there) + amount paid (stored negative)
    // + adjustment - transferred, exactly; 0 for a row without values.
    Decimal outstandingBalance() const;

    std::optional<AttributedString> chargeAttrString() const;
    std::optional<AttributedString> unitsAttrString() const;
    // The day paid; "Unpaid" without one.
    std::optional<QString> datePaidString() const;
    std::optional<AttributedString> amountPaidAttrString() const;
    std::optional<AttributedString> adjustmentAttrString() const;
    std::optional<AttributedString> transferredAttrString() const;
    AttributedString outstandingBalanceAttrString() const;
    std::optional<QString> createdString() const;
    std::optional<QString> modifiedString() const;
    // "Procedure: <code>" then "Mod1: ..." for each modifier set.
    QString multilineProcedureString() const;
    // "Diagnosis1: ..." for each code set; "Diagnosis: Not Set" for none.
    QString multilineDiagnosisString() const;
    std::optional<AttributedString> multilineChargeAttrString() const;
    AttributedString multilinePaymentAttrString() const;

    std::optional<QStringList> csvFriendlyStringData() const override { return std::nullopt; }
    QVariant valueForKey(const QString &key) const override;

private:
    QString text(const char *key) const;
    QString prefix(const char *key) const;
};
