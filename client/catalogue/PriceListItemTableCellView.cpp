/*
 * Paints a price-list item as a header of text columns with a picture and, below it, one line per
 * package that holds the item. Size hint, painting and hit testing take their rectangles from the
 * same measuring methods, so a change of layout belongs there and not in paint() alone. The line
 * buttons are painted and are no widgets: editorEvent() finds the one under the mouse by its
 * rectangle and hands the action to the package summary controller, which is created when first
 * needed.
 */
#include "catalogue/PriceListItemTableCellView.h"

#include "catalogue/PriceListItemPackageSummaryTableViewController.h"
#include "catalogue/PriceListItemPackageSummaryTableViewController_DataObject.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListText.h"
#include "catalogue/SummaryLineButtons.h"
#include "uilists/KRDataSourceArrayController.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

using Row = PriceListItemTableCellView::Row;

// The header's columns share its width in these parts: product, charges,
// total, comment.
constexpr int ColumnParts[] = {30, 25, 17, 28};
// Must stay the sum of ColumnParts (30 + 25 + 17 + 28), or the columns no longer share out the
// header's width.
constexpr int AllParts = 100;
// Between a line's texts and its buttons.
constexpr int ButtonSpacing = 4;

std::shared_ptr<Row> rowAt(const QModelIndex &index)
{
    // An index of another kind of model, or a row of another type, gives null; the callers then
    // fall back to the plain delegate.
    const auto *model = qobject_cast<const KRDataSourceArrayController *>(index.model());
    const std::shared_ptr<KRDataObject> object = model ? model->dataObjectAtRow(index.row()) : nullptr;
    return std::dynamic_pointer_cast<Row>(object);
}

struct LineTexts
{
    QString packageName;
    QString units;
};

// The texts of one package line, as the package summary words them.
LineTexts lineTexts(const Row &row, int line)
{
    // A data object made just for this call words the line, so that the painted texts and those of
    // the package list cannot differ. The line must be in range, as at() does not allow for any
    // other.
    PriceListItemPackageSummaryTableViewController_DataObject texts;
    texts.setDataResult(row.corvanSummarizedPriceListPackageItemDataResults().at(line));
    return {texts.packageName(), texts.unitsString()};
}

bool showsPackages(const Row &row)
{
    return row.showSummarizedPriceListPackageItemData();
}

} // namespace

PriceListItemTableCellView::PriceListItemTableCellView(QObject *parent)
    : QStyledItemDelegate(parent)
{
    setFont(QApplication::font());
}

PriceListItemTableCellView::~PriceListItemTableCellView()
{
    // The summary is no child of this cell: its view goes with it.
    if (m_summary) {
        // The view is reached through the controller, so it has to be deleted first.
        delete m_summary->view();
        delete m_summary;
    }
}

void PriceListItemTableCellView::setFont(const QFont &font)
{
    m_font = font;
    // The bold font is derived from the plain one, so both change together; measuring and painting
    // use the pair.
    m_boldFont = font;
    m_boldFont.setBold(true);
}

PriceListItemPackageSummaryTableViewController *
PriceListItemTableCellView::priceListItemPackageSummaryTableViewController()
{
    if (!m_summary) {
        // Created without a parent, which is why the destructor deletes it.
        m_summary = ::create<PriceListItemPackageSummaryTableViewController>();
        m_summary->setShowAddButton(false);
        m_summary->setShowCloseButton(false);
    }
    return m_summary;
}

QList<PriceListItemTableCellView::Column> PriceListItemTableCellView::columns(const Row &row) const
{
    // The duration goes on a second line under the product's name; only the first line is bold.
    // The comment is trimmed so that one made of blanks counts as empty and adds no height.
    const std::optional<QString> duration = row.durationString();
    return {{duration ? row.productName() + QLatin1Char('\n') + *duration : row.productName(), true},
            {row.multilineChargesString().value_or(QString())},
            {row.totalAmountString(), false, Qt::AlignRight},
            {row.multilineCommentString().value_or(QString()).trimmed()}};
}

