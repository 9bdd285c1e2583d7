/*
 * Extends the shared message composer with a sender list, an attachment list and sending through a
 * mail manager. loadView builds the widgets, and updateSenders refills the senders when the view
 * or a contact loads, when the manager is replaced and when the manager link calls back.
 * Recipients come from a query on the contact, whose rows are sorted and turned into labelled
 * addresses. send gathers the fields into one message, and the manager's callback passes the
 * outcome to sendingFinished. The transport in the manager's settings decides whether a sender
 * must be chosen here.
 */
#include "contacts/EmailSenderViewController.h"

#include "contacts/ContactTexts.h"
#include "contacts/EmailSenderPopoverController.h"
#include "database/QDQuery.h"
#include "interchange/KRContactManager.h"
#include "messaging/FilePickerTableViewController.h"
#include "messaging/KREmailSenderManager.h"
#include "messaging/MailSettingsPanelController.h"
#include "records/CorvanEmail.h"
#include "uistrings/KRDataToString.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <vector>

EmailSenderViewController::~EmailSenderViewController() = default;

KREmailSenderManager *EmailSenderViewController::manager() const
{
    return m_managerLink.manager();
}

void EmailSenderViewController::setManager(KREmailSenderManager *manager)
{
    m_managerLink.setManager(manager);
    // The senders come from the manager, so a new one means a new list. Before loadView this does
    // nothing, and loadView fills the list itself.
    updateSenders();
}

void EmailSenderViewController::loadView()
{
    ContactMessageSenderViewController::loadView();
    QWidget *view = this->view();
    m_senderLabel = new QLabel(view);
    m_senderButton = new QComboBox(view);
    // Sized by a fixed number of characters and not by the longest entry, so that a long sender
    // name with its address does not widen the composer.
    m_senderButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_senderButton->setMinimumContentsLength(24);
    formLayout()->insertRow(1, m_senderLabel, m_senderButton);
    // The files that go with the message (the appointment's calendar file
    // among them), then one row for the settings, adding files and the
    // progress of a send, so that none of them changes the composer's
    // height when it appears.
    m_attachmentList = create<FilePickerTableViewController>(this);
    m_attachmentList->view()->setFixedHeight(76);
    // Inserting at count() - 1 puts the list before the last item: with five items it goes in at
    // index 4 and the last one moves to 5. The tools row below is inserted the same way and so
    // lands between the list and the buttons.
    viewLayout()->insertWidget(viewLayout()->count() - 1, m_attachmentList->view());
    auto *tools = new QHBoxLayout;
    m_settingsButton = new QPushButton(view);
    // In a dialog, Return can press an auto-default button, which must not open the settings or
    // the file chooser while someone is typing.
    m_settingsButton->setAutoDefault(false);
    tools->addWidget(m_settingsButton);
    m_addAttachmentButton = new QPushButton(view);
    m_addAttachmentButton->setAutoDefault(false);
    tools->addWidget(m_addAttachmentButton);
    tools->addStretch(1);
    tools->addWidget(makeProgressBar());
    // Above the Send and Cancel buttons, which the base adds last.
    viewLayout()->insertLayout(viewLayout()->count() - 1, tools);
    // At least 400 pixels wide, and never smaller than the size hint: a hint of 360 x 500 gives
    // 400 x 500, one of 450 x 500 stays as it is.
    view->resize(view->sizeHint().expandedTo(QSize(400, 0)));
    connect(m_settingsButton, &QPushButton::clicked, this, &EmailSenderViewController::showMailSettings);
    connect(m_addAttachmentButton, &QPushButton::clicked, m_attachmentList,
            &FilePickerTableViewController::chooseFileAttachment);
    connect(m_senderButton, &QComboBox::currentIndexChanged, this,
            &EmailSenderViewController::updateSendButton);
    m_managerLink.followOnce();
    // Texts and senders are filled in last, because both touch widgets made above.
    retranslateEmail();
    updateSenders();
}

