// The media browser's operations on the test server: the action menu
// offers what each kind of selection allows, the Delete key hands every
// kind of record to the media store (trash first, then for good), reverting
// and copying ask first and change only what they say.

#include "CountingBeeper.h"
#include "MediaBrowserTestSupport.h"
#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
#include "media/KRMetablobManager.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/KRImageBrowserView.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "results/CorvanPatientMediaBrowserViewDataResult.h"

#include <QBuffer>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class MediaBrowserActions : public MediaBrowserTest
{
protected:
    QDResultList rowsOf(const CorvanPerson &person)
    {
        QDResultList rows;
        if (const auto all =
                source().queriesInstance()->typedPatientMediaBrowserViewDataWithPersonRowID(person.rowID).execute())
            for (const auto &row : *all)
                rows << std::const_pointer_cast<CorvanPatientMediaBrowserViewDataResult>(row);
        return rows;
    }

    // The browser on the chart's entries, none chosen.
    void showBrowser(const CorvanPerson &person)
    {
        if (!browser) {
            browser = create<MetablobBrowserViewController>();
            browser->view()->resize(700, 500);
            browser->view()->show();
        }
        browser->setQueryDesignerResultsArray(rowsOf(person));
        browser->clearSelection();
        // The items' kinds are known once their media items are read.
        EXPECT_EVENTUALLY(std::all_of(browser->arrangedMetablobDataObjects().cbegin(),
                                      browser->arrangedMetablobDataObjects().cend(),
                                      [](const MetablobDataObject *item) { return item->fetchedMetablob().has_value(); }));
    }

    // The action menu's entries as it shows them: title and whether enabled.
    QStringList enabledActions()
    {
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

    MetablobBrowserViewController *browser = nullptr;
};

TEST_F(MediaBrowserActions, menuOffersWhatEachKindOfSelectionAllows)
{
    const CorvanPerson ann = storePerson("Ann", "Actions");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(20, 20)));
    const qint32 scan = importMedia(ann, "scan.pdf", onePagePdf());
    const qint32 edited = importMedia(ann, "edited.png", png(quarters(12, 12)));
    uploadEdit(edited);
    showBrowser(ann);

    const QStringList always = {"Export File", "Send To Trash", "Change Display Date of Selected Files...",
                                "Copy Files to Different Chart...", "Move Files to Different Chart..."};
    const QStringList image = {"Edit Image", "Rotate Selected Images..."};
    const struct
    {
        const char *what;
        QList<qint32> chosen;
        QStringList enabled;
    } kinds[] = {
        {"nothing", {}, {}},
        {"a picture", {photo}, always + image},
        {"a PDF", {scan}, always + QStringList {"Edit Selected PDF Files"}},
        {"a picture and a PDF", {photo, scan}, always + image + QStringList {"Edit Selected PDF Files"}},
        {"an edited picture", {edited}, always + image + QStringList {"Revert To Original"}},
    };
    for (const auto &kind : kinds) {
        browser->selectMetablobRowIDs(kind.chosen);
        QStringList expected = kind.enabled;
        QStringList enabled = enabledActions();
        expected.sort();
        enabled.sort();
        EXPECT_EQ(enabled, expected) << kind.what;
    }
}

TEST_F(MediaBrowserActions, deleteKeyTrashesThenDeletesForGood)
{
    CountingBeeper beeper;
    const CorvanPerson ann = storePerson("Ann", "Deletes");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(20, 20)));
    const qint32 kept = importMedia(ann, "kept.png", png(quarters(10, 10)));
    showBrowser(ann);
    const QString trashOf = QStringLiteral("SELECT coalesce(trash::text, 'none') FROM patient_media WHERE metablob_id = %1");

    // The chosen entry goes to the trash after its question; the other stays.
    browser->selectMetablobRowIDs({photo});
    browser->browserView()->setFocus();
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    QTest::keyClick(browser->browserView(), Qt::Key_Delete);
    EXPECT_EQ(scalar(trashOf.arg(photo)), QStringLiteral("true"));
    EXPECT_EQ(scalar(trashOf.arg(kept)), QStringLiteral("false"));

    // In the trash, the same key deletes it for good, after the other question.
    showBrowser(ann);
    browser->selectMetablobRowIDs({photo});
    ASSERT_EQ(browser->selectedCorvanPatientMedia().size(), 1);
    EXPECT_TRUE(browser->selectedCorvanPatientMedia().first().trash.value_or(false));
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1);
    browser->removeItemsAtIndexes(browser->selectionIndexes());
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM patient_media WHERE metablob_id = %1").arg(photo)), 0);
    EXPECT_EQ(scalar(trashOf.arg(kept)), QStringLiteral("false"));
    EXPECT_EQ(alerts->alerts().size(), 2);
    EXPECT_NE(alerts->alerts().first().messageText, alerts->alerts().last().messageText);

    // Positions outside the list and nothing chosen: the store hears empty
    // lists, nothing changes.
    const QString before = mediaState();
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
    uploadEdit(second);
    showBrowser(ann);
    const QString editedOf = QStringLiteral("SELECT edited_data_blob_id IS NOT NULL FROM metablob WHERE row_id = %1");

    browser->selectMetablobRowIDs({first});
    EXPECT_EVENTUALLY_EQ(browser->selectedEditedImageMetablobDataObjects().size(), 1);
    const struct
    {
        const char *answer;
        int button;
        const char *firstEdited;
    } answers[] = {{"Cancel", AlertPresenter::FirstButtonReturn, "t"}, {"OK", AlertPresenter::FirstButtonReturn + 1, "f"}};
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
    media.chooseChart = [&](const QString &message) -> std::optional<MediaHost::TargetChart> {
        asked << message;
        return MediaHost::TargetChart {bob, {}};
    };
    showBrowser(ann);
    browser->selectMetablobRowIDs({first, second});
    browser->copySelectedFilesToDifferentChart();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM patient_media WHERE patient_id = %1").arg(*bob.rowID)), 2);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM patient_media WHERE patient_id = %1").arg(*ann.rowID)), 2);
}

} // namespace
