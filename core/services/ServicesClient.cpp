/*
 * Posts property lists over HTTP and turns each finished reply into a ServicesClientResponse. Both
 * ways of sending build the request with requestWithPropertyList and fill the record with
 * finishRecord. dispatchRequest uses the client's own network manager and parks the record in
 * m_pending until the finished signal brings deliver, which hands it to the delegate.
 * dispatchRequestSynchronously keeps everything local, with its own manager and event loop, and
 * returns the record. Practice data is the one member guarded by a mutex.
 */
#include "services/ServicesClient.h"

#include "services/ServicesClientResponse.h"
#include "support/PropertyList.h"

#include <QDateTime>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSysInfo>
#include <QTimeZone>

namespace {

// Errors that only restate the reply's HTTP status: the exchange itself
// worked, and the status is the caller's to read.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    // Qt groups these errors in two number ranges, one for 4xx and one for 5xx replies. A 404
    // arrives as ContentNotFoundError and falls in the first; a refused connection lies outside
    // both.
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
           || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

std::optional<ServicesHttpResponse> httpResponse(QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return std::nullopt;
    ServicesHttpResponse response;
    response.statusCode = status.toInt();
    response.headers = reply->rawHeaderPairs();
    response.url = reply->url();
    return response;
}

// Fills the record from a finished reply; the body is kept only when the
// exchange worked.
void finishRecord(ServicesClientResponse &record, QNetworkReply *reply)
{
    // Set first, because the test below reads it back: a status error counts as a working exchange
    // only if a status really came.
    record.setResponse(httpResponse(reply));
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::NoError || (record.response() && isHttpStatusError(error))) {
        record.appendResponseData(reply->readAll());
        return;
    }
    // A transfer that breaks off midway loses its partial body but keeps its status, so response()
    // and error() can both be set.
    record.setResponseData(QByteArray(""));
    record.setError(
        QDError(ServicesClient::errorDomain, int(error),
                // The time-out aborts the transfer; nothing else does.
                error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError
                    ? QStringLiteral("The services request timed out")
                    : reply->errorString()));
}

} // namespace

