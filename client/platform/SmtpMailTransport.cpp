#include "platform/SmtpMailTransport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace {

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct SList
{
    curl_slist *list = nullptr;
    ~SList() { curl_slist_free_all(list); }
    bool append(const QByteArray &line)
    {
        curl_slist *grown = curl_slist_append(list, line.constData());
        if (!grown)
            return false;
        list = grown;
        return true;
    }
};

struct Mime
{
    curl_mime *mime = nullptr;
    ~Mime() { curl_mime_free(mime); }
};

// Words of at most 42 bytes of UTF-8 (56 in base64), never splitting a
// character, folded onto lines of their own: with a header's name each line
// stays within 78 characters.
QByteArray base64Words(const QString &text)
{
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, length).toUtf8();
        if (chunk.size() + character.size() > 42) {
            words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
            chunk.clear();
        }
        chunk += character;
        i += length;
    }
    if (!chunk.isEmpty())
        words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
    return words.join("\r\n ");
}

bool isPlainAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

// Folds plain ASCII text at its spaces onto lines of at most 78 characters
// where the words allow it (the first line already holds used characters);
// a fold goes before a space, which so begins the next line. Empty when a
// word is too long for any line of 998.
QByteArray foldAtSpaces(const QByteArray &plain, qsizetype used)
{
    QByteArray folded;
    // Where the current line starts in folded and its last space.
    qsizetype lineStart = -used;
    qsizetype lastSpace = -1;
    for (const char c : plain) {
        if (c == ' ')
            lastSpace = folded.size();
        folded += c;
        // Never leaving a line of white space.
        if (folded.size() - lineStart > 78 && lastSpace > std::max<qsizetype>(lineStart, 0)) {
            folded.insert(lastSpace, "\r\n");
            lineStart = lastSpace + 2;
            lastSpace = -1;
        }
    }
    if (folded.size() - lineStart > 998)
        return {};
    for (qsizetype start = 0, end; (end = folded.indexOf("\r\n", start)) >= 0; start = end + 2) {
        if (end - start + (start == 0 ? used : 0) > 998)
            return {};
    }
    return folded;
}

// A domain in its ASCII (punycode) form when the local part is plain ASCII,
// so that a server without SMTPUTF8 takes the address; an address whose
// local part is not ASCII needs SMTPUTF8 whatever the domain, and stays.
QByteArray asciiAddress(const QString &address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    const QString local = at < 0 ? address : address.left(at);
    const QString domain = at < 0 ? QString() : address.mid(at + 1);
    if (at < 0 || !isPlainAscii(local) || isPlainAscii(domain))
        return address.toUtf8();
    const QByteArray ace = QUrl::toAce(domain, QUrl::AceTransitionalProcessing);
    return ace.isEmpty() ? address.toUtf8() : local.toLatin1() + '@' + ace;
}

// A display name as a header shows it, after used characters of its line:
// encoded words when it is not plain ASCII (or is too long a word for a
// line), else a quoted string folded at its spaces, which a quoted string
// allows.
QByteArray displayName(const QString &name, qsizetype used)
{
    if (!isPlainAscii(name) || name.contains(QLatin1String("=?")))
        return base64Words(name);
    QByteArray quoted = name.toLatin1();
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    const QByteArray folded = foldAtSpaces('"' + quoted + '"', used);
    return folded.isEmpty() ? base64Words(name) : folded;
}

// A mailbox after a header's name of nameLength characters and ": ", the
// address on a line of its own when the name's last line has no room.
QByteArray mailbox(const QString &name, const QString &address, qsizetype nameLength)
{
    const QByteArray bracketed = '<' + asciiAddress(address) + '>';
    if (name.trimmed().isEmpty())
        return bracketed;
    const QByteArray shown = displayName(name.trimmed(), nameLength + 2);
    const qsizetype lastBreak = shown.lastIndexOf("\r\n");
    const qsizetype lastLine = lastBreak < 0 ? nameLength + 2 + shown.size() : shown.size() - lastBreak - 2;
    return shown + (lastLine + 1 + bracketed.size() > 78 ? "\r\n " : " ") + bracketed;
}

QString domainOf(const QString &address)
{
    return address.section(QLatin1Char('@'), -1);
}

