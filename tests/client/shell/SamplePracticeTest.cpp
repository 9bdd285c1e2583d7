// The sample practice as corvan_sample_practice writes it into a database of
// the test server: what the sample-data mode shows, and the same practice
// again for the same seed and day. Then the same practice as the screens
// read it: claims and batches in their states, policies, weekday hours,
// shortcuts, and a printout template of each kind that the merge fills.

#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"
#include "SharedServices.h"
#include "TestDatabase.h"

#include "access/CorvanInsurancePolicyResult.h"
#include "access/CorvanPatientTransactionResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanScheduleTemplateResult.h"
#include "blobs/BlobManager.h"
#include "catalogue/DiagnosisPickerPopoverController.h"
#include "catalogue/DiagnosisTableViewController.h"
#include "catalogue/DiagnosisTableViewController_DataObject.h"
#include "database/QDTypedQuery.h"
#include "documents/KRMailMergeManager.h"
#include "documents/OfficeArchive.h"
#include "documents/RtfText.h"
#include "insurance/InsuranceSettingsPanelController.h"
#include "insurance/PersonGuarantorViewController.h"
#include "insurance/USInsuranceClaimTableViewController_DataObject.h"
#include "officefiles/OfficeFileMenuItems.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanPerson.h"
#include "records/CorvanPriceList.h"
#include "records/CorvanQuote.h"
#include "results/CorvanInsurancePolicyTableViewDataResult.h"
#include "results/CorvanShortcutSummaryQueryResult.h"
#include "results/CorvanUsInsuranceBatchTableViewDataResult.h"
#include "results/CorvanUsInsuranceClaimTableViewDataResult.h"
#include "shell/CorvanVersions.h"
#include "shell/PrintoutMergeContext.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The practice's content without what the server fills in (creation times,
// blob digests of PDFs, which carry their own creation time).
constexpr char summarySql[] = R"(SELECT concat_ws(E'\n',
  (SELECT string_agg(concat_ws(' ', row_id, name_first, name_last, gender, date_of_birth, chart_number,
                               doctor_id, allergies, accepts_mailing_list), ';' ORDER BY row_id) FROM person),
  (SELECT string_agg(concat_ws(' ', number, person_id), ';' ORDER BY row_id) FROM person_phone),
  (SELECT string_agg(concat_ws(' ', street, city, postal_code), ';' ORDER BY row_id) FROM person_address),
  (SELECT string_agg(email, ';' ORDER BY row_id) FROM person_email),
  (SELECT string_agg(concat_ws(' ', date, start_time, duration, patient_id, staff_id, schedule_column_id,
                               status, reason), ';' ORDER BY row_id) FROM appointment),
  (SELECT string_agg(concat_ws(' ', patient_id, date, transaction_type, amount, units), ';' ORDER BY row_id)
     FROM patient_transaction),
  (SELECT string_agg(concat_ws(' ', patient_id, expires), ';' ORDER BY row_id) FROM quote),
  (SELECT string_agg(concat_ws(' ', quote_id, product_id, units, unit_charge), ';' ORDER BY row_id)
     FROM quote_charge),
  (SELECT string_agg(concat_ws(' ', patient_id, staff_id, recall_date, reason), ';' ORDER BY row_id)
     FROM appointment_recall),
  (SELECT string_agg(concat_ws(' ', note, remind_on, remind_staff_id, person_id), ';' ORDER BY row_id)
     FROM reminder),
  (SELECT string_agg(concat_ws(' ', price_list_id, product_id, unit_charge), ';' ORDER BY row_id)
     FROM price_list_item),
  (SELECT string_agg(concat_ws(' ', event_date, transcription), ';' ORDER BY row_id) FROM metablob),
  (SELECT string_agg(concat_ws(' ', file_name, is_image), ';' ORDER BY row_id) FROM blob),
  (SELECT string_agg(concat_ws(' ', company_id, guarantor_id, policy_number, expiry_date), ';' ORDER BY row_id)
     FROM insurance_policy),
  (SELECT string_agg(concat_ws(' ', guarantor_id, guarantor_policy_id, relation_to_guarantor), ';'
                     ORDER BY row_id) FROM person),
  (SELECT string_agg(concat_ws(' ', insurance_claim_id, patient_transaction_id, charge, amount_paid, date_paid),
                     ';' ORDER BY row_id) FROM insurance_claim_charge),
  (SELECT string_agg(concat_ws(' ', batch_id, insurance_claim_id), ';' ORDER BY row_id)
     FROM batch_insurance_claim),
  (SELECT string_agg(concat_ws(' ', day_of_week, open_time, close_time, is_closed), ';' ORDER BY row_id)
     FROM schedule_template),
  (SELECT string_agg(concat_ws(' ', group_id, label, text_template), ';' ORDER BY row_id) FROM shortcut),
  (SELECT string_agg(concat_ws(' ', parent_node_id, metablob_id), ';' ORDER BY row_id) FROM office_file_node)))";

