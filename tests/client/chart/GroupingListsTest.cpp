// The grouping lists on the server: rows that follow another workstation
// without a reset, rows as tall as their per-language names, inserts and
// renames through the text popover, and deletions that take the links along
// in one transaction and report a refusal.

#include "ChartScreenTest.h"
#include "DarkPalette.h"
#include "MediaTestHost.h"
#include "Screenshots.h"
#include "access/CorvanGroupingResult.h"
#include "access/CorvanQueries.h"
#include "chart/EventGroupingTableViewController.h"
#include "chart/GroupingTableViewController.h"
#include "chart/LocalizedEventGroupingNamePanelController.h"
#include "media/MediaPermissions.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uicontrols/TextFieldPopoverController.h"
#include "uilists/KRTableView.h"

#include <QAbstractItemModelTester>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using CorvanTest::waitFor;

// Drives the event and media grouping lists against the test database. Tests write rows with SQL,
// wait until the list shows them, act through the list's own controls, and then compare row
// objects, table heights and stored rows. show() puts one list into a window and attaches a model
// tester, and rowWithID() finds a row again after the list has changed. Alerts are answered from a
// queue, so an answer has to be queued before the call that asks.
class GroupingListsTest : public ChartScreenTest
{
protected:
    void SetUp() override
    {
        // Link and name tables are listed ahead of the groupings, events and media they point to.
        // The tests rely on the empty start: they wait for exact row counts and count whole
        // tables.
        SetUpWithEmptyTables({"patient_event_event_grouping", "patient_media_grouping",
                              "localized_event_grouping_name", "localized_grouping_name", "event_grouping",
                              "grouping", "patient_event", "patient_media"});
    }
    void TearDown() override
    {
        // The tester watches the list's model and so goes before the list. The window goes next
        // and takes the list's view with it, because adding the view to the layout made it a child
        // of the window. The base class tears down last.
        tester.reset();
        window.reset();
        eventList.reset();
        mediaList.reset();
        ChartScreenTest::TearDown();
    }

