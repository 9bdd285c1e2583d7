// Window resizing to fit an embedded view, fades, the full-screen window and
// the ready-made animations.

#include "QtTestWaits.h"
#include "ui/AnimationMethods.h"
#include "ui/FullScreenAppearingWindow.h"
#include "ui/WindowResize.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A panel window with a placeholder at a fixed place, as the panels lay
// theirs out.
struct Panel
{
    // The window owns group and group owns placeholder through Qt's parent links, so the raw
    // pointers need no delete. The window must stay declared first: members are initialised in
    // declaration order, and group takes its address as parent. There is no layout, so resizing
    // one widget does not resize the others.
    QWidget window;
    QWidget *group = new QWidget(&window);
    QWidget *placeholder = new QWidget(group);

    Panel()
    {
        window.setGeometry(100, 80, 500, 400);
        group->setGeometry(10, 10, 400, 300);
        placeholder->setGeometry(20, 20, 300, 200);
    }
};

} // namespace

TEST(WindowResize, WindowAndSuperviewGrowOrShrinkByTheEmbeddedViewsSizeChange)
{
    struct Case
    {
        QSize embedded;
        QSize windowAfter;
        QSize groupAfter;
    };
    // The placeholder is 300x200, so an embedded 340x260 is 40 wider and 60 taller: the window
    // goes from 500x400 to 540x460 and the group from 400x300 to 440x360. An embedded 250x150
    // takes 50 off both dimensions.
    for (const Case &c :
         {Case {{340, 260}, {540, 460}, {440, 360}}, Case {{250, 150}, {450, 350}, {350, 250}}}) {
        SCOPED_TRACE(testing::Message() << "embedded " << c.embedded.width() << "x" << c.embedded.height());
        // Made anew for each case, because the calls below change its geometry and the expected
        // sizes count from the starting one.
        Panel panel;
        QWidget embedded;
        embedded.resize(c.embedded);

        WindowResize::resizeViewWindowToFitView(panel.placeholder, &embedded, true, false);
        EXPECT_EQ(panel.window.geometry(), QRect(QPoint(100, 80), c.windowAfter));

        WindowResize::resizeSuperviewToFitView(panel.placeholder, &embedded);
        EXPECT_EQ(panel.group->geometry(), QRect(QPoint(10, 10), c.groupAfter));
    }

    // Nothing to fit, or nowhere to fit it: nothing changes.
    Panel panel;
    QWidget embedded;
    embedded.resize(340, 260);
    WindowResize::resizeViewWindowToFitView(panel.placeholder, nullptr, true, false);
    WindowResize::resizeSuperviewToFitView(panel.placeholder, nullptr);
    // A widget without a parent is its own window and has no superview. The embedded view is 40x60
    // larger than it, so a resize applied by mistake would show in the last check.
    QWidget loose;
    loose.resize(300, 200);
    WindowResize::resizeViewWindowToFitView(&loose, &embedded, true, false);
    WindowResize::resizeSuperviewToFitView(&loose, &embedded);
    EXPECT_EQ(panel.window.geometry(), QRect(100, 80, 500, 400));
    EXPECT_EQ(panel.group->geometry(), QRect(10, 10, 400, 300));
    EXPECT_EQ(loose.size(), QSize(300, 200));
}

TEST(WindowResize, AVisibleWindowGlidesToItsNewSize)
{
    Panel panel;
    panel.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.window));
    // Read after the window is exposed, since the window system may place it elsewhere than asked;
    // the expected end is counted from this rectangle.
    const QRect before = panel.window.geometry();
    QWidget embedded;
    embedded.resize(340, 260);

    WindowResize::resizeViewWindowToFitView(panel.placeholder, &embedded, true, true);
    EXPECT_EQ(panel.window.geometry(), before); // not yet: it is animated
    CORVAN_TRY_COMPARE(panel.window.geometry(), QRect(before.topLeft(), before.size() + QSize(40, 60)));
}

