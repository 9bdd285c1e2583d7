#pragma once

#include <QTreeView>

// An outline that reports the Delete key (Delete and Backspace) instead of
// handling it, and clicks on empty room below its rows, which also clear
// the selection. Its owner decides what is deleted.
class KROutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit KROutlineView(QWidget *parent = nullptr);

signals:
    void outlineViewDeleteKeyPressed(KROutlineView *outlineView);
    void outlineViewEmptySelectionPressed(KROutlineView *outlineView);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
