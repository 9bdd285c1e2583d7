#include "insurance/CabMDConnection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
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

// One post in flight: its completion, called once whatever ends it, and
// the manager that carries it.
struct PendingPost
{
    CabMDConnection::Kind kind;
    CabMDCompletion completion;
    QNetworkAccessManager *manager = nullptr;
    // When it ends unanswered.
    QDeadlineTimer deadline;
};

// Whether posts under both settings go to the same service as the same
// user with the same trust (each post keeps its own time-out).
bool sameService(const CabMDServiceSettings &one, const CabMDServiceSettings &other)
{
    return one.baseURL == other.baseURL && one.apiKey == other.apiKey && one.password == other.password
           && one.caCertificates == other.caCertificates;
}

// What every post of one kind under the same settings shares, made once:
// the request with its address, attributes, trust and document type, and
// the credential's header value.
struct Route
{
    QNetworkRequest request;
    QByteArray authorization;
};

Route routeFor(CabMDConnection::Kind kind, const CabMDServiceSettings &settings)
{
    Route route {{}, CabMDConnection::authorizationFor(settings.apiKey, settings.password)};
    QUrl address = settings.baseURL;
    QString path = address.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    address.setPath(path + CabMDConnection::pathFor(kind));
    QNetworkRequest &request = route.request;
    request.setUrl(address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!settings.caCertificates.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(settings.caCertificates);
        request.setSslConfiguration(tls);
    }
    // The headers go in the service's order; the first is the same for
    // every post, the others follow it on each.
    request.setRawHeader("Content-Type", "application/xml; charset=utf-8");
    return route;
}

