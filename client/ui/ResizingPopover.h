#pragma once

#include "ui/ResizingPopoverDelegate.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

// A popup that shows one content widget, closes on a click outside (when its
// owner lets it), lets the user resize it by dragging an 8-point strip along
// any edge of the content, and can be torn off into a window by dragging it
// by its background.
class ResizingPopover : public QWidget
{
    Q_OBJECT

public:
    // The edge under the mouse: none, or the edges left, bottom, right and
    // top as they appear on screen.
    enum Edge : qint64 { NoEdge = -1, LeftEdge = 0, BottomEdge = 1, RightEdge = 2, TopEdge = 3 };

    explicit ResizingPopover(QWidget *parent = nullptr);
    ~ResizingPopover() override;

    // The delegate must be a QObject; the popover holds it weakly.
    void setDelegate(QObject *delegate);

    // The content is shown inside the popover's frame and handed back
    // (hidden, without parent) when the popover goes, so its owner can show
    // it again in the next popover or in a window.
    void setContentWidget(QWidget *content);
    QWidget *contentWidget() const { return m_content; }
    // Takes the content out of the popover, hidden and without parent.
    QWidget *takeContentWidget();

    // Shows the popover below rect (in view's coordinates), centred on it,
    // or above it when there is no room below; inside view's window where it
    // fits there, else on the screen.
    void showRelativeToRect(const QRect &rect, QWidget *view);
    bool isShown() const { return isVisible(); }
    // A close of the owner's own making: the delegate is not asked.
    void closePopover();

    // Steps aside while its content runs a sheet or an alert: a popup stays
    // above every other window and keeps the keyboard and the mouse, so
    // neither could be reached. Hidden without a word to the delegate (the
    // popover is not closed); resume() shows it again where it was.
    void suspend();
    void resume();
    bool isSuspended() const { return m_suspended; }
    // The window the popover was shown over, where its content's sheets go.
    QWidget *hostWindow() const { return m_hostWindow; }
    // The popover that shows widget, if one does.
    static ResizingPopover *holding(const QWidget *widget);

    // Steps the popover that shows a widget (if one does) aside while
    // something the widget asks runs: window() is where its sheet goes (the
    // popover's host, else the widget's own window), and resume() brings the
    // popover back. A copy may be kept in a sheet's completion.
    class Aside
    {
    public:
        explicit Aside(const QWidget *widget);
        bool isInPopover() const { return !m_popover.isNull(); }
        QWidget *window() const { return m_window; }
        void resume() const;

    private:
        QPointer<ResizingPopover> m_popover;
        QPointer<QWidget> m_window;
    };

    bool isResizing() const { return m_isResizing; }
    QRectF startingDragRect() const { return m_startingDragRect; }
    Edge resizeEdge() const { return m_resizeEdge; }
    // Recomputes resizeEdge() for the mouse at globalPosition.
    void updateTrackingInfo(const QPointF &globalPosition);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ResizingPopoverDelegate *delegate() const;
    QRectF contentFrameOnScreen() const;
    void tearOff(const QPoint &globalPosition);

    QPointer<QObject> m_delegateObject;
    ResizingPopoverDelegate *m_delegate = nullptr;
    QPointer<QWidget> m_content;
    bool m_isResizing = false;
    QRectF m_startingDragRect;
    Edge m_resizeEdge = NoEdge;
    bool m_closingByOwner = false;
    bool m_suspended = false;
    QPointer<QWidget> m_hostWindow;
    // A press on the background (not on an edge) that may become a tear-off.
    bool m_mayTearOff = false;
    QPoint m_pressPosition;
    QPoint m_pressTopLeft;
};
