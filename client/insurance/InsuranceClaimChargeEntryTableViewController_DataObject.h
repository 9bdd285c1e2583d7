#pragma once

#include "records/CorvanInsuranceClaimCharge.h"
#include "uilists/KRDataObject.h"

#include <QColor>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class InsuranceClaimChargeEntryTableViewController_DataObject;

// The entry list of a claim's charges: told when one of a row's essential
// fields changed, so that it can work out again whether every row may be
// saved.
class InsuranceClaimChargeEntryTableViewController_DataObjectDelegate
{
public:
    virtual void dataObjectDidUpdate(InsuranceClaimChargeEntryTableViewController_DataObject *row) = 0;

protected:
    ~InsuranceClaimChargeEntryTableViewController_DataObjectDelegate() = default;
};

// One charge of a claim being entered, not yet stored: its label and date
// texts, the colour of each essential field's label while it is missing,
// and whether it is complete enough to save. The essential fields are the
// service dates, the place of service, the first diagnosis, the procedure,
// the unit charge and the units; a text of blanks counts as missing, since
// the claim file would carry nothing for it. Entry rows have no row ID: the
// list keeps them in its own order. Main thread only.
class InsuranceClaimChargeEntryTableViewController_DataObject : public KRDataObject
{
public:
    InsuranceClaimChargeEntryTableViewController_DataObject();
    ~InsuranceClaimChargeEntryTableViewController_DataObject() override;

    std::optional<qint64> rowID() const override { return std::nullopt; }
    bool acceptsDataResult(const QDResult &) const override { return false; }
    QString requiredDataResultClassName() const override { return QString(); }
    std::optional<QStringList> csvFriendlyStringData() const override { return std::nullopt; }

    const std::optional<CorvanInsuranceClaimCharge> &insuranceClaimCharge() const { return m_charge; }
    // Replaces the charge; only the new one's changes are told from now on.
    void setInsuranceClaimCharge(const std::optional<CorvanInsuranceClaimCharge> &charge);
    // Changes the charge held (nothing without one); the delegate hears of
    // it when an essential field changed.
    void editInsuranceClaimCharge(const std::function<void(CorvanInsuranceClaimCharge &)> &edit);

    InsuranceClaimChargeEntryTableViewController_DataObjectDelegate *delegate() const { return m_delegate; }
    void setDelegate(InsuranceClaimChargeEntryTableViewController_DataObjectDelegate *delegate)
    {
        m_delegate = delegate;
    }

    // The place of service as a number (the pop-up's tag); setting stores
    // its decimal text.
    std::optional<qint32> servicePlaceNumber() const;
    void setServicePlaceNumber(std::optional<qint32> number);

    QString startDateString() const;
    QString endDateString() const;

    // The missing-data colour while the field is missing, else none (the
    // label's own colour).
    std::optional<QColor> startDateLabelColor() const;
    std::optional<QColor> endDateLabelColor() const;
    std::optional<QColor> placeOfServiceLabelColor() const;
    std::optional<QColor> diagnosisLabelColor() const;
    std::optional<QColor> procedureLabelColor() const;
    std::optional<QColor> unitChargeLabelColor() const;
    std::optional<QColor> unitsLabelColor() const;

    bool canSave() const;
    // Only the last row offers to add another, once it can be saved.
    bool showAddButton() const { return isLastObject() && canSave(); }

    QString startDateLabel() const { return text("startDateTitle"); }
    QString endDateLabel() const { return text("endDateTitle"); }
    QString placeOfServiceLabel() const { return text("placeOfServiceLabel"); }
    QString typeOfServiceLabel() const { return text("typeOfServiceLabel"); }
    QString diagnosisICDLabel() const { return text("diagnosisICDLabel"); }
    QString diagnosis2Label() const { return text("diagnosis2Label"); }
    QString diagnosis3Label() const { return text("diagnosis3Label"); }
    QString diagnosis4Label() const { return text("diagnosis4Label"); }
    QString procedureCPTLabel() const { return text("procedureCPTLabel"); }
    QString modifier1Label() const { return text("modifier1Label"); }
    QString modifier2Label() const { return text("modifier2Label"); }
    QString modifier3Label() const { return text("modifier3Label"); }
    QString modifier4Label() const { return text("modifier4Label"); }
    QString unitChargeLabel() const { return text("unitChargeLabel"); }
    QString unitsLabel() const { return text("units"); }
    QString familyPlanLabel() const { return text("familyPlanLabel"); }
    QString emgLabel() const { return text("emgLabel"); }
    QString cobLabel() const { return text("cobLabel"); }

    QVariant valueForKey(const QString &key) const override;

private:
    // The seven essential fields, each missing or not, in the order above.
    static std::array<bool, 7> missingEssentials(const std::optional<CorvanInsuranceClaimCharge> &charge);
    std::optional<QColor> colorFor(int essential) const;
    QString dateString(const std::optional<QDate> &date) const;
    QString text(const char *key) const;

    std::optional<CorvanInsuranceClaimCharge> m_charge;
    InsuranceClaimChargeEntryTableViewController_DataObjectDelegate *m_delegate = nullptr;
};
