/*
 * Shows one picture turned, zoomed and panned, and turns mouse drags into pans, turns, strokes,
 * selections and crops. A point passes through three spaces: the picture's pixels, the canvas (the
 * box around the turned picture) and the view, where the canvas is scaled by the zoom and moved by
 * the offset from the middle. The free angle is kept apart from the pixels and applied on drawing,
 * while quarter turns, strokes and crops rewrite the held image. Changes to zoom, angle or view
 * size must clamp the offset again before the scroll bars are set from it.
 */
#include "mediabrowser/KRImageEditorView.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

KRImageEditorView::KRImageEditorView(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(200, 160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Over the picture's edges, shown only while it is larger than the view.
    m_horizontalBar = new QScrollBar(Qt::Horizontal, this);
    m_horizontalBar->setObjectName(QStringLiteral("horizontalScrollBar"));
    m_verticalBar = new QScrollBar(Qt::Vertical, this);
    m_verticalBar->setObjectName(QStringLiteral("verticalScrollBar"));
    for (QScrollBar *bar : {m_horizontalBar, m_verticalBar}) {
        // Hidden explicitly, so that showing the view does not show them too; updateScrollBars
        // alone decides when they appear.
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, &KRImageEditorView::scrollBarMoved);
    }
}

void KRImageEditorView::setDisplayedURL(const QUrl &url)
{
    // The same address again keeps the picture with its edits; the file is not read a second time.
    if (url == m_displayedURL)
        return;
    m_displayedURL = url;
    m_image = QImage();
    // An address that is not a local file, or a file that cannot be read, leaves a null image. The
    // signals go out all the same, and the view paints only its background.
    if (url.isLocalFile()) {
        QImageReader reader(url.toLocalFile());
        // Applies the orientation stored in the file, so the pixels held here are already upright
        // and the rotation starts from zero.
        reader.setAutoTransform(true);
        m_image = reader.read();
    }
    // Each picture opens as stored: unturned, unmarked.
    m_hasEdits = false;
    m_rotation = 0.0;
    m_rotating = m_annotating = false;
    m_stroke = QPainterPath();
    m_selection = QRect();
    emit displayedURLChanged();
    emit imageChanged();
    emit selectionChanged();
    zoomImageToFit();
}

bool KRImageEditorView::hasEdits() const
{
    // Whole turns do not count: an angle of 360 or -720 leaves a remainder of 0, one of 90 does
    // not.
    return m_hasEdits || std::fmod(m_rotation, 360.0) != 0.0;
}

void KRImageEditorView::setToolMode(ToolMode mode)
{
    m_toolMode = mode;
    // A selection lives only as long as the Select tool; moving to any other tool, Crop included,
    // drops it.
    if (mode != Select && !m_selection.isNull()) {
        m_selection = QRect();
        emit selectionChanged();
    }
    setCursor(mode == Select || mode == Annotate ? Qt::CrossCursor : Qt::ArrowCursor);
    update();
}

// The size of the box around the turned picture, in picture pixels before zoom. 400 x 300 turned
// by 90 degrees gives 300 x 400, and turned by 45 degrees about 495 x 495.
QSizeF KRImageEditorView::canvasSize() const
{
    if (m_rotation == 0.0)
        return m_image.size();
    return QTransform().rotate(m_rotation).mapRect(QRectF(QPointF(), QSizeF(m_image.size()))).size();
}

QTransform KRImageEditorView::canvasTransform() const
{
    // About the picture's middle, then into the canvas's middle.
    const QSizeF canvas = canvasSize();
    // The calls apply to a point from last to first. For a 400 x 300 picture turned by 90 degrees,
    // the corner (0, 0) goes to (-200, -150), turns to (150, -200) and lands at (300, 0), the top
    // right of the 300 x 400 canvas.
    return QTransform()
        .translate(canvas.width() / 2.0, canvas.height() / 2.0)
        .rotate(m_rotation)
        .translate(-m_image.width() / 2.0, -m_image.height() / 2.0);
}

