// The media picker on the test server: one chart's media (its trash too)
// and no other's, the images among the chosen items, single and multiple
// choice, the sheet's outcome, another workstation's new media, no file
// taken in by a drop, and the person's stored record read from its row ID.

#include "InstalledHost.h"
#include "MediaBrowserTestSupport.h"
#include "Screenshots.h"
#include "contacts/PersonSmallContactViewController.h"
#include "contacts/SmallContactPane.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/MediaBrowserHost.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/MetablobPickerPanelController.h"
#include "mediabrowser/MetablobPickerViewController.h"
#include "ui/Window.h"

#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class MediaPicker : public MediaBrowserTest
{
protected:
    void SetUp() override
    {
        MediaBrowserTest::SetUp();
        panel = create<MetablobPickerPanelController>();
    }
    void TearDown() override
    {
        delete panel;
        MediaBrowserTest::TearDown();
    }

    MetablobBrowserViewController *browser() const
    {
        return panel->metablobPickerViewController()->browserViewController();
    }
    QList<qint32> shownIDs() const
    {
        QList<qint32> ids;
        for (MetablobDataObject *item : browser()->metablobDataObjects())
            ids << item->metablobRowID().value_or(0);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static QList<qint32> sorted(QList<qint32> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static QList<qint32> idsOf(const QList<CorvanMetablob> &metablobs)
    {
        QList<qint32> ids;
        for (const CorvanMetablob &metablob : metablobs)
            ids << metablob.rowID.value_or(0);
        return sorted(ids);
    }

    MetablobPickerPanelController *panel = nullptr;
    std::optional<CorvanPerson> pickerChoice;
    // The contact screens' own pane above the grid, as the program shows it,
    // and a person picker that hands over the person the test names.
    struct ContactPanes : InstalledHost<MediaBrowserHost>
    {
        explicit ContactPanes(const std::optional<CorvanPerson> &choice)
            : choice(choice)
        { }
        std::unique_ptr<ContactPane> makeSmallContactPane(QObject *owner) override
        {
            return std::make_unique<SmallContactPane>(owner);
        }
        bool canPickPerson() const override { return true; }
        void pickPerson(QWidget *, PersonChosen chosen) override { chosen(choice); }
        const std::optional<CorvanPerson> &choice;
    } contactPanes {pickerChoice};
};

TEST_F(MediaPicker, listsOneChartsMediaWithItsTrashAndGivesTheChosenImages)
{
    const CorvanPerson ann = storePerson("Ann", "Picker");
    const CorvanPerson bob = storePerson("Bob", "Elsewhere");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(60, 40)));
    const qint32 letter = importMedia(ann, "letter.txt", "Dear Ann");
    const qint32 trashed = importMedia(ann, "old.png", png(quarters(20, 20)));
    trash(trashed);
    importMedia(bob, "bob.png", png(quarters(30, 30)));

    panel->setCurrentPerson(ann);
    // The trashed item is offered too; Bob's is not.
    EXPECT_EVENTUALLY_EQ(shownIDs(), sorted({photo, letter, trashed}));
    EXPECT_EQ(panel->metablobPickerViewController()->headerLabel()->text(), QStringLiteral("Ann Picker"));
    auto *pane = dynamic_cast<SmallContactPane *>(panel->metablobPickerViewController()->contactPane());
    ASSERT_NE(pane, nullptr);
    EXPECT_EVENTUALLY_EQ(pane->controller()->bigName(), QStringLiteral("Ann Picker"));
    EXPECT_EVENTUALLY([this] {
        const QList<MetablobDataObject *> items = browser()->metablobDataObjects();
        return std::none_of(items.cbegin(), items.cend(),
                            [](MetablobDataObject *item) { return item->isDownloading(); });
    }());

    // Multiple choice: every chosen item, but only the images among them.
    panel->metablobPickerViewController()->setAllowsMultipleSelection(true);
    browser()->selectMetablobRowIDs({photo, letter, trashed});
    EXPECT_EQ(idsOf(panel->selectedCorvanMetablobs()), sorted({photo, letter, trashed}));
    QList<qint32> images;
    for (MetablobDataObject *item : panel->selectedEditableImageMetablobDataObjects())
        images << item->metablobRowID().value_or(0);
    EXPECT_EQ(sorted(images), sorted({photo, trashed}));

    // Single choice keeps one, and choosing another replaces it.
    panel->metablobPickerViewController()->setAllowsMultipleSelection(false);
    EXPECT_EQ(panel->selectedCorvanMetablobs().size(), 1);
    browser()->selectMetablobRowIDs({letter});
    browser()->selectMetablobRowIDs({photo});
    EXPECT_EQ(idsOf(panel->selectedCorvanMetablobs()), QList<qint32>({photo}));
    // The pictures are drawn from the downloaded files after the downloads
    // end; the grid shows each picture, not the file type's icon, once it
    // is there.
    EXPECT_EVENTUALLY([this] {
        for (MetablobDataObject *item : browser()->metablobDataObjects())
            if (item->isCorvanImageType() && item->bestImageWithShadowTemplate().isNull())
                return false;
        return true;
    }());
    const QList<MetablobDataObject *> shown = browser()->metablobDataObjects();
    const auto photoRow = std::find_if(shown.cbegin(), shown.cend(), [photo](MetablobDataObject *item) {
        return item->metablobRowID() == photo;
    });
    ASSERT_NE(photoRow, shown.cend());
    const QImage drawn =
        browser()
            ->browserView()
            ->model()
            ->data(browser()->browserView()->model()->index(int(photoRow - shown.cbegin()), 0),
                   Qt::DecorationRole)
            .value<QImage>();
    // The photo's red top-left quarter.
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 4, drawn.height() / 4).rgb() & 0xffffff, 0xff0000u);
    panel->window()->resize(640, 520);
    panel->window()->show();
    Screenshots::saveLightAndDark(panel->window(), "media_picker");
    panel->window()->hide();

    // Another workstation's new media of the chart shows while it is open.
    const qint32 later = importMedia(ann, "later.png", png(quarters(10, 10)));
    EXPECT_EVENTUALLY_EQ(shownIDs(), sorted({photo, letter, trashed, later}));
    EXPECT_EQ(idsOf(panel->selectedCorvanMetablobs()), QList<qint32>({photo})) << "the choice was lost";

    // A file dropped from another program is refused: the picker files
    // nothing.
    const QString before = mediaState();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(writeFile(QStringLiteral("dropped.png"), png(quarters(6, 6))))});
    QAbstractItemModel *grid = browser()->browserView()->model();
    EXPECT_FALSE(grid->canDropMimeData(&files, Qt::CopyAction, -1, -1, QModelIndex()));
    EXPECT_FALSE(grid->dropMimeData(&files, Qt::CopyAction, -1, -1, QModelIndex()));
    EXPECT_EQ(mediaState(), before);

    // Only the row ID is needed, and the caller reads the stored record;
    // without a row ID, or for a row that is gone, nothing shows.
    CorvanPerson gone;
    gone.rowID = 999999;
    const struct
    {
        const char *name;
        CorvanPerson person;
        std::optional<QString> firstName;
        QList<qint32> shown;
    } people[] = {
        {"the row ID only", ann, QStringLiteral("Ann"), sorted({photo, letter, trashed, later})},
        {"no row ID", CorvanPerson(), std::nullopt, {}},
        {"a row that is gone", gone, std::nullopt, {}},
    };
    for (const auto &c : people) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.person.nameFirst.has_value());
        panel->setCurrentPerson(c.person);
        EXPECT_EQ(panel->currentPerson() ? panel->currentPerson()->nameFirst : std::nullopt, c.firstName);
        EXPECT_EVENTUALLY_EQ(shownIDs(), c.shown);
        if (c.shown.isEmpty()) {
            EXPECT_EQ(pane->controller()->fetchedPerson(), nullptr);
            EXPECT_TRUE(panel->selectedCorvanMetablobs().isEmpty());
        }
    }
}

