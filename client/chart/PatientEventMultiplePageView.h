#pragma once

#include "chart/PatientEventPrintoutManager.h"

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

class QPrinter;

// Collects the printed pages of history events, in the order they are
// added, and writes them as one PDF document of vector pages: headers and
// transcriptions are drawn with QPainter into QPdfWriter (searchable text),
// and each PDF-page event's own page is then placed into its page body as a
// form XObject with qpdf, so it stays vector and searchable as well.
//
// Adding pages runs on the main thread (the events are loaded there); the
// collected pages are plain data, and writePDF may run on any thread.
class PatientEventMultiplePageView
{
public:
    PatientEventMultiplePageView(CorvanQueries *queries, BlobManager *blobManager,
                                 const QPageLayout &printInfo = sharedPrintInfo());
    ~PatientEventMultiplePageView();
    PatientEventMultiplePageView(const PatientEventMultiplePageView &) = delete;
    PatientEventMultiplePageView &operator=(const PatientEventMultiplePageView &) = delete;

    // The office's page settings: the paper of the workstation's locale
    // (Letter where inches rule, A4 elsewhere) with half-inch margins.
    static QPageLayout sharedPrintInfo();

    const QPageLayout &printInfo() const { return m_printInfo; }
    // New settings rebuild the pages of the events already added.
    void setPrintInfo(const QPageLayout &printInfo);
    // The printable area's size in points.
    QSizeF printableSize() const;

    // Appends the event's pages; false (and no page) for an event without
    // row ID or one that cannot be loaded.
    bool addPagesForPatientEvent(const CorvanPatientEvent &event);
    // The same from the history row the list already holds.
    bool addPagesForTableViewDataResult(const CorvanPatientEventTableViewDataResult &result);
    // Every event in order; false for an empty list and at the first event
    // that fails (the pages already added stay).
    bool addPagesForCorvanPatientEvents(const QList<CorvanPatientEvent> &events);
    void removePage();
    void flushView();

    const QList<PatientEventPrintoutPage> &pageArray() const { return m_pages; }
    int numberOfPages() const { return int(m_pages.size()); }

    // The pages written to a new file of the private temporary folder; none
    // when it cannot be written.
    std::optional<QString> pdfDocumentFromPages() const;

    // Writes the pages as one PDF document to the path; false when the
    // document cannot be made or written, or when cancel was set (checked
    // between pages). Safe on any thread.
    static bool writePDF(const QList<PatientEventPrintoutPage> &pages, const QPageLayout &layout,
                         const QString &path, const std::atomic_bool *cancel = nullptr,
                         QString *errorMessage = nullptr);

    // Prints the pages (see printPDFDocument).
    bool printPages(QPrinter &printer) const;
    // Prints a PDF document on the printer: a PDF printer receives the
    // document itself, the same vector pages; any other printer gets each
    // page rendered at its resolution, scaled to fit and turned to the
    // paper's orientation.
    static bool printPDFDocument(const QString &pdfPath, QPrinter &printer);

private:
    struct Slot
    {
        std::optional<CorvanPatientEventTableViewDataResult> result;
        int pageCount = 0;
    };
    bool appendLoadedPages();

    PatientEventPrintoutManager m_manager;
    QPageLayout m_printInfo;
    QList<PatientEventPrintoutPage> m_pages;
    QList<Slot> m_slots;
    QStringList m_temporaryFiles;
};
