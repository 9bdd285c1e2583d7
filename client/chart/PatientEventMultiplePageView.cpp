/*
 * Lays out patient events as printout pages and turns those pages into a PDF file or a print job.
 * One manager loads an event at a time and its pages are appended to a flat list, while a parallel
 * list of slots remembers each event's result and page count for removal and new layouts. Writing
 * has two passes: Qt draws every page, then qpdf sets the original page of each PDF event into the
 * body left for it. Printing goes through such a PDF, held in a temporary file.
 */
#include "chart/PatientEventMultiplePageView.h"

#include "uistrings/CorvanStringAdditions.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <poppler-qt6.h>
#ifndef POINTERHOLDER_TRANSITION
// Must stand before the qpdf headers, which read it when they are included; the code below takes
// qpdf buffers as std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4
#endif
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <map>
#include <memory>

PatientEventMultiplePageView::PatientEventMultiplePageView(CorvanQueries *queries, BlobManager *blobManager,
                                                           const QPageLayout &printInfo)
    : m_manager(queries, blobManager)
    , m_printInfo(printInfo)
{ }

PatientEventMultiplePageView::~PatientEventMultiplePageView()
{
    // The page copies are patient data: they go with the document.
    for (const QString &path : std::as_const(m_temporaryFiles))
        QFile::remove(path);
}

