/*
 * Measures and paints the header from GridView's column groups and passes double clicks on to its
 * delegate. preferredHeight stacks the date band, the notes band and the column labels; GridView
 * reads it when it resizes the document and sizes this widget from it. drawHeader asks the same
 * helpers for the band heights, so measuring and painting have to stay in step. Labels and notes
 * are read afresh at each paint, but a change in their number of lines needs a document resize
 * before the header's height follows.
 */
#include "calendar/GridTopView.h"

#include "calendar/GridView.h"
#include "scheduling/GridViewColors.h"
#include "text/LocalizedStrings.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>
#include <cmath>

namespace {

// Each line of the text cut to the width with an ellipsis at its end.
QString elidedLines(const QString &text, const QFontMetricsF &metrics, double width)
{
    // Each line is elided by itself, so a long first line does not cost the text its later ones,
    // and the line count stays as measured.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, width);
    return lines.join(QLatin1Char('\n'));
}

// Lines of a label: one per "\n".
int gridRulerLineCount(const QString &text)
{
    // An empty text still counts as one line, so a column without a label keeps its row.
    return int(text.count(QLatin1Char('\n'))) + 1;
}

} // namespace

GridTopView::GridTopView(GridView *gridView)
    : QWidget(gridView)
    , m_gridView(gridView)
{
    // The header paints its whole area (its background first), so a scroll
    // moves its pixels and paints only the strip that comes into view.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    const QFontMetricsF metrics(GridViewColors::gridViewGridLabelFont());
    // The height comes from the font alone; the sample text only decides the width.
    m_labelSize = QSizeF(metrics.horizontalAdvance(QStringLiteral("My")), metrics.height());
}

QString GridTopView::notesPlaceholder()
{
    return LocalizedStrings::sharedInstance()->lowercaseCommentLabel();
}

QFont GridTopView::notesFont() const
{
    return GridViewColors::gridViewGridLabelFont();
}

double GridTopView::groupLabelHeight() const
{
    QStyleOptionHeader option;
    option.initFrom(this);
    // initFrom fills in the widget's own font metrics, so the label font's must be set after it.
    // drawHeader keeps the same order, for the rectangle too.
    option.fontMetrics = QFontMetrics(GridViewColors::gridViewGridLabelFont());
    option.text = QStringLiteral("My");
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this).height();
}

double GridTopView::bestGroupNotesCellHeight() const
{
    if (!m_gridView->showsGroupNotes())
        return 0;
    const double lineHeight = QFontMetricsF(notesFont()).height();
    int lines = 1; // the empty cell, which shows the placeholder
    for (const std::shared_ptr<GridColumnGroup> &group : m_gridView->gridColumnGroups())
        if (!group->notes.isEmpty())
            lines = std::max(lines, gridRulerLineCount(group->notes));
    // With a line height of 14.4, notes of three lines give 43.2, rounded up to 44, plus 2 for the
    // one-point inset at top and bottom that drawHeader leaves around the text.
    return std::ceil(lines * lineHeight) + 2;
}

double GridTopView::preferredHeight() const
{
    const double lineHeight = m_labelSize.height();
    double labels = lineHeight;
    // The tallest label of any group sets the height for all, so the columns share one band. Only
    // line breaks add height; a line too wide for its column is elided instead.
    for (const std::shared_ptr<GridColumnGroup> &group : m_gridView->gridColumnGroups())
        for (const std::shared_ptr<GridColumn> &column : group->gridColumns)
            labels = std::max(labels, std::ceil(gridRulerLineCount(column->label) * lineHeight));
    return labels + groupLabelHeight() + bestGroupNotesCellHeight();
}

void GridTopView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const double offset = m_gridView->scrollOffset().x();
    // The painter moves left by the scroll offset and the dirty rectangle moves right by it, so
    // both are in content coordinates and the intersection tests below hold at any scroll
    // position.
    painter.translate(-offset, 0);
    drawHeader(painter, QRectF(event->rect()).translated(offset, 0));
}

