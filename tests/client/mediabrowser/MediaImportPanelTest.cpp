// The media import panel on the test server: files uploaded into the chosen
// chart and groupings (rows and blobs checked), a stored media item copied
// without a new upload, a file that fails beside others that land, cancel,
// the requests that show nothing, and the history's "save as media file".

#include "InstalledHost.h"
#include "MediaBrowserTestSupport.h"
#include "Screenshots.h"
#include "chart/ChartHost.h"
#include "chart/ChartPreferences.h"
#include "chart/EventGroupOutlineViewController.h"
#include "chart/MediaFileItem.h"
#include "chart/PatientEventHistoryDocuments.h"
#include "chart/PatientEventTableViewController.h"
#include "chart/PatientEventTableViewController_DataObject.h"
#include "media/OpenPanelPresenter.h"
#include "mediabrowser/MediaGroupOutlineViewController.h"
#include "mediaimport/MediaImportPanelController.h"
#include "records/CorvanPatientMedia.h"
#include "services/TemporaryItems.h"
#include "ui/AlertPresenter.h"
#include "ui/Window.h"
#include "uipreview/PreviewPanel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The chart's requests for the media import panel reach the panel, as the
// program answers them.
struct ChartMediaImportRequests : InstalledHost<ChartHost>
{
    // Overrides the host's hook, so a chart control that asks for an import ends up in the same
    // shared panel the fixture holds. The bool goes back to the asker and says whether the panel
    // opened.
    bool openMediaImportPanel(const ImportRequest &request) override
    {
        return MediaImportPanelController::showForImportRequest(request);
    }
};

// Fixture around the one shared panel. Each test feeds it through one of its show methods, drives
// it by its public methods, and then compares what it lists with what the database holds.
class MediaImportPanel : public MediaBrowserTest
{
protected:
    void SetUp() override
    {
        MediaBrowserTest::SetUp();
        ASSERT_TRUE(files.isValid());
        // The panel is a shared instance, not a new one per test, so whatever a test leaves listed
        // or chosen would meet the next test. That is why TearDown closes it.
        panel = KRWindowController::sharedInstance<MediaImportPanelController>();
        follow(panel);
    }
    void TearDown() override
    {
        // Closes the panel while the base fixture is still set up. The temporary folder is a
        // member and goes later still, so files the panel lists exist until it is closed.
        panel->closeWithCode(0);
        MediaBrowserTest::TearDown();
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        // The write is tried only if the open succeeded, and a short write counts as a failure.
        // The file is flushed and closed when the local QFile goes out of scope, so callers get a
        // path whose bytes are complete.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }
    // Gives 32 lower-case hex digits, the form in which file_md5 is compared in the tests.
    static QString md5(const QByteArray &bytes)
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    }
    // The chart's entries as "file name:md5 of the file" in name order.
    QString entriesOf(const CorvanPerson &person)
    {
        // Inner joins leave out entries whose metablob has no file blob. Sorting by name makes the
        // result independent of the order in which uploads finish. The person must already be
        // stored, because rowID is dereferenced.
        return scalar(
            QStringLiteral("SELECT string_agg(b.file_name || ':' || b.file_md5, ',' ORDER BY b.file_name) "
                           "FROM patient_media p JOIN metablob m ON m.row_id = p.metablob_id "
                           "JOIN blob b ON b.row_id = m.file_data_blob_id WHERE p.patient_id = %1")
                .arg(*person.rowID));
    }
    // Counts the links of one grouping across all charts, so two files filed into the same
    // grouping give 2.
    long long linksOf(qint32 groupingID)
    {
        return number(QStringLiteral("SELECT count(*) FROM patient_media_grouping WHERE grouping_id = %1")
                          .arg(groupingID));
    }
    QStringList itemNames() const
    {
        QStringList names;
        // An item without a proposed name adds an empty string, so the list keeps one entry per
        // item and a nameless item cannot go unnoticed.
        for (MediaFileItem *item : panel->itemArray())
            names << item->proposedFileName().value_or(QString());
        return names;
    }
    // Selects the groupings' rows in the chart's source list.
    void chooseGroupings(const QList<qint32> &rowIDs)
    {
        MediaGroupOutlineViewController *outline = panel->outlineViewController();
        // The source list may still be loading after a chart is set, and a grouping has no node
        // until its row is there. Selecting earlier would pass null nodes.
        EXPECT_EVENTUALLY(std::all_of(rowIDs.begin(), rowIDs.end(),
                                      [outline](qint32 id) { return outline->groupingNodeWithRowID(id); }));
        QList<QStandardItem *> nodes;
        for (qint32 id : rowIDs)
            nodes << outline->groupingNodeWithRowID(id);
        // All nodes go in with one call, so the groupings are selected together and an import
        // files into each of them.
        outline->selectNodes(nodes);
    }

