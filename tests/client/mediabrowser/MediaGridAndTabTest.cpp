// The media browser on its thumbnail grid (arrangement, groups, search,
// zoom, selection kept by media row ID, the delayed refresh, colours, keys)
// and the media tab that feeds it and the trash from one live query, on the
// test server.

#include "DarkPalette.h"
#include "MediaBrowserTestSupport.h"
#include "Screenshots.h"
#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/KRImageBrowserView.h"
#include "mediabrowser/MediaGroupOutlineViewController.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/MetablobDatePickerViewController.h"
#include "mediabrowser/MetablobTrashViewController.h"
#include "mediabrowser/PatientMediaViewController.h"
#include "results/CorvanPatientMediaBrowserViewDataResult.h"
#include "support/Timestamp.h"
#include "uilists/KROutlineView.h"

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QPrintDialog>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Time that moves only when the test says so.
class HeldClock : public TimerClock
{
public:
    // Lists itself with the clock for as long as it lives: the constructor adds it to pending, the
    // destructor takes it out. Destroying the timer is therefore how its owner cancels it, and the
    // clock has to be alive when that happens.
    class HeldTimer : public Timer
    {
    public:
        HeldTimer(HeldClock &clock, double seconds, std::function<void()> fired)
            : Timer(seconds, QDateTime::currentDateTime())
            , clock(clock)
            , fired(std::move(fired))
        {
            clock.pending << this;
        }
        ~HeldTimer() override { clock.pending.removeAll(this); }
        HeldClock &clock;
        std::function<void()> fired;
    };

    QDateTime now() const override { return QDateTime::currentDateTime(); }
    // Counts the start and hands the timer to the caller. Nothing runs until fire() is called,
    // however much real time passes.
    std::unique_ptr<Timer> startTimer(double seconds, std::function<void()> fired) override
    {
        ++started;
        return std::make_unique<HeldTimer>(*this, seconds, std::move(fired));
    }
    // Fires every pending timer once.
    void fire()
    {
        // Works on a copy, because a callback may start or destroy timers and so change pending
        // during the loop. The contains check passes over a timer that an earlier callback
        // destroyed.
        const QList<HeldTimer *> due = pending;
        for (HeldTimer *timer : due)
            if (pending.contains(timer)) {
                // The function is copied out first: the callback may destroy the very timer that
                // holds it.
                const std::function<void()> fired = timer->fired;
                fired();
            }
    }

    // Timers that are alive, not owned here. Firing does not remove one; its destruction does.
    QList<HeldTimer *> pending;
    // Starts since the clock was made. It does not fall when a timer goes, so a test compares two
    // readings.
    int started = 0;
};

class MediaGrid : public MediaBrowserTest
{
protected:
    void TearDown() override
    {
        // Both go while the connection, the shared preferences and the host window still exist,
        // since the base class takes those down. A test that made just one of them deletes a null
        // pointer for the other, which is harmless.
        delete browser;
        delete tab;
        MediaBrowserTest::TearDown();
    }

    // Runs the chart's media query directly, without the tab's live query, so that a test decides
    // itself when the browser gets new rows. A query without a result gives an empty list.
    QDResultList rowsOf(const CorvanPerson &person)
    {
        QDResultList rows;
        const auto all = source()
                             .queriesInstance()
                             ->typedPatientMediaBrowserViewDataWithPersonRowID(person.rowID)
                             .execute();
        // The typed query yields pointers to const, the browser's list takes plain ones; the cast
        // bridges the two without copying the rows.
        if (all)
            for (const auto &row : *all)
                rows << std::const_pointer_cast<CorvanPatientMediaBrowserViewDataResult>(row);
        return rows;
    }

    // Media entries without files, stored at once: one a day from the date.
    void storeEntries(const CorvanPerson &person, int count)
    {
        // Both inserts are one statement, so another connection sees all the entries or none. The
        // dates lie an hour apart: a count of 3 gives 01:00, 02:00 and 03:00 on 1 January 2024.
        QString error;
        EXPECT_TRUE(other->exec(
            QStringLiteral(
                "WITH m AS (INSERT INTO metablob (event_date) SELECT timestamp '2024-01-01' + "
                "(n || ' hours')::interval FROM generate_series(1, %1) n RETURNING row_id) "
                "INSERT INTO patient_media (patient_id, metablob_id, trash) SELECT %2, row_id, false "
                "FROM m")
                .arg(count)
                .arg(*person.rowID),
            &error))
            << qPrintable(error);
    }

    // The person's media items, in the order they were stored.
    QList<qint32> mediaItemIDsOf(const CorvanPerson &person)
    {
        QList<qint32> ids;
        for (const QString &id :
             scalar(QStringLiteral("SELECT string_agg(metablob_id::text, ',' ORDER BY metablob_id) FROM "
                                   "patient_media WHERE patient_id = %1")
                        .arg(*person.rowID))
                 .split(u','))
            ids << id.toInt();
        return ids;
    }

