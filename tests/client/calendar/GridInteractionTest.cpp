// The grid's pointer and keyboard as real widgets on the offscreen platform:
// presses, drags and releases carry their own timestamps, so the hold before
// a box moves is decided by the events and not by the test's pace.

#include "CalendarServerTest.h"
#include "GridFixture.h"

#include "CountingBeeper.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "access/CorvanQueries.h"
#include "contacts/EmailSenderPopoverController.h"
#include "contacts/SMSSenderPopoverController.h"
#include "ui/ResizingPopover.h"
#include "uipreview/PreviewPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// What the grid handed over, with the box's place at the moment it was
// handed (the box goes back to its appointment's times right after).
struct Handed
{
    GridObject *object;
    qint64 start, duration;
    GridColumn *column;
};

class GestureDelegate : public RecordingGridDelegate
{
public:
    std::vector<Handed> edited, inspected, cycled, deleted, menus;
    int mouseUps = 0;
    bool giveMenu = true;

    static Handed handed(GridObject *object)
    {
        return {object, object->startTime(), object->duration(), object->gridColumn().get()};
    }
    void gridViewEditedGridObject(GridView *, GridObject *object) override
    {
        edited.push_back(handed(object));
    }
    void gridViewDeleteGridObject(GridView *, GridObject *object) override
    {
        deleted.push_back(handed(object));
    }
    void gridViewInspectGridObject(GridView *, GridObject *object) override
    {
        inspected.push_back(handed(object));
    }
    void gridViewCycleStatusForGridObject(GridView *, GridObject *object) override
    {
        cycled.push_back(handed(object));
    }
    QMenu *gridViewStatusMenuForGridObject(GridView *, GridObject *object) override
    {
        menus.push_back(handed(object));
        if (!giveMenu)
            return nullptr;
        auto *menu = new QMenu;
        menu->addAction(QStringLiteral("Confirmed"));
        // The menu runs its own loop: close it once it is up.
        QTimer::singleShot(0, menu, [menu] { menu->close(); });
        return menu;
    }
    void gridViewDidHandleMouseUp(GridView *, QMouseEvent *) override { ++mouseUps; }
};

// A grid from 7:00 to 18:00, one point per minute, two dates of two columns
// 100 points wide, with the office's step of 15 minutes, shown in a window,
// with pointer events at content points and given times.
struct Gestures
{
    GridFixture f {{2, 2}, 420, 1080, 100, 60};
    GestureDelegate delegate;
    quint64 now = 10000;

    Gestures()
    {
        // The step the office set, whatever the workstation's preferences
        // give by default.
        f.grid.gridContentView()->setScheduleTimeInterval(15);
        f.grid.setDelegate(&delegate);
        f.grid.resize(500, 400);
        f.grid.show();
    }

    GridContentView *content() { return f.grid.gridContentView(); }

    void send(QEvent::Type type, QPointF point, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers, quint64 at)
    {
        const QPointF inViewport = point - QPointF(f.grid.scrollOffset());
        QMouseEvent event(type, inViewport, inViewport, f.grid.viewport()->mapToGlobal(inViewport), button,
                          buttons, modifiers);
        event.setTimestamp(at);
        QApplication::sendEvent(f.grid.viewport(), &event);
    }
    void press(QPointF point, quint64 after = 1000, Qt::KeyboardModifiers modifiers = {},
               Qt::MouseButton button = Qt::LeftButton)
    {
        now += after;
        send(QEvent::MouseButtonPress, point, button, button, modifiers, now);
    }
    // The second press of a double click, as a window system sends it: a
    // double-click event in place of the press.
    void doublePress(QPointF point, quint64 after = 100)
    {
        now += after;
        send(QEvent::MouseButtonDblClick, point, Qt::LeftButton, Qt::LeftButton, {}, now);
    }
    void drag(QPointF point, quint64 after, Qt::KeyboardModifiers modifiers = {})
    {
        now += after;
        send(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, modifiers, now);
    }
    void release(QPointF point, quint64 after = 10)
    {
        now += after;
        send(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, {}, now);
    }
    void hover(QPointF point)
    {
        now += 10;
        send(QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton, {}, now);
    }
    // The content point of a column's x and a time.
    QPointF at(int group, int column, qint64 time, double dx = 50)
    {
        return {f.grid.minXForColumn(f.columns[size_t(group)][size_t(column)].get()) + dx,
                f.grid.yAtTime(time) + 0.5};
    }
};

} // namespace

