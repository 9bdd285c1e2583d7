#pragma once

#include "messaging/MailSettings.h"
#include "platform/MailPasswordStore.h"
#include "platform/MailTransport.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The one object that sends the program's e-mail. It stands where the mail
// application stood: its "accounts" are the sender identities of the mail
// settings; "the application runs" means a transport is set; the consent is
// whether a test login passed (0 not yet tried, 1 passed, 2 refused). Sends
// run off the main thread and answer on it.
class KREmailSenderManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint64 mailAutomationPrivacyPermission READ mailAutomationPrivacyPermission NOTIFY
                   mailAutomationPrivacyPermissionChanged)
    Q_PROPERTY(bool mailApplicationAlreadyLaunched READ mailApplicationAlreadyLaunched NOTIFY settingsChanged)
    Q_PROPERTY(
        bool mailApplicationHasEnabledAccounts READ mailApplicationHasEnabledAccounts NOTIFY settingsChanged)

public:
    enum Permission : quint64 { Untested = 0, LoginPassed = 1, LoginRefused = 2 };

    // settingsFile: an INI file of the settings (the user's own when empty);
    // the password store keeps the password.
    explicit KREmailSenderManager(
        const QString &settingsFile = QString(),
        MailPasswordStore passwords = MailPasswordStore(MailPasswordStore::defaultFallbackFile()),
        QObject *parent = nullptr);
    ~KREmailSenderManager() override;

    static KREmailSenderManager &sharedInstance();

    MailSettings settings() const { return m_settings; }
    // Saves the settings and, when given, the password; the login is then
    // untested again. False when the password could be kept nowhere.
    bool setSettings(const MailSettings &settings, const std::optional<QString> &password = std::nullopt);

    quint64 mailAutomationPrivacyPermission() const { return m_permission; }
    bool mailApplicationAlreadyLaunched() const { return m_settings.isConfigured(); }
    QList<MailIdentity> enabledMailAccounts() const;
    bool mailApplicationHasEnabledAccounts() const { return !enabledMailAccounts().isEmpty(); }
    // Every sender address, accounts in order.
    QStringList senderAddresses() const;
    // The display name of a sender address (empty when it has none).
    QString senderName(const QString &address) const;

    // The test login, off the main thread; the state follows its answer
    // (passed 1, refused 2, anything else 0). done, when given, hears the
    // result on the main thread.
    void startCheckingMailAutomationPrivacy(std::function<void(const MailSendResult &)> done = {});
    bool isChecking() const { return m_checking; }

    // A transport for the current settings (password read now), for a run
    // of messages on one connection; none when nothing is configured.
    std::unique_ptr<MailTransport> makeTransport() const;

    // Sends one message off the main thread; done hears the result on the
    // main thread. The transport is made here, on the calling thread.
    void sendEmailMessage(const MailMessage &message, std::function<void(const MailSendResult &)> done);
    bool isSending() const { return m_sending > 0; }

signals:
    void mailAutomationPrivacyPermissionChanged();
    void settingsChanged();
    void sendingChanged();

private:
    void setPermission(quint64 permission);

    QString m_settingsFile;
    MailPasswordStore m_passwords;
    MailSettings m_settings;
    quint64 m_permission = Untested;
    bool m_checking = false;
    int m_sending = 0;
};
