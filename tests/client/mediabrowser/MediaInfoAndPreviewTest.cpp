// The media browser's information window (Ctrl+I), its preview panel
// (space) and what a drag out of its grid carries, on the test server.

#include "MediaBrowserTestSupport.h"
#include "Screenshots.h"
#include "access/CorvanQueries.h"
#include "blobs/Blob.h"
#include "database/QDTypedQuery.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/KRImageBrowserView.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/MetablobDatePickerViewController.h"
#include "mediabrowser/MetablobInfoPanelController.h"
#include "mediabrowser/MetablobRotationPanelController.h"
#include "records/CorvanPatientMedia.h"
#include "results/CorvanPatientMediaBrowserViewDataResult.h"
#include "services/TemporaryItems.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/DatePickerPanelController.h"
#include "uicontrols/KRDatePicker.h"
#include "uipreview/PreviewPanel.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture for the tests below: one person with two imported PNG images, shown in a visible media
// browser whose files have been fetched. Tests that need another item import it themselves, so the
// fixture's own count stays at two.
class MediaInfo : public MediaBrowserTest
{
protected:
    // The body of a test is skipped if an ASSERT fails in here, but TearDown still runs; that is
    // why browser starts as a null pointer, which delete accepts.
    void SetUp() override
    {
        MediaBrowserTest::SetUp();
        person = storePerson("Ivy", "Info");
        // One image lies wide and one stands tall. The unequal sides matter to the rotation test,
        // where a quarter turn of this 300 by 200 picture has to come out as 200 by 300.
        first = importMedia(person, QStringLiteral("first.png"), png(quarters(300, 200)));
        second = importMedia(person, QStringLiteral("second.png"), png(quarters(200, 300)));
        browser = create<MetablobBrowserViewController>();
        browser->view()->resize(700, 500);
        browser->setQueryDesignerResultsArray(rows());
        browser->view()->show();
        // Key presses, focus changes and painting in the tests need a window that is really on
        // screen, so the set-up does not go on before it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(browser->view()));
        ASSERT_TRUE(CorvanTest::waitFor([this] { return loaded(browser); }, 20000));
    }

    void TearDown() override
    {
        // The preview panel is shared and outlives a single test. Asking whether it exists first
        // keeps the tear-down from creating one, and it is closed before the browser that supplies
        // its items is deleted.
        if (PreviewPanel::sharedPreviewPanelExists())
            PreviewPanel::sharedPreviewPanel()->orderOut();
        delete browser;
        MediaBrowserTest::TearDown();
    }

    // Fetches the person's media afresh from the database, so a test that has imported another
    // item calls this again to hand the browser the longer list. A failed query gives an empty
    // list, which then shows up as a timeout in the wait on loaded().
    QDResultList rows()
    {
        QDResultList all;
        const auto found = source()
                               .queriesInstance()
                               ->typedPatientMediaBrowserViewDataWithPersonRowID(person.rowID)
                               .execute();
        // The query hands out pointers to const rows while the browser's list takes mutable ones,
        // hence the cast; the rows are shared, not copied.
        if (found)
            for (const auto &row : *found)
                all << std::const_pointer_cast<CorvanPatientMediaBrowserViewDataResult>(row);
        return all;
    }

    // True once every item shown has its file on the local disk. Static, because it serves both
    // the main browser and the smaller one inside the information panel.
    static bool loaded(MetablobBrowserViewController *shown)
    {
        // An empty browser counts as not loaded. Otherwise the loop below would find nothing to
        // object to, and a wait could end before the first item had appeared.
        if (shown->metablobDataObjects().isEmpty())
            return false;
        for (MetablobDataObject *item : shown->metablobDataObjects())
            if (item->isDownloading() || !item->bestCachedDataURL().isLocalFile())
                return false;
        return true;
    }

    // Ctrl+I on the grid with both items chosen.
    MetablobInfoPanelController *openInformation()
    {
        browser->setCanLoadInfoPanel(true);
        browser->selectMetablobRowIDs({first, second});
        QTest::keyClick(browser->browserView(), Qt::Key_I, Qt::ControlModifier);
        MetablobInfoPanelController *panel = browser->metablobInfoPanelController();
        if (panel)
            CorvanTest::waitFor([panel] { return loaded(panel->browserViewController()); }, 20000);
        return panel;
    }

    // The row ids are those of the metablob records, as importMedia returns them, and are what the
    // SQL in the tests selects by. The browser belongs to the fixture and is deleted in TearDown.
    CorvanPerson person;
    qint32 first = 0;
    qint32 second = 0;
    MetablobBrowserViewController *browser = nullptr;
};

} // namespace

