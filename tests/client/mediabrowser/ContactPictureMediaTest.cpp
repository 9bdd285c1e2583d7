// The contact picture's "Select Image" and "Edit Image" end to end: the
// person's own image chosen in the media picker becomes the picture, and
// the image editor opens on the picture's media item.

#include "MediaBrowserTestSupport.h"
#include "Screenshots.h"
#include "contacts/ContactDataObject.h"
#include "contacts/ContactImageView.h"
#include "media/KRMetablobManager.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/ImageEditorPanelController.h"
#include "mediabrowser/ImageEditorViewController.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/MetablobPickerPanelController.h"
#include "mediabrowser/MetablobPickerViewController.h"
#include "records/CorvanLocation.h"
#include "ui/Window.h"

#include <QAction>
#include <QMenu>

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives a ContactImageView against the test server and checks each outcome both in the view's own
// objects and in the person's row. Each test stores its records, makes the view under host and
// waits for the contact to be fetched before it calls an action. Choosing an image runs from the
// view through the picker panel to its browser, and accepting the panel writes the picture that
// pictureOf then reads back.
class ContactPictureMedia : public MediaBrowserTest
{
protected:
    void TearDown() override
    {
        // Goes before the base class tears down: a Qt parent deletes its children, so once host
        // had gone this pointer would dangle. Deleting null is harmless if a test stopped before
        // making the view.
        delete view;
        MediaBrowserTest::TearDown();
    }

    QStringList menuTitles()
    {
        // The caller owns the built menu, so the titles are copied out before it is deleted on
        // return.
        std::unique_ptr<QMenu> menu(view->buildContextMenu(nullptr));
        QStringList titles;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                titles << action->text();
        return titles;
    }
    // Reads the database, not the view, so it shows what was really stored. An empty string counts
    // as no picture. The person must have been stored, since rowID is dereferenced.
    QString pictureOf(const CorvanPerson &person)
    {
        return scalar(
            QStringLiteral("SELECT image_metablob_id FROM person WHERE row_id = %1").arg(*person.rowID));
    }

    ContactImageView *view = nullptr;
};

TEST_F(ContactPictureMedia, selectImageTakesTheChosenImageWithItsEditAndEditImageOpensTheEditor)
{
    const CorvanPerson ann = storePerson("Ann", "Portrait");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(60, 60)));
    const qint32 letter = importMedia(ann, "letter.txt", "Dear Ann");
    // The image has an edited version, which the picture takes along.
    bool edited = false;
    CorvanMetablob photoRecord;
    photoRecord.rowID = photo;
    // The edited version is 30 by 30 against the original's 60 by 60, so their checksums differ
    // and a mix-up of the two would show below.
    KRMetablobManager::sharedInstance().uploadEditedFileData(
        png(quarters(30, 30)), QStringLiteral("photo.png"),
        KRMetablobManager::sharedInstance().fetchMetablobWithRowID(photo, false),
        [&](const MediaImportResult &result) { edited = result.success; });
    EXPECT_EVENTUALLY(edited);

    view = create<ContactImageView>(host.get());
    view->setGeometry(20, 20, 128, 128);
    view->show();
    view->setCurrentContact(&ann);
    EXPECT_EVENTUALLY(view->contactDataObject()->fetchedPerson());
    // No picture yet: nothing to edit.
    EXPECT_EQ(menuTitles(), QStringList({"Select Image"}));

    view->selectImage();
    MetablobPickerPanelController *panel = view->metablobPickerPanelController();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isSheet());
    MetablobBrowserViewController *browser = panel->metablobPickerViewController()->browserViewController();
    EXPECT_EVENTUALLY_EQ(browser->metablobDataObjects().size(), 2);
    EXPECT_FALSE(panel->metablobPickerViewController()->allowsMultipleSelection());
    browser->selectMetablobRowIDs({photo});
    // The selected item must have its edited blob loaded before the panel is used.
    EXPECT_EVENTUALLY(!browser->selectedMetablobDataObjects().first()->isDownloading()
                      && browser->selectedMetablobDataObjects().first()->editedDataBlob());
    Screenshots::save(panel->window(), "contact_picture_select_image");
    // A text file chosen instead changes nothing.
    browser->selectMetablobRowIDs({letter});
    const QString before = pictureOf(ann);
    panel->accept();
    // A write that must not happen gives no signal to wait for, so events run for 300 ms to let a
    // wrong one land.
    QTest::qWait(300);
    EXPECT_EQ(pictureOf(ann), before);

    view->selectImage();
    // Uses the panel and browser pointers from the first opening, so the second selectImage must
    // reuse that panel.
    browser->selectMetablobRowIDs({photo});
    panel->accept();
    // A new media item of the picture, with the original and the edited
    // version of the chosen image.
    EXPECT_EVENTUALLY(!pictureOf(ann).isEmpty());
    const QString picture = pictureOf(ann);
    EXPECT_NE(picture.toInt(), photo);
    // The same bytes as the chosen image's original and edited version.
    const auto md5 = [this](qint32 metablobID, const char *column) {
        // The inner join gives no row when the column is null, so a missing version reads as
        // empty.
        return scalar(QStringLiteral("SELECT b.file_md5 FROM metablob m JOIN blob b ON b.row_id = m.%1 "
                                     "WHERE m.row_id = %2")
                          .arg(QLatin1String(column))
                          .arg(metablobID));
    };
    // Checked first, because two missing edited versions would compare as equal.
    EXPECT_FALSE(md5(photo, "edited_data_blob_id").isEmpty());
    EXPECT_EQ(md5(picture.toInt(), "file_data_blob_id"), md5(photo, "file_data_blob_id"));
    // Waited for, as the edited version may be stored after the picture's id is set.
    EXPECT_EVENTUALLY_EQ(md5(picture.toInt(), "edited_data_blob_id"), md5(photo, "edited_data_blob_id"));

    // With a picture the menu offers its editing.
    EXPECT_EVENTUALLY(menuTitles().contains(QStringLiteral("Edit Image")));
    auto *editorPanel = KRWindowController::sharedInstance<ImageEditorPanelController>();
    follow(editorPanel);
    view->editImage();
    EXPECT_TRUE(editorPanel->window()->isVisible());
    ImageEditorViewController *editor = editorPanel->imageEditorViewController();
    ASSERT_EQ(editor->browserViewController()->metablobDataObjects().size(), 1);
    EXPECT_EQ(editor->browserViewController()->metablobDataObjects().first()->metablobRowID(),
              picture.toInt());
    Screenshots::save(editorPanel->window(), "contact_picture_edit_image");
    // The panel is a shared instance, so it is closed here rather than left open.
    editorPanel->closeWithCode(0);
}

TEST_F(ContactPictureMedia, selectImageIsForPersonsOnly)
{
    const QString rowID = other->scalar(
        QStringLiteral("INSERT INTO location (name_company) VALUES ('Clinic') RETURNING row_id"));
    CorvanLocation clinic;
    clinic.rowID = rowID.toInt();
    view = create<ContactImageView>(host.get());
    view->setCurrentContact(&clinic);
    // Once the contact is fetched, a missing picker is due to its kind and not to unfinished
    // loading.
    EXPECT_EVENTUALLY(view->contactDataObject()->fetchedContact());
    view->selectImage();
    EXPECT_EQ(view->metablobPickerPanelController(), nullptr);
}

} // namespace
