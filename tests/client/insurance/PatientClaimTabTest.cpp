// The patient's claim tab on the server: the patient's claims as cards
// with the charges and attachments of the one chosen, the settings and
// policies it opens, the cards' heights following their charges and
// comment, the thumbnails beside them, and the printout menu.

#include "ClaimListsTestSupport.h"

TEST_F(ClaimLists, thePatientTabShowsThePatientsClaimsAndTheChargesOfTheOneChosen)
{
    const qint32 first = claim();
    const qint32 second = claim();
    charge(first, "20.00", 1);
    charge(second, "30.00", 1);
    charge(second, "40.00", 2);
    claim(today(), false, insert("INSERT INTO person (name_last) VALUES ('Else') RETURNING row_id"));
    const std::unique_ptr<PatientUSInsuranceViewController> tab = patientTab();
    QWidget *window = tab->view();
    auto *stack = window->findChild<QStackedWidget *>();
    EXPECT_EQ(stack->currentWidget(), tab->moduleDisabledView());
    Screenshots::saveLightAndDark(window, QStringLiteral("PatientUSInsuranceOff"));
    tab->setInsuranceModuleEnabled(true);
    EXPECT_EQ(stack->currentWidget(), tab->moduleEnabledView());
    tab->setCurrentPerson(patientPerson());
    tab->insuranceClaimTableViewController()->refreshInterface();
    ASSERT_TRUE(waitFor([&] { return tab->insuranceClaimTableViewController()->items().size() == 2; }));
    tab->selectClaim(second);
    USInsuranceChargeSummaryTableViewController *charges = tab->insuranceChargeSummaryTableViewController();
    ASSERT_TRUE(waitFor([&] { return charges->items().size() == 2; }));
    // The charges' title, beside their buttons, follows what they hold.
    auto *title = charges->view()->findChild<QLabel *>(QStringLiteral("chargesTitleLabel"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->text(), QStringLiteral("Charges"));
    Screenshots::saveLightAndDark(window, QStringLiteral("PatientUSInsuranceOn"));
    // Two claims chosen: no charges below.
    tab->insuranceClaimTableViewController()->selectItemsWithRowIDs({first, second}, false);
    ASSERT_TRUE(waitFor([&] { return charges->items().isEmpty(); }));
    EXPECT_EQ(title->text(), QStringLiteral("Add Charge"));
    // Another workstation takes the chosen claim's only charge away.
    tab->selectClaim(first);
    ASSERT_TRUE(waitFor([&] { return title->text() == QStringLiteral("Charges"); }));
    ASSERT_TRUE(database().exec(
        QStringLiteral("DELETE FROM insurance_claim_charge WHERE insurance_claim_id = %1").arg(first)));
    EXPECT_TRUE(waitFor([&] { return title->text() == QStringLiteral("Add Charge"); }));
}

// The tab's buttons open the patient's insurance settings and the patient's
// own policies as sheets on the tab's window; below the claims, the one
// chosen claim's attachments.
TEST_F(ClaimLists, thePatientTabOpensTheSettingsAndPoliciesAndShowsTheChosenClaimsAttachments)
{
    const qint32 first = claim();
    const qint32 second = claim();
    const qint32 blob = insert("INSERT INTO metablob DEFAULT VALUES RETURNING row_id");
    insert(QStringLiteral("INSERT INTO insurance_claim_attachment (insurance_claim_id, metablob_id) "
                          "VALUES (%1, %2) RETURNING row_id")
               .arg(first)
               .arg(blob));
    const qint32 own = insert(QStringLiteral("INSERT INTO insurance_policy (guarantor_id, policy_name) "
                                             "VALUES (%1, 'Own Plan') RETURNING row_id")
                                  .arg(patient));
    const qint32 elsewhere = insert("INSERT INTO person (name_last) VALUES ('Else') RETURNING row_id");
    insert(QStringLiteral("INSERT INTO insurance_policy (guarantor_id, policy_name) "
                          "VALUES (%1, 'Other Plan') RETURNING row_id")
               .arg(elsewhere));
    auto *settings = KRWindowController::sharedInstance<InsuranceSettingsPanelController>();
    auto *policies = KRWindowController::sharedInstance<PatientInsurancePolicyPanelController>();
    for (KRWindowController *panel : std::initializer_list<KRWindowController *> {settings, policies}) {
        follow(panel);
        follow(panel->window());
    }
    // The program's chart panels, the media picker among them.
    InstalledHost<ChartPanelsHost> chartPanels;
    const std::unique_ptr<PatientUSInsuranceViewController> tab = patientTab();
    tab->setInsuranceModuleEnabled(true);
    // No patient yet: nothing to open.
    EXPECT_FALSE(tab->insuranceSettingsButton()->isEnabled());
    EXPECT_FALSE(tab->insurancePolicyButton()->isEnabled());
    tab->setCurrentPerson(patientPerson());
    tab->insuranceClaimTableViewController()->refreshInterface();
    ASSERT_TRUE(waitFor([&] { return tab->insuranceClaimTableViewController()->items().size() == 2; }));

    ASSERT_TRUE(tab->insuranceSettingsButton()->isEnabled());
    QTest::mouseClick(tab->insuranceSettingsButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return settings->window()->isVisible(); }));
    EXPECT_EQ(settings->window()->parentWidget(), tab->view()->window());
    ASSERT_TRUE(settings->currentPerson());
    EXPECT_EQ(settings->currentPerson()->rowID, patient);
    settings->closeWithCode(0);
    ASSERT_TRUE(waitFor([&] { return !settings->window()->isVisible(); }));

    QTest::mouseClick(tab->insurancePolicyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return policies->window()->isVisible(); }));
    EXPECT_EQ(policies->window()->parentWidget(), tab->view()->window());
    InsurancePolicyTableViewController *list =
        policies->insurancePolicyViewController()->insurancePolicyTableViewController();
    ASSERT_TRUE(waitFor([&] { return !list->items().isEmpty(); }));
    EXPECT_EQ(shownIDs(list), QList<qint64>({own}));
    policies->closeWithCode(0);
    ASSERT_TRUE(waitFor([&] { return !policies->window()->isVisible(); }));

    InsuranceClaimAttachmentViewController *attachments = tab->insuranceClaimAttachmentViewController();
    ASSERT_NE(attachments, nullptr);
    tab->selectClaim(first);
    ASSERT_TRUE(waitFor([&] { return attachments->hasFiles(); }));
    EXPECT_EQ(attachments->currentInsuranceClaim()->rowID, first);
    EXPECT_TRUE(attachments->addFilesButton()->isEnabled());
    // Patient Media picks among the claim's patient's media.
    auto *media = KRWindowController::sharedInstance<MetablobPickerPanelController>();
    follow(media);
    follow(media->window());
    ASSERT_TRUE(attachments->addFromChartButton()->isEnabled());
    QTest::mouseClick(attachments->addFromChartButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return media->window()->isVisible(); }));
    ASSERT_TRUE(media->currentPerson());
    EXPECT_EQ(media->currentPerson()->rowID, patient);
    media->closeWithCode(0);
    ASSERT_TRUE(waitFor([&] { return !media->window()->isVisible(); }));
    // Two claims chosen: no claim's attachments.
    tab->insuranceClaimTableViewController()->selectItemsWithRowIDs({first, second}, false);
    ASSERT_TRUE(waitFor([&] { return !attachments->hasFiles(); }));
    EXPECT_FALSE(attachments->currentInsuranceClaim().has_value());
    EXPECT_FALSE(attachments->addFilesButton()->isEnabled());
}

