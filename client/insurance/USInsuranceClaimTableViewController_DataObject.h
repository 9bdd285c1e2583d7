#pragma once

#include "records/CorvanInsuranceClaim.h"
#include "results/CorvanUsInsuranceClaimChargeRowsResult.h"
#include "results/CorvanUsInsuranceClaimTableViewDataResult.h"
#include "support/Decimal.h"
#include "uilists/KRDataObject.h"
#include "uistrings/AttributedString.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class MetablobDataObject;

// One claim of a claim list: its processing and payment states, its charge
// sums and what is still owed, all from the list's own query. The charges
// themselves come from the one charge query of the list that shows them,
// which hands each row its share (a row never runs a query of its own).
class USInsuranceClaimTableViewController_DataObject
    : public KRDataObjectOf<USInsuranceClaimTableViewController_DataObject,
                            CorvanUsInsuranceClaimTableViewDataResult>
{
public:
    using ChargeRows = QList<std::shared_ptr<const CorvanUsInsuranceClaimChargeRowsResult>>;

    USInsuranceClaimTableViewController_DataObject();
    ~USInsuranceClaimTableViewController_DataObject() override;

    static std::optional<qint64> rowIDForResult(const CorvanUsInsuranceClaimTableViewDataResult &result);
    // Follows the claim's printout as well.
    void setDataResult(std::shared_ptr<const QDResult> result) override;

    const CorvanUsInsuranceClaimTableViewDataResult *usInsuranceClaimTableViewDataResult() const
    {
        return result();
    }
    std::optional<CorvanInsuranceClaim> insuranceClaim() const;

    // The claim's charge rows as the list last handed them over.
    const ChargeRows &corvanUsInsuranceClaimChargeRowsResults() const { return m_chargeRows; }
    void setCorvanUsInsuranceClaimChargeRowsResults(const ChargeRows &rows);

    // States: printed (a CMS-1500 printout is attached), sent electronically
    // (a batch holds it, exported or not), processed (either), paid (its
    // payments do not add up to zero). A processed claim is no longer edited.
    bool hasPrintout() const;
    bool sentElectronically() const;
    bool isProcessed() const { return hasPrintout() || sentElectronically(); }
    bool isPaid() const;
    bool isProcessedAndUnpaid() const { return isProcessed() && !isPaid(); }
    bool isProcessedAndPaid() const { return isProcessed() && isPaid(); }
    bool canEdit() const { return !isProcessed(); }

    std::optional<Decimal> sumChargesTotalCharge() const;
    std::optional<Decimal> sumChargesAmountPaid() const;
    std::optional<Decimal> sumChargesAdjustment() const;
    std::optional<Decimal> sumChargesTransferred() const;
    // Total charge + amount paid (stored negative) + adjustment - transferred,
    // exactly; none unless all four sums are there.
    std::optional<Decimal> outstandingBalance() const;

    // "Claim: 42"; none without a row ID.
    std::optional<QString> claimNumberString() const;
    QString staffLabelString() const;
    QString patientNameString() const;
    QString locationNameString() const;
    QString insuranceCompanyNameString() const;
    std::optional<QString> createdString() const;
    std::optional<QString> modifiedString() const;
    QString claimChargesTitle() const;
    QString paymentButtonTitle() const;
    // The name of the status picture: the printout's, the electronic one, or
    // none.
    QString processStatusImageName() const;
    // The status picture: the printout's thumbnail (none until it is made;
    // asking for it fetches the printout's files), the electronic picture,
    // or the picture of no status.
    QImage processStatusImage() const;
    // The status picture as a list shows it: a template picture takes the
    // ink of the text beside it.
    QImage processStatusImageInInk(const QColor &ink) const;
    // The view model of the claim's CMS-1500 printout, kept while the claim
    // names the same printout so that its thumbnail is made once; none
    // without a printout.
    MetablobDataObject *printoutMetablobDataObject() const { return m_printout.get(); }

    // Money texts: payments show as positive amounts; negative amounts in
    // red. Each is none when its amount is none.
    std::optional<AttributedString> sumChargesTotalChargeAttrString() const;
    std::optional<AttributedString> sumChargesAmountPaidAttrString() const;
    std::optional<AttributedString> sumChargesAdjustmentAttrString() const;
    std::optional<AttributedString> sumChargesTransferredAttrString() const;
    std::optional<AttributedString> outstandingBalanceAttrString() const;
    std::optional<AttributedString> prefixedSumChargesTotalChargeAttrString() const;
    std::optional<AttributedString> prefixedSumChargesAmountPaidAttrString() const;
    std::optional<AttributedString> prefixedSumChargesAdjustmentAttrString() const;
    std::optional<AttributedString> prefixedSumChargesTransferredAttrString() const;
    std::optional<AttributedString> prefixedOutstandingBalanceAttrString() const;
    // The prefixed total charge and outstanding balance, those present, one
    // a line.
    std::optional<AttributedString>
    multilineSumChargesTotalChargePrefixedOutstandingBalanceAttrString() const;

    double bestHeight() const { return m_bestHeight; }
    void setBestHeight(double height) { m_bestHeight = height; }

    // No CSV form: claim lists are not exported.
    std::optional<QStringList> csvFriendlyStringData() const override { return std::nullopt; }
    QVariant valueForKey(const QString &key) const override;

private:
    QString text(const char *key) const;
    std::optional<AttributedString> money(const char *prefixKey, const std::optional<Decimal> &value) const;

    void followPrintout();

    ChargeRows m_chargeRows;
    std::shared_ptr<MetablobDataObject> m_printout;
    double m_bestHeight = 0;
};
