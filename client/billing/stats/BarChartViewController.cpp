#include "billing/stats/BarChartViewController.h"

#include "billing/stats/StatsChartView.h"
#include "uistrings/IntAxisValueFormatter.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QLegend>

#include <algorithm>
#include <cmath>

BarChartViewController::BarChartViewController(QObject *parent)
    : StatsChartViewController(parent)
{ }

BarChartViewController::~BarChartViewController() = default;

void BarChartViewController::loadView()
{
    StatsChartViewController::loadView();
    view()->setObjectName(QStringLiteral("BarChartViewController"));
    // The data set's legend, under the chart at the left.
    QLegend *legend = chart()->legend();
    legend->setAlignment(Qt::AlignBottom);
    legend->setMarkerShape(QLegend::MarkerShapeRectangle);
    chart()->setTheme(QChart::ChartThemeLight);
    chart()->setBackgroundVisible(false);
    setPoints({});
}

void BarChartViewController::updateDataWithSearchResults(const KRDataObjectList &rows)
{
    QChart *chart = this->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    m_series = nullptr;
    m_set = nullptr;
    m_highlighted = -1;
    m_barOfPoint.clear();
    m_formatter = DataAxisValueFormatter();
    const QList<Point> points = pointsForRows(rows, maxNumberOfGraphedValues());
    setPoints(points);
    if (points.isEmpty())
        return;
    // Bars stand at their positions: from the first point's to the last's,
    // a position without a point is an empty bar labelled by its number.
    m_firstPosition = points.first().position;
    const int last = points.last().position;
    m_set = new QBarSet(QString());
    m_set->setSelectedColor(QColor(255, 149, 0));
    QStringList labels;
    QList<int> pointAt(last - m_firstPosition + 1, -1);
    for (qsizetype i = 0; i < points.size(); ++i) {
        m_formatter.addStringValue(points[i].label, points[i].position);
        pointAt[points[i].position - m_firstPosition] = int(i);
    }
    double top = 0;
    for (int position = m_firstPosition; position <= last; ++position) {
        const int point = pointAt[position - m_firstPosition];
        const double value = point >= 0 ? points[point].value : 0;
        m_set->append(value);
        top = std::max(top, value);
        labels << m_formatter.stringForValue(position);
    }
    m_barOfPoint.resize(points.size());
    for (qsizetype i = 0; i < points.size(); ++i)
        m_barOfPoint[i] = points[i].position - m_firstPosition;
    m_series = new QBarSeries;
    m_series->append(m_set);
    m_series->setBarWidth(0.9);
    m_series->setLabelsVisible(true);
    m_series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->setAnimationOptions(isAnimated() ? QChart::SeriesAnimations : QChart::NoAnimation);
    chart->setAnimationDuration(1650);
    chart->addSeries(m_series);
    auto *xAxis = new QBarCategoryAxis;
    xAxis->append(labels);
    xAxis->setGridLineVisible(false);
    // Names stand slanted rather than cut to their first letter.
    xAxis->setLabelsAngle(-90);
    chart->addAxis(xAxis, Qt::AlignBottom);
    m_series->attachAxis(xAxis);
    // 15% room above the top value for the value labels; counts are whole,
    // so the lines stand at whole steps, labelled as whole numbers.
    const double maximum = top > 0 ? top * 1.15 : 1;
    const double step = std::max(1.0, std::ceil(maximum / 7));
    // The same scale on both sides, the right one without grid lines.
    for (const Qt::Alignment side : {Qt::AlignLeft, Qt::AlignRight}) {
        auto *yAxis = new QCategoryAxis;
        yAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        yAxis->setStartValue(-step);
        for (double value = 0; value <= maximum; value += step)
            yAxis->append(IntAxisValueFormatter::stringForValue(value), value);
        yAxis->setRange(0, maximum);
        yAxis->setGridLineVisible(side == Qt::AlignLeft);
        chart->addAxis(yAxis, side);
        m_series->attachAxis(yAxis);
    }
    chartView()->applyPaletteToChart();
    connect(m_set, &QBarSet::pressed, this, [this](int bar) {
        const qsizetype point = m_barOfPoint.indexOf(bar);
        if (point < 0) {
            // An empty position is no point: as a press beside them.
            chartView()->notePointPressed();
            highlightPoint(-1);
            emit didSelectDataObject(this, nullptr);
            return;
        }
        pointPressed(int(point));
    });
}

QStringList BarChartViewController::axisLabels() const
{
    if (!chart())
        return {};
    for (QAbstractAxis *axis : chart()->axes(Qt::Horizontal))
        if (auto *categories = qobject_cast<QBarCategoryAxis *>(axis))
            return categories->categories();
    return {};
}

void BarChartViewController::highlightPoint(int index)
{
    m_highlighted = index >= 0 && index < m_barOfPoint.size() ? index : -1;
    if (!m_set)
        return;
    m_set->deselectAllBars();
    if (m_highlighted >= 0)
        m_set->selectBar(m_barOfPoint[m_highlighted]);
}
