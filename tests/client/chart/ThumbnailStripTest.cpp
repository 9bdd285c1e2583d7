// The thumbnail strip beside the history: it shows the history's own rows
// and selection, reorders the pages of one day in one transaction (a
// savepoint inside an open one), refuses moves across days, and passes
// only PDF and recording files on to the import panel.

#include "HistoryTestSupport.h"
#include "InstalledHost.h"
#include "MediaTestHost.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "chart/ChartHost.h"
#include "chart/EventGroupOutlineViewController.h"
#include "chart/EventMetadataSelectorPanelController.h"
#include "chart/PatientEventImportPanelController.h"
#include "chart/PatientEventPagesMimeData.h"
#include "chart/PatientEventTableViewController.h"
#include "chart/PatientEventThumbnailTableViewController.h"
#include "database/QDTransactionScope.h"
#include "records/CorvanPatientEvent.h"
#include "services/TemporaryItems.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The fixture puts a history table and the strip bound to it over one chart of four pages. Rows
// are written and read back through other, a connection apart from the one the lists use, so it
// sees only committed changes.
class ThumbnailStrip : public HistoryTest
{
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the setup would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        history = create<PatientEventTableViewController>();
        history->view()->resize(600, 800);
        history->view()->show();
        strip = create<PatientEventThumbnailTableViewController>();
        strip->view()->resize(120, 800);
        strip->view()->show();
        strip->setPatientEventTableViewController(history);

        person.rowID = makePerson(QStringLiteral("Strip"));
        // Day one: three pages in places 0 to 2; day two: one page.
        for (int place = 0; place < 3; ++place)
            day.append(event("2026-02-01 09:00", place));
        // A page alone on its day has nowhere to be moved to, which the refusal test uses.
        lone = event("2026-02-02 09:00", 0);
        // The chart is opened after its rows are inserted, so this load finds all four.
        history->setCurrentPerson(person, true);
        ASSERT_EQ(history->arrangedRows().size(), 4);
    }
    void TearDown() override
    {
        // The strip works on the history's rows, so it is deleted first, the reverse of the order
        // in SetUp.
        delete strip;
        delete history;
        HistoryTest::TearDown();
    }

    qint64 event(const QString &date, int place)
    {
        // The note is inserted first because the event refers to it by row id. The date is stored
        // with the note and the place with the event.
        const QString note = other->scalar(
            QStringLiteral(
                "INSERT INTO metablob (event_date, transcription) VALUES ('%1', 'page') RETURNING row_id")
                .arg(date));
        return other
            ->scalar(
                QStringLiteral("INSERT INTO patient_event (patient_id, note_metablob_id, \"index\") VALUES "
                               "(%1, %2, %3) RETURNING row_id")
                    .arg(*person.rowID)
                    .arg(note)
                    .arg(place))
            .toLongLong();
    }
    int positionOf(qint64 rowID) const
    {
        // Looks the row up afresh on each call, because a reorder changes positions. The result is
        // -1 for an event the history doesn't show.
        const PatientEventRowList rows = history->arrangedRows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i]->rowID() == rowID)
                return i;
        return -1;
    }
    // The day's events by their stored place.
    QList<qint64> storedDayOrder()
    {
        QList<qint64> ids;
        // Equal places are ordered by row id, so the result is stable even if a reorder left
        // duplicates. The page of the other day is not part of it.
        const QString list = other->scalar(
            QStringLiteral(
                "SELECT string_agg(row_id::text, ',' ORDER BY \"index\", row_id) FROM patient_event "
                "WHERE row_id IN (%1, %2, %3)")
                .arg(day[0])
                .arg(day[1])
                .arg(day[2]));
        for (const QString &id : list.split(','))
            ids.append(id.toLongLong());
        return ids;
    }
    QString places()
    {
        // The places are listed by row id, so each event keeps its spot in the string while its
        // number changes. The fixture starts as "0,1,2,0"; with the first page moved to the end of
        // its day it would read "2,0,1,0".
        return other->scalar(QStringLiteral("SELECT string_agg(\"index\"::text, ',' ORDER BY row_id) FROM "
                                            "patient_event WHERE patient_id = %1")
                                 .arg(*person.rowID));
    }
    // Drags the event to the position (validated first, as a drop does).
    bool drag(qint64 rowID, int to)
    {
        // The drop moves whatever the history has selected, so the selection picks the page. The
        // strip accepts with the row as validation left it, and a refused validation ends the drag
        // without accepting.
        history->selectItemsWithRowIDs({rowID}, false);
        int row = to;
        return strip->validateReorderDrop(row, false) && strip->acceptReorderDrop(row);
    }

    PatientEventTableViewController *history = nullptr;
    PatientEventThumbnailTableViewController *strip = nullptr;
    CorvanPerson person;
    QList<qint64> day;
    qint64 lone = 0;
};

