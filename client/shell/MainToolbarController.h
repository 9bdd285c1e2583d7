#pragma once

#include "shell/CustomizableToolbar.h"

#include "records/CorvanPatientTransaction.h"
#include "records/CorvanPerson.h"
#include "records/CorvanQuote.h"
#include "ui/MobileObject.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class BlobActivityTableViewController;
class KRPermissionsManager;
class KRTableViewController;
class KRUserDefaultsManager;
class MainWindowViewController;
class MobileViewController;
class ContactInfoSwipingViewController;
class PatientEventViewController;
class PatientMediaViewController;
class PersonInfoSummaryViewController;
class PersonSearchTableViewController;
class PropertyLink;
class QMainWindow;
class QWidget;
class SearchViewSplitViewController;
class SearchWindowViewController;

// The main window's toolbar delegate and the owner of the client's main
// screens. It makes every main screen once and keeps it under its name, and
// on each toolbar choice puts the right screens into the window: the
// patient screens, the calendar and mass e-mail go into the search window
// container (search list on the left, patient header above the screen), the
// office screens fill the window in the full-width container.
//
// Each item is guarded by one check of the permission model; a screen the
// user may not open is replaced by the no-permissions view, and the choice
// is shown again whenever the permission model announces an update or the
// connection comes up, so a grant or a withdrawal made on any workstation
// swaps the view without a click. The chosen item and the header type are
// kept in the user's preferences; the toolbar's layout is restored from
// them once per run (the application delegate writes it at quit).
//
// The application delegate (Globals::appDelegate(), or the one given) is
// used through its Qt properties and invokable methods:
//   bool didRestoreApplicationSettings (Q_PROPERTY with NOTIFY, sent on
//   every set, also of the same value: the first valid connection sets NO,
//   which takes the loading view away): followed;
//   showOfficeFilesPanel and showPreferencesPanel (Q_INVOKABLE or slots,
//   taking the sender as a QObject * or nothing): asked by the two panel
//   actions.
//
// Main thread only.
class MainToolbarController : public MobileObject, public CustomizableToolbarDelegate
{
    Q_OBJECT
    Q_PROPERTY(QString selectedToolbarItemIdentifier READ selectedToolbarItemIdentifier WRITE
                   setSelectedToolbarItemIdentifier NOTIFY selectedToolbarItemIdentifierChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString loadingString READ loadingString NOTIFY loadingChanged)

public:
    // The items' identifiers.
    static const QString OfficeCalendarItemIdentifier; // "OfficeCalendarItemIdentifier"
    static const QString PatientInfoItemIdentifier;
    static const QString PatientQuoteItemIdentifier;
    static const QString PatientMediaItemIdentifier;
    static const QString PatientHistoryItemIdentifier;
    static const QString PatientBillingItemIdentifier;
    static const QString PatientUSInsuranceItemIdentifier;
    static const QString OfficeQuoteItemIdentifier;
    static const QString OfficeMediaItemIdentifier;
    static const QString OfficeBillingItemIdentifier;
    static const QString OfficeUSInsuranceItemIdentifier;
    static const QString OfficeOHIPInsuranceItemIdentifier;
    static const QString OfficeStatsChartItemIdentifier;
    static const QString OfficeInventoryItemIdentifier;
    static const QString OfficeFilesItemIdentifier;
    static const QString MassEmailSenderItemIdentifier;
    static const QString DictationItemIdentifier;
    static const QString ReminderItemIdentifier;

    // Where an item's screen goes.
    enum class Placement {
        SearchWindowWithPatientHeader,
        SearchWindowWithoutHeader, // the header emptied
        FullWidth,
        OwnWindow, // Office Files: a window of its own, nothing in the main window
    };
    // One toolbar item: its texts' catalogue keys, its show action, the
    // permission tag that guards it (0: none) and the screen it shows.
    struct Item
    {
        QString identifier;
        QString labelKey;
        QString paletteLabelKey;
        void (MainToolbarController::*action)(QObject *sender);
        quint32 permissionTag;
        QString screenKey;
        Placement placement;
        // The image drawn over the folder icon; empty for the item's own.
        QString badgeImageName;
    };
    // Every item, in the order of the allowed list (Office Inventory last).
    static const QList<Item> &items();
    static const Item *itemForIdentifier(const QString &identifier);

