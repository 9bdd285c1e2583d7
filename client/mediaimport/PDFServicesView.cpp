/*
 * Shows one PDF page at a time, centred and scaled to fit, and turns pages from the keyboard.
 * setDocument and goToPage move the page index, schedule a repaint and emit pageChanged. Painting
 * takes its frame from pageRectInView and reuses the last rendered image while page index and
 * pixel size stay the same. An index of -1 means there is nothing to show; zero or more implies a
 * document is set.
 */
#include "mediaimport/PDFServicesView.h"

#include "media/MediaPDFDocument.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr double PageMargin = 10.0;
}

PDFServicesView::PDFServicesView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(240, 300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

PDFServicesView::~PDFServicesView() = default;

void PDFServicesView::setDocument(const std::shared_ptr<MediaPDFDocument> &document)
{
    m_document = document;
    m_rendered = QImage();
    // Old and new document may both show page 0 at the same size; -1 matches no page, so the next
    // paint renders afresh.
    m_renderedIndex = -1;
    m_pageIndex = document && document->pageCount() > 0 ? 0 : -1;
    update();
    emit pageChanged();
}

int PDFServicesView::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

void PDFServicesView::goToPage(int index)
{
    // The End key asks for page -1 when there are no pages, and is turned away here.
    if (index < 0 || index >= pageCount() || index == m_pageIndex)
        return;
    m_pageIndex = index;
    update();
    emit pageChanged();
}

void PDFServicesView::goToPreviousPage()
{
    if (canGoToPreviousPage())
        goToPage(m_pageIndex - 1);
}

void PDFServicesView::goToNextPage()
{
    if (canGoToNextPage())
        goToPage(m_pageIndex + 1);
}

QRectF PDFServicesView::pageRectInView() const
{
    if (m_pageIndex < 0)
        return QRectF();
    const QSizeF page = m_document->pageSize(m_pageIndex);
    if (page.isEmpty())
        return QRectF();
    // The tighter side decides: a 600 by 800 page in a 620 by 420 view gives min(600/600, 400/800)
    // = 0.5, shown at 300 by 400. The zero bound keeps a view smaller than its margins from a
    // negative scale.
    const double scale = std::max(0.0, std::min((width() - 2 * PageMargin) / page.width(),
                                                (height() - 2 * PageMargin) / page.height()));
    const QSizeF shown = page * scale;
    return QRectF(QPointF((width() - shown.width()) / 2.0, (height() - shown.height()) / 2.0), shown);
}

void PDFServicesView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window).darker(110));
    const QRectF frame = pageRectInView();
    if (frame.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize wanted = (frame.size() * ratio).toSize();
    // A page 600 points wide in a 300 wide frame at ratio 2 wants 600 pixels, so it renders at 72
    // dots per inch.
    if (m_renderedIndex != m_pageIndex || m_renderedSize != wanted) {
        // Drawn once per page and size: Poppler at the resolution that fills
        // the frame.
        const double dotsPerInch = 72.0 * wanted.width() / m_document->pageSize(m_pageIndex).width();
        m_rendered = m_document->renderPage(m_pageIndex, dotsPerInch);
        m_rendered.setDevicePixelRatio(ratio);
        m_renderedIndex = m_pageIndex;
        m_renderedSize = wanted;
    }
    // Paper stays white in the dark appearance, as it prints.
    painter.fillRect(frame, Qt::white);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(frame, m_rendered);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame.adjusted(-0.5, -0.5, 0.5, 0.5));
}

void PDFServicesView::keyPressEvent(QKeyEvent *event)
{
    if (event->text() == QStringLiteral(" ")) {
        emit spacebarPressed();
        return;
    }
    switch (event->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Down:
        goToNextPage();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
    case Qt::Key_Up:
        goToPreviousPage();
        return;
    case Qt::Key_Home:
        goToPage(0);
        return;
    case Qt::Key_End:
        goToPage(pageCount() - 1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
