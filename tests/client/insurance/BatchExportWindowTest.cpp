// The window that makes a claim batch into its claim file, on the server:
// the file holds exactly the stored interchange and is private to the user;
// coordination-of-benefits claims leave the batch; every question is asked
// before anything is written, so a cancel anywhere changes nothing; a batch
// none of whose claims could be made, or whose claims another workstation
// changed meanwhile, stores nothing and writes no file; the saved batch is
// written again byte for byte; the report is private and masks tax numbers.

#include "ClaimPractice.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "insurance/USInsuranceBatchExportPanelController.h"
#include "text/LocalizedStrings.h"
#include "ui/MessageCollector.h"
#include "ui/Window.h"
#include "uilists/SavePanelPresenter.h"
#include "uipreview/PreviewPanel.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

constexpr int First = AlertPresenter::FirstButtonReturn;

// Answers the save panel with a path in the test's folder, or a cancel.
class TestSavePanel : public SavePanelPresenter
{
public:
    TestSavePanel() { setShared(this); }
    ~TestSavePanel() override { setShared(nullptr); }
    QString runModal(const Request &request, QWidget *) override
    {
        requests << request;
        if (beforeAnswer)
            beforeAnswer();
        return answer;
    }
    QString answer;
    std::function<void()> beforeAnswer;
    QList<Request> requests;
};

class BatchExportWindow : public ScreenTest
{
protected:
    void SetUp() override
    {
        // Fixed row IDs.
        renewDatabaseWhenUsed();
        ScreenTest::SetUp();
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        follow(panel());
        follow(panel()->window());
        QString error2;
        ASSERT_TRUE(
            database().exec(QStringLiteral("TRUNCATE %1 CASCADE;").arg(QLatin1String(ClaimPractice::Tables))
                                + QString::fromUtf8(ClaimPractice::Practice),
                            &error2))
            << error2.toStdString();
        // Batch 12: Ada's claim, Tom's, and claim 103 with a COB charge.
        ASSERT_TRUE(database().exec(QStringLiteral(
            "UPDATE insurance_claim_charge SET cob = 1 WHERE row_id = 1030;"
            "INSERT INTO batch (row_id) OVERRIDING SYSTEM VALUE VALUES (12);"
            "INSERT INTO batch_insurance_claim (batch_id, insurance_claim_id) VALUES (12, 100), (12, 102), "
            "(12, 103)")));
        PreviewPanel::setFileOpener([this](const QUrl &url) {
            openedReports << url.toLocalFile();
            return true;
        });
        ASSERT_TRUE(folder.isValid());
        savePanel.answer = folder.filePath(QStringLiteral("batch.txt"));
    }
    void TearDown() override
    {
        PreviewPanel::setFileOpener({});
        if (panel()->window()->isVisible())
            panel()->closeWithCode(0);
        ScreenTest::TearDown();
    }