// Opens the panel on two items and compares its text with the database: ten rows, of which 0 to 6
// describe the original file and 7 to 9 the edited version.
TEST_F(MediaInfo, commandIShowsTheChosenItemsWithTheFirstDescribed)
{
    // Without the browser's leave nothing opens.
    browser->selectMetablobRowIDs({first});
    EXPECT_FALSE(browser->showInfoPanelForItemsAtIndexes(browser->selectionIndexes()));
    EXPECT_EQ(browser->metablobInfoPanelController(), nullptr);

    // This has to come after the refusal above, because openInformation gives the browser the
    // permission that the first check needs to be absent.
    MetablobInfoPanelController *panel = openInformation();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->window()->isVisible());
    ASSERT_EQ(panel->browserViewController()->metablobDataObjects().size(), 2);
    // The panel's files being loaded does not yet mean that an item is selected in it, so the
    // selection gets a wait of its own before it is dereferenced.
    ASSERT_TRUE(CorvanTest::waitFor([panel] { return panel->selectedMetablobDataObject() != nullptr; }));
    MetablobDataObject *shown = panel->selectedMetablobDataObject();
    EXPECT_EQ(panel->fileNameField()->text(), shown->fileNameString());
    // The number shown as the Corvan ID is that of the blob holding the file, not the row id of
    // the metablob, so it is looked up through the item's record.
    const qint32 blobID =
        qint32(number(QStringLiteral("SELECT file_data_blob_id FROM metablob WHERE row_id = %1")
                          .arg(*shown->metablobRowID())));
    const QStringList rows = panel->informationRows();
    ASSERT_EQ(rows.size(), 10);
    EXPECT_TRUE(rows.at(2).startsWith(QStringLiteral("File Size: "))) << qPrintable(rows.at(2));
    // The prefix test above would also pass for a row without a value; a dash is what the panel
    // prints for an unknown one.
    EXPECT_NE(rows.at(2), QStringLiteral("File Size:  - "));
    EXPECT_EQ(rows.at(6), QStringLiteral("Corvan ID: %1").arg(blobID));
    // No edited version: its three rows stand empty, and nothing to discard.
    EXPECT_EQ(rows.mid(7), QStringList({QStringLiteral("Edited:  - "), QStringLiteral("Edited By:  - "),
                                        QStringLiteral("Corvan ID:  - ")}));
    EXPECT_FALSE(panel->discardButton()->isEnabled());
    // The rows carry names of files and people from records: never read as
    // markup.
    int rowLabels = 0;
    for (const QLabel *label : panel->window()->findChildren<QLabel *>()) {
        if (!label->text().isEmpty() && rows.contains(label->text())) {
            ++rowLabels;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << qPrintable(label->text());
        }
    }
    EXPECT_EQ(rowLabels, 10);

    // Pictured with its thumbnails drawn.
    KRImageBrowserView *grid = panel->browserViewController()->browserView();
    // Thumbnails are waited for after a forced paint, so that the saved picture does not show
    // empty cells.
    grid->viewport()->repaint();
    EXPECT_TRUE(CorvanTest::waitFor([grid] { return !grid->thumbnailForRow(0).isNull(); }, 20000));
    Screenshots::saveLightAndDark(panel->window(), "media_info_panel");
}

