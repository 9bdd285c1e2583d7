// The image editor on the test server: a quarter turn and a crop stored as
// the media item's edited version with the original kept, the revert and
// its question, the unknown file type, saving as a new media item into a
// chosen chart, and loading what is not there.

#include "MediaBrowserTestSupport.h"
#include "Screenshots.h"
#include "ScriptedSavePanel.h"
#include "blobs/BlobManager.h"
#include "media/KRMetablobManager.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/ImageEditorPanelController.h"
#include "mediabrowser/ImageEditorPopoverController.h"
#include "mediabrowser/ImageEditorViewController.h"
#include "mediabrowser/KRImageBrowserView.h"
#include "mediabrowser/KRImageEditorView.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/PDFEditorPanelController.h"
#include "ui/AlertPresenter.h"
#include "ui/Window.h"
#include "uicontrols/DatePopoverController.h"
#include "uiimages/ImageResources.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/SavePanelPresenter.h"

#include <QAbstractButton>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProgressBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <QSignalSpy>

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ImageEditor : public MediaBrowserTest
{
protected:
    void SetUp() override
    {
        MediaBrowserTest::SetUp();
        panel = create<ImageEditorPanelController>();
        editor = panel->imageEditorViewController();
    }
    void TearDown() override
    {
        delete panel;
        MediaBrowserTest::TearDown();
    }

    CorvanMetablob metablob(qint32 rowID)
    {
        CorvanMetablob record;
        record.rowID = rowID;
        return record;
    }
    QString column(qint32 metablobID, const QString &name)
    {
        return scalar(QStringLiteral("SELECT %1 FROM metablob WHERE row_id = %2").arg(name).arg(metablobID));
    }
    // Opens the editor on the media item and waits for its picture.
    void open(qint32 metablobID)
    {
        ASSERT_TRUE(panel->showPanelWithCorvanMetablobs({metablob(metablobID)}));
        // The item's own picture, not the placeholder shown before it.
        EXPECT_EVENTUALLY(editor->selectedMetablobDataObject() && !editor->imageURL().isEmpty()
                          && editor->imageURL() != ImageEditorViewController::placeholderImageURL()
                          && editor->imageView()->displayedURL() == editor->imageURL()
                          && !editor->imageView()->image().isNull());
    }

    ImageEditorPanelController *panel = nullptr;
    ImageEditorViewController *editor = nullptr;
};