ServicesClient::ServicesClient(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{ }

ServicesClient::~ServicesClient() = default;

ServicesClient &ServicesClient::sharedInstance()
{
    // Never deleted, so its destructor does not run during static destruction at exit. The client
    // belongs to the thread that makes the first call.
    static ServicesClient *client = new ServicesClient;
    return *client;
}

QUrl ServicesClient::endpoint() const
{
    if (m_endpoint)
        return *m_endpoint;
    // Read anew on each call, so a changed setting applies from the next request on.
    const QSettings settings(QStringLiteral("Corvan"), QStringLiteral("Services"));
    return QUrl(settings.value(endpointSettingKey, defaultEndpoint).toString());
}

void ServicesClient::setEndpoint(const QUrl &endpoint)
{
    m_endpoint = endpoint;
}

std::optional<QNetworkRequest> ServicesClient::requestWithPropertyList(const QVariantMap &request,
                                                                       QByteArray *body) const
{
    const QUrl url = endpoint();
    // QUrl accepts a bare path such as "services/dispatch" as valid, so a missing scheme needs its
    // own test.
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    QNetworkRequest httpRequest(url);
    httpRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    httpRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // This limits the time without any bytes moving, not the whole exchange: a slow but steady
    // reply may take longer. Zero switches the limit off.
    httpRequest.setTransferTimeout(m_timeoutMilliseconds);
    // The content type that posting a body has always carried.
    httpRequest.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
    if (body)
        *body = PropertyList::serialize(request, PropertyList::Format::Xml).value_or(QByteArray());
    return httpRequest;
}

bool ServicesClient::dispatchRequest(const QVariantMap &request, ServicesClientDelegate *delegate)
{
    QByteArray body;
    const std::optional<QNetworkRequest> httpRequest = requestWithPropertyList(request, &body);
    if (!httpRequest)
        return false;
    QNetworkReply *reply = m_network->post(*httpRequest, body);
    if (!reply)
        return false;
    // The record must be stored before control returns to the event loop, since deliver finds it
    // by the reply's pointer.
    m_pending.insert(reply, std::make_shared<ServicesClientResponse>(request, delegate));
    connect(reply, &QNetworkReply::finished, this, [this, reply] { deliver(reply); });
    return true;
}

void ServicesClient::deliver(QNetworkReply *reply)
{
    // Taken out before the delegate is told, so pendingRequestCount() no longer counts this
    // request during the callback, and the delegate may send another from there.
    const std::shared_ptr<ServicesClientResponse> record = m_pending.take(reply);
    // Deletion is put off because this runs inside the reply's own signal, and finishRecord still
    // has to read the reply.
    reply->deleteLater();
    if (!record)
        return;
    finishRecord(*record, reply);
    // Null when no delegate was given or it has been destroyed since; the record is then dropped.
    if (ServicesClientDelegate *delegate = record->delegate())
        delegate->servicesClient(this, record);
}

std::shared_ptr<ServicesClientResponse>
ServicesClient::dispatchRequestSynchronously(const QVariantMap &request) const
{
    QByteArray body;
    const std::optional<QNetworkRequest> httpRequest = requestWithPropertyList(request, &body);
    if (!httpRequest)
        return nullptr;
    // A network manager works only in its own thread, so a local one lets this run on threads
    // other than the client's.
    QNetworkAccessManager network;
    QEventLoop loop;
    QNetworkReply *reply = network.post(*httpRequest, body);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply had already finished, no later signal would end the loop. User input waits
    // meanwhile, but timers and other events are still handled, so other code can run during this
    // call.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    auto record = std::make_shared<ServicesClientResponse>(request);
    finishRecord(*record, reply);
    delete reply;
    return record;
}

QVariantMap ServicesClient::reportBackupRequestWithInfo(const QVariantMap &backupInfo,
                                                        const QVariantMap &preferences) const
{
    QVariantMap request {
        {QStringLiteral("requestType"), QStringLiteral("backupNotification")},
        {QStringLiteral("backupInfo"), backupInfo},
        {QStringLiteral("preferences"), preferences},
        {QStringLiteral("computerInfo"), computerInfo()},
    };
    if (const std::optional<QVariantMap> practice = practiceData())
        request.insert(QStringLiteral("practiceData"), *practice);
    return request;
}

QVariantMap ServicesClient::computerInfo()
{
    QVariantMap info;
    // The system's version, in the keys the service has always read.
    if (QSysInfo::productType() != QLatin1String("unknown"))
        info.insert(QStringLiteral("systemVersion"),
                    QVariantMap {{QStringLiteral("ProductName"), QSysInfo::prettyProductName()},
                                 {QStringLiteral("ProductVersion"), QSysInfo::productVersion()},
                                 {QStringLiteral("ProductBuildVersion"), QSysInfo::kernelVersion()}});
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // One instant serves both lookups, so abbreviation and offset agree even around a clock
    // change: a Central European zone gives 7200 seconds in summer and 3600 in winter.
    const QDateTime now = QDateTime::currentDateTime();
    info.insert(
        QStringLiteral("timeZone"),
        QVariantMap {
            {QStringLiteral("abbreviation"), zone.isValid() ? zone.abbreviation(now) : QString("")},
            {QStringLiteral("name"), zone.isValid() ? QString::fromUtf8(zone.id()) : QString("")},
            {QStringLiteral("secondsFromGMT"), qint64(zone.isValid() ? zone.offsetFromUtc(now) : 0)}});
    return info;
}

std::optional<QVariantMap> ServicesClient::practiceData() const
{
    std::lock_guard lock(m_practiceDataMutex);
    return m_practiceData;
}

void ServicesClient::setPracticeData(const std::optional<QVariantMap> &practiceData)
{
    std::lock_guard lock(m_practiceDataMutex);
    m_practiceData = practiceData;
}
