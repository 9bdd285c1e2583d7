// The office's claim lists and batches on the server: claim and batch rows
// (states, sums, balances to the cent), the claim list's modes, presets and
// state filters with the totals of the rows shown, following another
// workstation; drags of unbatched claims and their drops on batches (all
// or nothing, a claim never in two batches); batch creation and deletion;
// and the office screen's module switch.

#include "ClaimListsTestSupport.h"

// Builds one claim per case straight in the database, opens a single office list over all of them,
// and checks every derived value of each row. The balance is charges plus payments plus
// adjustments minus transfers, where payments and adjustments are stored negative.
TEST_F(ClaimLists, claimRowsDeriveStatesSumsAndOutstandingBalancesExactly)
{
    const struct
    {
        const char *name;
        bool printed;
        bool batched;
        // charges: unit charge, units, paid (stored negative), adjustment;
        // transfers: unit amount, units (of the first charge).
        QList<std::tuple<const char *, int, const char *, const char *>> charges;
        QList<std::pair<const char *, int>> transfers;
        // Expected sums, kept as text so that no binary fraction enters the comparison. The worked
        // example: 60.00 x 2 = 120 charged, -80 paid, -10 adjusted, 15.00 x 2 = 30 transferred,
        // which leaves 120 - 80 - 10 - 30 = 0.
        const char *total, *paid, *outstanding;
        // Paid does not mean a zero balance. The chargeless claim owes 0 and is unpaid, the cents
        // case still owes 0.005 and is paid; in these cases the flag goes with a received sum
        // other than zero, so payments of -20 and +20 count as unpaid.
        bool isPaid;
    } cases[] = {
        {"chargeless", false, false, {}, {}, "0", "0", "0", false},
        {"the worked example",
         false,
         false,
         {{"60.00", 2, "-80.00", "-10.00"}},
         {{"15.00", 2}},
         "120",
         "-80",
         "0",
         true},
        {"printed and batched", true, true, {{"40.00", 1, "0", "0"}}, {}, "40", "0", "40", false},
        {"batched, never exported", false, true, {{"25.00", 4, "0", "0"}}, {}, "100", "0", "100", false},
        {"payments that cancel out",
         false,
         false,
         {{"30.00", 1, "-20.00", "0"}, {"10.00", 1, "20.00", "0"}},
         {},
         "40",
         "0",
         "40",
         false},
        {"overpaid", false, false, {{"50.00", 1, "-70.00", "0"}}, {}, "50", "-70", "-20", true},
        {"cents that never round",
         false,
         false,
         {{"0.10", 3, "-0.29", "0"}, {"0.01", 1, "0", "-0.01"}},
         {{"0.005", 1}},
         "0.31",
         "-0.29",
         "0.005",
         true},
    };
    // Maps the claim's row ID back to its case, so the checks depend neither on the order of the
    // list nor on the IDs the database hands out.
    QHash<qint32, int> caseOf;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto &c = cases[i];
        const qint32 id = claim(c.printed);
        if (c.batched)
            link(batch(), id);
        // Remembers the claim's first charge, to which all transfers of the case belong; 0 stands
        // for none yet. A case with transfers therefore needs at least one charge.
        qint32 first = 0;
        for (const auto &[unit, units, paid, adjustment] : c.charges) {
            const qint32 chargeID = charge(id, unit, units, paid, adjustment);
            first = first ? first : chargeID;
        }
        for (const auto &[unit, units] : c.transfers)
            transfer(first, unit, units);
        caseOf.insert(id, i);
    }
    USInsuranceClaimTableViewController *list = officeList();
    // The list loads asynchronously. The count is asserted before any row is looked up, so a row
    // that never arrives stops the test here.
    ASSERT_TRUE(waitFor([&] { return list->items().size() == qsizetype(std::size(cases)); }));
    for (auto it = caseOf.cbegin(); it != caseOf.cend(); ++it) {
        const auto &c = cases[it.value()];
        SCOPED_TRACE(c.name);
        const auto claimRow = row<ClaimRow>(list, it.key());
        ASSERT_TRUE(claimRow);
        EXPECT_EQ(claimRow->hasPrintout(), c.printed);
        EXPECT_EQ(claimRow->sentElectronically(), c.batched);
        // Either a printout or a batch link makes a claim processed, and a processed claim can no
        // longer be edited. The case with both checks that the two conditions are joined by "or".
        EXPECT_EQ(claimRow->isProcessed(), c.printed || c.batched);
        EXPECT_EQ(claimRow->canEdit(), !(c.printed || c.batched));
        EXPECT_EQ(claimRow->isPaid(), c.isPaid);
        EXPECT_EQ(claimRow->isProcessedAndUnpaid(), (c.printed || c.batched) && !c.isPaid);
        EXPECT_EQ(claimRow->sumChargesTotalCharge(), amount(c.total));
        EXPECT_EQ(claimRow->sumChargesAmountPaid(), amount(c.paid));
        EXPECT_EQ(claimRow->outstandingBalance(), amount(c.outstanding));
        // The fallback of -1 tells a count that was not delivered from a count of zero: the
        // chargeless claim has to report 0 and would fail with no value.
        EXPECT_EQ(claimRow->result()->chargesCount.value_or(-1), c.charges.size());
        // The printout takes precedence: the claim that is both printed and batched shows the
        // printout picture, and a claim with neither gives an empty name.
        EXPECT_EQ(claimRow->processStatusImageName(),
                  c.printed ? "printout" : (c.batched ? "electric_template" : ""));
        EXPECT_EQ(claimRow->claimNumberString(), QStringLiteral("Claim: %1").arg(it.key()));
        // Payments read positive; what is owed keeps its sign.
        ASSERT_TRUE(claimRow->sumChargesAmountPaidAttrString());
        // The value read by key must be the plain text of the attributed string, so both ways of
        // reading the amount show the same thing.
        EXPECT_EQ(claimRow->valueForKey(QStringLiteral("sumChargesAmountPaidString")).toString(),
                  claimRow->sumChargesAmountPaidAttrString()->string());
    }
}

