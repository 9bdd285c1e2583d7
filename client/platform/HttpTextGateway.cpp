/*
 * Sends a text message as a form POST through libcurl and judges it by the HTTP status alone. The
 * message is checked before any curl handle exists; then the body and headers are built, the
 * request runs on the calling thread, and curl's code and the status become the result. Body,
 * headers and error buffer are only pointed to by the handle, so they must live until the request
 * is over.
 */
#include "platform/HttpTextGateway.h"

#include <curl/curl.h>

#include <mutex>

HttpTextGateway::HttpTextGateway(TextGatewaySettings settings)
    : TextMessageGateway(std::move(settings))
{ }

TextSendResult HttpTextGateway::send(const TextMessage &message, const QString &token)
{
    const TextSendResult checked = check(message);
    if (!checked.sent())
        return checked;
    // The global set-up runs once per process, even when several threads send at the same time.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL *curl = curl_easy_init();
    if (!curl)
        return answer(TextSendResult::Status::Failed, QStringLiteral("the web library could not start"));
    // Percent-encodes the value so that it cannot break the form apart: the text "a&b" becomes
    // text=a%26b.
    const auto field = [curl](const char *name, const QString &value) {
        const QByteArray utf8 = value.toUtf8();
        char *escaped = curl_easy_escape(curl, utf8.constData(), int(utf8.size()));
        const QByteArray pair = QByteArray(name) + '=' + QByteArray(escaped ? escaped : "");
        curl_free(escaped);
        return pair;
    };
    QList<QByteArray> fields {field("to", message.number), field("text", message.text)};
    // The field carries the path as text, not the file's contents.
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
    // A redirect is not followed, so message and token go to the configured address only; a 302
    // ends below as "the gateway answered 302".
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
    // Connecting gets at most 15 seconds of the whole limit: 30000 ms gives 15000, 5000 stays
    // 5000.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(qMin(m_settings.timeoutMs, 15000)));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_settings.timeoutMs));
    // The answer's body is not read: it may echo the number or the text.
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char *, size_t size, size_t count, void *) { return size * count; });
    const CURLcode code = curl_easy_perform(curl);
    // Stays 0 when no answer came; curl's own code is therefore looked at before the status.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (code == CURLE_OPERATION_TIMEDOUT)
        return answer(TextSendResult::Status::TimedOut, QString::fromUtf8(errorText));
    // The buffer holds the more exact text but can be empty, hence the general one for the code.
    if (code != CURLE_OK)
        return answer(TextSendResult::Status::Failed,
                      QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code)));
    if (status < 200 || status > 299)
        return answer(TextSendResult::Status::Failed, QStringLiteral("the gateway answered %1").arg(status));
    return answer(TextSendResult::Status::Sent, QString());
}
