#pragma once

#include "media/MetablobDataObjectDelegate.h"
#include "records/CorvanBlob.h"
#include "records/CorvanInsuranceClaimAttachment.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanPatientEvent.h"
#include "records/CorvanPatientEventAttachment.h"
#include "records/CorvanPatientMedia.h"
#include "records/CorvanPatientTransactionAttachment.h"
#include "records/CorvanQuoteAttachment.h"
#include "records/CorvanReminderAttachment.h"
#include "support/Timestamp.h"
#include "ui/MobileObject.h"

#include <QDate>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <optional>

class Blob;
class CorvanSummarizedMetablobDataResult;
class MetablobDataObject;
class MetablobRowWatcher;
class QDResult;
namespace Poppler {
class Document;
}

// The view model of one media item on screen (a contact or product picture,
// a page, recording or typed note of the history, a patient media file, an
// attachment, an office file). Its owner hands it the data-layer result that
// names the media item (or the row ID), and binds to its properties.
//
// It follows the media item row, the row of its original file's blob and
// the row of its edited version's blob as other workstations change them,
// without a live query of its own: every view model of a connection shares
// the two live queries of MetablobRowWatcher, which read the rows of all
// watched media items at once and hand each view model its own rows. The
// blobs of the four slots (original thumbnail, original file, edited
// thumbnail, edited file) are fetched into the local cache through the
// blob manager and their images made; from them come the best image and the
// best cached file, the type tests, the download progress, a PDF document
// for viewers and the roles of an image-browser and a preview item.
//
// Every change a screen must redraw increments imageVersion, which reaches
// the delegate; progress of running transfers moves only the byte counts.
// On a new connection to the same server the blobs are dropped and the rows
// read again; on another server's connection the blobs are dropped.
//
// Main thread only. Made with create<MetablobDataObject>().
class MetablobDataObject : public MobileObject
{
    Q_OBJECT
    Q_PROPERTY(QString imageUID READ imageUID NOTIFY imageVersionChanged)
    Q_PROPERTY(quint64 imageVersion READ imageVersion NOTIFY imageVersionChanged)
    Q_PROPERTY(QImage bestImage READ bestImage NOTIFY imageVersionChanged)
    Q_PROPERTY(QImage bestImageWithShadow READ bestImageWithShadow NOTIFY imageVersionChanged)
    Q_PROPERTY(QUrl bestCachedDataURL READ bestCachedDataURL NOTIFY imageVersionChanged)
    Q_PROPERTY(QString fileName READ fileNameString NOTIFY metablobChanged)
    Q_PROPERTY(QString fileType READ fileTypeString NOTIFY metablobChanged)
    Q_PROPERTY(QString imageTitle READ imageTitle NOTIFY metablobChanged)
    Q_PROPERTY(QString imageSubtitle READ imageSubtitle NOTIFY datesChanged)
    Q_PROPERTY(QString eventDateString READ eventDateString NOTIFY datesChanged)
    Q_PROPERTY(bool isEdited READ isEdited NOTIFY metablobChanged)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY downloadingChanged)
    Q_PROPERTY(bool isSelectable READ isSelectable NOTIFY downloadingChanged)
    Q_PROPERTY(qint64 totalBytes READ totalBytes NOTIFY progressChanged)
    Q_PROPERTY(qint64 transferredBytes READ transferredBytes NOTIFY progressChanged)

