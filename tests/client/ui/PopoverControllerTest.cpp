// The popover controller base: one completion per showing with the return
// code of how the popover closed (outside click or tear-off 1, cancel 0),
// content that follows the database keeping it open, resizing within the
// installed size, and tear-off into the detached controller's window.

#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ui/KRPopoverController.h"
#include "ui/KRViewController.h"
#include "uilists/KRTableViewController.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A small picker: a field and Cancel / OK buttons wired to the base's actions.
class PickerContent : public KRViewController
{
public:
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QLineEdit *field = nullptr;

protected:
    void loadView() override
    {
        QWidget *view = this->view();
        auto *layout = new QVBoxLayout(view);
        layout->addWidget(new QLabel(QStringLiteral("Staff member")));
        field = new QLineEdit;
        layout->addWidget(field);
        okButton = new QPushButton(QStringLiteral("OK"));
        okButton->setDefault(true);
        cancelButton = new QPushButton(QStringLiteral("Cancel"));
        layout->addWidget(cancelButton);
        layout->addWidget(okButton);
        connect(okButton, &QPushButton::clicked, this, [this] { accept(okButton); });
        connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(cancelButton); });
        view->resize(220, 140);
    }
};

class PopoverControllerFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        anchorWindow.setGeometry(0, 0, 640, 480);
        anchor = new QPushButton(QStringLiteral("Pick"), &anchorWindow);
        anchor->setGeometry(20, 20, 80, 30);
        anchorWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchorWindow));
        content.reset(create<PickerContent>());
        controller = std::make_unique<KRPopoverController>();
        controller->setPopoverViewController(content.get());
    }

    // Shows the popover; every code it reports is appended to codes.
    void show()
    {
        controller->popInAttachedToCenterOfView(anchor, [this](int code) { codes.append(code); });
        ASSERT_NE(controller->popover(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->popover()));
    }

    // The controller goes first: it tells a pending completion, which writes
    // to codes.
    void TearDown() override
    {
        controller.reset();
        content.reset();
    }

    void clickOutside()
    {
        QTest::mouseClick(anchorWindow.windowHandle(), Qt::LeftButton, {}, QPoint(600, 440));
    }

    QWidget anchorWindow;
    QPushButton *anchor = nullptr;
    std::unique_ptr<PickerContent> content;
    std::unique_ptr<KRPopoverController> controller;
    QList<int> codes;
};

} // namespace