TEST_F(ThumbnailStrip, showsTheHistorysRowsAndSelectionAndReordersADayAsZeroToN)
{
    EXPECT_EQ(strip->listView()->model()->rowCount(), 4);
    history->selectItemsWithRowIDs({day[1]}, false);
    // The selection was made in the history alone; the strip has to follow it.
    EXPECT_TRUE(strip->listView()->selectionModel()->isSelected(
        strip->listView()->model()->index(positionOf(day[1]), 0)));
    strip->view()->resize(120, 600);
    Screenshots::save(strip->view(), "history-thumbnail-strip");
    // The selected tile shows its page (here the placeholder of a note
    // without a file) over the selection, not the selection alone.
    {
        QListView *list = strip->listView();
        // The margins cut off the cell's border, so that mainly the page's own area is counted.
        const QRect tile =
            list->visualRect(list->model()->index(positionOf(day[1]), 0)).adjusted(20, 14, -14, -14);
        ASSERT_TRUE(tile.isValid());
        const QImage shown = list->viewport()->grab().toImage();
        const QColor selection = list->palette().color(QPalette::Highlight);
        // Counts the pixels that are not exactly the highlight colour. For an area of 60 by 90,
        // which is 5400 pixels, more than 1800 must differ; a cell filled with the selection alone
        // would give about none.
        int page = 0;
        for (int y = tile.top(); y <= tile.bottom(); ++y)
            for (int x = tile.left(); x <= tile.right(); ++x)
                page += shown.pixelColor(x, y) != selection ? 1 : 0;
        EXPECT_GT(page, tile.width() * tile.height() / 3);
    }

    // The first page dragged onto the third lands below it: 1, 2, 0.
    const int first = positionOf(day[0]);
    ASSERT_TRUE(drag(day[0], first + 2));
    EXPECT_EQ(storedDayOrder(), QList<qint64>({day[1], day[2], day[0]}));
    // The order alone would also hold with gaps or duplicates, so the places themselves must be
    // exactly 0, 1 and 2.
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT string_agg(\"index\"::text, ',' ORDER BY \"index\") FROM "
                                           "patient_event WHERE row_id IN (%1, %2, %3)")
                                .arg(day[0])
                                .arg(day[1])
                                .arg(day[2])),
              "0,1,2");
    // The lists show the new order at once.
    CORVAN_TRY_VERIFY(positionOf(day[1]) < positionOf(day[2]) && positionOf(day[2]) < positionOf(day[0]));

    // Up again, to the top of the day.
    ASSERT_TRUE(drag(day[0], positionOf(day[1])));
    // A page moved up lands above the row it is dropped on, while one moved down lands below it.
    // That brings back the first order here.
    EXPECT_EQ(storedDayOrder(), QList<qint64>({day[0], day[1], day[2]}));
}

TEST_F(ThumbnailStrip, aPressAndAMoveOnAPageStartsADragOfItsEvent)
{
    QListView *list = strip->listView();
    history->selectItemsWithRowIDs({day[1]}, false);
    const QPoint from = list->visualRect(list->model()->index(positionOf(day[1]), 0)).center();
    // The drag is looked for among the list's children below, so none may be there beforehand.
    ASSERT_TRUE(list->findChildren<QDrag *>().isEmpty());
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
    // The move goes three times the drag distance, well past the threshold below which Qt takes it
    // as part of a click. A move event names no button of its own; the left one is given as held,
    // without which no drag starts.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, 3 * QApplication::startDragDistance())),
                     list->viewport()->mapToGlobal(QPointF(from)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &move);
    const QList<QDrag *> drags = list->findChildren<QDrag *>();
    ASSERT_EQ(drags.size(), 1) << "no drag started";
    const QMimeData *data = drags.first()->mimeData();
    ASSERT_TRUE(data);
    const std::optional<QList<CorvanPatientEvent>> events = CorvanPatientEvent::unarchiveArray(
        data->data(EventGroupOutlineViewController::PatientEventArchivedArrayPboardType));
    // The archive must decode and hold just the selected page, so that first() is valid and its
    // row id can be compared.
    ASSERT_TRUE(events && events->size() == 1);
    EXPECT_EQ(events->first().rowID, day[1]);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, from);
}