TEST(GridGestures, ABoxMovesOnlyAfterTheHoldAndKeepsItsLength)
{
    Gestures g;
    auto box = g.f.add(g.f.columns[0][0], 480, 60, 1); // 8:00 to 9:00
    g.press(g.at(0, 0, 510));
    EXPECT_EQ(g.content()->selectedObject(), box.get());
    EXPECT_TRUE(g.content()->isBusy());
    g.drag(g.at(0, 0, 540), 100); // before the hold: nothing
    EXPECT_EQ(box->startTime(), 480);
    EXPECT_EQ(g.content()->state(), GridContentView::StateIdle);
    g.drag(g.at(0, 0, 543), 60); // 0.16 s after the press; snapped to 5
    EXPECT_EQ(g.content()->state(), GridContentView::StateMoving);
    EXPECT_TRUE(g.content()->isMoving());
    EXPECT_EQ(box->startTime(), 510);
    g.drag(g.at(1, 1, 600), 10); // another date's column
    EXPECT_EQ(box->gridColumn(), g.f.columns[1][1]);
    g.release(g.at(1, 1, 600));
    ASSERT_EQ(g.delegate.edited.size(), 1u);
    EXPECT_EQ(g.delegate.edited[0].object, box.get());
    EXPECT_EQ(g.delegate.edited[0].start, 570); // released 90 minutes below the press
    EXPECT_EQ(g.delegate.edited[0].duration, 60);
    EXPECT_EQ(g.delegate.edited[0].column, g.f.columns[1][1].get());
    EXPECT_EQ(g.delegate.mouseUps, 1);
    EXPECT_FALSE(g.content()->isBusy());
    EXPECT_FALSE(g.content()->isMoving());
    // Until the delegate writes it, the box shows its appointment's time.
    EXPECT_EQ(box->startTime(), 480);
}

TEST(GridGestures, MovesAndResizesStopAtTheirLimits)
{
    struct Case
    {
        const char *name;
        qint64 pressTime; // inside the 8:00-9:00 box; 480 and 539 are its strips
        QPointF (*to)(Gestures &);
        qint64 start, duration;
        int group, column;
        bool released; // over the grid, so handed to the delegate
    };
    const Case cases[] = {
        {"above the day's start", 510, [](Gestures &g) { return g.at(0, 0, 420) - QPointF(0, 200); }, 420, 60,
         0, 0, false},
        {"below the day's end", 510, [](Gestures &g) { return g.at(0, 0, 1075); }, 1020, 60, 0, 0, true},
        {"right of the view", 510, [](Gestures &g) { return QPointF(5000, g.at(0, 0, 600).y()); }, 570, 60, 0,
         0, false},
        {"between two dates", 510, [](Gestures &g) { return QPointF(200.5, g.at(0, 0, 600).y()); }, 570, 60,
         0, 0, true},
        {"bottom edge upward", 539, [](Gestures &g) { return g.at(0, 0, 430); }, 480, 15, 0, 0, true},
        {"bottom edge downward", 539, [](Gestures &g) { return g.at(0, 0, 601); }, 480, 125, 0, 0, true},
        {"top edge downward", 480, [](Gestures &g) { return g.at(0, 0, 700); }, 525, 15, 0, 0, true},
        {"top edge upward", 480, [](Gestures &g) { return g.at(0, 0, 452); }, 450, 90, 0, 0, true},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        Gestures g;
        auto box = g.f.add(g.f.columns[0][0], 480, 60, 1);
        g.press(g.at(0, 0, each.pressTime));
        g.drag(g.at(0, 0, each.pressTime) + QPointF(0, 1), 200);
        g.drag(each.to(g), 10);
        const GridColumn *column = g.f.columns[size_t(each.group)][size_t(each.column)].get();
        EXPECT_EQ(box->startTime(), each.start);
        EXPECT_EQ(box->duration(), each.duration);
        EXPECT_EQ(box->gridColumn().get(), column);
        g.release(each.to(g));
        if (!each.released) {
            // Let go beside the grid: the box is back where it was.
            EXPECT_TRUE(g.delegate.edited.empty());
            EXPECT_EQ(box->startTime(), 480);
            EXPECT_EQ(box->duration(), 60);
            continue;
        }
        ASSERT_EQ(g.delegate.edited.size(), 1u);
        EXPECT_EQ(g.delegate.edited[0].start, each.start);
        EXPECT_EQ(g.delegate.edited[0].duration, each.duration);
        EXPECT_EQ(g.delegate.edited[0].column, column);
    }
}