    // Must keep returning void, because ASSERT_TRUE leaves the function with a plain return. The
    // caller keeps ownership of the list; the window and the tester belong to the fixture, so a
    // test shows one list at a time.
    template<class List> void show(List *list)
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        // Without margins the list gets the full window width, on which the wrapping of names and
        // therefore the row heights depend.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(list->view());
        window->resize(320, 420);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // In Fatal mode a model that breaks the item model rules stops the run at the faulty
        // signal, not at a later comparison.
        tester = std::make_unique<QAbstractItemModelTester>(
            list->dataSource(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // Gives null when no row has the ID, which lets wait conditions call it before the row has
    // arrived. The cast is unchecked: Row has to be the type that this list really creates.
    template<class Row> static std::shared_ptr<Row> rowWithID(KRTableViewController *list, int rowID)
    {
        for (const std::shared_ptr<KRDataObject> &row : list->controllerArrangedObjects())
            if (row->rowID() == rowID)
                return std::static_pointer_cast<Row>(row);
        return nullptr;
    }

    std::unique_ptr<EventGroupingTableViewController> eventList;
    std::unique_ptr<GroupingTableViewController> mediaList;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<QAbstractItemModelTester> tester;
    // Starts with the first right granted; a test can change it through rights.granted.
    MediaTestHost rights {MediaPermissions::Rights {true}};
};

using EventRow = EventGroupingTableViewController_DataObject;

TEST_F(GroupingListsTest, RowsFollowAnotherWorkstationAndGrowWithTheirNames)
{
    const int radiology = insert("INSERT INTO event_grouping (name) VALUES ('Radiology')");
    // One arg() call fills both places marked %1. French is inserted before German, so the order
    // expected below can't come from the order of insertion.
    insert(QStringLiteral("INSERT INTO localized_event_grouping_name (event_grouping_id, language_code, "
                          "localized_name) VALUES (%1, 'fr', 'Radiologie'), (%1, 'de', 'Radiologie')")
               .arg(radiology));
    const int unnamed = insert("INSERT INTO event_grouping (name) VALUES (NULL)");
    const int lab = insert("INSERT INTO event_grouping (name) VALUES ('Lab')");
    insert(QStringLiteral("INSERT INTO localized_event_grouping_name (event_grouping_id, language_code, "
                          "localized_name) VALUES (%1, 'de', 'Labor')")
               .arg(lab));

    eventList.reset(create<EventGroupingTableViewController>());
    show(eventList.get());
    ASSERT_TRUE(waitFor([&] { return eventList->controllerArrangedObjects().size() == 3; }));
    // Created after the first load, so that only resets caused by later changes are counted.
    QSignalSpy resets(eventList->dataSource(), &QAbstractItemModel::modelReset);

    // Names and their per-language lines, in language order.
    const std::shared_ptr<EventRow> radiologyRow = rowWithID<EventRow>(eventList.get(), radiology);
    // These pointers are kept to check later that a refresh updates the same row objects.
    const std::shared_ptr<EventRow> labRow = rowWithID<EventRow>(eventList.get(), lab);
    const std::shared_ptr<EventRow> unnamedRow = rowWithID<EventRow>(eventList.get(), unnamed);
    ASSERT_TRUE(radiologyRow && labRow && unnamedRow);
    EXPECT_EQ(radiologyRow->localizedEventGroupingString(), "de: Radiologie\r\nfr: Radiologie");
    EXPECT_EQ(unnamedRow->name(), "name not set");
    EXPECT_EQ(unnamedRow->csvFriendlyStringData(),
              QStringList({QStringLiteral("KR%1").arg(unnamed), "name not set"}));

    // A single line keeps the designed height; a second line adds about a
    // line to it, and the table follows.
    EventGroupingTableCellView *cell = eventList->rowHeightCalculatingCell();
    ASSERT_TRUE(cell);
    // Measured with the field's own font, so the expected growth follows the font of the machine
    // running the test.
    const QFontMetrics metrics(cell->localizedEventGroupingTextField()->font());
    EXPECT_EQ(labRow->bestHeight(), cell->initialViewHeight());
    // The growth may differ a little from the line spacing because of rounding and leading: with a
    // spacing of 16, anything from 15 to 19 passes.
    EXPECT_GE(radiologyRow->bestHeight() - cell->initialViewHeight(), metrics.lineSpacing() - 1);
    EXPECT_LE(radiologyRow->bestHeight() - cell->initialViewHeight(), metrics.lineSpacing() + 3);
    KRTableView *table = eventList->tableView();
    // Looks the position up anew on each call, since an arriving row can shift the others in the
    // sorted list.
    const auto shownIndex = [&](const std::shared_ptr<EventRow> &row) {
        return int(eventList->controllerArrangedObjects().indexOf(row));
    };
    // The table takes whole pixels while bestHeight() may have a fraction, which is cut off: 40.6
    // becomes 40.
    EXPECT_EQ(table->rowHeight(shownIndex(radiologyRow)), int(std::floor(radiologyRow->bestHeight())));

    // Another workstation adds a grouping and a second name of Lab: the new
    // row arrives, Lab's row object stays and grows, nothing is reset.
    const int allergy = insert("INSERT INTO event_grouping (name) VALUES ('Allergy')");
    insert(QStringLiteral("INSERT INTO localized_event_grouping_name (event_grouping_id, language_code, "
                          "localized_name) VALUES (%1, 'fr', 'Laboratoire')")
               .arg(lab));
    // Both changes are awaited together, as the new grouping and the new name need not reach the
    // list in the same refresh.
    ASSERT_TRUE(waitFor([&] {
        return rowWithID<EventRow>(eventList.get(), allergy)
               && labRow->localizedEventGroupingString().contains("fr");
    }));
    // Compares the pointers, so an equal but newly made row object would fail here.
    EXPECT_EQ(rowWithID<EventRow>(eventList.get(), lab), labRow);
    EXPECT_GT(labRow->bestHeight(), cell->initialViewHeight());
    EXPECT_EQ(table->rowHeight(shownIndex(labRow)), int(std::floor(labRow->bestHeight())));
    // A model reset would drop the view's selection and current index, so the refresh has to work
    // with inserts and changes instead.
    EXPECT_EQ(resets.count(), 0);
    // Sorted by name: Allergy, Lab, Radiology, then the unnamed one.
    EXPECT_EQ(shownIndex(rowWithID<EventRow>(eventList.get(), allergy)), 0);
    Screenshots::save(window.get(), "grouping-list");
    window->setPalette(darkPalette());
    Screenshots::save(window.get(), "grouping-list-dark");

    // Hiding the names changes every row at once, and the rows shrink.
    eventList->setShowLocalizationString(false);
    // Checks the rows without names as well; for them the height must simply stay at the designed
    // one.
    for (const std::shared_ptr<KRDataObject> &row : eventList->items()) {
        EXPECT_FALSE(std::static_pointer_cast<EventRow>(row)->showLocalizationString());
        EXPECT_EQ(std::static_pointer_cast<EventRow>(row)->bestHeight(), cell->initialViewHeight());
    }
}

TEST_F(GroupingListsTest, NarrowingMakesRowsTallerAndTheButtonOpensTheRowsNames)
{
    const int radiology = insert("INSERT INTO event_grouping (name) VALUES ('Radiology')");
    insert(QStringLiteral("INSERT INTO localized_event_grouping_name (event_grouping_id, language_code, "
                          "localized_name) VALUES (%1, 'de', 'Radiologie und Nuklearmedizin'), "
                          "(%1, 'fr', 'Radiologie et médecine nucléaire')")
               .arg(radiology));
    eventList.reset(create<EventGroupingTableViewController>());
    show(eventList.get());
    ASSERT_TRUE(waitFor([&] { return eventList->controllerArrangedObjects().size() == 1; }));
    const std::shared_ptr<EventRow> row = rowWithID<EventRow>(eventList.get(), radiology);
    KRTableView *table = eventList->tableView();

    // Once the resize has ended, the names wrap and the row grows.
    const double wide = row->bestHeight();
    window->resize(150, 420);
    // The new height is not there when resize() returns, so it has to be waited for before the
    // table is compared.
    ASSERT_TRUE(waitFor([&] { return row->bestHeight() > wide; }));
    EXPECT_EQ(table->rowHeight(0), int(std::floor(row->bestHeight())));

    // The row's button opens the per-language names of its grouping as a
    // sheet on the list's window.
    const QRect rect = table->visualRect(table->model()->index(0, 0));
    // The measuring cell is used to find out where the button lies. It gets the size and content
    // of the row, and the button's centre, which is relative to the cell, is moved by the row's
    // top left corner into viewport coordinates.
    EventGroupingTableCellView *cell = eventList->rowHeightCalculatingCell();
    cell->resize(rect.size());
    cell->setObjectValue(row.get());
    const QPoint button = cell->localizationButton()->geometry().center() + rect.topLeft();
    // The cell was given a raw pointer to the row, and it is shared with the height calculation,
    // so it is emptied again before the click.
    cell->setObjectValue(nullptr);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button);
    // The panel is a shared instance, so this is the same object that the click on the row opens.
    auto *panel = KRWindowController::sharedInstance<LocalizedEventGroupingNamePanelController>();
    ASSERT_TRUE(waitFor([&] { return panel->window()->isVisible(); }));
    LocalizedEventGroupingNameTableViewController *names =
        panel->localizedEventGroupingNameTableViewController();
    ASSERT_TRUE(names->currentEventGrouping());
    EXPECT_EQ(names->currentEventGrouping()->rowID, radiology);
    EXPECT_TRUE(waitFor([&] { return names->items().size() == 2; }));
    // Closes the sheet, since the shared panel outlives this test's list.
    panel->closeWithCode(0);
}

TEST_F(GroupingListsTest, InsertRenameAndDeleteThroughTheList)
{
    eventList.reset(create<EventGroupingTableViewController>());
    show(eventList.get());

    // New: the popover proposes "New Group" under "System Groups"; the name
    // is stored trimmed, without a chart.
    eventList->controls().addButton->click();
    // The list reuses this popover: the pointer taken here also serves the rename further down.
    TextFieldPopoverController *popover = eventList->textFieldPopoverController();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->stringValue(), "New Group");
    EXPECT_EQ(popover->titleString(), "System Groups");
    popover->setStringValue(QStringLiteral("  Imaging  "));
    popover->popoverTextFieldViewController()->acceptButton()->click();
    ASSERT_TRUE(waitFor([&] { return eventList->controllerArrangedObjects().size() == 1; }));
    // Searches for the trimmed name, so a name stored with its blanks would not be found and the
    // check below would fail.
    const int imaging =
        value("SELECT row_id FROM event_grouping WHERE name = 'Imaging' AND patient_id IS NULL").toInt();
    ASSERT_GT(imaging, 0);

