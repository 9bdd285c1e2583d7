// The writer that keeps an upload's cache copy on a thread of its own: many
// more chunks than buffers arrive whole and in order, a file that exists is
// never overwritten, and a cancel stops without waiting for what is queued.

#include "blobs/BlobCopyWriter.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(BlobCopyWriterTest, chunksThroughAFewBuffersArriveWholeAndInOrder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("copy.bin");
    constexpr size_t BufferSize = 4096;

    BlobCopyWriter writer(BufferSize, 2);
    ASSERT_TRUE(writer.open(path));
    QByteArray expected;
    QRandomGenerator random(7);
    for (int chunk = 0; chunk < 200; ++chunk) {
        // Short and full chunks mixed, each with bytes of its own.
        const size_t length = chunk % 3 == 0 ? BufferSize : size_t(1 + random.bounded(int(BufferSize)));
        QByteArray bytes(qsizetype(length), '\0');
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), qsizetype(length / 4));
        bytes[0] = char(chunk);
        char *buffer = writer.takeBuffer();
        ASSERT_NE(buffer, nullptr);
        std::memcpy(buffer, bytes.constData(), length);
        writer.write(buffer, length);
        expected += bytes;
    }
    ASSERT_TRUE(writer.finish());
    EXPECT_EQ(readFile(path), expected);

    // The path is taken now: a second writer leaves the file alone.
    BlobCopyWriter second(BufferSize, 2);
    EXPECT_FALSE(second.open(path));
    EXPECT_EQ(second.takeBuffer(), nullptr);
    EXPECT_FALSE(second.finish());
    EXPECT_EQ(readFile(path), expected);
}

TEST(BlobCopyWriterTest, aCancelDropsWhatIsQueuedAndHandsOutNoMoreBuffers)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("copy.bin");
    constexpr size_t BufferSize = 1 << 20;

    BlobCopyWriter writer(BufferSize, 4);
    ASSERT_TRUE(writer.open(path));
    for (int chunk = 0; chunk < 4; ++chunk) {
        char *buffer = writer.takeBuffer();
        ASSERT_NE(buffer, nullptr);
        std::memset(buffer, 'a' + chunk, BufferSize);
        writer.write(buffer, BufferSize);
    }
    writer.cancel();
    EXPECT_EQ(writer.takeBuffer(), nullptr);
    // Whatever reached the disk is a prefix of what was queued.
    const QByteArray written = readFile(path);
    EXPECT_LE(written.size(), qsizetype(4 * BufferSize));
    EXPECT_EQ(written.size() % qsizetype(BufferSize), 0);
    for (qsizetype i = 0; i < written.size(); i += qsizetype(BufferSize))
        EXPECT_EQ(written[i], char('a' + i / qsizetype(BufferSize)));
}

} // namespace
