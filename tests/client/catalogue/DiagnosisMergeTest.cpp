// The diagnosis merge on the server: tags and missing names move to the
// master, a tag the master already has on a media item is dropped, the
// merged diagnoses go; a refusal at any step leaves every table as it was;
// the rights and the window's rules.

#include "CatalogueServerTest.h"
#include "CountingBeeper.h"
#include "DarkPalette.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "access/CorvanQueries.h"
#include "catalogue/DiagnosisMergePanelController.h"
#include "catalogue/DiagnosisPickerPopoverController.h"
#include "catalogue/DiagnosisTableViewController.h"
#include "chart/EventMetadataSelectorPanelController.h"
#include "database/QDTransactionScope.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"

#include <QPushButton>
#include <QTest>

namespace {

using CorvanTest::waitFor;

class DiagnosisMergeTest : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        ASSERT_TRUE(database().exec("DELETE FROM metablob_diagnosis; DELETE FROM localized_diagnosis_name; "
                                    "DELETE FROM diagnosis"));
        host.granted.superuser = true;
        master = diagnosis("Caries", "K02");
        first = diagnosis("Caries (dup)", "K02.1");
        second = diagnosis("Tooth decay", std::nullopt);
        const qint64 m1 = insert("INSERT INTO metablob (transcription) VALUES ('one') RETURNING row_id");
        const qint64 m2 = insert("INSERT INTO metablob (transcription) VALUES ('two') RETURNING row_id");
        const qint64 m3 = insert("INSERT INTO metablob (transcription) VALUES ('three') RETURNING row_id");
        // The master already tags m2, which the first duplicate tags too.
        ASSERT_TRUE(
            database().exec(QStringLiteral("INSERT INTO metablob_diagnosis (metablob_id, diagnosis_id) "
                                           "VALUES (%2, %4), (%1, %5), (%2, %5), (%3, %6)")
                                .arg(m1)
                                .arg(m2)
                                .arg(m3)
                                .arg(*master.rowID)
                                .arg(*first.rowID)
                                .arg(*second.rowID)));
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "INSERT INTO localized_diagnosis_name (diagnosis_id, language_code, localized_name) "
                "VALUES (%1, 'de', 'Karies'), (%2, 'de', 'Zahnfäule'), (%2, 'fr', 'Carie'), "
                "(%3, 'it', 'Carie dentale')")
                .arg(*master.rowID)
                .arg(*first.rowID)
                .arg(*second.rowID)));
        m1ID = m1;
        m2ID = m2;
        m3ID = m3;
    }
    void TearDown() override
    {
        panel.reset();
        CatalogueServerTest::TearDown();
    }

    CorvanDiagnosis diagnosis(const QString &name, const std::optional<QString> &code)
    {
        CorvanDiagnosis record;
        record.name = name;
        record.code = code;
        record.rowID =
            qint32(insert(QStringLiteral("INSERT INTO diagnosis (name, code) VALUES ('%1', %2) "
                                         "RETURNING row_id")
                              .arg(name, code ? QStringLiteral("'%1'").arg(*code) : QStringLiteral("NULL"))));
        return record;
    }

    // Every row of the three tables the merge writes.
    QString digest()
    {
        return database().scalar(
            "SELECT (SELECT string_agg(row_id || ':' || coalesce(name, '') || ':' || coalesce(code, ''), ',' "
            "ORDER BY row_id) FROM diagnosis) || '|' || (SELECT string_agg(row_id || ':' || metablob_id || "
            "':' "
            "|| diagnosis_id, ',' ORDER BY row_id) FROM metablob_diagnosis) || '|' || (SELECT "
            "string_agg(row_id "
            "|| ':' || diagnosis_id || ':' || language_code || ':' || localized_name, ',' ORDER BY row_id) "
            "FROM "
            "localized_diagnosis_name)");
    }

    DiagnosisMergePanelController *makePanel()
    {
        panel.reset(create<DiagnosisMergePanelController>());
        panel->window();
        follow(panel.get());
        return panel.get();
    }

    CorvanDiagnosis master, first, second;
    qint64 m1ID = 0, m2ID = 0, m3ID = 0;
    ScriptedAlertPresenter alerts;
    CountingBeeper beeps;
    std::unique_ptr<DiagnosisMergePanelController> panel;
};

