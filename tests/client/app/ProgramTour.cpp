// A tour of the whole program as staff use it: the real application
// delegate, main window, menus and toolbar, logged in through the login
// sheet to a database holding the sample practice, and then only the
// interface (toolbar items, menu commands, buttons, keys, clicks) to open
// every screen and the panels they open. Every window visited is checked
// for content, pictured in both palettes (tour-NN-<what>, in visiting
// order), and closed again; a Qt warning of layouts, bindings, connections
// or painters, an alert or a beep nobody expected or a window left behind
// fails the tour.

#include "SamplePractice.h"

#include "CountingBeeper.h"
#include "DarkPalette.h"
#include "PopUpMenus.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "SharedServices.h"
#include "TestDatabase.h"

#include "access/CorvanPracticeDataResult.h"
#include "access/CorvanQueries.h"
#include "billing/screens/BillingAdjustmentEntryPanelController.h"
#include "billing/screens/BillingChargeEditorPanelController.h"
#include "billing/screens/BillingChargeEditorPopoverController.h"
#include "billing/screens/BillingChargeEditorViewController.h"
#include "billing/screens/BillingChargeEntryPanelController.h"
#include "billing/screens/BillingChargeEntryTableViewController.h"
#include "billing/screens/BillingPaymentEntryPanelController.h"
#include "billing/screens/OfficeBillingTableViewController.h"
#include "billing/screens/OfficeBillingViewController.h"
#include "billing/screens/OfficeInventoryViewController.h"
#include "billing/screens/OfficeQuoteViewController.h"
#include "billing/screens/PatientBillingTableViewController.h"
#include "billing/screens/PatientBillingViewController.h"
#include "billing/screens/PatientTransactionTableViewController.h"
#include "billing/screens/ProductReimbursementPanelController.h"
#include "billing/screens/TransactionAttachmentViewController.h"
#include "billing/stats/BarChartViewController.h"
#include "billing/stats/OfficeStatsChartViewController.h"
#include "billing/stats/OfficeStatsSearchTableViewController.h"
#include "billing/stats/PieChartViewController.h"
#include "blobs/BlobManager.h"
#include "calendar/AppointmentRepeatPanelController.h"
#include "calendar/AppointmentRepeatTableViewController.h"
#include "calendar/GridContentView.h"
#include "calendar/GridObject.h"
#include "calendar/GridView.h"
#include "calendar/GridViewController.h"
#include "calendar/LocationListView.h"
#include "calendar/MonthViewController.h"
#include "calendar/OfficeCalendarViewController.h"
#include "calendar/StaffHolidayTableViewController.h"
#include "catalogue/DiagnosisEditorPopoverController.h"
#include "catalogue/DiagnosisEditorViewController.h"
#include "catalogue/DiagnosisMergePanelController.h"
#include "catalogue/DiagnosisPanelController.h"
#include "catalogue/DiagnosisTableViewController.h"
#include "catalogue/InventoryTableViewController.h"
#include "catalogue/LocalizedDiagnosisNamePanelController.h"
#include "catalogue/LocalizedDiagnosisNameTableViewController.h"
#include "catalogue/LocalizedProductNamePanelController.h"
#include "catalogue/LocalizedProductNameTableViewController.h"
#include "catalogue/PriceListBrowserPickerViewController.h"
#include "catalogue/PriceListBrowserViewController.h"
#include "catalogue/PriceListItemInsertPanelController.h"
#include "catalogue/PriceListItemInsertPopoverController.h"
#include "catalogue/PriceListItemInsertViewController.h"
#include "catalogue/PriceListItemPackageSummaryTableViewController.h"
#include "catalogue/PriceListItemPickerPopoverController.h"
#include "catalogue/PriceListItemTableCellView.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListPackageBrowserPickerViewController.h"
#include "catalogue/PriceListPackageBrowserViewController.h"
#include "catalogue/PriceListPackageEditorPopoverController.h"
#include "catalogue/PriceListPackageEditorViewController.h"
#include "catalogue/PriceListPackageGroupEditorViewController.h"
#include "catalogue/PriceListPackageGroupInsertPanelController.h"
#include "catalogue/PriceListPackageGroupPickerPopoverController.h"
#include "catalogue/PriceListPackageGroupPickerViewController.h"
#include "catalogue/PriceListPackageGroupPrintSelectorPanelController.h"
#include "catalogue/PriceListPackageGroupTableViewController.h"
#include "catalogue/PriceListPackageInsertPanelController.h"
#include "catalogue/PriceListPackageItemEditorPopoverController.h"
#include "catalogue/PriceListPackageItemEditorViewController.h"
#include "catalogue/PriceListPackageItemTableViewController.h"
#include "catalogue/PriceListPackagePanelController.h"
#include "catalogue/PriceListPackagePickerPopoverController.h"
#include "catalogue/PriceListPackageTableViewController.h"
#include "catalogue/PriceListPanelController.h"
#include "catalogue/PriceListPickerViewController.h"
#include "catalogue/PriceListTableViewController.h"
#include "catalogue/ProductEditorPopoverController.h"
#include "catalogue/ProductEditorViewController.h"
#include "catalogue/ProductMergePanelController.h"
#include "catalogue/ProductPanelController.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "catalogue/ProductPickerViewController.h"
#include "catalogue/ProductPriceListItemSummaryTableViewController.h"
#include "catalogue/ProductTableCellView.h"
#include "catalogue/ProductTableViewController.h"
#include "chart/PatientEventHistoryDocuments.h"
#include "chart/PatientEventTableViewController.h"
#include "chart/PatientEventViewController.h"
#include "chart/PrintPanelPresenter.h"
#include "contacts/ContactBrowserViewController.h"
#include "contacts/ContactEditorViewController.h"
#include "contacts/ContactImageView.h"
#include "contacts/ContactInfoSwipingViewController.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/ContactListTableViewController.h"
#include "contacts/ContactPanelController.h"
#include "contacts/ContactPhoneEditorViewController.h"
#include "contacts/KRPersonViewController.h"
#include "contacts/KRPersonViewPanelController.h"
#include "contacts/PersonSearchTableViewController.h"
#include "contacts/SearchViewSplitViewController.h"
#include "database/QDTypedQuery.h"
#include "insurance/InsuranceClaimAttachmentViewController.h"
#include "insurance/InsuranceClaimEntryPanelController.h"
#include "insurance/InsuranceCompanyStaffPanelController.h"
#include "insurance/InsuranceCompanyStaffTableViewController.h"
#include "insurance/InsuranceCompanyStaffViewController.h"
#include "insurance/OfficeOHIPInsuranceViewController.h"
#ifdef CORVAN_WEB_ENGINE
#include "LocalWebEngine.h"
#include "insurance/InsuranceWebEngineView.h"
#endif
#include "insurance/OfficeUSInsuranceViewController.h"
#include "insurance/PatientUSInsuranceViewController.h"
#include "insurance/USInsuranceBatchTableViewController.h"
#include "insurance/USInsuranceChargeSummaryTableViewController.h"
#include "insurance/USInsuranceClaimTableViewController.h"
#include "insurance/USInsuranceClaimTableViewController_DataObject.h"
#include "insurance/USInsuranceClaimThumbnailTableViewController.h"
#include "media/KRMetablobManager.h"
#include "media/MediaPreferences.h"
#include "media/MetablobDataObject.h"
#include "media/OpenPanelPresenter.h"
#include "mediabrowser/FullScreenImageLayoutPanelController.h"
#include "mediabrowser/ImageEditorPanelController.h"
#include "mediabrowser/ImageEditorPopoverController.h"
#include "mediabrowser/ImageEditorViewController.h"
#include "mediabrowser/ImagePageLayoutViewController.h"
#include "mediabrowser/KRImageEditorView.h"
#include "mediabrowser/MediaGroupOutlineViewController.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/PDFEditorPanelController.h"
#include "mediabrowser/PatientMediaViewController.h"
#include "officefiles/OfficeFilesBrowserViewController.h"
#include "officefiles/OfficeFilesNavigationPanelController.h"
#include "officefiles/OfficeFilesNavigationViewController.h"
#include "officefiles/OfficeFilesPanelController.h"
#include "officefiles/OfficeFilesTableViewController.h"
#include "officefiles/TemplateDownloadPickerPanelController.h"
#include "officefiles/TemplatePrintout.h"
#include "platform/ClockChangeMonitor.h"
#include "platform/ReachabilityMonitor.h"
#include "platform/SleepMonitor.h"
#include "quotes/OfficeQuoteTableViewController.h"
#include "quotes/PatientQuoteTableViewController.h"
#include "quotes/PatientQuoteViewController.h"
#include "quotes/QuoteAttachmentViewController.h"
#include "quotes/QuoteChargeEntryTableViewController.h"
#include "quotes/QuoteChargePanelController.h"
#include "quotes/QuoteChargeSummaryTableViewController.h"
#include "quotes/QuoteChargeTableViewController.h"
#include "quotes/QuoteEntryPanelController.h"
#include "quotes/QuoteTableCellView.h"
#include "quotes/QuoteThumbnailTableViewController.h"
#include "records/CorvanPracticeData.h"
#include "scheduling/AppointmentListSummaryPanelController.h"
#include "scheduling/AppointmentListSummaryTableViewController.h"
#include "scheduling/AppointmentRecallEditorPopoverController.h"
#include "scheduling/AppointmentRecallEditorViewController.h"
#include "scheduling/AppointmentRecallListTableViewController.h"
#include "scheduling/CalendarSettingsPanelController.h"
#include "scheduling/ReminderTableViewController.h"
#include "scheduling/ReminderViewController.h"
#include "scheduling/ScheduleDateInfoViewController.h"
#include "shell/ApplicationTermination.h"
#include "shell/CorvanAppDelegate.h"
#include "shell/CorvanVersions.h"
#include "shell/CustomizableToolbar.h"
#include "shell/DemoController.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRServicesManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/LoginManager.h"
#include "shell/LoginPanelController.h"
#include "shell/MainMenu.h"
#include "shell/MainToolbarController.h"
#include "shell/NewStaffPanelController.h"
#include "shell/OfficeQuoteListAdapter.h"
#include "shell/UnbuiltScreenViewController.h"
#include "shell/UpdateManager.h"
#include "shell/UpdateServices.h"
#include "shortcuts/ShortcutBrowserViewController.h"
#include "shortcuts/ShortcutGroupPickerPopoverController.h"
#include "shortcuts/ShortcutPanelController.h"
#include "shortcuts/ShortcutTableViewController.h"
#include "shortcuts/ShortcutTextView.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/DataLayerSource.h"
#include "ui/MessageBoxAlertPresenter.h"
#include "uicontrols/Globals.h"
#include "uicontrols/KRPopUpButton.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KROutlineView.h"
#include "uilists/KRTableView.h"
#include "uilists/SavePanelPresenter.h"
#include "uipreview/PreviewPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QMutex>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

using C = MainToolbarController;

// The toolbar items whose screens are not built yet: the tour leaves them
// out; an item that still shows the placeholder and is not named here fails
// the tour, and so does one named here that shows a real screen (it belongs
// in the tour then).
const QStringList &screensNotBuiltYet()
{
    static const QStringList items {};
    return items;
}

// What Qt reports while the tour runs: warnings of layouts, bindings,
// connections and painters fail it.
QMutex warningsLock;
QStringList capturedWarnings;
QtMessageHandler previousHandler = nullptr;

void captureWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const QRegularExpression failing(
        QStringLiteral("QLayout|layout|QObject::connect|binding|Binding|QPainter|QWidget::repaint|"
                       "QProperty|paint device|No such signal|No such slot"));
    if (type == QtWarningMsg && failing.match(message).hasMatch()) {
        QMutexLocker locker(&warningsLock);
        capturedWarnings << message;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

QStringList takeWarnings()
{
    QMutexLocker locker(&warningsLock);
    return std::exchange(capturedWarnings, {});
}

// Answers the file choosers: the import takes one picture of the tour's own,
// the exports write into the tour's folder.
class TourOpenPanel : public OpenPanelPresenter
{
public:
    QStringList runModal(const Request &, QWidget *) override
    {
        ++requests;
        return files;
    }
    QStringList files;
    int requests = 0;
};

class TourSavePanel : public SavePanelPresenter
{
public:
    QString runModal(const Request &, QWidget *) override
    {
        ++requests;
        return QDir(folder).filePath(QStringLiteral("export-%1.csv").arg(requests));
    }
    QString folder;
    int requests = 0;
};

QString settingsOrganization()
{
    return QStringLiteral("Corvan");
}

QList<QWidget *> shownWindows()
{
    QList<QWidget *> windows;
    for (QWidget *each : QApplication::topLevelWidgets()) {
        if (each->isVisible() && each->isWindow()
            && !(each->windowType() == Qt::Popup || each->windowType() == Qt::ToolTip))
            windows << each;
    }
    return windows;
}

// How much of the window shows something besides its buttons: the share of
// its picture, push and tool buttons blanked out, that differs from its bare background
// (text, fields, lists, pictures). A window with nothing but its buttons
// stays at nothing.
double inkShare(QWidget *window)
{
    QImage picture = window->grab().toImage();
    if (picture.isNull())
        return 0;
    const QColor background = window->palette().color(QPalette::Window);
    {
        QPainter painter(&picture);
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (button->isVisible()
                && (qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)))
                painter.fillRect(QRect(button->mapTo(window, QPoint(0, 0)), button->size()), background);
        }
    }
    qsizetype inked = 0;
    qsizetype sampled = 0;
    for (int y = 0; y < picture.height(); y += 2) {
        for (int x = 0; x < picture.width(); x += 2) {
            const QColor color = picture.pixelColor(x, y);
            ++sampled;
            inked += std::abs(color.red() - background.red()) + std::abs(color.green() - background.green())
                         + std::abs(color.blue() - background.blue())
                     > 24;
        }
    }
    return sampled ? double(inked) / double(sampled) : 0;
}

// The labels and buttons of the window that show a text's key in place of
// its words (one titled before its window knew its language, say).
QStringList textsShowingTheirKey(QWidget *window)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    QStringList found;
    if (!strings)
        return found;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        QString shown;
        if (auto *label = qobject_cast<QLabel *>(widget))
            shown = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            shown = button->text();
        shown = shown.trimmed();
        if (shown.endsWith(QLatin1Char(':')))
            shown.chop(1);
        if (!widget->isVisible() || shown.isEmpty() || shown.contains(QLatin1Char(' ')))
            continue;
        if (strings->localizedStringForProperty(shown, QStringLiteral("en")) != shown)
            found << shown;
    }
    return found;
}

// The buttons of the window too narrow for their title (and picture),
// which cuts the title.
QStringList clippedButtons(QWidget *window)
{
    QStringList cut;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || button->text().isEmpty()
            || !(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)))
            continue;
        // A tool button shows its picture beside its title, above it, or
        // alone.
        bool pictureBeside = !button->icon().isNull();
        if (const auto *tool = qobject_cast<QToolButton *>(button); tool && pictureBeside) {
            if (tool->toolButtonStyle() != Qt::ToolButtonTextBesideIcon
                && tool->toolButtonStyle() != Qt::ToolButtonTextUnderIcon)
                continue;
            pictureBeside = tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
        }
        const QString title = QString(button->text()).remove(QLatin1Char('&'));
        int needed = button->fontMetrics().horizontalAdvance(title) + 8;
        if (pictureBeside)
            needed += button->iconSize().width();
        if (button->width() < needed)
            cut << QStringLiteral("\"%1\" %2 < %3").arg(title).arg(button->width()).arg(needed);
    }
    return cut;
}

QString describe(const QList<QWidget *> &windows)
{
    QStringList names;
    for (QWidget *each : windows)
        names << QStringLiteral("%1 \"%2\"")
                     .arg(QLatin1String(each->metaObject()->className()), each->windowTitle());
    return names.join(QStringLiteral(", "));
}

QAbstractButton *buttonTitled(QWidget *root, const QString &pattern)
{
    const QRegularExpression title(pattern, QRegularExpression::CaseInsensitiveOption);
    for (QAbstractButton *each : root->findChildren<QAbstractButton *>()) {
        if (each->isVisible() && each->isEnabled()
            && title.match(each->text().remove(QLatin1Char('&'))).hasMatch())
            return each;
    }
    return nullptr;
}

