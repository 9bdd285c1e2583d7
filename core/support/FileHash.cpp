/*
 * Hashes a file by streaming it through one of three engines: Qt's QCryptographicHash, a local MD2
 * class or a table-driven CRC-32. TGDFileHashCreateWithPath picks the engine from the algorithm
 * number, feeds the chunks it reads to that engine alone and turns the raw digest into hex. Both
 * local engines carry their state from call to call, so chunk borders leave no trace in the
 * digest. The CRC context belongs to the caller and must go through Init, then the Updates, then
 * Final.
 */
#include "support/FileHash.h"

#include <QCryptographicHash>
#include <QFile>

#include <array>
#include <vector>

namespace {

// Entry i is what byte i leaves after eight steps of the bit-reversed CRC, lowest bit first. Entry
// 128 shifts down to 1 in seven steps, and the eighth turns that into 0xEDB88320.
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

// The byte permutation of MD2 (RFC 1319), built there from the digits of pi.
constexpr std::array<unsigned char, 256> md2Substitution = {
    41,  46,  67,  201, 162, 216, 124, 1,   61,  54,  84,  161, 236, 240, 6,   19,  98,  167, 5,   243,
    192, 199, 115, 140, 152, 147, 43,  217, 188, 76,  130, 202, 30,  155, 87,  60,  253, 212, 224, 22,
    103, 66,  111, 24,  138, 23,  229, 18,  190, 78,  196, 214, 218, 158, 222, 73,  160, 251, 245, 142,
    187, 47,  238, 122, 169, 104, 121, 145, 21,  178, 7,   63,  148, 194, 16,  137, 11,  34,  95,  33,
    128, 127, 93,  154, 90,  144, 50,  39,  53,  62,  204, 231, 191, 247, 151, 3,   255, 25,  48,  179,
    72,  165, 181, 209, 215, 94,  146, 42,  172, 86,  170, 198, 79,  184, 56,  210, 150, 164, 125, 182,
    118, 252, 107, 226, 156, 116, 4,   241, 69,  157, 112, 89,  100, 113, 135, 32,  134, 91,  207, 101,
    230, 45,  168, 2,   27,  96,  37,  173, 174, 176, 185, 246, 28,  70,  97,  105, 52,  64,  126, 15,
    85,  71,  163, 35,  221, 81,  175, 58,  195, 92,  249, 206, 186, 197, 234, 38,  44,  83,  13,  110,
    133, 40,  132, 9,   211, 223, 205, 244, 65,  129, 77,  82,  106, 220, 55,  200, 108, 193, 171, 250,
    36,  225, 123, 8,   12,  189, 177, 74,  120, 136, 149, 139, 227, 99,  232, 109, 233, 203, 213, 254,
    59,  0,   29,  57,  242, 239, 183, 14,  102, 88,  208, 228, 166, 119, 114, 248, 235, 117, 75,  10,
    49,  68,  80,  180, 143, 237, 31,  26,  219, 153, 141, 51,  159, 17,  131, 20,
};

// MD2 (RFC 1319, with its published correction of the checksum step): no
// crypto library at hand offers it any more (OpenSSL 3 keeps it out of its
// providers, Qt never had it), and old records still name it.
class Md2
{
public:
    void addData(const unsigned char *data, std::size_t length)
    {
        // A block is processed as soon as its 16th byte arrives, so between calls m_filled stays
        // within 0 to 15; result() relies on that.
        for (std::size_t i = 0; i < length; ++i) {
            m_block[m_filled++] = data[i];
            if (m_filled == 16)
                processBlock();
        }
    }