    // Rename the selected grouping; the popover starts from its name.
    eventList->selectItemsWithRowIDs({imaging}, false);
    eventList->showEventGroupingEditorPopover(eventList->tableView());
    EXPECT_EQ(popover->stringValue(), "Imaging");
    popover->setStringValue(QStringLiteral("Imaging and X-rays "));
    popover->popoverTextFieldViewController()->acceptButton()->click();
    // Read without waiting, so the rename has to be stored by the time the click returns.
    EXPECT_EQ(value(QStringLiteral("SELECT name FROM event_grouping WHERE row_id = %1").arg(imaging)),
              "Imaging and X-rays");

    // An event filed in it, and a name in another language.
    const int person = insert("INSERT INTO person (name_last) VALUES ('Groupingtest')");
    const int event =
        insert(QStringLiteral("INSERT INTO patient_event (patient_id) VALUES (%1)").arg(person));
    insert(QStringLiteral("INSERT INTO patient_event_event_grouping (patient_event_id, event_grouping_id, "
                          "patient_id) VALUES (%1, %2, %3)")
               .arg(event)
               .arg(imaging)
               .arg(person));
    insert(QStringLiteral("INSERT INTO localized_event_grouping_name (event_grouping_id, language_code, "
                          "localized_name) VALUES (%1, 'de', 'Bildgebung')")
               .arg(imaging));
    // Waits until the list has read the new name. The row is tested for null first, as it is
    // looked up anew on each try.
    ASSERT_TRUE(waitFor([&] {
        auto row = rowWithID<EventRow>(eventList.get(), imaging);
        return row && !row->localizedEventGroupingString().isEmpty();
    }));
    eventList->selectItemsWithRowIDs({imaging}, false);

