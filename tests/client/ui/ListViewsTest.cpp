// The views and row model under the lists: the table's keys, clicks,
// scrolling and separators, the row objects' results, flags and
// reconnections, drags of rows, and the outline, collection and cell
// classes.

#include "DarkPalette.h"
#include "PersonRows.h"
#include "QtTestWaits.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanPriceListResult.h"
#include "records/CorvanPerson.h"
#include "support/NotificationCenter.h"
#include "uilists/ImageAndTextCell.h"
#include "uilists/KRCollectionView.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KROutlineView.h"
#include "uilists/KRTableRowView.h"
#include "uilists/KRTableView.h"
#include "uilists/SeparatorCell.h"
#include "uilists/TableFocusRing.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A table over a plain model of n rows of height 20.
struct PlainTable
{
    // Rows are exactly 20 pixels high, so row n starts at 20 * n. The scrolling, clicking and
    // separator tests compute their expected positions from this, for instance y 30 lying in row
    // 1.
    explicit PlainTable(int rows, int height = 200)
    {
        for (int row = 0; row < rows; ++row)
            model.appendRow(
                {new QStandardItem(QStringLiteral("Row %1").arg(row)), new QStandardItem("More")});
        table.setModel(&model);
        table.verticalHeader()->setDefaultSectionSize(20);
        table.horizontalHeader()->hide();
        table.resize(300, height);
        table.show();
    }
    // Declared before the table, so it is destroyed after it and the view does not outlive the
    // model it shows.
    QStandardItemModel model;
    KRTableView table;
};

// Sends each key to a table with its middle row current. The list must hear exactly one signal,
// and the table's own handling must not act on the key as well.
TEST(ListViewsTest, TableKeysReachTheListOrTheStandardHandling)
{
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // A pointer to the signal itself, so one loop can attach its spy to a different signal for
        // each key.
        void (KRTableView::*signal)(KRTableView *);
    };
    const QList<Case> cases = {
        {"Delete", Qt::Key_Delete, Qt::NoModifier, &KRTableView::tableViewDeleteKeyPressed},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, &KRTableView::tableViewDeleteKeyPressed},
        {"Space", Qt::Key_Space, Qt::NoModifier, &KRTableView::tableViewSpacebarPressed},
        {"Shift-Space", Qt::Key_Space, Qt::ShiftModifier, &KRTableView::tableViewSpacebarPressed},
        {"Left", Qt::Key_Left, Qt::NoModifier, &KRTableView::tableViewLeftArrowKeyPressed},
        {"Right", Qt::Key_Right, Qt::NoModifier, &KRTableView::tableViewRightArrowKeyPressed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlainTable plain(3);
        // The spy is also what makes somebody listen to the signal. Without a listener the key
        // would fall through to the standard handling, as TableWithoutListenersLetsKeysThrough
        // shows for Right.
        QSignalSpy heard(&plain.table, c.signal);
        plain.table.setCurrentIndex(plain.model.index(1, 0));
        QTest::keyClick(&plain.table, c.key, c.modifiers);
        EXPECT_EQ(heard.count(), 1);
        // Consumed: the standard handling neither moved nor toggled.
        EXPECT_EQ(plain.table.currentIndex(), plain.model.index(1, 0));
        // Making the index current with setCurrentIndex had selected row 1 too, so this catches a
        // key that clears or moves the selection while leaving the current index alone.
        EXPECT_TRUE(plain.table.selectionModel()->isRowSelected(1));
    }
    // Up and Down stay with the table: they move the selection.
    PlainTable plain(3);
    // Shows that a key passed on to the standard handling is not reported as a deletion besides.
    QSignalSpy deletes(&plain.table, &KRTableView::tableViewDeleteKeyPressed);
    plain.table.setCurrentIndex(plain.model.index(0, 0));
    QTest::keyClick(&plain.table, Qt::Key_Down);
    EXPECT_EQ(plain.table.currentIndex().row(), 1);
    EXPECT_EQ(deletes.count(), 0);
}