bool EmailSenderViewController::loadWithContact(const CorvanContact *contact)
{
    const bool loaded = ContactMessageSenderViewController::loadWithContact(contact);
    updateSenders();
    return loaded;
}

bool EmailSenderViewController::hasSendingAccount() const
{
    // The desktop's mail program sends from its own accounts.
    return manager()->settings().transport == MailSettings::Transport::Desktop
           || manager()->mailApplicationHasEnabledAccounts();
}

bool EmailSenderViewController::wayOutSetUp() const
{
    return manager()->mailApplicationAlreadyLaunched();
}

bool EmailSenderViewController::wayOutAllowed() const
{
    // Only a passed login test counts; any other state of the permission means not allowed.
    return manager()->mailAutomationPrivacyPermission() == KREmailSenderManager::LoginPassed;
}

void EmailSenderViewController::showWayOutSettings()
{
    showMailSettings();
}

void EmailSenderViewController::testWayOutLogin()
{
    manager()->startCheckingMailAutomationPrivacy();
}

// The same condition as wayOutSetUp. It covers both transports, so callers that need a mail server
// test the transport as well.
bool EmailSenderViewController::sendsItself() const
{
    return manager()->mailApplicationAlreadyLaunched();
}

void EmailSenderViewController::updateSenders()
{
    if (!m_senderButton)
        return;
    // Read before the list is cleared, so that the choice survives a refill by its address and not
    // by its position.
    const QString chosen = m_senderButton->currentData().toString();
    m_senderButton->clear();
    const bool smtp = sendsItself() && manager()->settings().transport == MailSettings::Transport::Smtp;
    if (smtp)
        for (const MailIdentity &identity : manager()->enabledMailAccounts())
            m_senderButton->addItem(identity.name.isEmpty()
                                        ? identity.address
                                        : QStringLiteral("%1 <%2>").arg(identity.name, identity.address),
                                    identity.address);
    // With senders A, B and C and B chosen, a refill with B and C finds B at index 0. Had B gone,
    // findData would give -1 and the first sender would be taken. In an empty list the index stays
    // -1, which canSend looks for.
    const int index = m_senderButton->findData(chosen);
    m_senderButton->setCurrentIndex(index >= 0 ? index : 0);
    // The hidden state is more than looks: replyTo reads it to tell whether the sender is chosen
    // here.
    m_senderLabel->setVisible(smtp);
    m_senderButton->setVisible(smtp);
    updateSendButton();
    updateViewStatus();
}

void EmailSenderViewController::attachmentsChanged()
{
    // The list starts again with the composer's own files; the person adds
    // others to them.
    if (!m_attachmentList)
        return;
    m_attachmentList->flushTable();
    m_attachmentList->addFilePaths(attachments());
}

bool EmailSenderViewController::canSend() const
{
    if (!ContactMessageSenderViewController::canSend())
        return false;
    // A chosen sender is needed only when the message goes through a mail server; otherwise the
    // base class's answer stands.
    if (!m_senderButton || !sendsItself() || manager()->settings().transport != MailSettings::Transport::Smtp)
        return true;
    return m_senderButton->currentIndex() >= 0;
}

QString EmailSenderViewController::replyTo() const
{
    // Hidden when the desktop's program picks the sender; the page it
    // stands on may be hidden behind another view meanwhile.
    return m_senderButton && !m_senderButton->isHidden() ? m_senderButton->currentData().toString()
                                                         : QString();
}

