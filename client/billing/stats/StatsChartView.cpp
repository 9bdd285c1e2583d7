/*
 * Colours the chart's texts from the widget palette and tells a press on a point from one beside
 * all points. The base class's press handling runs between the clearing and the reading of
 * m_pointPressed, so a series' slot has to call notePointPressed() directly within it, not through
 * a queued connection.
 */
#include "billing/stats/StatsChartView.h"

#include <QAbstractAxis>
#include <QAbstractBarSeries>
#include <QBarSet>
#include <QLegend>
#include <QMouseEvent>

StatsChartView::StatsChartView(QChart *chart, QWidget *parent)
    : QChartView(chart, parent)
{
    setRenderHint(QPainter::Antialiasing);
    // Covers the axes and series present now; those added later need another call.
    applyPaletteToChart();
}

void StatsChartView::applyPaletteToChart()
{
    if (!chart())
        return;
    const QColor text = palette().color(QPalette::WindowText);
    chart()->legend()->setLabelColor(text);
    for (QAbstractAxis *axis : chart()->axes())
        axis->setLabelsColor(text);
    // The values above the bars stand on the pane, not on the bars.
    for (QAbstractSeries *series : chart()->series())
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(series))
            for (QBarSet *set : bars->barSets())
                set->setLabelColor(text);
}

void StatsChartView::changeEvent(QEvent *event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyPaletteToChart();
}

void StatsChartView::mousePressEvent(QMouseEvent *event)
{
    // A flag left over from the previous press would hide a press beside the points.
    m_pointPressed = false;
    QChartView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && !m_pointPressed)
        emit pressedBesidePoints();
}
