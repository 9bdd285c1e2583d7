// The main window as real widgets on the test server: which container and
// screens each toolbar action shows, the no-permissions view following
// grants made on another workstation without a click, the loading view, the
// patient header, and the toolbar's layout and chosen item kept in the
// user's preferences and restored.

#include "PseudoLanguage.h"
#include "Screenshots.h"
#include "StaffScreenTest.h"
#include "chart/ChartPreferences.h"
#include "contacts/PersonBigContactViewController.h"
#include "contacts/PersonSmallContactViewController.h"

#include "billing/screens/PatientBillingTableViewController.h"
#include "billing/screens/PatientBillingViewController.h"
#include "blobs/BlobManager.h"
#include "chart/PatientEventViewController.h"
#include "contacts/ContactFlagPanelController.h"
#include "contacts/ContactInfoSwipingViewController.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/KRPersonViewPanelController.h"
#include "contacts/NewPersonPanelController.h"
#include "contacts/PersonSearchTableViewController.h"
#include "contacts/SearchViewSplitViewController.h"
#include "insurance/OfficeUSInsuranceViewController.h"
#include "insurance/PatientUSInsuranceViewController.h"
#include "insurance/USInsuranceClaimTableViewController.h"
#include "media/BlobActivityTableViewController.h"
#include "media/KRBlobManager.h"
#include "quotes/PatientQuoteTableViewController.h"
#include "quotes/PatientQuoteViewController.h"
#include "quotes/QuoteChargeSummaryTableViewController.h"
#include "quotes/QuoteTableCellView.h"
#include "shell/CorvanVersions.h"
#include "shell/CustomizableToolbar.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/MainToolbarController.h"
#include "shell/MainWindowController.h"
#include "shell/PreferencesPanelController.h"
#include "shell/SearchWindowViewController.h"
#include "shell/ToolbarCustomizationDialog.h"
#include "shell/UnbuiltScreenViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/MainWindowViewController.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"

#include "OtherWorkstation.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using C = MainToolbarController;

// What the toolbar controller uses of the application delegate: the flag it
// follows (announced on every set, also with the same value) and the two
// panels it asks for.
class TestApplicationDelegate : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool didRestoreApplicationSettings READ didRestoreApplicationSettings WRITE
                   setDidRestoreApplicationSettings NOTIFY didRestoreApplicationSettingsChanged)

public:
    bool didRestoreApplicationSettings() const { return m_restored; }
    void setDidRestoreApplicationSettings(bool restored)
    {
        m_restored = restored;
        emit didRestoreApplicationSettingsChanged();
    }
    Q_INVOKABLE void showOfficeFilesPanel(QObject *sender) { officeFilesRequests << sender; }
    Q_INVOKABLE void showPreferencesPanel(QObject *sender) { preferencesRequests << sender; }

    QList<QObject *> officeFilesRequests;
    QList<QObject *> preferencesRequests;

signals:
    void didRestoreApplicationSettingsChanged();

private:
    bool m_restored = false;
};

class MainWindow : public StaffScreenTest
{
protected:
    void SetUp() override
    {
        StaffScreenTest::SetUp();
        // The dictation screen's once-only notice about autosaved
        // transcriptions is its own test's business.
        ChartPreferences::shared().setTranscriptionAutosaveAlertSuppressPreference(true);
        administrator = logins->create(QStringLiteral("Ada Admin"), true);
        clerk = logins->create(QStringLiteral("Carl Clerk"));
        ASSERT_TRUE(administrator.rowID && clerk.rowID);
    }
    void TearDown() override
    {
        windowController.reset();
        preferencesStores.clear();
        ChartPreferences::shared().setTranscriptionAutosaveAlertSuppressPreference(false);
        StaffScreenTest::TearDown();
    }

    // A main window as the application delegate makes it at start-up, with
    // a preferences store of its own, as a new run of the program has: empty
    // before login, else holding the user's row when the window is made.
    void openWindow()
    {
        windowController = std::make_unique<MainWindowController>();
        preferencesStores.emplace_back(create<KRUserDefaultsManager>());
        KRUserDefaultsManager *preferences = preferencesStores.back().get();
        if (source().queriesInstance()) {
            ASSERT_TRUE(waitFor([preferences] { return preferences->currentUserStaff().has_value(); }));
        }
        controller()->setUserDefaultsManager(preferences);
        // Logged in, the application delegate has restored the settings.
        delegate.setDidRestoreApplicationSettings(source().queriesInstance() != nullptr);
        controller()->setApplicationDelegate(&delegate);
        window()->show();
    }
    MainToolbarController *controller() const { return windowController->toolbarController(); }
    QMainWindow *window() const { return windowController->window(); }
    CustomizableToolbar *toolbar() const { return windowController->toolbar(); }
    SearchWindowViewController *searchWindow() const { return controller()->searchWindowViewController(); }
    MainWindowViewController *fullWidth() const { return controller()->mainWindowViewController(); }
    // The search pane: the search list over the transfer list.
    QWidget *searchPane() const
    {
        return controller()->searchViewSplitViewController()->horizontalSplitView();
    }
    // The window's preferences store.
    KRUserDefaultsManager *preferences() const { return controller()->userDefaultsManager(); }
    // The program's shared store: here another workstation of the same user.
    static KRUserDefaultsManager *otherStore() { return KRUserDefaultsManager::sharedInstance(); }
    QWidget *screen(const QString &key) const { return controller()->viewController(key)->view(); }
    // The size button of the header's page, as the user presses it.
    static void pressSizeButton(ContactInfoSwipingViewController *header)
    {
        ASSERT_NE(header->currentViewController(), nullptr);
        EXPECT_TRUE(header->currentViewController()->showSizeActionButton());
        header->currentViewController()->sizeActionButtonPressed();
    }

    // The views directly in a slot.
    static QList<QWidget *> content(QWidget *slot)
    {
        return slot->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    }
    QList<QWidget *> windowContent() const { return content(window()->centralWidget()); }
    bool showsNoPermissionsView() const
    {
        return controller()->currentWindowViewController() == fullWidth()
               && windowContent() == QList<QWidget *> {fullWidth()->view()}
               && content(fullWidth()->view()) == QList<QWidget *> {windowController->noPermissionsView()};
    }
    bool showsInSearchWindow(const QString &mainKey) const
    {
        return controller()->currentWindowViewController() == searchWindow()
               && windowContent() == QList<QWidget *> {searchWindow()->view()}
               && content(searchWindow()->mainView()) == QList<QWidget *> {screen(mainKey)};
    }

    TestApplicationDelegate delegate;
    std::vector<std::unique_ptr<KRUserDefaultsManager>> preferencesStores;
    std::unique_ptr<MainWindowController> windowController;
    StaffLogins::Login administrator;
    StaffLogins::Login clerk;
};

