#pragma once

#include "contacts/ContactMessageSenderViewController.h"
#include "contacts/EditorPopoverController.h"

#include <QPointer>

// The e-mail composer: to one of the contact's e-mail addresses, with a
// subject, handed to the desktop's mail program as a mailto: link.
class EmailSenderViewController : public ContactMessageSenderViewController
{
    Q_OBJECT

public:
    using ContactMessageSenderViewController::ContactMessageSenderViewController;

protected:
    bool hasSubject() const override { return true; }
    const char *titleKey() const override { return "emailLabel"; }
    std::shared_ptr<QDQuery> recipientsQuery(const CorvanContact *contact) const override;
    QList<Recipient> recipientsFromQuery(const QDQuery &query) const override;
    QUrl linkFor(const QString &target, const QString &subject, const QString &message) const override;
};
