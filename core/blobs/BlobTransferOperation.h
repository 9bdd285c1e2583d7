#pragma once

#include "support/CheckedFile.h"
#include "support/Decimal.h"
#include "support/QDError.h"
#include "support/Timestamp.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class BlobCopyWriter;
class BlobManager;
class QDateTime;
class QDSession;
class QImageReader;
namespace Poppler {
class Document;
}
struct evp_md_ctx_st;
struct pg_result;

// Moves the bytes of one blob between a local transfer file and the server,
// one step of at most 256 KiB at a time, over an ordinary database session.
// An upload makes a new blob (blob ID, row, server file, MD5); a download
// copies a finished blob's server file into the transfer file, resuming a
// partial file when allowed, and checks it against the blob's MD5 before it
// counts as finished.
//
// Steps overlap: a few requests (at most three chunks) are on their way to
// the server in libpq's pipeline mode while this side reads, digests or
// writes, so that a transfer runs as fast as the connection allows. Each
// step still confirms one chunk. Nobody else uses the session during a
// transfer; an abort collects the answers still under way first.
//
// An operation is used once, by one thread at a time (the manager's transfer
// thread, or the caller of runWithSession()). The measuring functions may run
// on any thread.
class BlobTransferOperation
{
public:
    enum Status : qint64 {
        StatusNotStarted = 0,
        StatusTransferring = 1,
        StatusFinished = 2,
        StatusAborted = 3,
    };
    enum ArchiveType : qint64 {
        ArchiveTypeFile = 0,
        ArchiveTypeZippedFolder = 1,
    };
    static constexpr quint64 DefaultBufferSize = 0x40000;
    static const QString ErrorDomain;
    enum ErrorCode {
        ErrorAlreadyStarted = 1,
        ErrorServer = 2, // a statement failed or a server function said no
        ErrorLocalFile = 3, // the transfer file or folder could not be made, read or written
        ErrorNotAvailable = 4, // no finished blob of that ID on the server
        ErrorChecksum = 5, // the bytes received are not the blob's bytes
        ErrorAborted = 6, // abandoned by its caller
    };

    // A download of that blob. With resume allowed the transfer folder is
    // named by the blob ID, so an abandoned download leaves its partial file
    // for the next one.
    static std::shared_ptr<BlobTransferOperation> downloadOperationWithBlobID(qint32 blobID,
                                                                              bool canResumePartialTransfer);
    // An upload of the local file or folder at the URL (name and dates then
    // come from the file system), or of the bytes with the given name and
    // dates. Measures the document for its layout size and PDF rotation.
    // A path that names a link, a pipe, a device or a socket is not read:
    // its upload fails when it starts.
    static std::shared_ptr<BlobTransferOperation>
    uploadOperationWithURL(const QUrl &url, const QByteArray &orData, const QString &fileName,
                           const QDateTime &dateCreated, const QDateTime &dateModified);
    // An upload of a file checked already: the transfer reads that very
    // file, and fails when anything else has taken its place.
    static std::shared_ptr<BlobTransferOperation> uploadOperationWithCheckedFile(const CheckedFile &file);

    ~BlobTransferOperation();
    BlobTransferOperation(const BlobTransferOperation &) = delete;
    BlobTransferOperation &operator=(const BlobTransferOperation &) = delete;

    // --- Measuring documents (any thread) ---------------------------------

    // The layout size of a file: the media box of a PDF of exactly one page
    // (when the extension, or the hint for a name without one, is "pdf" and
    // the file opens as a PDF), otherwise the pixel size of the first image;
    // zero when neither applies, and for anything but an ordinary file (a
    // link, a pipe or a device is never opened).
    static QSizeF layoutDimensionsForFile(const QUrl &url, const QString &fileExtensionHint);
    // The rotation of the page of a one-page PDF; -1 for a name that is not
    // a PDF's, 0 for a PDF that does not open or has several pages.
    static int rotationValueForSinglePagePDFDocumentFile(const QUrl &url);
    // The same for a file checked already, read through its descriptor.
    static QSizeF layoutDimensionsForCheckedFile(const CheckedFile &file, const QString &fileExtensionHint);
    static int rotationValueForSinglePagePDFDocumentCheckedFile(const CheckedFile &file);
    // The same for bytes with a file name; a PDF that does not open has no
    // size (no image fallback).
    static QSizeF layoutDimensionsForFileData(const QByteArray &data, const QString &withFileName);
    static int rotationValueForSinglePagePDFDocumentFileData(const QByteArray &data,
                                                             const QString &withFileName);
    static QSizeF layoutDimensionsForSinglePagePDFDocumentRef(Poppler::Document *document);
    static int rotationValueForSinglePagePDFDocumentRef(Poppler::Document *document);
    // The pixel size of image 0, read from its header; zero when unknown.
    static QSizeF layoutDimensionsForFileRef(QImageReader *imageSource);