TEST(WindowResize, FadesAddAndRemoveTheViewAndLeaveNoEffectBehind)
{
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        QWidget parent;
        parent.resize(200, 200);
        parent.show();
        QWidget *view = new QWidget;
        view->move(30, 40);

        WindowResize::addSubviewAnimated(&parent, view, animated);
        EXPECT_EQ(view->parentWidget(), &parent);
        EXPECT_EQ(view->pos(), QPoint(0, 0));
        EXPECT_TRUE(view->isVisible());
        if (animated) {
            EXPECT_NE(view->graphicsEffect(), nullptr); // fading in from transparent
        }
        // Without animation there is nothing to wait for; with it, this waits until the fade has
        // ended and its effect is gone.
        CORVAN_TRY_COMPARE(view->graphicsEffect(), nullptr);

        WindowResize::removeFromSuperviewAnimated(view, animated);
        if (animated) {
            EXPECT_EQ(view->parentWidget(), &parent); // still fading out
        }
        CORVAN_TRY_COMPARE(view->parentWidget(), nullptr);
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(view->graphicsEffect(), nullptr);
        // Once removed, the view has no parent to delete it, so the test does.
        delete view;
    }
}

TEST(FullScreenAppearingWindow, EscapeLeavesAndEntersFullScreen)
{
    FullScreenAppearingWindow window;
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy changes(&window, &FullScreenAppearingWindow::fullScreenChanged);

    // The window system confirms each state later; each step waits for it,
    // as a person's next key press would.
    QTest::keyClick(&window, Qt::Key_Escape);
    CORVAN_TRY_VERIFY(window.isFullScreen());
    QTest::qWait(50);
    QTest::keyClick(&window, Qt::Key_Escape);
    CORVAN_TRY_VERIFY(!window.isFullScreen());
    QTest::qWait(50);
    // Stops the test on a wrong count, because at(0) and at(1) below need both records to exist.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    EXPECT_FALSE(changes.at(1).at(0).toBool());

    QTest::keyClick(&window, Qt::Key_A); // other keys change nothing
    // No change is expected, so there is no condition to wait for; the pause gives a wrong one
    // time to show.
    QTest::qWait(50);
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_EQ(changes.count(), 2);
}

namespace {

// Copies the keyframes in order of time, both ends included, as pairs of step (0 to 1) and value.
QList<std::pair<double, QVariant>> keyframesOf(const QPropertyAnimation &animation)
{
    QList<std::pair<double, QVariant>> frames;
    for (const auto &frame : animation.keyValues())
        frames.append({frame.first, frame.second});
    return frames;
}

} // namespace

TEST(AnimationMethods, SlingshotTravelsTheShorterAxisFirstWithASmallBulge)
{
    // Rounds a time through float. The keyframe times are expected in single precision, and 0.05
    // widened from float does not equal the double 0.05, so the exact comparison needs the same
    // rounding.
    const auto single = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    struct Case
    {
        QRectF from;
        QRectF to;
        QList<QRectF> steps;
    };
    // The shorter axis moves by quarters: in the first case y goes 10, 20, 30, 40 while x bows out
    // to 5 halfway and returns to 0. In the second, x goes from 10 to 40 and y peaks at 2.
    const Case cases[] = {
        // |dx| > |dy|: the height is travelled first, bowing out along x.
        {{0, 0, 100, 50},
         {300, 40, 100, 50},
         {{2.5, 10, 100, 50}, {5, 20, 100, 50}, {2.5, 30, 100, 50}, {0, 40, 100, 50}}},
        // |dx| <= |dy|: the width first, bowing out along y.
        {{0, 0, 100, 40},
         {40, 400, 100, 40},
         {{10, 1, 100, 40}, {20, 2, 100, 40}, {30, 1, 100, 40}, {40, 0, 100, 40}}},
    };
    for (const Case &c : cases) {
        const auto animation = AnimationMethods::animationSlingshotFrom(c.from, c.to);
        EXPECT_EQ(animation->propertyName(), QByteArray("geometry"));
        EXPECT_EQ(animation->duration(), 350);
        const auto frames = keyframesOf(*animation);
        ASSERT_EQ(frames.size(), 6);
        // The four steps are over by 0.4, which is 140 ms of the 350; the remaining 210 ms cover
        // the longer axis.
        const double times[] = {0, 0.05, 0.1, 0.3, 0.4, 1};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(frames[i].first, single(times[i]));
        EXPECT_EQ(frames[0].second.toRectF(), c.from);
        EXPECT_EQ(frames[5].second.toRectF(), c.to);
        // Frames 0 and 5 are the two ends, so step k sits in frame k + 1. Positions get a
        // tolerance, while the size must stay exactly that of the start.
        for (int k = 0; k < 4; ++k) {
            const QRectF step = frames[k + 1].second.toRectF();
            EXPECT_NEAR(step.x(), c.steps[k].x(), 1e-5) << k;
            EXPECT_NEAR(step.y(), c.steps[k].y(), 1e-5) << k;
            EXPECT_EQ(step.size(), c.from.size()) << k;
        }
    }
}

