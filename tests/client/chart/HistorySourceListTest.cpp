// The history source list and the history screen against the test server:
// rebuilds that keep expansion and selection, the filter it makes for the
// history, deletions in one transaction, drops, and the screen that joins
// the list to the table.

#include "HistoryTestSupport.h"
#include "MediaTestHost.h"
#include "Screenshots.h"
#include "chart/EventGroupOutlineViewController.h"
#include "chart/LocalizedEventGroupingNamePanelController.h"
#include "chart/LocalizedEventGroupingNameTableViewController.h"
#include "chart/PatientEventTableViewController.h"
#include "chart/PatientEventViewController.h"
#include "media/MediaPermissions.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/MetablobDatePicker.h"
#include "mediabrowser/MetablobDatePickerViewController.h"
#include "mediabrowser/NodeInfo.h"
#include "records/CorvanPatientEvent.h"
#include "uiimages/ImageBadge.h"
#include "uiimages/ImageResources.h"
#include "uilists/KROutlineView.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the history source list, alone and inside the full history screen, against a live test
// database. The fixture gives one patient six events, three groupings and three links, written
// through a second connection as another workstation would. Tests change that data or call the
// controller, then wait for the tree to follow, and check results by reading the database through
// the second connection. The list makes a filter from its selection; some tests hand it to a table
// themselves, others let the screen join the two. Nodes of groupings and files are looked up again
// after a rebuild, not held across it.
class HistorySourceList : public HistoryTest
{
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the lines below would go on to use a connection that may not exist.
        if (HasFatalFailure())
            return;
        outline = create<EventGroupOutlineViewController>();
        outline->view()->resize(260, 600);
        outline->view()->show();
        person.rowID = makePerson(QStringLiteral("Groupings"));
        makeEvents(*person.rowID, 6);
        // Ordered by row ID, so the list is ascending; the filter checks compare it with sorted
        // IDs.
        events = eventIDs(*person.rowID, QStringLiteral("pe.row_id"));
        // A system grouping with two events, a local one with one, and an
        // empty local one.
        system = makeGrouping(QStringLiteral("X-Rays"), std::nullopt);
        local = makeGrouping(QStringLiteral("Letters"), *person.rowID);
        empty = makeGrouping(QStringLiteral("Empty"), *person.rowID);
        file(system, events.at(0));
        file(system, events.at(1));
        file(local, events.at(2));
    }

    void TearDown() override
    {
        // The list goes before the base class clears the shared preferences and closes the second
        // connection. Deleting it is harmless when SetUp stopped early, as the pointer is then
        // still null.
        delete outline;
        HistoryTest::TearDown();
    }

    // Inserts a grouping through the second connection and returns its new row ID. Without a
    // patient the column is NULL, which makes it a system grouping; with one it is local to that
    // chart.
    qint64 makeGrouping(const QString &name, std::optional<qint32> patientID)
    {
        return other
            ->scalar(QStringLiteral(
                         "INSERT INTO event_grouping (name, patient_id) VALUES ('%1', %2) RETURNING row_id")
                         .arg(name, patientID ? QString::number(*patientID) : QStringLiteral("NULL")))
            .toLongLong();
    }

    // Links an event to a grouping by a row in the join table, leaving the event itself untouched,
    // so one event can be filed in several groupings. Once the list is showing the patient,
    // callers must wait for the tree to follow. The ASSERT here ends this helper, not the calling
    // test.
    void file(qint64 grouping, qint64 event)
    {
        ASSERT_TRUE(other->exec(QStringLiteral("INSERT INTO patient_event_event_grouping (event_grouping_id, "
                                               "patient_event_id, patient_id) VALUES (%1, %2, %3)")
                                    .arg(grouping)
                                    .arg(event)
                                    .arg(*person.rowID)));
    }

    // Gives the list the patient and waits until the Letters grouping has a node, so that tests
    // can look up nodes directly afterwards. SetUp leaves this to the tests because one of them
    // needs the list without a patient first.
    void show()
    {
        outline->setCurrentPerson(person);
        CORVAN_TRY_VERIFY(outline->groupingNodeWithRowID(local) != nullptr);
    }

    QStringList titles(QStandardItem *parent) const
    {
        QStringList list;
        for (int row = 0; row < parent->rowCount(); ++row)
            list.append(parent->child(row)->text());
        return list;
    }

    // Asks the view by the node's current index, so pass a node looked up after the latest
    // rebuild.
    bool isExpanded(QStandardItem *node) const
    {
        return outline->outlineView()->isExpanded(outline->model()->indexFromItem(node));
    }

    EventGroupOutlineViewController *outline = nullptr;
    // Holds the rights that the code under test sees. As it starts out, a deletion is refused; the
    // deletion test replaces the granted rights to go further.
    MediaTestHost rights;
    CorvanPerson person;
    // The patient's six event IDs, ascending. Positions 0 and 1 start in the system grouping, 2 in
    // the local one, and 3 to 5 in none.
    QList<qint64> events;
    qint64 system = 0;
    qint64 local = 0;
    qint64 empty = 0;
};

