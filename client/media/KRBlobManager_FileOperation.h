#pragma once

#include "media/MediaRecord.h"
#include "support/CheckedFile.h"
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
class Blob;
class CorvanBlob;

// The progress of one transfer as its caller sees it: the byte count the
// transfer had when it first reported, and the bytes moved so far.
struct BlobTransferProgressReport
{
    qint64 totalUnitCount = 0;
    qint64 completedUnitCount = 0;
};

// One transfer of the blob transfer facade, from its start until its
// completion has been called. Lives on the main thread; its observable
// values (message, byte counts, whether its size is known) drive the rows of
// the blob activity list.
class KRBlobManager_FileOperation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(qint64 totalBytes READ totalBytes NOTIFY totalBytesChanged)
    Q_PROPERTY(qint64 transferredBytes READ transferredBytes NOTIFY transferredBytesChanged)
    Q_PROPERTY(bool isIndeterminate READ isIndeterminate NOTIFY fileBlobChanged)

public:
    using ProgressBlock = std::function<void(const BlobTransferProgressReport &progress)>;
    // success, the record given, the record as written (none on failure).
    using UploadCompletionBlock =
        std::function<void(bool success, const MediaRecord &corvanObject, const MediaRecord &updatedObject)>;
    // The blob once it is in the local cache; null otherwise.
    using DownloadCompletionBlock = std::function<void(const std::shared_ptr<Blob> &blob)>;
    // Writes a loaded blob's ID where its caller wants it; the record as
    // written, or none.
    using BlobIDWrite = std::function<MediaRecord(qint32 blobID)>;

    KRBlobManager_FileOperation();
    ~KRBlobManager_FileOperation() override;

    // Never empty: an empty block is stored as one that does nothing.
    const ProgressBlock &progressBlock() const { return m_progressBlock; }
    void setProgressBlock(ProgressBlock block);
    const UploadCompletionBlock &uploadCompletionBlock() const { return m_uploadCompletionBlock; }
    void setUploadCompletionBlock(UploadCompletionBlock block);
    const DownloadCompletionBlock &downloadCompletionBlock() const { return m_downloadCompletionBlock; }
    void setDownloadCompletionBlock(DownloadCompletionBlock block);

    // The blob's byte counts; 0 without a blob.
    qint64 totalBytes() const;
    qint64 transferredBytes() const;
    // No blob carries the transfer (yet).
    bool isIndeterminate() const { return !m_fileBlob; }

    // The source of an upload: a file, or bytes with a name and dates.
    const QUrl &fileURL() const { return m_fileURL; }
    void setFileURL(const QUrl &url) { m_fileURL = url; }
    // Set: the file at fileURL as it was checked; the transfer reads that
    // same file or nothing.
    const std::optional<CheckedFile> &checkedFile() const { return m_checkedFile; }
    void setCheckedFile(const std::optional<CheckedFile> &file) { m_checkedFile = file; }
    const QByteArray &fileData() const { return m_fileData; }
    void setFileData(const QByteArray &data) { m_fileData = data; }
    const QString &fileDataFileName() const { return m_fileDataFileName; }
    void setFileDataFileName(const QString &name) { m_fileDataFileName = name; }
    const QDateTime &fileDataDateCreated() const { return m_fileDataDateCreated; }
    void setFileDataDateCreated(const QDateTime &date) { m_fileDataDateCreated = date; }
    const QDateTime &fileDataDateModified() const { return m_fileDataDateModified; }
    void setFileDataDateModified(const QDateTime &date) { m_fileDataDateModified = date; }

    // The blob that carries the transfer now; replaced by a restart.
    const std::shared_ptr<Blob> &fileBlob() const { return m_fileBlob; }
    void setFileBlob(const std::shared_ptr<Blob> &blob);

    // An upload's record and the property that receives the blob ID.
    const MediaRecord &corvanObject() const { return m_corvanObject; }
    void setCorvanObject(const MediaRecord &record) { m_corvanObject = record; }
    const QString &blobIDProperty() const { return m_blobIDProperty; }
    void setBlobIDProperty(const QString &property) { m_blobIDProperty = property; }
    // Set: the blob ID is written by this rather than into the property.
    const BlobIDWrite &blobIDWrite() const { return m_blobIDWrite; }
    void setBlobIDWrite(BlobIDWrite write) { m_blobIDWrite = std::move(write); }

    // The one-line status shown in the activity list.
    const QString &message() const { return m_message; }
    void setMessage(const QString &message);
    bool isDownloadOperation() const { return m_isDownloadOperation; }
    void setIsDownloadOperation(bool value) { m_isDownloadOperation = value; }

    // Made at the first update, with the blob's total at that moment.
    const std::optional<BlobTransferProgressReport> &progress() const { return m_progress; }
    void setProgress(const std::optional<BlobTransferProgressReport> &progress) { m_progress = progress; }

    // Its completion has been called (or is being called): nothing may call
    // it again.
    bool isFinished() const { return m_finished; }
    void setFinished() { m_finished = true; }

signals:
    void messageChanged();
    void totalBytesChanged();
    void transferredBytesChanged();
    void fileBlobChanged();

private:
    QUrl m_fileURL;
    std::optional<CheckedFile> m_checkedFile;
    QByteArray m_fileData;
    QString m_fileDataFileName;
    QDateTime m_fileDataDateCreated;
    QDateTime m_fileDataDateModified;
    std::shared_ptr<Blob> m_fileBlob;
    QList<QMetaObject::Connection> m_blobConnections;
    MediaRecord m_corvanObject;
    QString m_blobIDProperty;
    BlobIDWrite m_blobIDWrite;
    QString m_message;
    bool m_isDownloadOperation = false;
    bool m_finished = false;
    ProgressBlock m_progressBlock;
    UploadCompletionBlock m_uploadCompletionBlock;
    DownloadCompletionBlock m_downloadCompletionBlock;
    std::optional<BlobTransferProgressReport> m_progress;
};