// Reached by Tab, a table wears a focus frame, and with no row selected the
// arrows select its first or last row, also when it has only one.
TEST(ListViewsTest, TableShowsItsFocusAndArrowsStartFromItsEnds)
{
    const struct
    {
        int rows;
        Qt::Key key;
        int selected;
    } cases[] = {
        {3, Qt::Key_Down, 0},
        {3, Qt::Key_Up, 2},
        {1, Qt::Key_Down, 0},
        {1, Qt::Key_Up, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, key " << c.key);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit;
        layout->addWidget(before);
        // Must come after the window. The layout makes the table a child of the window, and a
        // child destroyed first takes itself off its parent. In the other order the window would
        // delete a table that is a member of a local object and not on the heap.
        PlainTable plain(c.rows);
        layout->addWidget(&plain.table);
        window.show();
        window.activateWindow();
        before->setFocus();
        // Activation and focus arrive through the event loop, so they are waited for. Sending Tab
        // earlier could find the focus elsewhere.
        CORVAN_TRY_VERIFY(before->hasFocus());
        // Looks the ring up anew on each call, so it may be created at any time. A table that has
        // no ring yet counts as showing none.
        const auto frameShown = [&] {
            const auto *ring = plain.table.findChild<TableFocusRing *>();
            return ring && ring->isVisible();
        };
        EXPECT_FALSE(frameShown());
        // A real Tab key, not setFocus(), so the table receives the focus as it does from the
        // keyboard. It follows the line edit in the tab order.
        QTest::keyClick(before, Qt::Key_Tab);
        CORVAN_TRY_VERIFY(plain.table.hasFocus());
        EXPECT_TRUE(frameShown());
        // Taking the focus must not select anything by itself, or the arrow below would move on
        // from that row instead of starting at an end.
        ASSERT_FALSE(plain.table.selectionModel()->hasSelection());
        QTest::keyClick(&plain.table, c.key);
        EXPECT_EQ(plain.table.selectionModel()->selectedRows().size(), 1);
        EXPECT_TRUE(plain.table.selectionModel()->isRowSelected(c.selected));
        // Once a row is selected the arrows move on from it.
        if (c.rows > 1) {
            // With three rows both directions meet in the middle: Down goes from 0 to 1, Up from 2
            // to 1. A single row has nowhere to go and is left out.
            QTest::keyClick(&plain.table, c.key);
            EXPECT_TRUE(plain.table.selectionModel()->isRowSelected(1));
        }
        before->setFocus();
        CORVAN_TRY_VERIFY(!plain.table.hasFocus());
        EXPECT_FALSE(frameShown());
    }
}

// The focus ring shows whole where the table meets the window's edges, on
// the light and the dark palette, and covers neither the header, nor the
// rows' insides, nor the first row's text.
TEST(ListViewsTest, TableFocusRingLiesWholeInsideTheTable)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QWidget window;
        if (dark)
            window.setPalette(darkPalette());
        auto *layout = new QVBoxLayout(&window);
        // Without margins the table touches the left, right and bottom edges of the window, where
        // a frame drawn outside the table would be cut off.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *before = new QLineEdit;
        layout->addWidget(before);
        PlainTable plain(3);
        // PlainTable hides this header. It is shown again here because the ring has to be checked
        // against it.
        plain.table.horizontalHeader()->show();
        plain.model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("More")});
        layout->addWidget(&plain.table);
        window.resize(320, 240);
        window.show();
        window.activateWindow();
        before->setFocus();
        CORVAN_TRY_VERIFY(before->hasFocus());
        // Taken while the line edit has the focus. The later picture differs by the focus move, so
        // the two can be compared area by area.
        const QImage unfocused = window.grab().toImage();
        QTest::keyClick(before, Qt::Key_Tab);
        CORVAN_TRY_VERIFY(plain.table.hasFocus());
        const QImage focused = window.grab().toImage();
        // The points below are widget coordinates used directly as image pixels, which holds only
        // at a ratio of 1. At 2, the point (10, 10) would be pixel (20, 20).
        ASSERT_EQ(focused.devicePixelRatio(), 1.0);

        const auto *ring = plain.table.findChild<TableFocusRing *>();
        ASSERT_TRUE(ring);
        EXPECT_TRUE(plain.table.rect().contains(ring->geometry()));
        EXPECT_FALSE(ring->geometry().intersects(plain.table.horizontalHeader()->geometry()));

        // The row area in window coordinates, since both pictures are of the whole window.
        const QRect rows(plain.table.viewport()->mapTo(&window, QPoint()), plain.table.viewport()->size());
        const QColor ringColor = TableFocusRing::colorFor(plain.table.palette());
        // QRect's right() and bottom() are the last pixels inside the rectangle, so these points
        // lie on the outermost pixels of the row area: the middle of each side and two opposite
        // corners.
        for (const QPoint &edge :
             {QPoint(rows.center().x(), rows.top()), QPoint(rows.center().x(), rows.bottom()),
              QPoint(rows.left(), rows.center().y()), QPoint(rows.right(), rows.center().y()), rows.topLeft(),
              rows.bottomRight()}) {
            EXPECT_EQ(focused.pixelColor(edge), ringColor) << edge.x() << "," << edge.y();
            // The same pixel must look different without the focus. Otherwise a background that
            // happened to have the ring's colour would pass the check above.
            EXPECT_NE(unfocused.pixelColor(edge), ringColor) << edge.x() << "," << edge.y();
        }
        const int band = TableFocusRing::Width;
        const QRect inside = rows.adjusted(band, band, -band, -band);
        // Taking the band's width off each side leaves the part the ring must not touch, and there
        // the pictures have to be identical pixel for pixel.
        EXPECT_EQ(focused.copy(inside), unfocused.copy(inside));
        const QRect header(plain.table.horizontalHeader()->mapTo(&window, QPoint()),
                           plain.table.horizontalHeader()->size());
        EXPECT_EQ(focused.copy(header), unfocused.copy(header));

        // The first row's text lies clear of the band.
        const QRect firstRow = plain.table.visualRect(plain.model.index(0, 0)).translated(rows.topLeft());
        // Sampled near the right end of the first cell, which the short text "Row 0" does not
        // reach.
        const QColor background = unfocused.pixelColor(firstRow.right() - 1, firstRow.center().y());
        QRect text;
        // Collects the bounding box of the pixels that differ from the background, taking them as
        // text. The cell's last pixel line is left out, so a line drawn there is not mistaken for
        // text.
        for (int y = firstRow.top(); y < firstRow.bottom(); ++y)
            for (int x = firstRow.left(); x <= firstRow.right(); ++x)
                if (unfocused.pixelColor(x, y) != background)
                    text |= QRect(x, y, 1, 1);
        // If no text was found, its position cannot be judged, so the test stops here.
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(inside.contains(text))
            << text.x() << "," << text.y() << " " << text.width() << "x" << text.height();
    }
}

