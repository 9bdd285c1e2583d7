#include "ui/ResizingPopover.h"

#include "ui/MenuBarReach.h"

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

// Where a popover of that size goes for the anchor (global coordinates):
// centred below it, else above it, inside the window where it fits there,
// else inside the screen.
QRect placement(const QSize &size, const QRect &anchor, const QRect &window, const QRect &screen)
{
    QRect frame(QPoint(anchor.center().x() - size.width() / 2, anchor.bottom() + 1), size);
    const QRect horizontal = window.isValid() && size.width() <= window.width() ? window : screen;
    if (horizontal.isValid())
        frame.moveLeft(std::clamp(frame.left(), horizontal.left(),
                                  std::max(horizontal.left(), horizontal.right() + 1 - size.width())));
    // Below the anchor when there is room, else above it: in the window
    // first, then on the screen.
    bool placed = false;
    for (const QRect &bounds : {window, screen}) {
        if (!bounds.isValid())
            continue;
        if (frame.bottom() <= bounds.bottom()) {
            placed = true;
            break;
        }
        if (anchor.top() - size.height() >= bounds.top()) {
            frame.moveBottom(anchor.top() - 1);
            placed = true;
            break;
        }
    }
    if (!placed && screen.isValid())
        frame.moveTop(std::clamp(frame.top(), screen.top(),
                                 std::max(screen.top(), screen.bottom() + 1 - size.height())));
    return frame;
}

} // namespace

ResizingPopover::ResizingPopover(QWidget *parent)
    // Frameless said outright: a popup has no frame, but a platform that is
    // not told so may put one around it (offscreen: 2 points each side),
    // which the widget's own geometry never counts.
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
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
    m_hostWindow = view->window();
    m_suspended = false;
    const QRect anchor(view->mapToGlobal(rect.topLeft()), rect.size());
    const QScreen *screen = view->screen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    // The window's inside, as far as it is on the screen.
    QRect window = view->window()->geometry();
    if (available.isValid())
        window = window.intersected(available);
    const auto place = [&] {
        // setGeometry, not move: a window's move places its frame, which
        // the platform measures by its own idea of a frame, not the popup's.
        setGeometry(placement(size(), anchor, window, available));
    };
    // Polished and laid out first: the size placed is the size shown.
    ensurePolished();
    if (layout() != nullptr)
        layout()->activate();
    adjustSize();
    place();
    const QSize placed = size();
    // The keys of the menu bar under the popover work in it too.
    MenuBarReach::lendKeyedItems(this, m_hostWindow);
    show();
    // A content that settles its size only once shown.
    if (size() != placed)
        place();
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

void ResizingPopover::suspend()
{
    if (m_suspended || !isVisible())
        return;
    m_suspended = true;
    hide();
}

void ResizingPopover::resume()
{
    if (!m_suspended)
        return;
    m_suspended = false;
    // Its host may have gone meanwhile: then nothing was chosen.
    if (m_hostWindow.isNull() || !m_hostWindow->isVisible()) {
        if (ResizingPopoverDelegate *owner = delegate())
            owner->popoverCancelPressed(this);
        return;
    }
    MenuBarReach::lendKeyedItems(this, m_hostWindow);
    show();
}

ResizingPopover *ResizingPopover::holding(const QWidget *widget)
{
    return widget ? qobject_cast<ResizingPopover *>(widget->window()) : nullptr;
}

ResizingPopover::Aside::Aside(const QWidget *widget)
    : m_popover(holding(widget))
{
    if (m_popover) {
        m_window = m_popover->hostWindow();
        m_popover->suspend();
    } else if (widget) {
        m_window = widget->window();
    }
}

void ResizingPopover::Aside::resume() const
{
    if (m_popover)
        m_popover->resume();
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
        // On the menu bar of the window under the popover it opens that
        // menu, over the popover, whose field its command then acts on.
        if (MenuBarReach::openMenuAt(m_hostWindow, event->globalPosition().toPoint()))
            return;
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
    MenuBarReach::takeBackKeyedItems(this);
    m_isResizing = false;
    m_mayTearOff = false;
    m_startingDragRect = QRectF();
    if (m_suspended)
        return;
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
