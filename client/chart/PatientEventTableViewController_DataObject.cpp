/*
 * Turns one row of the history query into what the list shows and opens: texts, button titles, the
 * note's kind, its page size and a file to preview. setDataResult() is the way in. The text and
 * kind methods then read result() afresh, while the note's files come through a media item view
 * model whose signals drive the downloading flag and the search for a page size. A PDF page
 * without a stored size is read on a pool thread, and the answer returns as a queued call that
 * sets the size and updates the blob row. Previews of turned pages are written once into a private
 * cache folder and found there again by name.
 */
#include "chart/PatientEventTableViewController_DataObject.h"

#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "blobs/BlobTransferOperation.h"
#include "media/KRBlobManager.h"
#include "media/MetablobDataObject.h"
#include "support/ArrayAdditions.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"
#include "uiimages/ImageResources.h"
#include "uiimages/KRDataToImage.h"
#include "uistrings/AttributedString.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUuid>

#include <poppler-qt6.h>

// noteTranscription() compares the whole stored transcription with this text, case included. With
// another value here, rows that already hold the marker would show it to the user as if it were a
// typed note.
const QString PatientEventTableViewController_DataObject::NoPatientEventNoteMarker =
    QStringLiteral("$no_patient_event_note$");

namespace {

// The shared strings can be null, which the callers here allow for; an empty code then stands for
// the language.
QString languageCodeOf(const LocalizedStrings *strings)
{
    return strings ? strings->currentLanguageCode() : QString();
}

bool isNonEmpty(const std::optional<QString> &text)
{
    return text.has_value();
}

} // namespace

PatientEventTableViewController_DataObject::PatientEventTableViewController_DataObject() = default;

// The signal handlers hold a plain pointer to this row, and the view model is freed later than the
// row through deleteLater(). The connections must therefore be cut here, or a late signal would
// reach a destroyed row.
PatientEventTableViewController_DataObject::~PatientEventTableViewController_DataObject()
{
    setNoteMetablobDataObject(nullptr);
}

// A row is identified by its event, not by its media item, so it keeps its identity when the note
// is replaced.
std::optional<qint64> PatientEventTableViewController_DataObject::rowIDForResult(
    const CorvanPatientEventTableViewDataResult &result)
{
    if (!result.patientEvent.rowID)
        return std::nullopt;
    return qint64(*result.patientEvent.rowID);
}

// Compares the media item the new result names with the one the view model holds. Going from item
// 7 to 7 keeps the view model, from 7 to 9 makes a new one, and from 7 to none drops it.
void PatientEventTableViewController_DataObject::setDataResult(std::shared_ptr<const QDResult> newResult)
{
    // The base class has to take the result first, because result() and dataResult() below must
    // already give the new row.
    KRDataObject::setDataResult(std::move(newResult));
    const CorvanPatientEventTableViewDataResult *row = result();
    const std::optional<qint32> noteID = row ? row->patientEvent.noteMetablobID : std::nullopt;
    if (!noteID) {
        setNoteMetablobDataObject(nullptr);
        return;
    }
    if (m_noteMetablobDataObject) {
        // The same media item keeps its view model: its files stay fetched
        // and it follows its rows by itself.
        if (m_noteMetablobDataObject->metablobRowID() == noteID)
            return;
    }
    // Freed on the main thread's next pass: the row may go while one of the
    // view model's own signals is being delivered.
    std::shared_ptr<MetablobDataObject> viewModel(create<MetablobDataObject>(),
                                                  [](MetablobDataObject *model) { model->deleteLater(); });
    // Both switches are set before the view model gets its result, so that it handles its first
    // row under them.
    viewModel->setAutomaticallyFetchBlobs(false);
    viewModel->setAutomaticallyGenerateBlobImages(true);
    // Connected before the result is handed over, so that a signal raised while the view model
    // takes it is not missed.
    setNoteMetablobDataObject(viewModel);
    viewModel->setDataResult(dataResult());
}

