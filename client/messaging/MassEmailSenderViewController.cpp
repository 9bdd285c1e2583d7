#include "messaging/MassEmailSenderViewController.h"
#include "messaging/MessagingStateViews.h"

#include "messaging/FilePickerTableViewController.h"
#include "messaging/KREmailSenderManager.h"
#include "messaging/MailSettingsPanelController.h"
#include "messaging/VCardEmailTableViewController.h"
#include "messaging/VCardEmailTableViewController_DataObject.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PlainLabels.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedLayout>
#include <QThreadPool>
#include <QVBoxLayout>

#include <memory>

namespace {

QString catalogueText(const char *key)
{
    return LocalizedStrings::sharedInstance()->textForKey(QString::fromLatin1(key));
}

int runAlert(const char *titleKey, const QString &text, const QStringList &buttons = {})
{
    AlertPresenter::Alert alert;
    alert.messageText = catalogueText(titleKey);
    alert.informativeText = text;
    alert.buttonTitles = buttons.isEmpty() ? QStringList {LocalizedStrings::sharedInstance()->ok()} : buttons;
    return AlertPresenter::shared().runModal(alert);
}

// The words of a check box on lines of their own, which wrap where the
// column is narrow (a check box's own text never does, and a long one
// widened the window); a click on them toggles the box.
class CheckBoxCaption : public QLabel
{
public:
    CheckBoxCaption(QCheckBox *box, QWidget *parent)
        : QLabel(parent)
        , m_box(box)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (m_box && m_box->isEnabled() && rect().contains(event->position().toPoint()))
            m_box->toggle();
    }

private:
    QPointer<QCheckBox> m_box;
};

} // namespace

MassEmailSenderViewController::MassEmailSenderViewController(QObject *parent)
    : KRViewController(parent)
{ }

MassEmailSenderViewController::~MassEmailSenderViewController() = default;

KREmailSenderManager *MassEmailSenderViewController::manager() const
{
    return m_managerLink.manager();
}

void MassEmailSenderViewController::setManager(KREmailSenderManager *manager)
{
    m_managerLink.setManager(manager);
    updateSenders();
}

void MassEmailSenderViewController::loadView()
{
    QWidget *view = this->view();
    m_stack = new QStackedLayout(view);
    auto *page = new QWidget(view);
    m_stack->addWidget(page);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(14, 12, 14, 12);

    // The recipients at the left, with the switch for every address of a
    // person.
    auto *left = new QVBoxLayout;
    m_recipientsLabel = boldLabel(page);
    left->addWidget(m_recipientsLabel);
    m_recipients = create<VCardEmailTableViewController>(this);
    m_recipientSearch = new QLineEdit(page);
    m_recipientSearch->setClearButtonEnabled(true);
    m_recipients->setSearchField(m_recipientSearch);
    auto *recipientBar = new QHBoxLayout;
    recipientBar->addWidget(m_recipientSearch, 1);
    m_recipients->setSortButton(new KRSortTypeAndOrderPopUpButton(page));
    recipientBar->addWidget(m_recipients->sortButton());
    left->addLayout(recipientBar);
    left->addWidget(m_recipients->view(), 1);
    m_includeMultiple = new QCheckBox(page);
    m_includeMultiple->setChecked(true);
    m_includeMultipleCaption = new CheckBoxCaption(m_includeMultiple, page);
    auto *includeRow = new QHBoxLayout;
    includeRow->setSpacing(4);
    includeRow->addWidget(m_includeMultiple, 0, Qt::AlignTop);
    includeRow->addWidget(m_includeMultipleCaption, 1);
    left->addLayout(includeRow);
    layout->addLayout(left, 2);

    // The message at the right: sender, subject, text, files, progress.
    auto *right = new QVBoxLayout;
    auto *form = new QFormLayout;
    m_senderLabel = new QLabel(page);
    m_senderButton = new QComboBox(page);
    form->addRow(m_senderLabel, m_senderButton);
    m_subjectLabel = new QLabel(page);
    m_subjectField = new QLineEdit(page);
    form->addRow(m_subjectLabel, m_subjectField);
    right->addLayout(form);
    m_messageLabel = new QLabel(page);
    right->addWidget(m_messageLabel);
    m_messageView = new QPlainTextEdit(page);
    m_messageView->setTabChangesFocus(true);
    right->addWidget(m_messageView, 3);
    m_attachments = create<FilePickerTableViewController>(this);
    right->addWidget(m_attachments->view(), 1);
    auto *tools = new QHBoxLayout;
    m_settingsButton = new QPushButton(page);
    m_addAttachment = new QPushButton(page);
    tools->addWidget(m_settingsButton);
    tools->addWidget(m_addAttachment);
    tools->addStretch(1);
    right->addLayout(tools);
    auto *progressRow = new QHBoxLayout;
    m_sendingLabel = new QLabel(page);
    m_sendingLabel->setTextFormat(Qt::PlainText);
    m_sendingLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    progressRow->addWidget(m_sendingLabel, 1);
    m_progress = new QProgressBar(page);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(160);
    m_progress->setValue(0);
    progressRow->addWidget(m_progress);
    m_sendButton = new QPushButton(page);
    m_sendButton->setDefault(true);
    progressRow->addWidget(m_sendButton);
    right->addLayout(progressRow);
    layout->addLayout(right, 3);

    m_launchSettings = new QPushButton;
    m_stack->addWidget(MessagingStateViews::statePage(view, m_launchText, {m_launchSettings}));
    m_testLogin = new QPushButton;
    m_privacySettings = new QPushButton;
    m_stack->addWidget(MessagingStateViews::statePage(view, m_privacyText, {m_testLogin, m_privacySettings}));

    connect(m_includeMultiple, &QCheckBox::toggled, m_recipients,
            &VCardEmailTableViewController::setIncludeMultipleEmailsPerPerson);
    connect(m_recipients, &VCardEmailTableViewController::itemsChanged, this,
            &MassEmailSenderViewController::updateButtons);
    connect(m_recipients, &VCardEmailTableViewController::processingChanged, this, [this] {
        m_sendingLabel->setText(m_recipients->processingMessage());
        updateButtons();
    });
    connect(m_subjectField, &QLineEdit::textChanged, this, &MassEmailSenderViewController::updateButtons);
    connect(m_messageView, &QPlainTextEdit::textChanged, this, &MassEmailSenderViewController::updateButtons);
    connect(m_senderButton, &QComboBox::currentIndexChanged, this,
            &MassEmailSenderViewController::updateButtons);
    connect(m_sendButton, &QPushButton::clicked, this, &MassEmailSenderViewController::sendEmailMessages);
    connect(m_addAttachment, &QPushButton::clicked, m_attachments,
            &FilePickerTableViewController::chooseFileAttachment);
    for (QPushButton *button : {m_settingsButton, m_launchSettings, m_privacySettings})
        connect(button, &QPushButton::clicked, this, &MassEmailSenderViewController::showMailSettings);
    connect(m_testLogin, &QPushButton::clicked, this,
            [this] { manager()->startCheckingMailAutomationPrivacy(); });
    m_managerLink.followOnce();
    retranslate();
    updateSenders();
}

