#pragma once

#include "database/QDTypedQuery.h"
#include "ui/KRViewController.h"
#include "ui/KRWindowController.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class CorvanAppointmentEmailRowsWithAppointmentIDResult;
class CorvanAppointmentEmailRowsWithPatientIDResult;
class QStackedLayout;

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

// The composer of one message to one contact: a free message, or an
// appointment's confirmation. The recipients are the contact's addresses or
// numbers, read live while the composer shows. It shows one of six views,
// the last of these that holds winning: the message; no address or number;
// no contact; no way out set up (no sender, no gateway); a confirmation
// already sent for the appointment (until the person asks for another);
// the way out not set up, or its login not passed. The "not set up" view
// can still hand the message to the desktop's own program as a link, which
// records nothing: whether that message is ever sent is not known here.
//
// The two kinds differ in their recipients, whether there is a subject, the
// link, their way out and their texts.
class ContactMessageSenderViewController : public KRViewController
{
    Q_OBJECT

public:
    struct Recipient
    {
        QString label; // as the list shows it
        QString target; // the address or number the link carries
        bool account = false; // a messaging account's user name, not a number
    };

    enum class StateView { Message, Launch, Privacy, NoContact, NoTarget, AlreadySent };

    explicit ContactMessageSenderViewController(QObject *parent = nullptr);
    ~ContactMessageSenderViewController() override;

    // What a send takes when Send is pressed, and what the confirmation of
    // an appointment records once the way out took it: the appointment, the
    // recipient, the sender, the subject ("SMS" for a text message) and the
    // text.
    struct SentMessage
    {
        std::optional<qint32> appointmentID;
        QString sentTo;
        QString replyTo;
        QString subject;
        QString text;
        // The server the composer was connected to then (counted by the
        // connections to another one): the record goes there or nowhere.
        int server = 0;
    };

    // Clears the composer, addresses it to the contact and reads the
    // contact's recipients; true. Refused (false, nothing changes) while a
    // send is running: its answer belongs to what the composer holds.
    virtual bool loadWithContact(const CorvanContact *contact);
    const CorvanContact *contact() const { return m_contact.get(); }
    QList<Recipient> recipients() const { return m_recipients; }

    // The appointment a confirmation is for and its patient: its earlier
    // confirmations warn before another is sent, and the newest one's
    // recipient is chosen again when the contact still has it. None for a
    // free message. Call it after loadWithContact. False, after the
    // no-connection alert, when the patient's confirmations cannot be read
    // (the contact and the appointment stay loaded).
    bool setConfirmedAppointment(std::optional<qint32> appointmentID, std::optional<qint32> patientID);
    // What loads the appointment again on a new connection to the same
    // server (its texts and calendar file with it); false when it could not,
    // and the composer keeps what it holds. A load of a contact alone clears
    // it.
    void setAppointmentReload(std::function<bool()> reload) { m_appointmentReload = std::move(reload); }
    std::optional<qint32> confirmedAppointmentID() const { return m_appointmentID; }
    bool appointmentHasSentEmail() const;
    // The already-sent text with the newest confirmation's details.
    QString lastAppointmentEmailInfo() const;
    bool allowAnotherAppointmentEmail() const { return m_allowAnother; }
    void sendAnotherAppointmentEmail();

    // Hides the button of the no-address view that opens the contact's
    // card (when the composer stands on a modal window).
    bool hideSMSEmailCreationButton() const { return m_hideEditContact; }
    void setHideSMSEmailCreationButton(bool hide);

    StateView viewState() const { return m_state; }
    QWidget *stateView(StateView state) const;
    // Chooses the view from the contact, its recipients, the way out and the
    // appointment's confirmations.
    void updateViewStatus();

    // Files sent with the message; loadWithContact empties the list. Files
    // the composer owns (a calendar file written for it) are removed when
    // they are replaced, once the message is out, and with the composer.
    QStringList attachments() const { return m_attachments; }
    void setAttachments(const QStringList &paths, bool owned = false);