// The status picture: the printout's view model is made once per printout
// and follows a replaced or removed printout; without one the electronic
// picture or that of no status, shown beside the claim's number.
TEST_F(ClaimLists, aClaimsStatusPictureFollowsItsPrintout)
{
    // Three claims for the three pictures: one with a printout, one linked to a batch, and one
    // with neither, whose picture later serves as the reference for no status.
    const qint32 printed = claim(true);
    const qint32 batched = claim();
    const qint32 plain = claim();
    link(batch(), batched);
    USInsuranceClaimTableViewController *list = officeList();
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 3; }));
    const auto printedRow = row<ClaimRow>(list, printed);
    ASSERT_TRUE(printedRow && printedRow->printoutMetablobDataObject());
    // The printout's ID is read from the database rather than from the row, so the view model is
    // checked against an independent source.
    const qint32 firstPrintout =
        database()
            .scalar(QStringLiteral("SELECT cms_1500_printout_metablob_id FROM insurance_claim "
                                   "WHERE row_id = %1")
                        .arg(printed))
            .toInt();
    // Kept as a bare address, just to compare identity after the next update. It is not used again
    // once the printout has been replaced.
    MetablobDataObject *model = printedRow->printoutMetablobDataObject();
    EXPECT_EQ(model->metablobRowID(), firstPrintout);
    EXPECT_FALSE(row<ClaimRow>(list, batched)->printoutMetablobDataObject());

    // Fetches the picture anew at each call, so the same lambda can be used again after the claim
    // has changed.
    const auto decoration = [&](qint32 id) { return statusPicture(list, id); };
    const QImage electric = decoration(batched), none = decoration(plain);
    EXPECT_FALSE(electric.isNull());
    EXPECT_FALSE(none.isNull());
    EXPECT_NE(electric, none);
    // The longer side may be at most 18 pixels, whatever the proportions of the picture.
    EXPECT_LE(std::max(electric.width(), electric.height()), 18);

    // A change elsewhere in the claim keeps the printout's view model.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE insurance_claim SET comment = 'Crown' WHERE row_id = %1").arg(printed)));
    // Waiting for the new comment shows that the row has taken in the update. Without it the
    // identity check below could pass simply because nothing had arrived yet.
    ASSERT_TRUE(waitFor([&] { return printedRow->insuranceClaim()->comment == QStringLiteral("Crown"); }));
    EXPECT_EQ(printedRow->printoutMetablobDataObject(), model);
    // Another printout: a view model of it.
    const qint32 secondPrintout = insert("INSERT INTO metablob DEFAULT VALUES RETURNING row_id");
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE insurance_claim SET cms_1500_printout_metablob_id = %1 WHERE row_id = %2")
            .arg(secondPrintout)
            .arg(printed)));
    ASSERT_TRUE(waitFor([&] {
        return printedRow->printoutMetablobDataObject()
               && printedRow->printoutMetablobDataObject()->metablobRowID() == secondPrintout;
    }));
    // No printout and no batch: the picture of no status.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE insurance_claim SET cms_1500_printout_metablob_id = NULL WHERE row_id = %1")
            .arg(printed)));
    ASSERT_TRUE(waitFor([&] { return !printedRow->hasPrintout(); }));
    EXPECT_FALSE(printedRow->printoutMetablobDataObject());
    // Compared with the picture taken from the plain claim: losing the printout has to lead back
    // to exactly the same image, not merely to a different one.
    EXPECT_EQ(decoration(printed), none);
}

// Three batches cover the cases: one without claims, one with two claims, and one with a sent
// date. The batch rows have to add up the charges of all linked claims.
TEST_F(ClaimLists, batchRowsSumTheirClaimsAndSayWhetherTheyWereExported)
{
    const qint32 empty = batch();
    const qint32 full = batch();
    const qint32 exported =
        insert("INSERT INTO batch (date_sent) VALUES ('2026-06-01 08:30') RETURNING row_id");
    // Each claim gets one charge of 45.00 x 2 = 90, so the batch holds 180 in charges and -30 - 50
    // = -80 in payments.
    for (const char *paid : {"-30.00", "-50.00"}) {
        const qint32 id = claim();
        charge(id, "45.00", 2, paid);
        link(full, id);
    }
    USInsuranceBatchTableViewController *list = open<USInsuranceBatchTableViewController>();
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 3; }));
    const auto none = row<BatchRow>(list, empty);
    EXPECT_EQ(none->dateExportedString(), QStringLiteral("Export: Not Exported"));
    // A batch without charges yields no text at all for these fields, rather than a text with a
    // zero in it.
    EXPECT_FALSE(none->associatedChargesAttrString());
    EXPECT_FALSE(none->sumChargesTotalChargeAttrString());
    EXPECT_FALSE(none->multilineChargesAttrString());
    EXPECT_FALSE(none->insuranceCompanyNameString());
    const auto two = row<BatchRow>(list, full);
    // Counts charge rows and not units: two claims with one charge of two units each give 2, where
    // units would give 4.
    EXPECT_EQ(two->associatedChargesAttrString()->string(), QStringLiteral("Charges: 2"));
    EXPECT_EQ(two->result()->sumChargesTotalCharge, amount("180"));
    // Received as stored: negative.
    EXPECT_EQ(two->result()->sumChargesAmountPaid, amount("-80"));
    EXPECT_TRUE(two->sumChargesAmountPaidAttrString()->string().startsWith(QStringLiteral("Received: ")));
    // One line break means exactly two lines of text.
    EXPECT_EQ(two->multilineChargesAttrString()->string().count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(row<BatchRow>(list, exported)->isExported());
    // Checks merely that the text differs from that of an unexported batch, so the format of the
    // date stays open.
    EXPECT_NE(row<BatchRow>(list, exported)->dateExportedString(), QStringLiteral("Export: Not Exported"));
}

// Five claims with round, distinct amounts cover the combinations of printed, batched and paid, so
// a wrong total points to the claim that was wrongly counted or left out.
TEST_F(ClaimLists, everyStateFilterShowsItsClaimsAndTheTotalsCoverOnlyTheRowsShown)
{
    const qint32 unsent = claim();
    const qint32 printed = claim(true);
    const qint32 batched = claim();
    // Printed here and linked to the batch below. This claim counts in both the printed and the
    // electronic total, so those totals may add up to more than the total of all claims.
    const qint32 both = claim(true);
    const qint32 paid = claim();
    charge(unsent, "100.00", 1);
    charge(printed, "200.00", 1);
    charge(batched, "300.00", 1);
    charge(both, "400.00", 1);
    charge(paid, "500.00", 1, "-500.00");
    const qint32 b = batch();
    for (qint32 id : {batched, both, paid})
        link(b, id);
    USInsuranceClaimTableViewController *list = officeList();
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 5; }));
    const struct
    {
        // The filter codes as the expected rows show them: 0 everything, 1 neither printed nor
        // batched, 2 printed, 3 batched, 4 processed but unpaid, 5 paid.
        quint32 code;
        QList<qint64> shown;
        // The totals add up charges, not balances, so the paid claim still counts with its full
        // 500. For code 0: 200 + 400 = 600 printed, 300 + 400 + 500 = 1200 electronic, 100 unsent,
        // and 1500 in all because the 400 is counted once there.
        const char *total, *printedTotal, *electronic, *unsentTotal;
    } codes[] = {
        {0, {unsent, printed, batched, both, paid}, "1500", "600", "1200", "100"},
        {1, {unsent}, "100", "0", "0", "100"},
        {2, {printed, both}, "600", "600", "400", "0"},
        {3, {batched, both, paid}, "1200", "400", "1200", "0"},
        {4, {printed, batched, both}, "900", "600", "700", "0"},
        {5, {paid}, "500", "0", "500", "0"},
    };
    for (const auto &c : codes) {
        SCOPED_TRACE(c.code);
        // There is no wait after the change: the filter has to work on the rows already loaded,
        // and the totals must be right as soon as the setter returns.
        list->setTargetedClaimType(c.code);
        EXPECT_EQ(shownIDs(list), c.shown);
        EXPECT_EQ(list->totalClaims(), amount(c.total));
        EXPECT_EQ(list->totalPrintedClaims(), amount(c.printedTotal));
        EXPECT_EQ(list->totalElectronicClaims(), amount(c.electronic));
        EXPECT_EQ(list->totalUnsentClaims(), amount(c.unsentTotal));
        // Any code but 0 counts as a reduced data set, which lets a caller tell a filtered list
        // from a complete one.
        EXPECT_EQ(list->hasCulledDataSet(), c.code != 0);
    }
    // The search and the state filter both hold.
    list->setTargetedClaimType(2);
    // Code 2 leaves the claims of 200 and 400; the search text then leaves the second alone, and
    // the total follows it down to 400.
    list->setPredicateSearchString(QStringLiteral("400"));
    EXPECT_EQ(shownIDs(list), QList<qint64>({both}));
    EXPECT_EQ(list->totalClaims(), amount("400"));
    // A new mode shows every state again, without search.
    list->setControllerMode(USInsuranceClaimTableViewController::DateRangeClaims);
    EXPECT_EQ(list->targetedClaimType(), 0u);
    EXPECT_EQ(shownIDs(list).size(), 5);
}