TEST_F(MainWindow, everyActionShowsItsContainerAndScreens)
{
    logInAs(administrator);
    openWindow();
    EXPECT_EQ(window()->windowTitle(),
              MainWindowController::windowTitle(QCoreApplication::applicationName(),
                                                CorvanVersions::clientVersion(),
                                                QCoreApplication::applicationVersion()));
    EXPECT_EQ(MainWindowController::windowTitle("Corvan", "2.4", "2417"),
              QStringLiteral("Corvan 2.4 (2417)"));
    // A build that carries no number of its own names its version once.
    EXPECT_EQ(MainWindowController::windowTitle("Corvan", "0.1.0", "0.1.0"), QStringLiteral("Corvan 0.1.0"));
    EXPECT_EQ(MainWindowController::windowTitle("Corvan", "0.1.0", ""), QStringLiteral("Corvan 0.1.0"));

    // Every screen is made once, at set-up, under its name; the set-up ends
    // with Patient Info.
    EXPECT_EQ(QStringList(controller()->viewControllers().keys()).size(), C::screenKeys().size());
    for (const QString &key : C::screenKeys())
        EXPECT_NE(controller()->viewController(key), nullptr) << qPrintable(key);
    const QHash<QString, MobileViewController *> screens = controller()->viewControllers();
    EXPECT_EQ(controller()->selectedToolbarItemIdentifier(), C::PatientInfoItemIdentifier);

    enum class Header { Patient, Empty, None };
    struct Case
    {
        QString identifier;
        QString mainKey;
        bool fullWidth;
        Header header;
    };
    const QList<Case> cases {
        {C::PatientQuoteItemIdentifier, C::PatientQuoteViewControllerKey, false, Header::Patient},
        {C::PatientBillingItemIdentifier, C::PatientBillingViewControllerKey, false, Header::Patient},
        {C::OfficeBillingItemIdentifier, C::OfficeBillingViewControllerKey, true, Header::None},
        {C::PatientInfoItemIdentifier, C::PersonInfoSummaryViewControllerKey, false, Header::Patient},
        {C::OfficeCalendarItemIdentifier, C::OfficeCalendarViewControllerKey, false, Header::Empty},
        {C::PatientMediaItemIdentifier, C::PatientMediaViewControllerKey, false, Header::Patient},
        {C::PatientHistoryItemIdentifier, C::PatientEventViewControllerKey, false, Header::Patient},
        {C::PatientUSInsuranceItemIdentifier, C::PatientUSInsuranceViewControllerKey, false, Header::Patient},
        {C::MassEmailSenderItemIdentifier, C::MassEmailSenderViewControllerKey, false, Header::Empty},
        {C::OfficeQuoteItemIdentifier, C::OfficeQuoteViewControllerKey, true, Header::None},
        {C::OfficeMediaItemIdentifier, C::OfficeMediaViewControllerKey, true, Header::None},
        {C::OfficeUSInsuranceItemIdentifier, C::OfficeUSInsuranceViewControllerKey, true, Header::None},
        {C::OfficeStatsChartItemIdentifier, C::OfficeStatsChartViewControllerKey, true, Header::None},
        {C::OfficeInventoryItemIdentifier, C::OfficeInventoryViewControllerKey, true, Header::None},
        {C::DictationItemIdentifier, C::DictationViewControllerKey, true, Header::None},
        {C::ReminderItemIdentifier, C::ReminderViewControllerKey, true, Header::None},
    };
    QSignalSpy autosaveNotices(controller(), &MainToolbarController::transcriptionsAutosavedAlertRequested);
    ContactInfoSwipingViewController *header = controller()->contactInfoSwipingViewController();
    QWidget *searchList = searchPane();
    for (const Case &each : cases) {
        SCOPED_TRACE(qPrintable(each.identifier));
        // A click on the item where it is placed, else the identifier.
        QAction *item = toolbar()->item(each.identifier);
        ASSERT_NE(item, nullptr);
        if (toolbar()->widgetForAction(item))
            item->trigger();
        else
            controller()->setSelectedToolbarItemIdentifier(each.identifier);

        EXPECT_EQ(controller()->selectedToolbarItemIdentifier(), each.identifier);
        EXPECT_EQ(preferences()->selectedToolbarItemIdentifier(), each.identifier);
        QAction *checked = toolbar()->item(each.identifier);
        EXPECT_TRUE(checked && checked->isChecked());
        if (each.fullWidth) {
            EXPECT_EQ(controller()->currentWindowViewController(), fullWidth());
            EXPECT_EQ(windowContent(), QList<QWidget *> {fullWidth()->view()});
            EXPECT_EQ(content(fullWidth()->view()), QList<QWidget *> {screen(each.mainKey)});
        } else {
            EXPECT_TRUE(showsInSearchWindow(each.mainKey));
            EXPECT_EQ(content(searchWindow()->leftSideView()), QList<QWidget *> {searchList});
            if (each.header == Header::Patient) {
                EXPECT_EQ(content(searchWindow()->headerView()), QList<QWidget *> {header->view()});
                EXPECT_EQ(searchWindow()->headerHeight(), header->bestHeight());
            } else {
                EXPECT_TRUE(content(searchWindow()->headerView()).isEmpty());
                EXPECT_EQ(searchWindow()->headerHeight(), 0.0);
            }
        }
        const QString name = QStringLiteral("main-window-") + each.identifier;
        Screenshots::save(window(), name);
    }
    // The dictation screen asked for the autosave notice on its first showing
    // only.
    controller()->showDictationView();
    EXPECT_EQ(autosaveNotices.size(), 1);

    // Switching only moved views: the same screens, the same header.
    EXPECT_EQ(controller()->viewControllers(), screens);
    EXPECT_EQ(controller()->contactInfoSwipingViewController(), header);

    // Null, empty and unknown identifiers change nothing, not even the
    // selection; Office Files opens its window and leaves the content.
    const QList<QWidget *> before = windowContent();
    for (const QString &identifier :
         {QString(), QStringLiteral(""), QStringLiteral("NoSuchItemIdentifier")}) {
        controller()->setSelectedToolbarItemIdentifier(identifier);
        EXPECT_EQ(controller()->selectedToolbarItemIdentifier(), C::DictationItemIdentifier);
    }
    controller()->setSelectedToolbarItemIdentifier(C::OfficeFilesItemIdentifier);
    toolbar()->item(C::OfficeFilesItemIdentifier)->trigger();
    EXPECT_EQ(delegate.officeFilesRequests.size(), 2);
    EXPECT_EQ(windowContent(), before);
    EXPECT_EQ(controller()->selectedToolbarItemIdentifier(), C::DictationItemIdentifier);
    EXPECT_EQ(preferences()->selectedToolbarItemIdentifier(), C::DictationItemIdentifier);

    // The preferences action asks the delegate for the window and turns it
    // to its staff pane.
    auto *preferencesWindow = KRWindowController::sharedInstance<PreferencesPanelController>();
    follow(preferencesWindow);
    preferencesWindow->showGeneralView();
    controller()->showPreferencesPanel(toolbar());
    EXPECT_EQ(delegate.preferencesRequests, QList<QObject *> {toolbar()});
    EXPECT_EQ(preferencesWindow->selectedItemIdentifier(), PreferencesPanelController::StaffItemIdentifier);

    // Pictures of both containers in a dark palette.
    window()->setPalette(darkPalette());
    controller()->showPatientInfoView();
    Screenshots::save(window(), "main-window-patient-info-dark");
    controller()->showOfficeBillingView();
    Screenshots::save(window(), "main-window-office-billing-dark");
}

