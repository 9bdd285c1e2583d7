#pragma once

#include "messaging/EmailSenderManagerLink.h"
#include "ui/KRViewController.h"

#include <QString>

class FilePickerTableViewController;
class KREmailSenderManager;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedLayout;
class VCardEmailTableViewController;

// The bulk e-mail: one message, the same subject, text and files, sent to
// every recipient of the list as a separate e-mail through the office's mail
// server, one after another on a worker thread over one connection, with the
// progress shown on the main thread. The recipients sent to leave the list;
// the others stay for another attempt. Nothing is written to the database.
// Without a mail server and a sender it shows the way to the mail settings;
// with the server's login not passed, the way to test it. (The desktop's
// mail program takes one message at a time and is no way out here.)
class MassEmailSenderViewController : public KRViewController
{
    Q_OBJECT

public:
    enum class StateView { Message, Launch, Privacy };

    explicit MassEmailSenderViewController(QObject *parent = nullptr);
    ~MassEmailSenderViewController() override;

    KREmailSenderManager *manager() const;
    void setManager(KREmailSenderManager *manager);

    VCardEmailTableViewController *emailTableViewController() const { return m_recipients; }
    FilePickerTableViewController *attachmentsTableViewController() const { return m_attachments; }

    StateView viewState() const { return m_state; }
    void updateViewStatus();
    bool canSend() const;
    bool canAddAttachment() const;
    bool isSendingToMail() const { return m_isSending; }

    // The checks and the confirmation, then the run (sendEmailMessages:).
    void sendEmailMessages();
    // The run for all rows of the list; false when none has an address.
    bool startSendingEmailsToDataObjectAddresses();

    QComboBox *senderButton() const { return m_senderButton; }
    QLineEdit *subjectField() const { return m_subjectField; }
    QPlainTextEdit *messageView() const { return m_messageView; }
    QCheckBox *includeMultipleButton() const { return m_includeMultiple; }
    QLineEdit *recipientSearchField() const { return m_recipientSearch; }
    QPushButton *sendButton() const { return m_sendButton; }
    QPushButton *addAttachmentButton() const { return m_addAttachment; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *sendingLabel() const { return m_sendingLabel; }
    QPushButton *launchSettingsButton() const { return m_launchSettings; }
    QPushButton *testLoginButton() const { return m_testLogin; }

    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    // A run ended, its summary shown.
    void sendingFinished(int sent, int total);

protected:
    void loadView() override;

private:
    void updateSenders();
    void updateButtons();
    void showMailSettings();
    void retranslate();
    bool alertIfEmpty(bool empty, const char *titleKey, const char *textKey, QWidget *focus = nullptr);

    EmailSenderManagerLink m_managerLink {this, [this] { updateSenders(); }, [this] { updateViewStatus(); }};
    StateView m_state = StateView::Launch;
    bool m_isSending = false;
    QStackedLayout *m_stack = nullptr;
    VCardEmailTableViewController *m_recipients = nullptr;
    FilePickerTableViewController *m_attachments = nullptr;
    QLabel *m_recipientsLabel = nullptr;
    QLineEdit *m_recipientSearch = nullptr;
    QLabel *m_senderLabel = nullptr;
    QComboBox *m_senderButton = nullptr;
    QLabel *m_subjectLabel = nullptr;
    QLineEdit *m_subjectField = nullptr;
    QLabel *m_messageLabel = nullptr;
    QPlainTextEdit *m_messageView = nullptr;
    QCheckBox *m_includeMultiple = nullptr;
    QLabel *m_includeMultipleCaption = nullptr;
    QPushButton *m_addAttachment = nullptr;
    QPushButton *m_sendButton = nullptr;
    QPushButton *m_settingsButton = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_sendingLabel = nullptr;
    QLabel *m_launchText = nullptr;
    QPushButton *m_launchSettings = nullptr;
    QLabel *m_privacyText = nullptr;
    QPushButton *m_testLogin = nullptr;
    QPushButton *m_privacySettings = nullptr;
};
