// The view and window controller bases: shared instances, the panel's ways of
// showing and the codes it closes with, and the view controller's accept and
// cancel with its detached window.

#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/KRViewController.h"
#include "ui/KRWindowController.h"
#include "ui/MenuBarReach.h"
#include "ui/Window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class CountingPanel : public KRWindowController
{
    Q_OBJECT

public:
    int resets = 0;
    QLineEdit *field = nullptr;

    void resetPanel() override
    {
        KRWindowController::resetPanel();
        ++resets;
    }

protected:
    void loadWindow() override
    {
        field = new QLineEdit(window());
        (new QVBoxLayout(window()))->addWidget(field);
    }
};

class OtherPanel : public KRWindowController
{
    Q_OBJECT
};

// A sheet on the base's buttons whose set-up calls setUp again (as a panel
// that shows itself, or asks for its shared instance, while it builds), and
// whose accept is allowed only with text in its field.
class SheetPanel : public KRWindowController
{
    Q_OBJECT

public:
    QLineEdit *field = nullptr;
    int windowsBuilt = 0;
    int setUpRests = 0;
    bool reenteredDuringSetUp = false;

    void setUp() override
    {
        if (!setUpOnce())
            return;
        ++setUpRests;
    }
    bool canAccept() const override { return field && !field->text().isEmpty(); }

protected:
    void loadWindow() override
    {
        ++windowsBuilt;
        auto *layout = new QVBoxLayout(window());
        layout->addWidget(boldLabel(window()));
        field = new QLineEdit(window());
        layout->addWidget(field);
        addSheetButtons(layout);
        connect(field, &QLineEdit::textChanged, this, &KRWindowController::canAcceptChanged);
        reenteredDuringSetUp = isSettingUp();
        setUp();
    }
};

// A sheet that stands before any work in its window, as the login does.
class BlockingSheetPanel : public CountingPanel
{
    Q_OBJECT

public:
    BlockingSheetPanel() { setSheetBlocksItsWindow(true); }
};

// Takes every drop, counting them.
class DropTarget : public QLabel
{
public:
    int drops = 0;
    DropTarget() { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent *event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent *event) override
    {
        ++drops;
        event->acceptProposedAction();
    }
};

class CountingViewController : public KRViewController
{
    Q_OBJECT

public:
    int refreshes = 0;
    void refreshInterface() override { ++refreshes; }
};

// Hears a view controller's accept and cancel.
class RecordingDelegate : public QObject, public KRViewControllerDelegate
{
public:
    QStringList calls;
    void acceptPressed(KRViewController *) override { calls << "accept"; }
    void cancelPressed(KRViewController *) override { calls << "cancel"; }
};

// Runs the action on the next turn of the event loop, inside a modal run.
void later(std::function<void()> action)
{
    QTimer::singleShot(0, qApp, std::move(action));
}

using ControllerBasesTest = ScreenTest;

TEST_F(ControllerBasesTest, SharedInstancesAreOnePerClassAndSetUp)
{
    CountingPanel *panel = KRWindowController::sharedInstance<CountingPanel>();
    EXPECT_EQ(panel, KRWindowController::sharedInstance<CountingPanel>());
    EXPECT_NE(static_cast<KRWindowController *>(panel), KRWindowController::sharedInstance<OtherPanel>());
    EXPECT_TRUE(panel->isSetUp());
    ASSERT_NE(panel->window(), nullptr);
    EXPECT_NE(panel->field, nullptr);

    CountingViewController *controller = KRViewController::sharedInstance<CountingViewController>();
    EXPECT_EQ(controller, KRViewController::sharedInstance<CountingViewController>());
    ASSERT_NE(controller->view(), nullptr);
    // Built before the set-up's hooks, refreshed once.
    EXPECT_EQ(controller->refreshes, 1);
    controller->setUp();
    EXPECT_EQ(controller->refreshes, 1);
}

