#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QTextLayout;

// The pie's legend, beside the pie: a colour square and the slice's whole
// label per entry, top to bottom. A label wider than the column wraps, at
// its word boundaries or, for one long word, anywhere; nothing is cut, so a
// long city or product name stays readable in a narrow pane.
class PieChartLegend : public QWidget
{
    Q_OBJECT

public:
    struct Entry
    {
        QColor color;
        QString label;
    };

    explicit PieChartLegend(QWidget *parent = nullptr);
    ~PieChartLegend() override;

    void setEntries(const QList<Entry> &entries);
    const QList<Entry> &entries() const { return m_entries; }
    // The lines an entry's label takes at the given width of the legend.
    QStringList linesOfEntry(qsizetype index, int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The label laid out in the text column of a legend this wide; answers
    // the height it takes.
    qreal layOut(QTextLayout &layout, int width) const;
    int markerSize() const;
    int textLeft() const;

    QList<Entry> m_entries;
};