// Fills the database with the sample of seed 7 made on 2026-03-04 (40
// patients, ten days of ledgers, two charts with documents); the tool's exit
// status.
int fillSample(CorvanTest::TestDatabase &database, const QString &sampleUser)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral(CORVAN_SAMPLE_PRACTICE_PROGRAM),
               {QStringLiteral("--server"), database.server().hostAndPort(), QStringLiteral("--database"),
                database.name(), QStringLiteral("--user"), database.server().user,
                QStringLiteral("--patients"), QStringLiteral("40"), QStringLiteral("--days"),
                QStringLiteral("10"), QStringLiteral("--documents"), QStringLiteral("2"),
                QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--date"),
                QStringLiteral("2026-03-04"), QStringLiteral("--sample-user"), sampleUser});
    if (!tool.waitForFinished(90000))
        return -1;
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

class SamplePracticeTest : public ::testing::Test
{
protected:
    // Fills the database; the tool's exit status.
    int fill(CorvanTest::TestDatabase &database, const QString &sampleUser)
    {
        return fillSample(database, sampleUser);
    }
};

TEST_F(SamplePracticeTest, sameSeedAndDayGiveTheSamePracticeWithWhatTheSampleModeShows)
{
    QString summaries[2];
    for (int run = 0; run < 2; ++run) {
        CorvanTest::TestDatabase database;
        ASSERT_TRUE(database.isValid()) << qPrintable(database.errorMessage());
        // Logins belong to the whole server: each run makes its own, and drops it.
        const QString sampleUser =
            QStringLiteral("sample_%1_%2").arg(QCoreApplication::applicationPid()).arg(run);
        const int status = fill(database, sampleUser);
        summaries[run] = database.scalar(QLatin1String(summarySql));
        if (run == 0) {
            EXPECT_EQ(status, 0);
            // Names with accents and in other scripts, beside plain ones.
            EXPECT_NE(database.scalar(QStringLiteral("SELECT count(*) FROM person WHERE name_last ~ '[À-ɏ]' "
                                                     "OR name_first ~ '[À-ɏ]'")),
                      QStringLiteral("0"));
            EXPECT_NE(database.scalar(
                          QStringLiteral("SELECT count(*) FROM person WHERE name_last ~ '[Ͱ-\\U0010FFFF]' "
                                         "AND name_last !~ '[À-ɏ]'")),
                      QStringLiteral("0"));
            // One day of appointments per chair, on the day given (the
            // sample-data mode moves them all to its own day): none overlaps
            // another of its column.
            EXPECT_EQ(database.scalar(QStringLiteral("SELECT min(date) || ' ' || max(date) || ' ' || "
                                                     "count(DISTINCT schedule_column_id) FROM appointment")),
                      QStringLiteral("2026-03-04 2026-03-04 3"));
            EXPECT_EQ(database.scalar(QStringLiteral(
                          "SELECT count(*) FROM appointment a JOIN appointment b ON a.row_id < b.row_id "
                          "AND a.schedule_column_id = b.schedule_column_id AND a.date = b.date "
                          "AND a.start_time < b.start_time + b.duration "
                          "AND b.start_time < a.start_time + a.duration")),
                      QStringLiteral("0"));
            // The ledgers reach back over the days before it.
            EXPECT_EQ(database.scalar(QStringLiteral(
                          "SELECT min(date)::date || ' ' || max(date)::date FROM patient_transaction")),
                      QStringLiteral("2026-02-23 2026-03-04"));
            // A quote expires after the day it was made.
            EXPECT_EQ(
                database.scalar(QStringLiteral("SELECT count(*) FROM quote WHERE expires <= '2026-03-04'")),
                QStringLiteral("0"));
            // The login of the sample-data mode is an administrator's.
            EXPECT_EQ(
                database.scalar(QStringLiteral("SELECT count(*) FROM staff s JOIN staff_permission sp ON "
                                               "sp.staff_id = s.row_id JOIN permission p ON p.row_id = "
                                               "sp.permission_id WHERE p.tag = 1 AND s.user_name = '%1'")
                                    .arg(sampleUser)),
                QStringLiteral("1"));
            // Every author of an appointment or a reminder is a staff member
            // with a label, which is what their "By:" lines name.
            for (const char *column : {"created_by", "modified_by"})
                for (const char *table : {"appointment", "reminder"})
                    EXPECT_EQ(database.scalar(
                                  QStringLiteral("SELECT count(*) FROM %1 r WHERE NOT EXISTS (SELECT 1 FROM "
                                                 "staff s WHERE s.user_name = r.%2 AND s.label <> '')")
                                      .arg(QLatin1String(table), QLatin1String(column))),
                              QStringLiteral("0"))
                        << table << " " << column;
            // Ledgers, quotes, notes, two letters and two pictures with thumbnails.
            // Recalls, reminders, price lists with a package, and insurers,
            // referrers and suppliers for the pickers and the contact lists.
            for (const char *table :
                 {"patient_transaction", "quote_charge", "patient_event", "patient_media",
                  "appointment_recall", "reminder", "price_list_item", "price_list_package_item",
                  "insurance_company_phone", "referrer_phone", "supplier_address"})
                EXPECT_NE(
                    database.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))),
                    QStringLiteral("0"))
                    << table;
            // Some patients came on a referral.
            EXPECT_NE(database.scalar(QStringLiteral("SELECT count(*) FROM person p JOIN referrer r ON "
                                                     "r.row_id = p.referrer_id")),
                      QStringLiteral("0"));
            // The chart's eight, and six printout templates with their catalogue.
            EXPECT_EQ(database.scalar(QStringLiteral("SELECT count(*) FROM blob WHERE file_size > 0")),
                      QStringLiteral("15"));
        }
        database.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(sampleUser));
    }
    EXPECT_FALSE(summaries[0].isEmpty());
    EXPECT_EQ(summaries[0], summaries[1]);
}

