/*
 * Runs the main window from its toolbar: one table ties each item to an action, a permission tag,
 * a screen key and a placement. A click, a restored identifier or a direct call runs that action,
 * and for items with a screen it ends in showItem, which selects and saves the item, lets the
 * permission gate decide, and puts the screen in one of two containers that take turns in the
 * window's central widget. Screens are made in awakeFromNib and kept by key; only the patient
 * header is rebuilt later, when its type changes. The values from the user defaults and the
 * permission model arrive through setters that compare or count, because showing an item or
 * changing the header writes to the same defaults they follow. While connected settings are not
 * yet restored, a loading view covers the working area of the current container.
 */
#include "shell/MainToolbarController.h"

#include "billing/screens/OfficeBillingTableViewController.h"
#include "billing/screens/OfficeBillingViewController.h"
#include "billing/screens/OfficeInventoryViewController.h"
#include "billing/screens/OfficeQuoteViewController.h"
#include "billing/screens/PatientBillingTableViewController.h"
#include "billing/screens/PatientBillingViewController.h"
#include "billing/stats/OfficeStatsChartViewController.h"
#include "calendar/OfficeCalendarViewController.h"
#include "catalogue/InventoryTableViewController.h"
#include "chart/DictationViewController.h"
#include "chart/PatientEventViewController.h"
#include "chart/PersonInfoSummaryViewController.h"
#include "contacts/ContactInfoSwipingViewController.h"
#include "contacts/PersonSearchHost.h"
#include "contacts/PersonSearchTableViewController.h"
#include "contacts/SearchViewSplitViewController.h"
#include "insurance/OfficeOHIPInsuranceViewController.h"
#include "insurance/OfficeUSInsuranceViewController.h"
#include "insurance/PatientUSInsuranceViewController.h"
#include "insurance/USInsuranceClaimTableViewController.h"
#include "media/BlobActivityTableViewController.h"
#include "mediabrowser/PatientMediaViewController.h"
#include "messaging/MassEmailSenderViewController.h"
#include "quotes/OfficeQuoteTableViewController.h"
#include "quotes/PatientQuoteTableViewController.h"
#include "quotes/PatientQuoteViewController.h"
#include "scheduling/ReminderViewController.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/OfficeQuoteListAdapter.h"
#include "shell/PreferencesPanelController.h"
#include "shell/SearchWindowViewController.h"
#include "shell/UnbuiltScreenViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/MainWindowViewController.h"
#include "uicontrols/Globals.h"
#include "uicontrols/PropertyLink.h"
#include "uiimages/ImageBadge.h"
#include "uiimages/ImageResources.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QIcon>
#include <QMainWindow>
#include <QMetaMethod>
#include <QPixmap>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <limits>

QWidget *MainToolbarController::noPermissionsView() const
{
    return m_noPermissionsView.data();
}

QWidget *MainToolbarController::loadingView() const
{
    return m_loadingView.data();
}

// Each constant's text is the member's own name, so OfficeCalendarItemIdentifier holds
// "OfficeCalendarItemIdentifier". These texts are written to the user defaults as the selected
// item and compared with what comes back, so renaming a member changes the saved value, and an
// identifier saved under the former name is then not found and ignored.
#define ITEM_IDENTIFIER(name) const QString MainToolbarController::name = QStringLiteral(#name);
ITEM_IDENTIFIER(OfficeCalendarItemIdentifier)
ITEM_IDENTIFIER(PatientInfoItemIdentifier)
ITEM_IDENTIFIER(PatientQuoteItemIdentifier)
ITEM_IDENTIFIER(PatientMediaItemIdentifier)
ITEM_IDENTIFIER(PatientHistoryItemIdentifier)
ITEM_IDENTIFIER(PatientBillingItemIdentifier)
ITEM_IDENTIFIER(PatientUSInsuranceItemIdentifier)
ITEM_IDENTIFIER(OfficeQuoteItemIdentifier)
ITEM_IDENTIFIER(OfficeMediaItemIdentifier)
ITEM_IDENTIFIER(OfficeBillingItemIdentifier)
ITEM_IDENTIFIER(OfficeUSInsuranceItemIdentifier)
ITEM_IDENTIFIER(OfficeOHIPInsuranceItemIdentifier)
ITEM_IDENTIFIER(OfficeStatsChartItemIdentifier)
ITEM_IDENTIFIER(OfficeInventoryItemIdentifier)
ITEM_IDENTIFIER(OfficeFilesItemIdentifier)
ITEM_IDENTIFIER(MassEmailSenderItemIdentifier)
ITEM_IDENTIFIER(DictationItemIdentifier)
ITEM_IDENTIFIER(ReminderItemIdentifier)
#undef ITEM_IDENTIFIER

#define SCREEN_KEY(name) const QString MainToolbarController::name##Key = QStringLiteral(#name);
SCREEN_KEY(ContactInfoSwipingViewController)
SCREEN_KEY(PersonInfoSummaryViewController)
SCREEN_KEY(PersonSearchTableViewController)
SCREEN_KEY(PatientQuoteViewController)
SCREEN_KEY(PatientMediaViewController)
SCREEN_KEY(PatientBillingViewController)
SCREEN_KEY(PatientUSInsuranceViewController)
SCREEN_KEY(PatientEventViewController)
SCREEN_KEY(OfficeCalendarViewController)
SCREEN_KEY(OfficeQuoteViewController)
SCREEN_KEY(OfficeMediaViewController)
SCREEN_KEY(OfficeBillingViewController)
SCREEN_KEY(OfficeUSInsuranceViewController)
SCREEN_KEY(OfficeOHIPInsuranceViewController)
SCREEN_KEY(OfficeStatsChartViewController)
SCREEN_KEY(OfficeInventoryViewController)
SCREEN_KEY(MassEmailSenderViewController)
SCREEN_KEY(DictationViewController)
SCREEN_KEY(ReminderViewController)
#undef SCREEN_KEY

using Tag = KRPermissionsManager::Tag;

