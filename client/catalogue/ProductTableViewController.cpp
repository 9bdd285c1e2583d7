#include "catalogue/ProductTableViewController.h"

#include "access/CorvanQueries.h"
#include "catalogue/LocalizedProductNamePanelController.h"
#include "catalogue/LocalizedProductNameTableViewController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"

#include <QCollator>

#include <algorithm>

ProductTableViewController::ProductTableViewController(QObject *parent)
    : CatalogueListOf(parent)
{
    // Products are added through the catalogue's product list.
    setShowAddButton(false);
}

ProductTableViewController::~ProductTableViewController() = default;

void ProductTableViewController::refreshInterface()
{
    CatalogueListOf::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    if (!queries) {
        setViewQuery(std::shared_ptr<QDQuery>());
        m_priceListItems = {};
        m_itemsByProduct.clear();
        return;
    }
    if (m_onlyNotOnPriceList && m_priceListIDToIgnore)
        setViewQuery(queries->typedSummarizedProductDataWithProductNotInPriceList(*m_priceListIDToIgnore));
    else
        setViewQuery(queries->typedSummarizedProductData());
    priceListItemsChanged();
}

void ProductTableViewController::setShowOnlyProductsNotOnPriceList(bool show)
{
    if (m_onlyNotOnPriceList == show)
        return;
    m_onlyNotOnPriceList = show;
    refreshInterface();
}

void ProductTableViewController::setPriceListIDToIgnore(std::optional<qint32> priceListID)
{
    if (m_priceListIDToIgnore == priceListID)
        return;
    m_priceListIDToIgnore = priceListID;
    if (m_onlyNotOnPriceList)
        refreshInterface();
}

void ProductTableViewController::setShowProductPriceListItemTableViewData(bool show)
{
    if (m_showPriceListItems == show)
        return;
    m_showPriceListItems = show;
    priceListItemsChanged();
    flagsChanged();
}

void ProductTableViewController::priceListItemsChanged()
{
    CorvanQueries *queries = queriesInstance();
    if (!m_showPriceListItems || !queries) {
        m_priceListItems = {};
        m_itemsByProduct.clear();
        return;
    }
    // One query of every priced item for the whole list, handed to the rows
    // by product: no query per row.
    m_priceListItems = queries->typedPriceListItemTableViewData();
    m_priceListItems.onUpdate(this, [this](const auto &rows, const QDError &) {
        QHash<qint64, ProductTableViewController_DataObject::PriceListItems> byProduct;
        for (const auto &row : rows)
            if (row->product.rowID)
                byProduct[*row->product.rowID].append(row);
        QCollator collator;
        collator.setNumericMode(true);
        for (auto &items : byProduct)
            std::stable_sort(items.begin(), items.end(), [&collator](const auto &a, const auto &b) {
                return collator.compare(a->priceList.name.value_or(QString()),
                                        b->priceList.name.value_or(QString()))
                       < 0;
            });
        m_itemsByProduct = std::move(byProduct);
        flagsChanged();
    });
    m_priceListItems.start();
}

void ProductTableViewController::applyFlags(ProductTableViewController_DataObject &row) const
{
    CatalogueListOf::applyFlags(row);
    row.setShowProductPriceListItemTableViewData(m_showPriceListItems);
    const std::optional<qint64> rowID = row.rowID();
    row.setCorvanPriceListItemTableViewDataResults(
        m_showPriceListItems && rowID ? m_itemsByProduct.value(*rowID)
                                      : ProductTableViewController_DataObject::PriceListItems());
}

void ProductTableViewController::loadSortButton()
{
    ShortcutListSupport::fillSortButton(this, controls().sortButton,
                                        {{"nameLabel", "unaccentedCorvanProductName", true},
                                         {"codeLabel", "unaccentedCorvanProductCode", true},
                                         {"rowIDLabel", "rowID", false}});
}

QList<Predicate> ProductTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates = [] {
        QList<Predicate> list;
        for (const char *key : {"nameString", "codeString", "localizedProductString"})
            list << Predicate::comparison(
                Predicate::Expression::keyPath(QString::fromLatin1(key)), Predicate::Like,
                Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive);
        return list;
    }();
    return templates;
}

std::optional<CorvanProduct> ProductTableViewController::selectedProduct() const
{
    const std::shared_ptr<KRDataObject> row = selectedDataObject();
    return row ? cast(row)->corvanProduct() : std::nullopt;
}

QList<KRTableColumn> ProductTableViewController::columnsForFlags() const
{
    QList<KRTableColumn> columns = {
        {QStringLiteral("name"), ShortcutListSupport::text(this, "nameLabel"), QStringLiteral("nameString")},
        {QStringLiteral("code"), ShortcutListSupport::text(this, "codeLabel"), QStringLiteral("codeString")}};
    if (showLocalizationString())
        columns.append({QStringLiteral("localized"), ShortcutListSupport::text(this, "languageLabel"),
                        QStringLiteral("localizedProductString")});
    if (m_showPriceListItems)
        columns.append({QStringLiteral("priceLists"), ShortcutListSupport::text(this, "priceListLabel"),
                        QStringLiteral("priceListsString")});
    return columns;
}

QStringList ProductTableViewController::multiLineKeys() const
{
    QStringList keys;
    if (showLocalizationString())
        keys << QStringLiteral("localizedProductString");
    if (m_showPriceListItems)
        keys << QStringLiteral("priceListsString");
    return keys;
}

void ProductTableViewController::showLocalizationPanel(QWidget *sender)
{
    std::shared_ptr<KRDataObject> row = dataObjectRepresentingTableRowViewOrSubview(sender);
    if (!row)
        row = selectedDataObject();
    if (!sender || !row || !row->rowID() || cast(row)->localizationButtonHidden())
        return;
    auto *panel = KRWindowController::sharedInstance<LocalizedProductNamePanelController>();
    panel->localizedProductNameTableViewController()->setCurrentProduct(cast(row)->corvanProduct());
    panel->runModalSheetForWindow(sender->window());
}
