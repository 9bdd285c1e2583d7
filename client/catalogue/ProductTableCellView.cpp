/*
 * Draws and hit-tests the price-list column of the product table, and hands the other columns to
 * the base row view. Paint, size hint and mouse handling each start from priceListRowAt, which
 * yields the row object or null; null means the base class does the work. The rectangles are
 * computed afresh from the cell's rectangle and m_font whenever they are needed, and painting and
 * clicking use the same functions, so a button reacts where it was drawn. A click on a line's
 * button goes to the item summary, which is created on demand, while the add button goes back to
 * the product list.
 */
#include "catalogue/ProductTableCellView.h"

#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListText.h"
#include "catalogue/ProductPriceListItemSummaryTableViewController.h"
#include "catalogue/ProductTableViewController.h"
#include "catalogue/ProductTableViewController_DataObject.h"
#include "catalogue/SummaryLineButtons.h"
#include "uilists/KRDataSourceArrayController.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

using Row = ProductTableCellView::Row;

// Room around the add button's title, and between a line's texts and its
// buttons.
constexpr int ButtonPadding = 14;
constexpr int ButtonSpacing = 4;

struct LineTexts
{
    QString priceListName;
    QString total;
};

// The texts of one item line, as the item summary words them.
LineTexts lineTexts(const Row &row, int line)
{
    // A temporary data object does the wording, so the line follows that class's formatting
    // without a copy of it here. The line must be a valid index, which the loop in paint ensures.
    PriceListItemTableViewController_DataObject texts;
    texts.setDataResult(row.corvanPriceListItemTableViewDataResults().at(line));
    return {texts.priceListName(), texts.totalAmountString()};
}

} // namespace

ProductTableCellView::ProductTableCellView(ProductTableViewController *list, QWidget *table)
    : KRTableRowView(table)
    , m_list(list)
{
    // The application font only stands in until the list sets its table's font.
    setFont(QApplication::font());
}

ProductTableCellView::~ProductTableCellView()
{
    // The summary is no child of this cell: its view goes with it.
    if (m_summary) {
        // The summary is created without a parent, so it must be deleted here. Both deletes go
        // through the QPointer: were the summary already gone, it would read null and nothing
        // would be deleted twice.
        delete m_summary->view();
        delete m_summary;
    }
}

// Line heights, button widths and hit areas all derive from m_font, but nothing here repaints or
// measures the rows again. Set the font before the table first asks for sizes, as the list does
// when it loads its view.
void ProductTableCellView::setFont(const QFont &font)
{
    m_font = font;
    m_boldFont = font;
    m_boldFont.setBold(true);
}

ProductPriceListItemSummaryTableViewController *
ProductTableCellView::productPriceListItemSummaryTableViewController()
{
    // The summary serves only for its popovers and its delete, so its own add and close buttons
    // are switched off. It is made once and then reused for every line of every row.
    if (!m_summary) {
        m_summary = ::create<ProductPriceListItemSummaryTableViewController>();
        m_summary->setShowAddButton(false);
        m_summary->setShowCloseButton(false);
    }
    return m_summary;
}

// Decides whether a cell gets the special drawing. It gives null for another column, a foreign
// model, a different row type, a list already destroyed, and a row whose price lists are hidden.
// The column is found by its identifier because its position moves: it is column 2 normally and
// column 3 when the localized names are shown.
std::shared_ptr<Row> ProductTableCellView::priceListRowAt(const QModelIndex &index) const
{
    if (!m_list || index.column() < 0 || index.column() >= m_list->columns().size()
        || m_list->columns().at(index.column()).identifier != QLatin1String("priceLists"))
        return nullptr;
    const auto *model = qobject_cast<const KRDataSourceArrayController *>(index.model());
    const std::shared_ptr<KRDataObject> object = model ? model->dataObjectAtRow(index.row()) : nullptr;
    const auto row = std::dynamic_pointer_cast<Row>(object);
    return row && row->showProductPriceListItemTableViewData() ? row : nullptr;
}

int ProductTableCellView::lineHeight() const
{
    // A font 16 pixels high gives lines of 26 pixels.
    return QFontMetrics(m_font).height() + 10;
}

// With lines of 26 pixels, two items need 4 + 3 * 26 + 10 = 92 pixels, and a product on no price
// list needs 4 + 26 + 10 = 40 for the button alone.
int ProductTableCellView::estimatedViewHeightForDataObject(const Row &row) const
{
    if (!row.showProductPriceListItemTableViewData())
        return 0;
    // The lines, then the add button on a line of its own.
    return TopMargin + int(row.corvanPriceListItemTableViewDataResults().size() + 1) * lineHeight()
           + BottomMargin;
}

