// The media tab's page layout: the grid of tiles and the page stack's
// geometry as tables, the zoom's bounds, drops on tiles, the patient change
// that empties the layout unless its pictures are kept, and the pages saved
// and printed as PDF (read back with the PDF tools), each picture reduced for
// print.

#include "CountingBeeper.h"
#include "InstalledHost.h"
#include "MediaBrowserTestSupport.h"
#include "PDFFixtures.h"
#include "Screenshots.h"
#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/DragDropImageView.h"
#include "mediabrowser/FullScreenImageLayoutPanelController.h"
#include "mediabrowser/ImagePageLayoutViewController.h"
#include "mediabrowser/MediaBrowserHost.h"
#include "mediabrowser/MediaGroupOutlineViewController.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/MetablobTrashViewController.h"
#include "mediabrowser/PatientMediaViewController.h"
#include "mediabrowser/ScalingScrollView.h"
#include "mediabrowser/StaticImageItemView.h"
#include "mediabrowser/StaticImageLayoutMultiplePageView.h"
#include "mediabrowser/StaticImageLayoutPageView.h"
#include "results/CorvanPatientMediaBrowserViewDataResult.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One flat colour makes a picture easy to tell from another by a single pixel. The fill is needed
// because a QImage made from a size starts with undefined pixels.
QImage picture(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// --- Geometry, without a server ----------------------------------------------

struct GridCase
{
    const char *name;
    QSizeF page;
    // The number of tiles asked for. The grid may hold more cells than this, since its last row is
    // not always full.
    qsizetype tiles;
    // The expected shape. Columns times rows is also the expected number of cells, empty ones
    // included.
    int columns;
    int rows;
};

// The winning grid is the one whose cells hold the largest square. For six tiles on 559 by 783, 2
// by 3 gives cells of 279.5 by 261 and so squares of 261, while 3 by 2 gives cells about 186 wide.
TEST(PageLayoutGeometry, theGridTakesTheLargestSquaresAndPrefersRowsOnATie)
{
    // The less obvious rows: three tiles make 2 by 2, because squares of 279.5 beat the 261 of a
    // single column. Five on a 3 by 3 page tie at squares of 1 for 2 by 3 and 3 by 2, and the tie
    // goes to more rows.
    const GridCase cases[] = {
        {"six on a portrait page", {559, 783}, 6, 2, 3},
        {"three: a last row part empty", {559, 783}, 3, 2, 2},
        {"seven", {559, 783}, 7, 2, 4},
        {"six on a landscape page", {783, 559}, 6, 3, 2},
        {"two on a square: the tie keeps the rows", {100, 100}, 2, 1, 2},
        {"none counts as one", {300, 200}, 0, 1, 1},
        {"five on a tiny page", {3, 3}, 5, 2, 3},
    };
    for (const GridCase &c : cases) {
        const QList<QRectF> cells = StaticImageLayoutPageView::subdivideRect(c.page, c.tiles);
        // Cells are counted for the whole grid, so three tiles give four. An assertion and not an
        // expectation, because the lines below read the first, second and last cell.
        ASSERT_EQ(cells.size(), c.columns * c.rows) << c.name;
        const QSizeF cell(c.page.width() / c.columns, c.page.height() / c.rows);
        EXPECT_EQ(cells.first(), QRectF(QPointF(0, 0), cell)) << c.name;
        EXPECT_EQ(cells.last().topLeft(),
                  QPointF(cell.width() * (c.columns - 1), cell.height() * (c.rows - 1)))
            << c.name;
        // With a single column the second cell lies below the first, so the row by row order can
        // only be checked from two columns up.
        if (c.columns > 1) {
            EXPECT_EQ(cells[1].topLeft(), QPointF(cell.width(), 0)) << c.name << ": row by row";
        }
    }
    // A page without area yields an empty list and no cells of zero size, so callers must not take
    // a first cell for granted.
    EXPECT_TRUE(StaticImageLayoutPageView::subdivideRect({0, 0}, 6).isEmpty());

    // On the page: square tiles centred in their cells, 2 points in.
    StaticImageLayoutPageView page;
    page.resize(559, 783);
    ASSERT_EQ(page.numberOfItems(), 6);
    const QList<QRectF> frames = page.tileFrames();
    ASSERT_EQ(frames.size(), 6);
    // The cell is 279.5 by 261. Its shorter side less 2 points at either edge gives 261 - 4 = 257.
    EXPECT_EQ(frames[0].size(), QSizeF(257, 257));
    EXPECT_EQ(frames[0].center(), QPointF(279.5 / 2, 261.0 / 2));
    // The sixth tile is in the second column and third row, so its centre is one and a half cells
    // across and two and a half down.
    EXPECT_EQ(frames[5].center(), QPointF(279.5 * 1.5, 261 * 2.5));
    // A new tile starts outside the bottom-right corner and slides in.
    page.addItem();
    // Only the left edge is checked: at more than 559 the tile lies wholly to the right of the
    // page and comes into view by moving.
    EXPECT_GT(page.imageItemArray().last()->geometry().x(), 559);
    page.tile();
    // The slide takes time, so the frame is awaited. tileFrames() already gives the final places
    // while the tile itself is still on its way.
    EXPECT_EVENTUALLY(page.imageItemArray().last()->geometry() == page.tileFrames().last());
}

// Page numbers count from zero. Page n starts at n times the paper height plus the gap of 7, and
// its document rectangle is that page less the margins.
TEST(PageLayoutGeometry, pagesStackSevenPointsApartAndNeverFallBelowOne)
{
    StaticImageLayoutMultiplePageView pages;
    pages.setPrintInfo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                   QMarginsF(36, 36, 36, 36), QPageLayout::Point));
    pages.setNumberOfPages(3);
    // Letter paper is 612 by 792 points. Three pages and the two gaps between them make 3 * 792 +
    // 2 * 7 = 2390; there is no gap after the last page.
    EXPECT_EQ(pages.boundingRect().size(), QSizeF(612, 2390));
    // Two pages and two gaps lie above the third page: 2 * (792 + 7) = 1598.
    EXPECT_EQ(pages.pageRectForPageNumber(2).y(), 1598);
    // The second page starts at 799 and its margin adds 36. Margins on both sides leave 612 - 72 =
    // 540 by 792 - 72 = 720.
    EXPECT_EQ(pages.documentRectForPageNumber(1), QRectF(36, 799 + 36, 540, 720));
    EXPECT_EQ(pages.pageArray()[1]->geometry(), pages.documentRectForPageNumber(1));
    // New settings change the stack and every page at once.
    pages.setPrintInfo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                   QMarginsF(36, 36, 36, 36), QPageLayout::Point));
    // Landscape swaps the sides, so the stack is 792 wide and three times 612 high, with the same
    // two gaps of 7.
    EXPECT_EQ(pages.boundingRect().size(), QSizeF(792, 3 * 612 + 14));
    EXPECT_EQ(pages.pageArray()[2]->geometry(), pages.documentRectForPageNumber(2));
    for (int i = 0; i < 4; ++i)
        pages.removePage();
    // Four removals from three pages: two take a page away, and the rest leave the last one
    // standing.
    EXPECT_EQ(pages.numberOfPages(), 1u);
    EXPECT_EQ(pages.pageArray().size(), 1);
    // Every page follows the tiles per page.
    pages.addPage();
    // The second page is already there when the count changes, so this covers existing pages and
    // not just the ones added later.
    pages.setNumberOfCells(4);
    EXPECT_EQ(pages.page(0)->numberOfItems(), 4);
    EXPECT_EQ(pages.page(1)->numberOfItems(), 4);
}

