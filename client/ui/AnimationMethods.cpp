/*
 * Builds property animations from short tables of key times and values; all but the transition go
 * through keyframes(), which sets the shared duration and curve. The frame builders work out
 * in-between rectangles with small geometry helpers, while the transparency and rotation builders
 * repeat a value at two keys to hold it. The group builders run a frame and a transparency
 * animation in parallel. No state is shared between calls.
 */
#include "ui/AnimationMethods.h"

#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPauseAnimation>
#include <QPropertyAnimation>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// Rounds to float and back: 0.35 becomes about 0.34999999, while 0, 0.5 and 1 stay exact, so the
// outer keys still land on Qt's start and end steps.
double single(double value)
{
    return static_cast<double>(static_cast<float>(value));
}

QEasingCurve easeInEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The curve starts at (0, 0) implicitly; its last point must be (1, 1), or the run would not
    // finish on the last key value.
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

std::unique_ptr<QPropertyAnimation> keyframes(const char *property,
                                              std::initializer_list<std::pair<double, QVariant>> frames)
{
    auto animation = std::make_unique<QPropertyAnimation>();
    animation->setPropertyName(property);
    animation->setDuration(AnimationMethods::duration);
    // Qt eases the progress of the whole run and looks up the keys by the eased value: a key at
    // 0.5 falls at 175 ms by symmetry, one at 0.35 somewhat later than 122.5 ms.
    animation->setEasingCurve(easeInEaseOut());
    // Qt accepts steps from 0 to 1 only, and a second value for the same step replaces the first.
    for (const auto &[time, value] : frames)
        animation->setKeyValueAt(single(time), value);
    return animation;
}

QRectF centredAt(const QPointF &centre, const QSizeF &size)
{
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

QPointF midpoint(const QRectF &from, const QRectF &to)
{
    return (from.center() + to.center()) / 2;
}

// Fraction 0 gives the start size and 1 the end size; when shrinking, the difference is simply
// negative.
QSizeF sizeStep(const QRectF &from, const QRectF &to, double fraction)
{
    return from.size() + (to.size() - from.size()) * fraction;
}

} // namespace

std::unique_ptr<QPropertyAnimation> AnimationMethods::animationMoveFromFrame(const QRectF &from,
                                                                             const QRectF &to)
{
    // From (0, 0, 100, 100) to (200, 0, 300, 100) the middle key is (100, 0, 200, 100), which lies
    // on the straight path between the two.
    const QSizeF meanSize = (from.size() + to.size()) / 2;
    return keyframes("geometry", {{0.0, from}, {0.5, centredAt(midpoint(from, to), meanSize)}, {1.0, to}});
}

std::unique_ptr<QPropertyAnimation> AnimationMethods::animationMoveThenResizeFromFrame(const QRectF &from,
                                                                                       const QRectF &to)
{
    // A width going from 100 to 200 is 125 at the midpoint, about 128.6 on reaching the end's
    // centre, and grows the rest there. The divisors are floating-point because 1 / 4 in integers
    // would be 0.
    return keyframes("geometry", {{0.0, from},
                                  {0.35, centredAt(midpoint(from, to), sizeStep(from, to, 1 / 4.0))},
                                  {0.7, centredAt(to.center(), sizeStep(from, to, 1 / 3.5))},
                                  {1.0, to}});
}

std::unique_ptr<QPropertyAnimation> AnimationMethods::animationResizeThenMoveFromFrame(const QRectF &from,
                                                                                       const QRectF &to)
{
    // A width going from 100 to 400 is 300 before the frame leaves its centre, 325 at the midpoint
    // and 400 at the end.
    return keyframes("geometry", {{0.0, from},
                                  {0.3, centredAt(from.center(), sizeStep(from, to, 2 / 3.0))},
                                  {0.7, centredAt(midpoint(from, to), sizeStep(from, to, 3 / 4.0))},
                                  {1.0, to}});
}

std::unique_ptr<QPropertyAnimation> AnimationMethods::animationSlingshotFrom(const QRectF &from,
                                                                             const QRectF &to)
{
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    // Shares of the frame's size, peaking at 0.05 on the second step; the final 0 brings the frame
    // back onto its axis.
    const double bulge[4] = {single(0.1) * 0.25, single(0.2) * 0.25, single(0.1) * 0.25, 0.0};
    QRectF step[4];
    for (int k = 0; k < 4; ++k) {
        const double travelled = (k + 1) / 4.0;
        // With dx 40, dy 300 and a height of 100 the offsets are (10, 2.5), (20, 5), (30, 2.5) and
        // (40, 0). Equal displacements travel along x first. The bulge is never negative, so it
        // goes down or right whichever way the frame travels.
        step[k] = std::abs(dx) <= std::abs(dy) ? from.translated(travelled * dx, bulge[k] * from.height())
                                               : from.translated(bulge[k] * from.width(), travelled * dy);
    }
    return keyframes(
        "geometry",
        {{0.0, from}, {0.05, step[0]}, {0.1, step[1]}, {0.3, step[2]}, {0.4, step[3]}, {1.0, to}});
}

