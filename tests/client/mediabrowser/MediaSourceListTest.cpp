// The media source list on the test server: its tree follows another
// workstation's groupings and links, keeping what was open and chosen, and
// the filter it generates picks the rows an SQL count of the same rows gives.
// What the user changes through it (groupings added, renamed, deleted;
// files renamed and taken out; media and files dropped) is written guarded
// against another workstation's changes, all of a deletion or nothing.

#include "CountingBeeper.h"
#include "MediaBrowserTestSupport.h"
#include "Screenshots.h"
#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"
#include "mediabrowser/MediaBrowserHost.h"
#include "mediabrowser/MediaGroupOutlineViewController.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/NodeInfo.h"
#include "results/CorvanPatientMediaBrowserViewDataResult.h"
#include "results/CorvanPatientMediaOutlineViewDataResult.h"
#include "uilists/KROutlineView.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The import panels and names window as the list asks the program for them.
struct RecordingBrowserHost : InstalledHost<MediaBrowserHost>
{
    // Keeps the request and answers true, as a program that opened its panel would. The drop test
    // reads the kept requests back to see what the list handed over.
    bool openHistoryImportPanel(const CopyRequest &request) override
    {
        history << request;
        return true;
    }
    bool openMediaImportPanel(const CopyRequest &request) override
    {
        media << request;
        return true;
    }
    // Kept in a list apart from the media requests, so a test can tell which panel was asked: the
    // sum of both sizes shows that one request came, and the last entry of the expected list shows
    // what it carried.
    QList<CopyRequest> history;
    QList<CopyRequest> media;
};

// Holds one source list per test and plays two workstations: the list under test writes for this
// one, while exec() and link() write as the other. The checks then read the tables directly, so a
// wrong title in the tree and a wrong row in the database show up separately.
class MediaSourceList : public MediaBrowserTest
{
protected:
    // The list is deleted before the base fixture tears down, so it does not outlive what the base
    // set up. If a test stops before it makes a list, the pointer is still null and the delete
    // does nothing.
    void TearDown() override
    {
        delete list;
        MediaBrowserTest::TearDown();
    }

    // Runs the statement through the other workstation's connection, so the list has to learn of
    // the change from outside. A failure is recorded with its SQL, but the test goes on.
    void exec(const QString &sql)
    {
        QString error;
        EXPECT_TRUE(other->exec(sql, &error)) << qPrintable(error) << qPrintable(sql);
    }

    // The chart's media entry of the media item.
    qint32 entryOf(qint32 metablobID)
    {
        // importMedia() gives the media item's ID, while links, drops and file rows go by the
        // chart entry's ID. This turns the first into the second.
        return scalar(
                   QStringLiteral("SELECT row_id FROM patient_media WHERE metablob_id = %1").arg(metablobID))
            .toInt();
    }

    // Takes the entry's ID, not the media item's, so callers pass entryOf(...). The row is written
    // as the other workstation.
    void link(qint32 entry, qint32 grouping)
    {
        exec(QStringLiteral(
                 "INSERT INTO patient_media_grouping (patient_media_id, grouping_id) VALUES (%1, %2)")
                 .arg(entry)
                 .arg(grouping));
    }

    // How many of the browser's rows of the chart the list's filter lets
    // through.
    int filtered(const CorvanPerson &person)
    {
        // The predicate is built from what is selected at this moment, so the selection must be
        // made before the call. It is then applied in memory to rows freshly read for the chart,
        // and the result can be held against an SQL count of the same rows.
        const Predicate predicate = list->generatedPatientMediaViewPredicate();
        const auto rows = source()
                              .queriesInstance()
                              ->typedPatientMediaBrowserViewDataWithPersonRowID(person.rowID)
                              .execute();
        int count = 0;
        if (rows)
            for (const auto &row : *rows)
                count += predicate.evaluateWithObject(*row) ? 1 : 0;
        return count;
    }

    // Only the direct children, in the order the tree shows them, so a comparison checks the order
    // as well as the names. The node must not be null.
    QStringList titlesUnder(QStandardItem *node) const
    {
        QStringList titles;
        for (int row = 0; row < node->rowCount(); ++row)
            titles << node->child(row)->text();
        return titles;
    }

    // The list on the chart, its tree built.
    void showList(const std::optional<CorvanPerson> &person, std::optional<qint32> waitForGrouping)
    {
        // The pointer is overwritten here, so a test that calls this twice deletes the first list
        // itself. The view is shown because a title editor inside it can only be visible while the
        // widgets around it are.
        list = create<MediaGroupOutlineViewController>();
        list->view()->resize(260, 520);
        list->view()->show();
        list->setCurrentPerson(person);
        // The tree is filled some time after the chart is set, so the wait ends when the named
        // grouping has its row. With no grouping given, the call returns at once and the tree may
        // still be unbuilt.
        if (waitForGrouping)
            EXPECT_EVENTUALLY(list->groupingNodeWithRowID(*waitForGrouping) != nullptr);
    }

    // The file row of the entry under the grouping.
    QStandardItem *fileNode(qint32 grouping, qint32 entry) const
    {
        // An entry can be filed under several groupings and then has a row in each, so both IDs
        // are needed. The row found lives only until the next rebuild; callers look it up again
        // after each wait instead of keeping it.
        const QList<QStandardItem *> nodes = list->fileNodesWithGroupingRowID(grouping, entry);
        return nodes.isEmpty() ? nullptr : nodes.first();
    }

