// The application delegate and its menu bar as the program runs them: a real
// login manager (its host monitors told what to report), the real login and
// reconnection sheets, and for logins a cluster of the suite's own.

#include "CountingBeeper.h"
#include "PDFFixtures.h"
#include "calendar/GridObject.h"
#include "calendar/GridView.h"
#include "calendar/GridViewController.h"
#include "calendar/OfficeCalendarViewController.h"
#include "catalogue/DiagnosisPanelController.h"
#include "catalogue/DiagnosisTableViewController.h"
#include "catalogue/ProductPanelController.h"
#include "catalogue/ProductTableViewController.h"
#include "chart/ChartPreferences.h"
#include "chart/DiagnosisChecklistTableViewController.h"
#include "chart/GroupingNameTranslation.h"
#include "chart/LocalizedGroupingNameTableViewController.h"
#include "chart/PatientEventTableViewController.h"
#include "chart/PatientEventViewController.h"
#include "chart/PersonInfoSummaryViewController.h"
#include "contacts/ChartMergePanelController.h"
#include "contacts/ContactBrowserViewController.h"
#include "contacts/ContactInfoSwipingViewController.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/ContactListTableViewController.h"
#include "contacts/ContactPanelController.h"
#include "contacts/KRPersonViewPanelController.h"
#include "contacts/NewPersonPanelController.h"
#include "contacts/PersonSearchTableViewController.h"
#include "contacts/PersonSmallContactViewController.h"
#include "contacts/TextEditorPopoverController.h"
#include "scheduling/AppointmentEditorPanelController.h"
#include "scheduling/AppointmentEditorViewController.h"
#include "scheduling/CalendarSettingsPanelController.h"
#include "scheduling/RemindersNotificationPanelController.h"
#include "scheduling/ScheduleDateInfoViewController.h"
#include "shell/ApplicationTermination.h"
#include "shell/AppointmentToolbarController.h"
#include "shell/ConnectionOverlayViewController.h"
#include "shell/CorvanAppDelegate.h"
#include "shell/DemoController.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/LoginManager.h"
#include "shell/LoginPanelController.h"
#include "shell/MainMenu.h"
#include "shell/MainToolbarController.h"
#include "shell/PreferencesPanelController.h"
#include "shell/ReconnectionPanelController.h"
#include "shell/SearchWindowViewController.h"
#include "shell/ShellChartPreferences.h"
#include "shell/ShellPersonInfoSummaryHost.h"
#include "shell/StaffPermissionsEditorPanelController.h"
#include "shell/TextMenuCommands.h"
#include "shell/UpdateManager.h"
#include "shell/UpdateServices.h"
#include "uiimages/ImageResources.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"

#include "platform/ClockChangeMonitor.h"
#include "platform/ReachabilityMonitor.h"
#include "platform/SleepMonitor.h"

#include "billing/screens/PatientBillingTableViewController.h"
#include "billing/screens/PatientBillingViewController.h"
#include "database/QDQuery.h"
#include "database/QDSession.h"
#include "insurance/InsuranceSettingsPanelController.h"
#include "insurance/PatientUSInsuranceViewController.h"
#include "insurance/USInsuranceClaimTableViewController.h"
#include "interchange/ContactDataExportPickerPanelController.h"
#include "media/OpenPanelPresenter.h"
#include "mediabrowser/MediaGroupOutlineViewController.h"
#include "mediabrowser/PatientMediaViewController.h"
#include "mediaimport/MediaImportPanelController.h"
#include "mediaimport/PDFServicesImportPanelController.h"
#include "quotes/PatientQuoteTableViewController.h"
#include "quotes/PatientQuoteViewController.h"
#include "scheduling/ReminderViewController.h"
#include "shell/KRServicesManager.h"
#include "support/NotificationCenter.h"
#include "text/LocalizedStrings.h"
#include "ui/ColoredBackingView.h"
#include "ui/ConnectionAware.h"
#include "ui/KRWindowController.h"
#include "ui/ResizingPopover.h"
#include "ui/Window.h"
#include "uicontrols/Globals.h"
#include "uicontrols/KRPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/SavePanelPresenter.h"
#include "uistrings/Plist.h"

#include "ManualClock.h"
#include "PopUpMenus.h"
#include "PrivateCluster.h"
#include "PseudoLanguage.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "SharedServices.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include <libpq-fe.h>

namespace {

using Step = CorvanAppDelegate::StartupStep;

QSettings programDefaults()
{
    return QSettings(QStringLiteral("Corvan"), QStringLiteral("Corvan"));
}

// The delegate over a login manager of the test's own whose host monitors
// report every host reachable. Settings live in a folder of the test's own;
// the update services are local addresses that refuse, so nothing leaves
// the machine.
class AppDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
        QSettings updates(QStringLiteral("Corvan"), QStringLiteral("Updates"));
        for (const QString &key : {UpdateSettings::applicationFeedKey, UpdateSettings::sampleDataFeedKey,
                                   UpdateSettings::releaseServiceKey})
            updates.setValue(key, QStringLiteral("http://127.0.0.1:9/"));
        updates.sync();
        DemoController::setDemoDBPath(QString());

        LoginManager::Platform platform;
        platform.makeReachabilityMonitor = [this](const QString &host, quint16 port) {
            auto *monitor = new ReachabilityMonitor(host, port);
            monitor->setManual(true);
            monitor->setStatus({databaseHostReachable || monitor->watchesInternet(), false, false});
            monitors << monitor;
            return monitor;
        };
        platform.sleepMonitor = new SleepMonitor;
        platform.clockChangeMonitor = new ClockChangeMonitor;
        platform.developerMarkerPath = m_home.filePath(QStringLiteral("developer"));
        manager = std::make_unique<LoginManager>(std::move(platform));
        manager->setConnectionAttemptTimeout(5000);
        DataLayerSource::setSharedInstance(manager.get());
        // The program's shared objects follow this test's login manager.
        KRUserDefaultsManager::sharedInstance()->setLoginManager(manager.get());
        KRPermissionsManager::sharedInstance()->setLoginManager(manager.get());
        Globals::sharedInstance().setLoginManager(manager.get());
        followTestSource(*manager);
        followSourceWithSharedInstances(*manager);
        ApplicationTermination::setHandler([this] { ++terminations; });

        alerts = std::make_unique<ScriptedAlertPresenter>();
        delegate = std::make_unique<CorvanAppDelegate>(manager.get());
        delegate->install();
        delegate->setURLOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }

    void TearDown() override
    {
        ApplicationTermination::setHandler(nullptr);
        delegate.reset();
        alerts.reset();
        manager.reset();
        DemoController::setDemoDBPath(QString());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What the database host's monitors report from now on.
    void setDatabaseHostReachable(bool reachable)
    {
        databaseHostReachable = reachable;
        for (const QPointer<ReachabilityMonitor> &monitor : std::as_const(monitors))
            if (monitor && !monitor->watchesInternet())
                monitor->setStatus({reachable, false, false});
    }

    QAction *item(const char *outlet) const { return delegate->mainMenu()->item(QLatin1String(outlet)); }

    QTemporaryDir m_home;
    std::unique_ptr<LoginManager> manager;
    std::unique_ptr<ScriptedAlertPresenter> alerts;
    std::unique_ptr<CorvanAppDelegate> delegate;
    QList<QUrl> opened;
    int terminations = 0;
    bool databaseHostReachable = true;
    QList<QPointer<ReachabilityMonitor>> monitors;
};

TEST_F(AppDelegateTest, startUpRunsItsStepsInOrderAndEndsWithTheLoginSheetOnTheMainWindow)
{
    QList<Step> steps;
    // What held when each step began.
    bool delegateSetWhenSampleDataStep = false;
    bool windowShownWhenLoginStep = false;
    QObject::connect(delegate.get(), &CorvanAppDelegate::startupStepBegan, [&](Step step) {
        steps << step;
        if (step == Step::CreateDemoController)
            delegateSetWhenSampleDataStep = manager->delegate() == delegate.get();
        if (step == Step::ShowLoginSheet)
            windowShownWhenLoginStep = delegate->mainWindow() && delegate->mainWindow()->isVisible();
    });
    manager->setAutomaticallyReconnect(true);

    delegate->applicationDidFinishLaunching();

    const QList<Step> expected {Step::FetchApplicationFeedAddress,
                                Step::TakeLoginManager,
                                Step::CreateDemoController,
                                Step::CleanMergedDocuments,
                                Step::ApplyAppearance,
                                Step::KeepTextCatalogue,
                                Step::ShowMainWindow,
                                Step::LoadReconnectionSheet,
                                Step::ShowLoginSheet,
                                Step::ConfigureUpdater};
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(delegateSetWhenSampleDataStep);
    EXPECT_TRUE(windowShownWhenLoginStep);
    EXPECT_EQ(Globals::appDelegate(), delegate.get());
    EXPECT_FALSE(manager->automaticallyReconnect());
    EXPECT_TRUE(delegate->updateFeed()->isConfigured());

    // The main window carries the menu bar; the login sheet is a sheet on it
    // and is where the next sheet opens.
    auto *window = qobject_cast<QMainWindow *>(delegate->mainWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->menuBar(), delegate->mainMenu()->menuBar());
    ASSERT_TRUE(delegate->loginPanelIsShown());
    EXPECT_EQ(delegate->currentActiveSheet(), delegate->loginPanelController()->window());
    // Nothing of the window, its menu bar included, is reached before the
    // connection (an editor's sheet leaves the bar open).
    EXPECT_EQ(delegate->loginPanelController()->window()->windowModality(), Qt::WindowModal);
    EXPECT_NE(delegate->reconnectionPanelController(), nullptr);
    EXPECT_FALSE(delegate->reconnectionPanelController()->isSheet());
    EXPECT_FALSE(delegate->didAlreadyInitializeApplicationElements());

    // Asking again while it is shown opens nothing more.
    delegate->showModalLoginPanelIfNeeded();
    EXPECT_EQ(delegate->currentActiveSheet(), delegate->loginPanelController()->window());
    Screenshots::save(window, QStringLiteral("CorvanAppDelegate_launched"));
}

// Every outlet the bar holds and the English title it shows.
TEST_F(AppDelegateTest, theMenuBarTitlesEveryItemFromTheCatalogueAndFollowsTheLanguage)
{
    const struct
    {
        const char *outlet;
        const char *title;
    } cases[] = {
        {"appMenu", "Corvan"},
        {"app_aboutMenuItem", "About Corvan"},
        {"app_checkForUpdatesMenuItem", "Check For Updates..."},
        {"app_preferencesMenuItem", "Preferences"},
        {"app_logoutMenuItem", "Logout"},
        {"app_quitAppMenuItem", "Quit Corvan"},
        {"fileMenu", "File"},
        {"file_closeMenuItem", "Close"},
        {"editMenu", "Edit"},
        {"edit_undoMenuItem", "Undo"},
        {"edit_pasteAndMatchStyleMenuItem", "Paste And Match Style"},
        {"edit_selectAllMenuItem", "Select All"},
        {"textMenu", "Text"},
        {"text_alignLeftMenuItem", "Align Left"},
        {"formatMenu", "Format"},
        {"format_fontMenuItem", "Font"},
        {"format_fontMenu", "Font"},
        {"format_font_boldMenuItem", "Bold"},
        {"format_textMenuItem", "Text"},
        {"format_text_alignRightMenuItem", "Align Right"},
        {"edit_findMenuItem", "Find"},
        {"edit_find_findEllipsisMenuItem", "Find..."},
        {"edit_transformations_makeUpperCaseMenuItem", "Make Upper Case"},
        {"format_font_baseline_superscriptMenuItem", "Superscript"},
        {"format_font_showColorsMenuItem", "Show Colors"},
        // The group's items stand indented under its heading.
        {"text_writingDirection_paragraphMenuItem", "Paragraph"},
        {"text_writingDirection_paragraphDefaultMenuItem", "    Default"},
        {"format_text_writingDirection_paragraphRightToLeftMenuItem", " Right to Left"},
        {"toolsMenu", "Tools"},
        {"tools_shortcutMenuItem", "Shortcut"},
        {"tools_productsMenuItem", "Products (Goods & Services)"}, // its ampersand is no access key
        {"calendarMenu", "Calendar"},
        {"calendar_calendarSettingsMenuItem", "Calendar Settings"},
        {"windowMenu", "Window"},
        {"window_bringAllToFrontMenuItem", "Bring All To Front"},
        {"window_customizeToolbarMenuItem", "Customize Toolbar"},
        {"helpMenu", "Help"},
        {"help_appHelpMenuItem", "Corvan Help"},
        {"help_releaseNotesMenuItem", "Release Notes"},
        {"help_toggleDebuggingMenuItem", "Turn On Debugging"},
        {"help_crashApplicationMenuItem", "Initiate Application Crash"},
    };
    MainMenu *menu = delegate->mainMenu();
    for (const auto &each : cases) {
        SCOPED_TRACE(each.outlet);
        QAction *action = menu->item(QLatin1String(each.outlet));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(MainMenu::shownTitle(action), QLatin1String(each.title));
    }
    // Every menu of the bar and every item of a menu has an access key of
    // its own within its menu.
    QList<QList<QAction *>> menus {menu->menuBar()->actions()};
    for (const QString &outlet : menu->outletNames())
        if (QMenu *each = menu->menu(outlet))
            menus << each->actions();
    for (const QList<QAction *> &actions : std::as_const(menus)) {
        QSet<QChar> keys;
        for (QAction *action : actions) {
            if (action->isSeparator())
                continue;
            SCOPED_TRACE(qPrintable(action->text()));
            const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
            ASSERT_FALSE(mnemonic.isEmpty());
            EXPECT_FALSE(keys.contains(QChar(mnemonic[0].key())));
            keys.insert(QChar(mnemonic[0].key()));
        }
    }
    EXPECT_EQ(item("fileMenu")->text(), QLatin1String("&File"));
    EXPECT_EQ(item("edit_pasteAndMatchStyleMenuItem")->text(), QLatin1String("Paste &And Match Style"));
    // A submenu's item opens the submenu of the same outlet.
    EXPECT_EQ(menu->item(QStringLiteral("format_fontMenuItem"))->menu(),
              menu->menu(QStringLiteral("format_fontMenu")));

    // The bar on the main window, and the Help menu open.
    delegate->applicationDidFinishLaunching();
    delegate->dismissLoginPanelIfNeeded();
    Screenshots::save(delegate->mainWindow(), QStringLiteral("CorvanAppDelegate_menuBar"));
    // The About box is wide enough for its title.
    item("app_aboutMenuItem")->trigger();
    QMessageBox *about = nullptr;
    CORVAN_TRY_VERIFY((about = delegate->mainWindow()->findChild<QMessageBox *>(QStringLiteral("aboutBox"))));
    CORVAN_TRY_VERIFY(about->isVisible());
    EXPECT_EQ(about->windowTitle(), QLatin1String("About Corvan"));
    QFont bold = about->font();
    bold.setBold(true);
    EXPECT_GT(about->width(), QFontMetrics(bold).horizontalAdvance(about->windowTitle()) + 150);
    Screenshots::saveLightAndDark(about, QStringLiteral("CorvanAppDelegate_aboutBox"));
    about->close();
    QMenu *helpMenu = menu->menu(QStringLiteral("helpMenu"));
    helpMenu->popup(delegate->mainWindow()->mapToGlobal(QPoint(0, 0)));
    CORVAN_TRY_VERIFY(helpMenu->isVisible());
    Screenshots::save(helpMenu, QStringLiteral("CorvanAppDelegate_helpMenu"));
    helpMenu->hide();

    // Every title follows a change of language, the debugging item included.
    {
        CorvanTest::PseudoLanguage language(LocalizedStrings::sharedInstance());
        language.activate();
        CORVAN_TRY_VERIFY(CorvanTest::PseudoLanguage::isMarked(item("editMenu")->text()));
        for (const QString &outlet : menu->outletNames()) {
            SCOPED_TRACE(qPrintable(outlet));
            EXPECT_FALSE(menu->item(outlet)->text().isEmpty());
            EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(menu->item(outlet)->text()))
                << qPrintable(menu->item(outlet)->text());
        }
    }
    CORVAN_TRY_COMPARE(MainMenu::shownTitle(item("editMenu")), QLatin1String("Edit"));
}

