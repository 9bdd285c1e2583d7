// The trash view on the test server (its count, taking items out of the
// trash, deleting them for good after the question, rows of other kinds)
// and the page view's snapping, fitting and reading.

#include "DarkPalette.h"
#include "MediaBrowserTestSupport.h"
#include "Screenshots.h"
#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/KRImageBrowserView.h"
#include "mediabrowser/LayeredImageView.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/MetablobTrashViewController.h"
#include "results/CorvanPatientMediaBrowserViewDataResult.h"
#include "ui/AlertPresenter.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Drives the trash view with rows from the test server's database, and the page view with pictures
// and PDFs written to a temporary folder. For the trash, the fixture reads the chart twice: as
// typed rows to hand to the view, and as a plain count straight from the table, so what is shown
// and what is stored are checked apart. The view must be given its rows before anything can be
// selected, restored or deleted. The colour and page view tests work without the fixture.
class MediaTrash : public MediaBrowserTest
{
protected:
    void TearDown() override
    {
        // The view goes before the base fixture takes down its own state. Deleting a null pointer
        // does nothing, which covers a test that stops before creating the view.
        delete trashView;
        MediaBrowserTest::TearDown();
    }
    // The chart's trashed media rows, as the media tab hands them over.
    QDResultList trashedRowsOf(const CorvanPerson &person)
    {
        QDResultList rows;
        const auto all = source()
                             .queriesInstance()
                             ->typedPatientMediaBrowserViewDataWithPersonRowID(person.rowID)
                             .execute();
        // A failed query gives an empty list, just like a chart with nothing in the trash; the
        // counts a test expects have to tell the two apart. A row whose trash flag is null counts
        // as not trashed.
        if (all)
            for (const auto &row : *all)
                if (row->patientMedia.trash.value_or(false))
                    rows << std::const_pointer_cast<CorvanPatientMediaBrowserViewDataResult>(row);
        return rows;
    }
    long long trashedOf(const CorvanPerson &person)
    {
        // A null flag drops out of this count too, so it agrees with trashedRowsOf on which rows
        // are in the trash.
        return number(QStringLiteral("SELECT count(*) FROM patient_media WHERE patient_id = %1 AND trash")
                          .arg(*person.rowID));
    }

    MetablobTrashViewController *trashView = nullptr;
};

TEST_F(MediaTrash, countsItsItemsAndTakesThemOutOrDeletesThemForGood)
{
    const CorvanPerson ann = storePerson("Ann", "Trash");
    const qint32 first = importMedia(ann, "first.png", png(quarters(20, 20)));
    const qint32 second = importMedia(ann, "second.png", png(quarters(30, 20)));
    const qint32 kept = importMedia(ann, "kept.png", png(quarters(20, 30)));
    trash(first);
    trash(second);
    trashView = create<MetablobTrashViewController>();
    trashView->view()->resize(600, 400);

    // An empty list comes first, to check the wording for zero and that there is nothing to
    // restore.
    trashView->setQueryDesignerResultsArray({});
    EXPECT_EQ(trashView->filesString(), QStringLiteral("No Items"));
    EXPECT_FALSE(trashView->hasFiles());
    EXPECT_FALSE(trashView->restoreButton()->isEnabled());

    trashView->setQueryDesignerResultsArray(trashedRowsOf(ann));
    EXPECT_EQ(trashView->filesString(), QStringLiteral("2 Items"));
    EXPECT_EQ(trashView->filesLabel()->text(), QStringLiteral("2 Items"));
    EXPECT_TRUE(trashView->hasFiles());
    // Having files is not enough to act on them: nothing is selected until the test does so below.
    EXPECT_FALSE(trashView->hasSelectedFiles());
    // The pictures are drawn once the files are in: wait for both.
    EXPECT_EVENTUALLY([this] {
        // An empty list would pass this loop at once; the two items checked above give the wait
        // its meaning.
        for (MetablobDataObject *item : trashView->browserViewController()->metablobDataObjects())
            if (item->bestImageWithShadowTemplate().isNull())
                return false;
        return true;
    }());
    // However small its place, the view holds both items side by side.
    trashView->view()->resize(trashView->view()->minimumSizeHint());
    KRImageBrowserView *grid = trashView->browserViewController()->browserView();
    EXPECT_GE(grid->minimumWidth(), 2 * grid->cellSize().width());
    Screenshots::saveLightAndDark(trashView->view(), "media_trash");

    // Out of the trash: back in the chart's media.
    trashView->browserViewController()->selectMetablobRowIDs({first});
    EXPECT_TRUE(trashView->restoreButton()->isEnabled());
    trashView->removeFromTrash();
    EXPECT_EQ(trashedOf(ann), 1);
    // The test hands over a fresh query result instead of counting on the view to refresh itself.
    // One item left also checks the singular wording.
    trashView->setQueryDesignerResultsArray(trashedRowsOf(ann));
    EXPECT_EQ(trashView->filesString(), QStringLiteral("1 Item"));

    // For good, only after the question: Cancel keeps it, Delete deletes it.
    trashView->browserViewController()->selectMetablobRowIDs({second});
    // The answer is set before the call because the question comes up while permanentlyDelete
    // runs, and the count is read right after it.
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    trashView->permanentlyDelete();
    EXPECT_EQ(trashedOf(ann), 1);
    // The second button is the one that deletes. The item is not selected again, so the selection
    // has to outlive the cancelled attempt.
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1);
    trashView->permanentlyDelete();
    EXPECT_EQ(trashedOf(ann), 0);
    // Three were imported and one deleted: the restored first item and the one that was never
    // trashed remain.
    EXPECT_EQ(
        number(QStringLiteral("SELECT count(*) FROM patient_media WHERE patient_id = %1").arg(*ann.rowID)),
        2);

    // Rows of another kind are not shown.
    const auto metablobs = source()
                               .queriesInstance()
                               ->metablobBrowserViewDataWithMetablobIDs(QStringLiteral("{%1}").arg(kept))
                               ->executeWithAvailableSessionUsingError(nullptr);
    // Stops here on a null result, which is dereferenced below, and on an empty one, which would
    // leave the view without files for the wrong reason.
    ASSERT_TRUE(metablobs && !metablobs->isEmpty());
    trashView->setQueryDesignerResultsArray(*metablobs);
    EXPECT_FALSE(trashView->hasFiles());
}