    // Goes through the model with the edit role, as a title editor does when it commits. The
    // result tells whether the list took the name.
    bool rename(QStandardItem *node, const QString &name)
    {
        return list->model()->setData(list->model()->indexFromItem(node), name, Qt::EditRole);
    }

    QString linksOf(qint32 grouping)
    {
        // The IDs are ordered as numbers, so entries 9 and 10 read "9,10", where an order by text
        // would put 10 first. A grouping without links aggregates to NULL, which the tests compare
        // with an empty string.
        return scalar(QStringLiteral("SELECT string_agg(patient_media_id::text, ',' ORDER BY "
                                     "patient_media_id) FROM patient_media_grouping WHERE grouping_id = %1")
                          .arg(grouping));
    }

    // Owned by the fixture as a raw pointer: made by showList() or by the test, deleted in
    // TearDown().
    MediaGroupOutlineViewController *list = nullptr;
};

// A title emptied in its editor is not taken: Return leaves the editor
// open, without a beep, for the person to type on; a name then ends it.
TEST_F(MediaSourceList, anEmptiedTitleKeepsItsEditorOpen)
{
    CountingBeeper beeper;
    const CorvanPerson ann = storePerson("Ann", "Empties");
    const qint32 xrays = storeGrouping(QStringLiteral("X-Rays"), std::nullopt);
    showList(ann, xrays);
    list->addLocalGrouping();
    // The grouping is stored before addLocalGrouping() returns, and nothing else adds one in
    // between, so the highest row ID is the new one's.
    const qint32 fresh = qint32(number(QStringLiteral("SELECT max(row_id) FROM \"grouping\"")));
    EXPECT_EVENTUALLY(list->groupingNodeWithRowID(fresh) != nullptr);
    // Item views make their editors children of the viewport, hence the search there. The guarded
    // pointer turns null when the editor is destroyed, so the check below can ask whether it still
    // exists without touching freed memory.
    QPointer<QLineEdit> editor = list->outlineView()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt gets rid of a closed item editor with deleteLater(), and processEvents() alone does not
    // carry out such a deletion here. Sent by hand, it would destroy a closed editor now and turn
    // the guarded pointer null; otherwise a closed editor could pass for an open one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_TRUE(editor) << "the editor was closed";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(beeper.beeps(), 0);
    // The empty title must not have reached the table either: the name is still the one the
    // grouping was made with.
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM \"grouping\" WHERE row_id = %1").arg(fresh)),
              QStringLiteral("New Group"));
    // Typed into the same editor, which is still empty, so the stored name is exactly "Lab" with
    // nothing left of the old title.
    QTest::keyClicks(editor, QStringLiteral("Lab"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EVENTUALLY_EQ(scalar(QStringLiteral("SELECT name FROM \"grouping\" WHERE row_id = %1").arg(fresh)),
                         QStringLiteral("Lab"));
}

TEST_F(MediaSourceList, addsAndRenamesGuardedAgainstAnotherWorkstation)
{
    CountingBeeper beeper;
    const CorvanPerson ann = storePerson("Ann", "Renames");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(20, 20)));
    const qint32 xrays = storeGrouping(QStringLiteral("X-Rays"), std::nullopt);
    link(entryOf(photo), xrays);

    // Without a chart a local grouping is not made; a shared one is.
    const QString groupings = QStringLiteral("SELECT count(*) FROM \"grouping\"");
    showList(std::nullopt, std::nullopt);
    // Counted before the call, so the check holds whatever groupings the database already has.
    const long long before = number(groupings);
    list->addLocalGrouping();
    EXPECT_EQ(number(groupings), before);
    // showList() makes a new list and overwrites the pointer, so the one without a chart has to go
    // first.
    delete list;
    showList(ann, xrays);
    // The next rebuild selects the grouping made here and opens its title
    // for typing.
    list->addLocalGrouping();
    const qint32 fresh = qint32(number(QStringLiteral("SELECT max(row_id) FROM \"grouping\"")));
    EXPECT_EVENTUALLY(list->groupingNodeWithRowID(fresh) != nullptr);
    // Exactly one row is selected, and it is the new one; an earlier selection left in place would
    // make the lists differ.
    EXPECT_EQ(list->selectedNodes(), QList<QStandardItem *>({list->groupingNodeWithRowID(fresh)}));
    const auto *editor = list->outlineView()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("New Group"));
    list->addSystemGrouping();
    // A shared grouping has no patient, which the query writes as "-". If Ann's row ID were 5, the
    // text would read "New Group:5,New Group:-". Counting from after X-Rays leaves out older
    // groupings but would still show one left behind by the attempt without a chart.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(name || ':' || coalesce(patient_id::text, '-'), ',' "
                                    "ORDER BY row_id) FROM \"grouping\" WHERE row_id > %1")
                         .arg(xrays)),
              QStringLiteral("New Group:%1,New Group:-").arg(*ann.rowID));

    // Renames: the stored name changes; blanks, a non-text value or a
    // grouping renamed meanwhile elsewhere beep and show the stored title.
    QStandardItem *node = list->groupingNodeWithRowID(xrays);
    // Spaces and tabs around the name are cut off before it is stored, so this becomes "Scans".
    EXPECT_TRUE(rename(node, QStringLiteral("  Scans \t")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM \"grouping\" WHERE row_id = %1").arg(xrays)), "Scans");
    EXPECT_EVENTUALLY_EQ(list->groupingNodeWithRowID(xrays)->text(), QStringLiteral("Scans"));
    // The rebuild after the rename replaces the rows, so the node has to be looked up again. The
    // loop below can keep using it because it does not wait for the list to catch up between its
    // cases.
    node = list->groupingNodeWithRowID(xrays);
    EXPECT_EQ(beeper.beeps(), 0);
    const struct
    {
        const char *what;
        QVariant value;
        const char *stale; // another workstation's statement first
        // What the table must hold after the refusal. The case with another workstation's
        // statement comes last because it changes this name for whatever follows, and the wait
        // after the loop counts on "Theirs".
        const char *stored;
    } refused[] = {
        {"blanks", QStringLiteral("   "), nullptr, "Scans"},
        {"not text", QVariant(42), nullptr, "Scans"},
        {"renamed elsewhere", QStringLiteral("Mine"),
         "UPDATE \"grouping\" SET name = 'Theirs' WHERE row_id = %1", "Theirs"},
    };
    for (const auto &each : refused) {
        // The statement runs without a wait after it, so the list still believes the name is
        // "Scans". Traced through: the table turns to "Theirs", the list tries to write "Mine",
        // the write is refused with one beep, the table keeps "Theirs" and the row keeps "Scans"
        // until the next rebuild.
        if (each.stale)
            exec(QString::fromLatin1(each.stale).arg(xrays));
        // Taken anew in each case, so exactly one beep is asked of each refusal, not merely some
        // beep during the loop.
        const int beeps = beeper.beeps();
        EXPECT_FALSE(list->model()->setData(list->model()->indexFromItem(node), each.value, Qt::EditRole))
            << each.what;
        EXPECT_EQ(beeper.beeps(), beeps + 1) << each.what;
        EXPECT_EQ(node->text(), QStringLiteral("Scans")) << each.what << ": the title as the list read it";
        EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM \"grouping\" WHERE row_id = %1").arg(xrays)),
                  QString::fromLatin1(each.stored))
            << each.what;
    }

    // A file row renames its media item's file.
    EXPECT_EVENTUALLY(fileNode(xrays, entryOf(photo)) != nullptr
                      && list->groupingNodeWithRowID(xrays)->text() == QStringLiteral("Theirs"));
    // The leading blank is cut off here as well, so the stored file name is "lateral.png".
    EXPECT_TRUE(rename(fileNode(xrays, entryOf(photo)), QStringLiteral(" lateral.png")));
    // The name is kept neither with the chart entry nor with the media item but with the blob that
    // the item points to, so the query goes through both tables.
    const QString fileName = QStringLiteral("SELECT b.file_name FROM metablob m JOIN blob b ON b.row_id = "
                                            "m.file_data_blob_id WHERE m.row_id = %1");
    EXPECT_EVENTUALLY_EQ(scalar(fileName.arg(photo)), QStringLiteral("lateral.png"));
    EXPECT_EVENTUALLY(fileNode(xrays, entryOf(photo))
                      && fileNode(xrays, entryOf(photo))->text() == QStringLiteral("lateral.png"));
}

