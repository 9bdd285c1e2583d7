#pragma once

#include <QChartView>

// The chart view of the statistics charts: a press that lands on no bar or
// slice is reported as such (pressedBesidePoints), so that the list's
// selection is cleared as the chart's is. The series report a press on a
// point while the press is handled; the view asks afterwards whether one
// did.
class StatsChartView : public QChartView
{
    Q_OBJECT

public:
    explicit StatsChartView(QChart *chart, QWidget *parent = nullptr);

    // A series tells the view that the press in hand landed on a point.
    void notePointPressed() { m_pointPressed = true; }

    // The legend's and axes' texts in the palette's text colour (the light
    // and dark palettes alike); called again when the palette changes.
    void applyPaletteToChart();

signals:
    void pressedBesidePoints();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_pointPressed = false;
};