    // Written over the other workstation's connection, so an open tab has to learn of the new date
    // through its live query.
    void setEventDate(qint32 metablobID, const QString &date)
    {
        QString error;
        EXPECT_TRUE(other->exec(QStringLiteral("UPDATE metablob SET event_date = '%1' WHERE row_id = %2")
                                    .arg(date)
                                    .arg(metablobID),
                                &error))
            << qPrintable(error);
    }

    static QList<qint32> idsOf(const QList<MetablobDataObject *> &items)
    {
        // An item without a row ID adds 0 instead of being left out, so positions in the result
        // match positions in the list given. Tests rely on that when they look up a grid row by
        // its ID.
        QList<qint32> ids;
        for (MetablobDataObject *item : items)
            ids << item->metablobRowID().value_or(0);
        return ids;
    }

    // A JPEG whose stored pixels lie on their side, turned upright by its
    // EXIF orientation (a quarter turn clockwise).
    static QByteArray turnedJpeg()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        // The pixels stay 400 by 200 and the turn is written as metadata. A reader that honours it
        // shows 200 by 400; one that ignores it shows a picture wider than tall.
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        writer.write(quarters(400, 200));
        return bytes;
    }

    // Keeps the controller in the member that TearDown deletes, so a test calls this once. The
    // fixed size gives the grid an area to lay its cells out in.
    MetablobBrowserViewController *makeBrowser()
    {
        browser = create<MetablobBrowserViewController>();
        browser->view()->resize(900, 600);
        return browser;
    }

    // The tab in a window of its own, shown.
    QWidget *showTab()
    {
        // The host is the parent and so owns the window, while the Window flag makes it a
        // top-level window instead of a child drawn inside the host. The tab has to be created
        // before this is called.
        auto *window = new QWidget(host.get());
        window->setWindowFlag(Qt::Window);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tab->view());
        window->resize(900, 600);
        window->show();
        return window;
    }

    // Deleted by TearDown. A test that makes further controllers has to delete those itself.
    MetablobBrowserViewController *browser = nullptr;
    PatientMediaViewController *tab = nullptr;
};

