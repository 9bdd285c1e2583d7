// The image editor on the test server: a quarter turn and a crop stored as
// the media item's edited version with the original kept, the revert and
// its question, the unknown file type, saving as a new media item into a
// chosen chart, and loading what is not there.

#include "MediaBrowserTestSupport.h"
#include "Screenshots.h"
#include "media/KRMetablobManager.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/ImageEditorPanelController.h"
#include "mediabrowser/ImageEditorViewController.h"
#include "mediabrowser/KRImageEditorView.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "ui/AlertPresenter.h"
#include "ui/Window.h"

#include <QSignalSpy>

#include <QTest>

#include <gtest/gtest.h>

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
        EXPECT_EVENTUALLY(!editor->imageView()->image().isNull());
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

} // namespace