TEST_F(HistorySourceList, SectionsGroupingsAndTheFilterTheyMake)
{
    show();
    QStandardItem *systemNode = outline->groupingNodeWithRowID(system);
    QStandardItem *localNode = outline->groupingNodeWithRowID(local);
    QStandardItem *emptyNode = outline->groupingNodeWithRowID(empty);
    ASSERT_TRUE(systemNode && localNode && emptyNode);
    // The section follows from the patient column alone: NULL puts X-Rays under the system groups,
    // this patient's ID puts Letters under the local ones.
    EXPECT_EQ(systemNode->parent(), outline->systemGroupsNode());
    EXPECT_EQ(localNode->parent(), outline->localGroupsNode());
    EXPECT_EQ(systemNode->rowCount(), 2);
    EXPECT_EQ(emptyNode->rowCount(), 0);

    // The rows between the sections draw the blue separator line; the
    // sections draw their titles.
    KROutlineView *view = outline->outlineView();
    const QImage picture = view->viewport()->grab().toImage();
    int separators = 0;
    // Walks the top-level rows and scans the middle pixel column of each from top to bottom.
    for (int row = 0; row < outline->model()->rowCount(); ++row) {
        const QModelIndex index = outline->model()->index(row, 0);
        const QRect rect = view->visualRect(index);
        bool lined = false;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const QColor pixel = picture.pixelColor(rect.center().x(), y);
            // White, grey and black have equal red and blue and give 0, so plain text or
            // background does not count. A pixel with red 100 and blue 220 gives 120 and does.
            lined = lined || pixel.blue() - pixel.red() > 40;
        }
        // A separator is known by having no item flags, so it can be neither selected nor enabled.
        const bool separator = outline->model()->flags(index) == Qt::NoItemFlags;
        separators += separator;
        // Compares both ways: a separator without its line fails, and so does a section drawn with
        // one.
        EXPECT_EQ(lined, separator) << row;
    }
    // Keeps the loop from passing on a model that has no separators at all.
    EXPECT_GE(separators, 2);

    // The office's media target is the folder badged with the media
    // picture, not a bare folder.
    ASSERT_TRUE(outline->fileCopyToOfficeMediaNode());
    const QImage badged = ImageBadge::corvanBadgedFolderToolbarImage(
        ImageResources::imageNamed(QStringLiteral("media_tb_image")));
    // The icon is rendered at the expected picture's size and both are brought to one pixel
    // format, so that only the drawn content can differ.
    EXPECT_EQ(outline->fileCopyToOfficeMediaNode()
                  ->icon()
                  .pixmap(badged.size())
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32),
              badged.convertToFormat(QImage::Format_ARGB32));

    // The table's filter: with nothing selected, every event not in the
    // trash; a grouping, its events; groupless files, the others; the trash,
    // only trashed events.
    PatientEventTableViewController *table = create<PatientEventTableViewController>();
    table->setCurrentPerson(person, true);
    // Passes the list's present filter to the table and returns the IDs of the rows left. It asks
    // for the filter anew on each call, so changing the selection and calling again is enough.
    auto shown = [&] {
        table->setAuxiliaryPredicate(outline->generatedPatientEventViewPredicate());
        QList<qint64> ids;
        for (const PatientEventRowPtr &row : table->arrangedRows())
            ids.append(*row->rowID());
        // The table has its own row order; sorting makes the result comparable with the ascending
        // event list.
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(shown(), events);
    outline->selectNodes({outline->groupingNodeWithRowID(system)});
    EXPECT_EQ(shown(), (QList<qint64> {events.at(0), events.at(1)}));
    outline->selectNodes({outline->groupingNodeWithRowID(empty)});
    // An empty grouping must give a filter that matches nothing, rather than none, which would
    // show the whole history.
    EXPECT_TRUE(shown().isEmpty());
    outline->selectNodes({outline->grouplessFilesNode()});
    // Events 0 and 1 are in X-Rays and 2 is in Letters, so the groupless ones start at position 3.
    EXPECT_EQ(shown(), events.mid(3));

    // A trashed event leaves its grouping's files and shows only in the trash.
    ASSERT_TRUE(other->exec(
        QStringLiteral("UPDATE patient_event SET trash = true WHERE row_id = %1").arg(events.at(1))));
    // The link row is still in the database. The count falls from 2 to 1 because the tree leaves
    // out trashed events.
    CORVAN_TRY_COMPARE(outline->groupingNodeWithRowID(system)->rowCount(), 1);
    CORVAN_TRY_COMPARE(table->numberOfTrashResults(), 1u);
    outline->selectNodes({outline->trashNode()});
    EXPECT_TRUE(outline->trashSelected());
    CORVAN_TRY_COMPARE(shown(), QList<qint64> {events.at(1)});
    // Handed over by the test because this table and this list are not joined; in the full screen
    // the count arrives by itself.
    outline->setNumberOfTrashItems(table->numberOfTrashResults());
    EXPECT_EQ(outline->trashNode()->text(), QStringLiteral("Trash (1)"));

    // The trash is selected alone: another row beside it drops it.
    QItemSelectionModel *selection = outline->outlineView()->selectionModel();
    // Select without Clear adds to the selection, as a click with a modifier key does. The view
    // would keep both rows, so the list itself has to drop one.
    selection->select(outline->model()->indexFromItem(outline->groupingNodeWithRowID(local)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_FALSE(outline->trashSelected());
    EXPECT_EQ(outline->selectedNodes().size(), 1);
    // The opposite order: adding the trash drops the grouping chosen before it. The newer choice
    // wins both times.
    selection->select(outline->model()->indexFromItem(outline->trashNode()),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(outline->trashSelected());
    EXPECT_EQ(outline->selectedNodes().size(), 1);
    // The fixture deletes the list but knows nothing of this table, so the test removes it while
    // the connection is still open.
    delete table;
}

TEST_F(HistorySourceList, FileRowsLoadTheirEventsNoteAndKeepItThroughRebuilds)
{
    show();
    // Each event's row asks for its note's picture, in place of the typed
    // note's icon it shows first.
    const auto noteOf = [this](qint64 event) {
        return other
            ->scalar(
                QStringLiteral("SELECT note_metablob_id FROM patient_event WHERE row_id = %1").arg(event))
            .toInt();
    };
    // Finds the data object behind a grouping's file row, or null when the node, the row or its
    // info is absent. The pointer is borrowed, and the test compares it by identity to tell a kept
    // object from one loaded again.
    const auto modelOf = [this](qint64 grouping, int row) -> MetablobDataObject * {
        QStandardItem *node = outline->groupingNodeWithRowID(grouping);
        if (!node || node->rowCount() <= row)
            return nullptr;
        const NodeInfo *info = outline->nodeInfoForItem(node->child(row));
        return info ? info->metablobDataObject.get() : nullptr;
    };
    MetablobDataObject *first = modelOf(system, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->metablobRowID(), noteOf(events.at(0)));
    ASSERT_NE(modelOf(local, 0), nullptr);
    EXPECT_EQ(modelOf(local, 0)->metablobRowID(), noteOf(events.at(2)));
    EXPECT_FALSE(outline->groupingNodeWithRowID(system)->child(0)->icon().isNull());

    // A change elsewhere rebuilds the tree: the rows keep what they loaded,
    // and an event filed twice shares one.
    file(local, events.at(0));
    CORVAN_TRY_COMPARE(outline->groupingNodeWithRowID(local)->rowCount(), 2);
    // The same address as before the rebuild, so the object was carried over, not made again for
    // the new row.
    EXPECT_EQ(modelOf(system, 0), first);
    const QList<MetablobDataObject *> both {modelOf(local, 0), modelOf(local, 1)};
    // Looks in both rows, so the check does not depend on where the new file sorts within Letters.
    EXPECT_TRUE(both.contains(first));
}

TEST_F(HistorySourceList, RebuildsKeepExpansionAndSelection)
{
    show();
    QStandardItem *systemNode = outline->groupingNodeWithRowID(system);
    outline->outlineView()->expand(outline->model()->indexFromItem(systemNode));
    // One node is opened and one section closed, so a rebuild that simply expanded or collapsed
    // everything would fail one of the later checks.
    outline->outlineView()->collapse(outline->model()->indexFromItem(outline->localGroupsNode()));
    const QList<QStandardItem *> files = outline->fileNodesWithGroupingRowID(system, events.at(1));
    ASSERT_EQ(files.size(), 1);
    // Mixes a file row, which comes from the database, with the fixed row for today's files; the
    // selection must survive for both kinds.
    outline->selectNodes({files.first(), outline->todayFilesNode()});
    const Predicate filter = outline->generatedPatientEventViewPredicate();
    ASSERT_TRUE(isExpanded(outline->systemGroupsNode()));
    ASSERT_TRUE(isExpanded(outline->groupingNodeWithRowID(system)));

    // Another workstation files one more event: the tree is rebuilt.
    QSignalSpy rebuilt(outline, &EventGroupOutlineViewController::treeRebuilt);
    file(system, events.at(4));
    CORVAN_TRY_COMPARE(outline->groupingNodeWithRowID(system)->rowCount(), 3);
    // A lower bound, since one change may cause more than one rebuild.
    EXPECT_GE(rebuilt.count(), 1);
    EXPECT_TRUE(isExpanded(outline->groupingNodeWithRowID(system)));
    EXPECT_FALSE(isExpanded(outline->localGroupsNode()));
    EXPECT_TRUE(isExpanded(outline->systemGroupsNode()));
    const QList<QStandardItem *> selected = outline->selectedNodes();
    ASSERT_EQ(selected.size(), 2);
    // Uses value(0), which gives null for an empty list, so a lost row shows as a failed check
    // instead of an out-of-range access.
    EXPECT_TRUE(selected.contains(outline->fileNodesWithGroupingRowID(system, events.at(1)).value(0)));
    EXPECT_TRUE(selected.contains(outline->todayFilesNode()));
    // Compared as text because the filter is generated afresh; the same selection must give the
    // same wording.
    EXPECT_EQ(outline->generatedPatientEventViewPredicate().predicateFormat(), filter.predicateFormat());

    // A new local grouping arrives selected, its name being edited.
    outline->addLocalGrouping();
    auto newGroupSelected = [&] {
        // Selected rows that are not groupings may come back as empty optionals, so each is tested
        // before its name is read.
        for (const std::optional<CorvanEventGrouping> &grouping : outline->selectedCorvanEventGroupings())
            if (grouping && grouping->name == QStringLiteral("New Group")
                && grouping->patientID == person.rowID)
                return true;
        return false;
    };
    CORVAN_TRY_VERIFY(newGroupSelected());
    // Qt places an item's inline editor inside the view's viewport, so a line edit found there
    // means the name is being edited.
    EXPECT_TRUE(outline->outlineView()->viewport()->findChild<QLineEdit *>());
    Screenshots::save(outline->view(), QStringLiteral("chart-history-source-list"));
}

TEST_F(HistorySourceList, RenamesGroupingsOnly)
{
    show();
    QStandardItem *localNode = outline->groupingNodeWithRowID(local);
    // A name of blanks alone is refused and the old title stays.
    EXPECT_FALSE(outline->renameNode(localNode, QStringLiteral("   ")));
    EXPECT_EQ(localNode->text(), QStringLiteral("Letters"));
    ASSERT_TRUE(outline->renameNode(localNode, QStringLiteral("  Referral Letters ")));
    // The surrounding blanks are trimmed before saving. Reading through the second connection also
    // shows that the change was committed.
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT name FROM event_grouping WHERE row_id = %1").arg(local)),
              QStringLiteral("Referral Letters"));
    QStandardItem *fileNode = outline->fileNodesWithGroupingRowID(local, events.at(2)).value(0);
    ASSERT_TRUE(fileNode);
    const QString title = fileNode->text();
    // File rows refuse a new name and keep their title.
    EXPECT_FALSE(outline->renameNode(fileNode, QStringLiteral("Renamed")));
    EXPECT_EQ(fileNode->text(), title);
}

TEST_F(HistorySourceList, TheAddMenuMakesGroupingsAndOpensTheChosenGroupingsNames)
{
    QMenu *menu = outline->addMenu();
    ASSERT_TRUE(menu);
    // Pops the menu up and returns the titles and enabled states of its entries, leaving out
    // separators. It has to be opened, as QMenu announces that it is about to show and entries can
    // be brought up to date then.
    const auto opened = [menu] {
        menu->popup(QPoint());
        QStringList titles;
        QList<bool> enabled;
        for (QAction *action : menu->actions())
            if (!action->isSeparator()) {
                titles << action->text();
                enabled << action->isEnabled();
            }
        menu->hide();
        return std::pair(titles, enabled);
    };

    // Without a chart there is nowhere for a local grouping.
    EXPECT_EQ(opened(),
              std::pair(QStringList {"System Groups", "Local Groups", "History Grouping Translations"},
                        QList<bool> {true, false, false}));

    // With a grouping chosen, its names per language open as a sheet on the
    // list's window.
    show();
    outline->selectNodes({outline->groupingNodeWithRowID(local)});
    EXPECT_EQ(opened().second, (QList<bool> {true, true, true}));
    menu->popup(QPoint());
    menu->actions().last()->trigger();
    menu->hide();
    auto *panel = KRWindowController::sharedInstance<LocalizedEventGroupingNamePanelController>();
    CORVAN_TRY_VERIFY(panel->window()->isVisible());
    // Stops here if the panel has no grouping, because the next line reads through the optional.
    ASSERT_TRUE(panel->localizedEventGroupingNameTableViewController()->currentEventGrouping());
    EXPECT_EQ(panel->localizedEventGroupingNameTableViewController()->currentEventGrouping()->rowID, local);
    // The panel is a shared instance that the test does not own, so it is closed rather than left
    // open over what follows.
    panel->closeWithCode(0);

    // Local Groups makes a grouping of this chart.
    menu->popup(QPoint());
    // This index counts separators too, unlike the lists from opened(), so a separator put above
    // Local Groups would shift it.
    menu->actions().at(1)->trigger();
    menu->hide();
    CORVAN_TRY_COMPARE(
        other
            ->scalar(QStringLiteral(
                         "SELECT count(*) FROM event_grouping WHERE name = 'New Group' AND patient_id = %1")
                         .arg(*person.rowID))
            .toInt(),
        1);
}

TEST_F(HistorySourceList, DeletionsRunInOneTransactionAndReportFailure)
{
    show();
    // Without an administrator nothing is deleted.
    outline->selectNodes({outline->groupingNodeWithRowID(empty)});
    // Refused without a question: the alert count checked further down is 1 and belongs to the
    // second attempt.
    EXPECT_FALSE(outline->deleteSelectedNodes());
    rights.granted = MediaPermissions::Rights {true, true, true, true};

    // A link and the patient's two groupings: the link goes first, then the
    // groupings; the events stay in the history.
    outline->selectNodes({outline->fileNodesWithGroupingRowID(system, events.at(0)).value(0),
                          outline->groupingNodeWithRowID(local), outline->groupingNodeWithRowID(empty)});
    // The answer is queued before the call because the question is asked while the deletion runs.
    // The second button is the one that confirms.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    ASSERT_TRUE(outline->deleteSelectedNodes());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).messageText, QStringLiteral("Irreversible Grouping Deletion"));
    // X-Rays had two links and one was selected, so one remains and the system grouping itself is
    // untouched.
    EXPECT_EQ(
        other->scalar(
            QStringLiteral("SELECT count(*) FROM patient_event_event_grouping WHERE event_grouping_id = %1")
                .arg(system)),
        QStringLiteral("1"));
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM event_grouping WHERE row_id IN (%1, %2)")
                                .arg(local)
                                .arg(empty)),
              QStringLiteral("0"));
    EXPECT_EQ(
        other->scalar(
            QStringLiteral("SELECT count(*) FROM patient_event WHERE patient_id = %1").arg(*person.rowID)),
        QStringLiteral("6"));
    // The database is already changed by now; the tree catches up a little later, so this part is
    // waited for.
    CORVAN_TRY_VERIFY(!outline->groupingNodeWithRowID(local));

    // The local section now shows its placeholder, which has no link to
    // delete: a deletion with it fails as a whole, is rolled back and says
    // so; the system grouping beside it stays.
    ASSERT_EQ(outline->localGroupsNode()->rowCount(), 1);
    QStandardItem *placeholder = outline->localGroupsNode()->child(0);
    EXPECT_EQ(placeholder->text(), QStringLiteral("None Found"));
    outline->selectNodes({outline->groupingNodeWithRowID(system), placeholder});
    // Two answers, used in order: the second button confirms the deletion, the first dismisses the
    // error that follows.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(outline->deleteSelectedNodes());
    // One alert from the earlier deletion, plus the question and the error of this one.
    ASSERT_EQ(alerts.alerts().size(), 3);
    EXPECT_EQ(alerts.alerts().at(1).messageText, QStringLiteral("System Group Deletion"));
    EXPECT_EQ(alerts.alerts().at(2).messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(
        other->scalar(QStringLiteral("SELECT count(*) FROM event_grouping WHERE row_id = %1").arg(system)),
        QStringLiteral("1"));
}

TEST_F(HistorySourceList, DropsOfEventsAndFiles)
{
    show();
    QStandardItem *emptyNode = outline->groupingNodeWithRowID(empty);
    ASSERT_TRUE(emptyNode);

    // History events onto a grouping are filed in it.
    CorvanPatientEvent first;
    first.rowID = qint32(events.at(3));
    first.patientID = person.rowID;
    CorvanPatientEvent second;
    second.rowID = qint32(events.at(4));
    second.patientID = person.rowID;
    QMimeData eventsData;
    // The dragged events travel as an archived array under the list's own data type; the calendar
    // test uses the same form.
    eventsData.setData(EventGroupOutlineViewController::PatientEventArchivedArrayPboardType,
                       CorvanPatientEvent::archiveArray({first, second}));
    EXPECT_TRUE(outline->canDropMimeData(&eventsData, emptyNode));
    // The same data is refused by a section heading and by the trash, so acceptance depends on the
    // target as well as on the type.
    EXPECT_FALSE(outline->canDropMimeData(&eventsData, outline->systemGroupsNode()));
    EXPECT_FALSE(outline->canDropMimeData(&eventsData, outline->trashNode()));
    ASSERT_TRUE(outline->dropMimeData(&eventsData, emptyNode));
    EXPECT_EQ(
        other->scalar(
            QStringLiteral("SELECT count(*) FROM patient_event_event_grouping WHERE event_grouping_id = %1")
                .arg(empty)),
        QStringLiteral("2"));
    CORVAN_TRY_COMPARE(outline->groupingNodeWithRowID(empty)->rowCount(), 2);

    // A broken archive files nothing.
    QMimeData garbage;
    // The type is right and only the content is unreadable, so the refusal has to come from
    // decoding.
    garbage.setData(EventGroupOutlineViewController::PatientEventArchivedArrayPboardType,
                    QByteArray("not cbor"));
    EXPECT_FALSE(outline->dropMimeData(&garbage, outline->groupingNodeWithRowID(local)));

    // Files other than PDF and audio are refused on every target, with the
    // alert; a folder too.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile text(folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("text");
    text.close();
    for (const QString &path : {text.fileName(), folder.path()}) {
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(path)});
        // Each refused path raises its own alert, so one answer is queued per pass.
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        EXPECT_FALSE(outline->dropMimeData(&files, outline->fileCopyToPatientHistoryNode()))
            << path.toStdString();
        EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Incompatible File"));
    }

    // Without a person nothing is accepted (the groupings' nodes are gone;
    // the copy targets stay).
    EXPECT_TRUE(outline->canDropMimeData(&eventsData, outline->fileCopyToPatientHistoryNode()));
    outline->setCurrentPerson(std::nullopt);
    EXPECT_FALSE(outline->canDropMimeData(&eventsData, outline->fileCopyToPatientHistoryNode()));
}