// The margins are 36 points, half an inch, on each side: Letter, 612 by 792 points, leaves 540 by
// 720 for printing.
QPageLayout PatientEventMultiplePageView::sharedPrintInfo()
{
    const bool inches = QLocale::system().measurementSystem() != QLocale::MetricSystem;
    return QPageLayout(QPageSize(inches ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(36, 36, 36, 36), QPageLayout::Point);
}

QSizeF PatientEventMultiplePageView::printableSize() const
{
    return m_printInfo.paintRect(QPageLayout::Point).size();
}

// Page breaks depend on the printable size, so every event is laid out again from its stored
// result instead of its old pages being kept.
void PatientEventMultiplePageView::setPrintInfo(const QPageLayout &printInfo)
{
    m_printInfo = printInfo;
    // Copied first, because flushView empties m_slots and the loop below fills it anew.
    const QList<Slot> events = m_slots;
    flushView();
    for (const Slot &slot : events)
        if (slot.result)
            addPagesForTableViewDataResult(*slot.result);
}

// An event without a row ID is refused before anything is loaded. On false the page list is as it
// was.
bool PatientEventMultiplePageView::addPagesForPatientEvent(const CorvanPatientEvent &event)
{
    if (!event.rowID || !m_manager.loadWithPatientEvent(event))
        return false;
    return appendLoadedPages();
}

bool PatientEventMultiplePageView::addPagesForTableViewDataResult(
    const CorvanPatientEventTableViewDataResult &result)
{
    if (!result.patientEvent.rowID || !m_manager.loadWithTableViewDataResult(result))
        return false;
    return appendLoadedPages();
}

// Expects the manager to have just loaded an event. Pages and slot are appended together, so the
// page counts of the slots add up to the length of m_pages, which removePage relies on.
bool PatientEventMultiplePageView::appendLoadedPages()
{
    const QList<PatientEventPrintoutPage> pages = m_manager.pagesForPrintableSize(printableSize());
    if (pages.isEmpty())
        return false;
    // Noted per event, since the manager goes on to load the next one; the pages refer to this
    // file until the document is written.
    if (!m_manager.pdfPagePath().isEmpty())
        m_temporaryFiles << m_manager.pdfPagePath();
    m_pages << pages;
    m_slots.append({m_manager.fetchedPatientEventTableViewDataResult(), int(pages.size())});
    return true;
}

// Stops at the first event that fails; the pages of the events before it stay in the list.
bool PatientEventMultiplePageView::addPagesForCorvanPatientEvents(const QList<CorvanPatientEvent> &events)
{
    if (events.isEmpty())
        return false;
    for (const CorvanPatientEvent &event : events)
        if (!addPagesForPatientEvent(event))
            return false;
    return true;
}

// Removes the last event with all its pages, not a single sheet: after events of 2 and 3 pages,
// one call leaves 2.
void PatientEventMultiplePageView::removePage()
{
    if (m_slots.isEmpty())
        return;
    const Slot last = m_slots.takeLast();
    m_pages.resize(m_pages.size() - last.pageCount);
}

// Only the lists are emptied; the page copies on disk stay until the destructor removes them.
void PatientEventMultiplePageView::flushView()
{
    m_slots.clear();
    m_pages.clear();
}

// The file belongs to the caller, who has to remove it, as printPages does.
std::optional<QString> PatientEventMultiplePageView::pdfDocumentFromPages() const
{
    const std::optional<QString> path =
        CorvanStringAdditions::temporaryPathByUsingPathExtension(QStringLiteral("pdf"));
    if (!path || !writePDF(m_pages, m_printInfo, *path))
        return std::nullopt;
    return path;
}

namespace {

// Links a page of the drawn document to the event page whose PDF belongs on it. The page pointer
// is borrowed from the list given to writePDF and is valid only during that call.
struct HistoryPDFPlacement
{
    int pageIndex = 0;
    const PatientEventPrintoutPage *page = nullptr;
    QRectF rect; // points, origin at the paper's top left
};

// Places each PDF-page event's own page into its body on the drawn document.
bool placeHistoryPDFPages(const QByteArray &drawn, const QList<HistoryPDFPlacement> &placements,
                          double paperHeight, QByteArray *out, QString *errorMessage)
{
    // qpdf reports damaged or unreadable input by throwing; the handler below turns that into
    // false and a message.
    try {
        QPDF document;
        // qpdf reads from this memory without copying it, so the drawn bytes must outlive the
        // document.
        document.processMemoryFile("history", drawn.constData(), size_t(drawn.size()));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        // The sources stay open until the document is written: their page
        // contents are copied then.
        std::map<QString, std::unique_ptr<QPDF>> sources;
        int serial = 0;
        for (const HistoryPDFPlacement &placement : placements) {
            if (placement.pageIndex >= int(pages.size()))
                return false;
            // Each source file is opened once, however many placements use it.
            std::unique_ptr<QPDF> &source = sources[placement.page->pdfPagePath];
            if (!source) {
                source = std::make_unique<QPDF>();
                source->processFile(QFile::encodeName(placement.page->pdfPagePath).constData());
            }
            std::vector<QPDFPageObjectHelper> sourcePages = QPDFPageDocumentHelper(*source).getAllPages();
            if (sourcePages.empty())
                return false;
            QPDFPageObjectHelper sourcePage = sourcePages.front();
            // Set in memory only, and before the form is made, because the form takes the page's
            // rotation into its own matrix.
            sourcePage.getObjectHandle().replaceKey(
                "/Rotate", QPDFObjectHandle::newInteger(placement.page->pdfRotation));
            // The form belongs to the source document and has to be copied before the target may
            // refer to it.
            QPDFObjectHandle form = document.copyForeignObject(sourcePage.getFormXObjectForPage(true));

            QPDFPageObjectHelper target = pages[size_t(placement.pageIndex)];
            // Asks for a copy when the resources are shared, so that the new entry does not show
            // up on other pages.
            QPDFObjectHandle resources = target.getAttribute("/Resources", true);
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                target.getObjectHandle().replaceKey("/Resources", resources);
            }
            QPDFObjectHandle xobjects = resources.getKey("/XObject");
            if (!xobjects.isDictionary()) {
                xobjects = QPDFObjectHandle::newDictionary();
                resources.replaceKey("/XObject", xobjects);
            }
            std::string name;
            // The serial runs on across all placements, and names already taken on the page are
            // skipped.
            do
                name = "/HistoryPage" + std::to_string(++serial);
            while (xobjects.hasKey(name));
            xobjects.replaceKey(name, form);
            const QRectF &r = placement.rect;
            // PDF measures upwards from the bottom edge, the rectangle downwards from the top. On
            // paper 842 points high, top 100 and bottom 700 become 742 and 142.
            const QPDFObjectHandle::Rectangle rect(r.left(), paperHeight - r.bottom(), r.right(),
                                                   paperHeight - r.top());
            // Returns only the drawing operators, scaled up or down to fit the rectangle; they
            // take effect once added to the contents below.
            const std::string place = target.placeFormXObject(form, name, rect, true, true, true);
            // The drawn contents may leave their graphics state changed:
            // they are enclosed before the page is placed after them.
            target.addPageContents(QPDFObjectHandle::newStream(&document, "q\n"), true);
            target.addPageContents(QPDFObjectHandle::newStream(&document, "\nQ\nq\n" + place + "\nQ\n"),
                                   false);
        }
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.write();
        // Available only after write(); the bytes are copied out because the buffer ends with this
        // scope.
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        *out = QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
        return true;
    } catch (const std::exception &e) {
        if (errorMessage)
            *errorMessage = QString::fromLocal8Bit(e.what());
        return false;
    }
}

} // namespace

