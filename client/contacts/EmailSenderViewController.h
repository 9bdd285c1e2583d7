#pragma once

#include "contacts/ContactMessageSenderViewController.h"
#include "contacts/EditorPopoverController.h"
#include "messaging/EmailSenderManagerLink.h"

#include <QStringList>

class FilePickerTableViewController;
class KREmailSenderManager;

// The e-mail composer: to one of the contact's e-mail addresses, with a
// subject and the files handed in (an appointment's calendar file). With a
// mail server set in the mail settings it sends the message itself, off the
// main thread, as one of the office's senders, once the server's login
// passed its test, and closes with accept only once the server took the
// message; with the desktop's mail program chosen it hands the message over
// with its files. With nothing set it shows the way to the mail settings.
class EmailSenderViewController : public ContactMessageSenderViewController
{
    Q_OBJECT

public:
    using ContactMessageSenderViewController::ContactMessageSenderViewController;
    ~EmailSenderViewController() override;

    bool loadWithContact(const CorvanContact *contact) override;
    void send() override;
    QString replyTo() const override;

    // The manager the composer sends through (the shared one unless set).
    KREmailSenderManager *manager() const;
    void setManager(KREmailSenderManager *manager);

    QComboBox *senderButton() const { return m_senderButton; }
    QPushButton *mailSettingsButton() const { return m_settingsButton; }
    // The files that go with the message: the composer's own and those the
    // person adds.
    FilePickerTableViewController *attachmentsTableViewController() const { return m_attachmentList; }
    QPushButton *addAttachmentButton() const { return m_addAttachmentButton; }

    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadView() override;
    bool canSend() const override;
    bool hasSubject() const override { return true; }
    const char *titleKey() const override { return "emailLabel"; }
    QList<std::shared_ptr<QDQuery>> recipientsQueries(const CorvanContact *contact) const override;
    QList<Recipient> recipientsFromQueries(const QList<std::shared_ptr<QDQuery>> &queries) const override;
    QUrl linkFor(const QString &target, const QString &subject, const QString &message) const override;
    bool hasSendingAccount() const override;
    bool wayOutSetUp() const override;
    bool wayOutAllowed() const override;
    void showWayOutSettings() override;
    void testWayOutLogin() override;
    const char *noTargetKey() const override { return "contactHasNoEmailAddressesTitle"; }
    const char *launchKey() const override { return "requiresMailSettingsLabel"; }
    const char *settingsKey() const override { return "mailSettingsTitle"; }
    const char *desktopKey() const override { return "writeInDesktopMailProgramTitle"; }
    const char *privacyKey() const override { return "mailLoginNotPassedLabel"; }
    void attachmentsChanged() override;

private:
    bool sendsItself() const;
    void updateSenders();
    void showMailSettings();
    void retranslateEmail();

    EmailSenderManagerLink m_managerLink {this, [this] { updateSenders(); }, [this] { updateViewStatus(); }};
    QLabel *m_senderLabel = nullptr;
    QComboBox *m_senderButton = nullptr;
    FilePickerTableViewController *m_attachmentList = nullptr;
    QPushButton *m_addAttachmentButton = nullptr;
    QPushButton *m_settingsButton = nullptr;
};
