#pragma once

#include "ui/KRViewController.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

class CorvanContact;
class QComboBox;
class QDQuery;
class QFormLayout;
class QProgressBar;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The composer of one free message to one contact, handed to the desktop's
// own program for it (the mail program for e-mail, the messaging program
// for text messages) as a link that carries the recipient and the text;
// nothing is sent or recorded by the program itself. The recipients are the
// contact's addresses or numbers, read live while the composer shows.
//
// The two kinds differ in their recipients, whether there is a subject, the
// link and their texts.
class ContactMessageSenderViewController : public KRViewController
{
    Q_OBJECT

public:
    struct Recipient
    {
        QString label; // as the list shows it
        QString target; // the address or number the link carries
    };

    explicit ContactMessageSenderViewController(QObject *parent = nullptr);
    ~ContactMessageSenderViewController() override;

    // Clears the composer, addresses it to the contact and reads the
    // contact's recipients; true.
    virtual bool loadWithContact(const CorvanContact *contact);
    const CorvanContact *contact() const { return m_contact.get(); }
    QList<Recipient> recipients() const { return m_recipients; }

    // The link of the message as it stands; invalid without a recipient.
    QUrl messageUrl() const;
    // Hands the link to the desktop and closes with accept; when the desktop
    // cannot open it the person is told ("Execution Error") and the composer
    // stays open with the message.
    virtual void send();
    // The sender the message went out as, for the record of a confirmation;
    // empty when the desktop's program chose it.
    virtual QString replyTo() const { return QString(); }

    void setCurrentLanguageCode(const QString &languageCode) override;
    void resetActiveQueries() override;
    void abortActiveQueries() override;

    QLabel *titleLabel() const { return m_titleLabel; }
    QComboBox *recipientButton() const { return m_recipientButton; }
    QLineEdit *subjectField() const { return m_subjectField; }
    QPlainTextEdit *messageView() const { return m_messageView; }
    QPushButton *sendButton() const { return m_sendButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    bool isSending() const { return m_sending; }
    QProgressBar *progressBar() const { return m_progress; }

protected:
    void loadView() override;
    // The view's layout, for the rows a kind adds below the recipient.
    QVBoxLayout *viewLayout() const { return m_layout; }
    QFormLayout *formLayout() const { return m_form; }
    // A send in progress: the fields are locked and a progress bar runs until
    // the answer comes.
    void setSending(bool sending);
    // The bar, placed by the kind; shown only while sending.
    QProgressBar *makeProgressBar();
    // Enables Send when there is something to send; subclasses add their
    // own conditions.
    virtual bool canSend() const;
    void updateSendButton();
    virtual bool hasSubject() const = 0;
    virtual const char *titleKey() const = 0;
    // The query of the contact's recipients (not started), and its rows as
    // recipients.
    virtual std::shared_ptr<QDQuery> recipientsQuery(const CorvanContact *contact) const = 0;
    virtual QList<Recipient> recipientsFromQuery(const QDQuery &query) const = 0;
    virtual QUrl linkFor(const QString &target, const QString &subject, const QString &message) const = 0;

private:
    void startRecipientsQuery();
    void recipientsDidUpdate();
    void retranslate();

    QVBoxLayout *m_layout = nullptr;
    QProgressBar *m_progress = nullptr;
    bool m_sending = false;
    QFormLayout *m_form = nullptr;
    std::unique_ptr<CorvanContact> m_contact;
    std::shared_ptr<QDQuery> m_recipientsQuery;
    QList<Recipient> m_recipients;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_toLabel = nullptr;
    QLabel *m_subjectLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    QComboBox *m_recipientButton = nullptr;
    QLineEdit *m_subjectField = nullptr;
    QPlainTextEdit *m_messageView = nullptr;
    QPushButton *m_sendButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

// Links of the two kinds of message. Every part is percent-encoded, so that
// no character of an address, number, subject or text can add a recipient
// or a header to the message.
namespace MessageLinks {
// "mailto:<address>?subject=...&body=..." (line breaks as CR LF).
QUrl mailtoUrl(const QString &address, const QString &subject, const QString &body);
// "sms:<number>?body=..."; the number keeps only its digits and a leading
// "+"; invalid when no digit is left.
QUrl smsUrl(const QString &number, const QString &body);
} // namespace MessageLinks
