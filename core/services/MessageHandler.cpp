/*
 * Turns a byte stream into typed frames and back. Sending goes from a property list to bytes to a
 * header and payload pushed out by writeAll; receiving runs the other way, either blocking on the
 * descriptor through SafeRead or from a buffer the caller fills. Both receiving ways share the
 * length check and the property-list decoding, so they refuse the same frames. After a refused
 * length, or a failure inside a frame, the position in the stream no longer matches a frame
 * boundary.
 */
#include "services/MessageHandler.h"

#include "support/PropertyList.h"
#include "support/QDError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Two 4-byte fields: the type at offset 0 and the payload length at offset 4.
constexpr qsizetype headerLength = 8;
constexpr qint64 readChunk = 64 * 1024;

quint32 readBigEndian32(const char *bytes)
{
    // Going through uchar keeps bytes from 0x80 up from being sign-extended before the shifts. The
    // bytes 00 00 00 70 give 112.
    const auto *p = reinterpret_cast<const uchar *>(bytes);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

void appendBigEndian32(QByteArray &out, quint32 value)
{
    out.append(char(value >> 24));
    out.append(char((value >> 16) & 0xff));
    out.append(char((value >> 8) & 0xff));
    out.append(char(value & 0xff));
}

// Writes everything, going on after partial writes and interruptions. On a
// socket the write must not raise SIGPIPE when the peer has gone.
bool writeAll(int fd, const char *data, qint64 length)
{
    // The descriptor is taken for a socket until send reports ENOTSOCK; nothing was written by
    // that call, so the same chunk is tried again with write, which then serves the rest of this
    // data.
    bool socket = true;
    while (length > 0) {
        // One call asks for at most 1 GiB, and the loop carries on with what is left.
        const size_t chunk = size_t(std::min<qint64>(length, 1 << 30));
        ssize_t written = -1;
        if (socket) {
            written = ::send(fd, data, chunk, MSG_NOSIGNAL);
            if (written < 0 && errno == ENOTSOCK) {
                socket = false;
                continue;
            }
        } else {
            written = ::write(fd, data, chunk);
        }
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        length -= written;
    }
    return true;
}

bool payloadLengthAllowed(quint32 length, QDError *error)
{
    // The limit itself is allowed: 16777216 bytes pass and 16777217 are refused. Widening to
    // qint64 keeps lengths from 2^31 up positive in the comparison.
    if (qint64(length) > MessageHandler::maximumReceivedPayloadLength)
        return QDError::fail(error, MessageHandler::errorDomain, MessageHandler::PayloadTooLong,
                             QStringLiteral("A message of %1 bytes is longer than allowed").arg(length));
    return true;
}

// Works on a frame that has already been taken from its source, so an error here concerns this one
// message and leaves the next frame readable.
QVariant propertyListFromFrame(const QByteArray &payload, qint64 type, QDError *error)
{
    if (type != MessageHandler::PropertyListMessageType) {
        QDError::fail(error, MessageHandler::errorDomain, MessageHandler::UnexpectedType,
                      QStringLiteral("A message of type %1 is not a property list").arg(type));
        return {};
    }
    QDError parseError;
    // An empty payload never reaches the parser, which is why the error text below adds the
    // parser's description only for a payload with bytes.
    QVariant value = payload.isEmpty() ? QVariant() : PropertyList::parse(payload, &parseError);
    if (!value.isValid())
        QDError::fail(
            error, MessageHandler::errorDomain, MessageHandler::NotAPropertyList,
            payload.isEmpty()
                ? QStringLiteral("The message is not a property list")
                : QStringLiteral("The message is not a property list: %1").arg(parseError.description()));
    return value;
}

} // namespace

QByteArray SafeRead(int fileDescriptor, qint64 count, bool *failed)
{
    if (failed)
        *failed = false;
    QByteArray bytes;
    if (count <= 0)
        return bytes;
    // The buffer grows with what arrives, so that a length announced by the
    // sender costs nothing until the bytes are really there.
    while (bytes.size() < count) {
        // For 100000 bytes the first read asks for 65536; if they all come, the second asks for
        // 34464.
        const qint64 want = std::min<qint64>(count - bytes.size(), readChunk);
        const qsizetype start = bytes.size();
        // The buffer is enlarged for the read and cut back to what came, so after each pass its
        // size is the count of bytes received, also after an interruption, an error or the end of
        // the stream.
        bytes.resize(start + qsizetype(want));
        const ssize_t got = ::read(fileDescriptor, bytes.data() + start, size_t(want));
        if (got < 0) {
            bytes.resize(start);
            if (errno == EINTR)
                continue;
            std::perror("read");
            if (failed)
                *failed = true;
            break;
        }
        bytes.resize(start + qsizetype(got));
        if (got == 0)
            break;
    }
    return bytes;
}

MessageHandler::MessageHandler(int fileDescriptor)
    : m_fileDescriptor(fileDescriptor)
{ }