TEST_F(MainWindow, grantsFromAnotherWorkstationSwapTheNoPermissionsViewWithoutAClick)
{
    // The office has an administrator, so the clerk's own grants count.
    openWindow();
    QSignalSpy notices(controller(), &MainToolbarController::transcriptionsAutosavedAlertRequested);

    // Before the permissions are known nothing is gated.
    controller()->showPatientBillingView();
    EXPECT_TRUE(showsInSearchWindow(C::PatientBillingViewControllerKey));

    // Once they arrive the clerk, who lacks the billing permission, sees the
    // no-permissions view full width, without the search list; the item
    // stays chosen and saved.
    logInAs(clerk);
    delegate.setDidRestoreApplicationSettings(true);
    CORVAN_TRY_VERIFY(showsNoPermissionsView());
    EXPECT_EQ(controller()->selectedToolbarItemIdentifier(), C::PatientBillingItemIdentifier);
    // Its button leads to the Preferences' Staff pane, where the grants are.
    auto *preferencesButton = windowController->noPermissionsView()->findChild<QPushButton *>(
        QStringLiteral("noPermissionsPreferencesButton"));
    ASSERT_NE(preferencesButton, nullptr);
    EXPECT_EQ(preferencesButton->text(), QLatin1String("Preferences"));
    QTest::mouseClick(preferencesButton, Qt::LeftButton);
    EXPECT_EQ(delegate.preferencesRequests, QList<QObject *> {preferencesButton});
    EXPECT_EQ(KRWindowController::sharedInstance<PreferencesPanelController>()->selectedItemIdentifier(),
              PreferencesPanelController::StaffItemIdentifier);
    Screenshots::save(window(), "main-window-no-permissions");
    window()->setPalette(darkPalette());
    Screenshots::save(window(), "main-window-no-permissions-dark");
    window()->setPalette(QPalette());

    // A grant made elsewhere brings the screen back, a withdrawal takes it
    // away again.
    ASSERT_TRUE(logins->grant(clerk, KRPermissionsManager::PatientBillingTag));
    CORVAN_TRY_VERIFY(showsInSearchWindow(C::PatientBillingViewControllerKey));
    EXPECT_EQ(content(searchWindow()->leftSideView()), QList<QWidget *> {searchPane()});
    ASSERT_TRUE(logins->withdraw(clerk, KRPermissionsManager::PatientBillingTag));
    CORVAN_TRY_VERIFY(showsNoPermissionsView());
    EXPECT_EQ(preferences()->selectedToolbarItemIdentifier(), C::PatientBillingItemIdentifier);

    // Items gated by their own tags; Office Files by none.
    struct Case
    {
        QString identifier;
        int tag;
        QString mainKey;
    };
    const QList<Case> cases {
        {C::OfficeCalendarItemIdentifier, KRPermissionsManager::OfficeCalendarTag,
         C::OfficeCalendarViewControllerKey},
        {C::PatientInfoItemIdentifier, KRPermissionsManager::PatientChartTag,
         C::PersonInfoSummaryViewControllerKey},
        {C::OfficeStatsChartItemIdentifier, KRPermissionsManager::OfficeStatisticsTag,
         C::OfficeStatsChartViewControllerKey},
        {C::ReminderItemIdentifier, KRPermissionsManager::OfficeRemindersTag, C::ReminderViewControllerKey},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(qPrintable(each.identifier));
        controller()->setSelectedToolbarItemIdentifier(each.identifier);
        EXPECT_TRUE(showsNoPermissionsView());
        ASSERT_TRUE(logins->grant(clerk, each.tag));
        CORVAN_TRY_VERIFY(content(controller()->currentWindowViewController() == searchWindow()
                                      ? searchWindow()->mainView()
                                      : fullWidth()->view())
                          == QList<QWidget *> {screen(each.mainKey)});
    }
    const QList<QWidget *> before = windowContent();
    toolbar()->item(C::OfficeFilesItemIdentifier)->trigger();
    EXPECT_EQ(delegate.officeFilesRequests.size(), 1);
    EXPECT_EQ(windowContent(), before);

    // A showing stopped by the gate does not count as the dictation screen's
    // first; the first one that passes asks for the autosave notice once.
    controller()->showDictationView();
    EXPECT_TRUE(showsNoPermissionsView());
    EXPECT_EQ(notices.size(), 0);
    ASSERT_TRUE(logins->grant(clerk, KRPermissionsManager::OfficeDictationTag));
    CORVAN_TRY_COMPARE(content(fullWidth()->view()),
                       QList<QWidget *> {screen(C::DictationViewControllerKey)});
    EXPECT_EQ(notices.size(), 1);
    controller()->showReminderView();
    controller()->showDictationView();
    EXPECT_EQ(notices.size(), 1);

    // The inventory screen is for administrators alone, whatever is granted.
    ASSERT_TRUE(logins->grant(clerk, KRPermissionsManager::OfficeInventoryTag));
    controller()->showOfficeInventoryView();
    EXPECT_TRUE(showsNoPermissionsView());
}

TEST_F(MainWindow, theLoadingViewCoversTheWorkingAreaUntilTheSettingsAreRestored)
{
    openWindow();
    QWidget *loading = windowController->loadingView();
    auto *label = loading->findChild<QLabel *>(QStringLiteral("loadingLabel"));
    // Before login it lies over the search window's right side.
    EXPECT_EQ(loading->parentWidget(), searchWindow()->rightSideView());
    EXPECT_EQ(label->text(), QStringLiteral("Not Connected"));
    EXPECT_EQ(controller()->loadingString(), QStringLiteral("Not Connected"));
    Screenshots::save(window(), "main-window-not-connected");

    // The application delegate sets its flag at the first valid connection:
    // the view goes at once.
    logInAs(administrator);
    delegate.setDidRestoreApplicationSettings(false);
    EXPECT_EQ(loading->parentWidget(), nullptr);
    EXPECT_TRUE(controller()->isLoading());

    // Another container before the settings are restored brings it back over
    // the new working area.
    controller()->showOfficeQuoteView();
    EXPECT_EQ(loading->parentWidget(), fullWidth()->view());
    EXPECT_TRUE(loading->isVisible());
    EXPECT_EQ(loading->geometry(), fullWidth()->view()->rect());
    EXPECT_EQ(label->text(), QStringLiteral("Loading..."));
    controller()->showOfficeMediaView();
    EXPECT_EQ(loading->parentWidget(), fullWidth()->view());
    controller()->showPatientQuoteView();
    EXPECT_EQ(loading->parentWidget(), searchWindow()->rightSideView());

    // Restored: gone, and never shown again in this run.
    delegate.setDidRestoreApplicationSettings(true);
    EXPECT_EQ(loading->parentWidget(), nullptr);
    EXPECT_EQ(controller()->loadingString(), QStringLiteral("Connected"));
    controller()->showOfficeBillingView();
    controller()->showPatientInfoView();
    source().loseConnection();
    logInAs(administrator);
    controller()->showOfficeBillingView();
    EXPECT_EQ(loading->parentWidget(), nullptr);
}