// The one table behind the show methods, the gate, the titles and the palette. Its order is the
// order in which the palette offers the items, apart from the inventory item, so moving a row
// moves it there too. A new item needs a row here, a key in screenKeys() if it has a screen, and a
// branch in createScreens().
const QList<MainToolbarController::Item> &MainToolbarController::items()
{
    using C = MainToolbarController;
    using P = Placement;
    // Derives both text keys from one stem: "officeQuote" gives "officeQuoteToolbarLabel" for the
    // toolbar and "officeQuoteToolbarPaletteLabel" for the palette and the tool tip. An item given
    // no badge name gets an empty one, and localizeTitles() then leaves its icon alone.
    const auto item = [](const QString &identifier, const char *textKey, void (C::*action)(QObject *),
                         quint32 tag, const QString &screenKey, Placement placement, const char *badge = "") {
        const QString key = QString::fromLatin1(textKey);
        return Item {identifier,
                     key + QStringLiteral("ToolbarLabel"),
                     key + QStringLiteral("ToolbarPaletteLabel"),
                     action,
                     tag,
                     screenKey,
                     placement,
                     QString::fromLatin1(badge)};
    };
    // Filled at the first call, which must come after the constants above are initialised, since
    // their texts are copied into the rows. The list does not change afterwards, so pointers to
    // its rows stay good while the program runs.
    static const QList<Item> list {
        item(OfficeCalendarItemIdentifier, "officeCalendar", &C::showOfficeCalendarView,
             Tag::OfficeCalendarTag, OfficeCalendarViewControllerKey, P::SearchWindowWithoutHeader),
        item(PatientInfoItemIdentifier, "patientInfo", &C::showPatientInfoView, Tag::PatientChartTag,
             PersonInfoSummaryViewControllerKey, P::SearchWindowWithPatientHeader),
        item(PatientQuoteItemIdentifier, "patientQuote", &C::showPatientQuoteView, Tag::PatientQuoteTag,
             PatientQuoteViewControllerKey, P::SearchWindowWithPatientHeader),
        item(PatientMediaItemIdentifier, "patientMedia", &C::showPatientMediaView, Tag::PatientMediaTag,
             PatientMediaViewControllerKey, P::SearchWindowWithPatientHeader),
        item(PatientHistoryItemIdentifier, "patientHistory", &C::showPatientHistoryView,
             Tag::PatientHistoryTag, PatientEventViewControllerKey, P::SearchWindowWithPatientHeader),
        item(PatientBillingItemIdentifier, "patientBilling", &C::showPatientBillingView,
             Tag::PatientBillingTag, PatientBillingViewControllerKey, P::SearchWindowWithPatientHeader),
        item(PatientUSInsuranceItemIdentifier, "patientUSInsurance", &C::showPatientUSInsuranceView,
             Tag::PatientInsuranceTag, PatientUSInsuranceViewControllerKey, P::SearchWindowWithPatientHeader),
        item(OfficeQuoteItemIdentifier, "officeQuote", &C::showOfficeQuoteView, Tag::OfficeQuoteTag,
             OfficeQuoteViewControllerKey, P::FullWidth, "quotes_tb_image"),
        item(OfficeMediaItemIdentifier, "officeMedia", &C::showOfficeMediaView, Tag::OfficeMediaTag,
             OfficeMediaViewControllerKey, P::FullWidth, "media_tb_image"),
        item(OfficeBillingItemIdentifier, "officeBilling", &C::showOfficeBillingView, Tag::OfficeBillingTag,
             OfficeBillingViewControllerKey, P::FullWidth, "billing_tb_image"),
        item(OfficeUSInsuranceItemIdentifier, "officeUSInsurance", &C::showOfficeUSInsuranceView,
             Tag::OfficeInsuranceTag, OfficeUSInsuranceViewControllerKey, P::FullWidth,
             "insurance_us_tb_image"),
        item(OfficeOHIPInsuranceItemIdentifier, "officeOHIPInsurance", &C::showOfficeOHIPInsuranceView,
             Tag::OfficeInsuranceTag, OfficeOHIPInsuranceViewControllerKey, P::FullWidth),
        item(OfficeStatsChartItemIdentifier, "officeStats", &C::showOfficeStatsChartView,
             Tag::OfficeStatisticsTag, OfficeStatsChartViewControllerKey, P::FullWidth),
        item(OfficeFilesItemIdentifier, "officeFiles", &C::showOfficeFilesPanel, 0, QString(), P::OwnWindow),
        item(MassEmailSenderItemIdentifier, "massEmailSender", &C::showMassEmailSenderView,
             Tag::OfficeMassEmailerTag, MassEmailSenderViewControllerKey, P::SearchWindowWithoutHeader),
        item(DictationItemIdentifier, "dictation", &C::showDictationView, Tag::OfficeDictationTag,
             DictationViewControllerKey, P::FullWidth),
        item(ReminderItemIdentifier, "reminder", &C::showReminderView, Tag::OfficeRemindersTag,
             ReminderViewControllerKey, P::FullWidth),
        item(OfficeInventoryItemIdentifier, "officeInventory", &C::showOfficeInventoryView,
             Tag::OfficeInventoryTag, OfficeInventoryViewControllerKey, P::FullWidth),
    };
    return list;
}

// Null for an identifier without a row, such as a separator's or one saved under a name no longer
// used; callers test for it. The pointer refers to the shared table, so nobody deletes it.
const MainToolbarController::Item *MainToolbarController::itemForIdentifier(const QString &identifier)
{
    for (const Item &item : items()) {
        if (item.identifier == identifier)
            return &item;
    }
    return nullptr;
}

// createScreens() makes the screens in this order, skipping the header, which it makes beforehand.
// A key missing here gets no screen, and an item naming it would then show an empty main area.
const QStringList &MainToolbarController::screenKeys()
{
    static const QStringList keys {
        ContactInfoSwipingViewControllerKey, PersonInfoSummaryViewControllerKey,
        PersonSearchTableViewControllerKey,  PatientQuoteViewControllerKey,
        PatientMediaViewControllerKey,       PatientBillingViewControllerKey,
        PatientUSInsuranceViewControllerKey, PatientEventViewControllerKey,
        OfficeCalendarViewControllerKey,     OfficeQuoteViewControllerKey,
        OfficeMediaViewControllerKey,        OfficeBillingViewControllerKey,
        OfficeUSInsuranceViewControllerKey,  OfficeOHIPInsuranceViewControllerKey,
        OfficeStatsChartViewControllerKey,   OfficeInventoryViewControllerKey,
        MassEmailSenderViewControllerKey,    DictationViewControllerKey,
        ReminderViewControllerKey,
    };
    return keys;
}

namespace {

// The height of the open transfer list below the search results.
constexpr double BlobActivityPaneHeight = 140;

QString catalogueText(const QString &key)
{
    return LocalizedStrings::sharedInstance()->textForKey(key);
}

// The containers are of two types and are passed around as plain QObject, so each type is tried in
// turn. A null container fails both casts and gives a null view, which callers take as nothing to
// show.
QWidget *viewOf(QObject *container)
{
    if (auto *controller = qobject_cast<MobileViewController *>(container))
        return controller->view();
    if (auto *controller = qobject_cast<MainWindowViewController *>(container))
        return controller->view();
    return nullptr;
}

// Takes a view out of where it is without deleting it.
void detach(QWidget *view)
{
    if (!view || !view->parentWidget())
        return;
    // The layout has to let go of the view before its parent changes, while the parent that holds
    // the layout can still be reached from the view.
    if (QLayout *layout = view->parentWidget()->layout())
        layout->removeWidget(view);
    view->hide();
    // Without a parent the view is no longer deleted along with its surroundings. Whoever keeps
    // the pointer has to place it again or delete it, and has to show it again, as it stays
    // hidden.
    view->setParent(nullptr);
}

} // namespace

MainToolbarController::MainToolbarController(QObject *parent)
    : MobileObject(parent)
{
    // A delegate already registered is followed from the start; setApplicationDelegate() accepts
    // null, so the controller can also be made before there is one.
    setApplicationDelegate(Globals::appDelegate());
}

MainToolbarController::~MainToolbarController()
{
    // The connections are cut before anything is deleted. A preference change or a new header
    // height arriving during the deletions below would otherwise run slots that reach for the
    // containers while they are going.
    QObject::disconnect(m_bestHeightConnection);
    for (const QMetaObject::Connection &connection : std::as_const(m_sourceConnections))
        QObject::disconnect(connection);
    if (m_loadingView && m_loadingView->parentWidget())
        m_loadingView->parentWidget()->removeEventFilter(this);
    m_currentWindowViewController.clear();
    // The containers give back the screens' views before the screens go.
    delete m_searchWindowViewController;
    // The best-height setter and the header update test this pointer before using it, so it must
    // not keep the address of the deleted container.
    m_searchWindowViewController = nullptr;
    delete m_mainWindowViewController;
    m_mainWindowViewController = nullptr;
}

// Follows the delegate's didRestoreApplicationSettings property. Deleting the former link ends its
// connection, so only one delegate is followed at a time. With a null delegate, or one whose
// property cannot be linked, the flag keeps the value it had.
void MainToolbarController::setApplicationDelegate(QObject *delegate)
{
    delete m_applicationDelegateLink.data();
    m_applicationDelegate = delegate;
    if (!delegate)
        return;
    auto *link = new PropertyLink(delegate, "didRestoreApplicationSettings", this);
    if (!link->isValid()) {
        delete link;
        return;
    }
    m_applicationDelegateLink = link;
    connect(link, &PropertyLink::valueChanged, this,
            [this, link] { setDidRestoreApplicationSettings(link->value().toBool()); });
    // The present value is stored directly and not through the setter, so following a delegate
    // neither takes the loading view away nor emits loadingChanged. Later changes go through the
    // setter and do both.
    m_didRestoreApplicationSettings = link->value().toBool();
}

// Answers the shared manager until one has been set or awakeFromNib() has filled the member, so it
// can be called before awakening. Methods that read the member directly have to reckon with null.
KRPermissionsManager *MainToolbarController::permissionsManager() const
{
    return m_permissionsManager ? m_permissionsManager.data() : KRPermissionsManager::sharedInstance();
}

KRUserDefaultsManager *MainToolbarController::userDefaultsManager() const
{
    return m_userDefaultsManager ? m_userDefaultsManager.data() : KRUserDefaultsManager::sharedInstance();
}

