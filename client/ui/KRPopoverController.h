#pragma once

#include "ui/KRViewController.h"
#include "ui/ResizingPopover.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class MobileTableViewController;
class MobileViewController;

// The base of every popover: it shows one content view controller in a
// resizable popover anchored to a view, reports the outcome once through a
// completion with a return code (1 accept, 0 cancel), and can let the user
// tear the popover off into a window shown by a second view controller.
//
// A click outside the popover, or tearing it off, counts as accept. Content
// that follows database changes while shown (respondsToDatabaseUpdates) keeps
// the popover open until the content itself accepts or cancels.
//
// The controller is not connection-aware: its content controllers follow the
// connection themselves. The content is a view controller (KRViewController)
// or a list controller; a list reports through controllerTableViewDoubleClicked
// and controllerCloseButtonPressed.
class KRPopoverController : public QObject, public ResizingPopoverDelegate, public KRViewControllerDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool canResizeWidth READ canResizeWidth WRITE setCanResizeWidth)
    Q_PROPERTY(bool canResizeHeight READ canResizeHeight WRITE setCanResizeHeight)
    Q_PROPERTY(bool callingViewIsInModalWindow READ callingViewIsInModalWindow NOTIFY callingViewChanged)

public:
    enum ReturnCode : int { Cancel = 0, Accept = 1 };
    using CompletionBlock = std::function<void(int returnCode)>;

    explicit KRPopoverController(QObject *parent = nullptr);
    ~KRPopoverController() override;

    bool canResizeWidth() const { return m_canResizeWidth; }
    void setCanResizeWidth(bool can) { m_canResizeWidth = can; }
    bool canResizeHeight() const { return m_canResizeHeight; }
    void setCanResizeHeight(bool can) { m_canResizeHeight = can; }

    // The content. Installing it fixes the content view at its current size
    // (which resizing never goes below) and makes this controller the
    // content's delegate.
    MobileViewController *popoverViewController() const;
    void setPopoverViewController(MobileViewController *controller);
    // The content when it is a (non-list) view controller.
    KRViewController *popoverNormalViewController() const;
    // The content when it is a list.
    MobileTableViewController *popoverTableViewController() const;
    // The content of the torn-off window; none when the popover cannot be
    // torn off.
    MobileViewController *detachedWindowViewController() const;
    void setDetachedWindowViewController(MobileViewController *controller);
    KRViewController *detachedWindowNormalViewController() const;
    // The window the popover tears off into, when there is one.
    QWidget *detachedWindow() const;

    // Shows the popover below rect of view (the whole of view), and calls
    // completion with the return code when it closes. A null view shows
    // nothing. An earlier completion that was never called is dropped.
    void popInAttachedRelativeToRect(const QRect &rect, QWidget *view, CompletionBlock completion = {});
    void popInAttachedToCenterOfView(QWidget *view, CompletionBlock completion = {});

    // Closes the popover (when shown) and calls the pending completion once.
    // The torn-off window is not closed here: it closes through its own
    // controller or its close button.
    void closeWithReturnCode(int returnCode);

    ResizingPopover *popover() const { return m_popover; }
    bool closeMessageSent() const { return m_closeMessageSent; }
    QWidget *callingView() const { return m_callingView; }
    bool callingViewIsInModalWindow() const;
    double minWidth() const { return m_minWidth; }
    double minHeight() const { return m_minHeight; }

    // Answers of the popover.
    bool popoverShouldClose(ResizingPopover *popover) override;
    void popoverDidClose(ResizingPopover *popover) override;
    QWidget *detachableWindowForPopover(ResizingPopover *popover) override;
    void popoverCancelPressed(ResizingPopover *popover) override;
    void resizingPopoverDidDragMouseToSize(ResizingPopover *popover, const QSize &size) override;

    // Reports of the content: each acts only when the sender is the content
    // of the popover. Accept and a double click in a list close with 1,
    // cancel and a list's close button with 0.
    void acceptPressed(KRViewController *sender) override;
    void cancelPressed(KRViewController *sender) override;
    void controllerTableViewDoubleClicked(QObject *sender);
    void controllerCloseButtonPressed(QObject *sender);

signals:
    void callingViewChanged();

protected:
    // Creates the popover when there is none; an override adjusts the new
    // popover after calling this.
    virtual void createPopover();
    // For content whose height changes with what it shows: the least height
    // a drag may give it.
    void setMinHeight(double height) { m_minHeight = height; }

private:
    void dropPopover();

    bool m_canResizeWidth = false;
    bool m_canResizeHeight = false;
    bool m_closeMessageSent = false;
    QPointer<ResizingPopover> m_popover;
    void closeIfFromContent(QObject *sender, int returnCode);

    QPointer<MobileViewController> m_popoverViewController;
    QPointer<MobileViewController> m_detachedWindowViewController;
    QPointer<QWidget> m_constrainedView;
    double m_minWidth = 0;
    double m_minHeight = 0;
    CompletionBlock m_completionBlock;
    QPointer<QWidget> m_callingView;
};
