// The application delegate logged in on a cluster of the suite's own: the
// connection's set-up and the session stored at quit, the menu commands that
// open windows and panels on the practice database, and the search and the
// current person kept for the next start.

#include "AppDelegateTestSupport.h"

namespace {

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

} // namespace