// The range is 0.1 to 3.0. The steps share one view, so each check starts from the zoom the step
// before it left.
TEST(PageLayoutGeometry, theZoomStaysWithinItsBoundsAndAnUnchangedValueChangesNothing)
{
    ScalingScrollView view;
    QSignalSpy changes(&view, &ScalingScrollView::zoomValueChanged);
    view.setZoomValue(1.0);
    // No signal for 1.0 also shows that 1.0 is the zoom a new view starts with. The magnify step
    // below counts on that start.
    EXPECT_EQ(changes.size(), 0);
    view.magnify(0.5);
    EXPECT_DOUBLE_EQ(view.zoomValue(), 1.5);
    // Set exactly to the upper bound first, so that one step in has to be held back. The lower
    // bound is tried the same way below.
    view.setZoomValue(3.0);
    view.zoomIn();
    EXPECT_DOUBLE_EQ(view.zoomValue(), 3.0);
    view.setZoomValue(0.1);
    view.zoomOut();
    EXPECT_DOUBLE_EQ(view.zoomValue(), 0.1);
    view.zoomToFit();
    // The float constant widened to double is not the double 0.4. The difference is far beyond the
    // few last bits EXPECT_DOUBLE_EQ forgives, so the expected value must be written in this form.
    EXPECT_DOUBLE_EQ(view.zoomValue(), double(0.4f));
    EXPECT_DOUBLE_EQ(view.transform().m11(), double(0.4f));
    view.setMaxZoomValue(0.3);
    // Lowering the maximum below the current zoom pulls the zoom down at once, here from about 0.4
    // to 0.3.
    EXPECT_DOUBLE_EQ(view.zoomValue(), 0.3);
}

