#include "contacts/SMSSenderViewController.h"

#include "contacts/ContactAlerts.h"
#include "contacts/ContactTexts.h"
#include "contacts/SMSSenderPopoverController.h"
#include "database/QDQuery.h"
#include "interchange/KRContactManager.h"
#include "messaging/KRSMSSenderManager.h"
#include "records/CorvanPhone.h"
#include "uistrings/KRDataToString.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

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
    // Above the Send and Cancel buttons, which the base adds last.
    viewLayout()->insertWidget(viewLayout()->count() - 1, makeProgressBar(), 0, Qt::AlignRight);
    connect(m_gatewayButton, &QComboBox::currentIndexChanged, this,
            &SMSSenderViewController::updateSendButton);
    if (!m_managerConnection)
        m_managerConnection = connect(manager(), &KRSMSSenderManager::settingsChanged, this,
                                      &SMSSenderViewController::updateGateways);
    m_gatewayLabel->setText(contactCatalogueText("serviceTitle"));
    updateGateways();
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
    updateSendButton();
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
    if (!sendsItself()) {
        ContactMessageSenderViewController::send();
        return;
    }
    if (!canSend())
        return;
    setSending(true);
    QPointer<SMSSenderViewController> guard(this);
    manager()->sendSMSMessage(replyTo(), recipientButton()->currentData().toString(),
                              messageView()->toPlainText(), QString(), [guard](const TextSendResult &result) {
                                  if (!guard)
                                      return;
                                  guard->setSending(false);
                                  if (!result.sent()) {
                                      ContactAlerts::showExecutionError(
                                          contactCatalogueText("commandCouldNotBeCompleted")
                                          + QStringLiteral("\n\n") + result.description);
                                      return;
                                  }
                                  guard->accept(guard->sendButton());
                              });
}

void SMSSenderViewController::setCurrentLanguageCode(const QString &languageCode)
{
    ContactMessageSenderViewController::setCurrentLanguageCode(languageCode);
    if (m_gatewayLabel)
        m_gatewayLabel->setText(contactCatalogueText("serviceTitle"));
}

std::shared_ptr<QDQuery> SMSSenderViewController::recipientsQuery(const CorvanContact *contact) const
{
    return KRContactManager::contactPhoneViewDataQueryWithContact(contact);
}

QList<ContactMessageSenderViewController::Recipient>
SMSSenderViewController::recipientsFromQuery(const QDQuery &query) const
{
    QList<Recipient> recipients;
    for (const std::shared_ptr<QDResult> &row : query.results().value_or(QDResultList())) {
        const std::unique_ptr<CorvanPhone> phone =
            KRContactManager::corvanPhoneFromContactPhoneViewDataWithContactFetchResult(row.get());
        // Only the phones that can receive text messages: iPhone and mobile.
        if (!phone || !phone->type || (*phone->type != 3 && *phone->type != 4) || !phone->number
            || !MessageLinks::smsUrl(*phone->number, QString()).isValid())
            continue;
        const std::optional<QString> type =
            KRDataToString::typeStringForCorvanPhone(*phone, currentLanguageCode());
        const QString number = phone->number->trimmed();
        recipients.append(
            {type && !type->isEmpty() ? *type + QStringLiteral(": ") + number : number, number});
    }
    return recipients;
}

QUrl SMSSenderViewController::linkFor(const QString &target, const QString &, const QString &message) const
{
    return MessageLinks::smsUrl(target, message);
}