TEST(ListViewsTest, TableWithoutListenersLetsKeysThrough)
{
    // Nobody hears Right: the standard handling moves to the next column.
    QStandardItemModel model(2, 2);
    KRTableView table;
    table.setModel(&model);
    table.setSelectionBehavior(QAbstractItemView::SelectItems);
    table.show();
    table.setCurrentIndex(model.index(0, 0));
    // The counterpart of the key test, where a spy on the Right signal keeps the current index in
    // place. Connecting anything to that signal therefore changes what the key does.
    QTest::keyClick(&table, Qt::Key_Right);
    EXPECT_EQ(table.currentIndex().column(), 1);
}

// Clicks go to the viewport, which is the widget that receives a scroll area's mouse events. The
// point (10, 30) lies in row 1, which covers y 20 to 39.
TEST(ListViewsTest, TableReportsSingleAndDoubleClicks)
{
    PlainTable plain(3);
    QSignalSpy single(&plain.table, &KRTableView::tableViewSingleClicked);
    QSignalSpy twice(&plain.table, &KRTableView::tableViewDoubleClicked);
    const QPoint onRow(10, 30);
    QTest::mouseClick(plain.table.viewport(), Qt::LeftButton, {}, onRow);
    EXPECT_EQ(single.count(), 1);
    EXPECT_EQ(twice.count(), 0);
    // The standard handling ran too: the row is selected.
    EXPECT_TRUE(plain.table.selectionModel()->isRowSelected(1));
    QTest::mouseDClick(plain.table.viewport(), Qt::LeftButton, {}, onRow);
    EXPECT_EQ(twice.count(), 1);
    // The third click of a triple click is neither.
    const qsizetype beforeThird = single.count();
    // Follows the double click at once and at the same point, which makes it the third of a triple
    // click. The single clicks are compared with the count just before it, because how many the
    // double click itself adds is not fixed here.
    QTest::mouseClick(plain.table.viewport(), Qt::LeftButton, {}, onRow);
    EXPECT_EQ(single.count(), beforeThird);
    EXPECT_EQ(twice.count(), 1);
    // Other buttons are no clicks of the list.
    const qsizetype singles = single.count();
    QTest::mouseClick(plain.table.viewport(), Qt::RightButton, {}, onRow);
    EXPECT_EQ(single.count(), singles);
}