    static USInsuranceBatchExportPanelController *panel()
    {
        return KRWindowController::sharedInstance<USInsuranceBatchExportPanelController>();
    }
    // The window as the batch list opens it, with sender and receiver
    // chosen and read.
    void open(qint32 sender = 1, qint32 receiver = 10)
    {
        panel()->resetPanel();
        CorvanBatch batch;
        batch.rowID = 12;
        panel()->setCurrentBatch(batch);
        CorvanStaff staff;
        staff.rowID = sender;
        panel()->setCurrentSender(staff);
        CorvanInsuranceCompany company;
        company.rowID = receiver;
        panel()->setCurrentReceiver(company);
        panel()->window()->show();
        CORVAN_TRY_VERIFY(panel()->fetchedBatch() && panel()->fetchedSenderStaff()
                          && panel()->fetchedReceiver());
    }
    // Everything the export may change.
    QString state()
    {
        return database().scalar(QStringLiteral(
            "SELECT md5(coalesce((SELECT string_agg(row_id || '|' || coalesce(hipaa_string, '-') || '|' || "
            "coalesce(date_sent::text, '-') || '|' || coalesce(company_id::text, '-'), ';' ORDER BY row_id) "
            "FROM batch), '') || coalesce((SELECT string_agg(row_id || '|' || insurance_claim_id || '|' || "
            "coalesce(hipaa_string, '-'), ';' ORDER BY row_id) FROM batch_insurance_claim), ''))"));
    }
    QString storedInterchange()
    {
        return database().scalar(QStringLiteral("SELECT hipaa_string FROM batch WHERE row_id = 12"));
    }
    // The file's mode bits as the file system holds them.
    static int mode(const QString &path)
    {
        struct stat info = {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    }
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    TestSavePanel savePanel;
    QStringList openedReports;
};

TEST_F(BatchExportWindow, writesTheStoredInterchangeLeavesCOBClaimsOutAndWritesItAgainUnchanged)
{
    ScriptedAlertPresenter alerts;
    open();
    EXPECT_EQ(panel()->processBatchString(), QStringLiteral("Process Batch Number 12"));
    CORVAN_TRY_COMPARE(panel()->staffButton()->text(), QStringLiteral("Dr. Hu"));
    CORVAN_TRY_COMPARE(panel()->insuranceCompanyButton()->text(), QStringLiteral("Acme Health"));
    CORVAN_TRY_VERIFY(panel()->canAccept());
    Screenshots::saveLightAndDark(panel()->window(), QStringLiteral("BatchExportWindow"));

    alerts.answerNext(First); // claim 103 leaves the batch
    alerts.answerNext(First); // continue with 2 of 3
    alerts.answerNext(First); // success
    alerts.answerNext(First + 1); // show the report
    ASSERT_TRUE(panel()->processCurrentBatch());
    ASSERT_EQ(alerts.alerts().size(), 4);
    EXPECT_EQ(
        alerts.alerts()[0].informativeText,
        QStringLiteral("Claim Number 103 has a COB value. Claims with COB must be managed manually and will "
                       "removed from the batch."));
    EXPECT_EQ(
        alerts.alerts()[1].informativeText,
        QStringLiteral("There were 2 of 3 claims processed for this batch. Do you wish to continue with the "
                       "export?"));
    EXPECT_EQ(alerts.alerts()[2].informativeText,
              QStringLiteral("Batch Number 12 was successfully created."));
    ASSERT_EQ(savePanel.requests.size(), 1);
    EXPECT_EQ(savePanel.requests[0].proposedName, QStringLiteral("Corvan Insurance Batch 12"));

    // The file is the stored interchange, the sets are stored per claim,
    // the COB claim is out of the batch, the batch names its payer.
    const QString interchange = storedInterchange();
    ASSERT_FALSE(interchange.isEmpty());
    EXPECT_EQ(contents(savePanel.answer), interchange.toUtf8());
    EXPECT_EQ(mode(savePanel.answer), 0600);
    EXPECT_TRUE(interchange.startsWith(QStringLiteral("ISA*00*")));
    EXPECT_TRUE(interchange.contains(QStringLiteral("*000000012*0*P*:~GS*HC*ETIN12345*ACME01*")));
    EXPECT_TRUE(interchange.endsWith(QStringLiteral("~GE*2*12~IEA*1*000000012~")));
    EXPECT_EQ(database().scalar(QStringLiteral(
                  "SELECT string_agg(insurance_claim_id::text || ':' || (position(hipaa_string IN "
                  "(SELECT hipaa_string FROM batch WHERE row_id = 12)) > 0)::text, ',' ORDER BY "
                  "insurance_claim_id) FROM batch_insurance_claim WHERE batch_id = 12")),
              QStringLiteral("100:true,102:true"));
    EXPECT_EQ(database().scalar(QStringLiteral(
                  "SELECT company_id || '|' || (date_sent IS NOT NULL) FROM batch WHERE row_id = 12")),
              QStringLiteral("10|true"));

    // The report: private, in order, tax numbers masked.
    ASSERT_EQ(openedReports.size(), 1);
    const QFileInfo report(openedReports.first());
    EXPECT_EQ(mode(report.filePath()), 0600);
    EXPECT_EQ(mode(report.absolutePath()), 0700);
    const QString reportText = QString::fromUtf8(contents(report.filePath()));
    // Each claim: an empty line, its heading, the generator's lines, its
    // result.
    const QStringList lines = reportText.split(u'\n');
    ASSERT_GE(lines.size(), 4) << reportText.toStdString();
    EXPECT_EQ(lines.mid(0, 3), (QStringList {QStringLiteral("Begin processing of Batch Number 12"), QString(),
                                             QStringLiteral("Processing of Claim Number 100")}));
    const qsizetype made = lines.indexOf(QStringLiteral("Claim Number 100 was successfully created."));
    EXPECT_GT(made, 2);
    EXPECT_EQ(lines.value(made + 1), QString());
    EXPECT_EQ(lines.value(made + 2), QStringLiteral("Processing of Claim Number 102"));
    EXPECT_EQ(lines.last(), alerts.alerts()[0].informativeText);
    MessageCollector::sharedMessageCollector()->addMessage(
        QStringLiteral("EI number \"12-3456789\", social security number 123-45-6789 and 987-65-4321"));
    const QString masked = panel()->reportText();
    EXPECT_FALSE(masked.contains(QStringLiteral("3456789"))) << masked.toStdString();
    EXPECT_FALSE(masked.contains(QStringLiteral("123-45")) || masked.contains(QStringLiteral("987-65")))
        << masked.toStdString();
    EXPECT_TRUE(masked.contains(QStringLiteral("**-***6789")));

    // Made once: "Export Saved Batch" writes the same bytes again.
    const QString before = state();
    savePanel.answer = folder.filePath(QStringLiteral("again.txt"));
    open();
    alerts.answerNext(First + 1); // export saved batch
    alerts.answerNext(First); // success
    alerts.answerNext(First); // no report
    ASSERT_TRUE(panel()->processCurrentBatch());
    EXPECT_EQ(alerts.alerts()[4].messageText, QStringLiteral("Already Exported"));
    EXPECT_EQ(alerts.alerts()[5].informativeText,
              QStringLiteral("Batch Number 12 was successfully exported."));
    EXPECT_EQ(contents(savePanel.answer), interchange.toUtf8());
    EXPECT_EQ(state(), before);
}

TEST_F(BatchExportWindow, aCancelAtAnyQuestionChangesNothingAndWritesNoFile)
{
    struct Case
    {
        const char *name;
        QList<int> answers; // through the report question
        bool cancelSavePanel;
    } cases[] = {
        {"cancel at the confirmation", {First, First + 1, First, First}, false},
        {"cancel at the save panel", {First, First, First, First}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedAlertPresenter alerts;
        const QString before = state();
        savePanel.answer = c.cancelSavePanel ? QString() : folder.filePath(QString::fromLatin1(c.name));
        open();
        for (int answer : c.answers)
            alerts.answerNext(answer);
        EXPECT_FALSE(panel()->processCurrentBatch());
        EXPECT_EQ(alerts.alerts()[alerts.alerts().size() - 2].informativeText,
                  QStringLiteral("Batch Number 12 was not created."));
        EXPECT_EQ(state(), before);
        EXPECT_FALSE(QFile::exists(folder.filePath(QString::fromLatin1(c.name))));
        EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("View Report"));
    }
    EXPECT_TRUE(folder.isValid());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

TEST_F(BatchExportWindow, aBatchWithoutAClaimOrChangedMeanwhileStoresNothing)
{
    // Every claim with a COB charge: no interchange of an empty group.
    {
        ScriptedAlertPresenter alerts;
        ASSERT_TRUE(database().exec(QStringLiteral("UPDATE insurance_claim_charge SET cob = 2 WHERE "
                                                   "insurance_claim_id IN (100, 102)")));
        const QString before = state();
        open();
        for (int i = 0; i < 3; ++i)
            alerts.answerNext(First); // each claim leaves the batch
        alerts.answerNext(First); // not created
        alerts.answerNext(First + 1); // the report
        EXPECT_FALSE(panel()->processCurrentBatch());
        EXPECT_EQ(alerts.alerts()[3].informativeText, QStringLiteral("Batch Number 12 was not created."));
        EXPECT_EQ(state(), before);
        EXPECT_TRUE(savePanel.requests.isEmpty());
        EXPECT_TRUE(QString::fromUtf8(contents(openedReports.value(0)))
                        .contains(QStringLiteral("No claim of batch 12 could be generated")));
        ASSERT_TRUE(database().exec(QStringLiteral("UPDATE insurance_claim_charge SET cob = NULL WHERE "
                                                   "insurance_claim_id IN (100, 102)")));
    }
    // Another workstation adds a claim while the user picks the file: the
    // file would leave it out, so nothing is stored and no file written.
    {
        ScriptedAlertPresenter alerts;
        const QString before = state();
        savePanel.beforeAnswer = [this] {
            EXPECT_TRUE(database().exec(QStringLiteral(
                "INSERT INTO batch_insurance_claim (batch_id, insurance_claim_id) VALUES (12, 101)")));
        };
        open();
        for (int answer : {First, First, First, First})
            alerts.answerNext(answer);
        EXPECT_FALSE(panel()->processCurrentBatch());
        EXPECT_EQ(alerts.alerts()[2].informativeText, QStringLiteral("Batch Number 12 was not created."));
        ASSERT_TRUE(database().exec(QStringLiteral(
            "DELETE FROM batch_insurance_claim WHERE batch_id = 12 AND insurance_claim_id = 101")));
        EXPECT_EQ(state(), before);
        EXPECT_FALSE(QFile::exists(savePanel.answer));
    }
}

TEST_F(BatchExportWindow, aClaimThatCannotBeMadeNamesTheValueThatStoppedItInTheAlertAndTheReport)
{
    // Dr. Hu without an NPI or a tax number: no claim can name its billing
    // provider. The desktop takes no report, so the program shows it.
    ASSERT_TRUE(database().exec(QStringLiteral(
        "UPDATE staff SET npi = NULL WHERE row_id = 1;"
        "UPDATE person SET ei_number = NULL, social_insurance_number = NULL WHERE row_id = 1")));
    PreviewPanel::setFileOpener([](const QUrl &) { return false; });
    ScriptedAlertPresenter alerts;
    open();
    const QString before = state();
    for (int answer : {First, First, First, First})
        alerts.answerNext(answer); // claims 100, 102 and 103 leave the batch; not created
    alerts.answerNext(First + 1); // the report
    EXPECT_FALSE(panel()->processCurrentBatch());
    ASSERT_GE(alerts.alerts().size(), 4);
    const QString missing = QStringLiteral(
        "The NPI of staff member 1 is missing, and a claim file cannot be written without it.");
    for (int claim : {0, 1}) {
        const QString text = alerts.alerts()[claim].informativeText;
        EXPECT_TRUE(
            text.startsWith(QStringLiteral("Claim Number %1 could not be generated").arg(claim ? 102 : 100)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(missing)) << text.toStdString();
    }
    EXPECT_EQ(alerts.alerts()[3].informativeText, QStringLiteral("Batch Number 12 was not created."));
    EXPECT_EQ(state(), before);
    ASSERT_TRUE(panel()->reportWindow());
    EXPECT_TRUE(panel()->reportWindow()->isVisible());
    const auto *report = panel()->reportWindow()->findChild<QPlainTextEdit *>();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->toPlainText(), panel()->reportText());
    EXPECT_TRUE(report->toPlainText().contains(missing));
    Screenshots::save(panel()->reportWindow(), QStringLiteral("BatchExportReport"));
    panel()->reportWindow()->close();
}

// A value that is there but cannot be written refuses its claim with the
// alert naming it, in an optional loop as in any other: an other subscriber,
// a city and a referrer in Han characters. A street cut to fit goes out
// with the claim, and the alert shows how it was cut.
TEST_F(BatchExportWindow, valuesThatCannotBeWrittenRefuseTheirClaimsAndACutStreetIsShown)
{
    ASSERT_TRUE(database().exec(QString::fromUtf8(
        "DELETE FROM batch_insurance_claim WHERE batch_id = 12;"
        "INSERT INTO batch_insurance_claim (batch_id, insurance_claim_id) VALUES (12, 101), (12, 102), "
        "(12, 104), (12, 105);"
        "UPDATE person SET name_last = '山田', name_first = '太郎' WHERE row_id = 4;"
        "UPDATE person_address SET city = '東京' WHERE person_id = 3;"
        "UPDATE referrer SET name_last = '田中' WHERE row_id = 50;"
        "UPDATE person_address SET street = E'Apartment 12, Riverside Gardens Residence, West Wing\\n"
        "Building C, North Entrance, Floor 30, Behind The Old Post Office' WHERE person_id = 2")));
    ScriptedAlertPresenter alerts;
    open();
    for (int i = 0; i < 4; ++i)
        alerts.answerNext(First); // the cut street, then claims 102, 104 and 105
    alerts.answerNext(First); // continue with 1 of 4
    alerts.answerNext(First); // success
    alerts.answerNext(First); // no report
    ASSERT_TRUE(panel()->processCurrentBatch());
    ASSERT_EQ(alerts.alerts().size(), 7);
    const QString cut = alerts.alerts()[0].informativeText;
    EXPECT_TRUE(cut.startsWith(QStringLiteral("Claim Number 101 was created with values shortened")))
        << cut.toStdString();
    EXPECT_TRUE(cut.contains(QStringLiteral("The street of person 2 ("))
                && cut.contains(QStringLiteral("is written as")))
        << cut.toStdString();
    const struct
    {
        int claim;
        const char *line;
    } refused[] = {
        {102, "The city of person 3 (\"東京\") has no letter a claim file can carry."},
        {104, "The last name of person 4 (\"山田\") has no letter a claim file can carry."},
        {105, "The last name of referrer 50 (\"田中\") has no letter a claim file can carry."},
    };
    for (int i = 0; i < 3; ++i) {
        const QString text = alerts.alerts()[i + 1].informativeText;
        EXPECT_TRUE(text.startsWith(
            QStringLiteral("Claim Number %1 could not be generated and will be removed from the batch.")
                .arg(refused[i].claim)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(refused[i].line))) << text.toStdString();
    }
    EXPECT_EQ(
        alerts.alerts()[4].informativeText,
        QStringLiteral("There were 1 of 4 claims processed for this batch. Do you wish to continue with the "
                       "export?"));
    // Only claim 101 is in the file, with its street cut to the elements.
    const QString interchange = storedInterchange();
    EXPECT_TRUE(interchange.endsWith(QStringLiteral("~GE*1*12~IEA*1*000000012~")));
    EXPECT_TRUE(interchange.contains(QStringLiteral("~BHT*0019*00*101*")));
    EXPECT_FALSE(interchange.contains(QStringLiteral("~BHT*0019*00*104*")));
    EXPECT_TRUE(
        interchange.contains(QStringLiteral("~N3*APARTMENT 12, RIVERSIDE GARDENS RESIDENCE, WEST WING*")));
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT string_agg(insurance_claim_id::text, ',' ORDER BY "
                                 "insurance_claim_id) FROM batch_insurance_claim WHERE batch_id = 12")),
              QStringLiteral("101"));
}