TEST_F(HistorySourceList, ScreenLoadsInAWindowAndSwapsForTheTrash)
{
    // The screen brings its own source list and table. The fixture's list exists beside them but
    // has no patient in this test.
    PatientEventViewController *screen = create<PatientEventViewController>();
    PatientEventTableViewController *table = screen->patientEventTableViewController();
    screen->setCurrentPerson(person);
    // Not in a window yet: nothing loads.
    EXPECT_FALSE(screen->personToDisplay());
    EXPECT_FALSE(table->viewQuery());

    QMainWindow window;
    window.setCentralWidget(screen->view());
    window.resize(1000, 700);
    window.show();
    CORVAN_TRY_VERIFY(table->viewQuery() != nullptr);
    CORVAN_TRY_COMPARE(table->arrangedRows().size(), 6);

    // The source list filters the table; the table's trash count titles the
    // source list's trash.
    EventGroupOutlineViewController *list = screen->outlineViewController();
    CORVAN_TRY_VERIFY(list->groupingNodeWithRowID(system) != nullptr);
    list->selectNodes({list->groupingNodeWithRowID(system)});
    CORVAN_TRY_COMPARE(table->arrangedRows().size(), 2);
    // Event 5 is in no grouping, so the table filtered to X-Rays does not show it. The trash title
    // must still reach 1, as the count does not depend on the filter.
    ASSERT_TRUE(other->exec(
        QStringLiteral("UPDATE patient_event SET trash = true WHERE row_id = %1").arg(events.at(5))));
    CORVAN_TRY_COMPARE(list->trashNode()->text(), QStringLiteral("Trash (1)"));
    list->selectNodes({list->trashNode()});
    EXPECT_TRUE(screen->showTrash());
    CORVAN_TRY_COMPARE(table->arrangedRows().size(), 1);
    Screenshots::save(&window, QStringLiteral("chart-history-screen-trash"));

    // Another patient: back to the history, the trash deselected.
    CorvanPerson next;
    next.rowID = makePerson(QStringLiteral("Next"));
    screen->setCurrentPerson(next);
    // Leaving the trash is immediate, whereas the new patient's empty table is waited for.
    EXPECT_FALSE(screen->showTrash());
    CORVAN_TRY_VERIFY(table->arrangedRows().isEmpty());

    // The calendar: closed it keeps a sliver of width and no height.
    EXPECT_EQ(screen->calendarSpaceSize(), QSize(10, 0));
    list->selectNodes({});
    table->setCurrentPerson(person, true);
    Screenshots::save(&window, QStringLiteral("chart-history-screen"));
    // A main window owns its central widget. Taking the view back separates the two before the
    // screen is deleted, so the window no longer refers to it.
    window.takeCentralWidget();
    delete screen;
}