TEST_F(MediaSourceList, aFileRowShowsItsItemsOwnPictureOnceItArrives)
{
    const CorvanPerson ann = storePerson("Ann", "Thumbnails");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(40, 40)));
    const qint32 note = importMedia(ann, "note.txt", QByteArray("a note"));
    const qint32 xrays = storeGrouping(QStringLiteral("X-Rays"), std::nullopt);
    link(entryOf(photo), xrays);
    link(entryOf(note), xrays);
    showList(ann, xrays);
    list->outlineView()->expand(list->model()->indexFromItem(list->groupingNodeWithRowID(xrays)));
    // Looked up afresh at each try, since a rebuild may replace the row while the picture is on
    // its way. The null check has to come first because the row may not be there yet.
    EXPECT_EVENTUALLY(fileNode(xrays, entryOf(photo)) != nullptr
                      && list->nodeInfoForItem(fileNode(xrays, entryOf(photo)))->hasThumbnail());
    // The picture's own quarters, not a file type's icon.
    const QImage shown = fileNode(xrays, entryOf(photo))->icon().pixmap(32, 32).toImage();
    ASSERT_FALSE(shown.isNull());
    // The points lie in the middle of the top left and bottom right quarters, away from edges and
    // seams where scaling mixes colours. In a picture of 32 by 32 they are (8, 8) and (24, 24).
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 4, shown.height() / 4)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(3 * shown.width() / 4, 3 * shown.height() / 4)), QColor(Qt::yellow));
    // A file without a picture keeps its type's icon, drawn without a tile.
    QStandardItem *text = fileNode(xrays, entryOf(note));
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(list->nodeInfoForItem(text)->hasThumbnail());
    EXPECT_FALSE(text->icon().isNull());
    Screenshots::saveLightAndDark(list->view(), "media_source_list_thumbnails");

    // Filed in a second grouping on another workstation: the rebuilt rows,
    // old and new, show the picture as they appear.
    const qint32 scans = storeGrouping(QStringLiteral("Scans"), std::nullopt);
    link(entryOf(photo), scans);
    EXPECT_EVENTUALLY(fileNode(scans, entryOf(photo)) != nullptr);
    // The checks in this loop do not wait: once the new row exists, both rows must already have
    // the picture. A list that fetched it again after each rebuild, showing the plain icon
    // meanwhile, would fail here.
    for (qint32 grouping : {xrays, scans}) {
        QStandardItem *row = fileNode(grouping, entryOf(photo));
        ASSERT_NE(row, nullptr) << grouping;
        EXPECT_TRUE(list->nodeInfoForItem(row)->hasThumbnail()) << grouping;
        const QImage again = row->icon().pixmap(32, 32).toImage();
        EXPECT_EQ(QColor(again.pixel(again.width() / 4, again.height() / 4)), QColor(Qt::red)) << grouping;
    }
}