// The scroll bar counts pixels: row 10 begins at 10 * 20 = 200, and that is the value expected
// when it stands at the top.
TEST(ListViewsTest, TableScrollsARowToTheTopAsFarAsItsEndAllows)
{
    PlainTable plain(50, 200);
    QScrollBar *bar = plain.table.verticalScrollBar();
    plain.table.scrollRowToVisible(10, false);
    EXPECT_EQ(bar->value(), 200);
    EXPECT_EQ(plain.table.rowAt(0), 10);
    // The last row cannot reach the top: the table stops at its end.
    plain.table.scrollRowToVisible(49, false);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Row 49 begins at 980, beyond the bar's maximum of 1000 less the viewport's height. The check
    // therefore looks at the viewport's last pixel line, which must still fall on that row and not
    // on empty room.
    EXPECT_EQ(plain.table.rowAt(plain.table.viewport()->height() - 1), 49);
    // Animated, it gets there too.
    plain.table.scrollRowToVisible(5, true);
    // The animation needs the event loop to run, so the value is waited for. Row 5 begins at 5 *
    // 20 = 100.
    CORVAN_TRY_COMPARE(bar->value(), 100);
}

// Three rows end at 60. The first line comes one row height further down, at 80, and the series
// stops before the given bottom, so 200 itself is not among the positions.
TEST(ListViewsTest, SeparatorsFillTheRoomBelowTheLastRow)
{
    PlainTable plain(3, 200);
    EXPECT_EQ(plain.table.yPositionPastLastRow(), 60);
    EXPECT_EQ(plain.table.separatorPositionsBelowLastRow(200), (QList<int> {80, 100, 120, 140, 160, 180}));
    PlainTable empty(0, 200);
    EXPECT_EQ(empty.table.yPositionPastLastRow(), 0);
    // With no rows the lines still have the default row height of 20 between them. They begin at
    // 20, and the bottom of 60 is again left out.
    EXPECT_EQ(empty.table.separatorPositionsBelowLastRow(60), (QList<int> {20, 40}));
}

// The separator's solid middle stays grey 0.8 on the light palette and turns
// into a dim line on a dark one, never a bright stripe.
TEST(ListViewsTest, SeparatorsFollowTheDarkPalette)
{
    PlainTable plain(3, 200);
    const auto middleOfLine = [&] {
        const QImage image = plain.table.viewport()->grab().toImage();
        return image.pixelColor(image.width() / 2, 19);
    };
    // An exact comparison works for this grey: 0.8 * 255 is 204 without a remainder, so nothing is
    // lost in the image's 8 bits per channel.
    EXPECT_EQ(middleOfLine(), QColor::fromRgbF(0.8f, 0.8f, 0.8f));
    // The same table changes its palette, so a line colour kept from the first painting would be
    // caught here.
    plain.table.setPalette(darkPalette());
    const QColor dark = middleOfLine();
    const QColor base = darkPalette().color(QPalette::Base);
    // The lower bound keeps the line visible against the rows' background, the upper one keeps it
    // well below the light palette's 204.
    EXPECT_GT(dark.lightness(), base.lightness() + 20);
    EXPECT_LT(dark.lightness(), 110);
}

// Counts what a row announces.
class RowChanges : public KRDataObjectObserver
{
public:
    QList<Change> changes;
    void dataObjectDidChange(KRDataObject *, Change change) override { changes.append(change); }
};

