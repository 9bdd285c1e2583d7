#pragma once

#include "ui/KRPopoverController.h"

#include <memory>

class CorvanContact;
class SmallContactInfoViewController;

// The popover that shows one contact's header (a small contact info pane)
// over a row of the person picker or duplicates lists, and the window it
// tears off into, which shows a second pane of its own. Both show the same
// contact, fetched before they are shown.
class ContactInfoPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit ContactInfoPopoverController(QObject *parent = nullptr);
    ~ContactInfoPopoverController() override;

    const CorvanContact *currentContact() const { return m_currentContact.get(); }
    // Keeps a copy and shows it in both panes.
    void setCurrentContact(const CorvanContact *contact);

    // The content of the popover and of the torn-off window; each new one
    // shows the current contact.
    void setPopoverViewController(MobileViewController *controller);
    void setDetachedWindowViewController(MobileViewController *controller);
    SmallContactInfoViewController *popoverContactInfoViewController() const;
    SmallContactInfoViewController *detachedContactInfoViewController() const;

private:
    void showContactIn(MobileViewController *controller);

    std::unique_ptr<CorvanContact> m_currentContact;
};
