// The shortcut group list deletes every selected group in one go, or none
// of them and says so.

#include "ChartScreenTest.h"
#include "shortcuts/ShortcutGroupTableViewController.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using CorvanTest::waitFor;

// Each test starts from SetUpWithEmptyTables({}) and builds its own list. labels() reads the
// groups back from the database, so the checks rest on what is stored and not on what the list
// shows.
class ShortcutGroupListTest : public ChartScreenTest
{
protected:
    void SetUp() override { SetUpWithEmptyTables({}); }
    void TearDown() override
    {
        // The list goes before the base fixture takes down what it was created with. The QPointer
        // is null if the list was never made or is already destroyed, and deleting null does
        // nothing.
        delete list.data();
        ChartScreenTest::TearDown();
    }
    QString labels(const QString &marker)
    {
        // In '%%1%' only the %1 is replaced, so "sgl" gives LIKE '%sgl%'. The labels come back
        // sorted by name, and coalesce turns the NULL of no match into an empty string.
        return value(
            QStringLiteral("SELECT coalesce(string_agg(label, ',' ORDER BY label), '') FROM shortcut_group "
                           "WHERE label LIKE '%%1%'")
                .arg(marker));
    }
    QPointer<ShortcutGroupTableViewController> list;
};

TEST_F(ShortcutGroupListTest, DeletesEverySelectedGroupOrNone)
{
    const int recalls = insert("INSERT INTO shortcut_group (label) VALUES ('Recalls sgl')");
    const int letters = insert("INSERT INTO shortcut_group (label) VALUES ('Letters sgl')");
    const int notes = insert("INSERT INTO shortcut_group (label) VALUES ('Notes sgl')");
    const int phrases = insert("INSERT INTO shortcut_group (label) VALUES ('Phrases sgl')");
    // This shortcut sits in the Recalls group, so deleting that group later shows what happens to
    // its members.
    insert(QStringLiteral("INSERT INTO shortcut (label, group_id) VALUES ('kept sgl', %1)").arg(recalls));
    list = create<ShortcutGroupTableViewController>();
    list->view()->resize(300, 300);
    list->view()->show();
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() >= 4; }));

    // One group was changed elsewhere since the list read it: nothing is
    // deleted, and the failure is said.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE shortcut_group SET label = 'Phrases sgl 2' WHERE row_id = %1").arg(phrases)));
    // Notes is unchanged and could be deleted on its own; that it survives together with Phrases
    // shows the deletion is all or none.
    list->selectItemsWithRowIDs({notes, phrases}, false);
    ASSERT_EQ(list->selectedDataObjects().size(), 2);
    // The answers are queued before the call: the second button confirms the deletion, the first
    // closes the failure alert that follows.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    list->deleteSelectedShortcutGroup();
    // This must stop the test on a wrong count, as the next line reads the alert at index 1.
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts()[1].messageText, "Execution Error");
    EXPECT_EQ(labels("sgl"), "Letters sgl,Notes sgl,Phrases sgl 2,Recalls sgl");

    // OK deletes both selected groups; the shortcut of one leaves its group.
    list->selectItemsWithRowIDs({recalls, letters}, false);
    ASSERT_EQ(list->selectedDataObjects().size(), 2);
    // One answer is enough here: a deletion that succeeds shows only the confirmation, which takes
    // the alert count from 2 to 3.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    list->deleteSelectedShortcutGroup();
    EXPECT_EQ(alerts.alerts().size(), 3);
    EXPECT_EQ(labels("sgl"), "Notes sgl,Phrases sgl 2");
    EXPECT_EQ(value("SELECT (group_id IS NULL)::text FROM shortcut WHERE label = 'kept sgl'"), "true");
}

} // namespace