TEST_F(BatchExportWindow, acceptNeedsTheSendersETINAndTheReceiversNPINamingTheMissingOne)
{
    ASSERT_TRUE(database().exec(QStringLiteral(
        "INSERT INTO insurance_company (row_id, name_company) OVERRIDING SYSTEM VALUE VALUES (12, 'Gamma');"
        "INSERT INTO insurance_company_staff (insurance_company_id, staff_id, etin) VALUES (12, 1, 'G-1')")));
    struct Case
    {
        qint32 receiver;
        QStringList missing;
    } cases[] = {
        {10, {}},
        {11, {QStringLiteral("ETIN: Not Found")}},
        {12, {QStringLiteral("Gamma: NPI not set")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.receiver);
        open(1, c.receiver);
        CORVAN_TRY_COMPARE(panel()->missingIdentifiers(), c.missing);
        EXPECT_EQ(panel()->canAccept(), c.missing.isEmpty());
        EXPECT_EQ(panel()->acceptButton()->isEnabled(), c.missing.isEmpty());
        EXPECT_EQ(panel()->missingLabel()->text(), c.missing.join(QStringLiteral("\n")));
    }
    Screenshots::saveLightAndDark(panel()->window(), QStringLiteral("BatchExportWindowMissingNPI"));
}

} // namespace
