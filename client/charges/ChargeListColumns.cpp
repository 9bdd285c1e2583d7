#include "charges/ChargeListColumns.h"

#include "money/MoneyCalculator.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewController.h"

namespace ChargeListColumns {

void setColumns(KRTableViewController &list, int totalWidth)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const auto text = [strings](const char *key) {
        return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
    };
    list.setColumns(
        {{QStringLiteral("product"), text("productLabel"), QStringLiteral("productName")},
         {QStringLiteral("charges"), text("unitChargeLabel"), QStringLiteral("multilineChargesString")},
         {QStringLiteral("total"), text("total"), QStringLiteral("multilineUnitsAndTotalString")},
         {QStringLiteral("comment"), text("commentLabel"), QStringLiteral("multilineCommentString")}});
    list.tableView()->setColumnWidth(0, 170);
    list.tableView()->setColumnWidth(1, 170);
    list.tableView()->setColumnWidth(2, totalWidth);
}

std::optional<qint32> feeTypeForProduct(const CorvanProduct &product)
{
    if (!product.type)
        return std::nullopt;
    return *product.type == 2 ? 1 : 2;
}

std::optional<Decimal> officeRateForTaxStatus(int tax, const std::optional<qint32> &status)
{
    if (status.value_or(0) == 0)
        return std::nullopt;
    const MoneyCalculator &money = MoneyCalculator::sharedMoneyCalculator();
    return tax == 1 ? money.defaultTax1Rate() : money.defaultTax2Rate();
}

} // namespace ChargeListColumns
