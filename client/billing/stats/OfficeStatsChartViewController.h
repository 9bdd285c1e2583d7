#pragma once

#include "ui/KRViewController.h"
#include "uilists/KRDataObject.h"

#include <QVariant>

#include <memory>

class BarChartViewController;
class OfficeStatsSearchTableViewController;
class PieChartViewController;
class QLabel;
class QPushButton;
class QStackedWidget;
class StatsChartViewController;

// The office statistics screen: the statistics list, a bar or pie chart of
// its shown rows (at most maxNumberOfGraphedValues, the largest first under
// the list's default order) and a caption with the category and totals.
// Selection runs both ways: a row selected in the list highlights its bar
// and slice, a bar or slice pressed selects its row, a press beside them
// clears the list's selection.
class OfficeStatsChartViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit OfficeStatsChartViewController(QObject *parent = nullptr);
    ~OfficeStatsChartViewController() override;

    OfficeStatsSearchTableViewController *officeStatsSearchTableViewController() const { return m_list; }
    BarChartViewController *barChartViewController() const { return m_bar; }
    PieChartViewController *pieChartViewController() const { return m_pie; }

    // 0 bar (any value but 1), 1 pie.
    unsigned graphType() const { return m_graphType; }
    void setGraphType(unsigned type);
    // The picker's segment: 1 pie, else bar.
    void chartPickerPressed(int segment);
    StatsChartViewController *currentChartViewController() const;

    qsizetype maxNumberOfGraphedValues() const { return m_maxNumberOfGraphedValues; }
    void setMaxNumberOfGraphedValues(qsizetype count);
    qsizetype numberOfRecordsForCurrentPlot() const;
    QVariant totalYValueGraphed() const;
    QVariant totalYValueUngraphed() const;

    // The caption as shown.
    QString chartInfoTitle() const;
    void updateHostedGraphAndPlotSpace();

    void refreshInterface() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QPushButton *barButton() const { return m_barButton; }
    QPushButton *pieButton() const { return m_pieButton; }

protected:
    void loadView() override;

private:
    void listSelectionDidChange();
    void chartDidSelectDataObject(const std::shared_ptr<KRDataObject> &row);
    QString text(const char *key) const;

    OfficeStatsSearchTableViewController *m_list = nullptr;
    BarChartViewController *m_bar = nullptr;
    PieChartViewController *m_pie = nullptr;
    QStackedWidget *m_chartSpace = nullptr;
    QLabel *m_caption = nullptr;
    QPushButton *m_barButton = nullptr;
    QPushButton *m_pieButton = nullptr;
    unsigned m_graphType = 0;
    qsizetype m_maxNumberOfGraphedValues = 10;
};
