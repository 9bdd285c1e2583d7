#include "uilists/KRTableRowView.h"

#include "uilists/KRTableView.h"

#include <QApplication>
#include <QCache>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <optional>

namespace {

// A cell's text laid out once for its font, width and options: a list
// repaints the same texts on every scroll, selection and update, and shaping
// them again each time is most of the cost of drawing a row.
struct LayoutKey
{
    QString text;
    // The font itself: its key() is a string written on each call.
    QFont font;
    QSize size;
    int wrapMode = 0;
    int alignment = 0;
    int direction = 0;
    // The selection's drawing, which the style's text rectangle may follow.
    int selection = 0;
    bool operator==(const LayoutKey &other) const = default;
};

size_t qHash(const LayoutKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, qHash(key.font), key.size.width(), key.size.height(), key.wrapMode,
                      key.alignment, key.direction, key.selection);
}

struct LaidOutText
{
    QTextLayout layout;
    // Where the layout is drawn, from the cell's top left corner; none when
    // the style would elide or cut the text (it then draws the cell).
    std::optional<QPointF> position;
};

QCache<LayoutKey, LaidOutText> &laidOutTexts()
{
    // Some screens' worth of cells; the least recently drawn go first.
    static QCache<LayoutKey, LaidOutText> cache(4000);
    return cache;
}

// Lays the text out as the common style's item painting does: in the
// style's text rectangle less its margins, each line as wide as that, drawn
// from the top of the block aligned in the rectangle. The position is kept
// only when that painting would draw the text whole (no line wider than the
// rectangle and, line after line, the next one still fitting below).
void layOut(LaidOutText &laidOut, const QStyleOptionViewItem &cell, const QStyle *style,
            const QWidget *widget, Qt::Alignment alignment, bool wrap)
{
    const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget)
                               .translated(-cell.rect.topLeft())
                               .adjusted(textMargin, 0, -textMargin, 0);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    option.setTextDirection(cell.direction);
    option.setAlignment(alignment);
    laidOut.layout.setText(cell.text);
    laidOut.layout.setFont(cell.font);
    laidOut.layout.setTextOption(option);
    laidOut.layout.setCacheEnabled(true);
    qreal height = 0;
    qreal widest = 0;
    bool nextFits = true;
    laidOut.layout.beginLayout();
    for (QTextLine line = laidOut.layout.createLine(); line.isValid(); line = laidOut.layout.createLine()) {
        if (height > 0 && height + line.height() > textRect.height())
            nextFits = false;
        line.setLineWidth(textRect.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    laidOut.layout.endLayout();
    if (textRect.width() <= 0 || widest > textRect.width() || !nextFits || height > textRect.height())
        return;
    const QRect layoutRect = QStyle::alignedRect(Qt::LayoutDirectionAuto, cell.displayAlignment,
                                                 laidOut.layout.boundingRect().size().toSize(), textRect);
    if (layoutRect.top() < textRect.top())
        return;
    laidOut.position = QPointF(textRect.x(), layoutRect.top());
}

// The cell's text laid out, when the cached layout can draw it: a plain
// text cell (no icon or check box) under the Fusion style, not being edited,
// its text shown whole. Null leaves the cell to the style.
const LaidOutText *wholeLaidOutText(const QStyleOptionViewItem &cell, const QStyle *style,
                                    const QWidget *widget)
{
    // A selection the style draws behind the text alone needs the text's
    // rectangle, which the style takes from the text.
    const bool selectionBehindText = (cell.state & QStyle::State_Selected) && !cell.showDecorationSelected;
    if (cell.text.isEmpty() || (cell.state & QStyle::State_Editing) || selectionBehindText
        || (cell.features & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator))
        || qstrcmp(style->metaObject()->className(), "QFusionStyle") != 0)
        return nullptr;
    const bool wrap = cell.features & QStyleOptionViewItem::WrapText;
    const Qt::Alignment alignment = QStyle::visualAlignment(cell.direction, cell.displayAlignment);
    const LayoutKey key {cell.text,
                         cell.font,
                         cell.rect.size(),
                         wrap ? 1 : 0,
                         int(cell.displayAlignment),
                         int(cell.direction),
                         (cell.state & QStyle::State_Selected ? 1 : 0)
                             | (cell.showDecorationSelected ? 2 : 0)};
    LaidOutText *laidOut = laidOutTexts().object(key);
    if (!laidOut) {
        laidOut = new LaidOutText;
        layOut(*laidOut, cell, style, widget, alignment, wrap);
        laidOutTexts().insert(key, laidOut);
    }
    return laidOut->position ? laidOut : nullptr;
}

} // namespace

void KRTableRowView::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const bool selected = cell.state & QStyle::State_Selected;
    const auto *table = qobject_cast<const KRTableView *>(parent());
    const bool mouseOver = table && table->mouseOverRow() == index.row();
    const bool dark = isDarkPalette(cell.palette);

    if (selected && !dark) {
        painter->fillRect(cell.rect, selectionColor());
        // The texts keep their own colours on the fill.
        cell.state &= ~QStyle::State_Selected;
    } else if (mouseOver && !selected) {
        QColor wash = cell.palette.color(QPalette::Highlight);
        wash.setAlphaF(0.12f);
        painter->fillRect(cell.rect, wash);
    }
    cell.state &= ~QStyle::State_MouseOver;
    cell.state &= ~QStyle::State_HasFocus;
    const QWidget *widget = cell.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const LaidOutText *text = wholeLaidOutText(cell, style, widget);
    if (!text) {
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        return;
    }
    // The cell without its text (nothing to draw but a selection the style
    // draws or a background of the cell's own), then the text from its
    // layout in the style's colour.
    if ((cell.state & QStyle::State_Selected) || cell.backgroundBrush.style() != Qt::NoBrush) {
        QStyleOptionViewItem withoutText(cell);
        withoutText.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &withoutText, painter, widget);
    }
    const QPalette::ColorGroup group = colorGroup(cell.state);
    painter->save();
    painter->setPen(cell.palette.color(group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                  : QPalette::Text));
    text->layout.draw(painter, cell.rect.topLeft() + *text->position);
    painter->restore();
}

QPalette::ColorGroup KRTableRowView::colorGroup(QStyle::State state)
{
    if (!(state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

bool KRTableRowView::isDarkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor KRTableRowView::selectionColor()
{
    QColor teal(48, 176, 199);
    teal.setAlphaF(0.8f);
    return teal;
}

QRectF KRTableRowView::separatorRect(const QRectF &rowRect)
{
    return QRectF(rowRect.x(), rowRect.y() + rowRect.height() - 1.0, rowRect.width(), 1.0);
}

QColor SeparatorPainter::lineColor(const QPalette &palette)
{
    if (!KRTableRowView::isDarkPalette(palette))
        return QColor::fromRgbF(0.8f, 0.8f, 0.8f, 1.0f);
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const auto mix = [](float from, float to) { return from + (to - from) * 0.25f; };
    return QColor::fromRgbF(mix(base.redF(), text.redF()), mix(base.greenF(), text.greenF()),
                            mix(base.blueF(), text.blueF()), 1.0f);
}

void SeparatorPainter::paint(QPainter *painter, const QRectF &rect, const QPalette &palette)
{
    if (rect.isEmpty())
        return;
    const QColor line = lineColor(palette);
    QColor clear = line;
    clear.setAlphaF(0.0f);
    QLinearGradient gradient(rect.left(), 0.0, rect.right(), 0.0);
    gradient.setStops({{0.0, clear}, {0.35, line}, {0.65, line}, {1.0, clear}});
    painter->fillRect(rect, gradient);
}
