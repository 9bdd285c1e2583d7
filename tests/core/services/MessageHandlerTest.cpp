/*
 * Checks message frames from the reading and the sending side: eight header bytes, the type and
 * then the payload length, followed by the payload itself. One table of frames, with the outcome
 * expected at the frame level and at the property-list level, runs through the blocking reader on
 * a descriptor and through the functions that take frames off a byte buffer. Both must agree on it
 * except where the tests spell out a difference. The table's frames are put together by hand
 * instead of by the sender, so the reader is held to the byte layout itself. Further tests feed a
 * buffer in small pieces, send over a socket pair and probe the send limits.
 */
#include "../support/HostilePropertyLists.h"

#include "services/MessageHandler.h"
#include "support/PropertyList.h"
#include "support/QDError.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Both header fields go out with the most significant byte first, so frame(112, "x") gives 00 00
// 00 70, 00 00 00 01 and then 78. A negative announcedLength stands for the true payload size; any
// other value goes into the header as given, which lets a case announce more bytes than follow.
QByteArray frame(quint32 type, const QByteArray &payload, qint64 announcedLength = -1)
{
    const quint32 length = announcedLength < 0 ? quint32(payload.size()) : quint32(announcedLength);
    QByteArray out;
    for (quint32 value : {type, length})
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((value >> shift) & 0xff));
    return out + payload;
}

// The result is dereferenced unchecked, so the value must be one that has a property-list form.
QByteArray binary(const QVariant &value)
{
    return *PropertyList::serialize(value, PropertyList::Format::Binary);
}

// A descriptor positioned at the start of the given bytes, ending after them.
class StreamOf
{
public:
    // The file is opened a second time by name so that reading starts at offset 0 and not behind
    // the bytes just written. The flush must come before any read, or part of the data could still
    // sit in the buffer of m_file. A regular file reports its end after the last byte, so a
    // cut-off frame ends the read instead of blocking it.
    explicit StreamOf(const QByteArray &bytes)
    {
        EXPECT_TRUE(m_file.open());
        m_file.write(bytes);
        m_file.flush();
        m_fd = ::open(m_file.fileName().toLocal8Bit().constData(), O_RDONLY);
        EXPECT_GE(m_fd, 0);
    }
    ~StreamOf() { ::close(m_fd); }
    int fd() const { return m_fd; }

private:
    QTemporaryFile m_file;
    int m_fd = -1;
};

struct SocketPair
{
    // -1 marks an end that needs no closing. A test that closes an end itself must store -1 here,
    // or the destructor closes the same number again, which by then may belong to another
    // descriptor.
    int fds[2] = {-1, -1};
    SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0); }
    ~SocketPair()
    {
        for (int fd : fds)
            if (fd >= 0)
                ::close(fd);
    }
};

// Incomplete is input that stops before its frame does. The blocking reader reports EndOfStream
// for it, while the buffer functions report no error and leave the bytes in place for more to be
// added.
enum class Outcome { Message, Incomplete, Error };

// The two levels are judged apart: the frame of type 113 is a Message with a sound list as its
// payload, yet reading it as a property list gives an invalid value and UnexpectedType.
struct FrameCase
{
    const char *name;
    QByteArray bytes;
    Outcome outcome; // of the frame level
    qint64 type = 0; // when a message is read
    QByteArray payload; // when a message is read
    QVariant propertyList; // of the property-list level
    // Stays 0 for Incomplete, since only the blocking reader treats that as an error; its test
    // puts EndOfStream in place of the 0.
    int errorCode = 0; // of the property-list level, or of the frame level for Error
};