// The patient's claims as cards: each as tall as its charge lines and
// comment, measured once per width, a claim changed elsewhere measured
// again alone, and every card showing the charges the list's one query read.
TEST_F(ClaimLists, claimCardsFollowTheirChargesAndCommentAndOnlyAChangedCardIsMeasuredAgain)
{
    const qint32 bare = claim();
    const qint32 two = claim();
    const qint32 three = claim();
    charge(two, "20.00", 1);
    charge(two, "30.00", 2);
    for (const char *amount : {"5.00", "6.00", "7.00"})
        charge(three, amount, 1);
    database().exec(
        QStringLiteral("UPDATE insurance_claim SET comment = '%1' WHERE row_id = %2")
            .arg(QStringLiteral("The payer asked for the operative notes before it pays. ").repeated(6))
            .arg(three));
    auto list = std::unique_ptr<USInsuranceFatClaimTableViewController>(
        create<USInsuranceFatClaimTableViewController>());
    list->view()->resize(720, 900);
    list->view()->show();
    follow(list.get());
    list->setCurrentPerson(patientPerson());
    list->refreshInterface();
    const auto chargesOf = [&](qint32 id) {
        const auto shown = row<ClaimRow>(list.get(), id);
        return shown ? shown->corvanUsInsuranceClaimChargeRowsResults().size() : -1;
    };
    ASSERT_TRUE(
        waitFor([&] { return list->items().size() == 3 && chargesOf(two) == 2 && chargesOf(three) == 3; }));
    EXPECT_EQ(chargesOf(bare), 0);
    KRTableView *table = list->tableView();
    const auto heightOf = [&](qint32 id) {
        for (int i = 0; i < table->model()->rowCount(); ++i)
            if (table->model()->index(i, 0).data(KRDataSourceArrayController::RowIDRole).toLongLong() == id)
                return table->rowHeight(i);
        return -1;
    };
    USInsuranceTableCellView *cell = list->rowHeightCalculatingCell();
    const int line = cell->chargeLineHeight();
    // No charges: no charge area at all; each charge one line more.
    EXPECT_EQ(cell->chargesAreaHeight(*row<ClaimRow>(list.get(), bare)), 0);
    EXPECT_EQ(heightOf(two) - heightOf(bare), 2 * line);
    EXPECT_GT(heightOf(three) - heightOf(bare), 3 * line) << "the comment takes no room";
    EXPECT_EQ(row<ClaimRow>(list.get(), two)->bestHeight(), heightOf(two));
    EXPECT_EQ(list->rowHeightCache().measureCount(), 3);
    Screenshots::saveLightAndDark(list->view(), QStringLiteral("PatientClaimCards"));

    // Narrower: every card once more, the comment on more lines; the same
    // width again measures nothing.
    const int wide = heightOf(three);
    list->view()->resize(420, 900);
    QApplication::processEvents();
    EXPECT_EQ(list->rowHeightCache().measureCount(), 6);
    EXPECT_GT(heightOf(three), wide);
    EXPECT_EQ(heightOf(two) - heightOf(bare), 2 * line);
    list->updateRowHeights();
    EXPECT_EQ(list->rowHeightCache().measureCount(), 6);

    // The search reads what the cards show: the comment finds its card;
    // the cards it hid come back with their heights, measured no more.
    list->setPredicateSearchString(QStringLiteral("operative"));
    ASSERT_TRUE(waitFor([&] { return shownIDs(list.get()) == QList<qint64>({three}); }));
    list->setPredicateSearchString(QString());
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 3; }));
    EXPECT_EQ(list->rowHeightCache().measureCount(), 6);

    // Another workstation adds a charge to one claim: that card alone is
    // measured again and grows by a line.
    const int before = heightOf(two);
    charge(two, "1.00", 1);
    ASSERT_TRUE(waitFor([&] { return heightOf(two) == before + line && chargesOf(two) == 3; }));
    EXPECT_EQ(list->rowHeightCache().measureCount(), 7);
}

