/*
 * Holds one candidate for import, a file or a typed text, with the values proposed for it. Setters
 * of displayed values end in bumpVersion, which raises the version, emits the signal and tells the
 * delegate, so a browser knows when to read the item again. Typed text has no file of its own and
 * is written to a temporary one whenever its document is asked for. The end of an upload is passed
 * on through the same tell method.
 */
#include "chart/MediaFileItem.h"

#include "blobs/BlobManager.h"
#include "support/CheckedFile.h"
#include "text/LocalizedStrings.h"
#include "ui/DataLayerSource.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

using namespace CorvanStringAdditions;

// The identity is made once and has no setter, so it stays the same when the file changes; only
// the version moves.
MediaFileItem::MediaFileItem(QObject *parent)
    : QObject(parent)
    , m_imageUID(uuidString())
{ }

MediaFileItem::~MediaFileItem() = default;

LocalizedStrings *MediaFileItem::strings() const
{
    return LocalizedStrings::sharedInstance();
}

void MediaFileItem::setShowDateAsTitle(bool show)
{
    m_showDateAsTitle = show;
    bumpVersion();
}

void MediaFileItem::setFileURL(const QUrl &url)
{
    m_fileURL = url;
    // The mark belonged to the previous file. A caller that hands over a private copy must
    // therefore set it after this call, not before.
    m_removesFileAfterUpload = false;
    // The name and the date go through their setters, so one call raises the version twice, from 1
    // to 3 for a new item. The URL is stored first, so a delegate told by either already reads the
    // new file.
    setProposedFileName(url.isEmpty() ? std::nullopt : std::optional<QString>(url.fileName()));
    // An invalid date means none. It stays so for an empty or remote URL, which also clears the
    // date of the previous file.
    QDateTime date;
    // The picture's date is read from the ordinary file only, through the
    // descriptor that was checked (never through a link or from a pipe).
    const std::optional<CheckedFile> checked =
        url.isLocalFile() ? CheckedFile::inspect(url.toLocalFile()) : std::nullopt;
    if (checked) {
        const UniqueDescriptor opened = checked->open();
        // A file that can't be opened leaves the date invalid, just as one without a capture date
        // does, and both fall back to the birth time.
        if (opened.isValid())
            date = DateAdditions::exifDateForOpenedFile(opened);
        if (!date.isValid())
            date = checked->birthTime();
    }
    setProposedEventDate(date);
}

void MediaFileItem::setProposedFileName(const std::optional<QString> &name)
{
    m_proposedFileName = name;
    bumpVersion();
}

void MediaFileItem::setProposedEventDate(const QDateTime &date)
{
    m_proposedEventDate = date;
    bumpVersion();
}

void MediaFileItem::setProposedCorvanDiagnoses(const std::optional<QList<CorvanDiagnosis>> &diagnoses)
{
    m_proposedDiagnoses = diagnoses && !diagnoses->isEmpty() ? diagnoses : std::nullopt;
    bumpVersion();
}

void MediaFileItem::setProposedCorvanProducts(const std::optional<QList<CorvanProduct>> &products)
{
    m_proposedProducts = products && !products->isEmpty() ? products : std::nullopt;
    bumpVersion();
}

void MediaFileItem::setProposedTranscription(const std::optional<QString> &transcription)
{
    m_proposedTranscription = transcription;
    bumpVersion();
}

MediaFileItemDelegate *MediaFileItem::delegate() const
{
    // The plain pointer can't show that its object is gone. The QPointer beside it turns null when
    // the object is destroyed, and from then on there is no delegate.
    return m_delegateObject ? m_delegate : nullptr;
}

void MediaFileItem::setDelegate(MediaFileItemDelegate *delegate)
{
    m_delegate = delegate;
    // The cast finds the QObject side of the delegate. For an object that isn't a QObject it gives
    // null, and delegate() then returns null as well.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
}

MediaFileItemDelegate *MediaFileItem::listener() const
{
    return m_listenerObject ? m_listener : nullptr;
}

void MediaFileItem::setListener(MediaFileItemDelegate *listener)
{
    m_listener = listener;
    m_listenerObject = dynamic_cast<QObject *>(listener);
}

void MediaFileItem::tell(MediaFileItemDelegate *party, MediaFileItemDelegate::Message message)
{
    // Callers pass delegate() or listener() unchecked, so null is allowed here. The answered
    // messages are bits of a mask, and a party without the bit isn't called.
    if (!party || !(party->answeredMessages() & message))
        return;
    switch (message) {
    case MediaFileItemDelegate::DidUpdate:
        party->mediaFileItemDidUpdate(this);
        break;
    case MediaFileItemDelegate::DidUploadWithSuccess:
        party->mediaFileItemDidUploadWithSuccess(this);
        break;
    case MediaFileItemDelegate::DidUploadWithFailure:
        party->mediaFileItemDidUploadWithFailure(this);
        break;
    }
}

void MediaFileItem::setImageVersion(quint64 version)
{
    // Stored before anyone is told, so a receiver that reads the version back gets the new one.
    m_imageVersion = version;
    emit imageVersionChanged();
    tell(delegate(), MediaFileItemDelegate::DidUpdate);
}