    // The screens' names (keys of viewControllers()).
    static const QString ContactInfoSwipingViewControllerKey; // "ContactInfoSwipingViewController"
    static const QString PersonInfoSummaryViewControllerKey;
    static const QString PersonSearchTableViewControllerKey;
    static const QString PatientQuoteViewControllerKey;
    static const QString PatientMediaViewControllerKey;
    static const QString PatientBillingViewControllerKey;
    static const QString PatientUSInsuranceViewControllerKey;
    static const QString PatientEventViewControllerKey;
    static const QString OfficeCalendarViewControllerKey;
    static const QString OfficeQuoteViewControllerKey;
    static const QString OfficeMediaViewControllerKey;
    static const QString OfficeBillingViewControllerKey;
    static const QString OfficeUSInsuranceViewControllerKey;
    static const QString OfficeOHIPInsuranceViewControllerKey;
    static const QString OfficeStatsChartViewControllerKey;
    static const QString OfficeInventoryViewControllerKey;
    static const QString MassEmailSenderViewControllerKey;
    static const QString DictationViewControllerKey;
    static const QString ReminderViewControllerKey;
    // The screens' names in the order they are made.
    static const QStringList &screenKeys();

    // Made by the main window controller, which sets it up with its window,
    // toolbar and the two extra views (awakeFromNib).
    explicit MainToolbarController(QObject *parent = nullptr);
    ~MainToolbarController() override;

    // The application delegate followed (see the class comment); the
    // initialiser takes Globals::appDelegate().
    QObject *applicationDelegate() const { return m_applicationDelegate.data(); }
    void setApplicationDelegate(QObject *delegate);

    // The permission model and the preferences store followed: the shared
    // ones unless others were given before the set-up (tests).
    KRPermissionsManager *permissionsManager() const;
    void setPermissionsManager(KRPermissionsManager *manager);
    KRUserDefaultsManager *userDefaultsManager() const;
    void setUserDefaultsManager(KRUserDefaultsManager *manager);

    // The set-up after the window is built: containers, toolbar, screens,
    // Patient Info, the links to the permission model and the preferences,
    // the saved item and the saved layout. Once only.
    void awakeFromNib(QMainWindow *mainWindow, CustomizableToolbar *toolbar, QWidget *noPermissionsView,
                      QWidget *loadingView);

    CustomizableToolbar *toolbar() const { return m_toolbar.data(); }
    QMainWindow *mainWindow() const;
    QWidget *noPermissionsView() const;
    QWidget *loadingView() const;
    QAction *patientUSInsuranceItem() const;
    QAction *officeUSInsuranceItem() const;
    SearchWindowViewController *searchWindowViewController() const { return m_searchWindowViewController; }
    MainWindowViewController *mainWindowViewController() const { return m_mainWindowViewController; }
    // The container now in the window (one of the two); null before the
    // first choice.
    QObject *currentWindowViewController() const { return m_currentWindowViewController.data(); }
    void setCurrentWindowViewController(QObject *container);
    // The main screens by name; each made once and owned here.
    const QHash<QString, MobileViewController *> &viewControllers() const { return m_viewControllers; }
    MobileViewController *viewController(const QString &key) const { return m_viewControllers.value(key); }

    // The screens other parts of the client reach.
    PersonSearchTableViewController *personSearchTableViewController() const;
    // The search pane: the search list above the list of this
    // workstation's file transfers, which the list's switch opens and closes.
    SearchViewSplitViewController *searchViewSplitViewController() const
    {
        return m_searchViewSplitViewController;
    }
    BlobActivityTableViewController *blobActivityTableViewController() const
    {
        return m_blobActivityTableViewController;
    }
    MobileViewController *patientQuoteViewController() const;
    MobileViewController *patientBillingViewController() const;
    MobileViewController *patientUSInsuranceViewController() const;
    PatientEventViewController *patientEventViewController() const;
    PatientMediaViewController *patientMediaViewController() const;
    PatientMediaViewController *officeMediaViewController() const;
    // The chart summary, Patient Info's screen.
    PersonInfoSummaryViewController *personInfoSummaryViewController() const;
    MobileViewController *dictationViewController() const;
    MobileViewController *reminderViewController() const;
    MobileViewController *calendarViewController() const;
    // The patient header: pages of the persons chosen in the search list.
    ContactInfoSwipingViewController *contactInfoSwipingViewController() const;