bool MessageHandler::sendMessageData(const QByteArray &data, qint64 type, QDError *error)
{
    if (type < 0 || type > maximumSentValue)
        return QDError::fail(error, errorDomain, TypeOutOfRange,
                             QStringLiteral("The message type %1 is out of range").arg(type));
    // With both values held to 2^31 - 1, the casts to quint32 below lose nothing.
    if (qint64(data.size()) > maximumSentValue)
        return QDError::fail(error, errorDomain, PayloadTooLong,
                             QStringLiteral("A message of %1 bytes is too long to send").arg(data.size()));
    QByteArray header;
    header.reserve(headerLength);
    appendBigEndian32(header, quint32(type));
    appendBigEndian32(header, quint32(data.size()));
    // Header and payload go out in separate writes, so a frame stays in one piece only while one
    // sender at a time uses the descriptor. For an empty payload the second call returns true
    // without writing.
    if (!writeAll(m_fileDescriptor, header.constData(), header.size())
        || !writeAll(m_fileDescriptor, data.constData(), data.size()))
        return QDError::fail(error, errorDomain, WriteFailed,
                             QStringLiteral("The message could not be written: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno))));
    return true;
}

bool MessageHandler::receiveNextMessage(QByteArray *message, qint64 *type, QDError *error)
{
    bool failed = false;
    const QByteArray header = SafeRead(m_fileDescriptor, headerLength, &failed);
    // A short header has two causes, and failed tells them apart: a read error gives ReadFailed,
    // the end of the stream EndOfStream.
    if (header.size() < headerLength)
        return QDError::fail(error, errorDomain, failed ? ReadFailed : EndOfStream,
                             header.isEmpty() && !failed
                                 ? QStringLiteral("The stream has ended")
                                 : QStringLiteral("The stream ended inside a message"));
    const quint32 frameType = readBigEndian32(header.constData());
    const quint32 length = readBigEndian32(header.constData() + 4);
    if (!payloadLengthAllowed(length, error))
        return false;
    QByteArray payload;
    if (length > 0) {
        payload = SafeRead(m_fileDescriptor, length, &failed);
        if (payload.size() < qsizetype(length))
            return QDError::fail(error, errorDomain, failed ? ReadFailed : EndOfStream,
                                 QStringLiteral("The stream ended inside a message"));
    }
    // The out-parameters are set only here, once the whole frame is in, so a failure cannot leave
    // a partial message in them.
    if (message)
        *message = payload;
    if (type)
        *type = qint64(frameType);
    return true;
}

bool MessageHandler::sendPropertyList(const QVariant &propertyList, QDError *error)
{
    // A separate error receives the serialiser's report, so that the caller sees it under this
    // class's domain and the code NotSerializable.
    QDError serializeError;
    const std::optional<QByteArray> bytes =
        PropertyList::serialize(propertyList, PropertyList::Format::Binary, &serializeError);
    if (!bytes)
        return QDError::fail(error, errorDomain, NotSerializable, serializeError.description());
    return sendMessageData(*bytes, PropertyListMessageType, error);
}

QVariant MessageHandler::receivePropertyList(QDError *error)
{
    QByteArray payload;
    qint64 type = 0;
    if (!receiveNextMessage(&payload, &type, error))
        return {};
    return propertyListFromFrame(payload, type, error);
}

bool MessageHandler::dequeueNextMessage(QByteArray *message, qint64 *type, QByteArray &inputData,
                                        QDError *error)
{
    // Too few bytes is no error: false with the error untouched means wait for more input, while
    // false with the error set means the length was refused.
    if (inputData.size() < headerLength)
        return false;
    const quint32 frameType = readBigEndian32(inputData.constData());
    const quint32 length = readBigEndian32(inputData.constData() + 4);
    // The length is judged as soon as the header is there, so a caller does not go on collecting
    // input for a frame that will be refused.
    if (!payloadLengthAllowed(length, error))
        return false;
    // The first check guarantees at least 8 bytes, so the difference is not negative. With 10
    // bytes buffered and a length of 5, only 2 payload bytes are there and the frame must wait.
    if (inputData.size() - headerLength < qsizetype(length))
        return false;
    if (message)
        *message = length > 0 ? inputData.mid(headerLength, qsizetype(length)) : QByteArray("");
    if (type)
        *type = qint64(frameType);
    // Comes after the payload has been taken out, as it shifts the remaining input to the front.
    // From 20 bytes with a length of 5, 13 go and 7 stay for the next call.
    inputData.remove(0, headerLength + qsizetype(length));
    return true;
}

QVariant MessageHandler::dequeueNextPropertyListFromInputData(QByteArray &inputData, QDError *error)
{
    QByteArray payload;
    qint64 type = 0;
    if (!dequeueNextMessage(&payload, &type, inputData, error))
        return {};
    return propertyListFromFrame(payload, type, error);
}