    QTemporaryDir files;
    MediaImportPanelController *panel = nullptr;
};

TEST_F(MediaImportPanel, filesLandInTheChosenChartAndGroupingsAndAFailingOneStaysMarked)
{
    const CorvanPerson ann = storePerson("Ann", "Import");
    const qint32 shared = storeGrouping("Scans", std::nullopt);
    // A grouping stored with a chart's row ID belongs to that chart, while the one stored with
    // nullopt is shared. The two land under different parent nodes, which is checked below.
    const qint32 own = storeGrouping("Ann letters", ann.rowID);
    const QByteArray photo = png(quarters(80, 60));
    const QByteArray letter = "Dear Ann, your results are fine.";
    const QByteArray gone = png(quarters(30, 30));
    const QStringList paths = {writeFile("photo.png", photo), writeFile("letter.txt", letter),
                               writeFile("gone.png", gone)};

    // No chart yet: nothing can be accepted.
    ASSERT_TRUE(panel->showPanelWithFilePaths(paths, std::nullopt));
    EXPECT_TRUE(panel->window()->isVisible());
    // Items keep the order of the paths given, unlike entriesOf, which sorts by name.
    EXPECT_EQ(itemNames(), QStringList({"photo.png", "letter.txt", "gone.png"}));
    EXPECT_FALSE(panel->canAccept());
    EXPECT_FALSE(panel->acceptButton()->isEnabled());
    EXPECT_EQ(panel->messageLabel()->text(), QStringLiteral("Select target chart for Media import"));

    // Setting the chart is enough to enable the button: no grouping is selected at this point.
    panel->setCurrentPerson(ann);
    EXPECT_TRUE(panel->acceptButton()->isEnabled());
    // The chart's source list, its groupings only: no smart searches, copy
    // targets or trash to file into.
    MediaGroupOutlineViewController *outline = panel->outlineViewController();
    // Each of these returns a node pointer, so the condition is false only if all three are null.
    EXPECT_FALSE(outline->smartSearchesNode() || outline->fileTransferNode() || outline->trashNode());
    chooseGroupings({shared, own});
    EXPECT_EQ(outline->groupingNodeWithRowID(shared)->parent(), outline->systemGroupsNode());
    EXPECT_EQ(outline->groupingNodeWithRowID(own)->parent(), outline->localGroupsNode());
    // The first item's picture is drawn from its file.
    EXPECT_EVENTUALLY(!panel->thumbnailForItem(panel->itemArray().first()).isNull());
    panel->window()->resize(860, 600);
    Screenshots::saveLightAndDark(panel->window(), "media_import_panel");

    // A double click previews the selected item.
    ASSERT_EQ(panel->selectedItem(), panel->itemArray().first());
    panel->showPreviewOfSelectedItems();
    PreviewPanel *preview = PreviewPanel::sharedPreviewPanel();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->currentPreviewURL(), QUrl::fromLocalFile(paths.first()));
    // The preview panel is shared too, so it is ordered out here rather than left visible for
    // later steps.
    preview->orderOut();

    // A file removed behind the panel's back fails; the others land.
    QFile::remove(paths.last());
    // Counted just before accepting, so the difference taken later holds only blobs this import
    // added.
    const long long blobsBefore = number(QStringLiteral("SELECT count(*) FROM blob"));
    // The answer is queued before accept, because the failure alert comes up while the import runs
    // and needs a reply waiting.
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    panel->accept();
    // Each upload shows on its item while it runs, with the panel's count.
    ASSERT_EQ(panel->itemArray().size(), 3);
    for (MediaFileItem *item : panel->itemArray().mid(0, 2)) {
        // The state is tested first because an upload may not be running at this moment. The text
        // is checked only for items that are in the uploading state.
        if (panel->stateOfItem(item) == MediaImportPanelController::ItemState::Uploading) {
            EXPECT_EQ(panel->statusTextForItem(item), QStringLiteral("Uploading…"));
        }
    }
    // Three items are listed but the bar runs to 2: the file that is gone does not count as an
    // upload.
    EXPECT_EQ(panel->progressBar()->maximum(), 2);
    // Items leave the list as their files land, so the failed one is all that remains once the
    // uploads are through.
    EXPECT_EVENTUALLY_EQ(itemNames(), QStringList({"gone.png"}));
    MediaFileItem *failed = panel->itemArray().first();
    EXPECT_EQ(panel->stateOfItem(failed), MediaImportPanelController::ItemState::Failed);
    EXPECT_EQ(panel->statusTextForItem(failed), QStringLiteral("Upload failed"));
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_TRUE(alerts->alerts().first().informativeText.contains(QStringLiteral("'gone.png'")));
    EXPECT_TRUE(panel->window()->isVisible()) << "the failure must stay in sight";
    Screenshots::saveLightAndDark(panel->window(), "media_import_panel_failed");

    EXPECT_EQ(entriesOf(ann), QStringLiteral("letter.txt:%1,photo.png:%2").arg(md5(letter), md5(photo)));
    // Two files landed and both groupings were selected, so each file is linked twice: 2 links per
    // grouping, 4 in all. The failed file adds none.
    EXPECT_EQ(linksOf(shared), 2);
    EXPECT_EQ(linksOf(own), 2);
    // One file blob and one thumbnail at most per file that landed.
    EXPECT_LE(number(QStringLiteral("SELECT count(*) FROM blob")) - blobsBefore, 4);

    // Removing the last item closes the panel, which starts empty next time.
    panel->removeItemsAtIndexes({0});
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_TRUE(panel->itemArray().isEmpty());
    EXPECT_FALSE(panel->currentPerson());
}