// The picture with its free angle drawn into the pixels; without an angle, the held image as it
// is. A stroke still being drawn and the selection are not part of it.
QImage KRImageEditorView::renderedImage() const
{
    if (m_image.isNull() || std::fmod(m_rotation, 360.0) == 0.0)
        return m_image;
    const QSize size = canvasSize().toSize().expandedTo(QSize(1, 1));
    const bool alpha = m_image.hasAlphaChannel();
    QImage canvas(size, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // A turned picture leaves the canvas's corners bare: they stay transparent if the picture has
    // an alpha channel and turn white otherwise.
    canvas.fill(alpha ? QColor(Qt::transparent) : QColor(Qt::white));
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    // The canvas is whole pixels; the turned picture stays in its middle.
    const QSizeF exact = canvasSize();
    painter.translate((size.width() - exact.width()) / 2.0, (size.height() - exact.height()) / 2.0);
    // The true combines this with the shift above; without it the shift would be replaced and
    // lost.
    painter.setTransform(canvasTransform(), true);
    painter.drawImage(QPointF(), m_image);
    painter.end();
    return canvas;
}

// The smaller of the two ratios, so that both sides fit with 10 points free around them. A 1000 x
// 500 canvas in a 420 x 320 view gives min(0.4, 0.6) = 0.4. Small pictures are enlarged: 100 x 100
// gives 3.0.
double KRImageEditorView::calculatedZoomToFitFactor() const
{
    if (m_image.isNull())
        return 1.0;
    const double margin = 20.0;
    const QSizeF canvas = canvasSize();
    return std::min((width() - margin) / canvas.width(), (height() - margin) / canvas.height());
}

void KRImageEditorView::zoomImageToFit()
{
    // Stays set until setZoomFactor clears it; meanwhile each resize fits the picture anew.
    m_fitting = true;
    m_offset = QPointF();
    m_zoomFactor = calculatedZoomToFitFactor();
    emit zoomFactorChanged(m_zoomFactor);
    updateScrollBars();
    update();
}

void KRImageEditorView::setZoomFactor(double zoom)
{
    if (zoom <= 0)
        return;
    const QPointF middle(width() / 2.0, height() / 2.0);
    const QRectF frame = imageRectInView();
    // The canvas point in the middle of the view, taken with the old zoom and offset, so it must
    // be read before either changes.
    const QPointF kept = m_image.isNull() ? QPointF() : (middle - frame.topLeft()) / m_zoomFactor;
    m_fitting = false;
    m_zoomFactor = zoom;
    if (!m_image.isNull()) {
        // The centred frame at the new zoom, moved so that the kept canvas
        // point lies in the middle again.
        const QSizeF size = canvasSize() * zoom;
        const QPointF centredOrigin((width() - size.width()) / 2.0, (height() - size.height()) / 2.0);
        // For a 1000 wide canvas in a 400 wide view at zoom 1 and offset 100, the kept point is
        // 400. At zoom 2 the centred origin is -800, so the offset becomes 200 - 800 + 800 = 200.
        // At zoom 0.2 the picture fits and the clamp gives 0.
        m_offset = clampedOffset(middle - kept * zoom - centredOrigin);
    }
    emit zoomFactorChanged(zoom);
    updateScrollBars();
    update();
}

void KRImageEditorView::setPanOffset(const QPointF &offset)
{
    m_offset = clampedOffset(offset);
    updateScrollBars();
    update();
}

QPointF KRImageEditorView::clampedOffset(const QPointF &offset) const
{
    // Along each direction the picture may move only as far as it is larger
    // than the view: never off the view, never away from its middle when it
    // fits.
    const QSizeF size = canvasSize() * m_zoomFactor;
    const double spareX = std::max(0.0, (size.width() - width()) / 2.0);
    const double spareY = std::max(0.0, (size.height() - height()) / 2.0);
    return {std::clamp(offset.x(), -spareX, spareX), std::clamp(offset.y(), -spareY, spareY)};
}

// A picture 1000 wide in a view 400 wide has 300 to spare on each side: the range is 0 to 600,
// offset 0 puts the value at 300, and offset 300, with the left edge in sight, puts it at 0.
void KRImageEditorView::updateScrollBars()
{
    // A bar's value is how far the part in sight lies from the picture's
    // left (top) edge; the offset moves the picture the other way.
    const QSizeF size = m_image.isNull() ? QSizeF() : canvasSize() * m_zoomFactor;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const double spareX = std::max(0.0, (size.width() - width()) / 2.0);
    const double spareY = std::max(0.0, (size.height() - height()) / 2.0);
    // An overhang of less than one pixel in all, as rounding may leave, shows no bar.
    const bool horizontal = spareX >= 0.5;
    const bool vertical = spareY >= 0.5;
    // Setting a range or value can emit valueChanged. Without this flag scrollBarMoved would write
    // the offset back, rounded and from bars only half updated.
    m_updatingBars = true;
    m_horizontalBar->setGeometry(0, height() - extent, width() - (vertical ? extent : 0), extent);
    m_horizontalBar->setRange(0, int(std::lround(2 * spareX)));
    m_horizontalBar->setPageStep(width());
    m_horizontalBar->setSingleStep(20);
    m_horizontalBar->setValue(int(std::lround(spareX - m_offset.x())));
    m_verticalBar->setGeometry(width() - extent, 0, extent, height() - (horizontal ? extent : 0));
    m_verticalBar->setRange(0, int(std::lround(2 * spareY)));
    m_verticalBar->setPageStep(height());
    m_verticalBar->setSingleStep(20);
    m_verticalBar->setValue(int(std::lround(spareY - m_offset.y())));
    m_updatingBars = false;
    m_horizontalBar->setVisible(horizontal);
    m_verticalBar->setVisible(vertical);
}

void KRImageEditorView::scrollBarMoved()
{
    if (m_updatingBars)
        return;
    const QSizeF size = canvasSize() * m_zoomFactor;
    const double spareX = std::max(0.0, (size.width() - width()) / 2.0);
    const double spareY = std::max(0.0, (size.height() - height()) / 2.0);
    // The reverse of updateScrollBars. A hidden bar means there is nothing to scroll that way, so
    // its part of the offset is 0.
    m_offset = clampedOffset(QPointF(m_horizontalBar->isVisible() ? spareX - m_horizontalBar->value() : 0.0,
                                     m_verticalBar->isVisible() ? spareY - m_verticalBar->value() : 0.0));
    update();
}

void KRImageEditorView::rotateByQuarterTurns(int turns)
{
    if (m_image.isNull() || turns % 4 == 0)
        return;
    // Turns the pixels themselves, clockwise for positive counts; any free angle stays and is
    // applied on top.
    m_image = m_image.transformed(QTransform().rotate(90.0 * turns));
    m_hasEdits = true;
    // The selection is in pixels of the image as it was before the turn and would mark another
    // place now.
    m_selection = QRect();
    emit imageChanged();
    emit selectionChanged();
    zoomImageToFit();
}

void KRImageEditorView::setRotationAngle(double degrees)
{
    if (m_image.isNull() || !std::isfinite(degrees) || degrees == m_rotation)
        return;
    m_rotation = degrees;
    emit imageChanged();
    // During a drag the zoom stays, or the picture would grow and shrink under the pointer. Only
    // the offset is clamped again, since the canvas changes size with the angle. The release then
    // fits the picture.
    if (!m_rotating)
        zoomImageToFit();
    else
        setPanOffset(m_offset);
}

// The stroke and its width are in pixels of the unturned picture, as viewToImage gives them, not
// in view points.
void KRImageEditorView::addAnnotation(const QPainterPath &stroke, double width)
{
    if (m_image.isNull() || stroke.isEmpty())
        return;
    // Drawn into the picture itself, so that later turns and crops take the
    // strokes along.
    const QImage::Format format =
        m_image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // QPainter cannot draw on every image format, indexed ones for example, so the picture is
    // first brought to one it can.
    if (m_image.format() != format)
        m_image = m_image.convertToFormat(format);
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_annotationColor, std::max(1.0, width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (stroke.length() > 0)
        painter.drawPath(stroke);
    else
        painter.drawPoint(stroke.currentPosition());
    painter.end();
    m_hasEdits = true;
    emit imageChanged();
    update();
}

void KRImageEditorView::setSelection(const QRect &selection)
{
    // A drag up or to the left gives negative sizes, hence the normalising. The cut to the
    // picture's bounds keeps crop from copying beyond its edges, and a null rectangle clears the
    // selection.
    m_selection = selection.normalized().intersected(m_image.rect());
    emit selectionChanged();
    update();
}

bool KRImageEditorView::crop()
{
    if (m_image.isNull() || m_selection.isEmpty())
        return false;
    // Cuts in the unturned pixels, so a free angle stays in force and now turns the smaller
    // picture about its own middle.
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
    const QSizeF size = canvasSize() * m_zoomFactor;
    return QRectF(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0) + m_offset, size);
}

// The way of paintEvent backwards: offset and zoom off, then the turn undone. The result may lie
// outside the picture; setSelection cuts that away, and strokes are clipped when drawn.
QPointF KRImageEditorView::viewToImage(const QPointF &point) const
{
    const QRectF frame = imageRectInView();
    return canvasTransform().inverted().map((point - frame.topLeft()) / m_zoomFactor);
}

// Since y grows downwards, angles grow clockwise, as in QTransform: 0 to the right of the middle,
// 90 below it. They jump from 180 to -180 on the left: a drag from 170 to -170 yields -340, which
// draws the same as 20.
double KRImageEditorView::angleAboutMiddle(const QPointF &point) const
{
    const QPointF middle = imageRectInView().center();
    return std::atan2(point.y() - middle.y(), point.x() - middle.x()) * 180.0 / std::numbers::pi;
}

void KRImageEditorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (m_image.isNull())
        return;
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    const QRectF frame = imageRectInView();
    painter.translate(frame.topLeft());
    painter.scale(m_zoomFactor, m_zoomFactor);
    painter.setTransform(canvasTransform(), true);
    painter.drawImage(QPointF(), m_image);
    if (!m_stroke.isEmpty()) {
        // Divided by the zoom, because the painter scales pens too: the stroke looks 3 points wide
        // at any zoom.
        painter.setPen(
            QPen(m_annotationColor, 3.0 / m_zoomFactor, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(m_stroke);
    }
    if (!m_selection.isEmpty()) {
        // Dim what the crop would cut away.
        QPainterPath outside;
        outside.addRect(QRectF(m_image.rect()));
        QPainterPath inside;
        inside.addRect(QRectF(m_selection));
        painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 110));
        painter.setPen(QPen(Qt::white, 1.0 / m_zoomFactor, Qt::DashLine));
        painter.drawRect(QRectF(m_selection));
    }
    if (m_horizontalBar->isVisible() && m_verticalBar->isVisible()) {
        // The corner between the two bars.
        painter.resetTransform();
        painter.fillRect(QRect(m_verticalBar->x(), m_horizontalBar->y(), m_verticalBar->width(),
                               m_horizontalBar->height()),
                         palette().color(QPalette::Window));
    }
}