TEST(GridGestures, ABoxHeldAndReleasedWhereItWasPressedKeepsItsStart)
{
    // Whole and broken points per minute; the pointer wobbles a point down
    // after the hold and is released back at the press, or a point below it.
    for (double hourHeight : {60.0, 70.0, 45.0, 100.0}) {
        for (double releasedBelow : {0.0, 1.0}) {
            SCOPED_TRACE(testing::Message() << hourHeight << " points an hour, released " << releasedBelow
                                            << " below the press");
            Gestures g;
            g.f.grid.setHourHeight(hourHeight);
            g.f.grid.resizeDocument();
            auto box = g.f.add(g.f.columns[0][0], 495, 60, 1); // 8:15 to 9:15
            const QPointF pressed = g.at(0, 0, 525);
            g.press(pressed);
            g.drag(pressed + QPointF(0, 1), 200);
            ASSERT_EQ(g.content()->state(), GridContentView::StateMoving);
            g.drag(pressed + QPointF(0, releasedBelow), 10);
            EXPECT_EQ(box->startTime(), 495);
            g.release(pressed + QPointF(0, releasedBelow));
            ASSERT_EQ(g.delegate.edited.size(), 1u);
            EXPECT_EQ(g.delegate.edited[0].start, 495);
            EXPECT_EQ(g.delegate.edited[0].duration, 60);
            EXPECT_EQ(g.delegate.edited[0].column, g.f.columns[0][0].get());
        }
    }
}

TEST(GridGestures, DrawingANewBoxFollowsAtOnceAndNeverOverlaps)
{
    Gestures g;
    g.content()->setScheduleTimeInterval(10);
    auto box = g.f.add(g.f.columns[0][0], 480, 60, 1);

    // In empty space there is no hold; the box is the step long, and its
    // end follows the pointer, snapped up to 5 minutes.
    g.press(g.at(0, 1, 602));
    g.drag(g.at(0, 1, 603), 1);
    EXPECT_EQ(g.content()->state(), GridContentView::StateCreating);
    GridObject *created = g.content()->selectedObject();
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(created->appointment());
    EXPECT_EQ(created->startTime(), 600);
    EXPECT_EQ(created->duration(), 10);
    g.drag(g.at(0, 1, 641), 5);
    EXPECT_EQ(created->duration(), 45);
    g.drag(g.at(0, 1, 590), 5); // above the start: the step stays
    EXPECT_EQ(created->duration(), 10);
    g.release(g.at(0, 1, 590));
    ASSERT_EQ(g.delegate.edited.size(), 1u);
    EXPECT_EQ(g.delegate.edited[0].object, created);
    EXPECT_EQ(g.f.grid.gridObjects().size(), 2);

    // Where the first step would overlap a box nothing is made; right at a
    // box's end one is.
    struct Case
    {
        qint64 time;
        bool made;
    };
    for (const Case &each : {Case {475, false}, Case {535, false}, Case {540, true}}) {
        const qsizetype before = g.f.grid.gridObjects().size();
        g.content()->setSelectedObject(nullptr);
        g.press(g.at(0, 0, each.time) + QPointF(0, 1));
        // The press selected the old box when it fell on it; in empty space
        // none.
        g.drag(g.at(0, 0, each.time) + QPointF(0, 3), 1);
        g.release(g.at(0, 0, each.time) + QPointF(0, 3));
        EXPECT_EQ(g.f.grid.gridObjects().size() - before, each.made ? 1 : 0) << each.time;
    }
    EXPECT_EQ(box->startTime(), 480);
}