TEST_F(HistorySourceList, TheCalendarBelowTheListOpensAndReDatesEventsDroppedOnIt)
{
    PatientEventViewController *screen = create<PatientEventViewController>();
    screen->setCurrentPerson(person);
    QMainWindow window;
    window.setCentralWidget(screen->view());
    window.resize(1000, 700);
    window.show();
    CORVAN_TRY_COMPARE(screen->patientEventTableViewController()->arrangedRows().size(), 6);

    MetablobDatePickerViewController *calendar = screen->metablobDatePickerViewController();
    ASSERT_TRUE(calendar);
    ASSERT_TRUE(screen->calendarButton());
    EXPECT_EQ(screen->calendarSpaceSize(), QSize(10, 0));
    QTest::mouseClick(screen->calendarButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->calendarOpened());
    // The opened state is set at once, but the space is waited for until it reaches the calendar's
    // initial size.
    CORVAN_TRY_COMPARE(screen->calendarSpaceSize(), calendar->initialSize());
    CORVAN_TRY_COMPARE(calendar->view()->height(), calendar->initialSize().height());
    EXPECT_TRUE(calendar->datePicker()->isVisible());
    // Gives the layout a fixed time to settle before the pictures are taken.
    QTest::qWait(400);
    Screenshots::saveLightAndDark(&window, QStringLiteral("chart-history-screen-calendar"));

    // Two events as the history drags them: their notes take the day and
    // keep their time of day.
    calendar->setDateValue(QDateTime(QDate(2025, 12, 3), QTime(15, 0)));
    QList<CorvanPatientEvent> dragged;
    for (qint64 id : {events.at(0), events.at(1)}) {
        CorvanPatientEvent event;
        event.rowID = qint32(id);
        event.patientID = person.rowID;
        // The date is stored with the note and not with the event, so the dragged event has to
        // carry its note's ID.
        event.noteMetablobID =
            other
                ->scalar(
                    QStringLiteral("SELECT note_metablob_id FROM patient_event WHERE row_id = %1").arg(id))
                .toInt();
        dragged << event;
    }
    QMimeData data;
    data.setData(EventGroupOutlineViewController::PatientEventArchivedArrayPboardType,
                 CorvanPatientEvent::archiveArray(dragged));
    MetablobDatePicker *picker = calendar->datePicker();
    const QPoint centre = picker->rect().center();
    // The events are built by hand and sent straight to the picker, entering before dropping as in
    // a real drag. Both point to the data without owning it, so it must outlive them.
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(picker, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(picker, &drop);
    EXPECT_TRUE(drop.isAccepted());
    for (const CorvanPatientEvent &event : dragged)
        EXPECT_EQ(
            other->scalar(QStringLiteral("SELECT to_char(event_date, 'YYYY-MM-DD HH24:MI') FROM metablob "
                                         "WHERE row_id = %1")
                              .arg(*event.noteMetablobID)),
            QStringLiteral("2025-12-03 09:00"))
            << *event.rowID;

    // The same button closes the calendar, and the space goes back to its closed size.
    QTest::mouseClick(screen->calendarButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->calendarOpened());
    CORVAN_TRY_COMPARE(screen->calendarSpaceSize(), QSize(10, 0));
    window.takeCentralWidget();
    delete screen;
}

} // namespace
