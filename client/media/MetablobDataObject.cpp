/*
 * Stands between one stored media item and the screens that show it. A result of one of many kinds
 * is set, its metablob ID is looked up and a row watcher follows that row; the watcher's answer
 * fills m_fetched and starts the blob fetches, and finished blobs lead to a new image version, a
 * PDF document and a shadowed image. Names, dates, types and URLs are worked out on demand from
 * m_fetched, the result set and the four blob slots. A missing ID, a missing row or a change of
 * connection empties the slots through clearBlobs, which also makes late PDF work count for
 * nothing.
 */
#include "media/MetablobDataObject.h"

#include "access/CorvanInsuranceClaimAttachmentResult.h"
#include "access/CorvanInsuranceCompanyResult.h"
#include "access/CorvanLocationResult.h"
#include "access/CorvanMetablobResult.h"
#include "access/CorvanPatientEventAttachmentResult.h"
#include "access/CorvanPatientEventResult.h"
#include "access/CorvanPatientMediaResult.h"
#include "access/CorvanPatientTransactionAttachmentResult.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanQuoteAttachmentResult.h"
#include "access/CorvanReferrerResult.h"
#include "access/CorvanReminderAttachmentResult.h"
#include "access/CorvanSupplierResult.h"
#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "database/QDSession.h"
#include "database/QDTypedQuery.h"
#include "media/MediaFileTypes.h"
#include "media/MetablobRowWatcher.h"
#include "results/CorvanPatientEventOutlineViewDataResult.h"
#include "results/CorvanPatientEventTableViewDataResult.h"
#include "results/CorvanPatientMediaBrowserViewDataResult.h"
#include "results/CorvanPatientMediaOutlineViewDataResult.h"
#include "results/CorvanPatientTransactionAttachmentWithPatientTransactionIDResult.h"
#include "results/CorvanSummarizedMetablobDataResult.h"
#include "text/LocalizedStrings.h"
#include "uiimages/ImageBadge.h"
#include "uiimages/ImageResources.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMutex>
#include <QStringConverter>
#include <QThreadPool>
#include <QUuid>

#include <poppler-qt6.h>

