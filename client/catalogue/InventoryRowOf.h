#pragma once

#include "records/CorvanInventory.h"
#include "uilists/KRDataObject.h"
#include "uistrings/AttributedString.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// What the rows of the inventory lists share: one unit of stock with its
// product, supplier and, once sold, the charge that took it with that
// charge's doctor and patient, as the list's query gives them. A unit is in
// stock exactly while no charge is linked to it (its patientTransactionID
// is empty), the rule the queries count by; the sale's texts are empty
// then and the transaction number reads "-". Texts follow the current
// language.
template<class Derived, class R> class InventoryRowOf : public KRDataObjectOf<Derived, R>
{
public:
    static std::optional<qint64> rowIDForResult(const R &result);

    // The unit; none without a result.
    std::optional<CorvanInventory> inventory() const;
    bool isInStock() const;
    // The day the unit entered stock, the list's date sort key.
    QDateTime date() const;
    // That day in the medium style; "Date Unknown" without one.
    QString dateString() const;
    std::optional<QString> productNameString() const;
    std::optional<QString> supplierNameString() const;
    // The doctor of the charge that took the unit.
    std::optional<QString> removedByString() const;
    // The day of that charge; none in stock.
    std::optional<QString> removedOnString() const;
    std::optional<QString> patientNameString() const;
    // The charge's number, "-" in stock.
    QString transactionNumberString() const;
    // "KR<row ID>   Created On: …   By: …".
    std::optional<QString> createdString() const;
    // The record number, then "Modified On: <date @ time>" when the unit was
    // changed and "Modified By: <staff label>" when the user name is a staff
    // member's, two blanks apart.
    QString modifiedString() const;

    QVariant valueForKey(const QString &key) const override;

protected:
    // The purchase price and the charge's amount as money texts; none
    // without a value.
    std::optional<AttributedString> stockPriceMoney() const;
    std::optional<AttributedString> salePriceMoney() const;
};
