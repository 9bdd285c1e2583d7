#pragma once

#include "ui/KRViewController.h"
#include "uilists/KRDataObject.h"
#include "uilists/LiveRowSetBase.h"

#include <QList>
#include <QString>

#include <memory>

class QChart;
class StatsChartView;

// What the bar and pie charts of the statistics share: a chart view in the
// controller's view, the points drawn from the list's shown rows (at most
// maxNumberOfGraphedValues of them; rows without an x or y value are left
// out and do not count), the row shown as selected, highlighted without
// telling anyone, and a press on a point or beside the points reported as
// the row chosen or none (didSelectDataObject).
class StatsChartViewController : public KRViewController
{
    Q_OBJECT

public:
    // One drawn point: its position (the row's index among the given rows
    // plus one, so skipped rows leave gaps), label, value and row.
    struct Point
    {
        int position = 0;
        QString label;
        double value = 0;
        std::shared_ptr<KRDataObject> row;
    };
    // The points of the rows, as both charts draw them.
    static QList<Point> pointsForRows(const KRDataObjectList &rows, qsizetype maxNumberOfGraphedValues);

    explicit StatsChartViewController(QObject *parent = nullptr);
    ~StatsChartViewController() override;

    StatsChartView *chartView() const { return m_chartView; }
    QChart *chart() const;

    qsizetype maxNumberOfGraphedValues() const { return m_maxNumberOfGraphedValues; }
    void setMaxNumberOfGraphedValues(qsizetype count) { m_maxNumberOfGraphedValues = count; }
    // The text shown without data.
    void setNoDataText(const QString &text);
    QString noDataText() const;
    // Whether rebuilt data grows into place (on by default).
    void setAnimated(bool animated) { m_animated = animated; }
    bool isAnimated() const { return m_animated; }

    // Rebuilds the chart from the rows.
    virtual void updateDataWithSearchResults(const KRDataObjectList &rows) = 0;
    const QList<Point> &points() const { return m_points; }

    const std::shared_ptr<KRDataObject> &selectedDataPoint() const { return m_selected; }
    // Stores the row and highlights its point (none found: no highlight).
    void setSelectedDataPoint(const std::shared_ptr<KRDataObject> &row);
    // The index among points() of the highlighted point, -1 for none.
    virtual int highlightedPointIndex() const = 0;

signals:
    // A point pressed (its row) or a press beside the points (none).
    void didSelectDataObject(StatsChartViewController *chart, const std::shared_ptr<KRDataObject> &row);

protected:
    void loadView() override;
    // Highlights the point at the index (-1: none), telling nobody.
    virtual void highlightPoint(int index) = 0;
    // Also shows the no-data text while there are none.
    void setPoints(const QList<Point> &points);
    // A series' point was pressed.
    void pointPressed(int index);

private:
    StatsChartView *m_chartView = nullptr;
    class QLabel *m_noDataLabel = nullptr;
    QList<Point> m_points;
    std::shared_ptr<KRDataObject> m_selected;
    qsizetype m_maxNumberOfGraphedValues = 60;
    bool m_animated = true;
};