// Other programs get the dragged pages as one PDF file, made only when a
// receiver asks for the file list: the strip's own reorder reads its own
// type and makes none. A second drag of the same chart gets "-1".
TEST_F(ThumbnailStrip, aDragOffersThePagesToOtherProgramsAsOnePdfMadeOnlyWhenAsked)
{
    // The PDF is named after the person, so the record needs a name; setting it again hands the
    // history the changed copy.
    person.nameFirst = QStringLiteral("Pat");
    person.nameLast = QStringLiteral("Strip");
    person.type = 0;
    history->setCurrentPerson(person, true);
    QListView *list = strip->listView();
    const auto startDrag = [&]() -> const QMimeData * {
        history->selectItemsWithRowIDs({day[0], day[1]}, false);
        // Drags of an earlier call are deleted so that just the new one is found. A QDrag owns its
        // mime data, so a pointer returned by the previous call is dead after this.
        qDeleteAll(list->findChildren<QDrag *>());
        const QPoint from = list->visualRect(list->model()->index(positionOf(day[1]), 0)).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, 3 * QApplication::startDragDistance())),
                         list->viewport()->mapToGlobal(QPointF(from)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(list->viewport(), &move);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, from);
        const QList<QDrag *> drags = list->findChildren<QDrag *>();
        return drags.size() == 1 ? drags.first()->mimeData() : nullptr;
    };

    // The cast gives null both when no drag started and when its data is of another type.
    const auto *data = qobject_cast<const PatientEventPagesMimeData *>(startDrag());
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasUrls());
    // Asking whether there are URLs and reading the strip's own type come before the
    // fileRequested() check, which shows that neither of them makes the file.
    EXPECT_FALSE(data->data(PatientEventThumbnailTableViewController::ThumbnailRowsPboardType).isEmpty());
    EXPECT_FALSE(data->fileRequested()) << "made before a receiver asked";

    // This call is the one that makes the PDF.
    const QList<QUrl> urls = data->urls();
    ASSERT_EQ(urls.size(), 1);
    ASSERT_TRUE(urls.first().isLocalFile());
    const QFileInfo file(urls.first().toLocalFile());
    const std::optional<QString> prefix = KRDataToString::fileNamePrefixStringForCorvanContact(person);
    ASSERT_TRUE(prefix && prefix->contains(QStringLiteral("Strip")));
    EXPECT_EQ(file.fileName(), *prefix + QStringLiteral(".pdf"));
    EXPECT_TRUE(file.absoluteFilePath().startsWith(CorvanTemporaryDirectory().toLocalFile() + '/'));
    QFile pdf(file.absoluteFilePath());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    // Asked again, the same file.
    EXPECT_EQ(data->urls(), urls);

    // From here data no longer points to a live object; the checks below use only the copies in
    // file and urls.
    const QMimeData *second = startDrag();
    ASSERT_TRUE(second);
    const QList<QUrl> again = second->urls();
    ASSERT_EQ(again.size(), 1);
    // A first file "A.pdf" is followed by "A-1.pdf". completeBaseName() cuts only the last suffix,
    // so dots within the name stay.
    EXPECT_EQ(QFileInfo(again.first().toLocalFile()).fileName(), file.completeBaseName() + "-1.pdf");
    // The first drag object is gone by now, but its file has to stay, as a receiver may still be
    // reading it.
    EXPECT_TRUE(QFileInfo::exists(file.absoluteFilePath())) << "the first drag's file went";
}