namespace {

// Files made for viewers (a typed note's text, a private copy of a cached
// file), one per row and content: asking again answers the same file. They
// lie in the process's private temporary folder, which goes when the
// program ends.
QHash<QString, QString> &viewerFiles()
{
    // One map for all objects of the process, so an entry outlives the object that asked for the
    // file.
    static QHash<QString, QString> files;
    return files;
}

// The hash makes changed content a new key and so a new file, while a viewer may still have the
// old one open. Kind "note-12" gives "note-12:" followed by 64 hex digits.
QString contentKey(const QString &kind, const QByteArray &content)
{
    return kind + u':'
           + QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

// The file of the key, written by writer at a new private path of the
// extension the first time (and again when it has gone); empty when it
// cannot be written.
QUrl viewerFile(const QString &key, const QString &extension,
                const std::function<bool(const QString &)> &writer)
{
    QHash<QString, QString> &files = viewerFiles();
    // An unknown key gives an empty string, so one test covers both a new key and a file that has
    // since been deleted.
    const QString known = files.value(key);
    if (!known.isEmpty() && QFileInfo::exists(known))
        return QUrl::fromLocalFile(known);
    const std::optional<QString> path = CorvanStringAdditions::temporaryPathByUsingPathExtension(extension);
    // The old entry is dropped on failure, so the next request starts over with a new path.
    if (!path || !writer(*path)) {
        files.remove(key);
        return QUrl();
    }
    // Viewers read it; nobody runs it.
    QFile::setPermissions(*path, QFile::ReadOwner | QFile::WriteOwner);
    // Entered only after a complete write, so the map never points to a file that failed halfway.
    // For a file that had gone, the new path replaces the old one.
    files.insert(key, *path);
    return QUrl::fromLocalFile(*path);
}

// A file name of the type, for the media store's one table of types.
QString fileOfType(const QString &type)
{
    // The tests take a file name, not a bare type: "pdf" becomes "file.pdf".
    return QStringLiteral("file.") + type;
}

// Whether the view model shows a stored file (not a typed note) of the
// type; without a file type the test named (when one is) says so in the
// developer log.
bool isStoredFileOfType(const MetablobDataObject &dataObject, bool (*test)(const QString &),
                        const char *testName)
{
    // Until the watcher has answered, the type tests built on this are false, even where
    // fileName() already finds a name in a media browser result.
    if (!dataObject.fetchedMetablob() || dataObject.isCorvanFreeTextType())
        return false;
    // None only when the file has no name at all. A name without a suffix has the type "'fold'"
    // and goes on to the test.
    const std::optional<QString> type = dataObject.fileType();
    if (!type) {
        if (testName && CorvanCoreDebuggingEnabled)
            qWarning(
                "MetablobDataObject Alert: cannot return accurate %s' because no fileType is available. Will "
                "return NO",
                testName);
        return false;
    }
    return test(fileOfType(*type));
}

// "'fold'" is what fileTypeOfFileName answers for a name without a suffix. The theme's folder icon
// is preferred, with the platform's own as the fallback.
QImage iconForFileType(const QString &fileType)
{
    static const QString folderType = QStringLiteral("'fold'");
    if (fileType == folderType) {
        const QIcon icon =
            QIcon::fromTheme(QStringLiteral("folder"), QFileIconProvider().icon(QFileIconProvider::Folder));
        return icon.pixmap(128, 128).toImage();
    }
    return ImageResources::iconForFileExtension(fileType).pixmap(128, 128).toImage();
}

// Base is deduced apart from R because a pointer to an inherited member has the type of the base
// class; a single parameter for both would then not match.
template<class R, class Base>
std::optional<qint32> columnOf(const std::optional<R> &record, std::optional<qint32> Base::*column)
{
    return record ? (*record).*column : std::nullopt;
}

// Null for a result of another kind and for a null pointer, so callers may pass m_dataResult.get()
// without testing it first.
template<class R> const R *resultAs(const QDResult *result)
{
    return dynamic_cast<const R *>(result);
}

} // namespace

MetablobDataObject::MetablobDataObject(QObject *parent)
    : MobileObject(parent)
    , m_imageUID(QUuid::createUuid().toString(QUuid::WithoutBraces))
{ }

MetablobDataObject::~MetablobDataObject()
{
    // Leaves the watcher before anything else is taken down, so that it has no reason to answer an
    // object on its way out.
    if (m_watcher)
        m_watcher->unwatch(this);
    for (std::shared_ptr<Blob> *slot :
         {&m_fileThumbnailBlob, &m_fileDataBlob, &m_editedThumbnailBlob, &m_editedDataBlob}) {
        // Disconnecting comes before aborting: a status change caused by the abort must not reach
        // an object that is half destroyed.
        if (*slot) {
            (*slot)->disconnect(this);
            (*slot)->abort();
        }
    }
    m_delegate.clear();
}

// Takes any QObject. Whether it is a MetablobDataObjectDelegate is tested only in setImageVersion,
// and one that is not is never told of updates.
void MetablobDataObject::setDelegate(QObject *delegate)
{
    m_delegate = delegate;
}

void MetablobDataObject::setAutomaticallyFetchBlobs(bool value)
{
    m_automaticallyFetchBlobs = value;
    // Catches up for a row that was answered while fetching was off. Turning fetching off leaves
    // the blobs already held where they are.
    if (value)
        refreshBlobsIfNeededIncludingImages(m_automaticallyGenerateBlobImages);
}

void MetablobDataObject::setAutomaticallyGenerateBlobImages(bool value)
{
    m_automaticallyGenerateBlobImages = value;
    // With fetching off the flag is only remembered; it takes effect when the next refresh passes
    // it on.
    if (m_automaticallyFetchBlobs)
        refreshBlobsIfNeededIncludingImages(value);
}

void MetablobDataObject::setNeedsBestImageWithShadow(bool value)
{
    m_needsBestImageWithShadow = value;
    if (value && m_bestImageWithShadow.isNull() && !m_currentBestImageWithShadowTemplate.isNull())
        updateBestImageWithShadow();
}

// --- What it shows ---------------------------------------------------------------

void MetablobDataObject::setDataResult(std::shared_ptr<const QDResult> result)
{
    // The result is stored before the ID is set because eventDate() and fileName() fall back on it
    // while the row is still being read. A null result is allowed: it yields no ID, and
    // setMetablobRowID then clears everything.
    m_dataResult = std::move(result);
    emit dataResultChanged();
    setMetablobRowID(metablobRowIDFromResult(m_dataResult.get()));
}

void MetablobDataObject::setMetablobRowID(std::optional<qint32> rowID)
{
    // Compared before the assignment, since the difference is lost after it. Setting the same ID
    // again emits no ID change but still goes to the watcher once more, which resetActiveQueries
    // relies on.
    const bool changed = rowID != m_metablobRowID;
    m_metablobRowID = rowID;
    if (changed) {
        // The former item's row goes at once, so its name and dates cannot appear under the new ID
        // while the new row is being read.
        m_fetched.reset();
        emit metablobRowIDChanged();
        emit metablobChanged();
        emit datesChanged();
    }
    // No ID means nothing to follow: the watcher is left and the row and blobs are dropped. With
    // no row ID, isDownloading() is false from here on.
    if (!rowID) {
        if (m_watcher)
            m_watcher->unwatch(this);
        m_watcher.clear();
        m_hasAnswer = false;
        m_fetched.reset();
        clearBlobs();
        emit downloadingChanged();
        return;
    }
    // The watcher goes with the queries object. After a change of connection another one may come
    // back, and the former has to be left or it would go on answering for this object.
    MetablobRowWatcher *watcher = MetablobRowWatcher::forQueries(queriesInstance());
    if (m_watcher && m_watcher != watcher)
        m_watcher->unwatch(this);
    m_watcher = watcher;
    // Lets the next answer through even if it equals the row already held, and makes
    // isDownloading() true until then. It has to precede watch(): should the watcher answer from
    // within that call, a later reset would wipe out its answer.
    m_hasAnswer = false;
    if (watcher)
        watcher->watch(this, *rowID);
    emit downloadingChanged();
}

void MetablobDataObject::loadWithMetablobRowID(std::optional<qint32> rowID)
{
    // Unlike setMetablobRowID, a missing ID or missing queries leaves the present item as it is
    // instead of clearing it.
    CorvanQueries *queries = queriesInstance();
    if (!rowID || !queries)
        return;
    QDError error;
    // The caller waits for this query, whereas rows followed through the watcher arrive later in
    // watcherDidAnswer.
    const auto rows =
        queries->typedMetablobWithRowID(rowID, false).query()->executeWithDefaultSessionUsingError(&error);
    if (!error.isNull())
        qWarning("Could not loadWithMetablobRowID because of a connection error");
    // Stays null when no rows came back, whether the query failed or the row is gone.
    // setDataResult then empties the view model, so the former item does not stay on show.
    std::shared_ptr<const QDResult> last;
    if (rows && !rows->isEmpty())
        last = rows->last();
    setDataResult(last);
}

// Each kind of result names its media in a column of its own: companies, locations, persons,
// products, referrers and suppliers by their image, events by their note, media and attachments by
// metablobID. Results whose record may be missing go through columnOf; view data results hold
// their records by value and are read directly. A new kind of result needs a branch here, or its
// media is not followed.
std::optional<qint32> MetablobDataObject::metablobRowIDFromResult(const QDResult *result)
{
    if (!result)
        return std::nullopt;
    std::optional<qint32> id;
    if (auto *r = resultAs<CorvanMetablobResult>(result))
        id = columnOf(r->metablob(), &CorvanMetablob::rowID);
    else if (auto *r = resultAs<CorvanInsuranceCompanyResult>(result))
        id = columnOf(r->insuranceCompany(), &CorvanInsuranceCompany::imageMetablobID);
    else if (auto *r = resultAs<CorvanLocationResult>(result))
        id = columnOf(r->location(), &CorvanLocation::imageMetablobID);
    else if (auto *r = resultAs<CorvanPatientEventResult>(result))
        id = columnOf(r->patientEvent(), &CorvanPatientEvent::noteMetablobID);
    else if (auto *r = resultAs<CorvanPatientEventTableViewDataResult>(result))
        id = r->patientEvent.noteMetablobID;
    else if (auto *r = resultAs<CorvanPatientEventAttachmentResult>(result))
        id = columnOf(r->patientEventAttachment(), &CorvanPatientEventAttachment::metablobID);
    else if (auto *r = resultAs<CorvanPatientMediaResult>(result))
        id = columnOf(r->patientMedia(), &CorvanPatientMedia::metablobID);
    else if (auto *r = resultAs<CorvanPatientMediaBrowserViewDataResult>(result))
        id = r->patientMedia.metablobID;
    else if (auto *r = resultAs<CorvanPatientMediaOutlineViewDataResult>(result))
        id = r->patientMedia.metablobID;
    else if (auto *r = resultAs<CorvanPatientEventOutlineViewDataResult>(result))
        id = r->patientEvent.noteMetablobID;
    else if (auto *r = resultAs<CorvanPatientTransactionAttachmentResult>(result))
        id = columnOf(r->patientTransactionAttachment(), &CorvanPatientTransactionAttachment::metablobID);
    else if (auto *r = resultAs<CorvanPatientTransactionAttachmentWithPatientTransactionIDResult>(result))
        id = r->patientTransactionAttachment.metablobID;
    else if (auto *r = resultAs<CorvanPersonResult>(result))
        id = columnOf(r->person(), &CorvanPerson::imageMetablobID);
    else if (auto *r = resultAs<CorvanProductResult>(result))
        id = columnOf(r->product(), &CorvanProduct::imageMetablobID);
    else if (auto *r = resultAs<CorvanQuoteAttachmentResult>(result))
        id = columnOf(r->quoteAttachment(), &CorvanQuoteAttachment::metablobID);
    else if (auto *r = resultAs<CorvanReminderAttachmentResult>(result))
        id = columnOf(r->reminderAttachment(), &CorvanReminderAttachment::metablobID);
    else if (auto *r = resultAs<CorvanInsuranceClaimAttachmentResult>(result))
        id = columnOf(r->insuranceClaimAttachment(), &CorvanInsuranceClaimAttachment::metablobID);
    else if (auto *r = resultAs<CorvanReferrerResult>(result))
        id = columnOf(r->referrer(), &CorvanReferrer::imageMetablobID);
    else if (auto *r = resultAs<CorvanSupplierResult>(result))
        id = columnOf(r->supplier(), &CorvanSupplier::imageMetablobID);
    // None can mean an unknown kind of result, a missing record or an empty column. The log line
    // names the class, which tells the first case from the others.
    if (!id && CorvanCoreDebuggingEnabled)
        qWarning("MetablobDataObject Error: the inMetablobRowID is NULL in setDataResult: for dataResult %s",
                 typeid(*result).name());
    return id;
}

// The owner records here and below come from the result as it was set. They are there before the
// watcher answers, and they do not follow later changes to the owner's row.
std::optional<CorvanPatientMedia> MetablobDataObject::patientMedia() const
{
    if (auto *r = resultAs<CorvanPatientMediaResult>(m_dataResult.get()))
        return r->patientMedia();
    if (auto *r = resultAs<CorvanPatientMediaBrowserViewDataResult>(m_dataResult.get()))
        return r->patientMedia;
    return std::nullopt;
}

std::optional<CorvanPatientEvent> MetablobDataObject::patientEvent() const
{
    if (auto *r = resultAs<CorvanPatientEventResult>(m_dataResult.get()))
        return r->patientEvent();
    if (auto *r = resultAs<CorvanPatientEventTableViewDataResult>(m_dataResult.get()))
        return r->patientEvent;
    return std::nullopt;
}

std::optional<CorvanPatientTransactionAttachment> MetablobDataObject::patientTransactionAttachment() const
{
    if (auto *r = resultAs<CorvanPatientTransactionAttachmentResult>(m_dataResult.get()))
        return r->patientTransactionAttachment();
    // This kind holds its record by value, so it always gives one, while the record of the plain
    // result above may be missing.
    if (auto *r =
            resultAs<CorvanPatientTransactionAttachmentWithPatientTransactionIDResult>(m_dataResult.get()))
        return r->patientTransactionAttachment;
    return std::nullopt;
}

std::optional<CorvanPatientEventAttachment> MetablobDataObject::patientEventAttachment() const
{
    if (auto *r = resultAs<CorvanPatientEventAttachmentResult>(m_dataResult.get()))
        return r->patientEventAttachment();
    return std::nullopt;
}

std::optional<CorvanQuoteAttachment> MetablobDataObject::quoteAttachment() const
{
    if (auto *r = resultAs<CorvanQuoteAttachmentResult>(m_dataResult.get()))
        return r->quoteAttachment();
    return std::nullopt;
}

std::optional<CorvanReminderAttachment> MetablobDataObject::reminderAttachment() const
{
    if (auto *r = resultAs<CorvanReminderAttachmentResult>(m_dataResult.get()))
        return r->reminderAttachment();
    return std::nullopt;
}

std::optional<CorvanInsuranceClaimAttachment> MetablobDataObject::insuranceClaimAttachment() const
{
    if (auto *r = resultAs<CorvanInsuranceClaimAttachmentResult>(m_dataResult.get()))
        return r->insuranceClaimAttachment();
    return std::nullopt;
}

// --- The rows followed ---------------------------------------------------------

std::optional<CorvanMetablob> MetablobDataObject::fetchedMetablob() const
{
    // None both before the first answer and when the row does not exist; m_hasAnswer tells the two
    // apart.
    if (!m_fetched)
        return std::nullopt;
    return m_fetched->metablob;
}

std::optional<CorvanBlob> MetablobDataObject::fetchedCorvanBlob() const
{
    if (!m_fetched)
        return std::nullopt;
    return m_fetched->blob;
}

void MetablobDataObject::watcherDidAnswer(
    const std::shared_ptr<const CorvanSummarizedMetablobDataResult> &row, bool fresh)
{
    // Two rows are compared by content. With one or both missing the pointers are compared, which
    // are equal only if both are null.
    const bool same = (row && m_fetched) ? *row == *m_fetched : row == m_fetched;
    // A repeated answer without a change is dropped, so the screens do not redraw for nothing. The
    // first answer has to pass even if it is "no row" while m_fetched is null: the two count as
    // the same, yet the wait shown by isDownloading() must end.
    if (!fresh && m_hasAnswer && same)
        return;
    m_hasAnswer = true;
    m_fetched = row;
    // New content gets a new ID, so anything that keeps images by this ID does not take the old
    // one for current.
    m_imageUID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    emit metablobChanged();
    emit datesChanged();
    if (!row) {
        clearBlobs();
        emit downloadingChanged();
        return;
    }
    // The slots are filled before downloadingChanged goes out below, so that a handler asking
    // isDownloading() already sees the pending blobs.
    if (m_automaticallyFetchBlobs)
        refreshBlobsIfNeededIncludingImages(m_automaticallyGenerateBlobImages);
    setEditedDataBlobID(row->metablob.editedDataBlobID);
    incrementImageVersion();
    emit downloadingChanged();
}

void MetablobDataObject::setEditedDataBlobID(std::optional<qint32> blobID)
{
    m_editedDataBlobID = blobID;
    std::optional<CorvanBlob> blob;
    if (blobID && m_watcher) {
        // The row of the edited blob is read apart from the metablob's and may not be there yet.
        // No blob still counts as answered when the watcher has already read the edited blobs of
        // this metablob; otherwise isDownloading() would wait for an answer that has already been
        // given.
        blob = m_watcher->editedBlob(*blobID);
        m_hasEditedBlobAnswer =
            blob || (m_metablobRowID && m_watcher->didReadEditedBlobsOf(*m_metablobRowID));
    } else {
        // Harmless for an item without an edited version, since isDownloading() looks at this flag
        // only when the row names an edited blob.
        m_hasEditedBlobAnswer = false;
    }
    if (blob != m_fetchedEditedBlob) {
        m_fetchedEditedBlob = blob;
        emit editedBlobChanged();
    }
}

void MetablobDataObject::watcherDidAnswerEditedBlob()
{
    if (!m_editedDataBlobID || !m_watcher)
        return;
    const std::optional<CorvanBlob> blob = m_watcher->editedBlob(*m_editedDataBlobID);
    // The earlier state is kept because the first answer ends the wait even when it brings no blob
    // or no change. The flag is set before the signals, so handlers see the new state.
    const bool wasAnswered = m_hasEditedBlobAnswer;
    m_hasEditedBlobAnswer = true;
    if (blob != m_fetchedEditedBlob) {
        m_fetchedEditedBlob = blob;
        emit editedBlobChanged();
        incrementImageVersion();
    }
    if (!wasAnswered)
        emit downloadingChanged();
}

// --- Blobs ------------------------------------------------------------------------

void MetablobDataObject::refreshBlobsIfNeededIncludingImages(bool includingImages)
{
    const std::optional<CorvanMetablob> metablob = fetchedMetablob();
    if (!metablob)
        return;
    // Each slot is compared with its own ID, so repeated calls leave unchanged blobs and their
    // transfers alone.
    refreshSlot(m_fileThumbnailBlob, metablob->fileThumbnailBlobID, includingImages);
    refreshSlot(m_fileDataBlob, metablob->fileDataBlobID, includingImages);
    refreshSlot(m_editedThumbnailBlob, metablob->editedThumbnailBlobID, includingImages);
    refreshSlot(m_editedDataBlob, metablob->editedDataBlobID, includingImages);
}

void MetablobDataObject::refreshSlot(std::shared_ptr<Blob> &slot, const std::optional<qint32> &blobID,
                                     bool includingImages)
{
    // The row no longer names a blob for this slot. The connections are cut before letting go,
    // because a blob held elsewhere could go on signalling to this object.
    if (!blobID) {
        if (slot) {
            slot->disconnect(this);
            slot.reset();
            emit blobsChanged();
            emit progressChanged();
        }
        return;
    }
    // A blob with the same ID is kept together with the progress it has made. If the row changes
    // from blob 7 to blob 9, the slot lets go of 7 and asks the manager for 9.
    if (!slot || slot->blobID() != *blobID) {
        BlobManager *blobManager = blobManagerInstance();
        if (!blobManager)
            return;
        if (slot)
            slot->disconnect(this);
        slot = blobManager->blobWithBlobID(*blobID);
        if (!slot)
            return;
        // Connected and listening before the fetch starts, so that a blob that is ready at once is
        // not missed.
        watchBlob(slot);
        slot->addListener(this, QVariant());
        slot->startFetchingData();
        emit blobsChanged();
        emit progressChanged();
    }
    // Outside the branch above on purpose: images may be asked for later, for a blob the slot
    // already holds.
    if (includingImages)
        slot->startGeneratingImage();
}

// All the connections have this object as receiver or context, so the single disconnect(this) used
// when a slot is emptied removes them all, the lambda included.
void MetablobDataObject::watchBlob(const std::shared_ptr<Blob> &blob)
{
    connect(blob.get(), &Blob::totalBytesChanged, this, &MetablobDataObject::progressChanged);
    connect(blob.get(), &Blob::transferredBytesChanged, this, &MetablobDataObject::progressChanged);
    connect(blob.get(), &Blob::statusChanged, this, [this] {
        emit blobsChanged();
        emit downloadingChanged();
    });
    connect(blob.get(), &Blob::imageChanged, this, &MetablobDataObject::blobsChanged);
}

// The listener call that refreshSlot signs up for. A pending blob is passed over, so the image and
// PDF work below does not start again with each part received.
void MetablobDataObject::blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &)
{
    // Progress reaches the screens through the byte counts.
    if (!blob || blob->pending())
        return;
    if (m_needsBestImageWithShadow)
        updateBestImageWithShadow();
    // Has to wait until now, because the document is loaded from the blob's cached file. The image
    // version rises last, after this work has been started.
    startGeneratingPDFDocumentIfNeeded();
    incrementImageVersion();
}

