#include "ui/ResizingPopover.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The width of the strip along each edge of the content that starts a resize.
constexpr qreal edgeStripWidth = 8;
// The margin of the popover's frame around the content.
constexpr int frameMargin = 6;

// Half-open, like the platform's point-in-rectangle test: a strip ends just
// before its far edge.
bool inside(const QPointF &point, const QRectF &rect)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top()
           && point.y() < rect.bottom();
}

} // namespace

bool ResizingPopoverDelegate::popoverShouldClose(ResizingPopover *)
{
    return true;
}

void ResizingPopoverDelegate::popoverDidClose(ResizingPopover *)
{ }

QWidget *ResizingPopoverDelegate::detachableWindowForPopover(ResizingPopover *)
{
    return nullptr;
}

void ResizingPopoverDelegate::popoverCancelPressed(ResizingPopover *popover)
{
    popover->close();
}

void ResizingPopoverDelegate::resizingPopoverDidDragMouseToSize(ResizingPopover *, const QSize &)
{ }

ResizingPopover::ResizingPopover(QWidget *parent)
    : QWidget(parent, Qt::Popup)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(frameMargin, frameMargin, frameMargin, frameMargin);
    // The popover follows the content's size, which its owner fixes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

ResizingPopover::~ResizingPopover()
{
    takeContentWidget();
}

void ResizingPopover::setDelegate(QObject *delegate)
{
    m_delegateObject = delegate;
    m_delegate = dynamic_cast<ResizingPopoverDelegate *>(delegate);
}

ResizingPopoverDelegate *ResizingPopover::delegate() const
{
    return m_delegateObject.isNull() ? nullptr : m_delegate;
}

void ResizingPopover::setContentWidget(QWidget *content)
{
    takeContentWidget();
    m_content = content;
    if (content != nullptr) {
        layout()->addWidget(content);
        content->show();
    }
}

QWidget *ResizingPopover::takeContentWidget()
{
    QWidget *content = m_content;
    m_content = nullptr;
    if (content != nullptr && content->parentWidget() == this) {
        layout()->removeWidget(content);
        content->hide();
        content->setParent(nullptr);
    }
    return content;
}

void ResizingPopover::showRelativeToRect(const QRect &rect, QWidget *view)
{
    adjustSize();
    const QPoint anchor = view->mapToGlobal(QPoint(rect.center().x(), rect.bottom() + 1));
    QRect frame(QPoint(anchor.x() - width() / 2, anchor.y()), size());
    if (const QScreen *screen = view->screen(); screen != nullptr) {
        const QRect available = screen->availableGeometry();
        // Above the rectangle when there is no room below it.
        if (frame.bottom() > available.bottom())
            frame.moveBottom(view->mapToGlobal(rect.topLeft()).y() - 1);
        frame.moveLeft(std::clamp(frame.left(), available.left(),
                                  std::max(available.left(), available.right() - frame.width())));
        frame.moveTop(std::max(frame.top(), available.top()));
    }
    move(frame.topLeft());
    show();
    // A content that opens for typing names its first field as its focus
    // proxy: the caret is there at once.
    if (!m_content.isNull() && m_content->focusProxy() != nullptr)
        m_content->setFocus(Qt::PopupFocusReason);
}

void ResizingPopover::closePopover()
{
    m_closingByOwner = true;
    close();
    m_closingByOwner = false;
}

QRectF ResizingPopover::contentFrameOnScreen() const
{
    if (m_content.isNull())
        return QRectF();
    return QRectF(m_content->mapToGlobal(QPoint(0, 0)), QSizeF(m_content->size()));
}