    // The show actions: each selects its item, saves it, runs the permission
    // gate and, when the gate lets it through, puts its screens in place.
    void showOfficeCalendarView(QObject *sender = nullptr);
    void showPatientInfoView(QObject *sender = nullptr);
    void showPatientQuoteView(QObject *sender = nullptr);
    // The patient's quote tab with the quote selected.
    void showQuoteOfPatient(const CorvanQuote &quote);
    // The patient's ledger with the transaction selected.
    void showTransactionOfPatient(const CorvanPatientTransaction &transaction);
    void showPatientMediaView(QObject *sender = nullptr);
    void showPatientHistoryView(QObject *sender = nullptr);
    void showPatientBillingView(QObject *sender = nullptr);
    void showPatientUSInsuranceView(QObject *sender = nullptr);
    void showOfficeQuoteView(QObject *sender = nullptr);
    void showOfficeMediaView(QObject *sender = nullptr);
    void showOfficeBillingView(QObject *sender = nullptr);
    void showOfficeUSInsuranceView(QObject *sender = nullptr);
    void showOfficeOHIPInsuranceView(QObject *sender = nullptr);
    void showOfficeStatsChartView(QObject *sender = nullptr);
    void showOfficeInventoryView(QObject *sender = nullptr);
    void showMassEmailSenderView(QObject *sender = nullptr);
    void showDictationView(QObject *sender = nullptr);
    void showReminderView(QObject *sender = nullptr);
    // Opens the office files window (selects nothing, changes nothing in the
    // window) and the preferences window on its staff pane.
    void showOfficeFilesPanel(QObject *sender = nullptr);
    void showPreferencesPanel(QObject *sender = nullptr);

    // The toolbar's selected item; empty when none.
    QString selectedToolbarItemIdentifier() const;
    // Runs the action of the item with that identifier; null, empty and
    // unknown identifiers change nothing.
    void setSelectedToolbarItemIdentifier(const QString &identifier);

    // The permission gate: YES when the no-permissions view has been shown
    // for the selected item.
    bool showNoPermissionsViewForCurrentIdentifierIfNeeded();
    // Stores the selected identifier as the user's preference when it
    // differs from the stored one.
    void saveSelectedToolbarIdentifierToDefaults();
    // Re-creates the patient header for that type (0 big, 1 small) when
    // needed and saves the type.
    void updateContactInfoSwipingViewControllerToType(quint64 type);
    // The patient header's size button: 0 gives 1, anything else 0.
    void contactInfoSwipingViewControllerDidPressSizeActionButton(QObject *header);
    // Sets the items' labels and images in the current language.
    void localizeTitles();
    // Places or removes the loading view.
    void checkIfLoaded();

    // CustomizableToolbarDelegate
    QStringList toolbarAllowedItemIdentifiers(const CustomizableToolbar *toolbar) const override;
    QStringList toolbarDefaultItemIdentifiers(const CustomizableToolbar *toolbar) const override;

