#pragma once

#include "contacts/ContactMessageSenderViewController.h"
#include "contacts/EditorPopoverController.h"

#include <QPointer>

class CorvanQueries;
class KRSMSSenderManager;
class QCheckBox;

// The text-message composer: to one of the contact's mobile numbers (phones
// of type 3 or 4) or messaging accounts, listed after them. The gateways
// (and the desktop's text-message link) reach phone numbers only: with an
// account chosen, the composer says so and Send stays off. With text-message gateways set up it sends the
// text itself, off the main thread, on the gateway chosen in its menu, with the appointment's calendar file
// when its box is checked, and closes with accept only once the gateway took it. Without a gateway it shows
// the way to the gateway settings. A gateway has no login to test: its view for a login not passed never
// shows.
class SMSSenderViewController : public ContactMessageSenderViewController
{
    Q_OBJECT

public:
    using ContactMessageSenderViewController::ContactMessageSenderViewController;
    ~SMSSenderViewController() override;

    bool loadWithContact(const CorvanContact *contact) override;
    void send() override;
    // The gateway the text went out on.
    QString replyTo() const override;

    KRSMSSenderManager *manager() const;
    void setManager(KRSMSSenderManager *manager);

    QComboBox *gatewayButton() const { return m_gatewayButton; }
    // Whether the calendar file goes with the text (checked at each load);
    // shown only when there is one.
    QCheckBox *calendarFileButton() const { return m_calendarFileButton; }
    QPushButton *gatewaySettingsButton() const { return m_settingsButton; }
    // Shown while a messaging account is chosen.
    QLabel *numbersOnlyLabel() const { return m_numbersOnlyLabel; }

    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadView() override;
    bool canSend() const override;
    void updateSendButton() override;
    bool hasSubject() const override { return false; }
    const char *titleKey() const override { return "messageLabel"; }
    QList<std::shared_ptr<QDQuery>> recipientsQueries(const CorvanContact *contact) const override;
    QList<Recipient> recipientsFromQueries(const QList<std::shared_ptr<QDQuery>> &queries) const override;
    QUrl linkFor(const QString &target, const QString &subject, const QString &message) const override;
    QString targetForSentTo(const QString &sentTo) const override;
    bool hasSendingAccount() const override { return sendsItself(); }
    bool wayOutSetUp() const override { return sendsItself(); }
    void showWayOutSettings() override;
    const char *noTargetKey() const override { return "contactHasNoPhoneNumbersTitle"; }
    const char *launchKey() const override { return "requiresTextGatewayLabel"; }
    const char *settingsKey() const override { return "textGatewaySettingsTitle"; }
    const char *desktopKey() const override { return "writeInDesktopMessagingProgramTitle"; }
    void attachmentsChanged() override;

private:
    bool sendsItself() const;
    bool chosenTargetIsAccount() const;
    // Gives the manager the office's country, for numbers typed without a
    // country code where no region of local numbers is set.
    void updateOfficeRegion();
    void updateGateways();
    void retranslateSMS();

    QPointer<KRSMSSenderManager> m_manager;
    // The data layer whose locations were last read for the office's
    // country: an office whose addresses name none is not read again at
    // every contact loaded.
    QPointer<CorvanQueries> m_officeRegionReadFrom;
    QMetaObject::Connection m_managerConnection;
    QLabel *m_gatewayLabel = nullptr;
    QComboBox *m_gatewayButton = nullptr;
    QCheckBox *m_calendarFileButton = nullptr;
    QLabel *m_numbersOnlyLabel = nullptr;
    QPushButton *m_settingsButton = nullptr;
};
