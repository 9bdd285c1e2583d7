#pragma once

#include "records/CorvanBatch.h"
#include "results/CorvanUsInsuranceBatchTableViewDataResult.h"
#include "support/Decimal.h"
#include "uilists/KRDataObject.h"
#include "uistrings/AttributedString.h"

#include <QString>

#include <optional>

// One claim batch of the batch list: whether and when it was exported, to
// which payer, and the sums over its claims (none for a batch without
// claims). Received payments show as stored, negative.
class USInsuranceBatchTableViewController_DataObject
    : public KRDataObjectOf<USInsuranceBatchTableViewController_DataObject,
                            CorvanUsInsuranceBatchTableViewDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanUsInsuranceBatchTableViewDataResult &result);

    const CorvanUsInsuranceBatchTableViewDataResult *usInsuranceBatchTableViewDataResult() const
    {
        return result();
    }
    std::optional<CorvanBatch> insuranceBatch() const;

    bool isExported() const;
    // "Export: <date @ time>" or "Export: Not Exported".
    QString dateExportedString() const;
    // None until an export named the payer.
    std::optional<QString> insuranceCompanyNameString() const;
    std::optional<QString> createdString() const;
    std::optional<QString> modifiedString() const;
    // "Charges: 3"; none for a batch without claims.
    std::optional<AttributedString> associatedChargesAttrString() const;
    std::optional<AttributedString> sumChargesTotalChargeAttrString() const;
    std::optional<AttributedString> sumChargesAmountPaidAttrString() const;
    std::optional<AttributedString> sumChargesAdjustmentAttrString() const;
    std::optional<AttributedString> sumChargesTransferredAttrString() const;
    // The charges line and the total charged line, those present.
    std::optional<AttributedString> multilineChargesAttrString() const;
    QString exportButtonTitle() const;

    std::optional<QStringList> csvFriendlyStringData() const override { return std::nullopt; }
    QVariant valueForKey(const QString &key) const override;

private:
    QString text(const char *key) const;
    std::optional<AttributedString> money(const char *prefixKey, const std::optional<Decimal> &value) const;
};