    // Cancel keeps it.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // The first button is Cancel and the one after it is OK, hence the "+ 1" wherever a deletion
    // is confirmed.
    EXPECT_FALSE(eventList->deleteSelectedEventGrouping());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, "Irreversible Grouping Deletion");
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM event_grouping WHERE row_id = %1").arg(imaging)),
              "1");

    // A grouping changed elsewhere since it was read is not deleted: the
    // refusal is reported and its links are still there.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE event_grouping SET name = 'Imaging (old)' WHERE row_id = %1").arg(imaging)));
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    // The second queued answer closes the error alert that follows the confirmation. With the
    // cancelled attempt before, that makes three alerts, the error being the last.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // Has to follow the update directly. Any wait in between could let the list read the new name,
    // and the deletion would then no longer be refused.
    EXPECT_FALSE(eventList->deleteSelectedEventGrouping());
    ASSERT_EQ(alerts.alerts().size(), 3);
    EXPECT_EQ(alerts.alerts()[2].messageText, "Execution Error");
    // The link still counts, so whatever the deletion had already removed was rolled back together
    // with it.
    EXPECT_EQ(
        value(QStringLiteral("SELECT count(*) FROM patient_event_event_grouping WHERE event_grouping_id = %1")
                  .arg(imaging)),
        "1");

    // With the list current again, OK deletes the grouping, its link and its
    // names in one go; the event stays in the history.
    ASSERT_TRUE(waitFor([&] {
        auto row = rowWithID<EventRow>(eventList.get(), imaging);
        return row && row->name() == "Imaging (old)";
    }));
    // Selected again after the refresh, so that the deletion works on the row as it was last read.
    eventList->selectItemsWithRowIDs({imaging}, false);
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    EXPECT_TRUE(eventList->deleteSelectedEventGrouping());
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM event_grouping WHERE row_id = %1").arg(imaging)),
              "0");
    EXPECT_EQ(value("SELECT count(*) FROM patient_event_event_grouping"), "0");
    EXPECT_EQ(value("SELECT count(*) FROM localized_event_grouping_name"), "0");
    // Only the link to the event went; the event itself must outlive its grouping.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM patient_event WHERE row_id = %1").arg(event)), "1");
    ASSERT_TRUE(waitFor([&] { return eventList->controllerArrangedObjects().isEmpty(); }));
}

