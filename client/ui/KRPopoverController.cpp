/*
 * Runs a popover from showing to its outcome. popInAttachedRelativeToRect stores the completion,
 * makes the popover and shows it. A close by the user, a cancel, a report from the content and
 * destruction of the controller lead to closeWithReturnCode, which calls the completion and drops
 * the popover. m_closeMessageSent tells a close started here from one the popover began itself.
 * The popover is made anew after it was dropped, while the content view outlives it. Controllers
 * and views are held by QPointer, so null can also mean that the object is gone.
 */
#include "ui/KRPopoverController.h"

#include "ui/KRWindowController.h"

#include "ui/MobileTableViewController.h"

#include <QLayout>
#include <QVBoxLayout>

#include <utility>

namespace {

// The size a view shows at: its own once it has been sized, else the size its
// layout asks for.
QSize currentSize(const QWidget *view)
{
    // A widget that was never sized reports Qt's default geometry from size(), which says nothing
    // about its content.
    return view->testAttribute(Qt::WA_Resized) ? view->size() : view->sizeHint();
}

} // namespace

MobileViewController *KRPopoverController::popoverViewController() const
{
    return m_popoverViewController;
}

MobileViewController *KRPopoverController::detachedWindowViewController() const
{
    return m_detachedWindowViewController;
}

KRPopoverController::KRPopoverController(QObject *parent)
    : QObject(parent)
{ }

KRPopoverController::~KRPopoverController()
{
    // A pending completion hears cancel.
    closeWithReturnCode(Cancel);
    // The torn-off view stays its controller's, out of the window.
    if (QWidget *window = detachedWindow(); window != nullptr) {
        // A view left inside the window would be deleted with it as its child; one that sits
        // elsewhere is not touched.
        if (QWidget *view = m_detachedWindowViewController->view();
            view != nullptr && view->parentWidget() == window) {
            view->hide();
            view->setParent(nullptr);
        }
    }
    setPopoverViewController(nullptr);
    setDetachedWindowViewController(nullptr);
    delete m_popover.data();
}

KRViewController *KRPopoverController::popoverNormalViewController() const
{
    return qobject_cast<KRViewController *>(m_popoverViewController.data());
}

MobileTableViewController *KRPopoverController::popoverTableViewController() const
{
    return qobject_cast<MobileTableViewController *>(m_popoverViewController.data());
}

KRViewController *KRPopoverController::detachedWindowNormalViewController() const
{
    return qobject_cast<KRViewController *>(m_detachedWindowViewController.data());
}

void KRPopoverController::setPopoverViewController(MobileViewController *controller)
{
    if (!m_constrainedView.isNull()) {
        // Lift the fixed size of the previous content.
        m_constrainedView->setMinimumSize(0, 0);
        m_constrainedView->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_constrainedView = nullptr;
    }
    // The previous content is released while m_popoverViewController still names it, since these
    // accessors read that member. Its delegate is cleared only if it is still this controller, so
    // one set by someone else stays.
    if (KRViewController *previous = popoverNormalViewController(); previous != nullptr) {
        if (previous->delegate() == this)
            previous->setDelegate(nullptr);
        previous->setIsInPopover(false);
    }
    if (MobileTableViewController *previous = popoverTableViewController(); previous != nullptr)
        previous->setIsInPopover(false);
    m_popoverViewController = controller;
    if (controller == nullptr)
        return;
    if (KRViewController *normal = popoverNormalViewController(); normal != nullptr) {
        normal->setDelegate(this);
        normal->setIsInPopover(true);
    }
    if (MobileTableViewController *list = popoverTableViewController(); list != nullptr)
        list->setIsInPopover(true);
    if (QWidget *view = controller->view(); view != nullptr) {
        const QSize size = currentSize(view);
        view->setFixedSize(size);
        // The size at installation becomes the lower limit for later drags.
        m_minWidth = size.width();
        m_minHeight = size.height();
        m_constrainedView = view;
    }
}

void KRPopoverController::setDetachedWindowViewController(MobileViewController *controller)
{
    m_detachedWindowViewController = controller;
    // Reports of this controller also arrive at the delegate methods below, but closeIfFromContent
    // ignores them unless it is the popover's content too.
    if (KRViewController *normal = detachedWindowNormalViewController(); normal != nullptr)
        normal->setDelegate(this);
}

QWidget *KRPopoverController::detachedWindow() const
{
    const KRViewController *normal = detachedWindowNormalViewController();
    return normal == nullptr ? nullptr : normal->detachedWindow();
}

bool KRPopoverController::callingViewIsInModalWindow() const
{
    const QWidget *window = m_callingView.isNull() ? nullptr : m_callingView->window();
    return window && (window->isModal() || KRWindowController::isShownAsSheet(window));
}

void KRPopoverController::createPopover()
{
    if (!m_popover.isNull())
        return;
    m_popover = new ResizingPopover;
    m_popover->setDelegate(this);
    // The content view is handed over only here, when a popover is made.
    if (!m_popoverViewController.isNull())
        m_popover->setContentWidget(m_popoverViewController->view());
}

