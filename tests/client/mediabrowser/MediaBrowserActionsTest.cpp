// The media browser's operations on the test server: the action menu
// offers what each kind of selection allows, the Delete key hands every
// kind of record to the media store (trash first, then for good), reverting
// and copying ask first and change only what they say.

#include "CountingBeeper.h"
#include "MediaBrowserTestSupport.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "database/QDTypedQuery.h"
#include "media/KRBlobManager.h"
#include "media/KRMetablobManager.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/KRImageBrowserView.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/MetablobRotationPanelController.h"
#include "mediabrowser/PatientMediaViewController.h"
#include "results/CorvanPatientMediaBrowserViewDataResult.h"
#include "uipreview/PreviewPanel.h"

#include <QAction>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Fixture shared by the tests below. A test stores a person and media first, then calls
// showBrowser, picks items by metablob row ID and runs an operation. Outcomes are read back by SQL
// and from the recorded alerts, so what the server holds is tested and not just what the browser
// shows.
class MediaBrowserActions : public MediaBrowserTest
{
protected:
    // Runs the query anew on each call, so rows stored or changed since the last one are picked
    // up. A query without a result gives an empty list.
    QDResultList rowsOf(const CorvanPerson &person)
    {
        QDResultList rows;
        // The query hands out pointers to const rows while the browser's list takes non-const
        // ones. The cast drops the const without copying, so both lists point to the same row
        // objects.
        if (const auto all = source()
                                 .queriesInstance()
                                 ->typedPatientMediaBrowserViewDataWithPersonRowID(person.rowID)
                                 .execute())
            for (const auto &row : *all)
                rows << std::const_pointer_cast<CorvanPatientMediaBrowserViewDataResult>(row);
        return rows;
    }

    // The browser on the chart's entries, none chosen.
    void showBrowser(const CorvanPerson &person)
    {
        // Made on the first call and reused after that, so a second showBrowser in a test reloads
        // the same browser instead of building another. It is shown because the Delete key test
        // gives its view the focus, which a hidden widget cannot take.
        if (!browser) {
            browser = create<MetablobBrowserViewController>();
            browser->view()->resize(700, 500);
            browser->view()->show();
        }
        // The new rows go in first and the selection is cleared after them, so that nothing chosen
        // before a reload is carried into the next step.
        browser->setQueryDesignerResultsArray(rowsOf(person));
        browser->clearSelection();
        // The items' kinds are known once their media items are read.
        EXPECT_EVENTUALLY(std::all_of(
            browser->arrangedMetablobDataObjects().cbegin(), browser->arrangedMetablobDataObjects().cend(),
            [](const MetablobDataObject *item) { return item->fetchedMetablob().has_value(); }));
    }

    // The action menu's entries as it shows them: title and whether enabled.
    QStringList enabledActions()
    {
        // The entries are brought up to date when the menu is about to show. Emitting that signal
        // by hand runs the same code without opening a popup, which would wait for input.
        QMenu *menu = browser->actionButton()->menu();
        emit menu->aboutToShow();
        QStringList enabled;
        for (const QAction *action : menu->actions())
            if (!action->isSeparator() && action->isEnabled())
                enabled << action->text();
        return enabled;
    }

    // An edited version of the media item, uploaded as the editors do.
    void uploadEdit(qint32 metablobID)
    {
        // The upload reports through a callback, so this waits up to 20 seconds for it. The two
        // flags keep a missing answer apart from a reported failure. The edit is an 8 by 8
        // picture, a size none of the originals edited through here have, so its bytes differ from
        // theirs.
        KRMetablobManager &manager = KRMetablobManager::sharedInstance();
        bool done = false;
        bool stored = false;
        manager.uploadEditedFileData(png(quarters(8, 8)), QStringLiteral("edit.png"),
                                     manager.fetchMetablobWithRowID(metablobID, false),
                                     [&](const MediaImportResult &result) {
                                         done = true;
                                         stored = result.success;
                                     });
        EXPECT_TRUE(CorvanTest::waitFor([&] { return done; }, 20000));
        EXPECT_TRUE(stored);
    }

    // Null until showBrowser has run once. enabledActions uses it without a check, so showBrowser
    // has to come first.
    MetablobBrowserViewController *browser = nullptr;
};