QList<QRect> PriceListItemTableCellView::columnRects(const QRect &header) const
{
    const int columnCount = int(std::size(ColumnParts));
    // The gaps come off before the width is shared out. With 601 pixels to share, the first three
    // columns get 180, 150 and 102, each rounded down, and the last takes the remaining 169. A
    // header narrower than its gaps shares 0 instead of a negative width.
    const int shared = std::max(0, header.width() - ColumnSpacing * (columnCount - 1));
    QList<QRect> rects;
    int left = header.left();
    for (int column = 0; column < columnCount; ++column) {
        // The last column ends at the header's edge, whatever the rounding.
        const int width = column + 1 == columnCount ? std::max(0, header.right() + 1 - left)
                                                    : shared * ColumnParts[column] / AllParts;
        QRect rect(left, header.top(), width, header.height());
        // The product's name stands right of its picture.
        if (column == 0)
            rect.setLeft(std::min(rect.right(), rect.left() + PictureSize + PictureSpacing));
        rects << rect;
        // Moves on by the column's full width, not by that of rect, so the room kept for the
        // picture does not shift the other columns.
        left += width + ColumnSpacing;
    }
    return rects;
}

int PriceListItemTableCellView::columnHeight(const Column &column, int width) const
{
    if (column.text.isEmpty())
        return 0;
    // A column may have been squeezed to no width; wrapping is then measured at one pixel.
    const int w = std::max(1, width);
    QString rest = column.text;
    int height = 0;
    if (column.boldFirstLine) {
        // The bold first line and the rest are measured apart and added, just as paint() draws
        // them one below the other. For a name with a duration that is the bold height of the name
        // plus the plain height of the duration. The 100000 only leaves the wrapped text ample
        // height.
        const QString first = column.text.section(QLatin1Char('\n'), 0, 0);
        height +=
            QFontMetrics(m_boldFont).boundingRect(QRect(0, 0, w, 100000), Qt::TextWordWrap, first).height();
        rest = column.text.section(QLatin1Char('\n'), 1);
        if (rest.isEmpty())
            return height;
    }
    return height
           + QFontMetrics(m_font).boundingRect(QRect(0, 0, w, 100000), Qt::TextWordWrap, rest).height();
}

int PriceListItemTableCellView::headerHeight(const Row &row, int cellWidth) const
{
    // Only the widths of this rectangle matter here, so its height can be 0.
    const QRect header(SideMargin, TopMargin, std::max(1, cellWidth - 2 * SideMargin), 0);
    const QList<QRect> rects = columnRects(header);
    const QList<Column> texts = columns(row);
    // The header is at least as high as the picture or one line of text, even when all columns are
    // empty.
    int height = std::max(QFontMetrics(m_font).height(), PictureSize);
    for (int column = 0; column < texts.size(); ++column)
        height = std::max(height, columnHeight(texts.at(column), rects.at(column).width()));
    // The top margin is included: packageAreaRect() adds this value to the cell's top, while
    // paint() subtracts the margin again to get the header's own height.
    return TopMargin + height;
}

int PriceListItemTableCellView::lineHeight() const
{
    // A table row of the package list and its spacing: room for a button.
    return QFontMetrics(m_font).height() + 10;
}

int PriceListItemTableCellView::packageTableHeight(const Row &row) const
{
    if (!showsPackages(row))
        return 0;
    // With a font 16 pixels high a line takes 26, so three packages take 78.
    return int(row.corvanSummarizedPriceListPackageItemDataResults().size()) * lineHeight();
}

int PriceListItemTableCellView::estimatedViewHeightForDataObject(const Row &row, int cellWidth) const
{
    // These parts must add up to the bottom of packageAreaRect() plus the bottom margin, or the
    // last line is cut off. The area's title counts even without packages, since it is painted
    // then too.
    int height = headerHeight(row, cellWidth);
    if (showsPackages(row))
        height += PackageAreaSpacing + QFontMetrics(m_boldFont).height() + packageTableHeight(row);
    return height + BottomMargin;
}

QString PriceListItemTableCellView::priceListPackageButtonTitle(const Row &row)
{
    return PriceListText::text(row.corvanSummarizedPriceListPackageItemDataResults().isEmpty()
                                   ? "addToPriceListPackageTitle"
                                   : "priceListPackageLabel");
}

QRect PriceListItemTableCellView::packageAreaRect(const Row &row, const QRect &cellRect) const
{
    const int top = cellRect.top() + headerHeight(row, cellRect.width()) + PackageAreaSpacing;
    return QRect(cellRect.left() + SideMargin, top, cellRect.width() - 2 * SideMargin,
                 QFontMetrics(m_boldFont).height() + packageTableHeight(row));
}