bool MediaFileItem::isCorvanFreeTextType() const
{
    // A file takes precedence: an item with both a file and a transcription isn't a typed note. An
    // empty transcription still counts, since only its presence is tested.
    return m_fileURL.isEmpty() && m_proposedTranscription.has_value();
}

QUrl MediaFileItem::freeTextURL() const
{
    if (!isCorvanFreeTextType())
        return {};
    const std::optional<QString> path = temporaryPathByUsingPathExtension(QStringLiteral("txt"));
    if (!path)
        return {};
    QFile file(*path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // UTF-16 is written in the machine's byte order, and the mark tells a reader which one that
    // is.
    QStringEncoder encoder(QStringEncoder::Utf16, QStringEncoder::Flag::WriteBom);
    const QByteArray bytes = encoder.encode(*m_proposedTranscription);
    // A short write removes the file, so no cut-off note is left. "Hi" takes 6 bytes, 2 for the
    // mark and 2 for each letter; a smaller count is a failure.
    if (file.write(bytes) != bytes.size()) {
        file.remove();
        return {};
    }
    // The QFile closes as it goes out of scope here, so the text is written out before the caller
    // gets the URL.
    return QUrl::fromLocalFile(*path);
}

QUrl MediaFileItem::imageRepresentation() const
{
    return isCorvanFreeTextType() ? freeTextURL() : m_fileURL;
}

std::optional<QString> MediaFileItem::imageTitle() const
{
    if (!m_showDateAsTitle)
        return m_proposedFileName;
    if (!m_proposedEventDate.isValid())
        return std::nullopt;
    LocalizedStrings *catalogue = strings();
    return KRDataToString::mediumStyleDateStringForDate(
        m_proposedEventDate, catalogue ? catalogue->currentLanguageCode() : QString());
}

std::optional<QString> MediaFileItem::imageSubtitle() const
{
    // The date appears once: as the title when that is asked for, otherwise here below the file
    // name.
    if (m_showDateAsTitle || !m_proposedEventDate.isValid())
        return std::nullopt;
    LocalizedStrings *catalogue = strings();
    return KRDataToString::mediumStyleDateStringForDate(
        m_proposedEventDate, catalogue ? catalogue->currentLanguageCode() : QString());
}

bool MediaFileItem::isSelectable() const
{
    return !m_fileURL.isEmpty() || m_proposedTranscription.has_value();
}

std::optional<QString> MediaFileItem::validatedProposedFileName(const std::optional<QString> &name) const
{
    // A typed note has no file name.
    if (m_fileURL.isEmpty())
        return std::nullopt;
    const QString fileName = m_fileURL.fileName();
    if (!name)
        return fileName;
    // The stored file keeps the extension of its bytes, whatever was typed.
    QString base = *name;
    // With the file "scan.pdf" and "knee.jpg" typed, the suffix is "jpg"; 3 letters and the dot
    // are cut, and "knee" becomes "knee.pdf".
    const QString typedSuffix = QFileInfo(base).suffix();
    if (!typedSuffix.isEmpty())
        base.chop(typedSuffix.size() + 1);
    base = base.trimmed();
    // Typing only spaces or only ".jpg" leaves nothing, so the file's own name is used.
    if (base.isEmpty())
        return fileName;
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? base : base + u'.' + suffix;
}

QDateTime MediaFileItem::validatedProposedEventDate(const QDateTime &date)
{
    // The current time is read at each call, so a caller that needs one fixed date must keep the
    // result.
    return date.isValid() ? date : QDateTime::currentDateTime();
}

bool MediaFileItem::validate() const
{
    // Neither validation can fail: each corrects its value.
    validatedProposedFileName(m_proposedFileName);
    validatedProposedEventDate(m_proposedEventDate);
    return true;
}

void MediaFileItem::uploadOperationDidEndWithSuccess(bool success)
{
    const MediaFileItemDelegate::Message message =
        success ? MediaFileItemDelegate::DidUploadWithSuccess : MediaFileItemDelegate::DidUploadWithFailure;
    // The listener is looked up only after the delegate has been told, so one destroyed in the
    // delegate's handler is found to be gone.
    tell(delegate(), message);
    tell(listener(), message);
}

QUrl MediaFileItem::previewItemURL()
{
    const QUrl url = isCorvanFreeTextType() ? freeTextURL() : m_fileURL;
    if (url.isEmpty())
        return url;
    // Without a data layer or a blob manager there is no cache to ask, and the URL is returned as
    // it is.
    BlobManager *blobs = DataLayerSource::sharedInstance()
                             ? DataLayerSource::sharedInstance()->blobManagerInstance()
                             : nullptr;
    if (!blobs || !blobs->cacheContainsURL(url))
        return url;
    // A preview never opens the cache's own file.
    const std::optional<QString> copy =
        temporaryPathByUsingPathExtension(QFileInfo(url.toLocalFile()).suffix());
    // QFile::copy doesn't overwrite, so the temporary path must not exist yet. If the copy fails
    // the result is an empty URL, not the cache's file.
    if (!copy || !QFile::copy(url.toLocalFile(), *copy))
        return {};
    return QUrl::fromLocalFile(*copy);
}

QString MediaFileItem::previewItemTitle()
{
    return previewItemURL().fileName();
}