class ProgramTour : public ::testing::Test
{
protected:
    static constexpr char SamplePassword[] = "Tour-Sample-7";

    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("cache"))));
        QSettings updates(settingsOrganization(), QStringLiteral("Updates"));
        for (const QString &key : {UpdateSettings::applicationFeedKey, UpdateSettings::sampleDataFeedKey,
                                   UpdateSettings::releaseServiceKey})
            updates.setValue(key, QStringLiteral("http://127.0.0.1:9/"));
        updates.sync();
        DemoController::setDemoDBPath(QString());

        ASSERT_TRUE(m_database.isValid()) << qPrintable(m_database.errorMessage());
        m_sampleUser = QStringLiteral("tour_%1").arg(QCoreApplication::applicationPid());
        ASSERT_NO_FATAL_FAILURE(fillSamplePractice());

        previousHandler = qInstallMessageHandler(captureWarnings);
        takeWarnings();
        m_openPanel.files = {QStringLiteral(CORVAN_TOUR_PICTURE)};
        m_savePanel.folder = m_home.path();
        OpenPanelPresenter::setShared(&m_openPanel);
        SavePanelPresenter::setShared(&m_savePanel);
    }

    void TearDown() override
    {
        ApplicationTermination::setHandler(nullptr);
        m_delegate.reset();
        discardSharedInstances();
        m_alerts.reset();
        m_manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OpenPanelPresenter::setShared(nullptr);
        SavePanelPresenter::setShared(nullptr);
        qInstallMessageHandler(previousHandler);
        // The logins are the server's, not the database's: the sample one
        // and the staff member the tour adds go with the tour.
        for (const QString &login : {newStaffUser(), m_sampleUser}) {
            m_database.exec(QStringLiteral("DROP OWNED BY %1").arg(login));
            CorvanTest::Connection server = m_database.server().connect(QStringLiteral("postgres"));
            if (server)
                PQclear(
                    PQexec(server.get(), qPrintable(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login))));
        }
    }

    // The login of the staff member the tour makes in the Staff pane.
    QString newStaffUser() const { return m_sampleUser + QStringLiteral("_new"); }

    // The sample practice, as the sample-data mode shows it, made through
    // the data layer on this test's database; its front-desk login holds
    // the administrator's permission, which grants every other.
    void fillSamplePractice()
    {
        CorvanQueries queries;
        queries.startConnectionToHost(m_database.server().hostAndPort(), m_database.name(),
                                      m_database.server().user, QString(), 1);
        ASSERT_TRUE(CorvanTest::waitFor(
            [&] { return queries.connectionStatus() != QDQueryManager::Connecting; }, 30000));
        ASSERT_EQ(queries.connectionStatus(), QDQueryManager::Connected);
        ASSERT_TRUE(queries.updateTableDescriptions());
        QDError error;
        const auto practice = queries.typedAllPracticeDataRows().execute(&error);
        ASSERT_TRUE(practice && !practice->isEmpty()) << qPrintable(error.description());
        const CorvanPracticeData record = practice->first()->practiceData().value_or(CorvanPracticeData());
        BlobManager blobs;
        blobs.setCacheIdentifier(QStringLiteral("ProgramTour"), record.installationUUID.value_or(QString()),
                                 record.databaseUUID.value_or(QString()));
        SamplePracticeOptions options;
        options.patients = 40;
        options.days = 6;
        options.documents = 6;
        options.seed = 7;
        options.today = QDate::currentDate();
        options.sampleUserName = m_sampleUser;
        options.samplePassword = QLatin1String(SamplePassword);
        options.applicationVersion = CorvanVersions::clientVersion();
        SamplePractice sample(queries, blobs, queries.availableSession(), options);
        QString problem;
        const bool filled = sample.fill(&problem);
        blobs.reset();
        queries.reset();
        ASSERT_TRUE(filled) << qPrintable(problem);
        // An installed practice has an installation of its own, as the
        // server utility gives it.
        ASSERT_TRUE(m_database.exec(QStringLiteral("UPDATE practice_data SET installation_uuid = "
                                                   "upper(gen_random_uuid()::text)")));
        // The catalogue's and the calendar's visits make the price lists,
        // packages, recalls and reminders they show, and count on finding
        // only those.
        ASSERT_TRUE(m_database.exec(
            QStringLiteral("DELETE FROM price_list_package_item; DELETE FROM price_list_package; "
                           "DELETE FROM price_list_package_group; DELETE FROM price_list_item; "
                           "DELETE FROM price_list; DELETE FROM appointment_recall; DELETE FROM reminder")));
    }

    // The program as main() starts it, with the login manager told that
    // every host is reachable, and the server's socket as the saved server:
    // the sample login then needs no TLS, as in the sample-data mode.
    void launch()
    {
        LoginManager::Platform platform;
        platform.makeReachabilityMonitor = [](const QString &host, quint16 port) {
            auto *monitor = new ReachabilityMonitor(host, port);
            monitor->setManual(true);
            monitor->setStatus({true, false, false});
            return monitor;
        };
        platform.sleepMonitor = new SleepMonitor;
        platform.clockChangeMonitor = new ClockChangeMonitor;
        platform.developerMarkerPath = m_home.filePath(QStringLiteral("developer"));
        m_manager = std::make_unique<LoginManager>(std::move(platform));
        m_manager->setConnectionAttemptTimeout(10000);
        m_manager->setDatabaseName(m_database.name());
        DataLayerSource::setSharedInstance(m_manager.get());
        KRUserDefaultsManager::sharedInstance()->setLoginManager(m_manager.get());
        KRPermissionsManager::sharedInstance()->setLoginManager(m_manager.get());
        Globals::sharedInstance().setLoginManager(m_manager.get());
        UpdateManager::sharedInstance().setLoginManager(m_manager.get());
        // Each visit starts the program anew, in a process an earlier visit
        // may have run: the services it left behind follow this login.
        followTestSource(*m_manager);
        UpdateManager::sharedInstance().setQuitHandler([] {});
        ApplicationTermination::setHandler([] {});

        const QString socketFolder =
            m_database.scalar(QStringLiteral("SHOW unix_socket_directories")).section(QLatin1Char(','), 0, 0);
        ASSERT_FALSE(socketFolder.isEmpty());
        const QString server =
            socketFolder.trimmed() + QLatin1Char(':') + QString::number(m_database.server().port);
        QSettings defaults(settingsOrganization(), settingsOrganization());
        defaults.setValue(QStringLiteral("Servers"), QVariantList {QVariantMap {{"address", server}}});
        defaults.setValue(QStringLiteral("SelectedServerName"), server);
        defaults.sync();

        m_alerts = std::make_unique<ScriptedAlertPresenter>();
#ifdef CORVAN_WEB_ENGINE
        // As the program does before its delegate starts.
        InsuranceWebEngineView::install();
#endif
        m_delegate = std::make_unique<CorvanAppDelegate>(m_manager.get());
        m_delegate->install();
        m_delegate->setURLOpener([](const QUrl &) { return true; });
        m_delegate->applicationDidFinishLaunching();
    }

    // Fills in the login sheet and sends it (by its button, or by Return in
    // the password field), then waits for the main window to be ready.
    void logIn(bool byKeyboard)
    {
        ASSERT_TRUE(m_delegate->loginPanelIsShown());
        LoginPanelController *sheet = m_delegate->loginPanelController();
        sheet->usernameField()->clear();
        QTest::keyClicks(sheet->usernameField(), m_sampleUser);
        sheet->passwordField()->clear();
        QTest::keyClicks(sheet->passwordField(), QLatin1String(SamplePassword));
        CORVAN_TRY_VERIFY(sheet->connectButton()->isEnabled());
        if (byKeyboard)
            QTest::keyClick(sheet->passwordField(), Qt::Key_Return);
        else
            QTest::mouseClick(sheet->connectButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(m_manager->hasValidConnection(), 30000);
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(m_delegate->didRestoreApplicationSettings(), 20000);
        CORVAN_TRY_VERIFY(!m_delegate->loginPanelIsShown());
        CORVAN_TRY_VERIFY(!toolbar()->isLoading());
    }

    QMainWindow *mainWindow() const
    {
        return qobject_cast<QMainWindow *>(m_delegate->mainWindow());
    }
    MainToolbarController *toolbar() const
    {
        return m_delegate->toolbarController();
    }
    QAction *menuItem(const char *outlet) const
    {
        return m_delegate->mainMenu()->item(QLatin1String(outlet));
    }
    // Chooses the menu item as a person does: its menu opens (its items take
    // their states), then the item, which must be enabled.
    void choose(const char *outlet)
    {
        const QString name = QLatin1String(outlet);
        QMenu *menu =
            m_delegate->mainMenu()->menu(name.section(QLatin1Char('_'), 0, 0) + QStringLiteral("Menu"));
        ASSERT_NE(menu, nullptr) << outlet;
        emit menu->aboutToShow();
        QAction *item = menuItem(outlet);
        ASSERT_NE(item, nullptr) << outlet;
        ASSERT_TRUE(item->isEnabled()) << outlet << " is disabled";
        item->trigger();
    }

    // --- What every visit checks -----------------------------------------

    // Pictures the window in both palettes, after checking that it shows
    // something real (ink on at least `filled` of it, buttons not counted)
    // and that nothing went wrong on the way.
    void visit(QWidget *window, const QString &what, double filled = 0.01)
    {
        ASSERT_NE(window, nullptr) << qPrintable(what);
        SCOPED_TRACE(qPrintable(what));
        QApplication::processEvents();
        EXPECT_TRUE(window->isVisible());
        if (MainToolbarController *bar = m_delegate ? toolbar() : nullptr) {
            for (MobileViewController *screen : bar->viewControllers()) {
                auto *placeholder = qobject_cast<UnbuiltScreenViewController *>(screen);
                EXPECT_FALSE(placeholder && placeholder->view() && placeholder->view()->isVisible())
                    << "a placeholder screen shows: " << qPrintable(placeholder->objectName());
            }
        }
        // Lists and details arrive from their queries a moment later.
        CorvanTest::waitFor([&] { return inkShare(window) >= filled; }, 5000);
        // Pictured once it has settled: its first ink is often its frame,
        // before its lists and titles are in.
        double share = inkShare(window);
        for (int still = 0, waited = 0; still < 2 && waited < 3000; waited += 150) {
            QTest::qWait(150);
            const double now = inkShare(window);
            still = std::abs(now - share) < 0.0005 ? still + 1 : 0;
            share = now;
        }
        EXPECT_GE(share, filled) << "the window is empty";
        EXPECT_EQ(clippedButtons(window), QStringList()) << "buttons whose titles are cut";
        const QStringList keys = textsShowingTheirKey(window);
        EXPECT_TRUE(keys.isEmpty()) << "texts that show their key, not its words: "
                                    << qPrintable(keys.join(QStringLiteral(", ")));
        std::fprintf(stderr, "tour: %s shows %.1f%%\n", qPrintable(what), 100 * share);
        const QString name = QStringLiteral("tour-%1-%2").arg(++m_visits, 2, 10, QLatin1Char('0')).arg(what);
        Screenshots::saveLightAndDark(window, name);
        checkQuiet(what);
    }

    void checkQuiet(const QString &what)
    {
        const QStringList warnings = takeWarnings();
        EXPECT_TRUE(warnings.isEmpty())
            << qPrintable(what) << ": " << qPrintable(warnings.join(QLatin1Char('\n')));
        EXPECT_EQ(m_alerts->alerts().size(), m_expectedAlerts)
            << qPrintable(what) << ": " << qPrintable(m_alerts->alerts().value(m_expectedAlerts).messageText);
        m_expectedAlerts = m_alerts->alerts().size();
        EXPECT_EQ(m_beeper.beeps(), m_expectedBeeps) << qPrintable(what) << ": a beep";
        m_expectedBeeps = m_beeper.beeps();
    }

    // A notice the next step shows (not an error), answered with its first
    // button and its check box ticked.
    void expectNotice()
    {
        m_alerts->answerNext(AlertPresenter::FirstButtonReturn, true);
        ++m_expectedAlerts;
    }

    // Runs the command and answers the window it opened (a new top-level
    // window that shows); null after a wait without one.
    QWidget *opened(const std::function<void()> &command, int timeout = 10000)
    {
        const QList<QWidget *> before = shownWindows();
        command();
        QWidget *found = nullptr;
        CorvanTest::waitFor(
            [&] {
                for (QWidget *each : shownWindows()) {
                    if (!before.contains(each))
                        found = each;
                }
                return found != nullptr;
            },
            timeout);
        return found;
    }

    // Runs the command and answers the popup it opened (a popover, a menu);
    // null after a wait without one.
    static QWidget *openedPopup(const std::function<void()> &command)
    {
        QWidget *before = QApplication::activePopupWidget();
        command();
        QWidget *found = nullptr;
        CorvanTest::waitFor(
            [&] {
                QWidget *popup = QApplication::activePopupWidget();
                if (popup && popup != before && popup->isVisible())
                    found = popup;
                return found != nullptr;
            },
            5000);
        return found;
    }

    // Closes the window as a person does (Escape, else its close button) and
    // checks that it went and took nothing else with it, nor left anything.
    void closeWindow(QWidget *window, const QString &what)
    {
        SCOPED_TRACE(qPrintable(what));
        ASSERT_NE(window, nullptr);
        QList<QWidget *> expected = shownWindows();
        expected.removeAll(window);
        QPointer<QWidget> guard(window);
        QTest::keyClick(window, Qt::Key_Escape);
        if (!CorvanTest::waitFor([&] { return !guard || !guard->isVisible(); }, 1000) && guard)
            guard->close();
        EXPECT_TRUE(CorvanTest::waitFor([&] { return !guard || !guard->isVisible(); })) << "it stays open";
        CorvanTest::waitFor([&] { return shownWindows() == expected; }, 2000);
        EXPECT_EQ(shownWindows(), expected)
            << "a window was left open or closed with it: " << qPrintable(describe(shownWindows()));
        checkQuiet(what);
    }

    // Opens, pictures and closes the window of a command.
    void visitWindowOf(const std::function<void()> &command, const QString &what)
    {
        QWidget *window = opened(command);
        ASSERT_NE(window, nullptr) << qPrintable(what) << " opened no window";
        visit(window, what);
        closeWindow(window, what);
    }

    // Runs the command, which opens a menu (a button's or a right click's,
    // running until an item is chosen), and clicks the enabled item of that
    // title in it as a person does.
    void chooseInMenuOf(const std::function<void()> &command, const QString &title)
    {
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            QMenu *menu = nullptr;
            CorvanTest::waitFor(
                [&] {
                    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                    return menu && menu->isVisible();
                },
                5000);
            if (!menu)
                return;
            for (QAction *action : menu->actions()) {
                if (action->text() == title && action->isEnabled()) {
                    chosen = true;
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    return;
                }
            }
            menu->close();
        });
        command();
        CorvanTest::waitFor([&] { return chosen; }, 5000);
        EXPECT_TRUE(chosen) << "the menu has no item " << qPrintable(title);
    }

    // Runs the command, which opens a modal window and waits for its answer:
    // the window is visited and closed from within its own run.
    void visitModalOf(const std::function<void()> &command, const QString &what)
    {
        const QList<QWidget *> before = shownWindows();
        bool seen = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || before.contains(modal) || !modal->isVisible())
                return;
            poll.stop();
            seen = true;
            visit(modal, what);
            closeWindow(modal, what);
        });
        poll.start();
        command();
        CorvanTest::waitFor([&] { return seen; }, 10000);
        poll.stop();
        EXPECT_TRUE(seen) << qPrintable(what) << " opened no modal window";
    }

    // Clicks the toolbar button of the item, as a person does.
    void clickToolbarItem(const QString &identifier)
    {
        CustomizableToolbar *bar = toolbar()->toolbar();
        QAction *action = bar->item(identifier);
        ASSERT_NE(action, nullptr) << qPrintable(identifier);
        QWidget *button = bar->widgetForAction(action);
        if (button && button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        else
            action->trigger();
        QApplication::processEvents();
    }

    PersonSearchTableViewController *searchList() const
    {
        return toolbar()->personSearchTableViewController();
    }

    // Opens the context menu of the search list's row as a right click does
    // and clicks its item at the index; the window it opened.
    QWidget *rowMenuItem(int row, int index)
    {
        KRTableView *table = searchList()->tableView();
        const QPoint position = table->visualRect(table->model()->index(row, 0)).center();
        QWidget *window = opened([&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, position,
                                    table->viewport()->mapToGlobal(position));
            QApplication::sendEvent(table->viewport(), &event);
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || menu->actions().size() <= index)
                return;
            QTest::mouseClick(menu, Qt::LeftButton, {},
                              menu->actionGeometry(menu->actions().at(index)).center());
        });
        return window;
    }

    // The window's toolbar button of the action, clicked.
    static void clickAction(QToolBar *bar, QAction *action)
    {
        QWidget *button = bar ? bar->widgetForAction(action) : nullptr;
        if (button && button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        else if (action)
            action->trigger();
        QApplication::processEvents();
    }

    // Ticks or clears the US insurance box of the Insurance pane, and waits
    // for the practice's setting to follow.
    void switchUSInsurance(QWidget *preferences)
    {
        QAbstractButton *box = buttonTitled(preferences, QStringLiteral("^US Insurance$"));
        ASSERT_NE(box, nullptr) << "no US insurance box";
        const bool on = !box->isChecked();
        // On its mark: the box stretches over the pane beyond its title.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
        ASSERT_EQ(box->isChecked(), on);
        CORVAN_TRY_VERIFY(KRUserDefaultsManager::sharedInstance()->enableUSInsurancePreference() == on);
    }

    // The Staff pane's "+": the new staff panel, filled in with the tour's
    // own login and accepted; the new member's card, closed; his US
    // insurance editor, which follows it, closed; and the editor again from
    // the list's button.
    void addStaffMember(QWidget *preferences)
    {
        QAbstractButton *add = buttonTitled(preferences, QStringLiteral("^\\+$"));
        ASSERT_NE(add, nullptr) << "no new staff button";
        QWidget *sheet = opened([&] { QTest::mouseClick(add, Qt::LeftButton); });
        ASSERT_NE(sheet, nullptr) << "+ opened no new staff panel";
        visit(sheet, QStringLiteral("new-staff"));
        auto *panel = KRWindowController::sharedInstance<NewStaffPanelController>();
        ASSERT_EQ(panel->window(), sheet);
        QTest::keyClicks(panel->nameFirstField(), QStringLiteral("Tess"));
        QTest::keyClicks(panel->nameLastField(), QStringLiteral("Tourer"));
        QTest::keyClicks(panel->usernameField(), newStaffUser());
        QTest::keyClicks(panel->password1Field(), QLatin1String(SamplePassword));
        QTest::keyClicks(panel->password2Field(), QLatin1String(SamplePassword));
        ASSERT_TRUE(panel->acceptButton()->isEnabled()) << "the filled-in panel cannot be accepted";
        QWidget *card = opened([&] { QTest::mouseClick(panel->acceptButton(), Qt::LeftButton); });
        ASSERT_NE(card, nullptr) << "the new staff member got no card";
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(m_database.scalar(
                      QStringLiteral("SELECT p.name_last FROM staff s JOIN person p ON p.row_id = s.row_id "
                                     "WHERE s.user_name = '%1'")
                          .arg(newStaffUser())),
                  QStringLiteral("Tourer"));
        EXPECT_TRUE(KRWindowController::sharedInstance<KRPersonViewPanelController>()->editing());
        visit(card, QStringLiteral("new-staff-card"));
        QWidget *editor = opened([&] { QTest::keyClick(card, Qt::Key_Escape); });
        ASSERT_NE(editor, nullptr) << "closing the card opened no US insurance editor";
        EXPECT_FALSE(card->isVisible());
        visit(editor, QStringLiteral("staff-us-insurance"));
        closeWindow(editor, QStringLiteral("staff-us-insurance"));
        // The list selects the new member once its delivery arrives: the
        // button is usable from then on.
        QAbstractButton *insurance = nullptr;
        (void)QTest::qWaitFor(
            [&] { return (insurance = buttonTitled(preferences, QStringLiteral("^US Insurance$"))); }, 5000);
        ASSERT_NE(insurance, nullptr) << "no US insurance button under the staff list";
        QWidget *again = opened([&] { QTest::mouseClick(insurance, Qt::LeftButton); });
        EXPECT_EQ(again, editor) << "the list's button opened no US insurance editor";
        closeWindow(again, QStringLiteral("staff-us-insurance-button"));
    }

    // Types a search into the search list's field and waits for its rows.
    void search(const QString &text)
    {
        QLineEdit *field = searchList()->argumentField();
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(searchList()->tableView()->model()->rowCount() > 0, 10000)
            << "searching " << qPrintable(text) << ": " << qPrintable(searchList()->fetchMessage());
    }

    // Clicks the row of the search list, which makes its person current.
    void clickRow(int row)
    {
        KRTableView *table = searchList()->tableView();
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        CORVAN_TRY_VERIFY(searchList()->selectedPerson().has_value());
    }

    QTemporaryDir m_home;
    CorvanTest::TestDatabase m_database;
    QString m_sampleUser;
    TourOpenPanel m_openPanel;
    TourSavePanel m_savePanel;
    CountingBeeper m_beeper;
    std::unique_ptr<LoginManager> m_manager;
    std::unique_ptr<ScriptedAlertPresenter> m_alerts;
    std::unique_ptr<CorvanAppDelegate> m_delegate;
    int m_visits = 0;
    qsizetype m_expectedAlerts = 0;
    int m_expectedBeeps = 0;
};

