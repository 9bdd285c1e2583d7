#include "messaging/MailSettingsPanelController.h"

#include "messaging/KREmailSenderManager.h"
#include "support/PlaceholderFormatter.h"
#include "ui/PlainLabels.h"
#include "ui/Window.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

MailSettingsPanelController::MailSettingsPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

KREmailSenderManager *MailSettingsPanelController::manager() const
{
    return m_manager ? m_manager : &KREmailSenderManager::sharedInstance();
}

void MailSettingsPanelController::setManager(KREmailSenderManager *manager)
{
    m_manager = manager;
    resetPanel();
}

void MailSettingsPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("MailSettingsPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 20, 20, 16);
    auto *form = new QFormLayout;
    const auto row = [&](QLabel *&label, QWidget *field) {
        label = new QLabel(panel);
        label->setTextFormat(Qt::PlainText);
        form->addRow(label, field);
    };
    m_transport = new QComboBox(panel);
    m_transport->addItems({QString(), QString()});
    row(m_transportLabel, m_transport);
    m_host = new QLineEdit(panel);
    m_host->setMinimumWidth(260);
    row(m_hostLabel, m_host);
    m_port = new QSpinBox(panel);
    m_port->setRange(1, 65535);
    row(m_portLabel, m_port);
    m_security = new QComboBox(panel);
    m_security->addItems({QString(), QString()});
    row(m_securityLabel, m_security);
    auto *authority = new QWidget(panel);
    auto *authorityRow = new QHBoxLayout(authority);
    authorityRow->setContentsMargins(0, 0, 0, 0);
    m_authority = new QLineEdit(authority);
    authorityRow->addWidget(m_authority, 1);
    m_chooseAuthority = new QPushButton(authority);
    m_chooseAuthority->setAutoDefault(false);
    authorityRow->addWidget(m_chooseAuthority);
    row(m_authorityLabel, authority);
    m_userName = new QLineEdit(panel);
    row(m_userNameLabel, m_userName);
    m_password = new QLineEdit(panel);
    m_password->setEchoMode(QLineEdit::Password);
    row(m_passwordLabel, m_password);
    layout->addLayout(form);
    m_sendersLabel = new QLabel(panel);
    m_sendersLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_sendersLabel);
    m_senders = new QPlainTextEdit(panel);
    m_senders->setTabChangesFocus(true);
    m_senders->setMinimumHeight(70);
    layout->addWidget(m_senders, 1);
    auto *testRow = new QHBoxLayout;
    m_testLogin = new QPushButton(panel);
    testRow->addWidget(m_testLogin);
    m_status = new QLabel(panel);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    testRow->addWidget(m_status, 1);
    layout->addLayout(testRow);
    addSheetButtons(layout, [this] {
        save();
        KRWindowController::accept();
    });
    connect(m_password, &QLineEdit::textEdited, this, [this] { m_passwordEdited = true; });
    connect(m_transport, &QComboBox::currentIndexChanged, this, &MailSettingsPanelController::updateEnabled);
    connect(m_security, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The usual port of the other kind follows, unless one was typed.
        if (m_port->value() == 587 || m_port->value() == 465)
            m_port->setValue(index == 1 ? 465 : 587);
    });
    connect(m_testLogin, &QPushButton::clicked, this, &MailSettingsPanelController::testLogin);
    connect(m_chooseAuthority, &QPushButton::clicked, this, &MailSettingsPanelController::chooseAuthority);
    retranslate();
}

void MailSettingsPanelController::setUp()
{
    if (setUpOnce())
        resetPanel();
}

void MailSettingsPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    if (!m_host)
        return;
    const MailSettings settings = manager()->settings();
    m_transport->setCurrentIndex(settings.transport == MailSettings::Transport::Desktop ? 1 : 0);
    m_host->setText(settings.smtp.host);
    m_security->setCurrentIndex(settings.smtp.security == SmtpSettings::Security::Tls ? 1 : 0);
    m_port->setValue(settings.smtp.port);
    m_authority->setText(settings.smtp.caFile);
    m_userName->setText(settings.smtp.userName);
    m_password->clear();
    m_passwordEdited = false;
    QStringList lines;
    for (const MailIdentity &identity : settings.identities)
        lines << (identity.name.isEmpty() ? identity.address
                                          : QStringLiteral("%1 <%2>").arg(identity.name, identity.address));
    m_senders->setPlainText(lines.join(QLatin1Char('\n')));
    m_status->clear();
    updateEnabled();
}