// The process's network session: managers that live on a thread of their
// own, so no send waits for the caller's event loop and no reply for the
// caller's thread. Posts under one service's settings share a manager and
// its kept-alive connections; other settings get a manager of their own,
// so no connection made under one trust carries a post under another.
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

    void post(CabMDConnection::Kind kind, QByteArray body, CabMDServiceSettings settings,
              CabMDCompletion completion)
    {
        QMetaObject::invokeMethod(this, [this, kind, body = std::move(body), settings = std::move(settings),
                                         completion = std::move(completion)]() mutable {
            start(kind, body, settings, std::move(completion));
        });
    }

    // Calls the completion on the session's thread.
    void fail(CabMDCompletion completion, const QString &reason)
    {
        QMetaObject::invokeMethod(
            this, [completion = std::move(completion), reason] { completion(false, QStringList {reason}); });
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
        m_deadlineTimer.setSingleShot(true);
        QObject::connect(&m_deadlineTimer, &QTimer::timeout, this, &Session::endOverduePosts);
        m_thread.start();
        moveToThread(&m_thread);
    }

    ~Session() override
    {
        // Posts still in flight end as failures, each once, before the
        // managers and their thread go; with no post pending any more,
        // their replies' own endings reach no completion.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_deadlineTimer.stop();
                const auto pending = std::exchange(m_pending, {});
                for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
                    it.key()->abort();
                    it->completion(false, QStringList {QStringLiteral("The request was cancelled")});
                }
                qDeleteAll(findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly));
                m_manager = nullptr;
                moveToThread(m_thread.thread());
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    void start(CabMDConnection::Kind kind, const QByteArray &body, const CabMDServiceSettings &settings,
               CabMDCompletion completion)
    {
        if (!m_manager || !sameService(m_settings, settings)) {
            retireManager();
            m_manager = new QNetworkAccessManager(this);
            // One connection for every reply, not one made and undone per
            // post.
            QObject::connect(m_manager, &QNetworkAccessManager::finished, this, &Session::finish);
            m_settings = settings;
            m_routes[0].reset();
            m_routes[1].reset();
        }
        std::optional<Route> &route = m_routes[kind == CabMDConnection::Kind::Claim ? 0 : 1];
        if (!route)
            route = routeFor(kind, settings);
        QNetworkRequest request = route->request;
        request.setRawHeader("Content-Length", QByteArray::number(body.size()));
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader("Authorization", route->authorization);
        QNetworkReply *reply = m_manager->post(request, body);
        const QDeadlineTimer deadline(settings.timeoutMilliseconds > 0 ? settings.timeoutMilliseconds : -1);
        m_pending.insert(reply, PendingPost {kind, std::move(completion), m_manager, deadline});
        if (!m_deadlineTimer.isActive() || deadline < m_watchedDeadline)
            watchDeadline(deadline);
    }

    // One timer watches the earliest deadline of the posts in flight (one
    // no earlier than that waits for the timer's next turn), rather than a
    // timer of the manager's started and stopped several times on every
    // post.
    void watchDeadline(const QDeadlineTimer &deadline)
    {
        m_watchedDeadline = deadline;
        if (deadline.isForever())
            m_deadlineTimer.stop();
        else
            m_deadlineTimer.start(std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0)));
    }

    // Posts past their deadline end as failures; the timer goes on to the
    // next deadline.
    void endOverduePosts()
    {
        QList<QNetworkReply *> overdue;
        QDeadlineTimer next(QDeadlineTimer::Forever);
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
            if (it->deadline.hasExpired())
                overdue.append(it.key());
            else if (it->deadline < next)
                next = it->deadline;
        }
        // Each abort ends its post through finish, at once.
        for (QNetworkReply *reply : std::as_const(overdue))
            reply->abort();
        watchDeadline(next);
    }

    // The next post goes over a manager of its own; this one goes once its
    // last post has ended.
    void retireManager()
    {
        QNetworkAccessManager *const retired = std::exchange(m_manager, nullptr);
        if (retired && !carriesPosts(retired))
            retired->deleteLater();
    }

    bool carriesPosts(const QNetworkAccessManager *manager) const
    {
        return std::any_of(m_pending.cbegin(), m_pending.cend(),
                           [manager](const PendingPost &post) { return post.manager == manager; });
    }

    void finish(QNetworkReply *reply)
    {
        // The reply goes once the completion has been called: its deletion
        // is no part of the wait.
        const auto deleteReply = qScopeGuard([reply] { reply->deleteLater(); });
        const auto it = m_pending.find(reply);
        if (it == m_pending.end())
            return;
        const PendingPost post = std::move(*it);
        m_pending.erase(it);
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // The address and the status only: the body may repeat patient data.
        qInfo("Received response: %s %s", qUtf8Printable(reply->url().toString(QUrl::RemoveUserInfo)),
              status.isValid() ? qUtf8Printable(QString::number(status.toInt()))
                               : qUtf8Printable(reply->errorString()));
        // No reply (time-out, connection or TLS failure): the next post
        // connects afresh, over a manager of its own.
        if (!status.isValid() && post.manager == m_manager)
            m_manager = nullptr;
        if (post.manager != m_manager && !carriesPosts(post.manager))
            post.manager->deleteLater();
        if (!status.isValid()) {
            post.completion(false, QStringList {reply->errorString()});
            return;
        }
        const auto [success, messages] = outcomeOfReply(post.kind, status.toInt(), reply->readAll());
        post.completion(success, messages);
    }

    QThread m_thread;
    // A child, so that it moves to the session's thread with it.
    QTimer m_deadlineTimer {this};
    QDeadlineTimer m_watchedDeadline;
    // The manager of the settings of the last post, and the route of each
    // kind under them.
    QNetworkAccessManager *m_manager = nullptr;
    CabMDServiceSettings m_settings;
    std::optional<Route> m_routes[2];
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
    if (!CabMDServiceSettings::isHttpsAddress(settings.baseURL)) {
        session.fail(std::move(completion),
                     QStringLiteral("The claim service's address is not an https address"));
        return;
    }
    if (settings.apiKey.isEmpty() || settings.password.isEmpty()) {
        session.fail(std::move(completion),
                     QStringLiteral("The claim service's API key or password is not set"));
        return;
    }
    session.post(kind, document, settings, std::move(completion));
}

} // namespace CabMDConnection