// Another chart is chosen in the sheet itself: its media replace the
// first's; a cancelled choice keeps the chart shown.
TEST_F(MediaPicker, anotherChartIsChosenInTheSheet)
{
    const CorvanPerson ann = storePerson("Ann", "First");
    const CorvanPerson bob = storePerson("Bob", "Second");
    const qint32 annsPhoto = importMedia(ann, "ann.png", png(quarters(20, 20)));
    const qint32 bobsPhoto = importMedia(bob, "bob.png", png(quarters(20, 20)));
    panel->setCurrentPerson(ann);
    EXPECT_EVENTUALLY_EQ(shownIDs(), QList<qint32>({annsPhoto}));
    QPushButton *choose = panel->metablobPickerViewController()->chooseChartButton();
    ASSERT_NE(choose, nullptr);
    EXPECT_FALSE(choose->isHidden());
    EXPECT_EQ(choose->text(), QStringLiteral("Select Chart"));
    choose->click();
    EXPECT_EQ(shownIDs(), QList<qint32>({annsPhoto})) << "cancelled";
    pickerChoice = bob;
    choose->click();
    EXPECT_EVENTUALLY_EQ(shownIDs(), QList<qint32>({bobsPhoto}));
    EXPECT_EVENTUALLY(panel->currentPerson() && panel->currentPerson()->rowID == bob.rowID);
}

TEST_F(MediaPicker, theSheetCompletesWithTheUsersAnswer)
{
    const CorvanPerson ann = storePerson("Ann", "Sheet");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(40, 40)));
    panel->setCurrentPerson(ann);
    EXPECT_EVENTUALLY_EQ(shownIDs(), QList<qint32>({photo}));
    EXPECT_EVENTUALLY(browser()->metablobDataObjects().first()->fetchedMetablob());

    struct Case
    {
        const char *name;
        bool choose;
        bool accept;
        int code;
        int chosen;
    };
    const Case cases[] = {
        {"cancel", true, false, 0, 1},
        {"accept with a choice", true, true, 1, 1},
        {"accept with nothing chosen", false, true, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        browser()->clearSelection();
        if (c.choose)
            browser()->selectMetablobRowIDs({photo});
        int code = -1;
        qsizetype chosen = -1;
        panel->runSheetForWindow(host.get(), [&](int answer) {
            code = answer;
            chosen = panel->selectedCorvanMetablobs().size();
        });
        EXPECT_TRUE(panel->isSheet());
        c.accept ? panel->accept() : panel->cancel();
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_FALSE(panel->window()->isVisible());
    }
}

} // namespace