// Forgets the blobs and what was made from them, but keeps the row ID and m_fetched; callers that
// want those gone reset them as well. The blobs are only disconnected here, not aborted as in the
// destructor.
void MetablobDataObject::clearBlobs()
{
    for (std::shared_ptr<Blob> *slot :
         {&m_fileThumbnailBlob, &m_fileDataBlob, &m_editedThumbnailBlob, &m_editedDataBlob}) {
        if (*slot)
            (*slot)->disconnect(this);
        slot->reset();
    }
    m_editedDataBlobID.reset();
    m_fetchedEditedBlob.reset();
    m_hasEditedBlobAnswer = false;
    // Remembered before the reset, so that pdfDocumentChanged goes out only if there was a
    // document to lose.
    const bool hadDocument = bool(m_pdfDocument);
    m_pdfDocument.reset();
    m_pdfDocumentURL.clear();
    // A loader may still be running. With this URL empty, its result no longer matches when it
    // arrives and is thrown away.
    m_pdfDocumentURLInFlight.clear();
    // The signals follow once everything is cleared, so that no handler finds some slots empty and
    // others still filled.
    emit blobsChanged();
    emit progressChanged();
    emit downloadingChanged();
    if (hadDocument)
        emit pdfDocumentChanged();
    incrementImageVersion();
}