// Follows one item through a re-date, a refused and an accepted discard, and then the same kinds
// of edit after its row has been deleted. The order matters, since the deletion ends what can be
// written to it.
TEST_F(MediaInfo, reDatingRenamingAndDiscardingAreWrittenOrSaidSo)
{
    MetablobInfoPanelController *panel = openInformation();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(CorvanTest::waitFor([panel] { return panel->selectedMetablobDataObject() != nullptr; }));
    const qint32 id = *panel->selectedMetablobDataObject()->metablobRowID();
    // Reads the date back from the database instead of from the panel, so a change that reached
    // only the control would be noticed. Formatted to the minute, which is as fine as the dates
    // set here.
    const auto eventDate = [this, id] {
        return scalar(
            QStringLiteral("SELECT to_char(event_date, 'YYYY-MM-DD HH24:MI') FROM metablob WHERE row_id = %1")
                .arg(id));
    };

    // A date chosen in the control is written.
    panel->datePickerButton()->setDateValue(QDateTime(QDate(2023, 5, 17), QTime(9, 30)));
    EXPECT_EQ(eventDate(), QStringLiteral("2023-05-17 09:30"));
    EXPECT_TRUE(alerts->alerts().isEmpty());

    // An edited version (here the original's own blob) is discarded only
    // after the question; Cancel changes nothing.
    QString error;
    // The update goes round the panel, and no call on the panel follows it. The button becoming
    // enabled in the wait below therefore shows that the panel learnt of the change by itself.
    ASSERT_TRUE(other->exec(
        QStringLiteral("UPDATE metablob SET edited_data_blob_id = file_data_blob_id WHERE row_id = %1")
            .arg(id),
        &error))
        << qPrintable(error);
    ASSERT_TRUE(CorvanTest::waitFor([panel] { return panel->discardButton()->isEnabled(); }, 20000));
    // Answers are queued before the action that raises the alert, because the alert is answered
    // while the click is still being handled. Here the first button is Cancel; the one after it,
    // used below, confirms.
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    panel->discardButton()->click();
    // count() of a column skips NULL, so for this single row the result is 1 while an edited
    // version is set and 0 once it has been discarded.
    const QString edited =
        QStringLiteral("SELECT count(edited_data_blob_id) FROM metablob WHERE row_id = %1").arg(id);
    EXPECT_EQ(scalar(edited), QStringLiteral("1"));
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1);
    panel->discardButton()->click();
    EXPECT_EQ(scalar(edited), QStringLiteral("0"));
    ASSERT_EQ(alerts->alerts().size(), 2);
    EXPECT_EQ(alerts->alerts().at(0).messageText, QStringLiteral("Revert Image Files To Original Version"));

    // Once the item has gone on another workstation, a re-date, a discard
    // and a rename are each refused and said so; nothing is written.
    ASSERT_TRUE(other->exec(QStringLiteral("DELETE FROM patient_media WHERE metablob_id = %1; "
                                           "DELETE FROM metablob WHERE row_id = %1")
                                .arg(id),
                            &error))
        << qPrintable(error);
    // Later counts are taken relative to this one. With the two questions already asked it is 2,
    // and it grows to 3 with the re-date, 5 with the discard, 6 with the rename and 7 with the
    // upload's own message.
    const qsizetype before = alerts->alerts().size();
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    panel->setFileEventDate(QDateTime(QDate(2020, 1, 2), QTime(8, 0)));
    ASSERT_EQ(alerts->alerts().size(), before + 1);
    EXPECT_EQ(alerts->alerts().last().messageText, QStringLiteral("Execution Error"));
    // Two answers for one call: the first confirms the discard question, the second closes the
    // error that follows when the row turns out to be gone. They are used in the order they were
    // queued.
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1);
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    panel->discardEditedFileData();
    ASSERT_EQ(alerts->alerts().size(), before + 3);
    EXPECT_EQ(alerts->alerts().last().messageText, QStringLiteral("Execution Error"));
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    panel->setFileName(QStringLiteral("renamed.png"));
    // Unlike the re-date and the discard, whose alerts are there when the call returns, the rename
    // reports its failure later, so the test has to wait for it.
    ASSERT_TRUE(CorvanTest::waitFor([&] { return alerts->alerts().size() == before + 4; }, 20000));
    EXPECT_EQ(alerts->alerts().last().informativeText,
              QStringLiteral("Name change to 'renamed.png' could not be completed."));
    // The refused upload is also said on its own, once the rename's answer
    // has run; it must come here, not in whatever the user does next.
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    ASSERT_TRUE(CorvanTest::waitFor([&] { return alerts->alerts().size() == before + 5; }, 20000));
    EXPECT_EQ(alerts->alerts().last().messageText, QStringLiteral("Execution Error"));
    EXPECT_TRUE(alerts->alerts().last().informativeText.contains(QStringLiteral("'renamed.png'")))
        << qPrintable(alerts->alerts().last().informativeText);
    // A refused edit must not bring the deleted record back either.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM metablob WHERE row_id = %1").arg(id)), 0);
}

// Losing the focus is what commits a typed name. The click has to land on a part of the window
// that takes the focus away from the field, although nothing there is a control.
TEST_F(MediaInfo, aClickBesideTheNameFieldRenamesTheItem)
{
    MetablobInfoPanelController *panel = openInformation();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(CorvanTest::waitFor([panel] { return panel->selectedMetablobDataObject() != nullptr; }));
    const qint32 id = *panel->selectedMetablobDataObject()->metablobRowID();
    // A widget reports hasFocus() only while its window is the active one, so without this step
    // the focus checks below could fail for a reason that has nothing to do with renaming.
    panel->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel->window()));
    QLineEdit *field = panel->fileNameField();
    field->setFocus();
    ASSERT_TRUE(CorvanTest::waitFor([field] { return field->hasFocus(); }));
    // With the old name selected, the first typed character replaces it; otherwise the new text
    // would be added to what stood there.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("clicked beside.png"));

    // The empty part of the window, below the information rows.
    auto *background = panel->window()->findChild<QWidget *>(QStringLiteral("infoPanelBackground"));
    ASSERT_NE(background, nullptr);
    QTest::mouseClick(background, Qt::LeftButton, {}, QPoint(background->width() / 2, 4));
    EXPECT_FALSE(field->hasFocus());
    // The focus goes at once but the new name is stored later, hence the wait. The name lives in
    // the blob row, which is reached through the metablob's file_data_blob_id.
    EXPECT_TRUE(CorvanTest::waitFor(
        [this, id] {
            return scalar(QStringLiteral("SELECT b.file_name FROM metablob m JOIN blob b "
                                         "ON b.row_id = m.file_data_blob_id WHERE m.row_id = %1")
                              .arg(id))
                   == QStringLiteral("clicked beside.png");
        },
        20000));
    EXPECT_TRUE(alerts->alerts().isEmpty());
}

