#include "platform/TextMessageGateway.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace {

const QStringList &gatewayPlaceholders()
{
    static const QStringList names {QStringLiteral("{number}"), QStringLiteral("{text}"),
                                    QStringLiteral("{file}")};
    return names;
}

bool isE164Number(const QString &number)
{
    static const QRegularExpression pattern(QStringLiteral("^\\+[1-9][0-9]{5,14}$"));
    return pattern.match(number).hasMatch();
}

bool gatewayHostIsLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

TextSendResult answer(TextSendResult::Status status, const QString &description)
{
    TextSendResult made;
    made.status = status;
    made.description = description;
    return made;
}

} // namespace

QString TextGatewaySettings::fault() const
{
    if (kind == Kind::Command) {
        if (command.isEmpty() || command.first().isEmpty())
            return QStringLiteral("the gateway has no program");
        for (const QString &argument : command) {
            if (gatewayPlaceholders().contains(argument))
                continue;
            for (const QString &placeholder : gatewayPlaceholders())
                if (argument.contains(placeholder))
                    return QStringLiteral("a placeholder must be a whole argument");
        }
        if (!command.mid(1).contains(QStringLiteral("{number}"))
            || !command.mid(1).contains(QStringLiteral("{text}")))
            return QStringLiteral("the command takes neither the number nor the text");
        return QString();
    }
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return QStringLiteral("the gateway's address is not valid");
    if (address.scheme() == QLatin1String("https"))
        return QString();
    // Plain http would carry the token and the patient's text in the clear.
    if (address.scheme() == QLatin1String("http") && gatewayHostIsLoopback(address.host()))
        return QString();
    return QStringLiteral("the gateway's address must use https");
}

TextMessageGateway::TextMessageGateway(TextGatewaySettings settings)
    : m_settings(std::move(settings))
{ }

TextMessageGateway::~TextMessageGateway() = default;

std::unique_ptr<TextMessageGateway> TextMessageGateway::make(const TextGatewaySettings &settings)
{
    if (!settings.fault().isEmpty())
        return nullptr;
    if (settings.kind == TextGatewaySettings::Kind::Command)
        return std::make_unique<CommandTextGateway>(settings);
    return std::make_unique<HttpTextGateway>(settings);
}

TextSendResult TextMessageGateway::check(const TextMessage &message) const
{
    const QString fault = m_settings.fault();
    if (!fault.isEmpty())
        return answer(TextSendResult::Status::NotConfigured, fault);
    if (!isE164Number(message.number))
        return answer(TextSendResult::Status::Invalid,
                      QStringLiteral("the number is not a full international number"));
    if (message.text.trimmed().isEmpty())
        return answer(TextSendResult::Status::Invalid, QStringLiteral("the message is empty"));
    if (m_settings.maxLength > 0 && message.text.size() > m_settings.maxLength)
        return answer(TextSendResult::Status::TooLong,
                      QStringLiteral("the message has %1 characters; the gateway takes %2")
                          .arg(message.text.size())
                          .arg(m_settings.maxLength));
    if (!message.attachmentPath.isEmpty() && !QFileInfo(message.attachmentPath).isFile())
        return answer(TextSendResult::Status::Invalid, QStringLiteral("the file to send is not there"));
    return answer(TextSendResult::Status::Sent, QString());
}

CommandTextGateway::CommandTextGateway(TextGatewaySettings settings)
    : TextMessageGateway(std::move(settings))
{ }

QStringList CommandTextGateway::arguments(const TextMessage &message) const
{
    QStringList arguments;
    for (const QString &argument : m_settings.command.mid(1)) {
        if (argument == QLatin1String("{number}"))
            arguments << message.number;
        else if (argument == QLatin1String("{text}"))
            arguments << message.text;
        else if (argument == QLatin1String("{file}"))
            arguments << message.attachmentPath;
        else
            arguments << argument;
    }
    return arguments;
}

TextSendResult CommandTextGateway::send(const TextMessage &message, const QString &token)
{
    const TextSendResult checked = check(message);
    if (!checked.sent())
        return checked;
    QProcess process;
    process.setProgram(m_settings.command.first());
    process.setArguments(arguments(message));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("CORVAN_GATEWAY_TOKEN"));
    if (!token.isEmpty())
        environment.insert(QStringLiteral("CORVAN_GATEWAY_TOKEN"), token);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(m_settings.timeoutMs))
        return answer(TextSendResult::Status::Failed,
                      QStringLiteral("the gateway's program could not be started"));
    if (!process.waitForFinished(m_settings.timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        return answer(TextSendResult::Status::TimedOut,
                      QStringLiteral("the gateway's program did not finish in time"));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return answer(
            TextSendResult::Status::Failed,
            QStringLiteral("the gateway's program failed (exit status %1)").arg(process.exitCode()));
    return answer(TextSendResult::Status::Sent, QString());
}

HttpTextGateway::HttpTextGateway(TextGatewaySettings settings)
    : TextMessageGateway(std::move(settings))
{ }

TextSendResult HttpTextGateway::send(const TextMessage &message, const QString &token)
{
    const TextSendResult checked = check(message);
    if (!checked.sent())
        return checked;
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL *curl = curl_easy_init();
    if (!curl)
        return answer(TextSendResult::Status::Failed, QStringLiteral("the web library could not start"));
    const auto field = [curl](const char *name, const QString &value) {
        const QByteArray utf8 = value.toUtf8();
        char *escaped = curl_easy_escape(curl, utf8.constData(), int(utf8.size()));
        const QByteArray pair = QByteArray(name) + '=' + QByteArray(escaped ? escaped : "");
        curl_free(escaped);
        return pair;
    };
    QList<QByteArray> fields {field("to", message.number), field("text", message.text)};
    if (!message.attachmentPath.isEmpty())
        fields << field("file", message.attachmentPath);
    const QByteArray body = fields.join('&');
    curl_slist *headers =
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded; charset=UTF-8");
    const QByteArray authorization = "Authorization: Bearer " + token.toUtf8();
    if (!token.isEmpty())
        headers = curl_slist_append(headers, authorization.constData());
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, m_settings.url.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(qMin(m_settings.timeoutMs, 15000)));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_settings.timeoutMs));
    // The answer's body is not read: it may echo the number or the text.
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char *, size_t size, size_t count, void *) { return size * count; });
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (code == CURLE_OPERATION_TIMEDOUT)
        return answer(TextSendResult::Status::TimedOut, QString::fromUtf8(errorText));
    if (code != CURLE_OK)
        return answer(TextSendResult::Status::Failed,
                      QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code)));
    if (status < 200 || status > 299)
        return answer(TextSendResult::Status::Failed, QStringLiteral("the gateway answered %1").arg(status));
    return answer(TextSendResult::Status::Sent, QString());
}