std::unique_ptr<QPropertyAnimation> AnimationMethods::animationAlphaValueFrom(double from, double to,
                                                                              double startChangeFraction,
                                                                              double endTimeFraction)
{
    // The start fraction must lie below the end fraction; if they were equal, the second value
    // would replace the first and the opening hold would become a ramp.
    return keyframes("windowOpacity", {{0.0, single(from)},
                                       {startChangeFraction, single(from)},
                                       {endTimeFraction, single(to)},
                                       {1.0, single(to)}});
}

std::unique_ptr<QPropertyAnimation> AnimationMethods::transitionAnimationType(unsigned type)
{
    Q_UNUSED(type);
    // Bypasses keyframes(), which would impose its own duration and curve.
    auto animation = std::make_unique<QPropertyAnimation>();
    animation->setPropertyName("transitionOffset");
    animation->setStartValue(-1.0);
    animation->setEndValue(0.0);
    return animation;
}

std::unique_ptr<QPropertyAnimation> AnimationMethods::animationframeRotationFrom(double from, double to,
                                                                                 double thenEndAt,
                                                                                 double startChangeFraction,
                                                                                 double endTimeFraction)
{
    // Changes starting at 0.2 and ending at 0.6 turn around at 0.4.
    const double middle = (single(startChangeFraction) + single(endTimeFraction)) / 2;
    return keyframes("frameRotation", {{0.0, single(from)},
                                       {startChangeFraction, single(from)},
                                       {middle, single(to)},
                                       {endTimeFraction, single(thenEndAt)},
                                       {1.0, single(thenEndAt)}});
}

namespace {

// A frame animation of the caller's choice beside a transparency animation,
// lasting length (the longer of it and the animations' own).
std::unique_ptr<QParallelAnimationGroup> group(std::unique_ptr<QPropertyAnimation> frame, double alphaFrom,
                                               double alphaTo, double alphaStartChangeAt, double alphaEndBy,
                                               int length = AnimationMethods::duration)
{
    auto result = std::make_unique<QParallelAnimationGroup>();
    // The group takes ownership of its children, hence release(). The frame animation is child 0
    // and the transparency animation child 1, which is how a caller can reach them to set targets.
    result->addAnimation(frame.release());
    result->addAnimation(
        AnimationMethods::animationAlphaValueFrom(alphaFrom, alphaTo, alphaStartChangeAt, alphaEndBy)
            .release());
    // A parallel group lasts as long as its longest child, so the pause alone stretches it: at
    // 1500 ms the group finishes 1150 ms after the other two.
    if (length > AnimationMethods::duration)
        result->addAnimation(new QPauseAnimation(length));
    return result;
}

} // namespace

std::unique_ptr<QParallelAnimationGroup>
AnimationMethods::groupAnimationMoveFromFrame(const QRectF &from, const QRectF &to, double alphaFrom,
                                              double alphaTo, double alphaStartChangeAt, double alphaEndBy)
{
    return group(animationMoveFromFrame(from, to), alphaFrom, alphaTo, alphaStartChangeAt, alphaEndBy);
}

std::unique_ptr<QParallelAnimationGroup>
AnimationMethods::groupAnimationMoveThenResizeFromFrame(const QRectF &from, const QRectF &to,
                                                        double alphaFrom, double alphaTo,
                                                        double alphaStartChangeAt, double alphaEndBy)
{
    return group(animationMoveThenResizeFromFrame(from, to), alphaFrom, alphaTo, alphaStartChangeAt,
                 alphaEndBy);
}

std::unique_ptr<QParallelAnimationGroup>
AnimationMethods::groupAnimationResizeThenMoveFromFrame(const QRectF &from, const QRectF &to,
                                                        double alphaFrom, double alphaTo,
                                                        double alphaStartChangeAt, double alphaEndBy)
{
    return group(animationResizeThenMoveFromFrame(from, to), alphaFrom, alphaTo, alphaStartChangeAt,
                 alphaEndBy);
}

// The transparency fractions count against the child's 350 ms, not the group's length: alphaEndBy
// 1 is reached at 350 ms.
std::unique_ptr<QParallelAnimationGroup>
AnimationMethods::groupAnimationSlingshotFrom(const QRectF &from, const QRectF &to, double alphaFrom,
                                              double alphaTo, double alphaStartChangeAt, double alphaEndBy)
{
    return group(animationSlingshotFrom(from, to), alphaFrom, alphaTo, alphaStartChangeAt, alphaEndBy,
                 slingshotGroupDuration);
}
