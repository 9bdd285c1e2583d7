#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QModelIndexList>
#include <QPoint>
#include <QString>
#include <QTableView>

#include <functional>
#include <optional>
#include <utility>

class QPropertyAnimation;
class TableFocusRing;

// The table of every list. It reports keys and clicks to its list (through
// its signals), scrolls a row to the top of its visible area, tracks the row
// under the pointer and draws the fading separator lines of the rows, also in
// the empty room below the last one. Rows are painted by KRTableRowView.
//
// Keys: Delete and Backspace report tableViewDeleteKeyPressed, Space (with
// any modifier) tableViewSpacebarPressed, Left and Right their arrow
// signals; each is consumed only when something listens, otherwise the
// standard handling runs (Up and Down move the selection there; with no row
// selected they select the first or the last row). While it has the
// keyboard the table wears a focus ring along the inner edge of its rows'
// area (TableFocusRing).
class KRTableView : public QTableView
{
    Q_OBJECT

public:
    explicit KRTableView(QWidget *parent = nullptr);
    ~KRTableView() override;

    void setModel(QAbstractItemModel *model) override;

    // Scrolls so that the row's top meets the top of the visible area, or
    // as near as the end of the table allows; animated on request.
    void scrollRowToVisible(int row, bool animate);
    // The row that shows the largest share of itself in the visible area
    // (the upper one of equal shares); -1 without rows in view.
    int mostVisibleRow() const;
    // Whether the row is in the visible area, wholly or (acceptPartial)
    // in part.
    bool rowIsVisible(int row, bool acceptPartial) const;
    // The row of a view inside the table's viewport (its middle); -1 for
    // none.
    int rowOfView(const QWidget *view) const;
    void scrollRowToVisible(int row, bool animate, bool flashScrollers);
    // Lays the rows out now rather than at the table's next turn, the
    // vertical scroll bar shown or hidden as they need: rows changed just
    // before a scroll or a paint are in it (the scroll range reaches their
    // end; rows added while the table shows are drawn once, not again when
    // the scroll bar then narrows them).
    void layOutRowsNow();
    // The bottom edge of the last row in the table's own coordinates (the
    // top of its content is 0); 0 without rows.
    int yPositionPastLastRow() const;
    // Where the separator lines below the last row lie, in the table's own
    // coordinates, for a table whose content is height high.
    QList<int> separatorPositionsBelowLastRow(int height) const;
    // Whether the lines of empty rows are drawn below the last row (a list
    // of tall cards has no rows of one height to suggest); true by default.
    void setDrawsSeparatorsBelowLastRow(bool draws);
    // The row under the pointer, -1 for none.
    int mouseOverRow() const { return m_mouseOverRow; }
    // The row under the pointer at the last double click, -1 for none: the
    // selection may not have followed the first click yet.
    int doubleClickedRow() const { return m_doubleClickedRow; }
    // What the table says while it has no rows ("No Patients Found"),
    // drawn in the middle of its empty room; empty says nothing.
    const QString &placeholderText() const { return m_placeholderText; }
    void setPlaceholderText(const QString &text);

    // The picture a drag of the selected rows shows, made for those rows; a
    // null picture (or no provider): the rows as the table draws them.
    using DragImageProvider = std::function<QImage(const QModelIndexList &rows)>;
    void setDragImageProvider(DragImageProvider provider) { m_dragImageProvider = std::move(provider); }
    const DragImageProvider &dragImageProvider() const { return m_dragImageProvider; }

signals:
    void tableViewDeleteKeyPressed(KRTableView *tableView);
    void tableViewSingleClicked(KRTableView *tableView);
    void tableViewDoubleClicked(KRTableView *tableView);
    void tableViewSpacebarPressed(KRTableView *tableView);
    void tableViewLeftArrowKeyPressed(KRTableView *tableView);
    void tableViewRightArrowKeyPressed(KRTableView *tableView);
    void tableViewLiveResizeDidEnd(KRTableView *tableView);
    // The pointer moved from one row to another (-1: none).
    void mouseOverRowChanged(int previousRow, int row);
    // A drag started from the table has ended, dropped or not.
    void dragDidEnd();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    bool sendIfHeard(void (KRTableView::*signal)(KRTableView *));
    // Up or Down with no row selected selects the last or the first row;
    // false when it did not apply. The view would otherwise move on from
    // the current row it set on a Tab without selecting it: Down would
    // skip the first row, and with one row select nothing.
    bool selectEndRowForArrow(const QKeyEvent *event);
    // A drag of the selected rows with the provider's picture; false when
    // the provider gives none.
    bool startDragWithProvidedImage(Qt::DropActions supportedActions);
    void setMouseOverRow(int row);
    // The first and last row in the visible area; nullopt without rows in
    // view.
    std::optional<std::pair<int, int>> visibleRowRange() const;

    QPropertyAnimation *m_scrollAnimation = nullptr;
    // Made on the table's first focus.
    TableFocusRing *m_focusRing = nullptr;
    class QTimer *m_resizeEndTimer = nullptr;
    int m_mouseOverRow = -1;
    int m_doubleClickedRow = -1;
    // When and where the last double click came: a press soon after it, at
    // the same place, is the third click of a triple click.
    QElapsedTimer m_sinceDoubleClick;
    QPoint m_doubleClickPosition;
    QString m_placeholderText;
    DragImageProvider m_dragImageProvider;
    bool m_drawsSeparatorsBelowLastRow = true;
};
