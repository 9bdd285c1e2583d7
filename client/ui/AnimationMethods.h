#pragma once

#include <QRectF>

#include <memory>

class QParallelAnimationGroup;
class QPropertyAnimation;

// Ready-made animations of a window's frame, transparency and rotation, and
// groups of a frame and a transparency animation. Each is new and the
// caller's; it has no target yet: the caller sets one (setTargetObject) and
// starts it. Frames animate the property "geometry", transparency
// "windowOpacity", rotation a property "frameRotation" of the target.
//
// Every animation lasts 350 ms and eases in and out like the platform curve
// of that name. Key times and the transparency and rotation values are kept
// in single precision, as the frames' keyframe tables were tuned with.
class AnimationMethods
{
public:
    static constexpr int duration = 350;
    static constexpr int slingshotGroupDuration = 1500;

    // The frame passes through a rectangle of the mean size centred at the
    // midpoint.
    static std::unique_ptr<QPropertyAnimation> animationMoveFromFrame(const QRectF &from, const QRectF &to);
    // Travels to the end's centre while the size changes by a quarter, then
    // takes the end size.
    static std::unique_ptr<QPropertyAnimation> animationMoveThenResizeFromFrame(const QRectF &from,
                                                                                const QRectF &to);
    // Takes two thirds of the size change in place first, then travels.
    static std::unique_ptr<QPropertyAnimation> animationResizeThenMoveFromFrame(const QRectF &from,
                                                                                const QRectF &to);
    // In the first 40 % of the time the frame travels along the axis of the
    // smaller displacement, bowing out by up to 5 % of its size along the
    // other one and back; then it travels the rest and takes the end size.
    static std::unique_ptr<QPropertyAnimation> animationSlingshotFrom(const QRectF &from, const QRectF &to);
    // Holds from until startChange (a fraction of the time), reaches to by
    // endTime and holds it.
    static std::unique_ptr<QPropertyAnimation>
    animationAlphaValueFrom(double from, double to, double startChangeFraction, double endTimeFraction);
    // Holds from until startChange, turns to "to" by the middle of the change
    // and to thenEndAt by endTime, and holds it.
    static std::unique_ptr<QPropertyAnimation> animationframeRotationFrom(double from, double to,
                                                                          double thenEndAt,
                                                                          double startChangeFraction,
                                                                          double endTimeFraction);

    // A push from the left, whatever the type asked for: the target's
    // property "transitionOffset" (the new content's horizontal offset, in
    // widths of the content) runs from -1, the new content a whole width to
    // the left of its place and the old content in place, to 0, the new
    // content in place and the old one pushed a width to the right. Qt's
    // default duration (250 ms) and linear pace, as a transition has them.
    static std::unique_ptr<QPropertyAnimation> transitionAnimationType(unsigned type);

    // The frame animation of the same name beside a transparency animation.
    static std::unique_ptr<QParallelAnimationGroup>
    groupAnimationMoveFromFrame(const QRectF &from, const QRectF &to, double alphaFrom, double alphaTo,
                                double alphaStartChangeAt, double alphaEndBy);
    static std::unique_ptr<QParallelAnimationGroup>
    groupAnimationMoveThenResizeFromFrame(const QRectF &from, const QRectF &to, double alphaFrom,
                                          double alphaTo, double alphaStartChangeAt, double alphaEndBy);
    static std::unique_ptr<QParallelAnimationGroup>
    groupAnimationResizeThenMoveFromFrame(const QRectF &from, const QRectF &to, double alphaFrom,
                                          double alphaTo, double alphaStartChangeAt, double alphaEndBy);
    // This group lasts 1.5 s: its two animations end after 350 ms and the
    // target rests at the end for the remainder.
    static std::unique_ptr<QParallelAnimationGroup>
    groupAnimationSlingshotFrom(const QRectF &from, const QRectF &to, double alphaFrom, double alphaTo,
                                double alphaStartChangeAt, double alphaEndBy);
};
