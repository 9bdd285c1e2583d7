#include "catalogue/InventoryTableViewController_DataObject.h"

#include "shortcuts/ShortcutListSupport.h"
#include "uistrings/KRDataToString.h"

namespace {

std::optional<QString> plain(const std::optional<AttributedString> &text)
{
    return text ? std::optional<QString>(text->string()) : std::nullopt;
}

} // namespace

std::optional<QString> InventoryTableViewController_DataObject::stockPriceString() const
{
    return plain(stockPriceAttrString());
}

std::optional<QString> InventoryTableViewController_DataObject::salePriceString() const
{
    return plain(salePriceAttrString());
}

std::optional<AttributedString> InventoryTableViewController_DataObject::previousBalanceAttrString() const
{
    if (!m_previousBalance)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(
        ShortcutListSupport::text(*this, "previousBalance") + QStringLiteral(": "), m_previousBalance);
}

std::optional<Decimal> InventoryTableViewController_DataObject::newBalance() const
{
    const std::optional<CorvanInventory> unit = inventory();
    if (!m_previousBalance || !unit || !unit->purchasePrice)
        return std::nullopt;
    return *m_previousBalance + *unit->purchasePrice;
}

std::optional<AttributedString> InventoryTableViewController_DataObject::newBalanceAttrString() const
{
    const std::optional<Decimal> balance = newBalance();
    if (!balance)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(
        ShortcutListSupport::text(*this, "newBalance") + QStringLiteral(": "), balance);
}

std::optional<QStringList> InventoryTableViewController_DataObject::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()),
                        dateString(),
                        productNameString().value_or(QString()),
                        stockPriceString().value_or(QString()),
                        supplierNameString().value_or(QString()),
                        removedByString().value_or(QString()),
                        removedOnString().value_or(QString()),
                        patientNameString().value_or(QString()),
                        transactionNumberString(),
                        salePriceString().value_or(QString())};
}

QVariant InventoryTableViewController_DataObject::valueForKey(const QString &key) const
{
    const auto optionalText = [](const std::optional<QString> &text) {
        return text ? QVariant(*text) : QVariant();
    };
    if (key == QLatin1String("stockPriceString"))
        return optionalText(stockPriceString());
    if (key == QLatin1String("salePriceString"))
        return optionalText(salePriceString());
    if (key == QLatin1String("previousBalanceAttrString"))
        return optionalText(plain(previousBalanceAttrString()));
    if (key == QLatin1String("newBalanceAttrString"))
        return optionalText(plain(newBalanceAttrString()));
    return InventoryRowOf::valueForKey(key);
}
