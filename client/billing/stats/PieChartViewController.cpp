/*
 * Builds the pie from the list's rows and keeps a separate legend column in step with it. loadView
 * creates the legend that the other methods fill and measure, so it has to run before them.
 * updateDataWithSearchResults drops the old series, gets points from pointsForRows and makes one
 * slice and one legend entry for each. Point, slice and entry share one index, which a press hands
 * to pointPressed and highlightPoint takes to pull a slice out, so their order must stay the same.
 */
#include "billing/stats/PieChartViewController.h"

#include "billing/stats/PieChartLegend.h"
#include "billing/stats/StatsChartView.h"

#include <QBoxLayout>
#include <QChart>
#include <QEvent>
#include <QLegend>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The slices' colours, one after the other; the last one as the fixed
// extra colour after the palette.
const QList<QColor> &sliceColors()
{
    static const QList<QColor> colors {
        QColor(193, 37, 82),   QColor(255, 102, 0),   QColor(245, 199, 0),   QColor(106, 150, 31),
        QColor(179, 100, 53),  QColor(192, 255, 140), QColor(255, 247, 140), QColor(255, 208, 140),
        QColor(140, 234, 255), QColor(255, 140, 157), QColor(207, 248, 246), QColor(148, 212, 212),
        QColor(136, 180, 187), QColor(118, 174, 175), QColor(42, 109, 130),  QColor(217, 80, 138),
        QColor(254, 149, 7),   QColor(254, 247, 120), QColor(106, 167, 134), QColor(53, 194, 209),
        QColor(64, 89, 128),   QColor(149, 165, 124), QColor(217, 184, 162), QColor(191, 134, 134),
        QColor(179, 48, 80),   QColor(51, 181, 229)};
    return colors;
}

} // namespace

PieChartViewController::PieChartViewController(QObject *parent)
    : StatsChartViewController(parent)
{ }

PieChartViewController::~PieChartViewController() = default;

void PieChartViewController::loadView()
{
    StatsChartViewController::loadView();
    view()->setObjectName(QStringLiteral("PieChartViewController"));
    chart()->setTheme(QChart::ChartThemeLight);
    chart()->setBackgroundVisible(false);
    // The chart's own legend cuts long labels: the pie's legend is a
    // column of its own right of the pie, at the top, taking at most a
    // third of the pane and scrolling when the entries are taller.
    chart()->legend()->hide();
    m_legend = new PieChartLegend;
    m_legendArea = new QScrollArea(view());
    m_legendArea->setObjectName(QStringLiteral("pieChartLegendArea"));
    m_legendArea->setFrameShape(QFrame::NoFrame);
    // The legend is given the area's width and wraps to it, its height following from
    // heightForWidth; only vertical scrolling is left.
    m_legendArea->setWidgetResizable(true);
    m_legendArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_legendArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_legendArea->viewport()->setAutoFillBackground(false);
    m_legendArea->setWidget(m_legend);
    // QScrollArea::setWidget switches the widget's background filling on, so this has to come
    // after it. The area also owns the legend from there on.
    m_legend->setAutoFillBackground(false);
    if (auto *layout = qobject_cast<QBoxLayout *>(view()->layout())) {
        // The chart view moves into a row of its own, where its stretch of 1 takes the spare width
        // and the legend area keeps the width fitLegendArea fixes.
        layout->removeWidget(chartView());
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(7);
        row->addWidget(chartView(), 1);
        row->addWidget(m_legendArea, 0);
        layout->addLayout(row);
    }
    view()->installEventFilter(this);
    fitLegendArea();
    setPoints({});
}

bool PieChartViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The legend's limit is a share of the view's width, so it is worked out again on each resize;
    // the event still goes on to the base class.
    if (watched == view() && event->type() == QEvent::Resize)
        fitLegendArea();
    return StatsChartViewController::eventFilter(watched, event);
}

