#pragma once

#include <QHash>
#include <QNetworkRequest>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class ServicesClient;
class ServicesClientResponse;

// Told when a request sent without waiting has finished (also when it
// failed), on the thread that sent it.
class ServicesClientDelegate : public QObject
{
public:
    using QObject::QObject;
    virtual void servicesClient(ServicesClient *client,
                                const std::shared_ptr<ServicesClientResponse> &receivedResponse) = 0;
};

// Requests to the maker's services endpoint: a property list, posted as XML,
// whose "requestType" names what is asked. The endpoint is the setting
// "ServicesEndpoint" (QSettings, organisation "Corvan", application
// "Services"), unless one is set on the client.
//
// Requests sent without waiting report through the event loop of the thread
// that sent them, so all such use of one client happens on one thread.
// dispatchRequestSynchronously() runs its own event loop (the program needs a
// QCoreApplication) and may be called from any thread.
class ServicesClient : public QObject
{
public:
    static inline const QString defaultEndpoint =
        QStringLiteral("https://services.corvan.com/services/dispatch.cgi");
    static inline const QString endpointSettingKey = QStringLiteral("ServicesEndpoint");
    static constexpr int defaultTimeoutMilliseconds = 60000;
    static inline const QString errorDomain = QStringLiteral("ServicesClient");

    explicit ServicesClient(QObject *parent = nullptr);
    ~ServicesClient() override;

    static ServicesClient &sharedInstance();

    QUrl endpoint() const;
    void setEndpoint(const QUrl &endpoint);
    int timeoutMilliseconds() const { return m_timeoutMilliseconds; }
    void setTimeoutMilliseconds(int milliseconds) { m_timeoutMilliseconds = milliseconds; }

    // The HTTP request for the property list: a POST of its XML form (an
    // empty body when it has none) to the endpoint, loaded from the origin,
    // with the time-out. Nothing when the endpoint is not a valid URL.
    std::optional<QNetworkRequest> requestWithPropertyList(const QVariantMap &request,
                                                           QByteArray *body) const;

    // Starts the request; the delegate is told later. False when no request
    // could be made.
    bool dispatchRequest(const QVariantMap &request, ServicesClientDelegate *delegate);

    // Sends the request and waits for the whole reply or the failure; null
    // only when no request could be made.
    std::shared_ptr<ServicesClientResponse> dispatchRequestSynchronously(const QVariantMap &request) const;

    // The backup notification: "requestType" "backupNotification",
    // "backupInfo" and "preferences" (empty when not given), "computerInfo",
    // and "practiceData" while it is set.
    QVariantMap reportBackupRequestWithInfo(const QVariantMap &backupInfo = {},
                                            const QVariantMap &preferences = {}) const;

    // "systemVersion" (when it can be read) and "timeZone" ("abbreviation",
    // "name", "secondsFromGMT").
    static QVariantMap computerInfo();

    std::optional<QVariantMap> practiceData() const;
    void setPracticeData(const std::optional<QVariantMap> &practiceData);

    // Requests sent without waiting that are still under way.
    qsizetype pendingRequestCount() const { return m_pending.size(); }

private:
    void deliver(QNetworkReply *reply);

    QNetworkAccessManager *m_network = nullptr;
    QHash<QNetworkReply *, std::shared_ptr<ServicesClientResponse>> m_pending;
    std::optional<QUrl> m_endpoint;
    int m_timeoutMilliseconds = defaultTimeoutMilliseconds;
    mutable std::mutex m_practiceDataMutex;
    std::optional<QVariantMap> m_practiceData;
};
