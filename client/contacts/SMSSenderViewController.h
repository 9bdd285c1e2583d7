#pragma once

#include "contacts/ContactMessageSenderViewController.h"
#include "contacts/EditorPopoverController.h"

#include <QPointer>

// The text-message composer: to one of the contact's mobile numbers (phones
// of type 3 or 4), handed to the desktop's messaging program as an sms: link.
class SMSSenderViewController : public ContactMessageSenderViewController
{
    Q_OBJECT

public:
    using ContactMessageSenderViewController::ContactMessageSenderViewController;

protected:
    bool hasSubject() const override { return false; }
    const char *titleKey() const override { return "messageLabel"; }
    std::shared_ptr<QDQuery> recipientsQuery(const CorvanContact *contact) const override;
    QList<Recipient> recipientsFromQuery(const QDQuery &query) const override;
    QUrl linkFor(const QString &target, const QString &subject, const QString &message) const override;
};