// The claims lie at telling dates, such as the last day of May and the first of June, so that a
// range which is off by a day at a month's edge picks up or loses a row. The list's clock stands
// in June 2026.
TEST_F(ClaimLists, eachModeShowsItsClaimsAndThePresetsCountFromTheListsClock)
{
    const qint32 lastYear = claim(QDate(2025, 11, 3));
    const qint32 january = claim(QDate(2026, 1, 31));
    const qint32 lastMonth = claim(QDate(2026, 5, 31));
    const qint32 todays = claim(QDate(2026, 6, 17));
    const qint32 stranger = insert("INSERT INTO person (name_last) VALUES ('Other') RETURNING row_id");
    // Belongs to another person but is linked to the batch below, so it separates the patient
    // list, which must leave it out, from the batch list, which must show it.
    const qint32 strangers = claim(QDate(2026, 6, 1), false, stranger);
    const qint32 b = batch();
    link(b, january);
    link(b, strangers);

    USInsuranceClaimTableViewController *list = officeList();
    using List = USInsuranceClaimTableViewController;
    const struct
    {
        const char *name;
        // The presets are held as member function pointers, so one loop can run them all on the
        // same list, one after the other.
        void (List::*preset)();
        QList<qint64> shown;
    } presets[] = {
        {"today", &List::setToToday, {todays}},
        {"this month", &List::setToThisMonth, {todays, strangers}},
        {"last month", &List::setToLastMonth, {lastMonth}},
        {"this year", &List::setToThisYear, {january, lastMonth, todays, strangers}},
        {"last year", &List::setToLastYear, {lastYear}},
        {"past twelve months",
         &List::setToPastTwelveMonths,
         {lastYear, january, lastMonth, todays, strangers}},
        {"all years", &List::setToAllYears, {lastYear, january, lastMonth, todays, strangers}},
    };
    // The earliest claim date arrives asynchronously as well, so the presets start once it is
    // known.
    ASSERT_TRUE(waitFor([&] { return list->earliestClaimDate().has_value(); }));
    for (const auto &p : presets) {
        SCOPED_TRACE(p.name);
        (list->*p.preset)();
        QList<qint64> wanted = p.shown;
        // The table names the claims by their meaning; sorting brings them into ascending ID
        // order, in which they are compared with the rows shown.
        std::sort(wanted.begin(), wanted.end());
        // Asking for a current list matters as much as the IDs: "past twelve months" and "all
        // years" expect the same five rows, so the IDs alone would already match before the second
        // range had been loaded.
        ASSERT_TRUE(waitFor([&] { return list->isCurrent() && shownIDs(list) == wanted; }));
    }
    list->setToThisMonth();
    // Moves both ends of the range: 1 to 30 June 2026 becomes 1 to 30 June 2025.
    list->stepBackOneYear();
    EXPECT_EQ(list->startDate().date(), QDate(2025, 6, 1));
    EXPECT_EQ(list->endDate().date(), QDate(2025, 6, 30));
    // A start after the end shows nothing; no date means now.
    list->setStartDate(QDateTime(QDate(2026, 7, 1), QTime(0, 0)));
    list->setEndDate(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    ASSERT_TRUE(waitFor([&] { return list->isCurrent() && list->items().isEmpty(); }));
    // An invalid date is replaced by the time of the list's clock, not that of the machine, which
    // is why an exact comparison is possible.
    list->setEndDate(QDateTime());
    EXPECT_EQ(list->endDate(), clock.now());

    CorvanPerson person;
    person.rowID = patient;
    List *patients = open<List>(List::PatientClaims);
    patients->setCurrentPerson(person);
    // All four claims of the patient appear, the one of the previous year included, so no date
    // range limits this mode.
    ASSERT_TRUE(waitFor([&] { return patients->items().size() == 4; }));
    EXPECT_FALSE(row<ClaimRow>(patients, strangers));
    CorvanBatch held;
    held.rowID = b;
    List *batchClaims = open<List>(List::BatchClaims);
    batchClaims->setCurrentBatch(held);
    ASSERT_TRUE(waitFor([&] { return batchClaims->items().size() == 2; }));
    // The batch list goes by the link alone and shows claims of two different patients together.
    EXPECT_EQ(shownIDs(batchClaims), QList<qint64>({january, strangers}));
    // Checked right after opening, without a wait, since this mode has nothing to show.
    EXPECT_TRUE(open<List>(List::NoClaims)->items().isEmpty());

    // A double click opens the claim's patient: the program selects him and
    // is asked for the claim on his tab.
    struct SelectionHost : PersonSearchHost
    {
        void updateMainViewPersonSelectionTo(const std::optional<CorvanPerson> &person) override
        {
            selected.append(person ? person->rowID.value_or(0) : 0);
        }
        QList<qint64> selected;
    } host;
    // The shared pointer refers to a local object and has to be taken back before that object goes
    // out of scope. No ASSERT may stand between here and the reset, as it would leave the function
    // early.
    PersonSearchHost::setShared(&host);
    QList<std::pair<qint64, qint64>> requested;
    QObject::connect(batchClaims, &List::patientClaimRequested,
                     [&](const CorvanPerson &asked, qint32 claimRowID) {
                         requested.append({asked.rowID.value_or(0), claimRowID});
                     });
    batchClaims->selectItemsWithRowIDs({strangers}, false);
    // The signal is emitted by hand in place of a real double click; the handler then works from
    // the selection made just above.
    emit batchClaims->controllerTableViewDoubleClicked(batchClaims);
    PersonSearchHost::setShared(nullptr);
    // The person comes from the selected claim, so it is the other person and not the patient most
    // claims here belong to.
    EXPECT_EQ(host.selected, QList<qint64>({stranger}));
    EXPECT_EQ(requested, (QList<std::pair<qint64, qint64>>({{stranger, strangers}})));
}

// A second database connection plays the other workstation. One change alters a row already shown
// and one adds a row; the list has to take in both without replacing its row objects.
TEST_F(ClaimLists, aClaimAnotherWorkstationAddsOrPaysAppearsWithoutAResetAndTheSelectionStays)
{
    OtherWorkstation other(database());
    ASSERT_TRUE(other.isConnected());
    const qint32 first = claim();
    const qint32 chargeID = charge(first, "80.00", 1);
    USInsuranceClaimTableViewController *list = officeList();
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 1; }));
    list->selectItemsWithRowIDs({first}, false);
    // Holding the object, and not just its address, keeps it alive, so a newly made row cannot
    // turn up at the same address and pass the identity check below.
    const std::shared_ptr<KRDataObject> kept = list->items().first();
    ASSERT_TRUE(other.exec(
        QStringLiteral("UPDATE insurance_claim_charge SET amount_paid = -80 WHERE row_id = %1;"
                       "INSERT INTO insurance_claim (patient_id, date_created) VALUES (%2, '%3 11:00')")
            .arg(chargeID)
            .arg(patient)
            .arg(today().toString(Qt::ISODate))));
    // Waits for both effects together, since the payment and the new claim need not arrive in the
    // same update.
    ASSERT_TRUE(waitFor([&] {
        const auto paidRow = row<ClaimRow>(list, first);
        return list->items().size() == 2 && paidRow && paidRow->isPaid();
    }));
    // The same object must still represent the claim. Rows that were thrown away and made again
    // would show the same values but lose the selection.
    EXPECT_EQ(row<ClaimRow>(list, first).get(), kept.get());
    EXPECT_EQ(list->selectedInsuranceClaims().size(), 1);
    EXPECT_EQ(list->selectedInsuranceClaims().first().rowID, first);
    // The added claim has no charges, so the total remains the 80 of the first one.
    EXPECT_EQ(list->totalClaims(), amount("80"));
}