TEST_F(MediaImportPanel, aStoredMediaItemIsCopiedNotUploadedAgain)
{
    const CorvanPerson ann = storePerson("Ann", "Copy");
    const CorvanPerson bob = storePerson("Bob", "Source");
    // importMedia returns the metablob's row ID, not that of the chart entry, so the entry's own
    // ID has to be looked up next.
    const qint32 scan = importMedia(bob, "scan.png", png(quarters(50, 50)));
    const QString entryID =
        scalar(QStringLiteral("SELECT row_id FROM patient_media WHERE metablob_id = %1").arg(scan));
    CorvanPatientMedia entry;
    entry.rowID = entryID.toInt();
    entry.metablobID = scan;
    const qint32 own = storeGrouping("Ann scans", ann.rowID);
    // The stored item's thumbnail is made after its upload.
    EXPECT_EVENTUALLY_EQ(
        scalar(QStringLiteral("SELECT file_thumbnail_blob_id IS NOT NULL FROM metablob WHERE row_id = %1")
                   .arg(scan)),
        QStringLiteral("t"));
    // Counted only once the thumbnail is stored. Otherwise its blob could arrive between the two
    // counts and look like a new upload.
    const long long blobsBefore = number(QStringLiteral("SELECT count(*) FROM blob"));

    // The stored file is fetched into the cache and listed.
    ASSERT_TRUE(panel->showPanelWithCorvanPatientMedia({entry}, ann));
    EXPECT_EVENTUALLY_EQ(itemNames(), QStringList({"scan.png"}));
    EXPECT_FALSE(panel->blobsAreLoading());
    // The item keeps the stored metablob it came from, which tells it apart from an item made from
    // a plain local file.
    ASSERT_TRUE(panel->itemArray().first()->metablob());
    chooseGroupings({own});

    // No waiting is needed after this call: with no file to send, the list is empty and the window
    // closed as soon as it returns.
    panel->accept();
    EXPECT_TRUE(panel->itemArray().isEmpty());
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM blob")), blobsBefore)
        << "nothing is uploaded again";
    // The copy gets a metablob row of its own that points to the same file blob as the source.
    // Both halves matter: an equal row ID would mean the two charts share one media item.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT m.file_data_blob_id = s.file_data_blob_id AND m.row_id <> s.row_id "
                              "FROM patient_media p JOIN metablob m ON m.row_id = p.metablob_id, "
                              "metablob s WHERE p.patient_id = %1 AND s.row_id = %2")
                   .arg(*ann.rowID)
                   .arg(scan)),
        QStringLiteral("t"));
    EXPECT_EQ(linksOf(own), 1);
    // Bob's chart still has its single entry, so the import copied the item rather than moving it.
    EXPECT_EQ(
        number(QStringLiteral("SELECT count(*) FROM patient_media WHERE patient_id = %1").arg(*bob.rowID)),
        1);
}

