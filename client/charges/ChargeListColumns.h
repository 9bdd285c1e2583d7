#pragma once

#include "records/CorvanPriceListItem.h"
#include "records/CorvanPriceListPackage.h"
#include "records/CorvanProduct.h"
#include "support/Decimal.h"

#include <QList>

#include <memory>
#include <optional>

class CorvanQueries;
class KRDataObject;
class KRTableViewController;
class ListActionRow;
class QPushButton;
class QWidget;

// What the lists of charges being entered agree on: their four columns
// (product, charges, units and total, comment) and the values a new charge
// starts from.
namespace ChargeListColumns {

// Sets the four columns in the current language; the units-and-total
// column is totalWidth wide.
void setColumns(KRTableViewController &list, int totalWidth);
// A service is charged as "Fee: Service", anything else as "Fee: Item";
// none for a product without a type.
std::optional<qint32> feeTypeForProduct(const CorvanProduct &product);
// The office's rate at the moment an item is added, for a tax the item
// charges (a later change of the office rate leaves the charge as it is);
// none for a tax it does not.
std::optional<Decimal> officeRateForTaxStatus(int tax, const std::optional<qint32> &status);

// The edit button and the two unit steppers of an entry list, added to its
// action row in that order and named for the tests; the steppers are as
// narrow as they are high.
struct UnitButtons
{
    QPushButton *edit = nullptr;
    QPushButton *stepDown = nullptr;
    QPushButton *stepUp = nullptr;
};
UnitButtons addUnitButtons(ListActionRow &row);

// The row a button or cell acts on: the row holding the sender, else the
// one selected row (the buttons below the table); none without a sender.
std::shared_ptr<KRDataObject> rowOfSender(const KRTableViewController &list, const QWidget *sender);

// A package's price-list items with the units the package gives each (none
// where it gives none) and their products' names as the same read gave them,
// so that the rows made of them are complete at once; none, after the
// no-connection alert, when they could not be read.
struct PackageItem
{
    CorvanPriceListItem item;
    std::optional<qint64> units;
    std::optional<QString> productName;
};
std::optional<QList<PackageItem>> itemsOfPackage(CorvanQueries *queries,
                                                 const CorvanPriceListPackage &package);

} // namespace ChargeListColumns