TEST_F(AppDelegateTest, inSampleDataModeTheApplicationMenuSaysSoLogoutIsOffAndPreferencesStayClosed)
{
    DemoController::setDemoDBPath(QStringLiteral("/nonexistent/DemoDB.xqz"));
    delegate->mainMenu()->localizeMainMenuItemTitles();
    EXPECT_EQ(MainMenu::shownTitle(item("appMenu")), LocalizedStrings::sharedInstance()->corvanDemoTitle());

    delegate->setIsConnected(true);
    EXPECT_FALSE(delegate->canLogout());
    EXPECT_FALSE(item("app_logoutMenuItem")->isEnabled());

    // Off, with a tip that says why.
    delegate->mainMenu()->updateItemStates();
    EXPECT_FALSE(item("app_preferencesMenuItem")->isEnabled());
    EXPECT_EQ(item("app_preferencesMenuItem")->toolTip(),
              QLatin1String("The sample practice has no preferences to change."));
    EXPECT_TRUE(item("appMenu")->menu()->toolTipsVisible());

    const QList<QWidget *> before = QApplication::topLevelWidgets();
    item("app_preferencesMenuItem")->trigger();
    for (QWidget *each : QApplication::topLevelWidgets())
        EXPECT_TRUE(before.contains(each) || !each->isVisible()) << qPrintable(each->objectName());

    // Nor does a logout happen when asked for directly.
    manager->setUsername(QStringLiteral("demo"));
    manager->setPassword(QStringLiteral("secret"));
    delegate->logout();
    EXPECT_EQ(manager->password(), QLatin1String("secret"));
}

// Close (and its key, in any window) closes the front window; for the main
// window, whose closing ends the program, it asks first.
TEST_F(AppDelegateTest, closeClosesTheFrontToolWindowAndAsksBeforeTheMainWindow)
{
    delegate->applicationDidFinishLaunching();
    delegate->dismissLoginPanelIfNeeded();
    QWidget *main = delegate->mainWindow();
    ASSERT_TRUE(main && main->isVisible());

    QWidget tool;
    tool.setWindowTitle(QStringLiteral("A tool window"));
    tool.resize(200, 120);
    tool.show();
    tool.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tool));
    ASSERT_FALSE(item("file_closeMenuItem")->shortcut().isEmpty());
    QTest::keySequence(&tool, item("file_closeMenuItem")->shortcut());
    EXPECT_FALSE(tool.isVisible()) << "the key did not reach a window without the menu bar";
    EXPECT_TRUE(alerts->alerts().isEmpty());

    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1);
    item("file_closeMenuItem")->trigger();
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().last().informativeText,
              QLatin1String("Are you certain you wish to quit Corvan?"));
    EXPECT_EQ(alerts->alerts().last().buttonTitles, (QStringList {"Quit", "Don't Quit"}));
    EXPECT_TRUE(main->isVisible()) << "Don't Quit closed the main window";
}