TEST_F(MainWindow, thePatientHeaderSwitchesItsTypeAndFollowsItsHeight)
{
    logInAs(administrator);
    openWindow();
    ContactInfoSwipingViewController *big = controller()->contactInfoSwipingViewController();
    ASSERT_EQ(big->contactViewType(), 0u);
    ASSERT_EQ(content(searchWindow()->headerView()), QList<QWidget *> {big->view()});

    // The size button: 0 gives 1, 1 gives 0, a new header in the old one's
    // place, the type saved.
    pressSizeButton(big);
    ContactInfoSwipingViewController *small = controller()->contactInfoSwipingViewController();
    ASSERT_NE(small, big);
    EXPECT_TRUE(big->isStopped());
    EXPECT_EQ(small->contactViewType(), 1u);
    EXPECT_EQ(content(searchWindow()->headerView()), QList<QWidget *> {small->view()});
    EXPECT_EQ(searchWindow()->headerHeight(), small->bestHeight());
    EXPECT_EQ(preferences()->selectedPersonContactViewType(), 1u);
    EXPECT_EQ(controller()->viewController(C::ContactInfoSwipingViewControllerKey), small);
    pressSizeButton(small);
    EXPECT_EQ(controller()->contactInfoSwipingViewController()->contactViewType(), 0u);
    EXPECT_EQ(preferences()->selectedPersonContactViewType(), 0u);

    // Any other stored type toggles to 0.
    controller()->updateContactInfoSwipingViewControllerToType(7);
    controller()->contactInfoSwipingViewControllerDidPressSizeActionButton(nullptr);
    EXPECT_EQ(controller()->contactInfoSwipingViewController()->contactViewType(), 0u);

    // The calendar empties the header; a new header then waits for the next
    // patient screen, and its height changes only its own frame.
    controller()->showOfficeCalendarView();
    EXPECT_TRUE(content(searchWindow()->headerView()).isEmpty());
    EXPECT_EQ(searchWindow()->headerHeight(), 0.0);
    controller()->contactInfoSwipingViewControllerDidPressSizeActionButton(nullptr);
    ContactInfoSwipingViewController *waiting = controller()->contactInfoSwipingViewController();
    EXPECT_EQ(waiting->view()->parentWidget(), nullptr);
    EXPECT_EQ(searchWindow()->headerHeight(), 0.0);
    EXPECT_EQ(waiting->view()->height(), int(waiting->bestHeight()));
    controller()->showPatientHistoryView();
    EXPECT_EQ(content(searchWindow()->headerView()), QList<QWidget *> {waiting->view()});
    EXPECT_EQ(searchWindow()->headerHeight(), waiting->bestHeight());

    // A type arriving from the preferences (another workstation of the same
    // user) re-creates the header too; while an office screen fills the
    // window the search window keeps its header, whose height follows.
    controller()->showOfficeStatsChartView();
    KRUserDefaultsManager *other = otherStore();
    CORVAN_TRY_COMPARE(other->selectedToolbarItemIdentifier(), C::OfficeStatsChartItemIdentifier);
    ASSERT_EQ(other->selectedPersonContactViewType(), 1u);
    ASSERT_TRUE(other->updateUserPreferencesWithValue(
        qint64(0), QStringLiteral("KEY_SELECTED_PERSON_CONTACT_VIEW_TYPE")));
    CORVAN_TRY_COMPARE(controller()->contactInfoSwipingViewController()->contactViewType(), 0u);
    EXPECT_EQ(content(searchWindow()->headerView()),
              QList<QWidget *> {controller()->contactInfoSwipingViewController()->view()});
    EXPECT_EQ(searchWindow()->headerHeight(), controller()->contactInfoSwipingViewController()->bestHeight());
}