// The narrow list beside the patient's claims: the claims the list shows,
// in its order and under its search, one selection for both, the printouts
// of the selected claims to preview and the delete key asking as the list
// does.
TEST_F(ClaimLists, theThumbnailsShowTheListsClaimsShareItsSelectionAndPreviewTheirPrintouts)
{
    const qint32 first = claim();
    const qint32 printed = claim(true);
    const qint32 third = claim();
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE insurance_claim SET comment = 'Crown' WHERE row_id = %1").arg(third)));
    const std::unique_ptr<PatientUSInsuranceViewController> tab = patientTab();
    QWidget *window = tab->view();
    tab->setInsuranceModuleEnabled(true);
    tab->setCurrentPerson(patientPerson());
    USInsuranceClaimTableViewController *list = tab->insuranceClaimTableViewController();
    USInsuranceClaimThumbnailTableViewController *thumbnails =
        tab->insuranceClaimThumbnailTableViewController();
    ASSERT_EQ(thumbnails->insuranceFatClaimTableViewController(), list);
    list->refreshInterface();
    ASSERT_TRUE(waitFor([&] { return list->visibleItems().size() == 3; }));
    ASSERT_TRUE(waitFor([&] { return thumbnails->visibleItems() == list->visibleItems(); }));

    thumbnails->selectItemsWithRowIDs({printed}, false);
    ASSERT_TRUE(waitFor([&] { return list->selectedRowIDs() == QList<qint64>({printed}); }));
    ASSERT_EQ(thumbnails->selectedInsuranceClaims().size(), qsizetype(1));
    EXPECT_EQ(thumbnails->selectedInsuranceClaims().first().rowID, printed);
    // The charges below follow a claim chosen here as one chosen in the list.
    ASSERT_TRUE(waitFor([&] {
        const auto &shown = tab->insuranceChargeSummaryTableViewController()->currentInsuranceClaim();
        return shown && shown->rowID == printed;
    }));
    list->selectItemsWithRowIDs({first, third}, false);
    ASSERT_TRUE(waitFor([&] { return thumbnails->selectedRowIDs().size() == 2; }));
    EXPECT_TRUE(thumbnails->selectedRowIDs().contains(first) && thumbnails->selectedRowIDs().contains(third));

    // Only a claim with a printout is previewed, and it answers the same
    // item while it stays selected (the panel finds its row by it).
    EXPECT_TRUE(thumbnails->selectedQuicklookItems().isEmpty());
    thumbnails->selectItemsWithRowIDs({first, printed}, false);
    ASSERT_TRUE(waitFor([&] { return list->selectedRowIDs().size() == 2; }));
    const QList<std::shared_ptr<PreviewItem>> items = thumbnails->selectedQuicklookItems();
    ASSERT_EQ(items.size(), qsizetype(1));
    EXPECT_EQ(thumbnails->selectedQuicklookItems().first(), items.first());

    // The list's search hides rows there too.
    list->setPredicateSearchString(QStringLiteral("Crown"));
    ASSERT_TRUE(waitFor([&] { return thumbnails->visibleItems().size() == 1; }));
    EXPECT_EQ(thumbnails->visibleItems().first()->rowID(), third);
    list->setPredicateSearchString(QString());
    ASSERT_TRUE(waitFor([&] { return thumbnails->visibleItems().size() == 3; }));

    // The delete key here asks to delete what the list has selected; a
    // cancel keeps them.
    thumbnails->selectItemsWithRowIDs({first}, false);
    ASSERT_TRUE(waitFor([&] { return list->selectedRowIDs() == QList<qint64>({first}); }));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    emit thumbnails->controllerTableViewDeleteKeyPressed(thumbnails);
    ASSERT_EQ(alerts.alerts().size(), qsizetype(1));
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Irreversible File Deletion"));
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT count(*) FROM insurance_claim")).toInt(), 3);
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    emit thumbnails->controllerTableViewDeleteKeyPressed(thumbnails);
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT count(*) FROM insurance_claim")).toInt(), 2);
    ASSERT_TRUE(waitFor([&] { return thumbnails->visibleItems().size() == 2; }));
    EXPECT_EQ(thumbnails->visibleItems(), list->visibleItems());
    Screenshots::saveLightAndDark(window, QStringLiteral("PatientUSInsuranceThumbnails"));

    // Unlinked, the strip shows nothing and the delete key reaches nothing.
    thumbnails->setInsuranceFatClaimTableViewController(nullptr);
    EXPECT_TRUE(thumbnails->visibleItems().isEmpty());
    emit thumbnails->controllerTableViewDeleteKeyPressed(thumbnails);
    EXPECT_EQ(alerts.alerts().size(), qsizetype(2));
}