TEST_F(ThumbnailStrip, theDragShowsTheFirstPageBadgedWithTheCountAndTheKeysActOnTheStripsChoice)
{
    // One page: its picture fitted into the page's place in the cell.
    QListView *list = strip->listView();
    // The page's place is the cell less 26 in width and 20 in height: a cell of 120 by 160 leaves
    // 94 by 140. The picture may not exceed either side and must fill at least one, so it is
    // scaled up to the limit without being cropped.
    const QRect cell = list->visualRect(list->model()->index(positionOf(day[0]), 0));
    const PatientEventRowList one {history->arrangedRows()[positionOf(day[0])]};
    const QImage single = strip->dragImageForRows(one);
    ASSERT_FALSE(single.isNull());
    EXPECT_LE(single.width(), cell.width() - 26);
    EXPECT_LE(single.height(), cell.height() - 20);
    EXPECT_TRUE(single.width() == cell.width() - 26 || single.height() == cell.height() - 20);
    // Two pages: the same picture with the count's badge around it.
    const QImage two = strip->dragImageForRows({one.first(), history->arrangedRows()[positionOf(day[1])]});
    EXPECT_GT(two.width(), single.width());
    EXPECT_GT(two.height(), single.height());

    // Delete in the strip moves the page chosen there to the trash, once
    // the user agrees.
    MediaPermissions::Rights trashing;
    trashing.trashPatientHistory = true;
    // The host has to live until the key press below is handled, so it stays in scope to the end
    // of the test.
    MediaTestHost rights {trashing};
    // The answer is queued first, because the key press asks for consent before it returns.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    const QModelIndex chosen = list->model()->index(positionOf(day[1]), 0);
    list->setFocus();
    list->selectionModel()->setCurrentIndex(chosen, QItemSelectionModel::ClearAndSelect);
    // Here the choice is made in the strip and the history must follow, the other direction from
    // the first test. The deletion then acts on this shared selection.
    ASSERT_EQ(history->selectedRowIDs(), QList<qint64> {day[1]});
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT trash FROM patient_event WHERE row_id = %1").arg(day[1])),
              "t");
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Send To Trash"));
}

TEST_F(ThumbnailStrip, refusesDropsAcrossDaysOntoRowsPastTheEndWithTwoRowsOrOfALonePage)
{
    // The attempts run one after another on the same rows. This works because a refusal changes
    // nothing, so one comparison after the loop covers them all.
    const QString before = places();
    struct Refusal
    {
        const char *what;
        std::function<bool()> attempt;
    };
    // With four rows this is 4, one past the last valid position of 3.
    const int last = int(history->arrangedRows().size());
    const QList<Refusal> refusals {
        {"to the other day", [&] { return drag(day[2], positionOf(lone)); }},
        {"the lone page", [&] { return drag(lone, positionOf(day[0])); }},
        {"past the last row", [&] { return drag(day[0], last); }},
        {"onto its own place", [&] { return drag(day[1], positionOf(day[1])); }},
        {"onto a row",
         [&] {
             history->selectItemsWithRowIDs({day[0]}, false);
             int row = positionOf(day[2]);
             // The second argument true stands for a drop onto a row; drag() passes false, for a
             // drop between rows.
             return strip->validateReorderDrop(row, true);
         }},
        {"with two rows selected",
         [&] {
             history->selectItemsWithRowIDs({day[0], day[1]}, false);
             int row = positionOf(day[2]);
             // Acceptance is tried even though validation refuses, so the expectation holds only
             // if both say no.
             return strip->validateReorderDrop(row, false) || strip->acceptReorderDrop(row);
         }},
    };
    for (const Refusal &refusal : refusals)
        EXPECT_FALSE(refusal.attempt()) << refusal.what;
    EXPECT_EQ(places(), before);
}