TEST_F(MainWindow, theLayoutAndTheChosenItemAreKeptInThePreferencesAndRestored)
{
    // A new user's toolbar: the default set, without the insurance items or
    // Office Inventory; the palette offers every item, Office Inventory
    // beside Office Statistics, so the inventory screen can be reached.
    logInAs(administrator);
    openWindow();
    const QStringList defaults = controller()->toolbarDefaultItemIdentifiers(toolbar());
    EXPECT_EQ(toolbar()->itemIdentifiers(), defaults);
    for (const QString &absent : {C::PatientUSInsuranceItemIdentifier, C::OfficeUSInsuranceItemIdentifier,
                                  C::OfficeOHIPInsuranceItemIdentifier, C::OfficeInventoryItemIdentifier})
        EXPECT_FALSE(defaults.contains(absent)) << qPrintable(absent);
    QStringList allowedItems;
    for (const C::Item &item : C::items()) {
        if (item.identifier == C::OfficeInventoryItemIdentifier)
            continue;
        allowedItems << item.identifier;
        if (item.identifier == C::OfficeStatsChartItemIdentifier)
            allowedItems << C::OfficeInventoryItemIdentifier;
    }
    const QStringList allowed = controller()->toolbarAllowedItemIdentifiers(toolbar());
    EXPECT_EQ(allowed.mid(0, 6), (QStringList {CustomizableToolbar::SeparatorItemIdentifier,
                                               CustomizableToolbar::SpaceItemIdentifier,
                                               CustomizableToolbar::FlexibleSpaceItemIdentifier,
                                               CustomizableToolbar::ShowColorsItemIdentifier,
                                               CustomizableToolbar::ShowFontsItemIdentifier,
                                               CustomizableToolbar::CustomizeToolbarItemIdentifier}));
    EXPECT_EQ(allowed.mid(6), allowedItems);

    // The person rearranges it in the customisation dialog: what he changes
    // shows in the toolbar at once.
    toolbar()->runCustomizationPalette();
    ToolbarCustomizationDialog *dialog = toolbar()->customizationDialog();
    ASSERT_NE(dialog, nullptr);
    CORVAN_TRY_VERIFY(dialog->isVisible());
    QStringList available;
    for (int row = 0; row < dialog->availableList()->count(); ++row)
        available << dialog->availableList()->item(row)->data(Qt::UserRole).toString();
    EXPECT_EQ(
        available,
        (QStringList {
            CustomizableToolbar::SeparatorItemIdentifier, CustomizableToolbar::SpaceItemIdentifier,
            CustomizableToolbar::FlexibleSpaceItemIdentifier, CustomizableToolbar::ShowColorsItemIdentifier,
            CustomizableToolbar::ShowFontsItemIdentifier, CustomizableToolbar::CustomizeToolbarItemIdentifier,
            C::PatientUSInsuranceItemIdentifier, C::OfficeUSInsuranceItemIdentifier,
            C::OfficeOHIPInsuranceItemIdentifier, C::OfficeInventoryItemIdentifier}));
    Screenshots::save(dialog, "toolbar-customisation");
    dialog->setPalette(darkPalette());
    Screenshots::save(dialog, "toolbar-customisation-dark");
    dialog->setPalette(QPalette());

    dialog->shownList()->setCurrentRow(toolbar()->itemIdentifiers().indexOf(C::PatientBillingItemIdentifier));
    dialog->addAvailableItem(available.indexOf(C::PatientUSInsuranceItemIdentifier));
    dialog->removeShownItem(toolbar()->itemIdentifiers().indexOf(C::OfficeStatsChartItemIdentifier));
    dialog->moveShownItem(toolbar()->itemIdentifiers().indexOf(C::ReminderItemIdentifier), -1);
    dialog->moveShownItem(0, -1); // out of bounds: nothing
    dialog->displayModePopUp()->setCurrentIndex(1);
    emit dialog->displayModePopUp()->activated(1);
    QStringList expected = defaults;
    expected.insert(expected.indexOf(C::PatientBillingItemIdentifier) + 1,
                    C::PatientUSInsuranceItemIdentifier);
    expected.removeAll(C::OfficeStatsChartItemIdentifier);
    expected.swapItemsAt(expected.indexOf(C::ReminderItemIdentifier),
                         expected.indexOf(C::DictationItemIdentifier));
    EXPECT_EQ(toolbar()->itemIdentifiers(), expected);
    EXPECT_TRUE(toolbar()->widgetForAction(toolbar()->item(C::PatientUSInsuranceItemIdentifier)));
    EXPECT_FALSE(toolbar()->widgetForAction(toolbar()->item(C::OfficeStatsChartItemIdentifier)));
    EXPECT_EQ(toolbar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // An item once; separators and spaces as often as wanted.
    dialog->shownList()->setCurrentRow(-1);
    QStringList twice = toolbar()->itemIdentifiers();
    twice << C::PatientUSInsuranceItemIdentifier << CustomizableToolbar::SpaceItemIdentifier
          << C::OfficeInventoryItemIdentifier << QStringLiteral("NoSuchItemIdentifier");
    toolbar()->setItemIdentifiers(twice);
    expected << CustomizableToolbar::SpaceItemIdentifier << C::OfficeInventoryItemIdentifier;
    EXPECT_EQ(toolbar()->itemIdentifiers(), expected);
    dialog->accept();
    // The placed Inventory item opens the inventory screen.
    QAction *inventory = toolbar()->item(C::OfficeInventoryItemIdentifier);
    ASSERT_TRUE(inventory && toolbar()->widgetForAction(inventory));
    inventory->trigger();
    EXPECT_EQ(controller()->selectedToolbarItemIdentifier(), C::OfficeInventoryItemIdentifier);
    EXPECT_EQ(content(fullWidth()->view()), QList<QWidget *> {screen(C::OfficeInventoryViewControllerKey)});

    // The person's last item and, at quit, the layout go to his preferences
    // (the application delegate writes the layout); the next run restores
    // both.
    controller()->showOfficeBillingView();
    ASSERT_TRUE(preferences()->updateUserPreferencesWithValues(
        {{QStringLiteral("LastMainToolbarConfiguration"), toolbar()->configurationDictionary()}}));
    windowController.reset();
    openWindow();
    EXPECT_EQ(toolbar()->itemIdentifiers(), expected);
    EXPECT_EQ(toolbar()->displayMode(), CustomizableToolbar::DisplayMode::IconOnly);
    EXPECT_EQ(controller()->selectedToolbarItemIdentifier(), C::OfficeBillingItemIdentifier);
    EXPECT_EQ(controller()->currentWindowViewController(), fullWidth());

    // The default set again, from the dialog.
    toolbar()->runCustomizationPalette();
    toolbar()->customizationDialog()->useDefaultSet();
    EXPECT_EQ(toolbar()->itemIdentifiers(), defaults);
    EXPECT_EQ(toolbar()->displayMode(), CustomizableToolbar::DisplayMode::IconAndLabel);
    toolbar()->customizationDialog()->accept();
}

TEST_F(MainWindow, preferencesArrivingAfterLoginAreAppliedOncePerRun)
{
    // The user's saved item and layout, from an earlier run.
    logInAs(administrator);
    const QVariantMap saved {{CustomizableToolbar::ItemIdentifiersKey,
                              QStringList {C::OfficeCalendarItemIdentifier, C::ReminderItemIdentifier}},
                             {CustomizableToolbar::DisplayModeKey, 2}};
    ASSERT_TRUE(otherStore()->updateUserPreferencesWithValues(
        {{QStringLiteral("LastMainToolbarConfiguration"), saved},
         {QStringLiteral("SelectedToolbarItemIdentifier"), C::ReminderItemIdentifier}}));
    source().loseConnection();

    // The window is made before login: nothing of the user's yet.
    openWindow();
    EXPECT_EQ(controller()->selectedToolbarItemIdentifier(), C::PatientInfoItemIdentifier);
    EXPECT_EQ(toolbar()->itemIdentifiers(), controller()->toolbarDefaultItemIdentifiers(toolbar()));

    // His preferences arrive with his row: both are applied.
    logInAs(administrator);
    delegate.setDidRestoreApplicationSettings(true);
    CORVAN_TRY_COMPARE(controller()->selectedToolbarItemIdentifier(), C::ReminderItemIdentifier);
    EXPECT_EQ(content(fullWidth()->view()), QList<QWidget *> {screen(C::ReminderViewControllerKey)});
    EXPECT_EQ(toolbar()->itemIdentifiers(),
              (QStringList {C::OfficeCalendarItemIdentifier, C::ReminderItemIdentifier}));
    EXPECT_EQ(toolbar()->displayMode(), CustomizableToolbar::DisplayMode::LabelOnly);
    EXPECT_TRUE(controller()->didLoadSelectedToolbarItemIdentifierPreference());
    EXPECT_TRUE(controller()->didLoadToolbarConfigurationPreference());

    // Later values of the same run are only noted (another workstation of the
    // same user writes them).
    ASSERT_TRUE(otherStore()->updateUserPreferencesWithValues(
        {{QStringLiteral("LastMainToolbarConfiguration"),
          QVariantMap {{CustomizableToolbar::ItemIdentifiersKey, QStringList {C::DictationItemIdentifier}}}},
         {QStringLiteral("SelectedToolbarItemIdentifier"), C::DictationItemIdentifier}}));
    CORVAN_TRY_COMPARE(controller()->selectedToolbarItemIdentifierPreference(), C::DictationItemIdentifier);
    EXPECT_EQ(controller()->selectedToolbarItemIdentifier(), C::ReminderItemIdentifier);
    EXPECT_EQ(toolbar()->itemIdentifiers(),
              (QStringList {C::OfficeCalendarItemIdentifier, C::ReminderItemIdentifier}));
}

TEST_F(MainWindow, everyTextFollowsTheLanguage)
{
    logInAs(administrator);
    openWindow();
    toolbar()->runCustomizationPalette();
    CorvanTest::PseudoLanguage language(LocalizedStrings::sharedInstance());
    language.activate();
    CORVAN_TRY_VERIFY(CorvanTest::PseudoLanguage::isMarked(toolbar()->customizationDialog()->windowTitle()));

    using CorvanTest::PseudoLanguage;
    // Every item, placed or not (the two US-insurance items among them).
    for (const QString &identifier : toolbar()->knownItemIdentifiers()) {
        EXPECT_TRUE(PseudoLanguage::isMarked(toolbar()->item(identifier)->text())) << qPrintable(identifier);
        EXPECT_TRUE(PseudoLanguage::isMarked(toolbar()->paletteLabel(identifier))) << qPrintable(identifier);
    }
    controller()->showOfficeQuoteView();
    controller()->showPatientQuoteView();
    for (QWidget *shown :
         {window()->centralWidget(), windowController->noPermissionsView(), windowController->loadingView(),
          static_cast<QWidget *>(toolbar()->customizationDialog())}) {
        for (const QLabel *label : shown->findChildren<QLabel *>()) {
            // What a rich-text label shows, not its markup.
            const bool rich = label->textFormat() == Qt::RichText
                              || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            const QString text =
                rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
            EXPECT_TRUE(PseudoLanguage::isMarked(text)) << qPrintable(label->text());
        }
        for (const QPushButton *button : shown->findChildren<QPushButton *>())
            EXPECT_TRUE(PseudoLanguage::isMarked(button->text())) << qPrintable(button->text());
        for (const QListWidget *list : shown->findChildren<QListWidget *>())
            for (int row = 0; row < list->count(); ++row)
                EXPECT_TRUE(PseudoLanguage::isMarked(list->item(row)->text()))
                    << qPrintable(list->item(row)->text());
    }
    EXPECT_TRUE(PseudoLanguage::isMarked(toolbar()->customizationDialog()->windowTitle()));
    toolbar()->customizationDialog()->accept();
}

// The contact and chart screens in their containers: the search list on the
// left, the patient header paging through the persons chosen there (big or
// small contact views), the history as the History item's screen, each
// following the person chosen in the list.
TEST_F(MainWindow, theContactAndChartScreensTakeTheirPlacesAndFollowTheChosenPerson)
{
    ASSERT_TRUE(database().exec(QStringLiteral(
        "DELETE FROM person WHERE name_last = 'Wexcombe';"
        "INSERT INTO person (type, name_first, name_last, date_of_birth, chart_number) VALUES "
        "(0, 'Ada', 'Wexcombe', '1984-03-09', 'W-17'), (0, 'Bert', 'Wexcombe', '1979-11-30', 'W-18')")));
    logInAs(administrator);
    openWindow();
    window()->resize(1180, 760);

    // Which class fills which slot, by item.
    struct Case
    {
        QString identifier;
        const char *mainClass;
        bool withHeader;
    };
    const QList<Case> cases {
        {C::PatientHistoryItemIdentifier, "PatientEventViewController", true},
        {C::PatientInfoItemIdentifier, "PersonInfoSummaryViewController", true},
        {C::OfficeCalendarItemIdentifier, "OfficeCalendarViewController", false},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(qPrintable(each.identifier));
        controller()->setSelectedToolbarItemIdentifier(each.identifier);
        const QList<QWidget *> main = content(searchWindow()->mainView());
        ASSERT_EQ(main.size(), 1);
        const C::Item *item = C::itemForIdentifier(each.identifier);
        EXPECT_STREQ(controller()->viewController(item->screenKey)->metaObject()->className(),
                     each.mainClass);
        EXPECT_EQ(main.first(), screen(item->screenKey));
        EXPECT_EQ(content(searchWindow()->leftSideView()), QList<QWidget *> {searchPane()});
        const QList<QWidget *> header = content(searchWindow()->headerView());
        if (each.withHeader)
            EXPECT_EQ(header, QList<QWidget *> {controller()->contactInfoSwipingViewController()->view()});
        else
            EXPECT_TRUE(header.isEmpty());
    }

    // The header pages through big contact views, or small ones.
    ContactInfoSwipingViewController *header = controller()->contactInfoSwipingViewController();
    ASSERT_NE(header->currentViewController(), nullptr);
    EXPECT_STREQ(header->currentViewController()->metaObject()->className(),
                 "PersonBigContactViewController");

    // A person chosen in the list: the header's page shows him and the
    // toolbar announces him as the current person.
    QObject probe;
    QList<std::optional<CorvanPerson>> currentPersons;
    QObject::connect(
        controller(), &MainToolbarController::currentPersonChanged, &probe,
        [&currentPersons](const std::optional<CorvanPerson> &person) { currentPersons << person; });
    PersonSearchTableViewController *list = controller()->personSearchTableViewController();
    list->setArgumentString(QStringLiteral("Wexcombe"));
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 2);
    const qint64 ada = database()
                           .scalar(QStringLiteral("SELECT row_id FROM person WHERE name_first = 'Ada' "
                                                  "AND name_last = 'Wexcombe'"))
                           .toLongLong();
    list->selectItemsWithRowIDs({ada}, false);
    ASSERT_TRUE(header->currentPerson() && header->currentPerson()->rowID == ada);
    ASSERT_FALSE(currentPersons.isEmpty());
    const std::optional<CorvanPerson> announced = currentPersons.last();
    EXPECT_TRUE(announced && announced->rowID == ada);
    CORVAN_TRY_VERIFY(header->currentViewController()->bigName().contains(QStringLiteral("Wexcombe")));

    // The history shows the current person (the application delegate
    // hands him on; here the test does).
    PatientEventViewController *history = controller()->patientEventViewController();
    ASSERT_NE(history, nullptr);
    history->setCurrentPerson(header->currentPerson());
    controller()->showPatientHistoryView();
    // The history lies below the header at once, not only once the event
    // loop has laid the window out: nothing of it covers the header.
    const QRect headerPlace = searchWindow()->headerView()->geometry();
    EXPECT_EQ(headerPlace.height(), qRound(header->bestHeight()));
    EXPECT_EQ(searchWindow()->mainView()->geometry().top(), headerPlace.bottom() + 1);
    EXPECT_EQ(history->view()->mapTo(searchWindow()->rightSideView(), QPoint(0, 0)).y(),
              headerPlace.bottom() + 1);
    CORVAN_TRY_VERIFY(history->personToDisplay() && history->personToDisplay()->rowID == ada);
    Screenshots::save(window(), "main-window-history");
    controller()->showPatientInfoView();
    Screenshots::save(window(), "main-window-big-contact");
    window()->setPalette(darkPalette());
    Screenshots::save(window(), "main-window-big-contact-dark");
    controller()->showPatientHistoryView();
    Screenshots::save(window(), "main-window-history-dark");
    window()->setPalette(QPalette());

    // The small header keeps the person.
    pressSizeButton(header);
    ContactInfoSwipingViewController *small = controller()->contactInfoSwipingViewController();
    ASSERT_NE(small->currentViewController(), nullptr);
    EXPECT_STREQ(small->currentViewController()->metaObject()->className(),
                 "PersonSmallContactViewController");
    EXPECT_TRUE(small->currentPerson() && small->currentPerson()->rowID == ada);
    Screenshots::save(window(), "main-window-small-contact");
    pressSizeButton(small);
    ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM person WHERE name_last = 'Wexcombe'")));
}