// The editing, alignment and font items act on the focused text widget and
// are on only while one can take them.
TEST_F(AppDelegateTest, textCommandsGoToTheFocusedEditorAndAreOffWithoutOne)
{
    delegate->applicationDidFinishLaunching();
    delegate->dismissLoginPanelIfNeeded();
    QWidget *window = delegate->mainWindow();
    auto *field = new QLineEdit(window);
    auto *readOnly = new QLineEdit(window);
    readOnly->setReadOnly(true);
    auto *text = new QTextEdit(window);
    for (QWidget *each :
         {static_cast<QWidget *>(field), static_cast<QWidget *>(readOnly), static_cast<QWidget *>(text)})
        each->show();
    QApplication::setActiveWindow(window);

    const struct
    {
        const char *name;
        QWidget *focus;
        bool edit; // cut, paste, delete, undo
        bool copy; // copy, select all
        bool rich; // alignment, bold, italic, underline
    } cases[] = {
        {"no editor", nullptr, false, false, false},
        {"field", field, true, true, false},
        {"read-only field", readOnly, false, true, false},
        {"rich text", text, true, true, true},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        if (each.focus) {
            each.focus->setFocus();
            CORVAN_TRY_VERIFY(QApplication::focusWidget() == each.focus);
        } else {
            window->setFocus();
            CORVAN_TRY_VERIFY(QApplication::focusWidget() == nullptr
                              || QApplication::focusWidget() == window);
        }
        delegate->mainMenu()->updateItemStates();
        EXPECT_EQ(item("edit_cutMenuItem")->isEnabled(), each.edit);
        EXPECT_EQ(item("edit_pasteMenuItem")->isEnabled(), each.edit);
        EXPECT_EQ(item("edit_deleteMenuItem")->isEnabled(), each.edit);
        EXPECT_EQ(item("edit_copyMenuItem")->isEnabled(), each.copy);
        EXPECT_EQ(item("edit_selectAllMenuItem")->isEnabled(), each.copy);
        EXPECT_EQ(item("text_centerMenuItem")->isEnabled(), each.rich);
        EXPECT_EQ(item("format_text_centerMenuItem")->isEnabled(), each.rich);
        EXPECT_EQ(item("format_font_boldMenuItem")->isEnabled(), each.rich);
    }

    // Select All and Delete empty the focused field; Undo brings the text back.
    field->setText(QStringLiteral("Dupont"));
    field->setFocus();
    CORVAN_TRY_VERIFY(QApplication::focusWidget() == field);
    item("edit_selectAllMenuItem")->trigger();
    EXPECT_EQ(field->selectedText(), QLatin1String("Dupont"));
    item("edit_deleteMenuItem")->trigger();
    EXPECT_TRUE(field->text().isEmpty());
    item("edit_undoMenuItem")->trigger();
    EXPECT_EQ(field->text(), QLatin1String("Dupont"));

    // Alignment and bold change the text view's paragraph and selection.
    text->setPlainText(QStringLiteral("Follow-up in two weeks"));
    text->setFocus();
    CORVAN_TRY_VERIFY(QApplication::focusWidget() == text);
    text->selectAll();
    item("text_centerMenuItem")->trigger();
    EXPECT_EQ(text->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    item("format_text_alignRightMenuItem")->trigger();
    EXPECT_TRUE(text->alignment() & Qt::AlignRight);
    item("format_font_boldMenuItem")->trigger();
    EXPECT_EQ(text->fontWeight(), QFont::Bold);
    item("format_font_boldMenuItem")->trigger();
    EXPECT_EQ(text->fontWeight(), QFont::Normal);
}

// A panel with one text view, to be shown as a sheet on the main window.
class NoteSheet : public KRWindowController
{
public:
    QTextEdit *note = nullptr;

protected:
    void loadWindow() override
    {
        note = new QTextEdit(window());
        (new QVBoxLayout(window()))->addWidget(note);
    }
};

// The menu bar stays within reach of a popover or a sheet over the main
// window: a press on it opens its menu over the popover, its keys work in
// either, and the Edit, Text and Format commands act on the field being
// edited there, a text view that pastes plain text included.
TEST_F(AppDelegateTest, theTextMenusReachTheFieldOfAPopoverOrASheetOverTheMainWindow)
{
    delegate->applicationDidFinishLaunching();
    delegate->dismissLoginPanelIfNeeded();
    QWidget *window = delegate->mainWindow();
    QApplication::setActiveWindow(window);
    CORVAN_TRY_VERIFY(QApplication::activeWindow() == window);
    QMenuBar *bar = delegate->mainMenu()->menuBar();
    QMenu *format = delegate->mainMenu()->menu(QStringLiteral("formatMenu"));
    const QPoint formatTitle = bar->mapToGlobal(bar->actionGeometry(format->menuAction()).center());
    const auto isBold = [](QTextEdit *text, int position) {
        QTextCursor cursor(text->document());
        cursor.setPosition(position);
        return cursor.charFormat().fontWeight() >= QFont::Bold;
    };

    TextEditorPopoverController popover;
    popover.popInAttachedToCenterOfView(window);
    ResizingPopover *shown = popover.popover();
    ASSERT_NE(shown, nullptr);
    CORVAN_TRY_VERIFY(shown->isVisible());
    QTextEdit *note = popover.popoverTextEditorViewController()->textView();
    note->setPlainText(QStringLiteral("penicillin"));
    note->setFocus();
    CORVAN_TRY_VERIFY(QApplication::focusWidget() == note);
    note->selectAll();

    QTest::mousePress(shown, Qt::LeftButton, {}, shown->mapFromGlobal(formatTitle));
    CORVAN_TRY_VERIFY(format->isVisible());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(item("format_font_boldMenuItem")->isEnabled());
    EXPECT_TRUE(item("text_centerMenuItem")->isEnabled());
    format->hide();
    CORVAN_TRY_VERIFY(QApplication::focusWidget() == note);
    item("format_font_boldMenuItem")->trigger();
    EXPECT_TRUE(isBold(note, 3));
    QTest::keySequence(shown->windowHandle(), QKeySequence::Italic);
    EXPECT_TRUE(note->currentCharFormat().fontItalic());
    popover.closeWithReturnCode(0);

    std::unique_ptr<NoteSheet> sheet(create<NoteSheet>());
    sheet->runSheetForWindow(window, {});
    sheet->note->setPlainText(QStringLiteral("follow-up"));
    sheet->note->setFocus();
    sheet->note->selectAll();
    // The bar's click makes the main window the active one.
    QApplication::setActiveWindow(window);
    CORVAN_TRY_VERIFY(QApplication::activeWindow() == window);
    delegate->mainMenu()->updateItemStates();
    EXPECT_TRUE(item("format_font_boldMenuItem")->isEnabled());
    item("edit_transformations_makeUpperCaseMenuItem")->trigger();
    EXPECT_EQ(sheet->note->toPlainText(), QLatin1String("FOLLOW-UP"));
    item("format_font_boldMenuItem")->trigger();
    EXPECT_TRUE(isBold(sheet->note, 3));
    sheet->note->selectAll();
    item("text_centerMenuItem")->trigger();
    EXPECT_EQ(sheet->note->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    sheet->cancel();
}

TEST_F(AppDelegateTest, caseFindAndFormatCommandsChangeTheFocusedTextRunByRun)
{
    delegate->applicationDidFinishLaunching();
    delegate->dismissLoginPanelIfNeeded();
    QWidget *window = delegate->mainWindow();
    auto *field = new QLineEdit(window);
    auto *text = new QTextEdit(window);
    field->show();
    text->show();
    QApplication::setActiveWindow(window);
    const auto focus = [](QWidget *editor) {
        editor->setFocus();
        CORVAN_TRY_VERIFY(QApplication::focusWidget() == editor);
    };
    const auto select = [text](int from, int to) {
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
    };

    // Case: the selection, or without one the word at the insertion point.
    const struct
    {
        const char *outlet;
        const char *before;
        int selectionStart; // -1: none, the insertion point at 8
        const char *after;
    } cases[] = {
        {"edit_transformations_makeUpperCaseMenuItem", "next tuesday", -1, "next TUESDAY"},
        {"edit_transformations_makeLowerCaseMenuItem", "DR. O'NEIL", 0, "dr. o'neil"},
        {"edit_transformations_capitalizeMenuItem", "mARIE-cLAIRE dupont", 0, "Marie-Claire Dupont"},
    };
    focus(field);
    for (const auto &each : cases) {
        SCOPED_TRACE(each.outlet);
        field->setText(QLatin1String(each.before));
        if (each.selectionStart < 0)
            field->setCursorPosition(8);
        else
            field->selectAll();
        item(each.outlet)->trigger();
        EXPECT_EQ(field->text(), QLatin1String(each.after));
    }
    focus(text);
    text->setPlainText(QStringLiteral("Call back\nmonday"));
    select(10, 16);
    item("edit_transformations_capitalizeMenuItem")->trigger();
    EXPECT_EQ(text->toPlainText(), QLatin1String("Call back\nMonday"));
    EXPECT_EQ(text->textCursor().selectedText(), QLatin1String("Monday"));

    // Find: the selection is the text searched for; Find Next goes round
    // the end of the text, Find Previous back.
    text->setPlainText(QStringLiteral("cap crown; cap again; last cap"));
    select(0, 3);
    delegate->mainMenu()->updateItemStates();
    item("edit_find_useSelectionForFindMenuItem")->trigger();
    delegate->mainMenu()->updateItemStates();
    EXPECT_TRUE(item("edit_find_findNextMenuItem")->isEnabled());
    for (const int expected : {11, 27, 0}) {
        item("edit_find_findNextMenuItem")->trigger();
        EXPECT_EQ(text->textCursor().selectionStart(), expected);
    }
    item("edit_find_findPreviousMenuItem")->trigger();
    EXPECT_EQ(text->textCursor().selectionStart(), 27);
    // Find... asks for the text and finds it in the view it was opened over.
    item("edit_find_findEllipsisMenuItem")->trigger();
    QDialog *findPanel = nullptr;
    CORVAN_TRY_VERIFY((findPanel = window->findChild<QDialog *>(QStringLiteral("findPanel"))));
    findPanel->findChild<QLineEdit *>(QStringLiteral("findField"))->setText(QStringLiteral("again"));
    Screenshots::save(findPanel, QStringLiteral("CorvanAppDelegate_findPanel"));
    QPushButton *next = nullptr;
    for (QPushButton *button : findPanel->findChildren<QPushButton *>())
        if (button->text() == QLatin1String("Find Next"))
            next = button;
    ASSERT_NE(next, nullptr);
    next->click();
    EXPECT_EQ(text->textCursor().selectedText(), QLatin1String("again"));
    EXPECT_EQ(TextMenuCommands::shared().findString(), QLatin1String("again"));

    // Size, baseline and spacing change each run of the selection by its
    // own value: a 10 and a 14 point run become 11 and 15.
    focus(text);
    text->clear();
    QTextCharFormat small;
    small.setFontPointSize(10);
    QTextCharFormat large;
    large.setFontPointSize(14);
    large.setFontWeight(QFont::Bold);
    large.setForeground(QColor(Qt::red));
    QTextCursor typing(text->document());
    typing.insertText(QStringLiteral("small"), small);
    typing.insertText(QStringLiteral("LARGE"), large);
    const auto formatAt = [text](int position) {
        QTextCursor cursor(text->document());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    };
    select(0, 10);
    item("format_font_biggerMenuItem")->trigger();
    EXPECT_EQ(formatAt(0).fontPointSize(), 11);
    EXPECT_EQ(formatAt(6).fontPointSize(), 15);
    item("format_font_smallerMenuItem")->trigger();
    item("format_font_smallerMenuItem")->trigger();
    EXPECT_EQ(formatAt(0).fontPointSize(), 9);
    EXPECT_EQ(formatAt(6).fontPointSize(), 13);
    item("format_font_baseline_superscriptMenuItem")->trigger();
    EXPECT_EQ(formatAt(6).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    item("format_font_baseline_raiseMenuItem")->trigger();
    EXPECT_GT(formatAt(6).baselineOffset(), 0);
    item("format_font_baseline_useDefaultMenuItem")->trigger();
    EXPECT_EQ(formatAt(6).verticalAlignment(), QTextCharFormat::AlignNormal);
    EXPECT_EQ(formatAt(6).baselineOffset(), 0);
    item("format_font_kern_tightenMenuItem")->trigger();
    item("format_font_kern_tightenMenuItem")->trigger();
    EXPECT_EQ(formatAt(0).fontLetterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_EQ(formatAt(0).fontLetterSpacing(), -2);
    item("format_font_kern_useDefaultMenuItem")->trigger();
    EXPECT_FALSE(formatAt(0).hasProperty(QTextFormat::FontLetterSpacing));
    EXPECT_EQ(formatAt(6).fontPointSize(), 13);

    // A run's style goes onto another run; its text stays its own.
    select(5, 6);
    item("format_font_copyStyleMenuItem")->trigger();
    select(0, 5);
    delegate->mainMenu()->updateItemStates();
    EXPECT_TRUE(item("format_font_pasteStyleMenuItem")->isEnabled());
    item("format_font_pasteStyleMenuItem")->trigger();
    EXPECT_EQ(formatAt(0).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(0).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(text->toPlainText(), QLatin1String("smallLARGE"));

    // The paragraph's direction and its ruler go to every paragraph the
    // selection touches.
    text->setPlainText(QStringLiteral("one\ntwo\nthree"));
    select(0, 5);
    item("text_writingDirection_paragraphRightToLeftMenuItem")->trigger();
    const auto directionOf = [text](int block) {
        return text->document()->findBlockByNumber(block).blockFormat().layoutDirection();
    };
    EXPECT_EQ(directionOf(0), Qt::RightToLeft);
    EXPECT_EQ(directionOf(1), Qt::RightToLeft);
    EXPECT_EQ(directionOf(2), Qt::LayoutDirectionAuto);
    item("format_text_writingDirection_paragraphDefaultMenuItem")->trigger();
    EXPECT_EQ(directionOf(0), Qt::LayoutDirectionAuto);
    select(0, 0);
    item("text_centerMenuItem")->trigger();
    item("text_copyRulerMenuItem")->trigger();
    select(5, 9);
    delegate->mainMenu()->updateItemStates();
    item("format_text_pasteRulerMenuItem")->trigger();
    for (const int block : {1, 2})
        EXPECT_EQ(text->document()->findBlockByNumber(block).blockFormat().alignment()
                      & Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter);

    // The font chooser applies to the selection of the view it came from.
    select(0, 3);
    item("format_font_showFontsMenuItem")->trigger();
    QFontDialog *fonts = nullptr;
    CORVAN_TRY_VERIFY((fonts = window->findChild<QFontDialog *>(QStringLiteral("fontPanel"))));
    QFont chosen = fonts->currentFont();
    chosen.setPointSize(21);
    fonts->setCurrentFont(chosen);
    fonts->accept();
    EXPECT_EQ(formatAt(0).font().pointSize(), 21);
    EXPECT_NE(formatAt(5).font().pointSize(), 21);
}

TEST_F(AppDelegateTest, helpCommandsOpenTheHelpSiteToggleDebuggingAndCrashOnlyWhenConfirmed)
{
    // The help site of the settings, https only.
    QSettings help(QStringLiteral("Corvan"), QStringLiteral("Help"));
    help.setValue(QStringLiteral("HelpURL"), QStringLiteral("https://help.example.org/corvan"));
    help.sync();
    item("help_appHelpMenuItem")->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://help.example.org/corvan")));
    help.setValue(QStringLiteral("HelpURL"), QStringLiteral("file:///etc/passwd"));
    help.sync();
    item("help_appHelpMenuItem")->trigger();
    EXPECT_EQ(opened.size(), 1);

    // The switch, its title and the framework's two flags move together.
    ASSERT_FALSE(delegate->debuggingState());
    item("help_toggleDebuggingMenuItem")->trigger();
    EXPECT_TRUE(delegate->debuggingState());
    EXPECT_TRUE(CorvanCoreDebuggingEnabled);
    EXPECT_TRUE(QDSessionDebuggingEnabled);
    EXPECT_EQ(MainMenu::shownTitle(item("help_toggleDebuggingMenuItem")),
              QLatin1String("Turn Off Debugging"));
    item("help_toggleDebuggingMenuItem")->trigger();
    EXPECT_FALSE(CorvanCoreDebuggingEnabled);
    EXPECT_FALSE(QDSessionDebuggingEnabled);
    EXPECT_EQ(MainMenu::shownTitle(item("help_toggleDebuggingMenuItem")), QLatin1String("Turn On Debugging"));

    // The test crash asks first; only Continue ends the program.
    int crashes = 0;
    delegate->setCrashHandler([&crashes] { ++crashes; });
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    item("help_crashApplicationMenuItem")->trigger();
    EXPECT_EQ(crashes, 0);
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1);
    item("help_crashApplicationMenuItem")->trigger();
    EXPECT_EQ(crashes, 1);
    ASSERT_EQ(alerts->alerts().size(), 2);
    EXPECT_EQ(alerts->alerts().first().buttonTitles,
              QStringList({QStringLiteral("Cancel"), QStringLiteral("Continue")}));

    // Without a web browser it says so and gives the address.
    help.setValue(QStringLiteral("HelpURL"), QStringLiteral("https://help.example.org/corvan"));
    help.sync();
    delegate->setURLOpener([](const QUrl &) { return false; });
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    item("help_appHelpMenuItem")->trigger();
    ASSERT_EQ(alerts->alerts().size(), 3);
    EXPECT_EQ(alerts->alerts().last().messageText, QLatin1String("Corvan Help"));
    EXPECT_EQ(alerts->alerts().last().informativeText,
              QLatin1String("No web browser could be started to show the help. Open "
                            "https://help.example.org/corvan in a web browser."));
}

// Logins on a cluster of the suite's own, as the staff member login_staff,
// who has a staff row there.
TEST_F(AppDelegateTest, theToolsMenusContactItemsOpenTheContactPanelOnTheirKindAndStaffItsWindow)
{
    auto *panel = KRWindowController::sharedInstance<ContactPanelController>();
    const QList<std::pair<const char *, quint64>> cases {{"tools_locationMenuItem", 2},
                                                         {"tools_insuranceCompanyMenuItem", 3},
                                                         {"tools_supplierMenuItem", 4},
                                                         {"tools_referrerMenuItem", 5}};
    for (const auto &[outlet, contactType] : cases) {
        SCOPED_TRACE(outlet);
        ASSERT_NE(item(outlet), nullptr);
        EXPECT_FALSE(item(outlet)->text().isEmpty());
        item(outlet)->trigger();
        EXPECT_TRUE(panel->window()->isVisible());
        EXPECT_EQ(panel->contactType(), contactType);
    }
    panel->window()->close();

    // The staff permissions window.
    auto *staff = KRWindowController::sharedInstance<StaffPermissionsEditorPanelController>();
    ASSERT_NE(item("tools_staffPermissionsMenuItem"), nullptr);
    EXPECT_EQ(item("tools_staffPermissionsMenuItem")->text().remove(u'&'),
              QStringLiteral("Staff Permissions"));
    item("tools_staffPermissionsMenuItem")->trigger();
    EXPECT_TRUE(staff->window()->isVisible());
    staff->window()->close();
}

class AppDelegateOnServer : public AppDelegateTest
{
protected:
    static void SetUpTestSuite()
    {
        s_cluster = new PrivateCluster;
        if (!s_cluster->start(&s_error)
            || !s_cluster->exec(QStringLiteral("corvan"),
                                QStringLiteral("WITH p AS (INSERT INTO person (type, name_first, name_last) "
                                               "VALUES (0, 'Lena', 'Ortiz') RETURNING row_id) "
                                               "INSERT INTO staff (row_id, user_name, label, is_active) "
                                               "SELECT row_id, '%1', 'Lena Ortiz', true FROM p")
                                    .arg(QLatin1String(PrivateCluster::StaffUser)),
                                &s_error)) {
            delete s_cluster;
            s_cluster = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_cluster;
        s_cluster = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(s_cluster, nullptr) << qPrintable(s_error);
        AppDelegateTest::SetUp();
        programDefaults().setValue("Servers",
                                   QVariantList {QVariantMap {{"address", s_cluster->hostAndPort()}}});
        programDefaults().setValue("SelectedServerName", s_cluster->hostAndPort());
        UpdateManager::sharedInstance().setLoginManager(manager.get());
        UpdateManager::sharedInstance().setQuitHandler([this] { ++quits; });
        sql(QStringLiteral("UPDATE staff SET user_preferences_plist = NULL"));
        sql(QStringLiteral(
            "UPDATE practice_data SET installation_uuid = '6F1C2A9E-3B7D-4E21-9A0C-5D8E7F6A1B2C'"));
    }
    void TearDown() override
    {
        UpdateManager::sharedInstance().setQuitHandler(nullptr);
        AppDelegateTest::TearDown();
    }

    static bool sql(const QString &statement) { return s_cluster->exec(QStringLiteral("corvan"), statement); }
    // A scalar of the practice database as text.
    static QString scalar(const QString &query)
    {
        CorvanTest::Connection connection = s_cluster->server().connect(QStringLiteral("corvan"));
        if (!connection)
            return QString();
        PGresult *result = PQexec(connection.get(), query.toUtf8().constData());
        const QString value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0
                                  ? QString::fromUtf8(PQgetvalue(result, 0, 0))
                                  : QString();
        PQclear(result);
        return value;
    }
    // The row of the person of that name, 0 when there is none.
    static qint64 personID(const char *first, const char *last)
    {
        return scalar(QStringLiteral("SELECT row_id FROM person WHERE name_first = '%1' AND name_last = '%2'")
                          .arg(QLatin1String(first), QLatin1String(last)))
            .toLongLong();
    }
    static QVariantMap storedPreferences()
    {
        const QString text =
            scalar(QStringLiteral("SELECT user_preferences_plist FROM staff WHERE user_name = '%1'")
                       .arg(QLatin1String(PrivateCluster::StaffUser)));
        return Plist::plistToObjectFromString(text).toMap();
    }

    // Launches and logs in through the login sheet as the staff member; the
    // preferences store has read his row when it returns.
    void launchAndLogIn()
    {
        delegate->applicationDidFinishLaunching();
        ASSERT_TRUE(delegate->loginPanelIsShown());
        LoginPanelController *sheet = delegate->loginPanelController();
        sheet->usernameField()->clear();
        QTest::keyClicks(sheet->usernameField(), QLatin1String(PrivateCluster::StaffUser));
        sheet->passwordField()->clear();
        QTest::keyClicks(sheet->passwordField(), QLatin1String(PrivateCluster::StaffPassword));
        CORVAN_TRY_VERIFY(sheet->connectButton()->isEnabled());
        sheet->connectButton()->click();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(manager->hasValidConnection(), 20000);
        KRUserDefaultsManager *store = KRUserDefaultsManager::sharedInstance();
        CORVAN_TRY_VERIFY(store->currentUserStaff()
                          && store->currentUserStaff()->userName == QLatin1String(PrivateCluster::StaffUser));
    }

    static PrivateCluster *s_cluster;
    static QString s_error;
    int quits = 0;
};

PrivateCluster *AppDelegateOnServer::s_cluster = nullptr;
QString AppDelegateOnServer::s_error;

TEST_F(AppDelegateOnServer, aValidConnectionClosesTheSheetSetsUpOnceAndArmsTheChecks)
{
    int sameServer = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(
        &observer, QLatin1String(LoginManagerDidReconnectToSameServerNotification), delegate.get(),
        [&sameServer](const Notification &) { ++sameServer; });

    launchAndLogIn();
    CORVAN_TRY_VERIFY(!delegate->loginPanelIsShown());
    EXPECT_EQ(programDefaults().value("SelectedServerName").toString(), s_cluster->hostAndPort());
    EXPECT_TRUE(manager->automaticallyReconnect());
    EXPECT_TRUE(delegate->didAlreadyInitializeApplicationElements());
    EXPECT_EQ(delegate->sharedPermissionsManager(), KRPermissionsManager::sharedInstance());
    EXPECT_EQ(delegate->queriesInstance(), manager->queriesInstance());
    EXPECT_EQ(sameServer, 1);
    EXPECT_TRUE(delegate->isConnected());
    EXPECT_TRUE(delegate->canLogout());
    EXPECT_TRUE(item("app_logoutMenuItem")->isEnabled());
    CORVAN_TRY_VERIFY(delegate->didRestoreApplicationSettings());

    // The password check in a minute, the reminders check in two.
    ASSERT_NE(delegate->timers()->checkForStrongPasswordTimer(), nullptr);
    EXPECT_EQ(delegate->timers()->checkForStrongPasswordTimer()->interval(), 60);
    ASSERT_NE(delegate->timers()->checkForRemindersTimer(), nullptr);
    EXPECT_EQ(delegate->timers()->checkForRemindersTimer()->interval(), 120);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(alerts->alerts().isEmpty());

    // Logout from the menu: the sheet comes back with the user name kept.
    item("app_logoutMenuItem")->trigger();
    CORVAN_TRY_VERIFY(delegate->loginPanelIsShown());
    EXPECT_EQ(delegate->loginPanelController()->usernameString(), QLatin1String(PrivateCluster::StaffUser));
    EXPECT_TRUE(delegate->loginPanelController()->passwordString().isEmpty());
    CORVAN_TRY_VERIFY(!delegate->isConnected());
    EXPECT_FALSE(item("app_logoutMenuItem")->isEnabled());
    Screenshots::save(delegate->mainWindow(), QStringLiteral("CorvanAppDelegate_loggedOut"));
}

TEST_F(AppDelegateOnServer, quittingStoresTheSessionInOneWriteAndNothingWhenNotConnected)
{
    // What an earlier session left, and a value of another part of the client.
    sql(QStringLiteral("UPDATE staff SET user_preferences_plist = '%1' WHERE user_name = '%2'")
            .arg(*Plist::objToPlistAsString(QVariantMap {
                     {"LastCurrentPersonRowID", 3},
                     {"PersonSearchTableViewControllerSearchSettings", QVariantMap {{"searchText", "old"}}},
                     {"KEY_DOWNLOAD_ALERT_SUPPRESS", true}}),
                 QLatin1String(PrivateCluster::StaffUser)));
    launchAndLogIn();
    const QString modifiedBefore =
        scalar(QStringLiteral("SELECT date_modified FROM staff WHERE user_name = '%1'")
                   .arg(QLatin1String(PrivateCluster::StaffUser)));
    CorvanPerson person;
    person.rowID = 42;
    delegate->setCurrentPerson(person);

    delegate->applicationWillTerminate();
    QVariantMap stored = storedPreferences();
    EXPECT_EQ(stored.value(QStringLiteral("LastCurrentPersonRowID")).toLongLong(), 42);
    ASSERT_NE(delegate->toolbarController(), nullptr);
    QObject *searchList = delegate->toolbarController()->personSearchTableViewController();
    ASSERT_NE(searchList, nullptr);
    // The list's settings when the search list offers them; without a list
    // the earlier ones go.
    const QVariant settings = searchList->property("searchSettings");
    if (settings.isValid())
        EXPECT_EQ(stored.value(QStringLiteral("PersonSearchTableViewControllerSearchSettings")).toMap(),
                  Plist::plistToObjectFromString(Plist::objToPlistAsString(settings)).toMap());
    else
        EXPECT_FALSE(stored.contains(QStringLiteral("PersonSearchTableViewControllerSearchSettings")));
    const QVariantMap layout = delegate->toolbarController()->toolbar()->configurationDictionary();
    EXPECT_FALSE(layout.isEmpty());
    // As the property list gives it back.
    EXPECT_EQ(stored.value(QStringLiteral("LastMainToolbarConfiguration")).toMap(),
              Plist::plistToObjectFromString(Plist::objToPlistAsString(layout)).toMap());
    EXPECT_TRUE(stored.value(QStringLiteral("KEY_DOWNLOAD_ALERT_SUPPRESS")).toBool());
    EXPECT_NE(scalar(QStringLiteral("SELECT date_modified FROM staff WHERE user_name = '%1'")
                         .arg(QLatin1String(PrivateCluster::StaffUser))),
              modifiedBefore);

    // Logged out, quitting writes nothing.
    delegate->logout();
    CORVAN_TRY_VERIFY(!delegate->isConnected());
    person.rowID = 7;
    delegate->setCurrentPerson(person);
    delegate->applicationWillTerminate();
    EXPECT_EQ(storedPreferences().value(QStringLiteral("LastCurrentPersonRowID")).toLongLong(), 42);
}

namespace {

// Answers the save panel with a file of the test's own.
class ExportSavePanel : public SavePanelPresenter
{
public:
    ExportSavePanel() { setShared(this); }
    ~ExportSavePanel() override { setShared(nullptr); }
    QString answer;
    QString runModal(const Request &, QWidget *) override { return answer; }
};

} // namespace

// The Data menu's contact exports take every patient, or those on the
// mailing list (offered only while there are any), through the detail-kind
// picker into a CSV file; Chart Merge always opens empty.
TEST_F(AppDelegateOnServer, theDataMenuExportsContactDataAndOpensTheChartMergeEmpty)
{
    sql(QStringLiteral("UPDATE person SET accepts_mailing_list = false"));
    sql(QStringLiteral("INSERT INTO person (type, name_first, name_last, accepts_mailing_list) VALUES "
                       "(0, 'Maud', 'Quillon', false), (0, 'Ivo', 'Quillon', false)"));
    launchAndLogIn();
    // Nobody is an administrator here, so every staff member counts as one.
    CORVAN_TRY_VERIFY(delegate->canExportContactDataForAllPatients());
    CORVAN_TRY_VERIFY(!delegate->canExportContactDataForPatientsOnMailingList());
    sql(QStringLiteral("UPDATE person SET accepts_mailing_list = true WHERE name_first = 'Ivo'"));
    CORVAN_TRY_VERIFY(delegate->canExportContactDataForPatientsOnMailingList());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ExportSavePanel savePanel;
    auto *picker = KRWindowController::sharedInstance<ContactDataExportPickerPanelController>();
    const auto exported = [&](const char *outlet, const QString &name) -> QString {
        savePanel.answer = folder.filePath(name);
        // As the menu opens: its items take their states.
        emit item("dataMenu")->menu<QMenu *>()->aboutToShow();
        item(outlet)->trigger();
        if (!picker->isSheet())
            return QStringLiteral("no picker");
        // The export says where it put its file.
        const qsizetype told = alerts->alerts().size();
        alerts->answerNext(AlertPresenter::FirstButtonReturn);
        picker->exportButton()->click();
        QFile file(savePanel.answer);
        if (!QTest::qWaitFor(
                [&] { return file.exists() && file.size() > 0 && alerts->alerts().size() > told; }, 10000)
            || !file.open(QIODevice::ReadOnly))
            return QStringLiteral("no file");
        return QString::fromUtf8(file.readAll());
    };
    const QString all = exported("data_exportContactInfoForAllPatientsMenuItem", QStringLiteral("all.csv"));
    EXPECT_TRUE(all.contains(QLatin1String("Maud"))) << qPrintable(all);
    EXPECT_TRUE(all.contains(QLatin1String("Ivo")));
    EXPECT_FALSE(all.contains(QLatin1String("Lena"))) << "staff are not patients";
    const QString mailing =
        exported("data_exportContactInfoForPatientsOnMailingListMenuItem", QStringLiteral("mailing.csv"));
    EXPECT_TRUE(mailing.contains(QLatin1String("Ivo"))) << qPrintable(mailing);
    EXPECT_FALSE(mailing.contains(QLatin1String("Maud")));

    // The search list's own export takes the persons it shows the same way.
    PersonSearchTableViewController *list = delegate->toolbarController()->personSearchTableViewController();
    list->setArgumentString(QStringLiteral("Quillon"));
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 2);
    savePanel.answer = folder.filePath(QStringLiteral("shown.csv"));
    list->exportCSVFile();
    ASSERT_TRUE(picker->isSheet());
    const qsizetype told = alerts->alerts().size();
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    picker->exportButton()->click();
    QFile shown(savePanel.answer);
    CORVAN_TRY_VERIFY(shown.exists() && shown.size() > 0 && alerts->alerts().size() > told);
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    const QString shownText = QString::fromUtf8(shown.readAll());
    EXPECT_TRUE(shownText.contains(QLatin1String("Maud")) && shownText.contains(QLatin1String("Ivo")));

    auto *merge = KRWindowController::sharedInstance<ChartMergePanelController>();
    merge->window();
    CorvanPerson kept;
    kept.rowID = 1;
    merge->masterContactViewController()->setCurrentContact(&kept);
    item("data_mergeChartMenuItem")->trigger();
    EXPECT_TRUE(merge->window()->isVisible());
    EXPECT_FALSE(merge->isSheet());
    EXPECT_EQ(merge->masterContactViewController()->currentContact(), nullptr);
    EXPECT_FALSE(item("data_mergeChartMenuItem")->text().isEmpty());
    merge->window()->close();
    sql(QStringLiteral("DELETE FROM person WHERE name_last = 'Quillon'"));
}

namespace {

// Answers the file chooser with nothing, and counts its showings.
class ImportFileChooser : public OpenPanelPresenter
{
public:
    ImportFileChooser() { setShared(this); }
    ~ImportFileChooser() override { setShared(nullptr); }
    int shown = 0;
    QStringList runModal(const Request &, QWidget *) override
    {
        ++shown;
        return {};
    }
};

} // namespace

// Media's Import Files opens the import panel on the current person's chart
// with its file chooser.
TEST_F(AppDelegateOnServer, theMediaMenusImportFilesOpensTheImportPanelOnTheCurrentChart)
{
    launchAndLogIn();
    CorvanPerson office;
    office.rowID = 1;
    delegate->setCurrentPerson(office);
    ImportFileChooser chooser;
    ASSERT_NE(item("media_importFilesMenuItem"), nullptr);
    EXPECT_EQ(MainMenu::shownTitle(item("media_importFilesMenuItem")), QStringLiteral("Import Files..."));
    item("media_importFilesMenuItem")->trigger();
    auto *panel = KRWindowController::sharedInstance<MediaImportPanelController>();
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(chooser.shown, 1);
    ASSERT_TRUE(panel->currentPerson());
    EXPECT_EQ(panel->currentPerson()->rowID, 1);
    panel->cancel();
    EXPECT_FALSE(panel->window()->isVisible());
}

// The Calendar menu's settings open on today's schedule for a staff member
// with the office calendar right, on the front sheet; before the login
// nobody has it, and the window stays closed with a word why.
TEST_F(AppDelegateOnServer, theCalendarSettingsOpenOnTodayOnlyWithTheOfficeCalendarRight)
{
    auto *settings = KRWindowController::sharedInstance<CalendarSettingsPanelController>();
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    delegate->showCalendarSettingsForDate(std::nullopt);
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().at(0).messageText, QStringLiteral("Invalid Permissions"));
    EXPECT_FALSE(settings->window()->isVisible());

    launchAndLogIn();
    // Nobody is an administrator here, so every staff member counts as one.
    CORVAN_TRY_VERIFY(delegate->sharedPermissionsManager()->canAccessOfficeCalendarView());
    emit item("calendarMenu")->menu<QMenu *>()->aboutToShow();
    item("calendar_calendarSettingsMenuItem")->trigger();
    CORVAN_TRY_VERIFY(settings->isSheet());
    EXPECT_EQ(settings->currentDate(), QDate::currentDate());
    CORVAN_TRY_VERIFY(settings->scheduleDateInfoViewController()->scheduleDateInfo().has_value());

    // Shown already, they are not asked again: the command beeps, and the
    // date shown stays.
    CountingBeeper beeper;
    const QDate shown = QDate::currentDate().addDays(3);
    settings->setCurrentDate(shown);
    item("calendar_calendarSettingsMenuItem")->trigger();
    EXPECT_EQ(beeper.beeps(), 1);
    EXPECT_EQ(settings->currentDate(), shown);
    EXPECT_EQ(settings->window()->parentWidget(), delegate->mainWindow());
    settings->doneButton()->click();
    CORVAN_TRY_VERIFY(!settings->window()->isVisible());

    // Over another sheet they open on that sheet, not beside it on the main
    // window.
    std::unique_ptr<NoteSheet> note(create<NoteSheet>());
    note->runSheetForWindow(delegate->mainWindow(), {});
    item("calendar_calendarSettingsMenuItem")->trigger();
    CORVAN_TRY_VERIFY(settings->isSheet());
    EXPECT_EQ(settings->window()->parentWidget(), note->window());
    EXPECT_EQ(delegate->currentActiveSheet(), settings->window());
    settings->doneButton()->click();
    CORVAN_TRY_VERIFY(!settings->window()->isVisible());
    // So does the About box.
    item("app_aboutMenuItem")->trigger();
    QPointer<QMessageBox> about;
    CORVAN_TRY_VERIFY((about = note->window()->findChild<QMessageBox *>(QStringLiteral("aboutBox"))));
    about->close();
    CORVAN_TRY_VERIFY(about.isNull());
    note->cancel();
    EXPECT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(beeper.beeps(), 1);
}

// An office that bills US insurance goes on from a new patient's card to that
// patient's insurance settings; another office does not.
TEST_F(AppDelegateOnServer, aNewPatientGoesOnToTheInsuranceSettingsWhenTheOfficeBillsUSInsurance)
{
    sql(QStringLiteral("DELETE FROM person WHERE name_last IN ('Quennell', 'Quarles');"
                       "DELETE FROM integer_default WHERE name = 'enableUSInsurance'"));
    launchAndLogIn();
    KRUserDefaultsManager *store = KRUserDefaultsManager::sharedInstance();
    PersonSearchTableViewController *list = delegate->toolbarController()->personSearchTableViewController();
    auto *newPerson = KRWindowController::sharedInstance<NewPersonPanelController>();
    auto *card = KRWindowController::sharedInstance<KRPersonViewPanelController>();
    auto *insurance = KRWindowController::sharedInstance<InsuranceSettingsPanelController>();
    // Panels made by an earlier test of the process follow this one's login.
    for (ConnectionAware *panel : std::initializer_list<ConnectionAware *> {newPerson, card, insurance})
        panel->setLoginManager(manager.get());
    const auto addPatient = [&](const QString &last) {
        list->showNewPatientPanel();
        ASSERT_TRUE(newPerson->isSheet());
        newPerson->setNameFirst(QStringLiteral("Odile"));
        newPerson->setNameLast(last);
        newPerson->acceptButton()->click();
        CORVAN_TRY_VERIFY(card->isSheet());
        card->closeWithCode(1);
        CORVAN_TRY_VERIFY(list->selectedPerson() && list->selectedPerson()->nameLast == last);
    };

    // The office's switch, as the preferences window of any workstation
    // stores it.
    sql(QStringLiteral("INSERT INTO integer_default (name, default_value) VALUES ('enableUSInsurance', 1)"));
    CORVAN_TRY_VERIFY(store->enableUSInsurancePreference());
    addPatient(QStringLiteral("Quennell"));
    CORVAN_TRY_VERIFY(insurance->isSheet());
    ASSERT_TRUE(insurance->currentPerson());
    EXPECT_EQ(insurance->currentPerson()->nameLast, QStringLiteral("Quennell"));
    insurance->closeWithCode(0);

    sql(QStringLiteral("DELETE FROM integer_default WHERE name = 'enableUSInsurance'"));
    CORVAN_TRY_VERIFY(!store->enableUSInsurancePreference());
    addPatient(QStringLiteral("Quarles"));
    QTest::qWait(200);
    EXPECT_FALSE(insurance->isSheet());
    sql(QStringLiteral("DELETE FROM person WHERE name_last IN ('Quennell', 'Quarles')"));
}

// The add items of the referrer and location menus open the contact panel
// the program installs, on that kind, as a sheet over the menu's window; the
// contact accepted there becomes the menu's choice (also one the menu lists
// only after the panel has closed), a cancel leaves the model's choice shown.
TEST_F(AppDelegateOnServer, theAddItemsOfTheQueryMenusOpenTheProgramsContactPanel)
{
    sql(QStringLiteral("DELETE FROM referrer WHERE name_last IN ('Radcliffe', 'Rowntree');"
                       "DELETE FROM location WHERE name_company = 'Harbour Clinic';"
                       "INSERT INTO referrer (name_first, name_last) VALUES ('Rhea', 'Radcliffe');"
                       "INSERT INTO location (name_company) VALUES ('Harbour Clinic')"));
    launchAndLogIn();
    const auto rowID = [](const QString &query) { return scalar(query).toLongLong(); };
    const qint64 radcliffe =
        rowID(QStringLiteral("SELECT row_id FROM referrer WHERE name_last = 'Radcliffe'"));
    const qint64 harbour =
        rowID(QStringLiteral("SELECT row_id FROM location WHERE name_company = 'Harbour Clinic'"));
    ASSERT_GT(radcliffe, 0);
    ASSERT_GT(harbour, 0);
    auto *contacts = KRWindowController::sharedInstance<ContactPanelController>();
    contacts->setLoginManager(manager.get());
    // An editor's window with the two menus, each bound to its model value.
    QWidget editor;
    auto *layout = new QHBoxLayout(&editor);
    auto *referrers = create<KRPopUpButton>(&editor);
    auto *locations = create<KRPopUpButton>(&editor);
    layout->addWidget(referrers);
    layout->addWidget(locations);
    BoundValue referrerID;
    BoundValue locationID;
    referrers->bindSelectedTag(&referrerID, "value");
    locations->bindSelectedTag(&locationID, "value");
    referrers->loadAllReferrerItems();
    locations->loadAllLocationItems();
    editor.resize(520, 80);
    editor.show();
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(
        referrers->indexOfItemWithTag(radcliffe) >= 0 && locations->indexOfItemWithTag(harbour) >= 0, 10000);
    const auto pressButton = [contacts](const char *key) {
        const QString title = LocalizedStrings::sharedInstance()->textForKey(QLatin1String(key));
        for (QPushButton *button : contacts->window()->findChildren<QPushButton *>())
            if (button->text() == title) {
                button->click();
                return true;
            }
        return false;
    };
    const auto lists = [contacts](qint64 row) {
        for (const auto &item : contacts->contactBrowserViewController()
                                    ->contactListTableViewController()
                                    ->controllerArrangedObjects())
            if (item->rowID() == row)
                return true;
        return false;
    };

    struct Case
    {
        const char *what;
        KRPopUpButton *menu;
        quint64 contactType;
        qint64 row;
        const char *button;
        qint64 chosen;
    };
    const Case cases[] = {
        {"referrer cancelled", referrers, 5, radcliffe, "cancel", KRPopUpButton::NullItemTag},
        {"referrer accepted", referrers, 5, radcliffe, "accept", radcliffe},
        // The model still holds the referrer: the menu shows it, not "none".
        {"referrer cancelled over a stored one", referrers, 5, radcliffe, "cancel", radcliffe},
        {"location accepted", locations, 2, harbour, "accept", harbour},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PopUpMenus::pick(*c.menu, KRPopUpButton::AddItemTag);
        ASSERT_TRUE(contacts->isSheet());
        EXPECT_EQ(contacts->window()->parentWidget(), &editor);
        EXPECT_EQ(contacts->contactType(), c.contactType);
        EXPECT_EQ(c.menu->selectedTag(), KRPopUpButton::NullItemTag) << "the add item does not stay chosen";
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(lists(c.row), 10000);
        contacts->contactBrowserViewController()->contactListTableViewController()->selectItemsWithRowIDs(
            {c.row}, false);
        if (c.chosen > 0 && c.menu == locations)
            Screenshots::save(contacts->window(), QStringLiteral("popup-add-location-contact-panel"));
        ASSERT_TRUE(pressButton(c.button));
        EXPECT_FALSE(contacts->isSheet());
        EXPECT_EQ(c.menu->selectedTag(), c.chosen);
    }
    EXPECT_EQ(referrerID.value().toLongLong(), radcliffe);
    EXPECT_EQ(locationID.value().toLongLong(), harbour);

    // A referrer made while the panel is open (as its new-contact sheet
    // stores one) becomes the choice once the menu lists it, however the two
    // lists' deliveries fall.
    PopUpMenus::pick(*referrers, KRPopUpButton::AddItemTag);
    ASSERT_TRUE(contacts->isSheet());
    sql(QStringLiteral("INSERT INTO referrer (name_first, name_last) VALUES ('Rex', 'Rowntree')"));
    const qint64 rowntree = rowID(QStringLiteral("SELECT row_id FROM referrer WHERE name_last = 'Rowntree'"));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(lists(rowntree), 10000);
    contacts->contactBrowserViewController()->contactListTableViewController()->selectItemsWithRowIDs(
        {rowntree}, false);
    ASSERT_TRUE(pressButton("accept"));
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(referrers->selectedTag(), rowntree, 10000);
    EXPECT_EQ(referrerID.value().toLongLong(), rowntree);
    sql(QStringLiteral("DELETE FROM referrer WHERE name_last IN ('Radcliffe', 'Rowntree');"
                       "DELETE FROM location WHERE name_company = 'Harbour Clinic'"));
}

// The add items of the product and diagnosis menus run the catalogue window
// of that kind as a sheet over the menu's window; the row selected there when
// it closes becomes the menu's choice, none selected leaves the empty item.
TEST_F(AppDelegateOnServer, theAddItemsOfTheCatalogueMenusRunTheirCatalogueWindow)
{
    sql(QStringLiteral("DELETE FROM product WHERE name = 'Fluoride varnish';"
                       "DELETE FROM diagnosis WHERE name = 'Gingivitis';"
                       "INSERT INTO product (name, type) VALUES ('Fluoride varnish', 2);"
                       "INSERT INTO diagnosis (name, code) VALUES ('Gingivitis', 'K05')"));
    launchAndLogIn();
    const qint64 varnish =
        scalar(QStringLiteral("SELECT row_id FROM product WHERE name = 'Fluoride varnish'")).toLongLong();
    const qint64 gingivitis =
        scalar(QStringLiteral("SELECT row_id FROM diagnosis WHERE name = 'Gingivitis'")).toLongLong();
    QWidget editor;
    auto *layout = new QHBoxLayout(&editor);
    auto *products = create<KRPopUpButton>(&editor);
    auto *diagnoses = create<KRPopUpButton>(&editor);
    layout->addWidget(products);
    layout->addWidget(diagnoses);
    products->loadAllProductItems();
    diagnoses->loadAllDiagnosisItems();
    editor.resize(520, 80);
    editor.show();
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(
        products->indexOfItemWithTag(varnish) >= 0 && diagnoses->indexOfItemWithTag(gingivitis) >= 0, 10000);
    auto *productPanel = KRWindowController::sharedInstance<ProductPanelController>();
    auto *diagnosisPanel = KRWindowController::sharedInstance<DiagnosisPanelController>();
    const auto select = [](KRTableViewController *list, std::optional<qint64> row) {
        if (row) {
            CORVAN_TRY_VERIFY_WITH_TIMEOUT(
                std::any_of(list->controllerArrangedObjects().begin(),
                            list->controllerArrangedObjects().end(),
                            [&](const auto &item) { return item->rowID() == *row; }),
                10000);
        }
        list->selectItemsWithRowIDs(row ? QList<qint64> {*row} : QList<qint64> {}, false);
    };
    const auto close = [](KRWindowController *panel) {
        const QString done = LocalizedStrings::sharedInstance()->textForKey(QStringLiteral("doneLabel"));
        for (QPushButton *button : panel->window()->findChildren<QPushButton *>())
            if (button->text() == done && button->isVisible()) {
                button->click();
                return true;
            }
        return false;
    };
    struct Case
    {
        const char *what;
        KRPopUpButton *menu;
        KRWindowController *panel;
        KRTableViewController *list;
        std::optional<qint64> row;
        qint64 chosen;
    };
    productPanel->window();
    diagnosisPanel->window();
    const Case cases[] = {
        {"product chosen", products, productPanel, productPanel->productTableViewController(), varnish,
         varnish},
        {"no product", products, productPanel, productPanel->productTableViewController(), std::nullopt,
         KRPopUpButton::NullItemTag},
        {"diagnosis chosen", diagnoses, diagnosisPanel, diagnosisPanel->diagnosisTableViewController(),
         gingivitis, gingivitis},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PopUpMenus::pick(*c.menu, KRPopUpButton::AddItemTag);
        ASSERT_TRUE(c.panel->isSheet());
        EXPECT_EQ(c.panel->window()->parentWidget(), &editor);
        EXPECT_EQ(c.menu->selectedTag(), KRPopUpButton::NullItemTag) << "the add item does not stay chosen";
        select(c.list, c.row);
        ASSERT_TRUE(close(c.panel));
        EXPECT_FALSE(c.panel->isSheet());
        EXPECT_EQ(c.menu->selectedTag(), c.chosen);
    }

    // A product menu in a popover (an item editor's): the popover, which
    // holds the mouse and the keyboard, steps aside while the catalogue
    // window runs on the window beneath, and comes back with the row chosen.
    const auto content = std::make_unique<QWidget>();
    auto *inPopover = create<KRPopUpButton>(content.get());
    (new QHBoxLayout(content.get()))->addWidget(inPopover);
    inPopover->loadAllProductItems();
    ResizingPopover popover;
    popover.setContentWidget(content.get());
    popover.showRelativeToRect(QRect(10, 10, 40, 20), &editor);
    ASSERT_TRUE(popover.isShown());
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(inPopover->indexOfItemWithTag(varnish) >= 0, 10000);
    PopUpMenus::pick(*inPopover, KRPopUpButton::AddItemTag);
    ASSERT_TRUE(productPanel->isSheet());
    EXPECT_EQ(productPanel->window()->parentWidget(), &editor);
    EXPECT_TRUE(popover.isSuspended());
    select(productPanel->productTableViewController(), varnish);
    ASSERT_TRUE(close(productPanel));
    EXPECT_TRUE(popover.isShown());
    EXPECT_EQ(inPopover->selectedTag(), varnish);
    popover.closePopover();

    sql(QStringLiteral("DELETE FROM product WHERE name = 'Fluoride varnish';"
                       "DELETE FROM diagnosis WHERE name = 'Gingivitis'"));
}

// The search and the person shown are kept at quit and come back at the next
// start: the list finds the same persons, selects the same row, and the
// current person (the patient header's page, which the history follows) is
// the one of the last session.
TEST_F(AppDelegateOnServer, theSearchAndTheCurrentPersonComeBackAtTheNextStart)
{
    sql(QStringLiteral("DELETE FROM person WHERE name_last = 'Brandtner';"
                       "INSERT INTO person (type, name_first, name_last) VALUES "
                       "(0, 'Nadia', 'Brandtner'), (0, 'Nils', 'Brandtner')"));
    const qint64 nils =
        scalar(
            QStringLiteral("SELECT row_id FROM person WHERE name_first = 'Nils' AND name_last = 'Brandtner'"))
            .toLongLong();
    ASSERT_GT(nils, 0);
    launchAndLogIn();
    PersonSearchTableViewController *list = delegate->toolbarController()->personSearchTableViewController();
    list->setArgumentString(QStringLiteral("Brandtner"));
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 2);
    list->selectItemsWithRowIDs({nils}, false);
    // The selection is the search person; the header's page, the current
    // person, whom the history follows.
    ASSERT_TRUE(delegate->selectedSearchViewPerson() && delegate->selectedSearchViewPerson()->rowID == nils);
    CORVAN_TRY_VERIFY(delegate->currentPerson() && delegate->currentPerson()->rowID == nils);
    PatientEventViewController *history = delegate->toolbarController()->patientEventViewController();
    EXPECT_TRUE(history->currentPerson() && history->currentPerson()->rowID == nils);

    delegate->applicationWillTerminate();
    const QVariantMap stored = storedPreferences();
    EXPECT_EQ(stored.value(QStringLiteral("LastCurrentPersonRowID")).toLongLong(), nils);
    const QVariantMap search =
        stored.value(QStringLiteral("PersonSearchTableViewControllerSearchSettings")).toMap();
    EXPECT_EQ(search.value(QStringLiteral("searchCategorySelection")).toLongLong(), 32);
    EXPECT_EQ(search.value(QStringLiteral("argumentString")).toString(), QStringLiteral("Brandtner"));
    EXPECT_FALSE(search.value(QStringLiteral("databaseUUIDString")).toString().isEmpty());
    const QVariantList selected = search.value(QStringLiteral("selectedRowIDs")).toList();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().toLongLong(), nils);

    // The next start: a new application delegate and main window; the saved
    // values arrive with the user's preferences after the login.
    delegate->logout();
    CORVAN_TRY_VERIFY(!delegate->isConnected());
    delegate.reset();
    delegate = std::make_unique<CorvanAppDelegate>(manager.get());
    delegate->install();
    launchAndLogIn();
    list = delegate->toolbarController()->personSearchTableViewController();
    CORVAN_TRY_VERIFY(list->didLoadPersonSearchTableViewControllerSearchSettings());
    EXPECT_EQ(list->searchCategorySelection(), 32);
    EXPECT_EQ(list->arguments().string, QStringLiteral("Brandtner"));
    EXPECT_EQ(list->controllerArrangedObjects().size(), 2);
    EXPECT_EQ(list->selectedRowIDs(), QList<qint64> {nils});
    ASSERT_TRUE(delegate->selectedSearchViewPerson() && delegate->selectedSearchViewPerson()->rowID == nils);
    CORVAN_TRY_VERIFY(delegate->currentPerson() && delegate->currentPerson()->rowID == nils);
    history = delegate->toolbarController()->patientEventViewController();
    EXPECT_TRUE(history->currentPerson() && history->currentPerson()->rowID == nils);
    sql(QStringLiteral("DELETE FROM person WHERE name_last = 'Brandtner'"));
}

// The chart summary is Patient Info's screen: it shows the patient chosen in
// the search list, follows what another workstation changes, shows its
// insurance section while the office's US insurance module is on, and its
// latest-entry button leads to the patient's history with the last entry
// selected.
TEST_F(AppDelegateOnServer, theChartSummaryFollowsTheChosenPatientAndLeadsToHisHistory)
{
    sql(QStringLiteral("DELETE FROM integer_default WHERE name = 'enableUSInsurance';"
                       "DELETE FROM person WHERE name_last = 'Summerlee';"
                       "INSERT INTO person (type, name_first, name_last, note) VALUES "
                       "(0, 'Hana', 'Summerlee', 'Prefers mornings'), (0, 'Ivo', 'Summerlee', NULL)"));
    const qint64 hana = personID("Hana", "Summerlee");
    const qint64 ivo = personID("Ivo", "Summerlee");
    ASSERT_TRUE(hana > 0 && ivo > 0);
    // Two typed entries in Hana's history; the later one is the last row.
    for (const char *date : {"2026-05-04 10:00", "2026-03-02 09:00"})
        ASSERT_TRUE(sql(QStringLiteral("WITH m AS (INSERT INTO metablob (event_date, transcription) "
                                       "VALUES ('%1', 'Visit') RETURNING row_id) "
                                       "INSERT INTO patient_event (patient_id, note_metablob_id) "
                                       "SELECT %2, row_id FROM m")
                            .arg(QLatin1String(date))
                            .arg(hana)));
    const qint64 latestEvent =
        scalar(QStringLiteral("SELECT e.row_id FROM patient_event e JOIN metablob m ON m.row_id = "
                              "e.note_metablob_id WHERE e.patient_id = %1 ORDER BY m.event_date DESC LIMIT 1")
                   .arg(hana))
            .toLongLong();

    launchAndLogIn();
    EXPECT_NE(dynamic_cast<ShellPersonInfoSummaryHost *>(&PersonInfoSummaryHost::shared()), nullptr);
    MainToolbarController *toolbar = delegate->toolbarController();
    PersonInfoSummaryViewController *summary = toolbar->personInfoSummaryViewController();
    ASSERT_NE(summary, nullptr);
    SearchWindowViewController *searchWindow = toolbar->searchWindowViewController();
    const auto mainView = [searchWindow] {
        return searchWindow->mainView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    };
    EXPECT_EQ(toolbar->selectedToolbarItemIdentifier(), MainToolbarController::PatientInfoItemIdentifier);
    EXPECT_EQ(mainView(), QList<QWidget *> {summary->view()});
    delegate->mainWindow()->resize(1180, 760);

    // The patient chosen in the list.
    PersonSearchTableViewController *list = toolbar->personSearchTableViewController();
    list->setArgumentString(QStringLiteral("Summerlee"));
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 2);
    list->selectItemsWithRowIDs({hana}, false);
    CORVAN_TRY_VERIFY(delegate->currentPerson() && delegate->currentPerson()->rowID == hana);
    CORVAN_TRY_VERIFY(summary->currentPerson() && summary->currentPerson()->rowID == hana);
    QLabel *note = summary->sectionLabel(PersonInfoSummaryViewController::Note);
    CORVAN_TRY_COMPARE(note->text(), QStringLiteral("Prefers mornings"));
    CORVAN_TRY_VERIFY(summary->latestEventDate() && summary->latestEventDate()->date() == QDate(2026, 5, 4));
    EXPECT_EQ(summary->eventDateButton()->text(), summary->latestEventDateString());
    Screenshots::save(delegate->mainWindow(), QStringLiteral("CorvanAppDelegate_patientInfo"));
    delegate->setDefaultApplicationAppearance(2);
    QCoreApplication::processEvents();
    Screenshots::save(delegate->mainWindow(), QStringLiteral("CorvanAppDelegate_patientInfo_dark"));
    // In the dark appearance the name of an unselected row (Ivo's, whose
    // chart is empty: secondary text) reads light on the dark list.
    KRTableView *table = list->tableView();
    const QRect ivoRow = table->visualRect(table->model()->index(1, 0));
    const QImage name =
        table->viewport()->grab(QRect(ivoRow.left() + 56, ivoRow.top() + 4, 90, 16)).toImage();
    int brightest = 0;
    for (int y = 0; y < name.height(); ++y)
        for (int x = 0; x < name.width(); ++x)
            brightest = std::max(brightest, qGray(name.pixel(x, y)));
    EXPECT_GT(brightest - qGray(table->viewport()->palette().color(QPalette::Base).rgb()), 80);
    delegate->setDefaultApplicationAppearance(0);

    // Another workstation changes the note, then turns the US insurance
    // module on.
    QWidget *insurance = summary->sectionView(PersonInfoSummaryViewController::USInsuranceSettings);
    EXPECT_FALSE(insurance->isVisibleTo(summary->view()));
    sql(QStringLiteral("UPDATE person SET note = 'Prefers afternoons' WHERE row_id = %1").arg(hana));
    CORVAN_TRY_COMPARE(note->text(), QStringLiteral("Prefers afternoons"));
    sql(QStringLiteral("INSERT INTO integer_default (name, default_value) VALUES ('enableUSInsurance', 1)"));
    CORVAN_TRY_VERIFY(insurance->isVisibleTo(summary->view()));
    // Its button opens the patient's insurance settings as a sheet.
    auto *settings = KRWindowController::sharedInstance<InsuranceSettingsPanelController>();
    settings->setLoginManager(manager.get());
    summary->sectionButton(PersonInfoSummaryViewController::USInsuranceSettings)->click();
    CORVAN_TRY_VERIFY(settings->isSheet());
    ASSERT_TRUE(settings->currentPerson());
    EXPECT_EQ(settings->currentPerson()->rowID, hana);
    settings->closeWithCode(0);
    sql(QStringLiteral("DELETE FROM integer_default WHERE name = 'enableUSInsurance'"));
    CORVAN_TRY_VERIFY(!insurance->isVisibleTo(summary->view()));

    // The other patient, with neither note nor history.
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    list->selectItemsWithRowIDs({ivo}, false);
    CORVAN_TRY_COMPARE(note->text(), strings->textForKey(QStringLiteral("noNotesFound")));
    CORVAN_TRY_COMPARE(summary->eventDateButton()->text(),
                       strings->textForKey(QStringLiteral("createNewHistoryEntryTitle")));

    // Back to Hana: her latest entry leads to her history, shown for the
    // first time, with that entry selected.
    list->selectItemsWithRowIDs({hana}, false);
    CORVAN_TRY_VERIFY(summary->latestEventDate().has_value());
    summary->eventDateButton()->click();
    EXPECT_EQ(toolbar->selectedToolbarItemIdentifier(), MainToolbarController::PatientHistoryItemIdentifier);
    PatientEventViewController *history = toolbar->patientEventViewController();
    EXPECT_EQ(mainView(), QList<QWidget *> {history->view()});
    const QList<CorvanPatientEvent> selected =
        history->patientEventTableViewController()->selectedPatientEvents();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().rowID, latestEvent);
    EXPECT_EQ(selected.first().patientID, hana);
    Screenshots::save(delegate->mainWindow(), QStringLiteral("CorvanAppDelegate_patientInfo_history"));

    // Her next appointment's button shows it on the office calendar's grid.
    const QDate visit = QDate::currentDate().addDays(40);
    sql(QStringLiteral("INSERT INTO appointment (patient_id, date, start_time, duration) VALUES (%1, '%2', "
                       "600, 30)")
            .arg(hana)
            .arg(visit.toString(Qt::ISODate)));
    toolbar->showPatientInfoView();
    CORVAN_TRY_VERIFY(summary->nextAppointment().has_value());
    summary->nextAppointmentButton()->click();
    EXPECT_EQ(toolbar->selectedToolbarItemIdentifier(), MainToolbarController::OfficeCalendarItemIdentifier);
    auto *calendar = qobject_cast<OfficeCalendarViewController *>(toolbar->calendarViewController());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->gridViewController()->currentDate(), visit);
    sql(QStringLiteral("DELETE FROM appointment WHERE patient_id = %1").arg(hana));
    sql(QStringLiteral("DELETE FROM patient_event WHERE patient_id = %1;"
                       "DELETE FROM person WHERE name_last = 'Summerlee'")
            .arg(hana));
}

