#include "billing/stats/PieChartViewController.h"

#include "billing/stats/StatsChartView.h"

#include <QChart>
#include <QLegend>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>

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
    chart()->legend()->setAlignment(Qt::AlignRight);
    setPoints({});
}

QString PieChartViewController::percentText(double share)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString number = locale.toString(share, 'f', 1);
    // At most one fraction digit: a whole share shows none.
    const QString zero = locale.zeroDigit() == QLatin1String("0") ? QStringLiteral("0") : locale.zeroDigit();
    if (number.endsWith(locale.decimalPoint() + zero))
        number.chop(locale.decimalPoint().size() + zero.size());
    return number + QStringLiteral(" %");
}

void PieChartViewController::updateDataWithSearchResults(const KRDataObjectList &rows)
{
    QChart *chart = this->chart();
    chart->removeAllSeries();
    m_series = nullptr;
    m_highlighted = -1;
    const QList<Point> points = pointsForRows(rows, maxNumberOfGraphedValues());
    setPoints(points);
    if (points.isEmpty())
        return;
    double drawn = 0;
    for (const Point &point : points)
        drawn += point.value;
    m_series = new QPieSeries;
    // A ring wide enough to read the slices by.
    m_series->setPieSize(0.9);
    m_series->setHoleSize(0.35);
    for (qsizetype i = 0; i < points.size(); ++i) {
        const double share = drawn != 0 ? points[i].value * 100 / drawn : 0;
        auto *slice =
            m_series->append(points[i].label + QStringLiteral(": ") + percentText(share), points[i].value);
        slice->setColor(sliceColors()[i % sliceColors().size()]);
        slice->setBorderWidth(2);
        connect(slice, &QPieSlice::pressed, this, [this, i] { pointPressed(int(i)); });
    }
    chart->setAnimationOptions(isAnimated() ? QChart::SeriesAnimations : QChart::NoAnimation);
    chart->setAnimationDuration(1650);
    chart->addSeries(m_series);
    chartView()->applyPaletteToChart();
}

void PieChartViewController::highlightPoint(int index)
{
    m_highlighted = m_series && index >= 0 && index < m_series->count() ? index : -1;
    if (!m_series)
        return;
    const QList<QPieSlice *> slices = m_series->slices();
    for (qsizetype i = 0; i < slices.size(); ++i)
        slices[i]->setExploded(i == m_highlighted);
}