// The reduced copy must match the picture, the width and the tile size of the moment. A copy kept
// from before any of these changed would differ in colour or in size.
TEST(PageLayoutGeometry, aTilesPrintReductionIsOfItsPictureNowAtTheWidthAskedFor)
{
    StaticImageItemView tile;
    const QSizeF printed(270, 270);
    // Three colours and three proportions, so a reduction of the wrong picture cannot pass for the
    // right one.
    const QImage wide = picture(900, 600, Qt::red);
    const QImage tall = picture(600, 900, Qt::blue);
    const QImage square = picture(700, 700, Qt::green);
    tile.setImage(wide, QStringLiteral("wide"), QString());
    tile.setPrintTileSize(printed);
    const int wideWidth = StaticImageItemView::printPixelsWide(wide, printed);
    // One and a half pixels per point of the picture's printed width, not of the tile's, with the
    // fraction cut off.
    EXPECT_EQ(wideWidth, int(StaticImageItemView::frameForImage(wide, printed).width() * 1.5));
    // The cases run in this order on the one tile and build on each other: the last one still
    // expects the square picture set by the case before it. Reordering them changes what they
    // expect.
    const struct
    {
        const char *what;
        std::function<void()> change;
        QImage expected;
        int width;
    } cases[] = {
        {"made ahead", [] {}, wide, wideWidth},
        {"another width", [] {}, wide, wideWidth / 2},
        {"a new picture", [&] { tile.setImage(tall, QString(), QString()); }, tall,
         StaticImageItemView::printPixelsWide(tall, printed)},
        {"a picture from another tile's values",
         [&] {
             // Only the image is given, without title or subtitle. The picture has to be replaced
             // by this route just as it is by setImage().
             tile.setValues({{QStringLiteral("image"), square}});
         },
         square, StaticImageItemView::printPixelsWide(square, printed)},
        {"a new size", [&] { tile.setPrintTileSize(printed / 2); }, square,
         StaticImageItemView::printPixelsWide(square, printed / 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The change comes before the request, so that printImage() meets whatever the tile had
        // prepared for the earlier state.
        c.change();
        const QImage reduced = tile.printImage(c.width);
        EXPECT_EQ(reduced.width(), c.width);
        // QImage compares pixel by pixel. The expected image is reduced afresh from the source, so
        // a stale copy of the same width still fails.
        EXPECT_EQ(reduced, StaticImageItemView::reducedForPrint(c.expected, c.width));
    }
}

// What is drawn is checked on the screen itself, by grabbing the view and sampling two points of
// the picture. The tile's stored image alone would not show a wrong or misplaced copy.
TEST(PageLayoutGeometry, aTileOnScreenShowsItsPictureAtEveryScaleAndANewPictureInPlaceOfTheOld)
{
    ScalingScrollView view;
    view.resize(500, 500);
    // Made with new because the scene owns its items: it deletes the tile, and the view deletes
    // the scene as its child.
    auto *tile = new StaticImageItemView;
    auto *scene = new QGraphicsScene(&view);
    scene->addItem(tile);
    view.setScene(scene);
    view.show();
    // Red on the left, blue on the right: a copy drawn out of place or of
    // another picture shows.
    QImage halves = picture(900, 600, Qt::red);
    {
        // The inner block ends the painter before the image is handed to the tile; an image should
        // not be shared while it is still being painted on.
        QPainter painter(&halves);
        painter.fillRect(450, 0, 450, 600, Qt::blue);
    }
    tile->setImage(halves, QStringLiteral("halves"), QString());
    // Finds the picture's frame in viewport pixels, through tile, scene and view coordinates, and
    // compares the colours a quarter of the way in from its left and right edges on the middle
    // row.
    const auto shows = [&](QColor left, QColor right) {
        const QImage drawn = view.viewport()->grab().toImage();
        const QRect frame =
            view.mapFromScene(tile->mapRectToScene(tile->frameForImage(tile->imageRepresentation())))
                .boundingRect();
        // Adds up the differences of the three channels and allows less than 24, which leaves room
        // for the rounding of scaling. Red and blue differ by 510.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                       + std::abs(a.blue() - b.blue())
                   < 24;
        };
        const int y = frame.center().y();
        // The quarter points keep clear of the seam in the middle and of the outer edges, where
        // smoothing mixes colours.
        return near(drawn.pixelColor(frame.left() + frame.width() / 4, y), left)
               && near(drawn.pixelColor(frame.right() - frame.width() / 4, y), right);
    };
    // Reduced copies at one and a third of the picture's width and below,
    // and the picture itself once magnified past its own width.
    for (const double zoom : {1.0, 0.35, 2.5, 1.0}) {
        SCOPED_TRACE(zoom);
        view.setZoomValue(zoom);
        // At 2.5 the 300 wide frame covers 750 pixels in a view of 500. Centred, its quarter
        // points lie about 188 from the middle and are still visible; off centre they could fall
        // outside the grab.
        view.centerOn(tile->mapToScene(tile->frameForImage(halves).center()));
        // Polled, because the right drawing need not be there on the first paint after a change of
        // zoom.
        EXPECT_TRUE(CorvanTest::waitFor([&] { return shows(Qt::red, Qt::blue); }, 5000));
    }
    tile->setImage(picture(900, 600, Qt::green), QString(), QString());
    EXPECT_TRUE(CorvanTest::waitFor([&] { return shows(Qt::green, Qt::green); }, 5000));
    // The first picture was already shown at 0.35, so a reduced copy kept from it would turn up
    // here in red and blue.
    view.setZoomValue(0.35);
    EXPECT_TRUE(CorvanTest::waitFor([&] { return shows(Qt::green, Qt::green); }, 5000));
}

// One tile keeps the first photograph throughout and receives the refused drops, while the other
// takes one thing after another. The title of the first can then show that refusals left it alone.
TEST(PageLayoutGeometry, tilesTakeFilesImagesAndOtherTilesAndRefuseWhatIsNotTheirs)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    StaticImageItemView tile;
    StaticImageItemView other;
    const QString photo = QDir(folder.path()).filePath(QStringLiteral("Smile.png"));
    ASSERT_TRUE(picture(400, 200, Qt::red).save(photo));
    const QString letter = QDir(folder.path()).filePath(QStringLiteral("Letter.odt"));
    {
        QFile file(letter);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    // Stands for a drag that began inside the program. A null source, as passed elsewhere here, is
    // a drag from outside.
    QObject source;

    // A file: its picture, named, no date without one recorded.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(photo)});
    ASSERT_TRUE(tile.takeDrop(&files, nullptr));
    EXPECT_EQ(tile.imageRepresentation().size(), QSize(400, 200));
    EXPECT_EQ(tile.imageTitle(), QStringLiteral("Smile.png"));
    EXPECT_TRUE(tile.imageSubtitle().isEmpty());
    // Its frame: the picture's proportions in the upper 236/300 of the tile.
    EXPECT_EQ(tile.frameForImage(tile.imageRepresentation()), QRectF(0, 118 - 75, 300, 150));

    // A large photograph is held no larger than a tile can use.
    const QString large = QDir(folder.path()).filePath(QStringLiteral("Large.jpg"));
    ASSERT_TRUE(picture(4000, 3000, Qt::gray).save(large));
    QMimeData largeFile;
    largeFile.setUrls({QUrl::fromLocalFile(large)});
    ASSERT_TRUE(other.takeDrop(&largeFile, nullptr));
    EXPECT_EQ(other.imageRepresentation().size(), QSize(1000, 750)) << "a quarter: decoded at that scale";

    // A document that is no picture: an icon, titled with its name.
    QMimeData document;
    document.setUrls({QUrl::fromLocalFile(letter)});
    ASSERT_TRUE(other.takeDrop(&document, nullptr));
    EXPECT_FALSE(other.imageRepresentation().isNull());
    EXPECT_EQ(other.imageTitle(), QStringLiteral("Letter.odt"));

    // Image data clears the caption.
    QMimeData data;
    data.setImageData(picture(50, 50, Qt::blue));
    ASSERT_TRUE(other.takeDrop(&data, nullptr));
    EXPECT_EQ(other.imageRepresentation().pixelColor(1, 1), QColor(Qt::blue));
    // The tile was titled Letter.odt just before, so an empty title means the old caption was
    // cleared and not merely never set.
    EXPECT_TRUE(other.imageTitle().isEmpty());

    // Addresses on other machines are never fetched; record drags only from
    // this program; a tile's drag names no tile and needs one being dragged.
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/a.png"))});
    EXPECT_FALSE(tile.canTakeDrop(&remote, nullptr));
    QMimeData records;
    records.setData(MetablobBrowserViewController::MetablobArchivedArrayPboardType, QByteArray("garbage"));
    // Refused for want of a source, before the contents matter. The next check gives a source, and
    // there the undecodable bytes are what fails.
    EXPECT_FALSE(tile.canTakeDrop(&records, nullptr));
    EXPECT_FALSE(tile.takeDrop(&records, &source)) << "an archive that does not decode";
    QMimeData tileDrag;
    tileDrag.setData(StaticImageItemView::StaticImageItemViewPboardType, QByteArray());
    // The type is right and there is a source, but it is a plain QObject and not a tile, so there
    // is nothing to copy from.
    EXPECT_FALSE(other.canTakeDrop(&tileDrag, &source));
    EXPECT_EQ(tile.imageTitle(), QStringLiteral("Smile.png")) << "refused drops change nothing";

    // values and setValues: only contents of their kind.
    tile.setValues(
        {{QStringLiteral("title"), 7}, {QStringLiteral("subtitle"), QStringLiteral("1 May 2026")}});
    // The number 7 is no string and is passed over, while the subtitle in the same call is taken.
    // One bad value does not reject the rest.
    EXPECT_EQ(tile.imageTitle(), QStringLiteral("Smile.png"));
    EXPECT_EQ(tile.imageSubtitle(), QStringLiteral("1 May 2026"));
    EXPECT_EQ(tile.values().keys(),
              (QStringList {QStringLiteral("image"), QStringLiteral("subtitle"), QStringLiteral("title")}));
    tile.flush();
    EXPECT_TRUE(tile.values().isEmpty());
}

// --- The controller and the media tab, on the server --------------------------

class PageLayout : public MediaBrowserTest
{
protected:
    // Takes the host's place for the chart sheet: it opens nothing, notes what it was asked to
    // show and answers true, so a save runs through without a person at the screen.
    struct PrintToChart : InstalledHost<MediaBrowserHost>
    {
        bool showPrintToChartSheet(QWidget *, const QString &pdfPath,
                                   const std::optional<CorvanPerson> &person) override
        {
            shown << pdfPath;
            chart = person;
            return true;
        }
        // Collects the paths of all calls, while the chart beside it holds only the person of the
        // latest one.
        QStringList shown;
        std::optional<CorvanPerson> chart;
    } printToChart;

    // Every tile of the page has slid into its place.
    static bool settled(const StaticImageLayoutPageView *page)
    {
        // Compares the tiles with their final frames. value() gives an empty rectangle when there
        // are fewer frames than tiles, so a mismatch reads as not settled instead of an access out
        // of range.
        for (qsizetype i = 0; i < page->numberOfItems(); ++i)
            if (page->imageItemArray()[i]->geometry() != page->tileFrames().value(i))
                return false;
        return true;
    }
    // Fills the first tiles of the page with pictures of these colours.
    static void fill(StaticImageLayoutPageView *page, const QList<QColor> &colors)
    {
        // There must be no more colours than tiles, as the index is not checked. Tiles beyond the
        // colours stay as they are. At 3000 by 2000 the pictures are far larger than print needs,
        // so the reduction can be measured.
        for (qsizetype i = 0; i < colors.size(); ++i)
            page->imageItemArray()[i]->setImage(picture(3000, 2000, colors[i]),
                                                QStringLiteral("Photo %1.jpg").arg(i + 1),
                                                QStringLiteral("May 1, 2026"));
    }
};

// The tile holds no picture, so its text is all it draws. The scene's change signal stands in for
// looking at the screen.
TEST_F(PageLayout, anEmptyTileDrawsItsRequestAgainInANewLanguage)
{
    QGraphicsScene scene;
    auto *tile = new StaticImageItemView;
    scene.addItem(tile);
    QSignalSpy changed(&scene, &QGraphicsScene::changed);
    // The scene reports changes from the event loop. The one for adding the tile has to be waited
    // out and cleared, or it would be taken for the answer to the new language.
    EXPECT_TRUE(changed.wait(2000)) << "the new tile";
    changed.clear();
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString language = strings->currentLanguageCode();
    // The language belongs to an instance shared with other tests, so it is put back however this
    // test ends.
    const auto restore = qScopeGuard([&] { strings->setCurrentLanguageCode(language); });
    // Picks whichever of the two languages is not in use, so that there is a real change whatever
    // the test starts with.
    strings->setCurrentLanguageCode(language == QStringLiteral("fr") ? QStringLiteral("en")
                                                                     : QStringLiteral("fr"));
    EXPECT_TRUE(changed.wait(2000)) << "the empty tile asks to be drawn again";
}

// One layout goes through all the steps, so later ones depend on earlier ones: the two pages kept
// for the second patient are those that are then saved, printed and at last emptied.
TEST_F(PageLayout, thePatientChangeEmptiesTheLayoutUnlessKeptAndTheLayoutSavesAsReducedPDFPages)
{
    const CorvanPerson ann = storePerson("Ann", "Layout");
    const CorvanPerson bo = storePerson("Bo", "Layout");
    auto *layout = create<ImagePageLayoutViewController>();
    layout->view()->setParent(host.get());
    layout->view()->resize(900, 700);
    layout->view()->show();
    layout->setCurrentPerson(ann);
    StaticImageLayoutMultiplePageView *pages = layout->pagesView();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->numberOfPages(), 1u);
    EXPECT_EQ(pages->numberOfCells(), 6u);
    EXPECT_EQ(layout->cellCountLabel()->text(), QStringLiteral("6"));

    layout->addPageButton()->click();
    // Three pictures here and one on the next page make the four images that are counted in the
    // saved PDF.
    fill(pages->page(0), {Qt::red, Qt::green, Qt::blue});
    fill(pages->page(1), {Qt::yellow});
    layout->scrollView()->zoomToFit();
    // The tiles have to come to rest first, or the screenshots would catch them in mid slide.
    EXPECT_EVENTUALLY(settled(pages->page(0)) && settled(pages->page(1)));
    Screenshots::saveLightAndDark(layout->view(), "page_layout");

    // Kept across a patient change with the command on.
    layout->keepImagesFixedAction()->trigger();
    EXPECT_FALSE(layout->allowsDataFlushing());
    layout->setCurrentPerson(bo);
    EXPECT_EQ(pages->numberOfPages(), 2u);
    EXPECT_TRUE(pages->page(0)->imageItemArray()[0]->hasImage());

    // Saved: one PDF page per layout page, each picture reduced to one and
    // a half pixels per point of its printed width.
    ASSERT_TRUE(layout->saveLayoutAsPDFToPatientChart());
    ASSERT_EQ(printToChart.shown.size(), 1);
    // The file goes to the patient shown now, though the pictures were laid out while another one
    // was. Reading the chart is sound because the call counted above set it.
    EXPECT_EQ(printToChart.chart->rowID, bo.rowID);
    const QString saved = printToChart.shown.first();
    EXPECT_EQ(QFileInfo(saved).fileName(), QStringLiteral("New File.pdf"));
    EXPECT_TRUE(CorvanTest::runPDFTool(QStringLiteral("pdfinfo"), {saved})
                    .contains(QRegularExpression("Pages:\\s+2")));
    const QString images =
        CorvanTest::runPDFTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), saved});
    // pdfimages prints a heading and a rule before its rows, and both are dropped here.
    const QStringList rows = images.split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(rows.size(), 4);
    for (const QString &row : rows) {
        // The columns start with page, number, type and width, so the width has index 3 once runs
        // of spaces are collapsed. A missing column reads as 0 and fails the next check.
        const int width = row.simplified().split(u' ').value(3).toInt();
        EXPECT_GT(width, 0);
        EXPECT_LE(width, 400) << "a 3000-pixel photograph printed about 260 points wide";
    }
    // A second save while the first file is still there: another file.
    ASSERT_TRUE(layout->saveLayoutAsPDFToPatientChart());
    ASSERT_EQ(printToChart.shown.size(), 2);
    // The names must differ because the first file may still be in use; saving again may not write
    // over it.
    EXPECT_NE(printToChart.shown[1], saved);
    EXPECT_TRUE(QFileInfo::exists(saved));

    // Printing to a PDF printer gives the same pages.
    QTemporaryDir out;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(out.path()).filePath(QStringLiteral("printed.pdf")));
    // The printer takes the paper and margins of the layout itself, so its pages match those on
    // the screen.
    printer.setPageLayout(pages->printInfo());
    ASSERT_TRUE(pages->printPages(printer));
    EXPECT_TRUE(CorvanTest::runPDFTool(QStringLiteral("pdfinfo"), {printer.outputFileName()})
                    .contains(QRegularExpression("Pages:\\s+2")));

    // The command off again: the next patient empties it to one blank page.
    layout->keepImagesFixedAction()->trigger();
    layout->setCurrentPerson(ann);
    EXPECT_EQ(pages->numberOfPages(), 1u);
    for (const StaticImageItemView *tile : pages->page(0)->imageItemArray())
        EXPECT_FALSE(tile->hasImage());
    // Nothing saved without a patient.
    layout->setCurrentPerson(std::nullopt);
    EXPECT_FALSE(layout->saveLayoutAsPDFToPatientChart());

    // A media item from the browser: its cached file, under its name.
    const qint32 photo = importMedia(ann, QStringLiteral("Molar.png"), png(picture(120, 80, Qt::magenta)));
    ASSERT_GT(photo, 0);
    CorvanMetablob record;
    // The record carries nothing but its row number, so the title and picture awaited below must
    // be looked up from it and arrive later.
    record.rowID = photo;
    QMimeData records;
    records.setData(MetablobBrowserViewController::MetablobArchivedArrayPboardType,
                    CorvanMetablob::archiveArray({record}));
    StaticImageItemView *first = pages->page(0)->imageItemArray()[0];
    // A source is needed, as record drags are taken from within the program only. Any object of
    // the program serves, here the controller.
    ASSERT_TRUE(first->takeDrop(&records, layout));
    EXPECT_EVENTUALLY(first->imageTitle() == QStringLiteral("Molar.png"));
    // The middle of the 120 by 80 picture.
    EXPECT_EQ(first->imageRepresentation().pixelColor(60, 40), QColor(Qt::magenta));
    EXPECT_EQ(first->metablobDataObject(), nullptr) << "let go once its file arrived";

    // Fewer pictures per page, never fewer than one.
    for (int i = 0; i < 6; ++i)
        layout->removeCellButton()->click();
    // Five of the six clicks bring the count from 6 to 1. By then the button is disabled, and a
    // click on a disabled button does nothing.
    EXPECT_EQ(pages->numberOfCells(), 1u);
    EXPECT_FALSE(layout->removeCellButton()->isEnabled());
    layout->addCellButton()->click();
    EXPECT_EQ(layout->cellCountLabel()->text(), QStringLiteral("2"));
    delete layout;
}