// The patient's ledger as the program reaches it: the chart summary's
// balance selects its latest row (by date, then row ID, not the last one
// entered); Copy To Insurance shows while the office's US insurance module
// is on; and the attach services take the ledger's and the quote screen's
// row selected alone.
TEST_F(AppDelegateOnServer, theLedgerAndTheQuotesAreReachedFromTheSummaryAndTheAttachServices)
{
    sql(QStringLiteral("DELETE FROM integer_default WHERE name = 'enableUSInsurance';"
                       "DELETE FROM person WHERE name_last = 'Ledgerwood';"
                       "INSERT INTO person (type, name_first, name_last) VALUES (0, 'Lea', 'Ledgerwood')"));
    const qint64 lea = personID("Lea", "Ledgerwood");
    ASSERT_GT(lea, 0);
    // Entered in this order: the latest by date is the second, and of the
    // two on the same day the one with the higher row ID.
    QList<qint64> rows;
    for (const char *date : {"2026-02-01", "2026-06-01", "2026-06-01", "2026-04-01"})
        rows << scalar(
                    QStringLiteral("INSERT INTO patient_transaction (patient_id, date, amount, tax1, tax2, "
                                   "units, transaction_type) VALUES (%1, '%2', 10, 0, 0, 1, 2) RETURNING "
                                   "row_id")
                        .arg(lea)
                        .arg(QLatin1String(date)))
                    .toLongLong();
    const qint64 quote =
        scalar(QStringLiteral("INSERT INTO quote (patient_id) VALUES (%1) RETURNING row_id").arg(lea))
            .toLongLong();

    launchAndLogIn();
    MainToolbarController *toolbar = delegate->toolbarController();
    PersonSearchTableViewController *list = toolbar->personSearchTableViewController();
    list->setArgumentString(QStringLiteral("Ledgerwood"));
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 1);
    list->selectItemsWithRowIDs({lea}, false);
    CORVAN_TRY_VERIFY(delegate->currentPerson() && delegate->currentPerson()->rowID == lea);
    PersonInfoSummaryViewController *summary = toolbar->personInfoSummaryViewController();
    CORVAN_TRY_VERIFY(summary->currentPerson() && summary->currentPerson()->rowID == lea);

    summary->receivablesBalanceButton()->click();
    EXPECT_EQ(toolbar->selectedToolbarItemIdentifier(), MainToolbarController::PatientBillingItemIdentifier);
    auto *billing = qobject_cast<PatientBillingViewController *>(toolbar->patientBillingViewController());
    ASSERT_NE(billing, nullptr);
    PatientBillingTableViewController *ledger = billing->patientBillingTableViewController();
    CORVAN_TRY_COMPARE(ledger->selectedRowIDs(), QList<qint64>({rows.at(2)}));

    // The claim button follows the office's preference.
    QPushButton *claim = ledger->claimButton();
    EXPECT_FALSE(claim->isVisible());
    sql(QStringLiteral("INSERT INTO integer_default (name, default_value) VALUES ('enableUSInsurance', 1)"));
    CORVAN_TRY_VERIFY(claim->isVisible());
    EXPECT_TRUE(claim->isEnabled());

    KRServicesManager services(toolbar);
    QTemporaryDir files;
    const QString file = files.filePath(QStringLiteral("scan.txt"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("scan");
    written.close();
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    EXPECT_TRUE(services.handle(KRServicesManager::AttachFileToCurrentSelectedTransaction, {file}).isEmpty());
    ledger->selectItemsWithRowIDs({rows.at(0), rows.at(1)}, false);
    EXPECT_EQ(services.handle(KRServicesManager::AttachFileToCurrentSelectedTransaction, {file}),
              strings->textForKey(QStringLiteral("noSingleTransactionTargetForAttachingWasSelected")));

    toolbar->showPatientQuoteView();
    auto *quotes = qobject_cast<PatientQuoteViewController *>(toolbar->patientQuoteViewController());
    ASSERT_NE(quotes, nullptr);
    PatientQuoteTableViewController *quoteList = quotes->patientQuoteTableViewController();
    CORVAN_TRY_COMPARE(quoteList->items().size(), 1);
    EXPECT_EQ(services.handle(KRServicesManager::AttachFileToCurrentSelectedQuote, {file}),
              strings->textForKey(QStringLiteral("noSingleQuoteTargetForAttachingWasSelected")));
    quoteList->selectItemsWithRowIDs({quote}, false);
    EXPECT_TRUE(services.handle(KRServicesManager::AttachFileToCurrentSelectedQuote, {file}).isEmpty());
    CORVAN_TRY_COMPARE(
        scalar(QStringLiteral("SELECT count(*) FROM quote_attachment WHERE quote_id = %1").arg(quote)),
        QStringLiteral("1"));

    sql(QStringLiteral("DELETE FROM integer_default WHERE name = 'enableUSInsurance'"));
    CORVAN_TRY_VERIFY(!claim->isVisible());
}

// The patient tabs follow the patient chosen in the search list, the US
// insurance tab also when the module was off at start-up and another
// workstation turns it on later; a reminder's chart request makes its
// patient the current one, on his summary page.
TEST_F(AppDelegateOnServer, thePatientTabsAndARemindersChartFollowTheChosenPatient)
{
    sql(QStringLiteral("DELETE FROM integer_default WHERE name = 'enableUSInsurance';"
                       "DELETE FROM person WHERE name_last = 'Tabbard';"
                       "INSERT INTO person (type, name_first, name_last) VALUES "
                       "(0, 'Ada', 'Tabbard'), (0, 'Bo', 'Tabbard')"));
    const qint64 ada = personID("Ada", "Tabbard");
    const qint64 bo = personID("Bo", "Tabbard");
    ASSERT_TRUE(ada > 0 && bo > 0);

    launchAndLogIn();
    MainToolbarController *toolbar = delegate->toolbarController();
    auto *insurance =
        qobject_cast<PatientUSInsuranceViewController *>(toolbar->patientUSInsuranceViewController());
    auto *quotes = qobject_cast<PatientQuoteViewController *>(toolbar->patientQuoteViewController());
    auto *reminders = qobject_cast<ReminderViewController *>(toolbar->reminderViewController());
    ASSERT_TRUE(insurance && quotes && reminders);
    EXPECT_FALSE(insurance->insuranceModuleEnabled());
    // The row each tab shows, by the tab's name.
    const QList<std::pair<const char *, std::function<std::optional<CorvanPerson>()>>> tabs {
        {"history", [&] { return toolbar->patientEventViewController()->currentPerson(); }},
        {"media", [&] { return toolbar->patientMediaViewController()->currentPerson(); }},
        {"quotes", [&] { return quotes->currentPerson(); }},
        {"US insurance", [&] { return insurance->currentPerson(); }},
    };
    const auto expectShown = [&](qint64 rowID) {
        for (const auto &[name, shown] : tabs) {
            const std::optional<CorvanPerson> person = shown();
            EXPECT_TRUE(person && person->rowID == rowID) << name << " shows another chart than " << rowID;
        }
    };

    PersonSearchTableViewController *list = toolbar->personSearchTableViewController();
    list->setArgumentString(QStringLiteral("Tabbard"));
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 2);
    list->selectItemsWithRowIDs({ada}, false);
    CORVAN_TRY_VERIFY(delegate->currentPerson() && delegate->currentPerson()->rowID == ada);
    const CorvanPerson adaPerson = *delegate->currentPerson();
    expectShown(ada);

    // The same patient chosen again (as a new patient header on his page
    // reports him) leaves the media tab's trash, without reading his media
    // again.
    PatientMediaViewController *media = toolbar->patientMediaViewController();
    media->view();
    MediaGroupOutlineViewController *sources = media->outlineViewController();
    ASSERT_TRUE(sources);
    sources->selectNodes({sources->trashNode()});
    ASSERT_TRUE(media->showTrash());
    const QDQuery *reading = media->viewQuery().query().get();
    delegate->setCurrentPerson(adaPerson);
    EXPECT_FALSE(media->showTrash());
    EXPECT_EQ(media->viewQuery().query().get(), reading);
    expectShown(ada);

    // The module turned on elsewhere: the tab shows the same chart, then
    // the next one chosen.
    sql(QStringLiteral("INSERT INTO integer_default (name, default_value) VALUES ('enableUSInsurance', 1)"));
    CORVAN_TRY_VERIFY(insurance->insuranceModuleEnabled());
    expectShown(ada);
    list->selectItemsWithRowIDs({bo}, false);
    CORVAN_TRY_VERIFY(delegate->currentPerson() && delegate->currentPerson()->rowID == bo);
    expectShown(bo);

    // A reminder's patient, from another page.
    toolbar->showPatientUSInsuranceView();
    emit reminders->goToPatientChartRequested(adaPerson);
    CORVAN_TRY_VERIFY(delegate->currentPerson() && delegate->currentPerson()->rowID == ada);
    EXPECT_EQ(toolbar->selectedToolbarItemIdentifier(), MainToolbarController::PatientInfoItemIdentifier);
    expectShown(ada);

    // A claim double-clicked in the office's list: its patient becomes the
    // main window's one (search list and every tab), on his insurance tab
    // with that claim alone chosen.
    const qint32 claim =
        scalar(
            QStringLiteral("INSERT INTO insurance_claim (patient_id) VALUES (%1) RETURNING row_id").arg(bo))
            .toInt();
    auto *office = qobject_cast<USInsuranceModuleViewController *>(
        toolbar->viewController(MainToolbarController::OfficeUSInsuranceViewControllerKey));
    ASSERT_TRUE(office && office->insuranceModuleEnabled());
    toolbar->showOfficeUSInsuranceView();
    USInsuranceClaimTableViewController *claims = office->insuranceClaimTableViewController();
    CORVAN_TRY_VERIFY(claims->isCurrent() && claims->items().size() == 1);
    claims->selectItemsWithRowIDs({claim}, false);
    emit claims->controllerTableViewDoubleClicked(claims);
    CORVAN_TRY_VERIFY(delegate->currentPerson() && delegate->currentPerson()->rowID == bo);
    EXPECT_EQ(toolbar->selectedToolbarItemIdentifier(),
              MainToolbarController::PatientUSInsuranceItemIdentifier);
    expectShown(bo);
    EXPECT_EQ(list->selectedRowIDs(), QList<qint64>({bo}));
    const QList<CorvanInsuranceClaim> chosen =
        insurance->insuranceClaimTableViewController()->selectedInsuranceClaims();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().rowID, claim);
    sql(QStringLiteral("DELETE FROM insurance_claim WHERE row_id = %1;"
                       "DELETE FROM integer_default WHERE name = 'enableUSInsurance';"
                       "DELETE FROM person WHERE name_last = 'Tabbard'")
            .arg(claim));
}