TEST(MediaTrashColours, theTrashGridDarkensTheWindowAndKeepsItsTitlesReadable)
{
    const struct
    {
        const char *appearance;
        QPalette palette;
    } cases[] = {{"light", QApplication::palette()}, {"dark", darkPalette()}};
    for (const auto &test : cases) {
        SCOPED_TRACE(test.appearance);
        KRImageBrowserView grid;
        grid.setPalette(test.palette);
        grid.setColorMode(3);
        grid.resize(200, 150);
        const QImage shown = grid.viewport()->grab().toImage();
        // The grid has no items, so its middle pixel is bare background.
        const QColor background = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        EXPECT_EQ(background.alpha(), 255);
        // White 0.1 at 0.6 over the window.
        const QColor window = test.palette.color(QPalette::Window);
        // With a window red of 240 this gives 15.3 + 96 = 111.3, and with a black window 15.3. The
        // tolerance of 3 leaves room for rounding.
        EXPECT_NEAR(background.red(), 0.6 * 0.1 * 255 + 0.4 * window.red(), 3);
        // Contrast is measured against the pixel really drawn, not against the computed blend.
        EXPECT_GE(contrastRatio(grid.appliedColors().title, background), 3.0);
        EXPECT_GE(contrastRatio(grid.appliedColors().subtitle, background), 3.0);
    }
}

TEST(LayeredImageViewTest, snapsAnglesToQuarterTurns)
{
    LayeredImageView view;
    // The pairs sit on both sides of each switch: a tie such as 45 or 135 goes to the lower
    // quarter turn, one degree more to the next. From 316 on the angle wraps round to 0.
    const std::pair<uint, uint> cases[] = {{0, 0},     {45, 0},    {46, 90},   {135, 90}, {136, 180},
                                           {225, 180}, {226, 270}, {315, 270}, {316, 0},  {360, 0}};
    for (const auto &[given, stored] : cases) {
        view.setRotationAngle(given);
        EXPECT_EQ(view.rotationAngle(), stored) << given;
        EXPECT_EQ(view.rotationFactor(), stored / 90) << given;
    }
    view.setRotationFactor(0);
    // The factor is unsigned, so a step back from 0 has to wrap to 3, that is 270 degrees, and not
    // to a huge number.
    view.turnAtRightAngleCounterClockwise();
    EXPECT_EQ(view.rotationFactor(), 3u);
}

