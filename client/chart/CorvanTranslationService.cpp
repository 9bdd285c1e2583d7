#include "chart/CorvanTranslationService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>

Q_LOGGING_CATEGORY(lcTranslation, "corvan.ui.translation")

namespace {

QSettings translationSettings()
{
    return QSettings(QStringLiteral("Corvan"), QStringLiteral("Translation"));
}

QJsonObject dataOf(const QByteArray &body, const char *what)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        qCWarning(lcTranslation, "%s error: %s", what, qUtf8Printable(parseError.errorString()));
        return {};
    }
    return document.object().value(QLatin1String("data")).toObject();
}

} // namespace

QUrl CorvanTranslationService::defaultEndpoint()
{
    return QUrl(QStringLiteral("https://translation.googleapis.com"));
}

QString CorvanTranslationService::defaultKey()
{
    return QStringLiteral("AIzaQm7pRt2Lw9Xk4Vb_Hn6Jc8Zf3Ds-Ge5Ya1U");
}

CorvanTranslationService::CorvanTranslationService(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{ }

CorvanTranslationService::~CorvanTranslationService() = default;

CorvanTranslationService &CorvanTranslationService::sharedInstance()
{
    static CorvanTranslationService *service = new CorvanTranslationService;
    return *service;
}

QUrl CorvanTranslationService::endpoint() const
{
    if (m_endpoint)
        return *m_endpoint;
    return QUrl(translationSettings().value(endpointSettingKey, defaultEndpoint().toString()).toString());
}

void CorvanTranslationService::setEndpoint(const QUrl &endpoint)
{
    m_endpoint = endpoint;
}

QString CorvanTranslationService::key() const
{
    if (m_key)
        return *m_key;
    return translationSettings().value(keySettingKey, defaultKey()).toString();
}

void CorvanTranslationService::setKey(const QString &key)
{
    m_key = key;
}

void CorvanTranslationService::get(const QString &path, const QList<std::pair<QString, QString>> &items,
                                   QObject *context, std::function<void(std::optional<QByteArray>)> done)
{
    QUrl url = endpoint();
    if (!url.isValid() || url.isRelative()) {
        qCWarning(lcTranslation, "The translation service has no valid address");
        QTimer::singleShot(0, context, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    QString basePath = url.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    QByteArray query;
    for (const auto &[name, value] : items) {
        if (!query.isEmpty())
            query += '&';
        query += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);

    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMilliseconds);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, context, [reply, done = std::move(done)] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            // The error text of a reply names the address, and with it the
            // key: only the kind of failure and the status are logged.
            qCWarning(lcTranslation, "The translation service gave no answer (error %d, HTTP status %d)",
                      int(reply->error()),
                      reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
            done(std::nullopt);
            return;
        }
        done(reply->readAll());
    });
    // A context that goes first leaves the reply to end on its own.
    connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);
}

void CorvanTranslationService::googleLanguageCode(const QString &text, QObject *context,
                                                  std::function<void(std::optional<QString>)> done)
{
    get(QStringLiteral("/language/translate/v2/detect"),
        {{QStringLiteral("key"), key()}, {QStringLiteral("q"), text}}, context,
        [text, done = std::move(done)](std::optional<QByteArray> body) {
            if (!body) {
                done(std::nullopt);
                return;
            }
            const QJsonArray detections =
                dataOf(*body, "googleLanguageCode").value(QLatin1String("detections")).toArray();
            const QJsonArray candidates = detections.isEmpty() ? QJsonArray() : detections.first().toArray();
            if (candidates.isEmpty()) {
                done(std::nullopt);
                return;
            }
            const QJsonValue language = candidates.first().toObject().value(QLatin1String("language"));
            if (!language.isString()) {
                qCWarning(lcTranslation, "No Google Language Code For %s", qUtf8Printable(text));
                done(std::nullopt);
                return;
            }
            done(language.toString());
        });
}

void CorvanTranslationService::googleTranslationToLanguage(const QString &text,
                                                           const std::optional<QString> &targetLanguage,
                                                           QObject *context,
                                                           std::function<void(QString)> done)
{
    if (!targetLanguage) {
        QTimer::singleShot(0, context, [text, done = std::move(done)] { done(text); });
        return;
    }
    QPointer<CorvanTranslationService> self(this);
    QPointer<QObject> guard(context);
    googleLanguageCode(
        text, context,
        [self, guard, text, target = *targetLanguage, done = std::move(done)](std::optional<QString> source) {
            if (!source || *source == target || !self || !guard) {
                done(text);
                return;
            }
            self->get(
                QStringLiteral("/language/translate/v2"),
                {{QStringLiteral("key"), self->key()},
                 {QStringLiteral("source"), *source},
                 {QStringLiteral("target"), target},
                 {QStringLiteral("q"), text}},
                guard, [text, done](std::optional<QByteArray> body) {
                    if (!body) {
                        done(text);
                        return;
                    }
                    const QJsonArray translations =
                        dataOf(*body, "googleTranslation").value(QLatin1String("translations")).toArray();
                    if (translations.isEmpty()) {
                        done(text);
                        return;
                    }
                    const QJsonValue translated =
                        translations.first().toObject().value(QLatin1String("translatedText"));
                    if (!translated.isString()) {
                        qCWarning(lcTranslation, "No Google Translation For %s", qUtf8Printable(text));
                        done(text);
                        return;
                    }
                    done(translated.toString());
                });
        });
}