// The one place that replaces the view model, so that the two connections, the pointer and the
// downloading flag change together.
void PatientEventTableViewController_DataObject::setNoteMetablobDataObject(
    std::shared_ptr<MetablobDataObject> viewModel)
{
    // Cut before the pointer is replaced: the old view model may outlive this call and must no
    // longer change the row's state. Disconnecting a connection that was never made does nothing.
    QObject::disconnect(m_downloadingConnection);
    QObject::disconnect(m_updateConnection);
    m_noteMetablobDataObject = std::move(viewModel);
    if (!m_noteMetablobDataObject) {
        // Without a view model no signal would ever clear the flag, and the row would go on
        // showing a download.
        setIsDownloading(false);
        return;
    }
    MetablobDataObject *model = m_noteMetablobDataObject.get();
    // Rows are no QObjects: the connections live as long as the view model,
    // which the row owns and disconnects before it lets go of it.
    m_downloadingConnection = QObject::connect(model, &MetablobDataObject::downloadingChanged, model,
                                               [this, model] { setIsDownloading(model->isDownloading()); });
    m_updateConnection = QObject::connect(model, &MetablobDataObject::imageVersionChanged, model,
                                          [this] { metablobDataObjectDidUpdate(); });
    // Takes over the present state, since the signal tells only of later changes.
    setIsDownloading(model->isDownloading());
}

std::optional<CorvanPatientEvent> PatientEventTableViewController_DataObject::patientEvent() const
{
    if (!result())
        return std::nullopt;
    return result()->patientEvent;
}

std::optional<qint64> PatientEventTableViewController_DataObject::rowID() const
{
    return result() ? rowIDForResult(*result()) : std::nullopt;
}

// None without a result or a date on the media item. A stamp of 09:30 or 21:59 goes straight to
// noon of its own day; one of 22:00 or later is converted to local time first.
std::optional<QDateTime> PatientEventTableViewController_DataObject::eventDate() const
{
    if (!result() || !result()->metablob.eventDate)
        return std::nullopt;
    const Timestamp &stamp = *result()->metablob.eventDate;
    // Every row's sort key: the noon of the stamp's own day, without reading
    // the stamp as a local time first. Only a late-evening time could be
    // moved past midnight by a daylight-saving gap, so those take the long way.
    if (stamp.time() < QTime(22, 0))
        return DateAdditions::corvanNoonOfDay(stamp.date());
    return DateAdditions::corvanStandardizedDate(stamp.toLocalDateTime());
}

// Falls back to the prompt to select a date both when the date is missing and when formatting it
// gives an empty text.
QString PatientEventTableViewController_DataObject::dateString() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (result() && result()->metablob.eventDate) {
        const QString text = KRDataToString::mediumStyleDateStringForDate(
            result()->metablob.eventDate->toLocalDateTime(), languageCodeOf(strings));
        if (!text.isEmpty())
            return text;
    }
    return strings ? strings->selectDateTitle() : QString();
}

// Page number 3 gives "3 - " followed by the date text; without a page number the date text stands
// alone.
QString PatientEventTableViewController_DataObject::pageNumberAndDateString() const
{
    if (!m_pageNumber)
        return dateString();
    return QString::number(*m_pageNumber) + QStringLiteral(" - ") + dateString();
}

std::optional<qint32> PatientEventTableViewController_DataObject::index() const
{
    return result() ? result()->patientEvent.index : std::nullopt;
}

// Three cases: no result gives none, an event with a staff member gives that label, and an event
// without one gives a prompt in the link colour. A staff ID whose label is missing reads as
// unknown staff and not as the prompt, since somebody is recorded.
std::optional<AttributedString> PatientEventTableViewController_DataObject::staffLabelAttrString() const
{
    if (!result())
        return std::nullopt;
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (result()->patientEvent.staffID) {
        const std::optional<QString> label =
            result()->staffLabel ? result()->staffLabel
                                 : std::optional<QString>(strings ? strings->staffUnknown() : QString());
        return KRDataToString::string(label, std::nullopt, std::nullopt, Qt::AlignLeft, std::nullopt);
    }
    const QColor blue = QPalette().color(QPalette::Link);
    return KRDataToString::string(strings ? strings->selectStaffTitle() : QString(), std::nullopt, blue,
                                  Qt::AlignLeft, std::nullopt);
}

QString PatientEventTableViewController_DataObject::staffLabelString() const
{
    const std::optional<AttributedString> text = staffLabelAttrString();
    return text ? text->string() : QString();
}

// An event without a location and a location whose name comes out empty both show the prompt, so
// the field is not left blank while the strings are there.
QString PatientEventTableViewController_DataObject::locationNameString() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    const QString select = strings ? strings->selectLocationTitle() : QString();
    if (!result() || !result()->patientEvent.locationID)
        return select;
    const QString name =
        KRDataToString::firstNameLastNameCompanyNameStringForCorvanContact(result()->location);
    return name.isEmpty() ? select : name;
}