TEST(GridGestures, ABoxResizesAtItsEdgesAsPainted)
{
    // The 8:00-9:00 box's frame spans y 59 to 120; selected, it is painted
    // 6 points inside that. A press at an edge as painted resizes at that
    // edge; the margin outside a selected box's painted edge belongs to the
    // edge; only its body moves it.
    struct Case
    {
        const char *name;
        bool selectedFirst;
        double y; // of the press, dragged 30 points (minutes) down
        qint64 start, duration;
    };
    const Case cases[] = {
        {"selected, painted bottom edge", true, 112, 480, 85},
        {"selected, below its painted bottom edge", true, 118, 480, 90},
        {"selected, painted top edge", true, 67, 515, 25},
        {"selected, above its painted top edge", true, 60, 510, 30},
        {"selected, body", true, 90, 510, 60},
        {"unselected, bottom edge", false, 118, 480, 90},
        {"unselected, top edge", false, 61, 510, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Gestures g;
        auto box = g.f.add(g.f.columns[0][0], 480, 60, 1);
        ASSERT_EQ(box->frame().top(), 59);
        ASSERT_EQ(box->frame().bottom(), 120);
        const double x = g.at(0, 0, 480).x();
        if (c.selectedFirst) {
            g.press(QPointF(x, 90));
            g.release(QPointF(x, 90));
            ASSERT_EQ(g.content()->selectedObject(), box.get());
        }
        g.press(QPointF(x, c.y));
        g.drag(QPointF(x, c.y + 1), 200);
        g.drag(QPointF(x, c.y + 30), 10);
        g.release(QPointF(x, c.y + 30));
        ASSERT_EQ(g.delegate.edited.size(), 1u);
        EXPECT_EQ(g.delegate.edited[0].start, c.start);
        EXPECT_EQ(g.delegate.edited[0].duration, c.duration);
    }
}

TEST(GridGestures, DoubleClicks)
{
    // Each double click arrives as a window system sends it: press, release,
    // double-click, release.
    Gestures g;
    auto first = g.f.add(g.f.columns[0][0], 480, 60, 1);
    auto second = g.f.add(g.f.columns[0][1], 480, 60, 2);

    // On one box: inspected, and no gesture follows.
    g.press(g.at(0, 0, 500));
    g.release(g.at(0, 0, 500));
    g.doublePress(g.at(0, 0, 500));
    EXPECT_EQ(g.content()->clickCount(), 2);
    EXPECT_FALSE(g.content()->isBusy());
    g.release(g.at(0, 0, 500));
    ASSERT_EQ(g.delegate.inspected.size(), 1u);
    EXPECT_EQ(g.delegate.inspected[0].object, first.get());

    // Its two presses, a few points apart, on two boxes: a double click,
    // but not inspected.
    g.press(g.at(0, 0, 500, 98));
    g.release(g.at(0, 0, 500, 98));
    g.doublePress(g.at(0, 1, 500, 1));
    g.release(g.at(0, 1, 500, 1));
    EXPECT_EQ(g.delegate.inspected.size(), 1u);

    // Slower than the double-click interval: two single clicks.
    g.press(g.at(0, 1, 500));
    g.release(g.at(0, 1, 500));
    g.press(g.at(0, 1, 500), 5000);
    g.release(g.at(0, 1, 500));
    EXPECT_EQ(g.delegate.inspected.size(), 1u);

    // In empty space: a box of the step at the snapped time, handed over.
    g.press(g.at(1, 0, 722));
    g.release(g.at(1, 0, 722));
    g.doublePress(g.at(1, 0, 722));
    g.release(g.at(1, 0, 722) + QPointF(4, 1)); // the time is the release's
    ASSERT_EQ(g.delegate.edited.size(), 1u);
    EXPECT_EQ(g.delegate.edited[0].start, 720);
    EXPECT_EQ(g.delegate.edited[0].duration, 15);
    EXPECT_EQ(g.delegate.edited[0].column, g.f.columns[1][0].get());

    // Released further than the step in points from the press: nothing.
    g.press(g.at(1, 1, 800));
    g.release(g.at(1, 1, 800));
    g.doublePress(g.at(1, 1, 800));
    g.release(g.at(1, 1, 800) + QPointF(10, 10));
    EXPECT_EQ(g.delegate.edited.size(), 1u);
    EXPECT_EQ(second->startTime(), 480);
}

TEST(GridGestures, StatusClicksShowTheMenuOrCycle)
{
    Gestures g;
    auto box = g.f.add(g.f.columns[0][0], 480, 60, 1);
    CorvanAppointment appointment = *box->appointment();
    appointment.status = 1;
    box->setAppointment(appointment);
    const QRectF badge = box->statusRect();
    ASSERT_FALSE(badge.isEmpty());
    const QPointF body = g.at(0, 0, 520, 20);
    ASSERT_FALSE(badge.contains(body));

    struct Case
    {
        const char *name;
        QPointF point;
        Qt::KeyboardModifiers modifiers;
        Qt::MouseButton button;
        int menus, cycles;
    };
    const Case cases[] = {
        {"press on the badge", badge.center(), {}, Qt::LeftButton, 1, 0},
        {"context-key press on the body", body, Qt::MetaModifier, Qt::LeftButton, 1, 0},
        {"right press on the body", body, {}, Qt::RightButton, 1, 0},
        {"shift-press on the body", body, Qt::ShiftModifier, Qt::LeftButton, 0, 1},
        {"shift-press on the badge", badge.center(), Qt::ShiftModifier, Qt::LeftButton, 1, 0},
        {"plain press on the body", body, {}, Qt::LeftButton, 0, 0},
    };
    for (const Case &each : cases) {
        g.delegate.menus.clear();
        g.delegate.cycled.clear();
        g.content()->setSelectedObject(nullptr);
        box->setHighlightStatusArea(true);
        g.press(each.point, 1000, each.modifiers, each.button);
        if (each.button == Qt::LeftButton)
            g.release(each.point);
        EXPECT_EQ(g.content()->selectedObject(), box.get()) << each.name;
        EXPECT_EQ(int(g.delegate.menus.size()), each.menus) << each.name;
        EXPECT_EQ(int(g.delegate.cycled.size()), each.cycles) << each.name;
        if (each.menus) {
            EXPECT_FALSE(box->highlightStatusArea()) << each.name;
        }
    }
    // A status click starts no gesture; no menu from the delegate shows
    // nothing and still counts as handled.
    g.delegate.giveMenu = false;
    g.press(badge.center());
    EXPECT_FALSE(g.content()->isBusy());
    g.drag(badge.center() + QPointF(0, 40), 300);
    EXPECT_EQ(g.content()->state(), GridContentView::StateIdle);
    g.release(badge.center() + QPointF(0, 40));
    EXPECT_TRUE(g.delegate.edited.empty());

    // Ctrl drags the appointment out instead: the box does not move and no
    // edit is reported.
    g.press(body, 1000, Qt::ControlModifier);
    EXPECT_TRUE(g.content()->isBusy());
    g.drag(body + QPointF(0, 60), 200, Qt::ControlModifier);
    EXPECT_EQ(g.content()->state(), GridContentView::StateDraggingOut);
    EXPECT_EQ(box->startTime(), 480);
    g.release(body + QPointF(0, 60));
    EXPECT_EQ(g.content()->state(), GridContentView::StateIdle);
    EXPECT_TRUE(g.delegate.edited.empty());

    // A press in empty space clears the selection.
    g.press(g.at(1, 1, 900));
    EXPECT_EQ(g.content()->selectedObject(), nullptr);
}

TEST(GridGestures, SwitchesLimitWhatThePointerMayDo)
{
    Gestures g;
    auto box = g.f.add(g.f.columns[0][0], 480, 60, 1);

    // Disabled: presses are ignored.
    g.f.grid.setEnabledForInput(false);
    g.press(g.at(0, 0, 500));
    EXPECT_EQ(g.content()->selectedObject(), nullptr);
    EXPECT_FALSE(g.content()->isBusy());
    g.release(g.at(0, 0, 500));

    // Enabled but not editable: selection, but neither a move nor a new box.
    g.f.grid.setEnabledForInput(true);
    g.f.grid.setEditable(false);
    g.press(g.at(0, 0, 500));
    EXPECT_EQ(g.content()->selectedObject(), box.get());
    g.drag(g.at(0, 0, 600), 300);
    g.release(g.at(0, 0, 600));
    g.press(g.at(1, 0, 700));
    g.drag(g.at(1, 0, 760), 5);
    g.release(g.at(1, 0, 760));
    EXPECT_TRUE(g.delegate.edited.empty());
    EXPECT_EQ(g.f.grid.gridObjects().size(), 1);
    EXPECT_EQ(g.delegate.mouseUps, 3);
}

TEST(GridGestures, HoverHighlightsTheBadge)
{
    Gestures g;
    auto box = g.f.add(g.f.columns[0][0], 480, 60, 1);
    CorvanAppointment appointment = *box->appointment();
    appointment.status = 2;
    box->setAppointment(appointment);
    g.hover(box->statusRect().center());
    EXPECT_TRUE(box->highlightStatusArea());
    g.hover(g.at(0, 0, 530, 10));
    EXPECT_FALSE(box->highlightStatusArea());
}

TEST(GridGestures, DeleteKeysGoToTheDelegateOrBeep)
{
    Gestures g;
    CountingBeeper beeper;
    auto box = g.f.add(g.f.columns[0][0], 480, 60, 1);
    QTest::keyClick(&g.f.grid, Qt::Key_Delete);
    EXPECT_EQ(beeper.beeps(), 1);
    EXPECT_TRUE(g.delegate.deleted.empty());
    g.f.grid.setSelectedObject(box.get());
    QTest::keyClick(&g.f.grid, Qt::Key_Backspace);
    EXPECT_EQ(beeper.beeps(), 1);
    ASSERT_EQ(g.delegate.deleted.size(), 1u);
    EXPECT_EQ(g.delegate.deleted[0].object, box.get());
}

TEST(GridGestures, TheSpaceBarPreviewsAPatientsAppointment)
{
    Gestures g;
    auto withPatient = g.f.add(g.f.columns[0][0], 480, 60, 1);
    CorvanAppointment appointment = *withPatient->appointment();
    appointment.patientID = 5;
    withPatient->setAppointment(appointment);
    auto withoutPatient = g.f.add(g.f.columns[0][1], 480, 60, 2);
    g.f.grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g.f.grid));
    g.f.grid.setFocus();
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();

    g.f.grid.setSelectedObject(withoutPatient.get());
    QTest::keyClick(&g.f.grid, Qt::Key_Space);
    EXPECT_FALSE(panel->isVisible());

    g.f.grid.setSelectedObject(withPatient.get());
    QTest::keyClick(&g.f.grid, Qt::Key_Space);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->currentController(), g.content());
    // The space bar in the panel closes it again.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_TRUE(g.content()->handleEvent(panel, &space));
    EXPECT_FALSE(panel->isVisible());
}