TEST_F(MediaBrowserActions, menuOffersWhatEachKindOfSelectionAllows)
{
    const CorvanPerson ann = storePerson("Ann", "Actions");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(20, 20)));
    const qint32 scan = importMedia(ann, "scan.pdf", onePagePdf());
    const qint32 edited = importMedia(ann, "edited.png", png(quarters(12, 12)));
    // The edit is stored before the browser loads its rows, so the item is already an edited one
    // when its kind is read.
    uploadEdit(edited);
    showBrowser(ann);

    // Rotate takes any file: what cannot be turned is named when it opens.
    const QStringList always = {"Export File",
                                "Send To Trash",
                                "Change Display Date of Selected Files...",
                                "Copy Files to Different Chart...",
                                "Move Files to Different Chart...",
                                "Rotate Selected Images..."};
    const QStringList image = {"Edit Image"};
    const QStringList one = {"Open In Default Application"};
    // Expected entries are put together from the groups above. A picture with a PDF gives the six
    // common ones, Edit Image and Edit Selected PDF Files, eight in all: opening in the default
    // application is missing because two items are chosen. With nothing chosen, no entry is
    // enabled.
    const struct
    {
        const char *what;
        QList<qint32> chosen;
        QStringList enabled;
    } kinds[] = {
        {"nothing", {}, {}},
        {"a picture", {photo}, always + image + one},
        {"a PDF", {scan}, always + one + QStringList {"Edit Selected PDF Files"}},
        {"a picture and a PDF", {photo, scan}, always + image + QStringList {"Edit Selected PDF Files"}},
        {"an edited picture", {edited}, always + image + one + QStringList {"Revert To Original"}},
    };
    for (const auto &kind : kinds) {
        // Each case has to replace the selection of the one before. If the picture stayed chosen
        // when the PDF is selected, Edit Image would still be enabled and the third case would
        // fail.
        browser->selectMetablobRowIDs(kind.chosen);
        QStringList expected = kind.enabled;
        QStringList enabled = enabledActions();
        // Both lists are sorted, so the order of the menu is not tested here, only which entries
        // are enabled.
        expected.sort();
        enabled.sort();
        EXPECT_EQ(enabled, expected) << kind.what;
    }
}

// Rotate with items that are no image of a known type among the selection
// (a picture under an extension of no image type, a PDF): they are named,
// and the images alone go to the panel; with none, no panel opens.
TEST_F(MediaBrowserActions, rotateNamesTheSelectedItemsItCannotTurn)
{
    const CorvanPerson ann = storePerson("Ann", "Turns");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(20, 20)));
    // The bytes are a valid PNG, the same as the photo's, so nothing but the extension can make
    // this item one that is not turned.
    const qint32 odd = importMedia(ann, "scan.xyz", png(quarters(20, 20)));
    const qint32 pdf = importMedia(ann, "letter.pdf", onePagePdf());
    showBrowser(ann);
    // Goes through the menu entry as a user would. The entry must be enabled, since triggering a
    // disabled action does nothing and the test would then wait in vain for the alert.
    const auto rotate = [this] {
        QMenu *menu = browser->actionButton()->menu();
        emit menu->aboutToShow();
        for (QAction *action : menu->actions())
            if (action->text() == QLatin1String("Rotate Selected Images...")) {
                EXPECT_TRUE(action->isEnabled());
                action->trigger();
            }
    };
    // The panel is a shared instance that outlives one use. That is why it is reset and hidden
    // after the first part, before the second part looks at whether it opens.
    auto *panel = KRWindowController::sharedInstance<MetablobRotationPanelController>();
    browser->selectMetablobRowIDs({photo, odd, pdf});
    // Answers are scripted before the action that raises the alert, because the alert takes its
    // reply from this queue.
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    rotate();
    ASSERT_TRUE(CorvanTest::waitFor([this] { return alerts->alerts().size() == 1; }));
    EXPECT_EQ(alerts->alerts().at(0).messageText, QStringLiteral("Some Items Cannot Be Turned"));
    const QString told = alerts->alerts().at(0).informativeText;
    EXPECT_TRUE(told.contains(QLatin1String("scan.xyz")) && told.contains(QLatin1String("letter.pdf"))
                && !told.contains(QLatin1String("photo.png")))
        << told.toStdString();
    ASSERT_TRUE(CorvanTest::waitFor([panel] { return panel->window()->isVisible(); }));
    // Three items were chosen and two were named in the alert, which leaves one operation, the
    // photo's.
    EXPECT_EQ(panel->rotationOperations().size(), 1);
    panel->resetPanel();
    panel->window()->hide();

    // With only the item that cannot be turned chosen, its name is the whole list, so the text has
    // to end right after it.
    browser->selectMetablobRowIDs({odd});
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    rotate();
    ASSERT_TRUE(CorvanTest::waitFor([this] { return alerts->alerts().size() == 2; }));
    EXPECT_TRUE(alerts->alerts().at(1).informativeText.endsWith(QLatin1String(": scan.xyz")));
    // The panel was hidden above, so a visible window here could only mean that this second run
    // opened it.
    EXPECT_FALSE(panel->window()->isVisible());
}