// Choosing another patient clears the calendar's selected appointment when
// it is not his, so the calendar's commands never act on someone else's
// visit; his own appointment, or choosing him again, keeps it.
TEST_F(AppDelegateOnServer, choosingAnotherPatientClearsTheCalendarsAppointmentOfSomeoneElse)
{
    sql(QStringLiteral("DELETE FROM appointment WHERE reason LIKE 'Choice %';"
                       "DELETE FROM person WHERE name_last = 'Quill';"
                       "INSERT INTO person (type, name_first, name_last) VALUES "
                       "(0, 'Ada', 'Quill'), (0, 'Bo', 'Quill')"));
    const qint64 ada = personID("Ada", "Quill");
    const qint64 bo = personID("Bo", "Quill");
    const QString lena = scalar(QStringLiteral("SELECT row_id FROM staff WHERE user_name = '%1'")
                                    .arg(QLatin1String(PrivateCluster::StaffUser)));
    sql(QStringLiteral("DELETE FROM schedule_column WHERE label = 'Choice'"));
    const QString column =
        scalar(QStringLiteral("INSERT INTO schedule_column (label) VALUES ('Choice') RETURNING row_id"));
    ASSERT_TRUE(ada > 0 && bo > 0 && !lena.isEmpty() && !column.isEmpty());
    for (const auto &[patient, start] : {std::pair {ada, 600}, std::pair {bo, 700}})
        sql(QStringLiteral(
                "INSERT INTO appointment (patient_id, staff_id, schedule_column_id, date, start_time, "
                "duration, reason) VALUES (%1, %2, %3, current_date, %4, 30, 'Choice visit')")
                .arg(patient)
                .arg(lena, column)
                .arg(start));

    launchAndLogIn();
    MainToolbarController *toolbar = delegate->toolbarController();
    PersonSearchTableViewController *list = toolbar->personSearchTableViewController();
    list->setArgumentString(QStringLiteral("Quill"));
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 2);
    list->selectItemsWithRowIDs({ada}, false);
    CORVAN_TRY_VERIFY(delegate->currentPerson() && delegate->currentPerson()->rowID == ada);
    toolbar->showOfficeCalendarView();
    auto *calendar = qobject_cast<OfficeCalendarViewController *>(toolbar->calendarViewController());
    ASSERT_NE(calendar, nullptr);
    GridView *grid = calendar->gridViewController()->gridView();
    const auto boxOf = [&](qint64 patient) -> GridObject * {
        for (const std::shared_ptr<GridObject> &each : grid->gridObjects())
            if (each->appointment() && each->appointment()->patientID == patient)
                return each.get();
        return nullptr;
    };
    CORVAN_TRY_VERIFY(boxOf(ada) && boxOf(bo));

    // (box selected, patient chosen next, selection kept)
    const struct
    {
        qint64 box, chosen;
        bool kept;
    } cases[] = {{ada, ada, true}, {bo, bo, true}, {bo, ada, false}, {ada, bo, false}};
    for (const auto &each : cases) {
        // First the other one, so that the choice below is a change.
        const qint64 before = each.chosen == ada ? bo : ada;
        list->selectItemsWithRowIDs({before}, false);
        CORVAN_TRY_VERIFY(delegate->currentPerson() && delegate->currentPerson()->rowID == before);
        grid->setSelectedObject(boxOf(each.box));
        list->selectItemsWithRowIDs({each.chosen}, false);
        CORVAN_TRY_VERIFY(delegate->currentPerson() && delegate->currentPerson()->rowID == each.chosen);
        EXPECT_EQ(grid->selectedObject(), each.kept ? boxOf(each.box) : nullptr)
            << "box of " << each.box << ", then " << each.chosen << " chosen";
    }
    sql(QStringLiteral("DELETE FROM appointment WHERE reason LIKE 'Choice %';"
                       "DELETE FROM schedule_column WHERE label = 'Choice';"
                       "DELETE FROM person WHERE name_last = 'Quill'"));
}

