#include "contacts/ContactMessageSenderViewController.h"

#include "contacts/ContactAlerts.h"
#include "contacts/ContactTexts.h"
#include "database/QDQuery.h"
#include "records/CorvanContact.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/PlainLabels.h"
#include "ui/SheetButtons.h"
#include "uistrings/KRDataToString.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace MessageLinks {

namespace {

QByteArray encoded(const QString &text)
{
    // Only the unreserved characters stay as they are.
    return QUrl::toPercentEncoding(text);
}

QString withCrLf(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

} // namespace

QUrl mailtoUrl(const QString &address, const QString &subject, const QString &body)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    QByteArray link = "mailto:" + QUrl::toPercentEncoding(trimmed, "@");
    QList<QByteArray> fields;
    if (!subject.isEmpty())
        fields << "subject=" + encoded(subject);
    if (!body.isEmpty())
        fields << "body=" + encoded(withCrLf(body));
    if (!fields.isEmpty())
        link += '?' + fields.join('&');
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

QUrl smsUrl(const QString &number, const QString &body)
{
    QString digits;
    for (const QChar c : number.trimmed())
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c == QLatin1Char('+') && digits.isEmpty() && !digits.startsWith(QLatin1Char('+')))
            digits += c;
    if (digits.isEmpty() || digits == QLatin1String("+"))
        return QUrl();
    QByteArray link = "sms:" + digits.toLatin1();
    if (!body.isEmpty())
        link += "?body=" + encoded(withCrLf(body));
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

} // namespace MessageLinks

ContactMessageSenderViewController::ContactMessageSenderViewController(QObject *parent)
    : KRViewController(parent)
{ }

ContactMessageSenderViewController::~ContactMessageSenderViewController()
{
    if (m_recipientsQuery)
        m_recipientsQuery->stop();
}

void ContactMessageSenderViewController::loadView()
{
    QWidget *view = this->view();
    auto *layout = new QVBoxLayout(view);
    m_layout = layout;
    layout->setContentsMargins(14, 12, 14, 10);
    m_titleLabel = boldLabel(view);
    layout->addWidget(m_titleLabel);
    auto *form = new QFormLayout;
    m_form = form;
    m_toLabel = new QLabel(view);
    m_recipientButton = new QComboBox(view);
    m_recipientButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_recipientButton->setMinimumContentsLength(24);
    form->addRow(m_toLabel, m_recipientButton);
    m_subjectLabel = new QLabel(view);
    m_subjectField = new QLineEdit(view);
    form->addRow(m_subjectLabel, m_subjectField);
    layout->addLayout(form);
    m_messageLabel = new QLabel(view);
    layout->addWidget(m_messageLabel);
    m_messageView = new QPlainTextEdit(view);
    m_messageView->setTabChangesFocus(true);
    m_messageView->setMinimumSize(360, 140);
    layout->addWidget(m_messageView, 1);
    const SheetButtons buttons = SheetButtons::add(
        layout, this, [this] { send(); }, [this] { cancel(m_cancelButton); });
    m_sendButton = buttons.accept;
    m_cancelButton = buttons.cancel;
    if (!hasSubject()) {
        // The title says "Message" already.
        m_subjectLabel->hide();
        m_subjectField->hide();
        m_messageLabel->hide();
    }
    view->resize(view->sizeHint().expandedTo(QSize(400, 0)));
    retranslate();
    updateSendButton();
}

bool ContactMessageSenderViewController::loadWithContact(const CorvanContact *contact)
{
    view();
    m_contact = contact ? contact->copy() : nullptr;
    m_subjectField->clear();
    m_messageView->clear();
    startRecipientsQuery();
    retranslate();
    m_messageView->setFocus();
    return true;
}