// The browser remembers one zoom for the whole area and another for the strip. Two different
// values, 0.6 and 0.3, are set in the two modes and looked for again after switching.
TEST_F(PageLayout, theMediaTabShowsTheLayoutBesideAStripOfTheBrowserEachWithItsOwnZoom)
{
    const CorvanPerson eve = storePerson("Eve", "Strip");
    auto *tab = create<PatientMediaViewController>();
    tab->setCurrentPerson(eve);
    auto *window = new QWidget(host.get());
    window->setWindowFlag(Qt::Window);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tab->view());
    window->resize(1200, 700);
    window->show();
    MetablobBrowserViewController *browser = tab->browserViewController();
    ImagePageLayoutViewController *pages = tab->staticPageLayoutController();
    ASSERT_TRUE(browser && pages);
    EXPECT_FALSE(pages->view()->isVisible());
    // Set before the layout is opened, so this value belongs to the whole area.
    browser->setZoomValue(0.6);

    tab->pageLayoutButton()->click();
    EXPECT_EQ(tab->mediaSubviewMode(), 1u);
    EXPECT_EVENTUALLY(pages->view()->isVisible());
    // The browser's part of the height or width it shares with the layout. The first pane of the
    // splitter is left out of the sum.
    const auto browserShare = [tab] {
        const QList<int> sizes = tab->verticalSplitView()->sizes();
        return double(sizes[1]) / (sizes[1] + sizes[2]);
    };
    // The splitter deals in whole pixels, so a sixth is met only roughly, and a small tolerance is
    // allowed.
    EXPECT_EVENTUALLY(std::abs(browserShare() - 1.0 / 6) < 0.02);
    browser->setZoomValue(0.3);
    pages->scrollView()->zoomToFit();
    EXPECT_EVENTUALLY(settled(pages->pagesView()->page(0)));
    Screenshots::saveLightAndDark(window, "media_tab_page_layout");
    // Back to the whole area: its own zoom; and back again: the strip's.
    tab->pageLayoutButton()->click();
    EXPECT_EQ(tab->mediaSubviewMode(), 0u);
    EXPECT_DOUBLE_EQ(browser->zoomValue(), 0.6);
    // The same mode reached by a direct call and not by the button; it must restore the strip's
    // zoom as well.
    tab->showStaticLayoutMode();
    EXPECT_DOUBLE_EQ(browser->zoomValue(), 0.3);

    // The trash takes the whole area.
    MediaGroupOutlineViewController *sources = tab->outlineViewController();
    sources->selectNodes({sources->trashNode()});
    EXPECT_TRUE(tab->showTrash());
    // Choosing the trash leaves the layout mode by itself, and the button has to follow although
    // nobody pressed it.
    EXPECT_EQ(tab->mediaSubviewMode(), 0u);
    EXPECT_FALSE(tab->pageLayoutButton()->isChecked());
    delete window;
    delete tab;
}

} // namespace

