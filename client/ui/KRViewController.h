#pragma once

#include "ui/KRViewControllerDelegate.h"
#include "ui/MobileViewController.h"
#include "ui/SharedInstanceRegistry.h"
#include "ui/WeakDelegate.h"

#include <QPointer>

class QDError;

// The base of every view controller that is not a list: editors, pickers,
// panes of the main window, the content of popovers. A data layer of the same
// server (or the first one) brings refreshInterface, another server's brings
// resetPanel, a lost connection neither. The set-up builds the view first, so
// the set-up's refreshInterface finds the widgets in place.
class KRViewController : public MobileViewController
{
    Q_OBJECT
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY canAcceptChanged)
    Q_PROPERTY(bool viewHasWindow READ viewHasWindow NOTIFY viewHasWindowChanged)

public:
    explicit KRViewController(QObject *parent = nullptr);
    ~KRViewController() override;

    // The class's one instance, set up and with its view built, kept for the
    // life of the process: KRViewController::sharedInstance<MyPicker>().
    template<class T> static T *sharedInstance()
    {
        return static_cast<T *>(sharedInstanceForClassName<KRViewController>(
            T::staticMetaObject.className(), [] { return static_cast<KRViewController *>(create<T>()); }));
    }

    void setUp() override;

    // Rebuild the view from the data layer and the state; clear it for a new
    // start. Empty here.
    virtual void refreshInterface() { }
    virtual void resetPanel() { }
    void resetActiveQueries() override;
    void abortActiveQueries() override;

    // Whether the view's content may be accepted; subclasses override it and
    // send canAcceptChanged when an input changes.
    virtual bool canAccept() const { return true; }

    // The window that shows the view when it is torn off a popover.
    QWidget *detachedWindow() const { return m_detachedWindow.data(); }
    void setDetachedWindow(QWidget *window);
    bool closesDetachedWindowWithAccept() const { return m_closesDetachedWindowWithAccept; }
    void setClosesDetachedWindowWithAccept(bool closes) { m_closesDetachedWindowWithAccept = closes; }
    bool closesDetachedWindowWithCancel() const { return m_closesDetachedWindowWithCancel; }
    void setClosesDetachedWindowWithCancel(bool closes) { m_closesDetachedWindowWithCancel = closes; }
    bool showCloseButton() const { return m_showCloseButton; }
    void setShowCloseButton(bool show) { m_showCloseButton = show; }
    // While shown, a popover holding the view does not close by itself.
    bool respondsToDatabaseUpdates() const { return m_respondsToDatabaseUpdates; }
    void setRespondsToDatabaseUpdates(bool responds) { m_respondsToDatabaseUpdates = responds; }
    bool isInPopover() const { return m_isInPopover; }
    void setIsInPopover(bool inPopover) { m_isInPopover = inPopover; }
    // Follows the view's own flag (KRView).
    bool viewHasWindow() const { return m_viewHasWindow; }
    void setViewHasWindow(bool hasWindow);

    KRViewControllerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(KRViewControllerDelegate *delegate) { m_delegate.set(delegate); }

    // Tell the delegate; when the sender sits in the detached window (and the
    // matching closes... flag is on), that window closes first.
    void accept(QObject *sender = nullptr);
    void cancel(QObject *sender = nullptr);

    // The error to show for one met while the view is edited: in a popover,
    // the description gains the catalogue's warning to verify the replacement
    // value and the error offers no recovery; elsewhere it stays as it is.
    QDError willPresentError(const QDError &error) const;

signals:
    void canAcceptChanged();
    void viewHasWindowChanged(bool viewHasWindow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeDetachedWindowFor(QObject *sender, bool closes);

    QPointer<QWidget> m_detachedWindow;
    WeakDelegate<KRViewControllerDelegate> m_delegate;
    bool m_closesDetachedWindowWithAccept = true;
    bool m_closesDetachedWindowWithCancel = true;
    bool m_showCloseButton = false;
    bool m_respondsToDatabaseUpdates = false;
    bool m_isInPopover = false;
    bool m_viewHasWindow = false;
    bool m_closingDetachedWindow = false;
};

// Ends a controller whose view was lent to a host's window or view: its
// delegate (if it is a KRViewController) is cleared, so the dying controller
// tells its host nothing; its view leaves the host's widgets, so it goes with
// its controller and not twice; then the controller goes. Null does nothing.
void deleteEmbeddedViewController(MobileViewController *controller);