TEST_F(PopoverControllerFixture, EachShowingReportsHowItClosedOnce)
{
    struct Case
    {
        const char *how;
        std::function<void()> close;
        int code;
    };
    const Case cases[] = {
        {"a click outside", [this] { clickOutside(); }, 1},
        {"OK in the content", [this] { QTest::mouseClick(content->okButton, Qt::LeftButton); }, 1},
        {"Cancel in the content", [this] { QTest::mouseClick(content->cancelButton, Qt::LeftButton); }, 0},
        {"Escape", [this] { QTest::keyClick(controller->popover(), Qt::Key_Escape); }, 0},
        // Return in a field presses the default button, as in a dialog.
        {"Return in the field", [this] { QTest::keyClick(content->field, Qt::Key_Return); }, 1},
        {"Enter of the keypad",
         [this] { QTest::keyClick(content->field, Qt::Key_Enter, Qt::KeypadModifier); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        codes.clear();
        show();
        EXPECT_TRUE(content->isInPopover());
        Screenshots::save(controller->popover(), "KRPopoverController");
        c.close();
        EXPECT_EQ(codes, QList<int> {c.code});
        EXPECT_EQ(controller->popover(), nullptr);
        EXPECT_EQ(controller->callingView(), nullptr);
        // Nothing more reaches the finished showing.
        controller->closeWithReturnCode(0);
        EXPECT_EQ(codes, QList<int> {c.code});
    }
}

// Return does nothing while the default button is off; Shift-Return is no
// press of it either.
TEST_F(PopoverControllerFixture, ReturnLeavesThePopoverOpenWhileItsDefaultButtonIsOff)
{
    show();
    content->okButton->setEnabled(false);
    QTest::keyClick(content->field, Qt::Key_Return);
    EXPECT_TRUE(codes.isEmpty());
    EXPECT_NE(controller->popover(), nullptr);
    content->okButton->setEnabled(true);
    QTest::keyClick(content->field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(codes.isEmpty());
    QTest::keyClick(content->field, Qt::Key_Return);
    EXPECT_EQ(codes, QList<int> {1});
}

TEST_F(PopoverControllerFixture, ContentThatFollowsTheDatabaseStaysOpenUntilItAnswers)
{
    content->setRespondsToDatabaseUpdates(true);
    show();
    clickOutside();
    EXPECT_TRUE(controller->popover()->isShown());
    EXPECT_TRUE(codes.isEmpty());
    QTest::mouseClick(content->cancelButton, Qt::LeftButton);
    EXPECT_EQ(codes, QList<int> {0});
}

TEST_F(PopoverControllerFixture, APendingCompletionIsReplacedUncalledOrToldCancelAtTheEnd)
{
    // Shown again while a completion is pending: the first is dropped.
    QList<int> first;
    controller->popInAttachedToCenterOfView(anchor, [&](int code) { first.append(code); });
    show();
    clickOutside();
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(codes, QList<int> {1});

    // Reports from a controller other than the content are not the
    // popover's.
    codes.clear();
    show();
    std::unique_ptr<PickerContent> stranger(create<PickerContent>());
    controller->acceptPressed(stranger.get());
    EXPECT_TRUE(controller->popover()->isShown());
    controller->closeWithReturnCode(0);
    EXPECT_EQ(codes, QList<int> {0});

    // A controller that goes away with a completion pending reports cancel.
    codes.clear();
    show();
    controller.reset();
    EXPECT_EQ(codes, QList<int> {0});
}

TEST_F(PopoverControllerFixture, ResizingFollowsTheDragOnlyWhereAllowedAndAboveTheInstalledSize)
{
    struct Case
    {
        bool width;
        bool height;
        QSize dragTo;
        QSize expected;
    };
    const Case cases[] = {
        {false, false, {300, 200}, {220, 140}},
        {true, false, {300, 200}, {300, 140}},
        {false, true, {300, 200}, {220, 200}},
        {true, true, {220, 140}, {220, 140}}, // exactly the minimum changes nothing
        {true, true, {180, 90}, {220, 140}}, // nor does below it
    };
    show();
    QWidget *view = content->view();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << c.height << " to " << c.dragTo.width() << "x" << c.dragTo.height());
        controller->setCanResizeWidth(c.width);
        controller->setCanResizeHeight(c.height);
        view->setFixedSize(220, 140);
        controller->resizingPopoverDidDragMouseToSize(controller->popover(), c.dragTo);
        EXPECT_EQ(view->size(), c.expected);
    }
    EXPECT_EQ(controller->minWidth(), 220);
    EXPECT_EQ(controller->minHeight(), 140);
}

TEST_F(PopoverControllerFixture, TearingOffShowsTheDetachedViewInItsWindowAndAccepts)
{
    // Without a detached controller the popover cannot be torn off.
    show();
    EXPECT_EQ(controller->detachableWindowForPopover(controller->popover()), nullptr);
    controller->closeWithReturnCode(0);

    std::unique_ptr<PickerContent> detached(create<PickerContent>());
    QWidget detachedWindow;
    detached->setDetachedWindow(&detachedWindow);
    controller->setDetachedWindowViewController(detached.get());
    ASSERT_NE(controller->detachedWindow(), nullptr);
    codes.clear();
    show();
    QWidget *middle = content->view();
    QTest::mousePress(middle, Qt::LeftButton, {}, QPoint(110, 14));
    QTest::mouseMove(middle, QPoint(190, 94));

    QWidget *window = controller->detachedWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(detached->view()->window(), window);
    EXPECT_EQ(window->size(), QSize(220, 140));
    EXPECT_EQ(codes, QList<int> {1});
    EXPECT_EQ(controller->popover(), nullptr);

    // Showing the popover again closes the torn-off window.
    show();
    EXPECT_FALSE(window->isVisible());
}

// A list as content follows the same rule: by default it follows the
// database, so a click outside leaves the popover open; a list that does not
// lets the click accept. The list knows it sits in the popover while it is
// the content.
TEST_F(PopoverControllerFixture, AListFollowingTheDatabaseKeepsThePopoverOpenToo)
{
    for (const bool follows : {true, false}) {
        SCOPED_TRACE(follows ? "follows the database" : "does not follow");
        codes.clear();
        std::unique_ptr<KRTableViewController> list(create<KRTableViewController>());
        list->view()->resize(220, 200);
        if (!follows)
            list->setRespondsToDatabaseUpdates(false);
        controller->setPopoverViewController(list.get());
        EXPECT_TRUE(list->isInPopover());
        show();
        clickOutside();
        if (follows) {
            EXPECT_TRUE(controller->popover()->isShown());
            EXPECT_TRUE(codes.isEmpty());
            controller->closeWithReturnCode(KRPopoverController::Cancel);
            EXPECT_EQ(codes, QList<int> {0});
        } else {
            CORVAN_TRY_COMPARE(codes, QList<int> {1});
        }
        controller->setPopoverViewController(content.get());
        EXPECT_FALSE(list->isInPopover());
    }
}