// Signals and tells the delegate on each call, even for an unchanged version.
void MetablobDataObject::setImageVersion(quint64 version)
{
    m_imageVersion = version;
    emit imageVersionChanged();
    if (auto *delegate = dynamic_cast<MetablobDataObjectDelegate *>(m_delegate.data()))
        delegate->metablobDataObjectDidUpdate(this);
}

// --- Connection ---------------------------------------------------------------------

void MetablobDataObject::resetActiveQueries()
{
    MobileObject::resetActiveQueries();
    // Needed here because the ID stays the same: setMetablobRowID below then drops neither row nor
    // blobs. The old row remains on show until the watcher answers anew.
    clearBlobs();
    // The same media item through the new data layer; the owner's result
    // stays, so that the owner records it carries are still there.
    setMetablobRowID(m_metablobRowID);
}

void MetablobDataObject::abortActiveQueries()
{
    MobileObject::abortActiveQueries();
    // The rows of the former server are no longer followed.
    if (m_watcher)
        m_watcher->unwatch(this);
    // Only the watcher is let go. The row ID stays, so that resetActiveQueries can take up the
    // same item again.
    m_watcher.clear();
    clearBlobs();
}

void MetablobDataObject::resetActiveBlobs()
{
    MobileObject::resetActiveBlobs();
    // Handles of the former blob manager transfer nothing any more.
    clearBlobs();
    // The row is still held, so the slots can be filled again without waiting for another answer
    // from the watcher.
    if (m_automaticallyFetchBlobs)
        refreshBlobsIfNeededIncludingImages(m_automaticallyGenerateBlobImages);
}

