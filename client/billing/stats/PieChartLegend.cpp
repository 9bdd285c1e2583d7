/*
 * Draws the legend column and works out how tall it must be at a given width. Measuring, painting
 * and linesOfEntry all wrap through layOut, so the height that heightForWidth answers is the one
 * paintEvent fills. The entries are the only state kept: replacing them or changing the font asks
 * for a new geometry and a repaint, and each pass builds its text layouts anew.
 */
#include "billing/stats/PieChartLegend.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

// Added below each entry, the last one too, by both heightForWidth and paintEvent; the two have to
// agree.
constexpr int EntrySpacing = 4;
constexpr int MarkerGap = 7;
// The widest the column asks for, in average characters: longer labels
// wrap rather than take the pie's room.
constexpr int PreferredCharacters = 28;

} // namespace

PieChartLegend::PieChartLegend(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pieChartLegend"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // QScrollArea looks at this flag of the policy when it sizes a resizable widget that has no
    // layout; without it the wrapped height would not be asked for.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

PieChartLegend::~PieChartLegend() = default;

void PieChartLegend::setEntries(const QList<Entry> &entries)
{
    m_entries = entries;
    updateGeometry();
    update();
}

int PieChartLegend::markerSize() const
{
    // Follows the font but stays at 8 or more: an ascent of 15 gives 13, an ascent of 9 gives 8.
    return qMax(8, fontMetrics().ascent() - 2);
}

int PieChartLegend::textLeft() const
{
    return markerSize() + MarkerGap;
}

qreal PieChartLegend::layOut(QTextLayout &layout, int width) const
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFont(font());
    // With a marker of 13 and the gap of 7, a width of 80 leaves 60 for text; a legend narrower
    // than 20 still gets a line width of 1.
    const qreal lineWidth = qMax(1, width - textLeft());
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

QStringList PieChartLegend::linesOfEntry(qsizetype index, int width) const
{
    QStringList lines;
    if (index < 0 || index >= m_entries.size())
        return lines;
    const QString &label = m_entries[index].label;
    QTextLayout layout(label);
    layOut(layout, width);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines << label.mid(line.textStart(), line.textLength());
    }
    return lines;
}

int PieChartLegend::heightForWidth(int width) const
{
    qreal height = 0;
    for (const Entry &entry : m_entries) {
        QTextLayout layout(entry.label);
        // A label lower than its square still takes the square's height. Texts 16 and 32 high with
        // a marker of 13 need 16 + 4 + 32 + 4 = 56.
        height += qMax<qreal>(layOut(layout, width), markerSize()) + EntrySpacing;
    }
    return int(std::ceil(height));
}

QSize PieChartLegend::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (const Entry &entry : m_entries)
        widest = qMax(widest, metrics.horizontalAdvance(entry.label));
    // With text starting at 20 and an average character of 7, the cap is 196: a label 50 wide asks
    // for 72, one 400 wide for 218 and wraps.
    const int width = textLeft() + qMin(widest, metrics.averageCharWidth() * PreferredCharacters) + 2;
    return {width, heightForWidth(width)};
}

QSize PieChartLegend::minimumSizeHint() const
{
    const int width = textLeft() + fontMetrics().averageCharWidth() * 8;
    return {width, 0};
}

void PieChartLegend::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int marker = markerSize();
    const QColor text = palette().color(QPalette::WindowText);
    qreal top = 0;
    for (const Entry &entry : m_entries) {
        QTextLayout layout(entry.label);
        const qreal height = qMax<qreal>(layOut(layout, width()), marker);
        const qreal ascent = layout.lineCount() > 0 ? layout.lineAt(0).ascent() : marker;
        painter.setPen(Qt::NoPen);
        painter.setBrush(entry.color);
        // The square stands on the first line's baseline: an ascent of 15 and a marker of 13 put
        // it 2 below the entry's top.
        painter.drawRect(QRectF(0, top + ascent - marker, marker, marker));
        painter.setPen(text);
        layout.draw(&painter, QPointF(textLeft(), top));
        top += height + EntrySpacing;
    }
}

void PieChartLegend::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
}
