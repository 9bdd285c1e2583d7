// The popover that popover controllers show: closing on an outside click
// unless its owner refuses, resizing by the strips along the content's edges,
// and tearing off into a window.

#include "ui/ResizingPopover.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PopoverOwner : public QObject, public ResizingPopoverDelegate
{
public:
    bool allowsClose = true;
    QWidget *detachedWindow = nullptr;
    int shouldCloseQuestions = 0;
    int closes = 0;
    int cancels = 0;
    QList<QSize> wantedSizes;

    bool popoverShouldClose(ResizingPopover *) override
    {
        ++shouldCloseQuestions;
        return allowsClose;
    }
    void popoverDidClose(ResizingPopover *) override { ++closes; }
    QWidget *detachableWindowForPopover(ResizingPopover *) override { return detachedWindow; }
    void popoverCancelPressed(ResizingPopover *) override { ++cancels; }
    void resizingPopoverDidDragMouseToSize(ResizingPopover *, const QSize &size) override
    {
        wantedSizes.append(size);
    }
};

// A window with a button that a popover of 200 x 120 points of content hangs
// from.
class PopoverFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        anchorWindow.setGeometry(0, 0, 600, 450);
        anchor = new QPushButton(QStringLiteral("Pick"), &anchorWindow);
        anchor->setGeometry(20, 20, 80, 30);
        anchorWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchorWindow));
        content = new QWidget;
        content->setFixedSize(200, 120);
        popover = std::make_unique<ResizingPopover>();
        popover->setDelegate(&owner);
        popover->setContentWidget(content);
    }

    void show()
    {
        popover->showRelativeToRect(anchor->rect(), anchor);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.get()));
        ASSERT_EQ(QApplication::activePopupWidget(), popover.get());
    }

    QWidget anchorWindow;
    QPushButton *anchor = nullptr;
    QWidget *content = nullptr;
    PopoverOwner owner;
    std::unique_ptr<ResizingPopover> popover;
};

} // namespace

TEST_F(PopoverFixture, AnOutsideClickClosesItOnlyWhenTheOwnerLetsIt)
{
    show();
    const QPoint outside(560, 420);
    ASSERT_FALSE(popover->geometry().contains(anchorWindow.mapToGlobal(outside)));

    owner.allowsClose = false;
    // Through the window system, as a person's click arrives: the open popup
    // hears it first.
    QTest::mouseClick(anchorWindow.windowHandle(), Qt::LeftButton, {}, outside);
    EXPECT_EQ(owner.shouldCloseQuestions, 1);
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(owner.closes, 0);

    owner.allowsClose = true;
    QTest::mouseClick(anchorWindow.windowHandle(), Qt::LeftButton, {}, outside);
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(owner.closes, 1);

    // The owner's own close is not put to the owner; Escape goes to it.
    show();
    QTest::keyClick(popover.get(), Qt::Key_Escape);
    EXPECT_EQ(owner.cancels, 1);
    EXPECT_TRUE(popover->isShown());
    owner.allowsClose = false;
    owner.shouldCloseQuestions = 0;
    popover->closePopover();
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(owner.shouldCloseQuestions, 0);
    EXPECT_EQ(owner.closes, 2);
}