std::optional<QString> PatientEventTableViewController_DataObject::createdString() const
{
    if (!result())
        return std::nullopt;
    const CorvanPatientEvent &event = result()->patientEvent;
    // A missing creation date is passed on as an invalid QDateTime, and staff rows that are not
    // there as an empty list below.
    const QDateTime created = event.dateCreated ? event.dateCreated->toLocalDateTime() : QDateTime();
    return KRDataToString::createdOnCreatedByStringForCreationDate(
        created, event.createdBy, event.rowID, languageCodeOf(sharedLocalizedStrings()),
        Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>()));
}

std::optional<QString> PatientEventTableViewController_DataObject::diagnosisString() const
{
    return result() ? CorvanStringAdditions::corvanNomalizedStringFromString(result()->diagnosisNameAggregate)
                    : std::nullopt;
}

std::optional<QString> PatientEventTableViewController_DataObject::productString() const
{
    return result() ? CorvanStringAdditions::corvanNomalizedStringFromString(result()->productNameAggregate)
                    : std::nullopt;
}

QString PatientEventTableViewController_DataObject::diagnosisButtonTitle() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return QString();
    return isNonEmpty(diagnosisString()) ? strings->diagnosisLabel() : strings->selectDiagnosisTitle();
}

QString PatientEventTableViewController_DataObject::productButtonTitle() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return QString();
    return isNonEmpty(productString()) ? strings->productLabel() : strings->selectProductTitle();
}

// Also true for a row without a result, because such a row does not count as a typed note.
bool PatientEventTableViewController_DataObject::showNoteButton() const
{
    return !isCorvanFreeTextType();
}

// Gives a null image for kinds that have no generic picture here, such as image files.
QImage PatientEventTableViewController_DataObject::noteTypeImage() const
{
    if (isCorvanFreeTextType())
        return ImageResources::imageNamed(QStringLiteral("generic_free_text_image"));
    if (isCorvanAudioType())
        return ImageResources::imageNamed(QStringLiteral("generic_recording_image"));
    if (isCorvanPDFType())
        return ImageResources::imageNamed(QStringLiteral("generic_pdf_document_image"));
    return QImage();
}

// A placeholder for typed and recorded notes whose transcription is missing or empty. For an event
// entered without notes, noteTranscription() already gives its own text, so this one does not
// appear beside it.
std::optional<QString> PatientEventTableViewController_DataObject::noteTypeComment() const
{
    const std::optional<QString> transcription = noteTranscription();
    if ((!transcription || transcription->isEmpty()) && (isCorvanFreeTextType() || isCorvanAudioType())) {
        LocalizedStrings *strings = sharedLocalizedStrings();
        return strings ? strings->noTranscriptionFoundTitle() : QString();
    }
    return std::nullopt;
}

std::optional<QString> PatientEventTableViewController_DataObject::noteTranscription() const
{
    if (!result() || !result()->metablob.transcription)
        return std::nullopt;
    if (*result()->metablob.transcription == NoPatientEventNoteMarker) {
        LocalizedStrings *strings = sharedLocalizedStrings();
        return strings ? strings->noNotesFound() : QString();
    }
    return result()->metablob.transcription;
}

// The order of the tests decides. An existing transcription wins over any dictation state and
// offers editing; a dictation row without one shows its pending status, or no title when it has no
// status; with neither, the note can be sent for typing.
std::optional<QString> PatientEventTableViewController_DataObject::dictationButtonTitle() const
{
    if (!m_noteMetablobDataObject)
        return std::nullopt;
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return std::nullopt;
    // The row's own media item: the same row the view model was given.
    if (result() && result()->metablob.transcription)
        return strings->editTranscriptionTitle();
    if (result() && result()->dictation.rowID) {
        if (!result()->dictation.pendingStatus)
            return std::nullopt;
        return strings->stringForCorvanStringKey(QStringLiteral("CorvanStrings_DictationStatus"),
                                                 *result()->dictation.pendingStatus,
                                                 strings->currentLanguageCode());
    }
    return strings->sendToTypingPoolTitle();
}