QList<FrameCase> frameCases()
{
    const QVariantMap report {
        {"statusClass", qint64(0)}, {"statusCode", qint64(200)}, {"statusMessage", "done"}};
    const QByteArray xml = *PropertyList::serialize(report, PropertyList::Format::Xml);
    // Exactly at the receive limit, so it must be read whole. Its case uses type 7 and is
    // therefore turned down for the type.
    const QByteArray largest(MessageHandler::maximumReceivedPayloadLength, 'x');
    const QByteArray garbage("bplist00 this is no property list at all, only its first bytes look like one");
    // The two over-long cases carry a header and no payload, so PayloadTooLong has to come from
    // the length field alone; a reader that went for the payload first would meet the end of the
    // stream. The truncated header keeps the four type bytes and one length byte, and the
    // truncated payload has 40 of its 100 announced bytes.
    return {
        {"binary list", frame(112, binary(report)), Outcome::Message, 112, binary(report), report, 0},
        {"xml list", frame(112, xml), Outcome::Message, 112, xml, report, 0},
        {"other type",
         frame(113, binary(report)),
         Outcome::Message,
         113,
         binary(report),
         {},
         MessageHandler::UnexpectedType},
        {"largest type",
         frame(0xffffffffu, "x"),
         Outcome::Message,
         0xffffffffLL,
         "x",
         {},
         MessageHandler::UnexpectedType},
        {"empty payload", frame(112, ""), Outcome::Message, 112, "", {}, MessageHandler::NotAPropertyList},
        {"garbage list",
         frame(112, garbage),
         Outcome::Message,
         112,
         garbage,
         {},
         MessageHandler::NotAPropertyList},
        // The restore application and the helper read their messages here.
        {"shared objects expanding to gigabytes",
         frame(112, HostilePropertyLists::expandsToGigabytes()),
         Outcome::Message,
         112,
         HostilePropertyLists::expandsToGigabytes(),
         {},
         MessageHandler::NotAPropertyList},
        {"shared objects expanding to millions of values",
         frame(112, HostilePropertyLists::expandsToMillionsOfValues()),
         Outcome::Message,
         112,
         HostilePropertyLists::expandsToMillionsOfValues(),
         {},
         MessageHandler::NotAPropertyList},
        {"largest allowed",
         frame(7, largest),
         Outcome::Message,
         7,
         largest,
         {},
         MessageHandler::UnexpectedType},
        {"one byte over",
         frame(112, "", MessageHandler::maximumReceivedPayloadLength + 1),
         Outcome::Error,
         0,
         {},
         {},
         MessageHandler::PayloadTooLong},
        {"length field at its maximum",
         frame(112, "", 0xffffffffLL),
         Outcome::Error,
         0,
         {},
         {},
         MessageHandler::PayloadTooLong},
        {"truncated header", frame(112, binary(report)).left(5), Outcome::Incomplete, 0, {}, {}, 0},
        {"truncated payload", frame(112, QByteArray(40, 'y'), 100), Outcome::Incomplete, 0, {}, {}, 0},
        {"nothing", QByteArray(), Outcome::Incomplete, 0, {}, {}, 0},
    };
}

} // namespace

TEST(MessageHandler, blockingReceiveOfEveryKindOfFrame)
{
    for (const FrameCase &c : frameCases()) {
        SCOPED_TRACE(c.name);
        {
            StreamOf stream(c.bytes);
            MessageHandler handler(stream.fd());
            // No case expects these starting values, so they show whether a failed call wrote to
            // its outputs.
            QByteArray payload("untouched");
            qint64 type = -1;
            QDError error;
            const bool received = handler.receiveNextMessage(&payload, &type, &error);
            EXPECT_EQ(received, c.outcome == Outcome::Message);
            if (received) {
                EXPECT_EQ(type, c.type);
                EXPECT_EQ(payload, c.payload);
                EXPECT_EQ(payload.isNull(), c.payload.isEmpty()); // length 0 gives no payload
                EXPECT_TRUE(error.isNull());
            } else {
                EXPECT_EQ(payload, "untouched");
                EXPECT_EQ(type, -1);
                EXPECT_EQ(error.code(),
                          c.outcome == Outcome::Error ? c.errorCode : int(MessageHandler::EndOfStream));
            }
        }
        {
            // The first read used up its stream, so the property-list level gets a fresh one.
            StreamOf stream(c.bytes);
            MessageHandler handler(stream.fd());
            QDError error;
            const QVariant list = handler.receivePropertyList(&error);
            EXPECT_EQ(list, c.propertyList);
            const int expected =
                c.outcome == Outcome::Incomplete ? int(MessageHandler::EndOfStream) : c.errorCode;
            EXPECT_EQ(error.code(), expected);
        }
    }
}

TEST(MessageHandler, framesTakenOffABuffer)
{
    for (const FrameCase &c : frameCases()) {
        SCOPED_TRACE(c.name);
        // The length is given because the literal starts with a zero byte, at which a plain
        // conversion would stop.
        const QByteArray trailing("\x00\x00\x00", 3); // the start of the next frame stays behind
        // Only whole frames get the extra bytes, since a cut-off frame would take them for its
        // own. The truncated header has 5 bytes; 3 zeros would complete it to 8 with a length of
        // 0, and it would pass as a message with an empty payload.
        QByteArray buffer = c.bytes + (c.outcome == Outcome::Message ? trailing : QByteArray());
        const QByteArray before = buffer;
        QByteArray payload("untouched");
        qint64 type = -1;
        QDError error;
        const bool taken = MessageHandler::dequeueNextMessage(&payload, &type, buffer, &error);
        EXPECT_EQ(taken, c.outcome == Outcome::Message);
        if (taken) {
            EXPECT_EQ(type, c.type);
            EXPECT_EQ(payload, c.payload);
            EXPECT_FALSE(payload.isNull()); // length 0 gives an empty payload here
            EXPECT_EQ(buffer, trailing);
        } else {
            EXPECT_EQ(buffer, before);
            EXPECT_EQ(payload, "untouched");
            EXPECT_EQ(error.code(), c.outcome == Outcome::Error ? c.errorCode : 0);
        }

        buffer = c.bytes;
        QDError listError;
        EXPECT_EQ(MessageHandler::dequeueNextPropertyListFromInputData(buffer, &listError), c.propertyList);
        EXPECT_EQ(listError.code(), c.outcome == Outcome::Incomplete ? 0 : c.errorCode);
        // A whole frame leaves the buffer even when its list is refused, so a caller can go on to
        // the next one. An over-long frame stays, and calling again would only repeat the error.
        EXPECT_EQ(buffer, c.outcome == Outcome::Message ? QByteArray() : c.bytes);
    }
}