void GridTopView::drawHeader(QPainter &painter, const QRectF &dirty)
{
    const double labelHeight = groupLabelHeight();
    const double notesHeight = bestGroupNotesCellHeight();
    const double height = this->height();
    const double columnWidth = m_gridView->columnWidth();
    const double spacing = GridViewColors::gridViewGroupSpacing;
    const double preferred = preferredHeight();
    painter.fillRect(dirty, GridViewColors::gridTopViewBackgroundColor());
    const QFont labelFont = GridViewColors::gridViewGridLabelFont();
    const QList<std::shared_ptr<GridColumnGroup>> &groups = m_gridView->gridColumnGroups();
    double left = 0;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const GridColumnGroup &group = *groups[g];
        const double width = m_gridView->groupWidth(group);
        // The bands start one point before the group and are one point wider, so they take in the
        // pixel column of the line at the group's left edge.
        const double x = left - 1;

        // The date, in the style's header look.
        const QRectF labelRect(x, -1, width + 1, labelHeight);
        if (labelRect.intersects(dirty)) {
            QStyleOptionHeader option;
            option.initFrom(this);
            option.rect = labelRect.toAlignedRect();
            // A date wider than its group (a week in a small window) keeps
            // its start.
            option.text = elidedLines(group.label, QFontMetricsF(labelFont), width - 6);
            option.textAlignment = Qt::AlignCenter;
            option.position = QStyleOptionHeader::Middle;
            option.fontMetrics = QFontMetrics(labelFont);
            // The style may change the painter's state; restoring it keeps that out of the drawing
            // that follows.
            painter.save();
            painter.setFont(labelFont);
            style()->drawControl(QStyle::CE_Header, &option, &painter, this);
            painter.restore();
        }

        // The notes band, closed by a line at its bottom.
        if (notesHeight > 0) {
            const QRectF notesRect(x, labelHeight - 1, width + 1, notesHeight);
            if (notesRect.intersects(dirty)) {
                painter.fillRect(notesRect, GridViewColors::gridtopViewNotesBackgroundColor());
                painter.setFont(notesFont());
                QColor color = GridViewColors::gridtopViewNotesLabelColor();
                QString text = group.notes;
                if (text.isEmpty()) {
                    text = notesPlaceholder();
                    color.setAlphaF(0.45f);
                }
                painter.setPen(color);
                const QRectF inner = notesRect.adjusted(2, 1, -2, -1);
                painter.drawText(inner, Qt::AlignHCenter | Qt::AlignTop,
                                 elidedLines(text, QFontMetricsF(notesFont()), inner.width()));
            }
            const double y = std::floor(labelHeight - 1 + notesHeight);
            // Both ends are rounded down and the width is taken from the rounded ends, so the line
            // covers whole points: x = -1 and width 200.5 give a line from -1 to 200.
            painter.fillRect(QRectF(std::floor(x), y, std::floor(x + width + 1) - std::floor(x), 1),
                             GridViewColors::gridViewMediumGridColor());
        }

        // The column labels, centred, one line per line of the label.
        painter.setFont(labelFont);
        // The notes band may have left its own font and pen in the painter, so both are set again
        // for each group.
        painter.setPen(GridViewColors::gridTopViewLabelColor());
        for (qsizetype i = 0; i < group.gridColumns.size(); ++i) {
            const QRectF columnRect(x + double(i) * columnWidth, labelHeight + notesHeight, columnWidth,
                                    height - labelHeight);
            // A line wider than a narrow column (a week's) keeps its start
            // and ends in an ellipsis rather than being cut at both sides.
            if (columnRect.intersects(dirty))
                painter.drawText(columnRect, Qt::AlignHCenter | Qt::AlignTop,
                                 elidedLines(group.gridColumns[i]->label, QFontMetricsF(labelFont),
                                             columnRect.width() - 2));
        }

        // The group's left line: the 2-point line between two dates, or the
        // first column's edge.
        if (x > 0) {
            const double centre = x + 1 - (spacing + 1) / 2;
            const double half = GridViewColors::gridViewGroupLineWidth / 2;
            painter.fillRect(QRectF(centre - half, 0, 2 * half, preferred),
                             GridViewColors::gridViewDarkGridColor());
        } else {
            painter.fillRect(QRectF(x, 0, 1, preferred), GridViewColors::gridViewMediumGridColor());
        }
        // Other groups are closed by the left line of the next one; the last has no next one and
        // draws its own right edge.
        if (g == groups.size() - 1)
            painter.fillRect(QRectF(x + width, 0, 1, preferred), GridViewColors::gridViewMediumGridColor());
        // This step must match the one in GridView's minXForColumn and gridColumnAtX, or the
        // header would drift from the columns and clicks would name the wrong one.
        left += width + spacing;
    }
}

void GridTopView::mousePressEvent(QMouseEvent *event)
{
    // QWidget passes a double click event on to mousePressEvent by default, so the second press is
    // counted here as well.
    m_clicks.press(event);
}

void GridTopView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF point = event->position();
    // The release decides: letting go outside the header cancels the double click, and any count
    // other than 2 does nothing.
    if (!rect().contains(point.toPoint()) || m_clicks.count() != 2)
        return;
    GridViewDelegate *delegate = m_gridView->delegate();
    if (!delegate)
        return;
    const double x = point.x() + m_gridView->scrollOffset().x();
    // With the grid scrolled by 300, a click at 50 looks up x = 350. In the gap between groups or
    // past the last column the lookup gives null, and the delegate is still called with it.
    delegate->gridViewColumnHeaderDoubleClicked(m_gridView, m_gridView->gridColumnAtX(x));
}