QList<MailIdentity> MailSettingsPanelController::identitiesFromLines(const QString &lines)
{
    static const QRegularExpression named(QStringLiteral(R"(^(.*?)\s*<([^<>]+)>$)"));
    QList<MailIdentity> identities;
    for (const QString &line : lines.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QRegularExpressionMatch match = named.match(trimmed);
        if (match.hasMatch())
            identities.append({match.captured(1).trimmed(), match.captured(2).trimmed()});
        else
            identities.append({QString(), trimmed});
    }
    return identities;
}

MailSettings MailSettingsPanelController::panelSettings() const
{
    MailSettings settings = manager()->settings();
    settings.transport =
        m_transport->currentIndex() == 1 ? MailSettings::Transport::Desktop : MailSettings::Transport::Smtp;
    settings.smtp.host = m_host->text().trimmed();
    settings.smtp.port = quint16(m_port->value());
    settings.smtp.security =
        m_security->currentIndex() == 1 ? SmtpSettings::Security::Tls : SmtpSettings::Security::StartTls;
    settings.smtp.caFile = m_authority->text().trimmed();
    settings.smtp.userName = m_userName->text().trimmed();
    settings.identities = identitiesFromLines(m_senders->toPlainText());
    return settings;
}

void MailSettingsPanelController::save()
{
    manager()->setSettings(panelSettings(),
                           m_passwordEdited ? std::optional<QString>(m_password->text()) : std::nullopt);
    m_passwordEdited = false;
    m_password->clear();
    manager()->startCheckingMailAutomationPrivacy();
}

void MailSettingsPanelController::testLogin()
{
    save();
    m_status->setText(text("mailLoginRunningLabel"));
    m_testLogin->setEnabled(false);
    QPointer<MailSettingsPanelController> guard(this);
    manager()->startCheckingMailAutomationPrivacy([guard](const MailSendResult &result) {
        if (!guard)
            return;
        guard->m_testLogin->setEnabled(true);
        guard->m_status->setText(
            result.sent()
                ? guard->text("mailLoginPassedLabel")
                : PlaceholderFormatter::format(guard->text("mailLoginFailedLabel"), {result.description}));
    });
}

void MailSettingsPanelController::updateEnabled()
{
    const bool smtp = m_transport->currentIndex() == 0;
    for (QWidget *field : {static_cast<QWidget *>(m_host), static_cast<QWidget *>(m_port),
                           static_cast<QWidget *>(m_security), static_cast<QWidget *>(m_authority),
                           static_cast<QWidget *>(m_chooseAuthority), static_cast<QWidget *>(m_userName),
                           static_cast<QWidget *>(m_password), static_cast<QWidget *>(m_testLogin)})
        field->setEnabled(smtp);
}

void MailSettingsPanelController::chooseAuthority()
{
    // From the file named, else from the person's own folder.
    const QString start = m_authority->text().trimmed().isEmpty() ? QDir::homePath() : m_authority->text();
    const QString chosen = QFileDialog::getOpenFileName(window(), text("certificateAuthorityLabel"), start,
                                                        QStringLiteral("PEM (*.pem *.crt *.cer);;* (*)"));
    if (!chosen.isEmpty())
        m_authority->setText(chosen);
}

void MailSettingsPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void MailSettingsPanelController::retranslate()
{
    if (!m_host)
        return;
    window()->setWindowTitle(text("mailSettingsTitle").remove(QLatin1String("...")));
    m_transportLabel->setText(text("sendThroughLabel"));
    m_transport->setItemText(0, text("mailServerTransportTitle"));
    m_transport->setItemText(1, text("desktopMailTransportTitle"));
    m_hostLabel->setText(text("serverLabel"));
    m_portLabel->setText(text("portLabel"));
    m_securityLabel->setText(text("encryptionLabel"));
    m_security->setItemText(0, text("startTlsTitle"));
    m_security->setItemText(1, text("implicitTlsTitle"));
    m_authorityLabel->setText(text("certificateAuthorityLabel"));
    m_authority->setPlaceholderText(text("systemAuthoritiesPlaceholder"));
    m_chooseAuthority->setText(text("chooseFileTitle"));
    m_userNameLabel->setText(text("usernameLabel"));
    m_passwordLabel->setText(text("passwordLabel"));
    m_sendersLabel->setText(text("sendersLabel"));
    m_testLogin->setText(text("testLoginTitle"));
}
