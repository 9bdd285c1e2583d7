#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <optional>

// Where and as whom the Ontario claim client posts, and the service's
// sign-in page. Nothing is built in: the addresses and the API key are the
// workstation's settings (organisation "Corvan", application
// "OntarioClaims", keys "SignInURL", "ServiceURL" and "APIKey"), the
// password is kept in the desktop's secret store (or a file of the user's
// alone), under the API key, and never in the settings.
struct CabMDServiceSettings
{
    // The page of the service's own web site the office signs in on.
    QUrl signInPage;
    QUrl baseURL;
    QString apiKey;
    QString password;
    // Authorities trusted besides the system's (a private deployment).
    QList<QSslCertificate> caCertificates;
    // How long a post may go unanswered, from when it starts; none when
    // not above 0.
    int timeoutMilliseconds = 30000;

    // The typed address when the service may be reached there (https, with
    // a server); an empty one otherwise.
    static QUrl httpsAddress(const QString &text);
    static bool isHttpsAddress(const QUrl &address);

    // The stored addresses as they are (https or not), the key and, unless
    // not wanted, its password.
    static CabMDServiceSettings fromWorkstation(bool readPassword = true);
    // Keeps the addresses and the key as the workstation's settings (an
    // empty one unset); the password, when one is given, goes to the
    // password store under the key (an empty one removes it), else a
    // password kept under the former key moves to the new one. The
    // settings' own password is not read. False, with the settings as they
    // were, when a password could be kept nowhere.
    static bool saveToWorkstation(const CabMDServiceSettings &settings,
                                  const std::optional<QString> &password);
};