// Hung from a button anywhere in its window, the popover lies inside the
// window: shifted in from the left and right edges, above the button at the
// bottom. Where the window cannot hold it, it stays on the screen. The
// platform's idea of where it is agrees with the widget's, to the pixel.
TEST_F(PopoverFixture, ItLiesInsideTheOwnersWindowWhereItFits)
{
    struct Case
    {
        const char *where;
        QRect window;
        QRect button; // in the window
        bool insideWindow;
        bool above;
    };
    const QRect window(120, 60, 480, 400);
    const Case cases[] = {
        {"left edge", window, {2, 40, 40, 24}, true, false},
        {"right edge", window, {438, 40, 40, 24}, true, false},
        {"bottom edge", window, {200, 372, 80, 24}, true, true},
        {"bottom right corner", window, {440, 372, 38, 24}, true, true},
        {"middle", window, {200, 150, 80, 24}, true, false},
        {"window narrower than the popover", {120, 60, 160, 400}, {10, 40, 40, 24}, false, false},
        {"window lower than the popover", {120, 60, 480, 100}, {200, 70, 80, 24}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        anchorWindow.setGeometry(c.window);
        anchor->setGeometry(c.button);
        QApplication::processEvents();
        show();
        const QRect shown = popover->geometry();
        const QRect button(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        EXPECT_EQ(popover->windowHandle()->frameGeometry(), shown);
        EXPECT_EQ(anchorWindow.geometry().contains(shown), c.insideWindow)
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        EXPECT_TRUE(anchorWindow.screen()->availableGeometry().contains(shown));
        EXPECT_EQ(shown.bottom() < button.top(), c.above);
        EXPECT_EQ(shown.top() > button.bottom(), !c.above);
        popover->closePopover();
    }
}

TEST_F(PopoverFixture, AMouseDownOnAnEightPointStripPicksTheEdgeToResize)
{
    show();
    struct Case
    {
        const char *where;
        QPoint point; // in the content's coordinates
        ResizingPopover::Edge edge;
    };
    const Case cases[] = {
        {"3 points inside the right edge", {197, 60}, ResizingPopover::RightEdge},
        {"9 points inside the right edge", {191, 60}, ResizingPopover::NoEdge},
        {"left strip", {2, 60}, ResizingPopover::LeftEdge},
        {"top strip", {100, 3}, ResizingPopover::TopEdge},
        {"bottom strip", {100, 115}, ResizingPopover::BottomEdge},
        {"bottom-right corner: bottom wins", {197, 117}, ResizingPopover::BottomEdge},
        {"top-left corner: top wins", {2, 2}, ResizingPopover::TopEdge},
        {"the middle", {100, 60}, ResizingPopover::NoEdge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        QTest::mousePress(content, Qt::LeftButton, {}, c.point);
        EXPECT_EQ(popover->resizeEdge(), c.edge);
        EXPECT_EQ(popover->isResizing(), c.edge != ResizingPopover::NoEdge);
        EXPECT_EQ(popover->startingDragRect(), QRectF(content->mapToGlobal(QPoint(0, 0)), QSizeF(200, 120)));
        QTest::mouseRelease(content, Qt::LeftButton, {}, c.point);
        EXPECT_FALSE(popover->isResizing());
        EXPECT_EQ(popover->startingDragRect(), QRectF());
    }
}

TEST_F(PopoverFixture, DraggingAnEdgeAsksForTheDistanceFromTheOppositeEdge)
{
    show();
    struct Case
    {
        const char *drag;
        QPoint press;
        QList<QPoint> moves;
        QList<QSize> wanted;
    };
    const Case cases[] = {
        {"right edge out and in", {199, 60}, {{239, 60}, {150, 60}}, {{239, 120}, {150, 120}}},
        {"left edge 40 out, then back past the start",
         {0, 60},
         {{-40, 60}, {10, 60}},
         {{240, 120}, {190, 120}}},
        {"bottom edge down", {100, 117}, {{100, 157}}, {{200, 157}}},
        // Below the bottom edge: a negative height, which only the owner may
        // refuse.
        {"top edge below the bottom", {100, 2}, {{100, 200}}, {{200, -80}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.drag);
        owner.wantedSizes.clear();
        QTest::mousePress(content, Qt::LeftButton, {}, c.press);
        for (const QPoint &move : c.moves)
            QTest::mouseMove(content, move);
        QTest::mouseRelease(content, Qt::LeftButton, {}, c.moves.last());
        EXPECT_EQ(owner.wantedSizes, c.wanted);
    }
    // A drag that starts in the middle asks for no size.
    owner.wantedSizes.clear();
    QTest::mousePress(content, Qt::LeftButton, {}, {100, 60});
    QTest::mouseMove(content, {110, 62});
    QTest::mouseRelease(content, Qt::LeftButton, {}, {110, 62});
    EXPECT_TRUE(owner.wantedSizes.isEmpty());
    EXPECT_TRUE(popover->isShown());
}

TEST_F(PopoverFixture, DraggedByItsBackgroundItTearsOffIntoTheOwnersWindow)
{
    show();
    // Without a window to go to, the popover stays.
    QTest::mousePress(content, Qt::LeftButton, {}, {100, 60});
    QTest::mouseMove(content, {160, 120});
    QTest::mouseRelease(content, Qt::LeftButton, {}, {160, 120});
    EXPECT_TRUE(popover->isShown());

    QWidget window;
    window.resize(200, 120);
    owner.detachedWindow = &window;
    owner.allowsClose = false; // a tear-off is not the owner's to refuse
    QTest::mousePress(content, Qt::LeftButton, {}, {100, 60});
    QTest::mouseMove(content, {160, 120});
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(owner.closes, 1);
}

TEST_F(PopoverFixture, GoingAwayHandsTheContentBack)
{
    QPointer<QWidget> kept(content);
    popover.reset();
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept->parentWidget(), nullptr);
    delete kept.data();
}