// "key: count" of each key, for failure messages.
QString counted(const QMap<QString, int> &counts)
{
    QStringList parts;
    for (auto each = counts.cbegin(); each != counts.cend(); ++each)
        parts << QStringLiteral("%1: %2").arg(each.key()).arg(each.value());
    return parts.join(QStringLiteral(", "));
}

// The sample in the suite's database, made once, read through the queries,
// row models, menus and merges of the screens that show it.
class SamplePracticeScreens : public ScreenTest
{
protected:
    static void SetUpTestSuite()
    {
        ScreenTest::SetUpTestSuite();
        s_filled = false;
    }
    static void TearDownTestSuite()
    {
        database().exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(sampleUser()));
        ScreenTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        // The stored templates and catalogue are read through a blob cache
        // of the test's own.
        ASSERT_TRUE(m_cache.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
        ScreenTest::SetUp();
        if (!s_filled) {
            ASSERT_EQ(fillSample(database(), sampleUser()), 0);
            s_filled = true;
        }
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << qPrintable(error);
        ASSERT_NE(source().blobManagerInstance(), nullptr);
        source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.SampleScreens"),
                                                           QStringLiteral("I-1"), QStringLiteral("D-1"));
        m_queries = PrintoutMergeContext::current().queries;
        ASSERT_NE(m_queries, nullptr);
    }
    static QString sampleUser()
    {
        return QStringLiteral("sample_screens_%1").arg(QCoreApplication::applicationPid());
    }
    CorvanQueries &queries() { return *m_queries; }
    QString scalar(const QString &sql) { return database().scalar(sql); }

    // The claims made today (when the sample was stored), as the office's
    // claim list fetches them, each in its list row.
    QList<std::shared_ptr<USInsuranceClaimTableViewController_DataObject>> officeClaimRows()
    {
        QDError error;
        const QDate today = QDate::currentDate();
        const auto results =
            queries().typedUsInsuranceClaimTableViewDataWithEndDate(today, today.addDays(-1)).execute(&error);
        EXPECT_TRUE(results.has_value()) << qPrintable(error.description());
        QList<std::shared_ptr<USInsuranceClaimTableViewController_DataObject>> rows;
        for (const auto &result : results.value_or(decltype(results)::value_type())) {
            auto row = std::make_shared<USInsuranceClaimTableViewController_DataObject>();
            row->setDataResult(result);
            rows.append(row);
        }
        return rows;
    }