    // --- Fields -------------------------------------------------------------

    bool uploading() const { return m_uploading; }
    bool canResumePartialTransfer() const { return m_canResumePartialTransfer; }
    bool createdBlobRecord() const { return m_createdBlobRecord; }
    quint64 bufferSize() const { return m_bufferSize; }
    // The owning manager, not retained (cleared by the manager's reset).
    BlobManager *blobManager() const { return m_blobManager.load(); }
    void setBlobManager(BlobManager *blobManager) { m_blobManager.store(blobManager); }
    const QString &operationUUID() const { return m_operationUUID; }
    const QString &fileName() const { return m_fileName; }
    // Null when not known.
    const Timestamp &dateCreated() const { return m_dateCreated; }
    const Timestamp &dateModified() const { return m_dateModified; }
    qint64 archiveType() const { return m_archiveType; }
    // 0 until known (an upload draws it at its start).
    qint32 blobID() const { return m_blobID.load(); }
    qint64 totalBytes() const { return m_totalBytes; }
    qint64 transferredBytes() const { return m_transferredBytes; }
    const QUrl &uploadURL() const { return m_uploadURL; }
    const QByteArray &uploadData() const { return m_uploadData; }
    const QString &transferSubdirectoryPath() const { return m_transferSubdirectoryPath; }
    void setTransferSubdirectoryPath(const QString &path) { m_transferSubdirectoryPath = path; }
    // 32 lowercase hexadecimal digits, once the transfer has finished.
    const QString &transferredMD5() const { return m_transferredMD5; }
    const std::optional<Decimal> &width() const { return m_width; }
    const std::optional<Decimal> &height() const { return m_height; }
    // A missing or negative size is stored as 0.
    void setWidth(const std::optional<Decimal> &width);
    void setHeight(const std::optional<Decimal> &height);
    const std::optional<qint32> &pdfPageRotation() const { return m_pdfPageRotation; }
    // A missing rotation is stored as -1 (not a PDF).
    void setPdfPageRotation(const std::optional<qint32> &rotation);
    Status status() const { return m_status.load(); }
    const QUrl &transferFileURL() const { return m_transferFileURL; }
    bool finished() const { return status() == StatusFinished; }
    bool aborted() const { return status() == StatusAborted; }
    // Width and height both set and both non-zero.
    bool isImage() const;
    // Why the operation was aborted; null while it was not.
    const QDError &error() const { return m_error; }

    // --- Steps --------------------------------------------------------------

    // The transfer folder inside the manager's transfer folder: the
    // operation UUID, or the blob ID for a resumable download.
    void setTransferSubdirectoryPathWithTransferDirectoryPath(const QString &transferDirectoryPath);
    // One step: the start, a transfer step, or nothing once finished or
    // aborted.
    void continueWithSession(QDSession *session);
    void startTransferWithSession(QDSession *session);
    void continueTransferWithSession(QDSession *session);
    void finishTransfer();
    // Unpacks a downloaded folder's zip archive into a folder of the
    // transfer file's name.
    bool unarchiveTransferFile();
    // The whole transfer on the calling thread; an upload runs in one
    // transaction of its own unless the session is in one already.
    void runWithSession(QDSession *session);
    // Abandons a transfer under way (or finished): a resumable download keeps
    // its partial file.
    void abortWithSession(QDSession *session);
    void abortTransferWithSession(QDSession *session);
    void abortTransferWithSession(QDSession *session, bool allowResume);
    // Lets go of the upload's source, the transfer file and the buffers.
    void cleanUp();
    // "<BlobTransferOperation: 0x... UUID blobID=N blobs={...}>"
    QString description() const;

