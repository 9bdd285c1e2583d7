/*
 * Turns list rows into chart points and keeps the selection shared by the charts. Rows pass
 * through pointsForRows() and setPoints(), after which an index into m_points links a drawn point
 * to its row. A press runs outward, from pointPressed() or pressedBesidePoints to
 * didSelectDataObject, while setSelectedDataPoint() runs inward and emits nothing. loadView() has
 * to run before the methods that use the label or the chart view directly.
 */
#include "billing/stats/StatsChartViewController.h"

#include "billing/stats/OfficeStatsSearchTableViewController_DataObject.h"
#include "billing/stats/StatsChartView.h"
#include "support/Decimal.h"

#include <QChart>
#include <QLabel>
#include <QVBoxLayout>

QList<StatsChartViewController::Point>
StatsChartViewController::pointsForRows(const KRDataObjectList &rows, qsizetype maxNumberOfGraphedValues)
{
    using Row = OfficeStatsSearchTableViewController_DataObject;
    QList<Point> points;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const auto *row = dynamic_cast<const Row *>(rows[i].get());
        if (!row)
            continue;
        const QVariant x = row->xAxisValue();
        const QVariant y = row->yAxisValue();
        if (!x.isValid() || x.isNull() || !y.isValid() || y.isNull())
            continue;
        // Tested after the x and y checks, so skipped rows do not use up the limit.
        if (points.size() >= maxNumberOfGraphedValues)
            break;
        Point point;
        // With three rows of which the second has no y value, the points get positions 1 and 3.
        point.position = int(i) + 1;
        point.label = Row::isNumber(x) || x.metaType().id() == QMetaType::QString
                          ? Row::stringValueForValue(x).value_or(QString())
                          : QString();
        // A y value that is neither a decimal nor a number leaves the point at 0.
        if (Row::isDecimal(y))
            point.value = y.value<Decimal>().toDouble();
        else if (Row::isNumber(y))
            point.value = y.toDouble();
        point.row = rows[i];
        points << point;
    }
    return points;
}

StatsChartViewController::StatsChartViewController(QObject *parent)
    : KRViewController(parent)
{ }

StatsChartViewController::~StatsChartViewController() = default;

void StatsChartViewController::loadView()
{
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *chart = new QChart;
    chart->setBackgroundRoundness(0);
    m_chartView = new StatsChartView(chart, view());
    layout->addWidget(m_chartView);
    // The no-data text over the empty chart.
    m_noDataLabel = new QLabel(m_chartView);
    m_noDataLabel->setTextFormat(Qt::PlainText);
    m_noDataLabel->setAlignment(Qt::AlignCenter);
    m_noDataLabel->setForegroundRole(QPalette::PlaceholderText);
    auto *overlay = new QVBoxLayout(m_chartView);
    overlay->addWidget(m_noDataLabel);
    connect(m_chartView, &StatsChartView::pressedBesidePoints, this, [this] {
        highlightPoint(-1);
        m_selected.reset();
        emit didSelectDataObject(this, nullptr);
    });
}

QChart *StatsChartViewController::chart() const
{
    return m_chartView ? m_chartView->chart() : nullptr;
}

void StatsChartViewController::setNoDataText(const QString &text)
{
    m_noDataLabel->setText(text);
}

QString StatsChartViewController::noDataText() const
{
    return m_noDataLabel->text();
}

void StatsChartViewController::setSelectedDataPoint(const std::shared_ptr<KRDataObject> &row)
{
    m_selected = row;
    int found = -1;
    // Rows match by object identity, not by content; a null row skips the loop and clears the
    // highlight.
    for (qsizetype i = 0; row && i < m_points.size(); ++i)
        if (m_points[i].row == row) {
            found = int(i);
            break;
        }
    highlightPoint(found);
}

void StatsChartViewController::pointPressed(int index)
{
    // Noted before the range check, so that even a press with an unusable index does not count as
    // one beside the points.
    m_chartView->notePointPressed();
    if (index < 0 || index >= m_points.size())
        return;
    m_selected = m_points[index].row;
    highlightPoint(index);
    emit didSelectDataObject(this, m_selected);
}

void StatsChartViewController::setPoints(const QList<Point> &points)
{
    // The stored selection stays as it is; only points and label change.
    m_points = points;
    m_noDataLabel->setVisible(points.isEmpty());
}
