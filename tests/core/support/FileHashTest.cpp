/*
 * Checks file digests against known values, the CRC-32 routines called step by step, and the
 * recognition of textual IP addresses. The digest tests write small files into a temporary folder
 * of their own and hash them by path with several chunk sizes, where the digest must depend on the
 * bytes alone. A file that can't be hashed must give an empty optional rather than an empty
 * string.
 */
#include "support/FileHash.h"
#include "support/IPAddress.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Returns the path of the new file, or a null string when it can't be opened or takes fewer bytes
// than given. The QFile is destroyed on return, which flushes and closes it, so the data is on
// disk before a caller hashes it. Empty data succeeds, since 0 bytes written equals its size.
QString write(const QTemporaryDir &folder, const QString &name, const QByteArray &data)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return QString();
    return path;
}

} // namespace

TEST(FileHash, digestsOfAKnownText)
{
    QTemporaryDir folder;
    const QString digits = write(folder, "digits", "123456789");
    ASSERT_FALSE(digits.isEmpty());
    struct Case
    {
        quint32 algorithm;
        const char *digest;
    };
    const Case cases[] = {
        {TGDFileHashAlgorithmCRC32, "cbf43926"},
        {TGDFileHashAlgorithmMD2, "12bd4efdd922b5c8c7b773f26ef4e35f"},
        {TGDFileHashAlgorithmMD4, "2ae523785d0caf4d2fb557c12016185c"},
        {TGDFileHashAlgorithmMD5, "25f9e794323b453885f5181f1b624d0b"},
        {TGDFileHashAlgorithmSHA1, "f7c3bc1d808e04732adf679965ccc34ca7ae3441"},
        {TGDFileHashAlgorithmSHA224, "9b3e61bf29f17c75572fae2e86e17809a4513d07c8a18152acf34521"},
        {TGDFileHashAlgorithmSHA256, "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225"},
        {TGDFileHashAlgorithmSHA384,
         "eb455d56d2c1a69de64e832011f3393d45f3fa31d6842f21af92d2fe469c499da5e3179847334a18479c8d1dedea1be3"},
        {TGDFileHashAlgorithmSHA512, "d9e6762dd1c8eaf6d61b3c6192fc408d4d6d5f1176d0c29169bc24e71c3f274ad27fcd5"
                                     "811b313d681f7e55ec02d73d499c95455b6b5bb503acf574fba8ffe85"},
    };
    // Each digest is computed with chunk sizes 0 and 1, so 0 must be accepted as a size and give
    // the same result as reading byte by byte.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.algorithm);
        EXPECT_EQ(TGDFileHashCreateWithPath(digits, 0, c.algorithm), QString::fromLatin1(c.digest));
        EXPECT_EQ(TGDFileHashCreateWithPath(digits, 1, c.algorithm), QString::fromLatin1(c.digest));
    }
}

TEST(FileHash, chunkSizeDoesNotChangeTheDigest)
{
    QTemporaryDir folder;
    QByteArray data;
    // The cast keeps the low byte of i * 7. As 7 and 256 share no factor, the pattern runs through
    // all 256 byte values before it repeats.
    for (int i = 0; i < 10000; ++i)
        data.append(char(i * 7));
    const QString path = write(folder, "data", data);
    const QString empty = write(folder, "empty", QByteArray());
    const std::optional<QString> whole = TGDFileHashCreateWithPath(path, 0, TGDFileHashAlgorithmSHA256);
    // Without this, two empty optionals would compare equal below and the loop would prove
    // nothing.
    ASSERT_TRUE(whole);
    // 10000 is a multiple of neither 3 nor 4096, so the last read is short: 1 byte after 3333
    // chunks of 3, and 1808 after two of 4096. The cast of -1 gives the largest size_t, far beyond
    // the file's size.
    for (std::size_t chunk : {std::size_t(1), std::size_t(3), std::size_t(4096), std::size_t(-1)})
        EXPECT_EQ(TGDFileHashCreateWithPath(path, chunk, TGDFileHashAlgorithmSHA256), whole);

    EXPECT_EQ(TGDFileHashCreateWithPath(empty, 0, TGDFileHashAlgorithmCRC32), "00000000");
    EXPECT_EQ(TGDFileHashCreateWithPath(empty, 0, TGDFileHashAlgorithmMD5),
              "d41d8cd98f00b204e9800998ecf8427e");
}