// Takes one selection through a reversed order, an added entry and removed rows. The selection is
// compared by media row ID, and pointers show that the view models themselves are kept.
TEST_F(MediaGrid, twoThousandItemsKeepTheirSelectionAcrossReorderAndRefresh)
{
    const CorvanPerson ann = storePerson("Ann", "Many");
    storeEntries(ann, 2000);
    makeBrowser();
    browser->setQueryDesignerResultsArray(rowsOf(ann));
    ASSERT_EQ(browser->metablobDataObjects().size(), 2000);
    const QList<MetablobDataObject *> arranged = browser->arrangedMetablobDataObjects();
    ASSERT_EQ(arranged.size(), 2000);
    // Date ascending by default: the earliest entry first.
    EXPECT_LT(arranged.first()->eventDate(), arranged.last()->eventDate());

    // One item near the start, one in the middle and the very last, so that a reversal moves all
    // three.
    const QList<qint32> chosen = {idsOf(arranged).at(3), idsOf(arranged).at(1500), idsOf(arranged).at(1999)};
    browser->selectMetablobRowIDs(chosen);
    QList<qint32> sortedChosen = chosen;
    // Both sides are sorted before comparing: which items are chosen matters here, not the order
    // they are reported in.
    std::sort(sortedChosen.begin(), sortedChosen.end());
    const auto selectedIDs = [this] {
        QList<qint32> ids = browser->selectedMetablobRowIDs();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(selectedIDs(), sortedChosen);

    // Reordered: the newest first; the same items stay chosen.
    QList<KRSortDescriptor> descending = browser->sortDescriptors();
    for (KRSortDescriptor &descriptor : descending)
        descriptor.ascending = false;
    browser->setSortDescriptors(descending);
    // Compares pointers: the former last object itself has to come first, not a new one for the
    // same row.
    EXPECT_EQ(browser->arrangedMetablobDataObjects().first(), arranged.last());
    EXPECT_EQ(selectedIDs(), sortedChosen);
    // With 2000 items, position p becomes 1999 - p when reversed: 1999 goes to 0, 1500 to 499 and
    // 3 to 1996.
    EXPECT_EQ(browser->selectionIndexes(), QList<int>({0, 499, 1996}));

    // Another workstation adds an entry: the view models stay, the choice too.
    storeEntries(ann, 1);
    browser->setQueryDesignerResultsArray(rowsOf(ann));
    EXPECT_EQ(browser->metablobDataObjects().size(), 2001);
    EXPECT_TRUE(browser->metablobDataObjects().contains(arranged.at(1500))) << "a view model was replaced";
    EXPECT_EQ(selectedIDs(), sortedChosen);
    // A chosen item that goes leaves the others chosen.
    browser->setQueryDesignerResultsArray(rowsOf(ann).mid(0, 1990));
    // The cut drops the last 11 of 2001 rows. Which chosen items are among them depends on the
    // order the query delivers, so the checks are bounds (some left, at most three) and not an
    // exact count.
    EXPECT_FALSE(browser->selectedMetablobDataObjects().isEmpty());
    EXPECT_LE(browser->selectedMetablobDataObjects().size(), 3);
}

// Four files carry the whole test: two PNGs share a day and a type, while the photo and the letter
// stand alone in both. The groupings and search results expected below follow from that.
TEST_F(MediaGrid, groupsByDayAndTypeSearchesWithWildcardsAndClampsTheZoom)
{
    const CorvanPerson bob = storePerson("Bob", "Groups");
    // Capitals in the name, so that the lower-case search below can show that case does not count.
    const qint32 xray = importMedia(bob, "X-RAY.JPG", turnedJpeg());
    const qint32 morning = importMedia(bob, "morning.png", png(quarters(30, 20)));
    const qint32 evening = importMedia(bob, "evening.png", png(quarters(20, 30)));
    const qint32 letter = importMedia(bob, "letter.txt", QByteArray("Dear colleague"));
    setEventDate(xray, QStringLiteral("2024-03-01 09:00"));
    setEventDate(morning, QStringLiteral("2024-03-02 08:00"));
    setEventDate(evening, QStringLiteral("2024-03-02 20:30"));
    setEventDate(letter, QStringLiteral("2024-03-05 12:00"));
    makeBrowser();
    browser->setQueryDesignerResultsArray(rowsOf(bob));
    // Names and dates arrive after the rows were set. Grouping by day needs the dates and the
    // search needs the names, so both are awaited for all the items.
    EXPECT_EVENTUALLY([this] {
        for (MetablobDataObject *item : browser->metablobDataObjects())
            if (!item->fileName() || !item->eventDate())
                return false;
        return true;
    }());
    // Brings the grid up to date at once instead of waiting for the delayed refresh.
    browser->updateBrowserViewData();
    EXPECT_TRUE(browser->browserGroups().isEmpty()) << "groups are off until asked for";

    // By day: two items of the same day at different times share a group.
    browser->setShowGroups(true);
    QList<KRImageBrowserView::Group> groups = browser->browserGroups();
    // 1 March holds the photo, 2 March the two PNGs and 5 March the letter, which makes counts of
    // 1, 2 and 1.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups.at(0).first, 0);
    EXPECT_EQ(groups.at(0).count, 1);
    EXPECT_EQ(groups.at(1).count, 2);
    // Equal to its own upper-case form, so the title is in capitals. Beyond that just the year is
    // checked, which leaves the wording of the date open.
    EXPECT_EQ(groups.at(1).title, groups.at(1).title.toUpper());
    EXPECT_TRUE(groups.at(1).title.contains(QStringLiteral("2024"))) << qPrintable(groups.at(1).title);
    EXPECT_EQ(browser->browserView()->groups(), groups);

    // By type: the two PNGs together; by name or row ID: none.
    const auto sortBy = [this](const QString &key) {
        QList<KRSortDescriptor> descriptors = browser->sortDescriptors();
        const auto first = std::find_if(descriptors.begin(), descriptors.end(),
                                        [&key](const KRSortDescriptor &d) { return d.keyPath == key; });
        // Moves the descriptor of the key to the front and keeps the others in order: A, B, C
        // sorted by C becomes C, A, B. The key has to be among the descriptors, because the
        // rotation uses the position found.
        std::rotate(descriptors.begin(), first, first + 1);
        browser->setSortDescriptors(descriptors);
    };
    sortBy(MetablobBrowserViewController::TypeSortKey);
    groups = browser->browserGroups();
    ASSERT_EQ(groups.size(), 3);
    QList<int> counts;
    for (const KRImageBrowserView::Group &group : groups)
        counts << group.count;
    // Sorted, because the order of the type groups is not part of the check: one JPEG, one text
    // file and two PNGs in whatever order.
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, QList<int>({1, 1, 2}));
    for (const QString &key :
         {MetablobBrowserViewController::NameSortKey, MetablobBrowserViewController::RowIDSortKey}) {
        sortBy(key);
        EXPECT_TRUE(browser->browserGroups().isEmpty()) << qPrintable(key);
    }
    // Back to a key that makes groups, so that the screenshots show them.
    sortBy(MetablobBrowserViewController::DateSortKey);
    browser->view()->show();
    Screenshots::saveLightAndDark(browser->view(), "media_browser_groups");

    // The search: spaces only filter nothing; case does not count; * and ?
    // are wildcards also where typed.
    const struct
    {
        const char *text;
        QList<qint32> shown;
    } searches[] = {
        {"   ", {xray, morning, evening, letter}},
        {"x-ray", {xray}},
        {"ING.P", {morning, evening}},
        {"e*ng", {evening}},
        {"m?rning", {morning}},
        {"??tter", {letter}},
        {"nothing like it", {}},
    };
    for (const auto &search : searches) {
        browser->setPredicateSearchString(QString::fromUtf8(search.text));
        QList<qint32> shown = idsOf(browser->arrangedMetablobDataObjects());
        QList<qint32> wanted = search.shown;
        // Sorted on both sides, as the search decides which items are shown and not their order.
        std::sort(shown.begin(), shown.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(shown, wanted) << search.text;
    }
    // Without this the last search would still hide all the items, and the photo could not be
    // found by its row further down.
    browser->setPredicateSearchString(QString());

    // Pairs of the value given and the value kept: the zoom is held between 0 and 1, so 1.5
    // becomes 1, -0.2 becomes 0, and 0.7 passes unchanged. The controller and its view have to
    // agree.
    const std::pair<double, double> zooms[] = {{1.5, 1.0}, {-0.2, 0.0}, {0.7, 0.7}};
    for (const auto &[given, stored] : zooms) {
        browser->setZoomValue(given);
        EXPECT_DOUBLE_EQ(browser->zoomValue(), stored) << given;
        EXPECT_DOUBLE_EQ(browser->browserView()->zoomValue(), stored) << given;
    }
    // A pinch adds its magnification, up to 1.
    browser->setZoomValue(0.9);
    // 0.9 plus the gesture's 0.5 would be 1.4, so the sum is held at 1 like a value set directly.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                              QPointF(10, 10), QPointF(10, 10), QPointF(10, 10), 0.5, QPointF(), 0);
    QApplication::sendEvent(browser->browserView()->viewport(), &pinch);
    EXPECT_DOUBLE_EQ(browser->zoomValue(), 1.0);

    // The turned photo's thumbnail is upright: taller than wide.
    browser->setZoomValue(0.4);
    // Thumbnails are asked for by position in the grid, which depends on the current sort, so the
    // row ID is turned into a position first.
    const int row = int(idsOf(browser->arrangedMetablobDataObjects()).indexOf(xray));
    // The thumbnail is made in the background; until it is there the view returns a null image.
    EXPECT_EVENTUALLY(!browser->browserView()->thumbnailForRow(row).isNull());
    const QImage thumbnail = browser->browserView()->thumbnailForRow(row);
    EXPECT_GT(thumbnail.height(), thumbnail.width());
}

// Uses the held clock, so that the delay is checked by its stated length and by firing it, not by
// waiting for it.
TEST_F(MediaGrid, aBurstOfChangesRefreshesOnceAfterHalfASecond)
{
    const CorvanPerson cy = storePerson("Cy", "Burst");
    storeEntries(cy, 5);
    HeldClock clock;
    makeBrowser();
    browser->setTimerClock(&clock);
    browser->setQueryDesignerResultsArray(rowsOf(cy));
    // Loading the rows may itself have scheduled a refresh. It is run off here, so that the
    // readings taken next are a clean starting point for the burst.
    clock.fire();
    const int startedBefore = clock.started;
    const quint64 before = browser->metablobUpdateCount();
    QSignalSpy refreshes(browser, &MetablobBrowserViewController::browserViewDataUpdated);
    QSignalSpy told(browser, &MetablobBrowserViewController::metablobUpdated);
    const QList<MetablobDataObject *> items = browser->metablobDataObjects();
    // Twenty changes over five items, so each item changes four times.
    for (int change = 0; change < 20; ++change)
        browser->metablobDataObjectDidUpdate(items.at(change % items.size()));
    EXPECT_EQ(told.size(), 20) << "each change is told at once";
    // The first change starts the timer and the other nineteen join it. A timer per change would
    // make this 20; one restarted at each change would raise the count as well.
    EXPECT_EQ(clock.started - startedBefore, 1);
    ASSERT_EQ(clock.pending.size(), 1);
    EXPECT_DOUBLE_EQ(clock.pending.first()->interval(), 0.5);
    EXPECT_TRUE(browser->awaitingBrowserUpdateInQueue());
    EXPECT_EQ(refreshes.size(), 0);
    // All twenty changes end in this one refresh: the signal comes once, the update count rises by
    // one, and the waiting flag is cleared so that a later change can start a new timer.
    clock.fire();
    EXPECT_EQ(refreshes.size(), 1);
    EXPECT_EQ(browser->metablobUpdateCount(), before + 1);
    EXPECT_FALSE(browser->awaitingBrowserUpdateInQueue());
}

TEST_F(MediaGrid, colourModesFollowTheAppearanceAndCommandIAsksForInformation)
{
    KRImageBrowserView grid;
    const auto background = [&grid] { return grid.appliedColors().background; };
    // The background expected for each mode under the light and the dark palette. In dark, modes 0
    // to 2 share one grey; mode 3 is the same translucent dark tone in both.
    const struct
    {
        quint64 mode;
        QColor light;
        QColor dark;
    } cases[] = {
        {0, QColor::fromRgbF(0.92f, 0.92f, 0.92f), QColor::fromRgbF(0.16f, 0.16f, 0.16f)},
        {1, QColor::fromRgbF(0.75f, 0.75f, 0.75f), QColor::fromRgbF(0.16f, 0.16f, 0.16f)},
        {2, QColor::fromRgbF(0.92f, 0.92f, 0.92f), QColor::fromRgbF(0.16f, 0.16f, 0.16f)},
        {3, QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.6f), QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.6f)},
    };
    const QPalette light = QApplication::palette();
    for (const auto &test : cases) {
        // The round before ended on the dark palette, so each round has to start from the light
        // one again.
        grid.setPalette(light);
        grid.setColorMode(test.mode);
        EXPECT_EQ(background(), test.light) << test.mode;
        // Switching the appearance applies the mode with the other set.
        grid.setPalette(darkPalette());
        // The mode is not set a second time: the change of palette alone has to bring the dark
        // colour.
        EXPECT_EQ(background(), test.dark) << test.mode;
        EXPECT_EQ(grid.appliedColors().title, QColor(Qt::white)) << test.mode;
    }

    const CorvanPerson dee = storePerson("Dee", "Keys");
    storeEntries(dee, 3);
    makeBrowser();
    browser->setQueryDesignerResultsArray(rowsOf(dee));
    browser->view()->show();
    KRImageBrowserView *view = browser->browserView();
    const QModelIndex first = view->model()->index(0, 0);
    // Still on its way (its record not read yet): a click does not choose it.
    ASSERT_TRUE(browser->arrangedMetablobDataObjects().first()->isDownloading());
    EXPECT_FALSE(view->model()->flags(first) & Qt::ItemIsSelectable);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
    EXPECT_TRUE(view->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_TRUE(browser->selectedMetablobDataObjects().isEmpty());
    EXPECT_EVENTUALLY([this] {
        for (MetablobDataObject *item : browser->metablobDataObjects())
            if (item->isDownloading())
                return false;
        return true;
    }());
    // The same click at the same place now chooses the item, which shows that the earlier one was
    // refused for the item's state and did not simply miss.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
    EXPECT_EQ(browser->selectionIndexes(), QList<int>({0}));

    QSignalSpy info(browser, &MetablobBrowserViewController::infoPanelRequested);
    browser->clearSelection();
    QTest::keyClick(view, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(info.size(), 0) << "nothing chosen";
    // Taking two IDs from position 1 of three items chooses the second and the third.
    browser->selectMetablobRowIDs(idsOf(browser->arrangedMetablobDataObjects()).mid(1, 2));
    QTest::keyClick(view, Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(info.size(), 1);
    // The signal carries positions in the grid, not media row IDs, hence 1 and 2.
    EXPECT_EQ(info.first().first().value<QList<int>>(), QList<int>({1, 2}));
}

// Draws one cell with all its parts, then with a part switched off, and compares the pixels. Shade
// and texts are taken to be darker than the background, so a part that goes leaves lighter pixels
// behind.
TEST_F(MediaGrid, aCellDrawsItsShadeAndTextsAsItsStyleSays)
{
    const QString path = writeFile(QStringLiteral("shade.png"), png(quarters(120, 120)));
    ASSERT_FALSE(path.isEmpty());
    // A plain item model filled through the view's roles takes the place of the browser's
    // controller, so the drawing is tested without a database record.
    QStandardItemModel model;
    auto *item = new QStandardItem(QStringLiteral("shade.png"));
    item->setData(QStringLiteral("Jan 2, 2024"), KRImageBrowserView::ImageSubtitleRole);
    item->setData(path, KRImageBrowserView::ImagePathRole);
    item->setData(QStringLiteral("shade-1"), KRImageBrowserView::ImageUIDRole);
    item->setData(1, KRImageBrowserView::ImageVersionRole);
    model.appendRow(item);
    KRImageBrowserView grid;
    grid.setModel(&model);
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.viewport()->repaint();
    // Comparing pictures before the thumbnail exists would measure its arrival and not the change
    // of style.
    ASSERT_TRUE(CorvanTest::waitFor([&grid] { return !grid.thumbnailForRow(0).isNull(); }, 20000));
    // The picture as it settles (decoded, then scaled for the cell).
    const auto settled = [&grid] {
        // Grabs the viewport every 20 ms until two pictures in a row are equal. The first grab is
        // compared with a null image, so at least two are taken. After 50 tries, about a second,
        // the last one is returned as it is.
        QImage last;
        for (int attempt = 0; attempt < 50; ++attempt) {
            QTest::qWait(20);
            const QImage now = grid.viewport()->grab().toImage();
            if (now == last)
                break;
            last = now;
        }
        return last;
    };
    const quint32 all = KRImageBrowserView::ShadowedCellStyle | KRImageBrowserView::TitledCellStyle
                        | KRImageBrowserView::SubtitledCellStyle;
    // The style is not set before the reference picture, so this makes sure that the default
    // already includes all three parts.
    ASSERT_EQ(grid.cellsStyleMask(), all);
    const QImage full = settled();
    struct Case
    {
        // The mask replaces the whole style and lists what stays: the first case leaves out the
        // shade, the second the title. Both are measured against the same full picture.
        quint32 mask;
        bool shaded;
        const char *what;
    };
    for (const Case &c :
         {Case {KRImageBrowserView::TitledCellStyle | KRImageBrowserView::SubtitledCellStyle, false,
                "no shade"},
          Case {KRImageBrowserView::ShadowedCellStyle | KRImageBrowserView::SubtitledCellStyle, true,
                "no title"}}) {
        grid.setCellsStyleMask(c.mask);
        const QImage drawn = settled();
        // The loop reads both pictures at the same coordinates, so they have to be equally large.
        ASSERT_EQ(drawn.size(), full.size());
        int lighter = 0;
        int darker = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x) {
                const int before = qGray(full.pixel(x, y));
                const int now = qGray(drawn.pixel(x, y));
                // A comparison adds 1 or 0, so these count the pixels that became lighter or
                // darker; unchanged ones add to neither.
                lighter += now > before;
                darker += now < before;
            }
        EXPECT_GT(lighter, 0) << c.what << ": something drawn is gone";
        // Without the shade nothing may become darker, which would mean that the picture or a text
        // had moved. When the shade stays and the title goes, this is not asked.
        if (!c.shaded) {
            EXPECT_EQ(darker, 0) << c.what << ": only the shade goes";
        }
    }
}

// Follows four entries through one long sequence: hidden tab, shown tab, trash view, same chart
// again, new connection, one more entry trashed. The later counts build on the earlier steps, so
// their order matters. Calendar, office tab and colour mode come after.
TEST_F(MediaGrid, theMediaTabKeepsEveryEntryInTheBrowserOrTheTrash)
{
    const CorvanPerson eve = storePerson("Eve", "Tab");
    storeEntries(eve, 4);
    const QList<qint32> ids = mediaItemIDsOf(eve);
    ASSERT_EQ(ids.size(), 4);
    // One entry in the trash.
    QString error;
    ASSERT_TRUE(other->exec(
        QStringLiteral("UPDATE patient_media SET trash = true WHERE metablob_id = %1").arg(ids.at(0)),
        &error))
        << qPrintable(error);
    // An entry whose trash flag is empty (the column allows none here, a
    // restored older practice may hold one) is not in the trash.
    CorvanPatientMediaBrowserViewDataResult unflagged;
    // Checked on a result object made by hand, since the database column would not accept the
    // empty flag.
    EXPECT_FALSE(PatientMediaViewController::isTrashed(unflagged));
    unflagged.patientMedia.trash = true;
    EXPECT_TRUE(PatientMediaViewController::isTrashed(unflagged));

    tab = create<PatientMediaViewController>();
    tab->setCurrentPerson(eve);
    // Hidden and never shown for this chart: the browser gets nothing.
    EXPECT_EVENTUALLY(tab->viewQuery().query() && tab->viewQuery().query()->results().has_value());
    EXPECT_TRUE(tab->browserViewController()->metablobDataObjects().isEmpty());
    // The trash is counted although the tab is hidden, so its number does not depend on the
    // browser having been filled.
    EXPECT_EQ(tab->numberOfTrashResults(), 1u);

    QWidget *window = showTab();
    EXPECT_EVENTUALLY(tab->browserViewController()->metablobDataObjects().size() == 3);
    QList<qint32> shown = idsOf(tab->browserViewController()->metablobDataObjects());
    std::sort(shown.begin(), shown.end());
    // The entry at index 0 was trashed, so the browser has to hold the other three. The stored IDs
    // are ascending, hence the sort before comparing.
    EXPECT_EQ(shown, ids.mid(1));
    EXPECT_EQ(idsOf(tab->trashViewController()->browserViewController()->metablobDataObjects()),
              QList<qint32>({ids.at(0)}));
    Screenshots::saveLightAndDark(window, "media_tab_patient");

    // The trash in the browser's place; a chart change leaves it.
    MediaGroupOutlineViewController *sources = tab->outlineViewController();
    EXPECT_EVENTUALLY_EQ(sources->trashNode()->text(), QStringLiteral("Trash (1)"));
    sources->selectNodes({sources->trashNode()});
    EXPECT_TRUE(tab->showTrash());
    EXPECT_TRUE(tab->trashViewController()->view()->isVisible());
    Screenshots::saveLightAndDark(window, "media_tab_trash");
    // The same chart again keeps its query: the browser is not emptied to
    // load every thumbnail anew.
    const QDQuery *reading = tab->viewQuery().query().get();
    // Setting the same person still leaves the trash, but the query object has to be the identical
    // one; the pointer noted before is compared with the one after.
    tab->setCurrentPerson(eve);
    EXPECT_FALSE(tab->showTrash());
    EXPECT_TRUE(tab->browserViewController()->view()->isVisible());
    EXPECT_EQ(tab->viewQuery().query().get(), reading);
    // Checked without waiting, so that a browser emptied and filled again would be noticed.
    EXPECT_EQ(tab->browserViewController()->metablobDataObjects().size(), 3);
    // A new connection to the same server takes the chart up afresh: out of
    // the trash as well.
    sources->selectNodes({sources->trashNode()});
    ASSERT_TRUE(tab->showTrash());
    source().loseConnection();
    ASSERT_TRUE(source().connectAndPublish());
    EXPECT_FALSE(tab->showTrash());
    EXPECT_TRUE(tab->browserViewController()->view()->isVisible());
    // Here a wait is right, unlike after choosing the same chart: the new connection means that
    // the entries are read again.
    EXPECT_EVENTUALLY_EQ(tab->browserViewController()->metablobDataObjects().size(), 3);

    // Another workstation trashes one more: it moves from browser to trash.
    ASSERT_TRUE(other->exec(
        QStringLiteral("UPDATE patient_media SET trash = true WHERE metablob_id = %1").arg(ids.at(2)),
        &error))
        << qPrintable(error);
    // Two in the trash and two in the browser make up the four stored: the entry moved and is
    // neither lost nor shown twice.
    EXPECT_EVENTUALLY_EQ(tab->numberOfTrashResults(), 2u);
    EXPECT_EVENTUALLY_EQ(tab->browserViewController()->metablobDataObjects().size(), 2);

    // The calendar button opens the calendar below the source list, as high
    // as the calendar, and closes it again.
    MetablobDatePickerViewController *calendar = tab->metablobDatePickerViewController();
    ASSERT_NE(calendar, nullptr);
    EXPECT_FALSE(tab->calendarOpened());
    EXPECT_FALSE(calendar->view()->isVisible());
    tab->calendarButton()->click();
    EXPECT_TRUE(tab->calendarOpened());
    EXPECT_TRUE(calendar->view()->isVisible());
    // The list widget of the splitter sizes is read at index 1, the part below the source list. It
    // is awaited because the splitter may take its final sizes after the click has returned.
    EXPECT_EVENTUALLY_EQ(tab->horizontalSplitView()->sizes().value(1), calendar->initialSize().height());
    EXPECT_GE(tab->verticalSplitView()->sizes().value(0), calendar->initialSize().width());
    Screenshots::saveLightAndDark(window, "media_tab_calendar");
    tab->calendarButton()->click();
    EXPECT_FALSE(tab->calendarOpened());
    EXPECT_FALSE(calendar->view()->isVisible());

    // The office chart's tab shows person 1 whatever patient is current.
    PatientMediaViewController *office = create<PatientMediaViewController>();
    // No person is set on this tab: the mode alone makes it take person 1. The same number reaches
    // the browser as its colour mode, checked below.
    office->setMediaViewMode(1);
    ASSERT_TRUE(office->currentPerson());
    EXPECT_EQ(office->currentPerson()->rowID, 1);
    EXPECT_TRUE(office->isInOfficeMode());
    EXPECT_EQ(office->browserViewController()->viewColorMode(), 1u);
    // Its source list offers no copy into the office's own media.
    EXPECT_FALSE(office->outlineViewController()->fileCopyToOfficeMediaNode());
    EXPECT_TRUE(tab->outlineViewController()->fileCopyToOfficeMediaNode());
    window->hide();
    auto *officeWindow = new QWidget(host.get());
    officeWindow->setWindowFlag(Qt::Window);
    (new QVBoxLayout(officeWindow))->addWidget(office->view());
    officeWindow->layout()->setContentsMargins(0, 0, 0, 0);
    officeWindow->resize(900, 600);
    officeWindow->show();
    Screenshots::saveLightAndDark(officeWindow, "media_tab_office");
    officeWindow->hide();
    // Not held in the fixture's member, so TearDown would not delete it.
    delete office;
    // The browser takes the tab's mode itself, whatever it is.
    PatientMediaViewController *shaded = create<PatientMediaViewController>();
    // The view is asked for before the mode is set, the other way round from the office tab above.
    shaded->view();
    shaded->setMediaViewMode(3);
    EXPECT_EQ(shaded->browserViewController()->viewColorMode(), 3u);
    delete shaded;
}

// Sorted by date, the grid follows the dates as stored, also after another
// workstation (or the calendar) re-dates an entry; the trash is left by
// choosing the group headers, whose filter is every entry not in the trash.
TEST_F(MediaGrid, theDateSortFollowsTheStoredDatesAndAHeaderLeavesTheTrash)
{
    const CorvanPerson ida = storePerson("Ida", "Dates");
    storeEntries(ida, 3);
    const QList<qint32> ids = mediaItemIDsOf(ida);
    ASSERT_EQ(ids.size(), 3);
    tab = create<PatientMediaViewController>();
    tab->setCurrentPerson(ida);
    QWidget *window = showTab();
    MetablobBrowserViewController *grid = tab->browserViewController();
    // The entries were stored with rising dates, so the date order starts out the same as the
    // order of the IDs.
    EXPECT_EVENTUALLY_EQ(idsOf(grid->arrangedMetablobDataObjects()), ids);
    // The first entry moved a year on, the last a year back.
    setEventDate(ids.at(0), QStringLiteral("2025-02-03 10:00"));
    setEventDate(ids.at(2), QStringLiteral("2023-02-03 10:00"));
    // The years are now 2023 for the third entry, 2024 for the second and 2025 for the first,
    // which turns the order round completely.
    EXPECT_EVENTUALLY_EQ(idsOf(grid->arrangedMetablobDataObjects()),
                         (QList<qint32> {ids.at(2), ids.at(1), ids.at(0)}));
    // The order alone could come from the query, so the date held by the item itself is checked
    // too.
    for (MetablobDataObject *item : grid->arrangedMetablobDataObjects()) {
        if (item->metablobRowID() == ids.at(0)) {
            EXPECT_EQ(item->eventDate()->date(), QDate(2025, 2, 3));
        }
    }

    MediaGroupOutlineViewController *sources = tab->outlineViewController();
    sources->selectNodes({sources->trashNode()});
    EXPECT_TRUE(tab->showTrash());
    const QModelIndex header = sources->outlineView()->model()->index(0, 0);
    // Makes sure that the header lies inside the viewport; otherwise the click aimed at its centre
    // would land outside.
    sources->outlineView()->scrollTo(header);
    // A real mouse click instead of selectNodes, so that the list's own handling of a click on a
    // header is part of what is tested.
    QTest::mouseClick(sources->outlineView()->viewport(), Qt::LeftButton, {},
                      sources->outlineView()->visualRect(header).center());
    EXPECT_FALSE(tab->showTrash());
    EXPECT_TRUE(grid->view()->isVisible());
    // None of the three entries is trashed, so the header's filter brings back all of them.
    EXPECT_EQ(grid->arrangedMetablobDataObjects().size(), 3);
    window->hide();
}

TEST_F(MediaGrid, ctrlPOnTheMediaTabPrintsThePageLayoutOnlyWhileItIsShown)
{
    const CorvanPerson fay = storePerson("Fay", "Print");
    storeEntries(fay, 2);
    tab = create<PatientMediaViewController>();
    tab->setCurrentPerson(fay);
    QWidget *window = showTab();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // Each Ctrl+P: whether a print dialog came up (it is cancelled at once).
    const auto printDialogOpens = [this] {
        bool opened = false;
        // A modal dialog runs its own event loop and would hold up the key press until it is
        // closed. The timer keeps ticking inside that loop, notes the dialog and cancels it;
        // without it the test would hang.
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&opened] {
            if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                opened = true;
                dialog->reject();
            }
        });
        closer.start();
        QTest::keyClick(tab->browserViewController()->browserView(), Qt::Key_P, Qt::ControlModifier);
        // Leaves time for at least one more look by the timer, in case the dialog opens after the
        // key press has returned. Then the local timer goes, so calls do not influence each other.
        QTest::qWait(50);
        return opened;
    };
    EXPECT_FALSE(printDialogOpens()) << "the browser across the whole area has nothing to print";
    // The button toggles: this click brings the page layout, subview mode 1, and the one further
    // down takes it away. The last check shows that the shortcut goes with it.
    tab->pageLayoutButton()->click();
    ASSERT_EQ(tab->mediaSubviewMode(), 1u);
    EXPECT_TRUE(printDialogOpens());
    tab->pageLayoutButton()->click();
    EXPECT_FALSE(printDialogOpens());
}

} // namespace
