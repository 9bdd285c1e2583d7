#pragma once

#include "chart/MediaFileItemDelegate.h"
#include "records/CorvanDiagnosis.h"
#include "records/CorvanLocation.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanProduct.h"
#include "records/CorvanStaff.h"
#include "uipreview/PreviewPanel.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

class LocalizedStrings;
class MediaFileItem;

// One entry proposed for import into a chart: a file (a PDF page, a
// recording, a picture, any document) or a typed note (text only), with the
// values proposed for the media item the import will create. The import
// panels show it in their browser (identity, version, picture, title,
// subtitle) and preview it. It writes nothing to the database itself. Main
// thread.
class MediaFileItem : public QObject, public PreviewItem
{
    Q_OBJECT
    Q_PROPERTY(quint64 imageVersion READ imageVersion NOTIFY imageVersionChanged)

public:
    explicit MediaFileItem(QObject *parent = nullptr);
    ~MediaFileItem() override;

    // --- Proposed values (each setter but staff, location, media item, user
    // information and the delegates raises imageVersion) ------------------

    bool showDateAsTitle() const { return m_showDateAsTitle; }
    void setShowDateAsTitle(bool show);
    const QUrl &fileURL() const { return m_fileURL; }
    // Stores the file and proposes its name and date: the picture's EXIF
    // capture date, else the file's creation date, else none.
    void setFileURL(const QUrl &url);
    const std::optional<QString> &proposedFileName() const { return m_proposedFileName; }
    void setProposedFileName(const std::optional<QString> &name);
    const QDateTime &proposedEventDate() const { return m_proposedEventDate; }
    void setProposedEventDate(const QDateTime &date);
    const std::optional<CorvanStaff> &proposedStaff() const { return m_proposedStaff; }
    void setProposedStaff(const std::optional<CorvanStaff> &staff) { m_proposedStaff = staff; }
    const std::optional<CorvanLocation> &proposedLocation() const { return m_proposedLocation; }
    void setProposedLocation(const std::optional<CorvanLocation> &location) { m_proposedLocation = location; }
    // None rather than an empty list.
    const std::optional<QList<CorvanDiagnosis>> &proposedCorvanDiagnoses() const
    {
        return m_proposedDiagnoses;
    }
    void setProposedCorvanDiagnoses(const std::optional<QList<CorvanDiagnosis>> &diagnoses);
    const std::optional<QList<CorvanProduct>> &proposedCorvanProducts() const { return m_proposedProducts; }
    void setProposedCorvanProducts(const std::optional<QList<CorvanProduct>> &products);
    const std::optional<QString> &proposedTranscription() const { return m_proposedTranscription; }
    void setProposedTranscription(const std::optional<QString> &transcription);
    // The media item the entry shows when it is a document already stored.
    const std::optional<CorvanMetablob> &metablob() const { return m_metablob; }
    void setMetablob(const std::optional<CorvanMetablob> &metablob) { m_metablob = metablob; }
    const QVariant &userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariant &info) { m_userInfo = info; }
    // The file is a private copy made for this item alone (a recording just
    // made), which the import removes once the entry is stored; a file the
    // user chose is never removed. A new file clears it.
    bool removesFileAfterUpload() const { return m_removesFileAfterUpload; }
    void setRemovesFileAfterUpload(bool removes) { m_removesFileAfterUpload = removes; }

    // The panel that shows the item and a second party told of the upload's
    // end; both held weakly (they must be QObjects too).
    MediaFileItemDelegate *delegate() const;
    void setDelegate(MediaFileItemDelegate *delegate);
    MediaFileItemDelegate *listener() const;
    void setListener(MediaFileItemDelegate *listener);

    // --- Browser item ---------------------------------------------------

    const QString &imageUID() const { return m_imageUID; }
    quint64 imageVersion() const { return m_imageVersion; }
    // Stores the version and tells the delegate, every time.
    void setImageVersion(quint64 version);
    // A typed note: no file, but a transcription.
    bool isCorvanFreeTextType() const;
    // A typed note's text in a new private temporary file (UTF-16 with a
    // byte-order mark, extension "txt"); empty for other items or when it
    // cannot be written.
    QUrl freeTextURL() const;
    // The document the browser shows: freeTextURL for a typed note, else
    // the file.
    QUrl imageRepresentation() const;
    // The proposed name, or the proposed date when the date is the title.
    std::optional<QString> imageTitle() const;
    std::optional<QString> imageSubtitle() const;
    bool isSelectable() const;
    // An entry for a stored document is not editable.
    bool canEdit() const { return !m_metablob.has_value(); }

    // --- Validation -------------------------------------------------------

    // The file name as stored: none for a typed note; else the name with the
    // file's own extension, trimmed, the file's name when nothing is left.
    std::optional<QString> validatedProposedFileName(const std::optional<QString> &name) const;
    // The date as stored: now when there is none.
    static QDateTime validatedProposedEventDate(const QDateTime &date);
    // Both validations succeed; the item keeps its values.
    bool validate() const;

    // --- Upload end and preview -----------------------------------------

    // Told by the panel that uploaded the item; tells the delegate, then
    // the listener.
    void uploadOperationDidEndWithSuccess(bool success);

    // The document; a file of the blob cache is copied to a private
    // temporary file first, so that a preview never opens the cache.
    QUrl previewItemURL() override;
    QString previewItemTitle() override;

signals:
    void imageVersionChanged();

private:
    void bumpVersion() { setImageVersion(m_imageVersion + 1); }
    void tell(MediaFileItemDelegate *party, MediaFileItemDelegate::Message message);
    LocalizedStrings *strings() const;

    bool m_showDateAsTitle = false;
    QUrl m_fileURL;
    std::optional<CorvanMetablob> m_metablob;
    std::optional<QString> m_proposedFileName;
    QDateTime m_proposedEventDate;
    std::optional<CorvanStaff> m_proposedStaff;
    std::optional<CorvanLocation> m_proposedLocation;
    std::optional<QList<CorvanDiagnosis>> m_proposedDiagnoses;
    std::optional<QList<CorvanProduct>> m_proposedProducts;
    std::optional<QString> m_proposedTranscription;
    QVariant m_userInfo;
    bool m_removesFileAfterUpload = false;
    QPointer<QObject> m_delegateObject;
    MediaFileItemDelegate *m_delegate = nullptr;
    QPointer<QObject> m_listenerObject;
    MediaFileItemDelegate *m_listener = nullptr;
    QString m_imageUID;
    quint64 m_imageVersion = 1;
};