    // The followed values (see the properties of the same names).
    double contactInfoSwipingViewBestHeight() const { return m_contactInfoSwipingViewBestHeight; }
    void setContactInfoSwipingViewBestHeight(double height);
    qint64 permissionsUpdateCount() const { return m_permissionsUpdateCount; }
    void setPermissionsUpdateCount(qint64 count);
    bool didRestoreApplicationSettings() const { return m_didRestoreApplicationSettings; }
    void setDidRestoreApplicationSettings(bool restored);
    quint64 selectedPersonContactViewType() const { return m_selectedPersonContactViewType; }
    void setSelectedPersonContactViewType(quint64 type);
    const QString &selectedToolbarItemIdentifierPreference() const
    {
        return m_selectedToolbarItemIdentifierPreference;
    }
    void setSelectedToolbarItemIdentifierPreference(const QString &identifier);
    bool didLoadSelectedToolbarItemIdentifierPreference() const
    {
        return m_didLoadSelectedToolbarItemIdentifierPreference;
    }
    const std::optional<QVariantMap> &lastMainToolbarConfigurationPreference() const
    {
        return m_lastMainToolbarConfigurationPreference;
    }
    void setLastMainToolbarConfigurationPreference(const std::optional<QVariantMap> &configuration);
    bool didLoadToolbarConfigurationPreference() const { return m_didLoadToolbarConfigurationPreference; }

    bool isLoading() const;
    QString loadingString() const;

    void setIsConnected(bool value) override;
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void selectedToolbarItemIdentifierChanged(const QString &identifier);
    void loadingChanged();
    // The first showing of the dictation screen in a run asks its editor for
    // the autosave notice (sent also when the screen has no editor yet).
    void transcriptionsAutosavedAlertRequested();
    // The patient header's page shows another person (none for the empty
    // page): the application's current person follows it.
    void currentPersonChanged(const std::optional<CorvanPerson> &person);
    // The user paged back to the empty page: no person is selected.
    void selectedSearchViewPersonCleared();

private:
    // The steps of a show action for an item of the search window or the
    // full-width container.
    // The steps of every show action: select, save, gate, place; whether
    // the screen was placed.
    bool showItem(const QString &identifier);
    bool beginShowing(const QString &identifier);
    void showInSearchWindow(const QString &mainKey, bool withPatientHeader);
    void showFullWidth(const QString &mainKey);
    QWidget *screenView(const QString &key) const;
    void createScreens();
    void addScreen(const QString &key, MobileViewController *controller);
    // The header pages through the search list's choices and selects its
    // page's person there.
    void connectHeaderToSearchList(ContactInfoSwipingViewController *header);
    // Makes the patient the chart's: selected in the search list when his
    // row is there, and the header's page in any case.
    void showPatientChart(const std::optional<qint32> &patientID);
    // Selects the row alone in the list, now or when the list's query first
    // brings it.
    void selectRowOnceListed(KRTableViewController *list, qint64 rowID);
    void removeLoadingView();
    // The delegate's method, at once on the main thread, queued elsewhere.
    void askApplicationDelegate(const char *method, QObject *sender);

    QPointer<QObject> m_applicationDelegate;
    QPointer<PropertyLink> m_applicationDelegateLink;
    QPointer<KRPermissionsManager> m_permissionsManager;
    QPointer<KRUserDefaultsManager> m_userDefaultsManager;
    QPointer<QMainWindow> m_mainWindow;
    QPointer<CustomizableToolbar> m_toolbar;
    QPointer<QWidget> m_noPermissionsView;
    QPointer<QWidget> m_loadingView;
    SearchWindowViewController *m_searchWindowViewController = nullptr;
    MainWindowViewController *m_mainWindowViewController = nullptr;
    SearchViewSplitViewController *m_searchViewSplitViewController = nullptr;
    BlobActivityTableViewController *m_blobActivityTableViewController = nullptr;
    QPointer<QObject> m_currentWindowViewController;
    QHash<QString, MobileViewController *> m_viewControllers;
    QMetaObject::Connection m_bestHeightConnection;
    QList<QMetaObject::Connection> m_sourceConnections;
    double m_contactInfoSwipingViewBestHeight = 0;
    qint64 m_permissionsUpdateCount = 0;
    bool m_didRestoreApplicationSettings = false;
    quint64 m_selectedPersonContactViewType = 0;
    QString m_selectedToolbarItemIdentifierPreference;
    bool m_didLoadSelectedToolbarItemIdentifierPreference = false;
    std::optional<QVariantMap> m_lastMainToolbarConfigurationPreference;
    bool m_didLoadToolbarConfigurationPreference = false;
    bool m_transcriptionsAutosavedAlertAlreadyShown = false;
    bool m_didAwake = false;
};