void MassEmailSenderViewController::updateSenders()
{
    if (!m_senderButton)
        return;
    // Every rebuild chooses the first sender again.
    m_senderButton->clear();
    for (const MailIdentity &identity : manager()->enabledMailAccounts())
        m_senderButton->addItem(identity.name.isEmpty()
                                    ? identity.address
                                    : QStringLiteral("%1 <%2>").arg(identity.name, identity.address),
                                identity.address);
    m_senderButton->setCurrentIndex(m_senderButton->count() > 0 ? 0 : -1);
    updateViewStatus();
    updateButtons();
}

void MassEmailSenderViewController::updateViewStatus()
{
    if (!m_stack)
        return;
    const MailSettings settings = manager()->settings();
    const bool server = settings.transport == MailSettings::Transport::Smtp && settings.isConfigured();
    StateView state = StateView::Launch;
    if (manager()->mailApplicationHasEnabledAccounts())
        state = StateView::Message;
    if (!server)
        state = StateView::Launch;
    else if (manager()->mailAutomationPrivacyPermission() != KREmailSenderManager::LoginPassed)
        state = StateView::Privacy;
    m_state = state;
    m_stack->setCurrentIndex(int(state));
}

bool MassEmailSenderViewController::canSend() const
{
    return m_recipients && !m_recipients->items().isEmpty() && !m_recipients->isProcessing()
           && m_senderButton->currentIndex() >= 0 && !m_subjectField->text().isEmpty()
           && !m_messageView->toPlainText().isEmpty() && !m_isSending;
}

bool MassEmailSenderViewController::canAddAttachment() const
{
    return m_recipients && !m_recipients->isProcessing() && !m_isSending;
}

void MassEmailSenderViewController::updateButtons()
{
    if (!m_sendButton)
        return;
    m_sendButton->setEnabled(canSend());
    m_addAttachment->setEnabled(canAddAttachment());
    for (QWidget *field :
         std::initializer_list<QWidget *> {m_senderButton, m_subjectField, m_messageView, m_includeMultiple,
                                           m_settingsButton, m_attachments->view(), m_recipients->view()})
        field->setEnabled(!m_isSending);
}

bool MassEmailSenderViewController::alertIfEmpty(bool empty, const char *titleKey, const char *textKey,
                                                 QWidget *focus)
{
    if (!empty)
        return false;
    runAlert(titleKey, catalogueText(textKey));
    if (focus)
        focus->setFocus();
    return true;
}

void MassEmailSenderViewController::sendEmailMessages()
{
    if (m_isSending || !m_recipients)
        return;
    if (alertIfEmpty(m_recipients->items().isEmpty(), "noRecipientsFoundTitle", "recipientsListEmptyAlert")
        || alertIfEmpty(m_senderButton->currentData().toString().isEmpty(), "noFromAddressFoundTitle",
                        "verifyFromFieldAlert")
        || alertIfEmpty(m_subjectField->text().isEmpty(), "noSubjectFoundTitle", "verifySubjectFieldAlert",
                        m_subjectField)
        || alertIfEmpty(m_messageView->toPlainText().isEmpty(), "noContentFoundTitle",
                        "verifyEmailContentAlert", m_messageView))
        return;
    if (runAlert("sendMessagesToRecipientsTitle", catalogueText("sendMessagesToRecipientsConfirmationAlert"),
                 {catalogueText("yes"), catalogueText("cancel")})
        != AlertPresenter::FirstButtonReturn)
        return;
    startSendingEmailsToDataObjectAddresses();
}