// One of the four files is enough: original or edited, full data or thumbnail.
// isCorvanFreeTextType() rests on this, so a media item with just a thumbnail is not taken for a
// typed note.
bool PatientEventTableViewController_DataObject::hasBlob() const
{
    if (!result())
        return false;
    const CorvanMetablob &metablob = result()->metablob;
    return metablob.fileDataBlobID || metablob.fileThumbnailBlobID || metablob.editedDataBlobID
           || metablob.editedThumbnailBlobID;
}

// The lower-case suffix after the last dot: "Scan.PDF" gives "pdf" and "a.tar.gz" gives "gz". None
// means there is no file name at all.
std::optional<QString> PatientEventTableViewController_DataObject::fileType() const
{
    if (!result() || !result()->blob.fileName)
        return std::nullopt;
    const QString suffix = QFileInfo(*result()->blob.fileName).suffix();
    // A name without a suffix gets this fixed value, quotes included, which keeps it apart from a
    // missing name.
    if (suffix.isEmpty())
        return QStringLiteral("'fold'");
    return suffix.toLower();
}

// A typed note is a media item that exists but has no file. A row without a media item is
// therefore neither a typed note nor an image nor a recording.
bool PatientEventTableViewController_DataObject::isCorvanFreeTextType() const
{
    return result() && result()->metablob.rowID && !hasBlob();
}

bool PatientEventTableViewController_DataObject::isCorvanImageType() const
{
    if (!result() || !result()->metablob.rowID || isCorvanFreeTextType())
        return false;
    const std::optional<QString> type = fileType();
    return type && ArrayAdditions::corvanImageFileTypes().contains(*type);
}

bool PatientEventTableViewController_DataObject::isCorvanAudioType() const
{
    if (!result() || !result()->metablob.rowID || isCorvanFreeTextType())
        return false;
    const std::optional<QString> type = fileType();
    return type && ArrayAdditions::corvanAudioFileTypes().contains(*type);
}

// Goes by the file name alone. The size reading and the turned preview both depend on this test.
bool PatientEventTableViewController_DataObject::isCorvanPDFType() const
{
    const std::optional<QString> type = fileType();
    return type && ArrayAdditions::corvanPDFFileTypes().contains(*type);
}

// If either side is missing the whole size is (0, 0), so callers never get a half-known size and
// can test it with isEmpty().
QSizeF PatientEventTableViewController_DataObject::fileDataBlobDimension() const
{
    if (!result() || !result()->blob.width || !result()->blob.height)
        return QSizeF(0, 0);
    // Single precision, as the page sizes are stored.
    return QSizeF(float(result()->blob.width->toDouble()), float(result()->blob.height->toDouble()));
}

int PatientEventTableViewController_DataObject::pdfPageRotation() const
{
    return result() && result()->blob.pdfPageRotation ? *result()->blob.pdfPageRotation : 0;
}

// A page of 612 by 792 with rotation 90 or 270 gives 792 by 612. With 0, 180 or any other value
// the sides stay as they are.
QSizeF PatientEventTableViewController_DataObject::rotatedFileDataBlobDimension() const
{
    const QSizeF size = fileDataBlobDimension();
    const int rotation = pdfPageRotation();
    return rotation == 90 || rotation == 270 ? size.transposed() : size;
}

QUrl PatientEventTableViewController_DataObject::cachedFileDataURL() const
{
    if (!m_noteMetablobDataObject)
        return QUrl();
    const std::shared_ptr<Blob> &blob = m_noteMetablobDataObject->fileDataBlob();
    return blob ? blob->cachedURL() : QUrl();
}

// The downloaded file, else a placeholder page while downloading, else nothing. A non-empty answer
// is therefore no proof that the note's file is there; code that must read the file asks
// cachedFileDataURL() first.
QUrl PatientEventTableViewController_DataObject::noteURL() const
{
    const QUrl cached = cachedFileDataURL();
    if (!cached.isEmpty())
        return cached;
    if (m_isDownloading)
        return KRDataToImage::sharedInstance().corvanDownloadPDFTypePDFURL();
    return QUrl();
}