TEST(GridGestures, APointerBesideTheScrolledGridLeavesTheBoxInItsColumn)
{
    // Columns wider than the view, scrolled across: left of the view the
    // content under the pointer's x is another column, out of sight.
    Gestures g;
    g.f.grid.setColumnWidth(300);
    g.f.grid.resizeDocument();
    auto box = g.f.add(g.f.columns[0][1], 480, 60, 1);
    g.f.grid.horizontalScrollBar()->setValue(250);
    ASSERT_EQ(g.f.grid.scrollOffset().x(), 250);
    const QPointF pressed = g.at(0, 1, 510, 20);
    g.press(pressed);
    g.drag(pressed + QPointF(0, 1), 200);
    ASSERT_EQ(g.content()->state(), GridContentView::StateMoving);
    // 30 points left of the view; the events carry viewport places.
    const double leftOfTheView = g.f.grid.scrollOffset().x() - 30.0;
    g.drag(QPointF(leftOfTheView, pressed.y() + 60), 10);
    EXPECT_EQ(box->gridColumn(), g.f.columns[0][1]);
    g.release(QPointF(g.f.grid.scrollOffset().x() - 30.0, pressed.y() + 60));
    // Let go beside the grid: nothing is handed over, and the box is back.
    EXPECT_TRUE(g.delegate.edited.empty());
    EXPECT_EQ(box->gridColumn(), g.f.columns[0][1]);
    EXPECT_EQ(box->startTime(), 480);
    EXPECT_EQ(g.delegate.mouseUps, 1);
    EXPECT_FALSE(g.content()->isBusy());

    // A box being drawn and let go beside the grid goes away.
    const qsizetype boxes = g.f.grid.gridObjects().size();
    g.press(g.at(0, 0, 600, 100));
    g.drag(g.at(0, 0, 630, 100), 5);
    ASSERT_EQ(g.content()->state(), GridContentView::StateCreating);
    ASSERT_EQ(g.f.grid.gridObjects().size(), boxes + 1);
    g.release(QPointF(g.f.grid.scrollOffset().x() - 30.0, g.at(0, 0, 630).y()));
    EXPECT_TRUE(g.delegate.edited.empty());
    EXPECT_EQ(g.f.grid.gridObjects().size(), boxes);
}