TEST_F(MediaImportPanel, cancelImportsNothingAndEmptyRequestsShowNothing)
{
    const CorvanPerson ann = storePerson("Ann", "Cancel");
    const QString first = writeFile("first.png", png(quarters(20, 20)));
    const QString second = writeFile("second.txt", "second");
    // Snapshot of the stored media, compared again after cancel to show that none of the steps
    // between wrote anything.
    const QString state = mediaState();

    // Requests with nothing usable answer false and show nothing.
    CorvanMetablob note; // a typed note: no file
    note.rowID = 1;
    struct Case
    {
        const char *name;
        // The lambdas capture the test's locals by reference, which holds because they are called
        // in the loop below, within the same scope.
        std::function<bool()> show;
    };
    const Case cases[] = {
        {"no paths", [&] { return panel->showPanelWithFilePaths({}, ann); }},
        {"a folder and a missing file",
         [&] {
             return panel->showPanelWithFilePaths({files.path(), files.filePath("none.png")}, ann);
         }},
        {"no URL of a file",
         [&] { return panel->showPanelWithFileURLs({QUrl("https://example.org/a.png")}, ann); }},
        {"media items without files", [&] { return panel->showPanelWithCorvanMetablobs({note}, ann); }},
        {"no entries", [&] { return panel->showPanelWithCorvanPatientMedia({}, ann); }},
    };
    for (const Case &c : cases) {
        // Adds the case's name to any failure message, since all cases share the same two checks.
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.show());
        EXPECT_FALSE(panel->window()->isVisible());
    }

    // A stored file that never arrives: the panel says so and closes.
    CorvanMetablob lost;
    lost.rowID = 1;
    // A file blob ID is what sets this item apart from the note above: the request is accepted,
    // and only the fetch finds that there is no such file.
    lost.fileDataBlobID = 987654;
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    ASSERT_TRUE(panel->showPanelWithCorvanMetablobs({lost}, ann));
    EXPECT_EVENTUALLY(!panel->window()->isVisible());
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().first().messageText, QStringLiteral("Failed To Load Files"));
    EXPECT_TRUE(panel->itemArray().isEmpty());

    // The Media menu's command: the chart, then the file chooser, whose
    // files replace what is listed.
    ChosenFilesPresenter chooser;
    chooser.paths = {first};
    // A static call that reaches the same shared panel, so the fixture's pointer sees the result.
    MediaImportPanelController::showForPerson(ann);
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(chooser.titles, QStringList({"Import Media Files"}));
    EXPECT_EQ(itemNames(), QStringList({"first.png"}));
    ASSERT_TRUE(panel->currentPerson());
    EXPECT_EQ(panel->currentPerson()->rowID, ann.rowID);
    // first.png is already listed, so appending would give three names. Getting exactly these two,
    // in the chosen order, proves the list was replaced.
    chooser.paths = {second, first};
    panel->showFilePickerPanel();
    EXPECT_EQ(itemNames(), QStringList({"second.txt", "first.png"}));

    panel->cancel();
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_TRUE(panel->itemArray().isEmpty());
    EXPECT_EQ(mediaState(), state);
    EXPECT_TRUE(QFileInfo::exists(first) && QFileInfo::exists(second)) << "the user's files stay";
}