private:
    QTemporaryDir m_cache;
    QPointer<CorvanQueries> m_queries;
    static inline bool s_filled = false;
};

TEST_F(SamplePracticeScreens, claimsShowInTheClaimListsInEveryStateWithTheirBatches)
{
    const auto rows = officeClaimRows();
    ASSERT_GE(rows.size(), 5);
    // State of each claim: in a batch, paid, what is still owed.
    QMap<QString, int> states;
    for (const auto &row : rows) {
        const bool owes = row->outstandingBalance() && *row->outstandingBalance() > Decimal();
        states[QStringLiteral("%1 %2 %3")
                   .arg(row->sentElectronically() ? "batched" : "new", row->isPaid() ? "paid" : "unpaid",
                        owes ? "owed" : "settled")]++;
        // Each names its patient, doctor, facility and insurer, and bills
        // something.
        EXPECT_FALSE(row->patientNameString().isEmpty());
        EXPECT_FALSE(row->staffLabelString().isEmpty());
        EXPECT_FALSE(row->locationNameString().isEmpty());
        EXPECT_FALSE(row->insuranceCompanyNameString().isEmpty()) << "no insurer on claim " << *row->rowID();
        EXPECT_GT(row->usInsuranceClaimTableViewDataResult()->chargesCount.value_or(0), 0);
        EXPECT_EQ(row->canEdit(), !row->sentElectronically());
    }
    EXPECT_EQ(states.value(QStringLiteral("batched paid settled")), 1) << qPrintable(counted(states));
    EXPECT_EQ(states.value(QStringLiteral("batched paid owed")), 1) << qPrintable(counted(states));
    EXPECT_EQ(states.value(QStringLiteral("batched unpaid owed")), 2) << qPrintable(counted(states));
    EXPECT_EQ(states.value(QStringLiteral("new unpaid owed")), 2) << qPrintable(counted(states));

    // Two batches: one sent to the insurer of its claims, one not yet.
    QDError error;
    const auto batches = queries().typedUsInsuranceBatchTableViewData().execute(&error);
    ASSERT_TRUE(batches) << qPrintable(error.description());
    ASSERT_EQ(batches->size(), 2);
    int sent = 0;
    for (const auto &batch : *batches) {
        const auto claims =
            queries().typedUsInsuranceClaimTableViewDataWithBatchID(batch->batch.rowID).execute();
        ASSERT_TRUE(claims && !claims->isEmpty());
        if (!batch->batch.dateSent)
            continue;
        ++sent;
        EXPECT_LT(batch->batch.dateSent->date(), QDate(2026, 3, 4));
        EXPECT_LT(batch->sumChargesAmountPaid.value_or(Decimal()), Decimal())
            << "payments are stored negative";
        for (const auto &claim : *claims)
            EXPECT_EQ(claim->insuranceCompany.rowID, batch->insuranceCompany.rowID);
    }
    EXPECT_EQ(sent, 1);

    // A claim's patient sees it on the patient's claim tab, and each of its
    // charges bills a visit of the patient's ledger before the claim.
    const qint32 patientID = *rows.first()->insuranceClaim()->patientID;
    const auto patientClaims = queries().typedUsInsuranceClaimTableViewDataWithPatientID(patientID).execute();
    ASSERT_TRUE(patientClaims);
    EXPECT_EQ(patientClaims->size(), 1);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM insurance_claim_charge c LEFT JOIN patient_transaction t "
                              "ON t.row_id = c.patient_transaction_id JOIN insurance_claim i ON "
                              "i.row_id = c.insurance_claim_id WHERE t.patient_id IS DISTINCT FROM "
                              "i.patient_id OR t.date::date <> c.service_start OR t.amount <> c.charge "
                              "OR c.service_start >= '2026-03-04'")),
        QStringLiteral("0"));
}