TEST_F(ImageEditor, aTurnAndACropAreStoredAsTheEditedVersionAndTheRevertRestoresTheOriginal)
{
    const CorvanPerson ann = storePerson("Ann", "Editor");
    const QImage original = quarters(80, 40);
    const qint32 photo = importMedia(ann, "photo.png", png(original));
    const QString originalBlob = column(photo, "file_data_blob_id");
    open(photo);
    EXPECT_EQ(editor->imageView()->image().size(), QSize(80, 40));
    EXPECT_EQ(editor->fileName(), QStringLiteral("photo.png"));

    // A quarter turn to the right puts the blue quarter at the top left.
    editor->rotateImageByAngle(90);
    const QImage turned = editor->imageView()->image();
    ASSERT_EQ(turned.size(), QSize(40, 80));
    EXPECT_EQ(turned.pixelColor(5, 5), QColor(Qt::blue));
    // The crop works in the select tool only, on the dragged rectangle.
    editor->imageView()->setSelection(QRect(0, 0, 20, 40));
    editor->crop();
    EXPECT_EQ(editor->imageView()->image().size(), QSize(40, 80)) << "cropped outside the select tool";
    editor->setSelectedToolMode(1);
    EXPECT_TRUE(editor->canCrop());
    editor->imageView()->setSelection(QRect(0, 0, 20, 40));
    editor->crop();
    const QImage cropped = editor->imageView()->image();
    ASSERT_EQ(cropped.size(), QSize(20, 40));
    Screenshots::save(panel->window(), "image_editor_cropped");

    QSignalSpy saved(editor, &ImageEditorViewController::editSaved);
    editor->saveEdit();
    ASSERT_TRUE(saved.wait(20000));
    EXPECT_TRUE(saved.first().first().toBool());
    // The original stays; the edited version is the picture as edited.
    EXPECT_EQ(column(photo, "file_data_blob_id"), originalBlob);
    EXPECT_FALSE(column(photo, "edited_data_blob_id").isEmpty());
    EXPECT_EVENTUALLY(editor->imageView()->image().size() == QSize(20, 40)
                      && !editor->imageView()->hasEdits());
    EXPECT_EQ(editor->imageView()->image().pixelColor(5, 5), QColor(Qt::blue));
    Screenshots::save(panel->window(), "image_editor_saved");

    // The question first: Cancel keeps the edited version, OK drops it.
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    editor->revertToOriginal();
    EXPECT_FALSE(column(photo, "edited_data_blob_id").isEmpty());
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1);
    editor->revertToOriginal();
    EXPECT_TRUE(column(photo, "edited_data_blob_id").isEmpty());
    EXPECT_EQ(column(photo, "file_data_blob_id"), originalBlob);
    EXPECT_EVENTUALLY_EQ(editor->imageView()->image().size(), QSize(80, 40));
    EXPECT_EQ(editor->imageView()->image().pixelColor(5, 5), QColor(Qt::red));
    ASSERT_EQ(alerts->alerts().size(), 2);
    EXPECT_EQ(alerts->alerts().first().messageText, QStringLiteral("Revert Image Files To Original Version"));

    // Closing the window empties the editor.
    panel->closeWithCode(0);
    EXPECT_TRUE(editor->browserViewController()->metablobDataObjects().isEmpty());
}

TEST_F(ImageEditor, theCropToolCropsToTheDraggedRectangle)
{
    const CorvanPerson ann = storePerson("Ann", "Crop");
    const qint32 photo = importMedia(ann, "wide.png", png(quarters(80, 40)));
    open(photo);
    auto *tool = editor->view()->findChild<QAbstractButton *>(QStringLiteral("cropToolButton"));
    ASSERT_NE(tool, nullptr);
    tool->click();
    EXPECT_EQ(editor->selectedToolMode(), 3);
    EXPECT_TRUE(tool->isChecked());
    EXPECT_FALSE(editor->canCrop()) << "the crop button belongs to the select tool";

    // Dragged over the left half (past the bottom edge): that half stays.
    KRImageEditorView *view = editor->imageView();
    view->zoomImageToFit();
    const double zoom = view->zoomFactor();
    const QPointF origin =
        QPointF((view->width() - 80 * zoom) / 2.0, (view->height() - 40 * zoom) / 2.0) + view->panOffset();
    const auto at = [&](double x, double y) { return (origin + QPointF(x, y) * zoom).toPoint(); };
    QTest::mousePress(view, Qt::LeftButton, {}, at(0.3, 0.3));
    QTest::mouseMove(view, at(10, 20));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(19.7, 45));
    const QImage cropped = view->image();
    ASSERT_EQ(cropped.size(), QSize(20, 40));
    EXPECT_EQ(cropped.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(cropped.pixelColor(5, 35), QColor(Qt::blue));
    EXPECT_TRUE(view->selection().isEmpty());

    // The select tool only marks what is dragged.
    editor->setSelectedToolMode(1);
    EXPECT_FALSE(tool->isChecked());
    QTest::mousePress(view, Qt::LeftButton, {}, view->rect().center() - QPoint(5, 5));
    QTest::mouseRelease(view, Qt::LeftButton, {}, view->rect().center() + QPoint(5, 5));
    EXPECT_EQ(view->image().size(), QSize(20, 40));
    EXPECT_FALSE(view->selection().isEmpty());
}