// Gives a PDF page to draw for the row, from the most exact choice to the most general. While a
// download runs, noteURL() is already the placeholder page, so rows other than recordings show
// that one first.
QUrl PatientEventTableViewController_DataObject::noteThumbnailURL() const
{
    KRDataToImage &images = KRDataToImage::sharedInstance();
    if (!m_noteMetablobDataObject || !result() || !result()->metablob.rowID)
        return images.corvanDownloadPDFTypePDFURL();
    const QUrl note = noteURL();
    // A recording has a file too, but not one that can be drawn as a page, so it goes on to its
    // generic picture below.
    if (!note.isEmpty() && !isCorvanAudioType())
        return note;
    if (isCorvanPDFType()) {
        const std::shared_ptr<Blob> &thumbnail = m_noteMetablobDataObject->fileThumbnailBlob();
        const QUrl cached = thumbnail ? thumbnail->cachedURL() : QUrl();
        if (!cached.isEmpty())
            return cached;
        return !note.isEmpty() ? note : images.corvanDownloadPDFTypePDFURL();
    }
    if (isCorvanFreeTextType())
        return images.corvanFreeTextTypePDFURL();
    if (isCorvanAudioType())
        return images.corvanAudioRecordingTypePDFURL();
    return images.corvanUnknownPDFTypePDFURL();
}

// Uses the blob row's size when the thumbnail is the note itself, which spares opening the file
// for each layout. Other pages, such as the generic ones, are measured from their own PDF, with
// 100 by 100 as the fallback.
QSizeF PatientEventTableViewController_DataObject::thumbnailImageDimension() const
{
    const QSizeF fallback(100, 100);
    const QUrl thumbnail = noteThumbnailURL();
    if (thumbnail.isEmpty())
        return fallback;
    const QUrl note = noteURL();
    if (!note.isEmpty() && note == thumbnail)
        return rotatedFileDataBlobDimension();
    return KRDataToImage::sharedInstance().dimensionRotatedForCorvanPDFURL(thumbnail, fallback);
}

// A file that cannot be loaded, needs a password or has no pages gives (0, 0), the same value that
// stands for an unknown size elsewhere.
QSizeF PatientEventTableViewController_DataObject::sizeOfPDFDocument(const QString &filePath)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(filePath);
    if (!document || document->isLocked() || document->numPages() < 1)
        return QSizeF(0, 0);
    std::unique_ptr<Poppler::Page> page = document->page(0);
    return page ? page->pageSizeF() : QSizeF(0, 0);
}

// Tells the delegate of real changes only, so setting the same size again does not cause another
// layout.
void PatientEventTableViewController_DataObject::setNoteSize(const QSizeF &size)
{
    if (m_noteSize == size)
        return;
    m_noteSize = size;
    if (PatientEventTableViewController_DataObjectDelegate *listener = delegate())
        listener->dataObjectNoteSizeDidUpdate(this);
}

void PatientEventTableViewController_DataObject::setIsDownloading(bool downloading)
{
    if (m_isDownloading == downloading)
        return;
    m_isDownloading = downloading;
    if (PatientEventTableViewController_DataObjectDelegate *listener = delegate())
        listener->dataObjectDownloadingStateDidChange(this);
}

// The plain pointer is given out only while the QPointer beside it is set. The QPointer clears
// itself when the delegate's object is destroyed, so callers get null then and must test for it.
PatientEventTableViewController_DataObjectDelegate *
PatientEventTableViewController_DataObject::delegate() const
{
    return m_delegateObject ? m_delegate : nullptr;
}

// The interface is not a QObject itself, so the cast finds the object behind it. A delegate that
// is no QObject leaves the QPointer null and is never notified.
void PatientEventTableViewController_DataObject::setDelegate(
    PatientEventTableViewController_DataObjectDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
}

void PatientEventTableViewController_DataObject::metablobDataObjectDidUpdate()
{
    startGeneratingNoteSizeOrRotationIfNeeded();
    // A turned page is reported even if the size stayed the same, because setNoteSize() keeps
    // silent in that case while the page's file may just have arrived.
    if (pdfPageRotation() != 0) {
        if (PatientEventTableViewController_DataObjectDelegate *listener = delegate())
            listener->dataObjectNoteSizeDidUpdate(this);
    }
}

