/*
 * Holds the mail settings, makes a transport from them, and runs test logins and sends off the
 * main thread. Both report back through callbacks that update the permission, which thus reflects
 * the latest login outcome known for the settings. Saving new settings puts it back to Untested.
 * The password lives in the password store and is read into a copy of the SMTP settings when a
 * transport is made.
 */
#include "messaging/KREmailSenderManager.h"

#include "messaging/OffMainThread.h"
#include "platform/DesktopMailHandoff.h"

#include <QSettings>

KREmailSenderManager::KREmailSenderManager(const QString &settingsFile, MailPasswordStore passwords,
                                           QObject *parent)
    : QObject(parent)
    , m_settingsFile(settingsFile)
    , m_passwords(std::move(passwords))
{
    m_settings = MailSettings::load(*MailSettings::openStore(m_settingsFile));
}

KREmailSenderManager::~KREmailSenderManager() = default;

KREmailSenderManager &KREmailSenderManager::sharedInstance()
{
    // Created on first use, which also starts the first test login, and not deleted by this code.
    static KREmailSenderManager *instance = [] {
        auto *manager = new KREmailSenderManager();
        manager->startCheckingMailAutomationPrivacy();
        return manager;
    }();
    return *instance;
}

bool KREmailSenderManager::setSettings(const MailSettings &settings, const std::optional<QString> &password)
{
    MailSettings kept = settings;
    // The password is stripped from the copy that is written to the settings file and kept in
    // m_settings.
    kept.smtp.password.clear();
    bool passwordKept = true;
    // No password leaves the stored one alone, an empty one removes it, and other text replaces
    // it. For a transport other than SMTP the argument is ignored. A failed write makes the method
    // return false, but the settings are still saved.
    if (password && kept.transport == MailSettings::Transport::Smtp) {
        if (password->isEmpty())
            m_passwords.remove(kept.passwordAccount());
        else
            passwordKept = m_passwords.write(kept.passwordAccount(), *password).has_value();
    }
    {
        const std::unique_ptr<QSettings> stored = MailSettings::openStore(m_settingsFile);
        kept.save(*stored);
        stored->sync();
    }
    // Settings and permission are both updated before settingsChanged goes out, so its listeners
    // read the new state.
    m_settings = kept;
    setPermission(Untested);
    emit settingsChanged();
    return passwordKept;
}

QList<MailIdentity> KREmailSenderManager::enabledMailAccounts() const
{
    QList<MailIdentity> accounts;
    // Both checks must pass: an identity with a good address but a refused name is left out, and
    // senderAddresses and senderName then do not find it either.
    for (const MailIdentity &identity : m_settings.identities)
        if (MailHeaders::isPlainAddress(identity.address) && MailHeaders::isSafeHeaderText(identity.name))
            accounts.append(identity);
    return accounts;
}

QStringList KREmailSenderManager::senderAddresses() const
{
    QStringList addresses;
    for (const MailIdentity &identity : enabledMailAccounts())
        addresses.append(identity.address);
    return addresses;
}

QString KREmailSenderManager::senderName(const QString &address) const
{
    // The comparison is exact, including case, and the first match wins when an address is listed
    // twice.
    for (const MailIdentity &identity : enabledMailAccounts())
        if (identity.address == address)
            return identity.name;
    return QString();
}

void KREmailSenderManager::setPermission(quint64 permission)
{
    if (m_permission == permission)
        return;
    m_permission = permission;
    emit mailAutomationPrivacyPermissionChanged();
}

std::unique_ptr<MailTransport> KREmailSenderManager::makeTransport() const
{
    if (!m_settings.isConfigured())
        return nullptr;
    if (m_settings.transport == MailSettings::Transport::Desktop)
        return std::make_unique<DesktopMailHandoff>();
    SmtpSettings smtp = m_settings.smtp;
    // Without a user name the store is not asked. A password that cannot be read becomes an empty
    // one, and the transport is still made.
    if (!smtp.userName.isEmpty())
        smtp.password = m_passwords.read(m_settings.passwordAccount()).value_or(QString());
    return std::make_unique<SmtpMailTransport>(smtp);
}

void KREmailSenderManager::startCheckingMailAutomationPrivacy(
    std::function<void(const MailSendResult &)> done)
{
    std::shared_ptr<MailTransport> transport = makeTransport();
    if (!transport) {
        setPermission(Untested);
        return;
    }
    m_checking = true;
    // The settings as they are now, to compare when the answer comes. If the host changes from A
    // to B during the check, the late answer for A leaves the permission as it is.
    const MailSettings checked = m_settings;
    runOffMainThread(
        this, [transport] { return transport->verify(); },
        [this, checked, done](const MailSendResult &result) {
            m_checking = false;
            // An answer for settings changed since says nothing about these.
            if (checked.smtp.host == m_settings.smtp.host && checked.smtp.port == m_settings.smtp.port
                && checked.smtp.userName == m_settings.smtp.userName
                && checked.transport == m_settings.transport)
                setPermission(result.sent()                                           ? LoginPassed
                              : result.status == MailSendResult::Status::LoginRefused ? LoginRefused
                                                                                      : Untested);
            if (done)
                done(result);
        });
}

void KREmailSenderManager::sendEmailMessage(const MailMessage &message,
                                            std::function<void(const MailSendResult &)> done)
{
    std::shared_ptr<MailTransport> transport = makeTransport();
    if (!transport) {
        MailSendResult result;
        result.status = MailSendResult::Status::NotConfigured;
        // Queued so that done runs after this method has returned, as it does for a real send, and
        // not inside the caller's own call.
        QMetaObject::invokeMethod(
            this, [done, result] { done(result); }, Qt::QueuedConnection);
        return;
    }
    // A transport that merely hands the message on proves nothing about the login, so its success
    // leaves the permission unchanged.
    const bool delivers = transport->deliversItself();
    // A count rather than a flag, because sends may overlap: two at once go 1, 2, 1, 0, and
    // isSending stays true until the last one ends.
    ++m_sending;
    emit sendingChanged();
    runOffMainThread(
        this, [transport, message] { return transport->send(message); },
        [this, done, delivers](const MailSendResult &result) {
            // Lowered before the signal and before done, so both already see this send as
            // finished.
            --m_sending;
            if (result.status == MailSendResult::Status::LoginRefused)
                setPermission(LoginRefused);
            else if (result.sent() && delivers)
                setPermission(LoginPassed);
            emit sendingChanged();
            done(result);
        });
}
