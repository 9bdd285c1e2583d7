/*
 * Shows one graphics item in a scrolling view and keeps the scrollable area equal to that item's
 * bounds. Every change of zoom, whether from a step, a pinch or a moved bound, goes through
 * setZoomValue, which clamps, applies and announces it. The area is worked out again when the
 * document is set and when a page stack reports a new frame.
 */
#include "mediabrowser/ScalingScrollView.h"

#include "mediabrowser/MultiplePageView.h"

#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QNativeGestureEvent>

#include <algorithm>

ScalingScrollView::ScalingScrollView(QWidget *parent)
    : QGraphicsView(parent)
{
    // A document smaller than the view sits in its middle; the view keeps
    // the middle of what is seen when the zoom changes.
    setAlignment(Qt::AlignCenter);
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setDragMode(QGraphicsView::NoDrag);
    setBackgroundBrush(QColor(128, 128, 128));
    setFrameShape(QFrame::NoFrame);
}

ScalingScrollView::~ScalingScrollView() = default;

void ScalingScrollView::setDocumentView(QGraphicsObject *document)
{
    // The former document's connection goes first, or its size changes would keep moving the new
    // one's bounds.
    disconnect(m_documentSize);
    m_document = document;
    if (document) {
        // An item that already has a scene keeps it; otherwise the new scene, a child of this
        // view, takes ownership of the item.
        if (!document->scene()) {
            auto *scene = new QGraphicsScene(this);
            scene->addItem(document);
        }
        setScene(document->scene());
        // Only a page stack reports its size; for another kind of item, centerDocument must be
        // called after it changes size.
        if (auto *pages = qobject_cast<MultiplePageView *>(document))
            m_documentSize =
                connect(pages, &MultiplePageView::frameChanged, this, &ScalingScrollView::centerDocument);
    } else {
        setScene(nullptr);
    }
    centerDocument();
}

void ScalingScrollView::centerDocument()
{
    if (!m_document || !scene())
        return;
    // The scene is exactly the document: nothing to scroll to around it.
    const QRectF bounds = m_document->mapRectToScene(m_document->boundingRect());
    // Both rectangles are set: a scene's automatic one grows but never shrinks, and a view's own,
    // once set, no longer follows the scene's.
    scene()->setSceneRect(bounds);
    setSceneRect(bounds);
}

void ScalingScrollView::setZoomValue(double value)
{
    // The upper bound is applied last, so it wins if the two ever cross. By default 5 becomes 3
    // and 0.05 becomes 0.1.
    value = std::min(std::max(value, m_minZoomValue), m_maxZoomValue);
    if (value == m_zoomValue)
        return;
    // Stored before the signal, so that a receiver reading zoomValue sees the new value. The
    // transform is replaced, not multiplied, so rounding does not pile up over many steps.
    m_zoomValue = value;
    setTransform(QTransform::fromScale(value, value));
    emit zoomValueChanged(value);
}

void ScalingScrollView::setMinZoomValue(double value)
{
    // Raising the bound to 0.5 at a zoom of 0.4 moves the zoom to 0.5; lowering it again does not
    // bring 0.4 back.
    m_minZoomValue = value;
    setZoomValue(m_zoomValue);
}

void ScalingScrollView::setMaxZoomValue(double value)
{
    m_maxZoomValue = value;
    setZoomValue(m_zoomValue);
}

bool ScalingScrollView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        // A pinch arrives as many small steps, each added to the zoom: 0.05 at 1.0 gives 1.05.
        // Other gestures go on to the base class.
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            magnify(gesture->value());
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
}