void MetablobDataObject::abortActiveBlobs()
{
    MobileObject::abortActiveBlobs();
    clearBlobs();
}

void MetablobDataObject::setCurrentLanguageCode(const QString &languageCode)
{
    MobileObject::setCurrentLanguageCode(languageCode);
    // Date strings are made on each request in the current language, so announcing the change is
    // enough; there is no stored text to renew.
    emit datesChanged();
}

// --- Derived values -----------------------------------------------------------------

std::optional<Timestamp> MetablobDataObject::eventDate() const
{
    // The followed row wins because it is kept up to date. The copy in a media browser result
    // covers the time before the first answer, and also a row that has no date.
    if (m_fetched && m_fetched->metablob.eventDate)
        return m_fetched->metablob.eventDate;
    if (auto *r = resultAs<CorvanPatientMediaBrowserViewDataResult>(m_dataResult.get()))
        return r->metablob.eventDate;
    return std::nullopt;
}

std::optional<Timestamp> MetablobDataObject::eventDateWithZeroTime() const
{
    const std::optional<Timestamp> date = eventDate();
    if (!date)
        return std::nullopt;
    // Keeps the day and drops the time, so 14:30 and 09:00 of the same day give equal values.
    return Timestamp(date->date(), qint64(0));
}

QString MetablobDataObject::eventDateString() const
{
    const std::optional<Timestamp> date = eventDate();
    if (!date)
        return QString();
    return KRDataToString::mediumStyleDateStringForDate(date->toLocalDateTime(), currentLanguageCode());
}