TEST_F(SamplePracticeScreens, theClaimedPatientsPassTheReadinessCheckOfANewClaim)
{
    // The patient's insurance settings sheet, as the claim entry opens it
    // first: for each patient with a claim, nothing a claim needs is missing
    // (doctor's numbers and office address, the patient's details, the
    // guarantor's policy, insurer and address), so no alert stops it.
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    followTestSource(source());
    auto *panel = KRWindowController::sharedInstance<InsuranceSettingsPanelController>();
    follow(panel);
    follow(panel->window());
    ScriptedAlertPresenter alerts;
    QWidget parent;
    parent.resize(700, 800);
    parent.show();
    const QStringList doctors =
        scalar(QStringLiteral("SELECT string_agg(DISTINCT doctor_id::text, ' ') FROM insurance_claim"))
            .split(QLatin1Char(' '));
    CORVAN_TRY_VERIFY(std::all_of(doctors.cbegin(), doctors.cend(), [](const QString &id) {
        return Globals::sharedInstance().staffWithRowID(id.toLongLong()).has_value();
    }));
    const QStringList patients =
        scalar(QStringLiteral("SELECT string_agg(DISTINCT patient_id::text, ' ') FROM insurance_claim"))
            .split(QLatin1Char(' '));
    ASSERT_GE(patients.size(), 5);
    for (const QString &id : patients) {
        SCOPED_TRACE(qPrintable(id));
        CorvanPerson patient;
        patient.rowID = id.toInt();
        InsuranceSettingsPanelController::runInsuranceSettingsSheet(&parent, patient);
        PersonGuarantorViewController *view = panel->personGuarantorViewController();
        CORVAN_TRY_VERIFY(view->editedPerson() && view->editedPerson()->rowID == patient.rowID);
        const qsizetype before = alerts.alerts().size();
        EXPECT_TRUE(view->verifyEditedLinkedDataIsValidForMakingInsuranceClaim());
        EXPECT_EQ(alerts.alerts().size(), before)
            << qPrintable(alerts.alerts().isEmpty() ? QString() : alerts.alerts().last().informativeText);
        panel->closeWithCode(0);
    }
}

TEST_F(SamplePracticeScreens, aClaimEnteredByHandPicksTheDiagnosesTheStoredClaimsBill)
{
    // Every diagnosis code of the stored claims' charges is in the office's
    // catalogue, and the charge line's diagnosis picker offers each.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM insurance_claim_charge c WHERE NOT EXISTS "
                                    "(SELECT 1 FROM diagnosis d WHERE d.code = c.diagnosis_code_1)")),
              QStringLiteral("0"));
    const QStringList codes =
        scalar(
            QStringLiteral("SELECT string_agg(DISTINCT diagnosis_code_1, ' ') FROM insurance_claim_charge"))
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_GE(codes.size(), 3);
    DiagnosisPickerPopoverController picker;
    DiagnosisTableViewController *list = picker.diagnosisTableViewController();
    follow(list);
    list->view();
    list->refreshInterface();
    const auto offered = [list] {
        QStringList offered;
        for (const auto &row : list->visibleItems())
            if (const auto diagnosis = DiagnosisTableViewController::cast(row)->corvanDiagnosis())
                offered << diagnosis->code.value_or(QString());
        return offered;
    };
    CORVAN_TRY_VERIFY(!offered().isEmpty());
    for (const QString &code : codes)
        EXPECT_TRUE(offered().contains(code)) << qPrintable(code);
}

