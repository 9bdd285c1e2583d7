/*
 * Links a view, its optional detached window and a delegate. The view's window flag is mirrored
 * here, and query resets and aborts run the base's work before the refresh or clearing hooks.
 * Accept and cancel may close the detached window before they reach the delegate, while an event
 * filter turns that window's own close into a cancel.
 */
#include "ui/KRViewController.h"

#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/KRView.h"

#include <QEvent>
#include <QWidget>

KRViewController::KRViewController(QObject *parent)
    : MobileViewController(parent)
{ }

KRViewController::~KRViewController()
{
    if (m_detachedWindow)
        m_detachedWindow->removeEventFilter(this);
}

void KRViewController::setUp()
{
    // A second pass would connect the view's signal twice.
    if (isSetUp())
        return;
    MobileViewController::setUp();
    if (auto *view = qobject_cast<KRView *>(this->view())) {
        connect(view, &KRView::viewHasWindowChanged, this, &KRViewController::setViewHasWindow);
        // The view may have gained its parent before the connection existed, so its present state
        // is read once by hand.
        setViewHasWindow(view->viewHasWindow());
    }
}

void KRViewController::resetActiveQueries()
{
    MobileViewController::resetActiveQueries();
    refreshInterface();
}

void KRViewController::abortActiveQueries()
{
    MobileViewController::abortActiveQueries();
    resetPanel();
}

void KRViewController::setDetachedWindow(QWidget *window)
{
    // The old window must lose the filter, or closing it could still reach this controller.
    if (m_detachedWindow)
        m_detachedWindow->removeEventFilter(this);
    m_detachedWindow = window;
    if (window) {
        // The controller decides when the window goes; closing it only hides it.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->installEventFilter(this);
    }
}

void KRViewController::setViewHasWindow(bool hasWindow)
{
    if (hasWindow == m_viewHasWindow)
        return;
    m_viewHasWindow = hasWindow;
    emit viewHasWindowChanged(hasWindow);
}

void KRViewController::accept(QObject *sender)
{
    closeDetachedWindowFor(sender, m_closesDetachedWindowWithAccept);
    // Fetched after the close, so a delegate cleared meanwhile is not called.
    if (KRViewControllerDelegate *delegate = m_delegate.get())
        delegate->acceptPressed(this);
}

void KRViewController::cancel(QObject *sender)
{
    closeDetachedWindowFor(sender, m_closesDetachedWindowWithCancel);
    if (KRViewControllerDelegate *delegate = m_delegate.get())
        delegate->cancelPressed(this);
}

void KRViewController::closeDetachedWindowFor(QObject *sender, bool closes)
{
    auto *widget = qobject_cast<QWidget *>(sender);
    // A null or non-widget sender closes nothing, nor does a widget in another window; the
    // delegate is still told.
    if (!closes || !widget || !m_detachedWindow || widget->window() != m_detachedWindow)
        return;
    // Closed by the controller, not by its close box: the delegate hears the
    // action itself, not a cancel on top of it.
    m_closingDetachedWindow = true;
    m_detachedWindow->close();
    m_closingDetachedWindow = false;
}

bool KRViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The detached window's close box cancels; the window closes whatever
    // the delegate does.
    if (watched == m_detachedWindow && event->type() == QEvent::Close && !m_closingDetachedWindow)
        if (KRViewControllerDelegate *delegate = m_delegate.get())
            delegate->cancelPressed(this);
    return MobileViewController::eventFilter(watched, event);
}

QDError KRViewController::willPresentError(const QDError &error) const
{
    if (!m_isInPopover)
        return error;
    QString warning = QStringLiteral("verifyReplacementValueAlert");
    if (LocalizedStrings *strings = sharedLocalizedStrings())
        warning = strings->localizedStringForProperty(warning, currentLanguageCode());
    // Edits a copy, leaving the caller's error as it was.
    QVariantMap userInfo = error.userInfo();
    userInfo.remove(QStringLiteral("recoveryAttempter"));
    userInfo.remove(QStringLiteral("localizedRecoveryOptions"));
    // Both arguments go into one arg() call, so a "%2" inside the description stays literal text.
    // With no catalogue, "Bad value" becomes "Bad value verifyReplacementValueAlert".
    return QDError(error.domain(), error.code(), QStringLiteral("%1 %2").arg(error.description(), warning),
                   userInfo);
}

void deleteEmbeddedViewController(MobileViewController *controller)
{
    if (!controller)
        return;
    if (auto *viewController = qobject_cast<KRViewController *>(controller))
        viewController->setDelegate(nullptr);
    // For a KRView this emits viewHasWindowChanged(false) while the controller still exists to
    // receive it, hence before the delete.
    if (QWidget *view = controller->view())
        view->setParent(nullptr);
    delete controller;
}