void EmailSenderViewController::send()
{
    // send is public and can be called without the button, so it tests the conditions itself.
    if (!sendsItself() || !canSend())
        return;
    if (!verifyMessageBeforeSending(manager()->settings().transport == MailSettings::Transport::Smtp))
        return;
    MailMessage message;
    // Empty when the sender list is hidden, that is, when the desktop's program picks the sender.
    message.fromAddress = replyTo();
    message.fromName = manager()->senderName(message.fromAddress);
    message.toAddress = recipientButton()->currentData().toString();
    message.toName = contact()
                         ? KRDataToString::firstNameLastNameStringOrCompanyNameForCorvanContact(*contact())
                         : QString();
    message.subject = subjectField()->text();
    message.text = messageView()->toPlainText();
    for (const QUrl &file : m_attachmentList->fileURLs())
        message.attachments.append({file.toLocalFile(), QString(), QByteArray()});
    // Taken before the sending starts and carried through the callback, so that sendingFinished
    // gets the message as it was at this moment.
    const SentMessage taken = messageToSend();
    setSending(true);
    // The composer may be deleted before the result arrives. The guard is then null and the result
    // is dropped.
    QPointer<EmailSenderViewController> guard(this);
    manager()->sendEmailMessage(message, [guard, taken](const MailSendResult &result) {
        if (guard)
            guard->sendingFinished(result.sent(), result.description, taken);
    });
}

void EmailSenderViewController::showMailSettings()
{
    openWayOutSettings<MailSettingsPanelController>(m_managerLink.ownManager(), m_settingsButton);
}

void EmailSenderViewController::setCurrentLanguageCode(const QString &languageCode)
{
    ContactMessageSenderViewController::setCurrentLanguageCode(languageCode);
    retranslateEmail();
}

void EmailSenderViewController::retranslateEmail()
{
    // The label is the first of these widgets that loadView makes, so it stands for the others: a
    // language change before that stops here, and loadView sets the texts later.
    if (!m_senderLabel)
        return;
    m_senderLabel->setText(contactCatalogueText("fromLabel"));
    m_settingsButton->setText(contactCatalogueText("mailSettingsTitle"));
    m_addAttachmentButton->setText(contactCatalogueText("addAttachmentsLabel"));
}

QList<std::shared_ptr<QDQuery>>
EmailSenderViewController::recipientsQueries(const CorvanContact *contact) const
{
    return {KRContactManager::contactEmailViewDataQueryWithContact(contact)};
}

// Reads the rows of the single query made by recipientsQueries. Missing results count as no rows,
// and a row that yields no e-mail is skipped.
QList<ContactMessageSenderViewController::Recipient>
EmailSenderViewController::recipientsFromQueries(const QList<std::shared_ptr<QDQuery>> &queries) const
{
    if (queries.isEmpty())
        return {};
    const QDQuery &query = *queries.first();
    // By their type, so that the first (the one chosen when nothing else
    // is) does not depend on the order the rows were stored in.
    std::vector<std::unique_ptr<CorvanEmail>> emails;
    for (const std::shared_ptr<QDResult> &row : query.results().value_or(QDResultList()))
        if (std::unique_ptr<CorvanEmail> email =
                KRContactManager::corvanEmailFromContactEmailViewDataWithContactFetchResult(row.get()))
            emails.push_back(std::move(email));
    // An e-mail without a type counts as the lowest number and comes first; equal types keep their
    // row order. Types 2, none, 1 become none, 1, 2.
    std::stable_sort(emails.begin(), emails.end(), [](const auto &a, const auto &b) {
        return a->type.value_or(std::numeric_limits<qint32>::min())
               < b->type.value_or(std::numeric_limits<qint32>::min());
    });
    QList<Recipient> recipients;
    for (const std::unique_ptr<CorvanEmail> &email : emails) {
        // An address that is missing or only spaces would be a recipient nobody can write to, so
        // it is left out.
        if (!email->email || email->email->trimmed().isEmpty())
            continue;
        const QString address = email->email->trimmed();
        // The type in the catalogue's default language, whatever the
        // composer's.
        const std::optional<QString> type = KRDataToString::typeStringForCorvanEmail(*email, QString());
        // The first text is for display, with the type before the address when there is one; the
        // second stays the bare address.
        recipients.append(
            {type && !type->isEmpty() ? *type + QStringLiteral(": ") + address : address, address});
    }
    return recipients;
}

QUrl EmailSenderViewController::linkFor(const QString &target, const QString &subject,
                                        const QString &message) const
{
    return MessageLinks::mailtoUrl(target, subject, message);
}