TEST(LayeredImageViewTest, fitsTheTurnedPictureIntoTheInsetBounds)
{
    const QRectF bounds(0, 0, 320, 420); // inset: 10, 10, 300 x 400
    struct Case
    {
        QSizeF image;
        uint factor;
        QRectF frame;
    };
    // An unknown size gets the whole inset area. Factors 1 and 3 swap the sides, so 400 x 300
    // fills 300 x 400 exactly. Unturned it is scaled by 0.75 to 300 x 225 and centred: 10 + (400 -
    // 225) / 2 = 97.5. The 100 x 400 picture already fits in height, so it is centred across: 10 +
    // (300 - 100) / 2 = 110.
    const Case cases[] = {
        {QSizeF(), 1, QRectF(10, 10, 300, 400)},          {QSizeF(400, 300), 1, QRectF(10, 10, 300, 400)},
        {QSizeF(400, 300), 3, QRectF(10, 10, 300, 400)},  {QSizeF(400, 300), 0, QRectF(10, 97.5, 300, 225)},
        {QSizeF(100, 400), 2, QRectF(110, 10, 100, 400)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LayeredImageView::bestImageLayerFrame(bounds, c.image, c.factor), c.frame)
            << c.image.width() << "x" << c.image.height() << " factor " << c.factor;
}

TEST(LayeredImageViewTest, readsAFileOnceAndAgainForAnotherSize)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("page.png");
    QImage page(40, 60, QImage::Format_RGB32);
    page.fill(Qt::darkCyan);
    ASSERT_TRUE(page.save(path));
    LayeredImageView view;
    view.setImageURL(QUrl::fromLocalFile(path));
    // Setting the same file again must not read it a second time.
    view.setImageURL(QUrl::fromLocalFile(path));
    EXPECT_EQ(view.loadCount(), 1);
    EXPECT_EQ(view.fileImageSize(), QSizeF(80, 120)) << "a full page is read at twice its size";
    view.setIsThumbnail(true);
    EXPECT_EQ(view.loadCount(), 2);
    EXPECT_EQ(view.fileImageSize(), QSizeF(40, 60));
    view.setImageURL(QUrl::fromLocalFile(folder.filePath("missing.png")));
    // A failed read has to leave an empty size, not the 40 x 60 of the page shown before.
    EXPECT_TRUE(view.fileImageSize().isEmpty());
    view.setImageURL(QUrl());
    view.setIsThumbnail(false);
    // One load is allowed after the two above, for the try at the missing file; clearing the URL
    // and changing the size then add none.
    EXPECT_EQ(view.loadCount(), 3) << "switching without a file read something";
}

TEST(LayeredImageViewTest, showsAPDFsFirstPageAtItsSizeInPoints)
{
    // The history's pages are one-page PDFs: a page of 200 x 300 points is
    // read at twice that for a full page, at its size for a thumbnail.
    QTemporaryDir folder;
    const QString path = folder.filePath("page.pdf");
    {
        // The block ends the painter first and then the writer, which finishes the PDF before the
        // view opens it.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QSizeF(200, 300), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        // At 72 dots per inch one painter unit is one point, so with no margins the 200 x 300
        // rectangle covers the whole page.
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 200, 300), Qt::darkBlue);
    }
    LayeredImageView view;
    view.resize(220, 320);
    view.setImageURL(QUrl::fromLocalFile(path));
    EXPECT_EQ(view.fileImageSize(), QSizeF(400, 600));
    // The view of 220 x 320 leaves 200 x 300 inside its inset of 10, so the 400 x 600 picture is
    // halved and fills it.
    EXPECT_EQ(view.bestImageLayerFrameForImageSize(view.fileImageSize(), 0), QRectF(10, 10, 200, 300));
    const QImage drawn = view.grab().toImage();
    const QColor middle = drawn.pixelColor(110, 160);
    // Dark blue is 0, 0, 128 in red, green and blue. A white sheet with no page on it would fail
    // on red and green.
    EXPECT_TRUE(middle.blue() > 100 && middle.red() < 30 && middle.green() < 30)
        << "the page is drawn on the sheet: " << middle.name().toStdString();
    view.setIsThumbnail(true);
    EXPECT_EQ(view.fileImageSize(), QSizeF(200, 300));
}

} // namespace