QString ProductTableCellView::priceListButtonTitle(const Row &row)
{
    return PriceListText::text(row.corvanPriceListItemTableViewDataResults().isEmpty() ? "addToPriceListTitle"
                                                                                       : "priceListLabel");
}

// The line equal to the item count is accepted on purpose: it is the add button's line, below the
// items. Anything beyond it, or negative, gives an empty rectangle.
QRect ProductTableCellView::lineRect(const Row &row, const QRect &cellRect, int line) const
{
    if (!row.showProductPriceListItemTableViewData() || line < 0
        || line > row.corvanPriceListItemTableViewDataResults().size())
        return {};
    return QRect(cellRect.left() + SideMargin, cellRect.top() + TopMargin + line * lineHeight(),
                 std::max(0, cellRect.width() - 2 * SideMargin), lineHeight());
}

QRect ProductTableCellView::actionRect(const Row &row, const QRect &cellRect, int line,
                                       LineAction action) const
{
    // Shuts out the add button's line, which lineRect would accept but which has no item buttons.
    if (line >= row.corvanPriceListItemTableViewDataResults().size())
        return {};
    // The cast goes by number, so LineAction and SummaryLineButtons::Button must keep the same
    // order.
    return SummaryLineButtons::rect(lineRect(row, cellRect, line), m_font,
                                    SummaryLineButtons::Button(action));
}

QRect ProductTableCellView::addButtonRect(const Row &row, const QRect &cellRect) const
{
    const QRect lineArea = lineRect(row, cellRect, int(row.corvanPriceListItemTableViewDataResults().size()));
    if (lineArea.isEmpty())
        return {};
    // The width follows the current title, so the button changes size when the first item arrives
    // or the last one goes. It is capped at the line's width, and two pixels stay free above and
    // below.
    const int width = QFontMetrics(m_font).horizontalAdvance(priceListButtonTitle(row)) + 2 * ButtonPadding;
    return QRect(lineArea.left(), lineArea.top() + 2, std::min(width, lineArea.width()),
                 lineArea.height() - 4);
}

void ProductTableCellView::performLineAction(const Row &row, int line, LineAction action, QWidget *view,
                                             const QRect &anchor)
{
    const auto &lines = row.corvanPriceListItemTableViewDataResults();
    // Besides the range, an empty entry in the results is turned away before its item is read.
    if (line < 0 || line >= lines.size() || !lines.at(line))
        return;
    const CorvanPriceListItem &item = lines.at(line)->priceListItem;
    ProductPriceListItemSummaryTableViewController *summary =
        productPriceListItemSummaryTableViewController();
    switch (action) {
    case ShowItem:
        summary->showPriceListItem(item, view, anchor);
        break;
    case EditItem:
        summary->editPriceListItem(item, view, anchor);
        break;
    case DeleteItem:
        // The summary asks the user and shows refusals itself, so its answer is not needed here.
        summary->confirmAndPermanentlyDeleteCorvanPriceListItems({item});
        break;
    }
}

void ProductTableCellView::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base class fills in the text first; clearing it before that call would have no effect.
    KRTableRowView::initStyleOption(option, index);
    // The price lists are drawn as lines with their buttons, not as text.
    if (priceListRowAt(index)) {
        option->text.clear();
        option->features &= ~QStyleOptionViewItem::HasDisplay;
    }
}

QSize ProductTableCellView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only the height is special: the width passes through as the table gave it.
    const std::shared_ptr<Row> row = priceListRowAt(index);
    if (!row)
        return KRTableRowView::sizeHint(option, index);
    return {option.rect.width(), estimatedViewHeightForDataObject(*row)};
}