void KRPopoverController::popInAttachedToCenterOfView(QWidget *view, CompletionBlock completion)
{
    if (view == nullptr)
        return;
    popInAttachedRelativeToRect(view->rect(), view, std::move(completion));
}

void KRPopoverController::popInAttachedRelativeToRect(const QRect &rect, QWidget *view,
                                                      CompletionBlock completion)
{
    if (view == nullptr)
        return;
    m_callingView = view;
    emit callingViewChanged();
    m_completionBlock = std::move(completion);
    createPopover();
    // A torn-off window still on screen is asked to close before the popover appears.
    if (QWidget *window = detachedWindow(); window != nullptr && window->isVisible())
        window->close();
    m_closeMessageSent = false;
    m_popover->showRelativeToRect(rect, view);
}

void KRPopoverController::closeWithReturnCode(int returnCode)
{
    // Set before closing: popoverDidClose would otherwise take this close for the user's and
    // report Accept. With Cancel, the completion thus hears 0, not 1.
    m_closeMessageSent = true;
    if (!m_popover.isNull() && m_popover->isShown())
        m_popover->closePopover();
    // Taken before the call, so a completion that shows the popover again
    // keeps its new completion, and none runs twice.
    if (CompletionBlock completion = std::exchange(m_completionBlock, {}))
        completion(returnCode);
    dropPopover();
    // Cleared after the completion, which can therefore still read callingView() and
    // callingViewIsInModalWindow().
    if (!m_callingView.isNull()) {
        m_callingView = nullptr;
        emit callingViewChanged();
    }
}

void KRPopoverController::dropPopover()
{
    if (m_popover.isNull())
        return;
    // The content stays the controller's; the popover may still be in the
    // middle of handling the event that closed it.
    ResizingPopover *popover = m_popover;
    m_popover = nullptr;
    // The content is taken out before the popover is deleted, or it would go with it. Without a
    // delegate, the popover cannot call back here while it waits for deletion.
    popover->takeContentWidget();
    popover->setDelegate(nullptr);
    popover->deleteLater();
}

bool KRPopoverController::popoverShouldClose(ResizingPopover *)
{
    if (const KRViewController *normal = popoverNormalViewController(); normal != nullptr)
        return !normal->respondsToDatabaseUpdates();
    if (const MobileTableViewController *list = popoverTableViewController(); list != nullptr)
        return !list->respondsToDatabaseUpdates();
    // Content of neither kind, or none at all, does not hold the popover open.
    return true;
}

void KRPopoverController::popoverDidClose(ResizingPopover *)
{
    // Closed by the user (a click outside, or torn off): accept.
    if (!m_closeMessageSent)
        closeWithReturnCode(Accept);
}

void KRPopoverController::popoverCancelPressed(ResizingPopover *)
{
    closeWithReturnCode(Cancel);
}

QWidget *KRPopoverController::detachableWindowForPopover(ResizingPopover *)
{
    QWidget *window = detachedWindow();
    if (window == nullptr)
        return nullptr;
    QWidget *view = m_detachedWindowViewController->view();
    // Measured before the view moves, because the window's layout may give it another size.
    const QSize size = currentSize(view);
    // The view is moved in on the first tear-off; later ones find it in the window and only set
    // the window's size.
    if (view->parentWidget() != window) {
        if (window->layout() == nullptr) {
            auto *layout = new QVBoxLayout(window);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        window->layout()->addWidget(view);
        // A view that was hidden explicitly stays hidden when its window is shown, so it is shown
        // here.
        view->show();
    }
    window->resize(size);
    return window;
}

void KRPopoverController::resizingPopoverDidDragMouseToSize(ResizingPopover *, const QSize &size)
{
    if (m_constrainedView.isNull())
        return;
    // Width and height are judged separately, and a size at or below the minimum changes nothing.
    // With a minimum of 300, a drag to 340 sets 340, and a jump from there to 290 leaves it at
    // 340.
    if (m_canResizeWidth && size.width() > m_minWidth)
        m_constrainedView->setFixedWidth(size.width());
    if (m_canResizeHeight && size.height() > m_minHeight)
        m_constrainedView->setFixedHeight(size.height());
}

void KRPopoverController::closeIfFromContent(QObject *sender, int returnCode)
{
    // The null check matters: without it, a null sender would match when there is no content and
    // close the popover.
    if (sender != nullptr && sender == m_popoverViewController.data())
        closeWithReturnCode(returnCode);
}

void KRPopoverController::acceptPressed(KRViewController *sender)
{
    closeIfFromContent(sender, Accept);
}

void KRPopoverController::cancelPressed(KRViewController *sender)
{
    closeIfFromContent(sender, Cancel);
}

void KRPopoverController::controllerTableViewDoubleClicked(QObject *sender)
{
    closeIfFromContent(sender, Accept);
}

void KRPopoverController::controllerCloseButtonPressed(QObject *sender)
{
    closeIfFromContent(sender, Cancel);
}