QString MetablobDataObject::unaccentedEventDateString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(eventDateString()).value_or(QString());
}

std::optional<QString> MetablobDataObject::fileName() const
{
    // Same order as for the event date: the followed row first, then the copy in a media browser
    // result.
    if (m_fetched && m_fetched->blob.fileName)
        return m_fetched->blob.fileName;
    if (auto *r = resultAs<CorvanPatientMediaBrowserViewDataResult>(m_dataResult.get()))
        return r->blob.fileName;
    return std::nullopt;
}

std::optional<QString> MetablobDataObject::unaccentedFileName() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(fileName());
}

std::optional<QString> MetablobDataObject::fileType() const
{
    return fileTypeOfFileName(fileName());
}

std::optional<QString> MetablobDataObject::fileTypeOfFileName(const std::optional<QString> &name)
{
    if (!name)
        return std::nullopt;
    const QString suffix = QFileInfo(*name).suffix();
    // "Scan.PDF" gives "pdf" and "archive.tar.gz" gives "gz"; "README" has no suffix and is taken
    // for a folder, as is an empty name. The quotes belong to the type and are compared as they
    // stand in iconForFileType.
    if (suffix.isEmpty())
        return QStringLiteral("'fold'");
    return suffix.toLower();
}

std::optional<QString> MetablobDataObject::unaccentedFileType() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(fileType());
}

QString MetablobDataObject::fileDateCreatedString() const
{
    // Read from the followed row alone, without falling back on the result, so the string is empty
    // until the watcher has answered.
    const std::optional<CorvanBlob> blob = fetchedCorvanBlob();
    if (!blob || !blob->fileDateCreated)
        return QString();
    return KRDataToString::mediumStyleDateStringForDate(blob->fileDateCreated->toLocalDateTime(),
                                                        currentLanguageCode());
}

QString MetablobDataObject::fileDateModifiedString() const
{
    const std::optional<CorvanBlob> blob = fetchedCorvanBlob();
    if (!blob || !blob->fileDateModified)
        return QString();
    return KRDataToString::mediumStyleDateStringForDate(blob->fileDateModified->toLocalDateTime(),
                                                        currentLanguageCode());
}

std::optional<qint64> MetablobDataObject::fileSize() const
{
    const std::optional<CorvanBlob> blob = fetchedCorvanBlob();
    return blob ? blob->fileSize : std::nullopt;
}

std::optional<QString> MetablobDataObject::transcription() const
{
    return m_fetched ? m_fetched->metablob.transcription : std::nullopt;
}

std::optional<QString> MetablobDataObject::languageCode() const
{
    return m_fetched ? m_fetched->metablob.languageCode : std::nullopt;
}

// Any one of the four IDs is enough. It looks at the row, not at the slots, so it holds before a
// blob has been fetched. False also while there is no row.
bool MetablobDataObject::hasBlob() const
{
    if (!m_fetched)
        return false;
    const CorvanMetablob &metablob = m_fetched->metablob;
    return metablob.fileDataBlobID || metablob.fileThumbnailBlobID || metablob.editedDataBlobID
           || metablob.editedThumbnailBlobID;
}

bool MetablobDataObject::isCorvanFreeTextType() const
{
    // The test for a row matters: hasBlob() is false as well while the row is still being read,
    // and each item would pass for a typed note until then.
    return m_fetched && !hasBlob();
}

bool MetablobDataObject::isCorvanImageType() const
{
    return isStoredFileOfType(*this, MediaFileTypes::isImageFile, "isCorvanImageType");
}

bool MetablobDataObject::isCorvanPDFType() const
{
    return isStoredFileOfType(*this, MediaFileTypes::isPDFFile, "isCorvanPDFType");
}

bool MetablobDataObject::isCorvanMovieType() const
{
    return isStoredFileOfType(*this, MediaFileTypes::isMovieFile, "isCorvanMovieType");
}

bool MetablobDataObject::isCorvanAudioType() const
{
    // No test name is given, so a missing file type is not logged here.
    return isStoredFileOfType(*this, MediaFileTypes::isSoundFile, nullptr);
}

bool MetablobDataObject::isEdited() const
{
    // Only edited data counts; an edited thumbnail alone does not make the item edited.
    return m_fetched && m_fetched->metablob.editedDataBlobID.has_value();
}