TEST_F(MediaBrowserActions, deleteKeyTrashesThenDeletesForGood)
{
    CountingBeeper beeper;
    const CorvanPerson ann = storePerson("Ann", "Deletes");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(20, 20)));
    // An entry that is never chosen. Its trash flag is read after both steps to show that they
    // touch the selection alone.
    const qint32 kept = importMedia(ann, "kept.png", png(quarters(10, 10)));
    showBrowser(ann);
    // The cast gives the words 'true' and 'false', and coalesce turns a NULL flag into 'none', so
    // an unset flag is not mistaken for false.
    const QString trashOf =
        QStringLiteral("SELECT coalesce(trash::text, 'none') FROM patient_media WHERE metablob_id = %1");

    // The chosen entry goes to the trash after its question; the other stays.
    browser->selectMetablobRowIDs({photo});
    browser->browserView()->setFocus();
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    // The key event is handled before keyClick returns, with the question and its scripted answer,
    // so the next line can read the database without waiting.
    QTest::keyClick(browser->browserView(), Qt::Key_Delete);
    EXPECT_EQ(scalar(trashOf.arg(photo)), QStringLiteral("true"));
    EXPECT_EQ(scalar(trashOf.arg(kept)), QStringLiteral("false"));

    // In the trash, the same key deletes it for good, after the other question.
    showBrowser(ann);
    // The rows were loaded again just before this. The browser learns of the trash flag from them,
    // and that flag is what makes the coming deletion a final one.
    browser->selectMetablobRowIDs({photo});
    ASSERT_EQ(browser->selectedCorvanPatientMedia().size(), 1);
    EXPECT_TRUE(browser->selectedCorvanPatientMedia().first().trash.value_or(false));
    // Here the second button confirms, while the question about the trash was confirmed with the
    // first. Each question needs its own scripted button.
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1);
    // The operation is called directly with the selected positions this time, so this step does
    // not depend on focus or key handling.
    browser->removeItemsAtIndexes(browser->selectionIndexes());
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM patient_media WHERE metablob_id = %1").arg(photo)),
              0);
    EXPECT_EQ(scalar(trashOf.arg(kept)), QStringLiteral("false"));
    EXPECT_EQ(alerts->alerts().size(), 2);
    // Two alerts in all, with different titles: moving to the trash and deleting for good are
    // asked as separate questions.
    EXPECT_NE(alerts->alerts().first().messageText, alerts->alerts().last().messageText);

    // Positions outside the list and nothing chosen: the store hears empty
    // lists, nothing changes.
    const QString before = mediaState();
    // Only two rows were loaded, so position 99 is past the end. No answer is scripted for this
    // call, as no question is expected, and the media state is compared before and after.
    browser->removeItemsAtIndexes({99});
    EXPECT_EQ(mediaState(), before);
    Q_UNUSED(beeper);
}

TEST_F(MediaBrowserActions, revertAndCopyAskFirstAndChangeOnlyTheChosen)
{
    const CorvanPerson ann = storePerson("Ann", "Reverts");
    const CorvanPerson bob = storePerson("Bob", "Target");
    const qint32 first = importMedia(ann, "first.png", png(quarters(20, 20)));
    const qint32 second = importMedia(ann, "second.png", png(quarters(10, 10)));
    uploadEdit(first);
    // Both items get an edited version, so a revert that reached past the selection would show on
    // the second one.
    uploadEdit(second);
    showBrowser(ann);
    // Without a cast to text the server gives a boolean as 't' or 'f', which is what the table
    // below compares with.
    const QString editedOf =
        QStringLiteral("SELECT edited_data_blob_id IS NOT NULL FROM metablob WHERE row_id = %1");

    browser->selectMetablobRowIDs({first});
    EXPECT_EVENTUALLY_EQ(browser->selectedEditedImageMetablobDataObjects().size(), 1);
    // The order matters: Cancel has to run while the edited version still exists, as OK removes
    // it. For the first item the query gives 't' after Cancel and 'f' after OK, and for the second
    // 't' both times.
    const struct
    {
        const char *answer;
        int button;
        const char *firstEdited;
    } answers[] = {{"Cancel", AlertPresenter::FirstButtonReturn, "t"},
                   {"OK", AlertPresenter::FirstButtonReturn + 1, "f"}};
    for (const auto &answer : answers) {
        alerts->answerNext(answer.button);
        browser->revertSelectedMetablobsToOriginal();
        EXPECT_EQ(scalar(editedOf.arg(first)), QString::fromLatin1(answer.firstEdited)) << answer.answer;
        EXPECT_EQ(scalar(editedOf.arg(second)), QStringLiteral("t")) << answer.answer;
    }
    ASSERT_EQ(alerts->alerts().size(), 2);
    EXPECT_EQ(alerts->alerts().last().messageText, QStringLiteral("Revert Image Files To Original Version"));

    // Copying entries only asks for the target chart once.
    QStringList asked;
    // Takes the place of the chart chooser and picks Bob at once. Every call adds its message to
    // the list, so the length of the list is the number of times the user would have been asked.
    media.chooseChart = [&](const QString &message) -> std::optional<MediaHost::TargetChart> {
        asked << message;
        return MediaHost::TargetChart {bob, {}};
    };
    showBrowser(ann);
    browser->selectMetablobRowIDs({first, second});
    browser->copySelectedFilesToDifferentChart();
    EXPECT_EQ(asked.size(), 1);
    // Bob was stored without media, so his two entries are the copies. Ann still having two shows
    // that they were copied and not moved.
    EXPECT_EQ(
        number(QStringLiteral("SELECT count(*) FROM patient_media WHERE patient_id = %1").arg(*bob.rowID)),
        2);
    EXPECT_EQ(
        number(QStringLiteral("SELECT count(*) FROM patient_media WHERE patient_id = %1").arg(*ann.rowID)),
        2);
}