namespace {

// --- The full-screen layout ----------------------------------------------------

TEST_F(PageLayout, theFullScreenLayoutTakesDropsInItsCellsAndEmptiesWhenItCloses)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString photo = QDir(folder.path()).filePath(QStringLiteral("Before.jpg"));
    ASSERT_TRUE(picture(300, 200, Qt::green).save(photo));
    auto *full = KRWindowController::sharedInstance<FullScreenImageLayoutPanelController>();
    // The controller is one shared instance and may hold what another test left in it, so the
    // cells are put back to a known state first.
    full->resetBigItems();

    // Six empty cells; the count's grid shapes, an unknown count none.
    ASSERT_EQ(full->bigItemArray().size(), 6);
    EXPECT_EQ(full->bigItemArray()[0].title, QStringLiteral("Drag Image Here"));
    // Sizes are columns by rows. The order matters for 3, which has no shape of its own: it comes
    // after 6 and still reads 3 by 2.
    const std::pair<int, QSize> shapes[] = {{4, {2, 2}}, {6, {3, 2}}, {3, {3, 2}}, {2, {2, 1}}};
    for (const auto &[count, shape] : shapes) {
        full->setBigImageCount(count);
        EXPECT_EQ(full->bigGridShape(), shape) << count;
    }
    // The drops below reach the fifth cell, so the loop's last count of 2 has to be undone.
    full->setBigImageCount(6);
    EXPECT_EQ(full->bigImageCount(), 6);