// The search list's buttons open their panels as sheets on the main window:
// the new patient (then his card, then the list finds and selects him), a
// row's flag panel from its flag mark, and a person's card from the row's
// menu.
TEST_F(MainWindow, aClaimsDoubleClickInTheOfficeOrABatchListOpensItsPatientsInsuranceTab)
{
    const qint32 patientID =
        database()
            .scalar(QStringLiteral("INSERT INTO person (type, name_first, name_last) VALUES (0, 'Cleo', "
                                   "'Quillfeather') RETURNING row_id"))
            .toInt();
    logInAs(administrator);
    openWindow();
    auto *office = qobject_cast<OfficeUSInsuranceViewController *>(
        controller()->viewController(C::OfficeUSInsuranceViewControllerKey));
    auto *tab = qobject_cast<PatientUSInsuranceViewController *>(
        controller()->viewController(C::PatientUSInsuranceViewControllerKey));
    ASSERT_TRUE(office && tab);
    for (USInsuranceClaimTableViewController *list :
         {office->insuranceClaimTableViewController(), office->batchClaimTableViewController()}) {
        SCOPED_TRACE(list == office->batchClaimTableViewController() ? "batch" : "office");
        controller()->setSelectedToolbarItemIdentifier(C::OfficeUSInsuranceItemIdentifier);
        tab->setCurrentPerson(std::nullopt);
        CorvanPerson patient;
        patient.rowID = patientID;
        emit list->patientClaimRequested(patient, 1);
        EXPECT_EQ(controller()->selectedToolbarItemIdentifier(), C::PatientUSInsuranceItemIdentifier);
        ASSERT_TRUE(tab->currentPerson());
        EXPECT_EQ(tab->currentPerson()->rowID, std::optional<qint32>(patientID));
    }
}