TEST_F(ProgramTour, everyScreenOpensFilledAndClosesWithoutTrace)
{
    ASSERT_NO_FATAL_FAILURE(launch());

    // The login sheet on the main window, pictured, filled in and sent.
    ASSERT_TRUE(m_delegate->loginPanelIsShown());
    visit(m_delegate->loginPanelController()->window(), QStringLiteral("login"));
    ASSERT_NO_FATAL_FAILURE(logIn(false));
    mainWindow()->resize(1280, 820);

    // Patient Info with the first patient of the sample practice.
    clickToolbarItem(C::PatientInfoItemIdentifier);
    ASSERT_NO_FATAL_FAILURE(search(QStringLiteral("a")));
    ASSERT_NO_FATAL_FAILURE(clickRow(0));
    // The chosen patient's header is laid out once his record has been read;
    // on a loaded machine that takes longer than any fixed pause.
    const auto patientHeader = [&] {
        return toolbar()->contactInfoSwipingViewController()->currentViewController();
    };
    (void)QTest::qWaitFor(
        [&] { return patientHeader() != nullptr && patientHeader()->allergiesButton()->isVisible(); }, 10000);
    visit(mainWindow(), QStringLiteral("patient-info"));

    // The patient header's popovers: the allergies, and the note, whose
    // right click offers the office's text shortcuts.
    {
        ContactInfoViewController *header = patientHeader();
        ASSERT_NE(header, nullptr);
        ASSERT_TRUE(header->allergiesButton()->isVisible());
        QWidget *allergies =
            openedPopup([&] { QTest::mouseClick(header->allergiesButton(), Qt::LeftButton); });
        ASSERT_NE(allergies, nullptr) << "the Allergies button opened no popover";
        visit(allergies, QStringLiteral("allergies-popover"));
        closeWindow(allergies, QStringLiteral("allergies-popover"));
        ASSERT_TRUE(header->noteButton()->isVisible());
        QWidget *note = openedPopup([&] { QTest::mouseClick(header->noteButton(), Qt::LeftButton); });
        ASSERT_NE(note, nullptr) << "the Note button opened no popover";
        visit(note, QStringLiteral("note-popover"));
        auto *text = note->findChild<ShortcutTextView *>();
        ASSERT_NE(text, nullptr) << "the note has no text view";
        QWidget *shortcuts = openedPopup([&] {
            const QPoint at = text->viewport()->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, text->viewport()->mapToGlobal(at));
            QApplication::sendEvent(text->viewport(), &event);
        });
        ASSERT_NE(shortcuts, nullptr) << "a right click in the note opened no menu";
        visit(shortcuts, QStringLiteral("note-shortcuts-menu"));
        closeWindow(shortcuts, QStringLiteral("note-shortcuts-menu"));
        EXPECT_TRUE(note->isVisible()) << "the menu took the note with it";
        closeWindow(note, QStringLiteral("note-popover"));
    }

    // The patient header's e-mail composer, and the mail settings it opens
    // (the server, the senders and the test login), on the header's window.
    {
        ContactInfoViewController *header = patientHeader();
        ASSERT_NE(header, nullptr);
        ASSERT_NE(header->currentPerson(), nullptr);
        // Not every sample patient has an address: this one gets one.
        if (!header->emailButton()->isEnabled()) {
            ASSERT_TRUE(m_database.exec(QStringLiteral("INSERT INTO person_email (person_id, email, type) "
                                                       "VALUES (%1, 'tour.patient@example.org', 1)")
                                            .arg(*header->currentPerson()->rowID)));
        }
        ASSERT_TRUE(CorvanTest::waitFor([&] { return header->emailButton()->isEnabled(); }))
            << "the patient's e-mail address did not reach the header";
        QWidget *composer = openedPopup([&] { QTest::mouseClick(header->emailButton(), Qt::LeftButton); });
        ASSERT_NE(composer, nullptr) << "the Email button opened no popover";
        visit(composer, QStringLiteral("email-composer"));
        QPushButton *settingsButton = nullptr;
        for (QPushButton *button : composer->findChildren<QPushButton *>())
            if (button->isVisible()
                && button->text()
                       == LocalizedStrings::sharedInstance()->textForKey(QStringLiteral("mailSettingsTitle")))
                settingsButton = button;
        ASSERT_NE(settingsButton, nullptr) << "the composer has no Mail Settings button";
        const QPointer<QWidget> composerShown(composer);
        visitWindowOf([&] { QTest::mouseClick(settingsButton, Qt::LeftButton); },
                      QStringLiteral("mail-settings"));
        EXPECT_TRUE(!composerShown || !composerShown->isVisible())
            << "the composer stays open under the settings";
    }

    // The patient header's text-message composer, and the text-message
    // gateways' settings it opens.
    {
        ContactInfoViewController *header = patientHeader();
        ASSERT_NE(header, nullptr);
        ASSERT_NE(header->currentPerson(), nullptr);
        if (!header->smsButton()->isEnabled()) {
            ASSERT_TRUE(m_database.exec(QStringLiteral("INSERT INTO person_phone (person_id, number, type) "
                                                       "VALUES (%1, '514 555 0101', 4)")
                                            .arg(*header->currentPerson()->rowID)));
        }
        ASSERT_TRUE(CorvanTest::waitFor([&] { return header->smsButton()->isEnabled(); }))
            << "the patient's mobile number did not reach the header";
        QWidget *composer = openedPopup([&] { QTest::mouseClick(header->smsButton(), Qt::LeftButton); });
        ASSERT_NE(composer, nullptr) << "the SMS button opened no popover";
        visit(composer, QStringLiteral("sms-composer"));
        QPushButton *settingsButton = nullptr;
        for (QPushButton *button : composer->findChildren<QPushButton *>())
            if (button->isVisible()
                && button->text()
                       == LocalizedStrings::sharedInstance()->textForKey(
                           QStringLiteral("textGatewaySettingsTitle")))
                settingsButton = button;
        ASSERT_NE(settingsButton, nullptr) << "the composer has no Text Message Gateways button";
        visitWindowOf([&] { QTest::mouseClick(settingsButton, Qt::LeftButton); },
                      QStringLiteral("text-gateway-settings"));
    }

    // Every toolbar screen that is built.
    for (const C::Item &item : C::items()) {
        if (item.placement == C::Placement::OwnWindow || item.identifier == C::PatientInfoItemIdentifier)
            continue;
        if (!toolbar()->toolbar()->item(item.identifier))
            continue;
        // The dictation screen tells a new user once that transcriptions
        // save themselves; he ticks "do not show again".
        if (item.identifier == C::DictationItemIdentifier)
            expectNotice();
        clickToolbarItem(item.identifier);
        const auto *screen =
            qobject_cast<UnbuiltScreenViewController *>(toolbar()->viewController(item.screenKey));
        if (screensNotBuiltYet().contains(item.identifier)) {
            EXPECT_NE(screen, nullptr) << qPrintable(item.identifier) << " is built now: add it to the tour";
            continue;
        }
        EXPECT_EQ(screen, nullptr) << qPrintable(item.identifier) << " shows a placeholder";
        QTest::qWait(300);
        visit(mainWindow(), item.identifier.chopped(int(qstrlen("ItemIdentifier"))));
    }

    // The history of a patient with a letter and a photograph, an event
    // chosen.
    const QString historyPatient = m_database.scalar(QStringLiteral(
        "SELECT p.name_last FROM person p WHERE EXISTS (SELECT 1 FROM patient_media m WHERE m.patient_id = "
        "p.row_id) AND p.name_last ~ '^[A-Za-z]+$' ORDER BY p.row_id LIMIT 1"));
    ASSERT_FALSE(historyPatient.isEmpty());
    ASSERT_NO_FATAL_FAILURE(search(historyPatient));
    ASSERT_NO_FATAL_FAILURE(clickRow(0));
    clickToolbarItem(C::PatientHistoryItemIdentifier);
    {
        KRTableView *events =
            toolbar()->patientEventViewController()->patientEventTableViewController()->tableView();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(events->isVisible() && events->model()->rowCount() > 1, 15000);
        const QRect first = events->visualRect(events->model()->index(0, 0));
        QTest::mouseClick(events->viewport(), Qt::LeftButton, {}, first.center());
        QTest::qWait(300);
        visit(mainWindow(), QStringLiteral("history-event"));
        // The calendar below the source list, which re-dates what is dropped
        // on it, by its clock button.
        PatientEventViewController *history = toolbar()->patientEventViewController();
        QTest::mouseClick(history->calendarButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY(history->calendarSpaceSize().height() > 0);
        QTest::qWait(300);
        visit(mainWindow(), QStringLiteral("history-calendar"));
        QTest::mouseClick(history->calendarButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY(!history->calendarOpened());
    }

    // The search list's panels: the contact editor and the flag panel from a
    // row's menu, the new patient from its + button.
    clickToolbarItem(C::PatientInfoItemIdentifier);
    {
        QWidget *editor = rowMenuItem(0, 0);
        ASSERT_NE(editor, nullptr) << "the row's menu opened no contact editor";
        visit(editor, QStringLiteral("contact-editor"));
        closeWindow(editor, QStringLiteral("contact-editor"));
        QWidget *flags = rowMenuItem(0, 1);
        ASSERT_NE(flags, nullptr) << "the row's menu opened no flag panel";
        visit(flags, QStringLiteral("contact-flag"));
        closeWindow(flags, QStringLiteral("contact-flag"));
        QAbstractButton *add = buttonTitled(searchList()->view(), QStringLiteral("^\\+$"));
        ASSERT_NE(add, nullptr);
        visitWindowOf([&] { QTest::mouseClick(add, Qt::LeftButton); }, QStringLiteral("new-patient"));

        // The switch under the results closes the transfer list below them
        // and opens it again.
        SearchViewSplitViewController *pane = toolbar()->searchViewSplitViewController();
        QAbstractButton *transfers = buttonTitled(searchList()->view(), QStringLiteral("^⇅$"));
        ASSERT_NE(transfers, nullptr) << "no transfer list switch";
        const bool wasOpen = pane->blobActivityOpened();
        for (const bool open : {!wasOpen, wasOpen}) {
            QTest::mouseClick(transfers, Qt::LeftButton);
            CORVAN_TRY_VERIFY(!pane->animation());
            EXPECT_EQ(pane->blobActivityOpened(), open);
            EXPECT_EQ(pane->horizontalSplitView()->sizes().value(1) > 0, open);
            visit(mainWindow(), open ? QStringLiteral("transfers-open") : QStringLiteral("transfers-closed"));
        }
    }

    // Preferences in every pane; the Security pane's password change; the
    // Staff pane's new staff member, with the US insurance module switched
    // on in the Insurance pane for it (and off again after): the new
    // member's card, then his US insurance editor, also from the list's
    // own button.
    {
        QWidget *preferences = opened([&] { choose("app_preferencesMenuItem"); });
        ASSERT_NE(preferences, nullptr) << "Preferences opened no window";
        auto *bar = preferences->findChild<QToolBar *>();
        ASSERT_NE(bar, nullptr);
        const QStringList panes {QStringLiteral("general"),  QStringLiteral("uploads"),
                                 QStringLiteral("security"), QStringLiteral("insurance"),
                                 QStringLiteral("staff"),    QStringLiteral("email")};
        const QList<QAction *> actions = bar->actions();
        ASSERT_GE(actions.size(), panes.size());
        for (int pane = 0; pane < panes.size(); ++pane) {
            clickAction(bar, actions.at(pane));
            QTest::qWait(200);
            visit(preferences, QStringLiteral("preferences-") + panes.at(pane));
            if (panes.at(pane) == QLatin1String("security")) {
                QAbstractButton *change = buttonTitled(preferences, QStringLiteral("password"));
                ASSERT_NE(change, nullptr) << "no password button";
                visitWindowOf([&] { QTest::mouseClick(change, Qt::LeftButton); },
                              QStringLiteral("password-change"));
            }
            if (panes.at(pane) == QLatin1String("insurance")) {
                ASSERT_NO_FATAL_FAILURE(switchUSInsurance(preferences));
            }
            if (panes.at(pane) == QLatin1String("email")) {
                // Edit's Find... over the confirmation message being edited.
                auto *message = preferences->findChild<QPlainTextEdit *>();
                ASSERT_NE(message, nullptr);
                QApplication::setActiveWindow(preferences);
                QTest::mouseClick(message->viewport(), Qt::LeftButton);
                CORVAN_TRY_VERIFY(QApplication::focusWidget() == message);
                visitWindowOf([&] { choose("edit_find_findEllipsisMenuItem"); },
                              QStringLiteral("find-panel"));
            }
            if (panes.at(pane) == QLatin1String("staff")) {
                ASSERT_NO_FATAL_FAILURE(addStaffMember(preferences));
                clickAction(bar, actions.at(panes.indexOf(QStringLiteral("insurance"))));
                ASSERT_NO_FATAL_FAILURE(switchUSInsurance(preferences));
            }
        }
        closeWindow(preferences, QStringLiteral("preferences"));
    }

    // The Tools menu's panels and windows.
    for (const char *outlet :
         {"tools_locationMenuItem", "tools_insuranceCompanyMenuItem", "tools_supplierMenuItem",
          "tools_referrerMenuItem", "tools_shortcutMenuItem", "tools_staffPermissionsMenuItem"}) {
        QString what = QString::fromLatin1(outlet).mid(6);
        what.chop(8);
        visitWindowOf([&] { choose(outlet); }, what);
    }

    // The shortcut panel's group picker, opened from a grouped shortcut's
    // group button on that shortcut's group.
    {
        QWidget *window = opened([&] { choose("tools_shortcutMenuItem"); });
        ASSERT_NE(window, nullptr) << "Shortcut opened no window";
        ShortcutTableViewController *shortcuts = KRWindowController::sharedInstance<ShortcutPanelController>()
                                                     ->shortcutBrowserViewController()
                                                     ->shortcutTableViewController();
        int grouped = -1;
        const auto findGrouped = [&] {
            const KRDataObjectList &rows = shortcuts->controllerArrangedObjects();
            for (int row = 0; row < rows.size(); ++row) {
                if (ShortcutTableViewController::cast(rows[row])->shortcut()->groupID)
                    grouped = row;
            }
            return grouped >= 0;
        };
        CORVAN_TRY_VERIFY(findGrouped());
        const qint32 groupID =
            *ShortcutTableViewController::cast(shortcuts->controllerArrangedObjects()[grouped])
                 ->shortcut()
                 ->groupID;
        QWidget *popup =
            openedPopup([&] { QTest::mouseClick(shortcuts->groupButtonForRow(grouped), Qt::LeftButton); });
        ASSERT_NE(popup, nullptr) << "a shortcut's group button opened no popover";
        const std::optional<CorvanShortcutGroup> shown =
            shortcuts->groupPickerPopoverController()->selectedShortcutGroup();
        EXPECT_EQ(shown ? shown->rowID : std::nullopt, std::optional<qint32>(groupID));
        visit(popup, QStringLiteral("shortcut-group-picker"));
        closeWindow(popup, QStringLiteral("shortcut-group-picker"));
        closeWindow(window, QStringLiteral("shortcut"));
    }

    // A location's card switched to editing: the contact editor's form with
    // its phone, e-mail, website and address lists; Edit again saves it.
    {
        QWidget *window = opened([&] { choose("tools_locationMenuItem"); });
        ASSERT_NE(window, nullptr) << "Location opened no window";
        auto *panel = KRWindowController::sharedInstance<ContactPanelController>();
        ContactBrowserViewController *browser = panel->contactBrowserViewController();
        KRTableView *table = browser->contactListTableViewController()->tableView();
        CORVAN_TRY_VERIFY(table->model()->rowCount() > 0);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(0, 0)).center());
        CORVAN_TRY_VERIFY(panel->editButton()->isEnabled());
        KRPersonViewController *card = browser->personViewController();
        QTest::mouseClick(panel->editButton(), Qt::LeftButton);
        ASSERT_TRUE(card->editing());
        CORVAN_TRY_VERIFY(card->contactEditorViewController()->fetchedContact()
                          && card->contactEditorViewController()->phoneEditorViewController()->rowCount()
                                 > 0);
        EXPECT_EQ(card->selectedPage(), card->contactEditorViewController()->view());
        visit(window, QStringLiteral("location-editing"));
        QTest::mouseClick(panel->editButton(), Qt::LeftButton);
        EXPECT_FALSE(card->editing());
        closeWindow(window, QStringLiteral("location-editing"));
    }

    // Media: the import panel on the current patient with a picture chosen.
    visitWindowOf([&] { choose("media_importFilesMenuItem"); }, QStringLiteral("media-import"));
    EXPECT_EQ(m_openPanel.requests, 1);

    // Calendar: the schedule set-up, on today's schedule (stored by its
    // first showing if it was not yet).
    {
        QWidget *settings = opened([&] { choose("calendar_calendarSettingsMenuItem"); });
        ASSERT_NE(settings, nullptr) << "Calendar Settings opened no window";
        CORVAN_TRY_VERIFY(KRWindowController::sharedInstance<CalendarSettingsPanelController>()
                              ->scheduleDateInfoViewController()
                              ->scheduleDateInfo()
                              .has_value());
        visit(settings, QStringLiteral("calendar-settings"));
        // Its other pages: the templates, the columns, the colours and the
        // weekday schedules, then back to the day it opened on.
        auto *panel = KRWindowController::sharedInstance<CalendarSettingsPanelController>();
        const QStringList pages = {QStringLiteral("templates"), QStringLiteral("columns"),
                                   QStringLiteral("colours"), QStringLiteral("weekdays")};
        for (int mode = 0; mode < pages.size(); ++mode) {
            QTest::mouseClick(panel->modeButton(mode), Qt::LeftButton);
            EXPECT_EQ(panel->calendarSettingsMode(), mode);
            visit(settings, QStringLiteral("calendar-settings-") + pages[mode]);
        }
        QTest::mouseClick(panel->modeButton(CalendarSettingsPanelController::ThisDayMode), Qt::LeftButton);
        closeWindow(settings, QStringLiteral("calendar-settings"));
    }

    // Catalogue: the packages of the selected price-list item, under the
    // item list of the price lists window once its Show Packages button is
    // pressed.
    {
        const QString listID = m_database.scalar(
            QStringLiteral("INSERT INTO price_list (name) VALUES ('Tour Summary Prices') RETURNING row_id"));
        const QString productID = m_database.scalar(QStringLiteral(
            "INSERT INTO product (name, type) VALUES ('Tour Summary Floss', 1) RETURNING row_id"));
        const QString itemID = m_database.scalar(
            QStringLiteral("INSERT INTO price_list_item (price_list_id, product_id, unit_charge) VALUES (%1, "
                           "%2, 12) RETURNING row_id")
                .arg(listID, productID));
        const QString packageID = m_database.scalar(QStringLiteral(
            "INSERT INTO price_list_package (name) VALUES ('Tour Summary Kit') RETURNING row_id"));
        ASSERT_TRUE(
            m_database.exec(QStringLiteral("INSERT INTO price_list_package_item (price_list_package_id, "
                                           "price_list_item_id, units) VALUES (%1, %2, 3)")
                                .arg(packageID, itemID)));
        QWidget *window = opened([&] { choose("tools_priceListMenuItem"); });
        ASSERT_NE(window, nullptr) << "Price List opened no window";
        PriceListBrowserViewController *browser =
            KRWindowController::sharedInstance<PriceListPanelController>()->priceListBrowserViewController();
        PriceListTableViewController *lists = browser->priceListTableViewController();
        PriceListItemTableViewController *items = browser->priceListItemTableViewController();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(
            std::any_of(lists->items().begin(), lists->items().end(),
                        [&](const auto &row) { return row->rowID() == listID.toLongLong(); }),
            15000);
        lists->selectItemsWithRowIDs({listID.toLongLong()}, false);
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(
            items->items().size() == 1 && items->items()[0]->rowID() == itemID.toLongLong(), 15000);
        items->selectFirstRow();
        CORVAN_TRY_VERIFY(items->selectedDataObject() != nullptr);
        const bool wasShowing = items->showSummarizedPriceListPackageItemData();
        if (!wasShowing)
            QTest::mouseClick(items->showPackagesButton(), Qt::LeftButton);
        // The item's cell draws its package under its texts, with the line's
        // buttons; Show pops the package up.
        const auto row = PriceListItemTableViewController::cast(items->items()[0]);
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(row->corvanSummarizedPriceListPackageItemDataResults().size() == 1,
                                       15000);
        EXPECT_EQ(PriceListItemTableCellView::priceListPackageButtonTitle(*row),
                  QStringLiteral("Price List Package"));
        visit(window, QStringLiteral("catalogue-price-list-item-packages"));
        const QRect show =
            items->cell()->actionRect(*row, items->tableView()->visualRect(items->dataSource()->index(0, 0)),
                                      0, PriceListItemTableCellView::ShowPackage);
        QWidget *popup = openedPopup(
            [&] { QTest::mouseClick(items->tableView()->viewport(), Qt::LeftButton, {}, show.center()); });
        ASSERT_NE(popup, nullptr) << "the package line's Show button opened no popover";
        PriceListPackagePickerPopoverController *shown =
            items->cell()->priceListItemPackageSummaryTableViewController()->packagePickerPopover();
        ASSERT_NE(shown, nullptr);
        CORVAN_TRY_VERIFY(shown->selectedPriceListPackage().has_value());
        visit(popup, QStringLiteral("catalogue-price-list-item-package-shown"));
        closeWindow(popup, QStringLiteral("catalogue-price-list-item-package-shown"));
        if (!wasShowing)
            QTest::mouseClick(items->showPackagesButton(), Qt::LeftButton);
        closeWindow(window, QStringLiteral("catalogue-price-list-item-packages"));
        ASSERT_TRUE(m_database.exec(
            QStringLiteral(
                "DELETE FROM price_list_package WHERE row_id = %1; DELETE FROM price_list_item WHERE "
                "row_id = %2; DELETE FROM price_list WHERE row_id = %3; DELETE FROM product WHERE "
                "row_id = %4")
                .arg(packageID, itemID, listID, productID)));
    }

    // Insurance: the claim entry window, from the office claim list's
    // Duplicate Selected Claim on a claim of the tour's own (the window shows
    // the claim's patient in its first step) and from New; both close with
    // Escape, writing nothing. The module and the claim go afterwards.
    {
        const bool wasOn = KRUserDefaultsManager::sharedInstance()->enableUSInsurancePreference();
        KRUserDefaultsManager::sharedInstance()->setEnableUSInsurancePreference(true);
        const QString patientID = m_database.scalar(QStringLiteral(
            "INSERT INTO person (name_first, name_last) VALUES ('Tia', 'Claimentry') RETURNING row_id"));
        const QString claimID = m_database.scalar(
            QStringLiteral(
                "INSERT INTO insurance_claim (patient_id, comment) VALUES (%1, 'Tour Entry Claim') "
                "RETURNING row_id")
                .arg(patientID));
        clickToolbarItem(C::OfficeUSInsuranceItemIdentifier);
        auto *office = qobject_cast<OfficeUSInsuranceViewController *>(
            toolbar()->viewController(C::OfficeUSInsuranceViewControllerKey));
        ASSERT_NE(office, nullptr) << "no office US insurance screen";
        USInsuranceClaimTableViewController *claims = office->insuranceClaimTableViewController();
        const qint64 claimRow = claimID.toLongLong();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(
            std::any_of(claims->items().cbegin(), claims->items().cend(),
                        [claimRow](const auto &row) { return row->rowID() == claimRow; }),
            15000);
        claims->selectItemsWithRowIDs({claimRow}, false);
        CORVAN_TRY_VERIFY(claims->onlySelectedInsuranceClaim()
                          && claims->onlySelectedInsuranceClaim()->rowID == claimRow);
        CORVAN_TRY_VERIFY(office->duplicateClaimButton()->isEnabled());
        auto *entry = KRWindowController::sharedInstance<InsuranceClaimEntryPanelController>();
        QWidget *duplicate = opened([&] { office->duplicateClaimButton()->click(); });
        ASSERT_NE(duplicate, nullptr) << "Duplicate Selected Claim opened no window";
        CORVAN_TRY_VERIFY(entry->currentPerson() && entry->currentPerson()->rowID == patientID.toInt());
        visit(duplicate, QStringLiteral("claim-entry-duplicate"));
        closeWindow(duplicate, QStringLiteral("claim-entry-duplicate"));
        QWidget *fresh = opened([&] { office->newClaimButton()->click(); });
        ASSERT_NE(fresh, nullptr) << "New opened no claim window";
        visit(fresh, QStringLiteral("claim-entry-new"));
        closeWindow(fresh, QStringLiteral("claim-entry-new"));
        EXPECT_EQ(
            m_database.scalar(
                QStringLiteral("SELECT count(*) FROM insurance_claim WHERE patient_id = %1").arg(patientID)),
            QStringLiteral("1"));
        KRUserDefaultsManager::sharedInstance()->setEnableUSInsurancePreference(wasOn);
        ASSERT_TRUE(m_database.exec(QStringLiteral("DELETE FROM insurance_claim WHERE row_id = %1; "
                                                   "DELETE FROM person WHERE row_id = %2")
                                        .arg(claimID, patientID)));
        checkQuiet(QStringLiteral("claim-entry"));
    }

    // Quotes: the patient quote tab, the new-quote sheet with its charge
    // editor, and the charge sheet of a stored quote. A patient of the
    // tour's own with one quote of one charge (made on another workstation),
    // chosen in the search list; the tab lists the quote and the charges of
    // the selected one; the sheets open from the list's buttons and close
    // again; the quote and the price list go afterwards.
    {
        const QString patientID = m_database.scalar(QStringLiteral(
            "INSERT INTO person (name_first, name_last, doctor_id) VALUES ('Tour', 'Quoteson', (SELECT "
            "min(row_id) FROM staff)) RETURNING row_id"));
        const QString productID = m_database.scalar(
            QStringLiteral("INSERT INTO product (name, type) VALUES ('Tour Veneer', 1) RETURNING row_id"));
        const QString listID = m_database.scalar(
            QStringLiteral("INSERT INTO price_list (name) VALUES ('Tour Quote Prices') RETURNING row_id"));
        ASSERT_TRUE(
            m_database.exec(QStringLiteral("INSERT INTO price_list_item (price_list_id, product_id, "
                                           "unit_charge, tax1_status, tax2_status, transaction_type, "
                                           "to_collect, duration) VALUES (%1, %2, 300, 1, 0, 2, 1, 30)")
                                .arg(listID, productID)));
        const QString quoteID = m_database.scalar(
            QStringLiteral("INSERT INTO quote (patient_id, expires, comment) VALUES (%1, current_date + 90, "
                           "'Tour upper arch') RETURNING row_id")
                .arg(patientID));
        ASSERT_TRUE(
            m_database.exec(QStringLiteral("INSERT INTO quote_charge (quote_id, product_id, unit_charge, "
                                           "unit_rebate, tax1_rate, units, duration, to_collect, "
                                           "transaction_type) VALUES (%1, %2, 300, 25, 13, 2, 30, 1, 2)")
                                .arg(quoteID, productID)));
        clickToolbarItem(C::PatientInfoItemIdentifier);
        ASSERT_NO_FATAL_FAILURE(search(QStringLiteral("Quoteson")));
        ASSERT_NO_FATAL_FAILURE(clickRow(0));
        clickToolbarItem(C::PatientQuoteItemIdentifier);
        auto *tab = qobject_cast<PatientQuoteViewController *>(toolbar()->patientQuoteViewController());
        ASSERT_NE(tab, nullptr) << "no patient quote tab";
        PatientQuoteTableViewController *quotes = tab->patientQuoteTableViewController();
        CORVAN_TRY_COMPARE_WITH_TIMEOUT(quotes->visibleItems().size(), qsizetype(1), 15000);
        // The narrow list beside it shows the same quote.
        CORVAN_TRY_COMPARE(tab->quoteThumbnailTableViewController()->visibleItems().size(), qsizetype(1));
        quotes->selectFirstRow();
        CORVAN_TRY_COMPARE(quotes->onlySelectedQuote().value_or(CorvanQuote()).rowID, quoteID.toInt());
        // The quote is a card showing its charge, measured by a card that is
        // never shown.
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(!quotes->visibleCells().isEmpty(), 15000);
        QuoteTableCellView *card = quotes->visibleCells().first();
        CORVAN_TRY_COMPARE_WITH_TIMEOUT(card->quoteChargeSummaryTableViewController()->items().size(),
                                        qsizetype(1), 15000);
        EXPECT_TRUE(card->isVisible());
        EXPECT_FALSE(quotes->rowHeightCalculatingCell()->isVisible());
        visit(mainWindow(), QStringLiteral("quotes-patient-tab"));
        // Every button of the tab is offered here, and the window still fits
        // a laptop's screen.
        EXPECT_LE(mainWindow()->minimumSizeHint().width(), 1280) << "the quote tab widens the window";
        // The new-quote sheet with a price-list item, and that charge's
        // editor; cancelled, so nothing is stored.
        QWidget *entry = opened([&] { QTest::mouseClick(quotes->newQuoteButton(), Qt::LeftButton); });
        ASSERT_NE(entry, nullptr) << "the new-quote button opened no window";
        auto *entryPanel = KRWindowController::sharedInstance<QuoteEntryPanelController>();
        QuoteChargeEntryTableViewController *entries = entryPanel->quoteChargeEntryTableViewController();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(entryPanel->hasPriceListItems(), 15000);
        CorvanPriceListItem item;
        item.productID = productID.toInt();
        item.unitCharge = Decimal(300);
        item.tax1Status = 1;
        item.transactionType = 2;
        item.toCollect = 1;
        item.duration = 30;
        entries->addPriceListItem(item);
        entries->selectFirstRow();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(entryPanel->canAccept(), 15000);
        visit(entry, QStringLiteral("quotes-new-quote"));
        QWidget *editor = openedPopup([&] { QTest::mouseClick(entries->editButton(), Qt::LeftButton); });
        ASSERT_NE(editor, nullptr) << "the charge's edit button opened no popover";
        visit(editor, QStringLiteral("quotes-charge-editor"));
        closeWindow(editor, QStringLiteral("quotes-charge-editor"));
        closeWindow(entry, QStringLiteral("quotes-new-quote"));
        // The stored quote's charges in their sheet.
        QWidget *charges = opened([&] { QTest::mouseClick(quotes->chargesButton(), Qt::LeftButton); });
        ASSERT_NE(charges, nullptr) << "the charges button opened no window";
        auto *chargePanel = KRWindowController::sharedInstance<QuoteChargePanelController>();
        CORVAN_TRY_COMPARE_WITH_TIMEOUT(chargePanel->quoteChargeTableViewController()->items().size(),
                                        qsizetype(1), 15000);
        visit(charges, QStringLiteral("quotes-charges"));
        closeWindow(charges, QStringLiteral("quotes-charges"));
        EXPECT_EQ(m_database.scalar(
                      QStringLiteral("SELECT count(*) FROM quote WHERE patient_id = %1").arg(patientID)),
                  QStringLiteral("1"));
        ASSERT_TRUE(m_database.exec(
            QStringLiteral(
                "DELETE FROM quote_charge WHERE quote_id = %1; DELETE FROM quote WHERE row_id = %1; "
                "DELETE FROM price_list_item WHERE price_list_id = %2; DELETE FROM price_list WHERE "
                "row_id = %2")
                .arg(quoteID, listID)));
        CORVAN_TRY_VERIFY(quotes->visibleItems().isEmpty());
    }

    // Office quotes: the office quote list (the Office Quotes item) with a
    // quote of the tour's own, every quote fetched; its row with its
    // attachments beside, the status buttons filtering it and the totals
    // counting it; the quote goes afterwards.
    {
        const QString patientID = m_database.scalar(QStringLiteral(
            "INSERT INTO person (name_first, name_last) VALUES ('Tour', 'Officequote') RETURNING row_id"));
        const QString quoteID = m_database.scalar(
            QStringLiteral(
                "INSERT INTO quote (patient_id, staff_id, expires, comment) VALUES (%1, (SELECT "
                "min(row_id) FROM staff), current_date + 30, 'Tour office quote') RETURNING row_id")
                .arg(patientID));
        ASSERT_TRUE(m_database.exec(QStringLiteral("INSERT INTO quote_charge (quote_id, unit_charge, units, "
                                                   "duration, to_collect, transaction_type) "
                                                   "VALUES (%1, 41.00, 1, 15, 1, 1)")
                                        .arg(quoteID)));
        clickToolbarItem(C::OfficeQuoteItemIdentifier);
        auto *office = qobject_cast<OfficeQuoteViewController *>(
            toolbar()->viewController(C::OfficeQuoteViewControllerKey));
        ASSERT_NE(office, nullptr) << "the Office Quotes item shows no office quote list";
        auto *adapter = dynamic_cast<OfficeQuoteListAdapter *>(office->officeQuoteList());
        ASSERT_NE(adapter, nullptr) << "the office quote view has no quote list";
        OfficeQuoteTableViewController *list = adapter->list();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT((list->selectItemsWithRowIDs({quoteID.toLongLong()}, false),
                                        list->onlySelectedQuote().has_value()),
                                       15000);
        CORVAN_TRY_VERIFY(list->onlySelectedQuote()->rowID == quoteID.toInt());
        EXPECT_GE(list->totalUnbookedUnexpiredQuotesAmount(), Decimal(41));
        CORVAN_TRY_VERIFY(adapter->attachments()->currentQuote().has_value());
        visit(mainWindow(), QStringLiteral("office-quotes"));
        QTest::mouseClick(office->statusButton(1), Qt::LeftButton);
        CORVAN_TRY_VERIFY(!list->onlySelectedQuote().has_value());
        QTest::mouseClick(office->statusButton(0), Qt::LeftButton);
        // The menu of quick ranges names the range the list opened on.
        EXPECT_EQ(office->presetButton()->currentIndex(), int(OfficeSummaryViewController::AllYears));
        // A double click on the row opens the patient's quote tab on that
        // quote, though the patient search lists someone else.
        CORVAN_TRY_VERIFY((list->selectItemsWithRowIDs({quoteID.toLongLong()}, false),
                           list->onlySelectedQuote().has_value()));
        {
            KRTableView *table = list->tableView();
            const int row = int(list->visibleItems().indexOf(list->selectedDataObjects().first()));
            const QModelIndex index = table->model()->index(row, 0);
            table->scrollTo(index);
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
        }
        auto *tab = qobject_cast<PatientQuoteViewController *>(toolbar()->patientQuoteViewController());
        ASSERT_NE(tab, nullptr);
        CORVAN_TRY_VERIFY(tab->view()->isVisible());
        CORVAN_TRY_VERIFY(tab->currentPerson() && tab->currentPerson()->rowID == patientID.toInt());
        CORVAN_TRY_COMPARE_WITH_TIMEOUT(
            tab->patientQuoteTableViewController()->onlySelectedQuote().value_or(CorvanQuote()).rowID,
            quoteID.toInt(), 15000);
        visit(mainWindow(), QStringLiteral("office-quotes-opened-in-patient-tab"));
        clickToolbarItem(C::OfficeQuoteItemIdentifier);
        ASSERT_TRUE(m_database.exec(
            QStringLiteral(
                "DELETE FROM quote_charge WHERE quote_id = %1; DELETE FROM quote WHERE row_id = %1; "
                "DELETE FROM person WHERE row_id = %2")
                .arg(quoteID, patientID)));
        CORVAN_TRY_VERIFY(!list->onlySelectedQuote().has_value());
        clickToolbarItem(C::PatientInfoItemIdentifier);
    }

    // Office files: the template download picker and the office files
    // navigation, from the two template folder commands of the patient
    // header's Print menu: "Edit Template File" opens the navigation on the
    // patient template folder, "Download Template File" the picker on that
    // folder.
    {
        clickToolbarItem(C::PatientInfoItemIdentifier);
        ContactInfoViewController *header = patientHeader();
        ASSERT_NE(header, nullptr);
        const auto folderCommand = [&](const char *title) -> QAction * {
            for (QAction *item : header->printoutMenu()->actions())
                if (item->text().startsWith(QString::fromLatin1(title)))
                    return item;
            return nullptr;
        };
        CORVAN_TRY_VERIFY(folderCommand("Edit Template File") && folderCommand("Download Template File"));
        QWidget *files = opened([&] { folderCommand("Edit Template File")->trigger(); });
        ASSERT_NE(files, nullptr) << "Edit Template File opened no window";
        OfficeFilesNavigationViewController *navigation =
            KRWindowController::sharedInstance<OfficeFilesNavigationPanelController>()
                ->officeFilesNavigationViewController();
        ASSERT_NE(navigation->visibleLevel(), nullptr);
        ASSERT_TRUE(navigation->visibleLevel()->currentParentNode().has_value());
        EXPECT_EQ(navigation->visibleLevel()->currentParentNode()->label,
                  QStringLiteral("$Person_Templates$"));
        EXPECT_TRUE(navigation->backButton()->isVisible()) << "up to the template folders";
        visit(files, QStringLiteral("office-files-navigation"));
        closeWindow(files, QStringLiteral("office-files-navigation"));

        // The Print button is clicked in the main window, which the window
        // system makes the front one again once the navigation has gone:
        // the picker comes as a sheet on it (with no front window it would
        // come on the office files window, shown first).
        mainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
        QWidget *picker = opened([&] { folderCommand("Download Template File")->trigger(); });
        ASSERT_NE(picker, nullptr) << "Download Template File opened no window";
        auto *pickerPanel = KRWindowController::sharedInstance<TemplateDownloadPickerPanelController>();
        ASSERT_EQ(picker, pickerPanel->window()) << qPrintable(describe(shownWindows()));
        EXPECT_EQ(picker->parentWidget(), mainWindow());
        const std::optional<CorvanOfficeFileNode> chosen = pickerPanel->templateDownloadViewController()
                                                               ->templateNodeTableViewController()
                                                               ->onlySelectedOfficeFileNode();
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->label, QStringLiteral("$Person_Templates$"));
        visit(picker, QStringLiteral("template-download-picker"));
        closeWindow(picker, QStringLiteral("template-download-picker"));
    }

    // Office billing: the office ledger (the Office Billing item) on this
    // month, with a payment of the tour's own today, and the transaction
    // editor of that row from the ledger's Edit button.
    {
        const QString paymentID = m_database.scalar(QStringLiteral(
            "INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, tax2, units, "
            "transaction_type, comment) SELECT (SELECT row_id FROM person ORDER BY row_id LIMIT 1), "
            "(SELECT row_id FROM staff ORDER BY row_id LIMIT 1), now(), -12.50, 0, 0, 1, 6, "
            "'Tour office ledger payment' RETURNING row_id"));
        ASSERT_FALSE(paymentID.isEmpty());
        clickToolbarItem(C::OfficeBillingItemIdentifier);
        auto *office = qobject_cast<OfficeBillingViewController *>(
            toolbar()->viewController(C::OfficeBillingViewControllerKey));
        ASSERT_NE(office, nullptr) << "the Office Billing item shows no office ledger";
        OfficeBillingTableViewController *ledger = office->officeBillingTableViewController();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT((ledger->selectItemsWithRowIDs({paymentID.toLongLong()}, false),
                                        ledger->onlySelectedPatientTransaction().has_value()),
                                       15000);
        CORVAN_TRY_VERIFY(ledger->onlySelectedPatientTransaction()->rowID == paymentID.toInt());
        visit(mainWindow(), QStringLiteral("office-billing"));
        // A tax renamed in the preferences retitles its sum line at once.
        {
            KRUserDefaultsManager *defaults = KRUserDefaultsManager::sharedInstance();
            const QString taxName = defaults->tax1Name();
            defaults->setTax1Name(QStringLiteral("Tour Levy"));
            CORVAN_TRY_VERIFY(
                office->moneyLineTexts().value(2).startsWith(QStringLiteral("Tour Levy Sum: ")));
            defaults->setTax1Name(taxName);
            CORVAN_TRY_VERIFY(
                office->moneyLineTexts().value(2).startsWith(taxName + QStringLiteral(" Sum: ")));
        }
        QWidget *editor = openedPopup([&] { QTest::mouseClick(ledger->editButton(), Qt::LeftButton); });
        ASSERT_NE(editor, nullptr) << "the office ledger's Edit button opened no editor";
        visit(editor, QStringLiteral("office-billing-transaction-editor"));
        closeWindow(editor, QStringLiteral("office-billing-transaction-editor"));
        // A double click on another patient's row, the first row still
        // selected, opens that patient's ledger on the row clicked.
        const QString otherPatientID = m_database.scalar(QStringLiteral(
            "INSERT INTO person (name_first, name_last) VALUES ('Oda', 'Tourclick') RETURNING row_id"));
        const QString otherPaymentID = m_database.scalar(
            QStringLiteral(
                "INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, tax2, "
                "units, transaction_type) SELECT %1, (SELECT row_id FROM staff ORDER BY row_id "
                "LIMIT 1), now(), -7.25, 0, 0, 1, 6 RETURNING row_id")
                .arg(otherPatientID));
        CORVAN_TRY_VERIFY(
            std::any_of(ledger->visibleItems().begin(), ledger->visibleItems().end(),
                        [&](const auto &row) { return row->rowID() == otherPaymentID.toLongLong(); }));
        ASSERT_EQ(ledger->onlySelectedPatientTransaction().value_or(CorvanPatientTransaction()).rowID,
                  paymentID.toInt());
        {
            KRTableView *table = ledger->tableView();
            int row = 0;
            while (ledger->visibleItems()[row]->rowID() != otherPaymentID.toLongLong())
                ++row;
            const QModelIndex index = table->model()->index(row, 0);
            // The view's double click as a window system gives it, before the
            // selection has followed the first click.
            emit table->doubleClicked(index);
        }
        auto *patientLedger =
            qobject_cast<PatientBillingViewController *>(toolbar()->patientBillingViewController());
        ASSERT_NE(patientLedger, nullptr);
        CORVAN_TRY_VERIFY(patientLedger->view()->isVisible());
        CORVAN_TRY_COMPARE_WITH_TIMEOUT(patientLedger->patientBillingTableViewController()
                                            ->onlySelectedPatientTransaction()
                                            .value_or(CorvanPatientTransaction())
                                            .rowID,
                                        otherPaymentID.toInt(), 15000);
        EXPECT_EQ(patientLedger->currentPerson().value_or(CorvanPerson()).rowID, otherPatientID.toInt());
        visit(mainWindow(), QStringLiteral("office-billing-opened-in-patient-ledger"));
        clickToolbarItem(C::OfficeBillingItemIdentifier);
        ASSERT_TRUE(m_database.exec(
            QStringLiteral("DELETE FROM patient_transaction WHERE row_id IN (%1, %2); DELETE FROM person "
                           "WHERE row_id = %3")
                .arg(paymentID, otherPaymentID, otherPatientID)));
        CORVAN_TRY_VERIFY(!ledger->onlySelectedPatientTransaction().has_value());
        clickToolbarItem(C::PatientInfoItemIdentifier);
    }

    // Office statistics: the Statistics item on the office's billing per
    // month (twelve points, empty months included), as a bar chart, then as
    // a pie chart with its largest month selected in the list.
    {
        clickToolbarItem(C::OfficeStatsChartItemIdentifier);
        auto *stats = qobject_cast<OfficeStatsChartViewController *>(
            toolbar()->viewController(C::OfficeStatsChartViewControllerKey));
        ASSERT_NE(stats, nullptr) << "the Statistics item shows no statistics";
        OfficeStatsSearchTableViewController *list = stats->officeStatsSearchTableViewController();
        list->setSearchCategorySelection(51);
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(list->totalNumberOnXCoordinate() == 12, 15000);
        CORVAN_TRY_VERIFY(stats->barChartViewController()->points().size() == 10);
        visit(mainWindow(), QStringLiteral("office-stats-bar-chart"));
        QTest::mouseClick(stats->pieButton(), Qt::LeftButton);
        ASSERT_EQ(stats->graphType(), 1u);
        list->selectFirstRow();
        CORVAN_TRY_VERIFY(stats->pieChartViewController()->highlightedPointIndex() == 0);
        visit(mainWindow(), QStringLiteral("office-stats-pie-chart"));
        QTest::mouseClick(stats->barButton(), Qt::LeftButton);
        list->setSearchCategorySelection(1);
        clickToolbarItem(C::PatientInfoItemIdentifier);
    }

    // Billing: the windows that enter money on a patient's ledger, each
    // opened from the ledger's bar on a patient of its own with one fee of
    // a product, and closed without saving.
    {
        const QString patientID = m_database.scalar(QStringLiteral(
            "INSERT INTO person (name_first, name_last) VALUES ('Ivo', 'Tourledger') RETURNING row_id"));
        const QString productID = m_database.scalar(
            QStringLiteral("INSERT INTO product (name, type) VALUES ('Tour Splint', 1) RETURNING row_id"));
        const QString feeID = m_database.scalar(
            QStringLiteral(
                "INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, tax2, units, "
                "transaction_type, product_id, product_original_name) SELECT %1, row_id, now(), 60, 0, "
                "0, 2, 2, %2, 'Tour Splint' FROM staff WHERE is_doctor ORDER BY row_id LIMIT 1 "
                "RETURNING row_id")
                .arg(patientID, productID));
        ASSERT_FALSE(feeID.isEmpty());
        clickToolbarItem(C::PatientInfoItemIdentifier);
        ASSERT_NO_FATAL_FAILURE(search(QStringLiteral("Tourledger")));
        ASSERT_NO_FATAL_FAILURE(clickRow(0));
        clickToolbarItem(C::PatientBillingItemIdentifier);
        auto *billing =
            qobject_cast<PatientBillingViewController *>(toolbar()->patientBillingViewController());
        ASSERT_NE(billing, nullptr);
        PatientBillingTableViewController *ledger = billing->patientBillingTableViewController();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(ledger->items().size() == 1, 15000);
        visitWindowOf([&] { ledger->paymentAction()->trigger(); }, QStringLiteral("billing-payment-entry"));
        visitWindowOf([&] { ledger->creditAction()->trigger(); }, QStringLiteral("billing-credit-entry"));
        visitWindowOf([&] { ledger->adjustmentAction()->trigger(); },
                      QStringLiteral("billing-adjustment-entry"));
        ledger->selectItemsWithRowIDs({feeID.toLongLong()}, false);
        CORVAN_TRY_VERIFY(ledger->productReimbursementButton()->isEnabled());
        QWidget *reimbursing =
            opened([&] { QTest::mouseClick(ledger->productReimbursementButton(), Qt::LeftButton); });
        ASSERT_NE(reimbursing, nullptr) << "Reimburse Product opened no window";
        auto *reimbursement = KRWindowController::sharedInstance<ProductReimbursementPanelController>();
        CORVAN_TRY_COMPARE(reimbursement->selectedUnits(), 2);
        visit(reimbursing, QStringLiteral("billing-product-reimbursement"));
        closeWindow(reimbursing, QStringLiteral("billing-product-reimbursement"));
        visitWindowOf([&] { QTest::mouseClick(ledger->chargesButton(), Qt::LeftButton); },
                      QStringLiteral("billing-charge-entry"));
        EXPECT_EQ(
            m_database.scalar(QStringLiteral("SELECT count(*) FROM patient_transaction WHERE patient_id = %1")
                                  .arg(patientID)),
            QStringLiteral("1"))
            << "a closed window wrote a row";
        clickToolbarItem(C::PatientInfoItemIdentifier);
        ASSERT_TRUE(m_database.exec(QStringLiteral("DELETE FROM patient_transaction WHERE patient_id = %1; "
                                                   "DELETE FROM product WHERE row_id = %2")
                                        .arg(patientID, productID)));
    }

    // Insurance: the office's US insurance screen, switched on by its own
    // button, with a claim of the tour's in a batch of its own: the claims
    // of the month, the batches, and the batch's claims once it is chosen.
    // The module goes off again and the tour's claim and batch go.
    {
        const bool wasOn = KRUserDefaultsManager::sharedInstance()->enableUSInsurancePreference();
        const QString claimPatientID = m_database.scalar(QStringLiteral(
            "INSERT INTO person (name_first, name_last) VALUES ('Tess', 'Claimwright') RETURNING row_id"));
        const QString claimID = m_database.scalar(
            QStringLiteral(
                "INSERT INTO insurance_claim (patient_id, comment) VALUES (%1, 'Tour Office Claim') "
                "RETURNING row_id")
                .arg(claimPatientID));
        const QString chargeID = m_database.scalar(
            QStringLiteral("INSERT INTO insurance_claim_charge (insurance_claim_id, charge, days_units, "
                           "intervention_code) VALUES (%1, 85.00, 2, 'TOUR1') RETURNING row_id")
                .arg(claimID));
        const QString batchID = m_database.scalar(
            QStringLiteral("INSERT INTO batch (comment) VALUES ('Tour Office Batch') RETURNING row_id"));
        ASSERT_TRUE(m_database.exec(
            QStringLiteral("INSERT INTO batch_insurance_claim (batch_id, insurance_claim_id) VALUES (%1, %2)")
                .arg(batchID, claimID)));
        clickToolbarItem(C::OfficeUSInsuranceItemIdentifier);
        auto *office = qobject_cast<OfficeUSInsuranceViewController *>(
            toolbar()->viewController(C::OfficeUSInsuranceViewControllerKey));
        ASSERT_NE(office, nullptr) << "no office US insurance screen";
        if (!wasOn) {
            visit(mainWindow(), QStringLiteral("office-us-insurance-off"));
            QTest::mouseClick(office->enableModuleButton(), Qt::LeftButton);
        }
        CORVAN_TRY_VERIFY(KRUserDefaultsManager::sharedInstance()->enableUSInsurancePreference());
        CORVAN_TRY_VERIFY(office->moduleEnabledView()->isVisible());
        office->claimStatusTypeButtons().at(0)->click();
        USInsuranceClaimTableViewController *claims = office->insuranceClaimTableViewController();
        USInsuranceBatchTableViewController *batches = office->insuranceBatchTableViewController();
        const qint64 claimRow = claimID.toLongLong();
        const qint64 batchRow = batchID.toLongLong();
        const auto holds = [](KRTableViewController *list, qint64 id) {
            return std::any_of(list->items().cbegin(), list->items().cend(),
                               [id](const auto &row) { return row->rowID() == id; });
        };
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(holds(claims, claimRow) && holds(batches, batchRow), 15000);
        // The claim's patient is named in its row.
        CORVAN_TRY_VERIFY(std::any_of(claims->items().cbegin(), claims->items().cend(), [&](const auto &row) {
            const auto *claim =
                dynamic_cast<const USInsuranceClaimTableViewController_DataObject *>(row.get());
            return row->rowID() == claimRow && claim
                   && claim->patientNameString().contains(QStringLiteral("Claimwright"));
        }));
        batches->selectItemsWithRowIDs({batchRow}, false);
        CORVAN_TRY_VERIFY(batches->selectedBatch() && batches->selectedBatch()->rowID == batchRow);
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(holds(office->batchClaimTableViewController(), claimRow), 15000);
        // The one chosen claim's attachments beside the claims.
        claims->selectItemsWithRowIDs({claimRow}, false);
        InsuranceClaimAttachmentViewController *attachments =
            office->insuranceClaimAttachmentViewController();
        ASSERT_NE(attachments, nullptr) << "no claim attachments on the office screen";
        CORVAN_TRY_VERIFY(attachments->view()->isVisible() && attachments->currentInsuranceClaim()
                          && attachments->currentInsuranceClaim()->rowID == claimRow);
        visit(mainWindow(), QStringLiteral("office-us-insurance"));
        // The selected batch's export window, closed with Escape.
        CORVAN_TRY_VERIFY(batches->exportButton()->isEnabled());
        QWidget *exportWindow = opened([&] { batches->exportButton()->click(); });
        ASSERT_NE(exportWindow, nullptr) << "the batch list's export button opened no window";
        visit(exportWindow, QStringLiteral("batch-export"));
        closeWindow(exportWindow, QStringLiteral("batch-export"));
        KRUserDefaultsManager::sharedInstance()->setEnableUSInsurancePreference(wasOn);
        CORVAN_TRY_VERIFY(office->moduleEnabledView()->isVisible() == wasOn);
        ASSERT_TRUE(m_database.exec(
            QStringLiteral(
                "DELETE FROM batch_insurance_claim WHERE batch_id = %1; DELETE FROM batch WHERE row_id = %1;"
                "DELETE FROM insurance_claim_charge WHERE row_id = %2; "
                "DELETE FROM insurance_claim WHERE row_id = %3; DELETE FROM person WHERE row_id = %4")
                .arg(batchID, chargeID, claimID, claimPatientID)));
        checkQuiet(QStringLiteral("office-us-insurance"));
    }

    // Insurance: the current patient's claim tab with a claim of one
    // charge; the charge's payment editor from Edit Payment Info, closed
    // with Escape, writing nothing. The claim goes afterwards.
    {
        const bool wasOn = KRUserDefaultsManager::sharedInstance()->enableUSInsurancePreference();
        KRUserDefaultsManager::sharedInstance()->setEnableUSInsurancePreference(true);
        ASSERT_TRUE(m_delegate->currentPerson() && m_delegate->currentPerson()->rowID);
        const QString claimID = m_database.scalar(
            QStringLiteral(
                "INSERT INTO insurance_claim (patient_id, comment) VALUES (%1, 'Tour Payment Claim') "
                "RETURNING row_id")
                .arg(*m_delegate->currentPerson()->rowID));
        const QString chargeID = m_database.scalar(
            QStringLiteral(
                "INSERT INTO insurance_claim_charge (insurance_claim_id, charge, days_units, "
                "amount_paid, intervention_code) VALUES (%1, 85.00, 2, -100.00, 'TOUR2') RETURNING row_id")
                .arg(claimID));
        clickToolbarItem(C::PatientUSInsuranceItemIdentifier);
        auto *tab =
            qobject_cast<PatientUSInsuranceViewController *>(toolbar()->patientUSInsuranceViewController());
        ASSERT_NE(tab, nullptr) << "no patient US insurance screen";
        CORVAN_TRY_VERIFY(tab->moduleEnabledView()->isVisible());
        USInsuranceClaimTableViewController *claims = tab->insuranceClaimTableViewController();
        CORVAN_TRY_COMPARE_WITH_TIMEOUT(claims->items().size(), qsizetype(1), 15000);
        CORVAN_TRY_VERIFY((claims->selectItemsWithRowIDs({claimID.toLongLong()}, false),
                           claims->onlySelectedInsuranceClaim()));
        // The narrow list beside the claims shows the same claim, chosen.
        USInsuranceClaimThumbnailTableViewController *thumbnails =
            tab->insuranceClaimThumbnailTableViewController();
        ASSERT_NE(thumbnails, nullptr) << "no claim thumbnails beside the claim list";
        // Shown once the tab's split view has laid itself out, which on a
        // busy machine can follow the claims' arrival.
        CORVAN_TRY_VERIFY(thumbnails->view()->isVisible());
        CORVAN_TRY_COMPARE(thumbnails->visibleItems().size(), qsizetype(1));
        CORVAN_TRY_COMPARE(thumbnails->selectedRowIDs(), QList<qint64>({claimID.toLongLong()}));
        // The claim is a card with its charge and comment.
        CORVAN_TRY_VERIFY(
            !static_cast<const USInsuranceClaimTableViewController_DataObject &>(*claims->items().first())
                 .corvanUsInsuranceClaimChargeRowsResults()
                 .isEmpty());
        // The chosen claim's attachments beside its charges, ready to take files.
        InsuranceClaimAttachmentViewController *attachments = tab->insuranceClaimAttachmentViewController();
        ASSERT_NE(attachments, nullptr) << "no claim attachments on the patient's claim tab";
        CORVAN_TRY_VERIFY(attachments->view()->isVisible() && attachments->currentInsuranceClaim()
                          && attachments->currentInsuranceClaim()->rowID == claimID.toLongLong());
        CORVAN_TRY_VERIFY(attachments->canImportFilesFromFileSystem());
        visit(mainWindow(), QStringLiteral("patient-us-insurance-cards"));
        // The patient's insurance settings and policies, from the tab's
        // buttons; both close with Escape, writing nothing.
        visitWindowOf([&] { tab->insuranceSettingsButton()->click(); },
                      QStringLiteral("patient-insurance-settings"));
        visitWindowOf([&] { tab->insurancePolicyButton()->click(); },
                      QStringLiteral("patient-insurance-policies"));
        USInsuranceChargeSummaryTableViewController *charges =
            tab->insuranceChargeSummaryTableViewController();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT((charges->selectItemsWithRowIDs({chargeID.toLongLong()}, false),
                                        charges->paymentButton()->isEnabled()),
                                       15000);
        QWidget *payment = openedPopup([&] { QTest::mouseClick(charges->paymentButton(), Qt::LeftButton); });
        ASSERT_NE(payment, nullptr) << "Edit Payment Info opened no popover";
        visit(payment, QStringLiteral("claim-charge-payment"));
        closeWindow(payment, QStringLiteral("claim-charge-payment"));
        EXPECT_EQ(m_database.scalar(
                      QStringLiteral("SELECT amount_paid FROM insurance_claim_charge WHERE row_id = %1")
                          .arg(chargeID)),
                  QStringLiteral("-100.00"));
        KRUserDefaultsManager::sharedInstance()->setEnableUSInsurancePreference(wasOn);
        ASSERT_TRUE(m_database.exec(QStringLiteral("DELETE FROM insurance_claim_charge WHERE row_id = %1; "
                                                   "DELETE FROM insurance_claim WHERE row_id = %2")
                                        .arg(chargeID, claimID)));
        clickToolbarItem(C::PatientInfoItemIdentifier);
        checkQuiet(QStringLiteral("claim-charge-payment"));
    }

    // Insurance: the staff identifiers window from the office US insurance
    // screen's button, with a company of the tour's chosen and its one row
    // listed; the entry window from the list's add button and the row's
    // editor popover; all close with Escape, writing nothing. The module,
    // the company and its row go afterwards.
    {
        const bool wasOn = KRUserDefaultsManager::sharedInstance()->enableUSInsurancePreference();
        KRUserDefaultsManager::sharedInstance()->setEnableUSInsurancePreference(true);
        const QString companyID = m_database.scalar(QStringLiteral(
            "INSERT INTO insurance_company (name_company) VALUES ('Tour Payer') RETURNING row_id"));
        const QString rowID = m_database.scalar(
            QStringLiteral(
                "INSERT INTO insurance_company_staff (insurance_company_id, staff_id, etin) VALUES "
                "(%1, (SELECT min(s.row_id) FROM staff s JOIN person p ON p.row_id = s.row_id WHERE "
                "trim(coalesce(p.name_first, '') || coalesce(p.name_last, '')) <> ''), 'TOUR-ETIN') "
                "RETURNING row_id")
                .arg(companyID));
        clickToolbarItem(C::OfficeUSInsuranceItemIdentifier);
        auto *office = qobject_cast<OfficeUSInsuranceViewController *>(
            toolbar()->viewController(C::OfficeUSInsuranceViewControllerKey));
        ASSERT_NE(office, nullptr) << "no office US insurance screen";
        CORVAN_TRY_VERIFY(office->staffIdentifiersButton()->isVisible());
        QWidget *identifiers = opened([&] { office->staffIdentifiersButton()->click(); });
        ASSERT_NE(identifiers, nullptr) << "the staff identifiers button opened no window";
        InsuranceCompanyStaffViewController *view =
            KRWindowController::sharedInstance<InsuranceCompanyStaffPanelController>()
                ->insuranceCompanyStaffViewController();
        view->contactListTableViewController()->selectContactWithRowID(companyID.toLongLong());
        InsuranceCompanyStaffTableViewController *list = view->insuranceCompanyStaffTableViewController();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(list->items().size() == 1, 15000);
        visit(identifiers, QStringLiteral("staff-identifiers"));
        QWidget *entry = opened([&] { list->addButton()->click(); });
        ASSERT_NE(entry, nullptr) << "the identifier list's add button opened no window";
        visit(entry, QStringLiteral("staff-identifiers-entry"));
        closeWindow(entry, QStringLiteral("staff-identifiers-entry"));
        list->selectItemsWithRowIDs({rowID.toLongLong()}, false);
        CORVAN_TRY_VERIFY(list->editButton()->isEnabled());
        QWidget *editor = openedPopup([&] { QTest::mouseClick(list->editButton(), Qt::LeftButton); });
        ASSERT_NE(editor, nullptr) << "the identifier list's edit button opened no popover";
        visit(editor, QStringLiteral("staff-identifiers-editor"));
        closeWindow(editor, QStringLiteral("staff-identifiers-editor"));
        closeWindow(identifiers, QStringLiteral("staff-identifiers"));
        EXPECT_EQ(
            m_database.scalar(
                QStringLiteral("SELECT etin FROM insurance_company_staff WHERE row_id = %1").arg(rowID)),
            QStringLiteral("TOUR-ETIN"));
        KRUserDefaultsManager::sharedInstance()->setEnableUSInsurancePreference(wasOn);
        ASSERT_TRUE(m_database.exec(QStringLiteral("DELETE FROM insurance_company_staff WHERE row_id = %1; "
                                                   "DELETE FROM insurance_company WHERE row_id = %2")
                                        .arg(rowID, companyID)));
        checkQuiet(QStringLiteral("staff-identifiers"));
    }

    // The Ontario insurance screen with its module on: the claim service's
    // sign-in page (a setting of the workstation) shown in the screen's own
    // browser, from a local server (never the network); a build without a
    // web engine names the page, with the button that opens it in the
    // desktop's browser (not pressed here). Then the sheet of the claim
    // service's settings, and the module switched off elsewhere.
    {
        QSettings ontario(settingsOrganization(), QStringLiteral("OntarioClaims"));
#ifdef CORVAN_WEB_ENGINE
        LocalHttpsServer claimService;
        ASSERT_TRUE(claimService.isReady());
        claimService.setReply({200,
                               "<html><head><title>Claim Service</title></head><body><h1>Sign in</h1>"
                               "<p>User <input name=user> Password <input type=password name=pass></p>"
                               "</body></html>",
                               false, "text/html; charset=utf-8"});
        letWebEngineTrustLocalServer(claimService);
        ontario.setValue(QStringLiteral("SignInURL"), claimService.baseURL() + QStringLiteral("/sign-in"));
#else
        ontario.setValue(QStringLiteral("SignInURL"), QStringLiteral("https://claims.example.test/sign-in"));
#endif
        ontario.sync();
        const bool wasOn = KRUserDefaultsManager::sharedInstance()->enableOHIPInsurancePreference();
        clickToolbarItem(C::OfficeOHIPInsuranceItemIdentifier);
        auto *ohip = qobject_cast<OfficeOHIPInsuranceViewController *>(
            toolbar()->viewController(C::OfficeOHIPInsuranceViewControllerKey));
        ASSERT_NE(ohip, nullptr) << "no office Ontario insurance screen";
        ohip->reloadSignInPage();
        // The off screen's toolbar offer: Yes opens the toolbar's palette.
        m_alerts->answerNext(AlertPresenter::FirstButtonReturn);
        ++m_expectedAlerts;
        QWidget *palette = opened([&] { QTest::mouseClick(ohip->modifyToolbarButton(), Qt::LeftButton); });
        ASSERT_NE(palette, nullptr) << "the toolbar offer opened no palette";
        closeWindow(palette, QStringLiteral("ohip-toolbar-offer"));
        QTest::mouseClick(ohip->enableModuleButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY(KRUserDefaultsManager::sharedInstance()->enableOHIPInsurancePreference());
        CORVAN_TRY_VERIFY(ohip->moduleEnabledView()->isVisible());
#ifdef CORVAN_WEB_ENGINE
        ASSERT_NE(ohip->webView(), nullptr) << "the screen shows no browser";
        // The engine works in a turning event loop: a wait on its signal.
        QSignalSpy loaded(ohip->webView(), &InsuranceWebView::loadFinished);
        ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(20000)) << "the sign-in page never loaded";
        EXPECT_TRUE(loaded.first().first().toBool());
        EXPECT_EQ(ohip->webView()->title(), QStringLiteral("Claim Service"));
        visit(mainWindow(), QStringLiteral("office-ohip-insurance-browser"));
#else
        EXPECT_TRUE(ohip->openSignInPageButton()->isEnabled());
        visit(mainWindow(), QStringLiteral("office-ohip-insurance-on"));
#endif
        // The claim service's settings, a sheet of the screen's button
        // (closed unchanged).
        visitWindowOf([&] { QTest::mouseClick(ohip->claimServiceSettingsButton(), Qt::LeftButton); },
                      QStringLiteral("ontario-claim-service-settings"));
        KRUserDefaultsManager::sharedInstance()->setEnableOHIPInsurancePreference(wasOn);
        CORVAN_TRY_VERIFY(ohip->moduleEnabledView()->isVisible() == wasOn);
        ontario.remove(QStringLiteral("SignInURL"));
    }

    // Catalogue: the package editors. The packages window (Tools' Price List
    // Package) with a package of two items chosen; its units editor, its
    // name editor and its group picker (with a group's name editor), each
    // opened by its button under the lists and closed again; then the group
    // sheet of a package-list printout.
    {
        const QString listID = m_database.scalar(
            QStringLiteral("INSERT INTO price_list (name) VALUES ('Tour Package Prices') RETURNING row_id"));
        const QString packageID = m_database.scalar(QStringLiteral(
            "INSERT INTO price_list_package (name) VALUES ('Tour Exam Kit') RETURNING row_id"));
        ASSERT_TRUE(m_database.exec(
            QStringLiteral(
                "WITH p AS (INSERT INTO product (name, type) VALUES ('Tour Exam', 2), ('Tour X-Ray', 2) "
                "RETURNING row_id, name), i AS (INSERT INTO price_list_item (price_list_id, product_id, "
                "unit_charge, tax1_status, tax2_status) SELECT %1, row_id, CASE WHEN name = 'Tour Exam' "
                "THEN 45.00 ELSE 30.00 END, 0, 0 FROM p RETURNING row_id) "
                "INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, units) "
                "SELECT %2, row_id, 2 FROM i")
                .arg(listID, packageID)));
        QWidget *packages = opened([&] { choose("tools_priceListPackageMenuItem"); });
        ASSERT_NE(packages, nullptr) << "Price List Package opened no window";
        PriceListPackageBrowserViewController *browser =
            KRWindowController::sharedInstance<PriceListPackagePanelController>()
                ->priceListPackageBrowserViewController();
        PriceListPackageTableViewController *list = browser->priceListPackageTableViewController();
        PriceListPackageItemTableViewController *items = browser->priceListPackageItemTableViewController();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(
            [&] {
                list->selectItemsWithRowIDs({packageID.toLongLong()}, false);
                return items->visibleItems().size() == 2;
            }(),
            15000);
        items->selectItemsWithRowIDs({items->visibleItems().first()->rowID().value_or(-1)}, false);
        ASSERT_TRUE(items->unitsButton()->isEnabled()) << "no units button for the chosen item";
        visit(packages, QStringLiteral("price-list-package-items"));

        QTest::mouseClick(items->unitsButton(), Qt::LeftButton);
        PriceListPackageItemEditorViewController *units =
            items->priceListPackageItemEditorPopoverController()
                ->popoverPriceListPackageItemEditorViewController();
        CORVAN_TRY_VERIFY(units->view()->window()->isVisible()
                          && units->unitsField()->text() == QStringLiteral("2"));
        visit(units->view()->window(), QStringLiteral("price-list-package-item-units"));
        QTest::mouseClick(units->cancelButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY(!units->view()->window()->isVisible());

        QTest::mouseClick(list->editButton(), Qt::LeftButton);
        PriceListPackageEditorViewController *name =
            list->priceListPackageEditorPopoverController()->popoverPriceListPackageEditorViewController();
        CORVAN_TRY_VERIFY(name->view()->window()->isVisible()
                          && name->nameField()->text() == QStringLiteral("Tour Exam Kit"));
        visit(name->view()->window(), QStringLiteral("price-list-package-name"));
        QTest::mouseClick(name->cancelButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY(!name->view()->window()->isVisible());

        QTest::mouseClick(list->groupButton(), Qt::LeftButton);
        PriceListPackageGroupPickerViewController *groups =
            list->priceListPackageGroupPickerPopoverController()->priceListPackageGroupPickerViewController();
        CORVAN_TRY_VERIFY(groups->view()->window()->isVisible());
        visit(groups->view()->window(), QStringLiteral("price-list-package-regroup"));
        // The groups are made and renamed where they are chosen.
        PriceListPackageGroupTableViewController *groupList =
            groups->priceListPackageGroupTableViewController();
        QWidget *newGroup = opened([&] { QTest::mouseClick(groupList->addButton(), Qt::LeftButton); });
        ASSERT_NE(newGroup, nullptr) << "the group list's add button opened no sheet";
        visit(newGroup, QStringLiteral("price-list-package-new-group"));
        QTest::mouseClick(
            KRWindowController::sharedInstance<PriceListPackageGroupInsertPanelController>()->cancelButton(),
            Qt::LeftButton);
        CORVAN_TRY_VERIFY(!newGroup->isVisible());
        // A group's name editor, from the list's edit button, closed
        // unchanged.
        const QString groupID = m_database.scalar(QStringLiteral(
            "INSERT INTO price_list_package_group (name) VALUES ('Tour Hygiene') RETURNING row_id"));
        CORVAN_TRY_VERIFY([&] {
            groupList->selectItemsWithRowIDs({groupID.toLongLong()}, false);
            return groupList->editButton()->isEnabled();
        }());
        QTest::mouseClick(groupList->editButton(), Qt::LeftButton);
        PriceListPackageGroupEditorViewController *groupName =
            groupList->priceListPackageGroupEditorPopoverController()
                ->popoverPriceListPackageGroupEditorViewController();
        CORVAN_TRY_VERIFY(groupName->view()->window()->isVisible()
                          && groupName->nameField()->text() == QStringLiteral("Tour Hygiene"));
        visit(groupName->view()->window(), QStringLiteral("price-list-package-group-name"));
        QTest::mouseClick(groupName->cancelButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY(!groupName->view()->window()->isVisible());
        ASSERT_TRUE(m_database.exec(
            QStringLiteral("DELETE FROM price_list_package_group WHERE row_id = %1").arg(groupID)));
        QTest::mouseClick(groups->cancelButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY(!groups->view()->window()->isVisible());

        // A package-list template from the Print menu, once its file is
        // here, asks for the group to print in a sheet (cancelled: nothing
        // is merged).
        const QString templateFile = QDir(m_home.path()).filePath(QStringLiteral("TourPackages.docx"));
        {
            QFile file(templateFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QWidget *printSelector = opened([&] {
            list->printout()->continueWithFile(QUrl::fromLocalFile(templateFile), QStringLiteral("en"),
                                               [](const QString &, const QString &) { return QString(); });
        });
        ASSERT_NE(printSelector, nullptr) << "the package printout asked for no group";
        // One labelled choice and the sheet's buttons: little ink.
        visit(printSelector, QStringLiteral("price-list-package-print-selector"), 0.005);
        QTest::mouseClick(
            KRWindowController::sharedInstance<PriceListPackageGroupPrintSelectorPanelController>()
                ->cancelButton(),
            Qt::LeftButton);
        CORVAN_TRY_VERIFY(!printSelector->isVisible());
        EXPECT_FALSE(list->printout()->isProcessing());
        closeWindow(packages, QStringLiteral("price-list-package-items"));

        // The diagnosis window's editor of its first row.
        ASSERT_TRUE(
            m_database.exec(QStringLiteral("INSERT INTO diagnosis (name, code) VALUES ('Tour Caries', "
                                           "'K02.1') ON CONFLICT DO NOTHING")));
        auto *diagnosisPanel = KRWindowController::sharedInstance<DiagnosisPanelController>();
        QWidget *diagnosesWindow = opened([&] { choose("tools_diagnosisMenuItem"); });
        ASSERT_NE(diagnosesWindow, nullptr) << "Diagnosis opened no window";
        DiagnosisTableViewController *diagnoses = diagnosisPanel->diagnosisTableViewController();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(!diagnoses->controllerArrangedObjects().isEmpty(), 15000);
        diagnoses->selectItemsWithRowIDs(
            {diagnoses->controllerArrangedObjects().first()->rowID().value_or(-1)}, false);
        ASSERT_TRUE(diagnoses->editButton()->isEnabled()) << "no edit button for the chosen diagnosis";
        QTest::mouseClick(diagnoses->editButton(), Qt::LeftButton);
        DiagnosisEditorViewController *diagnosisEditor =
            diagnoses->diagnosisEditorPopoverController()->popoverDiagnosisEditorViewController();
        CORVAN_TRY_VERIFY(diagnosisEditor->view()->window()->isVisible()
                          && !diagnosisEditor->nameField()->text().isEmpty());
        visit(diagnosisEditor->view()->window(), QStringLiteral("catalogue-diagnosis-editor"));
        QTest::mouseClick(diagnosisEditor->cancelButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY(!diagnosisEditor->view()->window()->isVisible());
        closeWindow(diagnosesWindow, QStringLiteral("catalogue-diagnoses"));
        // The price list goes again, so the price list visits that follow
        // find only their own.
        ASSERT_TRUE(
            m_database.exec(QStringLiteral("DELETE FROM price_list_package_item WHERE price_list_item_id IN "
                                           "(SELECT row_id FROM price_list_item WHERE price_list_id = %1); "
                                           "DELETE FROM price_list_item WHERE price_list_id = %1; "
                                           "DELETE FROM price_list WHERE row_id = %1")
                                .arg(listID)));
    }

    // Catalogue: the product window's new-product sheet (its add button) and
    // product editor popover (its Edit button), and the product merge window
    // (Data's Product Merge).
    {
        const QString productID = m_database.scalar(QStringLiteral(
            "INSERT INTO product (name, code, type) VALUES ('Tour Gauze', 'TG1', 1) RETURNING row_id"));
        auto *productPanel = KRWindowController::sharedInstance<ProductPanelController>();
        QWidget *productsWindow = opened([&] { choose("tools_productsMenuItem"); });
        ASSERT_NE(productsWindow, nullptr) << "Products opened no window";
        ProductTableViewController *products = productPanel->productTableViewController();
        CORVAN_TRY_VERIFY(!products->controllerArrangedObjects().isEmpty());
        ASSERT_TRUE(products->controls().addButton->isVisible());
        QWidget *newProduct =
            opened([&] { QTest::mouseClick(products->controls().addButton, Qt::LeftButton); });
        ASSERT_NE(newProduct, nullptr) << "the products' add button opened no sheet";
        visit(newProduct, QStringLiteral("catalogue-product-insert"));
        closeWindow(newProduct, QStringLiteral("catalogue-product-insert"));

        CORVAN_TRY_VERIFY((products->selectItemsWithRowIDs({productID.toLongLong()}, false),
                           products->selectedProduct().has_value()));
        ASSERT_TRUE(products->editButton()->isVisible() && products->editButton()->isEnabled());
        QTest::mouseClick(products->editButton(), Qt::LeftButton);
        ProductEditorPopoverController *editor = products->productEditorPopoverController();
        ASSERT_NE(editor, nullptr) << "the products' Edit button opened no editor";
        QWidget *editorWindow = editor->popoverProductEditorViewController()->view()->window();
        CORVAN_TRY_VERIFY(editorWindow->isVisible()
                          && editor->popoverProductEditorViewController()->editedProduct().has_value());
        visit(editorWindow, QStringLiteral("catalogue-product-editor"));
        editor->closeWithReturnCode(KRPopoverController::Cancel);
        CORVAN_TRY_VERIFY(!editorWindow->isVisible());
        closeWindow(productsWindow, QStringLiteral("catalogue-products"));

        auto *merge = KRWindowController::sharedInstance<ProductMergePanelController>();
        QWidget *mergeWindow = opened([&] { choose("data_mergeProductMenuItem"); });
        ASSERT_NE(mergeWindow, nullptr) << "Product Merge opened no window";
        CORVAN_TRY_VERIFY(
            !merge->productChecklistTableViewController()->controllerArrangedObjects().isEmpty());
        visit(mergeWindow, QStringLiteral("catalogue-product-merge"));
        closeWindow(mergeWindow, QStringLiteral("catalogue-product-merge"));
    }

    // Catalogue: the office's stock movements (the Inventory toolbar item)
    // with a unit of the tour's product entered, and the entry sheet its +
    // button opens.
    {
        ASSERT_TRUE(m_database.exec(QStringLiteral(
            "INSERT INTO inventory (product_id, purchase_price) SELECT row_id, 3.50 FROM product "
            "WHERE name = 'Tour Gauze'")));
        clickToolbarItem(C::OfficeInventoryItemIdentifier);
        auto *office = qobject_cast<OfficeInventoryViewController *>(
            toolbar()->viewController(C::OfficeInventoryViewControllerKey));
        ASSERT_NE(office, nullptr) << "the Inventory item shows no stock list";
        InventoryTableViewController *inventory = office->inventoryTableViewController();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(!inventory->controllerArrangedObjects().isEmpty(), 15000);
        visit(inventory->view()->window(), QStringLiteral("catalogue-inventory"));
        QWidget *entry = opened([&] { QTest::mouseClick(inventory->addButton(), Qt::LeftButton); });
        ASSERT_NE(entry, nullptr) << "the stock list's + button opened no entry sheet";
        visit(entry, QStringLiteral("catalogue-inventory-entry"));
        closeWindow(entry, QStringLiteral("catalogue-inventory-entry"));
        clickToolbarItem(C::PatientInfoItemIdentifier);
    }

    // Calendar: month day sheet. The month's Appointment Day Sheet button
    // opens the appointment list of the month's days as a sheet; then back
    // to the single day and to Patient Info.
    {
        clickToolbarItem(C::OfficeCalendarItemIdentifier);
        auto *calendar = qobject_cast<OfficeCalendarViewController *>(toolbar()->calendarViewController());
        ASSERT_NE(calendar, nullptr) << "no office calendar";
        QTest::mouseClick(calendar->modeButton(OfficeCalendarViewController::MonthMode), Qt::LeftButton);
        MonthViewController *month = calendar->monthViewController();
        ASSERT_EQ(calendar->currentMainView(), month->view());
        QWidget *list = opened([&] { QTest::mouseClick(month->appointmentListButton(), Qt::LeftButton); });
        ASSERT_NE(list, nullptr) << "the month's Appointment Day Sheet button opened no list";
        auto *panel = KRWindowController::sharedInstance<AppointmentListSummaryPanelController>();
        EXPECT_EQ(panel->datesToFetch(), month->daysOfTheMonth());
        // The office's appointments of the month are listed.
        // A month's summary is the heaviest first load of the tour.
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(!panel->appointmentListSummaryTableViewController()->items().isEmpty(),
                                       15000);
        visit(list, QStringLiteral("calendar-month-day-sheet"));
        closeWindow(list, QStringLiteral("calendar-month-day-sheet"));
        // The shared list is left empty, as the next screens found it.
        panel->appointmentListSummaryTableViewController()->setDatesToFetch({});
        QTest::mouseClick(calendar->modeButton(OfficeCalendarViewController::DayMode), Qt::LeftButton);
        clickToolbarItem(C::PatientInfoItemIdentifier);
    }

    // Billing: the patient billing item's ledger rows of a patient with
    // transactions, and the transaction editor of the first row.
    {
        const QString billedPatient = m_database.scalar(QStringLiteral(
            "SELECT p.name_last FROM person p WHERE EXISTS (SELECT 1 FROM patient_transaction t WHERE "
            "t.patient_id = p.row_id) AND p.name_last ~ '^[A-Za-z]+$' ORDER BY p.row_id LIMIT 1"));
        ASSERT_FALSE(billedPatient.isEmpty());
        // One of his charges reimbursed once, so the list links the two.
        ASSERT_TRUE(m_database.exec(
            QStringLiteral(
                "INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, tax2, units, "
                "transaction_type, product_id, product_original_name, reimburses_id) SELECT t.patient_id, "
                "t.doctor_id, "
                "t.date, -t.amount, -t.tax1, -t.tax2, 1, 4, t.product_id, t.product_original_name, t.row_id "
                "FROM "
                "patient_transaction t JOIN person p ON p.row_id = t.patient_id WHERE p.name_last = '%1' AND "
                "t.amount > 0 ORDER BY t.row_id LIMIT 1")
                .arg(billedPatient)));
        clickToolbarItem(C::PatientInfoItemIdentifier);
        ASSERT_NO_FATAL_FAILURE(search(billedPatient));
        ASSERT_NO_FATAL_FAILURE(clickRow(0));
        clickToolbarItem(C::PatientBillingItemIdentifier);
        auto *billing =
            qobject_cast<PatientBillingViewController *>(toolbar()->patientBillingViewController());
        ASSERT_NE(billing, nullptr);
        PatientBillingTableViewController *ledger = billing->patientBillingTableViewController();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(!ledger->visibleItems().isEmpty(), 15000);
        // A charge entered on another workstation joins the list.
        const qsizetype listed = ledger->items().size();
        ASSERT_TRUE(m_database.exec(
            QStringLiteral(
                "INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, tax2, "
                "units, transaction_type, product_id, product_original_name) SELECT t.patient_id, "
                "t.doctor_id, t.date, t.amount, t.tax1, t.tax2, t.units, t.transaction_type, "
                "t.product_id, t.product_original_name FROM patient_transaction t JOIN person p ON "
                "p.row_id = t.patient_id WHERE p.name_last = '%1' AND t.amount > 0 ORDER BY t.row_id "
                "LIMIT 1")
                .arg(billedPatient)));
        CORVAN_TRY_COMPARE(ledger->items().size(), listed + 1);
        ledger->selectFirstRow();
        visit(mainWindow(), QStringLiteral("billing-ledger-rows"));
        QWidget *editor =
            openedPopup([&] { ledger->showPatientTransactionEditorPopover(ledger->tableView()); });
        ASSERT_NE(editor, nullptr) << "the row's editor opened no popover";
        visit(editor, QStringLiteral("billing-transaction-editor"));
        closeWindow(editor, QStringLiteral("billing-transaction-editor"));
        // The reimbursement's link opens the row it reimburses.
        int reimbursement = -1;
        for (qsizetype i = 0; i < ledger->controllerArrangedObjects().size(); ++i)
            if (ledger->controllerArrangedObjects()[i]
                    ->valueForKey(QStringLiteral("reimburseString"))
                    .isValid())
                reimbursement = int(i);
        ASSERT_GE(reimbursement, 0);
        QWidget *viewer = openedPopup([&] { ledger->showReimbursementPopover(reimbursement); });
        ASSERT_NE(viewer, nullptr) << "the reimbursement's link opened no popover";
        visit(viewer, QStringLiteral("billing-transaction-viewer"));
        closeWindow(viewer, QStringLiteral("billing-transaction-viewer"));

        // The selected row's attachments below the rows, and the patient's
        // charges: the charges button opens the charge entry window, a
        // package read on the server fills it, a row's editor opens in a
        // popover and a product's in a sheet.
        {
            ASSERT_NE(billing->transactionAttachmentViewController(), nullptr);
            ledger->selectFirstRow();
            CORVAN_TRY_VERIFY(billing->transactionAttachmentViewController()->canImportFilesFromFileSystem());
            const QString listID = m_database.scalar(QStringLiteral(
                "INSERT INTO price_list (name) VALUES ('Tour Visit Prices') RETURNING row_id"));
            const QString productID = m_database.scalar(
                QStringLiteral("INSERT INTO product (name, type) VALUES ('Tour Crown', 1) RETURNING row_id"));
            const QString packageID = m_database.scalar(QStringLiteral(
                "INSERT INTO price_list_package (name) VALUES ('Tour Visit') RETURNING row_id"));
            ASSERT_TRUE(m_database.exec(
                QStringLiteral(
                    "WITH i AS (INSERT INTO price_list_item (price_list_id, product_id, unit_charge, "
                    "tax1_status, tax2_status, transaction_type) VALUES (%1, %2, 450, 1, 0, 2) "
                    "RETURNING row_id) INSERT INTO price_list_package_item (price_list_package_id, "
                    "price_list_item_id, units) SELECT %3, row_id, 2 FROM i")
                    .arg(listID, productID, packageID)));
            QWidget *charges = opened([&] { QTest::mouseClick(ledger->chargesButton(), Qt::LeftButton); });
            ASSERT_NE(charges, nullptr) << "the charges button opened no window";
            auto *panel = KRWindowController::sharedInstance<BillingChargeEntryPanelController>();
            BillingChargeEntryTableViewController *list = panel->billingChargeEntryTableViewController();
            CorvanPriceListPackage package;
            package.rowID = packageID.toInt();
            list->addPriceListItemsAssociatedWithPackage(package);
            ASSERT_EQ(list->chargeRows().size(), 1);
            CORVAN_TRY_COMPARE(list->chargeRows().first()->productNameString(), QStringLiteral("Tour Crown"));
            list->selectFirstRow();
            visit(charges, QStringLiteral("billing-charges"));
            QWidget *editor = openedPopup([&] { QTest::mouseClick(list->editButton(), Qt::LeftButton); });
            ASSERT_NE(editor, nullptr) << "the row's edit button opened no popover";
            visit(editor, QStringLiteral("billing-charge-editor"));
            closeWindow(editor, QStringLiteral("billing-charge-editor"));
            // The row's inventory check, as a sheet on the charges window.
            ASSERT_TRUE(list->inventoryButton()->isEnabled());
            QWidget *checker = opened([&] { QTest::mouseClick(list->inventoryButton(), Qt::LeftButton); });
            ASSERT_NE(checker, nullptr) << "the row's Inventory button opened no check";
            visit(checker, QStringLiteral("billing-inventory-check"));
            closeWindow(checker, QStringLiteral("billing-inventory-check"));
            CorvanProduct product;
            product.rowID = productID.toInt();
            product.name = QStringLiteral("Tour Crown");
            product.type = 1;
            visitWindowOf([&] { list->addProduct(product); }, QStringLiteral("billing-charge-editor-sheet"));
            EXPECT_EQ(list->chargeRows().size(), 1) << "a cancelled sheet added a row";
            closeWindow(charges, QStringLiteral("billing-charges"));
            // The catalogue's visits that follow find only their own.
            ASSERT_TRUE(m_database.exec(
                QStringLiteral(
                    "DELETE FROM price_list_package_item WHERE price_list_package_id = %3; "
                    "DELETE FROM price_list_package WHERE row_id = %3; "
                    "DELETE FROM price_list_item WHERE price_list_id = %1; "
                    "DELETE FROM price_list WHERE row_id = %1; DELETE FROM product WHERE row_id = %2")
                    .arg(listID, productID, packageID)));
        }
        clickToolbarItem(C::PatientInfoItemIdentifier);
    }

    // Catalogue: names per language, price list printout. The diagnosis
    // window's translations button opens the names of the selected diagnosis
    // in a sheet; the product window's opens those of a product.
    {
        const QString diagnosisID = m_database.scalar(QStringLiteral(
            "WITH d AS (INSERT INTO diagnosis (name, code) VALUES ('Tour Abscess', 'K04.7') RETURNING "
            "row_id) "
            "INSERT INTO localized_diagnosis_name (diagnosis_id, language_code, localized_name) "
            "SELECT row_id, 'fr', 'Abcès' FROM d RETURNING diagnosis_id"));
        auto *diagnosisPanel = KRWindowController::sharedInstance<DiagnosisPanelController>();
        QWidget *diagnosesWindow = opened([&] { choose("tools_diagnosisMenuItem"); });
        ASSERT_NE(diagnosesWindow, nullptr) << "Diagnosis opened no window";
        DiagnosisTableViewController *diagnoses = diagnosisPanel->diagnosisTableViewController();
        CORVAN_TRY_VERIFY(diagnoses->controllerArrangedObjects().size() > 0);
        // The new diagnosis may reach the list after others already shown.
        const auto listed = [&] {
            for (const auto &row : diagnoses->controllerArrangedObjects())
                if (row->rowID() == diagnosisID.toLongLong())
                    return true;
            return false;
        };
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(listed(), 15000);
        diagnoses->selectItemsWithRowIDs({diagnosisID.toLongLong()}, false);
        CORVAN_TRY_VERIFY(diagnoses->selectedDiagnosis().has_value());
        EXPECT_TRUE(diagnoses->localizationButton()->isVisible()) << "hidden";
        ASSERT_TRUE(diagnoses->localizationButton()->isEnabled()) << "disabled";
        QWidget *diagnosisNames =
            opened([&] { QTest::mouseClick(diagnoses->localizationButton(), Qt::LeftButton); });
        ASSERT_NE(diagnosisNames, nullptr) << "the diagnosis translations button opened no sheet";
        CORVAN_TRY_VERIFY(KRWindowController::sharedInstance<LocalizedDiagnosisNamePanelController>()
                              ->localizedDiagnosisNameTableViewController()
                              ->items()
                              .size()
                          == 1);
        visit(diagnosisNames, QStringLiteral("catalogue-diagnosis-names"));
        closeWindow(diagnosisNames, QStringLiteral("catalogue-diagnosis-names"));
        closeWindow(diagnosesWindow, QStringLiteral("catalogue-diagnoses"));

        const QString productID = m_database.scalar(
            QStringLiteral("WITH p AS (INSERT INTO product (name, code, type) VALUES ('Tour Floss', 'TF1', "
                           "1) RETURNING row_id) "
                           "INSERT INTO localized_product_name (product_id, language_code, localized_name) "
                           "SELECT row_id, 'de', 'Zahnseide' FROM p RETURNING product_id"));
        auto *productPanel = KRWindowController::sharedInstance<ProductPanelController>();
        QWidget *productsWindow = opened([&] { choose("tools_productsMenuItem"); });
        ASSERT_NE(productsWindow, nullptr) << "Products opened no window";
        ProductTableViewController *products = productPanel->productTableViewController();
        CORVAN_TRY_VERIFY(!products->controllerArrangedObjects().isEmpty());
        // The new product may reach the list after others already shown.
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(
            (products->selectItemsWithRowIDs({productID.toLongLong()}, false),
             products->localizationButton()->isVisible() && products->localizationButton()->isEnabled()),
            15000);
        QWidget *productNames =
            opened([&] { QTest::mouseClick(products->localizationButton(), Qt::LeftButton); });
        ASSERT_NE(productNames, nullptr) << "the product translations button opened no sheet";
        CORVAN_TRY_VERIFY(KRWindowController::sharedInstance<LocalizedProductNamePanelController>()
                              ->localizedProductNameTableViewController()
                              ->items()
                              .size()
                          == 1);
        visit(productNames, QStringLiteral("catalogue-product-names"));
        closeWindow(productNames, QStringLiteral("catalogue-product-names"));
        closeWindow(productsWindow, QStringLiteral("catalogue-products"));

        // The price lists window prints the selected list through the
        // office's price-list templates.
        const QString priceListID = m_database.scalar(
            QStringLiteral("INSERT INTO price_list (name) VALUES ('Tour Printed Prices') RETURNING row_id"));
        QWidget *priceLists = opened([&] { choose("tools_priceListMenuItem"); });
        ASSERT_NE(priceLists, nullptr) << "Price List opened no window";
        PriceListTableViewController *lists = KRWindowController::sharedInstance<PriceListPanelController>()
                                                  ->priceListBrowserViewController()
                                                  ->priceListTableViewController();
        // The sample's own lists are there at once; the new one once its
        // delivery has arrived.
        CORVAN_TRY_VERIFY((lists->selectItemsWithRowIDs({priceListID.toLongLong()}, false),
                           lists->selectedRowIDs() == QList<qint64> {priceListID.toLongLong()}));
        ASSERT_TRUE(lists->printoutButton()->isVisible() && lists->printoutButton()->isEnabled());
        EXPECT_EQ(lists->printoutButton()->menu(), lists->printoutMenu());
        visit(priceLists, QStringLiteral("price-list-printout"));
        closeWindow(priceLists, QStringLiteral("price-list-printout"));
        // The list goes again, so the price list visits that follow find
        // only their own.
        ASSERT_TRUE(
            m_database.exec(QStringLiteral("DELETE FROM price_list WHERE row_id = %1").arg(priceListID)));
        CORVAN_TRY_VERIFY(lists->items().isEmpty());
    }

    // Office files: the office files window from the toolbar's Office Files
    // item, the naming sheet of its New Folder button, its first column on
    // the files root, "Corvan" and then "Templates" opened in columns of
    // their own.
    {
        QWidget *files = opened([&] { clickToolbarItem(C::OfficeFilesItemIdentifier); });
        ASSERT_NE(files, nullptr) << "Office Files opened no window";
        OfficeFilesBrowserViewController *browser =
            KRWindowController::sharedInstance<OfficeFilesPanelController>()
                ->officeFilesBrowserViewController();
        ASSERT_NE(browser, nullptr);
        const auto openFirstRow = [&](OfficeFilesTableViewController *column) {
            KRTableView *table = column->tableView();
            CORVAN_TRY_VERIFY(table->isVisible() && table->model()->rowCount() > 0);
            const QRect first = table->visualRect(table->model()->index(0, 0));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, first.center());
        };
        openFirstRow(browser->rootController());
        CORVAN_TRY_COMPARE(browser->viewControllers().size(), qsizetype(1));
        // Its New Folder button asks for the new folder's name in the file
        // naming sheet; Escape leaves the tree as it was.
        auto *newFolder = browser->view()->findChild<QPushButton *>(QStringLiteral("newFolderButton"));
        ASSERT_NE(newFolder, nullptr);
        CORVAN_TRY_VERIFY(newFolder->isEnabled());
        visitWindowOf([&] { QTest::mouseClick(newFolder, Qt::LeftButton); },
                      QStringLiteral("file-naming-panel"));
        openFirstRow(browser->viewControllers().at(0));
        CORVAN_TRY_COMPARE(browser->viewControllers().size(), qsizetype(2));
        CORVAN_TRY_COMPARE(browser->viewControllers().at(1)->controllerArrangedObjects().size(),
                           qsizetype(9));
        visit(files, QStringLiteral("office-files"));
        closeWindow(files, QStringLiteral("office-files"));
    }

    // Media browser: the patient's media tab with its grid grouped by day
    // (the sort button's "Show Group"), the information window, the rotation
    // and re-dating sheets, its trash in the grid's place, and the office
    // chart's media tab.
    {
        clickToolbarItem(C::PatientMediaItemIdentifier);
        PatientMediaViewController *media = toolbar()->patientMediaViewController();
        ASSERT_NE(media, nullptr);
        MetablobBrowserViewController *browser = media->browserViewController();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(!browser->metablobDataObjects().isEmpty(), 15000);
        ASSERT_NE(browser->showGroupItem(), nullptr);
        browser->showGroupItem()->trigger();
        CORVAN_TRY_VERIFY(browser->showGroups());
        // Pictured with its files in and their thumbnails drawn.
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(!browser->isDownloading() && !browser->awaitingBrowserUpdateInQueue(),
                                       20000);
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(
            [browser] {
                for (int row = 0; row < browser->arrangedMetablobDataObjects().size(); ++row)
                    if (browser->browserView()->thumbnailForRow(row).isNull())
                        return false;
                return true;
            }(),
            20000);
        visit(mainWindow(), QStringLiteral("media-patient-groups"));
        // The information window of the first file, on Ctrl+I.
        browser->selectMetablobRowIDs({*browser->arrangedMetablobDataObjects().first()->metablobRowID()});
        QWidget *info =
            opened([browser] { QTest::keyClick(browser->browserView(), Qt::Key_I, Qt::ControlModifier); });
        visit(info, QStringLiteral("media-info-panel"));
        closeWindow(info, QStringLiteral("media-info-panel"));
        // The chart and grouping picker of the action menu's copy to another
        // chart, cancelled; and the media picker of the patient's picture
        // (its menu's "Select Image"), showing this chart's media.
        visitModalOf(
            [&] {
                chooseInMenuOf([&] { QTest::mouseClick(browser->actionButton(), Qt::LeftButton); },
                               LocalizedStrings::sharedInstance()->textForKey(
                                   QStringLiteral("copyFilesToDifferentChartTruncatedTitle")));
            },
            QStringLiteral("media-copy-chart-picker"));
        {
            ContactInfoViewController *header = patientHeader();
            ASSERT_NE(header, nullptr);
            ContactImageView *portrait = header->contactImageView();
            ASSERT_NE(portrait, nullptr);
            QWidget *picker = opened([&] {
                chooseInMenuOf(
                    [&] {
                        const QPoint at = portrait->rect().center();
                        QContextMenuEvent event(QContextMenuEvent::Mouse, at, portrait->mapToGlobal(at));
                        QApplication::sendEvent(portrait, &event);
                    },
                    LocalizedStrings::sharedInstance()->selectImageLabel());
            });
            ASSERT_NE(picker, nullptr) << "Select Image opened no media picker";
            visit(picker, QStringLiteral("contact-picture-media-picker"));
            closeWindow(picker, QStringLiteral("contact-picture-media-picker"));
        }
        // The rotation sheet on that picture, and the calendar below the
        // source list.
        QWidget *rotation = opened([browser] { browser->showRotationPanel(); });
        visit(rotation, QStringLiteral("media-rotation-panel"));
        closeWindow(rotation, QStringLiteral("media-rotation-panel"));
        // The image editor on that picture: the action menu's window, then
        // the tab's own popover, each once its picture is in.
        const auto pictureShown = [](ImageEditorViewController *editor) {
            return editor->selectedMetablobDataObject() && !editor->imageURL().isEmpty()
                   && editor->imageURL() != ImageEditorViewController::placeholderImageURL()
                   && !editor->imageView()->image().isNull();
        };
        QWidget *editorWindow = opened([browser] { browser->showImageEditorPanel(); });
        ImageEditorViewController *panelEditor =
            KRWindowController::sharedInstance<ImageEditorPanelController>()->imageEditorViewController();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(pictureShown(panelEditor), 15000);
        visit(editorWindow, QStringLiteral("media-image-editor"));
        closeWindow(editorWindow, QStringLiteral("media-image-editor"));
        ASSERT_TRUE(media->imageEditorButton()->isEnabled());
        QWidget *popover = openedPopup([media] { media->imageEditorButton()->click(); });
        ASSERT_NE(popover, nullptr);
        ASSERT_NE(browser->imageEditorPopover(), nullptr);
        EXPECT_EQ(popover, browser->imageEditorPopover()->popover());
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(
            pictureShown(browser->imageEditorPopover()->popoverImageEditorViewController()), 15000);
        visit(popover, QStringLiteral("media-image-editor-popover"));
        // It closes only through its own controls (it answers database
        // updates), as the program closes it.
        browser->imageEditorPopover()->closeWithReturnCode(0);
        CORVAN_TRY_VERIFY(!popover->isVisible());
        checkQuiet(QStringLiteral("media-image-editor-popover"));
        // The PDF editor from the action menu, on a two-page letter filed
        // in the chart, once its pages are in.
        {
            QByteArray letter;
            {
                QBuffer buffer(&letter);
                buffer.open(QIODevice::WriteOnly);
                QPdfWriter writer(&buffer);
                QPainter painter(&writer);
                painter.drawText(QPointF(400, 800), QStringLiteral("Referral letter"));
                writer.newPage();
                painter.drawText(QPointF(400, 800), QStringLiteral("Second page"));
            }
            ASSERT_TRUE(media->currentPerson());
            KRMetablobManager::sharedInstance().importPatientMediaFileData(
                letter, QStringLiteral("Referral.pdf"), std::nullopt, *media->currentPerson(), {}, false, {});
            const auto letterItem = [browser]() -> MetablobDataObject * {
                for (MetablobDataObject *item : browser->arrangedMetablobDataObjects())
                    if (item->isCorvanPDFType() && item->fileNameString() == QStringLiteral("Referral.pdf"))
                        return item;
                return nullptr;
            };
            CORVAN_TRY_VERIFY_WITH_TIMEOUT(letterItem() && letterItem()->metablobRowID(), 20000);
            browser->selectMetablobRowIDs({*letterItem()->metablobRowID()});
            QWidget *pdfEditor = opened([browser] { browser->showPDFEditorPanel(); });
            CORVAN_TRY_VERIFY_WITH_TIMEOUT(
                KRWindowController::sharedInstance<PDFEditorPanelController>()->pageCount() == 2, 20000);
            visit(pdfEditor, QStringLiteral("media-pdf-editor"));
            closeWindow(pdfEditor, QStringLiteral("media-pdf-editor"));
        }
        // The action menu's re-dating sheet, closed without a change.
        QWidget *redate = opened([browser] { browser->showDatePickerPanel(); });
        visit(redate, QStringLiteral("media-date-panel"));
        closeWindow(redate, QStringLiteral("media-date-panel"));
        // The action menu's "Open In Default Application" on the chosen
        // letter: its private copy goes to the desktop's program (here none),
        // then the Save Edit sheet shows on the main window, as the program's
        // own message box; cancelled, the item stays as it was.
        {
            MessageBoxAlertPresenter sheets;
            const auto restore = qScopeGuard([this] {
                PreviewPanel::setFileOpener({});
                AlertPresenter::setShared(m_alerts.get());
            });
            // The download notice comes before the copy, by script; the
            // sheet after it, shown.
            PreviewPanel::setFileOpener([&sheets](const QUrl &) {
                AlertPresenter::setShared(&sheets);
                return true;
            });
            if (!MediaPreferences::shared().downloadAlertSuppressPreference())
                expectNotice();
            visitWindowOf(
                [&] {
                    chooseInMenuOf([&] { QTest::mouseClick(browser->actionButton(), Qt::LeftButton); },
                                   LocalizedStrings::sharedInstance()->textForKey(
                                       QStringLiteral("openInDefaultApplicationTitle")));
                },
                QStringLiteral("media-save-edit"));
        }
        media->calendarButton()->click();
        CORVAN_TRY_VERIFY(media->calendarOpened());
        visit(mainWindow(), QStringLiteral("media-patient-calendar"));
        media->calendarButton()->click();
        MediaGroupOutlineViewController *sources = media->outlineViewController();
        QTest::mouseClick(sources->outlineView()->viewport(), Qt::LeftButton, {},
                          sources->outlineView()
                              ->visualRect(sources->model()->indexFromItem(sources->trashNode()))
                              .center());
        CORVAN_TRY_VERIFY(media->showTrash());
        visit(mainWindow(), QStringLiteral("media-patient-trash"));
        sources->deselectTrash();
        CORVAN_TRY_VERIFY(!media->showTrash());
        // The page layout beside a strip of the browser, and its pages saved
        // into the chart through the print-to-chart sheet.
        media->pageLayoutButton()->click();
        ImagePageLayoutViewController *pageLayout = media->staticPageLayoutController();
        CORVAN_TRY_VERIFY(pageLayout->view()->isVisible());
        visit(mainWindow(), QStringLiteral("media-page-layout"));
        QWidget *savedLayout = opened([pageLayout] { pageLayout->saveToChartButton()->click(); });
        visit(savedLayout, QStringLiteral("media-page-layout-saved"));
        closeWindow(savedLayout, QStringLiteral("media-page-layout-saved"));
        media->pageLayoutButton()->click();
        CORVAN_TRY_VERIFY(!pageLayout->view()->isVisible());
        // Every picture of the chart side by side on the whole screen.
        QWidget *fullScreen = opened([media] { media->fullScreenButton()->click(); });
        CORVAN_TRY_VERIFY(
            KRWindowController::sharedInstance<FullScreenImageLayoutPanelController>()->isFullScreen());
        visit(fullScreen, QStringLiteral("media-full-screen"));
        closeWindow(fullScreen, QStringLiteral("media-full-screen"));
        clickToolbarItem(C::OfficeMediaItemIdentifier);
        EXPECT_EQ(toolbar()->officeMediaViewController()->currentPerson()->rowID, 1);
        visit(mainWindow(), QStringLiteral("media-office"));
    }

    // Print-to-chart: a printed PDF handed to the program opens its sheet on
    // the main window for the current patient.
    {
        QTemporaryDir printed;
        const QString pdf = printed.filePath(QStringLiteral("Printed letter.pdf"));
        {
            QPdfWriter writer(pdf);
            QPainter painter(&writer);
            painter.drawText(QPointF(400, 800), QStringLiteral("Printed for the chart"));
            writer.newPage();
            painter.drawText(QPointF(400, 800), QStringLiteral("Second page"));
        }
        QWidget *sheet = opened([&] { EXPECT_TRUE(m_delegate->applicationOpenFile(pdf)); });
        visit(sheet, QStringLiteral("media-print-to-chart"));
        closeWindow(sheet, QStringLiteral("media-print-to-chart"));
    }

    // Catalogue: the product window, the diagnosis window with its new
    // diagnosis sheet, and the diagnosis merge, each with the office's rows.
    {
        auto *productPanel = KRWindowController::sharedInstance<ProductPanelController>();
        QWidget *productsWindow = opened([&] { choose("tools_productsMenuItem"); });
        ASSERT_NE(productsWindow, nullptr) << "Products opened no window";
        const int productCount = m_database.scalar(QStringLiteral("SELECT count(*) FROM product")).toInt();
        CORVAN_TRY_VERIFY(productPanel->productTableViewController()->controllerArrangedObjects().size()
                          == productCount);
        visit(productsWindow, QStringLiteral("catalogue-products"));
        closeWindow(productsWindow, QStringLiteral("catalogue-products"));

        // The sample office has no diagnoses: two, one with names in two
        // languages, so the lists and the merge show rows.
        m_database.scalar(QStringLiteral(
            "WITH d AS (INSERT INTO diagnosis (name, code) VALUES ('Caries', 'K02'), ('Gingivitis', 'K05') "
            "RETURNING row_id, code) INSERT INTO localized_diagnosis_name (diagnosis_id, language_code, "
            "localized_name) SELECT row_id, l, CASE l WHEN 'de' THEN 'Karies' ELSE 'Carie' END FROM d, "
            "unnest(ARRAY['de', 'fr']) l WHERE code = 'K02' RETURNING row_id"));
        auto *diagnosisPanel = KRWindowController::sharedInstance<DiagnosisPanelController>();
        QWidget *diagnosesWindow = opened([&] { choose("tools_diagnosisMenuItem"); });
        ASSERT_NE(diagnosesWindow, nullptr) << "Diagnosis opened no window";
        const int diagnosisCount =
            m_database.scalar(QStringLiteral("SELECT count(*) FROM diagnosis")).toInt();
        // The window's list follows its live query, which a loaded machine
        // may deliver late.
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(
            diagnosisPanel->diagnosisTableViewController()->controllerArrangedObjects().size()
                == diagnosisCount,
            15000);
        visit(diagnosesWindow, QStringLiteral("catalogue-diagnoses"));
        QWidget *newDiagnosis = opened([&] {
            QTest::mouseClick(diagnosisPanel->diagnosisTableViewController()->controls().addButton,
                              Qt::LeftButton);
        });
        ASSERT_NE(newDiagnosis, nullptr) << "the diagnosis list's add button opened no sheet";
        visit(newDiagnosis, QStringLiteral("catalogue-new-diagnosis"));
        closeWindow(newDiagnosis, QStringLiteral("catalogue-new-diagnosis"));
        EXPECT_EQ(m_database.scalar(QStringLiteral("SELECT count(*) FROM diagnosis")).toInt(),
                  diagnosisCount);
        closeWindow(diagnosesWindow, QStringLiteral("catalogue-diagnoses"));

        auto *merge = KRWindowController::sharedInstance<DiagnosisMergePanelController>();
        QWidget *mergeWindow = opened([&] { choose("data_mergeDiagnosisMenuItem"); });
        ASSERT_NE(mergeWindow, nullptr) << "Diagnosis Merge opened no window";
        CORVAN_TRY_VERIFY(merge->diagnosisChecklistTableViewController()->controllerArrangedObjects().size()
                          == diagnosisCount);
        visit(mergeWindow, QStringLiteral("catalogue-diagnosis-merge"));
        closeWindow(mergeWindow, QStringLiteral("catalogue-diagnosis-merge"));
    }

    // Catalogue: the price lists window (Tools' Price List), the packages
    // window (Tools' Price List Package), the package insert sheet from its
    // add button and the sheet's group picker.
    {
        visitWindowOf([&] { choose("tools_priceListMenuItem"); }, QStringLiteral("price-lists"));
        QWidget *packages = opened([&] { choose("tools_priceListPackageMenuItem"); });
        ASSERT_NE(packages, nullptr) << "Price List Package opened no window";
        visit(packages, QStringLiteral("price-list-packages"));
        PriceListPackageTableViewController *list =
            KRWindowController::sharedInstance<PriceListPackagePanelController>()
                ->priceListPackageBrowserViewController()
                ->priceListPackageTableViewController();
        ASSERT_TRUE(list->addButton()->isVisible() && list->addButton()->isEnabled());
        QWidget *sheet = opened([&] { QTest::mouseClick(list->addButton(), Qt::LeftButton); });
        ASSERT_NE(sheet, nullptr) << "the packages' add button opened no sheet";
        visit(sheet, QStringLiteral("price-list-package-insert"));
        auto *insert = KRWindowController::sharedInstance<PriceListPackageInsertPanelController>();
        QWidget *groups = openedPopup([&] { QTest::mouseClick(insert->groupingButton(), Qt::LeftButton); });
        if (!groups)
            groups = insert->groupPickerPopoverController()
                         ->priceListPackageGroupPickerViewController()
                         ->view()
                         ->window();
        ASSERT_TRUE(groups && groups->isVisible()) << "the grouping button opened no group picker";
        visit(groups, QStringLiteral("price-list-package-group-picker"));
        QTest::mouseClick(insert->groupPickerPopoverController()
                              ->priceListPackageGroupPickerViewController()
                              ->cancelButton(),
                          Qt::LeftButton);
        CORVAN_TRY_VERIFY(!groups->isVisible());
        QTest::mouseClick(insert->cancelButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY(!sheet->isVisible());
        closeWindow(packages, QStringLiteral("price-list-packages"));
    }

    // Catalogue: the price lists window of the Tools menu with a list and
    // its items, the new-list sheet, the rename popover, the item editor and
    // the new-item sheet.
    {
        const QString listID = m_database.scalar(
            QStringLiteral("INSERT INTO price_list (name) VALUES ('Tour Prices') RETURNING row_id"));
        const QString productID = m_database.scalar(
            QStringLiteral("INSERT INTO product (name, type) VALUES ('Tour Cleaning', 2) RETURNING row_id"));
        ASSERT_TRUE(m_database.exec(QStringLiteral("INSERT INTO price_list_item (price_list_id, product_id, "
                                                   "unit_charge, tax1_status, duration, transaction_type, "
                                                   "to_collect, comment) VALUES (%1, %2, 85, 1, 30, 2, 1, "
                                                   "'Twice a year')")
                                        .arg(listID, productID)));
        QWidget *window = opened([&] { choose("tools_priceListMenuItem"); });
        ASSERT_NE(window, nullptr) << "Price List opened no window";
        PriceListBrowserViewController *browser =
            KRWindowController::sharedInstance<PriceListPanelController>()->priceListBrowserViewController();
        PriceListTableViewController *lists = browser->priceListTableViewController();
        PriceListItemTableViewController *items = browser->priceListItemTableViewController();
        CORVAN_TRY_VERIFY(!lists->items().isEmpty());
        lists->selectItemsWithRowIDs({listID.toLongLong()}, false);
        CORVAN_TRY_VERIFY(items->items().size() == 1);
        items->selectFirstRow();
        visit(window, QStringLiteral("price-list"));
        visitWindowOf([&] { QTest::mouseClick(lists->addButton(), Qt::LeftButton); },
                      QStringLiteral("price-list-new"));
        QWidget *rename = openedPopup([&] { QTest::mouseClick(lists->editButton(), Qt::LeftButton); });
        ASSERT_NE(rename, nullptr) << "the price list's Edit button opened no popover";
        visit(rename, QStringLiteral("price-list-rename"));
        closeWindow(rename, QStringLiteral("price-list-rename"));
        QWidget *editor = openedPopup([&] { QTest::mouseClick(items->editButton(), Qt::LeftButton); });
        ASSERT_NE(editor, nullptr) << "the item's Edit button opened no popover";
        visit(editor, QStringLiteral("price-list-item-editor"));
        closeWindow(editor, QStringLiteral("price-list-item-editor"));
        visitWindowOf([&] { QTest::mouseClick(items->addButton(), Qt::LeftButton); },
                      QStringLiteral("price-list-item-new"));
        closeWindow(window, QStringLiteral("price-list"));
    }

    // Catalogue: product price-list items, product picker, put in package.
    {
        const QString listID = m_database.scalar(
            QStringLiteral("INSERT INTO price_list (name) VALUES ('Tour Kit Prices') RETURNING row_id"));
        const QString productID = m_database.scalar(
            QStringLiteral("INSERT INTO product (name, type) VALUES ('Tour Sealant', 2) RETURNING row_id"));
        const QString itemID = m_database.scalar(
            QStringLiteral(
                "INSERT INTO price_list_item (price_list_id, product_id, unit_charge, tax1_status, "
                "tax2_status) VALUES (%1, %2, 40, 1, 0) RETURNING row_id")
                .arg(listID, productID));
        m_database.scalar(
            QStringLiteral("INSERT INTO price_list_package (name) VALUES ('Tour Kit') RETURNING row_id"));
        const auto cancelPicker = [&](QWidget *popup, QPushButton *cancel, const QString &what) {
            ASSERT_TRUE(popup && popup->isVisible()) << qPrintable(what) << " opened no popover";
            visit(popup, what);
            QTest::mouseClick(cancel, Qt::LeftButton);
            CORVAN_TRY_VERIFY(!popup->isVisible());
            checkQuiet(what);
        };

        // The product window: each product's price-list items in its row, the
        // item picker of a line's Show button and the price-list picker of the
        // row's add button.
        auto *productPanel = KRWindowController::sharedInstance<ProductPanelController>();
        QWidget *productsWindow = opened([&] { choose("tools_productsMenuItem"); });
        ASSERT_NE(productsWindow, nullptr) << "Products opened no window";
        ProductTableViewController *products = productPanel->productTableViewController();
        ProductTableCellView *productCell = products->cell();
        const auto productRow = [&]() -> std::shared_ptr<ProductTableViewController_DataObject> {
            for (const auto &row : products->visibleItems())
                if (row->rowID() == productID.toLongLong())
                    return ProductTableViewController::cast(row);
            return nullptr;
        };
        CORVAN_TRY_VERIFY(productRow()
                          && productRow()->corvanPriceListItemTableViewDataResults().size() == 1);
        products->selectItemsWithRowIDs({productID.toLongLong()}, false);
        // The row's price-list cell, scrolled into view.
        const auto productCellRect = [&] {
            int column = 0;
            while (column < products->columns().size()
                   && products->columns().at(column).identifier != QLatin1String("priceLists"))
                ++column;
            const QModelIndex index =
                products->dataSource()->index(int(products->visibleItems().indexOf(productRow())), column);
            products->tableView()->scrollTo(index);
            return products->tableView()->visualRect(index);
        };
        visit(productsWindow, QStringLiteral("catalogue-product-price-list-items"));
        QWidget *productViewport = products->tableView()->viewport();
        QWidget *itemPicker = openedPopup([&] {
            QTest::mouseClick(
                productViewport, Qt::LeftButton, {},
                productCell->actionRect(*productRow(), productCellRect(), 0, ProductTableCellView::ShowItem)
                    .center());
        });
        ProductPriceListItemSummaryTableViewController *summary =
            productCell->productPriceListItemSummaryTableViewController();
        if (!itemPicker && summary->priceListItemPickerPopover())
            itemPicker = summary->priceListItemPickerPopover()
                             ->priceListBrowserPickerViewController()
                             ->view()
                             ->window();
        ASSERT_NE(summary->priceListItemPickerPopover(), nullptr);
        EXPECT_EQ(summary->priceListItemPickerPopover()->selectedPriceListItem()->rowID, itemID.toInt());
        cancelPicker(
            itemPicker,
            summary->priceListItemPickerPopover()->priceListBrowserPickerViewController()->cancelButton(),
            QStringLiteral("catalogue-product-price-list-item-picker"));
        // The add button's two-step popover: a double click on a price list
        // brings up the new item's form for it, whose Cancel closes both.
        const QString extraListID = m_database.scalar(
            QStringLiteral("INSERT INTO price_list (name) VALUES ('Tour Kit Extras') RETURNING row_id"));
        QWidget *insertPopup = openedPopup([&] {
            QTest::mouseClick(productViewport, Qt::LeftButton, {},
                              productCell->addButtonRect(*productRow(), productCellRect()).center());
        });
        PriceListItemInsertPopoverController *insertPopover =
            products->priceListItemInsertPopoverController();
        ASSERT_NE(insertPopover, nullptr);
        PriceListPickerViewController *listPicker = insertPopover->priceListPickerViewController();
        if (!insertPopup)
            insertPopup = listPicker->view()->window();
        ASSERT_TRUE(insertPopup && insertPopup->isVisible()) << "the add button opened no popover";
        PriceListTableViewController *pickerLists = listPicker->priceListTableViewController();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(
            std::any_of(pickerLists->visibleItems().begin(), pickerLists->visibleItems().end(),
                        [&](const auto &row) { return row->rowID() == extraListID.toLongLong(); }),
            15000);
        visit(insertPopup, QStringLiteral("catalogue-product-add-to-price-list"));
        for (int row = 0; row < pickerLists->visibleItems().size(); ++row)
            if (pickerLists->visibleItems()[row]->rowID() == extraListID.toLongLong()) {
                KRTableView *table = pickerLists->tableView();
                const QModelIndex index = table->model()->index(row, 0);
                table->scrollTo(index);
                const QPoint centre = table->visualRect(index).center();
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
                QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre);
            }
        PriceListItemInsertViewController *insertForm = insertPopover->priceListItemInsertViewController();
        CORVAN_TRY_VERIFY(insertForm->view()->isVisible());
        EXPECT_EQ(insertForm->currentPriceList()->rowID, extraListID.toInt());
        EXPECT_EQ(insertForm->currentProductID(), productID.toInt());
        CORVAN_TRY_VERIFY(insertForm->acceptButton()->isEnabled());
        visit(insertForm->view()->window(), QStringLiteral("catalogue-product-price-list-item-insert"));
        QTest::mouseClick(insertForm->cancelButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY(!insertForm->view()->isVisible());
        checkQuiet(QStringLiteral("catalogue-product-price-list-item-insert"));
        m_database.exec(QStringLiteral("DELETE FROM price_list WHERE row_id = %1").arg(extraListID));
        closeWindow(productsWindow, QStringLiteral("catalogue-product-price-list-items"));

        // The price lists window: Put In Package's package picker, and the
        // new-item sheet's product picker.
        QWidget *window = opened([&] { choose("tools_priceListMenuItem"); });
        ASSERT_NE(window, nullptr) << "Price List opened no window";
        PriceListBrowserViewController *browser =
            KRWindowController::sharedInstance<PriceListPanelController>()->priceListBrowserViewController();
        PriceListItemTableViewController *items = browser->priceListItemTableViewController();
        // The window may be open on older rows: wait for this list's row.
        CORVAN_TRY_VERIFY(std::any_of(browser->priceListTableViewController()->items().begin(),
                                      browser->priceListTableViewController()->items().end(),
                                      [&](const auto &row) { return row->rowID() == listID.toLongLong(); }));
        browser->priceListTableViewController()->selectItemsWithRowIDs({listID.toLongLong()}, false);
        CORVAN_TRY_COMPARE(items->items().size(), 1);
        items->selectFirstRow();
        QWidget *packages =
            openedPopup([&] { QTest::mouseClick(items->putInPackageButton(), Qt::LeftButton); });
        ASSERT_NE(items->packagePickerPopover(), nullptr);
        PriceListPackageBrowserPickerViewController *packagePicker =
            items->packagePickerPopover()->priceListPackageBrowserPickerViewController();
        if (!packages)
            packages = packagePicker->view()->window();
        CORVAN_TRY_VERIFY(!packagePicker->priceListPackageBrowserViewController()
                               ->priceListPackageTableViewController()
                               ->items()
                               .isEmpty());
        cancelPicker(packages, packagePicker->cancelButton(), QStringLiteral("catalogue-put-in-package"));
        QWidget *sheet = opened([&] { QTest::mouseClick(items->addButton(), Qt::LeftButton); });
        ASSERT_NE(sheet, nullptr) << "the items' add button opened no sheet";
        PriceListItemInsertViewController *insert =
            KRWindowController::sharedInstance<PriceListItemInsertPanelController>()
                ->priceListItemInsertViewController();
        QWidget *productPicker =
            openedPopup([&] { QTest::mouseClick(insert->productPickerButton(), Qt::LeftButton); });
        ASSERT_NE(insert->productPickerPopover(), nullptr);
        if (!productPicker)
            productPicker = insert->productPickerPopover()->productPickerViewController()->view()->window();
        cancelPicker(productPicker,
                     insert->productPickerPopover()->productPickerViewController()->cancelButton(),
                     QStringLiteral("catalogue-product-picker"));
        QTest::mouseClick(insert->cancelButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY(!sheet->isVisible());
        closeWindow(window, QStringLiteral("catalogue-price-list-put-in-package"));
    }

    // Reminders: the reminders screen with a note, its entry sheet from the
    // screen's add button, and the sheet of the periodic check.
    {
        ASSERT_TRUE(m_database.exec(QStringLiteral("INSERT INTO reminder (note, remind_on) VALUES ('Call the "
                                                   "lab about the crown', localtimestamp)")));
        clickToolbarItem(C::ReminderItemIdentifier);
        auto *reminders = qobject_cast<ReminderViewController *>(toolbar()->reminderViewController());
        ASSERT_NE(reminders, nullptr);
        CORVAN_TRY_VERIFY(!reminders->reminderTableViewController()->visibleItems().isEmpty());
        reminders->reminderTableViewController()->selectFirstRow();
        visit(mainWindow(), QStringLiteral("reminders"));
        visitWindowOf([&] { reminders->newReminderButton()->click(); }, QStringLiteral("reminder-entry"));
        int notificationCode = -1;
        visitWindowOf(
            [&] {
                m_delegate->runRemindersNotificationSheet(
                    mainWindow(), [&](int code, StrongPasswordAndRemindersTimers::RemindAgain) {
                        notificationCode = code;
                    });
            },
            QStringLiteral("reminders-notification"));
        EXPECT_EQ(notificationCode, 0);
        // Left due, the note would bring the periodic check's sheet up by
        // itself two minutes after the login, while the tour goes on.
        ASSERT_TRUE(m_database.exec(QStringLiteral("DELETE FROM reminder")));
        clickToolbarItem(C::PatientInfoItemIdentifier);
    }

    // Calendar: the side panel's staff availability list, and the repeat
    // panel for an appointment put into the well by clicking its box.
    {
        clickToolbarItem(C::OfficeCalendarItemIdentifier);
        auto *calendar = qobject_cast<OfficeCalendarViewController *>(toolbar()->calendarViewController());
        ASSERT_NE(calendar, nullptr);
        GridViewController *grid = calendar->gridViewController();
        ASSERT_NE(grid, nullptr);
        QTest::mouseClick(grid->staffButton(), Qt::LeftButton);
        StaffHolidayTableViewController *staffList = grid->staffHolidayTableViewController();
        ASSERT_NE(staffList, nullptr);
        CORVAN_TRY_VERIFY(staffList->view()->isVisible() && !staffList->visibleItems().isEmpty());
        visit(mainWindow(), QStringLiteral("calendar-staff-availability"));

        CorvanAppointment booked;
        booked.rowID =
            m_database
                .scalar(QStringLiteral(
                    "SELECT row_id FROM appointment WHERE NOT coalesce(trash, false) AND "
                    "schedule_column_id IS NOT NULL AND start_time IS NOT NULL AND duration IS NOT "
                    "NULL ORDER BY abs(date - current_date), start_time LIMIT 1"))
                .toInt();
        ASSERT_GT(booked.rowID.value_or(0), 0);
        booked.date = QDate::fromString(
            m_database.scalar(
                QStringLiteral("SELECT date FROM appointment WHERE row_id = %1").arg(*booked.rowID)),
            Qt::ISODate);
        grid->showAppointment(booked);
        GridObject *box = nullptr;
        CORVAN_TRY_VERIFY((box = grid->gridView()->gridObjectWithAppointment(booked)) != nullptr);
        QTest::mouseClick(grid->gridView()->viewport(), Qt::LeftButton, {},
                          (box->frame().center() - QPointF(grid->gridView()->scrollOffset())).toPoint());
        CORVAN_TRY_VERIFY(grid->repeatButton()->isEnabled());
        QWidget *repeat = opened([&] { QTest::mouseClick(grid->repeatButton(), Qt::LeftButton); });
        ASSERT_NE(repeat, nullptr) << "the repeat button opened no window";
        auto *repeatList = KRWindowController::sharedInstance<AppointmentRepeatPanelController>()
                               ->appointmentRepeatTableViewController();
        CORVAN_TRY_VERIFY(repeatList->fetchedAppointment().has_value());
        visit(repeat, QStringLiteral("calendar-repeat"));
        closeWindow(repeat, QStringLiteral("calendar-repeat"));
    }

    // Appointment lists: the list of the calendar's dates from the grid's
    // side panel, with the day sheet's column picker as a printout opens it,
    // and the patient's appointments from the Calendar menu.
    {
        clickToolbarItem(C::OfficeCalendarItemIdentifier);
        auto *calendar = qobject_cast<OfficeCalendarViewController *>(toolbar()->calendarViewController());
        ASSERT_NE(calendar, nullptr);
        QToolButton *listButton = calendar->gridViewController()->appointmentListButton();
        ASSERT_NE(listButton, nullptr);
        QWidget *list = opened([&] { listButton->click(); });
        ASSERT_NE(list, nullptr) << "the appointment list opened no window";
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(
            !KRWindowController::sharedInstance<AppointmentListSummaryPanelController>()
                 ->appointmentListSummaryTableViewController()
                 ->items()
                 .isEmpty(),
            15000);
        visit(list, QStringLiteral("appointment-list"));
        QTemporaryDir folder;
        const QString daySheet = folder.filePath(QStringLiteral("DaySheet.docx"));
        QFile file(daySheet);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        QWidget *columns = opened([&] {
            KRWindowController::sharedInstance<AppointmentListSummaryPanelController>()
                ->appointmentListSummaryTableViewController()
                ->generatePrintoutWithFile(QUrl::fromLocalFile(daySheet), QStringLiteral("en"));
        });
        ASSERT_NE(columns, nullptr) << "the printout asked for no columns";
        visit(columns, QStringLiteral("day-sheet-columns"));
        closeWindow(columns, QStringLiteral("day-sheet-columns"));
        closeWindow(list, QStringLiteral("appointment-list"));
        visitWindowOf([&] { choose("calendar_showAppointmentSummaryForPatientMenuItem"); },
                      QStringLiteral("patient-appointment-list"));
        clickToolbarItem(C::PatientInfoItemIdentifier);
    }

    // Calendar: the month view with its side area and location legend, the
    // selected day's note editor, and the month printed for the logged-in
    // staff member (to a PDF in the tour's folder, through the print
    // service); then back to the single day and to Patient Info.
    {
        struct PDFPrintPanel : PrintPanelPresenter
        {
            QString path;
            bool runModal(QPrinter &printer, QWidget *) override
            {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(path);
                return true;
            }
        } printPanel;
        printPanel.path = QDir(m_home.path()).filePath(QStringLiteral("tour-month.pdf"));
        clickToolbarItem(C::OfficeCalendarItemIdentifier);
        auto *office = qobject_cast<OfficeCalendarViewController *>(
            toolbar()->viewController(C::OfficeCalendarViewControllerKey));
        ASSERT_NE(office, nullptr) << "no office calendar";
        QTest::mouseClick(office->modeButton(OfficeCalendarViewController::MonthMode), Qt::LeftButton);
        MonthViewController *month = office->monthViewController();
        ASSERT_EQ(office->currentMainView(), month->view());
        CORVAN_TRY_VERIFY(month->selectedDateInfo().has_value());
        CORVAN_TRY_VERIFY(month->locationListView()->allCorvanLocations().has_value());
        visit(mainWindow(), QStringLiteral("calendar-month"));
        QWidget *notes = openedPopup([&] { QTest::mouseClick(month->notesButton(), Qt::LeftButton); });
        ASSERT_NE(notes, nullptr) << "the month's Edit button opened no note editor";
        visit(notes, QStringLiteral("calendar-month-note"));
        closeWindow(notes, QStringLiteral("calendar-month-note"));
        QWidget *staff = openedPopup([&] { QTest::mouseClick(month->staffButton(), Qt::LeftButton); });
        ASSERT_NE(staff, nullptr) << "the month's staff button opened no staff picker";
        visit(staff, QStringLiteral("calendar-month-staff"));
        closeWindow(staff, QStringLiteral("calendar-month-staff"));
        ASSERT_TRUE(month->printButton()->isEnabled()) << qPrintable(month->printButton()->toolTip());
        PrintPanelPresenter::setShared(&printPanel);
        QTest::mouseClick(month->printButton(), Qt::LeftButton);
        PrintPanelPresenter::setShared(nullptr);
        EXPECT_GT(QFileInfo(printPanel.path).size(), 0) << "the month printed nothing";
        checkQuiet(QStringLiteral("calendar-month-print"));
        QTest::mouseClick(office->modeButton(OfficeCalendarViewController::DayMode), Qt::LeftButton);
        EXPECT_EQ(office->currentMainView(), office->gridViewController()->view());
        clickToolbarItem(C::PatientInfoItemIdentifier);
    }

    // The contact card's Other Info page while editing: the editor's page
    // of the person, whose doctor menu lists the office's doctors and whose
    // referrer menu ends with "Add New Referrer", which opens the referrers.
    {
        QWidget *card = rowMenuItem(0, 0);
        ASSERT_NE(card, nullptr) << "the row's menu opened no card";
        QAbstractButton *otherInfo = buttonTitled(card, QStringLiteral("^Other Info$"));
        ASSERT_NE(otherInfo, nullptr) << "the card has no Other Info page";
        QTest::mouseClick(otherInfo, Qt::LeftButton);
        ContactEditorViewController *editor =
            KRWindowController::sharedInstance<KRPersonViewPanelController>()
                ->personViewController()
                ->contactEditorViewController();
        KRPopUpButton *doctor = editor->personDoctorButton();
        KRPopUpButton *referrers = editor->personReferrerButton();
        CORVAN_TRY_VERIFY(doctor->isVisible() && doctor->isEnabled() && doctor->count() > 1);
        visit(card, QStringLiteral("contact-card-other-info"));
        QWidget *list = opened([&] { PopUpMenus::pick(*referrers, KRPopUpButton::AddItemTag); });
        ASSERT_NE(list, nullptr) << "Add New Referrer opened no window";
        EXPECT_EQ(KRWindowController::sharedInstance<ContactPanelController>()->contactType(), 5u);
        visit(list, QStringLiteral("referrers-from-card"));
        closeWindow(list, QStringLiteral("referrers-from-card"));
        EXPECT_TRUE(card->isVisible()) << "the referrers' window took the card with it";
        closeWindow(card, QStringLiteral("contact-card-other-info"));
    }

    // Calendar: the appointment entry sheet of a box drawn by a double click
    // in empty space of the day's grid, and the free-slot search of the
    // Calendar menu.
    {
        clickToolbarItem(C::OfficeCalendarItemIdentifier);
        auto *calendar = qobject_cast<OfficeCalendarViewController *>(toolbar()->calendarViewController());
        ASSERT_NE(calendar, nullptr);
        QTest::mouseClick(calendar->modeButton(OfficeCalendarViewController::DayMode), Qt::LeftButton);
        GridViewController *grid = calendar->gridViewController();
        ASSERT_NE(grid, nullptr);
        GridView *gridView = grid->gridView();
        // The first open day from today on, and a free quarter hour in one of
        // its columns.
        GridColumn *column = nullptr;
        qint64 start = -1;
        for (int ahead = 0; ahead < 14 && start < 0; ++ahead) {
            if (ahead > 0)
                calendar->stepAhead();
            CORVAN_TRY_VERIFY(!grid->anyQueryPending() && !grid->needsReload());
            grid->updateGridViewSynchronously();
            for (const auto &group : gridView->gridColumnGroups())
                for (const auto &each : group->gridColumns) {
                    if (start >= 0 || !each->userInfo.contains(QStringLiteral("schedule_column_id")))
                        continue;
                    for (qint64 time = gridView->startTime(); time + 15 <= gridView->endTime() && start < 0;
                         time += 15) {
                        bool taken = false;
                        for (const auto &box : gridView->gridObjects())
                            taken = taken
                                    || (box->gridColumn().get() == each.get() && box->startTime() < time + 15
                                        && box->startTime() + box->duration() > time);
                        if (!taken) {
                            column = each.get();
                            start = time;
                        }
                    }
                }
        }
        ASSERT_GE(start, 0) << "no open day with a free quarter hour in two weeks";
        const qsizetype boxes = gridView->gridObjects().size();
        const QPointF point(gridView->minXForColumn(column) + gridView->columnWidth() / 2,
                            gridView->yAtTime(start) + 2);
        QWidget *entry = opened([&] {
            quint64 now = 90000;
            const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
                now += type == QEvent::MouseButtonPress ? 100 : 10;
                const QPointF inViewport = point - QPointF(gridView->scrollOffset());
                QMouseEvent event(type, inViewport, inViewport, gridView->viewport()->mapToGlobal(inViewport),
                                  Qt::LeftButton, buttons, {});
                event.setTimestamp(now);
                QApplication::sendEvent(gridView->viewport(), &event);
            };
            for (int click = 0; click < 2; ++click) {
                send(QEvent::MouseButtonPress, Qt::LeftButton);
                send(QEvent::MouseButtonRelease, Qt::NoButton);
            }
        });
        ASSERT_NE(entry, nullptr) << "a double click in empty space opened no entry sheet";
        EXPECT_TRUE(grid->isBusyEditing());
        EXPECT_EQ(gridView->gridObjects().size(), boxes + 1);
        visit(entry, QStringLiteral("appointment-entry"));
        // Cancelled, its box goes again.
        closeWindow(entry, QStringLiteral("appointment-entry"));
        EXPECT_FALSE(grid->isBusyEditing());
        EXPECT_EQ(gridView->gridObjects().size(), boxes);

        visitWindowOf([&] { choose("calendar_searchForAppointmentSpaceMenuItem"); },
                      QStringLiteral("appointment-space-search"));
    }

    // Calendar: the recall list beside the grid and the recall editor. A
    // patient dropped on the list opens the editor on a new recall, which
    // its OK stores; the row's edit button opens it again; the delete key
    // takes the recall away, and the side panel goes back to the staff.
    {
        const QString screenBefore = toolbar()->selectedToolbarItemIdentifier();
        clickToolbarItem(C::OfficeCalendarItemIdentifier);
        auto *calendar = qobject_cast<OfficeCalendarViewController *>(toolbar()->calendarViewController());
        ASSERT_NE(calendar, nullptr);
        GridViewController *grid = calendar->gridViewController();
        ASSERT_NE(grid, nullptr);
        QTest::mouseClick(grid->recallButton(), Qt::LeftButton);
        AppointmentRecallListTableViewController *recalls = grid->appointmentRecallListTableViewController();
        ASSERT_NE(recalls, nullptr);
        ASSERT_TRUE(recalls->view()->isVisible()) << "the Recall button shows no recall list";
        // A patient with a plain name and a doctor, as the search list drags him.
        const QStringList chosen =
            m_database
                .scalar(
                    QStringLiteral("SELECT p.row_id || ' ' || p.doctor_id FROM person p WHERE p.row_id > 1 "
                                   "AND p.name_last ~ '^[A-Za-z]+$' AND p.doctor_id IS NOT NULL AND NOT "
                                   "EXISTS (SELECT 1 FROM staff s WHERE s.row_id = p.row_id) ORDER BY "
                                   "p.row_id LIMIT 1"))
                .split(QLatin1Char(' '));
        ASSERT_EQ(chosen.size(), 2);
        CorvanPerson patient;
        patient.rowID = chosen.at(0).toInt();
        patient.doctorID = chosen.at(1).toInt();
        QMimeData drop;
        drop.setData(AppointmentRecallListTableViewController::PersonArchivedArrayPboardType,
                     CorvanPerson::archiveArray({patient}));
        QWidget *editor = openedPopup(
            [&] { recalls->dataSource()->dropMimeData(&drop, Qt::CopyAction, 0, 0, QModelIndex()); });
        ASSERT_NE(editor, nullptr) << "a dropped patient opened no recall editor";
        AppointmentRecallEditorViewController *form =
            recalls->editorPopover()->popoverAppointmentRecallEditorViewController();
        CORVAN_TRY_VERIFY(form->fetchedPerson() != nullptr && form->currentStaff().has_value());
        visit(editor, QStringLiteral("recall-editor"));
        QTest::mouseClick(form->acceptButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY(!editor->isVisible());
        CORVAN_TRY_COMPARE(int(recalls->visibleItems().size()), 1);
        visit(mainWindow(), QStringLiteral("calendar-recalls"));

        KRTableView *table = recalls->tableView();
        const QRect row = table->visualRect(table->model()->index(0, 0));
        editor = openedPopup([&] {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              AppointmentRecallListTableViewController::editButtonRect(row).center());
        });
        ASSERT_NE(editor, nullptr) << "the row's edit button opened no recall editor";
        visit(editor, QStringLiteral("recall-editor-stored"));
        closeWindow(editor, QStringLiteral("recall-editor-stored"));

        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row.center());
        QTest::keyClick(table, Qt::Key_Delete);
        CORVAN_TRY_COMPARE(int(recalls->items().size()), 0);
        QTest::mouseClick(grid->staffButton(), Qt::LeftButton);
        EXPECT_FALSE(recalls->view()->isVisible());
        checkQuiet(QStringLiteral("calendar-recalls"));
        if (!screenBefore.isEmpty())
            clickToolbarItem(screenBefore);
    }

    // Data: the table export of the search list with a row chosen (the
    // search list exports through the detail-kind picker), the two contact
    // exports' pickers, the chart merge, the chart export of the row.
    {
        // The main window is the front one again, as after a click on it.
        mainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
        ASSERT_NO_FATAL_FAILURE(clickRow(0));
        ASSERT_EQ(QApplication::focusWidget(), searchList()->tableView());
        visitWindowOf([&] { choose("data_exportTableDataToCSVFileMenuItem"); },
                      QStringLiteral("export-table-data"));
        visitWindowOf([&] { choose("data_exportContactInfoForAllPatientsMenuItem"); },
                      QStringLiteral("export-all-patients"));
        visitWindowOf([&] { choose("data_exportContactInfoForPatientsOnMailingListMenuItem"); },
                      QStringLiteral("export-mailing-list"));
        visitWindowOf([&] { choose("data_mergeChartMenuItem"); }, QStringLiteral("chart-merge"));
        // The chart export sheet for the chosen row, ready.
        visitWindowOf([&] { choose("data_exportSelectedChartsMenuItem"); },
                      QStringLiteral("export-selected-charts"));
    }

    // Window: the toolbar's customisation.
    visitWindowOf([&] { choose("window_customizeToolbarMenuItem"); }, QStringLiteral("customize-toolbar"));

    // Nothing of the tour stays open but the main window.
    EXPECT_EQ(shownWindows(), QList<QWidget *> {mainWindow()}) << qPrintable(describe(shownWindows()));
}

// Search, list, patient, card and back, by keyboard alone: Tab leads from
// the search field to the list, the card opened from the row's menu takes
// the keyboard, and Escape closes it. Closed untouched it leaves the record
// as it was; a field typed into is saved by the same Escape, as every close
// of the card saves its edits.
// The attach service as the desktop entry runs it: the program's own
// helper process hands a file to this running client, which attaches it to
// the ledger row selected alone, or tells the helper why not.
TEST_F(ProgramTour, aSpawnedServiceRequestAttachesAFileToTheOneSelectedLedgerRow)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logIn(false));
    const QString patientID = m_database.scalar(QStringLiteral(
        "INSERT INTO person (name_first, name_last) VALUES ('Una', 'Tourservice') RETURNING row_id"));
    const auto row = [&](const char *amount) {
        return m_database
            .scalar(
                QStringLiteral("INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, "
                               "tax2, units, transaction_type) SELECT %1, row_id, now(), %2, 0, 0, 1, 1 "
                               "FROM staff WHERE is_doctor ORDER BY row_id LIMIT 1 RETURNING row_id")
                    .arg(patientID, QString::fromLatin1(amount)))
            .toLongLong();
    };
    const qint64 fee = row("45");
    const qint64 payment = row("-45");
    clickToolbarItem(C::PatientInfoItemIdentifier);
    ASSERT_NO_FATAL_FAILURE(search(QStringLiteral("Tourservice")));
    ASSERT_NO_FATAL_FAILURE(clickRow(0));
    clickToolbarItem(C::PatientBillingItemIdentifier);
    auto *billing = qobject_cast<PatientBillingViewController *>(toolbar()->patientBillingViewController());
    ASSERT_NE(billing, nullptr);
    PatientBillingTableViewController *ledger = billing->patientBillingTableViewController();
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(ledger->items().size() == 2, 15000);

    // The channel lives in a folder of this test's own, so that neither a
    // client of this user nor another test answers the helper.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray temporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(runtime.path()));
    KRServicesManager services(toolbar());
    const bool listening = services.listen();
    if (temporary.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", temporary);
    ASSERT_TRUE(listening);
    QTemporaryDir files;
    const QString scan = files.filePath(QStringLiteral("tour-scan.txt"));
    {
        QFile out(scan);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("scanned");
    }
    const auto attached = [&](qint64 id) {
        return m_database.scalar(
            QStringLiteral(
                "SELECT count(*) FROM patient_transaction_attachment WHERE patient_transaction_id = %1")
                .arg(id));
    };
    struct Case
    {
        const char *what;
        QList<qint64> selected;
        QString file;
        int status;
        QString printed; // empty: anything but nothing
    };
    const Case cases[] = {
        {"two rows selected",
         {fee, payment},
         scan,
         1,
         QStringLiteral("No target transaction was selected for the attachment.")},
        {"no such file", {fee}, files.filePath(QStringLiteral("gone.txt")), 1, QString()},
        {"one row selected", {fee}, scan, 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ledger->selectItemsWithRowIDs(c.selected, false);
        CORVAN_TRY_COMPARE(ledger->selectedDataObjects().size(), c.selected.size());
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), runtime.path());
        helper.setProcessEnvironment(environment);
        helper.start(
            QStringLiteral(CORVAN_PROGRAM),
            {QStringLiteral("--service"), KRServicesManager::AttachFileToCurrentSelectedTransaction, c.file});
        // This thread answers the helper while it waits.
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(helper.state() == QProcess::NotRunning, 30000);
        const QString printed = QString::fromUtf8(helper.readAllStandardError()).trimmed();
        EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(helper.exitCode(), c.status) << printed.toStdString();
        if (c.status == 0) {
            EXPECT_TRUE(printed.isEmpty()) << printed.toStdString();
        } else {
            EXPECT_EQ(attached(fee), QStringLiteral("0"));
            if (c.printed.isEmpty()) {
                EXPECT_FALSE(printed.isEmpty());
            } else {
                EXPECT_EQ(printed, c.printed);
            }
        }
    }
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(attached(fee), QStringLiteral("1"), 20000);
    EXPECT_EQ(attached(payment), QStringLiteral("0"));
    clickToolbarItem(C::PatientInfoItemIdentifier);
    ASSERT_TRUE(m_database.exec(
        QStringLiteral("DELETE FROM patient_transaction_attachment WHERE patient_transaction_id IN (%1, %2); "
                       "DELETE FROM patient_transaction WHERE patient_id = %3")
            .arg(fee)
            .arg(payment)
            .arg(patientID)));
}

TEST_F(ProgramTour, aQuoteCopiedToBillingIsChargedWithItsAttachmentsAndDeletedWhenTheUserSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logIn(false));
    const QString patientID = m_database.scalar(QStringLiteral(
        "INSERT INTO person (name_first, name_last, doctor_id) VALUES ('Tour', 'Billquote', (SELECT "
        "min(row_id) FROM staff)) RETURNING row_id"));
    const QString productID = m_database.scalar(
        QStringLiteral("INSERT INTO product (name, type) VALUES ('Tour Inlay', 2) RETURNING row_id"));
    const QString quoteID = m_database.scalar(
        QStringLiteral("INSERT INTO quote (patient_id, staff_id, expires) VALUES (%1, (SELECT min(row_id) "
                       "FROM staff), current_date + 90) RETURNING row_id")
            .arg(patientID));
    // One charge to collect, one the office does not collect.
    ASSERT_TRUE(m_database.exec(
        QStringLiteral("INSERT INTO quote_charge (quote_id, product_id, unit_charge, unit_rebate, units, "
                       "to_collect, transaction_type) VALUES (%1, %2, 300, 25, 2, 1, 2), (%1, %2, 80, 0, 1, "
                       "0, 2)")
            .arg(quoteID, productID)));
    const QString mediaID =
        m_database.scalar(QStringLiteral("INSERT INTO metablob DEFAULT VALUES RETURNING row_id"));
    ASSERT_TRUE(
        m_database.exec(QStringLiteral("INSERT INTO quote_attachment (quote_id, metablob_id) VALUES (%1, %2)")
                            .arg(quoteID, mediaID)));
    clickToolbarItem(C::PatientInfoItemIdentifier);
    ASSERT_NO_FATAL_FAILURE(search(QStringLiteral("Billquote")));
    ASSERT_NO_FATAL_FAILURE(clickRow(0));
    clickToolbarItem(C::PatientQuoteItemIdentifier);
    auto *tab = qobject_cast<PatientQuoteViewController *>(toolbar()->patientQuoteViewController());
    ASSERT_NE(tab, nullptr);
    PatientQuoteTableViewController *quotes = tab->patientQuoteTableViewController();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(quotes->visibleItems().size(), qsizetype(1), 15000);
    quotes->selectFirstRow();
    CORVAN_TRY_COMPARE(quotes->onlySelectedQuote().value_or(CorvanQuote()).rowID, quoteID.toInt());
    // The program offers both on the list and on the quote's card.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(!quotes->visibleCells().isEmpty(), 15000);
    QuoteTableCellView *card = quotes->visibleCells().first();
    EXPECT_TRUE(card->copyToBillingButton()->isVisible());
    EXPECT_TRUE(card->enterDepositButton()->isVisible());
    ASSERT_TRUE(quotes->copyToBillingButton()->isVisible());
    ASSERT_TRUE(quotes->depositButton()->isVisible());

    // A deposit is a payment on the patient's ledger.
    QWidget *deposit = opened([&] { QTest::mouseClick(quotes->depositButton(), Qt::LeftButton); });
    ASSERT_NE(deposit, nullptr) << "the deposit button opened no window";
    auto *payment = KRWindowController::sharedInstance<BillingPaymentEntryPanelController>();
    EXPECT_EQ(payment->currentPaymentEntryPanelMode(), int(BillingPaymentEntryPanelController::PaymentMode));
    EXPECT_EQ(payment->currentPerson().value_or(CorvanPerson()).rowID, patientID.toInt());
    closeWindow(deposit, QStringLiteral("deposit"));

    // The charge to collect, less its rebate, for the quote's patient and
    // staff member.
    QWidget *entry = opened([&] { QTest::mouseClick(quotes->copyToBillingButton(), Qt::LeftButton); });
    ASSERT_NE(entry, nullptr) << "Copy To Billing opened no window";
    auto *charges = KRWindowController::sharedInstance<BillingChargeEntryPanelController>();
    EXPECT_EQ(charges->window(), entry);
    ASSERT_EQ(charges->billingChargeEntryTableViewController()->chargeRows().size(), 1);
    EXPECT_EQ(charges->currentStaffID(),
              m_database.scalar(QStringLiteral("SELECT min(row_id) FROM staff")).toInt());
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(charges->quoteAttachments().size(), qsizetype(1), 15000);
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(charges->canAccept(), 15000);
    const qsizetype alertsBefore = m_alerts->alerts().size();
    m_alerts->answerNext(AlertPresenter::FirstButtonReturn); // Delete
    QTest::mouseClick(charges->acceptButton(), Qt::LeftButton);
    CORVAN_TRY_VERIFY(!entry->isVisible());
    ASSERT_EQ(m_alerts->alerts().size(), alertsBefore + 1);
    EXPECT_EQ(m_alerts->alerts().last().messageText, QStringLiteral("Quote Transferred To Billing"));
    EXPECT_EQ(
        m_database.scalar(
            QStringLiteral(
                "SELECT string_agg(concat_ws(' ', round(t.amount, 2), t.units, (SELECT count(*) FROM "
                "patient_transaction_attachment a WHERE a.patient_transaction_id = t.row_id)), ', ') FROM "
                "patient_transaction t WHERE t.patient_id = %1")
                .arg(patientID)),
        QStringLiteral("275.00 2 1"));
    // The quote and its own rows are gone; its picture lives on with the
    // charge.
    EXPECT_EQ(m_database.scalar(QStringLiteral("SELECT (SELECT count(*) FROM quote WHERE row_id = %1) + "
                                               "(SELECT count(*) FROM quote_charge WHERE quote_id = %1) + "
                                               "(SELECT count(*) FROM quote_attachment WHERE quote_id = %1)")
                                    .arg(quoteID)),
              QStringLiteral("0"));
    CORVAN_TRY_VERIFY(quotes->visibleItems().isEmpty());
    clickToolbarItem(C::PatientInfoItemIdentifier);
    ASSERT_TRUE(m_database.exec(
        QStringLiteral(
            "DELETE FROM patient_transaction_attachment WHERE patient_transaction_id IN (SELECT "
            "row_id FROM patient_transaction WHERE patient_id = %1); DELETE FROM patient_transaction "
            "WHERE patient_id = %1")
            .arg(patientID)));
}

TEST_F(ProgramTour, aPatientIsFoundAndHisCardLeftUnchangedByKeyboardAlone)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logIn(true));
    mainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
    // The search list has applied the user's saved search by the time
    // Patient Info shows (the screen the program opens on).
    clickToolbarItem(C::PatientInfoItemIdentifier);
    QTest::qWait(300);

    // The last name of the first patient with a plain one.
    const QString lastName = m_database.scalar(
        QStringLiteral("SELECT name_last FROM person p WHERE p.name_last ~ '^[A-Za-z]+$' AND NOT EXISTS "
                       "(SELECT 1 FROM staff s WHERE s.row_id = p.row_id) ORDER BY p.row_id LIMIT 1"));
    ASSERT_FALSE(lastName.isEmpty());
    ASSERT_NO_FATAL_FAILURE(search(lastName));
    // Tab leads from the search field through the list's filter field to
    // the list, Down chooses the first row.
    ASSERT_EQ(QApplication::focusWidget(), searchList()->argumentField());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), searchList()->filterField());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), searchList()->tableView());
    QTest::keyClick(searchList()->tableView(), Qt::Key_Down);
    CORVAN_TRY_VERIFY(searchList()->selectedPerson().has_value());
    // The person chosen, and his whole row as text.
    const qint64 rowID = searchList()->selectedPerson()->rowID.value_or(0);
    ASSERT_GT(rowID, 0);
    const QString person = QStringLiteral("SELECT p::text FROM person p WHERE row_id = %1").arg(rowID);
    const QString before = m_database.scalar(person);
    ASSERT_FALSE(before.isEmpty());

    // The menu key opens the row's menu; Return takes its first item, the
    // card, which the window system makes the key window; the card's caret
    // is in its first field.
    const auto openCard = [&]() -> QWidget * {
        QWidget *card = opened([&] {
            // What the window system delivers for the menu key: a context
            // menu event from the keyboard at the current row.
            KRTableView *table = searchList()->tableView();
            table->setFocus();
            const QPoint row = table->visualRect(table->currentIndex()).center();
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, row, table->viewport()->mapToGlobal(row));
            QApplication::sendEvent(table->viewport(), &menuKey);
            if (QWidget *menu = QApplication::activePopupWidget()) {
                QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
            }
        });
        if (!card)
            return nullptr;
        card->activateWindow();
        if (!QTest::qWaitForWindowActive(card))
            return nullptr;
        return card;
    };
    // The first field takes the caret once the person's record shows.
    const auto caretIn = [](QWidget *card) -> QWidget * {
        const auto inCard = [card] {
            QWidget *focus = QApplication::focusWidget();
            return focus && card->isAncestorOf(focus) ? focus : nullptr;
        };
        CorvanTest::waitFor([&] { return qobject_cast<QLineEdit *>(inCard()) != nullptr; }, 5000);
        return inCard();
    };

    // Opened and closed with Escape, nothing typed: the record is unchanged.
    QWidget *card = openCard();
    ASSERT_NE(card, nullptr) << "the row's menu opened no card";
    QWidget *focus = caretIn(card);
    ASSERT_NE(focus, nullptr) << "the card takes no keyboard focus";
    QTest::keyClick(focus, Qt::Key_Escape);
    CORVAN_TRY_VERIFY(!card->isVisible()) << "Escape left the card open";
    QTest::qWait(300);
    EXPECT_EQ(m_database.scalar(person), before);
    EXPECT_EQ(shownWindows(), QList<QWidget *> {mainWindow()}) << qPrintable(describe(shownWindows()));

    // Typed into its first field and closed with Escape: the edit is saved,
    // since the card saves on every close, cancel included.
    card = openCard();
    ASSERT_NE(card, nullptr) << "the row's menu opened no card the second time";
    focus = caretIn(card);
    ASSERT_NE(focus, nullptr) << "the card takes no keyboard focus the second time";
    // Typed once the card shows his record (the field holds his name).
    auto *field = qobject_cast<QLineEdit *>(focus);
    ASSERT_NE(field, nullptr) << "the card's first field is a " << focus->metaObject()->className();
    CORVAN_TRY_VERIFY(!field->text().isEmpty());
    QTest::keyClick(focus, Qt::Key_End);
    QTest::keyClicks(focus, QStringLiteral("zz"));
    ASSERT_TRUE(field->text().endsWith(QStringLiteral("zz"))) << qPrintable(field->text());
    QTest::keyClick(focus, Qt::Key_Escape);
    CORVAN_TRY_VERIFY(!card->isVisible()) << "Escape left the edited card open";
    CORVAN_TRY_VERIFY(m_database.scalar(person) != before) << "the edit typed into the card was not saved";
    EXPECT_TRUE(m_database.scalar(person).contains(QStringLiteral("zz")))
        << qPrintable(m_database.scalar(person));
    EXPECT_EQ(shownWindows(), QList<QWidget *> {mainWindow()}) << qPrintable(describe(shownWindows()));
    EXPECT_EQ(m_beeper.beeps(), 0) << "a key was refused with a beep";
}

} // namespace
