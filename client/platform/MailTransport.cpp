/*
 * Screens a message's headers, addresses and files, and finds the MIME type of an attachment.
 * messageFault applies the two text checks and the file checks part by part and returns at the
 * first fault, so an empty result means that all of them passed.
 */
#include "platform/MailTransport.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

MailTransport::~MailTransport() = default;

namespace MailHeaders {

bool isSafeHeaderText(const QString &text)
{
    for (const QChar c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return false;
    return true;
}

bool isPlainAddress(const QString &address)
{
    // The domain needs a dot with text after it: "b.c" fits, "b" and "b." do not.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[^\s@<>(),;:"\\\[\]]+@[^\s@<>(),;:"\\\[\]]+\.[^\s@<>(),;:"\\\[\].]+$)"));
    if (address.size() > 254)
        return false;
    // The pattern's "$" also matches just before a final line feed, so an address ending in one
    // would pass without this loop.
    for (const QChar c : address)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return pattern.match(address).hasMatch();
}

QString messageFault(const MailMessage &message, bool needsSender)
{
    if (!isSafeHeaderText(message.fromName) || !isSafeHeaderText(message.toName)
        || !isSafeHeaderText(message.subject))
        return QStringLiteral("a header holds a line break");
    if (needsSender && !isPlainAddress(message.fromAddress))
        return QStringLiteral("the sender's address is not valid");
    if (!isPlainAddress(message.toAddress))
        return QStringLiteral("the recipient's address is not valid");
    for (const MailAttachment &attachment : message.attachments) {
        const QFileInfo file(attachment.path);
        if (!file.isFile() || !file.isReadable())
            return QStringLiteral("an attachment cannot be read");
        if (!isSafeHeaderText(attachment.fileName))
            return QStringLiteral("an attachment's name holds a line break");
    }
    return QString();
}

QByteArray attachmentMimeType(const MailAttachment &attachment)
{
    if (!attachment.mimeType.isEmpty())
        return attachment.mimeType;
    // The name the recipient sees decides before the path: "plan.ics" for "/tmp/x1" gives
    // text/calendar.
    const QString name = attachment.fileName.isEmpty() ? attachment.path : attachment.fileName;
    if (name.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive))
        return QByteArrayLiteral("text/calendar");
    static const QMimeDatabase database;
    // Goes by the extension alone, without opening the file.
    return database.mimeTypeForFile(name, QMimeDatabase::MatchExtension).name().toLatin1();
}

} // namespace MailHeaders