// Printed PDFs reach the print-to-chart sheet from the command line, a
// second start and the print inbox: each waits for the login and for the
// one before it instead of being refused, the inbox is made at the first
// connection as the user's alone, and kept at the end while a printout
// waits in it.
TEST_F(AppDelegateOnServer, printedPDFsWaitForTheLoginAndForEachOtherAndTheInboxTakesWholeOnesOnly)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString named = files.filePath(QStringLiteral("Named.pdf"));
    CorvanTest::writeTextPDF(named, {QStringLiteral("Named")});
    auto *sheet = KRWindowController::sharedInstance<PDFServicesImportPanelController>();
    const auto shownFile = [sheet] {
        return sheet->window()->isVisible() ? sheet->fileURL().toLocalFile() : QString();
    };

    // Named on the command line before anyone has logged in.
    delegate->openPrintedPDF(named);
    QTest::qWait(50);
    EXPECT_TRUE(shownFile().isEmpty());
    EXPECT_TRUE(alerts->alerts().isEmpty());
    launchAndLogIn();
    CORVAN_TRY_COMPARE(shownFile(), named);

    const QString entry = QDir(qEnvironmentVariable("CORVAN_PDF_SERVICES_FOLDER"))
                              .filePath(QStringLiteral("Save PDF to Corvan Chart"));
    ASSERT_EQ(sheet->pdfServicesAliasPath(), entry);
    EXPECT_FALSE(QFileInfo(entry).permissions()
                 & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther))
        << "the inbox is the user's alone";

    // A printout half written into the inbox is not taken; whole, it waits
    // for the sheet to be free; a second start's PDF waits behind it.
    const QString printed = QDir(entry).filePath(QStringLiteral("Printed.pdf"));
    CorvanTest::writeTextPDF(files.filePath(QStringLiteral("whole.pdf")), {QStringLiteral("Printed")});
    QFile whole(files.filePath(QStringLiteral("whole.pdf")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile writing(printed);
    ASSERT_TRUE(writing.open(QIODevice::WriteOnly));
    writing.write(bytes.left(bytes.size() / 2));
    writing.flush();
    QTest::qWait(100);
    EXPECT_TRUE(delegate->waitingPrintedPDFs().isEmpty());
    writing.write(bytes.mid(bytes.size() / 2));
    writing.close();
    CORVAN_TRY_COMPARE(delegate->waitingPrintedPDFs(), QStringList {printed});

    const QString handed = files.filePath(QStringLiteral("Handed.pdf"));
    CorvanTest::writeTextPDF(handed, {QStringLiteral("Handed")});
    KRServicesManager services(delegate->toolbarController());
    services.setPDFOpener([this](const QString &path) { delegate->openPrintedPDF(path); });
    EXPECT_TRUE(services.handle(KRServicesManager::OpenPrintedPDF, {handed}).isEmpty());
    EXPECT_EQ(delegate->waitingPrintedPDFs(), (QStringList {printed, handed}));
    EXPECT_EQ(shownFile(), named);

    // Each in turn as the one before closes.
    sheet->cancel();
    CORVAN_TRY_COMPARE(shownFile(), printed);
    sheet->cancel();
    CORVAN_TRY_COMPARE(shownFile(), handed);
    sheet->cancel();
    CORVAN_TRY_VERIFY(shownFile().isEmpty());
    EXPECT_TRUE(delegate->waitingPrintedPDFs().isEmpty());
    EXPECT_TRUE(alerts->alerts().isEmpty());

    // The printout still in the inbox keeps it at the end.
    delegate->applicationWillTerminate();
    EXPECT_TRUE(QFileInfo::exists(printed));
    EXPECT_TRUE(sheet->pdfServicesAliasPath().isEmpty());
}

// The history's preferences are the preferences store's: the office's two
// page switches as rows of integer_default, the sort direction in the user's
// row, and a change from another workstation reaches the history. The switch
// that lets grouping names go to the translation service is off until the
// office turns it on in the preferences window.
TEST_F(AppDelegateOnServer, theHistorysPreferencesAndTheTranslationSwitchLiveInThePreferencesStore)
{
    sql(QStringLiteral(
        "DELETE FROM integer_default WHERE name IN ('KEY_HIDE_PATIENT_HISTORY_HEADERS_PREFERENCE', "
        "'KEY_FIXED_PATIENT_HISTORY_PDF_HEIGHT_PREFERENCE', "
        "'KEY_ALLOW_GROUPING_NAME_TRANSLATION_PREFERENCE')"));
    launchAndLogIn();
    ChartPreferences &chart = ChartPreferences::shared();
    ASSERT_NE(dynamic_cast<ShellChartPreferences *>(&chart), nullptr);
    KRUserDefaultsManager *store = KRUserDefaultsManager::sharedInstance();
    CORVAN_TRY_VERIFY(store->integerDefaultsQuery() && store->integerDefaultsQuery()->results().has_value());

    QSignalSpy headerChanges(&chart, &ChartPreferences::hidePatientHistoryHeadersPreferenceChanged);
    QSignalSpy orderChanges(&chart,
                            &ChartPreferences::patientEventTableSortDirectionAscendingPreferenceChanged);
    const auto officeValue = [](const char *name) {
        return scalar(QStringLiteral("SELECT default_value FROM integer_default WHERE name = '%1'")
                          .arg(QLatin1String(name)));
    };
    struct Case
    {
        const char *name;
        bool (ChartPreferences::*get)() const;
        void (ChartPreferences::*set)(bool);
        bool unset;
        std::function<QString()> stored;
    };
    const QList<Case> cases {
        {"headers", &ChartPreferences::hidePatientHistoryHeadersPreference,
         &ChartPreferences::setHidePatientHistoryHeadersPreference, false,
         [&] { return officeValue("KEY_HIDE_PATIENT_HISTORY_HEADERS_PREFERENCE"); }},
        {"page height", &ChartPreferences::fixedPatientHistoryPDFHeightPreference,
         &ChartPreferences::setFixedPatientHistoryPDFHeightPreference, false,
         [&] { return officeValue("KEY_FIXED_PATIENT_HISTORY_PDF_HEIGHT_PREFERENCE"); }},
        {"order", &ChartPreferences::patientEventTableSortDirectionAscendingPreference,
         &ChartPreferences::setPatientEventTableSortDirectionAscendingPreference, true,
         [] {
             const QVariant value =
                 storedPreferences().value(QStringLiteral("patientEventTableSortDirectionAscending"));
             return value.isValid() ? QString::number(int(value.toBool())) : QString();
         }},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ((chart.*each.get)(), each.unset);
        EXPECT_TRUE(each.stored().isEmpty());
        (chart.*each.set)(!each.unset);
        EXPECT_EQ((chart.*each.get)(), !each.unset);
        EXPECT_EQ(each.stored(), QString::number(int(!each.unset)));
    }
    EXPECT_EQ(headerChanges.size(), 1);
    EXPECT_EQ(orderChanges.size(), 1);
    // Another workstation shows the headers again: the history hears of it.
    sql(QStringLiteral("UPDATE integer_default SET default_value = 0 "
                       "WHERE name = 'KEY_HIDE_PATIENT_HISTORY_HEADERS_PREFERENCE'"));
    CORVAN_TRY_COMPARE(headerChanges.size(), 2);
    EXPECT_FALSE(headerChanges.last().at(0).toBool());
    EXPECT_FALSE(chart.hidePatientHistoryHeadersPreference());

    // The translation switch: off by default, on from the preferences
    // window's office pane, off again when another workstation turns it off.
    EXPECT_FALSE(GroupingNameTranslation::officeAllowsTranslation());
    auto *preferences = KRWindowController::sharedInstance<PreferencesPanelController>();
    preferences->window()->show();
    preferences->showGeneralView();
    QCheckBox *box = preferences->groupingNameTranslationBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisibleTo(preferences->window()));
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->text().isEmpty());
    box->click();
    CORVAN_TRY_VERIFY(GroupingNameTranslation::officeAllowsTranslation());
    EXPECT_EQ(officeValue("KEY_ALLOW_GROUPING_NAME_TRANSLATION_PREFERENCE"), QStringLiteral("1"));
    Screenshots::save(preferences->window(), QStringLiteral("PreferencesWindow_groupingNameTranslation"));
    sql(QStringLiteral("UPDATE integer_default SET default_value = 0 "
                       "WHERE name = 'KEY_ALLOW_GROUPING_NAME_TRANSLATION_PREFERENCE'"));
    CORVAN_TRY_VERIFY(!GroupingNameTranslation::officeAllowsTranslation());
    CORVAN_TRY_VERIFY(!box->isChecked());
    preferences->window()->close();
    sql(QStringLiteral(
        "DELETE FROM integer_default WHERE name IN ('KEY_HIDE_PATIENT_HISTORY_HEADERS_PREFERENCE', "
        "'KEY_FIXED_PATIENT_HISTORY_PDF_HEIGHT_PREFERENCE', "
        "'KEY_ALLOW_GROUPING_NAME_TRANSLATION_PREFERENCE')"));
}