// Returns false for an empty list, a cancel or a failed step. Both cancel and errorMessage may be
// null, and not every failure sets a message.
bool PatientEventMultiplePageView::writePDF(const QList<PatientEventPrintoutPage> &pages,
                                            const QPageLayout &layout, const QString &path,
                                            const std::atomic_bool *cancel, QString *errorMessage)
{
    if (pages.isEmpty())
        return false;
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    const QRectF printable = layout.paintRect(QPageLayout::Point);

    QByteArray drawn;
    QList<HistoryPDFPlacement> placements;
    {
        // The inner scope ends the painter, writer and buffer before the drawn bytes are used.
        QBuffer buffer(&drawn);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one device unit equals one point, so layout rectangles serve as
        // drawing coordinates unchanged.
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("Corvan"));
        // The painter's unit is the point, its origin the paper's corner.
        writer.setPageLayout(
            QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        // Built from the same printable size that drawPage receives, so the body frame matches the
        // drawn page.
        const PatientEventPageTemplate frames = PatientEventPageTemplate::forPrintableSize(printable.size());
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (cancel && cancel->load())
                return false;
            // The writer starts with its first page open. Page i of the list is thus page i of the
            // PDF, which the placements count on.
            if (i > 0)
                writer.newPage();
            const PatientEventPrintoutPage &page = pages[i];
            PatientEventPrintoutManager::drawPage(painter, page, printable.topLeft(), printable.size());
            // The fitted rectangle is relative to the printable area and is moved to paper
            // coordinates: with 36-point margins, a corner at (0, 50) becomes (36, 86).
            if (page.isPDFPage())
                placements.append(
                    {int(i), &page,
                     PatientEventPrintoutManager::fittedPageRect(page.pdfPageSize, frames.bodyFrame)
                         .translated(printable.topLeft())});
        }
        if (!painter.end())
            return false;
    }
    QByteArray document = drawn;
    if (!placements.isEmpty()
        && !placeHistoryPDFPages(drawn, placements, paper.height(), &document, errorMessage))
        return false;
    if (cancel && cancel->load())
        return false;
    // The target is replaced only by commit(), so a cancel or a failed write leaves an earlier
    // file at that path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() || !file.commit()) {
        if (errorMessage)
            *errorMessage = file.errorString();
        return false;
    }
    return true;
}

bool PatientEventMultiplePageView::printPages(QPrinter &printer) const
{
    const std::optional<QString> path = pdfDocumentFromPages();
    if (!path)
        return false;
    // The result is kept so that the temporary file is removed whether or not printing succeeded.
    const bool printed = printPDFDocument(*path, printer);
    QFile::remove(*path);
    return printed;
}

bool PatientEventMultiplePageView::printPDFDocument(const QString &pdfPath, QPrinter &printer)
{
    // For PDF output the finished document is copied byte for byte, which keeps its text and
    // vectors instead of turning pages into images.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString target = printer.outputFileName();
        if (target.isEmpty())
            return false;
        QFile source(pdfPath);
        QSaveFile file(target);
        if (!source.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly))
            return false;
        const QByteArray bytes = source.readAll();
        return file.write(bytes) == bytes.size() && file.commit();
    }
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdfPath);
    if (!document || document->isLocked() || document->numPages() < 1)
        return false;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Caps the size of the page images: a 1200 dpi printer gets 300 dpi images, which drawImage
    // then enlarges.
    const double dpi = std::min(300, printer.resolution());
    for (int i = 0; i < document->numPages(); ++i) {
        std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page)
            return false;
        if (i > 0 && !printer.newPage())
            return false;
        const QRectF target = printer.pageLayout().paintRectPixels(printer.resolution());
        const QSizeF size = page->pageSizeF();
        // Turned when the page lies across the paper.
        const bool turn = (size.width() > size.height()) != (target.width() > target.height());
        const QImage image = page->renderToImage(dpi, dpi, -1, -1, -1, -1,
                                                 turn ? Poppler::Page::Rotate90 : Poppler::Page::Rotate0);
        if (image.isNull())
            return false;
        // Fits the image into the printable area in printer pixels, keeping its proportions: 2550
        // by 3300 in 4800 by 6300 becomes about 4800 by 6212, with 44 pixels free above and below.
        // The painter's origin is already the corner of that area, so only its size is used.
        QRectF rect(QPointF(0, 0), QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio));
        rect.moveCenter(QRectF(QPointF(0, 0), target.size()).center());
        painter.drawImage(rect, image);
    }
    return painter.end();
}