// A row checks the class of a result before taking it. A refused result must leave the row as it
// was and announce nothing.
TEST(ListViewsTest, RowTakesOnlyResultsOfItsClass)
{
    PersonRow row;
    RowChanges heard;
    row.addObserver(&heard);
    const auto mine = personResult(7);
    row.setDataResult(mine);
    EXPECT_EQ(row.rowID(), 7);
    EXPECT_EQ(row.rowIDString(), QString("7"));
    EXPECT_EQ(row.prefixedRowIDString(), QString("KR7"));
    // A result of another class is refused; the old one stays.
    row.setDataResult(std::make_shared<CorvanPriceListResult>());
    // Compares the pointers: the row must still hold the very same object, not an equal one.
    EXPECT_EQ(row.dataResult(), mine);
    EXPECT_EQ(heard.changes.size(), 1);
    // A row without a row ID has no record number.
    row.setDataResult(personResult(std::nullopt));
    // This result is of the right class and is taken; had it been refused, the row would still
    // answer "7". A missing ID gives no string at all, neither an empty one nor a bare "KR".
    EXPECT_EQ(row.rowIDString(), std::nullopt);
    EXPECT_EQ(row.prefixedRowIDString(), std::nullopt);
}

// The rows are not called directly here. They react to notifications posted to the shared center,
// and the checks follow without waiting, so delivery has to happen within post().
TEST(ListViewsTest, RowFollowsReconnections)
{
    PersonRow filled, empty;
    RowChanges filledHeard, emptyHeard;
    filled.addObserver(&filledHeard);
    empty.addObserver(&emptyHeard);
    filled.setDataResult(personResult(3));
    // Forgets the announcement made by setDataResult, so that the comparison below sees just what
    // the reconnection causes.
    filledHeard.changes.clear();

    // The same server again: the result is announced again, an empty row
    // stays silent.
    NotificationCenter::defaultCenter().post(KRDataObject::LoginManagerDidReconnectToSameServerNotification);
    EXPECT_EQ(filledHeard.changes,
              QList<KRDataObjectObserver::Change> {KRDataObjectObserver::Change::DataResult});
    // A reconnection to the same server announces the result but keeps it; only the change of
    // server below drops it.
    EXPECT_TRUE(filled.dataResult());
    EXPECT_TRUE(emptyHeard.changes.isEmpty());
    // Another server: the row empties.
    NotificationCenter::defaultCenter().post(
        KRDataObject::LoginManagerDidReconnectToDifferentServerNotification);
    EXPECT_FALSE(filled.dataResult());
}

TEST(ListViewsTest, RowHoverCountsOnlyWhenNotSelected)
{
    PersonRow row;
    struct Case
    {
        bool mouseOver, selected, expected;
    };
    // One row passes through all four combinations, so flags are also taken back. From the second
    // case to the third the pointer stays over the row and selecting it alone turns the answer to
    // false.
    for (const Case &c : QList<Case> {
             {false, false, false}, {true, false, true}, {true, true, false}, {false, true, false}}) {
        row.setHasMouseOver(c.mouseOver);
        row.setIsSelected(c.selected);
        EXPECT_EQ(row.unselectedWithMouseOver(), c.expected) << c.mouseOver << c.selected;
    }
}

TEST(ListViewsTest, DragFilesLiveInAPrivateFolderUntilTheDragEnds)
{
    KRDragFiles &files = KRDragFiles::shared();
    // The name asked for contains a "../" part. The returned path must still end in the plain file
    // name and begin with the private folder's path.
    const QString path = files.writeFile(QStringLiteral("../Chart of Pat.csv"), "KR1,Pat\n");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).fileName(), "Chart of Pat.csv");
    EXPECT_TRUE(path.startsWith(files.folderPath()));
    const QFileInfo folder(files.folderPath());
    // The mask picks the read and enter bits of the group and of others. The owner's own bits may
    // be set without affecting the result.
    EXPECT_EQ(
        folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther), 0);
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    // Kept before the removal, so the last check concerns the folder that held the file, whatever
    // folderPath() answers afterwards.
    const QString folderPath = files.folderPath();
    files.removeAll();
    // The static exists() asks the file system anew, whereas a QFileInfo object such as the one
    // above may answer from cached values.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(folderPath));
}