TEST_F(ThumbnailStrip, aFailedReorderIsUndoneWholeAndInsideAnOpenTransactionOnlyToItsSavepoint)
{
    const QString before = places();
    // The last row of the new order cannot be written.
    ASSERT_TRUE(other->exec(
        QStringLiteral("CREATE OR REPLACE FUNCTION refuse_strip_row() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN RAISE EXCEPTION 'refused'; END $$; "
                       "CREATE TRIGGER refused_strip BEFORE UPDATE ON patient_event FOR EACH ROW "
                       "WHEN (OLD.row_id = %1) EXECUTE FUNCTION refuse_strip_row()")
            .arg(day[0])));
    // Dropping two rows down asks for the order 1, 2, 0, which makes the blocked page the last.
    // The other two can be written, so unchanged places show that their new numbers were taken
    // back.
    const int first = positionOf(day[0]);
    EXPECT_FALSE(drag(day[0], first + 2));
    EXPECT_EQ(places(), before);

    // Inside an editor's transaction: the drop fails alone, the editor's
    // own work stands and commits.
    CorvanQueries *queries = source().queriesInstance();
    {
        QDTransactionScope outer(*queries);
        // The scope must have opened the transaction itself; otherwise the drop below would not be
        // nested in the one this test commits.
        ASSERT_TRUE(outer.ownsTransaction());
        ASSERT_TRUE(queries->executeCommandSQL(
            QStringLiteral("UPDATE person SET name_first = 'Edited' WHERE row_id = %1").arg(*person.rowID)));
        // In PostgreSQL a failed statement blocks its whole transaction until a rollback. Only
        // going back to a savepoint lets the edit of the person survive to the commit.
        EXPECT_FALSE(drag(day[0], first + 2));
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(
        other->scalar(QStringLiteral("SELECT name_first FROM person WHERE row_id = %1").arg(*person.rowID)),
        "Edited");
    EXPECT_EQ(places(), before);
    // The trigger would also refuse the good reorder below, which has to renumber the same page.
    ASSERT_TRUE(other->exec("DROP TRIGGER refused_strip ON patient_event"));

    // A good reorder inside it is written when the editor commits.
    {
        QDTransactionScope outer(*queries);
        ASSERT_TRUE(drag(day[2], positionOf(day[0])));
        // The reorder has succeeded, but other reads from outside the open transaction and still
        // sees the old places until the commit.
        EXPECT_EQ(places(), before);
        EXPECT_TRUE(outer.commit());
    }
    // The last page was dropped on the first, so 0, 1, 2 has become 2, 0, 1.
    EXPECT_EQ(storedDayOrder(), QList<qint64>({day[2], day[0], day[1]}));
}

TEST_F(ThumbnailStrip, passesOnlyPdfAndRecordingFilesToTheImportPanel)
{
    QTemporaryDir folder;
    // Makes a one-byte file in the temporary folder and returns its URL. The content is no real
    // PDF or sound, so the strip can only be choosing by name.
    const auto write = [&](const QString &name) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return QUrl::fromLocalFile(file.fileName());
    };
    QMimeData mixed;
    // The capital suffix must be accepted, and the text file and the folder left out, with the
    // rest in the order dropped.
    mixed.setUrls(
        {write("scan.PDF"), write("memo.txt"), write("visit.wav"), QUrl::fromLocalFile(folder.path())});
    EXPECT_EQ(strip->patientEventFilePathsInDrop(&mixed),
              QStringList({folder.filePath("scan.PDF"), folder.filePath("visit.wav")}));
    QMimeData text;
    text.setUrls({write("notes.txt")});
    EXPECT_TRUE(strip->patientEventFilePathsInDrop(&text).isEmpty());
    // With nothing to import, the drop itself is refused too.
    EXPECT_FALSE(strip->acceptFileDrop(&text));

    // Without the right to the history nothing is taken.
    {
        // The host is in force only within this block. The same files gave two paths above, so the
        // empty result comes from the missing right.
        struct NoHistoryAccess : InstalledHost<ChartHost>
        {
            bool mayOpenHistoryEntries() const override { return false; }
        } refused;
        EXPECT_TRUE(strip->patientEventFilePathsInDrop(&mixed).isEmpty());
    }

    // The recording alone opens the import panel for the history's chart.
    QMimeData recording;
    recording.setUrls({write("dictation.wav")});
    // The panel is one shared instance that outlives this test, so it has to be closed and empty
    // again at the end.
    auto *panel = KRWindowController::sharedInstance<PatientEventImportPanelController>();
    ASSERT_TRUE(strip->acceptFileDrop(&recording));
    EXPECT_EQ(panel->currentPerson()->rowID, person.rowID);
    EXPECT_EQ(panel->itemArray().size(), 1);
    // The metadata panel may not exist, hence the check; when it does, it is closed before the
    // import panel it belongs to.
    if (panel->metadataPanel())
        panel->metadataPanel()->closeWithCode(0);
    panel->closeWithCode(0);
    // Closing must drop the imported items, or the next user of the shared panel would find them.
    EXPECT_TRUE(panel->itemArray().isEmpty());
}

} // namespace
