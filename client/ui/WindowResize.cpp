/*
 * Fits a window or parent widget to an embedded view, and fades child views in and out. Both
 * resize functions add the same signed size difference to the current geometry. The fades share
 * one duration rule and a temporary opacity effect; the animation is a child of that effect, so
 * dropping the effect ends both.
 */
#include "ui/WindowResize.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

namespace WindowResize {
namespace {

QSize sizeChange(const QWidget *placeholder, const QWidget *view)
{
    // Signed in each direction: a 300 × 200 view for a 250 × 220 placeholder gives +50 and -20, so
    // the window widens and gets lower.
    return view->size() - placeholder->size();
}

int fadeDuration(bool animated)
{
    if (!animated)
        return 0;
    // Asks for the keys held at this moment rather than those of the last event handled. The
    // result is in milliseconds; 0 tells the callers to skip the effect altogether.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier) ? 1000 : 250;
}

// The opacity effect of view, made for one fade; removed again when the
// fade ends, so a shown view is not drawn through an effect for good.
QGraphicsOpacityEffect *fadeEffect(QWidget *view, qreal opacity)
{
    auto *effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(opacity);
    // The view takes ownership of the effect and deletes the one it had, so a new fade also ends a
    // running one.
    view->setGraphicsEffect(effect);
    return effect;
}

} // namespace

void resizeViewWindowToFitView(QWidget *placeholder, QWidget *view, bool display, bool animate)
{
    Q_UNUSED(display);
    // A widget without a parent is a window of its own, not a placeholder
    // inside one.
    if (view == nullptr || placeholder == nullptr || placeholder->isWindow())
        return;
    QWidget *window = placeholder->window();
    const QSize change = sizeChange(placeholder, view);
    const QRect content = window->geometry();
    const QRect target(content.topLeft(), content.size() + change);
    if (!animate) {
        window->setGeometry(target);
        return;
    }
    // No start value is set, so the glide begins at the window's current geometry. The window is
    // the parent, so the animation cannot outlive it.
    auto *animation = new QPropertyAnimation(window, "geometry", window);
    animation->setDuration(200);
    animation->setEndValue(target);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void resizeSuperviewToFitView(QWidget *placeholder, QWidget *view)
{
    if (view == nullptr || placeholder == nullptr || placeholder->parentWidget() == nullptr)
        return;
    QWidget *superview = placeholder->parentWidget();
    const QRect frame = superview->geometry();
    superview->setGeometry(QRect(frame.topLeft(), frame.size() + sizeChange(placeholder, view)));
}

void addSubviewAnimated(QWidget *parent, QWidget *view, bool animated)
{
    const int duration = fadeDuration(animated);
    // Changing the parent hides a widget, which is why both paths below call show().
    view->setParent(parent);
    view->move(0, 0);
    if (duration == 0) {
        // Clears an effect that an earlier fade may have left, which would keep the view partly
        // transparent.
        view->setGraphicsEffect(nullptr);
        view->show();
        return;
    }
    // Opacity 0 is in place before show(), otherwise the view could flash up fully drawn.
    QGraphicsOpacityEffect *effect = fadeEffect(view, 0.0);
    view->show();
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(duration);
    fade->setEndValue(1.0);
    // Queued: dropping the effect deletes the fade, which is still reporting
    // its end.
    QObject::connect(
        fade, &QAbstractAnimation::finished, view, [view] { view->setGraphicsEffect(nullptr); },
        Qt::QueuedConnection);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void removeFromSuperviewAnimated(QWidget *view, bool animated)
{
    const int duration = fadeDuration(animated);
    // Shared by the immediate and the faded removal. The guarded pointer turns it into a no-op
    // when there is no view any more.
    auto remove = [target = QPointer<QWidget>(view)] {
        if (target.isNull())
            return;
        // Hidden before it is detached, because a widget without a parent is a window of its own.
        target->hide();
        // After a fade the effect stands at opacity 0; left in place, it would make the view
        // invisible when shown again.
        target->setGraphicsEffect(nullptr);
        target->setParent(nullptr);
    };
    if (duration == 0) {
        remove();
        return;
    }
    QGraphicsOpacityEffect *effect = fadeEffect(view, 1.0);
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(duration);
    fade->setEndValue(0.0);
    // Queued, as in the fade-in.
    QObject::connect(fade, &QAbstractAnimation::finished, view, remove, Qt::QueuedConnection);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace WindowResize