bool MassEmailSenderViewController::startSendingEmailsToDataObjectAddresses()
{
    QList<std::shared_ptr<VCardEmailTableViewController_DataObject>> rows = m_recipients->recipients();
    if (rows.isEmpty())
        return false;
    std::shared_ptr<MailTransport> transport = manager()->makeTransport();
    if (!transport)
        return false;
    // Everything the run sends is taken now, once: a change in the composer
    // during the run does not reach the messages.
    MailMessage message;
    message.fromAddress = m_senderButton->currentData().toString();
    message.fromName = manager()->senderName(message.fromAddress);
    message.subject = m_subjectField->text();
    message.text = m_messageView->toPlainText();
    for (const QUrl &url : m_attachments->fileURLs())
        message.attachments.append({url.toLocalFile(), QString(), QByteArray()});
    QStringList addresses;
    for (const auto &row : std::as_const(rows))
        addresses << row->emailString().value_or(QString());
    const int total = int(rows.size());
    m_progress->setRange(0, total + 1);
    m_progress->setValue(0);
    m_isSending = true;
    updateButtons();

    QPointer<MassEmailSenderViewController> guard(this);
    QThreadPool::globalInstance()->start([guard, transport, message, addresses] {
        QList<int> sent;
        for (int i = 0; i < addresses.size(); ++i) {
            // The composer goes only with the program: the run ends there.
            if (!guard)
                return;
            const QString address = addresses.at(i);
            QMetaObject::invokeMethod(
                guard.data(),
                [guard, i, address] {
                    if (!guard)
                        return;
                    guard->m_progress->setValue(i + 1);
                    guard->m_sendingLabel->setText(address);
                },
                Qt::QueuedConnection);
            if (address.isEmpty())
                continue;
            MailMessage one = message;
            one.toAddress = address;
            if (transport->send(one).sent())
                sent.append(i);
        }
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, sent, addresses] {
                if (!guard)
                    return;
                MassEmailSenderViewController &self = *guard;
                self.m_progress->setValue(0);
                self.m_sendingLabel->clear();
                self.m_isSending = false;
                // The rows sent to leave the list, found by their address.
                QStringList sentTo;
                for (const int i : sent)
                    sentTo << addresses.at(i);
                self.m_recipients->keepRows([&sentTo](const KRDataObject &row) {
                    return !sentTo.contains(static_cast<const VCardEmailTableViewController_DataObject &>(row)
                                                .emailString()
                                                .value_or(QString()));
                });
                self.updateButtons();
                const int count = int(sent.size());
                const int total = int(addresses.size());
                if (count == 0)
                    runAlert("noMessagesSentTitle", catalogueText("noMessagesSentAlert"));
                else if (count == 1)
                    runAlert("messagesSentTitle",
                             PlaceholderFormatter::format(catalogueText("messageTotalSentAlert"),
                                                          {QString::number(total)}));
                else
                    runAlert("messagesSentTitle",
                             PlaceholderFormatter::format(catalogueText("messagesTotalSentAlert"),
                                                          {QString::number(count), QString::number(total)}));
                emit self.sendingFinished(count, total);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void MassEmailSenderViewController::showMailSettings()
{
    auto &panel = *KRWindowController::sharedInstance<MailSettingsPanelController>();
    if (KREmailSenderManager *own = m_managerLink.ownManager())
        panel.setManager(own);
    panel.resetPanel();
    panel.runSheetForWindow(view()->window(), [](int) {});
}

void MassEmailSenderViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void MassEmailSenderViewController::retranslate()
{
    if (!m_sendButton)
        return;
    m_recipientsLabel->setText(catalogueText("dragVCardsHereTruncatedLabel"));
    m_includeMultipleCaption->setText(catalogueText("includeMultipleEmailsLabel"));
    m_includeMultiple->setAccessibleName(m_includeMultipleCaption->text());
    m_senderLabel->setText(catalogueText("fromLabel"));
    m_subjectLabel->setText(catalogueText("subjectLabel"));
    m_messageLabel->setText(catalogueText("messageLabel"));
    m_addAttachment->setText(catalogueText("addAttachmentsLabel"));
    m_settingsButton->setText(catalogueText("mailSettingsTitle"));
    m_sendButton->setText(catalogueText("sendMessagesToRecipientsTitle"));
    m_launchText->setText(catalogueText("requiresMailServerForBulkLabel"));
    m_launchSettings->setText(catalogueText("mailSettingsTitle"));
    m_privacyText->setText(catalogueText("mailLoginNotPassedLabel"));
    m_testLogin->setText(catalogueText("testLoginTitle"));
    m_privacySettings->setText(catalogueText("mailSettingsTitle"));
}