// Follows one drag payload from the claim list through the checks of the batch list into the
// database, then tries the other drop target, the claim list of a single batch.
TEST_F(ClaimLists, dragsCarryOnlyUnbatchedClaimsOfThisProcessAndDropsLinkThemToTheBatch)
{
    const qint32 loose = claim();
    const qint32 alsoLoose = claim();
    const qint32 held = claim();
    const qint32 target = batch();
    const qint32 other = batch();
    link(other, held);
    USInsuranceClaimTableViewController *list = officeList();
    USInsuranceBatchTableViewController *batches = open<USInsuranceBatchTableViewController>();
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 3 && batches->items().size() == 2; }));

    // Batched claims never travel; a mixed selection carries the others.
    list->selectItemsWithRowIDs({held}, false);
    // The index passed in is just the first row; what is carried follows from the selection. With
    // the batched claim alone selected there is nothing to carry, and the result is null.
    EXPECT_EQ(list->dataSource()->mimeData({list->dataSource()->index(0, 0)}), nullptr);
    list->selectItemsWithRowIDs({loose, held, alsoLoose}, false);
    // The caller owns the returned data, hence the smart pointer. Of the three selected claims the
    // two unbatched ones are expected in it.
    std::unique_ptr<QMimeData> data(list->dataSource()->mimeData({list->dataSource()->index(0, 0)}));
    ASSERT_TRUE(data);
    EXPECT_EQ(USInsuranceClaimBatching::claimRowIDs(data.get()).value_or(QList<qint32>()).size(), 2);

    // The same IDs under another process's mark are refused.
    QCborMap forged = QCborValue::fromCbor(data->data(USInsuranceClaimBatching::UnbatchedClaimsType)).toMap();
    forged.insert(QStringLiteral("origin"), QStringLiteral("another-process"));
    QMimeData foreign;
    foreign.setData(USInsuranceClaimBatching::UnbatchedClaimsType, QCborValue(forged).toCbor());
    EXPECT_FALSE(USInsuranceClaimBatching::claimRowIDs(&foreign));

    KRDataSourceArrayController *model = batches->dataSource();
    // Finds the row by its batch, as the order of the list is not assumed; -1 means not found and
    // ends the test before an invalid index is used.
    int targetRow = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->dataObjectAtRow(r)->rowID() == target)
            targetRow = r;
    ASSERT_GE(targetRow, 0);
    const QModelIndex onto = model->index(targetRow, 0);
    // Refused at the very place where the genuine payload is accepted two lines below.
    EXPECT_FALSE(model->canDropMimeData(&foreign, Qt::CopyAction, -1, -1, onto));
    // Qt reports a drop between rows by row and column with an invalid parent, and a drop onto a
    // row by -1, -1 and that row as parent. The batch list has to know which batch is meant, so it
    // takes just the second kind.
    EXPECT_FALSE(model->canDropMimeData(data.get(), Qt::CopyAction, targetRow, 0, QModelIndex()));
    ASSERT_TRUE(model->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, onto));
    EXPECT_TRUE(model->dropMimeData(data.get(), Qt::CopyAction, -1, -1, onto));
    // Read from the database immediately after the drop, so both links must have been written by
    // the time it returns.
    EXPECT_EQ(links(QStringLiteral("batch_id = %1").arg(target)), 2);
    // The claim list is told nothing directly; it has to notice the new link by itself and show
    // the claim as sent.
    ASSERT_TRUE(waitFor([&] {
        const auto looseRow = row<ClaimRow>(list, loose);
        return looseRow && looseRow->sentElectronically();
    }));

    // The batch's own claim list takes drops between its rows only.
    CorvanBatch otherBatch;
    otherBatch.rowID = other;
    USInsuranceClaimTableViewController *batchClaims = open<USInsuranceClaimTableViewController>(2);
    batchClaims->setCurrentBatch(otherBatch);
    const qint32 late = claim();
    // Builds the payload without any list, as if the claim had been dragged from elsewhere in this
    // process.
    std::unique_ptr<QMimeData> lateData(USInsuranceClaimBatching::mimeDataForClaims({late}));
    // The one claim already in this batch must be loaded first, as the next check needs a real row
    // to drop onto.
    ASSERT_TRUE(waitFor([&] { return batchClaims->items().size() == 1; }));
    KRDataSourceArrayController *claimsModel = batchClaims->dataSource();
    EXPECT_FALSE(
        claimsModel->canDropMimeData(lateData.get(), Qt::CopyAction, -1, -1, claimsModel->index(0, 0)));
    // Row 1 without a parent is the gap below the only row, the kind of position this list
    // accepts.
    EXPECT_TRUE(claimsModel->dropMimeData(lateData.get(), Qt::CopyAction, 1, 0, QModelIndex()));
    EXPECT_EQ(links(QStringLiteral("batch_id = %1 AND insurance_claim_id = %2").arg(other).arg(late)), 1);
    // Not in the office list's range mode.
    EXPECT_FALSE(list->dataSource()->canDropMimeData(lateData.get(), Qt::CopyAction, 0, 0, QModelIndex()));
}