TEST_F(MainWindow, theSearchListsButtonsOpenTheirPanels)
{
    ASSERT_TRUE(database().exec(QStringLiteral(
        "DELETE FROM person WHERE name_last IN ('Quillfeather', 'Quarringford');"
        "INSERT INTO person (type, name_first, name_last) VALUES (0, 'Iris', 'Quarringford')")));
    logInAs(administrator);
    openWindow();
    PersonSearchTableViewController *list = controller()->personSearchTableViewController();

    // New patient.
    auto *newPerson = KRWindowController::sharedInstance<NewPersonPanelController>();
    follow(newPerson);
    QToolButton *add = nullptr;
    for (QToolButton *button : list->view()->findChildren<QToolButton *>())
        if (button->text() == QStringLiteral("+"))
            add = button;
    ASSERT_NE(add, nullptr);
    add->click();
    ASSERT_TRUE(newPerson->isSheet());
    EXPECT_EQ(newPerson->window()->parentWidget(), window());
    newPerson->setNameFirst(QStringLiteral("Zora"));
    newPerson->setNameLast(QStringLiteral("Quillfeather"));
    newPerson->acceptButton()->click();
    auto *card = KRWindowController::sharedInstance<KRPersonViewPanelController>();
    CORVAN_TRY_VERIFY(card->isSheet());
    const qint64 zora = database()
                            .scalar(QStringLiteral("SELECT row_id FROM person WHERE name_last = "
                                                   "'Quillfeather'"))
                            .toLongLong();
    ASSERT_GT(zora, 0);
    ASSERT_NE(card->currentContact(), nullptr);
    EXPECT_TRUE(card->editing());
    card->closeWithCode(1);
    CORVAN_TRY_VERIFY(list->selectedPerson() && list->selectedPerson()->rowID == zora);
    EXPECT_EQ(list->arguments().string, QStringLiteral("Quillfeather"));

    // The flag mark of a row opens that row's flag panel.
    list->setArgumentString(QStringLiteral("Quarringford"));
    // The earlier search also found one row: wait for this search's row.
    CORVAN_TRY_VERIFY(list->controllerArrangedObjects().size() == 1
                      && static_cast<PersonSearchTableViewController::Row &>(
                             *list->controllerArrangedObjects().constFirst())
                             .person()
                      && static_cast<PersonSearchTableViewController::Row &>(
                             *list->controllerArrangedObjects().constFirst())
                                 .person()
                                 ->nameLast
                             == QStringLiteral("Quarringford"));
    KRTableView *table = list->tableView();
    const QRect row = table->visualRect(table->model()->index(0, 0));
    const QRect rowBox = row.adjusted(8, 0, -8, 0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(rowBox.right() - 8, rowBox.top() + 18));
    ContactFlagPanelController *flag = list->contactFlagPanelController();
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->isSheet());
    const auto *flagged = dynamic_cast<const CorvanPerson *>(flag->currentContact());
    ASSERT_NE(flagged, nullptr);
    EXPECT_EQ(flagged->nameLast, QStringLiteral("Quarringford"));
    flag->closeWithCode(0);

    // The row's menu opens the person's card.
    emit table->customContextMenuRequested(row.center());
    QMenu *menu = table->findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    menu->actions().first()->trigger();
    menu->close();
    EXPECT_TRUE(card->isSheet());
    const auto *carded = dynamic_cast<const CorvanPerson *>(card->currentContact());
    ASSERT_NE(carded, nullptr);
    EXPECT_EQ(carded->nameLast, QStringLiteral("Quarringford"));
    card->closeWithCode(0);
    ASSERT_TRUE(database().exec(
        QStringLiteral("DELETE FROM person WHERE name_last IN ('Quillfeather', 'Quarringford')")));
}

TEST_F(MainWindow, theSearchPaneShowsThisWorkstationsTransfersBelowTheResultsAndItsSwitchHidesThem)
{
    // Transfers need a blob manager, with a cache of the test's own.
    QTemporaryDir cacheFolder;
    ASSERT_TRUE(cacheFolder.isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheFolder.path()));
    logInAs(administrator);
    BlobManager *blobs = source().createBlobManager(source().queriesInstance());
    ASSERT_NE(blobs, nullptr);
    blobs->setCacheIdentifier(QStringLiteral("com.corvan.MainWindowTest"), QStringLiteral("I-1"),
                              QStringLiteral("D-1"));
    source().publish(source().queriesInstance(), blobs, source().serverAndPort());
    openWindow();
    window()->resize(1100, 760);
    PersonSearchTableViewController *list = controller()->personSearchTableViewController();
    BlobActivityTableViewController *activity = controller()->blobActivityTableViewController();
    SearchViewSplitViewController *pane = controller()->searchViewSplitViewController();
    ASSERT_NE(activity, nullptr);
    ASSERT_NE(pane, nullptr);
    // The search list above, the transfer list in the list's place for it
    // below; the lower pane starts open.
    QSplitter *split = pane->horizontalSplitView();
    EXPECT_EQ(split->widget(0), list->view());
    EXPECT_EQ(split->widget(1), list->blobActivitySpace());
    EXPECT_TRUE(list->blobActivitySpace()->isAncestorOf(activity->view()));
    const auto settled = [pane] { return !pane->animation(); };
    CORVAN_TRY_VERIFY(settled());
    EXPECT_TRUE(pane->blobActivityOpened());
    CORVAN_TRY_COMPARE(split->sizes().value(1), int(pane->maxBlobActivityHeight()));
    EXPECT_TRUE(activity->view()->isVisible());
    EXPECT_EQ(activity->titleField()->text(), QStringLiteral("Activity"));

    // An upload held by another workstation's lock shows its row while it
    // runs, and the row goes once it is done.
    OtherWorkstation other(database());
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN; LOCK TABLE blob IN SHARE ROW EXCLUSIVE MODE")));
    bool uploaded = false;
    KRBlobManager::sharedInstance().uploadData(
        QByteArray(400 * 1024, 'x'), QStringLiteral("panoramic.pdf"), QDateTime(), QDateTime(),
        CorvanMetablob(), QStringLiteral("fileDataBlobID"), nullptr,
        [&](bool, const MediaRecord &, const MediaRecord &) { uploaded = true; });
    ASSERT_EQ(activity->visibleItems().size(), 1);
    EXPECT_EQ(activity->visibleItems().constFirst()->valueForKey(QStringLiteral("message")).toString(),
              QStringLiteral("Uploading: panoramic.pdf"));
    QTest::qWait(200);
    Screenshots::save(window(), "main-window-search-pane-transfers");

    // The list's switch closes the lower pane and opens it again.
    list->blobActivityButton()->click();
    CORVAN_TRY_VERIFY(settled());
    EXPECT_FALSE(pane->blobActivityOpened());
    EXPECT_EQ(split->sizes().value(1), 0);
    list->blobActivityButton()->click();
    CORVAN_TRY_VERIFY(settled());
    EXPECT_TRUE(pane->blobActivityOpened());
    EXPECT_EQ(split->sizes().value(1), int(pane->maxBlobActivityHeight()));

    ASSERT_TRUE(other.exec(QStringLiteral("COMMIT")));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(uploaded, 20000);
    EXPECT_TRUE(activity->visibleItems().isEmpty());
    source().publish(source().queriesInstance(), nullptr, source().serverAndPort());
    qunsetenv("XDG_CACHE_HOME");
}