TEST_F(MediaSourceList, deletesFilesLinksThenGroupingsAllOrNothing)
{
    CountingBeeper beeper;
    const CorvanPerson ann = storePerson("Ann", "Deletes");
    const CorvanPerson bob = storePerson("Bob", "Elsewhere");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(20, 20)));
    const qint32 scan = importMedia(ann, "scan.png", png(quarters(16, 16)));
    const qint32 bobs = importMedia(bob, "bob.png", png(quarters(8, 8)));
    const qint32 xrays = storeGrouping(QStringLiteral("X-Rays"), std::nullopt);
    const qint32 letters = storeGrouping(QStringLiteral("Letters"), ann.rowID);
    link(entryOf(photo), xrays);
    link(entryOf(bobs), xrays);
    link(entryOf(photo), letters);
    link(entryOf(scan), letters);
    showList(ann, letters);
    EXPECT_EVENTUALLY(fileNode(letters, entryOf(scan)) != nullptr);
    // Covers the entries and the number of media items but not the links, so it must stay the same
    // even through the deletion that succeeds at the end.
    const QString entries =
        digest({"patient_media"}) + scalar(QStringLiteral("SELECT count(*) FROM metablob"));
    // Adds the groupings to the media state, so the refused and cancelled attempts can be shown to
    // have changed nothing at all.
    const QString state = mediaState() + digest({"grouping"});

    // Not a superuser, or nothing deletable: a beep, no question.
    media.granted.superuser = false;
    list->selectNodes({list->groupingNodeWithRowID(letters)});
    EXPECT_FALSE(list->deleteSelectedNodes());
    // Given back before the next attempt, so that the trash row is refused for what it is and not
    // for the missing right.
    media.granted.superuser = true;
    list->selectNodes({list->trashNode()});
    EXPECT_FALSE(list->deleteSelectedNodes());
    EXPECT_EQ(beeper.beeps(), 2);
    // A smart search alone asks, then deletes nothing.
    list->selectNodes({list->imageFilesNode()});
    // Answers are queued before the call because the question is asked inside it. The second
    // button confirms the deletion and the first one cancels, so here the person agrees and still
    // nothing is deleted.
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1);
    EXPECT_FALSE(list->deleteSelectedNodes());
    // Cancelled: nothing.
    list->selectNodes({fileNode(letters, entryOf(scan)), list->groupingNodeWithRowID(xrays)});
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(list->deleteSelectedNodes());
    // A file row and a shared grouping are selected together, and the question is titled for the
    // grouping, whose loss reaches beyond this chart.
    EXPECT_EQ(alerts->alerts().last().messageText, QStringLiteral("System Group Deletion"));
    EXPECT_EQ(mediaState() + digest({"grouping"}), state);

    // The file's link is gone meanwhile (another workstation): its delete
    // fails, and the grouping stays with every link it had.
    exec(QStringLiteral("DELETE FROM patient_media_grouping WHERE patient_media_id = %1 AND grouping_id = %2")
             .arg(entryOf(scan))
             .arg(letters));
    // Taken after the other workstation's deletion, so the comparison below shows only what this
    // list's failed attempt did.
    const QString afterOther = mediaState() + digest({"grouping"});
    // The test needs the outdated row: had the list already rebuilt, there would be no file row to
    // select and the failing deletion could not be tried.
    ASSERT_NE(fileNode(letters, entryOf(scan)), nullptr) << "the list has not yet heard of it";
    list->selectNodes({fileNode(letters, entryOf(scan)), list->groupingNodeWithRowID(xrays)});
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1);
    // Two answers for two alerts, used in the order queued: the first confirms the deletion, the
    // second closes the error message that follows it.
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(list->deleteSelectedNodes());
    EXPECT_EQ(alerts->alerts().last().messageText, QStringLiteral("Execution Error"));
    // X-Rays could have been deleted by itself, since only the file's link was missing. That it is
    // still there with its links shows that one failed part holds back the whole deletion.
    EXPECT_EQ(mediaState() + digest({"grouping"}), afterOther);

    // A file row and a shared grouping: the file leaves its grouping, the
    // grouping goes with the links of every chart; the media stay.
    EXPECT_EVENTUALLY(fileNode(letters, entryOf(scan)) == nullptr);
    list->selectNodes({fileNode(letters, entryOf(photo)), list->groupingNodeWithRowID(xrays)});
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1);
    EXPECT_TRUE(list->deleteSelectedNodes());
    // Letters began with the photo and the scan. The other workstation took out the scan's link
    // and this deletion takes the photo's, so none is left.
    EXPECT_EQ(linksOf(letters), QString());
    EXPECT_EQ(
        number(
            QStringLiteral("SELECT count(*) FROM patient_media_grouping WHERE grouping_id = %1").arg(xrays)),
        0);
    // Of the two, only Letters remains: selecting a file row removes that file's link and leaves
    // its grouping alone.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM \"grouping\" WHERE row_id IN (%1, %2)")
                         .arg(xrays)
                         .arg(letters)),
              1);
    EXPECT_EQ(digest({"patient_media"}) + scalar(QStringLiteral("SELECT count(*) FROM metablob")), entries);
    EXPECT_EVENTUALLY(list->groupingNodeWithRowID(xrays) == nullptr);
}