    // Ends the message by feeding more data through addData, so it changes the state: a second
    // call would give a different digest.
    QByteArray result()
    {
        // Padding is added even to a full message: n bytes of value n, with n from 1 to 16. After
        // 35 bytes m_filled is 3, so 13 bytes of value 13 follow; after 32 bytes a whole block of
        // 16s does.
        const auto padding = static_cast<unsigned char>(16 - m_filled);
        std::array<unsigned char, 16> pad;
        pad.fill(padding);
        addData(pad.data(), padding);
        // Taken only now, because the checksum must cover the padding too. The padding left
        // m_filled at 0, so these 16 bytes make exactly one last block.
        const std::array<unsigned char, 16> checksum = m_checksum;
        addData(checksum.data(), checksum.size());
        return QByteArray(reinterpret_cast<const char *>(m_state.data()), 16);
    }

private:
    void processBlock()
    {
        // Starting from the last checksum byte of the previous block makes the checksum depend on
        // the order of the blocks.
        unsigned char last = m_checksum[15];
        for (int j = 0; j < 16; ++j)
            last = m_checksum[j] ^= md2Substitution[m_block[j] ^ last];
        for (int j = 0; j < 16; ++j) {
            // The first third of the state carries over from earlier blocks; the other two thirds
            // are rebuilt here from the new block.
            m_state[16 + j] = m_block[j];
            m_state[32 + j] = m_state[16 + j] ^ m_state[j];
        }
        unsigned t = 0;
        for (unsigned round = 0; round < 18; ++round) {
            // Each result picks the substitution for the next byte, across rounds as well, so the
            // bytes must be handled in this order.
            for (unsigned char &byte : m_state)
                t = byte ^= md2Substitution[t];
            // Keeps t a valid table index: 250 in round 10 gives 260, which wraps to 4.
            t = (t + round) & 0xFFu;
        }
        m_filled = 0;
    }

    std::array<unsigned char, 48> m_state {};
    std::array<unsigned char, 16> m_checksum {};
    std::array<unsigned char, 16> m_block {};
    std::size_t m_filled = 0;
};

// MD2 and CRC-32 give nullopt just as unknown numbers do, so the caller has to rule those two out
// before it refuses a number.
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

// Starting from all ones makes leading zero bytes count; from 0 they would leave the value at 0.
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
    // Inverts a copy and leaves the context as it was. With no data the value is 0 and the digest
    // four zero bytes; 0xCBF43926 is written as CB F4 39 26.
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
    const bool crc = algorithm == TGDFileHashAlgorithmCRC32;
    const bool md2 = algorithm == TGDFileHashAlgorithmMD2;
    const std::optional<QCryptographicHash::Algorithm> qt = qtAlgorithm(algorithm);
    if (!crc && !md2 && !qt)
        return std::nullopt;
    if (path.isEmpty())
        return std::nullopt;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;

    // An empty buffer would make the first read return 0, which the loop takes for the end of the
    // file, hence the 4096. A request for 5 MiB gets 1 MiB, which also keeps the count within the
    // 32 bits CC_CRC32_Update takes.
    std::vector<char> buffer(std::min(chunkSize == 0 ? std::size_t(4096) : chunkSize, largestChunk));
    // Md5 merely fills the slot when another engine is in use; this object then gets no data and
    // its result is not read.
    QCryptographicHash hash(qt.value_or(QCryptographicHash::Md5));
    Md2 md2Context;
    quint32 crcContext = 0;
    CC_CRC32_Init(&crcContext);
    for (;;) {
        const qint64 count = file.read(buffer.data(), qint64(buffer.size()));
        // A failed read drops everything hashed so far, so a partial digest is never returned.
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        if (crc)
            CC_CRC32_Update(&crcContext, buffer.data(), quint32(count));
        else if (md2)
            md2Context.addData(reinterpret_cast<const unsigned char *>(buffer.data()), std::size_t(count));
        else
            hash.addData(QByteArrayView(buffer.data(), count));
    }

    QByteArray digest;
    if (crc) {
        // CC_CRC32_Final writes four bytes through a bare pointer, so the room must exist first.
        digest.resize(4);
        CC_CRC32_Final(reinterpret_cast<unsigned char *>(digest.data()), &crcContext);
    } else if (md2) {
        digest = md2Context.result();
    } else {
        digest = hash.result();
    }
    return QString::fromLatin1(digest.toHex());
}