TEST_F(DiagnosisMergeTest, TagsAndMissingNamesMoveToTheMasterAndTheDuplicatesGo)
{
    ASSERT_TRUE(makePanel()->mergeCorvanDiagnoses({first, second}, master, true));
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_EQ(database().scalar("SELECT string_agg(row_id::text, ',' ORDER BY row_id) FROM diagnosis"),
              QString::number(*master.rowID));
    // One tag of the master per media item: m2's second tag was dropped.
    EXPECT_EQ(
        database().scalar("SELECT string_agg(metablob_id || ':' || diagnosis_id, ',' ORDER BY metablob_id) "
                          "FROM metablob_diagnosis"),
        QStringLiteral("%1:%4,%2:%4,%3:%4").arg(m1ID).arg(m2ID).arg(m3ID).arg(*master.rowID));
    // The master keeps its own German name and gains French and Italian.
    EXPECT_EQ(
        database().scalar("SELECT string_agg(diagnosis_id || ':' || language_code || ':' || localized_name, "
                          "',' ORDER BY language_code) FROM localized_diagnosis_name"),
        QStringLiteral("%1:de:Karies,%1:fr:Carie,%1:it:Carie dentale").arg(*master.rowID));
}

TEST_F(DiagnosisMergeTest, ARefusalAtAnyStepLeavesEveryTableAsItWas)
{
    ASSERT_TRUE(database().exec("CREATE OR REPLACE FUNCTION merge_test_refuse() RETURNS trigger AS $$ "
                                "BEGIN RAISE EXCEPTION 'refused by the test'; END $$ LANGUAGE plpgsql"));
    const struct
    {
        const char *step;
        QString trigger;
    } cases[] = {
        {"moving a tag", "BEFORE UPDATE ON metablob_diagnosis"},
        {"dropping a duplicate tag", "BEFORE DELETE ON metablob_diagnosis"},
        {"moving a name", "BEFORE UPDATE ON localized_diagnosis_name"},
        {"deleting the last duplicate",
         QStringLiteral("BEFORE DELETE ON diagnosis FOR EACH ROW WHEN (OLD.row_id = %1)").arg(*second.rowID)},
    };
    makePanel();
    const QString before = digest();
    for (const auto &each : cases) {
        SCOPED_TRACE(each.step);
        QString trigger = each.trigger;
        if (!trigger.contains(QLatin1String("FOR EACH ROW")))
            trigger += QLatin1String(" FOR EACH ROW");
        ASSERT_TRUE(database().exec(
            QStringLiteral("CREATE TRIGGER merge_test %1 EXECUTE FUNCTION merge_test_refuse()")
                .arg(trigger)));
        const qsizetype shown = alerts.alerts().size();
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        EXPECT_FALSE(panel->mergeCorvanDiagnoses({first, second}, master, true));
        EXPECT_EQ(digest(), before);
        ASSERT_EQ(alerts.alerts().size(), shown + 1);
        EXPECT_EQ(alerts.alerts().last().messageText, "Execution Error");
        // The database's reason follows the message (a refused delete is
        // reported by the data layer as no row deleted).
        const QStringList parts = alerts.alerts().last().informativeText.split(QStringLiteral("\n\n"));
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts[0], "The command could not be completed and changes were not saved to the database.");
        EXPECT_FALSE(parts[1].isEmpty());
        QString dropped;
        const QString table = trigger.section(QLatin1Char(' '), 3, 3);
        ASSERT_TRUE(database().exec(QStringLiteral("DROP TRIGGER merge_test ON %1").arg(table), &dropped))
            << dropped.toStdString();
    }
    // The session is usable afterwards: the same merge now goes through.
    EXPECT_TRUE(panel->mergeCorvanDiagnoses({first, second}, master, true));
}

TEST_F(DiagnosisMergeTest, RefusalsAndACallersTransaction)
{
    makePanel();
    const QString before = digest();

    // Not a superuser: one alert and one beep for the whole list.
    host.granted.superuser = false;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(panel->mergeCorvanDiagnoses({first, second}, master, true));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, "Invalid Permissions");
    EXPECT_EQ(beeps.beeps(), 1);
    host.granted.superuser = true;

    // Into itself.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(panel->mergeDiagnosis(master, master, true));
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts()[1].messageText, "Invalid Selection");
    EXPECT_EQ(beeps.beeps(), 2);

    // Nothing to merge, or a master without row ID: no answer, no alert.
    EXPECT_FALSE(panel->mergeCorvanDiagnoses({}, master, true));
    EXPECT_FALSE(panel->mergeCorvanDiagnoses({first}, CorvanDiagnosis(), true));
    EXPECT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(digest(), before);

    // Inside a caller's transaction the merge neither commits nor rolls it
    // back: the caller's rollback undoes it.
    CorvanQueries *queries = source().queriesInstance();
    ASSERT_TRUE(queries);
    {
        QDTransactionScope outer(*queries);
        ASSERT_TRUE(outer.ownsTransaction());
        EXPECT_TRUE(panel->mergeCorvanDiagnoses({first}, master, true));
        EXPECT_TRUE(outer.isActive());
        outer.rollback();
    }
    EXPECT_EQ(digest(), before);
}