public:
    explicit MetablobDataObject(QObject *parent = nullptr);
    ~MetablobDataObject() override;

    // --- Settings (before a result is handed in) ------------------------------

    QObject *delegate() const { return m_delegate.data(); }
    // A QObject deriving from MetablobDataObjectDelegate; others are never told.
    void setDelegate(QObject *delegate);
    // Fetch the four blobs whenever the media item row arrives (on by default).
    bool automaticallyFetchBlobs() const { return m_automaticallyFetchBlobs; }
    void setAutomaticallyFetchBlobs(bool value);
    // Have each fetched blob make its image as well (on by default).
    bool automaticallyGenerateBlobImages() const { return m_automaticallyGenerateBlobImages; }
    void setAutomaticallyGenerateBlobImages(bool value);
    // Keep bestImageWithShadow up to date (off by default).
    bool needsBestImageWithShadow() const { return m_needsBestImageWithShadow; }
    void setNeedsBestImageWithShadow(bool value);

    // --- What it shows -------------------------------------------------------

    const std::shared_ptr<const QDResult> &dataResult() const { return m_dataResult; }
    // Keeps the result and follows the media item it names (none for a
    // result of another kind, or one without the ID).
    void setDataResult(std::shared_ptr<const QDResult> result);
    std::optional<qint32> metablobRowID() const { return m_metablobRowID; }
    // Follows the media item; every call asks for its rows afresh. None drops
    // the blobs and stops following.
    void setMetablobRowID(std::optional<qint32> rowID);
    // Reads the media item row at once and hands it to setDataResult (the
    // answer, or none after a failed read, which is logged).
    void loadWithMetablobRowID(std::optional<qint32> rowID);
    // The media item a result names, by its class: a media item result, a
    // contact's or product's picture, a history event's note, a patient media
    // entry, an attachment of any of the five kinds.
    static std::optional<qint32> metablobRowIDFromResult(const QDResult *result);

    // The owner record the data result holds, when it is of that kind.
    std::optional<CorvanPatientMedia> patientMedia() const;
    std::optional<CorvanPatientEvent> patientEvent() const;
    std::optional<CorvanPatientTransactionAttachment> patientTransactionAttachment() const;
    std::optional<CorvanPatientEventAttachment> patientEventAttachment() const;
    std::optional<CorvanQuoteAttachment> quoteAttachment() const;
    std::optional<CorvanReminderAttachment> reminderAttachment() const;
    std::optional<CorvanInsuranceClaimAttachment> insuranceClaimAttachment() const;

    // --- The rows followed ---------------------------------------------------

    // The media item joined with its original file's blob row; null before
    // the first answer and when the media item no longer exists.
    std::shared_ptr<const CorvanSummarizedMetablobDataResult> fetchedSummarizedMetablobDataResult() const
    {
        return m_fetched;
    }
    std::optional<CorvanMetablob> fetchedMetablob() const;
    // The blob row of the original file.
    std::optional<CorvanBlob> fetchedCorvanBlob() const;
    // The blob row of the edited version.
    std::optional<CorvanBlob> fetchedCorvanEditedBlob() const { return m_fetchedEditedBlob; }
    std::optional<qint32> editedDataBlobID() const { return m_editedDataBlobID; }

    // --- Blobs -----------------------------------------------------------------

    const std::shared_ptr<Blob> &fileThumbnailBlob() const { return m_fileThumbnailBlob; }
    const std::shared_ptr<Blob> &fileDataBlob() const { return m_fileDataBlob; }
    const std::shared_ptr<Blob> &editedthumbnailBlob() const { return m_editedThumbnailBlob; }
    const std::shared_ptr<Blob> &editedDataBlob() const { return m_editedDataBlob; }
    // Makes a blob for each slot the media item fills (again only when its
    // blob ID changed) and fetches it; with images, has its image made.
    void refreshBlobsIfNeededIncludingImages(bool includingImages);
    // Drops the four blobs (their transfers go on), the edited blob row and
    // the PDF document.
    void clearBlobs();

    // --- Derived values --------------------------------------------------------

    std::optional<Timestamp> eventDate() const;
    // The event date at the start of its day.
    std::optional<Timestamp> eventDateWithZeroTime() const;
    QString eventDateString() const;
    QString unaccentedEventDateString() const;
    std::optional<QString> fileName() const;
    std::optional<QString> unaccentedFileName() const;
    // The file name's extension in lower case; "'fold'" for a name without
    // one; none without a name.
    std::optional<QString> fileType() const;
    // The same of a file name.
    static std::optional<QString> fileTypeOfFileName(const std::optional<QString> &name);
    std::optional<QString> unaccentedFileType() const;
    QString fileNameString() const { return fileName().value_or(QString()); }
    QString fileTypeString() const { return fileType().value_or(QString()); }
    QString fileDateCreatedString() const;
    QString fileDateModifiedString() const;
    std::optional<qint64> fileSize() const;
    std::optional<QString> transcription() const;
    std::optional<QString> languageCode() const;
    bool hasBlob() const;
    // A typed note: a media item without any blob.
    bool isCorvanFreeTextType() const;
    bool isCorvanImageType() const;
    bool isCorvanPDFType() const;
    bool isCorvanMovieType() const;
    bool isCorvanAudioType() const;
    bool isEdited() const;
    // A typed note's text ("No Notes Entered" when it has none) in a private
    // temporary file, written once per note text and language and removed
    // when the program ends; empty for other media items or when it cannot
    // be written.
    QUrl freeTextURL() const;
    // The cached original of a movie, for a player; empty otherwise.
    QUrl movieAsset() const;
    // The original of a PDF media item, opened off the main thread once per
    // cached file; null until then.
    std::shared_ptr<Poppler::Document> pdfDocument() const { return m_pdfDocument; }
    void startGeneratingPDFDocumentIfNeeded();

    // The cached file of the first blob that has one: edited file, edited
    // thumbnail, original file, original thumbnail.
    QUrl bestCachedDataURL() const;
    // The image of the first blob (same order) that has one; else the typed
    // note picture for a typed note, the file type's icon for a named file.
    QImage bestImage() const;
    // The same without the file type's icon.
    QImage bestImageWithShadowTemplate() const;
    QImage bestImageWithShadow() const { return m_bestImageWithShadow; }
    void updateBestImageWithShadow();

    // None of the four blobs exists.
    bool isIndeterminate() const;
    bool isDownloading() const;
    bool isSelectable() const { return !isDownloading(); }
    qint64 totalBytes() const;
    qint64 transferredBytes() const;

    // The image-browser item.
    QString imageUID() const { return m_imageUID; }
    quint64 imageVersion() const { return m_imageVersion; }
    void setImageVersion(quint64 version);
    // The best cached file, else a typed note's text file, else bestImage.
    QVariant imageRepresentation() const;
    // "IKImageBrowserQuickLookPathRepresentationType" for a file,
    // "IKImageBrowserNSImageRepresentationType" for an image.
    QString imageRepresentationType() const;
    // The file name, after "✎" when edited.
    QString imageTitle() const;
    QString imageSubtitle() const { return eventDateString(); }

    // The preview item: "KR<row ID>-<file name>-<event date>" (those there).
    QString previewItemTitle() const;
    // The best cached file, else the typed note's text file.
    QUrl quicklookURL() const;
    // quicklookURL, but a file of the blob cache is previewed from a private
    // copy (made once per file), so that no viewer works on the cache.
    QUrl previewItemURL() const;

    // Connection hooks: a new connection to the same server reads the rows
    // again; another server's drops the blobs.
    void resetActiveQueries() override;
    void abortActiveQueries() override;
    void resetActiveBlobs() override;
    void abortActiveBlobs() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    void blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &userInfo) override;