// Each thumbnail is the claim's status picture above its number and total.
TEST_F(ClaimLists, aThumbnailShowsTheClaimsStatusPictureAboveItsNumber)
{
    const qint32 only = claim();
    const std::unique_ptr<PatientUSInsuranceViewController> tab = patientTab();
    tab->setInsuranceModuleEnabled(true);
    tab->setCurrentPerson(patientPerson());
    USInsuranceClaimThumbnailTableViewController *thumbnails =
        tab->insuranceClaimThumbnailTableViewController();
    tab->insuranceClaimTableViewController()->refreshInterface();
    ASSERT_TRUE(waitFor([&] { return thumbnails->visibleItems().size() == 1; }));
    EXPECT_EQ(thumbnails->visibleItems().first()->rowID(), only);
    KRTableView *table = thumbnails->tableView();
    const QRect cell = table->visualRect(table->model()->index(0, 0));
    const int line = table->fontMetrics().height();
    ASSERT_GE(cell.height(), 2 * line + 48) << "no room for a picture";
    const QImage drawn = table->viewport()->grab().toImage();
    const QColor base = table->palette().color(QPalette::Base);
    // The picture of no status, drawn above the two text lines.
    int ink = 0;
    for (int y = cell.top() + 4; y < cell.bottom() - 2 * line - 8; ++y)
        for (int x = cell.left(); x < cell.right(); ++x)
            if (drawn.pixelColor(x, y) != base)
                ++ink;
    EXPECT_GT(ink, 40);
}