// Sets the controller up once; a second call returns without touching the first window or toolbar.
// The steps depend on their order: the containers and screens must exist before an item is shown,
// and the saved item must be read before Patient Info is shown and saved over it.
void MainToolbarController::awakeFromNib(QMainWindow *mainWindow, CustomizableToolbar *toolbar,
                                         QWidget *noPermissionsView, QWidget *loadingView)
{
    if (m_didAwake)
        return;
    m_didAwake = true;
    m_mainWindow = mainWindow;
    m_toolbar = toolbar;
    m_noPermissionsView = noPermissionsView;
    m_loadingView = loadingView;
    // A manager set before awakening wins; the shared one only fills the gap. From here on the
    // member is what the connections and screens below are tied to.
    if (!m_permissionsManager)
        m_permissionsManager = KRPermissionsManager::sharedInstance();
    if (!m_userDefaultsManager)
        m_userDefaultsManager = KRUserDefaultsManager::sharedInstance();

    // 1. The two containers, sized with the window.
    m_searchWindowViewController = create<SearchWindowViewController>();
    m_mainWindowViewController = new MainWindowViewController;
    // Both containers are made now and kept for the controller's life. Only one of them sits in
    // the window at a time, and the other waits without a parent.
    for (QWidget *view : {m_searchWindowViewController->view(), m_mainWindowViewController->view()})
        view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // 2. The toolbar: this controller supplies its lists and answers its items.
    toolbar->setIconSize(QSize(32, 32));
    toolbar->setDelegate(this);
    connect(toolbar, &CustomizableToolbar::selectedItemIdentifierChanged, this,
            &MainToolbarController::selectedToolbarItemIdentifierChanged);
    for (const Item &item : items()) {
        if (QAction *action = toolbar->item(item.identifier)) {
            // The member pointer is copied, so the lambda does not depend on the loop's reference.
            // A click passes its QAction as the sender, while an item shown again by this class
            // passes null, so an action must not rely on having a sender.
            const auto show = item.action;
            connect(action, &QAction::triggered, this, [this, show, action] { (this->*show)(action); });
        }
    }

    // The saved item as it is now: showing Patient Info below saves Patient
    // Info, and a window made after login would otherwise lose the item the
    // user chose last.
    KRUserDefaultsManager *defaults = m_userDefaultsManager;
    const QString savedIdentifier = defaults->selectedToolbarItemIdentifier();

    // 3. The screens, then the items' texts.
    createScreens();
    localizeTitles();

    // 4.
    showPatientInfoView();

    // 5. The permission model and the header type of the preferences.
    KRPermissionsManager *permissions = m_permissionsManager;
    m_sourceConnections << connect(permissions, &KRPermissionsManager::permissionsUpdateCountChanged, this,
                                   &MainToolbarController::setPermissionsUpdateCount);
    // Called by hand once, because the signal reports only later changes and the permissions may
    // have been fetched before this window was made. When not connected it just stores the count.
    setPermissionsUpdateCount(permissions->permissionsUpdateCount());
    // Stored without rebuilding anything: createScreens() has already made the header of the saved
    // type. The slot connected next compares with this member and acts only on a different type.
    m_selectedPersonContactViewType = defaults->selectedPersonContactViewType();
    m_sourceConnections << connect(
        defaults, &KRUserDefaultsManager::userPreferencesChanged, this,
        [this, defaults] { setSelectedPersonContactViewType(defaults->selectedPersonContactViewType()); });

    // 6. The saved item: applied now, then followed. The value read now
    // counts as applied; before login it is empty, and the user's own value
    // arrives with his preferences.
    m_selectedToolbarItemIdentifierPreference = savedIdentifier;
    // Replaces Patient Info with the saved item. An empty or unknown identifier changes nothing,
    // so Patient Info stays. The flag that allows one later restore is not set here, so a
    // different identifier arriving with the user's preferences can still be applied.
    setSelectedToolbarItemIdentifier(savedIdentifier);
    m_sourceConnections << connect(
        defaults, &KRUserDefaultsManager::userPreferencesChanged, this, [this, defaults] {
            setSelectedToolbarItemIdentifierPreference(defaults->selectedToolbarItemIdentifier());
        });

    // 7. The saved layout: applied now when there is one, else the first
    // one to arrive.
    if (const std::optional<QVariantMap> configuration = defaults->lastMainToolbarConfiguration()) {
        toolbar->setConfigurationFromDictionary(*configuration);
    } else {
        // Followed only when no layout was there to apply at once. The setter takes the first
        // layout that arrives and ignores later ones, so the toolbar is not rearranged under the
        // user.
        m_sourceConnections << connect(
            defaults, &KRUserDefaultsManager::userPreferencesChanged, this, [this, defaults] {
                setLastMainToolbarConfigurationPreference(defaults->lastMainToolbarConfiguration());
            });
    }
}

// Ignored once the window is awake, because the connections made then belong to the manager in
// use, and a swap would leave signals coming from one manager while values are read from another.
// The same holds for the defaults manager below.
void MainToolbarController::setPermissionsManager(KRPermissionsManager *manager)
{
    if (!m_didAwake)
        m_permissionsManager = manager;
}

void MainToolbarController::setUserDefaultsManager(KRUserDefaultsManager *manager)
{
    if (!m_didAwake)
        m_userDefaultsManager = manager;
}