// A laptop's 1024×700 window keeps its width whichever screen is shown: no
// screen asks for more than the window has beside the search pane. With a
// patient chosen, so that the patient screens show their full rows.
TEST_F(MainWindow, everyScreenFitsASmallWindowWithoutWideningIt)
{
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO person (type, name_first, name_last, date_of_birth, chart_number) VALUES "
                       "(0, 'Nell', 'Narrowby', '1984-03-09', 'N-1')")));
    // A header as tall as a patient's with a phone and an address; five
    // ledger rows, and a quote of three charges.
    ASSERT_TRUE(database().exec(QStringLiteral(
        "INSERT INTO person_phone (person_id, number, type) SELECT row_id, '613 555 0114', 1 FROM person "
        "WHERE name_last = 'Narrowby';"
        "INSERT INTO person_address (person_id, type, street, city, state, postal_code) SELECT row_id, 1, "
        "'3409 Long Street', 'Ottawa', 'ON', 'K1A 0B1' FROM person WHERE name_last = 'Narrowby';"
        "INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, tax2, units, "
        "transaction_type, comment) SELECT p.row_id, (SELECT min(row_id) FROM staff), now(), 40 + n, 0, 0, "
        "1, 2, 'Visit ' || n FROM person p, generate_series(1, 5) n WHERE p.name_last = 'Narrowby';"
        "INSERT INTO product (name, type) VALUES ('Narrow Crown', 1);"
        "INSERT INTO quote (patient_id, expires, comment) SELECT row_id, current_date + 90, 'Upper arch' "
        "FROM person WHERE name_last = 'Narrowby';"
        "INSERT INTO quote_charge (quote_id, product_id, unit_charge, unit_rebate, tax1_rate, units, "
        "duration, to_collect, transaction_type) SELECT q.row_id, (SELECT max(row_id) FROM product), "
        "100 * n, 0, 0, 1, 30, 1, 2 FROM quote q, person p, generate_series(1, 3) n "
        "WHERE q.patient_id = p.row_id AND p.name_last = 'Narrowby'")));
    logInAs(administrator);
    openWindow();
    // The program's menu bar takes its line of the window.
    window()->menuBar()->addMenu(QStringLiteral("File"));
    window()->resize(1024, 700);
    PersonSearchTableViewController *list = controller()->personSearchTableViewController();
    list->setArgumentString(QStringLiteral("Narrowby"));
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 1);
    list->selectFirstRow();
    const std::optional<CorvanPerson> nell =
        controller()->contactInfoSwipingViewController()->currentPerson();
    ASSERT_TRUE(nell.has_value());
    // The application delegate hands the chosen person to the chart's
    // screens; here the test does.
    auto *billing =
        qobject_cast<PatientBillingViewController *>(controller()->patientBillingViewController());
    auto *quoteTab = qobject_cast<PatientQuoteViewController *>(controller()->patientQuoteViewController());
    ASSERT_TRUE(billing && quoteTab);
    billing->setCurrentPerson(nell);
    quoteTab->setCurrentPerson(nell);

    const QStringList identifiers {
        C::PatientInfoItemIdentifier,       C::PatientQuoteItemIdentifier,
        C::PatientMediaItemIdentifier,      C::PatientHistoryItemIdentifier,
        C::PatientBillingItemIdentifier,    C::PatientUSInsuranceItemIdentifier,
        C::OfficeCalendarItemIdentifier,    C::OfficeQuoteItemIdentifier,
        C::OfficeMediaItemIdentifier,       C::OfficeBillingItemIdentifier,
        C::OfficeUSInsuranceItemIdentifier, C::OfficeStatsChartItemIdentifier,
        C::OfficeInventoryItemIdentifier,   C::MassEmailSenderItemIdentifier,
        C::DictationItemIdentifier,         C::ReminderItemIdentifier,
    };
    for (const QString &identifier : identifiers) {
        SCOPED_TRACE(qPrintable(identifier));
        controller()->setSelectedToolbarItemIdentifier(identifier);
        QCoreApplication::processEvents();
        window()->resize(1024, 700);
        QCoreApplication::processEvents();
        EXPECT_LE(window()->minimumSizeHint().width(), 1024);
        EXPECT_EQ(window()->width(), 1024);
        EXPECT_EQ(window()->height(), 700);
        if (identifier == C::PatientBillingItemIdentifier) {
            // Several of the ledger's tall rows, not one.
            PatientBillingTableViewController *ledger = billing->patientBillingTableViewController();
            CORVAN_TRY_COMPARE_WITH_TIMEOUT(ledger->visibleItems().size(), qsizetype(5), 15000);
            KRTableView *table = ledger->tableView();
            EXPECT_GE(table->viewport()->height(), 3 * table->verticalHeader()->defaultSectionSize());
        }
        if (identifier == C::PatientQuoteItemIdentifier) {
            // The whole card of a quote of three charges.
            PatientQuoteTableViewController *quotes = quoteTab->patientQuoteTableViewController();
            CORVAN_TRY_VERIFY_WITH_TIMEOUT(!quotes->visibleCells().isEmpty(), 15000);
            QuoteTableCellView *card = quotes->visibleCells().first();
            CORVAN_TRY_COMPARE_WITH_TIMEOUT(card->quoteChargeSummaryTableViewController()->items().size(),
                                            qsizetype(3), 15000);
            // Its third charge line lies within the list's view.
            KRTableView *charges = card->quoteChargeSummaryTableViewController()->tableView();
            ASSERT_NE(charges, nullptr);
            CORVAN_TRY_VERIFY(charges->rowHeight(2) > 0);
            const QPoint thirdLineBottom = charges->viewport()->mapTo(
                quotes->tableView()->viewport(),
                QPoint(0, charges->rowViewportPosition(2) + charges->rowHeight(2)));
            EXPECT_LE(thirdLineBottom.y(), quotes->tableView()->viewport()->height());
        }
        const QString name = QStringLiteral("small-window-%1").arg(identifier);
        Screenshots::save(window(), qPrintable(name));
        window()->setPalette(darkPalette());
        Screenshots::save(window(), qPrintable(name + QStringLiteral("-dark")));
        window()->setPalette(QPalette());
    }
    ASSERT_TRUE(database().exec(QStringLiteral(
        "DELETE FROM quote_charge WHERE quote_id IN (SELECT q.row_id FROM quote q JOIN person p ON "
        "p.row_id = q.patient_id WHERE p.name_last = 'Narrowby');"
        "DELETE FROM quote WHERE patient_id IN (SELECT row_id FROM person WHERE name_last = 'Narrowby');"
        "DELETE FROM patient_transaction WHERE patient_id IN (SELECT row_id FROM person WHERE name_last = "
        "'Narrowby');"
        "DELETE FROM person_phone WHERE person_id IN (SELECT row_id FROM person WHERE name_last = "
        "'Narrowby');"
        "DELETE FROM person_address WHERE person_id IN (SELECT row_id FROM person WHERE name_last = "
        "'Narrowby');"
        "DELETE FROM person WHERE name_last = 'Narrowby'")));
}

} // namespace

#include "MainWindowTest.moc"