// The cards and the narrow list beside them hold the same row objects: a
// claim changed in place on another workstation reaches the cards' list as
// well, which redraws the card, measures it again and moves it to its place
// in the order both lists show.
TEST_F(ClaimLists, aClaimChangedElsewhereRedrawsAndMovesItsCardBesideTheThumbnails)
{
    const qint32 first = claim();
    const qint32 second = claim();
    ASSERT_TRUE(database().exec(QStringLiteral("UPDATE insurance_claim SET comment = 'Awaiting x-rays' "
                                               "WHERE row_id = %1; UPDATE insurance_claim SET comment = "
                                               "'Bridge' WHERE row_id = %2")
                                    .arg(first)
                                    .arg(second)));
    const std::unique_ptr<PatientUSInsuranceViewController> tab = patientTab();
    tab->view()->resize(900, 700);
    tab->setInsuranceModuleEnabled(true);
    tab->setCurrentPerson(patientPerson());
    auto *list =
        qobject_cast<USInsuranceFatClaimTableViewController *>(tab->insuranceClaimTableViewController());
    ASSERT_NE(list, nullptr);
    USInsuranceClaimThumbnailTableViewController *thumbnails =
        tab->insuranceClaimThumbnailTableViewController();
    list->setSortDescriptors({{QStringLiteral("insuranceClaim.comment"), true}});
    list->refreshInterface();
    const auto order = [](KRTableViewController *shown) {
        QList<qint64> ids;
        for (const auto &object : shown->visibleItems())
            ids << object->rowID().value_or(0);
        return ids;
    };
    ASSERT_TRUE(waitFor([&] {
        return order(list) == QList<qint64>({first, second}) && order(thumbnails) == order(list);
    }));
    ASSERT_EQ(thumbnails->visibleItems().first(), list->visibleItems().first());
    const std::shared_ptr<KRDataObject> changed = list->visibleItems().first();
    QAbstractItemModel *cards = list->tableView()->model();
    const int shortCard = list->tableView()->rowHeight(0);
    QList<qint64> redrawn;
    QObject::connect(
        cards, &QAbstractItemModel::dataChanged, cards, [&](const QModelIndex &from, const QModelIndex &to) {
            for (int i = from.row(); i <= to.row(); ++i)
                redrawn << cards->index(i, 0).data(KRDataSourceArrayController::RowIDRole).toLongLong();
        });

    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE insurance_claim SET comment = '%1' WHERE row_id = %2")
            .arg(QStringLiteral("Crown seated; the payer wants the lab slip before it pays. ").repeated(6))
            .arg(first)));
    ASSERT_TRUE(waitFor([&] {
        return order(list) == QList<qint64>({second, first}) && order(thumbnails) == order(list);
    }));
    EXPECT_EQ(list->visibleItems().last(), changed);
    EXPECT_TRUE(redrawn.contains(first));
    EXPECT_GT(list->tableView()->rowHeight(1), shortCard);
}

namespace {

// The open panel as the test answers it.
struct ChosenPrintoutFile : OpenPanelPresenter
{
    ChosenPrintoutFile() { OpenPanelPresenter::setShared(this); }
    ~ChosenPrintoutFile() override { OpenPanelPresenter::setShared(nullptr); }
    QStringList runModal(const Request &request, QWidget *) override
    {
        ++asked;
        types = request.allowedFileTypes;
        return answer;
    }
    QStringList answer;
    QStringList types;
    int asked = 0;
};

} // namespace

