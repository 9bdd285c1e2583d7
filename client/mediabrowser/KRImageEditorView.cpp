#include "mediabrowser/KRImageEditorView.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QWheelEvent>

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
    m_offset = QPointF();
    m_zoomFactor = calculatedZoomToFitFactor();
    emit zoomFactorChanged(m_zoomFactor);
    update();
}

void KRImageEditorView::setZoomFactor(double zoom)
{
    if (zoom <= 0)
        return;
    const QPointF middle(width() / 2.0, height() / 2.0);
    const QPointF kept = m_image.isNull() ? QPointF() : viewToImage(middle);
    m_fitting = false;
    m_zoomFactor = zoom;
    if (!m_image.isNull()) {
        // The centred frame at the new zoom, moved so that the kept image
        // point lies in the middle again.
        const QSizeF size(m_image.width() * zoom, m_image.height() * zoom);
        const QPointF centredOrigin((width() - size.width()) / 2.0, (height() - size.height()) / 2.0);
        m_offset = clampedOffset(middle - kept * zoom - centredOrigin);
    }
    emit zoomFactorChanged(zoom);
    update();
}

void KRImageEditorView::setPanOffset(const QPointF &offset)
{
    m_offset = clampedOffset(offset);
    update();
}

QPointF KRImageEditorView::clampedOffset(const QPointF &offset) const
{
    // Along each direction the picture may move only as far as it is larger
    // than the view: never off the view, never away from its middle when it
    // fits.
    const double spareX = std::max(0.0, (m_image.width() * m_zoomFactor - width()) / 2.0);
    const double spareY = std::max(0.0, (m_image.height() * m_zoomFactor - height()) / 2.0);
    return {std::clamp(offset.x(), -spareX, spareX), std::clamp(offset.y(), -spareY, spareY)};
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
    return QRectF(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0) + m_offset, size);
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
    m_offset = clampedOffset(m_offset);
    if (m_fitting) {
        m_zoomFactor = calculatedZoomToFitFactor();
        emit zoomFactorChanged(m_zoomFactor);
    }
}

void KRImageEditorView::mousePressEvent(QMouseEvent *event)
{
    if (m_toolMode == Move && !m_image.isNull() && event->button() == Qt::LeftButton) {
        m_panning = true;
        m_panStart = event->position();
        m_panOffsetAtStart = m_offset;
        setCursor(Qt::ClosedHandCursor);
        return;
    }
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
    if (m_panning) {
        setPanOffset(m_panOffsetAtStart + event->position() - m_panStart);
        return;
    }
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    setSelection(QRectF(m_dragStart, viewToImage(event->position())).toAlignedRect());
}

void KRImageEditorView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_panning) {
        m_panning = false;
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (!m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    setSelection(QRectF(m_dragStart, viewToImage(event->position())).toAlignedRect());
}

void KRImageEditorView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // A notch of the wheel is a tenth of the zoom's step.
        emit magnified(event->angleDelta().y() / 1200.0);
        event->accept();
        return;
    }
    const QPoint pixels = event->pixelDelta();
    setPanOffset(m_offset + (pixels.isNull() ? QPointF(event->angleDelta()) / 3.0 : QPointF(pixels)));
    event->accept();
}

bool KRImageEditorView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            emit magnified(double(float(gesture->value())));
            return true;
        }
    }
    return QWidget::event(event);
}