    // --- Rows ---------------------------------------------------------------

    // Each runs in a transaction of its own unless the session is in one.
    bool createLockedBlobRecordWithSession(QDSession *session);
    bool updateAndUnlockBlobRecordWithSession(QDSession *session);
    bool deleteBlobRecordWithSession(QDSession *session);
    // Layout size of any blob; missing or negative sizes become 0.
    static bool updateBlobRecordWithRowID(qint32 rowID, const std::optional<Decimal> &width,
                                          const std::optional<Decimal> &height, QDSession *usingSession);
    // Rotation of any blob: missing becomes 0, negative -1.
    static bool updateBlobRecordWithRowID(qint32 rowID, const std::optional<qint32> &pdfSinglePageRotation,
                                          QDSession *usingSession);

    // A name that can stand as one component of a local path: the name
    // itself, unless it is empty, "." or "..", holds a slash or NUL, or is
    // longer than a file name may be; then the fallback.
    static QString safeFileName(const QString &name, const QString &fallback);

private:
    // The measured size and rotation as stored: a quarter-turned page in its
    // upright size.
    void setMeasuredLayout(const QSizeF &size, int rotation);
    BlobTransferOperation();

    bool fail(QDSession *session, int code, const QString &description);
    QString transferFilePath() const;
    // The file an upload sends: the transfer file, or a folder's zip archive.
    QString uploadFilePath() const;
    bool startUpload(QDSession *session);
    bool startDownload(QDSession *session);
    void continueUpload(QDSession *session);
    void continueDownload(QDSession *session);
    bool putUploadInPlace();
    bool openSourceWithCopy();
    bool seedDigestFromPartialFile();
    void closeTransferFile();

    // The requests under way on the session, oldest first, in libpq's
    // pipeline mode; at most PipelineDepth of them.
    struct PGresultDeleter
    {
        void operator()(pg_result *result) const;
    };
    using Result = std::unique_ptr<pg_result, PGresultDeleter>;
    struct InFlight
    {
        qint64 offset;
        qint64 length;
    };
    static constexpr size_t PipelineDepth = 3;
    bool enterPipeline(QDSession *session);
    bool sendAppend(QDSession *session, const char *bytes, qint64 length);
    bool sendRead(QDSession *session, qint64 offset, qint64 length);
    bool requestReads(QDSession *session);
    Result takeAnswer(QDSession *session);
    void leavePipeline(QDSession *session);

    int m_fd = -1;
    // The cache's copy of a file being uploaded, written on a thread of its
    // own from the very buffers that are sent.
    std::unique_ptr<BlobCopyWriter> m_copy;
    qint64 m_readBytes = 0;
    evp_md_ctx_st *m_ctx = nullptr;
    quint64 m_bufferSize = DefaultBufferSize;
    std::vector<char> m_uploadBuffer;
    bool m_readAllOfUpload = false;
    bool m_uploading = false;
    bool m_canResumePartialTransfer = false;
    bool m_createdBlobRecord = false;
    std::atomic<BlobManager *> m_blobManager {nullptr};
    QString m_operationUUID;
    QString m_fileName;
    Timestamp m_dateCreated;
    Timestamp m_dateModified;
    qint64 m_archiveType = ArchiveTypeFile;
    // Drawn by an upload's start on the transfer thread while the main
    // thread looks for a queued transfer of the blob it is asked to fetch.
    std::atomic<qint32> m_blobID {0};
    qint64 m_totalBytes = 0;
    qint64 m_transferredBytes = 0;
    QUrl m_uploadURL;
    // The ordinary file found at the upload's path when it was queued; the
    // transfer reads that file or nothing.
    std::optional<CheckedFile> m_checkedFile;
    QByteArray m_uploadData;
    QString m_transferSubdirectoryPath;
    QString m_transferredMD5;
    QString m_expectedMD5; // a download's: the blob's digest on the server
    std::optional<Decimal> m_width;
    std::optional<Decimal> m_height;
    std::optional<qint32> m_pdfPageRotation;
    std::atomic<Status> m_status {StatusNotStarted};
    QUrl m_transferFileURL;
    QDError m_error;

    std::deque<InFlight> m_inFlight;
    qint64 m_nextOffset = 0; // a download's next byte to ask for
};