TEST(GridGestures, AQuickMoveLeavesNoPictureOfTheBoxBehind)
{
    // The window as it is on the screen, during a move of quick steps, each
    // gliding, and after the release, against a paint of all of it.
    Gestures g;
    auto box = g.f.add(g.f.columns[0][0], 480, 60, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.f.grid));
    QScreen *screen = g.f.grid.screen();
    const auto worstDifference = [&] {
        QApplication::processEvents();
        const QImage shown =
            screen->grabWindow(g.f.grid.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = g.f.grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown.size(), whole.size());
        int worst = 0;
        for (int y = 0; y < std::min(shown.height(), whole.height()); ++y)
            for (int x = 0; x < std::min(shown.width(), whole.width()); ++x) {
                const QRgb a = shown.pixel(x, y), b = whole.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        return worst;
    };
    const QPointF pressed = g.at(0, 0, 510);
    g.press(pressed);
    g.drag(pressed + QPointF(0, 1), 200);
    ASSERT_EQ(g.content()->state(), GridContentView::StateMoving);
    // Each step comes before the last glide ended, and the screen is painted
    // mid-glide.
    for (int step = 1; step <= 6; ++step) {
        g.drag(pressed + QPointF(0, 25.0 * step), 20);
        QTest::qWait(30);
    }
    // Once the last glide ends (on a loaded machine later than its own
    // length), the screen is the whole paint: a picture left behind stays.
    QTest::qWait(200);
    CORVAN_TRY_VERIFY(worstDifference() <= 2);
    g.drag(pressed + QPointF(0, 200), 20);
    QTest::qWait(30);
    g.release(pressed + QPointF(0, 200));
    QTest::qWait(50);
    CORVAN_TRY_VERIFY(worstDifference() <= 2);
    EXPECT_EQ(g.delegate.edited.size(), 1u);
}