TEST_F(ImageEditor, aFreeTurnAndAStrokeAreWrittenIntoTheEditedVersionWhichOpensUnturned)
{
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8
               && std::abs(a.blue() - b.blue()) <= 8;
    };
    const CorvanPerson ann = storePerson("Ann", "Marks");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(80, 40)));
    open(photo);
    KRImageEditorView *view = editor->imageView();
    const QPoint middle = view->rect().center();

    // A stroke dragged across the middle at zoom 1, three pixels wide: drawn
    // into the picture, nothing else touched.
    editor->setZoomFactor(1.0);
    editor->setSelectedToolMode(4);
    view->setAnnotationColor(Qt::magenta);
    QTest::mousePress(view, Qt::LeftButton, {}, middle - QPoint(10, 0));
    QTest::mouseMove(view, middle + QPoint(10, 0));
    QTest::mouseRelease(view, Qt::LeftButton, {}, middle + QPoint(10, 0));
    ASSERT_EQ(view->image().size(), QSize(80, 40));
    // Two whole rows of it at least, about the picture's middle row (which
    // pixel rows they are depends on where the view's middle falls).
    const auto strokeRowsAt = [&near](const QImage &image, int x, int y) {
        int rows = 0;
        for (int row = y - 2; row <= y + 2; ++row)
            rows += near(image.pixelColor(x, row), Qt::magenta) ? 1 : 0;
        return rows;
    };
    EXPECT_GE(strokeRowsAt(view->image(), 40, 19), 2);
    EXPECT_EQ(view->image().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(view->image().pixelColor(75, 35), QColor(Qt::yellow));

    // The rotate tool turns by the angle dragged about the middle, clockwise,
    // and leaves the pixels alone until the picture is written.
    editor->setSelectedToolMode(2);
    view->zoomImageToFit();
    const QPoint centre = view->rect().center();
    QTest::mousePress(view, Qt::LeftButton, {}, centre + QPoint(100, 0));
    QTest::mouseMove(view, centre + QPoint(87, 50));
    QTest::mouseRelease(view, Qt::LeftButton, {}, centre + QPoint(87, 50));
    EXPECT_NEAR(view->rotationAngle(), 30.0, 1.0);
    EXPECT_EQ(view->image().size(), QSize(80, 40));
    editor->rotateImageByAngle(-view->rotationAngle() + 30.0);
    EXPECT_NEAR(view->rotationAngle(), 30.0, 1e-9);
    // The turned picture is drawn whole, not cut to the unturned frame.
    EXPECT_LE(view->zoomFactor() * 89.3, view->width());
    Screenshots::saveLightAndDark(panel->window(), "image_editor_turned_and_marked");

    QSignalSpy saved(editor, &ImageEditorViewController::editSaved);
    editor->saveEdit();
    ASSERT_TRUE(saved.wait(20000));
    ASSERT_TRUE(saved.first().first().toBool());
    // The stored version: the turned picture on a canvas that holds it all,
    // corners white (no alpha channel), the stroke in its middle; opened
    // again, it is not turned a second time.
    EXPECT_EVENTUALLY(view->image().size() == QSize(89, 75) && !view->hasEdits());
    EXPECT_EQ(view->rotationAngle(), 0.0);
    const QImage stored = view->image();
    EXPECT_EQ(stored.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(stored.pixelColor(88, 74), QColor(Qt::white));
    EXPECT_GE(strokeRowsAt(stored, 44, 37), 1);
    // The red quarter turned clockwise: (20, 10) lands near (32, 18).
    EXPECT_TRUE(near(stored.pixelColor(32, 18), Qt::red)) << stored.pixelColor(32, 18).name().toStdString();
}

TEST_F(ImageEditor, anUnknownFileTypeIsRefusedAndNothingMissingLoads)
{
    const CorvanPerson ann = storePerson("Ann", "Types");
    // An image type the editor cannot write back.
    const qint32 odd = importMedia(ann, "scan.tga", png(quarters(20, 20)));
    ASSERT_TRUE(panel->showPanelWithCorvanMetablobs({metablob(odd)}));
    EXPECT_EVENTUALLY(editor->selectedMetablobDataObject()
                      && editor->selectedMetablobDataObject()->fetchedMetablob());
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    editor->saveEdit();
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().first().messageText, QStringLiteral("File Type Unknown"));
    EXPECT_TRUE(column(odd, "edited_data_blob_id").isEmpty());

    // Nothing to load: no records, or a media item that is not there.
    EXPECT_FALSE(panel->showPanelWithCorvanMetablobs({}));
    EXPECT_FALSE(panel->showPanelWithCorvanMetablobs({metablob(-5)}));
    EXPECT_TRUE(editor->browserViewController()->metablobDataObjects().isEmpty());
}