// Uses the stored size at once where there is one and reads the file only if the blob row does not
// settle the matter. It may be called repeatedly: it does nothing for other kinds of note, before
// the file is there, or for a file already taken up.
void PatientEventTableViewController_DataObject::startGeneratingNoteSizeOrRotationIfNeeded()
{
    if (!m_noteMetablobDataObject || !isCorvanPDFType())
        return;
    const QSizeF stored = rotatedFileDataBlobDimension();
    const bool storedSize = !stored.isEmpty() && stored.width() > 0 && stored.height() > 0;
    if (storedSize)
        setNoteSize(stored);
    const bool storedRotation =
        result() && result()->blob.pdfPageRotation && *result()->blob.pdfPageRotation >= 0;
    // With a stored size, a rotation of 0 or more or a missing one ends here; a negative rotation
    // goes on to the file. A stored size implies a result, so result() can be read without another
    // test.
    if (storedSize && (storedRotation || !result()->blob.pdfPageRotation))
        return;
    const QUrl file = cachedFileDataURL();
    if (file.isEmpty() || file == m_noteSizeCacheFileURL)
        return;
    // Noted before the work starts, so that further notices arriving meanwhile do not read the
    // same file again.
    m_noteSizeCacheFileURL = file;

    // Read in the background; the row may be gone when the answer comes.
    std::weak_ptr<PatientEventTableViewController_DataObject> weakRow = weak_from_this();
    // The answer is delivered in this object's thread: the delegate's object, or the application
    // where there is no delegate.
    QObject *context = m_delegateObject ? m_delegateObject.data() : QCoreApplication::instance();
    const QString path = file.toLocalFile();
    // The worker gets copies of the path and URL and does not touch the row, whose state belongs
    // to the main thread.
    QThreadPool::globalInstance()->start([weakRow, path, file, context] {
        QSizeF size =
            BlobTransferOperation::layoutDimensionsForFile(QUrl::fromLocalFile(path), QStringLiteral("pdf"));
        const int rotation =
            BlobTransferOperation::rotationValueForSinglePagePDFDocumentFile(QUrl::fromLocalFile(path));
        if (rotation == 90 || rotation == 270)
            size = size.transposed();
        QMetaObject::invokeMethod(
            context,
            [weakRow, size, rotation, file] {
                const std::shared_ptr<PatientEventTableViewController_DataObject> row = weakRow.lock();
                if (!row)
                    return;
                row->setNoteSize(size);
                row->m_noteSizeCacheFileURL = file;
                // The result may have been cleared while the file was read. The size is kept, but
                // there is no blob row left to update.
                if (!row->result())
                    return;
                const QSizeF stored = row->fileDataBlobDimension();
                const int storedRotation = row->result()->blob.pdfPageRotation.value_or(0);
                // Written only if something differs, so that a row that already agrees causes no
                // database change. A missing size counts as (0, 0) and a missing rotation as 0
                // here.
                if (stored != size || storedRotation != rotation)
                    KRBlobManager::sharedInstance().updateDocumentDimensions(size, rotation,
                                                                             row->result()->blob);
            },
            Qt::QueuedConnection);
    });
}

