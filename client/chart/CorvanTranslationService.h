#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Machine translation of a record's name (a diagnosis, grouping or product)
// into another language through the public translation web service, to
// prefill a new language's name. The service's address and key are settings
// (QSettings "Corvan"/"Translation": "endpoint", "key"). Requests run in the
// background and end in time; whatever happens, the answer arrives exactly
// once, on the service's thread, unless its context object has gone. The key
// never reaches a log.
class CorvanTranslationService : public QObject
{
    Q_OBJECT

public:
    static inline const QString endpointSettingKey = QStringLiteral("endpoint");
    static inline const QString keySettingKey = QStringLiteral("key");
    static constexpr int defaultTimeoutMilliseconds = 60000;
    static QUrl defaultEndpoint();
    static QString defaultKey();

    explicit CorvanTranslationService(QObject *parent = nullptr);
    ~CorvanTranslationService() override;

    // The service of the program, on the main thread.
    static CorvanTranslationService &sharedInstance();

    // The endpoint and key of the settings, unless set here.
    QUrl endpoint() const;
    void setEndpoint(const QUrl &endpoint);
    QString key() const;
    void setKey(const QString &key);
    int timeoutMilliseconds() const { return m_timeoutMilliseconds; }
    void setTimeoutMilliseconds(int milliseconds) { m_timeoutMilliseconds = milliseconds; }

    // The language code the service detects for the text; none when there
    // is no reply, an error, or no detection.
    void googleLanguageCode(const QString &text, QObject *context,
                            std::function<void(std::optional<QString> languageCode)> done);
    // The text in the target language. The text itself comes back when there
    // is no target, the text is in the target language already (then only the
    // detection is asked), or the service gives no translation.
    void googleTranslationToLanguage(const QString &text, const std::optional<QString> &targetLanguage,
                                     QObject *context, std::function<void(QString translation)> done);

private:
    // A GET of the path with the query items, each value fully
    // percent-encoded (so "&", "=" and "+" in a name stay part of it); the
    // block gets the body, or none for no reply or an error status.
    void get(const QString &path, const QList<std::pair<QString, QString>> &items, QObject *context,
             std::function<void(std::optional<QByteArray> body)> done);

    QNetworkAccessManager *m_network;
    std::optional<QUrl> m_endpoint;
    std::optional<QString> m_key;
    int m_timeoutMilliseconds = defaultTimeoutMilliseconds;
};
