/*
 * Turns one result of the package query into the values that the list's cells, sorting, search and
 * export ask for. The typed accessors read result() on each call and keep nothing of their own, so
 * they follow the row when its result changes, and they cope with a row that has no result. The
 * display strings, colours and button states are built on those accessors. valueForKey() offers
 * the same values by name and leaves other keys to the base class.
 */
#include "catalogue/PriceListPackageTableViewController_DataObject.h"

#include "catalogue/CatalogueRowTexts.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

using namespace CatalogueRowTexts;

// Reads the result handed in and not a row's own result(), so it needs no row object. A package
// without a row ID gives none.
std::optional<qint64> PriceListPackageTableViewController_DataObject::rowIDForResult(
    const CorvanSummarizedPriceListPackageDataResult &result)
{
    if (result.priceListPackage.rowID)
        return *result.priceListPackage.rowID;
    return std::nullopt;
}

// Returns a copy, which the caller may keep after the row's result has changed.
std::optional<CorvanPriceListPackage>
PriceListPackageTableViewController_DataObject::corvanPriceListPackage() const
{
    return result() ? std::optional(result()->priceListPackage) : std::nullopt;
}

// None has two causes here, a row without a result and a package without a name, and callers can't
// tell them apart.
std::optional<QString> PriceListPackageTableViewController_DataObject::corvanPriceListPackageName() const
{
    return result() ? result()->priceListPackage.name : std::nullopt;
}

std::optional<QString>
PriceListPackageTableViewController_DataObject::unaccentedCorvanPriceListPackageName() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(corvanPriceListPackageName());
}

// A row without a result gets the placeholder too. A name that is present but empty is returned as
// it is.
QString PriceListPackageTableViewController_DataObject::priceListPackageGroupNameString() const
{
    if (result() && result()->priceListPackageGroup.name)
        return *result()->priceListPackageGroup.name;
    return text("selectGroupingTitle");
}

// Built from the displayed string, so a package without a group is folded under the placeholder
// text and still has a value for this key.
std::optional<QString>
PriceListPackageTableViewController_DataObject::unaccentedPriceListPackageGroupNameString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(priceListPackageGroupNameString());
}

std::optional<Decimal> PriceListPackageTableViewController_DataObject::grandTotal() const
{
    return result() ? result()->grandTotal : std::nullopt;
}

// Tests whether a total exists, not its amount: a total of 0 is formatted as money, and only a
// missing one gives the text.
QString PriceListPackageTableViewController_DataObject::grandTotalString() const
{
    const std::optional<Decimal> total = grandTotal();
    if (!total)
        return text("noChargesFound");
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefix("total"), total).string();
}

QColor PriceListPackageTableViewController_DataObject::nameFontColor() const
{
    return dimmedUnless(corvanPriceListPackageName().has_value());
}

QColor PriceListPackageTableViewController_DataObject::grandTotalFontColor() const
{
    return dimmedUnless(grandTotal().has_value());
}

// Both conditions must hold to show the button: a selected row without the right gives true, and
// so does an unselected row with it.
bool PriceListPackageTableViewController_DataObject::editButtonHidden() const
{
    return !(isSelected() && canEditOfficePriceList());
}

// Unlike the edit button, this doesn't depend on the selection.
bool PriceListPackageTableViewController_DataObject::groupButtonEnabled() const
{
    return canEditOfficePriceList();
}

// Keys are compared exactly, case included, so a renamed accessor must keep its key here or its
// users fall through to the base class.
QVariant PriceListPackageTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("corvanPriceListPackageName"))
        return textValue(corvanPriceListPackageName());
    if (key == QLatin1String("unaccentedCorvanPriceListPackageName"))
        return textValue(unaccentedCorvanPriceListPackageName());
    if (key == QLatin1String("priceListPackageGroupNameString"))
        return priceListPackageGroupNameString();
    if (key == QLatin1String("unaccentedPriceListPackageGroupNameString"))
        return textValue(unaccentedPriceListPackageGroupNameString());
    // Hands out the number itself, so that 9 can be ordered before 10; the formatted text has a
    // key of its own.
    if (key == QLatin1String("grandTotal")) {
        const std::optional<Decimal> total = grandTotal();
        return total ? QVariant::fromValue(*total) : QVariant();
    }
    if (key == QLatin1String("grandTotalString"))
        return grandTotalString();
    if (key == QLatin1String("nameFontColor"))
        return colorValue(nameFontColor());
    if (key == QLatin1String("grandTotalFontColor"))
        return colorValue(grandTotalFontColor());
    if (key == QLatin1String("editButtonHidden"))
        return editButtonHidden();
    if (key == QLatin1String("groupButtonEnabled"))
        return groupButtonEnabled();
    return KRDataObjectOf::valueForKey(key);
}

// A missing ID or name becomes an empty string, which keeps the three columns in place. The total
// is the display text, prefix included.
std::optional<QStringList> PriceListPackageTableViewController_DataObject::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()),
                        corvanPriceListPackageName().value_or(QString()), grandTotalString()};
}
