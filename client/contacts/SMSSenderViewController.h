#pragma once

#include "contacts/ContactMessageSenderViewController.h"
#include "contacts/EditorPopoverController.h"

#include <QPointer>

class KRSMSSenderManager;

// The text-message composer: to one of the contact's mobile numbers (phones
// of type 3 or 4). With text-message gateways set up it sends the text
// itself, off the main thread, on the gateway chosen in its menu, and
// closes with accept only once the gateway took it; without one it hands
// the desktop's messaging program an sms: link.
class SMSSenderViewController : public ContactMessageSenderViewController
{
    Q_OBJECT

public:
    using ContactMessageSenderViewController::ContactMessageSenderViewController;
    ~SMSSenderViewController() override;

    void send() override;
    // The gateway the text went out on.
    QString replyTo() const override;

    KRSMSSenderManager *manager() const;
    void setManager(KRSMSSenderManager *manager);

    QComboBox *gatewayButton() const { return m_gatewayButton; }

    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadView() override;
    bool canSend() const override;
    bool hasSubject() const override { return false; }
    const char *titleKey() const override { return "messageLabel"; }
    std::shared_ptr<QDQuery> recipientsQuery(const CorvanContact *contact) const override;
    QList<Recipient> recipientsFromQuery(const QDQuery &query) const override;
    QUrl linkFor(const QString &target, const QString &subject, const QString &message) const override;

private:
    bool sendsItself() const;
    void updateGateways();

    QPointer<KRSMSSenderManager> m_manager;
    QMetaObject::Connection m_managerConnection;
    QLabel *m_gatewayLabel = nullptr;
    QComboBox *m_gatewayButton = nullptr;
};