TEST(AnimationMethods, FramesTransparencyRotationAndGroupsFollowTheirKeyframeTables)
{
    const QRectF from(0, 0, 100, 100);
    const QRectF to(200, 100, 300, 200); // centres (50, 50) and (350, 200)
    const auto move = AnimationMethods::animationMoveFromFrame(from, to);
    const auto moveFrames = keyframesOf(*move);
    ASSERT_EQ(moveFrames.size(), 3);
    // The middle centre is (200, 125) and the mean size 200x150, so the top left corner is (200 -
    // 100, 125 - 75) = (100, 50).
    EXPECT_EQ(moveFrames[1].second.toRectF(), QRectF(100, 50, 200, 150)); // mean size at the midpoint

    const auto resizeThenMove = AnimationMethods::animationResizeThenMoveFromFrame(from, to);
    const auto rtm = keyframesOf(*resizeThenMove);
    ASSERT_EQ(rtm.size(), 4);
    // By the second frame the width has grown by two thirds of the 200 difference, to about 233.3.
    EXPECT_NEAR(rtm[1].second.toRectF().width(), 100 + 200 * 2 / 3.0, 1e-9);
    EXPECT_EQ(rtm[1].second.toRectF().center(), from.center()); // resized in place first

    const auto alpha = AnimationMethods::animationAlphaValueFrom(1.0, 0.0, 0.25, 0.75);
    EXPECT_EQ(alpha->propertyName(), QByteArray("windowOpacity"));
    const auto alphaFrames = keyframesOf(*alpha);
    ASSERT_EQ(alphaFrames.size(), 4);
    EXPECT_EQ(alphaFrames[1], std::make_pair(0.25, QVariant(1.0)));
    EXPECT_EQ(alphaFrames[2], std::make_pair(0.75, QVariant(0.0)));

    // The turn fills the span from 0.2 to 0.6. Its 90 degrees are reached in the middle, at (0.2 +
    // 0.6) / 2 = 0.4, and the next frame is back at 45.
    const auto rotation = AnimationMethods::animationframeRotationFrom(0, 90, 45, 0.2, 0.6);
    const auto rotationFrames = keyframesOf(*rotation);
    ASSERT_EQ(rotationFrames.size(), 5);
    EXPECT_NEAR(rotationFrames[2].first, 0.4, 1e-7);
    EXPECT_EQ(rotationFrames[2].second.toDouble(), 90.0);
    EXPECT_EQ(rotationFrames[3].second.toDouble(), 45.0);

    // The transition pushes the new content in from the left whatever the
    // type, at Qt's default pace.
    for (unsigned type : {0u, 7u}) {
        const auto push = AnimationMethods::transitionAnimationType(type);
        EXPECT_EQ(push->propertyName(), QByteArray("transitionOffset"));
        EXPECT_EQ(push->startValue(), QVariant(-1.0));
        EXPECT_EQ(push->endValue(), QVariant(0.0));
        EXPECT_EQ(push->duration(), 250);
        EXPECT_EQ(push->easingCurve().type(), QEasingCurve::Linear);
    }

    // The groups run a frame and a transparency animation together; the
    // slingshot's group lasts 1.5 s.
    const auto group = AnimationMethods::groupAnimationMoveThenResizeFromFrame(from, to, 0, 1, 0, 0.5);
    EXPECT_EQ(group->duration(), 350);
    const auto slingshot = AnimationMethods::groupAnimationSlingshotFrom(from, to, 0, 1, 0, 0.5);
    EXPECT_EQ(slingshot->duration(), 1500);
    ASSERT_GE(slingshot->animationCount(), 2);
    EXPECT_EQ(qobject_cast<QPropertyAnimation *>(slingshot->animationAt(1))->propertyName(),
              QByteArray("windowOpacity"));

    // Run on a real window: the frame ends at the end rectangle.
    QWidget window;
    window.setGeometry(from.toRect());
    window.show();
    const auto live = AnimationMethods::animationMoveThenResizeFromFrame(from, to);
    live->setTargetObject(&window);
    live->start();
    // A started animation is already running when start() returns, so Stopped here means that it
    // has played to its end, not that it has yet to begin.
    CORVAN_TRY_COMPARE(live->state(), QAbstractAnimation::Stopped);
    // Only the size is compared, as the window system may have a say in where a top-level window
    // sits.
    EXPECT_EQ(window.size(), to.size().toSize());
}