// Adding claims to a batch is one unit: when the database refuses a single link, the links of the
// other claims must not remain either.
TEST_F(ClaimLists, aDropWhoseSecondLinkFailsLeavesEveryClaimAsBefore)
{
    const qint32 first = claim();
    const qint32 second = claim();
    const qint32 third = claim();
    const qint32 target = batch();
    // The trigger raises an error for the second claim's link alone. The first and the third would
    // go through, which makes any leftover of a partial drop visible.
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION claim_lists_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.insurance_claim_id = %1 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$;"
            "CREATE TRIGGER claim_lists_refuse BEFORE INSERT ON batch_insurance_claim "
            "FOR EACH ROW EXECUTE FUNCTION claim_lists_refuse()")
            .arg(second)));
    // Fingerprint of every claim with its printout, ordered by ID so that two runs can be
    // compared. It would reveal a printout detached before the failure and not put back.
    const QString before =
        database().scalar("SELECT md5(string_agg(t::text, ',' ORDER BY row_id)) FROM "
                          "(SELECT row_id, cms_1500_printout_metablob_id FROM insurance_claim) t");
    CorvanQueries *queries = source().queriesInstance();
    ASSERT_TRUE(queries);
    const USInsuranceClaimBatching::Outcome outcome =
        USInsuranceClaimBatching::addClaimsToBatch(*queries, {first, second, third}, target);
    EXPECT_FALSE(outcome.succeeded);
    // Counted over all batches and claims: neither the link before the failing one nor the one
    // after it may exist.
    EXPECT_EQ(links(), 0);
    EXPECT_EQ(database().scalar("SELECT md5(string_agg(t::text, ',' ORDER BY row_id)) FROM "
                                "(SELECT row_id, cms_1500_printout_metablob_id FROM insurance_claim) t"),
              before);
    // Removes the trigger so that later inserts work again. The function itself stays behind,
    // which is why it is made with CREATE OR REPLACE.
    database().exec("DROP TRIGGER claim_lists_refuse ON batch_insurance_claim");
}

// The drag payload is a snapshot and may be out of date when it is dropped. First the other link
// is already committed, then it is still being written while the drop runs.
TEST_F(ClaimLists, aClaimBatchedElsewhereSinceTheDragBeganIsSkippedAndReported)
{
    OtherWorkstation other(database());
    ASSERT_TRUE(other.isConnected());
    const qint32 raced = claim();
    const qint32 free = claim();
    const qint32 mine = batch();
    const qint32 theirs = batch();
    // Made while both claims are still unbatched, so the payload keeps naming the raced claim
    // after the other workstation has taken it.
    std::unique_ptr<QMimeData> data(USInsuranceClaimBatching::mimeDataForClaims({raced, free}));
    // The other workstation drops the same claim into its batch first.
    ASSERT_TRUE(other.exec(QStringLiteral("INSERT INTO batch_insurance_claim (batch_id, insurance_claim_id) "
                                          "VALUES (%1, %2)")
                               .arg(theirs)
                               .arg(raced)));
    // The answer is set beforehand because the call below shows the alert and returns only after
    // it has been answered.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    const USInsuranceClaimBatching::Outcome outcome = USInsuranceClaimBatching::addClaimsToBatch(
        *source().queriesInstance(), *USInsuranceClaimBatching::claimRowIDs(data.get()), mine);
    // A skipped claim is no failure: the drop succeeds, the free claim is linked, and the raced
    // one is named in the outcome.
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.alreadyBatched, QList<qint32>({raced}));
    EXPECT_EQ(links(QStringLiteral("insurance_claim_id = %1").arg(raced)), 1);
    EXPECT_EQ(links(QStringLiteral("insurance_claim_id = %1 AND batch_id = %2").arg(free).arg(mine)), 1);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Already Batched"));

    // Both at once: the other workstation holds the claim while it links
    // it; this drop waits for it, then reads the link and skips the claim.
    const qint32 contested = claim();
    // The transaction is left open on purpose. It holds the row lock, and its new link is
    // invisible to other connections until the commit.
    ASSERT_TRUE(
        other.exec(QStringLiteral("BEGIN; SELECT 1 FROM insurance_claim WHERE row_id = %1 FOR UPDATE; "
                                  "INSERT INTO batch_insurance_claim (batch_id, insurance_claim_id) "
                                  "VALUES (%2, %1)")
                       .arg(contested)
                       .arg(theirs)));
    // The polling needs a third connection: this workstation's own will be blocked in the drop,
    // and within the other's open transaction PostgreSQL would keep repeating its first snapshot
    // of the activity view.
    OtherWorkstation watcher(database());
    ASSERT_TRUE(watcher.isConnected());
    // The commit has to come from another thread, since this one will be waiting for the lock
    // inside the call below and could not release it.
    std::thread commit([&other, &watcher] {
        // Once this workstation waits for a lock (a few seconds at most).
        QElapsedTimer waited;
        waited.start();
        // Ends as soon as some session in this database waits for a lock, or after five seconds.
        // The limit keeps the test from hanging if the drop does not wait at all; the checks below
        // then decide.
        while (waited.elapsed() < 5000
               && watcher.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                                "current_database() AND wait_event_type = 'Lock'"))
                      == QStringLiteral("0"))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Releases the row and makes the link visible in one step, so the waiting drop finds the
        // claim already batched when it continues.
        other.exec(QStringLiteral("COMMIT"));
    });
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    const USInsuranceClaimBatching::Outcome together =
        USInsuranceClaimBatching::addClaimsToBatch(*source().queriesInstance(), {contested}, mine);
    // Must come before any check that could leave the function: destroying a thread that was not
    // joined ends the program, and the thread uses both connections by reference.
    commit.join();
    EXPECT_EQ(together.alreadyBatched, QList<qint32>({contested}));
    EXPECT_EQ(links(QStringLiteral("insurance_claim_id = %1").arg(contested)), 1);
}

// Batching a printed claim needs consent, and declining concerns that claim alone; the rest of the
// drop goes on.
TEST_F(ClaimLists, aPrintedClaimIsAskedAboutBeforeTheTransactionAndNoLeavesItOut)
{
    const qint32 printed = claim(true);
    const qint32 plain = claim();
    const qint32 target = batch();
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // No
    const auto outcome =
        USInsuranceClaimBatching::addClaimsToBatch(*source().queriesInstance(), {printed, plain}, target);
    EXPECT_TRUE(outcome.succeeded);
    // Exactly one question is asked, for the printed claim; the plain one goes through without
    // any.
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Already Printed"));
    EXPECT_EQ(
        alerts.alerts().first().informativeText,
        QStringLiteral("Claim %1 already has a printout. Move the printout to the attachments and add it to "
                       "a batch?")
            .arg(printed));
    // The refused claim stays out of every batch, while the drop as a whole still counts as
    // successful.
    EXPECT_EQ(links(QStringLiteral("insurance_claim_id = %1").arg(printed)), 0);
    EXPECT_EQ(links(QStringLiteral("insurance_claim_id = %1").arg(plain)), 1);
}

