#pragma once

#include "mediabrowser/PrintableLayoutView.h"

#include <QByteArray>
#include <QList>
#include <QPageLayout>

#include <optional>

class QPagedPaintDevice;

// What a page stack prints: its printable pages in order, each drawn in the
// imageable area of one sheet of the page settings.
class PrintableLayoutMultipageView
{
public:
    // A page without a size is ignored.
    void addPage(const PrintableLayoutView &page);
    const QList<PrintableLayoutView> &pages() const { return m_pages; }
    // The pages as printing numbers them, from 1; none beyond the count.
    std::optional<PrintableLayoutView> page(int number) const;

    // Draws every page on the device (a printer or a PDF writer already set
    // to the layout); false when the device cannot be painted or a new
    // sheet cannot be started.
    bool render(QPagedPaintDevice &device) const;
    // The pages as one PDF document of the layout; empty when none can be
    // made.
    QByteArray pdfData(const QPageLayout &layout) const;

private:
    QList<PrintableLayoutView> m_pages;
};