    // A file on the third cell: its picture, name and (no) date; the others
    // stay. Image data: no caption. Text makes no picture.
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(photo)});
    DragDropImageView *third = full->bigWell(2);
    ASSERT_TRUE(third->welcomes(&file));
    ASSERT_TRUE(third->takeDrop(&file));
    EXPECT_EQ(full->bigItemArray()[2].title, QStringLiteral("Before.jpg"));
    EXPECT_EQ(full->bigItemArray()[2].image.size(), QSize(300, 200));
    EXPECT_EQ(full->bigItemArray()[1].title, QStringLiteral("Drag Image Here"));
    QMimeData data;
    data.setImageData(picture(40, 40, Qt::blue));
    ASSERT_TRUE(full->bigWell(0)->takeDrop(&data));
    EXPECT_TRUE(full->bigItemArray()[0].title.isEmpty());
    // A picture dragged with its file's address: the picture is taken.
    QMimeData both;
    both.setImageData(picture(40, 30, Qt::red));
    both.setUrls({QUrl::fromLocalFile(photo)});
    ASSERT_TRUE(full->bigWell(3)->takeDrop(&both));
    // The dragged picture is 40 by 30 and the file's 300 by 200, so the size tells which of the
    // two was taken.
    EXPECT_EQ(full->bigItemArray()[3].image.size(), QSize(40, 30));
    EXPECT_TRUE(full->bigItemArray()[3].title.isEmpty());
    QMimeData text;
    text.setText(QStringLiteral("no picture"));
    EXPECT_FALSE(full->bigWell(1)->welcomes(&text));
    // One cell dragged onto another copies it; the first keeps its picture.
    QMimeData cell;
    cell.setData(DragDropImageView::CollectionViewItemPboardType, QByteArray());
    // The first argument tells the grids apart: false is the big cells, true the strip. The drag
    // data is empty, and the picture comes from the well given as the source.
    ASSERT_TRUE(full->acceptDrop(false, 4, &cell, third));
    EXPECT_EQ(full->bigItemArray()[4].title, QStringLiteral("Before.jpg"));
    EXPECT_EQ(full->bigItemArray()[2].title, QStringLiteral("Before.jpg"));
    EXPECT_FALSE(full->acceptDrop(false, 4, &cell, nullptr)) << "no well being dragged";
    // Pictured at a screen's proportions; a hidden window is pictured at
    // the least size it allows.
    full->window()->setMinimumSize(900, 600);
    Screenshots::saveLightAndDark(full->window(), "full_screen_layout");
    // The window is shared as well. A minimum of 900 by 600 left in place would keep it from the
    // 700 by 500 that another test expects.
    full->window()->setMinimumSize(0, 0);

    // A change of language empties the grid.
    full->setCurrentLanguageCode(QStringLiteral("en"));
    EXPECT_EQ(full->bigItemArray()[2].title, QStringLiteral("Drag Image Here"));

    // Opened on a chart: it fades in, takes the screen, shows the chart's
    // name; Escape takes it back and empties it.
    CorvanPerson ann = storePerson("Ann", "Screen");
    ann.nameFirst = QStringLiteral("Ann");
    ann.nameLast = QStringLiteral("Screen");
    full->toggleFullScreenFromScreenFrame(QRect(100, 100, 800, 600), {}, ann);
    EXPECT_EQ(full->patientNameLabel()->text(), QStringLiteral("Ann Screen"));
    EXPECT_EVENTUALLY(full->isFullScreen());
    EXPECT_EQ(full->bigItemArray().size(), 6);
    // Image data clears the title, which makes this cell recognisable: an untouched one reads Drag
    // Image Here.
    full->acceptDrop(false, 0, &data, nullptr);
    // Opened again on the whole screen: only the strip is new.
    CorvanPerson office;
    office.rowID = 1;
    full->toggleFullScreenFromScreenFrame(QRect(), {}, office);
    EXPECT_TRUE(full->patientNameLabel()->text().isEmpty()) << "the office's own chart has no name";
    // Still empty and not the placeholder, so the picture dropped before the second opening has
    // stayed.
    EXPECT_TRUE(full->bigItemArray()[0].title.isEmpty());
    QTest::keyClick(full->window(), Qt::Key_Escape);
    EXPECT_FALSE(full->isFullScreen());
    // The cells are emptied by the time the window is gone, so its hiding is awaited before they
    // are looked at.
    EXPECT_EVENTUALLY(!full->window()->isVisible());
    EXPECT_TRUE(full->bigItemArray().isEmpty());
    EXPECT_TRUE(full->smallItemArray().isEmpty());
}