signals:
    void dataResultChanged();
    void metablobRowIDChanged();
    // The media item row or its original file's blob row changed.
    void metablobChanged();
    // The edited version's blob row changed.
    void editedBlobChanged();
    // A blob slot, a blob's status, cached file or image changed.
    void blobsChanged();
    void progressChanged();
    void downloadingChanged();
    // The dates' texts (the language or the rows changed).
    void datesChanged();
    void imageVersionChanged();
    void bestImageWithShadowChanged();
    void pdfDocumentChanged();

private:
    friend class MetablobRowWatcher;
    // From the shared queries: the rows of this media item (null: it is gone).
    void watcherDidAnswer(const std::shared_ptr<const CorvanSummarizedMetablobDataResult> &row, bool fresh);
    void watcherDidAnswerEditedBlob();
    void setEditedDataBlobID(std::optional<qint32> blobID);
    void refreshSlot(std::shared_ptr<Blob> &slot, const std::optional<qint32> &blobID, bool includingImages);
    void watchBlob(const std::shared_ptr<Blob> &blob);
    void setBestImageWithShadow(const QImage &image);
    // The value summed over the blobs there are.
    qint64 sumOverBlobs(qint64 (Blob::*value)() const) const;
    void incrementImageVersion() { setImageVersion(m_imageVersion + 1); }
    bool hasAnswer() const { return m_hasAnswer; }

    QPointer<QObject> m_delegate;
    bool m_automaticallyFetchBlobs = true;
    bool m_automaticallyGenerateBlobImages = true;
    bool m_needsBestImageWithShadow = false;
    std::shared_ptr<const QDResult> m_dataResult;
    std::optional<qint32> m_metablobRowID;
    QPointer<MetablobRowWatcher> m_watcher;
    bool m_hasAnswer = false;
    bool m_hasEditedBlobAnswer = false;
    std::shared_ptr<const CorvanSummarizedMetablobDataResult> m_fetched;
    std::optional<qint32> m_editedDataBlobID;
    std::optional<CorvanBlob> m_fetchedEditedBlob;
    std::shared_ptr<Blob> m_fileThumbnailBlob;
    std::shared_ptr<Blob> m_fileDataBlob;
    std::shared_ptr<Blob> m_editedThumbnailBlob;
    std::shared_ptr<Blob> m_editedDataBlob;
    QImage m_bestImageWithShadow;
    QImage m_currentBestImageWithShadowTemplate;
    std::shared_ptr<const QImage> m_shadowTemplateInFlight;
    std::shared_ptr<Poppler::Document> m_pdfDocument;
    QUrl m_pdfDocumentURL;
    QUrl m_pdfDocumentURLInFlight;
    QString m_imageUID;
    quint64 m_imageVersion = 1;
    QMetaObject::Connection m_flagConnection;
};