TEST(GridGestures, TheDragTimerScrollsWhileThePointerRestsOutside)
{
    Gestures g;
    auto box = g.f.add(g.f.columns[0][0], 480, 60, 1);
    g.f.grid.verticalScrollBar()->setValue(0);
    g.press(g.at(0, 0, 500));
    EXPECT_TRUE(g.content()->dragTimerIsActive());
    // Held below the visible part: each step scrolls further.
    const QPointF below(g.at(0, 0, 500).x(), g.f.grid.viewport()->height() + 20.0);
    g.drag(below, 200);
    const int first = g.f.grid.verticalScrollBar()->value();
    EXPECT_GT(first, 0);
    // The timer's next steps scroll on; a busy machine may take a while to
    // run them.
    CORVAN_TRY_VERIFY(g.f.grid.verticalScrollBar()->value() > first);
    EXPECT_GT(box->startTime(), 480);
    g.release(below);
    EXPECT_FALSE(g.content()->dragTimerIsActive());
}

namespace {

// Boxes of saved appointments whose patient can be sent a confirmation, as
// the grid's rebuild loads them.
class GridSenderPopovers : public CalendarServerTest
{
protected:
    void SetUp() override
    {
        CalendarServerTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(database().exec(
            QStringLiteral("INSERT INTO person_email (person_id, email) VALUES (%1, 'mara@example.org'); "
                           "INSERT INTO person_phone (person_id, number, type) VALUES (%1, '5550100', 4)")
                .arg(patientID)));
        for (int start : {480, 600})
            appointmentIDs.push_back(insert(
                QStringLiteral("INSERT INTO appointment (patient_id, date, start_time, duration, status) "
                               "VALUES (%1, '2031-03-12', %2, 60, 1) RETURNING row_id")
                    .arg(patientID)
                    .arg(start)));
    }