TEST_F(SamplePracticeScreens, policiesWeekdayHoursAndShortcutsAreWhatTheirScreensRead)
{
    // A good share of the patients is insured, each through a policy of one
    // of the insurers that its guarantor holds; a dependant's guarantor is
    // another patient.
    const QStringList insured =
        scalar(QStringLiteral("SELECT string_agg(row_id::text, ' ' ORDER BY row_id) FROM person "
                              "WHERE guarantor_policy_id IS NOT NULL"))
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int patients =
        scalar(QStringLiteral("SELECT count(*) FROM person WHERE chart_number IS NOT NULL")).toInt();
    EXPECT_GE(insured.size() * 100, patients * 35) << insured.size() << " of " << patients;
    for (const QString &id : insured) {
        const auto policy = queries().typedPersonGuarantorPolicyWithPersonID(id.toInt()).execute();
        ASSERT_TRUE(policy && policy->size() == 1 && policy->first()->insurancePolicy()) << qPrintable(id);
        const CorvanInsurancePolicy held = *policy->first()->insurancePolicy();
        EXPECT_TRUE(held.policyNumber && held.expiryDate && *held.expiryDate > QDate(2026, 3, 4));
        const auto list =
            queries().typedInsurancePolicyTableViewDataWithGuarantorID(held.guarantorID).execute();
        ASSERT_TRUE(list);
        EXPECT_TRUE(std::any_of(list->cbegin(), list->cend(),
                                [&](const auto &row) {
                                    return row->insurancePolicy.rowID == held.rowID
                                           && row->insuranceCompany.nameCompany
                                           && !row->insuranceCompany.nameCompany->isEmpty();
                                }))
            << "policy of patient " << qPrintable(id) << " not in its guarantor's list";
    }

    // Open eight to five on every day of the week (the sample-data mode
    // shows the day's visits on whichever day it runs), and the sample's
    // day keeps its visits in those hours.
    for (int day = 1; day <= 7; ++day) {
        const auto rows = queries().typedScheduleTemplateRowsWithDayOfWeek(day).execute();
        ASSERT_TRUE(rows && rows->size() == 1 && rows->first()->scheduleTemplate()) << day;
        const CorvanScheduleTemplate weekday = *rows->first()->scheduleTemplate();
        EXPECT_EQ(weekday.isClosed, false) << day;
        EXPECT_EQ(weekday.openTime, 480) << day;
        EXPECT_EQ(weekday.closeTime, 1020) << day;
    }
    EXPECT_EQ(scalar(QStringLiteral(
                  "SELECT min(a.start_time) >= w.open_time AND max(a.start_time + a.duration) "
                  "<= w.close_time AND NOT w.is_closed FROM appointment a JOIN schedule_template "
                  "w ON w.day_of_week = EXTRACT(DOW FROM a.date)::integer + 1 GROUP BY w.row_id")),
              QStringLiteral("t"));

    // Shortcuts in named groups, with one of no group.
    const auto shortcuts = queries().typedShortcutSummaryQuery().execute();
    ASSERT_TRUE(shortcuts);
    QMap<QString, int> perGroup;
    for (const auto &row : *shortcuts) {
        EXPECT_FALSE(row->shortcut.label.value_or(QString()).isEmpty());
        EXPECT_FALSE(row->shortcut.textTemplate.value_or(QString()).isEmpty());
        perGroup[row->shortcutGroup.rowID ? *row->shortcutGroup.label : QString()]++;
    }
    EXPECT_GE(perGroup.value(QStringLiteral("Chart notes")), 3) << qPrintable(counted(perGroup));
    EXPECT_GE(perGroup.size(), 3) << qPrintable(counted(perGroup));
    EXPECT_TRUE(perGroup.contains(QString())) << qPrintable(counted(perGroup));
}