TEST_F(ImageEditor, savingAsANewMediaItemImportsAJpegIntoTheChosenChart)
{
    const CorvanPerson ann = storePerson("Ann", "Source");
    const CorvanPerson bob = storePerson("Bob", "Target");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(40, 20)));
    open(photo);
    editor->rotateImageByAngle(270);

    QString askedWith;
    media.chooseChart = [&](const QString &message) {
        askedWith = message;
        return std::optional<KRMetablobManager::TargetChart>(KRMetablobManager::TargetChart {bob, {}});
    };
    editor->saveAsNewPatientMediaFileToDatabase();
    EXPECT_EQ(askedWith, QStringLiteral("Select target chart for media file importing..."));
    const QString bobs =
        QStringLiteral("SELECT count(*) FROM patient_media pm JOIN metablob m ON m.row_id = pm.metablob_id "
                       "JOIN blob b ON b.row_id = m.file_data_blob_id "
                       "WHERE pm.patient_id = %1 AND b.file_name = 'photo.jpg'")
            .arg(*bob.rowID);
    EXPECT_EVENTUALLY_EQ(number(bobs), 1);
    // The edited item itself is unchanged.
    EXPECT_TRUE(column(photo, "edited_data_blob_id").isEmpty());

    // A cancelled choice imports nothing.
    media.chooseChart = [](const QString &) { return std::nullopt; };
    const QString before = mediaState();
    editor->saveAsNewPatientMediaFileToDatabase();
    QTest::qWait(200);
    EXPECT_EQ(mediaState(), before);
}

// The image and PDF editors show their items at nine tenths of the largest
// thumbnail, in one row the strip shows whole, without scrolling up and down.
TEST_F(ImageEditor, theEditorsStripsShowTheirItemsInOneWholeRow)
{
    const CorvanPerson ann = storePerson("Ann", "Strip");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(80, 40)));
    open(photo);
    auto *pdfEditor = create<PDFEditorPanelController>();
    pdfEditor->window();
    const std::unique_ptr<PDFEditorPanelController> pdfEditorGoes(pdfEditor);
    panel->window()->show();
    pdfEditor->window()->show();
    for (MetablobBrowserViewController *strip :
         {editor->browserViewController(), pdfEditor->browserViewController()}) {
        SCOPED_TRACE(strip == editor->browserViewController() ? "image editor" : "PDF editor");
        EXPECT_FLOAT_EQ(float(strip->zoomValue()), 0.25f);
        KRImageBrowserView *row = strip->browserView();
        ASSERT_TRUE(row->singleRow());
        // Margins of 10 above and below the cells.
        EXPECT_EVENTUALLY(row->viewport()->height() >= row->cellSize().height() + 20);
        EXPECT_EVENTUALLY_EQ(row->verticalScrollBar()->maximum(), 0);
    }
}