// The test suite of RFC 1319: the padding of a full block, a checksum carried
// over several blocks, and chunks that split blocks.
TEST(FileHash, md2FollowsItsPublishedTestSuite)
{
    QTemporaryDir folder;
    const struct
    {
        const char *text;
        const char *digest;
    } cases[] = {
        {"", "8350e5a3e24c153df2275c9f80692773"},
        {"a", "32ec01ec4a6dac72c0ab96fb34c0b5d1"},
        {"abc", "da853b0d3f88d99b30283a69e6ded6bb"},
        {"message digest", "ab4f496bfb2a530b219ff33031fe06b0"},
        {"abcdefghijklmnopqrstuvwxyz", "4e8ddff3650292ab5a4108c3aa47940b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "da33def2a42df13975352846c30338cd"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "d5976f79d83d3a0dc9806c3c66f3efd8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The same file is rewritten for every case. WriteOnly truncates it, so no bytes of a
        // longer text remain.
        const QString path = write(folder, "text", c.text);
        ASSERT_FALSE(path.isEmpty());
        // MD2 works on blocks of 16 bytes, so chunks of 7 straddle them: the third chunk holds
        // bytes 14 to 20 and crosses the first boundary.
        for (std::size_t chunk : {std::size_t(0), std::size_t(1), std::size_t(7)})
            EXPECT_EQ(TGDFileHashCreateWithPath(path, chunk, TGDFileHashAlgorithmMD2),
                      QString::fromLatin1(c.digest));
    }
}

TEST(FileHash, noDigestWithoutAReadableFileOrAKnownAlgorithm)
{
    QTemporaryDir folder;
    const QString digits = write(folder, "digits", "123456789");
    EXPECT_EQ(TGDFileHashCreateWithPath(folder.filePath("missing"), 0, TGDFileHashAlgorithmMD5),
              std::nullopt);
    // A directory exists but has no bytes to hash, so checking for existence alone would not be
    // enough.
    EXPECT_EQ(TGDFileHashCreateWithPath(folder.path(), 0, TGDFileHashAlgorithmMD5), std::nullopt);
    EXPECT_EQ(TGDFileHashCreateWithPath(QString(), 0, TGDFileHashAlgorithmMD5), std::nullopt);
    EXPECT_EQ(TGDFileHashCreateWithPath(digits, 0, 9), std::nullopt);
    // Root may read a file whatever its permission bits say, so the check only holds for other
    // users.
    if (geteuid() != 0) {
        QFile::setPermissions(digits, QFileDevice::Permissions());
        EXPECT_EQ(TGDFileHashCreateWithPath(digits, 0, TGDFileHashAlgorithmMD5), std::nullopt);
    }
}

TEST(FileHash, crcInSteps)
{
    // Starts at 0 so that the all-ones value after CC_CRC32_Init is seen to come from that call.
    // The context then carries the running value from one update to the next.
    quint32 context = 0;
    EXPECT_EQ(CC_CRC32_Init(&context), 0);
    EXPECT_EQ(context, 0xFFFFFFFFu);
    EXPECT_EQ(CC_CRC32_Update(&context, "1234", 4), 0);
    EXPECT_EQ(CC_CRC32_Update(&context, "56789", 5), 0);
    unsigned char digest[4] = {};
    EXPECT_EQ(CC_CRC32_Final(digest, &context), 0);
    // toHex prints the bytes in memory order, so this also requires the most significant byte, cb,
    // to be stored first on every platform.
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(digest), 4).toHex(), "cbf43926");
}

TEST(IPAddress, recognisesAddresses)
{
    struct Case
    {
        QString text;
        bool v4;
        bool v6;
    };
    // An IPv4-mapped address counts as IPv6 only. The text with an embedded NUL must be refused as
    // a whole, although its part before the NUL is a valid address, and so must a scope suffix
    // such as %eth0.
    const Case cases[] = {
        {"192.168.0.1", true, false},
        {"::1", false, true},
        {"fe80::1", false, true},
        {"2001:db8::ff00:42:8329", false, true},
        {"::ffff:192.168.0.1", false, true},
        {"256.1.1.1", false, false},
        {"1.2.3", false, false},
        {"", false, false},
        {" 192.168.0.1", false, false},
        {QString("192.168.0.1") + QChar(0) + "x", false, false},
        {"fe80::1%eth0", false, false},
    };
    for (const Case &c : cases) {
        // The trace ends at a NUL, so the case that holds one is shown just like the first.
        SCOPED_TRACE(qPrintable(c.text));
        EXPECT_EQ(IPAddress::isValidIPv4Address(c.text), c.v4);
        EXPECT_EQ(IPAddress::isValidIPv6Address(c.text), c.v6);
        EXPECT_EQ(IPAddress::isValidIPAddress(c.text), c.v4 || c.v6);
    }
}
