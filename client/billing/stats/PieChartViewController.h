#pragma once

#include "billing/stats/StatsChartViewController.h"

class PieChartLegend;
class QPieSeries;
class QScrollArea;

// The statistics as a pie chart: one slice per point, labelled by its x
// text and its share of the drawn total in percent; the highlighted slice
// stands out of the pie.
class PieChartViewController : public StatsChartViewController
{
    Q_OBJECT

public:
    explicit PieChartViewController(QObject *parent = nullptr);
    ~PieChartViewController() override;

    void updateDataWithSearchResults(const KRDataObjectList &rows) override;
    int highlightedPointIndex() const override { return m_highlighted; }
    QPieSeries *series() const { return m_series; }
    PieChartLegend *legend() const { return m_legend; }

    // "<share> %" with at most one fraction digit.
    static QString percentText(double share);

protected:
    void loadView() override;
    void highlightPoint(int index) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The legend column's width: its labels' as far as a third of the
    // pane allows.
    void fitLegendArea();

    QPieSeries *m_series = nullptr;
    PieChartLegend *m_legend = nullptr;
    QScrollArea *m_legendArea = nullptr;
    int m_highlighted = -1;
};
