#pragma once

#include "chart/PatientEventTableViewController_DataObjectDelegate.h"
#include "results/CorvanPatientEventTableViewDataResult.h"
#include "uilists/KRDataObject.h"
#include "uipreview/PreviewPanel.h"

#include <QDateTime>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class AttributedString;
class MetablobDataObject;
class PatientEventTableViewController_DataObject;
class QImage;

// One row of the patient history: one history event with its note media
// item (a PDF page, a recording or a typed note). Everything it shows comes
// from the history query's own row (the event, its media item and file blob,
// dictation, location, staff label and the names of the diagnoses and goods
// and services), so a change anywhere in the office re-runs the one history
// query of an open chart, never a query per row. The note's files (the page,
// its thumbnail) are fetched through the row's media item view model, fed
// from the same row.
//
// The row learns the size and rotation of a one-page PDF from the
// downloaded file once, in the background, and stores them in the blob row,
// so that later rows are measured without opening files. Main thread.
class PatientEventTableViewController_DataObject
    : public KRDataObjectOf<PatientEventTableViewController_DataObject,
                            CorvanPatientEventTableViewDataResult>,
      public PreviewItem,
      public std::enable_shared_from_this<PatientEventTableViewController_DataObject>
{
public:
    // The transcription stored for an event entered without notes.
    static const QString NoPatientEventNoteMarker; // "$no_patient_event_note$"

    PatientEventTableViewController_DataObject();
    ~PatientEventTableViewController_DataObject() override;

    static std::optional<qint64> rowIDForResult(const CorvanPatientEventTableViewDataResult &result);

    // Takes the result; keeps the note's view model while the event keeps
    // its media item, makes a new one for another media item.
    void setDataResult(std::shared_ptr<const QDResult> result) override;
    const CorvanPatientEventTableViewDataResult *patientEventTableViewDataResult() const { return result(); }

    // The note's media item view model; null without a media item.
    MetablobDataObject *noteMetablobDataObject() const { return m_noteMetablobDataObject.get(); }

    // The event record; none without a result.
    std::optional<CorvanPatientEvent> patientEvent() const;
    std::optional<qint64> rowID() const override;
    // The media item's event date on its day at 12:00 local time.
    std::optional<QDateTime> eventDate() const;
    QString dateString() const;
    QString pageNumberAndDateString() const;
    std::optional<qint32> index() const;
    // None without an event.
    std::optional<AttributedString> staffLabelAttrString() const;
    QString staffLabelString() const;
    QString locationNameString() const;
    std::optional<QString> createdString() const;
    std::optional<QString> modifiedString() const { return std::nullopt; }
    QString diagnosisButtonTitle() const;
    QString productButtonTitle() const;
    std::optional<QString> diagnosisString() const;
    std::optional<QString> productString() const;
    bool showNoteButton() const;
    QImage noteTypeImage() const;
    std::optional<QString> noteTypeComment() const;
    QUrl noteThumbnailURL() const;
    QUrl noteURL() const;
    // The media item's transcription; the marker reads "No Notes Entered".
    std::optional<QString> noteTranscription() const;
    std::optional<QString> dictationButtonTitle() const;

    // The note's kind, from the row's own media item and blob rows.
    bool hasBlob() const;
    std::optional<QString> fileType() const;
    bool isCorvanFreeTextType() const;
    bool isCorvanImageType() const;
    bool isCorvanAudioType() const;
    bool isCorvanPDFType() const;

    // Sizes of the layout, from the blob row (points).
    QSizeF fileDataBlobDimension() const;
    QSizeF rotatedFileDataBlobDimension() const;
    int pdfPageRotation() const;
    QSizeF thumbnailImageDimension() const;

    // The size of the first page's media box of a PDF file; empty for none.
    static QSizeF sizeOfPDFDocument(const QString &filePath);

    // Reads the page size and rotation of a one-page PDF note once its file
    // is downloaded, when the blob row lacks them (in the background).
    void startGeneratingNoteSizeOrRotationIfNeeded();
    // The view model's notice that the media item or its files changed.
    void metablobDataObjectDidUpdate();

    QSizeF noteSize() const { return m_noteSize; }
    void setNoteSize(const QSizeF &size);
    bool isDownloading() const { return m_isDownloading; }
    void setIsDownloading(bool downloading);
    std::optional<qint64> pageNumber() const { return m_pageNumber; }
    void setPageNumber(std::optional<qint64> pageNumber) { m_pageNumber = pageNumber; }
    double bestHeight() const { return m_bestHeight; }
    void setBestHeight(double height) { m_bestHeight = height; }
    // What the height was measured for: the row's result and the list's
    // layout (width and switches). A row measured for both needs no new
    // measurement.
    bool isMeasuredFor(quint64 layoutGeneration) const
    {
        return m_measuredGeneration == layoutGeneration && m_measuredResult == dataResult().get();
    }
    void setMeasuredFor(quint64 layoutGeneration)
    {
        m_measuredGeneration = layoutGeneration;
        m_measuredResult = dataResult().get();
    }
    PatientEventTableViewController_DataObjectDelegate *delegate() const;
    void setDelegate(PatientEventTableViewController_DataObjectDelegate *delegate);
    const QUrl &noteSizeCacheFileURL() const { return m_noteSizeCacheFileURL; }

    // The folder of rotated previews: a private folder of the user's per
    // practice; empty when it cannot be made.
    QString cacheTemporaryDirectoryPath() const;
    // The page turned by the stored rotation, written once per blob, file
    // and rotation into that folder.
    QUrl rotatedPDFFileURL() const;
    QUrl previewItemURL() override;
    QString previewItemTitle() override { return dateString(); }

    QVariant valueForKey(const QString &key) const override;

private:
    void setNoteMetablobDataObject(std::shared_ptr<MetablobDataObject> viewModel);
    QUrl cachedFileDataURL() const;

    std::shared_ptr<MetablobDataObject> m_noteMetablobDataObject;
    QMetaObject::Connection m_downloadingConnection;
    QMetaObject::Connection m_updateConnection;
    bool m_isDownloading = false;
    std::optional<qint64> m_pageNumber;
    QSizeF m_noteSize;
    double m_bestHeight = 0;
    quint64 m_measuredGeneration = 0;
    const QDResult *m_measuredResult = nullptr;
    QPointer<QObject> m_delegateObject;
    PatientEventTableViewController_DataObjectDelegate *m_delegate = nullptr;
    QUrl m_noteSizeCacheFileURL;
};