QUrl MetablobDataObject::freeTextURL() const
{
    if (!isCorvanFreeTextType())
        return QUrl();
    QString text = transcription().value_or(QString());
    // An empty note gets a placeholder in the user's language, so that a viewer does not open on a
    // blank page.
    if (text.isEmpty()) {
        LocalizedStrings *strings = sharedLocalizedStrings();
        text = strings ? strings->textForKey(QStringLiteral("noNotesFound"))
                       : QStringLiteral("No Notes Entered");
    }
    // The byte order mark at the start lets a viewer recognise the text as UTF-16 and read its
    // bytes in the right order.
    QStringEncoder encoder(QStringEncoder::Utf16, QStringEncoder::Flag::WriteBom);
    const QByteArray bytes = encoder.encode(text);
    // The row ID keeps notes of equal text in separate files. Edited text, or the placeholder in
    // another language, changes the hash and so gets a file of its own.
    const QString key = contentKey(QStringLiteral("note-%1").arg(m_metablobRowID.value_or(0)), bytes);
    return viewerFile(key, QStringLiteral("txt"), [&bytes](const QString &path) {
        QFile file(path);
        // NewOnly refuses a path that already exists, so no other file is overwritten. A short
        // write counts as a failure and leads to an empty URL.
        return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(bytes) == bytes.size();
    });
}

QUrl MetablobDataObject::movieAsset() const
{
    // Played from the original data, even when an edited version exists.
    if (!isCorvanMovieType() || !m_fileDataBlob)
        return QUrl();
    return m_fileDataBlob->cachedURL();
}

void MetablobDataObject::startGeneratingPDFDocumentIfNeeded()
{
    if (!isCorvanPDFType() || !m_fileDataBlob)
        return;
    const QUrl url = m_fileDataBlob->cachedURL();
    // Passes over a blob without a local file yet, a file already dealt with and one being loaded
    // now. This makes the call cheap enough for each blob update.
    if (!url.isLocalFile() || url == m_pdfDocumentURL || url == m_pdfDocumentURLInFlight)
        return;
    m_pdfDocumentURLInFlight = url;
    // The object may be destroyed while the file is loading. The worker only carries this pointer;
    // it is tested and used back on the main thread.
    QPointer<MetablobDataObject> self(this);
    QThreadPool::globalInstance()->start([self, url] {
        // Shared ownership lets the queued lambda carry the document to the main thread, and frees
        // it if nobody takes it over.
        std::shared_ptr<Poppler::Document> document(Poppler::Document::load(url.toLocalFile()).release());
        // A document that needs a password counts as no document.
        if (document && document->isLocked())
            document.reset();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, url, document] {
                // The blobs may have been cleared or another file started in the meantime. Only
                // the load that is still expected may store its result.
                if (!self || self->m_pdfDocumentURLInFlight != url)
                    return;
                self->m_pdfDocumentURLInFlight.clear();
                // Recorded even when the document is null, so that an unreadable file is not
                // loaded again at each blob update.
                self->m_pdfDocumentURL = url;
                self->m_pdfDocument = document;
                emit self->pdfDocumentChanged();
                self->incrementImageVersion();
            },
            Qt::QueuedConnection);
    });
}

QUrl MetablobDataObject::bestCachedDataURL() const
{
    // Edited comes before original, and full data before its thumbnail. With only the edited
    // thumbnail and the original data cached, the edited thumbnail is chosen, because it shows the
    // current state of the item.
    for (const std::shared_ptr<Blob> *slot :
         {&m_editedDataBlob, &m_editedThumbnailBlob, &m_fileDataBlob, &m_fileThumbnailBlob}) {
        if (*slot) {
            const QUrl url = (*slot)->cachedURL();
            if (!url.isEmpty())
                return url;
        }
    }
    return QUrl();
}

QImage MetablobDataObject::bestImageWithShadowTemplate() const
{
    // The same order as in bestCachedDataURL, judged by finished images instead of cached files,
    // so the two can settle on different blobs.
    for (const std::shared_ptr<Blob> *slot :
         {&m_editedDataBlob, &m_editedThumbnailBlob, &m_fileDataBlob, &m_fileThumbnailBlob}) {
        if (*slot && !(*slot)->image().isNull())
            return (*slot)->image();
    }
    // A typed note has no blob to draw, so a fixed picture stands for it.
    if (!fileName() && isCorvanFreeTextType())
        return ImageResources::imageNamed(QStringLiteral("pdf_typewriter.pdf"));
    return QImage();
}

QImage MetablobDataObject::bestImage() const
{
    QImage image = bestImageWithShadowTemplate();
    // Falls back on the icon of the file type while no blob image is ready. The result is still
    // null when there is no file name either.
    if (image.isNull()) {
        if (const std::optional<QString> type = fileType())
            image = iconForFileType(*type);
    }
    return image;
}

void MetablobDataObject::updateBestImageWithShadow()
{
    const QImage image = bestImageWithShadowTemplate();
    // The cache key identifies the image content without comparing pixels. The same key means that
    // the shadowed image on show was made from this very template.
    if (!image.isNull() && image.cacheKey() == m_currentBestImageWithShadowTemplate.cacheKey())
        return;
    // An icon is shown as it is, without a shadow, and at once.
    if (image.isNull()) {
        const std::optional<QString> type = fileType();
        setBestImageWithShadow(type ? iconForFileType(*type) : QImage());
        return;
    }
    // A job for this template is already running, and its result will do for this request too.
    if (m_shadowTemplateInFlight && m_shadowTemplateInFlight->cacheKey() == image.cacheKey())
        return;
    // Serves both as the job's input and as the mark of which job is the latest.
    m_shadowTemplateInFlight = std::make_shared<const QImage>(image);
    ImageBadge::startAddingShadowedBorderAndNotify(
        m_shadowTemplateInFlight, this, [this, image](const QImage &shadowed, const QVariant &) {
            // If template B replaces A while A is being drawn, the result for A finds B's key here
            // and is dropped, so an older image cannot cover a newer one.
            if (!m_shadowTemplateInFlight || m_shadowTemplateInFlight->cacheKey() != image.cacheKey())
                return;
            m_shadowTemplateInFlight.reset();
            // Set together with its shadowed image and not when the job starts, so that the
            // comparison at the top refers to a finished image.
            m_currentBestImageWithShadowTemplate = image;
            setBestImageWithShadow(shadowed);
        });
}

