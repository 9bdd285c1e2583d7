#include "insurance/CabMDConnection.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QThread>

#include <memory>

namespace {

const QString EmptyResponseText = QStringLiteral("Request failed and returned empty response");
const QString BadJsonText = QStringLiteral("Request failed and returned bad JSON in response");

std::optional<QStringList> textList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue &each : value.toArray())
        texts.append(each.toVariant().toString());
    return texts;
}

// The outcome of a reply with an HTTP status: the service's reply rules.
std::pair<bool, std::optional<QStringList>> outcomeOfReply(CabMDConnection::Kind kind, int status,
                                                           const QByteArray &body)
{
    switch (status) {
    case 201: {
        if (kind == CabMDConnection::Kind::Claim)
            return {true, std::nullopt};
        const QJsonDocument json = QJsonDocument::fromJson(body);
        return {true,
                json.isObject() ? textList(json.object().value(QStringLiteral("messages"))) : std::nullopt};
    }
    case 400:
    case 401:
    case 404: {
        if (body.isEmpty())
            return {false, QStringList {EmptyResponseText}};
        const QJsonDocument json = QJsonDocument::fromJson(body);
        if (!json.isObject() || !json.object().contains(QStringLiteral("success")))
            return {false, QStringList {BadJsonText}};
        return {false, textList(json.object().value(QStringLiteral("errors")))};
    }
    default:
        // Every status ends the wait; one the service does not promise is a
        // failure that names it.
        return {false, QStringList {QStringLiteral("Request failed with HTTP status %1").arg(status)}};
    }
}

// One post in flight: its completion, called once whatever ends it.
struct PendingPost
{
    CabMDConnection::Kind kind;
    CabMDCompletion completion;
};

// The process's network session: a manager that lives on a thread of its
// own, so no send waits for the caller's event loop and no reply for the
// caller's thread.
class Session : public QObject
{
public:
    // Made on first use; it goes with the application object, while the
    // network stack can still end what is in flight.
    static Session &instance()
    {
        static Session *const session = [] {
            auto *made = new Session;
            qAddPostRoutine([] { delete std::exchange(current(), nullptr); });
            current() = made;
            return made;
        }();
        return *session;
    }

    void post(CabMDConnection::Kind kind, QNetworkRequest request, QByteArray body,
              const QList<QSslCertificate> &authorities, CabMDCompletion completion)
    {
        QMetaObject::invokeMethod(this, [this, kind, request, body, authorities, completion]() mutable {
            if (!authorities.isEmpty()) {
                QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
                tls.addCaCertificates(authorities);
                request.setSslConfiguration(tls);
            }
            QNetworkReply *reply = m_manager->post(request, body);
            m_pending.insert(reply, PendingPost {kind, std::move(completion)});
            QObject::connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
        });
    }

    // Calls the completion on the session's thread.
    void fail(CabMDCompletion completion, const QString &reason)
    {
        QMetaObject::invokeMethod(this, [completion, reason] { completion(false, QStringList {reason}); });
    }

private:
    static Session *&current()
    {
        static Session *session = nullptr;
        return session;
    }

    Session()
    {
        m_thread.setObjectName(QStringLiteral("Ontario claim service"));
        m_thread.start();
        moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            this, [this] { m_manager = new QNetworkAccessManager(this); }, Qt::BlockingQueuedConnection);
    }

    ~Session() override
    {
        // Posts still in flight end as failures, each once, before the
        // manager and its thread go.
        QMetaObject::invokeMethod(
            this,
            [this] {
                const auto pending = std::exchange(m_pending, {});
                for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
                    QObject::disconnect(it.key(), nullptr, this, nullptr);
                    it.key()->abort();
                    it->completion(false, QStringList {QStringLiteral("The request was cancelled")});
                }
                delete m_manager;
                m_manager = nullptr;
                moveToThread(m_thread.thread());
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    void finish(QNetworkReply *reply)
    {
        reply->deleteLater();
        const auto it = m_pending.find(reply);
        if (it == m_pending.end())
            return;
        const PendingPost post = *it;
        m_pending.erase(it);
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            // No reply: time-out, connection or TLS failure. The next post
            // connects afresh, with the trust it is given then.
            m_manager->clearConnectionCache();
            post.completion(false, QStringList {reply->errorString()});
            return;
        }
        const auto [success, messages] = outcomeOfReply(post.kind, status.toInt(), reply->readAll());
        post.completion(success, messages);
    }

    QThread m_thread;
    QNetworkAccessManager *m_manager = nullptr;
    QHash<QNetworkReply *, PendingPost> m_pending;
};

} // namespace

namespace CabMDConnection {

QString pathFor(Kind kind)
{
    return kind == Kind::Claim ? QStringLiteral("/test/claims") : QStringLiteral("/test/submissions");
}

QByteArray authorizationFor(const QString &apiKey, const QString &password)
{
    return "Basic " + (apiKey + QLatin1Char(':') + password).toUtf8().toBase64();
}

void post(Kind kind, const QByteArray &document, const std::optional<QString> &invalidField,
          const CabMDServiceSettings &settings, CabMDCompletion completion)
{
    Session &session = Session::instance();
    if (!completion)
        completion = [](bool, const std::optional<QStringList> &) {};
    if (invalidField) {
        session.fail(
            std::move(completion),
            QStringLiteral("The value of %1 holds a character that XML does not allow").arg(*invalidField));
        return;
    }
    const QUrl &base = settings.baseURL;
    if (!CabMDServiceSettings::isHttpsAddress(base)) {
        session.fail(std::move(completion),
                     QStringLiteral("The claim service's address is not an https address"));
        return;
    }
    if (settings.apiKey.isEmpty() || settings.password.isEmpty()) {
        session.fail(std::move(completion),
                     QStringLiteral("The claim service's API key or password is not set"));
        return;
    }
    QUrl address = base;
    QString path = address.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    address.setPath(path + pathFor(kind));
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(settings.timeoutMilliseconds);
    request.setRawHeader("Content-Type", "application/xml; charset=utf-8");
    request.setRawHeader("Content-Length", QByteArray::number(document.size()));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Authorization", authorizationFor(settings.apiKey, settings.password));
    session.post(kind, request, document, settings.caCertificates, std::move(completion));
}

} // namespace CabMDConnection
