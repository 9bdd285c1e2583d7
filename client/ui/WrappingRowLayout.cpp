/*
 * Lays widgets out from left to right and starts a new line when the next one does not fit.
 * arrange does the work in two steps: it sorts the items into lines, then stacks the lines and, if
 * asked, places their items. heightForWidth runs it only to measure and setGeometry runs it to
 * place, so both follow the same breaks. Stretches have no width of their own and share what a
 * line leaves over.
 */
#include "ui/WrappingRowLayout.h"

#include <QSpacerItem>
#include <QWidget>

#include <algorithm>

WrappingRowLayout::WrappingRowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , m_horizontalSpacing(horizontalSpacing)
    , m_verticalSpacing(verticalSpacing)
{ }

WrappingRowLayout::~WrappingRowLayout()
{
    // The layout owns its items, and takeAt answers null once the list is empty, which ends the
    // loop. Deleting a widget's item leaves the widget itself alone.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrappingRowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

void WrappingRowLayout::insertWidget(int index, QWidget *widget)
{
    // A layout that adds its own items must do this itself: it makes the widget a child of the
    // widget being laid out.
    addChildWidget(widget);
    // An index out of range is clamped: -1 inserts at the front, one past the size appends.
    m_items.insert(std::clamp(index, 0, int(m_items.size())), new QWidgetItem(widget));
    invalidate();
}

void WrappingRowLayout::addStretch()
{
    // The spacer's zero size is deliberate input for arrange, which recognises it by spacerItem()
    // and works out its width per line.
    m_items.append(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    invalidate();
}

QLayoutItem *WrappingRowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int WrappingRowLayout::heightForWidth(int width) const
{
    // The height of 0 does no harm, as arrange uses only the left, top and width of the rectangle.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrappingRowLayout::minimumSize() const
{
    // The largest single item decides, not the sum, since each item can stand on a line of its
    // own.
    QSize size;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize WrappingRowLayout::sizeHint() const
{
    // The preferred size puts all widgets on one line: widths 80 and 120 with a spacing of 6 ask
    // for 206 plus margins.
    int width = 0;
    int height = 0;
    bool first = true;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty() || item->spacerItem())
            continue;
        width += item->sizeHint().width() + (first ? 0 : m_horizontalSpacing);
        height = std::max(height, item->sizeHint().height());
        first = false;
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void WrappingRowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Lays the items out line by line within rect (placing them only when
// asked) and answers the height used.
int WrappingRowLayout::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Line
    {
        QList<QLayoutItem *> items;
        int width = 0;
        int height = 0;
        int stretches = 0;
    };
    // Starts with one line, so last() is valid even for the first item.
    QList<Line> lines(1);
    for (QLayoutItem *item : m_items) {
        Line *line = &lines.last();
        // A spacer counts as empty: it is looked for first.
        if (item->spacerItem()) {
            line->items << item;
            ++line->stretches;
            continue;
        }
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint().expandedTo(item->minimumSize());
        // A wide item shrinks to the area but not below its minimum: with a hint of 300 and an
        // area of 200 it gets 200, or 240 if that is its minimum.
        const int width = std::min(hint.width(), std::max(area.width(), item->minimumSize().width()));
        const int needed = line->width + (line->width > 0 ? m_horizontalSpacing : 0) + width;
        // The first widget of a line stays there even when too wide. In an area of 200 with
        // spacing 10, two widgets of 90 need 190 and fit; a third of 50 would need 250 and breaks.
        if (line->width > 0 && needed > area.width()) {
            // A stretch just before the break goes along with what it
            // pushes to the right.
            QList<QLayoutItem *> carried;
            while (!line->items.isEmpty() && line->items.last()->spacerItem()) {
                carried.prepend(line->items.takeLast());
                --line->stretches;
            }
            lines.append(Line());
            // Fetched again because appending can move the lines in memory.
            line = &lines.last();
            line->items = carried;
            line->stretches = int(carried.size());
        }
        line->width += (line->width > 0 ? m_horizontalSpacing : 0) + width;
        line->height = std::max(line->height, hint.height());
        line->items << item;
    }
    int y = area.top();
    bool firstLine = true;
    for (const Line &line : lines) {
        // A line without height, such as one holding only stretches, takes neither height nor
        // spacing.
        if (line.height == 0)
            continue;
        if (!firstLine)
            y += m_verticalSpacing;
        firstLine = false;
        if (place) {
            const int spare = std::max(0, area.width() - line.width);
            int x = area.left();
            bool firstItem = true;
            for (QLayoutItem *item : line.items) {
                if (item->spacerItem()) {
                    // With 90 spare and two stretches each gets 45; a remainder of the division
                    // stays unused at the right.
                    x += spare / std::max(1, line.stretches);
                    continue;
                }
                if (!firstItem)
                    x += m_horizontalSpacing;
                firstItem = false;
                // Must repeat the size rule of the first step, or the items would not match the
                // line width that spare was reckoned from.
                const QSize hint = item->sizeHint().expandedTo(item->minimumSize());
                const int width = std::min(hint.width(), std::max(area.width(), item->minimumSize().width()));
                // Controls of one line share its middle.
                const int height = std::min(hint.height(), line.height);
                item->setGeometry(QRect(x, y + (line.height - height) / 2, width, height));
                x += width;
            }
        }
        y += line.height;
    }
    // y started below the top margin, so both margins are added back: two lines of 20, spacing 4
    // and margins of 5 give 54.
    return y - area.top() + contentsMargins().top() + contentsMargins().bottom();
}