// One list is used for all rounds. Batches that survive a round stay in it, so the later steps
// find their batch by ID and not by position.
TEST_F(ClaimLists, batchesAreMadeEmptyAndDeletedWithTheirLinksOrTheRefusalIsReported)
{
    USInsuranceBatchTableViewController *list = open<USInsuranceBatchTableViewController>();
    // Creates the batch in the database; the row is expected to come back through the list's own
    // update.
    list->createBatch();
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 1; }));
    const auto made = std::static_pointer_cast<BatchRow>(list->items().first());
    EXPECT_EQ(made->dateExportedString(), QStringLiteral("Export: Not Exported"));
    EXPECT_FALSE(made->associatedChargesAttrString());

    // The first button cancels and the one after it deletes. The last two flags are independent of
    // the answer: a confirmed deletion can still be refused by the database.
    const struct
    {
        const char *name;
        bool linked;
        bool refused;
        int answer;
        bool gone;
        QString reported;
    } cases[] = {
        {"cancel", true, false, AlertPresenter::FirstButtonReturn, false, {}},
        {"empty batch", false, false, AlertPresenter::FirstButtonReturn + 1, true, {}},
        {"batch with claims", true, false, AlertPresenter::FirstButtonReturn + 1, true, {}},
        {"refused by the database", true, true, AlertPresenter::FirstButtonReturn + 1, false,
         QStringLiteral("File Deletion Problem")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 id = batch();
        const qint32 claimID = claim();
        if (c.linked)
            link(id, claimID);
        if (c.refused) {
            // The trigger refuses the deletion of the batch row itself. Links removed before that
            // point have to come back with the rollback, which the count of links below checks.
            ASSERT_TRUE(database().exec(QStringLiteral(
                "CREATE OR REPLACE FUNCTION claim_lists_keep() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "RAISE EXCEPTION 'kept'; END $$;"
                "CREATE TRIGGER claim_lists_keep BEFORE DELETE ON batch FOR EACH ROW "
                "EXECUTE FUNCTION claim_lists_keep()")));
        }
        ASSERT_TRUE(waitFor([&] { return row<BatchRow>(list, id) != nullptr; }));
        list->selectItemsWithRowIDs({id}, false);
        // The presenter keeps the alerts of all rounds, so each round counts from where the
        // previous one ended.
        const qsizetype alertsBefore = alerts.alerts().size();
        alerts.answerNext(c.answer);
        // A refused deletion shows a second alert, which needs an answer of its own after the one
        // to the question.
        if (!c.reported.isEmpty())
            alerts.answerNext(AlertPresenter::FirstButtonReturn);
        list->deleteSelectedBatch();
        EXPECT_EQ(alerts.alerts()[alertsBefore].messageText, QStringLiteral("Delete Batch"));
        EXPECT_EQ(
            database().scalar(QStringLiteral("SELECT count(*) FROM batch WHERE row_id = %1").arg(id)).toInt(),
            c.gone ? 0 : 1);
        // The links share the fate of the batch: cancelled or refused leaves 1, deleted leaves 0,
        // and the batch without claims had 0 from the start.
        EXPECT_EQ(links(QStringLiteral("batch_id = %1").arg(id)), (c.linked && !c.gone) ? 1 : 0);
        EXPECT_EQ(alerts.alerts().size(), alertsBefore + (c.reported.isEmpty() ? 1 : 2));
        if (!c.reported.isEmpty()) {
            EXPECT_EQ(alerts.alerts().last().messageText, c.reported);
        }
        if (c.refused)
            database().exec("DROP TRIGGER claim_lists_keep ON batch");
    }
}

// Each batch row carries its own Export button: a click on it opens that
// row's batch in the export window, whichever row is selected, and an
// exported batch can be exported again; a click beside it opens nothing.
TEST_F(ClaimLists, aBatchRowsExportButtonOpensTheExportWindowOnThatRowsBatch)
{
    const qint32 fresh = batch();
    const qint32 exported =
        insert("INSERT INTO batch (date_sent) VALUES ('2026-06-01 08:30') RETURNING row_id");
    // The panel is a shared instance that outlives a single use, so the batch it shows depends on
    // who opened it last.
    auto *panel = KRWindowController::sharedInstance<USInsuranceBatchExportPanelController>();
    follow(panel);
    follow(panel->window());
    USInsuranceBatchTableViewController *list = open<USInsuranceBatchTableViewController>();
    QWidget *window = list->view();
    // The window gets a size and is shown before the rows are measured, since the clicks further
    // down go to real positions in the laid out table.
    window->resize(640, 300);
    window->show();
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 2; }));
    // Selects the other batch on purpose. A button that went by the selection would open this one,
    // and the check of the panel's batch would fail.
    list->selectItemsWithRowIDs({fresh}, false);
    KRTableView *table = list->tableView();
    // Looks for the batch in the table's current row order and gives -1 if it is not shown.
    const auto rowOf = [&](qint32 id) {
        for (int row = 0; row < table->model()->rowCount(); ++row)
            if (list->dataObjectRepresentingTableRowAtIndex(row)->rowID() == id)
                return row;
        return -1;
    };
    const int row = rowOf(exported);
    ASSERT_GE(row, 0);
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    // The button is painted in the cell and is no widget of its own, so its place has to be worked
    // out from the cell's rectangle.
    const QRect button = list->exportButtonRect(cell, row);
    ASSERT_TRUE(cell.contains(button));
    // Makes sure that the point two pixels right of the button still lies in the same cell.
    // Otherwise the click beside the button would miss the row and prove nothing.
    ASSERT_LT(button.right() + 2, cell.right());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(button.right() + 2, button.center().y()));
    EXPECT_FALSE(panel->window()->isVisible());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button.center());
    ASSERT_TRUE(waitFor([&] { return panel->window()->isVisible(); }));
    ASSERT_TRUE(panel->currentBatch());
    EXPECT_EQ(panel->currentBatch()->rowID, exported);
    // The shared panel is closed again and its window awaited, so it is not left open for whoever
    // uses it next.
    panel->closeWithCode(0);
    ASSERT_TRUE(waitFor([&] { return !panel->window()->isVisible(); }));
}