TEST_F(ImageEditor, withoutAnItemThePlaceholderShowsAndZoomKeepsItsBoundsAndTheMiddleOfTheView)
{
    // Nothing selected: the grey photograph, nothing downloading.
    panel->window()->show();
    EXPECT_FALSE(editor->isDownloading());
    EXPECT_EQ(editor->imageURL(), ImageEditorViewController::placeholderImageURL());
    EXPECT_FALSE(editor->imageView()->image().isNull());
    // Made again when its file has gone.
    QFile::remove(ImageEditorViewController::placeholderImageURL().toLocalFile());
    EXPECT_TRUE(QFile::exists(ImageEditorViewController::placeholderImageURL().toLocalFile()));
    // It is the program's "photo_template" picture in grey, 4096 by 4096
    // points: a picture of that name found first is the one it shows.
    {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QFile drawing(folder.filePath(QStringLiteral("photo_template.svg")));
        ASSERT_TRUE(drawing.open(QIODevice::WriteOnly));
        drawing.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" viewBox="0 0 8 8">)"
                      R"(<rect x="0" y="0" width="8" height="4" fill="#000"/></svg>)");
        drawing.close();
        const QString images = QString::fromLatin1(ImageResources::SearchPathPrefix);
        const QStringList saved = QDir::searchPaths(images);
        QDir::setSearchPaths(images, QStringList {folder.path()} + saved);
        QFile::remove(ImageEditorViewController::placeholderImageURL().toLocalFile());
        const QImage made(ImageEditorViewController::placeholderImageURL().toLocalFile());
        QDir::setSearchPaths(images, saved);
        QFile::remove(ImageEditorViewController::placeholderImageURL().toLocalFile());
        ASSERT_FALSE(made.isNull());
        EXPECT_EQ(made.pixelColor(made.width() / 2, made.height() / 4), QColor(142, 142, 147));
        EXPECT_EQ(made.pixelColor(made.width() / 2, made.height() * 3 / 4).alpha(), 0);
        // The file keeps its size in points as whole dots per metre.
        const double pointsWide = made.width() / (made.dotsPerMeterX() * 0.0254 / 72);
        EXPECT_NEAR(pointsWide, 4096, 4096 * 0.001);
    }

    const CorvanPerson ann = storePerson("Ann", "Zoom");
    open(importMedia(ann, "large.png", png(quarters(800, 600))));
    struct Step
    {
        double from;
        double step;
        double expected;
    };
    for (const Step &c : {Step {1.0, 0.5, 1.5}, Step {3.8, 0.5, 4.0}, Step {1.0, -0.5, double(0.9f)},
                          Step {4.0, -10.0, double(0.9f)}}) {
        editor->setZoomFactor(c.from);
        editor->incrementZoomBy(c.step);
        EXPECT_EQ(editor->zoomFactor(), c.expected) << c.from << " + " << c.step;
    }
    // Ctrl and a notch of the wheel: a tenth.
    editor->setZoomFactor(2.0);
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor->imageView(), &wheel);
    EXPECT_DOUBLE_EQ(editor->zoomFactor(), 2.1);

    // Moved, then zoomed: the image point in the middle of the view stays
    // there, so the offset scales with the zoom; it never leaves the view.
    editor->setZoomFactor(4.0);
    editor->imageView()->setPanOffset(QPointF(200, -100));
    ASSERT_EQ(editor->imageView()->panOffset(), QPointF(200, -100));
    editor->setZoomFactor(3.0);
    EXPECT_NEAR(editor->imageView()->panOffset().x(), 150, 0.5);
    EXPECT_NEAR(editor->imageView()->panOffset().y(), -75, 0.5);
    editor->imageView()->setPanOffset(QPointF(1e6, 1e6));
    const double spareX = (800 * 3.0 - editor->imageView()->width()) / 2.0;
    EXPECT_NEAR(editor->imageView()->panOffset().x(), spareX, 0.5);

    // Zoomed past the view, scroll bars show where the part in sight lies
    // and move it; fitted, they go.
    KRImageEditorView *view = editor->imageView();
    QScrollBar *horizontal = view->horizontalScrollBar();
    QScrollBar *vertical = view->verticalScrollBar();
    ASSERT_TRUE(horizontal->isVisibleTo(view) && vertical->isVisibleTo(view));
    EXPECT_EQ(horizontal->value(), 0) << "moved to its right, the picture's left edge is in sight";
    EXPECT_EQ(horizontal->maximum(), std::lround(2 * spareX));
    view->setPanOffset(QPointF(0, 0));
    EXPECT_EQ(horizontal->value(), std::lround(spareX));
    const double spareY = (600 * 3.0 - view->height()) / 2.0;
    EXPECT_EQ(vertical->value(), std::lround(spareY));
    Screenshots::saveLightAndDark(panel->window(), "image_editor_zoomed");
    // The strip of the editor's items keeps its sort, one row of cells.
    MetablobBrowserViewController *strip = editor->browserViewController();
    EXPECT_FALSE(strip->sortButtonHidden());
    EXPECT_TRUE(strip->sortButton()->isVisibleTo(strip->view()));
    EXPECT_TRUE(strip->actionButtonHidden());
    horizontal->setValue(horizontal->maximum());
    vertical->setValue(0);
    EXPECT_NEAR(view->panOffset().x(), -spareX, 0.5);
    EXPECT_NEAR(view->panOffset().y(), spareY, 0.5);
    view->zoomImageToFit();
    EXPECT_FALSE(horizontal->isVisibleTo(view) || vertical->isVisibleTo(view));
}

