#include "ui/ScreenFitting.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace ScreenFitting {

namespace {
QMargins marginsOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

// Puts start (of a span of length) so that the span is centred on centre,
// inside [low, high) as far as it fits, at low where it does not.
int centredWithin(int centre, int length, int low, int high)
{
    return std::max(low, std::min(centre - length / 2, high - length));
}
} // namespace

QMargins frameMargins(const QWidget *window, const QWidget *like)
{
    // While the window manager is still framing a window just mapped, its
    // frame can be reported at its old place around the new geometry: such
    // a frame is not taken.
    const auto plausible = [](const QMargins &margins) {
        return !margins.isNull()
               && std::min({margins.left(), margins.top(), margins.right(), margins.bottom()}) >= 0
               && std::max({margins.left(), margins.top(), margins.right(), margins.bottom()}) <= 64;
    };
    if (const QMargins own = marginsOf(window); plausible(own))
        return own;
    const QMargins theirs = like ? marginsOf(like->window()) : QMargins();
    return plausible(theirs) ? theirs : QMargins();
}

QRect availableArea(const QWidget *over)
{
    const QScreen *screen = over ? over->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize fittedSize(const QWidget *window, const QWidget *over, const QRect &available)
{
    return window->size()
        .expandedTo(window->sizeHint())
        .expandedTo(window->minimumSize())
        .boundedTo(available.size().shrunkBy(frameMargins(window, over)))
        .boundedTo(window->maximumSize());
}

void fitAndCentre(QWidget *window, const QWidget *over, const QRect &available)
{
    if (available.isEmpty())
        return;
    const QMargins frame = frameMargins(window, over);
    const QSize size = fittedSize(window, over, available);
    const QSize outer = size.grownBy(frame);
    const QPoint centre = over ? over->window()->frameGeometry().center() : available.center();
    const QPoint topLeft(centredWithin(centre.x(), outer.width(), available.left(), available.right() + 1),
                         centredWithin(centre.y(), outer.height(), available.top(), available.bottom() + 1));
    window->setGeometry(QRect(topLeft + QPoint(frame.left(), frame.top()), size));
}

} // namespace ScreenFitting

FormScrollArea::FormScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form's own background, not the viewport's.
    viewport()->setAutoFillBackground(false);
}

QSize FormScrollArea::sizeHint() const
{
    const QWidget *form = widget();
    if (!form)
        return QScrollArea::sizeHint();
    // Room for the scroll bar too, which the form needs on a short screen.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return form->sizeHint().expandedTo(form->minimumSizeHint())
           + QSize(2 * frameWidth() + bar, 2 * frameWidth());
}

QSize FormScrollArea::minimumSizeHint() const
{
    const QWidget *form = widget();
    if (!form)
        return QScrollArea::minimumSizeHint();
    // Wide enough for the form beside the scroll bar; a few lines high.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return QSize(form->minimumSizeHint().width() + bar + 2 * frameWidth(),
                 std::min(form->minimumSizeHint().height(), fontMetrics().lineSpacing() * 6));
}

bool FormScrollArea::viewportEvent(QEvent *event)
{
    // The form's hints changed (a field shown, a card grown): the window
    // hears of it.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        emit formHintChanged();
    }
    return QScrollArea::viewportEvent(event);
}
