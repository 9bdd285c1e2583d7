#pragma once

#include <QObject>
#include <QPointer>

#include <QSplitter>
#include <QVariantAnimation>

// The search pane of the main window: the patient search list above, the
// list of file transfers below. The divider cannot be dragged; the lower
// pane opens to its own height and closes to nothing, each change animated
// over 0.2 seconds (toggleBlobActivityView, the pane's button).
class SearchViewSplitViewController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool blobActivityOpened READ blobActivityOpened WRITE setBlobActivityOpened NOTIFY
                   blobActivityOpenedChanged)

public:
    // The split view of the two panes, owned by the controller's parent
    // widget once placed; the lower pane's height when open is
    // lowerPaneHeight (the pane's own height in the layout). The lower pane
    // starts open.
    SearchViewSplitViewController(QWidget *upperPane, QWidget *lowerPane, double lowerPaneHeight,
                                  QObject *parent = nullptr);
    ~SearchViewSplitViewController() override;

    QSplitter *horizontalSplitView() const { return m_splitView.data(); }
    bool blobActivityOpened() const { return m_blobActivityOpened; }
    // Stores the flag and moves the divider to its position.
    void setBlobActivityOpened(bool opened);
    void toggleBlobActivityView();
    double maxBlobActivityHeight() const { return m_maxBlobActivityHeight; }

    // Where the divider belongs: the split view's height less the divider
    // and, when open, the lower pane's height.
    double dividerPosition() const;
    // Moves the divider (measured from the top), animated.
    void setHorizontalSplitterPosition(double position);
    // What a drag of the divider may reach: always its own position, so a
    // drag snaps back.
    double constrainSplitPosition(double proposed, int dividerIndex) const;
    // The running animation, if any (tests wait for it to end).
    QVariantAnimation *animation() const { return m_animation.data(); }

signals:
    void blobActivityOpenedChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QSplitter> m_splitView;
    QPointer<QVariantAnimation> m_animation;
    bool m_blobActivityOpened = false;
    double m_maxBlobActivityHeight = 0;
};