// Escape toggles, so its effect depends on the state it meets. The presses come at chosen moments
// of the fades: while fading in, while fading out, and at rest.
TEST_F(PageLayout, theFullScreenWindowsEscapeTakesTheScreenWhileItFadesInAndLeavesIt)
{
    auto *full = KRWindowController::sharedInstance<FullScreenImageLayoutPanelController>();
    ASSERT_NE(full->fullScreenAppearingWindow(), nullptr);
    CorvanPerson office;
    office.rowID = 1;
    full->toggleFullScreenFromScreenFrame(QRect(120, 110, 700, 500), {}, office);
    // Checked before the event loop has had time to finish the fade. Were the screen already
    // taken, the Escape below would do the opposite.
    ASSERT_FALSE(full->isFullScreen()) << "still fading in";
    // Escape toggles: from the fading window it takes the screen at once,
    // with its six empty cells; again, it goes back and fades out.
    QTest::keyClick(full->window(), Qt::Key_Escape);
    EXPECT_EVENTUALLY(full->isFullScreen());
    EXPECT_EQ(full->bigItemArray().size(), 6);
    EXPECT_DOUBLE_EQ(full->window()->windowOpacity(), 1.0);
    // Escape again while it fades out takes the screen back, and it stays.
    QTest::keyClick(full->window(), Qt::Key_Escape);
    ASSERT_FALSE(full->isFullScreen());
    QTest::keyClick(full->window(), Qt::Key_Escape);
    EXPECT_EVENTUALLY(full->isFullScreen());
    // Long enough for the interrupted fade out to reach its end, if it were still running. Its
    // ending must no longer hide the window.
    QTest::qWait(400);
    EXPECT_TRUE(full->window()->isVisible()) << "the fade out ended with the window on the screen";
    EXPECT_DOUBLE_EQ(full->window()->windowOpacity(), 1.0);
    QTest::keyClick(full->window(), Qt::Key_Escape);
    EXPECT_EVENTUALLY(!full->window()->isVisible());
    EXPECT_FALSE(full->isFullScreen());
    EXPECT_EQ(full->window()->size(), QSize(700, 500)) << "back at the browser's area";
    EXPECT_TRUE(full->bigItemArray().isEmpty());
}