TEST(MessageHandler, aStreamReadInChunksYieldsEveryListInOrder)
{
    const QByteArray stream = frame(112, binary(QVariantList {1})) + frame(113, binary(QVariantList {2}))
                              + frame(112, binary(QVariantList {3}));
    QByteArray buffer;
    QVariantList lists;
    int skipped = 0;
    // Pieces of 5 bytes cut through the 8-byte headers as well as the payloads.
    for (qsizetype at = 0; at < stream.size(); at += 5) {
        buffer += stream.mid(at, 5);
        // UnexpectedType must not end this loop: that frame is already off the buffer, and a whole
        // one may follow. Any other invalid result ends it, above all code 0, which means that
        // more bytes are needed.
        for (;;) {
            QDError error;
            const QVariant list = MessageHandler::dequeueNextPropertyListFromInputData(buffer, &error);
            if (list.isValid())
                lists.append(list);
            else if (error.code() == MessageHandler::UnexpectedType)
                ++skipped;
            else
                break;
        }
    }
    EXPECT_EQ(lists, (QVariantList {QVariantList {1}, QVariantList {3}}));
    EXPECT_EQ(skipped, 1);
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(MessageHandler, sendsBinaryListsOverASocketPairAndRefusesWhatItCannotSend)
{
    SocketPair pair;
    MessageHandler sender(pair.fds[0]);
    MessageHandler receiver(pair.fds[1]);

    const QByteArray xml = *PropertyList::serialize(QVariantMap {{"a", 1}}, PropertyList::Format::Xml);
    // Both ends are served by one thread, so a message has to fit into the socket's buffer; a
    // larger one would block the send with nobody reading.
    ASSERT_TRUE(sender.sendPropertyList(PropertyList::parse(xml)));
    QByteArray payload;
    qint64 type = 0;
    ASSERT_TRUE(receiver.receiveNextMessage(&payload, &type));
    EXPECT_EQ(type, 112);
    EXPECT_TRUE(payload.startsWith("bplist00"));
    EXPECT_EQ(PropertyList::parse(payload), QVariant(QVariantMap {{"a", qint64(1)}}));

    QDError error;
    EXPECT_FALSE(sender.sendPropertyList(QVariant(), &error));
    EXPECT_EQ(error.code(), MessageHandler::NotSerializable);
    EXPECT_FALSE(sender.sendMessageData("x", MessageHandler::maximumSentValue + 1, &error));
    EXPECT_EQ(error.code(), MessageHandler::TypeOutOfRange);
    EXPECT_FALSE(sender.sendMessageData("x", -1, &error));
    EXPECT_EQ(error.code(), MessageHandler::TypeOutOfRange);
    ASSERT_TRUE(sender.sendMessageData(QByteArray(), MessageHandler::maximumSentValue));
    // Also shows that the refused sends wrote nothing: the next frame to arrive is the one with
    // the largest type, not a leftover of an earlier call.
    ASSERT_TRUE(receiver.receiveNextMessage(&payload, &type));
    EXPECT_EQ(type, MessageHandler::maximumSentValue);
    EXPECT_TRUE(payload.isNull());

    // A peer that has gone is a failed send, not a signal that ends the process.
    ::close(pair.fds[1]);
    pair.fds[1] = -1;
    EXPECT_FALSE(sender.sendPropertyList(QVariantList {1}, &error));
    EXPECT_EQ(error.code(), MessageHandler::WriteFailed);
}

TEST(MessageHandler, theSendLimitIsTwoToTheThirtyFirstMinusOne)
{
    // Untouched anonymous memory costs nothing, and the null device never
    // reads what it is given.
    const size_t size = size_t(MessageHandler::maximumSentValue) + 1;
    // One byte more than may be sent, so a single mapping serves both the payload that just
    // passes, size - 1, and the one that fails.
    void *memory = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(devNull, 0);
    MessageHandler handler(devNull);
    const auto *bytes = static_cast<const char *>(memory);
    // fromRawData wraps the mapping without copying it, so the mapping has to last until both
    // sends are done.
    EXPECT_TRUE(handler.sendMessageData(QByteArray::fromRawData(bytes, qsizetype(size - 1)), 112));
    QDError error;
    EXPECT_FALSE(handler.sendMessageData(QByteArray::fromRawData(bytes, qsizetype(size)), 112, &error));
    EXPECT_EQ(error.code(), MessageHandler::PayloadTooLong);
    ::close(devNull);
    ::munmap(memory, size);
}