MailSendResult resultOf(CURLcode code, const char *errorText, long responseCode)
{
    MailSendResult result;
    QString detail = QString::fromUtf8(errorText);
    if (detail.isEmpty())
        detail = QString::fromUtf8(curl_easy_strerror(code));
    result.description = detail;
    switch (code) {
    case CURLE_OK:
        result.status = MailSendResult::Status::Sent;
        result.description.clear();
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        result.status = MailSendResult::Status::ConnectFailed;
        break;
    case CURLE_OPERATION_TIMEDOUT:
        result.status = MailSendResult::Status::TimedOut;
        break;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        result.status = MailSendResult::Status::TlsFailed;
        break;
    case CURLE_LOGIN_DENIED:
        result.status = MailSendResult::Status::LoginRefused;
        break;
    default:
        // libcurl reports a refused RCPT as a send error naming the command.
        result.status = detail.contains(QLatin1String("RCPT")) ? MailSendResult::Status::RecipientRefused
                                                               : MailSendResult::Status::Failed;
        if (responseCode == 535)
            result.status = MailSendResult::Status::LoginRefused;
        break;
    }
    return result;
}

} // namespace

struct SmtpMailTransport::Handle
{
    CURL *curl = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};

    Handle()
    {
        initialiseCurl();
        curl = curl_easy_init();
    }
    ~Handle() { curl_easy_cleanup(curl); }
};

SmtpMailTransport::SmtpMailTransport(SmtpSettings settings)
    : m_settings(std::move(settings))
    , m_handle(std::make_unique<Handle>())
{ }

SmtpMailTransport::~SmtpMailTransport() = default;

QByteArray SmtpMailTransport::encodedWords(const QString &text)
{
    if (isPlainAscii(text) && !text.contains(QLatin1String("=?")))
        return text.toLatin1();
    return base64Words(text);
}

QByteArray SmtpMailTransport::foldedText(const QString &text, qsizetype nameLength)
{
    if (!isPlainAscii(text) || text.contains(QLatin1String("=?")))
        return encodedWords(text);
    const QByteArray folded = foldAtSpaces(text.toLatin1(), nameLength + 2);
    // A word too long for any line: encoded words, which fold anywhere.
    return folded.isEmpty() ? base64Words(text) : folded;
}

QList<QByteArray> SmtpMailTransport::attachmentHeaderLines(const QByteArray &type, const QString &fileName)
{
    const bool ascii = isPlainAscii(fileName);
    const auto quoted = [](QByteArray value) {
        value.replace('\\', "\\\\").replace('"', "\\\"");
        return '"' + value + '"';
    };
    // The ASCII form: accents dropped, any white space a space, anything
    // else outside ASCII an underscore.
    QByteArray fallback;
    for (const QChar c : fileName.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.isSpace())
            fallback += ' ';
        else if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            fallback += char(c.unicode());
        else
            fallback += '_';
    }
    QList<QByteArray> lines {"Content-Type: " + type + ";\r\n name=" + quoted(fallback)};
    if (ascii) {
        lines << "Content-Disposition: attachment;\r\n filename=" + quoted(fallback);
        return lines;
    }
    // RFC 2231: UTF-8, percent-encoded but for its attribute characters, in
    // pieces short enough for a line each, none splitting an escape.
    const QByteArray encoded = fileName.toUtf8().toPercentEncoding("!#$&+^`|~");
    QList<QByteArray> pieces;
    for (qsizetype start = 0; start < encoded.size();) {
        qsizetype length = std::min<qsizetype>(50, encoded.size() - start);
        while (start + length < encoded.size()
               && (encoded.at(start + length - 1) == '%' || encoded.at(start + length - 2) == '%'))
            --length;
        pieces << encoded.mid(start, length);
        start += length;
    }
    QByteArray disposition = "Content-Disposition: attachment";
    if (pieces.size() == 1) {
        disposition += ";\r\n filename*=UTF-8''" + pieces.first();
    } else {
        for (qsizetype i = 0; i < pieces.size(); ++i)
            disposition +=
                ";\r\n filename*" + QByteArray::number(i) + "*=" + (i == 0 ? "UTF-8''" : "") + pieces.at(i);
    }
    lines << disposition;
    return lines;
}

QByteArray SmtpMailTransport::crlfText(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace("\r\n", "\n").replace('\r', '\n');
    bytes.replace("\n", "\r\n");
    return bytes;
}

QList<QByteArray> SmtpMailTransport::headerLines(const MailMessage &message)
{
    const QByteArray messageID = '<' + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@'
                                 + domainOf(QString::fromUtf8(asciiAddress(message.fromAddress))).toUtf8()
                                 + '>';
    return {
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
        "From: " + mailbox(message.fromName, message.fromAddress, 4),
        "To: " + mailbox(message.toName, message.toAddress, 2),
        "Subject: " + foldedText(message.subject, 7),
        "Message-ID: " + messageID,
        "MIME-Version: 1.0",
    };
}