TEST_F(SamplePracticeScreens, eachPrintMenuOffersATemplateThatTheMergeFills)
{
    // The shared template manager follows this test's connection: the
    // sample's catalogue is current for this version of the program.
    OfficeFilesTemplatesManager &templates = OfficeFilesTemplatesManager::sharedInstance();
    templates.setClientVersion(CorvanVersions::clientVersion());
    follow(&templates);
    CORVAN_TRY_VERIFY(!templates.currentPListURL().isEmpty() && !templates.currentPListNeedsUpdating());

    // A patient with a treatment plan and visits on the ledger.
    const QStringList chosen =
        scalar(QStringLiteral(
                   "SELECT q.patient_id || ' ' || q.row_id || ' ' || p.name_last FROM quote q "
                   "JOIN person p ON p.row_id = q.patient_id WHERE EXISTS (SELECT 1 FROM "
                   "patient_transaction t WHERE t.patient_id = q.patient_id) ORDER BY q.row_id LIMIT 1"))
            .split(QLatin1Char(' '));
    ASSERT_GE(chosen.size(), 3);
    CorvanPerson patient;
    patient.rowID = chosen[0].toInt();
    const QString lastName = chosen.mid(2).join(QLatin1Char(' '));
    CorvanQuote quote;
    quote.rowID = chosen[1].toInt();
    // The patient's ledger as the billing screen holds it.
    QList<CorvanPatientTransaction> ledger;
    const auto transactions = queries().typedPatientTransactionRowsWithPatientID(patient.rowID).execute();
    ASSERT_TRUE(transactions && !transactions->isEmpty());
    for (const auto &row : *transactions)
        ledger.append(row->patientTransaction().value_or(CorvanPatientTransaction()));
    const QString serviceName =
        scalar(QStringLiteral("SELECT product_original_name FROM patient_transaction WHERE row_id = %1")
                   .arg(*ledger.first().rowID));

    // A day the patient is booked on, for the calendar's day sheet.
    const QDate bookedDay = QDate::fromString(
        scalar(QStringLiteral("SELECT min(date) FROM appointment WHERE patient_id = %1 AND NOT trash")
                   .arg(*patient.rowID)),
        Qt::ISODate);
    ASSERT_TRUE(bookedDay.isValid());
    // A price list with fees, and the product of its first one.
    const QStringList priced =
        scalar(QStringLiteral("SELECT i.price_list_id || ' ' || p.name FROM price_list_item i JOIN product p "
                              "ON p.row_id = i.product_id ORDER BY i.price_list_id, i.row_id LIMIT 1"))
            .split(QLatin1Char(' '));
    ASSERT_GE(priced.size(), 2);
    CorvanPriceList priceList;
    priceList.rowID = priced[0].toInt();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KRMailMergeManager merge(queries(), MergedFileFolder(folder.filePath(QStringLiteral("merged"))));
    const MergeEnvironment environment = PrintoutMergeContext::current().environment;
    using Kind = OfficeFilesTemplatesManager::TemplateKind;
    const struct
    {
        Kind kind;
        const char *file;
        std::function<QString(const QString &)> fill;
        // Text the merged document must hold beside the patient's name.
        QString holds;
        bool namesThePatient = true;
    } cases[] = {
        {Kind::PersonTemplates, "Letter to the patient.rtf",
         [&](const QString &path) {
             return merge.mailMergePersonTemplate(path, QStringLiteral("en"), patient, environment);
         },
         QString()},
        // A receipt is for money received: the patient's first payment or
        // credit when there is one.
        {Kind::TransactionTemplates, "Receipt.rtf",
         [&](const QString &path) {
             const auto received = std::find_if(ledger.cbegin(), ledger.cend(), [](const auto &row) {
                 return row.amount && *row.amount < Decimal();
             });
             return merge.mailMergeTransactionTemplate(path, QStringLiteral("en"),
                                                       received != ledger.cend() ? *received : ledger.first(),
                                                       environment);
         },
         QStringLiteral("Amount received: ")},
        {Kind::InvoiceTemplates, "Statement.docx",
         [&](const QString &path) {
             return merge.mailMergeCorvanInvoiceTemplate(path, QStringLiteral("en"), ledger, true, true, true,
                                                         environment);
         },
         serviceName},
        {Kind::QuoteTemplates, "Treatment plan.docx",
         [&](const QString &path) {
             return merge.mailMergeCorvanQuoteTemplate(path, QStringLiteral("en"), quote, false, environment);
         },
         scalar(QStringLiteral("SELECT p.name FROM quote_charge c JOIN product p ON p.row_id = c.product_id "
                               "WHERE c.quote_id = %1 ORDER BY c.row_id LIMIT 1")
                    .arg(*quote.rowID))},
        {Kind::AppointmentDaySheetTemplates, "Day sheet.docx",
         [&](const QString &path) {
             return merge.mailMergeCorvanAppointmentDaySheetTemplate(path, QStringLiteral("en"), {bookedDay},
                                                                     {}, environment);
         },
         environment.text(QStringLiteral("patientHeaderTitle"), QStringLiteral("en"))},
        {Kind::PriceListTemplates, "Fee schedule.docx",
         [&](const QString &path) {
             return merge.mailMergeCorvanPriceListTemplate(path, QStringLiteral("en"), priceList,
                                                           environment);
         },
         priced.mid(1).join(QLatin1Char(' ')), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // The kind's Print menu offers the file, and the merge check lets
        // it be merged.
        QAction *item = nullptr;
        CORVAN_TRY_VERIFY([&] {
            const std::unique_ptr<QMenu> menu = templates.templateMenu(c.kind);
            for (QAction *each : menu ? menu->actions() : QList<QAction *>())
                if (each->text() == QLatin1String(c.file))
                    return true;
            return false;
        }());
        const std::unique_ptr<QMenu> menu = templates.templateMenu(c.kind);
        for (QAction *each : menu->actions())
            if (each->text() == QLatin1String(c.file))
                item = each;
        ASSERT_NE(item, nullptr);
        const std::optional<CorvanOfficeFileNode> node =
            OfficeFileMenuItems::officeFileNode(OfficeFileMenuItems::representedObject(item));
        ASSERT_TRUE(node && node->metablobID);
        EXPECT_TRUE(templates.canMergeOfficeFileNode(node, false));

        const QString path = folder.filePath(QLatin1String(c.file));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromBase64(
            scalar(
                QStringLiteral("SELECT encode(fslo_read(b.row_id, 0, fslo_size(b.row_id)), 'base64') FROM "
                               "metablob m JOIN blob b ON b.row_id = m.file_data_blob_id WHERE m.row_id = %1")
                    .arg(*node->metablobID))
                .toLatin1()));
        file.close();
        const QString merged = c.fill(path);
        ASSERT_FALSE(merged.isEmpty());
        // Every token or field filled: the patient named, nothing left.
        QString text;
        if (merged.endsWith(QLatin1String(".rtf"))) {
            QFile read(merged);
            ASSERT_TRUE(read.open(QIODevice::ReadOnly));
            text = RtfText::visibleText(read.readAll());
            EXPECT_FALSE(text.contains(QLatin1String("$:"))) << qPrintable(text);
        } else {
            OfficeArchive archive;
            ASSERT_TRUE(archive.read(merged));
            ASSERT_NE(archive.member(QStringLiteral("word/document.xml")), nullptr);
            text = QString::fromUtf8(archive.member(QStringLiteral("word/document.xml"))->data);
            EXPECT_FALSE(text.contains(QLatin1String("MERGEFIELD"))) << qPrintable(text);
        }
        if (c.namesThePatient) {
            EXPECT_TRUE(text.contains(lastName.toHtmlEscaped()) || text.contains(lastName))
                << qPrintable(text);
        }
        EXPECT_TRUE(text.contains(c.holds) || text.contains(c.holds.toHtmlEscaped())) << qPrintable(c.holds);
    }
}

} // namespace
