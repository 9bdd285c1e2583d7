// The chart merge panel against the real server: the merge button follows
// the two panes, cancelling the confirmation changes nothing, a merge moves
// the merged chart's rows onto the kept one and deletes the merged person,
// "Yes" opens the kept person's card for editing, and a refused merge (no
// right, or the merged person changed by another workstation since the
// pane read it) leaves every table as it was.

#include "ContactScreenTest.h"
#include "InterchangeTestHost.h"
#include "Screenshots.h"
#include "contacts/ChartMergePanelController.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/KRPersonViewPanelController.h"
#include "contacts/PersonPickerPanelController.h"
#include "contacts/PersonSmallContactViewController.h"
#include "interchange/KRChartManager.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanPerson.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class ChartMergePanelTest : public ContactScreenTest
{
protected:
    void SetUp() override
    {
        ContactScreenTest::SetUp();
        interchange.mergeCharts = true;
        slaveID = store(QStringLiteral("person"), QStringLiteral("Ann"), QStringLiteral("Smith"));
        masterID = store(QStringLiteral("person"), QStringLiteral("Ann"), QStringLiteral("Smith-Jones"));
        for (const qint32 id : {slaveID, masterID})
            otherWorkstationDoes(
                QStringLiteral("INSERT INTO person_phone (person_id, type, number) VALUES (%1, 1, "
                               "'555-%1');"
                               "INSERT INTO appointment (patient_id) VALUES (%1);"
                               "INSERT INTO patient_event (patient_id) VALUES (%1)")
                    .arg(id));
        panel = create<ChartMergePanelController>();
        panel->setUp();
        follow(panel);
        panel->window()->show();
    }
    void TearDown() override
    {
        delete panel;
        // The chart rows go, so that the next test may remove the persons.
        otherWorkstationDoes(QStringLiteral("DELETE FROM appointment WHERE patient_id IN (%1, %2);"
                                            "DELETE FROM patient_event WHERE patient_id IN (%1, %2)")
                                 .arg(slaveID)
                                 .arg(masterID));
        ContactScreenTest::TearDown();
    }

    static CorvanPerson personWithRowID(qint32 id)
    {
        CorvanPerson person;
        person.rowID = id;
        return person;
    }
    void showCharts(qint32 slave, qint32 master)
    {
        const CorvanPerson s = personWithRowID(slave), m = personWithRowID(master);
        panel->slaveContactViewController()->setCurrentContact(&s);
        panel->masterContactViewController()->setCurrentContact(&m);
    }
    // The rows of every table a merge of these charts touches.
    QString digest()
    {
        QStringList parts;
        for (const char *table : {"person", "person_phone", "appointment", "patient_event"})
            parts << database().scalar(
                QStringLiteral(
                    "SELECT md5(coalesce(string_agg(t::text, '|' ORDER BY t::text), '')) FROM %1 t")
                    .arg(QLatin1String(table)));
        return parts.join(u',');
    }
    QString ownersOf(const char *table, const char *column)
    {
        return database().scalar(QStringLiteral("SELECT string_agg(%2::text, ',' ORDER BY %2) FROM %1")
                                     .arg(QLatin1String(table), QLatin1String(column)));
    }

    ChartMergePanelController *panel = nullptr;
    InterchangeTestHost interchange;
    qint32 slaveID = 0, masterID = 0;
};

TEST_F(ChartMergePanelTest, MergesOnConfirmationAndChangesNothingOnCancel)
{
    // The button wants two different fetched persons.
    EXPECT_FALSE(panel->canAccept());
    const CorvanPerson slave = personWithRowID(slaveID);
    panel->slaveContactViewController()->setCurrentContact(&slave);
    EXPECT_FALSE(panel->mergeButton()->isEnabled());
    showCharts(slaveID, slaveID);
    EXPECT_FALSE(panel->canAccept());
    showCharts(slaveID, masterID);
    ASSERT_TRUE(panel->canAccept());
    EXPECT_TRUE(panel->mergeButton()->isEnabled());
    Screenshots::save(panel->window(), "chart_merge_panel");

    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString before = digest();
    alerts->answerNext(AlertPresenter::FirstButtonReturn); // Cancel
    panel->mergeCharts();
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts()[0].informativeText, strings->chartMergeConfirmationAlert());
    EXPECT_EQ(alerts->alerts()[0].buttonTitles, (QStringList {strings->cancel(), strings->merge()}));
    EXPECT_EQ(digest(), before);

    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1); // Merge
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1); // No review
    panel->mergeCharts();
    ASSERT_EQ(alerts->alerts().size(), 3);
    EXPECT_EQ(alerts->alerts()[2].informativeText, strings->chartMergeSuccessfulReviewMasterChartAlert());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person WHERE row_id = %1").arg(slaveID)), 0);
    const QString kept = QString::number(masterID);
    EXPECT_EQ(ownersOf("person_phone", "person_id"), kept + ',' + kept);
    EXPECT_EQ(ownersOf("appointment", "patient_id"), kept + ',' + kept);
    EXPECT_EQ(ownersOf("patient_event", "patient_id"), kept + ',' + kept);
    // The window stays open; no card was asked for.
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_FALSE(KRWindowController::sharedInstance<KRPersonViewPanelController>()->isSheet());
    // The merged person is gone, so the button is off.
    CORVAN_TRY_VERIFY(!panel->canAccept());
}

