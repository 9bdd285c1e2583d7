#pragma once

#include "media/KRBlobManager_FileOperation.h"
#include "media/MediaRecord.h"
#include "ui/MobileObject.h"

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

// The client's one way to move stored documents: every download and upload
// of the client goes through it, over the blob manager of the current
// connection. It lists each transfer (activeOperations) from its start until
// its completion has been called, calls that completion exactly once (at
// once when the start fails, else when the transfer ends), and after an
// upload writes the new blob ID into the named property of the record that
// owns the document (a media item or the practice record).
//
// When the connection comes back to the same server, every unfinished
// transfer starts again (downloads fetched again, uploads sent again from
// the kept bytes or file); when the data layer switches directly to another
// server, every unfinished transfer ends with failure. A transfer that the
// blob manager broke off after that manager was withdrawn (the connection
// went) waits for the next connection the same way.
//
// Main thread only. The writes begin no transaction: each is one statement
// that joins the caller's transaction when one is open.
class KRBlobManager : public MobileObject
{
    Q_OBJECT

public:
    using Operation = std::shared_ptr<KRBlobManager_FileOperation>;
    using ProgressBlock = KRBlobManager_FileOperation::ProgressBlock;
    using UploadCompletionBlock = KRBlobManager_FileOperation::UploadCompletionBlock;
    using DownloadCompletionBlock = KRBlobManager_FileOperation::DownloadCompletionBlock;
    using BlobIDWrite = KRBlobManager_FileOperation::BlobIDWrite;
    using OpenCompletion = std::function<void(const QUrl &openedFileURL)>;

    // The instance of the program, set up on first use. Tests make their own
    // with create<KRBlobManager>().
    static KRBlobManager &sharedInstance();

    explicit KRBlobManager(QObject *parent = nullptr);
    ~KRBlobManager() override;

    // --- Connection -------------------------------------------------------

    void resetActiveBlobs() override;
    void abortActiveBlobs() override;
    // Starts every listed transfer again on the current blob manager.
    void reuploadActiveOperations();
    // Ends every listed transfer with failure.
    void abortActiveOperations();

    // --- The list of transfers ---------------------------------------------

    const QList<Operation> &activeOperations() const { return m_activeOperations; }
    void setActiveOperations(const QList<Operation> &operations);
    void insertObject(const Operation &operation, qsizetype inActiveOperationsAtIndex);
    void removeObjectFromActiveOperationsAtIndex(qsizetype index);
    void addActiveOperation(const Operation &operation);
    void removeActiveOperation(const Operation &operation);

    // --- Transfers --------------------------------------------------------

    // The completion gets the blob once it is in the local cache (its cached
    // file can be read), else null. A blob already cached completes inside
    // this call.
    void downloadBlobWithID(std::optional<qint32> blobID, ProgressBlock progress,
                            DownloadCompletionBlock completion);
    // Uploads the file as a new blob and writes its ID into the record's
    // property. Without a file nothing is uploaded or written, and the
    // completion hears of a failure (with the record given).
    void uploadFile(const QUrl &fileURL, const MediaRecord &corvanObject, const QString &withBlobIDProperty,
                    ProgressBlock progress, UploadCompletionBlock completion);
    // The same with the caller's own write of the blob ID, for a write that
    // needs a guard of its own: write gets the loaded blob's ID (after a
    // restart, that of the blob sent again) and answers the record as
    // written, or none for a failure. The record given is the completion's.
    // The same for a file checked already (an ordinary file, looked at
    // without following a link): the upload reads that very file, and
    // fails when anything else has taken its place.
    void uploadCheckedFile(const CheckedFile &file, const MediaRecord &corvanObject,
                           const QString &withBlobIDProperty, ProgressBlock progress,
                           UploadCompletionBlock completion);
    void uploadFileWrittenBy(const QUrl &fileURL, const MediaRecord &corvanObject, BlobIDWrite write,
                             ProgressBlock progress, UploadCompletionBlock completion);
    // The same for bytes held in memory (null bytes: nothing to upload); an
    // invalid creation date means now.
    void uploadData(const QByteArray &data, const QString &withFileName, const QDateTime &dateCreated,
                    const QDateTime &dateModified, const MediaRecord &corvanObject,
                    const QString &withBlobIDProperty, ProgressBlock progress,
                    UploadCompletionBlock completion);

    void blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &userInfo) override;

    // Writes the loaded blob's ID into the property of the record: a stored
    // media item is re-read and that one column updated (guarded by the row
    // as read); a new media item is inserted with it; the practice record's
    // first row is updated. The record as written, or none (logged).
    MediaRecord setBlob(const std::shared_ptr<Blob> &blob, const MediaRecord &toCorvanObject,
                        const QString &forProperty);

    // --- Files ------------------------------------------------------------

    // Copies the blob (downloading it first, on a pooled session, when it is
    // not cached) into the folder under the name, made one safe path
    // component and numbered when taken ("-1", "-2"). The written path, or
    // none (logged).
    std::optional<QString> exportBlobWithID(std::optional<qint32> blobID,
                                            const std::optional<QString> &withFileName,
                                            const std::optional<QString> &toDirectory);
    // Asks first (unless the user said not to), exports the blob into a
    // private temporary folder, without execute bits, and opens it with the
    // desktop's default application. Programs, scripts and desktop entries
    // are refused with a message. The completion gets the opened file, or an
    // empty URL.
    void openBlobInDefaultApplication(const std::optional<CorvanBlob> &blob, OpenCompletion completion);
    // Dates the file by the blob row's file date (else its row date, else
    // now). Linux keeps no settable creation date, so the file's
    // modification date carries it.
    bool adjustCreationDateForFileAtPath(const QString &path,
                                         const std::optional<CorvanBlob> &withValueFromBlob);
    // Stores the page size and rotation in the blob row (guarded update);
    // the row as written, or none.
    std::optional<CorvanBlob> updateDocumentDimensions(const QSizeF &dimensions, qint32 pdfRotationValue,
                                                       const std::optional<CorvanBlob> &forBlob);

signals:
    // After every change of activeOperations, with the whole list.
    void activeOperationsChanged(const QList<KRBlobManager::Operation> &operations);

private:
    Operation operationForBlob(const Blob *blob) const;
    // Starts an upload of the operation's source on the current blob
    // manager; null when none could be started.
    std::shared_ptr<Blob> startUploadBlob(const KRBlobManager_FileOperation &operation);
    // Starts the operation's upload, lists it and processes its first
    // update; an upload that cannot start completes with failure at once.
    void startListedUpload(const Operation &operation);
    // uploadFile, the ID written by write when given, else into the
    // record's property.
    void startFileUpload(const QUrl &fileURL, const std::optional<CheckedFile> &checkedFile,
                         const MediaRecord &corvanObject, const QString &withBlobIDProperty,
                         BlobIDWrite write, ProgressBlock progress, UploadCompletionBlock completion);
    void finishOperation(const Operation &operation, bool success, const MediaRecord &written,
                         const std::shared_ptr<Blob> &downloaded);
    QString statusMessage(const QString &phase, const QString &fileName) const;

    QList<Operation> m_activeOperations;
};
