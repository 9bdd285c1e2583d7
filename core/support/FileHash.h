#pragma once

#include <QString>

#include <cstddef>
#include <optional>

// Algorithm numbers of TGDFileHashCreateWithPath.
enum TGDFileHashAlgorithm : quint32 {
    TGDFileHashAlgorithmMD2 = 0,
    TGDFileHashAlgorithmMD4 = 1,
    TGDFileHashAlgorithmMD5 = 2,
    TGDFileHashAlgorithmSHA1 = 3,
    TGDFileHashAlgorithmSHA224 = 4,
    TGDFileHashAlgorithmSHA256 = 5,
    TGDFileHashAlgorithmSHA384 = 6,
    TGDFileHashAlgorithmSHA512 = 7,
    TGDFileHashAlgorithmCRC32 = 8,
};

// The digest of a file's contents as lower-case hexadecimal text, read in
// chunks of chunkSize bytes (4096 for 0) so that a file of any size is hashed
// in constant memory. Nothing for an unknown algorithm, or a file that
// cannot be opened or read through (a folder, a missing or unreadable file).
std::optional<QString> TGDFileHashCreateWithPath(const QString &path, std::size_t chunkSize,
                                                 quint32 algorithm);

// CRC-32 (ISO-HDLC, as zlib computes it) in three steps. Each returns 0.
int CC_CRC32_Init(quint32 *context);
int CC_CRC32_Update(quint32 *context, const void *data, quint32 length);
// Writes the checksum most significant byte first.
int CC_CRC32_Final(unsigned char *digest, const quint32 *context);