TEST_F(ImageEditor, theProgressIndicatorShowsWhileThePicturesFileIsOnItsWay)
{
    const CorvanPerson ann = storePerson("Ann", "Wait");
    const qint32 id = importMedia(ann, "far.png", png(quarters(400, 300)));
    ASSERT_NE(id, 0);
    // As on a workstation that has never shown the file: it is fetched.
    source().blobManagerInstance()->removeAllCachedBlobs();
    QProgressBar *indicator = editor->progressIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->isVisibleTo(editor->view())) << "nothing selected";
    struct ShowCounter : QObject
    {
        int shown = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            shown += event->type() == QEvent::Show;
            return false;
        }
    } counter;
    indicator->installEventFilter(&counter);
    open(id);
    EXPECT_GE(counter.shown, 1) << "the file was fetched without a sign";
    EXPECT_EVENTUALLY(!editor->isDownloading());
    EXPECT_FALSE(indicator->isVisibleTo(editor->view()));
    indicator->removeEventFilter(&counter);
}

TEST_F(ImageEditor, theDateButtonReDatesTheItemAndARefusedReDateIsSaid)
{
    const CorvanPerson ann = storePerson("Ann", "Dates");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(40, 20)));
    open(photo);
    QAbstractButton *button = editor->view()->findChild<QAbstractButton *>(QStringLiteral("eventDateButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), editor->fileEventDateString());
    button->click();
    ASSERT_NE(editor->datePopover(), nullptr);
    editor->datePopover()->setDateValue(QDateTime(QDate(2021, 6, 15), QTime(0, 0)));
    editor->datePopover()->closeWithReturnCode(1);
    EXPECT_EVENTUALLY_EQ(column(photo, "event_date::date"), QStringLiteral("2021-06-15"));
    EXPECT_TRUE(alerts->alerts().isEmpty());

    // The row refuses every change now: the date stays and the user is told.
    ASSERT_TRUE(other->exec(
        QStringLiteral("CREATE FUNCTION refuse_metablob() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "RAISE EXCEPTION 'refused'; END $$; CREATE TRIGGER refused BEFORE UPDATE ON metablob "
                       "FOR EACH ROW "
                       "WHEN (OLD.row_id = %1) EXECUTE FUNCTION refuse_metablob()")
            .arg(photo)));
    EXPECT_EVENTUALLY(
        editor->selectedMetablobDataObject() && editor->selectedMetablobDataObject()->fetchedMetablob()
        && editor->selectedMetablobDataObject()->fetchedMetablob()->eventDate
        && editor->selectedMetablobDataObject()->fetchedMetablob()->eventDate->date() == QDate(2021, 6, 15));
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    editor->showFileEventDatePickerPopover(button);
    editor->datePopover()->setDateValue(QDateTime(QDate(2022, 1, 3), QTime(0, 0)));
    editor->datePopover()->closeWithReturnCode(1);
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().first().messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(column(photo, "event_date::date"), QStringLiteral("2021-06-15"));
    ASSERT_TRUE(other->exec(QStringLiteral("DROP TRIGGER refused ON metablob")));
}

TEST_F(ImageEditor, savingToAFileWritesThePictureAsEditedInTheChosenTypeAndAFailureIsSaid)
{
    ScriptedSavePanel savePanel;
    QTemporaryDir folder;
    const CorvanPerson ann = storePerson("Ann", "Files");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(40, 20)));
    open(photo);
    editor->rotateImageByAngle(90);
    const QString before = mediaState();

    savePanel.answer = folder.filePath(QStringLiteral("turned.jpg"));
    editor->saveAsNewFileToFileSystem();
    ASSERT_EQ(savePanel.requests.size(), 1);
    EXPECT_EQ(savePanel.requests.first().proposedName, QStringLiteral("photo"));
    EXPECT_EQ(savePanel.requests.first().allowedFileTypes.value(0), QStringLiteral("png"));
    QImageReader written(savePanel.answer);
    EXPECT_EQ(written.format(), QByteArray("jpeg"));
    EXPECT_EQ(written.size(), QSize(20, 40));
    EXPECT_TRUE(alerts->alerts().isEmpty());
    EXPECT_EQ(mediaState(), before);

    // A folder that is not there: said, nothing left behind.
    savePanel.answer = folder.filePath(QStringLiteral("missing/turned.png"));
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    editor->saveAsNewFileToFileSystem();
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().first().messageText, QStringLiteral("File Could Not Be Saved"));
    EXPECT_FALSE(QFile::exists(savePanel.answer));
    // Cancelled: nothing.
    savePanel.answer.clear();
    editor->saveAsNewFileToFileSystem();
    EXPECT_EQ(alerts->alerts().size(), 1);
}

