#pragma once

#include "platform/MailTransport.h"
#include "platform/SmtpSettings.h"

#include <QString>

#include <memory>

// Sends over SMTP through libcurl. The connection stays open between sends,
// so a run of messages logs in once. libcurl's own tracing stays off: it
// would print the login exchange and every message.
class SmtpMailTransport : public MailTransport
{
public:
    explicit SmtpMailTransport(SmtpSettings settings);
    ~SmtpMailTransport() override;
    SmtpMailTransport(const SmtpMailTransport &) = delete;
    SmtpMailTransport &operator=(const SmtpMailTransport &) = delete;

    MailSendResult send(const MailMessage &message) override;
    MailSendResult verify() override;
    bool deliversItself() const override { return true; }

    const SmtpSettings &settings() const { return m_settings; }

    // How many connections libcurl opened so far on this transport (a run
    // reuses one).
    long connectionsOpened() const { return m_connectionsOpened; }

    // The message's header lines as they go out (Date, From, To, Subject,
    // Message-ID, MIME-Version), without line ends.
    static QList<QByteArray> headerLines(const MailMessage &message);
    // A header's text in RFC 2047 form when it is not plain ASCII.
    static QByteArray encodedWords(const QString &text);
    // An unstructured header's text (after a name of nameLength bytes and
    // ": "): plain ASCII folded at its spaces onto lines of at most 78
    // characters where the words allow it, never over 998; else encoded
    // words, which fold anywhere.
    static QByteArray foldedText(const QString &text, qsizetype nameLength);
    // An attachment part's Content-Type and Content-Disposition lines: the
    // name in RFC 2231 form (filename*, in continuations on lines of their
    // own when long) when it is not plain ASCII, with an ASCII form of it as
    // the type's name for readers that know no RFC 2231.
    static QList<QByteArray> attachmentHeaderLines(const QByteArray &type, const QString &fileName);
    // Line breaks of any kind as CRLF, as the mail format wants them.
    static QByteArray crlfText(const QString &text);

private:
    struct Handle;

    // Sets what every transfer shares: server, TLS, login, time-outs.
    bool prepare(Handle &handle, QString *fault) const;

    SmtpSettings m_settings;
    std::unique_ptr<Handle> m_handle;
    long m_connectionsOpened = 0;
};