void ResizingPopover::updateTrackingInfo(const QPointF &mouse)
{
    const QRectF r = contentFrameOnScreen();
    m_resizeEdge = NoEdge;
    // In a corner the later test wins: the bottom and top strips take the
    // corners from the side strips.
    if (inside(mouse, QRectF(r.left(), r.top(), edgeStripWidth, r.height())))
        m_resizeEdge = LeftEdge;
    if (inside(mouse, QRectF(r.right() - edgeStripWidth, r.top(), edgeStripWidth, r.height())))
        m_resizeEdge = RightEdge;
    if (inside(mouse, QRectF(r.left(), r.top(), r.width(), edgeStripWidth)))
        m_resizeEdge = TopEdge;
    if (inside(mouse, QRectF(r.left(), r.bottom() - edgeStripWidth, r.width(), edgeStripWidth)))
        m_resizeEdge = BottomEdge;
}

void ResizingPopover::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!rect().contains(event->position().toPoint())) {
        // A click outside: the popup grabs the mouse, so it hears it first.
        close();
        return;
    }
    updateTrackingInfo(event->globalPosition());
    m_isResizing = m_resizeEdge != NoEdge;
    m_startingDragRect = contentFrameOnScreen();
    m_mayTearOff = !m_isResizing && event->button() == Qt::LeftButton;
    m_pressPosition = event->globalPosition().toPoint();
    m_pressTopLeft = pos();
}

void ResizingPopover::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    const QPointF mouse = event->globalPosition();
    if (m_isResizing) {
        const QRectF &s = m_startingDragRect;
        qreal width = s.width();
        qreal height = s.height();
        switch (m_resizeEdge) {
        case RightEdge:
            width += mouse.x() - (s.x() + s.width());
            break;
        case LeftEdge:
            width += s.x() - mouse.x();
            break;
        case TopEdge:
            height += s.y() - mouse.y();
            break;
        case BottomEdge:
            height += mouse.y() - (s.y() + s.height());
            break;
        case NoEdge:
            break;
        }
        if (ResizingPopoverDelegate *owner = delegate())
            owner->resizingPopoverDidDragMouseToSize(this, QSize(qRound(width), qRound(height)));
        return;
    }
    // Dragged by the background well past the click distance: torn off.
    if (m_mayTearOff
        && (mouse.toPoint() - m_pressPosition).manhattanLength() > 3 * QApplication::startDragDistance()) {
        m_mayTearOff = false;
        tearOff(mouse.toPoint());
    }
}

void ResizingPopover::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    m_isResizing = false;
    m_mayTearOff = false;
    m_startingDragRect = QRectF();
    updateTrackingInfo(event->globalPosition());
}

void ResizingPopover::tearOff(const QPoint &globalPosition)
{
    ResizingPopoverDelegate *owner = delegate();
    QWidget *window = owner == nullptr ? nullptr : owner->detachableWindowForPopover(this);
    if (window == nullptr)
        return;
    // The window appears where the user dropped the popover's content.
    const QPoint contentOffset = m_content.isNull() ? QPoint() : m_content->pos();
    window->move(m_pressTopLeft + (globalPosition - m_pressPosition) + contentOffset);
    window->show();
    window->raise();
    window->activateWindow();
    // Torn off counts as a close by the user, which the owner cannot refuse:
    // the content is already in the window.
    m_closingByOwner = true;
    close();
    m_closingByOwner = false;
}

void ResizingPopover::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        if (ResizingPopoverDelegate *owner = delegate())
            owner->popoverCancelPressed(this);
        else
            close();
        return;
    }
    // Return presses the content's default button, as in a dialog: a popover
    // is no dialog, so Qt would let the key go unanswered. A text view keeps
    // its Return for new lines; it never passes the key on.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const QList<QPushButton *> buttons = findChildren<QPushButton *>();
        for (QPushButton *button : buttons) {
            if (button->isDefault() && button->isVisibleTo(this) && button->isEnabled()) {
                event->accept();
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void ResizingPopover::closeEvent(QCloseEvent *event)
{
    ResizingPopoverDelegate *owner = delegate();
    if (!m_closingByOwner && owner != nullptr && !owner->popoverShouldClose(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

void ResizingPopover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_isResizing = false;
    m_mayTearOff = false;
    m_startingDragRect = QRectF();
    if (ResizingPopoverDelegate *owner = delegate())
        owner->popoverDidClose(this);
}

void ResizingPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