    std::shared_ptr<GridObject> load(Gestures &g, int appointmentID)
    {
        const auto rows = source()
                              .queriesInstance()
                              ->typedSummarizedAppointmentRowWithAppointmentRowID(appointmentID)
                              .execute();
        EXPECT_TRUE(rows && rows->size() == 1);
        auto box = std::make_shared<GridObject>();
        box->loadWithSummarizedAppointmentRowResult(*rows->first());
        box->setGridColumn(g.f.columns[0][0]);
        g.f.grid.addGridObject(box);
        g.f.grid.refreshGridObject(box.get());
        box->willDrawInGridView(&g.f.grid);
        return box;
    }

    std::vector<int> appointmentIDs;
};

} // namespace

TEST_F(GridSenderPopovers, OneSenderAtATimeLoadedWithTheConfirmation)
{
    Gestures g;
    g.f.grid.setShowsEmailButton(true);
    g.f.grid.setShowsSMSButton(true);
    // Wide enough for the time, the status and both buttons.
    g.f.grid.setColumnWidth(300);
    g.f.grid.resizeDocument();
    auto first = load(g, appointmentIDs[0]);
    auto second = load(g, appointmentIDs[1]);
    ASSERT_FALSE(first->emailRect().isEmpty());
    ASSERT_FALSE(second->smsRect().isEmpty());

    g.press(first->emailRect().center());
    g.release(first->emailRect().center());
    EmailSenderPopoverController *email = g.content()->emailSenderPopoverController();
    ASSERT_NE(email, nullptr);
    EXPECT_TRUE(email->popover()->isShown());
    EXPECT_EQ(g.content()->popoverGridObject(), first.get());
    EXPECT_TRUE(email->popoverEmailSenderViewController()->subjectField()->text().startsWith(
        QStringLiteral("Appointment")));
    EXPECT_FALSE(email->popoverEmailSenderViewController()->messageView()->toPlainText().contains(
        QStringLiteral("$:")));
    Screenshots::saveLightAndDark(g.f.grid.window(), QStringLiteral("grid-email-popover"));

    // A rebuild shows the appointment in a new box: the popover stays with
    // it. Once a confirmation is recorded for it, the next rebuild closes it.
    const auto rebuild = [&](std::shared_ptr<GridObject> &box, int appointmentID) {
        g.f.grid.beginRebuild();
        g.f.grid.removeGridObject(box.get());
        box = load(g, appointmentID);
        g.f.grid.endRebuild();
    };
    rebuild(first, appointmentIDs[0]);
    EXPECT_TRUE(email->popover()->isShown());
    EXPECT_EQ(g.content()->popoverGridObject(), first.get());
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "INSERT INTO appointment_email (appointment_id, sent_to) VALUES (%1, 'mara@example.org')")
            .arg(appointmentIDs[0])));
    rebuild(first, appointmentIDs[0]);
    EXPECT_FALSE(email->popover() && email->popover()->isShown());

    // One sender at a time: the other box's text-message button closes the
    // e-mail popover first.
    g.press(first->emailRect().center());
    g.release(first->emailRect().center());
    ASSERT_TRUE(email->popover() && email->popover()->isShown());
    g.press(second->smsRect().center());
    g.release(second->smsRect().center());
    EXPECT_FALSE(email->popover() && email->popover()->isShown());
    SMSSenderPopoverController *sms = g.content()->smsSenderPopoverController();
    ASSERT_NE(sms, nullptr);
    EXPECT_TRUE(sms->popover()->isShown());
    EXPECT_EQ(g.content()->popoverGridObject(), second.get());

    // Its appointment leaves the grid: the popover closes.
    g.f.grid.beginRebuild();
    g.f.grid.removeGridObject(second.get());
    g.f.grid.endRebuild();
    EXPECT_FALSE(sms->popover() && sms->popover()->isShown());
    EXPECT_EQ(g.content()->popoverGridObject(), nullptr);
}