TEST_F(MediaImportPanel, aHistoryDocumentSavedAsMediaFileArrivesAsAMediaItem)
{
    InMemoryChartPreferences chartPreferences;
    ChartPreferences::setShared(&chartPreferences);
    ChartMediaImportRequests requests;
    // The program's hosts are the process's: put them back whatever happens.
    struct Restore
    {
        // Locals are destroyed in reverse order, so this clears the shared pointer before
        // chartPreferences itself goes, also when an ASSERT leaves the test early.
        ~Restore() { ChartPreferences::setShared(nullptr); }
    } restore;
    const CorvanPerson ann = storePerson("Ann", "History");
    const QString metablob = other->scalar(
        QStringLiteral("INSERT INTO metablob (event_date, transcription) VALUES "
                       "(timestamp '2026-03-02 09:00', 'Blood pressure normal') RETURNING row_id"));
    other->scalar(QStringLiteral("INSERT INTO patient_event (patient_id, note_metablob_id, \"index\") "
                                 "VALUES (%1, %2, 0) RETURNING row_id")
                      .arg(*ann.rowID)
                      .arg(metablob));
    auto *table = create<PatientEventTableViewController>();
    table->view()->resize(700, 500);
    table->setCurrentPerson(ann, true);
    // Read straight after the chart is set, without waiting: the rows must be there by the time
    // setCurrentPerson returns.
    const PatientEventRowList rows = table->arrangedRows();
    ASSERT_EQ(rows.size(), 1);

    // The document opens the panel with no chart chosen; the user picks one.
    QSignalSpy saved(table->historyDocuments(), &PatientEventHistoryDocuments::documentSavedAsMediaFile);
    ASSERT_TRUE(table->historyDocuments()->startExportingPagesAsMediaFile(rows, ann));
    // The document is produced asynchronously, so the test waits up to 60000 ms, one minute, for
    // the signal. The spy was connected before the export began and cannot miss it.
    ASSERT_TRUE(CorvanTest::waitFor([&] { return !saved.isEmpty(); }, 60000));
    EXPECT_TRUE(saved.first().first().toBool());
    ASSERT_EQ(panel->itemArray().size(), 1);
    // The path is kept now because the item is gone after the import, and the file's removal is
    // checked by this path.
    const QString document = panel->itemArray().first()->fileURL().toLocalFile();
    EXPECT_TRUE(document.endsWith(QStringLiteral(".pdf")));
    EXPECT_TRUE(document.startsWith(CorvanTemporaryDirectory().toLocalFile()))
        << "patient data stays private";
    // The export was started for Ann, yet the panel does not take her over as the target.
    EXPECT_FALSE(panel->currentPerson());
    EXPECT_FALSE(panel->canAccept());
    EXPECT_EVENTUALLY(!panel->thumbnailForItem(panel->itemArray().first()).isNull());
    Screenshots::saveLightAndDark(panel->window(), "media_import_panel_no_chart");

    panel->setCurrentPerson(ann);
    panel->accept();
    EXPECT_EVENTUALLY(panel->itemArray().isEmpty());
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_FALSE(QFileInfo::exists(document)) << "the private copy goes with its item";
    // Only %1 is a place marker for arg(). The percent sign in '%.pdf' is not followed by a digit,
    // so it reaches the database as the LIKE wildcard.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM patient_media p JOIN metablob m ON m.row_id = "
                              "p.metablob_id JOIN blob b ON b.row_id = m.file_data_blob_id "
                              "WHERE p.patient_id = %1 AND b.file_name LIKE '%.pdf' AND b.file_size > 0")
                   .arg(*ann.rowID)),
        QStringLiteral("1"));

    // Deleted by hand so the table goes before the preferences and the request host declared above
    // it.
    delete table;
}

TEST_F(MediaImportPanel, theHistorySourceListsCopyTargetsOpenItWithTheirChart)
{
    // Answers the outline's import requests for the length of the test. Without it the drops below
    // would not reach the panel through this override.
    ChartMediaImportRequests requests;
    const CorvanPerson ann = storePerson("Ann", "Drops");
    const CorvanPerson bob = storePerson("Bob", "Stored");
    const qint32 scan = importMedia(bob, "scan.png", png(quarters(40, 40)));
    auto *outline = create<EventGroupOutlineViewController>();
    outline->setCurrentPerson(ann);

    // Stored media items dropped on "Copy to Patient Media": the shown chart.
    CorvanMetablob stored;
    stored.rowID = scan;
    stored.fileDataBlobID =
        scalar(QStringLiteral("SELECT file_data_blob_id FROM metablob WHERE row_id = %1").arg(scan)).toInt();
    QMimeData media;
    // The drop carries archived metablobs under the outline's own pasteboard type, not file URLs,
    // so the panel has to fetch the file first. That is why the names are waited for below.
    media.setData(EventGroupOutlineViewController::MetablobArchivedArrayPboardType,
                  CorvanMetablob::archiveArray({stored}));
    ASSERT_TRUE(outline->dropMimeData(&media, outline->fileCopyToPatientMediaNode()));
    EXPECT_EVENTUALLY_EQ(itemNames(), QStringList({"scan.png"}));
    ASSERT_TRUE(panel->currentPerson());
    EXPECT_EQ(panel->currentPerson()->rowID, ann.rowID);
    EXPECT_EQ(panel->messageLabel()->text(), QStringLiteral("Select target chart for Media import"));

    // A PDF dropped on "Copy to Office Media": the office's own chart.
    QMimeData file;
    // The content is no real PDF. The name and a readable file are enough for the drop to be taken
    // and the item listed.
    file.setUrls({QUrl::fromLocalFile(writeFile("letter.pdf", "%PDF-1.4 not really"))});
    ASSERT_TRUE(outline->dropMimeData(&file, outline->fileCopyToOfficeMediaNode()));
    // A local file is listed at once, so there is no wait here. It also replaces scan.png from the
    // earlier drop instead of joining it.
    EXPECT_EQ(itemNames(), QStringList({"letter.pdf"}));
    ASSERT_TRUE(panel->currentPerson());
    // The target is row 1 although the outline still shows Ann: the node dropped on decides the
    // chart, not the chart on display.
    EXPECT_EQ(panel->currentPerson()->rowID, 1);
    delete outline;
}

} // namespace