void PieChartViewController::fitLegendArea()
{
    if (!m_legendArea)
        return;
    // In a view 600 wide the limit is 200: a hint of 150 plus a bar of 15 gives 165, while 218
    // plus 15 is held to 200 and the labels wrap more. In a very narrow view the legend's minimum
    // width wins over the third.
    const int most = qMax(m_legend->minimumSizeHint().width(), view()->width() / 3);
    const int wanted = m_legend->sizeHint().width() + m_legendArea->verticalScrollBar()->sizeHint().width();
    // Without entries the column shrinks to nothing and the pie gets the whole row.
    m_legendArea->setFixedWidth(m_legend->entries().isEmpty() ? 0 : qMin(wanted, most));
}

QString PieChartViewController::percentText(double share)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString number = locale.toString(share, 'f', 1);
    // At most one fraction digit: a whole share shows none.
    const QString zero = locale.zeroDigit() == QLatin1String("0") ? QStringLiteral("0") : locale.zeroDigit();
    // The share comes in as a percentage. With a decimal point, 33.333 gives "33.3 %", and 99.96
    // is rounded to "100.0" first and shows as "100 %". Point and zero come from the locale, so a
    // decimal comma is trimmed as well.
    if (number.endsWith(locale.decimalPoint() + zero))
        number.chop(locale.decimalPoint().size() + zero.size());
    return number + QStringLiteral(" %");
}

void PieChartViewController::updateDataWithSearchResults(const KRDataObjectList &rows)
{
    QChart *chart = this->chart();
    chart->removeAllSeries();
    // removeAllSeries deletes the old series with its slices, so the pointer and the highlighted
    // index must not outlive it.
    m_series = nullptr;
    m_highlighted = -1;
    const QList<Point> points = pointsForRows(rows, maxNumberOfGraphedValues());
    setPoints(points);
    if (points.isEmpty()) {
        m_legend->setEntries({});
        fitLegendArea();
        return;
    }
    // Shares refer to the points drawn, not to the rows passed in: values of 30, 10 and 20 add up
    // to 60 and show as 50, 16.7 and 33.3 percent.
    double drawn = 0;
    for (const Point &point : points)
        drawn += point.value;
    m_series = new QPieSeries;
    // A ring wide enough to read the slices by.
    m_series->setPieSize(0.9);
    m_series->setHoleSize(0.35);
    for (qsizetype i = 0; i < points.size(); ++i) {
        // A sum of zero can't be divided by; each share is then 0.
        const double share = drawn != 0 ? points[i].value * 100 / drawn : 0;
        auto *slice =
            m_series->append(points[i].label + QStringLiteral(": ") + percentText(share), points[i].value);
        // The 26 colours start over when they run out: counting from 0, slice 26 looks like slice
        // 0.
        slice->setColor(sliceColors()[i % sliceColors().size()]);
        slice->setBorderWidth(2);
        // The index is captured by value, and the connection ends when the slice is deleted with
        // its series.
        connect(slice, &QPieSlice::pressed, this, [this, i] { pointPressed(int(i)); });
    }
    QList<PieChartLegend::Entry> entries;
    for (QPieSlice *slice : m_series->slices())
        // The share stays on the line of its number.
        entries.append({slice->color(),
                        QString(slice->label()).replace(QStringLiteral(" %"), QStringLiteral("\u00a0%"))});
    m_legend->setEntries(entries);
    fitLegendArea();
    // Set ahead of addSeries, so the options are in place when the new pie first appears.
    chart->setAnimationOptions(isAnimated() ? QChart::SeriesAnimations : QChart::NoAnimation);
    chart->setAnimationDuration(1650);
    chart->addSeries(m_series);
    chartView()->applyPaletteToChart();
}

void PieChartViewController::highlightPoint(int index)
{
    // An index outside the slices becomes -1, which matches none of them, so the loop pushes every
    // slice back in.
    m_highlighted = m_series && index >= 0 && index < m_series->count() ? index : -1;
    if (!m_series)
        return;
    const QList<QPieSlice *> slices = m_series->slices();
    for (qsizetype i = 0; i < slices.size(); ++i)
        slices[i]->setExploded(i == m_highlighted);
}