// Makes one controller for each screen key and registers it under that key. Screens that depend on
// a preference take its present value here and then follow the defaults' signal. The connections
// use the screen as their context where they capture it, so they end when the screen is deleted.
void MainToolbarController::createScreens()
{
    // The header first, with the saved type.
    updateContactInfoSwipingViewControllerToType(m_userDefaultsManager->selectedPersonContactViewType());
    // The screens of subsystems not yet in the program keep their places
    // under their names and say so, named as their items are.
    for (const QString &key : screenKeys()) {
        // The header already exists; a second one here would replace it in the table and lose the
        // connections made with the first.
        if (key == ContactInfoSwipingViewControllerKey)
            continue;
        if (key == PersonSearchTableViewControllerKey) {
            auto *list = create<PersonSearchTableViewController>(this);
            // The list has to be registered before the header is joined to it, because
            // connectHeaderToSearchList() finds the list by its key. The call made while the
            // header was being built found no list and did nothing, which is why the join is
            // repeated below.
            addScreen(key, list);
            // The header follows the list's choice, whichever header it is.
            connect(list, &PersonSearchTableViewController::selectedPersonChanged, this,
                    [this](const std::optional<CorvanPerson> &person) {
                        if (ContactInfoSwipingViewController *header = contactInfoSwipingViewController())
                            header->setSelectedSearchViewPerson(person);
                    });
            connectHeaderToSearchList(contactInfoSwipingViewController());
            // Below the results, the transfers of this workstation, in the
            // place the list keeps for them.
            m_blobActivityTableViewController = create<BlobActivityTableViewController>(nullptr, this);
            QWidget *activitySpace = list->blobActivitySpace();
            auto *activityLayout = new QVBoxLayout(activitySpace);
            activityLayout->setContentsMargins(0, 0, 0, 0);
            activityLayout->addWidget(m_blobActivityTableViewController->view());
            // The split view wraps the list's own view and the transfer pane. It is this wrapper,
            // not the list's view, that showInSearchWindow() puts on the left side, so the list
            // and the transfers stay together whichever screen is beside them.
            m_searchViewSplitViewController = new SearchViewSplitViewController(
                list->view(), activitySpace, BlobActivityPaneHeight, list->blobActivityButton(), this);
            // The user's saved search, each time his preferences or the
            // practice record arrive: the list applies it once, when both
            // name the same database.
            if (KRUserDefaultsManager *defaults = m_userDefaultsManager) {
                // The lambda reads the settings afresh at each signal, so it does not matter
                // whether the preferences or the practice record arrive first. Nothing is passed
                // on at this point; the first signal after it does that.
                const auto passSavedSearch = [list, defaults] {
                    list->setPersonSearchTableViewControllerSearchSettings(
                        defaults->personSearchTableViewControllerSearchSettings());
                };
                connect(defaults, &KRUserDefaultsManager::userPreferencesChanged, list, passSavedSearch);
                connect(defaults, &KRUserDefaultsManager::practiceDataChanged, list, passSavedSearch);
                connect(defaults, &KRUserDefaultsManager::integerDefaultsChanged, list,
                        &PersonSearchTableViewController::updateBirthdayDayRange);
            }
            continue;
        }
        if (key == PatientQuoteViewControllerKey) {
            addScreen(key, create<PatientQuoteViewController>(this));
            continue;
        }
        if (key == PatientEventViewControllerKey) {
            addScreen(key, create<PatientEventViewController>(this));
            continue;
        }
        if (key == OfficeCalendarViewControllerKey) {
            addScreen(key, create<OfficeCalendarViewController>(this));
            continue;
        }
        if (key == DictationViewControllerKey) {
            addScreen(key, create<DictationViewController>(this));
            continue;
        }
        if (key == ReminderViewControllerKey) {
            addScreen(key, create<ReminderViewController>(this));
            continue;
        }
        if (key == MassEmailSenderViewControllerKey) {
            addScreen(key, create<MassEmailSenderViewController>(this));
            continue;
        }
        // The current patient's ledger, fed by the application delegate.
        if (key == PatientBillingViewControllerKey) {
            addScreen(key, create<PatientBillingViewController>(this));
            continue;
        }
        if (key == OfficeInventoryViewControllerKey) {
            addScreen(key, create<OfficeInventoryViewController>(this));
            continue;
        }
        // The office quotes, once the quote screens provide their list.
        // A double click on a quote opens the patient's quote tab on it.
        if (key == OfficeQuoteViewControllerKey && OfficeQuoteViewController::hasQuoteList()) {
            auto *office = create<OfficeQuoteViewController>(this);
            // Called for its effect alone, before the list is asked for in the next step; keep the
            // two in this order.
            office->view();
            // The screen knows its list through a general interface, and only this adapter gives
            // access to the table with the quoteOpened signal. With any other list the screen
            // still works, but a double click opens nothing here.
            if (auto *adapter = dynamic_cast<OfficeQuoteListAdapter *>(office->officeQuoteList()))
                connect(adapter->list(), &OfficeQuoteTableViewController::quoteOpened, this,
                        [this](const CorvanQuote &quote) { showQuoteOfPatient(quote); });
            addScreen(key, office);
            continue;
        }
        if (key == OfficeStatsChartViewControllerKey) {
            addScreen(key, create<OfficeStatsChartViewController>(this));
            continue;
        }
        // The office ledger; a double click on a row opens that patient's
        // own ledger.
        if (key == OfficeBillingViewControllerKey) {
            auto *billing = create<OfficeBillingViewController>(this);
            connect(billing->officeBillingTableViewController(),
                    &OfficeBillingTableViewController::patientTransactionOpened, this,
                    &MainToolbarController::showTransactionOfPatient);
            connect(userDefaultsManager(), &KRUserDefaultsManager::stringDefaultsChanged, billing,
                    &OfficeBillingViewController::taxNamesChanged);
            addScreen(key, billing);
            continue;
        }
        // The media tabs: the current patient's (mode 0, fed by the
        // application delegate) and the office chart's (mode 1).
        if (key == PatientMediaViewControllerKey || key == OfficeMediaViewControllerKey) {
            auto *media = create<PatientMediaViewController>(this);
            // One class serves both media tabs, and the mode is what tells them apart. It is set
            // before the controller is registered, so no one can fetch it in the wrong mode.
            media->setMediaViewMode(key == OfficeMediaViewControllerKey ? 1 : 0);
            addScreen(key, media);
            continue;
        }
        // The patient's US insurance tab, switched by the same preference.
        if (key == PatientUSInsuranceViewControllerKey) {
            auto *tab = create<PatientUSInsuranceViewController>(this);
            addScreen(key, tab);
            if (KRUserDefaultsManager *defaults = m_userDefaultsManager) {
                tab->setInsuranceModuleEnabled(defaults->enableUSInsurancePreference());
                connect(defaults, &KRUserDefaultsManager::integerDefaultsChanged, tab, [tab, defaults] {
                    // The slot does not look at which default changed, so it compares first. A
                    // change of some other integer default then leaves the tab as it is.
                    if (tab->insuranceModuleEnabled() != defaults->enableUSInsurancePreference())
                        tab->setInsuranceModuleEnabled(defaults->enableUSInsurancePreference());
                });
                // Only writes the preference and does not switch the tab itself. The tab, the
                // office screen and the patient summary each take the new value in their own slot
                // for the defaults' signal, so one request reaches all three.
                connect(tab, &PatientUSInsuranceViewController::enableModuleRequested, defaults,
                        [defaults] { defaults->setEnableUSInsurancePreference(true); });
            }
            continue;
        }
        // The office's US insurance screen, switched by the office's
        // preference, also when another window or workstation changes it.
        if (key == OfficeUSInsuranceViewControllerKey) {
            auto *insurance = create<OfficeUSInsuranceViewController>(this);
            addScreen(key, insurance);
            if (KRUserDefaultsManager *defaults = m_userDefaultsManager) {
                insurance->setInsuranceModuleEnabled(defaults->enableUSInsurancePreference());
                connect(defaults, &KRUserDefaultsManager::integerDefaultsChanged, insurance,
                        [insurance, defaults] {
                            if (insurance->insuranceModuleEnabled()
                                != defaults->enableUSInsurancePreference())
                                insurance->setInsuranceModuleEnabled(defaults->enableUSInsurancePreference());
                        });
                connect(insurance, &OfficeUSInsuranceViewController::enableModuleRequested, defaults,
                        [defaults] { defaults->setEnableUSInsurancePreference(true); });
            }
            // A claim's double click, in the office's list or in a batch's,
            // opens its patient's tab on that claim.
            for (USInsuranceClaimTableViewController *claims :
                 {insurance->insuranceClaimTableViewController(), insurance->batchClaimTableViewController()})
                connect(claims, &USInsuranceClaimTableViewController::patientClaimRequested, this,
                        [this](const CorvanPerson &person, qint32 claimRowID) {
                            // Looked up when the claim is opened, not when the connection is made,
                            // so this screen holds no pointer to the tab and the order in which
                            // the two are created does not matter.
                            auto *tab = qobject_cast<PatientUSInsuranceViewController *>(
                                viewController(PatientUSInsuranceViewControllerKey));
                            if (!tab)
                                return;
                            showPatientUSInsuranceView(nullptr);
                            // The patient is given to the tab directly, not through the search
                            // list and the header as showPatientChart() does. He is set before the
                            // claim, as the claim is one of his.
                            tab->setCurrentPerson(person);
                            tab->selectClaim(claimRowID);
                        });
            continue;
        }
        // The office's Ontario insurance screen, switched by its own
        // preference, also when another window or workstation changes it.
        if (key == OfficeOHIPInsuranceViewControllerKey) {
            auto *ohip = create<OfficeOHIPInsuranceViewController>(this);
            addScreen(key, ohip);
            if (KRUserDefaultsManager *defaults = m_userDefaultsManager) {
                ohip->setInsuranceModuleEnabled(defaults->enableOHIPInsurancePreference());
                connect(defaults, &KRUserDefaultsManager::integerDefaultsChanged, ohip, [ohip, defaults] {
                    if (ohip->insuranceModuleEnabled() != defaults->enableOHIPInsurancePreference())
                        ohip->setInsuranceModuleEnabled(defaults->enableOHIPInsurancePreference());
                });
                connect(ohip, &OfficeOHIPInsuranceViewController::enableModuleRequested, defaults,
                        [defaults] { defaults->setEnableOHIPInsurancePreference(true); });
            }
            continue;
        }
        if (key == PersonInfoSummaryViewControllerKey) {
            auto *summary = create<PersonInfoSummaryViewController>(this);
            addScreen(key, summary);
            // The insurance section shows while the office's US insurance
            // module is on, also when another workstation turns it on or off.
            if (KRUserDefaultsManager *defaults = m_userDefaultsManager) {
                summary->setInsuranceModuleEnabled(defaults->enableUSInsurancePreference());
                connect(defaults, &KRUserDefaultsManager::integerDefaultsChanged, summary,
                        [summary, defaults] {
                            if (summary->insuranceModuleEnabled() != defaults->enableUSInsurancePreference())
                                summary->setInsuranceModuleEnabled(defaults->enableUSInsurancePreference());
                        });
            }
            continue;
        }
        // As the branches above stand, only the office quotes get this far, and only when
        // hasQuoteList() is false; their placeholder is titled by
        // "officeQuoteToolbarPaletteLabel". A key added without a branch would land here too, and
        // one that no item names would have an empty title key.
        QString titleKey;
        for (const Item &item : items()) {
            if (item.screenKey == key)
                titleKey = item.paletteLabelKey;
        }
        addScreen(key, create<UnbuiltScreenViewController>(titleKey, this));
    }
}

// Registering under a key already in use replaces the pointer but does not delete the former
// controller. updateContactInfoSwipingViewControllerToType() relies on this: it keeps the old
// header itself and deletes it later.
void MainToolbarController::addScreen(const QString &key, MobileViewController *controller)
{
    controller->setObjectName(key);
    m_viewControllers.insert(key, controller);
}

// Null when no controller is registered under the key, including the empty key of an item without
// a screen.
QWidget *MainToolbarController::screenView(const QString &key) const
{
    MobileViewController *controller = m_viewControllers.value(key);
    return controller ? controller->view() : nullptr;
}

QMainWindow *MainToolbarController::mainWindow() const
{
    return m_mainWindow.data();
}

