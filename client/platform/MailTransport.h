#pragma once

#include "platform/MailSendResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One e-mail as the program sends it: one sender, exactly one recipient, a
// subject, a plain-text body and files attached as they are.
struct MailAttachment
{
    QString path; // the file on disk, read when the message goes out
    QString fileName; // the name the recipient sees; the path's own when empty
    QByteArray mimeType; // guessed from the name when empty
};

struct MailMessage
{
    QString fromName; // may be empty
    QString fromAddress;
    QString toName; // may be empty
    QString toAddress;
    QString subject;
    QString text;
    QList<MailAttachment> attachments;
};

// The program's stand-in for the desktop's mail application: hands one
// message to a mail server or to the desktop's mail program. A send blocks
// until the message was accepted or refused, so callers run it off the main
// thread. One transport serves one thread at a time.
class MailTransport
{
public:
    virtual ~MailTransport();

    virtual MailSendResult send(const MailMessage &message) = 0;
    // Checks that the transport can reach its server and log in, without
    // sending anything.
    virtual MailSendResult verify() = 0;
    // Whether send() delivers the message itself (a server accepted it) or
    // only hands it to a program that the person sends from.
    virtual bool deliversItself() const = 0;
};

namespace MailHeaders {
// True when the text can stand in a header: no CR, no LF, no NUL.
bool isSafeHeaderText(const QString &text);
// A bare address: local part, "@", domain; no blanks, controls, quotes,
// angle brackets, commas or semicolons (nothing that could add a recipient).
bool isPlainAddress(const QString &address);
// The first fault of the message's headers and files, or an empty text. A
// hand-off to a program that picks the sender itself needs none.
QString messageFault(const MailMessage &message, bool needsSender = true);
// The MIME type of an attachment: the one given, "text/calendar" for a
// calendar file, else by the name.
QByteArray attachmentMimeType(const MailAttachment &attachment);
} // namespace MailHeaders