void ProductTableCellView::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const std::shared_ptr<Row> row = priceListRowAt(index);
    if (!row) {
        KRTableRowView::paint(painter, option, index);
        return;
    }
    // The row's background, selection and hover, as every cell of the row
    // has them; initStyleOption leaves the column's text out.
    KRTableRowView::paint(painter, option, index);
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;
    // A selected row takes the highlighted text colour only when isDarkPalette agrees; otherwise
    // it keeps the normal text colour.
    const QColor textColor =
        palette.color(selected && isDarkPalette(palette) ? QPalette::HighlightedText : QPalette::Text);
    // The painter is shared with the cells drawn after this one, so its clip, pen and fonts are
    // restored at the end. The clip keeps lines inside the cell when the row is lower than its
    // price lists need.
    painter->save();
    painter->setClipRect(option.rect);
    const QFontMetrics metrics(m_font);
    const bool mayEdit = PriceListItemTableViewController::canEditOfficePriceList(false);
    const int count = int(row->corvanPriceListItemTableViewDataResults().size());
    for (int line = 0; line < count; ++line) {
        const QRect lineArea = lineRect(*row, option.rect, line);
        const LineTexts words = lineTexts(*row, line);
        const QRect show = actionRect(*row, option.rect, line, ShowItem);
        // The total gets its space first and the name takes what is left. With the line starting
        // at 106, the show button at 240 and a total 50 wide, the texts end at 232, the total
        // starts at 182 and the name has 182 - 10 - 106 = 66 pixels. The clamps keep widths from
        // going negative in a narrow cell.
        const int textRight = std::max(lineArea.left(), show.left() - 2 * ButtonSpacing);
        const int totalWidth = metrics.horizontalAdvance(words.total);
        const QRect total(std::max(lineArea.left(), textRight - totalWidth), lineArea.top(),
                          std::min(totalWidth, textRight - lineArea.left()), lineArea.height());
        const QRect name(lineArea.left(), lineArea.top(),
                         std::max(0, total.left() - ColumnSpacing - lineArea.left()), lineArea.height());
        painter->setPen(textColor);
        painter->setFont(m_boldFont);
        // Shortened with the bold font's metrics, since the name is drawn bold and would overrun
        // its space if measured with the normal font.
        painter->drawText(
            name, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(m_boldFont).elidedText(words.priceListName, Qt::ElideRight, name.width()));
        painter->setFont(m_font);
        painter->drawText(total, Qt::AlignRight | Qt::AlignVCenter, words.total);
        SummaryLineButtons::paint(painter, option, m_font, lineArea, mayEdit);
    }
    QStyleOptionButton add;
    add.rect = addButtonRect(*row, option.rect);
    add.text = priceListButtonTitle(*row);
    add.fontMetrics = metrics;
    add.palette = palette;
    add.state = QStyle::State_Raised;
    // A product without a row ID cannot be put on a price list yet, so its button is drawn
    // disabled even for a user who may edit.
    if (mayEdit && row->rowID())
        add.state |= QStyle::State_Enabled;
    style->drawControl(QStyle::CE_PushButton, &add, painter, option.widget);
    painter->restore();
}

// Returning true keeps a click from the table's usual handling. Only left-button events on a
// button of the price-list area are taken; clicks on the texts or the space between go to the base
// class.
bool ProductTableCellView::editorEvent(QEvent *event, QAbstractItemModel *model,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress
        && event->type() != QEvent::MouseButtonDblClick)
        return KRTableRowView::editorEvent(event, model, option, index);
    auto *mouse = static_cast<QMouseEvent *>(event);
    const std::shared_ptr<Row> row = priceListRowAt(index);
    if (!row || mouse->button() != Qt::LeftButton)
        return KRTableRowView::editorEvent(event, model, option, index);
    // The position and option.rect share the viewport's coordinates, so the rectangles found here
    // can also serve as popover anchors within that viewport.
    const QPoint at = mouse->position().toPoint();
    const bool release = event->type() == QEvent::MouseButtonRelease;
    auto *list = qobject_cast<const QAbstractItemView *>(option.widget);
    QWidget *view = list ? list->viewport() : nullptr;
    const bool mayEdit = PriceListItemTableViewController::canEditOfficePriceList(false);
    const int count = int(row->corvanPriceListItemTableViewDataResults().size());
    for (int line = 0; line < count; ++line) {
        const QRect lineArea = lineRect(*row, option.rect, line);
        const std::optional<SummaryLineButtons::Button> button =
            SummaryLineButtons::buttonAt(lineArea, m_font, at);
        if (!button)
            continue;
        // A press or double click on a button is the button's, not the
        // row's; a disabled button takes the click and does nothing.
        if (release && (*button == SummaryLineButtons::Show || mayEdit))
            performLineAction(*row, line, LineAction(*button), view,
                              SummaryLineButtons::rect(lineArea, m_font, *button));
        return true;
    }
    const QRect add = addButtonRect(*row, option.rect);
    // The press is taken as well, and so is a click while the button is disabled, so that neither
    // reaches the row below.
    if (add.contains(at)) {
        if (release && mayEdit && m_list)
            if (const std::optional<CorvanProduct> product = row->corvanProduct())
                m_list->showPriceListItemEntryPopover(*product, view, add);
        return true;
    }
    return KRTableRowView::editorEvent(event, model, option, index);
}