TEST_F(DiagnosisMergeTest, TheWindowMergesTheTickedDiagnosesAfterAsking)
{
    DiagnosisMergePanelController *window = makePanel();
    window->resetMergePanel();
    DiagnosisChecklistTableViewController *checklist = window->diagnosisChecklistTableViewController();
    ASSERT_TRUE(waitFor([&] { return checklist->controllerArrangedObjects().size() == 3; }));
    EXPECT_EQ(window->masterButton()->text(), "Select Diagnosis");

    // Merge stays off without ticks, without a master and with the master
    // ticked.
    EXPECT_FALSE(window->canAccept());
    window->setMasterDiagnosis(master);
    EXPECT_EQ(window->masterButton()->text(), "Caries");
    EXPECT_FALSE(window->canAccept());
    checklist->setSelectedCorvanDiagnosisArray({master, first});
    EXPECT_FALSE(window->canAccept());
    checklist->setSelectedCorvanDiagnosisArray({first});
    EXPECT_TRUE(window->canAccept());
    EXPECT_TRUE(window->acceptButton()->isEnabled());
    window->window()->show();
    Screenshots::saveLightAndDark(window->window(), QStringLiteral("catalogue-diagnosis-merge"));

    // Cancel in the question writes nothing.
    const QString before = digest();
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    window->acceptButton()->click();
    EXPECT_EQ(alerts.alerts().last().messageText, "Diagnosis Merge");
    EXPECT_EQ(digest(), before);

    // Merge merges, and the window stays open with its master.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    window->acceptButton()->click();
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT count(*) FROM diagnosis WHERE row_id = %1").arg(*first.rowID)),
              "0");
    EXPECT_TRUE(window->window()->isVisible());
    EXPECT_EQ(window->masterDiagnosis(), master);
    ASSERT_TRUE(waitFor([&] { return checklist->controllerArrangedObjects().size() == 2; }));

    // The master picker: an accepted choice becomes the master.
    window->showMasterDiagnosisPopover(window->masterButton());
    DiagnosisPickerPopoverController *picker = window->diagnosisPicker();
    ASSERT_TRUE(picker);
    DiagnosisTableViewController *list = picker->diagnosisTableViewController();
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 2; }));
    list->selectItemsWithRowIDs({*second.rowID}, false);
    picker->closeWithReturnCode(KRPopoverController::Accept);
    EXPECT_EQ(window->masterButton()->text(), "Tooth decay");
    window->window()->hide();
}

// An unticked box must stand out from its row on either palette: the
// strongest contrast between the box's pixels and the row's background is at
// least 1.5, a little under what the style gives its own box on the light
// palette (an unframed box on the dark one comes to 1.2).
TEST_F(DiagnosisMergeTest, TheUntickedBoxesReadAgainstTheirRowsOnBothPalettes)
{
    DiagnosisMergePanelController *window = makePanel();
    window->resetMergePanel();
    DiagnosisChecklistTableViewController *checklist = window->diagnosisChecklistTableViewController();
    ASSERT_TRUE(waitFor([&] { return checklist->controllerArrangedObjects().size() == 3; }));
    window->window()->show();
    KRTableView *table = checklist->tableView();
    const QPalette light = QApplication::palette();
    const struct
    {
        const char *name;
        QPalette palette;
    } palettes[] = {{"light", light}, {"dark", darkPalette()}};
    for (const auto &[name, palette] : palettes) {
        SCOPED_TRACE(name);
        QApplication::setPalette(palette);
        QApplication::processEvents();
        const QImage image = table->viewport()->grab().toImage();
        // The last row is unticked (ticked rows sort first).
        const QRect row = table->visualRect(table->model()->index(2, 0));
        const QColor background = image.pixelColor(row.right() - 2, row.center().y());
        double strongest = 1.0;
        // The box sits at the row's left; the text starts past it and the
        // separator line runs along the row's foot.
        for (int y = row.top() + 1; y < row.bottom() - 1; ++y)
            for (int x = row.left(); x < row.left() + 22; ++x)
                strongest = std::max(strongest, contrastRatio(image.pixelColor(x, y), background));
        EXPECT_GE(strongest, 1.5);
    }
    QApplication::setPalette(light);
    window->window()->hide();
}

} // namespace