TEST_F(MediaSourceList, dropsLinkWhatIsMissingAndHandCopiesToTheImportPanels)
{
    RecordingBrowserHost panels;
    const CorvanPerson ann = storePerson("Ann", "Drops");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(20, 20)));
    const qint32 scan = importMedia(ann, "scan.png", png(quarters(16, 16)));
    const qint32 xrays = storeGrouping(QStringLiteral("X-Rays"), std::nullopt);
    link(entryOf(photo), xrays);
    showList(ann, xrays);

    // The chart's two entries as a media browser of this program drags them.
    auto *browser = create<MetablobBrowserViewController>();
    QDResultList rows;
    if (const auto all =
            source().queriesInstance()->typedPatientMediaBrowserViewDataWithPersonRowID(ann.rowID).execute())
        for (const auto &row : *all)
            rows << std::const_pointer_cast<CorvanPatientMediaBrowserViewDataResult>(row);
    browser->setQueryDesignerResultsArray(rows);
    std::unique_ptr<QMimeData> own(
        MetablobBrowserViewController::mimeDataForItems(browser->arrangedMetablobDataObjects()));
    const QString type = MetablobBrowserViewController::PatientMediaArchivedArrayPboardType;
    ASSERT_TRUE(own->hasFormat(type));
    // The same records claimed by data from elsewhere.
    QMimeData foreign;
    // The same bytes under the same type in a plain object, so the two differ only in where they
    // come from. The refusals below show that neither the format nor the content is enough for the
    // list to take them.
    foreign.setData(type, own->data(type));

    QStandardItem *grouping = list->groupingNodeWithRowID(xrays);
    EXPECT_FALSE(list->canDropMimeData(own.get(), list->grouplessFilesNode())) << "not a drop target";
    EXPECT_FALSE(list->dropMimeData(&foreign, grouping));
    EXPECT_EQ(linksOf(xrays), QString::number(entryOf(photo)));
    // Linked already is left; only the other entry gets its link.
    EXPECT_TRUE(list->dropMimeData(own.get(), grouping));
    // linksOf() orders by number, so the expected IDs are sorted too; the test does not rely on
    // the order in which entries got theirs.
    QList<qint32> both = {entryOf(photo), entryOf(scan)};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(linksOf(xrays), QStringLiteral("%1,%2").arg(both.at(0)).arg(both.at(1)));
    // A second drop adds nothing and is still reported as taken: having no link left to make is
    // not a failure.
    EXPECT_TRUE(list->dropMimeData(own.get(), grouping));
    EXPECT_EQ(linksOf(xrays), QStringLiteral("%1,%2").arg(both.at(0)).arg(both.at(1)));

    // Files onto a grouping are imported into the chart and filed there.
    const QString path = writeFile(QStringLiteral("dropped.png"), png(quarters(6, 6)));
    ASSERT_FALSE(path.isEmpty());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(path)});
    EXPECT_TRUE(list->dropMimeData(&files, grouping));
    // (the rebuilds that follow replace the rows)
    grouping = nullptr;
    // The photo and the scan are linked already and the dropped file makes three. Joining the
    // entries and asking for Ann's makes sure the new one was filed in her chart, not just linked
    // to the grouping.
    EXPECT_EVENTUALLY_EQ(
        number(QStringLiteral("SELECT count(*) FROM patient_media_grouping l JOIN patient_media "
                              "pm ON pm.row_id = l.patient_media_id WHERE l.grouping_id = %1 AND "
                              "pm.patient_id = %2")
                   .arg(xrays)
                   .arg(*ann.rowID)),
        3LL);

    // The copy targets hand records or files to the import panels: the
    // history's and the media's, the office chart's proposed for its own.
    const struct
    {
        // Rows of the tree, valid only until the next rebuild, so this table is filled after the
        // wait above has seen the import finished.
        QStandardItem *target;
        const QMimeData *data;
        bool history;
        // The chart proposed in the panel. Records dragged from a browser propose none, files
        // dropped on the history target propose the chart the list shows, and the office target
        // proposes its own chart for either kind of data.
        std::optional<qint32> person;
        const char *message;
    } copies[] = {
        {list->fileCopyToPatientHistoryNode(), own.get(), true, std::nullopt,
         "Select target chart for Patient History import"},
        {list->fileCopyToPatientMediaNode(), own.get(), false, std::nullopt,
         "Select target chart for Media import"},
        {list->fileCopyToOfficeMediaNode(), own.get(), false, 1, "Select target chart for Media import"},
        {list->fileCopyToPatientHistoryNode(), &files, true, ann.rowID,
         "Select target chart for Patient History import"},
        {list->fileCopyToOfficeMediaNode(), &files, false, 1, "Select target chart for Media import"},
    };
    for (const auto &copy : copies) {
        const qsizetype count = panels.history.size() + panels.media.size();
        EXPECT_TRUE(list->dropMimeData(copy.data, copy.target)) << copy.message;
        // Exactly one of the two panels is asked per drop. The test stops here if none was, since
        // the last entry read next would then be an older request or not exist at all.
        ASSERT_EQ(panels.history.size() + panels.media.size(), count + 1);
        const MediaBrowserHost::CopyRequest &request =
            copy.history ? panels.history.last() : panels.media.last();
        EXPECT_EQ(request.message, QString::fromLatin1(copy.message));
        EXPECT_EQ(request.person ? request.person->rowID : std::nullopt, copy.person) << copy.message;
        // A request carries either records or paths, not both: the browser's data gives two
        // records and no path, the dropped file no record and one path.
        EXPECT_EQ(request.patientMedia.size(), copy.data == own.get() ? 2 : 0);
        EXPECT_EQ(request.filePaths, copy.data == own.get() ? QStringList() : QStringList({path}));
    }
    EXPECT_FALSE(list->dropMimeData(&foreign, list->fileCopyToPatientMediaNode()));

    // Without a chart nothing is taken (the rows built stay until the next
    // rebuild).
    list->setCurrentPerson(std::nullopt);
    // The old row must still be there, so that the refusal after it comes from the missing chart
    // and not from a missing target.
    ASSERT_NE(list->groupingNodeWithRowID(xrays), nullptr);
    EXPECT_FALSE(list->canDropMimeData(&files, list->groupingNodeWithRowID(xrays)));
}

