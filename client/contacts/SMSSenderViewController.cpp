#include "contacts/SMSSenderViewController.h"

#include "contacts/ContactTexts.h"
#include "contacts/SMSSenderPopoverController.h"
#include "database/QDQuery.h"
#include "interchange/KRContactManager.h"
#include "messaging/KRSMSSenderManager.h"
#include "messaging/TextGatewaySettingsPanelController.h"
#include "records/CorvanPhone.h"
#include "uistrings/KRDataToString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

SMSSenderViewController::~SMSSenderViewController()
{
    disconnect(m_managerConnection);
}

KRSMSSenderManager *SMSSenderViewController::manager() const
{
    return m_manager ? m_manager.data() : &KRSMSSenderManager::sharedInstance();
}

void SMSSenderViewController::setManager(KRSMSSenderManager *manager)
{
    m_manager = manager;
    disconnect(m_managerConnection);
    m_managerConnection = connect(this->manager(), &KRSMSSenderManager::settingsChanged, this,
                                  &SMSSenderViewController::updateGateways);
    updateGateways();
}

void SMSSenderViewController::loadView()
{
    ContactMessageSenderViewController::loadView();
    m_gatewayLabel = new QLabel(view());
    m_gatewayButton = new QComboBox(view());
    formLayout()->insertRow(1, m_gatewayLabel, m_gatewayButton);
    m_calendarFileButton = new QCheckBox(view());
    m_calendarFileButton->hide();
    // One row under the message for the gateway settings, the calendar
    // file and the progress of a send.
    auto *tools = new QHBoxLayout;
    m_settingsButton = new QPushButton(view());
    m_settingsButton->setAutoDefault(false);
    tools->addWidget(m_settingsButton);
    tools->addWidget(m_calendarFileButton, 1);
    tools->addWidget(makeProgressBar());
    viewLayout()->insertLayout(viewLayout()->count() - 1, tools);
    connect(m_settingsButton, &QPushButton::clicked, this, &SMSSenderViewController::showWayOutSettings);
    connect(m_gatewayButton, &QComboBox::currentIndexChanged, this,
            &SMSSenderViewController::updateSendButton);
    if (!m_managerConnection)
        m_managerConnection = connect(manager(), &KRSMSSenderManager::settingsChanged, this,
                                      &SMSSenderViewController::updateGateways);
    retranslateSMS();
    updateGateways();
}

bool SMSSenderViewController::loadWithContact(const CorvanContact *contact)
{
    const bool loaded = ContactMessageSenderViewController::loadWithContact(contact);
    m_calendarFileButton->setChecked(true);
    return loaded;
}

bool SMSSenderViewController::sendsItself() const
{
    return manager()->messagesApplicationAlreadyLaunched();
}

void SMSSenderViewController::updateGateways()
{
    if (!m_gatewayButton)
        return;
    const QString chosen = m_gatewayButton->currentText();
    m_gatewayButton->clear();
    m_gatewayButton->addItems(manager()->enabledMessagesServices());
    const int index = m_gatewayButton->findText(chosen);
    m_gatewayButton->setCurrentIndex(index >= 0 ? index : 0);
    m_gatewayLabel->setVisible(sendsItself());
    m_gatewayButton->setVisible(sendsItself());
    // The numbers' international form is the manager's.
    recipientsDidUpdate();
}

void SMSSenderViewController::attachmentsChanged()
{
    if (!m_calendarFileButton)
        return;
    m_calendarFileButton->setVisible(!attachments().isEmpty());
    m_calendarFileButton->setText(contactCatalogueText("attachCalendarFileLabel"));
    m_calendarFileButton->setToolTip(attachments().isEmpty() ? QString()
                                                             : QFileInfo(attachments().first()).fileName());
}

void SMSSenderViewController::showWayOutSettings()
{
    openWayOutSettings<TextGatewaySettingsPanelController>(m_manager.data(), m_gatewayButton);
}

bool SMSSenderViewController::canSend() const
{
    if (!ContactMessageSenderViewController::canSend())
        return false;
    return !m_gatewayButton || !sendsItself() || m_gatewayButton->currentIndex() >= 0;
}

QString SMSSenderViewController::replyTo() const
{
    return m_gatewayButton && sendsItself() ? m_gatewayButton->currentText() : QString();
}

void SMSSenderViewController::send()
{
    if (!sendsItself() || !canSend() || !verifyMessageBeforeSending(true))
        return;
    setSending(true);
    QPointer<SMSSenderViewController> guard(this);
    const QString calendarFile = m_calendarFileButton->isChecked() ? attachments().value(0) : QString();
    manager()->sendSMSMessage(replyTo(), recipientButton()->currentData().toString(),
                              messageView()->toPlainText(), calendarFile,
                              [guard](const TextSendResult &result) {
                                  if (guard)
                                      guard->sendingFinished(result.sent(), result.description);
                              });
}

void SMSSenderViewController::setCurrentLanguageCode(const QString &languageCode)
{
    ContactMessageSenderViewController::setCurrentLanguageCode(languageCode);
    retranslateSMS();
}

void SMSSenderViewController::retranslateSMS()
{
    if (!m_gatewayLabel)
        return;
    m_gatewayLabel->setText(contactCatalogueText("serviceTitle"));
    m_settingsButton->setText(contactCatalogueText("textGatewaySettingsTitle"));
    attachmentsChanged();
}

std::shared_ptr<QDQuery> SMSSenderViewController::recipientsQuery(const CorvanContact *contact) const
{
    return KRContactManager::contactPhoneViewDataQueryWithContact(contact);
}

QList<ContactMessageSenderViewController::Recipient>
SMSSenderViewController::recipientsFromQuery(const QDQuery &query) const
{
    // Only the phones that can receive text messages (iPhone and mobile), by
    // their type.
    std::vector<std::unique_ptr<CorvanPhone>> phones;
    for (const std::shared_ptr<QDResult> &row : query.results().value_or(QDResultList()))
        if (std::unique_ptr<CorvanPhone> phone =
                KRContactManager::corvanPhoneFromContactPhoneViewDataWithContactFetchResult(row.get());
            phone && phone->type && (*phone->type == 3 || *phone->type == 4))
            phones.push_back(std::move(phone));
    std::stable_sort(phones.begin(), phones.end(),
                     [](const auto &a, const auto &b) { return *a->type < *b->type; });
    QList<Recipient> recipients;
    for (const std::unique_ptr<CorvanPhone> &phone : phones) {
        if (!phone->number || !MessageLinks::smsUrl(*phone->number, QString()).isValid())
            continue;
        const std::optional<QString> type =
            KRDataToString::typeStringForCorvanPhone(*phone, currentLanguageCode());
        const QString number = phone->number->trimmed();
        // The text goes to the number in its international form, and that
        // is the number the confirmation records; a number that has none is
        // kept as typed, for the gateway to refuse and the desktop's link.
        const QString target = targetForSentTo(number);
        recipients.append(
            {type && !type->isEmpty() ? *type + QStringLiteral(": ") + number : number, target});
    }
    return recipients;
}

QString SMSSenderViewController::targetForSentTo(const QString &sentTo) const
{
    return manager()->e164Number(sentTo).value_or(sentTo);
}

QUrl SMSSenderViewController::linkFor(const QString &target, const QString &, const QString &message) const
{
    return MessageLinks::smsUrl(target, message);
}