TEST_F(GroupingListsTest, MediaGroupingsAreDeletedWithTheirLinksInOneTransaction)
{
    const int person = insert("INSERT INTO person (name_last) VALUES ('Mediatest')");
    const int metablob = insert("INSERT INTO metablob (transcription) VALUES ('scan')");
    const int media =
        insert(QStringLiteral("INSERT INTO patient_media (patient_id, metablob_id) VALUES (%1, %2)")
                   .arg(person)
                   .arg(metablob));
    const int xrays =
        insert(QStringLiteral("INSERT INTO grouping (name, patient_id) VALUES ('X-rays', %1)").arg(person));
    insert(QStringLiteral("INSERT INTO patient_media_grouping (patient_media_id, grouping_id, patient_id) "
                          "VALUES (%1, %2, %3)")
               .arg(media)
               .arg(xrays)
               .arg(person));
    CorvanQueries *queries = source().queriesInstance();
    ASSERT_TRUE(queries);
    // Reads the record as it is stored, with the fields the deletion compares. The copy taken
    // below is independent of the query result.
    const auto stored = queries->typedAllGroupingRows().execute();
    ASSERT_TRUE(stored && stored->size() == 1);
    CorvanGrouping grouping = *stored->first()->grouping();

    // A stale record: the link delete ran, the grouping delete was refused,
    // and the link is back.
    CorvanGrouping stale = grouping;
    // Changed in memory only: the stored name is still 'X-rays', so the record no longer matches
    // its row.
    stale.name = QStringLiteral("Photos");
    EXPECT_FALSE(deleteGroupingWithLinks(*queries, stale));
    EXPECT_EQ(value("SELECT count(*) FROM patient_media_grouping"), "1");

    mediaList.reset(create<GroupingTableViewController>());
    show(mediaList.get());
    ASSERT_TRUE(waitFor([&] { return mediaList->controllerArrangedObjects().size() == 1; }));
    mediaList->selectItemsWithRowIDs({xrays}, false);
    // Equal to the record read before the refused attempt, which shows that the attempt left the
    // grouping unchanged.
    EXPECT_EQ(mediaList->selectedGrouping(), grouping);
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    EXPECT_TRUE(mediaList->deleteSelectedGrouping());
    EXPECT_EQ(value("SELECT count(*) FROM grouping"), "0");
    EXPECT_EQ(value("SELECT count(*) FROM patient_media_grouping"), "0");
    // The medium stays in the chart, only its place in the grouping is gone.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM patient_media WHERE row_id = %1").arg(media)), "1");
    ASSERT_TRUE(waitFor([&] { return mediaList->controllerArrangedObjects().isEmpty(); }));
}

TEST_F(GroupingListsTest, DeletingTakesTheFirstSelectedGroupingForAnyStaffMember)
{
    const int lab = insert("INSERT INTO grouping (name) VALUES ('Lab')");
    const int scans = insert("INSERT INTO grouping (name) VALUES ('Scans')");
    insert("INSERT INTO grouping (name) VALUES ('Letters')");
    insert(QStringLiteral("INSERT INTO localized_grouping_name (grouping_id, language_code, localized_name) "
                          "VALUES (%1, 'fr', 'Labo')")
               .arg(lab));
    mediaList.reset(create<GroupingTableViewController>());
    show(mediaList.get());
    ASSERT_TRUE(waitFor([&] { return mediaList->controllerArrangedObjects().size() == 3; }));
    mediaList->selectItemsWithRowIDs({lab, scans}, false);
    ASSERT_EQ(mediaList->selectedDataObjects().size(), 2);
    // Makes sure which row is first, because the deletion below is expected to take that one and
    // leave the other selected row alone.
    ASSERT_EQ(mediaList->selectedDataObjects().first()->rowID(), lab);

    // No administrator needed: the alert is asked, and OK deletes the first
    // selected row's grouping only.
    rights.granted = MediaPermissions::Rights {};
    // One answer is enough, as no second question or refusal may come up; the alert count below
    // confirms it.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    EXPECT_TRUE(mediaList->deleteSelectedGrouping());
    EXPECT_EQ(alerts.alerts().size(), 1);
    // 'Scans' was selected too and is still there, next to 'Letters', which was not selected.
    EXPECT_EQ(value("SELECT string_agg(name, ',' ORDER BY name) FROM grouping"), "Letters,Scans");
    EXPECT_EQ(
        value(QStringLiteral("SELECT count(*) FROM localized_grouping_name WHERE grouping_id = %1").arg(lab)),
        "0");
    ASSERT_TRUE(waitFor([&] { return mediaList->controllerArrangedObjects().size() == 2; }));
}

} // namespace