void MetablobDataObject::setBestImageWithShadow(const QImage &image)
{
    m_bestImageWithShadow = image;
    emit bestImageWithShadowChanged();
    incrementImageVersion();
}

bool MetablobDataObject::isIndeterminate() const
{
    // Without blobs there are no byte counts to measure progress by.
    return !m_fileThumbnailBlob && !m_fileDataBlob && !m_editedThumbnailBlob && !m_editedDataBlob;
}

bool MetablobDataObject::isDownloading() const
{
    // Before a first connection nothing can arrive, so no progress is shown for a wait that has
    // not begun.
    DataLayerSource *source = loginManager();
    if (!source || !source->flag(DataLayerSource::HasAlreadyConnected) || !m_metablobRowID)
        return false;
    // The waits are checked in the order in which they occur: the metablob's row, the row of the
    // edited blob, then the blobs themselves.
    if (!m_hasAnswer)
        return true;
    if (m_fetched && m_fetched->metablob.editedDataBlobID && !m_hasEditedBlobAnswer)
        return true;
    if (isIndeterminate())
        return false;
    for (const std::shared_ptr<Blob> *slot :
         {&m_fileThumbnailBlob, &m_fileDataBlob, &m_editedThumbnailBlob, &m_editedDataBlob}) {
        if (*slot && (*slot)->pending())
            return true;
    }
    return false;
}

qint64 MetablobDataObject::sumOverBlobs(qint64 (Blob::*value)() const) const
{
    // Empty slots add nothing. With a thumbnail of 20 bytes and data of 100 the total is 120, and
    // it rises when a further slot is filled.
    qint64 total = 0;
    for (const std::shared_ptr<Blob> *slot :
         {&m_fileThumbnailBlob, &m_fileDataBlob, &m_editedThumbnailBlob, &m_editedDataBlob}) {
        if (*slot)
            total += ((**slot).*value)();
    }
    return total;
}

qint64 MetablobDataObject::totalBytes() const
{
    return sumOverBlobs(&Blob::totalBytes);
}

qint64 MetablobDataObject::transferredBytes() const
{
    return sumOverBlobs(&Blob::transferredBytes);
}

QVariant MetablobDataObject::imageRepresentation() const
{
    // A cached file is preferred to an image in memory. A typed note has no cached file and is
    // offered as its text file; the image is the last resort.
    const QUrl cached = bestCachedDataURL();
    if (!cached.isEmpty())
        return cached;
    if (isCorvanFreeTextType()) {
        const QUrl note = freeTextURL();
        if (!note.isEmpty())
            return note;
    }
    return bestImage();
}

QString MetablobDataObject::imageRepresentationType() const
{
    // Follows the kind of value imageRepresentation() returns at this moment, so it can change
    // once a blob is cached. Asking for the type may also write a note's text file.
    return imageRepresentation().typeId() == QMetaType::QUrl
               ? QStringLiteral("IKImageBrowserQuickLookPathRepresentationType")
               : QStringLiteral("IKImageBrowserNSImageRepresentationType");
}

QString MetablobDataObject::imageTitle() const
{
    const QString name = fileName().value_or(QString());
    // An edited "scan.pdf" is shown as "✎scan.pdf".
    return isEdited() ? QStringLiteral("✎") + name : name;
}

QString MetablobDataObject::previewItemTitle() const
{
    // Only parts that exist are joined, so no stray hyphens appear. Row 42 with the file
    // "scan.pdf" and no date gives "KR42-scan.pdf".
    QStringList parts;
    if (m_metablobRowID)
        parts << QStringLiteral("KR%1").arg(*m_metablobRowID);
    if (const std::optional<QString> name = fileName(); name && !name->isEmpty())
        parts << *name;
    if (const QString date = eventDateString(); !date.isEmpty())
        parts << date;
    return parts.join(u'-');
}

QUrl MetablobDataObject::quicklookURL() const
{
    const QUrl cached = bestCachedDataURL();
    // Empty for a stored file that is not cached yet, because freeTextURL() answers only for typed
    // notes.
    return cached.isEmpty() ? freeTextURL() : cached;
}

QUrl MetablobDataObject::previewItemURL() const
{
    const QUrl url = quicklookURL();
    BlobManager *blobManager = blobManagerInstance();
    // Only files inside the blob cache are copied, so that a viewer never works on the cache's own
    // file. A note's text file is already a private one and is handed out directly.
    if (url.isEmpty() || !blobManager || !blobManager->cacheContainsURL(url))
        return url;
    const QFileInfo info(url.toLocalFile());
    // Size and time of change are part of the key, so a cached file that was replaced gets a new
    // copy, while an unchanged one shares the copy made before.
    const QString key = QStringLiteral("preview:%1:%2:%3")
                            .arg(info.absoluteFilePath())
                            .arg(info.size())
                            .arg(info.lastModified().toMSecsSinceEpoch());
    // The copy keeps the suffix, by which a viewer can tell the type of the file.
    return viewerFile(key, info.suffix(),
                      [&info](const QString &path) { return QFile::copy(info.absoluteFilePath(), path); });
}