QAction *MainToolbarController::patientUSInsuranceItem() const
{
    return m_toolbar ? m_toolbar->item(PatientUSInsuranceItemIdentifier) : nullptr;
}

QAction *MainToolbarController::officeUSInsuranceItem() const
{
    return m_toolbar ? m_toolbar->item(OfficeUSInsuranceItemIdentifier) : nullptr;
}

// Null until createScreens() has registered the list. The first header is built before that, so
// callers have to test the answer.
PersonSearchTableViewController *MainToolbarController::personSearchTableViewController() const
{
    return qobject_cast<PersonSearchTableViewController *>(
        viewController(PersonSearchTableViewControllerKey));
}
MobileViewController *MainToolbarController::patientQuoteViewController() const
{
    return viewController(PatientQuoteViewControllerKey);
}
MobileViewController *MainToolbarController::patientBillingViewController() const
{
    return viewController(PatientBillingViewControllerKey);
}
MobileViewController *MainToolbarController::patientUSInsuranceViewController() const
{
    return viewController(PatientUSInsuranceViewControllerKey);
}
PatientEventViewController *MainToolbarController::patientEventViewController() const
{
    return qobject_cast<PatientEventViewController *>(viewController(PatientEventViewControllerKey));
}
PatientMediaViewController *MainToolbarController::patientMediaViewController() const
{
    return qobject_cast<PatientMediaViewController *>(viewController(PatientMediaViewControllerKey));
}
// The office tab is also a PatientMediaViewController, made in office mode, so this cast differs
// from the one above only in the key.
PatientMediaViewController *MainToolbarController::officeMediaViewController() const
{
    return qobject_cast<PatientMediaViewController *>(viewController(OfficeMediaViewControllerKey));
}
PersonInfoSummaryViewController *MainToolbarController::personInfoSummaryViewController() const
{
    return qobject_cast<PersonInfoSummaryViewController *>(
        viewController(PersonInfoSummaryViewControllerKey));
}
MobileViewController *MainToolbarController::dictationViewController() const
{
    return viewController(DictationViewControllerKey);
}
MobileViewController *MainToolbarController::reminderViewController() const
{
    return viewController(ReminderViewControllerKey);
}
MobileViewController *MainToolbarController::calendarViewController() const
{
    return viewController(OfficeCalendarViewControllerKey);
}
ContactInfoSwipingViewController *MainToolbarController::contactInfoSwipingViewController() const
{
    return qobject_cast<ContactInfoSwipingViewController *>(
        viewController(ContactInfoSwipingViewControllerKey));
}

// --- Showing a screen --------------------------------------------------------

bool MainToolbarController::beginShowing(const QString &identifier)
{
    if (!m_toolbar)
        return false;
    // The selection comes first for two reasons. The gate below judges the toolbar's selected
    // item, not the argument, and the saving step writes that same selection. It also means that a
    // saved value echoed back by the defaults equals the selection and is not mistaken for a
    // choice to restore.
    m_toolbar->setSelectedItemIdentifier(identifier);
    saveSelectedToolbarIdentifierToDefaults();
    // False means the gate has already put up the no-permissions view, so the caller must place
    // nothing over it. The item stays selected and saved all the same, which lets it be shown
    // without another click once the permission is granted.
    return !showNoPermissionsViewForCurrentIdentifierIfNeeded();
}

// Fills the three parts of the search window: the list on the left, the screen in the middle and
// the patient header above it. The container is put in the window first and the parts are
// exchanged in it afterwards, so the list stays while the user moves between patient tabs.
void MainToolbarController::showInSearchWindow(const QString &mainKey, bool withPatientHeader)
{
    setCurrentWindowViewController(m_searchWindowViewController);
    m_searchWindowViewController->replaceLeftSideSubviewWith(
        m_searchViewSplitViewController ? m_searchViewSplitViewController->horizontalSplitView() : nullptr);
    m_searchWindowViewController->replaceMainSubviewWith(screenView(mainKey));
    ContactInfoSwipingViewController *header = contactInfoSwipingViewController();
    if (withPatientHeader && header) {
        m_searchWindowViewController->replaceHeaderSubviewWith(header->view(), false);
        // The height is set each time the header is put in, because the small and the big header
        // want different heights and the header may have been rebuilt while another screen was
        // showing.
        m_searchWindowViewController->setHeightOfHeaderViewTo(header->bestHeight());
    } else {
        // Screens that are not about one patient, such as the calendar and the mass mailer, take
        // the header out. The controller itself is kept and still follows the search list.
        m_searchWindowViewController->replaceHeaderSubviewWith(nullptr, false);
    }
}

// Fills the whole window with one screen. Changing the container can itself put the loading view
// up, and filling the container then removes it, so its presence is noted in between and restored
// at the end.
void MainToolbarController::showFullWidth(const QString &mainKey)
{
    setCurrentWindowViewController(m_mainWindowViewController);
    // Filling the container takes out everything else in it, the loading
    // view too; it goes back on top while the settings are not restored.
    const bool loadingShown =
        m_loadingView && m_loadingView->parentWidget() == m_mainWindowViewController->view();
    m_mainWindowViewController->replaceMainSubviewWith(screenView(mainKey));
    // Runs only when the replacement took the loading view out, leaving it without a parent.
    // checkIfLoaded() decides again whether it is still needed and places it over the new screen.
    if (loadingShown && !m_loadingView->parentWidget())
        checkIfLoaded();
}

// True only when the item's screen was put up; an unknown identifier, an item with its own window
// or a refusal by the gate gives false. Items with their own window are turned away before
// beginShowing(), so they are never selected or saved from here. For example,
// PatientQuoteItemIdentifier passes the gate and goes to the search window with the patient
// header.
bool MainToolbarController::showItem(const QString &identifier)
{
    const Item *item = itemForIdentifier(identifier);
    if (!item || item->placement == Placement::OwnWindow || !beginShowing(identifier))
        return false;
    if (item->placement == Placement::FullWidth)
        showFullWidth(item->screenKey);
    else
        showInSearchWindow(item->screenKey, item->placement == Placement::SearchWindowWithPatientHeader);
    return true;
}

// This and the similar methods below exist in this shape because the table stores them as member
// pointers of one type. The sender is not used; placement, gate and screen all come from the
// item's row.
void MainToolbarController::showOfficeCalendarView(QObject *)
{
    showItem(OfficeCalendarItemIdentifier);
}

void MainToolbarController::showPatientInfoView(QObject *)
{
    showItem(PatientInfoItemIdentifier);
}

// Makes a patient the current one without changing the screen; callers follow it with the show
// method they want. The person passed on carries nothing but the row ID, so everyone receiving it
// has to look the rest up by that ID.
void MainToolbarController::showPatientChart(const std::optional<qint32> &patientID)
{
    CorvanPerson patient;
    patient.rowID = patientID;
    PersonSearchHost::shared().updateMainViewPersonSelectionTo(patient);
    // A patient the search does not list (another search, another category)
    // is not selected there: the header takes him all the same, and the
    // patient screens follow the header.
    PersonSearchTableViewController *list = personSearchTableViewController();
    // Read after the list was asked to select him. If the list now has this patient, the header
    // hears of it through the list's own signal and is not told a second time here.
    const std::optional<CorvanPerson> selected = list ? list->selectedPerson() : std::nullopt;
    if (ContactInfoSwipingViewController *header = contactInfoSwipingViewController())
        if (!selected || selected->rowID != patientID)
            header->setSelectedSearchViewPerson(patient);
}

void MainToolbarController::showQuoteOfPatient(const CorvanQuote &quote)
{
    // Both IDs are optional, and the row ID is dereferenced at the end. A quote without either has
    // no row or no patient to open, so nothing changes on screen.
    if (!quote.rowID || !quote.patientID)
        return;
    // The patient comes first, then his tab, then the row: the tab's list has to be on its way to
    // this patient before the row is looked for in it.
    showPatientChart(quote.patientID);
    showPatientQuoteView();
    auto *tab = qobject_cast<PatientQuoteViewController *>(viewController(PatientQuoteViewControllerKey));
    selectRowOnceListed(tab ? tab->patientQuoteTableViewController() : nullptr, *quote.rowID);
}

void MainToolbarController::showTransactionOfPatient(const CorvanPatientTransaction &transaction)
{
    // The same guard and the same order of steps as for a quote, with the patient's ledger in
    // place of his quote tab.
    if (!transaction.rowID || !transaction.patientID)
        return;
    showPatientChart(transaction.patientID);
    showPatientBillingView();
    auto *tab = qobject_cast<PatientBillingViewController *>(patientBillingViewController());
    selectRowOnceListed(tab ? tab->patientBillingTableViewController() : nullptr, *transaction.rowID);
}

