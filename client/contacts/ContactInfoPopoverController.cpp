/*
 * Builds two small contact panes up front, one for the popover and one for a separate window, and
 * gives both the same contact. Setting a contact and replacing a pane both end in showContactIn,
 * so it does not matter which comes first. The window has no parent, so this controller deletes
 * it, after taking the detached pane's view out of it.
 */
#include "contacts/ContactInfoPopoverController.h"
#include "contacts/SmallContactInfoViewController.h"

#include "contacts/ContactInfoViewController.h"
#include "records/CorvanContact.h"

#include <QPointer>

#include <cmath>

ContactInfoPopoverController::ContactInfoPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    auto *popoverPane = create<SmallContactInfoViewController>(this);
    // Wide enough for the header's row of switches and buttons, and as tall
    // as the pane asks for its contact, with no empty band below.
    popoverPane->view()->resize(600, 100);
    // The pane is also the connection's context, so the connection ends with it. Heights are
    // rounded up so that no content is cut: 130.2 becomes 131. Until a positive height is reported
    // the view keeps its 100.
    connect(popoverPane, &ContactInfoViewController::bestHeightChanged, popoverPane, [popoverPane] {
        if (popoverPane->bestHeight() > 0)
            popoverPane->view()->resize(600, int(std::ceil(popoverPane->bestHeight())));
    });
    setPopoverViewController(popoverPane);
    auto *detachedPane = create<SmallContactInfoViewController>(this);
    detachedPane->setDetachedWindow(new QWidget(nullptr, Qt::Window));
    setDetachedWindowViewController(detachedPane);
}

ContactInfoPopoverController::~ContactInfoPopoverController()
{
    // Closed first, while both panes and the window still exist.
    closeWithReturnCode(Cancel);
    SmallContactInfoViewController *detached = detachedContactInfoViewController();
    // Guarded, because the window may be destroyed by something else before the delete below;
    // deleting null then does nothing.
    QPointer<QWidget> window = detached ? detached->detachedWindow() : nullptr;
    if (window) {
        // The pane's view goes with its controller, not with the window.
        if (QWidget *view = detached->view(); view && view->parentWidget() == window) {
            // Without this the window, as parent, would delete the view along with itself, and the
            // pane's controller would be left with a dead view.
            view->hide();
            view->setParent(nullptr);
        }
    }
    // The base setters are called directly, as there is no contact to show in a pane that is being
    // taken away.
    KRPopoverController::setPopoverViewController(nullptr);
    KRPopoverController::setDetachedWindowViewController(nullptr);
    delete window.data();
}

void ContactInfoPopoverController::setCurrentContact(const CorvanContact *contact)
{
    // The copy is made before the old contact is released, so passing currentContact() back in
    // works. The panes are given the copy and not the caller's object.
    m_currentContact = contact ? contact->copy() : nullptr;
    showContactIn(popoverViewController());
    showContactIn(detachedWindowViewController());
}

void ContactInfoPopoverController::setPopoverViewController(MobileViewController *controller)
{
    KRPopoverController::setPopoverViewController(controller);
    showContactIn(controller);
}

void ContactInfoPopoverController::setDetachedWindowViewController(MobileViewController *controller)
{
    KRPopoverController::setDetachedWindowViewController(controller);
    showContactIn(controller);
}

SmallContactInfoViewController *ContactInfoPopoverController::popoverContactInfoViewController() const
{
    return qobject_cast<SmallContactInfoViewController *>(popoverViewController());
}

SmallContactInfoViewController *ContactInfoPopoverController::detachedContactInfoViewController() const
{
    return qobject_cast<SmallContactInfoViewController *>(detachedWindowViewController());
}

// Null and controllers that are not contact info panes are passed over by the cast. A null current
// contact is handed on and empties the pane.
void ContactInfoPopoverController::showContactIn(MobileViewController *controller)
{
    // Fetched at once, so the popover opens on the contact, not on an empty
    // pane.
    if (auto *pane = qobject_cast<ContactInfoViewController *>(controller))
        pane->setCurrentContact(m_currentContact.get(), true);
}