// Walks one screen through its states in order: module off, the toolbar offer, module on with
// filters, year steps, attachments and batch area, then off again. Each part builds on the
// selection and range left by the one before.
TEST_F(ClaimLists, theOfficeScreenFollowsTheModuleSwitchAndForwardsItsButtons)
{
    const qint32 printed = claim(true);
    const qint32 unsent = claim();
    charge(printed, "12.50", 2);
    charge(unsent, "7.25", 1);
    auto *screen = create<OfficeUSInsuranceViewController>();
    std::unique_ptr<OfficeUSInsuranceViewController> owner(screen);
    QWidget *window = screen->view();
    follow(screen);
    // The clock has to be set before the preset, which works out the month from it; the other way
    // round the range would come from another date.
    screen->insuranceClaimTableViewController()->setClock(&clock);
    screen->insuranceClaimTableViewController()->setToThisMonth();
    screen->insuranceClaimTableViewController()->refreshInterface();
    screen->insuranceBatchTableViewController()->refreshInterface();
    window->resize(1100, 720);
    window->show();
    auto *stack = window->findChild<QStackedWidget *>();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->currentWidget(), screen->moduleDisabledView());
    // The button merely asks, by a signal; this test switches the module on itself further down.
    bool asked = false;
    QObject::connect(screen, &OfficeUSInsuranceViewController::enableModuleRequested, [&] { asked = true; });
    screen->enableModuleButton()->click();
    EXPECT_TRUE(asked);
    Screenshots::saveLightAndDark(window, QStringLiteral("OfficeUSInsuranceOff"));
    // The toolbar offer: Cancel opens nothing; Yes the toolbar's palette.
    struct ToolbarHost : InsuranceHost
    {
        void customizeToolbar(QObject *sender) override { senders.append(sender); }
        QList<QObject *> senders;
    } host;
    InsuranceHost::setShared(&host);
    // First Cancel, then Yes. A single recorded sender after both rounds shows that just one of
    // them reached the host.
    for (const int answer : {AlertPresenter::FirstButtonReturn + 1, AlertPresenter::FirstButtonReturn}) {
        alerts.answerNext(answer);
        screen->modifyToolbarButton()->click();
    }
    // Taken back before the local host goes out of scope, and before the first ASSERT that could
    // end the test.
    InsuranceHost::setShared(nullptr);
    EXPECT_EQ(host.senders, QList<QObject *>({screen}));
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Modify Toolbar"));
    EXPECT_EQ(alerts.alerts().first().informativeText,
              QStringLiteral("Do you wish to modify the toolbar to remove the insurance items?"));
    // Here the first button is the agreeing one, unlike in the deletion questions, where the first
    // button cancels.
    EXPECT_EQ(alerts.alerts().first().buttonTitles,
              QStringList({QStringLiteral("Yes"), QStringLiteral("Cancel")}));
    screen->setInsuranceModuleEnabled(true);
    EXPECT_EQ(stack->currentWidget(), screen->moduleEnabledView());

    // Unprocessed first; the paid button alone is on after a press.
    USInsuranceClaimTableViewController *claims = screen->insuranceClaimTableViewController();
    EXPECT_TRUE(screen->claimStatusTypeButtons()[1]->isChecked());
    // Both claims are loaded although one is shown: the items are all rows of the range, and the
    // state filter works on top of them.
    ASSERT_TRUE(waitFor([&] { return claims->items().size() == 2; }));
    EXPECT_EQ(shownIDs(claims), QList<qint64>({unsent}));
    EXPECT_EQ(screen->totalClaimsString(), QStringLiteral("Total Claims: $7.25"));
    // The buttons stand in the order of the filter codes, so the third one selects code 2, the
    // printed claims.
    screen->claimStatusTypeButtons()[2]->click();
    EXPECT_EQ(claims->targetedClaimType(), 2u);
    EXPECT_EQ(std::count_if(screen->claimStatusTypeButtons().cbegin(),
                            screen->claimStatusTypeButtons().cend(),
                            [](QPushButton *b) { return b->isChecked(); }),
              1);
    // The printed claim alone: 12.50 x 2 = 25.00.
    EXPECT_EQ(screen->totalPrintedClaimsString(), QStringLiteral("Printed Claims: $25.00"));
    // Back to all states, so that the selections further down can reach both claims.
    screen->claimStatusTypeButtons()[0]->click();
    // The stepper's direction moves the range a year.
    const QDate start = claims->startDate().date();
    screen->yearAheadButton()->click();
    EXPECT_EQ(claims->startDate().date(), start.addYears(1));
    screen->yearBackButton()->click();
    EXPECT_EQ(claims->startDate().date(), start);
    // Setting the stepper to the value it already has is no step, so the range must stay where it
    // is.
    screen->setYearStepperValue(screen->yearStepperValue());
    EXPECT_EQ(claims->startDate().date(), start);
    EXPECT_TRUE(screen->startDateString().startsWith(QStringLiteral("from: ")));
    EXPECT_EQ(screen->startDateButton()->dateValue(), claims->startDate());
    // The steps changed the range twice; the rows of the restored range have to be back before any
    // can be selected.
    ASSERT_TRUE(waitFor([&] { return claims->items().size() == 2; }));
    // The attachments are those of the one selected claim, none for two.
    InsuranceClaimAttachmentViewController *attachments = screen->insuranceClaimAttachmentViewController();
    ASSERT_TRUE(attachments);
    EXPECT_TRUE(attachments->view()->isVisibleTo(window));
    // Gives 0 when no claim is set, which no row ID equals, so both states can be checked by one
    // comparison.
    const auto attachedTo = [&] {
        const auto &claim = attachments->currentInsuranceClaim();
        return claim ? claim->rowID.value_or(0) : 0;
    };
    claims->selectItemsWithRowIDs({printed}, false);
    EXPECT_EQ(attachedTo(), printed);
    EXPECT_TRUE(attachments->canImportFilesFromFileSystem());
    claims->selectItemsWithRowIDs({printed, unsent}, false);
    // With two claims selected it would be unclear which one an imported file belongs to, so no
    // claim is set and importing is off.
    EXPECT_EQ(attachedTo(), 0);
    EXPECT_FALSE(attachments->canImportFilesFromFileSystem());
    claims->selectItemsWithRowIDs({unsent}, false);
    EXPECT_EQ(attachedTo(), unsent);
    // Only the batch type shows the batches below the claims.
    EXPECT_TRUE(screen->batchSplitView()->isVisibleTo(window));
    // The type is added to the message, as both rounds would otherwise fail with the same text.
    for (const quint32 type : {1u, 2u}) {
        screen->setProcessedViewType(type);
        EXPECT_FALSE(screen->batchSplitView()->isVisibleTo(window)) << type;
    }
    screen->setProcessedViewType(OfficeUSInsuranceViewController::BatchProcessedView);
    EXPECT_TRUE(screen->batchSplitView()->isVisibleTo(window));
    Screenshots::saveLightAndDark(window, QStringLiteral("OfficeUSInsuranceOn"));
    screen->setInsuranceModuleEnabled(false);
    EXPECT_EQ(stack->currentWidget(), screen->moduleDisabledView());
}

