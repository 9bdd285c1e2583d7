// The contact picture view on the test server: the face cut off the main
// thread, the centred picture without a face, the birthday window and its
// overlay, drops, the removal, and another workstation's changes.

#include "ContactScreenTest.h"
#include "DarkPalette.h"
#include "InstalledHost.h"
#include "Screenshots.h"
#include "blobs/BlobManager.h"
#include "contacts/ContactDataObject.h"
#include "contacts/ContactImageView.h"
#include "contacts/ImageFaces.h"
#include "contacts/PersonSearchHost.h"
#include "contacts/PersonSmallContactViewController.h"
#include "media/KRBlobManager.h"
#include "media/KRMetablobManager.h"
#include "records/CorvanPerson.h"
#include "uipreview/PreviewPanel.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// --- The picture view ------------------------------------------------------

class ContactPictureView : public ContactScreenTest
{
protected:
    // The order matters: the cache directory is redirected first, then the base fixture connects
    // the source, and only then are the blob manager and the view set up on it.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Set before the base fixture runs, so that whatever looks up the cache directory from
        // here on lands in this test's temporary folder and finds no files of an earlier test.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath("cache")));
        ContactScreenTest::SetUp();
        source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.WorkstationA"),
                                                           QStringLiteral("I-1"), QStringLiteral("D-1"));
        // Both managers are process-wide and outlive a test, so each test points them at its own
        // source before it creates a view.
        follow(&KRBlobManager::sharedInstance());
        follow(&KRMetablobManager::sharedInstance());
        view = create<ContactImageView>(host.get());
        view->setGeometry(20, 20, 128, 128);
        view->show();
    }
    void TearDown() override
    {
        // The view goes before the base class destroys the host it was created with. A Qt child
        // dies with its parent, so in the other order this delete could meet a dangling pointer.
        // If SetUp() stopped early the pointer is still null and the delete does nothing.
        delete view;
        ContactScreenTest::TearDown();
    }

    QUrl portraitFile() const
    {
        // The directory macro has to expand to a string literal, because the compiler joins it to
        // the file name.
        return QUrl::fromLocalFile(QStringLiteral(CORVAN_CONTACT_PICTURES_DIR "/portrait.jpg"));
    }
    // A picture without a face: a sky over a field, with a red mark in its
    // middle.
    QUrl landscapeFile()
    {
        // The mark covers x 170 to 189 and y 90 to 109, around the centre (180, 100) of the 360 x
        // 200 picture. A centred picture therefore shows red in the middle of the view, at
        // whatever scale it is drawn.
        QImage landscape(360, 200, QImage::Format_RGB32);
        QPainter painter(&landscape);
        QLinearGradient sky(0, 0, 0, 200);
        sky.setColorAt(0, QColor(0x40, 0x80, 0xd0));
        sky.setColorAt(1, QColor(0x30, 0x90, 0x40));
        painter.fillRect(landscape.rect(), sky);
        painter.fillRect(QRect(170, 90, 20, 20), Qt::red);
        // Painting is ended before the image is saved, so the file gets the finished picture.
        painter.end();
        const QString path = folder.filePath(QStringLiteral("landscape.png"));
        // An ASSERT would not compile here: it returns without a value, and this function returns
        // a URL.
        EXPECT_TRUE(landscape.save(path));
        return QUrl::fromLocalFile(path);
    }
    // The caller owns the result. Drag events and canAcceptDrop() get a bare pointer, so the tests
    // hold the data in a unique_ptr for as long as it is looked at.
    QMimeData *filesDrop(const QList<QUrl> &urls)
    {
        auto *data = new QMimeData;
        data->setUrls(urls);
        return data;
    }

    // Removed with its contents when the fixture object is destroyed. Each test has its own
    // fixture object, so files written here do not reach another test.
    QTemporaryDir folder;
    ContactImageView *view = nullptr;
};