// The strip is filled in two steps: the images already in memory go in at once, and the full files
// replace them as they are read. A cell the user has changed in between is left as it is.
TEST_F(PageLayout, theFullScreenStripShowsTheBestImageAtOnceAndReadsTheFilesOffTheMainThread)
{
    const CorvanPerson eve = storePerson("Eve", "Wide");
    // The two pictures have their sides swapped, so the size alone tells which file ended up in a
    // cell.
    importMedia(eve, QStringLiteral("first.png"), png(quarters(1200, 900)));
    importMedia(eve, QStringLiteral("second.png"), png(quarters(900, 1200)));
    auto *browser = create<MetablobBrowserViewController>();
    QDResultList rows;
    if (const auto all =
            source().queriesInstance()->typedPatientMediaBrowserViewDataWithPersonRowID(eve.rowID).execute())
        for (const auto &row : *all)
            rows << std::const_pointer_cast<CorvanPatientMediaBrowserViewDataResult>(row);
    browser->setQueryDesignerResultsArray(rows);
    // Both items need a local file and an image before the strip is filled: the image is what is
    // shown at once, the file what is read afterwards.
    const auto ready = [browser] {
        const QList<MetablobDataObject *> items = browser->arrangedMetablobDataObjects();
        return items.size() == 2 && std::all_of(items.cbegin(), items.cend(), [](MetablobDataObject *item) {
                   return item->bestCachedDataURL().isLocalFile() && !item->bestImage().isNull();
               });
    };
    EXPECT_EVENTUALLY(ready());
    const QList<MetablobDataObject *> items = browser->arrangedMetablobDataObjects();
    auto *full = KRWindowController::sharedInstance<FullScreenImageLayoutPanelController>();
    full->window();
    // Set up before the strip is filled, so that no read can be finished unseen.
    QSignalSpy read(full, &FullScreenImageLayoutPanelController::smallItemPictureRead);

    // At once: the best images, no file read on this thread.
    full->setSmallItemsWithMetablobDataObjects(items);
    ASSERT_EQ(full->smallItemArray().size(), 2);
    for (qsizetype k = 0; k < 2; ++k)
        EXPECT_EQ(full->smallItemArray()[k].image, items[k]->bestImage()) << k;
    // A picture dropped on the first cell before its file is read stays.
    QMimeData data;
    data.setImageData(picture(40, 40, Qt::blue));
    // No events have been handled since the strip was filled, so the drop is sure to come before
    // the file's picture is put in.
    ASSERT_TRUE(full->acceptDrop(true, 0, &data, nullptr));
    EXPECT_EVENTUALLY_EQ(read.size(), 1);
    // The signal carries the cell's index. A single one, for cell 1, means that the read for cell
    // 0 was not applied.
    EXPECT_EQ(read.first().first().toInt(), 1);
    EXPECT_EQ(full->smallItemArray()[0].image.size(), QSize(40, 40));
    // The browser's order of the two items is not assumed: the title decides which size belongs to
    // the second cell.
    const QSize second =
        items[1]->imageTitle() == QStringLiteral("first.png") ? QSize(1200, 900) : QSize(900, 1200);
    EXPECT_EQ(full->smallItemArray()[1].image.size(), second);
    // The item list and the widget that shows it hold the picture separately, and both must have
    // the new one.
    EXPECT_EQ(full->smallWell(1)->image().size(), second);
    EXPECT_EQ(full->smallItemArray()[1].title, items[1]->imageTitle());
    delete browser;
}

// With no picture to show, the button answers with a single beep.
TEST_F(PageLayout, theMediaTabsFullScreenButtonBeepsWithoutAPicture)
{
    // Has to exist before the click, as it can count only the beeps made while it is there.
    CountingBeeper beeper;
    auto *tab = create<PatientMediaViewController>();
    tab->setCurrentPerson(storePerson("Cy", "Empty"));
    tab->fullScreenButton()->click();
    EXPECT_EQ(beeper.beeps(), 1);
    delete tab;
}

} // namespace
