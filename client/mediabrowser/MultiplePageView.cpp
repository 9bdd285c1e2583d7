/*
 * Lays pages out in one column and keeps the item's size, the places of the content and the
 * printed result in step with one page layout. Rectangles are computed from m_printInfo on demand,
 * so new settings go through setPrintInfo, which recomputes the size and then moves each content
 * widget. The page count drives both size and painting, while subclasses fill the page array and
 * supply the printable views that printing and PDF output share.
 */
#include "mediabrowser/MultiplePageView.h"

#include <QGraphicsWidget>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyleOptionGraphicsItem>
#include <QtDebug>

#include <cmath>

MultiplePageView::MultiplePageView(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
    setPrintInfo(sharedPrintInfo());
}

MultiplePageView::~MultiplePageView() = default;

QPageLayout MultiplePageView::sharedPrintInfo()
{
    const QPageSize paper(QLocale().measurementSystem() == QLocale::MetricSystem ? QPageSize::A4
                                                                                 : QPageSize::Letter);
    return QPageLayout(paper, QPageLayout::Portrait, QMarginsF(36, 36, 36, 36), QPageLayout::Point);
}

void MultiplePageView::setPrintInfo(const QPageLayout &printInfo)
{
    if (!printInfo.isValid())
        return;
    m_printInfo = printInfo;
    m_printInfo.setUnits(QPageLayout::Point);
    updateFrame();
    updatePageFrames();
    update();
}

QRectF MultiplePageView::pageRectForPageNumber(quint64 page) const
{
    const QSizeF paper = m_printInfo.fullRectPoints().size();
    return QRectF(0, double(page) * (paper.height() + pageSeparatorHeight), paper.width(), paper.height());
}

QRectF MultiplePageView::documentRectForPageNumber(quint64 page) const
{
    const QRectF sheet = pageRectForPageNumber(page);
    const QSizeF area = m_printInfo.paintRectPoints().size();
    // Centring uses only the size of the printable area, so unequal margins are evened out:
    // Letter, 612 wide, with side margins of 36 and 72 leaves 504, placed 54 from the left.
    return QRectF(sheet.x() + std::floor((sheet.width() - area.width()) / 2),
                  sheet.y() + std::floor((sheet.height() - area.height()) / 2), area.width(), area.height());
}

void MultiplePageView::setNumberOfPages(quint64 count)
{
    // Both loops end only because the virtual addPage and removePage change m_numberOfPages; an
    // override has to do the same. A count of 0 stops at one page when pages exist.
    while (m_numberOfPages < count)
        addPage();
    while (m_numberOfPages > count && m_numberOfPages > 1)
        removePage();
}

void MultiplePageView::addPage()
{
    ++m_numberOfPages;
    qWarning() << "The subclass on MutliplePageView needs to override the addPage method for docRectForPage"
               << documentRectForPageNumber(m_numberOfPages - 1);
}

void MultiplePageView::removePage()
{
    if (m_numberOfPages <= 1)
        return;
    --m_numberOfPages;
    updateFrame();
}

void MultiplePageView::setNumberOfCells(quint64 count)
{
    m_numberOfCells = count;
}

void MultiplePageView::flushView()
{
    setNumberOfPages(1);
}

PrintableLayoutMultipageView MultiplePageView::printableLayoutMultipageView() const
{
    return {};
}

void MultiplePageView::updateFrame()
{
    // Three Letter pages give 3 * 792 + 2 * 7 = 2390 points; the gap counts only between pages.
    const QSizeF paper = m_printInfo.fullRectPoints().size();
    const double n = double(m_numberOfPages);
    const QSizeF size(paper.width(), n * paper.height() + (n > 1 ? (n - 1) * pageSeparatorHeight : 0));
    if (size != m_size) {
        // The scene must hear of the change while boundingRect still returns the old m_size.
        prepareGeometryChange();
        m_size = size;
        emit frameChanged();
    }
    update();
}

void MultiplePageView::updatePageFrames()
{
    for (qsizetype index = 0; index < m_pageArray.size(); ++index)
        m_pageArray[index]->setGeometry(documentRectForPageNumber(quint64(index)));
}

QRectF MultiplePageView::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

void MultiplePageView::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QRectF dirty = option ? option->exposedRect : boundingRect();
    const bool toScreen = painter->device() && painter->device()->devType() == QInternal::Widget;
    for (quint64 page = 0; page < m_numberOfPages; ++page) {
        const QRectF sheet = pageRectForPageNumber(page);
        if (!sheet.intersects(dirty))
            continue;
        painter->fillRect(sheet, Qt::white);
        if (toScreen) {
            // Width 0 is a cosmetic pen, one pixel wide at any zoom; a printer gets the sheet
            // without this edge.
            painter->setPen(QPen(Qt::darkGray, 0));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(sheet);
        }
    }
}

void MultiplePageView::print(QWidget *window)
{
    QPrinter printer(QPrinter::HighResolution);
    // The dialog starts from the stack's layout; what is picked there applies to this print and is
    // not copied back to m_printInfo.
    printer.setPageLayout(m_printInfo);
    QPrintDialog dialog(&printer, window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printPages(printer);
}

bool MultiplePageView::printPages(QPrinter &printer) const
{
    return printableLayoutMultipageView().render(printer);
}

QByteArray MultiplePageView::pdfDataFromPages() const
{
    return printableLayoutMultipageView().pdfData(m_printInfo);
}

void MultiplePageView::runPageLayout(QWidget *window)
{
    auto *printer = new QPrinter(QPrinter::HighResolution);
    printer->setPageLayout(m_printInfo);
    auto *dialog = new QPageSetupDialog(printer, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The connection's context is the dialog, so the handler also runs after the view has gone and
    // still deletes the printer; the guarded pointer tells whether anyone is left to take the
    // settings.
    QPointer<MultiplePageView> self(this);
    connect(dialog, &QDialog::finished, dialog, [self, printer](int) {
        // Whatever the answer, the printer holds the settings to apply.
        if (self)
            self->setPrintInfo(printer->pageLayout());
        delete printer;
    });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}