// Selects a row that the list may not have loaded yet. It refreshes the list and looks once, and
// if the row is not there it looks again at each change of the items until it appears. Null is
// accepted, so callers need not test whether the tab was found.
void MainToolbarController::selectRowOnceListed(KRTableViewController *list, qint64 rowID)
{
    if (!list)
        return;
    // The list follows the patient as the delegate hands him on; the row is
    // selected alone as soon as it is there, once.
    const auto selectWanted = [list, rowID] {
        for (const std::shared_ptr<KRDataObject> &object : list->items())
            if (object->rowID() == rowID) {
                // Returns straight after selecting, so the loop does not go on over the items
                // while the selection is being acted on.
                list->selectItemsWithRowIDs({rowID}, false);
                return true;
            }
        return false;
    };
    list->synchronouslyUpdateQueryResults();
    if (selectWanted())
        return;
    // The lambda has to end its own connection, but the handle exists only once connect() has
    // returned. The shared holder is captured empty and filled afterwards, and the lambda keeps it
    // alive. If the row never turns up, the connection lasts as long as the list does.
    auto waiting = std::make_shared<QMetaObject::Connection>();
    *waiting = connect(list, &KRTableViewController::itemsChanged, list, [selectWanted, waiting] {
        if (selectWanted())
            QObject::disconnect(*waiting);
    });
}

void MainToolbarController::showPatientQuoteView(QObject *)
{
    showItem(PatientQuoteItemIdentifier);
}

void MainToolbarController::showPatientMediaView(QObject *)
{
    showItem(PatientMediaItemIdentifier);
}

void MainToolbarController::showPatientHistoryView(QObject *)
{
    showItem(PatientHistoryItemIdentifier);
}

void MainToolbarController::showPatientBillingView(QObject *)
{
    showItem(PatientBillingItemIdentifier);
}

void MainToolbarController::showPatientUSInsuranceView(QObject *)
{
    showItem(PatientUSInsuranceItemIdentifier);
}

void MainToolbarController::showOfficeQuoteView(QObject *)
{
    showItem(OfficeQuoteItemIdentifier);
}

void MainToolbarController::showOfficeMediaView(QObject *)
{
    showItem(OfficeMediaItemIdentifier);
}

void MainToolbarController::showOfficeBillingView(QObject *)
{
    showItem(OfficeBillingItemIdentifier);
}

void MainToolbarController::showOfficeUSInsuranceView(QObject *)
{
    showItem(OfficeUSInsuranceItemIdentifier);
}

void MainToolbarController::showOfficeOHIPInsuranceView(QObject *)
{
    showItem(OfficeOHIPInsuranceItemIdentifier);
}

void MainToolbarController::showOfficeStatsChartView(QObject *)
{
    showItem(OfficeStatsChartItemIdentifier);
}

void MainToolbarController::showMassEmailSenderView(QObject *)
{
    showItem(MassEmailSenderItemIdentifier);
}

void MainToolbarController::showReminderView(QObject *)
{
    showItem(ReminderItemIdentifier);
}

void MainToolbarController::showOfficeInventoryView(QObject *)
{
    showItem(OfficeInventoryItemIdentifier);
}

// Shows the dictation screen and, the first time that succeeds, asks for the notice about saved
// transcriptions. The flag lasts as long as this controller, so the notice is asked for at most
// once per controller.
void MainToolbarController::showDictationView(QObject *)
{
    // A showing stopped by the permission gate does not count.
    if (!showItem(DictationItemIdentifier) || m_transcriptionsAutosavedAlertAlreadyShown)
        return;
    // Set before the notice is asked for, so that showing the screen again from within the notice
    // does not start a second one.
    m_transcriptionsAutosavedAlertAlreadyShown = true;
    // The dictation screen's editor shows the notice (respecting the user's
    // choice to suppress it) when the screen has one.
    if (MobileViewController *dictation = dictationViewController()) {
        // The method is looked up by name, because the accessor gives only the base type and the
        // screen need not have it. Testing first also avoids the warning Qt prints when a missing
        // method is invoked.
        const QMetaObject *meta = dictation->metaObject();
        if (meta->indexOfMethod("showDictationAutoSavedAlert()") >= 0)
            QMetaObject::invokeMethod(dictation, "showDictationAutoSavedAlert");
    }
    // Emitted whether or not the screen had the method, so listeners learn of the first showing
    // either way.
    emit transcriptionsAutosavedAlertRequested();
}

