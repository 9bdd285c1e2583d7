#pragma once

#include "calendar/ClickCounter.h"

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QWidget>

class GridView;

// The column header above the grid: each date's label in the style's
// header look, its notes band (a placeholder when a date has none), the
// column labels, and the lines that carry the grid's column and group lines
// up. It scrolls with the content horizontally and paints in content x
// coordinates. A double click anywhere in it names the column below the
// pointer to the grid's delegate.
class GridTopView : public QWidget
{
    Q_OBJECT

public:
    explicit GridTopView(GridView *gridView);

    GridView *gridView() const { return m_gridView; }
    // The least height of a column label line ("My" in the label font).
    QSizeF labelSize() const { return m_labelSize; }
    // The height of a date's label band.
    double groupLabelHeight() const;
    // 0 while notes are hidden; else the height the tallest notes (or the
    // placeholder) need.
    double bestGroupNotesCellHeight() const;
    double preferredHeight() const;

    // The notes band's placeholder: "comment" in the current language.
    static QString notesPlaceholder();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Paints with x in content coordinates; dirty is in the same.
    void drawHeader(QPainter &painter, const QRectF &dirty);
    QFont notesFont() const;

    GridView *m_gridView;
    QSizeF m_labelSize;
    ClickCounter m_clicks;
};
