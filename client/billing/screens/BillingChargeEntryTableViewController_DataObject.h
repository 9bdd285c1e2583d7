#pragma once

#include "billing/screens/ChargeRowProducts.h"
#include "catalogue/InventoryCheckedCharge.h"
#include "charges/ChargeRowDataObject.h"
#include "database/QDResult.h"
#include "records/CorvanInventory.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanPerson.h"
#include "records/CorvanProduct.h"
#include "records/CorvanStaff.h"
#include "support/Decimal.h"
#include "uistrings/AttributedString.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class BillingChargeEntryTableViewController_DataObject;
class ChargeRowRecordQuery;
class CorvanQueries;
class QDQuery;

// One charge of a visit as it is being entered, before it is saved as a
// patient transaction: its patient, doctor, product, fee type, unit charge,
// tax rates, units and comment, the money texts they give and the stock
// units attached to it. It lives in memory only, so it has no row ID.
//
// The patient and doctor records follow the database through one-row live
// queries that rows of the same record share; the product through the
// list's products (ChargeRowProducts), or the row's own without a list.
//
// Units are a count: a value below 0 is refused, a step down stops at 0.
// Money is computed by the shared calculator only; a tax rate that is absent
// charges no tax on this row.
class BillingChargeEntryTableViewController_DataObject : public ChargeRowDataObject,
                                                         public InventoryCheckedCharge
{
public:
    BillingChargeEntryTableViewController_DataObject();
    ~BillingChargeEntryTableViewController_DataObject() override;

    const std::optional<qint32> &patientID() const { return m_patientID; }
    void setPatientID(const std::optional<qint32> &patientID);
    const std::optional<qint32> &doctorID() const { return m_doctorID; }
    void setDoctorID(const std::optional<qint32> &doctorID);
    const std::optional<qint32> &productID() const { return m_productID; }
    // nameRead: the product's name as the read that made the row gave it,
    // shown until the product's live query answers.
    void setProductID(const std::optional<qint32> &productID,
                      const std::optional<QString> &nameRead = std::nullopt);
    // The list's products, which the row then reads its product from.
    void setProductSource(std::shared_ptr<ChargeRowProducts> products);
    const std::optional<qint32> &transactionType() const { return m_transactionType; }
    void setTransactionType(const std::optional<qint32> &transactionType);
    const std::optional<Decimal> &unitCharge() const { return m_unitCharge; }
    void setUnitCharge(const std::optional<Decimal> &unitCharge);
    const std::optional<Decimal> &tax1Rate() const { return m_tax1Rate; }
    void setTax1Rate(const std::optional<Decimal> &rate);
    const std::optional<Decimal> &tax2Rate() const { return m_tax2Rate; }
    void setTax2Rate(const std::optional<Decimal> &rate);
    // False, and nothing changes, below 0.
    bool setUnits(qint64 units);
    const std::optional<QString> &comment() const { return m_comment; }
    void setComment(const std::optional<QString> &comment);

    Money chargeMoney() const override;
    QString taxName(int tax) const override;

    // The records as their queries last delivered them; none before.
    std::optional<CorvanProduct> product() const override;
    std::optional<CorvanPerson> patient() const;
    std::optional<CorvanStaff> doctor() const;

    // The product's name as shown: the text "nameNotSet" without one.
    QString productNameString() const;
    QString patientName() const;
    QString doctorName() const;
    QString unaccentedProductName() const;
    QString unaccentedPatientName() const;
    QString unaccentedDoctorName() const;
    // Drawn in the disabled colour: the product has no name (or has not
    // arrived).
    bool productNameIsMissing() const;

    // 0 when the calculator gives none (no unit charge).
    Decimal totalAmount() const;
    AttributedString totalAmountAttrString() const;
    std::optional<AttributedString> multilineUnitsAndTotalAttrString() const;
    std::optional<QString> multilineUnitsAndTotalString() const;
    std::optional<QString> multilineCommentString() const;
    bool editButtonHidden() const;
    bool canStepUnitsDown() const { return m_units > 0; }
    void stepUnitsUp();
    void stepUnitsDown();

    // The unsaved transaction the row stands for: patient, doctor, type,
    // product, the unit charge as amount, the unit taxes, units and comment.
    CorvanPatientTransaction transaction() const;

    // What the inventory check reads and changes.
    qint64 units() const override { return m_units; }
    std::optional<QString> productName() const override;
    QList<CorvanInventory> currentInventory() const override { return m_inventory; }
    bool addInventory(const CorvanInventory &inventory) override;
    bool removeInventoryWithRowID(qint32 rowID) override;

    std::optional<qint64> rowID() const override { return std::nullopt; }
    bool acceptsDataResult(const QDResult &) const override { return false; }
    QString requiredDataResultClassName() const override { return {}; }
    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;

    void resetActiveQueries() override;
    void abortActiveQueries() override;

private:
    friend class ChargeRowProducts;
    friend class ChargeRowRecordQuery;
    void changed();
    void productDelivered();

    // What the row's cells show and its total, each made when first asked
    // and kept until the row changes: a list draws every visible row's texts
    // on each repaint and sums every row's total on each change of the list,
    // and each is money computed and formatted anew. Texts are kept for one
    // language, the charges for one pair of tax names as well.
    struct Shown
    {
        QString language;
        QString tax1Name;
        QString tax2Name;
        std::optional<QString> productName;
        std::optional<std::optional<QString>> charges;
        std::optional<std::optional<QString>> unitsAndTotal;
        std::optional<std::optional<QString>> comment;
    };
    // The kept texts, emptied first when the language changed.
    Shown &shown() const;
    std::optional<QString> chargesText() const;

    std::optional<qint32> m_patientID;
    std::optional<qint32> m_doctorID;
    std::optional<qint32> m_productID;
    std::optional<qint32> m_transactionType;
    std::optional<Decimal> m_unitCharge;
    std::optional<Decimal> m_tax1Rate;
    std::optional<Decimal> m_tax2Rate;
    qint64 m_units = 0;
    std::optional<QString> m_comment;
    QList<CorvanInventory> m_inventory;

    std::shared_ptr<ChargeRowProducts> m_products;
    std::shared_ptr<ChargeRowRecordQuery> m_patientQuery;
    std::shared_ptr<ChargeRowRecordQuery> m_staffQuery;
    // None until asked, and again after each change.
    mutable std::optional<Shown> m_shown;
    mutable std::optional<Decimal> m_total;
};