void ContactMessageSenderViewController::startRecipientsQuery()
{
    if (m_recipientsQuery) {
        disconnect(m_recipientsQuery.get(), nullptr, this, nullptr);
        m_recipientsQuery->stop();
    }
    m_recipientsQuery = m_contact && queriesInstance() ? recipientsQuery(m_contact.get()) : nullptr;
    if (m_recipientsQuery) {
        m_recipientsQuery->addListener(this, &ContactMessageSenderViewController::recipientsDidUpdate);
        m_recipientsQuery->start();
    }
    recipientsDidUpdate();
}

void ContactMessageSenderViewController::recipientsDidUpdate()
{
    m_recipients = m_recipientsQuery ? recipientsFromQuery(*m_recipientsQuery) : QList<Recipient>();
    // The choice stays on the same address when the list changes.
    const QString chosen = m_recipientButton->currentData().toString();
    m_recipientButton->clear();
    for (const Recipient &recipient : std::as_const(m_recipients))
        m_recipientButton->addItem(recipient.label, recipient.target);
    const int index = m_recipientButton->findData(chosen);
    m_recipientButton->setCurrentIndex(index >= 0 ? index : 0);
    updateSendButton();
}

void ContactMessageSenderViewController::resetActiveQueries()
{
    KRViewController::resetActiveQueries();
    if (m_contact)
        startRecipientsQuery();
}

void ContactMessageSenderViewController::abortActiveQueries()
{
    KRViewController::abortActiveQueries();
    if (m_recipientsQuery) {
        disconnect(m_recipientsQuery.get(), nullptr, this, nullptr);
        m_recipientsQuery->stop();
        m_recipientsQuery.reset();
    }
    if (m_recipientButton)
        recipientsDidUpdate();
}

bool ContactMessageSenderViewController::canSend() const
{
    return !m_sending && messageUrl().isValid();
}

QProgressBar *ContactMessageSenderViewController::makeProgressBar()
{
    m_progress = new QProgressBar(view());
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(90);
    m_progress->hide();
    return m_progress;
}

void ContactMessageSenderViewController::setSending(bool sending)
{
    m_sending = sending;
    if (m_progress)
        m_progress->setVisible(sending);
    // Every field but the buttons, which follow canSend.
    for (QWidget *field : view()->findChildren<QWidget *>())
        if (field != m_sendButton && field != m_cancelButton && field != m_progress
            && (qobject_cast<QComboBox *>(field) || qobject_cast<QLineEdit *>(field)
                || qobject_cast<QPlainTextEdit *>(field) || qobject_cast<QPushButton *>(field)))
            field->setEnabled(!sending);
    updateSendButton();
}

void ContactMessageSenderViewController::updateSendButton()
{
    if (m_sendButton)
        m_sendButton->setEnabled(canSend());
}

QUrl ContactMessageSenderViewController::messageUrl() const
{
    if (!m_recipientButton || m_recipientButton->currentIndex() < 0)
        return QUrl();
    return linkFor(m_recipientButton->currentData().toString(),
                   hasSubject() ? m_subjectField->text() : QString(), m_messageView->toPlainText());
}

void ContactMessageSenderViewController::send()
{
    const QUrl link = messageUrl();
    if (!link.isValid())
        return;
    if (!QDesktopServices::openUrl(link)) {
        ContactAlerts::showExecutionError();
        return;
    }
    accept(m_sendButton);
}

void ContactMessageSenderViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void ContactMessageSenderViewController::retranslate()
{
    if (!m_titleLabel)
        return;
    m_titleLabel->setText(contactCatalogueText(titleKey()));
    m_toLabel->setText(contactCatalogueText("toLabel"));
    m_subjectLabel->setText(contactCatalogueText("subjectLabel"));
    m_messageLabel->setText(contactCatalogueText("messageLabel"));
    m_cancelButton->setText(contactCatalogueText("cancel"));
    const QString name =
        m_contact ? KRDataToString::firstNameLastNameStringOrCompanyNameForCorvanContact(*m_contact)
                  : QString();
    m_sendButton->setText(PlaceholderFormatter::format(contactCatalogueText("sendToContactTitle"), {name}));
}