// The order of the diagnosis check-list is the office's: a list keeps its
// sort choice in string_default and integer_default, and an open list
// follows another workstation's choice without writing its own back.
TEST_F(AppDelegateOnServer, theChecklistsOrderLivesInTheOfficesDefaultsAndFollowsOtherWorkstations)
{
    const QString forget =
        QStringLiteral("DELETE FROM string_default WHERE name = 'DiagnosisHistorySortKeyPreference'; "
                       "DELETE FROM integer_default WHERE name = 'DiagnosisHistorySortAscendingPreference'");
    ASSERT_TRUE(sql(forget));
    launchAndLogIn();
    KRUserDefaultsManager *store = KRUserDefaultsManager::sharedInstance();
    CORVAN_TRY_VERIFY(store->integerDefaultsQuery() && store->integerDefaultsQuery()->results().has_value());
    const auto stored = [](const char *table, const char *name) {
        return scalar(QStringLiteral("SELECT default_value FROM %1 WHERE name = '%2'")
                          .arg(QLatin1String(table), QLatin1String(name)));
    };

    std::unique_ptr<DiagnosisChecklistTableViewController> list(
        create<DiagnosisChecklistTableViewController>());
    ASSERT_TRUE(list->sortButton());
    // Unset, the list sorts by frequency, ascending, and the office keeps
    // that choice.
    EXPECT_EQ(list->sortButton()->selectedSortingKey(), QStringLiteral("count"));
    EXPECT_TRUE(list->sortButton()->sortAscending());
    CORVAN_TRY_COMPARE(stored("string_default", "DiagnosisHistorySortKeyPreference"),
                       QStringLiteral("count"));

    // Another workstation sorts by name, descending.
    ASSERT_TRUE(
        sql(QStringLiteral("UPDATE string_default SET default_value = 'unaccentedDiagnosisNameString' "
                           "WHERE name = 'DiagnosisHistorySortKeyPreference'; "
                           "INSERT INTO integer_default (name, default_value) VALUES "
                           "('DiagnosisHistorySortAscendingPreference', 0)")));
    CORVAN_TRY_VERIFY(list->sortButton()->selectedSortingKey()
                          == QStringLiteral("unaccentedDiagnosisNameString")
                      && !list->sortButton()->sortAscending());
    QTest::qWait(200);
    EXPECT_EQ(stored("string_default", "DiagnosisHistorySortKeyPreference"),
              QStringLiteral("unaccentedDiagnosisNameString"));
    EXPECT_EQ(stored("integer_default", "DiagnosisHistorySortAscendingPreference"), QStringLiteral("0"));
    EXPECT_EQ(list->sortDescriptors().value(1).keyPath, QStringLiteral("unaccentedDiagnosisNameString"));
    EXPECT_FALSE(list->sortDescriptors().value(1).ascending);
    list.reset();
    ASSERT_TRUE(sql(forget));
}

