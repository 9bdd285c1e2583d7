#pragma once

#include <QWidget>

// A view that says whether it is in a window: YES while it has a parent
// widget (a parentless widget is a window of its own, not a view in one).
// Screens use it to put off work until their view is on screen.
class KRView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool viewHasWindow READ viewHasWindow NOTIFY viewHasWindowChanged)

public:
    explicit KRView(QWidget *parent = nullptr);

    bool viewHasWindow() const { return m_viewHasWindow; }

signals:
    void viewHasWindowChanged(bool viewHasWindow);

protected:
    bool event(QEvent *event) override;

private:
    void viewDidMoveToWindow();

    bool m_viewHasWindow = false;
};