QRect PriceListItemTableCellView::lineRect(const Row &row, const QRect &cellRect, int line) const
{
    // A line that is not shown or not in range gives an empty rectangle instead of one outside the
    // area.
    if (!showsPackages(row) || line < 0
        || line >= row.corvanSummarizedPriceListPackageItemDataResults().size())
        return {};
    const QRect area = packageAreaRect(row, cellRect);
    return QRect(area.left(), area.top() + QFontMetrics(m_boldFont).height() + line * lineHeight(),
                 area.width(), lineHeight());
}

QRect PriceListItemTableCellView::actionRect(const Row &row, const QRect &cellRect, int line,
                                             LineAction action) const
{
    // paint() takes the empty rectangle as a sign that the texts may use the whole line.
    if (!m_showsLineActions)
        return {};
    // The action is cast to a button here and back in editorEvent(), so both enumerations must
    // keep the same order.
    return SummaryLineButtons::rect(lineRect(row, cellRect, line), m_font,
                                    SummaryLineButtons::Button(action));
}

void PriceListItemTableCellView::performLineAction(const Row &row, int line, LineAction action, QWidget *view,
                                                   const QRect &anchor)
{
    // A result in the list may be empty as well, so it is checked before it is dereferenced.
    const auto &lines = row.corvanSummarizedPriceListPackageItemDataResults();
    if (line < 0 || line >= lines.size() || !lines.at(line))
        return;
    const CorvanPriceListPackageItem &item = lines.at(line)->priceListPackageItem;
    PriceListItemPackageSummaryTableViewController *summary =
        priceListItemPackageSummaryTableViewController();
    switch (action) {
    case ShowPackage:
        summary->showPriceListPackageItem(item, view, anchor);
        break;
    case EditPackageItem:
        summary->editPriceListPackageItem(item, view, anchor);
        break;
    case DeletePackageItem:
        // The braces copy the item into a list of its own, and the summary asks before it deletes.
        summary->confirmAndPermanentlyDeleteCorvanPriceListPackageItems({item});
        break;
    }
}

QSize PriceListItemTableCellView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const std::shared_ptr<Row> row = rowAt(index);
    if (!row)
        return QStyledItemDelegate::sizeHint(option, index);
    // The texts wrap, so the height holds only for the width given in option; a new width needs a
    // new hint.
    return {option.rect.width(), estimatedViewHeightForDataObject(*row, option.rect.width())};
}