TEST(ListViewsTest, OutlineReportsDeleteAndClicksOnEmptyRoom)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem("Scans"));
    model.appendRow(new QStandardItem("Letters"));
    KROutlineView outline;
    outline.setModel(&model);
    outline.resize(200, 200);
    outline.show();
    QSignalSpy deletes(&outline, &KROutlineView::outlineViewDeleteKeyPressed);
    QSignalSpy empties(&outline, &KROutlineView::outlineViewEmptySelectionPressed);

    const QRect first = outline.visualRect(model.index(0, 0));
    QTest::mouseClick(outline.viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(outline.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(empties.count(), 0);
    QTest::keyClick(&outline, Qt::Key_Delete);
    QTest::keyClick(&outline, Qt::Key_Backspace);
    // Both keys report through the same signal. The outline leaves the removal to its listener:
    // both rows are still there when Down moves on to row 1.
    EXPECT_EQ(deletes.count(), 2);
    // Arrows keep their standard meaning.
    QTest::keyClick(&outline, Qt::Key_Down);
    EXPECT_EQ(outline.currentIndex().row(), 1);
    // Below the last row: the selection clears and the click is reported.
    QTest::mouseClick(outline.viewport(), Qt::LeftButton, {}, QPoint(10, 180));
    EXPECT_EQ(empties.count(), 1);
    EXPECT_TRUE(outline.selectionModel()->selectedRows().isEmpty());
}

TEST(ListViewsTest, CollectionItemsHeightAndLookups)
{
    KRCollectionView collection;
    // Builds a new item at each call, with a view 22 pixels high that holds one child and one
    // grandchild for the lookups below.
    const auto prototype = [] {
        auto *item = new KRCollectionViewItem;
        auto *view = new QWidget;
        view->resize(200, 22);
        new QWidget(new QWidget(view)); // a subview two levels down
        item->setView(view);
        return item;
    };
    collection.setItemPrototype(prototype);
    EXPECT_EQ(collection.bestHeight(), 0.0);
    QSignalSpy heights(&collection, &KRCollectionView::bestHeightChanged);
    collection.setContent({"home", "work", "mobile"});
    // Three items of 22 pixels each make 66. The whole content is set at once, so the change of
    // height is announced once and not per item.
    EXPECT_EQ(collection.bestHeight(), 66.0);
    EXPECT_EQ(heights.count(), 1);
    ASSERT_EQ(collection.items().size(), 3);

    KRCollectionViewItem *second = collection.items()[1];
    QWidget *direct = second->view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).first();
    // A lookup finds an item from its view or from a direct child of that view. It does not search
    // further down, so this grandchild belongs to no item.
    QWidget *deeper = direct->findChildren<QWidget *>().first();
    EXPECT_EQ(collection.itemContainingView(second->view()), second);
    EXPECT_EQ(collection.itemContainingView(direct), second);
    EXPECT_EQ(collection.itemContainingView(deeper), nullptr);
    EXPECT_EQ(collection.indexOfItemContaingView(direct), 1);
    // Identity, not equality: another item is not found.
    KRCollectionViewItem other;
    EXPECT_EQ(collection.indexOfItem(&other), KRCollectionView::NotFound);
    EXPECT_EQ(collection.indexOfItem(nullptr), KRCollectionView::NotFound);

    QSignalSpy doubles(&collection, &KRCollectionView::collectionViewDoubleClicked);
    QSignalSpy deletes(&collection, &KRCollectionView::collectionViewDeleteKeyPressed);
    collection.show();
    QTest::mouseDClick(&collection, Qt::LeftButton);
    QTest::keyClick(&collection, Qt::Key_Delete);
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_EQ(deletes.count(), 1);
    collection.setContent({});
    // Without content the height falls back to 0, the same value as before any content was set.
    EXPECT_EQ(collection.bestHeight(), 0.0);
    EXPECT_EQ(collection.itemContainingView(direct), nullptr);
}