QString PatientEventTableViewController_DataObject::cacheTemporaryDirectoryPath() const
{
    // A private folder of the user's (never the shared temporary folder):
    // the rotated pages are patient data.
    BlobManager *blobs = blobManagerInstance();
    const QString installation = blobs ? blobs->installationUUID() : QString();
    // Without an installation UUID each call makes up a new name, so pages written under one such
    // name are not found by the next call.
    const QString uuid =
        !installation.isEmpty() ? installation : QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        return QString();
    const QString folder = QDir(base).filePath(
        uuid + QStringLiteral("/PatientEventTableViewController_DataObject_BLOB_PDF_CACHE"));
    // mkpath() also succeeds if the folder is already there, so this can run for each preview.
    if (!QDir().mkpath(folder))
        return QString();
    // The owner needs the execute right as well, as a folder cannot be entered without it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

// Gives the file to preview for a PDF note. An unturned page, or one whose turned copy cannot be
// prepared, is left to the view model; an empty URL makes previewItemURL() fall back to it as
// well.
QUrl PatientEventTableViewController_DataObject::rotatedPDFFileURL() const
{
    if (!m_noteMetablobDataObject || !isCorvanPDFType())
        return QUrl();
    const QUrl cached = cachedFileDataURL();
    // The file is not here yet, so this is the download placeholder or, with no download running,
    // empty.
    if (cached.isEmpty())
        return noteURL();
    const int rotation = pdfPageRotation();
    if (rotation == 0)
        return m_noteMetablobDataObject->previewItemURL();
    const QString folder = cacheTemporaryDirectoryPath();
    if (folder.isEmpty())
        return m_noteMetablobDataObject->previewItemURL();
    const std::shared_ptr<Blob> &blob = m_noteMetablobDataObject->fileDataBlob();
    // Blob 42 with the file "scan.pdf" and rotation 90 gives "42-scan.pdf-90.pdf". A change of
    // blob, file or rotation leads to a new name, so an outdated copy is not picked up. The three
    // values are filled in at one go, so a percent sign in the file name cannot be taken for a
    // place marker.
    const QString name = QStringLiteral("%1-%2-%3.pdf")
                             .arg(blob ? QString::number(blob->blobID()) : QString(),
                                  QFileInfo(cached.toLocalFile()).fileName(), QString::number(rotation));
    const QString path = QDir(folder).filePath(name);
    // A file under this name is complete, because it gets the name only through commit() below.
    if (QFileInfo::exists(path))
        return QUrl::fromLocalFile(path);

    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(noteURL().toLocalFile());
    if (!document || document->isLocked() || document->numPages() < 1)
        return m_noteMetablobDataObject->previewItemURL();
    std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return m_noteMetablobDataObject->previewItemURL();
    // The page drawn once more, turned by the stored quarter turns on top of
    // its own rotation.
    const int turn = rotation == 90 || rotation == 180 || rotation == 270 ? rotation : 0;
    const QSizeF pageSize = page->pageSizeF();
    const bool sideways = turn == 90 || turn == 270;
    const QSizeF target = sideways ? pageSize.transposed() : pageSize;
    // QSaveFile writes to a temporary file and renames it on commit(), so a failed or broken-off
    // write leaves nothing under the final name for the test above to find.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QUrl();
    {
        // The painter and then the writer must be destroyed before commit(), as this finishes the
        // PDF; hence the inner block around them.
        QPdfWriter writer(&out);
        writer.setPageSize(QPageSize(target, QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots per inch one painter unit is one point, so the page sizes below serve
        // directly as coordinates.
        writer.setResolution(72);
        QPainter painter(&writer);
        // Rendered at twice the page's own scale to stay sharp: 612 by 792 points become 1224 by
        // 1584 pixels, drawn into a rectangle of 612 by 792. The copy is a picture, so its text
        // cannot be selected.
        const QImage image = page->renderToImage(144, 144);
        // The origin moves to the centre of the new page so that the turn leaves the picture
        // centred. For 612 by 792 turned by 90 the target is 792 by 612 and the origin (396, 306);
        // the picture's top left corner at (-306, -396) lands at (792, 0), the top right.
        painter.translate(target.width() / 2, target.height() / 2);
        painter.rotate(turn);
        painter.drawImage(
            QRectF(-pageSize.width() / 2, -pageSize.height() / 2, pageSize.width(), pageSize.height()),
            image);
    }
    if (!out.commit())
        return QUrl();
    return QUrl::fromLocalFile(path);
}

// Recordings, images and typed notes get an empty URL from rotatedPDFFileURL() and so use the view
// model's own preview; without a view model there is none.
QUrl PatientEventTableViewController_DataObject::previewItemURL()
{
    const QUrl rotated = rotatedPDFFileURL();
    if (!rotated.isEmpty())
        return rotated;
    return m_noteMetablobDataObject ? m_noteMetablobDataObject->previewItemURL() : QUrl();
}

QVariant PatientEventTableViewController_DataObject::valueForKey(const QString &key) const
{
    // A value that is none becomes an invalid QVariant, which keeps it apart from an empty text.
    auto optionalValue = [](const auto &value) -> QVariant { return value ? QVariant(*value) : QVariant(); };
    if (key == QLatin1String("eventDate"))
        return optionalValue(eventDate());
    if (key == QLatin1String("index"))
        return optionalValue(index());
    if (key == QLatin1String("rowID"))
        return optionalValue(rowID());
    if (key == QLatin1String("dateString"))
        return dateString();
    if (key == QLatin1String("staffLabelString"))
        return staffLabelString();
    if (key == QLatin1String("locationNameString"))
        return locationNameString();
    if (key == QLatin1String("createdString"))
        return optionalValue(createdString());
    if (key == QLatin1String("modifiedString"))
        return optionalValue(modifiedString());
    if (key == QLatin1String("diagnosisString"))
        return optionalValue(diagnosisString());
    if (key == QLatin1String("productString"))
        return optionalValue(productString());
    if (key == QLatin1String("noteTranscription"))
        return optionalValue(noteTranscription());
    if (key == QLatin1String("pageNumberAndDateString"))
        return pageNumberAndDateString();
    // Names not listed here are left to the base class, so a new property must be added above
    // before it can be read by key from this row.
    return KRDataObject::valueForKey(key);
}
