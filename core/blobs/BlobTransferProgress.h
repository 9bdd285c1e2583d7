#pragma once

#include <QString>

#include <memory>
#include <optional>

class BlobTransferOperation;

// What the transfer thread hands to the main thread after each step of an
// operation: the figures to copy onto the operation's handles.
struct BlobTransferProgress
{
    std::shared_ptr<BlobTransferOperation> operation;
    // A handle status: aborted (4), loaded (3) or not loaded (0); only once
    // the operation was aborted or has finished.
    std::optional<int> status;
    std::optional<qint32> blobID;
    std::optional<qint64> totalBytes;
    std::optional<QString> fileName;
    std::optional<qint64> transferredBytes;
};
