#pragma once

#include "insurance/CabMDServiceSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// The outcome of one send to the Ontario claim service: success, and the
// service's messages (its "errors" on a refusal, its "messages" on a
// submission's success) or the reason the send failed; none when the
// service gave no list.
using CabMDCompletion = std::function<void(bool success, const std::optional<QStringList> &messages)>;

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

// Sends a claim or submission as its document tells it, invalid field and
// all.
template<class Document>
void postDocument(Kind kind, const Document &document, const CabMDServiceSettings &settings,
                  CabMDCompletion completion)
{
    std::optional<QString> invalid;
    const QByteArray bytes = document.document(&invalid);
    post(kind, bytes, invalid, settings, std::move(completion));
}

} // namespace CabMDConnection