// Two subjects share the two loaded items: the preview panel, with the keys and focus changes that
// open, steer and close it, and then the data and picture of a drag, taken from the grid's model
// without a real drag.
TEST_F(MediaInfo, theSpaceBarPreviewsTheSelectionAndDragsCarryItsRecords)
{
    KRImageBrowserView *grid = browser->browserView();
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser->view()));
    grid->setFocus();
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();

    // Nothing chosen: the panel stays shut.
    browser->clearSelection();
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_FALSE(panel->isVisible());

    browser->selectMetablobRowIDs({first, second});
    QTest::keyClick(grid, Qt::Key_Space);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(browser->numberOfPreviewItemsInPreviewPanel(panel), 2);
    // Preview item 0 is compared with the first selected object, so the two lists have to follow
    // the same order.
    const QUrl previewed = browser->previewItemAtIndex(panel, 0)->previewItemURL();
    ASSERT_TRUE(previewed.isLocalFile());
    // A private copy, never the blob cache's own file.
    EXPECT_NE(previewed, browser->selectedMetablobDataObjects().first()->bestCachedDataURL());
    // Equal sizes show that the copy holds the whole file and not just a different path.
    EXPECT_EQ(
        QFileInfo(previewed.toLocalFile()).size(),
        QFileInfo(browser->selectedMetablobDataObjects().first()->bestCachedDataURL().toLocalFile()).size());
    // The same key that opened the panel closes it, even though the selection is unchanged.
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_FALSE(panel->isVisible());

    // While it shows, the arrow keys move the grid's choice; focus moving
    // on to another view of the window closes it.
    browser->selectMetablobRowIDs({first});
    QTest::keyClick(grid, Qt::Key_Space);
    ASSERT_TRUE(panel->isVisible());
    // The grid decides which cell the first item has, so the test reads its position and moves
    // towards the other one. From cell 0 it presses Right and expects 1; from cell 1 it presses
    // Left and expects 0.
    const int chosen = browser->selectionIndexes().value(0);
    QKeyEvent right(QEvent::KeyPress, chosen == 0 ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
    EXPECT_TRUE(browser->handleEvent(panel, &right));
    EXPECT_EQ(browser->selectionIndexes(), QList<int>({chosen == 0 ? 1 : chosen - 1}));
    // A key release is left unhandled, so one press and release moves the selection by one step
    // and not by two.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    EXPECT_FALSE(browser->handleEvent(panel, &release));
    EXPECT_TRUE(panel->isVisible());
    browser->searchField()->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(panel->isVisible());
    browser->selectMetablobRowIDs({first, second});

    // A drag carries the chart's entries and media items in the program's
    // own types, and copies of the files for other programs.
    const std::unique_ptr<QMimeData> data(
        grid->model()->mimeData({grid->model()->index(0, 0), grid->model()->index(1, 0)}));
    ASSERT_TRUE(data);
    // The chosen items are PNG images, so the type for editable images is offered; they are no
    // patient events, so that type must be absent.
    EXPECT_TRUE(data->hasFormat(MetablobBrowserViewController::EditableImageMetablobArchivedArrayPboardType));
    EXPECT_FALSE(data->hasFormat(MetablobBrowserViewController::PatientEventArchivedArrayPboardType));
    const auto entries = CorvanPatientMedia::unarchiveArray(
        data->data(MetablobBrowserViewController::PatientMediaArchivedArrayPboardType));
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2);
    EXPECT_EQ(entries->at(0).patientID, person.rowID);
    const auto metablobs = CorvanMetablob::unarchiveArray(
        data->data(MetablobBrowserViewController::MetablobArchivedArrayPboardType));
    ASSERT_TRUE(metablobs);
    QList<qint32> ids;
    for (const CorvanMetablob &metablob : *metablobs)
        ids << metablob.rowID.value_or(0);
    // The order in the drag is the grid's and is not under test here, so the ids are sorted. The
    // expected list is in import order, which relies on a later import getting a higher row id.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, QList<qint32>({first, second}));
    ASSERT_EQ(data->urls().size(), 2);
    for (const QUrl &url : data->urls())
        EXPECT_TRUE(QFileInfo::exists(url.toLocalFile())) << qPrintable(url.toString());

    // The drag's picture is one small thumbnail beside the pointer, not the
    // cells at their size under it: the calendar or the source list the
    // items are dropped on stays in sight.
    const KRImageBrowserView::DragPicture picture =
        grid->dragPicture({grid->model()->index(0, 0), grid->model()->index(1, 0)});
    ASSERT_FALSE(picture.pixmap.isNull());
    // Measured in device independent units, so that on a screen with a pixel ratio of 2 the
    // picture is not taken to be twice as large as it looks.
    const QSizeF shown = picture.pixmap.deviceIndependentSize();
    EXPECT_LE(shown.width(), KRImageBrowserView::DragPictureSide);
    EXPECT_LE(shown.height(), KRImageBrowserView::DragPictureSide);
    EXPECT_LT(shown.width(), grid->cellSize().width());
    // The hot spot is the pointer's place measured from the picture's top left corner. Negative
    // values put that corner to the right of and below the pointer: (-10, -10) would leave a gap
    // of 10 each way.
    EXPECT_LT(picture.hotSpot.x(), 0);
    EXPECT_LT(picture.hotSpot.y(), 0);
}