void KRImageEditorView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_fitting) {
        m_zoomFactor = calculatedZoomToFitFactor();
        emit zoomFactorChanged(m_zoomFactor);
    }
    // A larger view leaves less to spare, so an offset that was valid before may now be too far.
    // This follows the refit, as the clamp depends on the zoom.
    m_offset = clampedOffset(m_offset);
    updateScrollBars();
}

void KRImageEditorView::mousePressEvent(QMouseEvent *event)
{
    if (m_image.isNull() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    switch (m_toolMode) {
    case Move:
        m_panning = true;
        m_panStart = event->position();
        // Moves are measured from the press, not from the last event, so a drag past the edge and
        // back brings the picture back under the pointer.
        m_panOffsetAtStart = m_offset;
        setCursor(Qt::ClosedHandCursor);
        return;
    case Rotate:
        m_rotating = true;
        m_rotationAtStart = m_rotation;
        m_pressAngle = angleAboutMiddle(event->position());
        return;
    case Annotate:
        m_annotating = true;
        m_stroke = QPainterPath(viewToImage(event->position()));
        update();
        return;
    case Select:
    case Crop:
        m_dragging = true;
        m_dragStart = viewToImage(event->position());
        setSelection(QRect());
        return;
    }
    QWidget::mousePressEvent(event);
}

void KRImageEditorView::mouseMoveEvent(QMouseEvent *event)
{
    // The flags set by the press decide, not the present tool, so a drag goes on as it began even
    // if the tool changes meanwhile.
    if (m_panning) {
        setPanOffset(m_panOffsetAtStart + event->position() - m_panStart);
    } else if (m_rotating) {
        setRotationAngle(m_rotationAtStart + angleAboutMiddle(event->position()) - m_pressAngle);
    } else if (m_annotating) {
        m_stroke.lineTo(viewToImage(event->position()));
        update();
    } else if (m_dragging) {
        setSelection(QRectF(m_dragStart, viewToImage(event->position())).toAlignedRect());
    } else {
        QWidget::mouseMoveEvent(event);
    }
}

void KRImageEditorView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_panning) {
        m_panning = false;
        setCursor(Qt::ArrowCursor);
    } else if (m_rotating) {
        // Set while m_rotating still holds, so that the angle does not fit the picture by itself.
        // The fit below is needed anyway, as an unchanged angle returns early.
        setRotationAngle(m_rotationAtStart + angleAboutMiddle(event->position()) - m_pressAngle);
        m_rotating = false;
        zoomImageToFit();
    } else if (m_annotating) {
        m_stroke.lineTo(viewToImage(event->position()));
        m_annotating = false;
        const QPainterPath stroke = m_stroke;
        // Emptied before the stroke enters the picture, so that no repaint draws it twice.
        m_stroke = QPainterPath();
        // The width seen on screen, in picture pixels: at zoom 0.5 it is 6. Above zoom 3
        // addAnnotation's minimum of 1 pixel takes over.
        addAnnotation(stroke, 3.0 / m_zoomFactor);
    } else if (m_dragging) {
        m_dragging = false;
        setSelection(QRectF(m_dragStart, viewToImage(event->position())).toAlignedRect());
        // The crop tool crops to what was dragged at once; the select tool
        // leaves it to the crop button.
        if (m_toolMode == Crop)
            crop();
    } else {
        QWidget::mouseReleaseEvent(event);
    }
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
    // Exact pixel distances are used where the device gives them; otherwise a usual wheel notch of
    // 120 moves the picture by 40 points.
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