void PriceListItemTableCellView::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    const std::shared_ptr<Row> row = rowAt(index);
    if (!row) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The style draws just the panel with its selection colours; the row's texts are painted
    // below, so the default text is dropped.
    background.text.clear();
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, option.widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;
    const QColor textColor = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // The clip keeps long texts out of the neighbouring rows. It ends with the restore() at the
    // bottom, so no return may come in between.
    painter->save();
    painter->setClipRect(option.rect);

    // The header: the item's texts side by side, each wrapped in its column.
    const QRect header(option.rect.left() + SideMargin, option.rect.top() + TopMargin,
                       option.rect.width() - 2 * SideMargin,
                       headerHeight(*row, option.rect.width()) - TopMargin);
    const QList<QRect> rects = columnRects(header);
    const QList<Column> texts = columns(*row);
    if (const QImage picture = row->productImage(); !picture.isNull()) {
        // The picture keeps its proportions and is centred in its square: one of 200 by 100 fills
        // the width, takes half the height and starts a quarter of the side below the top.
        const QSize shown = picture.size().scaled(PictureSize, PictureSize, Qt::KeepAspectRatio);
        const QRect place(header.left() + (PictureSize - shown.width()) / 2,
                          header.top() + (PictureSize - shown.height()) / 2, shown.width(), shown.height());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(place, picture);
    }
    painter->setPen(textColor);
    for (int column = 0; column < texts.size(); ++column) {
        const Column &text = texts.at(column);
        QRect rect = rects.at(column);
        QString rest = text.text;
        if (text.boldFirstLine) {
            const QString first = text.text.section(QLatin1Char('\n'), 0, 0);
            painter->setFont(m_boldFont);
            // A product without a name reads "name not set", dimmed.
            const QColor dimmed = column == 0 && !selected ? row->productNameFontColor() : QColor();
            // An invalid colour means that the name is painted as usual. In a selected row dimming
            // is left out, so the text keeps the highlight's own colour.
            painter->setPen(dimmed.isValid() ? dimmed : textColor);
            QRect used;
            painter->drawText(rect, int(text.alignment) | Qt::AlignTop | Qt::TextWordWrap, first, &used);
            painter->setPen(textColor);
            // The rest starts on the pixel row below what the first line really used, however
            // often it wrapped; bottom() is still inside that line, hence the 1.
            rect.setTop(used.bottom() + 1);
            rest = text.text.section(QLatin1Char('\n'), 1);
        }
        painter->setFont(m_font);
        painter->drawText(rect, int(text.alignment) | Qt::AlignTop | Qt::TextWordWrap, rest);
    }

    if (showsPackages(*row)) {
        // The package area: its title, then one line per package with its
        // buttons.
        const QRect area = packageAreaRect(*row, option.rect);
        const QFontMetrics bold(m_boldFont);
        painter->setFont(m_boldFont);
        painter->drawText(QRect(area.left(), area.top(), area.width(), bold.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, priceListPackageButtonTitle(*row));
        // Asked once per painting and used for every line.
        const bool mayEdit = PriceListItemTableViewController::canEditOfficePriceList(false);
        const QFontMetrics metrics(m_font);
        const int count = int(row->corvanSummarizedPriceListPackageItemDataResults().size());
        for (int line = 0; line < count; ++line) {
            const QRect lineArea = lineRect(*row, option.rect, line);
            // Shades every second line (1, 3 and so on), but not in a selected row, where it would
            // cover the highlight.
            if (line % 2 == 1 && !selected)
                painter->fillRect(lineArea, palette.color(QPalette::AlternateBase));
            const LineTexts words = lineTexts(*row, line);
            const QRect show = actionRect(*row, option.rect, line, ShowPackage);
            // The line is laid out from the right. If the show button starts at 300, the units end
            // at 292, and when they are 40 wide they start at 252; the name gets what is left
            // after an indent of 12 and the column gap, and is shortened to fit. Without buttons
            // the units end at the line's edge.
            const int textRight = show.isEmpty() ? lineArea.right() + 1 : show.left() - 2 * ButtonSpacing;
            const int unitsWidth = metrics.horizontalAdvance(words.units);
            const QRect units(textRight - unitsWidth, lineArea.top(), unitsWidth, lineArea.height());
            const QRect name(lineArea.left() + 12, lineArea.top(),
                             std::max(0, units.left() - ColumnSpacing - lineArea.left() - 12),
                             lineArea.height());
            painter->setFont(m_font);
            painter->setPen(textColor);
            painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(words.packageName, Qt::ElideRight, name.width()));
            painter->drawText(units, Qt::AlignRight | Qt::AlignVCenter, words.units);
            if (m_showsLineActions)
                SummaryLineButtons::paint(painter, option, m_font, lineArea, mayEdit);
        }
    }
    painter->restore();
}

bool PriceListItemTableCellView::editorEvent(QEvent *event, QAbstractItemModel *model,
                                             const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress
        && event->type() != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // The cast is valid because only the three mouse event types get past the check above.
    auto *mouse = static_cast<QMouseEvent *>(event);
    // The shared pointer keeps the row alive while an action runs, even if the model lets go of it
    // meanwhile.
    const std::shared_ptr<Row> row = rowAt(index);
    if (!row || mouse->button() != Qt::LeftButton || !showsPackages(*row))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const QPoint at = mouse->position().toPoint();
    const bool mayEdit = PriceListItemTableViewController::canEditOfficePriceList(false);
    const int count = int(row->corvanSummarizedPriceListPackageItemDataResults().size());
    // Where no buttons are painted, none can be hit, so the loop is skipped and the click goes to
    // the base class.
    for (int line = 0; line < count && m_showsLineActions; ++line) {
        const QRect lineArea = lineRect(*row, option.rect, line);
        const std::optional<SummaryLineButtons::Button> button =
            SummaryLineButtons::buttonAt(lineArea, m_font, at);
        if (!button)
            continue;
        // A press or double click on a button is the button's, not the
        // row's; a disabled button takes the click and does nothing.
        if (event->type() == QEvent::MouseButtonRelease && (*button == SummaryLineButtons::Show || mayEdit)) {
            // The button's rectangle is in the viewport's coordinates, so the popover gets the
            // viewport and not the list as its view. If the widget is no item view, null is passed
            // and showing and editing do nothing.
            auto *list = qobject_cast<const QAbstractItemView *>(option.widget);
            performLineAction(*row, line, LineAction(*button), list ? list->viewport() : nullptr,
                              SummaryLineButtons::rect(lineArea, m_font, *button));
        }
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
