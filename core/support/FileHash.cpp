#include "support/FileHash.h"

#include <QCryptographicHash>
#include <QFile>

#include <array>
#include <vector>

namespace {

constexpr std::array<quint32, 256> crcTable()
{
    std::array<quint32, 256> table {};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<quint32, 256> crc32Table = crcTable();

// The buffer never needs to be larger than this: the digest does not depend
// on the chunk size, and an absurd one must not exhaust memory.
constexpr std::size_t largestChunk = 1 << 20;

std::optional<QCryptographicHash::Algorithm> qtAlgorithm(quint32 algorithm)
{
    switch (algorithm) {
    case TGDFileHashAlgorithmMD4:
        return QCryptographicHash::Md4;
    case TGDFileHashAlgorithmMD5:
        return QCryptographicHash::Md5;
    case TGDFileHashAlgorithmSHA1:
        return QCryptographicHash::Sha1;
    case TGDFileHashAlgorithmSHA224:
        return QCryptographicHash::Sha224;
    case TGDFileHashAlgorithmSHA256:
        return QCryptographicHash::Sha256;
    case TGDFileHashAlgorithmSHA384:
        return QCryptographicHash::Sha384;
    case TGDFileHashAlgorithmSHA512:
        return QCryptographicHash::Sha512;
    default:
        return std::nullopt;
    }
}

} // namespace

int CC_CRC32_Init(quint32 *context)
{
    *context = 0xFFFFFFFFu;
    return 0;
}

int CC_CRC32_Update(quint32 *context, const void *data, quint32 length)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    quint32 value = *context;
    for (quint32 i = 0; i < length; ++i)
        value = (value >> 8) ^ crc32Table[(bytes[i] ^ value) & 0xFFu];
    *context = value;
    return 0;
}

int CC_CRC32_Final(unsigned char *digest, const quint32 *context)
{
    const quint32 value = ~*context;
    digest[0] = static_cast<unsigned char>(value >> 24);
    digest[1] = static_cast<unsigned char>(value >> 16);
    digest[2] = static_cast<unsigned char>(value >> 8);
    digest[3] = static_cast<unsigned char>(value);
    return 0;
}

std::optional<QString> TGDFileHashCreateWithPath(const QString &path, std::size_t chunkSize,
                                                 quint32 algorithm)
{
    // MD2 is not offered by the crypto libraries at hand (OpenSSL 3 keeps it
    // out of its providers, Qt never had it).
    const bool crc = algorithm == TGDFileHashAlgorithmCRC32;
    const std::optional<QCryptographicHash::Algorithm> qt = qtAlgorithm(algorithm);
    if (!crc && !qt)
        return std::nullopt;
    if (path.isEmpty())
        return std::nullopt;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;

    std::vector<char> buffer(std::min(chunkSize == 0 ? std::size_t(4096) : chunkSize, largestChunk));
    QCryptographicHash hash(qt.value_or(QCryptographicHash::Md5));
    quint32 crcContext = 0;
    CC_CRC32_Init(&crcContext);
    for (;;) {
        const qint64 count = file.read(buffer.data(), qint64(buffer.size()));
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        if (crc)
            CC_CRC32_Update(&crcContext, buffer.data(), quint32(count));
        else
            hash.addData(QByteArrayView(buffer.data(), count));
    }

    QByteArray digest;
    if (crc) {
        digest.resize(4);
        CC_CRC32_Final(reinterpret_cast<unsigned char *>(digest.data()), &crcContext);
    } else {
        digest = hash.result();
    }
    return QString::fromLatin1(digest.toHex());
}
