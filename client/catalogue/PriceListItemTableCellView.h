#pragma once

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QStyledItemDelegate>

#include <memory>

class PriceListItemPackageSummaryTableViewController;
class PriceListItemTableViewController_DataObject;

// A row of a price list's item list, painted: a header area with the
// item's texts side by side (product and duration, the charges, the total,
// the transaction type, collection and comment) and, below it while the row
// asks for it, the packages that hold the item under a title, one line each
// with the package's name, the units and the buttons to show the package,
// edit the package item or delete it.
//
// The cell measures its own height for a row at a width (the header's
// texts wrapped in their columns, one line per package, and a bottom margin
// of 10), so that a row grows with its packages; the list keeps each row's
// height in its row object. The line buttons act through one package
// summary that the cell keeps (its popovers, its confirmed delete), anchored
// at the button pressed.
class PriceListItemTableCellView : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using Row = PriceListItemTableViewController_DataObject;
    // In the order of SummaryLineButtons::Button.
    enum LineAction { ShowPackage, EditPackageItem, DeletePackageItem };

    // Inside the row's rectangle.
    static constexpr int SideMargin = 6;
    // The product's picture, left of its name.
    static constexpr int PictureSize = 32;
    static constexpr int PictureSpacing = 6;
    static constexpr int TopMargin = 4;
    static constexpr int ColumnSpacing = 10;
    // Between the header and the package area, and under the last area.
    static constexpr int PackageAreaSpacing = 3;
    static constexpr int BottomMargin = 10;

    explicit PriceListItemTableCellView(QObject *parent = nullptr);
    ~PriceListItemTableCellView() override;

    // The list's font, for drawing and measuring alike.
    void setFont(const QFont &font);
    // Whether the package lines offer their buttons (a list inside a picker
    // only picks).
    bool showsLineActions() const { return m_showsLineActions; }
    void setShowsLineActions(bool shows) { m_showsLineActions = shows; }

    // The header area's height for the row at the cell width.
    int headerHeight(const Row &row, int cellWidth) const;
    // One package line: a table row and its spacing.
    int lineHeight() const;
    // The package lines' height (lines × line height; 0 without lines or
    // while the row hides its packages).
    int packageTableHeight(const Row &row) const;
    // The whole row at the cell width.
    int estimatedViewHeightForDataObject(const Row &row, int cellWidth) const;
    // "Price List Package" while the row has a package line, else "Add To
    // Price List Package".
    static QString priceListPackageButtonTitle(const Row &row);
    // Where a line's button lies in a cell drawn in cellRect (empty when the
    // row shows no such line or the lines offer no buttons).
    QRect actionRect(const Row &row, const QRect &cellRect, int line, LineAction action) const;
    // Runs a line's action from a button at anchor within view.
    void performLineAction(const Row &row, int line, LineAction action, QWidget *view, const QRect &anchor);

    // Made on first use; its view is never shown.
    PriceListItemPackageSummaryTableViewController *priceListItemPackageSummaryTableViewController();

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    struct Column
    {
        QString text;
        bool boldFirstLine = false;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    QList<Column> columns(const Row &row) const;
    QList<QRect> columnRects(const QRect &header) const;
    int columnHeight(const Column &column, int width) const;
    QRect packageAreaRect(const Row &row, const QRect &cellRect) const;
    QRect lineRect(const Row &row, const QRect &cellRect, int line) const;

    QFont m_font;
    QFont m_boldFont;
    bool m_showsLineActions = true;
    QPointer<PriceListItemPackageSummaryTableViewController> m_summary;
};
