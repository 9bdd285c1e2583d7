#pragma once

#include "uilists/KRTableRowView.h"

#include <QFont>
#include <QPointer>
#include <QRect>

#include <memory>

class ProductPriceListItemSummaryTableViewController;
class ProductTableViewController;
class ProductTableViewController_DataObject;

// The price-list area of a product row, painted in the list's price-list
// column: one line per price-list item of the product (the price list's name
// and the item's total) with the buttons to show the item in the item picker,
// edit it or delete it, and under the lines the button that puts the product
// on another price list ("Add To Price List" while it is on none, "Price
// List" once it is on one). The other columns are painted as any list row.
//
// The cell measures the area's height (one line per item, the button and the
// margins), so that a row grows with its items. The buttons act through one
// item summary that the cell keeps (its popovers, its confirmed delete),
// anchored at the button pressed.
class ProductTableCellView : public KRTableRowView
{
    Q_OBJECT

public:
    using Row = ProductTableViewController_DataObject;
    // In the order of SummaryLineButtons::Button.
    enum LineAction { ShowItem, EditItem, DeleteItem };

    static constexpr int SideMargin = 6;
    static constexpr int TopMargin = 4;
    static constexpr int BottomMargin = 10;
    static constexpr int ColumnSpacing = 10;

    // Set as the item delegate of the list's table, its parent.
    ProductTableCellView(ProductTableViewController *list, QWidget *table);
    ~ProductTableCellView() override;

    void setFont(const QFont &font);

    // One item line: room for its buttons.
    int lineHeight() const;
    // The price-list area's height: its lines and the add button (0 while
    // the row hides its price lists).
    int estimatedViewHeightForDataObject(const Row &row) const;
    // "Price List" while the row has an item, else "Add To Price List".
    static QString priceListButtonTitle(const Row &row);
    // Where a line's button lies in a price-list cell drawn in cellRect
    // (empty when the row shows no such line).
    QRect actionRect(const Row &row, const QRect &cellRect, int line, LineAction action) const;
    // Where the add button lies (empty while the row hides its price lists).
    QRect addButtonRect(const Row &row, const QRect &cellRect) const;
    // Runs a line's action from a button at anchor within view.
    void performLineAction(const Row &row, int line, LineAction action, QWidget *view, const QRect &anchor);

    // Made on first use; its view is never shown.
    ProductPriceListItemSummaryTableViewController *productPriceListItemSummaryTableViewController();

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    // The row of a cell of the price-list column, else null.
    std::shared_ptr<Row> priceListRowAt(const QModelIndex &index) const;
    QRect lineRect(const Row &row, const QRect &cellRect, int line) const;

    QPointer<ProductTableViewController> m_list;
    QFont m_font;
    QFont m_boldFont;
    QPointer<ProductPriceListItemSummaryTableViewController> m_summary;
};