TEST_F(ContactPictureView, cutsThePictureToItsFaceOffTheMainThreadAndCentresOneWithout)
{
    view->setPaused(true);
    // The default picture (none while the image resources are not drawn).
    const QImage before = view->image();

    // Reading and cutting happen on a worker: the call returns at once and
    // the picture arrives later.
    view->setBestContactDataBlobImageFile(portraitFile());
    // No event loop has run since the call, so a result posted back from the worker cannot have
    // been delivered yet. The view must still report loading and show the old picture.
    EXPECT_TRUE(view->isLoadingPicture());
    EXPECT_EQ(view->image(), before) << "the picture was cut on the main thread";
    EXPECT_EVENTUALLY(!view->isLoadingPicture());
    const QImage portrait(portraitFile().toLocalFile());
    // The expected cut is worked out with the same face finder at the same accuracy and compared
    // pixel by pixel. The portrait must contain a face, or the test stops at the assertion below.
    const std::optional<QRect> face =
        ImageFaces::largestFaceWithAccuracy(portrait, ImageFaces::Accuracy::Low);
    ASSERT_TRUE(face);
    EXPECT_EQ(view->image(), portrait.copy(*face));
    Screenshots::save(host.get(), "contact_picture_face");

    // Without a face the whole picture is shown, centred in the frame.
    const QUrl landscape = landscapeFile();
    view->setBestContactDataBlobImageFile(landscape);
    EXPECT_EVENTUALLY(!view->isLoadingPicture());
    EXPECT_EQ(view->image(), QImage(landscape.toLocalFile()));
    // The middle is taken from the size of the grab, not from the view's 128 x 128, because a grab
    // on a high-density screen has more pixels than the widget has units.
    const QImage shown = view->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    view->setDisplayRoundImage(true);
    Screenshots::save(host.get(), "contact_picture_centred_round");

    // A newer picture overtakes one still on its way.
    view->setBestContactDataBlobImageFile(portraitFile());
    // The second call comes while the first is still loading. The portrait's result is then out of
    // date and must not replace the landscape, even if it arrives last.
    view->setBestContactDataBlobImageFile(landscape);
    EXPECT_EVENTUALLY(!view->isLoadingPicture());
    // Loading may end with the landscape while the portrait's worker is still busy. The extra 100
    // ms give that late result time to arrive and be noticed by the check below.
    QTest::qWait(100);
    EXPECT_EQ(view->image(), QImage(landscape.toLocalFile()));

    // No file: the default picture again.
    view->setBestContactDataBlobImageFile(QUrl());
    // Checked without a wait: clearing the file starts no load, and the default picture is back
    // when the call returns.
    EXPECT_FALSE(view->isLoadingPicture());
    EXPECT_EQ(view->image(), before);
}

TEST_F(ContactPictureView, laysTheBirthdayOverTheBlurredPictureWithinTheOfficesRange)
{
    view->setPaused(true);
    view->setBestContactDataBlobImageFile(portraitFile());
    EXPECT_EVENTUALLY(!view->isLoadingPicture());
    const QDate today = QDate::currentDate();
    view->setDefaultBirthdayDayRangeIndicator(10);

    // Forty years are taken off after the days are added, so the date is a plausible birth date
    // whose anniversary is three days away. On 10 May 2026 this gives 13 May 1986, inside the
    // range of 10 days.
    view->setContactDateOfBirth(today.addDays(3).addYears(-40));
    EXPECT_TRUE(view->birthdayOverlayShown());
    Screenshots::save(host.get(), "contact_picture_birthday");
    host->setPalette(darkPalette());
    Screenshots::save(host.get(), "contact_picture_birthday_dark");

    // Forty days ahead is outside a range of 10 and inside one of 50. Raising the range alone must
    // bring the overlay back, without the date being set again.
    view->setContactDateOfBirth(today.addDays(40).addYears(-40));
    EXPECT_FALSE(view->birthdayOverlayShown());
    view->setDefaultBirthdayDayRangeIndicator(50);
    EXPECT_TRUE(view->birthdayOverlayShown());
    // The range is still 50 here, so it is the missing date that hides the overlay.
    view->setContactDateOfBirth(std::nullopt);
    EXPECT_FALSE(view->birthdayOverlayShown());
}

TEST_F(ContactPictureView, followsAChangeOfTheOfficesBirthdayRangeWhileOpen)
{
    // Stands in for the office's settings. The test changes the days field and then announces it,
    // as the view is not told of the assignment itself.
    struct Office : InstalledHost<PersonSearchHost>
    {
        quint64 defaultBirthdayDayRangeIndicator() const override { return days; }
        quint64 days = 10;
    } office;
    view->setPaused(true);
    view->setDefaultBirthdayDayRangeIndicator(10);
    // Thirty days ahead lies between the two ranges used here: hidden at 10, shown at 45, and
    // hidden again when the office goes back to 10.
    view->setContactDateOfBirth(QDate::currentDate().addDays(30).addYears(-40));
    EXPECT_FALSE(view->birthdayOverlayShown());
    office.days = 45;
    // A static call that names no view, yet the open view must have read the new range and judged
    // its birthday again by the time it returns.
    ContactImageView::officeDefaultsChanged();
    EXPECT_EQ(view->defaultBirthdayDayRangeIndicator(), 45u);
    EXPECT_TRUE(view->birthdayOverlayShown());
    office.days = 10;
    ContactImageView::officeDefaultsChanged();
    EXPECT_FALSE(view->birthdayOverlayShown());
}