// Drops lists of metablob records on the calendar and reads the dates back. A drop replaces the
// day and keeps the time, and if one of its items cannot be written, the others stay as they were.
TEST_F(MediaInfo, theCalendarReDatesWhatIsDroppedOnItAllOrNone)
{
    // Imported after the browser was filled and not shown in it: the calendar works from the row
    // ids in the dropped data, not from the grid.
    const qint32 third = importMedia(person, QStringLiteral("third.png"), png(quarters(100, 100)));
    const std::unique_ptr<MetablobDatePickerViewController> calendar(
        create<MetablobDatePickerViewController>());
    calendar->view()->resize(calendar->initialSize());
    calendar->view()->show();
    MetablobDatePicker *picker = calendar->datePicker();
    calendar->setDateValue(QDateTime(QDate(2022, 3, 4), QTime(10, 0)));
    const auto day = [this](qint32 id) {
        return scalar(
            QStringLiteral("SELECT to_char(event_date, 'YYYY-MM-DD') FROM metablob WHERE row_id = %1")
                .arg(id));
    };
    // Builds the same kind of data as a drag out of the grid, but with nothing except the row id
    // filled in, so the drop has to manage with that. The caller owns the result.
    const auto drag = [](const QList<qint32> &ids) {
        auto *data = new QMimeData;
        QList<CorvanMetablob> metablobs;
        for (qint32 id : ids) {
            CorvanMetablob metablob;
            metablob.rowID = id;
            metablobs << metablob;
        }
        data->setData(MetablobBrowserViewController::MetablobArchivedArrayPboardType,
                      CorvanMetablob::archiveArray(metablobs));
        return data;
    };
    const QPoint centre = picker->rect().center();

    // A text neither lights the calendar nor drops.
    QMimeData text;
    text.setText(QStringLiteral("2022-03-04"));
    // The events are built by hand and sent straight to the widget, which handles them before
    // sendEvent returns. No real drag runs, so the checks can follow at once.
    QDragEnterEvent enterText(centre, Qt::CopyAction, &text, Qt::LeftButton, {});
    QCoreApplication::sendEvent(picker, &enterText);
    EXPECT_FALSE(enterText.isAccepted());
    EXPECT_FALSE(picker->highlighted());

    // Three media items: all take the calendar's day, in one transaction,
    // each keeping its own time of day to the microsecond.
    const auto when = [this](qint32 id) {
        return scalar(QStringLiteral("SELECT to_char(event_date, 'YYYY-MM-DD HH24:MI:SS.US') FROM metablob "
                                     "WHERE row_id = %1")
                          .arg(id));
    };
    QString timesError;
    // The three starting points differ on purpose: a time with microseconds, a time one second
    // short of midnight that rounding or a time zone shift would push to another day, and no date
    // at all.
    ASSERT_TRUE(other->exec(QStringLiteral("UPDATE metablob SET event_date = '2020-01-01 08:15:30.123456' "
                                           "WHERE row_id = %1; "
                                           "UPDATE metablob SET event_date = '2020-06-30 23:59:59.000001' "
                                           "WHERE row_id = %2; "
                                           "UPDATE metablob SET event_date = NULL WHERE row_id = %3")
                                .arg(first)
                                .arg(second)
                                .arg(third),
                            &timesError))
        << qPrintable(timesError);
    const std::unique_ptr<QMimeData> three(drag({first, second, third}));
    QDragEnterEvent enter(centre, Qt::CopyAction, three.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(picker, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(picker->highlighted());
    QDropEvent drop(centre, Qt::CopyAction, three.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(picker, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Dropping has to clear the highlight as leaving would, since no leave event follows a drop.
    EXPECT_FALSE(picker->highlighted());
    for (qint32 id : {first, second, third})
        EXPECT_EQ(day(id), QStringLiteral("2022-03-04")) << id;
    // From 2020-01-01 08:15:30.123456 and a calendar set to 2022-03-04 10:00, the day comes from
    // the calendar and the time from the item; the calendar's own 10:00 is not used.
    EXPECT_EQ(when(first), QStringLiteral("2022-03-04 08:15:30.123456"));
    EXPECT_EQ(when(second), QStringLiteral("2022-03-04 23:59:59.000001"));
    EXPECT_EQ(when(third), QStringLiteral("2022-03-04 12:00:00.000000")); // never dated: noon

    // A day after today re-dates as any other, without a word.
    const QDate tomorrowsDate = QDate::currentDate().addDays(1);
    calendar->setDateValue(QDateTime(tomorrowsDate, QTime(10, 0)));
    const qsizetype alertsBefore = alerts->alerts().size();
    const std::unique_ptr<QMimeData> tomorrow(drag({first}));
    EXPECT_TRUE(picker->performDrop(tomorrow.get()));
    EXPECT_EQ(alerts->alerts().size(), alertsBefore);
    EXPECT_EQ(when(first), tomorrowsDate.toString(Qt::ISODate) + QStringLiteral(" 08:15:30.123456"));

    // One of them gone on another workstation: none is re-dated.
    calendar->setDateValue(QDateTime(QDate(2021, 7, 8), QTime(10, 0)));
    QString error;
    ASSERT_TRUE(other->exec(QStringLiteral("DELETE FROM patient_media WHERE metablob_id = %1; "
                                           "DELETE FROM metablob WHERE row_id = %1")
                                .arg(third),
                            &error))
        << qPrintable(error);
    const std::unique_ptr<QMimeData> again(drag({first, second, third}));
    EXPECT_FALSE(picker->performDrop(again.get()));
    // Before this drop the first item stood at tomorrow's date and the second at 2022-03-04.
    // Neither may show 2021-07-08, which a write that stopped halfway would have left on one of
    // them.
    EXPECT_EQ(day(first), tomorrowsDate.toString(Qt::ISODate));
    EXPECT_EQ(day(second), QStringLiteral("2022-03-04"));

    Screenshots::saveLightAndDark(calendar->view(), "media_date_picker");
}

// Opens the date panel three times on the same two items and ends it by its buttons. The items are
// fixed when the panel opens, so changing the selection afterwards must not narrow the run.
TEST_F(MediaInfo, theDatePanelReDatesTheItemsSelectedWhenItOpenedAllOrNone)
{
    const auto day = [this](qint32 id) {
        return scalar(
            QStringLiteral("SELECT to_char(event_date, 'YYYY-MM-DD') FROM metablob WHERE row_id = %1")
                .arg(id));
    };
    auto *panel = KRWindowController::sharedInstance<DatePickerPanelController>();
    // The day before any run, which the cancelled case has to leave in place.
    const QString before = day(first);

    // The cases build on one another and cannot be reordered: the last deletes the second item,
    // and its expected day, 2021-05-06, is what the accepted case before it has written. A null
    // firstDay stands for the day the item had at the start.
    const struct
    {
        const char *name;
        QDate date;
        bool accept;
        bool secondGoneElsewhere;
        const char *firstDay; // after the panel ends
        const char *alert; // the failure said, or none
    } cases[] = {
        {"cancelled", QDate(2020, 1, 2), false, false, nullptr, nullptr},
        {"accepted", QDate(2021, 5, 6), true, false, "2021-05-06", nullptr},
        {"one of them gone", QDate(2019, 9, 9), true, true, "2021-05-06",
         "The command could not be completed and changes were not saved to the database."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        browser->selectMetablobRowIDs({first, second});
        // Selecting by row id may not give the records at once, and the panel must open with both
        // of them, so this is waited for before it is shown.
        CORVAN_TRY_COMPARE(browser->selectedMetablobs().size(), 2);
        browser->showDatePickerPanel();
        CORVAN_TRY_VERIFY(panel->window()->isVisible());
        // The selection changing meanwhile changes nothing of the run.
        browser->selectMetablobRowIDs({first});
        panel->setSelectedDate(QDateTime(c.date, QTime(9, 30)));
        // Deleted while the panel is already open, so the failure comes when the date is written
        // and not when the items are collected.
        if (c.secondGoneElsewhere) {
            QString error;
            ASSERT_TRUE(other->exec(QStringLiteral("DELETE FROM patient_media WHERE metablob_id = %1; "
                                                   "DELETE FROM metablob WHERE row_id = %1")
                                        .arg(second),
                                    &error))
                << qPrintable(error);
        }
        if (c.accept && !c.secondGoneElsewhere)
            Screenshots::saveLightAndDark(panel->window(), "media_date_panel");
        const qsizetype shown = alerts->alerts().size();
        // An answer is queued only for a case that expects an alert; the other cases check that
        // the number of alerts has not moved.
        if (c.alert)
            alerts->answerNext(AlertPresenter::FirstButtonReturn);
        QTest::mouseClick(c.accept ? panel->acceptButton() : panel->cancelButton(), Qt::LeftButton);
        CORVAN_TRY_VERIFY(!panel->window()->isVisible());
        EXPECT_EQ(day(first), c.firstDay ? QString::fromLatin1(c.firstDay) : before);
        // The second row can be compared only while it exists. Equal days show that the accepted
        // date reached both items, not just the one still selected.
        if (!c.secondGoneElsewhere) {
            EXPECT_EQ(day(second), day(first));
        }
        if (c.alert) {
            ASSERT_EQ(alerts->alerts().size(), shown + 1);
            EXPECT_EQ(alerts->alerts().last().informativeText, c.alert);
        } else {
            EXPECT_EQ(alerts->alerts().size(), shown);
        }
    }
}

namespace {

// Compares colours with a tolerance, since JPEG does not keep them exactly. The four colours used
// differ from one another by 255 in at least one channel, so a margin under 60 cannot mistake one
// for another.
bool near(QRgb seen, Qt::GlobalColor expected)
{
    const QColor want(expected);
    return std::abs(qRed(seen) - want.red()) < 60 && std::abs(qGreen(seen) - want.green()) < 60
           && std::abs(qBlue(seen) - want.blue()) < 60;
}

// The colours of the four quarters, read a little inside each.
QList<QRgb> quartersOf(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    return {image.pixel(w / 4, h / 4), image.pixel(3 * w / 4, h / 4), image.pixel(w / 4, 3 * h / 4),
            image.pixel(3 * w / 4, 3 * h / 4)};
}

} // namespace

// Turns a PNG and a JPEG by 90 degrees in one run, then loads the stored results anew and checks
// type, size and the place of each colour. The second item is left out of the selection to show
// that it stays untouched.
TEST_F(MediaInfo, aQuarterTurnWritesEachImageOnceInItsOwnTypeUpright)
{
    // A JPEG whose pixels lie on their side, set upright by its EXIF
    // orientation: seen as blue, red over yellow, green.
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        // The transformation is only noted in the file. The pixels stay 400 wide and 200 high,
        // while a reader that honours the note shows a picture 200 wide and 400 high.
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        writer.write(quarters(400, 200));
    }
    const qint32 photo = importMedia(person, QStringLiteral("photo.jpg"), jpeg);
    browser->setQueryDesignerResultsArray(rows());
    // The count is part of the condition because loaded() would also be content with the two older
    // items, and the photo could then be missing from the selection.
    ASSERT_TRUE(CorvanTest::waitFor(
        [this] { return loaded(browser) && browser->metablobDataObjects().size() == 3; }, 20000));
    browser->selectMetablobRowIDs({first, photo});
    browser->showRotationPanel();
    auto *panel = KRWindowController::sharedInstance<MetablobRotationPanelController>();
    ASSERT_EQ(panel->rotationOperations().size(), 2);
    ASSERT_TRUE(CorvanTest::waitFor([panel] { return !panel->isLoading(); }, 20000));
    Screenshots::saveLightAndDark(panel->window(), "media_rotation_panel");
    panel->setSelectedAngle(90);
    panel->startButton()->click();
    // An operation leaves the list when it is done, so an empty list marks the end of the whole
    // run.
    ASSERT_TRUE(CorvanTest::waitFor([panel] { return panel->rotationOperations().isEmpty(); }, 30000));
    EXPECT_FALSE(panel->isProcessing());
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_TRUE(alerts->alerts().isEmpty()) << qPrintable(alerts->alerts().value(0).informativeText);
    EXPECT_EQ(
        number(QStringLiteral("SELECT count(edited_data_blob_id) FROM metablob WHERE row_id IN (%1, %2)")
                   .arg(first)
                   .arg(photo)),
        2);
    EXPECT_EQ(
        number(
            QStringLiteral("SELECT count(edited_data_blob_id) FROM metablob WHERE row_id = %1").arg(second)),
        0);

    // The bottom left quarter moves to the top left in a clockwise turn. For the PNG that brings
    // blue to the front and makes 300 by 200 into 200 by 300. The photo, seen as 200 by 400,
    // becomes 400 by 200 with yellow first.
    const struct
    {
        qint32 id;
        QByteArray format;
        QSize size;
        QList<Qt::GlobalColor> colours; // top left, top right, bottom left, bottom right
    } cases[] = {
        // Red, green over blue, yellow, turned clockwise.
        {first, "png", QSize(200, 300), {Qt::blue, Qt::red, Qt::yellow, Qt::green}},
        // Blue, red over yellow, green as seen, turned clockwise.
        {photo, "jpeg", QSize(400, 200), {Qt::yellow, Qt::blue, Qt::green, Qt::red}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.id);
        // A new object loads the item from its record, so the check does not depend on what the
        // browser or the panel still holds in memory. It is deleted at the end of the round.
        MetablobDataObject *item = create<MetablobDataObject>();
        item->loadWithMetablobRowID(test.id);
        ASSERT_TRUE(CorvanTest::waitFor(
            [item] {
                return item->isEdited() && !item->isDownloading() && item->editedDataBlob()
                       && item->editedDataBlob()->cachedURL().isLocalFile();
            },
            20000));
        const QString path = item->editedDataBlob()->cachedURL().toLocalFile();
        // The file is read twice: here with its pixels as stored, and below with any orientation
        // note applied. A leftover quarter turn in the note would swap width and height between
        // the two, which shows because no side equals the other.
        QImageReader stored(path);
        stored.setAutoTransform(false);
        EXPECT_EQ(stored.format(), test.format);
        const QImage raw = stored.read();
        QImageReader seen(path);
        seen.setAutoTransform(true);
        const QImage upright = seen.read();
        // Stored upright: its orientation turns nothing.
        EXPECT_EQ(raw.size(), upright.size());
        EXPECT_EQ(upright.size(), test.size);
        const QList<QRgb> colours = quartersOf(upright);
        for (int quarter = 0; quarter < 4; ++quarter)
            EXPECT_TRUE(near(colours.at(quarter), test.colours.at(quarter))) << quarter;
        delete item;
    }
}

// Runs a good image and an unreadable one together. The good one must still get its edited
// version, the other must be reported, and the start button must return before the work is done.
TEST_F(MediaInfo, aRunTurnsOnAWorkerAndAFileThatCannotBeWrittenEndsItsItemAlone)
{
    // Named as an image, not one inside: it loads, and cannot be turned.
    const qint32 broken = importMedia(person, QStringLiteral("broken.png"), QByteArray("no picture at all"));
    browser->setQueryDesignerResultsArray(rows());
    ASSERT_TRUE(CorvanTest::waitFor(
        [this] { return loaded(browser) && browser->metablobDataObjects().size() == 3; }, 20000));
    const QDir privateFolder(CorvanTemporaryDirectory().toLocalFile());
    // Other PNG files may already lie in this folder, so the test compares the number before and
    // after the run rather than expecting none.
    const auto turnedFiles = [&privateFolder] {
        return privateFolder.entryList({QStringLiteral("*.png")}, QDir::Files).size();
    };
    const qsizetype filesBefore = turnedFiles();
    browser->selectMetablobRowIDs({first, broken});
    browser->showRotationPanel();
    auto *panel = KRWindowController::sharedInstance<MetablobRotationPanelController>();
    ASSERT_TRUE(CorvanTest::waitFor([panel] { return !panel->isLoading(); }, 20000));
    ASSERT_EQ(panel->rotationOperations().size(), 2);
    // The panel empties its own list as the run goes on; this copy keeps the operations at hand
    // for the checks after the click.
    const auto operations = panel->rotationOperations();

    alerts->answerNext(AlertPresenter::FirstButtonReturn); // could not be saved
    alerts->answerNext(AlertPresenter::FirstButtonReturn); // failed to upload
    // The click returns while the first image is still being turned.
    panel->startButton()->click();
    // These checks have to stand directly after the click. Any wait in between would let the run
    // move on and change the states they look at.
    EXPECT_TRUE(panel->isProcessing());
    EXPECT_TRUE(operations.first()->isTurning);
    EXPECT_FALSE(operations.first()->isProcessing) << "nothing uploads before its file is written";
    EXPECT_FALSE(panel->startButton()->isEnabled());
    EXPECT_TRUE(alerts->alerts().isEmpty());

    ASSERT_TRUE(CorvanTest::waitFor([panel] { return panel->rotationOperations().isEmpty(); }, 30000));
    EXPECT_FALSE(panel->isProcessing());
    EXPECT_FALSE(panel->window()->isVisible());
    // Both alerts belong to the one broken item: its turned file could not be saved, and so
    // nothing could be uploaded for it. The good image adds none.
    ASSERT_EQ(alerts->alerts().size(), 2);
    EXPECT_EQ(alerts->alerts().at(0).messageText, "File Could Not Be Saved");
    EXPECT_EQ(alerts->alerts().at(1).informativeText,
              "The file 'broken.png' failed to upload to the database. Verify that the database connection "
              "is valid and try again.");
    EXPECT_EQ(
        number(
            QStringLiteral("SELECT count(edited_data_blob_id) FROM metablob WHERE row_id = %1").arg(first)),
        1);
    EXPECT_EQ(
        number(
            QStringLiteral("SELECT count(edited_data_blob_id) FROM metablob WHERE row_id = %1").arg(broken)),
        0);
    EXPECT_EQ(turnedFiles(), filesBefore) << "no turned file is left behind";
}

// Differs from the broken image above in where it stops: here the file's type rules out saving an
// edit, and the user is told that instead of a failed save. The PNG in the same run is still
// turned.
TEST_F(MediaInfo, anImageOfATypeThatCannotBeWrittenIsSaidAndLeftAsItIs)
{
    // Shown as a picture by its type, but of no type an edit can be written in.
    const qint32 scan = importMedia(person, QStringLiteral("scan.tga"), QByteArray("targa bytes"));
    browser->setQueryDesignerResultsArray(rows());
    ASSERT_TRUE(CorvanTest::waitFor(
        [this] { return loaded(browser) && browser->metablobDataObjects().size() == 3; }, 20000));
    browser->selectMetablobRowIDs({scan, first});
    // The browser offers image editing for this selection, so the unsupported type is not caught
    // here but comes to light once the run has started.
    ASSERT_TRUE(browser->canLoadImageEditor());
    browser->showRotationPanel();
    auto *panel = KRWindowController::sharedInstance<MetablobRotationPanelController>();
    ASSERT_TRUE(CorvanTest::waitFor([panel] { return !panel->isLoading(); }, 20000));
    ASSERT_EQ(panel->rotationOperations().size(), 2);
    alerts->answerNext(AlertPresenter::FirstButtonReturn); // type unknown
    alerts->answerNext(AlertPresenter::FirstButtonReturn); // failed to upload
    panel->startButton()->click();
    ASSERT_TRUE(CorvanTest::waitFor([panel] { return panel->rotationOperations().isEmpty(); }, 30000));
    EXPECT_FALSE(panel->window()->isVisible());
    ASSERT_EQ(alerts->alerts().size(), 2);
    EXPECT_EQ(alerts->alerts().at(0).messageText, "File Type Unknown");
    EXPECT_EQ(alerts->alerts().at(0).informativeText,
              "Corvan does not recognize the file type. Edits cannot be saved for this file.");
    EXPECT_EQ(alerts->alerts().at(1).informativeText,
              "The file 'scan.tga' failed to upload to the database. Verify that the database connection "
              "is valid and try again.");
    // The scan has to end with no edited version and the PNG with one, so the failure of one item
    // neither stops the other nor leaves a partial edit.
    for (const auto &[id, edited] : {std::pair {scan, 0}, std::pair {first, 1}})
        EXPECT_EQ(
            number(
                QStringLiteral("SELECT count(edited_data_blob_id) FROM metablob WHERE row_id = %1").arg(id)),
            edited)
            << id;
}