TEST_F(MediaSourceList, followsAnotherWorkstationAndFiltersAsSQLCounts)
{
    const CorvanPerson ann = storePerson("Ann", "Sources");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(20, 20)));
    const qint32 scan = importMedia(ann, "scan.pdf", onePagePdf());
    const qint32 note = importMedia(ann, "note.txt", QByteArray("a note"));
    const qint32 gone = importMedia(ann, "gone.png", png(quarters(10, 10)));
    const qint32 blank = importMedia(ann, "blank.png", png(quarters(12, 12)));
    const qint32 xrays = storeGrouping(QStringLiteral("X-Rays"), std::nullopt);
    const qint32 letters = storeGrouping(QStringLiteral("Letters"), ann.rowID);
    link(entryOf(photo), xrays);
    link(entryOf(gone), xrays);
    link(entryOf(blank), xrays);
    trash(gone);

    list = create<MediaGroupOutlineViewController>();
    list->view()->resize(260, 520);
    list->setCurrentPerson(ann);
    EXPECT_EVENTUALLY(list->groupingNodeWithRowID(xrays) != nullptr);
    QStandardItem *xraysNode = list->groupingNodeWithRowID(xrays);
    // Three entries are linked to X-Rays, but "gone.png" is in the trash and gets no row.
    EXPECT_EQ(titlesUnder(xraysNode), QStringList({"photo.png", "blank.png"}))
        << "only entries not in the trash";
    QStandardItem *lettersNode = list->groupingNodeWithRowID(letters);
    ASSERT_NE(lettersNode, nullptr);
    // The grouping's patient decides its place: Letters was stored with Ann's row ID and stands
    // among the local ones, X-Rays without a patient among the shared ones.
    EXPECT_EQ(lettersNode->parent(), list->localGroupsNode());
    EXPECT_EQ(xraysNode->parent(), list->systemGroupsNode());

    // What each choice lets through is what SQL counts of the same rows.
    const QString entries =
        QStringLiteral("FROM patient_media pm JOIN metablob m ON m.row_id = pm.metablob_id "
                       "LEFT JOIN blob b ON b.row_id = m.file_data_blob_id WHERE pm.patient_id = %1")
            .arg(*ann.rowID);
    // Matches false and NULL alike, as the list's own filter must; a plain comparison with false
    // would leave out entries without a flag.
    const QString notTrashed = QStringLiteral(" AND pm.trash IS NOT TRUE");
    const struct
    {
        const char *what;
        // Rows chosen together widen the choice instead of narrowing it. Of the five entries one
        // is in the trash; images alone give photo and blank, which is 2, and images with PDFs add
        // the scan, which is 3.
        QList<QStandardItem *> chosen;
        // The rest of a count query, written apart from the list's filter so that each checks the
        // other. With nothing chosen it counts the 4 entries outside the trash, for X-Rays the 2
        // linked ones, for the groupless files the scan and the note.
        QString sql;
    } choices[] = {
        {"nothing", {}, entries + notTrashed},
        {"a grouping",
         {xraysNode},
         entries + notTrashed
             + QStringLiteral(" AND pm.row_id IN (SELECT patient_media_id FROM patient_media_grouping WHERE "
                              "grouping_id = %1)")
                   .arg(xrays)},
        {"an empty grouping", {lettersNode}, entries + QStringLiteral(" AND false")},
        {"groupless files",
         {list->grouplessFilesNode()},
         entries + notTrashed
             + QStringLiteral(
                 " AND pm.row_id NOT IN (SELECT patient_media_id FROM patient_media_grouping l JOIN "
                 "patient_media p ON p.row_id = l.patient_media_id WHERE p.trash IS NOT TRUE)")},
        {"image files",
         {list->imageFilesNode()},
         entries + notTrashed + QStringLiteral(" AND b.file_name ILIKE '%.png'")},
        {"images or PDFs",
         {list->imageFilesNode(), list->pdfFilesNode()},
         entries + notTrashed
             + QStringLiteral(" AND (b.file_name ILIKE '%.png' OR b.file_name ILIKE '%.pdf')")},
        {"document files",
         {list->documentFilesNode()},
         entries + notTrashed + QStringLiteral(" AND b.file_name ILIKE '%.txt'")},
        {"added today",
         {list->todayFilesNode()},
         entries + notTrashed + QStringLiteral(" AND pm.date_created >= current_date")},
        {"added yesterday",
         {list->yesterdayFilesNode()},
         entries + notTrashed
             + QStringLiteral(" AND pm.date_created >= current_date - 1 AND pm.date_created < current_date")},
        {"the trash", {list->trashNode()}, entries + QStringLiteral(" AND pm.trash")},
    };
    for (const auto &choice : choices) {
        // Each call replaces the previous choice, so the cases do not add up, and the empty one
        // stands for no selection at all.
        list->selectNodes(choice.chosen);
        EXPECT_EQ(filtered(ann), number(QStringLiteral("SELECT count(*) ") + choice.sql)) << choice.what;
    }
    // The trash was the last choice of the table and is still selected; the first check of the
    // entry without a flag relies on that.
    EXPECT_TRUE(list->trashSelected());
    // An entry whose trash flag is empty (the column allows none here, a
    // restored older practice may hold one) counts as not trashed.
    CorvanPatientMediaBrowserViewDataResult unflagged;
    unflagged.patientMedia.rowID = 1;
    EXPECT_FALSE(list->generatedPatientMediaViewPredicate().evaluateWithObject(unflagged));
    list->deselectAll();
    EXPECT_TRUE(list->generatedPatientMediaViewPredicate().evaluateWithObject(unflagged));

    // The trash is chosen alone, and leaves when another row is chosen.
    list->selectNodes({list->trashNode(), xraysNode});
    EXPECT_EQ(list->selectedNodes(), QList<QStandardItem *>({list->trashNode()}));
    list->selectNodes({list->trashNode(), xraysNode});
    EXPECT_EQ(list->selectedNodes(), QList<QStandardItem *>({xraysNode}));

    // Another workstation adds a link and a grouping: the list follows,
    // keeping the open grouping open and the chosen grouping chosen.
    list->selectNodes({xraysNode});
    list->outlineView()->expand(list->model()->indexFromItem(xraysNode));
    exec(QStringLiteral("INSERT INTO \"grouping\" (name, patient_id) VALUES ('Consents', %1)")
             .arg(*ann.rowID));
    link(entryOf(note), xrays);
    // Photo and blank were there and the note is the third; the trashed entry still has no row.
    // The grouping is looked up at each try because the rebuild replaces it.
    EXPECT_EVENTUALLY(list->groupingNodeWithRowID(xrays)
                      && list->groupingNodeWithRowID(xrays)->rowCount() == 3);
    EXPECT_EVENTUALLY_EQ(titlesUnder(list->localGroupsNode()).size(), 2);
    xraysNode = list->groupingNodeWithRowID(xrays);
    // The open state is checked twice, in the row's own record and in the view, since the rebuilt
    // row is a new item and the view would show it closed unless it were opened again.
    EXPECT_TRUE(list->nodeInfoForItem(xraysNode)->expanded);
    EXPECT_TRUE(list->outlineView()->isExpanded(list->model()->indexFromItem(xraysNode)));
    ASSERT_EQ(list->selectedNodes().size(), 1);
    // The selected item is the new row, not the one selected before the rebuild, so the choice has
    // been carried over to the row with the same grouping ID.
    EXPECT_EQ(list->selectedNodes().first(), xraysNode);
    EXPECT_EQ(list->selectedCorvanGrouping()->rowID, xrays);
    list->setNumberOfTrashItems(1);
    EXPECT_EQ(list->trashNode()->text(), QStringLiteral("Trash (1)"));
    list->view()->show();
    Screenshots::saveLightAndDark(list->view(), "media_source_list");
    Q_UNUSED(scan);
}

