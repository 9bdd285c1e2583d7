#pragma once

#include <QString>

#include <optional>

// Keeps the mail server's password out of the settings, the database, the
// logs and every child's arguments: in the desktop's secret store when one
// answers, else in a file that only the user can read (0600, in a folder
// only the user can enter).
class MailPasswordStore
{
public:
    enum class Place { SecretStore, File };

    // fallbackFile: the file used when no secret store answers;
    // trySecretStore false skips the store (a machine known to have none).
    explicit MailPasswordStore(QString fallbackFile, bool trySecretStore = true,
                               QString service = QStringLiteral("Corvan Mail"));

    // The password of the account (user at server), none when nothing is
    // kept.
    std::optional<QString> read(const QString &account) const;
    // Where it went, none when it could be kept nowhere.
    std::optional<Place> write(const QString &account, const QString &password) const;
    void remove(const QString &account) const;

    // The file of the workstation's user, beside the program's settings.
    static QString defaultFallbackFile();

private:
    QString m_fallbackFile;
    bool m_trySecretStore;
    QString m_service;
};