// The charge column holds the price of one unit. What is owed is charge x units + paid +
// adjustment - transfers, and the text blocks leave out lines for which there is no value.
TEST_F(ClaimLists, chargeRowsShowTheirBlocksAndWhatIsStillOwed)
{
    const qint32 printed = claim(true);
    const qint32 unprinted = claim();
    const struct
    {
        const char *name;
        qint32 claimID;
        QString columns;
        // The worked example: 120 x 2 = 240, less 150 paid, 30 adjusted and 20 x 2 = 40
        // transferred, leaves 20. Without units the charge counts as 0, so a payment of 5 gives
        // -5.
        const char *outstanding;
        // Zero and null differ in the payment text: an amount of 0 is shown as $0.00, while a null
        // amount has no line. Payments are shown with the sign turned, adjustments and the balance
        // keep theirs.
        QString procedure, diagnosis, payment;
        // The first case is paid although 20 is still owed, so a payment is enough. Editing
        // depends on the claim: a charge of a printed claim is locked.
        bool isPaid, canEdit;
    } cases[] = {
        {"the worked example", unprinted,
         "charge = 120.00, days_units = 2, amount_paid = -150.00, adjustment = -30.00", "20",
         "Procedure: Not Set", "Diagnosis: Not Set",
         "Paid: $150.00\nAdjustments: -$30.00\nTransferred: $40.00\nOutstanding: $20.00", true, true},
        {"a charge without units", unprinted,
         "charge = 50.00, days_units = NULL, amount_paid = -5.00, adjustment = 0", "-5", "Procedure: Not Set",
         "Diagnosis: Not Set", "Paid: $5.00\nAdjustments: $0.00\nOutstanding: -$5.00", true, true},
        {"modifiers two and four, the second diagnosis", unprinted,
         "charge = 10.00, days_units = 1, amount_paid = 0, intervention_modifier_2 = 'B', "
         "intervention_modifier_4 = 'D', diagnosis_code_2 = 'K02.5'",
         "10", "Procedure: Not Set\nMod2: B\nMod4: D", "Diagnosis2: K02.5",
         "Paid: $0.00\nAdjustments: $0.00\nOutstanding: $10.00", false, true},
        {"a charge of a printed claim", printed,
         "charge = 10.00, days_units = 3, amount_paid = NULL, adjustment = NULL, intervention_code = "
         "'D0120', "
         "diagnosis_code_1 = 'Z01.2'",
         "30", "Procedure: D0120", "Diagnosis1: Z01.2", "Outstanding: $30.00", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The charge is made with placeholder values and then overwritten by the case's own column
        // list, which can also set nulls, modifiers and diagnosis codes.
        const qint32 chargeID = charge(c.claimID, "0", 0);
        ASSERT_TRUE(database().exec(QStringLiteral("UPDATE insurance_claim_charge SET %1 WHERE row_id = %2")
                                        .arg(c.columns)
                                        .arg(chargeID)));
        // Picked by the name of the case, so renaming the case without changing this line would
        // drop its transfer and raise the balance to 60.
        if (QString::fromLatin1(c.name) == QLatin1String("the worked example"))
            transfer(chargeID, "20.00", 2);
        CorvanInsuranceClaim owner;
        owner.rowID = c.claimID;
        auto *summary = open<USInsuranceChargeSummaryTableViewController>();
        summary->setCurrentInsuranceClaim(owner);
        // From here on the name hides the helper function of the same name, which has done its
        // work for this round.
        std::shared_ptr<InsuranceClaimChargeTableViewController_DataObject> charge;
        ASSERT_TRUE(waitFor([&] {
            charge = row<InsuranceClaimChargeTableViewController_DataObject>(summary, chargeID);
            return charge != nullptr;
        }));
        EXPECT_EQ(charge->outstandingBalance(), amount(c.outstanding));
        EXPECT_EQ(charge->multilineProcedureString(), c.procedure);
        EXPECT_EQ(charge->multilineDiagnosisString(), c.diagnosis);
        EXPECT_EQ(charge->multilinePaymentAttrString().string(), c.payment);
        EXPECT_EQ(charge->isPaid(), c.isPaid);
        EXPECT_EQ(charge->canEdit(), c.canEdit);
        // Also expected of the rows that count as paid, so this text does not follow from the paid
        // flag.
        EXPECT_EQ(charge->datePaidString(), QStringLiteral("Unpaid"));
        // A search hides no charge.
        summary->setPredicateSearchString(QStringLiteral("no such text"));
        // Compared with the loaded rows: the search text matches nothing, yet the summary has to
        // keep showing every charge of the claim.
        EXPECT_EQ(summary->controllerArrangedObjects().size(), summary->items().size());
    }
}

// Claims and charges share one table of cases, as both are deleted by the same pattern: ask,
// delete, and report if the database refuses.
TEST_F(ClaimLists, claimAndChargeDeletesAskFirstGoAllTogetherAndReportARefusal)
{
    CorvanPerson person;
    person.rowID = patient;
    USInsuranceClaimTableViewController *claims = open<USInsuranceClaimTableViewController>(1);
    claims->setCurrentPerson(person);
    auto *summary = open<USInsuranceChargeSummaryTableViewController>();
    const struct
    {
        const char *name;
        bool ofCharge;
        bool batched;
        bool printed;
        int answer;
        bool gone;
        // Whether a question is expected at all. The charge of a printed claim is turned down
        // before any question, so its answer of 0 is not used.
        bool asked;
        QString reported;
    } cases[] = {
        {"claim: cancel", false, false, false, AlertPresenter::FirstButtonReturn, false, true, {}},
        {"claim: with its charges and attachment",
         false,
         false,
         false,
         AlertPresenter::FirstButtonReturn + 1,
         true,
         true,
         {}},
        {"claim: still in a batch", false, true, false, AlertPresenter::FirstButtonReturn + 1, false, true,
         QStringLiteral("File Deletion Problem")},
        {"charge: cancel", true, false, false, AlertPresenter::FirstButtonReturn, false, true, {}},
        {"charge: deleted", true, false, false, AlertPresenter::FirstButtonReturn + 1, true, true, {}},
        {"charge: its claim was printed", true, false, true, 0, false, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 id = claim(c.printed);
        const qint32 chargeID = charge(id, "15.00", 1);
        // Gives the claim a dependent row besides its charge. Any metablob will do for it, so the
        // one with the lowest ID is taken.
        insert(QStringLiteral(
                   "INSERT INTO insurance_claim_attachment (insurance_claim_id, metablob_id) VALUES (%1, "
                   "(SELECT row_id FROM metablob ORDER BY row_id LIMIT 1)) RETURNING row_id")
                   .arg(id));
        if (c.batched)
            link(batch(), id);
        const qsizetype alertsBefore = alerts.alerts().size();
        // An answer is prepared just where a question is expected; one left over could be taken by
        // a later round.
        if (c.asked)
            alerts.answerNext(c.answer);
        if (!c.reported.isEmpty())
            alerts.answerNext(AlertPresenter::FirstButtonReturn);
        if (c.ofCharge) {
            CorvanInsuranceClaim owner;
            owner.rowID = id;
            summary->setCurrentInsuranceClaim(owner);
            // The summary is reused from round to round, so the wait asks for this claim's charge
            // by ID and for nothing else beside it, lest the rows of the previous claim be used.
            ASSERT_TRUE(waitFor([&] {
                return summary->items().size() == 1
                       && row<InsuranceClaimChargeTableViewController_DataObject>(summary, chargeID);
            }));
            summary->selectItemsWithRowIDs({chargeID}, false);
            EXPECT_EQ(summary->deleteButton()->isEnabled(), !c.printed);
            // Called directly, even when the button is disabled: the method itself has to turn
            // down a printed claim's charge and not rely on the button.
            summary->deleteSelectedCharges();
        } else {
            ASSERT_TRUE(waitFor([&] { return row<ClaimRow>(claims, id) != nullptr; }));
            claims->selectItemsWithRowIDs({id}, false);
            claims->deleteSelectedClaims();
        }
        // Counts both kinds of alert: 1 for a cancelled or successful deletion, 2 when the refusal
        // is reported as well, 0 for the printed claim's charge.
        ASSERT_EQ(alerts.alerts().size(), alertsBefore + (c.asked ? 1 : 0) + (c.reported.isEmpty() ? 0 : 1));
        if (c.asked) {
            EXPECT_EQ(alerts.alerts()[alertsBefore].messageText,
                      QStringLiteral("Irreversible File Deletion"));
        }
        if (!c.reported.isEmpty()) {
            EXPECT_EQ(alerts.alerts().last().messageText, c.reported);
        }
        const auto count = [&](const char *table, const char *column, qint32 value) {
            return database()
                .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %3")
                            .arg(QString::fromLatin1(table), QString::fromLatin1(column))
                            .arg(value))
                .toInt();
        };
        // Holds for both kinds of deletion: a charge goes on its own or together with its claim,
        // and stays if the claim could not be deleted.
        EXPECT_EQ(count("insurance_claim_charge", "row_id", chargeID), c.gone ? 0 : 1);
        if (!c.ofCharge) {
            EXPECT_EQ(count("insurance_claim", "row_id", id), c.gone ? 0 : 1);
            // After a refusal the attachment must still be there too, so nothing that hangs on the
            // claim may be lost when the claim itself remains.
            EXPECT_EQ(count("insurance_claim_attachment", "insurance_claim_id", id), c.gone ? 0 : 1);
        } else {
            // Deleting the last charge of a claim leaves the claim in place.
            EXPECT_EQ(count("insurance_claim", "row_id", id), 1);
        }
    }
}