// The files of a grouping follow every key of the browser's order, in its
// order: files of one day are told apart by the keys after the day.
TEST_F(MediaSourceList, filesOfAGroupingFollowEveryKeyOfTheBrowsersOrder)
{
    const CorvanPerson ann = storePerson("Ann", "Sorted");
    const qint32 xrays = storeGrouping(QStringLiteral("X-Rays"), std::nullopt);
    // Imported out of name order, all on the same day.
    for (const QString name : {"bravo.png", "charlie.pdf", "alpha.png"})
        link(entryOf(importMedia(ann, name, name.endsWith(".pdf") ? onePagePdf() : png(quarters(8, 8)))),
             xrays);
    showList(ann, xrays);
    EXPECT_EVENTUALLY_EQ(list->groupingNodeWithRowID(xrays)->rowCount(), 3);
    using Browser = MetablobBrowserViewController;
    const struct
    {
        // Earlier keys come first and later ones only settle ties. In the third case the type puts
        // the PDF before the images, and the name, descending, then puts bravo before alpha:
        // charlie, bravo, alpha. In the fourth the type is turned round, the equal days decide
        // nothing, and the name gives alpha, bravo, charlie.
        QList<KRSortDescriptor> order;
        QStringList titles;
    } cases[] = {
        {{{Browser::DateSortKey, true}, {Browser::NameSortKey, true}},
         {"alpha.png", "bravo.png", "charlie.pdf"}},
        {{{Browser::DateSortKey, false}, {Browser::NameSortKey, false}},
         {"charlie.pdf", "bravo.png", "alpha.png"}},
        {{{Browser::TypeSortKey, true}, {Browser::NameSortKey, false}},
         {"charlie.pdf", "bravo.png", "alpha.png"}},
        {{{Browser::TypeSortKey, false}, {Browser::DateSortKey, true}, {Browser::NameSortKey, true}},
         {"alpha.png", "bravo.png", "charlie.pdf"}},
    };
    for (const auto &each : cases) {
        list->setMetablobSortDescriptors(each.order);
        // Checked without a wait: a new order rearranges the files before the call returns.
        EXPECT_EQ(titlesUnder(list->groupingNodeWithRowID(xrays)), each.titles)
            << qPrintable(each.titles.join(u','));
    }
}