TEST_F(ContactPictureView, takesOneDroppedPictureForAStoredContactAndRemovesIt)
{
    const qint32 rowID = store("person", "Eileen", "Collins");
    CorvanPerson person;
    // The row ID is all the view is given. It is enough to load the contact and to link a dropped
    // picture to it.
    person.rowID = rowID;
    view->setCurrentContact(&person);

    const QUrl picture = portraitFile();
    const QString notes = folder.filePath(QStringLiteral("notes.txt"));
    const QString fake = folder.filePath(QStringLiteral("fake.jpg"));
    // Both files hold the same plain text and differ in their names, so the .jpg shows that a
    // picture's file extension alone does not get a drop accepted.
    for (const QString &path : {notes, fake}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    struct Case
    {
        const char *what;
        QList<QUrl> urls;
        bool accepted;
    };
    const Case cases[] = {
        {"one picture", {picture}, true},
        {"two pictures", {picture, landscapeFile()}, false},
        {"a text file", {QUrl::fromLocalFile(notes)}, false},
        {"no picture behind a picture's name", {QUrl::fromLocalFile(fake)}, false},
        {"a web address", {QUrl(QStringLiteral("https://example.org/a.jpg"))}, false},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QMimeData> data(filesDrop(c.urls));
        // The event keeps a bare pointer to the data, which therefore has to outlive it. The point
        // lies inside the 128 x 128 view.
        QDragEnterEvent enter(QPoint(60, 60), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        // sendEvent() delivers before it returns, so the acceptance and the highlight can be read
        // straight away.
        QCoreApplication::sendEvent(view, &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.what;
        EXPECT_EQ(view->highlighted(), c.accepted) << c.what;
        if (c.accepted)
            Screenshots::save(host.get(), "contact_picture_drag");
        // Leaving ends the highlight, so each case starts from a view that is not highlighted.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(view, &leave);
        EXPECT_FALSE(view->highlighted());
    }
    // A media item drag takes exactly one record; anything else in its place
    // is refused.
    const auto metablobDrop = [](const QByteArray &archive) {
        auto *data = new QMimeData;
        data->setData(ContactImageView::EditableImageMetablobArchivedArrayPboardType, archive);
        return data;
    };
    // The IDs are arbitrary: this test stores no media item 7 and no blob 8.
    CorvanMetablob one;
    one.rowID = 7;
    one.fileDataBlobID = 8;
    // The temporary unique_ptr lives until the end of the full expression, so the data is valid
    // during the call and freed after it.
    EXPECT_TRUE(view->canAcceptDrop(
        std::unique_ptr<QMimeData>(metablobDrop(CorvanMetablob::archiveArray({one}))).get()));
    // Two copies of the same record count as two and are refused.
    EXPECT_FALSE(view->canAcceptDrop(
        std::unique_ptr<QMimeData>(metablobDrop(CorvanMetablob::archiveArray({one, one}))).get()));
    EXPECT_FALSE(view->canAcceptDrop(std::unique_ptr<QMimeData>(metablobDrop("garbage")).get()));

    // The dropped picture becomes the person's; the view follows its own view
    // model and shows the picture's face once it has come down again.
    std::unique_ptr<QMimeData> data(filesDrop({picture}));
    // True means that the drop was taken. The link is written later, which is why the database is
    // polled below.
    EXPECT_TRUE(view->performDrop(data.get()));
    const QString linked =
        QStringLiteral("SELECT image_metablob_id FROM person WHERE row_id = %1").arg(rowID);
    // While the person has no picture the column is NULL and the scalar reads as empty text. The
    // same query later shows that the link is gone.
    EXPECT_EVENTUALLY(!database().scalar(linked).isEmpty());
    const QImage portrait(picture.toLocalFile());
    const std::optional<QRect> face =
        ImageFaces::largestFaceWithAccuracy(portrait, ImageFaces::Accuracy::Low);
    ASSERT_TRUE(face);
    EXPECT_EVENTUALLY(view->image().size() == face->size());

    // The menu offers choosing and editing a picture and, set apart, the
    // removal (no edited version to revert); removing unlinks the picture
    // and leaves the media item.
    std::unique_ptr<QMenu> menu(view->buildContextMenu(nullptr));
    QStringList titles;
    // Separators are written as "-", so the comparison below also fixes where the removal is set
    // apart.
    for (const QAction *action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, (QStringList {"Select Image", "Edit Image", "-", "Delete Image"}));
    // Read before the removal, because the person's row no longer names the media item afterwards.
    const QString metablobID = database().scalar(linked);
    view->deleteImage();
    EXPECT_EVENTUALLY(database().scalar(linked).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM metablob WHERE row_id = %1").arg(metablobID)), 1);
    EXPECT_EVENTUALLY(view->image().size() != face->size());
}

// In a contact pane the picture view runs no view model of its own: a double
// click previews the picture the pane holds, and a second one closes it.
TEST_F(ContactPictureView, aDoubleClickInAContactPanePreviewsThePanesPicture)
{
    const qint32 rowID = store("person", "Valentina", "Tereshkova");
    // Created without a parent and owned by the test, which also has to make the pane and the
    // objects inside it follow this test's source.
    std::unique_ptr<PersonSmallContactViewController> pane(create<PersonSmallContactViewController>());
    follow(pane.get());
    pane->view()->resize(620, 240);
    pane->view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane->view()));
    CorvanPerson person;
    person.rowID = rowID;
    pane->setCurrentContact(&person);
    ContactImageView *picture = pane->contactImageView();

    std::unique_ptr<QMimeData> data(filesDrop({portraitFile()}));
    ASSERT_TRUE(picture->performDrop(data.get()));
    // The preview reads a local file, so the test waits until the pane holds one before it clicks.
    EXPECT_EVENTUALLY(!pane->contactDataObject()->bestCachedImageFile().isEmpty());

    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
    QTest::mouseDClick(picture, Qt::LeftButton, Qt::NoModifier, picture->rect().center());
    ASSERT_TRUE(panel->isVisible());
    // The picture view itself supplies the panel's items: exactly one, the pane's cached file.
    ASSERT_EQ(picture->numberOfPreviewItemsInPreviewPanel(panel), 1);
    const QUrl previewed = picture->previewItemAtIndex(panel, 0)->previewItemURL();
    ASSERT_TRUE(previewed.isLocalFile());
    // The size is that of the whole portrait, so the preview shows the picture uncut although the
    // view shows the face.
    EXPECT_EQ(QImage(previewed.toLocalFile()).size(), QImage(portraitFile().toLocalFile()).size());
    QTest::mouseDClick(picture, Qt::LeftButton, Qt::NoModifier, picture->rect().center());
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(ContactPictureView, refusesADropForAContactNotStored)
{
    // No row ID is set, so there is no row to link a picture to. The drop must be refused, and the
    // contact must not be stored along the way.
    CorvanPerson unsaved;
    unsaved.nameLast = QStringLiteral("Nobody");
    view->setCurrentContact(&unsaved);
    std::unique_ptr<QMimeData> data(filesDrop({portraitFile()}));
    EXPECT_FALSE(view->performDrop(data.get()));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person WHERE name_last = 'Nobody'")), 0);
}

TEST_F(ContactPictureView, followsAnotherWorkstationsChangeOfTheBirthday)
{
    // store() writes names and a type but no birth date, so the overlay is off at first.
    const qint32 rowID = store("person", "Sally", "Ride");
    CorvanPerson person;
    person.rowID = rowID;
    view->setCurrentContact(&person);
    EXPECT_FALSE(view->birthdayOverlayShown());
    // The birthday is today, at a distance of zero days. The view is not touched after the change,
    // so the overlay can come only from the news of the other connection's update.
    otherWorkstationDoes(QStringLiteral("UPDATE person SET date_of_birth = '%1' WHERE row_id = %2")
                             .arg(QDate::currentDate().addYears(-50).toString(Qt::ISODate))
                             .arg(rowID));
    EXPECT_EVENTUALLY(view->birthdayOverlayShown());
}

} // namespace