TEST_F(ImageEditor, theBrowsersPopoverEditsTheSelectedPicturesAndIsEmptiedWhenItCloses)
{
    const CorvanPerson ann = storePerson("Ann", "Popover");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(60, 40)));
    const qint32 letter = importMedia(ann, "letter.txt", "not a picture");
    auto *browser = create<MetablobBrowserViewController>();
    browser->view()->setParent(host.get());
    browser->view()->resize(600, 400);
    browser->view()->show();
    ASSERT_TRUE(browser->showCorvanMetablobs({metablob(photo), metablob(letter)}));
    EXPECT_EVENTUALLY(browser->metablobDataObjects().size() == 2);
    // Only a picture opens it.
    browser->selectMetablobRowIDs({letter});
    browser->showImageEditorPopoverToCenterOfView(nullptr);
    EXPECT_EQ(browser->imageEditorPopover(), nullptr);
    browser->selectMetablobRowIDs({photo});
    EXPECT_EVENTUALLY(browser->canLoadImageEditor());
    browser->showImageEditorPopoverToCenterOfView(nullptr);
    ImageEditorPopoverController *popover = browser->imageEditorPopover();
    ASSERT_NE(popover, nullptr);
    ImageEditorViewController *popped = popover->popoverImageEditorViewController();
    ASSERT_NE(popped, nullptr);
    EXPECT_EVENTUALLY(!popped->imageView()->image().isNull() && popped->selectedMetablobDataObject());
    EXPECT_EQ(popped->fileName(), QStringLiteral("photo.png"));
    EXPECT_EQ(popped->imageView()->image().size(), QSize(60, 40));
    Screenshots::saveLightAndDark(popped->view(), "media_image_editor_popover");
    popover->closeWithReturnCode(0);
    EXPECT_EVENTUALLY(popped->browserViewController()->metablobDataObjects().isEmpty());
    delete browser;
}

} // namespace