// Where no browser gives an order (the list of an import sheet), the files
// of a grouping come in the order the list's query delivers them, not by
// their dates.
TEST_F(MediaSourceList, filesOfAGroupingWithoutTheBrowsersOrderKeepTheQueryOrder)
{
    const CorvanPerson ann = storePerson("Ann", "Unsorted");
    const qint32 xrays = storeGrouping(QStringLiteral("X-Rays"), std::nullopt);
    // Each a day earlier than the one filed before it.
    int day = 20;
    for (const QString name : {"bravo.png", "charlie.png", "alpha.png"}) {
        const qint32 metablob = importMedia(ann, name, png(quarters(8, 8)));
        // The dates run against the order of filing: bravo gets the 20th, charlie the 19th, alpha
        // the 18th. By date the files would come as alpha, charlie, bravo, which the delivered
        // order can then be told from.
        exec(QStringLiteral("UPDATE metablob SET event_date = '2024-03-%1 10:00' WHERE row_id = %2")
                 .arg(day--)
                 .arg(metablob));
        link(entryOf(metablob), xrays);
    }
    showList(ann, xrays);
    EXPECT_EVENTUALLY_EQ(list->groupingNodeWithRowID(xrays)->rowCount(), 3);
    ASSERT_TRUE(list->viewQuery());
    const std::optional<QDResultList> results = list->viewQuery()->results();
    ASSERT_TRUE(results);
    QStringList delivered;
    // The query's rows cover the whole tree, so only those of this grouping that carry an entry
    // are kept, in the order they came.
    for (const auto &result : *results)
        if (const auto row = std::dynamic_pointer_cast<const CorvanPatientMediaOutlineViewDataResult>(result);
            row && row->grouping.rowID == xrays && row->patientMedia.rowID)
            delivered << row->blob.fileName.value_or(QString());
    ASSERT_EQ(delivered.size(), 3);
    ASSERT_NE(delivered, QStringList({"alpha.png", "charlie.png", "bravo.png"}))
        << "the query delivers the files by date; the case tells nothing apart";
    EXPECT_EQ(titlesUnder(list->groupingNodeWithRowID(xrays)), delivered);
    // The browser's order, once there is one, and none again.
    using Browser = MetablobBrowserViewController;
    list->setMetablobSortDescriptors({{Browser::DateSortKey, true}});
    EXPECT_EQ(titlesUnder(list->groupingNodeWithRowID(xrays)),
              QStringList({"alpha.png", "charlie.png", "bravo.png"}));
    // Taking the order away must bring back the query's sequence, so sorting by date may not have
    // destroyed it.
    list->setMetablobSortDescriptors({});
    EXPECT_EQ(titlesUnder(list->groupingNodeWithRowID(xrays)), delivered);
}

// Needs neither server nor list: the rows' records are built by hand and asked for their kind and
// their values.
TEST(NodeInfoTest, kindsFollowEditableAndDropsAndAccessorsTheRowKind)
{
    // Both flags together decide the kind. An editable row is a grouping if it takes drops and a
    // file if not; a row that cannot be edited is neither, even when it takes drops as the copy
    // targets do.
    const struct
    {
        bool editable;
        bool acceptsDrop;
        bool grouping;
        bool file;
    } kinds[] = {{true, false, false, true},
                 {true, true, true, false},
                 {false, true, false, false},
                 {false, false, false, false}};
    for (const auto &kind : kinds) {
        NodeInfo info(QStringLiteral("row"), QIcon(), true, kind.editable);
        info.acceptsDrop = kind.acceptsDrop;
        EXPECT_EQ(info.isGroupingNode(), kind.grouping) << kind.editable << kind.acceptsDrop;
        EXPECT_EQ(info.isFileNode(), kind.file) << kind.editable << kind.acceptsDrop;
        EXPECT_FALSE(info.canDrag);
    }

    auto media = std::make_shared<CorvanPatientMediaOutlineViewDataResult>();
    media->grouping.rowID = 7;
    media->patientMedia.rowID = 9;
    auto history = std::make_shared<CorvanPatientEventOutlineViewDataResult>();
    history->eventGrouping.rowID = 3;
    history->patientEvent.rowID = 4;
    const struct
    {
        const char *fileName;
        // The type is the ending as written, with its case kept: "scan.PDF" gives "PDF", not
        // "pdf". A name without an ending gives 'fold', quotes included.
        QString fileType;
    } types[] = {{"scan.PDF", "PDF"}, {"photo.jpeg", "jpeg"}, {"README", "'fold'"}};
    NodeInfo info;
    for (const auto &type : types) {
        media->blob.fileName = QString::fromLatin1(type.fileName);
        info.dataResult = media;
        EXPECT_EQ(info.fileType(), type.fileType) << type.fileName;
    }
    EXPECT_EQ(info.groupingRowID(), 7);
    EXPECT_EQ(info.fileRowID(), 9);
    EXPECT_FALSE(info.eventGrouping());
    EXPECT_FALSE(info.patientEvent());
    // The same record now holds an event row in place of a media row. The shared accessors must
    // follow it, from 7 and 9 to 3 and 4, while those that belong to media must come back empty.
    info.dataResult = history;
    EXPECT_EQ(info.groupingRowID(), 3);
    EXPECT_EQ(info.fileRowID(), 4);
    for (const bool none : {!info.grouping(), !info.patientMedia(), !info.patientMediaGrouping(),
                            !info.fileType(), !info.eventDate()})
        EXPECT_TRUE(none);
    EXPECT_TRUE(info.eventGrouping());
}

} // namespace
