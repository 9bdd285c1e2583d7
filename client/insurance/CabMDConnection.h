#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// The outcome of one send to the Ontario claim service: success, and the
// service's messages (its "errors" on a refusal, its "messages" on a
// submission's success) or the reason the send failed; none when the
// service gave no list.
using CabMDCompletion = std::function<void(bool success, const std::optional<QStringList> &messages)>;

// Where and as whom the client posts. Nothing is built in: the address and
// the API key are the workstation's settings (organisation "Corvan",
// application "OntarioClaims", keys "ServiceURL" and "APIKey"), the
// password is kept in the desktop's secret store (or a file of the user's
// alone), under the API key.
struct CabMDServiceSettings
{
    QUrl baseURL;
    QString apiKey;
    QString password;
    // Authorities trusted besides the system's (a private deployment).
    QList<QSslCertificate> caCertificates;
    int timeoutMilliseconds = 30000;

    static CabMDServiceSettings fromWorkstation();
    // Keeps the password for the API key; false when it could be kept
    // nowhere.
    static bool storePassword(const QString &apiKey, const QString &password);
};

// Posts documents to the claim service over HTTPS with Basic
// authentication, on a thread of its own (one process-wide network
// session). The completion is called exactly once for every post, on that
// thread, never on the caller's: after the reply of any status, a time-out,
// a TLS or connection failure, or at once when the settings or the
// document cannot be sent. Neither the credential nor the document nor the
// reply's body is ever written to a log.
namespace CabMDConnection {

enum class Kind { Claim, Submission };

// The request's path under the service's address.
QString pathFor(Kind kind);
// The header value of the credential: "Basic " and the Base64 text of
// "<API key>:<password>".
QByteArray authorizationFor(const QString &apiKey, const QString &password);

// Sends the UTF-8 document; invalid (the field that made it so) fails the
// send without posting.
void post(Kind kind, const QByteArray &document, const std::optional<QString> &invalidField,
          const CabMDServiceSettings &settings, CabMDCompletion completion);

} // namespace CabMDConnection