bool SmtpMailTransport::prepare(Handle &handle, QString *fault) const
{
    if (!handle.curl) {
        *fault = QStringLiteral("the mail library could not start");
        return false;
    }
    QUrl url;
    url.setScheme(m_settings.security == SmtpSettings::Security::Tls ? QStringLiteral("smtps")
                                                                     : QStringLiteral("smtp"));
    url.setHost(m_settings.host, QUrl::StrictMode);
    url.setPort(m_settings.port);
    if (!url.isValid() || url.host().isEmpty()) {
        *fault = QStringLiteral("the mail server's name is not valid");
        return false;
    }
    CURL *curl = handle.curl;
    curl_easy_reset(curl);
    handle.errorText[0] = '\0';
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, handle.errorText);
    curl_easy_setopt(curl, CURLOPT_URL, url.toEncoded().constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    // STARTTLS is required, never merely tried: without it the login would
    // go out in clear text.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_settings.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, QFile::encodeName(m_settings.caFile).constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_settings.totalTimeoutMs));
    if (!m_settings.userName.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_settings.userName.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_settings.password.toUtf8().constData());
    }
    return true;
}

MailSendResult SmtpMailTransport::send(const MailMessage &message)
{
    MailSendResult result;
    if (!m_settings.isComplete()) {
        result.status = MailSendResult::Status::NotConfigured;
        result.description = QStringLiteral("no mail server is set");
        return result;
    }
    const QString fault = MailHeaders::messageFault(message);
    if (!fault.isEmpty()) {
        result.status = MailSendResult::Status::InvalidMessage;
        result.description = fault;
        return result;
    }
    QString prepareFault;
    if (!prepare(*m_handle, &prepareFault)) {
        result.description = prepareFault;
        return result;
    }
    CURL *curl = m_handle->curl;

    SList recipients;
    SList headers;
    Mime mime;
    const QByteArray from = '<' + asciiAddress(message.fromAddress) + '>';
    bool built = recipients.append('<' + asciiAddress(message.toAddress) + '>');
    for (const QByteArray &line : headerLines(message))
        built = built && headers.append(line);
    mime.mime = curl_mime_init(curl);
    curl_mimepart *text = mime.mime ? curl_mime_addpart(mime.mime) : nullptr;
    built = built && text;
    if (text) {
        const QByteArray body = crlfText(message.text);
        curl_mime_data(text, body.constData(), static_cast<size_t>(body.size()));
        curl_mime_type(text, "text/plain; charset=UTF-8");
        curl_mime_encoder(text, "quoted-printable");
    }
    for (const MailAttachment &attachment : message.attachments) {
        curl_mimepart *part = built ? curl_mime_addpart(mime.mime) : nullptr;
        built = built && part;
        if (!part)
            break;
        const QString name =
            attachment.fileName.isEmpty() ? QFileInfo(attachment.path).fileName() : attachment.fileName;
        QByteArray type = MailHeaders::attachmentMimeType(attachment);
        // A calendar without METHOD is a plain calendar file, so its part
        // names no iTIP method either.
        if (type == "text/calendar")
            type += "; charset=UTF-8";
        // The part's type and name are written here, not by the library,
        // which would put the name into the header as raw UTF-8.
        SList partHeaders;
        for (const QByteArray &line : attachmentHeaderLines(type, name))
            built = built && partHeaders.append(line);
        built = built && curl_mime_filedata(part, QFile::encodeName(attachment.path).constData()) == CURLE_OK
                && curl_mime_filename(part, nullptr) == CURLE_OK
                && curl_mime_encoder(part, "base64") == CURLE_OK
                && curl_mime_headers(part, partHeaders.list, 1) == CURLE_OK;
        if (built)
            partHeaders.list = nullptr; // the part owns them now
    }
    if (!built) {
        result.description = QStringLiteral("the message could not be built");
        return result;
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.list);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.mime);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);

    const CURLcode code = curl_easy_perform(curl);
    long responseCode = 0;
    long connects = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &responseCode);
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects);
    m_connectionsOpened += connects;
    // The lists and the MIME tree die with this scope: no option may point
    // at them for the next transfer.
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    return resultOf(code, m_handle->errorText, responseCode);
}

MailSendResult SmtpMailTransport::verify()
{
    MailSendResult result;
    if (!m_settings.isComplete()) {
        result.status = MailSendResult::Status::NotConfigured;
        result.description = QStringLiteral("no mail server is set");
        return result;
    }
    // A handle of its own: the check neither reuses nor leaves behind the
    // connection that sends.
    Handle handle;
    QString fault;
    if (!prepare(handle, &fault)) {
        result.description = fault;
        return result;
    }
    // Connecting, STARTTLS and the login, then NOOP: nothing is sent.
    curl_easy_setopt(handle.curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(handle.curl, CURLOPT_NOBODY, 1L);
    const CURLcode code = curl_easy_perform(handle.curl);
    long responseCode = 0;
    curl_easy_getinfo(handle.curl, CURLINFO_RESPONSE_CODE, &responseCode);
    return resultOf(code, handle.errorText, responseCode);
}