TEST_F(ChartMergePanelTest, AnsweringYesOpensTheKeptPersonsCardForEditing)
{
    auto *card = KRWindowController::sharedInstance<KRPersonViewPanelController>();
    follow(card);
    showCharts(slaveID, masterID);
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1); // Merge
    alerts->answerNext(AlertPresenter::FirstButtonReturn); // Yes
    panel->mergeCharts();
    ASSERT_TRUE(card->isSheet());
    EXPECT_TRUE(card->editing());
    ASSERT_TRUE(card->currentContact());
    EXPECT_EQ(KRContactManager::rowIDForCorvanContact(card->currentContact()),
              std::optional<qint32>(masterID));
    card->closeWithCode(0);
}

TEST_F(ChartMergePanelTest, ARefusedMergeLeavesEveryTableAsBefore)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const struct
    {
        const char *what;
        bool mayMerge;
        bool changedElsewhere;
        QString message;
    } refusals[] = {
        {"no right to merge", false, false, strings->invalidPermissionsTitle()},
        {"merged person changed elsewhere", true, true, strings->executionErrorTitle()},
    };
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        const bool mayMerge = refusal.mayMerge;
        interchange.mergeCharts = mayMerge;
        showCharts(slaveID, masterID);
        ASSERT_TRUE(panel->canAccept());
        // Another workstation changes the merged person after the pane read
        // it (before the pane hears of it).
        if (refusal.changedElsewhere)
            otherWorkstationDoes(
                QStringLiteral("UPDATE person SET note = 'elsewhere' WHERE row_id = %1").arg(slaveID));
        const QString before = digest();
        const qsizetype shown = alerts->alerts().size();
        alerts->answerNext(AlertPresenter::FirstButtonReturn + 1); // Merge
        alerts->answerNext(AlertPresenter::FirstButtonReturn); // the refusal
        panel->mergeCharts();
        ASSERT_EQ(alerts->alerts().size(), shown + 2);
        EXPECT_EQ(alerts->alerts().last().messageText, refusal.message);
        EXPECT_EQ(digest(), before);
        EXPECT_TRUE(panel->window()->isVisible());
    }
}

} // namespace

namespace {

// The panel opens with two empty boxes: it says how a chart is chosen, and
// each box offers the person picker.
TEST_F(ChartMergePanelTest, theEmptyPanelSaysHowAChartIsChosen)
{
    panel->resetPanel();
    QStringList texts;
    for (const QLabel *label : panel->window()->findChildren<QLabel *>())
        if (label->isVisibleTo(panel->window()))
            texts << label->text();
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Choose each chart with its Person Picker button. The slave chart is "
                                      "merged into the master chart and then deleted.")))
        << texts.join(u'|').toStdString();
    for (ContactInfoViewController *pane :
         {static_cast<ContactInfoViewController *>(panel->slaveContactViewController()),
          static_cast<ContactInfoViewController *>(panel->masterContactViewController())}) {
        ASSERT_TRUE(pane->emptyPickerButton());
        EXPECT_TRUE(pane->emptyPickerButton()->isVisibleTo(panel->window()));
    }
    Screenshots::saveLightAndDark(panel->window(), "chart_merge_panel_empty");
    auto *picker = KRWindowController::sharedInstance<PersonPickerPanelController>();
    follow(picker);
    panel->slaveContactViewController()->emptyPickerButton()->click();
    EXPECT_TRUE(picker->isSheet());
    picker->closeWithCode(0);
}

} // namespace
