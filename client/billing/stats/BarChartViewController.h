#pragma once

#include "billing/stats/DataAxisValueFormatter.h"
#include "billing/stats/StatsChartViewController.h"

class QBarSeries;
class QBarSet;

// The statistics as a bar chart: one bar per point at its position, the x
// axis labelled by the points' x texts, each bar's value above it.
class BarChartViewController : public StatsChartViewController
{
    Q_OBJECT

public:
    explicit BarChartViewController(QObject *parent = nullptr);
    ~BarChartViewController() override;

    void updateDataWithSearchResults(const KRDataObjectList &rows) override;
    int highlightedPointIndex() const override { return m_highlighted; }

    QBarSeries *series() const { return m_series; }
    QBarSet *barSet() const { return m_set; }
    const DataAxisValueFormatter &axisValueFormatter() const { return m_formatter; }
    // The x axis's labels, left to right.
    QStringList axisLabels() const;

protected:
    void loadView() override;
    void highlightPoint(int index) override;

private:
    QBarSeries *m_series = nullptr;
    QBarSet *m_set = nullptr;
    DataAxisValueFormatter m_formatter;
    // The bar's index in the set for each point, and back.
    QList<int> m_barOfPoint;
    int m_highlighted = -1;
    int m_firstPosition = 1;
};
