#include "mediabrowser/KRImageEditorView.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>

KRImageEditorView::KRImageEditorView(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(200, 160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void KRImageEditorView::setDisplayedURL(const QUrl &url)
{
    if (url == m_displayedURL)
        return;
    m_displayedURL = url;
    m_image = QImage();
    if (url.isLocalFile()) {
        QImageReader reader(url.toLocalFile());
        reader.setAutoTransform(true);
        m_image = reader.read();
    }
    m_hasEdits = false;
    m_selection = QRect();
    emit displayedURLChanged();
    emit imageChanged();
    emit selectionChanged();
    zoomImageToFit();
}

void KRImageEditorView::setToolMode(ToolMode mode)
{
    m_toolMode = mode;
    if (mode != Select && !m_selection.isNull()) {
        m_selection = QRect();
        emit selectionChanged();
    }
    setCursor(mode == Select ? Qt::CrossCursor : Qt::ArrowCursor);
    update();
}

double KRImageEditorView::calculatedZoomToFitFactor() const
{
    if (m_image.isNull())
        return 1.0;
    const double margin = 20.0;
    return std::min((width() - margin) / m_image.width(), (height() - margin) / m_image.height());
}

void KRImageEditorView::zoomImageToFit()
{
    m_fitting = true;
    m_zoomFactor = calculatedZoomToFitFactor();
    emit zoomFactorChanged(m_zoomFactor);
    update();
}

void KRImageEditorView::setZoomFactor(double zoom)
{
    if (zoom <= 0)
        return;
    m_fitting = false;
    m_zoomFactor = zoom;
    emit zoomFactorChanged(zoom);
    update();
}

void KRImageEditorView::rotateByQuarterTurns(int turns)
{
    if (m_image.isNull() || turns % 4 == 0)
        return;
    m_image = m_image.transformed(QTransform().rotate(90.0 * turns));
    m_hasEdits = true;
    m_selection = QRect();
    emit imageChanged();
    emit selectionChanged();
    zoomImageToFit();
}

void KRImageEditorView::setSelection(const QRect &selection)
{
    m_selection = selection.normalized().intersected(m_image.rect());
    emit selectionChanged();
    update();
}

bool KRImageEditorView::crop()
{
    if (m_image.isNull() || m_selection.isEmpty())
        return false;
    m_image = m_image.copy(m_selection);
    m_hasEdits = true;
    m_selection = QRect();
    emit imageChanged();
    emit selectionChanged();
    zoomImageToFit();
    return true;
}

QRectF KRImageEditorView::imageRectInView() const
{
    const QSizeF size(m_image.width() * m_zoomFactor, m_image.height() * m_zoomFactor);
    return QRectF(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);
}

QPointF KRImageEditorView::viewToImage(const QPointF &point) const
{
    const QRectF frame = imageRectInView();
    return (point - frame.topLeft()) / m_zoomFactor;
}

void KRImageEditorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = imageRectInView();
    painter.drawImage(frame, m_image);
    if (!m_selection.isEmpty()) {
        const QRectF selected(frame.topLeft() + QPointF(m_selection.topLeft()) * m_zoomFactor,
                              QSizeF(m_selection.size()) * m_zoomFactor);
        // Dim what the crop would cut away.
        QPainterPath outside;
        outside.addRect(frame);
        QPainterPath inside;
        inside.addRect(selected);
        painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 110));
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        painter.drawRect(selected);
    }
}

void KRImageEditorView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_fitting) {
        m_zoomFactor = calculatedZoomToFitFactor();
        emit zoomFactorChanged(m_zoomFactor);
    }
}

void KRImageEditorView::mousePressEvent(QMouseEvent *event)
{
    if (m_toolMode != Select || m_image.isNull() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_dragStart = viewToImage(event->position());
    setSelection(QRect());
}

void KRImageEditorView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    setSelection(QRectF(m_dragStart, viewToImage(event->position())).toAlignedRect());
}

void KRImageEditorView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    setSelection(QRectF(m_dragStart, viewToImage(event->position())).toAlignedRect());
}
