// The screens and sheets the program shows once logged in on a cluster of the
// suite's own: the chart summary, ledger and patient tabs following the chosen
// patient, printed PDFs, the history's and check-list's preferences, the
// installation UUID, reconnection and reminders sheets, and the appointment
// editor's toolbar.

#include "AppDelegateTestSupport.h"

namespace {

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