TEST_F(ClaimLists, thePrintMenuOffersPrintoutActionsOnlyForOnePrintedClaimAndImportReplacesItsPrintout)
{
    const qint32 printed = claim(true);
    const qint32 printedToo = claim(true);
    const qint32 unprinted = claim(false);
    USInsuranceClaimTableViewController *list = officeList();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(list->items().size(), qsizetype(3), 15000);
    QMenu *menu = list->printoutButton()->menu();
    const auto enabledTitles = [&] {
        QStringList titles;
        for (QAction *item : menu->actions())
            if (!item->isSeparator() && item->isEnabled())
                titles << item->text();
        return titles;
    };
    const QStringList actions = {QStringLiteral("Export Printout"),
                                 QStringLiteral("Copy Printout To Attachments"),
                                 QStringLiteral("Delete Printout"), QStringLiteral("Import Printout")};
    const struct
    {
        const char *name;
        QList<qint64> selected;
        bool offered;
    } cases[] = {
        {"nothing selected", {}, false},
        {"one printed claim", {printed}, true},
        {"one claim without printout", {unprinted}, false},
        {"two printed claims", {printed, printedToo}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list->selectItemsWithRowIDs(c.selected, false);
        CORVAN_TRY_COMPARE(list->selectedInsuranceClaims().size(), c.selected.size());
        QStringList titles;
        for (QAction *item : menu->actions())
            if (!item->isSeparator())
                titles << item->text();
        EXPECT_EQ(titles.mid(titles.size() - 4), actions);
        EXPECT_EQ(enabledTitles(), c.offered ? actions : QStringList());
        EXPECT_EQ(list->canMergeClaimFile(), !c.selected.isEmpty());
        // The space bar previews the printouts of the selected claims.
        qsizetype printouts = 0;
        for (qint64 rowID : c.selected)
            printouts += rowID != unprinted;
        EXPECT_EQ(list->selectedQuicklookItems().size(), printouts);
    }

    // Import: the current printout goes to the attachments when the user
    // goes on, and the chosen file becomes the claim's printout.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("claim-form.odt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("form");
    }
    ChosenPrintoutFile chooser;
    chooser.answer = {file};
    ScriptedAlertPresenter alerts;
    const QString before = database().scalar(
        QStringLiteral("SELECT cms_1500_printout_metablob_id FROM insurance_claim WHERE row_id = %1")
            .arg(printed));
    list->selectItemsWithRowIDs({printed}, false);
    CORVAN_TRY_VERIFY(list->onlySelectedClaimHasPrintout());
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Cancel: nothing changes
    list->importPrintoutToSelectedClaim();
    EXPECT_EQ(chooser.asked, 1);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Already Printed"));
    EXPECT_EQ(
        database().scalar(
            QStringLiteral("SELECT cms_1500_printout_metablob_id FROM insurance_claim WHERE row_id = %1")
                .arg(printed)),
        before);
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // Continue
    list->importPrintoutToSelectedClaim();
    // The claim's printout is then the chosen file itself, not merely
    // another printout (or none, after a failed upload).
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(
        database().scalar(QStringLiteral("SELECT b.file_name FROM insurance_claim c JOIN metablob m ON "
                                         "m.row_id = c.cms_1500_printout_metablob_id JOIN blob b ON b.row_id "
                                         "= m.file_data_blob_id WHERE c.row_id = %1 AND m.row_id <> %2")
                              .arg(printed)
                              .arg(before)),
        QStringLiteral("claim-form.odt"), 15000);
    EXPECT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(
        database().scalar(
            QStringLiteral("SELECT count(*) FROM insurance_claim_attachment WHERE insurance_claim_id = %1")
                .arg(printed)),
        QStringLiteral("1"));
    // The panel offers the documents a printout is.
    EXPECT_EQ(chooser.types,
              (QStringList {QStringLiteral("pages"), QStringLiteral("docx"), QStringLiteral("odt"),
                            QStringLiteral("rtf"), QStringLiteral("pdf")}));

    // A merged form opens once it is the claim's printout, never after the
    // user kept the old one or the import failed.
    QStringList opened;
    PreviewPanel::setFileOpener([&opened](const QUrl &url) {
        opened << url.toLocalFile();
        return true;
    });
    CorvanInsuranceClaim other;
    other.rowID = printedToo;
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // keep the current printout
    list->importMergedPrintout(other, file);
    EXPECT_EQ(alerts.alerts().size(), 3);
    CorvanInsuranceClaim gone;
    gone.rowID = 999999;
    list->importMergedPrintout(gone, file);
    QTest::qWait(200);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();

    // The delete key deletes the selected claim, after asking.
    list->selectItemsWithRowIDs({unprinted}, false);
    CORVAN_TRY_COMPARE(list->selectedInsuranceClaims().size(), qsizetype(1));
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Delete
    QTest::keyClick(list->tableView(), Qt::Key_Delete);
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Irreversible File Deletion"));
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT count(*) FROM insurance_claim WHERE row_id = %1").arg(unprinted)),
              QStringLiteral("0"));
    PreviewPanel::setFileOpener({});
}