// Calls a delegate's method by name, with the sender if it accepts one and without otherwise. When
// the call is queued, the name and the sender are used only later and are kept as bare pointers:
// pass a string literal, and a sender that lives until then. Without a delegate nothing happens.
void MainToolbarController::askApplicationDelegate(const char *method, QObject *sender)
{
    QObject *delegate = m_applicationDelegate;
    if (!delegate)
        return;
    // At once on the main thread, handed to it from any other.
    QMetaObject::invokeMethod(
        delegate,
        [delegate, method, sender] {
            // With the sender when the delegate takes one.
            if (!QMetaObject::invokeMethod(delegate, method, Q_ARG(QObject *, sender)))
                QMetaObject::invokeMethod(delegate, method);
        },
        QThread::currentThread() == delegate->thread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

// Reached from the table's row, but it does not go through showItem(), so the selected and saved
// item stay what they were and the main window keeps its screen.
void MainToolbarController::showOfficeFilesPanel(QObject *sender)
{
    askApplicationDelegate("showOfficeFilesPanel", sender);
}

void MainToolbarController::showPreferencesPanel(QObject *sender)
{
    askApplicationDelegate("showPreferencesPanel", sender);
    // Queued under the same condition as the delegate's call, so from another thread the two run
    // in this order when the delegate and this controller live in the same thread. Windows may
    // only be touched in the main thread, hence the check.
    QMetaObject::invokeMethod(
        this, [] { KRWindowController::sharedInstance<PreferencesPanelController>()->showStaffView(); },
        QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

QString MainToolbarController::selectedToolbarItemIdentifier() const
{
    return m_toolbar ? m_toolbar->selectedItemIdentifier() : QString();
}

// Runs the item's action instead of just marking it in the toolbar, so the screen, the gate and
// the saved value follow together. Empty and unknown identifiers are ignored, which lets a saved
// value be passed in unchecked. An item with its own window opens that window.
void MainToolbarController::setSelectedToolbarItemIdentifier(const QString &identifier)
{
    if (identifier.isEmpty())
        return;
    if (const Item *item = itemForIdentifier(identifier))
        (this->*item->action)(nullptr);
}

// The permission gate. True means the no-permissions view has been put up; false means the screen
// may be shown. Without a connection or before the permissions are fetched it answers false, so
// screens appear at first; setPermissionsUpdateCount() runs the selected item again when the
// permissions arrive, and the gate then decides on real data.
bool MainToolbarController::showNoPermissionsViewForCurrentIdentifierIfNeeded()
{
    if (!hasValidConnection() || !m_toolbar)
        return false;
    const QString identifier = m_toolbar->selectedItemIdentifier();
    if (identifier.isEmpty())
        return false;
    KRPermissionsManager *permissions = m_permissionsManager;
    if (!permissions || !permissions->didFetchPermissions())
        return false;
    const Item *item = itemForIdentifier(identifier);
    // A tag of 0 marks an item that needs no permission, and an identifier without a row has
    // nothing to check.
    if (!item || item->permissionTag == 0 || permissions->hasPermissionForTag(item->permissionTag))
        return false;
    // The refusal fills the full-width container even for items that live in the search window, so
    // the search list is out of sight as well.
    setCurrentWindowViewController(m_mainWindowViewController);
    m_mainWindowViewController->replaceMainSubviewWith(m_noPermissionsView);
    return true;
}

void MainToolbarController::saveSelectedToolbarIdentifierToDefaults()
{
    KRUserDefaultsManager *defaults = m_userDefaultsManager;
    if (!defaults || !m_toolbar)
        return;
    const QString selected = m_toolbar->selectedItemIdentifier();
    // Written only when different, so showing the selected item again, as each permission update
    // does, does not write the defaults each time.
    if (defaults->selectedToolbarItemIdentifier() != selected)
        defaults->setSelectedToolbarItemIdentifier(selected);
}

// --- Containers and the loading view ------------------------------------------

void MainToolbarController::setCurrentWindowViewController(QObject *container)
{
    // Recorded even when the window has no central widget yet, since checkIfLoaded() uses it to
    // choose the area to cover.
    m_currentWindowViewController = container;
    QWidget *content = m_mainWindow ? m_mainWindow->centralWidget() : nullptr;
    if (!content)
        return;
    QWidget *view = viewOf(container);
    // Already in place: moving between two items of the same container ends here, so the container
    // is not taken out and put back and its parts keep their state.
    if (view && view->parentWidget() == content)
        return;
    const QList<QWidget *> subviews = content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Everything in the central widget goes, not only the other container. The views are detached,
    // not deleted, because the containers are used again. The list of children was taken
    // beforehand, as detaching changes it.
    for (QWidget *subview : subviews)
        detach(subview);
    if (!view)
        return;
    detach(view);
    // Gives the view its size when there is no grid layout; with one, the layout sets the geometry
    // itself from then on.
    view->setGeometry(content->rect());
    if (auto *layout = qobject_cast<QGridLayout *>(content->layout()))
        layout->addWidget(view, 0, 0);
    else
        view->setParent(content);
    // Needed each time, because detaching hides a view and a change of parent hides it too.
    view->show();
    checkIfLoaded();
}

void MainToolbarController::removeLoadingView()
{
    if (!m_loadingView)
        return;
    // The filter has to come off while the loading view still has its parent, since that is the
    // only record of which area was being watched.
    if (QWidget *area = m_loadingView->parentWidget())
        area->removeEventFilter(this);
    detach(m_loadingView);
}

// Puts the loading view where it belongs now, or takes it away. It stays away once the settings
// are restored, and also when the current container is not in the window. Calling it again changes
// nothing if all is in place, so it may follow every change of container.
void MainToolbarController::checkIfLoaded()
{
    if (m_didRestoreApplicationSettings || !m_loadingView) {
        removeLoadingView();
        return;
    }
    QWidget *containerView = viewOf(m_currentWindowViewController);
    if (!containerView || !containerView->parentWidget()) {
        removeLoadingView();
        return;
    }
    QWidget *area = nullptr;
    // In the search window only the right side is covered, so the search list stays visible; in
    // the full-width container the whole view is.
    if (m_currentWindowViewController == m_searchWindowViewController)
        area = m_searchWindowViewController->rightSideView();
    else if (m_currentWindowViewController == m_mainWindowViewController)
        area = m_mainWindowViewController->view();
    if (!area) {
        removeLoadingView();
        return;
    }
    // Moved only when the area differs. Removing it first also takes the event filter off the old
    // area; otherwise that area would go on sending its events here.
    if (m_loadingView->parentWidget() != area) {
        removeLoadingView();
        m_loadingView->setParent(area);
        area->installEventFilter(this);
    }
    m_loadingView->setGeometry(area->rect());
    // The area may have received other views since, and those would lie on top. Showing it is a
    // separate step, because detaching and a new parent both leave it hidden.
    m_loadingView->raise();
    m_loadingView->show();
}

// Watches the one area that carries the loading view, which is in no layout and would keep its old
// size when the window grows. The event is passed on, so the area still handles its own resizing.
bool MainToolbarController::eventFilter(QObject *watched, QEvent *event)
{
    // The loading view covers its working area whatever its size.
    if (event->type() == QEvent::Resize && m_loadingView && watched == m_loadingView->parentWidget())
        m_loadingView->setGeometry(m_loadingView->parentWidget()->rect());
    return MobileObject::eventFilter(watched, event);
}

// Takes the delegate's flag. A change back to false does not bring the loading view back by
// itself; that happens at the next checkIfLoaded(), for instance when the container changes.
void MainToolbarController::setDidRestoreApplicationSettings(bool restored)
{
    const bool changed = restored != m_didRestoreApplicationSettings;
    m_didRestoreApplicationSettings = restored;
    // Every value, new or not, takes the loading view away at once.
    removeLoadingView();
    if (changed)
        emit loadingChanged();
}

bool MainToolbarController::isLoading() const
{
    return isConnected() && !m_didRestoreApplicationSettings;
}

// The restored flag is asked first, so it decides the text whatever the connection says. With it
// false, a connection gives the loading text and no connection gives "notConnectedLabel".
QString MainToolbarController::loadingString() const
{
    if (m_didRestoreApplicationSettings)
        return catalogueText(QStringLiteral("connectedLabel"));
    if (isLoading())
        return catalogueText(QStringLiteral("loadingTruncatedLabel"));
    return catalogueText(QStringLiteral("notConnectedLabel"));
}

// --- Followed values ----------------------------------------------------------

void MainToolbarController::setIsConnected(bool value)
{
    // Compared before the base class stores the new value; afterwards the two would always be
    // equal and nobody would be told.
    const bool changed = value != isConnected();
    MobileObject::setIsConnected(value);
    if (!changed)
        return;
    emit loadingChanged();
    // Uses the update path to have the selected item shown and judged again once connected: a
    // count of 4 becomes 5, and the manager's next signal overwrites it with its own. When the
    // connection is lost, the count is stored and nothing is shown.
    setPermissionsUpdateCount(m_permissionsUpdateCount + 1);
}

void MainToolbarController::setPermissionsUpdateCount(qint64 count)
{
    // Not compared with the former count, as the call itself is the message. The whole action runs
    // again, so a permission just granted brings the screen up and one just withdrawn brings up
    // the refusal.
    m_permissionsUpdateCount = count;
    if (!isConnected() || !m_toolbar)
        return;
    // The selected item again, so that its gate is decided anew.
    const Item *item = itemForIdentifier(m_toolbar->selectedItemIdentifier());
    if (item && m_toolbar->isSelectable(item->identifier))
        (this->*item->action)(nullptr);
}

void MainToolbarController::setSelectedPersonContactViewType(quint64 type)
{
    // Ends the round trip: a header change saves its type to the defaults, the defaults signal a
    // change, and the same type arrives here and stops.
    if (type == m_selectedPersonContactViewType)
        return;
    m_selectedPersonContactViewType = type;
    updateContactInfoSwipingViewControllerToType(type);
}

// Restores the item the user chose last, at most once, when it arrives after the window was made.
// For example, with nothing saved the window starts on Patient Info; login then brings
// OfficeBillingItemIdentifier, which is shown, and later values are only remembered.
void MainToolbarController::setSelectedToolbarItemIdentifierPreference(const QString &identifier)
{
    if (identifier == m_selectedToolbarItemIdentifierPreference)
        return;
    m_selectedToolbarItemIdentifierPreference = identifier;
    if (m_didLoadSelectedToolbarItemIdentifierPreference || identifier.isEmpty())
        return;
    // A value equal to the selection is the echo of this window's own saving. It returns without
    // using up the single restore, so the user's real choice can still come.
    const QString selected = selectedToolbarItemIdentifier();
    if (selected.isEmpty() || selected == identifier)
        return;
    // Set before the item is shown, because showing it saves it, and the defaults may call back
    // here in the middle.
    m_didLoadSelectedToolbarItemIdentifierPreference = true;
    setSelectedToolbarItemIdentifier(identifier);
}

// Applies the first layout that arrives and only remembers the rest. An absent layout does not
// count as the first, and neither does one that arrives while there is no toolbar.
void MainToolbarController::setLastMainToolbarConfigurationPreference(
    const std::optional<QVariantMap> &configuration)
{
    if (configuration == m_lastMainToolbarConfigurationPreference)
        return;
    m_lastMainToolbarConfigurationPreference = configuration;
    if (m_didLoadToolbarConfigurationPreference || !configuration || !m_toolbar)
        return;
    m_didLoadToolbarConfigurationPreference = true;
    m_toolbar->setConfigurationFromDictionary(*configuration);
}

// --- The patient header --------------------------------------------------------

void MainToolbarController::updateContactInfoSwipingViewControllerToType(quint64 type)
{
    ContactInfoSwipingViewController *old = contactInfoSwipingViewController();
    // The same type keeps the header, with its page and connections, and saves nothing. The first
    // call finds no header and always goes on to make one.
    if (old && old->contactViewType() == type)
        return;
    // Noted now, because the answer decides at the end whether the new header takes the old one's
    // place in the window or waits for the next showInSearchWindow().
    const bool oldWasShown = old && old->view() && old->view()->parentWidget();
    if (old)
        old->stopBindings();

    // The saved type has 64 bits and the header's has 32, so it is limited before it is narrowed:
    // 4294967296 becomes 4294967295, while a plain cast would turn it into 0, a different type.
    auto *header = create<ContactInfoSwipingViewController>(this);
    // Types the header has no page for leave it without a page.
    header->setContactViewType(quint32(std::min<quint64>(type, std::numeric_limits<quint32>::max())));
    connect(header, &ContactInfoSwipingViewController::sizeActionButtonPressed, this,
            [this](ContactInfoSwipingViewController *sender) {
                contactInfoSwipingViewControllerDidPressSizeActionButton(sender);
            });

    // The height slot works on whichever header is registered, so a late report from the old one
    // would be applied to the new one. It is cut off before the new header takes over the key.
    QObject::disconnect(m_bestHeightConnection);
    addScreen(ContactInfoSwipingViewControllerKey, header);
    // Does nothing for the very first header, made before the list exists; createScreens() joins
    // them once the list is registered. For later headers this is the place where they are joined.
    connectHeaderToSearchList(header);
    m_bestHeightConnection = connect(header, &ContactInfoSwipingViewController::bestHeightChanged, this,
                                     &MainToolbarController::setContactInfoSwipingViewBestHeight);
    // The signal reports only changes, so the starting height is taken by hand. The new header is
    // not in the window yet, so this sizes the header's own view, and the container's height is
    // set below.
    setContactInfoSwipingViewBestHeight(header->bestHeight());

    if (oldWasShown && m_searchWindowViewController) {
        m_searchWindowViewController->replaceHeaderSubviewWith(header->view(), false);
        m_searchWindowViewController->setHeightOfHeaderViewTo(header->bestHeight());
    }
    // Not deleted at once, because this method may be running inside the old header's own button
    // signal, and control still has to return through that object.
    if (old)
        old->deleteLater();
    // Stored before it is saved, so that when the defaults signal the change, the setter finds the
    // same type and does not start over.
    m_selectedPersonContactViewType = type;
    if (KRUserDefaultsManager *defaults = m_userDefaultsManager)
        defaults->setSelectedPersonContactViewType(type);
}

// Joins a header and the search list, whichever of the two was made last, and passes the header's
// signals on as this controller's own. Listeners connect here and need not know that the header
// behind it has been exchanged.
void MainToolbarController::connectHeaderToSearchList(ContactInfoSwipingViewController *header)
{
    PersonSearchTableViewController *list = personSearchTableViewController();
    if (!header || !list)
        return;
    header->setPersonSearchTableViewController(list);
    connect(header, &ContactInfoSwipingViewController::currentPersonChanged, this,
            &MainToolbarController::currentPersonChanged);
    connect(header, &ContactInfoSwipingViewController::selectedSearchViewPersonCleared, this,
            &MainToolbarController::selectedSearchViewPersonCleared);
    // A new header starts on the list's choice, and its page's person is
    // the current one.
    header->setSelectedSearchViewPerson(list->selectedPerson());
    // Said outright, because the header reports only changes: without this, listeners could go on
    // with the person of the former header.
    emit currentPersonChanged(header->currentPerson());
}

void MainToolbarController::contactInfoSwipingViewControllerDidPressSizeActionButton(QObject *)
{
    ContactInfoSwipingViewController *header = contactInfoSwipingViewController();
    // Swaps between the two sizes. Any type other than the big one leads to the big one, so an
    // unusual saved type also gets out at the first press; without a header the big one is assumed
    // and the small one follows.
    const quint64 type =
        header ? header->contactViewType() : ContactInfoSwipingViewController::BigContactView;
    updateContactInfoSwipingViewControllerToType(type == ContactInfoSwipingViewController::BigContactView
                                                     ? ContactInfoSwipingViewController::SmallContactView
                                                     : ContactInfoSwipingViewController::BigContactView);
}

void MainToolbarController::setContactInfoSwipingViewBestHeight(double height)
{
    m_contactInfoSwipingViewBestHeight = height;
    ContactInfoSwipingViewController *header = contactInfoSwipingViewController();
    QWidget *view = header ? header->view() : nullptr;
    if (!view)
        return;
    // Inside the search window the container owns the header's place, so its height is changed
    // there. Otherwise the view is sized directly, with the fraction dropped, so 120.7 gives 120.
    if (m_searchWindowViewController && view->parentWidget() == m_searchWindowViewController->headerView())
        m_searchWindowViewController->setHeightOfHeaderViewTo(height);
    else
        view->setGeometry(view->x(), view->y(), view->width(), int(height));
}

// --- Texts ---------------------------------------------------------------------

void MainToolbarController::localizeTitles()
{
    if (!m_toolbar)
        return;
    // Sets the texts, and the badge pictures with them, at awakening and after each change of
    // language. Rows whose item the toolbar does not know are passed over.
    for (const Item &item : items()) {
        QAction *action = m_toolbar->item(item.identifier);
        if (!action)
            continue;
        action->setText(catalogueText(item.labelKey));
        m_toolbar->setPaletteLabel(item.identifier, catalogueText(item.paletteLabelKey));
        // The tool tip takes the palette's text, not the label already shown under the icon.
        action->setToolTip(catalogueText(item.paletteLabelKey));
        if (!item.badgeImageName.isEmpty()) {
            // Drawn for both kinds of screen, so that neither shows a scaled
            // copy.
            QIcon icon;
            // Each ratio adds its own pixmap and the icon picks the one that suits the screen. A
            // missing picture is left out, and if both are missing the action keeps the icon it
            // had.
            for (const qreal ratio : {1.0, 2.0}) {
                const QImage image = ImageResources::imageNamed(item.badgeImageName, ratio);
                if (!image.isNull())
                    icon.addPixmap(QPixmap::fromImage(ImageBadge::corvanBadgedFolderToolbarImage(image)));
            }
            if (!icon.isNull())
                action->setIcon(icon);
        }
    }
    // Separators, spaces and the other items of the toolbar's own have no row in the table, so the
    // loop above does not reach them.
    m_toolbar->localizeLayoutItems();
}

void MainToolbarController::setCurrentLanguageCode(const QString &languageCode)
{
    MobileObject::setCurrentLanguageCode(languageCode);
    localizeTitles();
    // The loading state has not changed, but loadingString() is taken from the catalogue, so
    // whoever shows it has to fetch it again.
    emit loadingChanged();
}

// --- The toolbar's lists --------------------------------------------------------

QStringList MainToolbarController::toolbarAllowedItemIdentifiers(const CustomizableToolbar *) const
{
    QStringList allowed {
        CustomizableToolbar::SeparatorItemIdentifier,     CustomizableToolbar::SpaceItemIdentifier,
        CustomizableToolbar::FlexibleSpaceItemIdentifier, CustomizableToolbar::ShowColorsItemIdentifier,
        CustomizableToolbar::ShowFontsItemIdentifier,     CustomizableToolbar::CustomizeToolbarItemIdentifier,
    };
    // Office Inventory is offered too, beside the other office summaries:
    // it is in no default set, so the palette is the one way to place the
    // item that opens the inventory screen.
    for (const Item &item : items()) {
        // Left out at its own place at the end of the table and added right after the statistics
        // item instead. The palette thus ends with statistics, inventory, files, mass mailer,
        // dictation and reminder, and the inventory item is listed once.
        if (item.identifier == OfficeInventoryItemIdentifier)
            continue;
        allowed.append(item.identifier);
        if (item.identifier == OfficeStatsChartItemIdentifier)
            allowed.append(OfficeInventoryItemIdentifier);
    }
    return allowed;
}

// The set used until the user arranges his own. The three insurance items and the inventory item
// are missing on purpose of this list alone: they remain in the allowed list and can be added from
// the palette. The flexible spaces at both ends keep the items in the middle.
QStringList MainToolbarController::toolbarDefaultItemIdentifiers(const CustomizableToolbar *) const
{
    const QString &flexible = CustomizableToolbar::FlexibleSpaceItemIdentifier;
    const QString &space = CustomizableToolbar::SpaceItemIdentifier;
    return {
        flexible,
        OfficeCalendarItemIdentifier,
        space,
        PatientInfoItemIdentifier,
        PatientQuoteItemIdentifier,
        PatientMediaItemIdentifier,
        PatientHistoryItemIdentifier,
        PatientBillingItemIdentifier,
        space,
        OfficeQuoteItemIdentifier,
        OfficeMediaItemIdentifier,
        OfficeBillingItemIdentifier,
        space,
        OfficeStatsChartItemIdentifier,
        OfficeFilesItemIdentifier,
        MassEmailSenderItemIdentifier,
        DictationItemIdentifier,
        ReminderItemIdentifier,
        flexible,
    };
}