// A window made taller than the screen opens as tall as the screen holds,
// its title bar and its bottom edge in reach; one that fits keeps its size.
TEST_F(ControllerBasesTest, AWindowTallerThanTheScreenOpensWithinIt)
{
    // Over an active window, whose frame tells the one the new window gets.
    QWidget main;
    main.resize(300, 200);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(CorvanTest::waitFor([&] { return QApplication::activeWindow() == &main; }));
    std::unique_ptr<CountingPanel> panel(create<CountingPanel>());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    panel->window()->resize(area.width() / 2, area.height() + 200);
    panel->showWindow();
    EXPECT_LE(panel->window()->frameGeometry().height(), area.height());
    EXPECT_TRUE(area.contains(panel->window()->frameGeometry())) << panel->window()->frameGeometry().y();
    panel->window()->close();

    std::unique_ptr<OtherPanel> small(create<OtherPanel>());
    small->window()->resize(area.width() / 2, area.height() / 2);
    small->showWindow();
    EXPECT_EQ(small->window()->size(), QSize(area.width() / 2, area.height() / 2));
    small->window()->close();
}

TEST_F(ControllerBasesTest, ModalRunAnswersItsCodeAndRefusesASecondRun)
{
    std::unique_ptr<CountingPanel> panel(create<CountingPanel>());
    int nested = 0;
    bool closeButtonDuringRun = true;
    bool modalDuringRun = false;
    later([&] {
        closeButtonDuringRun = panel->window()->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        modalDuringRun = QApplication::activeModalWidget() == panel->window();
        nested = panel->runModal();
        panel->closeWithCode(7);
    });
    EXPECT_EQ(panel->runModal(), 7);
    EXPECT_EQ(nested, KRWindowController::AbortResponse);
    EXPECT_TRUE(modalDuringRun);
    EXPECT_FALSE(closeButtonDuringRun);
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_EQ(panel->resets, 1);

    // The close button is back after the run: closing the panel shown later
    // as a sheet cancels it.
    EXPECT_TRUE(panel->window()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QWidget parent;
    parent.show();
    QList<int> codes;
    panel->runSheetForWindow(&parent, [&](int code) { codes << code; });
    ASSERT_TRUE(panel->window()->isVisible());
    panel->window()->close();
    EXPECT_EQ(codes, QList<int> {0});
    EXPECT_FALSE(panel->window()->isVisible());

    // Without a parent, the sheet without waiting runs modally and answers
    // the code; Escape closes with 0.
    later([&] { QTest::keyClick(panel->field, Qt::Key_Escape); });
    EXPECT_EQ(panel->runModalSheetForWindow(nullptr), 0);
    later([&] { panel->accept(); });
    EXPECT_EQ(panel->runModalSheetForWindow(nullptr), 1);
}

TEST_F(ControllerBasesTest, SheetsCallTheirBlockOnceAndResetOnEveryClose)
{
    std::unique_ptr<CountingPanel> panel(create<CountingPanel>());
    const int resetsAtStart = panel->resets;
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    QList<int> codes;

    panel->runSheetForWindow(&parent, [&](int code) { codes << code; });
    EXPECT_TRUE(panel->isSheet());
    EXPECT_EQ(panel->window()->parentWidget(), &parent);
    EXPECT_TRUE(KRWindowController::isShownAsSheet(panel->window()));
    Screenshots::save(&parent, "KRWindowController-sheet");

    // While it is up, the panel refuses to show again, and the refused block
    // is never called.
    QList<int> refused;
    panel->runSheetForWindow(&parent, [&](int code) { refused << code; });
    EXPECT_EQ(panel->runModalSheetForWindow(&parent), 0);

    panel->closeWithCode(1);
    panel->closeWithCode(0);
    EXPECT_EQ(codes, QList<int> {1});
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_EQ(panel->resets - resetsAtStart, 2);
    EXPECT_FALSE(panel->isSheet());
    EXPECT_EQ(panel->window()->parentWidget(), nullptr);

    // The sheet that does not wait answers 0 at once and stays up.
    EXPECT_EQ(panel->runModalSheetForWindow(&parent), 0);
    EXPECT_TRUE(panel->window()->isVisible());
    panel->closeWithCode(1);

    // Asked for without a parent, the sheet comes up application-modally
    // instead of showing nothing; its block hears the close.
    codes.clear();
    panel->runSheetForWindow(nullptr, [&](int code) { codes << code; });
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(panel->window()->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(codes.isEmpty());
    panel->closeWithCode(1);
    EXPECT_EQ(codes, QList<int> {1});
    EXPECT_FALSE(panel->window()->isVisible());
}

TEST_F(ControllerBasesTest, EmbeddedControllersCloseThePanel)
{
    std::unique_ptr<CountingPanel> panel(create<CountingPanel>());
    std::unique_ptr<CountingViewController> embedded(create<CountingViewController>());
    embedded->setDelegate(panel.get());
    QWidget parent;
    parent.show();
    struct Case
    {
        const char *name;
        std::function<void()> act;
        int code;
    };
    const QList<Case> cases {
        {"accept in an embedded view", [&] { embedded->accept(); }, 1},
        {"cancel in an embedded view", [&] { embedded->cancel(); }, 0},
        {"close button of an embedded list", [&] { panel->controllerCloseButtonPressed(embedded.get()); }, 0},
        {"the panel's own accept", [&] { panel->accept(); }, 1},
    };
    for (const Case &each : cases) {
        QList<int> codes;
        panel->runSheetForWindow(&parent, [&](int code) { codes << code; });
        each.act();
        EXPECT_EQ(codes, QList<int> {each.code}) << each.name;
        EXPECT_FALSE(panel->window()->isVisible()) << each.name;
    }
}

TEST_F(ControllerBasesTest, SheetButtonsAnswerTheirKeysAndTellEveryCloseOnce)
{
    std::unique_ptr<SheetPanel> panel(create<SheetPanel>());
    // The set-up reached again from inside itself built nothing twice and
    // ran the override's rest once.
    EXPECT_TRUE(panel->reenteredDuringSetUp);
    EXPECT_FALSE(panel->isSettingUp());
    EXPECT_EQ(panel->windowsBuilt, 1);
    EXPECT_EQ(panel->setUpRests, 1);
    panel->setUp();
    EXPECT_EQ(panel->setUpRests, 1);

    ASSERT_NE(panel->acceptButton(), nullptr);
    ASSERT_NE(panel->cancelButton(), nullptr);
    EXPECT_TRUE(panel->acceptButton()->isDefault());
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    EXPECT_EQ(panel->acceptButton()->text(), strings->textForKey("ok"));
    EXPECT_EQ(panel->cancelButton()->text(), strings->textForKey("cancel"));
    const QList<QLabel *> labels = panel->window()->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_TRUE(labels.first()->font().bold());
    EXPECT_EQ(labels.first()->textFormat(), Qt::PlainText);

    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    QList<int> finished;
    QObject::connect(panel.get(), &KRWindowController::finished, &parent,
                     [&](int code) { finished << code; });
    struct Case
    {
        const char *name;
        QString typed;
        std::function<void()> act;
        QList<int> codes; // what finished(int) tells; none: the sheet stays up
    };
    const QList<Case> cases {
        {"Return with nothing typed", QString(), [&] { QTest::keyClick(panel->field, Qt::Key_Return); }, {}},
        {"accept with nothing typed", QString(), [&] { panel->acceptButton()->click(); }, {}},
        {"Return", "Ann", [&] { QTest::keyClick(panel->field, Qt::Key_Return); }, {1}},
        {"the accept button", "Ann", [&] { panel->acceptButton()->click(); }, {1}},
        {"Escape", "Ann", [&] { QTest::keyClick(panel->field, Qt::Key_Escape); }, {0}},
        {"the cancel button", "Ann", [&] { panel->cancelButton()->click(); }, {0}},
        {"the close button", QString(), [&] { panel->window()->close(); }, {0}},
    };
    for (const Case &each : cases) {
        finished.clear();
        panel->open(&parent);
        ASSERT_TRUE(panel->window()->isVisible()) << each.name;
        EXPECT_TRUE(KRWindowController::isShownAsSheet(panel->window())) << each.name;
        EXPECT_EQ(panel->window()->parentWidget(), &parent) << each.name;
        panel->field->setText(each.typed);
        panel->field->setFocus();
        EXPECT_EQ(panel->acceptButton()->isEnabled(), !each.typed.isEmpty()) << each.name;
        each.act();
        EXPECT_EQ(finished, each.codes) << each.name;
        EXPECT_EQ(panel->window()->isVisible(), each.codes.isEmpty()) << each.name;
        if (panel->window()->isVisible())
            panel->cancel();
    }
    Screenshots::save(panel->window(), "KRWindowController-sheetButtons");
}

// What the window system sends a window under a sheet goes to the sheet,
// except on its menu bar: the bar's menus open, its keys work in the sheet,
// and the keys the window gets (its bar took the click that made it active)
// go to the sheet's field.
TEST_F(ControllerBasesTest, ASheetTakesItsWindowsInputButLeavesItsMenuBarOpen)
{
    std::unique_ptr<SheetPanel> panel(create<SheetPanel>());
    QMainWindow parent;
    QMenu *menu = parent.menuBar()->addMenu(QStringLiteral("Edit"));
    int triggered = 0;
    QAction *item = menu->addAction(QStringLiteral("Upper Case"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    QObject::connect(item, &QAction::triggered, &parent, [&] { ++triggered; });
    auto *button = new QPushButton(QStringLiteral("Behind"));
    int clicked = 0;
    QObject::connect(button, &QPushButton::clicked, &parent, [&] { ++clicked; });
    parent.setCentralWidget(button);
    parent.resize(400, 300);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QWindow *under = parent.windowHandle();

    panel->open(&parent);
    panel->field->setFocus();
    const auto at = [&](QWidget *widget) { return widget->mapTo(&parent, widget->rect().center()); };
    QTest::mouseClick(under, Qt::LeftButton, {}, at(button));
    EXPECT_EQ(clicked, 0);
    EXPECT_TRUE(panel->window()->isVisible());

    const QPoint editItem = parent.menuBar()->actionGeometry(menu->menuAction()).center();
    QTest::mousePress(under, Qt::LeftButton, {}, parent.menuBar()->mapTo(&parent, editItem));
    CORVAN_TRY_VERIFY(menu->isVisible());
    menu->hide();

    QApplication::setActiveWindow(&parent);
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_N, Qt::Key_N})
        QTest::keyClick(under, key);
    EXPECT_EQ(panel->field->text(), QLatin1String("ann"));

    QApplication::setActiveWindow(panel->window());
    CORVAN_TRY_VERIFY(QApplication::activeWindow() == panel->window());
    QTest::keySequence(panel->window()->windowHandle(), item->shortcut());
    EXPECT_EQ(triggered, 1);

    panel->cancel();
    EXPECT_FALSE(panel->window()->actions().contains(item));
    QTest::mouseClick(under, Qt::LeftButton, {}, at(button));
    EXPECT_EQ(clicked, 1);
}

TEST_F(ControllerBasesTest, ASheetWhoseWindowGoesIsCancelledAndThePanelLives)
{
    std::unique_ptr<CountingPanel> panel(create<CountingPanel>());
    auto *parent = new QWidget;
    parent->show();
    QList<int> codes;
    panel->runSheetForWindow(parent, [&](int code) { codes << code; });
    delete parent;
    EXPECT_EQ(codes, QList<int> {0});
    ASSERT_NE(panel->window(), nullptr);
    EXPECT_FALSE(panel->isSheet());
    EXPECT_EQ(panel->window()->parentWidget(), nullptr);
}

// The window under a sheet refuses drags, which come as sent events (as on
// xcb), and its title bar's close, as a window-modal sheet's window did: a
// close from code still passes and takes the sheet down, cancelled, and so
// does a hide; a minimized window keeps its sheet.
TEST_F(ControllerBasesTest, TheWindowUnderASheetRefusesDropsAndItsTitleBarCloseAndTakesTheSheetAlong)
{
    std::unique_ptr<CountingPanel> panel(create<CountingPanel>());
    QMainWindow parent;
    auto *target = new DropTarget;
    parent.setCentralWidget(target);
    parent.resize(400, 300);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QWindow *under = parent.windowHandle();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x-ray.png"))});
    const QPoint onTarget = target->mapTo(&parent, target->rect().center());
    // Answers whether the window took the drag.
    const auto dropFile = [&] {
        QDragEnterEvent enter(onTarget, Qt::CopyAction, &files, Qt::LeftButton, {});
        QCoreApplication::sendEvent(under, &enter);
        QDragMoveEvent move(onTarget, Qt::CopyAction, &files, Qt::LeftButton, {});
        QCoreApplication::sendEvent(under, &move);
        QDropEvent drop(QPointF(onTarget), Qt::CopyAction, &files, Qt::LeftButton, {});
        QCoreApplication::sendEvent(under, &drop);
        return enter.isAccepted() || move.isAccepted() || drop.isAccepted();
    };
    // As the window system's close arrives: spontaneous, on the window.
    const auto closeFromTitleBar = [&] {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        qApp->notify(under, &close);
    };
    QList<int> codes;
    const auto openSheet = [&] {
        panel->runSheetForWindow(&parent, [&](int code) { codes << code; });
        ASSERT_TRUE(panel->window()->isVisible());
    };

    EXPECT_TRUE(dropFile());
    EXPECT_EQ(target->drops, 1);
    openSheet();
    EXPECT_FALSE(dropFile());
    EXPECT_EQ(target->drops, 1);

    closeFromTitleBar();
    EXPECT_TRUE(parent.isVisible());
    EXPECT_TRUE(panel->isSheet());
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_TRUE(codes.isEmpty());

    parent.showMinimized();
    QTest::qWait(50);
    EXPECT_TRUE(panel->isSheet());
    EXPECT_TRUE(codes.isEmpty());
    parent.showNormal();

    struct Case
    {
        const char *name;
        std::function<void()> takeAway;
    };
    const QList<Case> cases {
        {"closed from code", [&] { EXPECT_TRUE(parent.close()); }},
        {"hidden from code", [&] { parent.hide(); }},
    };
    for (const Case &each : cases) {
        codes.clear();
        if (!panel->isSheet())
            openSheet();
        each.takeAway();
        EXPECT_FALSE(parent.isVisible()) << each.name;
        EXPECT_EQ(codes, QList<int> {0}) << each.name;
        EXPECT_FALSE(panel->isSheet()) << each.name;
        EXPECT_FALSE(panel->window()->isVisible()) << each.name;
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent)) << each.name;
    }
    EXPECT_TRUE(dropFile());
    EXPECT_EQ(target->drops, 2);
}

