/*
 * Collects laid-out pages in order and draws them one per sheet on a paged device, either one the
 * caller hands in or a PDF writer built in memory. The PDF path sets up its own writer and then
 * goes through the same drawing loop as a printer, so both give the same pages. The layout must be
 * set on the device before drawing begins.
 */
#include "mediabrowser/PrintableLayoutMultipageView.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

void PrintableLayoutMultipageView::addPage(const PrintableLayoutView &page)
{
    if (!page.size().isEmpty())
        m_pages << page;
}

std::optional<PrintableLayoutView> PrintableLayoutMultipageView::page(int number) const
{
    // With three pages, 1 gives m_pages[0] and 3 gives m_pages[2], while 0 and 4 give nothing.
    if (number < 1 || number > m_pages.size())
        return std::nullopt;
    return m_pages[number - 1];
}

bool PrintableLayoutMultipageView::render(QPagedPaintDevice &device) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The painter works in device pixels from the imageable area's top left;
    // the pages are laid out in points.
    const double scale = device.logicalDpiX() / 72.0;
    for (qsizetype index = 0; index < m_pages.size(); ++index) {
        // The device starts with a sheet of its own, so a new one is asked for only from the
        // second page on; asking at index 0 would leave a blank first sheet.
        if (index > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        // Saved and restored around each page, or the scale would multiply from one page to the
        // next.
        painter.save();
        painter.scale(scale, device.logicalDpiY() / 72.0);
        m_pages[index].draw(painter);
        painter.restore();
    }
    return painter.end();
}

QByteArray PrintableLayoutMultipageView::pdfData(const QPageLayout &layout) const
{
    // Without this an empty stack would still give a document, since beginning to paint on the
    // writer opens a sheet.
    if (m_pages.isEmpty())
        return {};
    QByteArray data;
    {
        // The inner block ends the writer and then the buffer before the bytes are returned.
        QBuffer buffer(&data);
        if (!buffer.open(QIODevice::WriteOnly))
            return {};
        QPdfWriter writer(&buffer);
        writer.setPageLayout(layout);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Corvan"));
        if (!render(writer))
            return {};
    }
    return data;
}