TEST_F(MediaBrowserActions, anEditInTheDefaultProgramReplacesTheOriginalOnlyWhenSavedAndUploaded)
{
    const CorvanPerson ann = storePerson("Ann", "Outside");
    // The alerts are counted and compared from the Save Edit sheet on, so a download alert in
    // front of it would shift every index.
    preferences.setDownloadAlertSuppressPreference(true);
    QList<QUrl> opened;
    // No program is started. The opener only notes the URL and reports success, and the test then
    // plays the other program by writing to the copy itself.
    PreviewPanel::setFileOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    // The opener is static and refers to a local list, so it must be cleared before the test ends,
    // also when an ASSERT returns early. The guard is declared after the list and therefore runs
    // before the list is destroyed.
    const auto restore = qScopeGuard([] { PreviewPanel::setFileOpener({}); });
    // The column name is put into the SQL as an identifier, so only literal names from this test
    // may be passed. A NULL comes back as 'none'.
    const auto column = [this](qint32 metablobID, const char *name) {
        return scalar(QStringLiteral("SELECT coalesce(%1::text, 'none') FROM metablob WHERE row_id = %2")
                          .arg(QLatin1String(name))
                          .arg(metablobID));
    };
    // Follows the item's current original to its blob, so after a replacement this reads the name
    // of the new blob.
    const auto fileName = [this](qint32 metablobID) {
        return scalar(QStringLiteral("SELECT b.file_name FROM metablob m JOIN blob b ON b.row_id = "
                                     "m.file_data_blob_id WHERE m.row_id = %1")
                          .arg(metablobID));
    };

    // Its 30 by 16 size sets it apart from the 20 by 20 original and the 8 by 8 uploaded edit, so
    // each of the three can be told from the others by its bytes.
    const QByteArray edit = png(quarters(30, 16));
    const QString failed = QStringLiteral(
        "The file 'tooth.png' failed to upload to the database. Verify that the database connection is valid "
        "and try again.");
    const QString notSaved = QStringLiteral(
        "'tooth.png' has not been saved in the other program since it was opened. Save it there first, then "
        "choose Save.");
    const QString sheet = QStringLiteral("Edit and save the file before Corvan imports it.");
    constexpr int save = AlertPresenter::FirstButtonReturn;
    constexpr int cancel = AlertPresenter::FirstButtonReturn + 1;
    // The answers are used up in order by the sheet and what follows it. In the last case Save
    // brings the notSaved message, the second answer closes it, the sheet returns and the third
    // answer cancels: three answers, and two texts after the first sheet.
    const struct
    {
        const char *what;
        bool saves; // the other program saves its edit over the copy
        bool removeCopy; // and moves the copy away
        QList<int> answers; // the Save Edit sheet's, and those of what follows it
        bool replaced;
        bool copyStays;
        QStringList said; // after the first sheet
    } cases[] = {
        {"saved", true, false, {save}, true, false, {}},
        {"cancelled", true, false, {cancel}, false, true, {}},
        {"the copy gone: said, nothing changed", true, true, {save, save}, false, false, {failed}},
        {"Save before the other program saved: said, asked again, then cancelled",
         false,
         false,
         {save, save, cancel},
         false,
         true,
         {notSaved, sheet}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case imports an item of its own under the same file name, so a replacement in one
        // case cannot affect the next. Items are told apart by row ID.
        const qint32 photo = importMedia(ann, QStringLiteral("tooth.png"), png(quarters(20, 20)));
        // With an edited version present, a replacement has something to clear. Whether that
        // version is still there afterwards is one of the signs checked below.
        uploadEdit(photo);
        showBrowser(ann);
        browser->selectMetablobRowIDs({photo});
        const QString before = column(photo, "file_data_blob_id");
        // The first thumbnail must exist before its ID is noted. Otherwise its late arrival would
        // pass for the new thumbnail that a replacement has to make.
        EXPECT_EVENTUALLY(column(photo, "file_thumbnail_blob_id") != QStringLiteral("none"));
        const QString thumbnailBefore = column(photo, "file_thumbnail_blob_id");
        opened.clear();
        // Alerts pile up over the cases, so each case looks only at those from this position on.
        const qsizetype alertsBefore = alerts->alerts().size();

        // Attached before the edit starts, so the signal that ends it cannot be missed.
        QSignalSpy ended(browser, &MetablobBrowserViewController::defaultApplicationEditEnded);
        for (const int answer : c.answers)
            alerts->answerNext(answer);
        browser->editOnlySelectedMetablobInDefaultApplication();
        ASSERT_EQ(opened.size(), 1);
        const QString copy = opened.first().toLocalFile();
        const QFileInfo copyInfo(copy);
        EXPECT_EQ(copyInfo.fileName(), QStringLiteral("tooth.png"));
        // In Qt's permission flags 0x0077 covers read, write and execute for the group and for
        // others, so none of these may be set on the copy, nor on its folder.
        EXPECT_EQ(copyInfo.permissions() & 0x0077, 0) << "the owner's only";
        EXPECT_EQ(QFileInfo(copyInfo.absolutePath()).permissions() & 0x0077, 0);
        // The other program saves its edit over the copy while the sheet
        // waits (it is answered on a later turn of the event loop).
        if (c.saves) {
            // The inner scope closes the file before the event loop runs again, so the whole edit
            // is on disk when Save is handled. Truncate clears the old content, of which a tail
            // could otherwise remain behind a shorter edit.
            QFile file(copy);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(edit);
        }
        if (c.removeCopy) {
            ASSERT_TRUE(QFile::remove(copy));
        }
        // The event loop runs again from here, so the scripted answers and any upload happen
        // during this wait. The other program's part above has to be finished by then.
        ASSERT_TRUE(ended.wait(20000));
        EXPECT_EQ(ended.first().first().toBool(), c.replaced);

        const QStringList first = {alerts->alerts().at(alertsBefore).messageText,
                                   alerts->alerts().at(alertsBefore).informativeText};
        EXPECT_EQ(first, QStringList({"Save Edit", sheet}));
        QStringList said;
        // Starts one past the first sheet, which was checked on its own. For a plain save or
        // cancel the list stays empty.
        for (qsizetype k = alertsBefore + 1; k < alerts->alerts().size(); ++k)
            said << alerts->alerts().at(k).informativeText;
        EXPECT_EQ(said, c.said);
        // A replacement shows twice: the item points to another original blob, and its edited
        // version is cleared by the same save. Without one, the old original and the edit uploaded
        // above both remain.
        EXPECT_EQ(column(photo, "file_data_blob_id") != before, c.replaced);
        EXPECT_EQ(column(photo, "edited_data_blob_id") == QStringLiteral("none"), c.replaced);
        EXPECT_EQ(fileName(photo), QStringLiteral("tooth.png")) << "the name is kept";
        if (c.replaced) {
            // The stored checksum is compared with that of the bytes the test wrote, which shows
            // that the new original is the saved copy and not the file as it was opened.
            EXPECT_EQ(scalar(QStringLiteral("SELECT b.file_md5 FROM metablob m JOIN blob b ON b.row_id = "
                                            "m.file_data_blob_id WHERE m.row_id = %1")
                                 .arg(photo)),
                      QString::fromLatin1(QCryptographicHash::hash(edit, QCryptographicHash::Md5).toHex()));
            // Its thumbnail is made again, and the preview shows the new
            // original, not the edited version it replaced.
            EXPECT_EVENTUALLY(column(photo, "file_thumbnail_blob_id") != thumbnailBefore);
            // Looks the item up again on each try, as the browser's list may change while the test
            // waits. A missing item or unreadable file gives empty bytes, which never equal the
            // edit, so the wait goes on.
            const auto previewed = [this, photo]() -> QByteArray {
                for (const MetablobDataObject *item : browser->arrangedMetablobDataObjects()) {
                    if (item->metablobRowID() == photo) {
                        QFile file(item->previewItemURL().toLocalFile());
                        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                    }
                }
                return {};
            };
            EXPECT_EVENTUALLY(previewed() == edit);
        }
        // The copy is gone after a successful import, but stays after a cancel, when the edit in
        // it exists nowhere else.
        EXPECT_EQ(QFileInfo::exists(copy), c.copyStays);
    }
}

// What Save does not store over: a change made meanwhile (here or by another
// workstation, before Save or while the copy is on its way), a refused
// write; and what it waits for: a save under way.
TEST_F(MediaBrowserActions, anEditIsNotStoredOverAChangeMeanwhileNorHalfWritten)
{
    const CorvanPerson ann = storePerson("Ann", "Meanwhile");
    preferences.setDownloadAlertSuppressPreference(true);
    QList<QUrl> opened;
    PreviewPanel::setFileOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    const auto restore = qScopeGuard([] { PreviewPanel::setFileOpener({}); });
    // Both blob IDs in one string, so a change of either shows. concat_ws leaves out NULLs:
    // original 12 without an edit reads '12', and with edit 15 it reads '12/15'.
    const auto columns = [this](qint32 metablobID) {
        return scalar(
            QStringLiteral("SELECT concat_ws('/', file_data_blob_id, edited_data_blob_id) FROM metablob "
                           "WHERE row_id = %1")
                .arg(metablobID));
    };
    const auto storedMd5 = [this](qint32 metablobID) {
        return scalar(QStringLiteral("SELECT b.file_md5 FROM metablob m JOIN blob b ON b.row_id = "
                                     "m.file_data_blob_id WHERE m.row_id = %1")
                          .arg(metablobID));
    };
    // Lends its blob to the statements below. The other workstation's change can then point to a
    // blob that exists, without an upload of its own.
    const qint32 otherItem = importMedia(ann, QStringLiteral("other.png"), png(quarters(6, 6)));
    const QByteArray edit = png(quarters(30, 16));
    // The trigger raises an error only when this one item gets a different original. IS DISTINCT
    // FROM also treats NULL as a comparable value, and other updates of the table pass. The
    // function is created without OR REPLACE and dropped only when the test ends, so one case at
    // most can run this statement.
    const QString refuse = QStringLiteral(
        "CREATE FUNCTION refuse_metablob() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
        "'refused'; END $$; CREATE TRIGGER refused BEFORE UPDATE ON metablob FOR EACH ROW WHEN (OLD.row_id = "
        "{item} AND NEW.file_data_blob_id IS DISTINCT FROM OLD.file_data_blob_id) EXECUTE FUNCTION "
        "refuse_metablob()");
    // Clears the server also when an ASSERT leaves the test early. The trigger goes first, because
    // the function cannot be dropped while a trigger depends on it. IF EXISTS covers a test that
    // ended before either was created.
    const auto allow = qScopeGuard([this] {
        other->exec(QStringLiteral("DROP TRIGGER IF EXISTS refused ON metablob; DROP FUNCTION IF EXISTS "
                                   "refuse_metablob()"));
    });
    // The names in braces are filled in for each case, since the item's row ID is known only after
    // its import.
    const QString newOriginal = QStringLiteral(
        "UPDATE metablob SET file_data_blob_id = (SELECT file_data_blob_id FROM metablob WHERE "
        "row_id = {other}) WHERE row_id = {item}");
    const QString newEdit = QStringLiteral(
        "UPDATE metablob SET edited_data_blob_id = (SELECT file_data_blob_id FROM metablob WHERE "
        "row_id = {other}) WHERE row_id = {item}");
    const QString changedMeanwhile = QStringLiteral(
        "'tooth.png' was changed in the database while it was being edited in the other program, "
        "so the edit was not imported over that change. The edited copy stays in '{folder}' until "
        "Corvan quits.");
    const struct
    {
        const char *what;
        QString meanwhile; // what the other workstation does while the sheet waits
        QString said; // after the sheet
        // Instead: once Save has found the item unchanged and the copy's
        // upload has started, before its write.
        bool duringUpload = false;
    } cases[] = {
        {"a new original stored by another workstation", newOriginal, changedMeanwhile},
        {"an edited version stored by another workstation", newEdit, changedMeanwhile},
        {"a new original stored by another workstation during the upload", newOriginal, changedMeanwhile,
         true},
        {"an edited version stored by another workstation during the upload", newEdit, changedMeanwhile,
         true},
        {"the server refuses the new original", refuse,
         QStringLiteral("The file 'tooth.png' failed to upload to the database. Verify that the database "
                        "connection is valid and try again.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const qint32 photo = importMedia(ann, QStringLiteral("tooth.png"), png(quarters(20, 20)));
        showBrowser(ann);
        browser->selectMetablobRowIDs({photo});
        opened.clear();
        const qsizetype alertsBefore = alerts->alerts().size();
        QSignalSpy ended(browser, &MetablobBrowserViewController::defaultApplicationEditEnded);
        alerts->answerNext(AlertPresenter::FirstButtonReturn);
        // The second answer closes the message that follows the sheet. Every case in this table
        // ends with one.
        alerts->answerNext(AlertPresenter::FirstButtonReturn);
        browser->editOnlySelectedMetablobInDefaultApplication();
        ASSERT_EQ(opened.size(), 1);
        const QString copy = opened.first().toLocalFile();
        {
            QFile file(copy);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(edit);
        }
        const QString meanwhile = QString(c.meanwhile)
                                      .replace(QLatin1String("{item}"), QString::number(photo))
                                      .replace(QLatin1String("{other}"), QString::number(otherItem));
        // The item's blob IDs right after the other side's step, which must still be the same at
        // the end. It stays empty if that step never runs, and the comparison below then fails.
        // For the refusing trigger they are simply the IDs from the import.
        QString left;
        if (c.duringUpload) {
            // Listed as the upload starts, before its blob can be written.
            QObject::connect(
                &KRBlobManager::sharedInstance(), &KRBlobManager::activeOperationsChanged, browser,
                [&] {
                    // Made while the upload is being announced, over the second connection. The
                    // connection to the signal is single-shot, so later changes of the operations
                    // list, such as the end of the upload, do not run the statement again.
                    EXPECT_TRUE(other->exec(meanwhile));
                    left = columns(photo);
                },
                Qt::SingleShotConnection);
        } else {
            // The sheet has not been answered yet, as the event loop has not run since the edit
            // began. Save therefore meets the change already stored.
            ASSERT_TRUE(other->exec(meanwhile));
            left = columns(photo);
        }
        ASSERT_TRUE(ended.wait(20000));
        EXPECT_FALSE(ended.first().first().toBool());
        // The store says a failed upload on a later turn.
        EXPECT_TRUE(CorvanTest::waitFor([&] { return alerts->alerts().size() >= alertsBefore + 2; }));
        // The wait above ends as soon as the second alert is there. One more turn lets a surplus
        // alert appear before the exact count is checked.
        QCoreApplication::processEvents();
        ASSERT_EQ(alerts->alerts().size(), alertsBefore + 2);
        EXPECT_EQ(alerts->alerts().at(alertsBefore + 1).informativeText,
                  QString(c.said).replace(QLatin1String("{folder}"), QFileInfo(copy).absolutePath()));
        other->exec(QStringLiteral("DROP TRIGGER IF EXISTS refused ON metablob"));
        EXPECT_EQ(columns(photo), left) << "the item as it was left";
        QFile kept(copy);
        // After a refused import the copy is the only place that holds the user's work, so it must
        // still be there with every byte.
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "the edit is kept";
        EXPECT_EQ(kept.readAll(), edit);
    }

    // Save chosen while the other program is still writing: the copy is
    // taken once it has been closed, whole.
    const qint32 photo = importMedia(ann, QStringLiteral("tooth.png"), png(quarters(20, 20)));
    showBrowser(ann);
    browser->selectMetablobRowIDs({photo});
    opened.clear();
    QSignalSpy ended(browser, &MetablobBrowserViewController::defaultApplicationEditEnded);
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    browser->editOnlySelectedMetablobInDefaultApplication();
    ASSERT_EQ(opened.size(), 1);
    QFile file(opened.first().toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Flushed but not closed: the file on disk really is half an edit while this handle stays
    // open, as with a program in the middle of saving.
    file.write(edit.left(edit.size() / 2));
    ASSERT_TRUE(file.flush());
    const QString original = storedMd5(photo);
    // These two turns let Save be chosen and acted on. The edit must not have ended after them,
    // because the writer still has the file open.
    QCoreApplication::processEvents(); // the sheet's answer: Save
    QCoreApplication::processEvents();
    EXPECT_TRUE(ended.isEmpty());
    // The two parts join without gap or overlap for odd sizes too: of 101 bytes, the first 50 went
    // out before and mid(50) gives the other 51.
    file.write(edit.mid(edit.size() / 2));
    file.close();
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_TRUE(ended.first().first().toBool());
    EXPECT_NE(storedMd5(photo), original);
    // Only the whole edit has this checksum, so an import of the first half would fail here even
    // though the original had changed.
    EXPECT_EQ(storedMd5(photo),
              QString::fromLatin1(QCryptographicHash::hash(edit, QCryptographicHash::Md5).toHex()));
}

TEST_F(MediaBrowserActions, dragsCarryRecordsByKindAndTheCachedOriginalsInAPrivateFolder)
{
    const CorvanPerson ann = storePerson("Ann", "Drags");
    const QByteArray photoBytes = png(quarters(20, 20));
    importMedia(ann, "photo.png", photoBytes);
    // A second file of the same name with other content, so the drag has to number one of the two.
    importMedia(ann, "photo.png", png(quarters(10, 10)));
    importMedia(ann, "scan.pdf", onePagePdf());
    showBrowser(ann);
    const QList<MetablobDataObject *> items = browser->arrangedMetablobDataObjects();
    ASSERT_EQ(items.size(), 3);

    // The caller owns the drag data. Deleting it is also what removes the folder with the files,
    // which is tested further down.
    std::unique_ptr<QMimeData> drag(MetablobBrowserViewController::mimeDataForItems(items));
    // Two pictures and a PDF are dragged: three records of each general kind, but only two that
    // count as editable images. No patient events are among them, so that type must be missing
    // altogether and not just empty.
    const struct
    {
        QString type;
        qsizetype records; // -1: not offered
    } carried[] = {
        {MetablobBrowserViewController::PatientMediaArchivedArrayPboardType, 3},
        {MetablobBrowserViewController::PatientEventArchivedArrayPboardType, -1},
        {MetablobBrowserViewController::MetablobArchivedArrayPboardType, 3},
        {MetablobBrowserViewController::EditableImageMetablobArchivedArrayPboardType, 2},
    };
    for (const auto &each : carried) {
        EXPECT_EQ(drag->hasFormat(each.type), each.records >= 0) << qPrintable(each.type);
        if (each.records < 0)
            continue;
        // Patient media and metablobs are archived as different classes, so each type needs its
        // own reader. Data that cannot be read counts as 0 records and fails against the expected
        // number.
        const auto records = each.type == MetablobBrowserViewController::PatientMediaArchivedArrayPboardType
                                 ? CorvanPatientMedia::unarchiveArray(drag->data(each.type))
                                       .value_or(QList<CorvanPatientMedia>())
                                       .size()
                                 : CorvanMetablob::unarchiveArray(drag->data(each.type))
                                       .value_or(QList<CorvanMetablob>())
                                       .size();
        EXPECT_EQ(records, each.records) << qPrintable(each.type);
    }

    // The originals, written at the drag's start under safe, numbered names
    // in a folder of the owner's only, which goes with the drag.
    const QList<QUrl> urls = drag->urls();
    ASSERT_EQ(urls.size(), 3);
    QStringList names;
    for (const QUrl &url : urls) {
        const QFileInfo file(url.toLocalFile());
        names << file.fileName();
        // Everything but read and write for the owner is masked in, so execute bits and any group
        // or other access fail. Qt reports the owner and the current user separately, hence both
        // pairs of flags.
        EXPECT_EQ(file.permissions()
                      & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadOwner
                          | QFileDevice::WriteOwner),
                  QFileDevice::Permissions())
            << qPrintable(file.filePath());
    }
    names.sort();
    EXPECT_EQ(names, QStringList({"photo-1.png", "photo.png", "scan.pdf"}));
    const QFileInfo folder(QFileInfo(urls.first().toLocalFile()).absolutePath());
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    bool photoFound = false;
    for (const QUrl &url : urls) {
        QFile file(url.toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Either of the two pictures may have been given the plain name, so the photo is searched
        // for by its content in all the files.
        photoFound = photoFound || file.readAll() == photoBytes;
    }
    EXPECT_TRUE(photoFound) << "the original's bytes, not a thumbnail's";
    drag.reset();
    EXPECT_FALSE(QFileInfo::exists(folder.absoluteFilePath())) << "the folder outlived its drag";

    // An original not in the cache: no files are offered at all.
    source().blobManagerInstance()->removeAllCachedBlobs();
    // The same three items with an emptied cache. File URLs are left out entirely, while the
    // records, which do not need the originals, are still offered.
    drag.reset(MetablobBrowserViewController::mimeDataForItems(items));
    EXPECT_FALSE(drag->hasFormat(QStringLiteral("text/uri-list")));
    EXPECT_TRUE(drag->hasFormat(MetablobBrowserViewController::MetablobArchivedArrayPboardType));
}

TEST_F(MediaBrowserActions, filesDroppedInGoToTheEmbeddingScreenOnlyWhenItTakesThem)
{
    const CorvanPerson ann = storePerson("Ann", "Drops");
    importMedia(ann, "photo.png", png(quarters(20, 20)));
    showBrowser(ann);
    const QString path = writeFile(QStringLiteral("dropped.png"), png(quarters(6, 6)));
    ASSERT_FALSE(path.isEmpty());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(path)});
    std::unique_ptr<QMimeData> own(
        MetablobBrowserViewController::mimeDataForItems(browser->arrangedMetablobDataObjects()));
    ASSERT_TRUE(own->hasUrls()) << "the browser's own drag offers files too";

    QAbstractItemModel *grid = browser->browserView()->model();
    // Does what a view does for a drop on its empty area: row and column -1 with an invalid
    // parent, asking first and dropping only if allowed. A refusal at either step counts as not
    // dropped.
    const auto drop = [grid](const QMimeData *data) {
        return grid->canDropMimeData(data, Qt::CopyAction, -1, -1, QModelIndex())
               && grid->dropMimeData(data, Qt::CopyAction, -1, -1, QModelIndex());
    };
    EXPECT_FALSE(drop(&files)) << "no screen takes files";
    // Captured by reference, so the test can change the screen's answer later without setting the
    // functions again.
    bool takes = false;
    QList<QStringList> imported;
    // The first function says whether the screen takes the paths, the second imports them. Dropped
    // files belong to whoever dragged them, so the import must not be told to delete its sources.
    browser->setFileImport([&takes](const QStringList &) { return takes; },
                           [&imported](const QStringList &paths, bool deleteSources) {
                               EXPECT_FALSE(deleteSources);
                               imported << paths;
                               return true;
                           });
    EXPECT_FALSE(drop(&files)) << "the screen refuses them";
    takes = true;
    // The screen would take files now, so what refuses this drop is that the data comes from the
    // browser itself.
    EXPECT_FALSE(drop(own.get())) << "the browser's own items again";
    EXPECT_TRUE(drop(&files));
    // Exactly one import with one path, which also shows that none of the refused drops reached
    // the import function.
    EXPECT_EQ(imported, QList<QStringList>({{path}}));
}

TEST_F(MediaBrowserActions, theMediaTabsActionMenuImportsTheFilesChosenInTheFileChooserIntoItsChart)
{
    CorvanPerson ann = storePerson("Ann", "Chooser");
    ann.nameFirst = QStringLiteral("Ann"); // the tab's person as the program hands it
    ann.nameLast = QStringLiteral("Chooser");
    // Answers the file chooser and notes its titles. Its paths are empty at first, which acts as a
    // chooser closed without a choice.
    ChosenFilesPresenter chooser;
    PatientMediaViewController *tab = create<PatientMediaViewController>();
    const auto cleanup = qScopeGuard([tab] { delete tab; });
    MetablobBrowserViewController *grid = tab->browserViewController();
    // The menu is made anew each time it opens.
    const auto importEntry = [grid] {
        QMenu *menu = grid->actionButton()->menu();
        emit menu->aboutToShow();
        return menu->findChild<QAction *>(QStringLiteral("importFilesMenuItem"));
    };
    ASSERT_NE(importEntry(), nullptr);
    EXPECT_FALSE(importEntry()->isEnabled()) << "no chart shown";
    tab->setCurrentPerson(ann);
    ASSERT_TRUE(importEntry()->isEnabled());

    // Closed without a file: nothing imported, and no alert (an unscripted
    // one fails the test).
    importEntry()->trigger();
    EXPECT_EQ(chooser.titles, QStringList({QStringLiteral("Import Media Files for Patient 'Ann Chooser'")}));
    const QString patientMedia =
        QStringLiteral("SELECT count(*) FROM patient_media WHERE patient_id = %1").arg(*ann.rowID);
    // Read after the chooser was closed without a file. This zero is also the starting point for
    // the count at the end.
    EXPECT_EQ(scalar(patientMedia), QStringLiteral("0"));

    chooser.paths = {writeFile(QStringLiteral("chosen.png"), png(quarters(8, 8)))};
    importEntry()->trigger();
    // The import goes on after the trigger returns, so the entry is waited for. It counts for
    // Ann's chart because the query is limited to her row ID.
    EXPECT_EVENTUALLY_EQ(scalar(patientMedia), QStringLiteral("1"));
}

} // namespace