TEST(ListViewsTest, ImageAndTextCellGeometry)
{
    const QRectF frame(10, 40, 200, 22);
    // The box sits 3 in from the left, centred vertically (ceil of 3).
    EXPECT_EQ(ImageAndTextCell::imageRectForBounds(frame, true), QRectF(13, 43, 16, 16));
    EXPECT_EQ(ImageAndTextCell::imageRectForBounds(frame, false), QRectF());
    // The title begins where the image box ends, at 13 + 16 = 29, and keeps the frame's right edge
    // at 210, which leaves a width of 181.
    EXPECT_EQ(ImageAndTextCell::titleRectForBounds(frame, true), QRectF(29, 40, 181, 22));
    EXPECT_EQ(ImageAndTextCell::titleRectForBounds(frame, false), frame);
    // The text itself starts another 3 in from the title's edge: 29 + 3 = 32.
    EXPECT_EQ(ImageAndTextCell::textLeftEdge(ImageAndTextCell::imageRectForBounds(frame, true)), 32);
    // A 32 by 16 image is drawn 16 by 8, centred in the box.
    EXPECT_EQ(ImageAndTextCell::imageDrawingRect(QSizeF(32, 16), QRectF(13, 43, 16, 16)),
              QRectF(13, 47, 16, 8));
    // The size adds 3 to the text's width, and 16 more for the image box: 50 + 3 = 53 and 53 + 16
    // = 69. The height stays the text's own.
    EXPECT_EQ(ImageAndTextCell::cellSize(QSizeF(50, 18), false), QSizeF(53, 18));
    EXPECT_EQ(ImageAndTextCell::cellSize(QSizeF(50, 18), true), QSizeF(69, 18));
    // The click box is at the cell's top, not centred.
    EXPECT_TRUE(ImageAndTextCell::hitsImage(QPointF(14, 41), frame, true));
    // The click box covers y 40 to 56, while the drawn box covers 43 to 59. So 57 misses although
    // the picture is drawn there, and 41 hits above it.
    EXPECT_FALSE(ImageAndTextCell::hitsImage(QPointF(14, 57), frame, true));
    EXPECT_FALSE(ImageAndTextCell::hitsImage(QPointF(14, 41), frame, false));
}

// A selected row's text beside the picture takes the selected text colour,
// in the light palette and the dark one, as the plain text cell draws it.
TEST(ListViewsTest, ImageAndTextCellDrawsASelectedRowsTextInTheSelectedColour)
{
    QTreeView view;
    ImageAndTextCell cell;
    QStandardItemModel model(1, 1);
    QImage picture(16, 16, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    model.setData(model.index(0, 0), QStringLiteral("WWWWWWWW"));
    model.setData(model.index(0, 0), picture, Qt::DecorationRole);
    for (const QPalette &base : {view.palette(), darkPalette()}) {
        QPalette palette = base;
        // Fixed colours make the sums of red, green and blue known in both palettes: 0 for black,
        // 765 for white and 160 for the selection.
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::HighlightedText, Qt::white);
        palette.setColor(QPalette::Highlight, QColor(0, 0, 160));
        for (const bool selected : {false, true}) {
            QStyleOptionViewItem option;
            // Fills in the option from the widget, palette, rectangle and state included, so the
            // test's own values have to be set after it.
            option.initFrom(&view);
            option.widget = &view;
            option.palette = palette;
            option.rect = QRect(0, 0, 200, 22);
            option.state = QStyle::State_Enabled | QStyle::State_Active;
            if (selected)
                option.state |= QStyle::State_Selected;
            QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            cell.paint(&painter, option, model.index(0, 0));
            painter.end();
            // The text's darkest and lightest pixels beside the picture.
            int darkest = 255 * 3, lightest = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 40; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    const int sum = pixel.red() + pixel.green() + pixel.blue();
                    darkest = std::min(darkest, sum);
                    lightest = std::max(lightest, sum);
                }
            if (selected) {
                EXPECT_GT(lightest, 600) << "white text on the selection";
                // The selection's blue sums to 160 and the blends between it and white are lighter
                // still, so a sum of 100 or less could only come from darker text.
                EXPECT_GT(darkest, 100) << "no black text on the selection";
            } else {
                EXPECT_LT(darkest, 100) << "black text on the plain row";
            }
        }
    }
}

