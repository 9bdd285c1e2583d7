#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class QDError;

// Message frames on one file descriptor, the wire format every program of the
// system speaks over pipes and socket pairs: a 4-byte big-endian type, a
// 4-byte big-endian payload length, then the payload. Type 112 carries a
// property list (written in the binary format; any format is read).
//
// The handler neither opens nor closes its descriptor. All calls block.
//
// What arrives is outside input: a frame whose length is over
// maximumReceivedPayloadLength is refused before anything is allocated for
// it, and a stream that ends or fails inside a frame is an error, never a
// short message.
class MessageHandler
{
public:
    static constexpr qint64 PropertyListMessageType = 112;
    // Senders refuse types and lengths above 2^31 - 1.
    static constexpr qint64 maximumSentValue = 2147483647;
    // Receivers refuse payloads longer than this; no message of the system
    // comes near it.
    static constexpr qint64 maximumReceivedPayloadLength = 16 * 1024 * 1024;

    static inline const QString errorDomain = QStringLiteral("MessageHandler");
    enum ErrorCode {
        TypeOutOfRange = 1,
        PayloadTooLong = 2,
        WriteFailed = 3,
        EndOfStream = 4,
        ReadFailed = 5,
        NotSerializable = 6,
        NotAPropertyList = 7,
        UnexpectedType = 8,
    };

    explicit MessageHandler(int fileDescriptor);

    int fileDescriptor() const { return m_fileDescriptor; }

    // Writes one frame, completing partial writes. False when the type or
    // the length is out of range (nothing is written) or a write fails.
    bool sendMessageData(const QByteArray &data, qint64 type, QDError *error = nullptr);

    // Reads one whole frame. The payload of a frame of length 0 is a null
    // QByteArray. False at the end of the stream (also before any byte of a
    // frame), on a failed read, or for a length over the limit; the
    // out-parameters are then left alone.
    bool receiveNextMessage(QByteArray *message, qint64 *type, QDError *error = nullptr);

    // Sends the value as a binary property list in a type-112 frame. False
    // for a value that cannot be serialised, or when the send fails.
    bool sendPropertyList(const QVariant &propertyList, QDError *error = nullptr);

    // The property list of the next frame; invalid when no frame could be
    // read, or when the frame read is not type 112, has no payload or does
    // not parse (such a frame is consumed all the same).
    QVariant receivePropertyList(QDError *error = nullptr);

    // Takes one whole frame off the front of a buffer that grows as input
    // arrives. True when a whole frame was there; false otherwise, with the
    // buffer unchanged. A frame of length 0 gives an empty, non-null payload.
    // A header whose length is over the limit sets the error (the stream
    // cannot be used any more) and leaves the buffer as it was.
    static bool dequeueNextMessage(QByteArray *message, qint64 *type, QByteArray &inputData,
                                   QDError *error = nullptr);

    // The property list of the frame taken off the buffer. Invalid when no
    // whole frame was there (error untouched), or when the frame taken off is
    // not a type-112 frame whose payload parses (error set; the frame is gone,
    // so a reader may go on with the next one).
    static QVariant dequeueNextPropertyListFromInputData(QByteArray &inputData, QDError *error = nullptr);

private:
    int m_fileDescriptor;
};

// Reads up to count bytes, stopping early only at the end of the stream or
// on a read that fails for another reason than an interruption (reported as
// "read: <reason>" on standard error). Fewer bytes than asked for mean the
// stream ended or failed; *failed tells which, when given.
QByteArray SafeRead(int fileDescriptor, qint64 count, bool *failed = nullptr);