TEST_F(AppDelegateOnServer, theMarkedInstallationUUIDIsReplacedOnlyWhenTheUserAgrees)
{
    ASSERT_TRUE(sql(QStringLiteral("UPDATE practice_data SET installation_uuid = 'corvan'")));
    // Cancel: the record stays and the question comes at the next check.
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1);
    launchAndLogIn();
    CORVAN_TRY_VERIFY(alerts->alerts().size() >= 1);
    EXPECT_EQ(
        alerts->alerts().first().messageText,
        LocalizedStrings::sharedInstance()->textForKey(QStringLiteral("installationUUIDNeedsUpdatingTitle")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT installation_uuid FROM practice_data")), QLatin1String("corvan"));

    const qsizetype asked = alerts->alerts().size();
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    delegate->checkInstallationUUID();
    ASSERT_EQ(alerts->alerts().size(), asked + 2);
    EXPECT_EQ(alerts->alerts().last().messageText,
              LocalizedStrings::sharedInstance()->textForKey(QStringLiteral("success")));
    // A notice, not a warning.
    EXPECT_EQ(alerts->alerts().last().style, AlertPresenter::Style::Informational);
    const QString uuid = scalar(QStringLiteral("SELECT installation_uuid FROM practice_data"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
            .match(uuid)
            .hasMatch())
        << qPrintable(uuid);

    // Any other value is left alone.
    CORVAN_TRY_VERIFY(delegate->practiceData() && delegate->practiceData()->installationUUID == uuid);
    delegate->checkInstallationUUID();
    EXPECT_EQ(alerts->alerts().size(), asked + 2);
}

// The reconnection sheet covers the window while the server is away and
// closes by itself once it is back; a reconnection attempt that fails while
// it is shown tells the user and logs out.
TEST_F(AppDelegateOnServer, aBrokenConnectionShowsTheReconnectionSheetUntilTheServerIsBack)
{
    launchAndLogIn();
    CORVAN_TRY_VERIFY(!delegate->loginPanelIsShown());
    ReconnectionPanelController *reconnection = delegate->reconnectionPanelController();
    setDatabaseHostReachable(false);
    ASSERT_TRUE(s_cluster->stopServer());
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(reconnection->isSheet(), 20000);
    EXPECT_FALSE(delegate->isConnected());
    EXPECT_EQ(delegate->currentActiveSheet(), reconnection->window());
    // The sheet carries the connection overlay: the login manager's status
    // line, with its spinner while an attempt runs.
    ConnectionOverlayViewController *overlay = reconnection->connectionOverlayViewController();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(reconnection->window()->isAncestorOf(overlay->view()));
    EXPECT_EQ(reconnection->statusLabel(), overlay->textLabel());
    CORVAN_TRY_COMPARE(overlay->textLabel()->text(), manager->connectionStatusString());
    EXPECT_FALSE(overlay->textLabel()->text().isEmpty());
    EXPECT_EQ(overlay->spinner()->isVisibleTo(overlay->view()), overlay->isProcessing());
    Screenshots::save(delegate->mainWindow(), QStringLiteral("CorvanAppDelegate_reconnecting"));

    ASSERT_TRUE(s_cluster->startServer());
    setDatabaseHostReachable(true);
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(!reconnection->isSheet(), 30000);
    CORVAN_TRY_VERIFY(delegate->isConnected());
    EXPECT_FALSE(delegate->loginPanelIsShown());
    EXPECT_TRUE(alerts->alerts().isEmpty());

    // The host answers but the server does not: the attempt fails.
    ASSERT_TRUE(s_cluster->stopServer());
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(alerts->alerts().size() == 1, 30000);
    EXPECT_EQ(alerts->alerts().first().messageText,
              LocalizedStrings::sharedInstance()->textForKey(QStringLiteral("connectionErrorTitle")));
    CORVAN_TRY_VERIFY(delegate->loginPanelIsShown());
    EXPECT_FALSE(reconnection->isSheet());
    EXPECT_EQ(delegate->loginPanelController()->usernameString(), QLatin1String(PrivateCluster::StaffUser));
    EXPECT_TRUE(manager->password().isEmpty());
    ASSERT_TRUE(s_cluster->startServer());
}

// The appointment editor panel's toolbar: off without a patient; a button
// closes the editor (asking about unsaved changes), selects the patient in
// the main window and shows the view there; a failed save goes no further.
TEST_F(AppDelegateOnServer, theAppointmentToolbarClosesTheEditorAndShowsThePatientsViewInTheMainWindow)
{
    sql(QStringLiteral("DELETE FROM appointment WHERE reason LIKE 'Toolbar %';"
                       "DELETE FROM person WHERE name_last = 'Varga';"
                       "INSERT INTO person (type, name_first, name_last) VALUES (0, 'Tess', 'Varga')"));
    const qint64 tess =
        scalar(QStringLiteral("SELECT row_id FROM person WHERE name_last = 'Varga'")).toLongLong();
    const QString lena = scalar(QStringLiteral("SELECT row_id FROM staff WHERE user_name = '%1'")
                                    .arg(QLatin1String(PrivateCluster::StaffUser)));
    ASSERT_TRUE(tess > 0 && !lena.isEmpty());
    const auto insertAppointment = [&](const QString &patient, const char *reason) {
        return scalar(QStringLiteral(
                          "INSERT INTO appointment (patient_id, staff_id, date, start_time, duration, "
                          "reason) VALUES (%1, %2, current_date, 600, 30, '%3') RETURNING row_id")
                          .arg(patient, lena, QLatin1String(reason)))
            .toInt();
    };
    const int withPatient = insertAppointment(QString::number(tess), "Toolbar visit");
    const int withoutPatient = insertAppointment(QStringLiteral("NULL"), "Toolbar meeting");
    ASSERT_TRUE(withPatient > 0 && withoutPatient > 0);

    launchAndLogIn();
    MainToolbarController *main = delegate->toolbarController();
    PersonSearchTableViewController *list = main->personSearchTableViewController();
    list->setArgumentString(QStringLiteral("Varga"));
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 1);
    auto *panel = KRWindowController::sharedInstance<AppointmentEditorPanelController>();
    QList<QObject *> objects = panel->findChildren<QObject *>() + panel->window()->findChildren<QObject *>();
    objects.prepend(panel);
    for (QObject *each : std::as_const(objects))
        if (auto *aware = dynamic_cast<ConnectionAware *>(each))
            aware->setLoginManager(manager.get());
    auto *tools = qobject_cast<AppointmentToolbarController *>(panel->toolbarController());
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->mainWindow(), panel->window());
    EXPECT_EQ(tools->toolbar()->window(), panel->window());
    // Five buttons between two flexible spaces; US Insurance only by choice.
    EXPECT_EQ(
        tools->toolbar()->itemIdentifiers(),
        (QStringList {CustomizableToolbar::FlexibleSpaceItemIdentifier, QStringLiteral("PatientInfoView"),
                      QStringLiteral("PatientQuoteView"), QStringLiteral("PatientHistoryView"),
                      QStringLiteral("PatientBillingView"), QStringLiteral("PatientMediaView"),
                      CustomizableToolbar::FlexibleSpaceItemIdentifier}));
    EXPECT_TRUE(
        tools->toolbar()->allowedItemIdentifiers().contains(QStringLiteral("PatientUSInsuranceView")));
    QAction *history = tools->toolbar()->item(QStringLiteral("PatientHistoryView"));
    QAction *info = tools->toolbar()->item(QStringLiteral("PatientInfoView"));
    QAction *media = tools->toolbar()->item(QStringLiteral("PatientMediaView"));
    QAction *billing = tools->toolbar()->item(QStringLiteral("PatientBillingView"));
    ASSERT_TRUE(history && info && media && billing);
    EXPECT_EQ(history->text(), QStringLiteral("History"));
    EXPECT_EQ(history->toolTip(), QStringLiteral("Patient History"));
    AppointmentEditorViewController *editor = panel->appointmentEditorViewController();
    const auto open = [&](int rowID) {
        CorvanAppointment appointment;
        appointment.rowID = rowID;
        panel->setCurrentAppointment(appointment);
        panel->runSheetForWindow(delegate->mainWindow(), {});
        CORVAN_TRY_VERIFY(editor->editedAppointment() && editor->editedAppointment()->rowID == rowID
                          && editor->currentStaff());
    };

    // No patient: every button is off.
    open(withoutPatient);
    EXPECT_FALSE(history->isEnabled());
    EXPECT_FALSE(tools->toolbar()->item(QStringLiteral("PatientUSInsuranceView"))->isEnabled());
    panel->closeWithCode(0);

    // Unchanged: History closes the editor without a question.
    open(withPatient);
    EXPECT_TRUE(history->isEnabled());
    // Each button shows its own application image.
    using T = AppointmentToolbarController;
    const std::pair<QString, QString> pictures[] = {
        {T::PatientInfoView, QStringLiteral("vCard_image")},
        {T::PatientQuoteView, QStringLiteral("quotes_tb_image")},
        {T::PatientHistoryView, QStringLiteral("clipboard_paper_image")},
        {T::PatientBillingView, QStringLiteral("billing_tb_image")},
        {T::PatientMediaView, QStringLiteral("media_tb_image")},
        {T::PatientUSInsuranceView, QStringLiteral("insurance_us_tb_image")},
    };
    for (const auto &[identifier, image] : pictures) {
        const QAction *button = tools->toolbar()->item(identifier);
        ASSERT_TRUE(button) << identifier.toStdString();
        const QImage expected = ImageResources::iconNamed(image).pixmap(32, 32).toImage();
        ASSERT_FALSE(expected.isNull()) << image.toStdString();
        EXPECT_EQ(button->icon().pixmap(32, 32).toImage(), expected) << identifier.toStdString();
    }
    Screenshots::save(panel->window(), QStringLiteral("AppointmentEditorPanel_toolbar"));
    const qsizetype alertsAtStart = alerts->alerts().size();
    history->trigger();
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_EQ(alerts->alerts().size(), alertsAtStart);
    ASSERT_TRUE(delegate->selectedSearchViewPerson());
    EXPECT_EQ(delegate->selectedSearchViewPerson()->rowID, tess);
    CORVAN_TRY_VERIFY(delegate->currentPerson() && delegate->currentPerson()->rowID == tess);
    EXPECT_EQ(main->selectedToolbarItemIdentifier(), MainToolbarController::PatientHistoryItemIdentifier);

    // Changed, No: nothing is written and the view switches.
    open(withPatient);
    editor->setReason(QStringLiteral("Toolbar not kept"));
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1);
    const qsizetype alertsBefore = alerts->alerts().size();
    info->trigger();
    ASSERT_EQ(alerts->alerts().size(), alertsBefore + 1);
    EXPECT_EQ(alerts->alerts().last().messageText, QStringLiteral("Unsaved Changes"));
    EXPECT_EQ(alerts->alerts().last().buttonTitles,
              (QStringList {QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT reason FROM appointment WHERE row_id = %1").arg(withPatient)),
              QStringLiteral("Toolbar visit"));
    EXPECT_EQ(main->selectedToolbarItemIdentifier(), MainToolbarController::PatientInfoItemIdentifier);

    // Changed, Yes: saved, then the view switches.
    open(withPatient);
    editor->setReason(QStringLiteral("Toolbar saved"));
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    media->trigger();
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT reason FROM appointment WHERE row_id = %1").arg(withPatient)),
              QStringLiteral("Toolbar saved"));
    EXPECT_EQ(main->selectedToolbarItemIdentifier(), MainToolbarController::PatientMediaItemIdentifier);

    // Changed, Yes, but the save is refused (the appointment went to the
    // trash): the editor stays and the main window does not switch.
    sql(QStringLiteral("UPDATE appointment SET trash = true WHERE row_id = %1").arg(withPatient));
    open(withPatient);
    CORVAN_TRY_VERIFY(editor->fetchedAppointment()->trash == true);
    editor->setReason(QStringLiteral("Toolbar refused"));
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    billing->trigger();
    QStringList seen;
    for (const AlertPresenter::Alert &alert : alerts->alerts())
        seen.append(alert.messageText);
    ASSERT_EQ(alerts->alerts().size(), alertsBefore + 4) << seen.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(alerts->alerts().at(alertsBefore + 2).messageText, QStringLiteral("Unsaved Changes"));
    EXPECT_EQ(alerts->alerts().last().messageText, QStringLiteral("Trashed Appointment"));
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(main->selectedToolbarItemIdentifier(), MainToolbarController::PatientMediaItemIdentifier);

    // A language change relabels the buttons at once.
    {
        CorvanTest::PseudoLanguage pseudo(LocalizedStrings::sharedInstance());
        pseudo.activate();
        EXPECT_EQ(history->text(), CorvanTest::PseudoLanguage::marked(QStringLiteral("History")));
        EXPECT_EQ(history->toolTip(), CorvanTest::PseudoLanguage::marked(QStringLiteral("Patient History")));
    }
    panel->closeWithCode(0);
}

// The periodic reminders check on a clock of the test's own, with the
// program's own sheet and screens: while the reminders screen is shown the
// check only waits an hour; otherwise a due reminder brings the sheet, whose
// choice at the time of day it is answered decides the next check, and whose
// acceptance shows the reminders.
TEST_F(AppDelegateOnServer, theRemindersSheetsChoiceArmsTheNextCheckAndItsAcceptShowsTheReminders)
{
    ASSERT_TRUE(sql(QStringLiteral("DELETE FROM reminder_attachment; DELETE FROM reminder; "
                                   "INSERT INTO reminder (note, remind_on) VALUES ('Call the lab', "
                                   "now() - interval '1 hour')")));
    launchAndLogIn();
    // The program's own check runs on the system clock: it stays out of the
    // way of the test's.
    delegate->timers()->stopCheckForRemindersTimer();
    MainToolbarController *toolbar = delegate->toolbarController();
    auto *sheet = KRWindowController::sharedInstance<RemindersNotificationPanelController>();
    sheet->window();
    const QDate day(2026, 6, 16);
    // A check due at the time, on a clock that starts two minutes before.
    const auto checkAt = [&](ManualClock &clock) {
        auto timers = std::make_unique<StrongPasswordAndRemindersTimers>(
            *delegate, *KRUserDefaultsManager::sharedInstance(), clock);
        timers->startCheckForRemindersTimerForInterval(120);
        clock.advance(120);
        return timers;
    };

    toolbar->showReminderView();
    CORVAN_TRY_VERIFY(delegate->reminderViewIsShown());
    {
        ManualClock clock(QDateTime(day, QTime(9, 58)));
        const auto timers = checkAt(clock);
        ASSERT_TRUE(timers->checkForRemindersTimer());
        EXPECT_EQ(timers->checkForRemindersTimer()->interval(), 3600);
        EXPECT_FALSE(sheet->window()->isVisible());
    }

    const struct
    {
        QTime answeredAt;
        bool tomorrowMorning;
        bool accepted;
        double nextCheck;
    } cases[] = {
        {QTime(23, 30), true, true, 8.5 * 3600},
        {QTime(7, 0), true, false, 25 * 3600},
        {QTime(14, 0), false, true, 3600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answeredAt.toString().toStdString() + (c.accepted ? " accepted" : " cancelled"));
        toolbar->showPatientInfoView();
        CORVAN_TRY_VERIFY(!delegate->reminderViewIsShown());
        ManualClock clock(QDateTime(day, c.answeredAt).addSecs(-120));
        const auto timers = checkAt(clock);
        CORVAN_TRY_VERIFY(sheet->window()->isVisible());
        EXPECT_TRUE(sheet->isSheet());
        // No check is pending while the sheet is up; every showing starts at
        // an hour.
        EXPECT_FALSE(timers->checkForRemindersTimer());
        EXPECT_TRUE(sheet->inOneHourButton()->isChecked());
        if (c.tomorrowMorning)
            sheet->tomorrowMorningButton()->click();
        (c.accepted ? sheet->acceptButton() : sheet->cancelButton())->click();
        CORVAN_TRY_VERIFY(!sheet->window()->isVisible());
        ASSERT_TRUE(timers->checkForRemindersTimer());
        EXPECT_DOUBLE_EQ(timers->checkForRemindersTimer()->interval(), c.nextCheck);
        EXPECT_EQ(delegate->reminderViewIsShown(), c.accepted);
        EXPECT_EQ(toolbar->selectedToolbarItemIdentifier() == MainToolbarController::ReminderItemIdentifier,
                  c.accepted);
    }
}

} // namespace