// A sheet over a window that a modal sheet blocks, its menu bar with it (as
// the login sheet blocks the main window), is lent none of the bar's keys,
// and a press on the bar opens none of its menus, until the modal goes.
TEST_F(ControllerBasesTest, AMenuBarThatAModalSheetBlocksIsOutOfReachOfTheWindowsOverIt)
{
    std::unique_ptr<BlockingSheetPanel> login(create<BlockingSheetPanel>());
    std::unique_ptr<SheetPanel> over(create<SheetPanel>());
    QMainWindow parent;
    QMenu *menu = parent.menuBar()->addMenu(QStringLiteral("Patient"));
    QAction *item = menu->addAction(QStringLiteral("New Patient"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    parent.setCentralWidget(new QLabel(QStringLiteral("Behind")));
    parent.resize(400, 300);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    const QPoint onBar =
        parent.menuBar()->mapToGlobal(parent.menuBar()->actionGeometry(menu->menuAction()).center());

    login->open(&parent);
    ASSERT_TRUE(login->window()->isVisible());
    over->open(login->window());
    ASSERT_TRUE(over->isSheet());
    EXPECT_FALSE(over->window()->actions().contains(item));
    EXPECT_FALSE(MenuBarReach::openMenuAt(over->window(), onBar));
    EXPECT_FALSE(menu->isVisible());
    over->cancel();
    login->cancel();

    over->open(&parent);
    EXPECT_TRUE(over->window()->actions().contains(item));
    EXPECT_TRUE(MenuBarReach::openMenuAt(over->window(), onBar));
    CORVAN_TRY_VERIFY(menu->isVisible());
    menu->hide();
    over->cancel();
}

TEST_F(ControllerBasesTest, ViewControllerTellsItsDelegateAndClosesItsDetachedWindow)
{
    std::unique_ptr<CountingViewController> controller(create<CountingViewController>());
    RecordingDelegate delegate;
    controller->setDelegate(&delegate);
    Window detached;
    auto *inside = new QPushButton(&detached);
    controller->setDetachedWindow(&detached);
    QPushButton outside;

    struct Case
    {
        const char *name;
        bool closesWithAccept;
        QObject *sender;
        bool accept;
        bool stillOpen;
        QString call;
    };
    const QList<Case> cases {
        {"accept from the detached window", true, inside, true, false, "accept"},
        {"accept there when told not to close", false, inside, true, true, "accept"},
        {"cancel from the detached window", true, inside, false, false, "cancel"},
        {"accept from another window", true, &outside, true, true, "accept"},
        {"accept from no view", true, &delegate, true, true, "accept"},
    };
    for (const Case &each : cases) {
        delegate.calls.clear();
        controller->setClosesDetachedWindowWithAccept(each.closesWithAccept);
        detached.show();
        if (each.accept)
            controller->accept(each.sender);
        else
            controller->cancel(each.sender);
        EXPECT_EQ(detached.isVisible(), each.stillOpen) << each.name;
        EXPECT_EQ(delegate.calls, QStringList {each.call}) << each.name;
    }

    // Its close box cancels; another window's does not.
    delegate.calls.clear();
    detached.show();
    detached.close();
    outside.show();
    outside.close();
    EXPECT_EQ(delegate.calls, QStringList {"cancel"});
    EXPECT_FALSE(detached.isVisible());

    // Without a delegate nothing but the window closes.
    controller->setDelegate(nullptr);
    detached.show();
    controller->accept(inside);
    EXPECT_FALSE(detached.isVisible());
}

// Cancels as it goes, as an editor that gives up its unsaved changes would.
class CancellingViewController : public KRViewController
{
    Q_OBJECT

public:
    ~CancellingViewController() override { cancel(); }
};

TEST_F(ControllerBasesTest, AnEmbeddedControllerGoesWithItsViewAndTellsItsHostNothing)
{
    RecordingDelegate host;
    QWidget space;
    auto *layout = new QVBoxLayout(&space);
    QPointer<KRViewController> embedded = create<CancellingViewController>();
    embedded->setDelegate(&host);
    QPointer<QWidget> view = embedded->view();
    layout->addWidget(view);
    space.show();

    deleteEmbeddedViewController(embedded);
    EXPECT_TRUE(embedded.isNull());
    EXPECT_TRUE(view.isNull());
    EXPECT_TRUE(space.findChildren<QWidget *>().isEmpty());
    EXPECT_EQ(layout->count(), 0);
    EXPECT_TRUE(host.calls.isEmpty());
    deleteEmbeddedViewController(nullptr);
}

TEST_F(ControllerBasesTest, ErrorsInAPopoverAskToVerifyTheReplacementValue)
{
    std::unique_ptr<CountingViewController> controller(create<CountingViewController>());
    const QDError error(
        QStringLiteral("Validation"), 3, QStringLiteral("Not a number."),
        {{"recoveryAttempter", 1}, {"localizedRecoveryOptions", QStringList {"Retry"}}, {"key", 2}});
    EXPECT_EQ(controller->willPresentError(error).description(), error.description());
    EXPECT_EQ(controller->willPresentError(error).userInfo(), error.userInfo());

    controller->setIsInPopover(true);
    const QDError shown = controller->willPresentError(error);
    EXPECT_EQ(shown.domain(), error.domain());
    EXPECT_EQ(shown.code(), error.code());
    const QString warning = LocalizedStrings::sharedInstance()->localizedStringForProperty(
        "verifyReplacementValueAlert", controller->currentLanguageCode());
    EXPECT_EQ(shown.description(), QStringLiteral("Not a number. ") + warning);
    EXPECT_EQ(shown.userInfo(), (QVariantMap {{"key", 2}}));
}

} // namespace

#include "ControllerBasesTest.moc"
