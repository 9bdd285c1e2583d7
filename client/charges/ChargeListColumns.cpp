#include "charges/ChargeListColumns.h"

#include "access/CorvanQueries.h"
#include "money/MoneyCalculator.h"
#include "results/CorvanPriceListItemsAssociatedResult.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewController.h"
#include "uilists/ListActionRow.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QPushButton>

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

UnitButtons addUnitButtons(ListActionRow &row)
{
    UnitButtons buttons;
    buttons.edit = row.addButton("editChargeButton");
    buttons.stepDown = row.addButton("stepUnitsDownButton");
    buttons.stepDown->setText(QStringLiteral("\u2212"));
    buttons.stepUp = row.addButton("stepUnitsUpButton");
    buttons.stepUp->setText(QStringLiteral("+"));
    for (QPushButton *button : {buttons.stepDown, buttons.stepUp})
        button->setFixedWidth(button->sizeHint().height() + 8);
    return buttons;
}

std::shared_ptr<KRDataObject> rowOfSender(const KRTableViewController &list, const QWidget *sender)
{
    if (!sender)
        return nullptr;
    std::shared_ptr<KRDataObject> object = list.dataObjectRepresentingTableRowViewOrSubview(sender);
    return object ? object : list.onlySelectedDataObject();
}

std::optional<QList<PackageItem>> itemsOfPackage(CorvanQueries *queries,
                                                 const CorvanPriceListPackage &package)
{
    QDError error;
    const auto results =
        queries ? CorvanQueryAdditions(*queries).priceListItemsAssociatedWithPriceListPackageIDResults(
            package.rowID, &error)
                : std::nullopt;
    if (!results) {
        CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
        return std::nullopt;
    }
    QList<PackageItem> items;
    for (const auto &result : *results) {
        const std::optional<qint32> units = result->priceListPackageItem.units;
        items.append({result->priceListItem, units ? std::optional<qint64>(*units) : std::nullopt,
                      result->productName});
    }
    return items;
}

} // namespace ChargeListColumns