    // The link of the message as it stands; invalid without a recipient.
    QUrl messageUrl() const;
    // Hands the link to the desktop's own program and closes as cancelled
    // (nothing is recorded); when the desktop cannot open it the person is
    // told ("Execution Error") and the composer stays open.
    void handToDesktop();
    // Sends through the way out set up; closes with accept only once it took
    // the message.
    virtual void send() = 0;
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
    QLabel *stateTextLabel(StateView state) const;
    // The buttons of the state views: the settings of the way out, the
    // desktop's program, the test login, the contact's card, another
    // confirmation.
    QPushButton *launchSettingsButton() const { return m_launchSettings; }
    QPushButton *desktopButton() const { return m_desktopButton; }
    QPushButton *testLoginButton() const { return m_testLogin; }
    QPushButton *privacySettingsButton() const { return m_privacySettings; }
    QPushButton *editContactButton() const { return m_editContact; }
    QPushButton *sendAnotherButton() const { return m_sendAnother; }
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
    // The way out's answer to a send: when it took the message the composer
    // closes with accept and lets go of its attachments, else the person is
    // told why ("Execution Error") and the composer stays open.
    // What was taken when Send was pressed (sent) is recorded as the
    // appointment's confirmation when it names one, whatever the composer
    // shows by then.
    void sendingFinished(bool sent, const QString &description, const SentMessage &message);
    // The message as it stands, to be handed to the way out.
    SentMessage messageToSend() const;
    // The checks before a message goes out, in their order: a recipient, a
    // sender (when the kind names one), a subject (when it has one) and a
    // text; the first that fails is told ("No 'To' Address Found" and the
    // like) and its field takes the focus. False when one failed.
    bool verifyMessageBeforeSending(bool needsSender) const;
    // The bar, placed by the kind; shown only while sending.
    QProgressBar *makeProgressBar();
    // Enables Send when there is something to send; subclasses add their
    // own conditions.
    virtual bool canSend() const;
    virtual void updateSendButton();
    virtual bool hasSubject() const = 0;
    virtual const char *titleKey() const = 0;
    // The queries of the contact's recipients (not started), and their rows
    // as recipients.
    virtual QList<std::shared_ptr<QDQuery>> recipientsQueries(const CorvanContact *contact) const = 0;
    virtual QList<Recipient> recipientsFromQueries(const QList<std::shared_ptr<QDQuery>> &queries) const = 0;
    // The recipient chosen in the list; none without one.
    std::optional<Recipient> chosenRecipient() const;
    virtual QUrl linkFor(const QString &target, const QString &subject, const QString &message) const = 0;
    // The target a recorded confirmation's recipient stands for in the list
    // (a number recorded as it was typed, before numbers were kept in their
    // international form).
    virtual QString targetForSentTo(const QString &sentTo) const { return sentTo; }
    // The way out: whether one is set up with somewhere to send from,
    // whether it is set up at all, whether its login passed; its settings
    // (which close the composer) and its test login.
    virtual bool hasSendingAccount() const = 0;
    virtual bool wayOutSetUp() const = 0;
    virtual bool wayOutAllowed() const { return true; }
    virtual void showWayOutSettings() = 0;
    virtual void testWayOutLogin() { }
    // The catalogue keys of the kind's state texts and buttons.
    virtual const char *noTargetKey() const = 0;
    virtual const char *launchKey() const = 0;
    virtual const char *settingsKey() const = 0;
    virtual const char *desktopKey() const = 0;
    virtual const char *privacyKey() const { return ""; }
    // The files of the message changed.
    virtual void attachmentsChanged() { }
    // The window the composer stands on (the popover's parent window).
    QWidget *hostWindow() const;
    // Closes the composer's popover, as for the settings of a system
    // application, and opens the settings panel of the way out on the
    // window it stood on.
    template<class Panel, class Manager> void openWayOutSettings(Manager *manager, QWidget *sender)
    {
        QWidget *host = hostWindow();
        cancel(sender);
        auto &panel = *KRWindowController::sharedInstance<Panel>();
        if (manager)
            panel.setManager(manager);
        panel.resetPanel();
        panel.runSheetForWindow(host, [](int) {});
    }

    // Builds the recipients again from the rows read, keeping the choice
    // (also when the kind's way of reading them changed).
    void recipientsDidUpdate();

private:
    void startRecipientsQuery();
    // Stores the confirmation of a message that went out; an error is
    // shown (the message is out: it must not be sent again unseen).
    bool recordConfirmation(const SentMessage &message) const;
    void retranslate();
    void removeOwnedAttachments();
    void buildStateViews();
    void showPersonViewPanel();
    std::optional<QString> newestSentTo() const;

    QStackedLayout *m_stack = nullptr;
    StateView m_state = StateView::Message;
    std::optional<qint32> m_appointmentID;
    std::function<bool()> m_appointmentReload;
    bool m_allowAnother = false;
    bool m_hideEditContact = false;
    QString m_chosenTarget;
    QDTypedQuery<CorvanAppointmentEmailRowsWithAppointmentIDResult> m_appointmentEmailQuery;
    QDTypedQuery<CorvanAppointmentEmailRowsWithPatientIDResult> m_patientEmailQuery;
    QStringList m_attachments;
    bool m_ownsAttachments = false;
    QList<QLabel *> m_stateTexts;
    QPushButton *m_launchSettings = nullptr;
    QPushButton *m_desktopButton = nullptr;
    QPushButton *m_testLogin = nullptr;
    QPushButton *m_privacySettings = nullptr;
    QPushButton *m_editContact = nullptr;
    QPushButton *m_sendAnother = nullptr;
    QPushButton *m_notAnother = nullptr;

    QVBoxLayout *m_layout = nullptr;
    QProgressBar *m_progress = nullptr;
    bool m_sending = false;
    int m_server = 0;
    QFormLayout *m_form = nullptr;
    std::unique_ptr<CorvanContact> m_contact;
    QList<std::shared_ptr<QDQuery>> m_recipientsQueries;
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
