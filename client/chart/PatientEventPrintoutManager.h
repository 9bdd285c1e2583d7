#pragma once

#include "chart/PatientEventPageTemplate.h"
#include "chart/PatientEventPrintoutPage.h"
#include "results/CorvanPatientEventTableViewDataResult.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <utility>

class BlobManager;
class CorvanQueries;
class LocalizedStrings;
class QPainter;

// Turns one history event into its printed pages: a PDF page prints as that
// page scaled into the page body, anything else (a recording, a typed note)
// as its transcription split over as many text pages as it needs. Every page
// carries the date, staff and location header, the creation line and a
// separator; text that needs several pages gets "1 of 3" footers.
//
// Each load overwrites the state of the previous one, so events are
// prepared one at a time. Main thread (the fetches use the main session);
// drawing a page is safe on any thread.
class PatientEventPrintoutManager
{
public:
    PatientEventPrintoutManager(CorvanQueries *queries, BlobManager *blobManager);

    // The event of that row ID fetched with its history row; false when the
    // fetch fails or the event's PDF page cannot be read.
    bool loadWithPatientEvent(const CorvanPatientEvent &event);
    // The history row as the history list already holds it (no fetch).
    bool loadWithTableViewDataResult(const CorvanPatientEventTableViewDataResult &result);

    const std::optional<CorvanPatientEventTableViewDataResult> &fetchedPatientEventTableViewDataResult() const
    {
        return m_result;
    }
    // The one-page file of the loaded PDF event (a copy of the blob), empty
    // for text events.
    const QString &pdfPagePath() const { return m_pdfPagePath; }

    QString dateStaffLocationString() const;
    std::optional<QString> createdModifiedString() const;
    QString transcriptionString() const;

    // The pages of the loaded event for pages of that printable size; none
    // without a loaded event.
    QList<PatientEventPrintoutPage> pagesForPrintableSize(const QSizeF &size) const;

    // The character ranges (start, length) of the text that each page body
    // of that size holds: contiguous, in order, covering the text; an empty
    // text gives one empty range. A body too low for one line still takes
    // one line per page, so the split always ends.
    static QList<std::pair<int, int>>
    clippedRangesInTextContainersOfSize(const QSizeF &size, const QString &text,
                                        const TextFieldAdditions::TextAttributes &attributes);
    // The same with the body attributes of the page template (main thread).
    static QList<std::pair<int, int>> clippedRangesInTextContainersOfSize(const QSizeF &size,
                                                                          const QString &text);

    // Draws the page into the painter's printable area, whose top left is at
    // origin, each text with the page's attributes for it; a PDF page's body
    // gets its frame only (the page itself is
    // placed into the document afterwards, see PatientEventMultiplePageView).
    static void drawPage(QPainter &painter, const PatientEventPrintoutPage &page, const QPointF &origin,
                         const QSizeF &printableSize);
    // The rectangle a PDF page of that size fills in the body: its aspect
    // kept, centred.
    static QRectF fittedPageRect(const QSizeF &pageSize, const QRectF &body);

private:
    bool loadPDFPage();

    CorvanQueries *m_queries = nullptr;
    BlobManager *m_blobManager = nullptr;
    LocalizedStrings *m_strings = nullptr;
    std::optional<CorvanPatientEventTableViewDataResult> m_result;
    QString m_pdfPagePath;
    int m_pdfRotation = 0;
    QSizeF m_pdfPageSize;
};