// The rows draw their texts from layouts kept between paints; every cell
// must come out as the style draws it: texts that fit, that are elided or
// cut, that wrap or hold line breaks, in every alignment, plain or selected
// (the dark palette's standard selection), drawn again from the kept layout.
TEST(ListViewsTest, RowViewDrawsCellTextsAsTheStyleDoes)
{
    const QString longText = QStringLiteral("A product name long enough to be elided in a narrow column");
    const struct
    {
        QString text;
        QSize size;
        Qt::Alignment alignment;
        bool wrap;
    } cells[] = {
        {QStringLiteral("Row 1"), {120, 24}, Qt::AlignLeft | Qt::AlignVCenter, false},
        {QStringLiteral("1,234.50 $"), {120, 24}, Qt::AlignRight | Qt::AlignVCenter, false},
        {QStringLiteral("-"), {60, 24}, Qt::AlignHCenter | Qt::AlignVCenter, false},
        {longText, {120, 24}, Qt::AlignLeft | Qt::AlignVCenter, false},
        {longText, {120, 60}, Qt::AlignLeft | Qt::AlignTop, true},
        {longText, {120, 30}, Qt::AlignLeft | Qt::AlignVCenter, true},
        {QStringLiteral("2 x 10.00 $\n20.00 $"), {120, 60}, Qt::AlignRight | Qt::AlignVCenter, true},
        {QStringLiteral("2 x 10.00 $\n20.00 $"), {120, 20}, Qt::AlignRight | Qt::AlignVCenter, true},
        {QStringLiteral("Top\nBottom"), {80, 60}, Qt::AlignLeft | Qt::AlignBottom, false},
        {QString(), {80, 24}, Qt::AlignLeft | Qt::AlignVCenter, false},
    };
    QTableView widget;
    // One row view serves all cells, palettes and selections. A kept layout reused for the wrong
    // size, wrapping or colour would therefore show up as a difference.
    KRTableRowView rowView(&widget);
    QStyledItemDelegate styled(&widget);
    for (const QPalette &palette : {widget.palette(), darkPalette()}) {
        // Unselected, selected, and selected across the whole cell.
        for (const int selection : {0, 1, 2}) {
            const bool selected = selection > 0;
            for (const auto &cell : cells) {
                // Each cell has its own model with its text at row 0, column 0, so the position in
                // the model does not tell two cells apart.
                QStandardItemModel model(1, 1);
                model.setData(model.index(0, 0), cell.text);
                model.setData(model.index(0, 0), int(cell.alignment), Qt::TextAlignmentRole);
                QStyleOptionViewItem option;
                option.initFrom(&widget);
                option.widget = &widget;
                option.palette = palette;
                option.rect = QRect(QPoint(3, 2), cell.size);
                option.state = QStyle::State_Enabled | QStyle::State_Active;
                if (selected)
                    option.state |= QStyle::State_Selected;
                option.showDecorationSelected = selection == 2;
                if (cell.wrap)
                    option.features |= QStyleOptionViewItem::WrapText;
                // The light palette's selection is the rows' own fill under
                // texts in their own colours.
                const bool ownFill = selected && !KRTableRowView::isDarkPalette(palette);
                const auto draw = [&](const QStyledItemDelegate &delegate) {
                    // The image is larger than the cell by 3 pixels left and right and 2 above and
                    // below, matching the rectangle's offset of (3, 2). Anything painted outside
                    // the cell thus counts in the comparison.
                    QImage image(cell.size + QSize(6, 4), QImage::Format_ARGB32_Premultiplied);
                    image.fill(Qt::white);
                    QPainter painter(&image);
                    QStyleOptionViewItem drawn(option);
                    // Applies to the reference drawing alone: it gets the rows' fill painted first
                    // and loses the selected state, so the style adds neither its own highlight
                    // nor the highlighted text colour.
                    if (&delegate == &styled && ownFill) {
                        painter.fillRect(option.rect, KRTableRowView::selectionColor());
                        drawn.state &= ~QStyle::State_Selected;
                    }
                    delegate.paint(&painter, drawn, model.index(0, 0));
                    return image;
                };
                const QImage first = draw(rowView);
                EXPECT_EQ(first, draw(styled)) << qPrintable(cell.text) << " selected " << selected;
                // The second drawing with the same option and text must match the first, whether
                // or not its layout was kept.
                EXPECT_EQ(draw(rowView), first) << qPrintable(cell.text) << " drawn again";
            }
        }
    }
}

// For a height of 10 the middle is at 5. The upper line is centred on it, from 4.5 to 5.5, and the
// lower one follows directly, from 5.5 to 6.5.
TEST(ListViewsTest, SeparatorCellDrawsTwoLinesAcrossItsMiddle)
{
    const QRectF frame(0, 0, 100, 10);
    EXPECT_EQ(SeparatorCell::upperLineRect(frame), QRectF(0, 4.5, 100, 1));
    EXPECT_EQ(SeparatorCell::lowerLineRect(frame), QRectF(0, 5.5, 100, 1));
    SeparatorCell cell;
    QWidget parent;
    // Returning no editor keeps a separator from being edited in place.
    EXPECT_EQ(cell.createEditor(&parent, QStyleOptionViewItem(), QModelIndex()), nullptr);
}

} // namespace
