/*
 * Keeps one document widget centred and magnifies it by resizing it. The zoom steps, new limits
 * and pinch events all end in setMagnification, which clamps the factor, resizes the document from
 * the base size stored by setDocumentView and then emits the change.
 */
#include "ui/CenteringScrollView.h"

#include <QLoggingCategory>
#include <QNativeGestureEvent>

#include <algorithm>

// Developer diagnostics of live magnification, off unless enabled by a
// logging rule.
Q_LOGGING_CATEGORY(lcMagnification, "corvan.ui.magnification", QtInfoMsg)

CenteringScrollView::CenteringScrollView(QWidget *parent)
    : QScrollArea(parent)
{
    // The scroll area keeps a smaller document in the middle, also while the
    // view is resized; a larger one keeps its scroll position.
    setAlignment(Qt::AlignCenter);
    setWidgetResizable(false);
    // Pages sit on the darker backdrop that document viewers use.
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void CenteringScrollView::setDocumentView(QWidget *document)
{
    // The base size belongs to magnification 1.0. Without a document it becomes an invalid QSize,
    // which setMagnification tests for.
    if (document != nullptr)
        m_documentSize = document->testAttribute(Qt::WA_Resized) ? document->size() : document->sizeHint();
    else
        m_documentSize = QSize();
    setWidget(document);
    if (document != nullptr)
        document->resize((QSizeF(m_documentSize) * m_magnification).toSize());
}

void CenteringScrollView::setMagnification(double magnification)
{
    const double clamped = std::clamp(magnification, m_minMagnification, m_maxMagnification);
    // Compared after clamping, so a zoom step at a limit neither resizes nor emits.
    if (clamped == m_magnification)
        return;
    m_magnification = clamped;
    // Scaled from the base size, not the current one, so rounding does not add up: a base of
    // 100x200 gives 150x300 at 1.5 and exactly 100x200 again at 1.0.
    if (QWidget *document = widget(); document != nullptr && m_documentSize.isValid())
        document->resize((QSizeF(m_documentSize) * m_magnification).toSize());
    emit magnificationChanged(m_magnification);
}

void CenteringScrollView::setMagnificationLimits(double minimum, double maximum)
{
    m_minMagnification = minimum;
    // std::clamp needs minimum <= maximum; limits of 2 and 1 become 2 and 2.
    m_maxMagnification = std::max(minimum, maximum);
    setMagnification(m_magnification);
}

void CenteringScrollView::zoomIn()
{
    setMagnification(std::min(m_magnification * 1.1, m_maxMagnification));
}

void CenteringScrollView::zoomOut()
{
    setMagnification(std::max(m_magnification * 0.9, m_minMagnification));
}

bool CenteringScrollView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            qCDebug(lcMagnification) << "mag is" << gesture->value();
            qCDebug(lcMagnification) << "before: magnification =" << m_magnification;
            // The gesture's value is a relative change: 0.05 at magnification 2.0 gives 2.1.
            setMagnification(m_magnification * (1.0 + gesture->value()));
            qCDebug(lcMagnification) << "after:  magnification =" << m_magnification;
            return true;
        }
        if (gesture->gestureType() == Qt::EndNativeGesture) {
            qCDebug(lcMagnification) << "didEndLiveMagnify";
            return true;
        }
    }
    return QScrollArea::viewportEvent(event);
}
