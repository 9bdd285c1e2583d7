#pragma once

#include "catalogue/CatalogueSummaryListOf.h"
#include "catalogue/PriceListItemEditorPopoverController.h"
#include "catalogue/PriceListItemPickerPopoverController.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "records/CorvanPriceList.h"
#include "records/CorvanPriceListItem.h"
#include "records/CorvanProduct.h"
#include "results/CorvanPriceListItemTableViewDataResult.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;
class QRect;

// The price-list items of one product: one row per price list that offers
// it, with its unit charge, taxes and total. The rows follow the product's
// live query, or results a product list hands in. From a row the item is
// shown in the item picker, edited in its popover or deleted (after asking);
// the add button asks the product's list to put the product on another
// price list.
class ProductPriceListItemSummaryTableViewController
    : public CatalogueSummaryListOf<PriceListItemTableViewController_DataObject>
{
    Q_OBJECT
    Q_PROPERTY(QString priceListButtonTitle READ priceListButtonTitle NOTIFY visibleItemsChanged)

public:
    using Results = QList<std::shared_ptr<const CorvanPriceListItemTableViewDataResult>>;

    explicit ProductPriceListItemSummaryTableViewController(QObject *parent = nullptr);
    ~ProductPriceListItemSummaryTableViewController() override;

    void loadSortButton() override;

    const std::optional<CorvanProduct> &currentProduct() const { return m_currentProduct; }
    // With a stored product the rows follow its items' live query; without,
    // the list has no query of its own.
    void setCurrentProduct(const std::optional<CorvanProduct> &product);
    // Rows handed in instead of a query (a product list's results).
    const Results &corvanPriceListItemTableViewDataResults() const { return m_results; }
    void setCorvanPriceListItemTableViewDataResults(const Results &results);

    // "Price List" while a row shows, else "Add To Price List".
    QString priceListButtonTitle() const;
    // The price list of every row, in row order.
    QList<CorvanPriceList> priceLists() const;

    // Row actions; the row is the one holding the sender, else the
    // selected one.
    void showPriceListForMyRow(QWidget *sender);
    void editPriceListItemForMyRow(QWidget *sender);
    void deleteMyRow(QWidget *sender);
    // The same for an item, from a button at anchor within view (a line
    // of a product row).
    void showPriceListItem(const CorvanPriceListItem &item, QWidget *view, const QRect &anchor);
    void editPriceListItem(const CorvanPriceListItem &item, QWidget *view, const QRect &anchor);

    // Asks, then deletes; true only when the items went. Refusals (no right,
    // the database) are shown.
    bool confirmAndPermanentlyDeleteCorvanPriceListItems(const QList<CorvanPriceListItem> &items);
    // Deletes in order as one unit of work (inside a caller's transaction,
    // the caller commits); false at the first refusal, whose reason *error
    // receives, and nothing is deleted.
    bool permanentlyDeleteCorvanPriceListItems(const QList<CorvanPriceListItem> &items,
                                               QDError *error = nullptr);

    PriceListItemPickerPopoverController *priceListItemPickerPopover() const { return m_itemPicker; }
    PriceListItemEditorPopoverController *editorPopover() const { return m_editorPopover; }
    QPushButton *addButton() const { return m_addButton; }

signals:
    void currentProductChanged();
    // The add button, with itself as the sender.
    void addToPriceListPressed(QWidget *sender);

protected:
    void loadView() override;
    void followRecord(bool keep) override { setCurrentProduct(keep ? m_currentProduct : std::nullopt); }
    void retitle() override;
    const char *searchedKey() const override { return "priceListName"; }

private:
    std::optional<CorvanPriceListItem> itemForSender(QWidget *sender) const;
    void updateButtons() override;

    std::optional<CorvanProduct> m_currentProduct;
    Results m_results;
    QPointer<PriceListItemPickerPopoverController> m_itemPicker;
    QPointer<PriceListItemEditorPopoverController> m_editorPopover;
    QPushButton *m_addButton = nullptr;
};
