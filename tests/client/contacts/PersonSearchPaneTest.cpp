// The search pane around the patient search list: drags of persons out of
// the list and drops of vCards on it, the pictures of the painted rows, the
// split view with the transfer list, and pictures of the pane.

#include "ChartAccess.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "contacts/PersonPictureLoader.h"
#include "contacts/PersonSearchTableViewController.h"
#include "contacts/SearchViewSplitViewController.h"
#include "contacts/VCardImportPanelController.h"
#include "contacts/VCardTableViewController.h"
#include "ui/Window.h"
#include "uiimages/KRDataToImage.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

using List = PersonSearchTableViewController;

// Builds the smallest vCard the tests need, with the given name as both N and FN. One arg call
// fills both places, as QString replaces each %1. Lines end in CRLF as the vCard format asks.
// Results can be joined: card("A") + card("B") is one byte array holding two cards.
QByteArray card(const QString &name)
{
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%1;;;;\r\nFN:%1\r\nEND:VCARD\r\n")
        .arg(name)
        .toUtf8();
}

// Gives each test a cache directory of its own, a published data source and a person table cut
// down to row 1. The tests insert the persons they search for, so the row counts they wait for
// follow from their own inserts.
class PersonSearchPaneTest : public ScreenTest
{
protected:
    // Order matters: the base class comes first, and the cache directory is set before connecting,
    // so that a cache looked up from then on lands in the temporary directory. A failed ASSERT in
    // here keeps the test body from running.
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(m_cache.isValid());
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        source().blobManagerInstance()->setCacheIdentifier(
            QStringLiteral("person-search-test"), QStringLiteral("install"), QStringLiteral("database"));
        // Row 1 of both tables stays. Tests therefore search by a last name of their own, which
        // keeps that remaining person out of their counts.
        ASSERT_TRUE(
            database().exec("DELETE FROM staff WHERE row_id <> 1; DELETE FROM person WHERE row_id <> 1;"));
    }
    // The window goes before the base class tears down, and takes the list's view with it, since a
    // QMainWindow owns its central widget.
    void TearDown() override
    {
        m_window.reset();
        ScreenTest::TearDown();
    }

    // Puts a new list in a shown window, because the tests need laid out and painted rows. The
    // window is held in m_window, so a second call in one test would destroy the first window and
    // the view in it.
    List *makeList(const QSize &size = QSize(360, 560))
    {
        m_window = std::make_unique<QMainWindow>();
        List *list = create<List>(m_window.get());
        m_window->setCentralWidget(list->view());
        m_window->resize(size);
        m_window->show();
        return list;
    }

    // Returns the new row IDs in the order of insertion. First names are padded to three digits
    // (N000, N001, ... N059), so sorting them as text gives the same order as their numbers. The
    // last name goes into the SQL as it is and must not contain a quote.
    QList<qint64> insertPersons(int count, const QString &last, bool pictured = false)
    {
        QList<qint64> ids;
        for (int index = 0; index < count; ++index) {
            QString metablob = QStringLiteral("NULL");
            // Each pictured person gets a metablob row of its own, still without a file; the test
            // links a blob to it later. Otherwise the word NULL stands unquoted in the statement
            // and the column stays null.
            if (pictured)
                metablob = database().scalar("INSERT INTO metablob DEFAULT VALUES RETURNING row_id");
            ids << database()
                       .scalar(QStringLiteral("INSERT INTO person (name_last, name_first, image_metablob_id) "
                                              "VALUES ('%1', 'N%2', %3) RETURNING row_id")
                                   .arg(last)
                                   .arg(index, 3, 10, QLatin1Char('0'))
                                   .arg(metablob))
                       .toLongLong();
        }
        return ids;
    }

    // A stored picture: a blob uploaded through the blob manager.
    qint32 uploadPicture(const QColor &colour)
    {
        // One flat colour, stored as PNG without loss: whatever size the picture is later scaled
        // to, a pixel inside it can be compared with the exact colour.
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return upload(png);
    }
    // Uploads the bytes and returns the blob's ID, or 0 if no blob could be started. The checks in
    // here are EXPECTs and do not stop the test, so callers assert that the ID is above 0 before
    // they write it to the database.
    qint32 upload(const QByteArray &content)
    {
        const std::shared_ptr<Blob> blob = source().blobManagerInstance()->startCreatingBlobWithData(
            content, QStringLiteral("face.png"), QDateTime::currentDateTime(), QDateTime::currentDateTime());
        EXPECT_TRUE(blob);
        if (!blob)
            return 0;
        // Waits for both the loaded status and a real ID, as the caller needs the ID for its SQL.
        // The result of the wait can be dropped: after a timeout the status check below and the
        // caller's check of the ID report it.
        static_cast<void>(
            QTest::qWaitFor([&] { return blob->status() == BlobStatusLoaded && blob->blobID() > 0; }, 10000));
        EXPECT_EQ(blob->status(), BlobStatusLoaded);
        return blob->blobID();
    }

    QTemporaryDir m_cache;
    std::unique_ptr<QMainWindow> m_window;
};

TEST_F(PersonSearchPaneTest, dragsCarryThePersonsAndTheirVCard)
{
    // The permission is set by an object in scope, and a later one takes over from it, as the
    // denied object does at the end of this test.
    ChartAccess allowed(true);
    const QList<qint64> ids = insertPersons(2, QStringLiteral("Dragon"));
    List *list = makeList();
    // The lower case start of the last name is enough to find both persons, and the search runs on
    // its own after the text is set, hence the wait for two rows.
    list->setArgumentString(QStringLiteral("drag"));
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), qsizetype(2));

    const KRDataObjectList rows = list->controllerArrangedObjects();
    // mimeData returns a new object that belongs to the caller, so it is held in a unique_ptr
    // here.
    std::unique_ptr<QMimeData> data(
        list->dataSource()->mimeData({list->dataSource()->index(0, 0), list->dataSource()->index(1, 0)}));
    ASSERT_TRUE(data);
    // The persons, in the rows' order, as records.
    const auto persons = CorvanPerson::unarchiveArray(data->data(List::PersonArchivedArrayPboardType));
    ASSERT_TRUE(persons);
    ASSERT_EQ(persons->size(), 2);
    EXPECT_EQ(persons->at(0).rowID, rows.at(0)->rowID());
    EXPECT_EQ(persons->at(1).nameFirst, QStringLiteral("N001"));
    // The dragged rows became the selection.
    EXPECT_EQ(list->selectedRowIDs().size(), 2);
    // They are held as the vCard picture badged with their number.
    const KRTableView::DragImageProvider &dragImage = list->tableView()->dragImageProvider();
    ASSERT_TRUE(dragImage) << "the drag shows the rows' own cells";
    // The provider is given the selected rows, as in a real drag. There are two of them only
    // because the mimeData call above selected the rows it was asked for.
    const QModelIndexList dragged = list->tableView()->selectionModel()->selectedRows();
    ASSERT_EQ(dragged.size(), 2);
    EXPECT_EQ(dragImage(dragged), KRDataToImage::vCardImageForDraggingTotalItems(2));
    EXPECT_NE(dragImage(dragged), KRDataToImage::vCardImageForDraggingTotalItems(1));
    // The vCard as data and as a file written now, ending in .vcf: one
    // card per person, in the rows' order.
    const QByteArray expected = data->data(List::VCardMimeType);
    EXPECT_EQ(expected.count("BEGIN:VCARD"), 2);
    EXPECT_LT(expected.indexOf("N000"), expected.indexOf("N001"));
    EXPECT_GE(expected.indexOf("N000"), 0);
    ASSERT_EQ(data->urls().size(), 1);
    // The name counts the persons beyond the first: two rows give "and 1 other".
    EXPECT_TRUE(data->urls().first().toLocalFile().endsWith(QStringLiteral(" and 1 other.vcf")))
        << data->urls().first().toLocalFile().toStdString();
    QFile file(data->urls().first().toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);

    // Without export to other programs only the records travel.
    list->setCanExport(false);
    data.reset(list->dataSource()->mimeData({list->dataSource()->index(0, 0)}));
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat(List::PersonArchivedArrayPboardType));
    EXPECT_FALSE(data->hasFormat(List::VCardMimeType));
    EXPECT_FALSE(data->hasUrls());

    // Without the permission to open charts no drag starts.
    ChartAccess denied(false);
    // A null result is how a model stops a drag: Qt's item views start none without mime data.
    EXPECT_EQ(list->dataSource()->mimeData({list->dataSource()->index(0, 0)}), nullptr);
}

// Runs a table of drops through canAcceptDrop and acceptDrop and compares both answers, the signal
// and the alerts. Afterwards it tries the list's own rows and the model's entry point for drops.
TEST_F(PersonSearchPaneTest, dropsTakeVCardsBetweenRowsAndRefuseTheRest)
{
    ChartAccess allowed(true);
    insertPersons(1, QStringLiteral("Dropper"));
    List *list = makeList();
    list->setArgumentString(QStringLiteral("drop"));
    CORVAN_TRY_COMPARE(list->items().size(), qsizetype(1));
    QTemporaryDir folder;
    const auto write = [&folder](const QString &name, const QByteArray &content) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return QUrl::fromLocalFile(file.fileName());
    };
    // The three files differ in what counts: two.vcf holds two cards, one.VCF has its ending in
    // capitals and must still be taken, and notes.txt holds a valid card that must be ignored for
    // its ending.
    const QUrl two = write(QStringLiteral("two.vcf"), card("A") + card("B"));
    const QUrl one = write(QStringLiteral("one.VCF"), card("C"));
    const QUrl text = write(QStringLiteral("notes.txt"), card("D"));
    std::unique_ptr<QMimeData> own(list->dataSource()->mimeData({list->dataSource()->index(0, 0)}));

    // QMimeData cannot be copied, so each case holds its data by shared pointer and fills it
    // through a function.
    const auto mime = [](const std::function<void(QMimeData &)> &fill) {
        auto data = std::make_shared<QMimeData>();
        fill(*data);
        return data;
    };
    // The cards field carries three outcomes. -1 means refused already while hovering; 0 means the
    // hover is accepted but the drop yields no card and sends no signal; a positive number is the
    // count of cards the signal must carry.
    const struct
    {
        const char *name;
        std::shared_ptr<QMimeData> data;
        bool onRow;
        bool allowed;
        int cards; // -1: refused
    } cases[] = {
        {"vCard data", mime([](QMimeData &d) { d.setData(List::VCardMimeType, card("V") + card("W")); }),
         false, true, 2},
        {"vcf files among others", mime([&](QMimeData &d) {
             // Two cards from two.vcf and one from one.VCF make the expected 3; the card in
             // notes.txt would make it 4.
             d.setUrls({two, text, one});
         }),
         false, true, 3},
        {"no vcf file", mime([&](QMimeData &d) { d.setUrls({text}); }), false, true, -1},
        {"on a row", mime([](QMimeData &d) { d.setData(List::VCardMimeType, card("V")); }), true, true, -1},
        {"persons of another list", mime([](QMimeData &d) {
             // Even an archive of no persons marks the data as coming from a person list. That
             // format alone refuses the drop, although a usable vCard lies beside it.
             d.setData(List::PersonArchivedArrayPboardType, CorvanPerson::archiveArray({}));
             d.setData(List::VCardMimeType, card("V"));
         }),
         false, true, -1},
        {"an empty card",
         mime([](QMimeData &d) { d.setData(List::VCardMimeType, QByteArray("BEGIN:VCARD")); }), false, true,
         0},
        {"without the permission", mime([](QMimeData &d) { d.setData(List::VCardMimeType, card("V")); }),
         false, false, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChartAccess access(c.allowed);
        QSignalSpy dropped(list, &List::vCardsDropped);
        ScriptedAlertPresenter alerts;
        // The refused drop puts up an alert, and the answer has to be lined up before the calls
        // that raise it.
        if (!c.allowed)
            alerts.answerNext(AlertPresenter::FirstButtonReturn);
        // The two answers differ for the unfinished card: its format is enough for canAcceptDrop
        // to say yes, while acceptDrop reads the content, finds no card and says no.
        EXPECT_EQ(list->canAcceptDrop(c.data.get(), c.onRow), c.cards >= 0);
        EXPECT_EQ(list->acceptDrop(c.data.get(), c.onRow), c.cards > 0);
        EXPECT_EQ(dropped.count(), c.cards > 0 ? 1 : 0);
        if (c.cards > 0) {
            EXPECT_EQ(dropped.first().first().value<QList<QByteArray>>().size(), c.cards);
        }
        // A drop refused for want of permission says why.
        EXPECT_EQ(alerts.alerts().size(), c.allowed ? 0 : 1);
    }
    // The list's own rows dropped back on it.
    ChartAccess stillAllowed(true);
    ASSERT_TRUE(own);
    // With a vCard surely in the data, the refusal cannot come from there being nothing to import.
    own->setData(List::VCardMimeType, card("Own"));
    EXPECT_FALSE(list->canAcceptDrop(own.get(), false));
    // Through the table's model, as a drop arrives: between rows only.
    auto data = mime([](QMimeData &d) { d.setData(List::VCardMimeType, card("V")); });
    KRDataSourceArrayController *model = list->dataSource();
    // In Qt's model calls, a row and column with an invalid parent mean a place between rows, here
    // before row 0. Row and column -1 with a valid parent mean the drop is on that item.
    EXPECT_TRUE(model->canDropMimeData(data.get(), Qt::CopyAction, 0, 0, QModelIndex()));
    EXPECT_FALSE(model->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, model->index(0, 0)));
}

// A vCard dragged as a person drags it: over the middle of a row nothing
// drops (the list takes no drop on a row), at a row's edge the list takes it
// between the rows, the line showing where, and opens the import.
TEST_F(PersonSearchPaneTest, aVCardOverARowIsRefusedAndBetweenRowsIsTakenWithTheLineAndOpensTheImport)
{
    ChartAccess allowed(true);
    insertPersons(2, QStringLiteral("Hover"));
    List *list = makeList();
    list->setArgumentString(QStringLiteral("hover"));
    CORVAN_TRY_COMPARE(list->items().size(), qsizetype(2));
    KRTableView *table = list->tableView();
    QWidget *viewport = table->viewport();
    const QRect row = table->visualRect(list->dataSource()->index(0, 0));
    // The test needs room to tell the middle of a row from its edges. At 12 pixels the middle
    // points lie 3 pixels from the centre, and the edge points one pixel inside the row.
    ASSERT_GE(row.height(), 12);
    QMimeData data;
    data.setData(List::VCardMimeType, card("Dropped"));
    QSignalSpy dropped(list, &List::vCardsDropped);
    // sendEvent delivers at once, so the event already holds the table's answer when isAccepted is
    // read.
    const auto dropAt = [&](const QPoint &at) {
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    };

    const QPoint quarter(0, row.height() / 4);
    // Three points spread over the middle half of the row: for a row 40 pixels high, the centre
    // and 10 pixels above and below it. All of them must count as on the row.
    for (const QPoint &at : {row.center() - quarter, row.center(), row.center() + quarter}) {
        SCOPED_TRACE(at.y());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        EXPECT_FALSE(move.isAccepted()) << "a drop on a row is refused";
        EXPECT_FALSE(dropAt(at));
        EXPECT_EQ(dropped.count(), 0);
        // Leaving ends the hover, so the next point starts with a fresh enter and no state or line
        // left from this one.
        QDragLeaveEvent leave;
        QApplication::sendEvent(viewport, &leave);
    }

    for (const QPoint &at :
         {QPoint(row.center().x(), row.top() + 1), QPoint(row.center().x(), row.bottom() - 1)}) {
        SCOPED_TRACE(at.y());
        // Taken before the drag enters, so that the only difference from the later picture is what
        // the hover paints.
        const QImage before = viewport->grab().toImage();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        EXPECT_TRUE(move.isAccepted());
        // A line across the row's edge nearest the pointer.
        const QImage during = viewport->grab().toImage();
        ASSERT_EQ(during.size(), before.size());
        // The expected place of the line follows from the half of the row the pointer is in: its
        // top edge for the upper half, its bottom edge for the lower.
        const int edge = at.y() < row.center().y() ? row.top() : row.bottom();
        int lineLength = 0;
        // Looks at up to five pixel rows around the edge, cut off at the picture's borders; an
        // edge at 0 leaves rows 0 to 2. The row with the most changed pixels counts as the line,
        // so its exact height and thickness do not matter. In a viewport 340 wide it must change
        // more than 170 pixels.
        for (int y = std::max(0, edge - 2); y <= std::min(during.height() - 1, edge + 2); ++y) {
            int changed = 0;
            for (int x = 0; x < during.width(); ++x)
                changed += during.pixel(x, y) != before.pixel(x, y);
            lineLength = std::max(lineLength, changed);
        }
        EXPECT_GT(lineLength, during.width() / 2) << "the drop shows where it goes";
        if (at.y() > row.center().y())
            Screenshots::save(viewport, QStringLiteral("person-search-list-vcard-drop"));
        QDragLeaveEvent leave;
        QApplication::sendEvent(viewport, &leave);
    }

    const QPoint between(row.center().x(), row.bottom() - 1);
    // The loop ended with a leave, so the drag has to enter and move again before the drop, in the
    // order a real drag sends its events.
    QDragEnterEvent enter(between, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(between, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(dropAt(between));
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.first().first().value<QList<QByteArray>>().size(), 1);
    auto *panel = KRWindowController::sharedInstance<VCardImportPanelController>();
    EXPECT_TRUE(panel->window()->isVisible());
    // The import reads the cards after the drop has returned, so the row is waited for. Checking
    // the row count too keeps the wait from ending before the card is in the table.
    CORVAN_TRY_VERIFY(!panel->isProcessing()
                      && panel->vCardTableViewController()->controllerArrangedObjects().size() == 1);
    // The panel is one shared instance that outlives this test; hidden and reset, it does not
    // carry the dropped card into the next.
    panel->window()->hide();
    panel->resetPanel();
}

TEST_F(PersonSearchPaneTest, picturesLoadForThePaintedRowsAndGoWhenTheyScrollOut)
{
    ChartAccess allowed(true);
    const QList<qint64> ids = insertPersons(60, QStringLiteral("Pictured"), true);
    const qint32 blue = uploadPicture(QColor(40, 90, 200));
    ASSERT_GT(blue, 0);
    // All 60 metablobs point at the same blob, so one upload is enough. The loader still keeps
    // them apart, because it goes by metablob ID.
    ASSERT_TRUE(database().exec(QStringLiteral("UPDATE metablob SET file_thumbnail_blob_id = %1").arg(blue)));
    List *list = makeList(QSize(360, 420));
    list->setArgumentString(QStringLiteral("pict"));
    CORVAN_TRY_COMPARE(list->items().size(), qsizetype(60));

    PersonPictureLoader *loader = list->pictureLoader();
    // Reads the ID from the row now at that place in the list. The optional is dereferenced
    // without a check, which holds here because every person was inserted with a metablob.
    const auto metablobOf = [&](int row) {
        return *static_cast<List::Row &>(*list->controllerArrangedObjects().at(row)).imageMetablobID();
    };
    // The rows in view and a few around them, never the whole list.
    CORVAN_TRY_VERIFY(!loader->wantedMetablobIDs().isEmpty());
    const int wanted = int(loader->wantedMetablobIDs().size());
    // Of 60 rows, a window 420 pixels high shows only a small part. The bound leaves room for some
    // rows beyond the visible ones but fails if the whole list is asked for.
    EXPECT_LT(wanted, 20);
    EXPECT_TRUE(loader->wantedMetablobIDs().contains(metablobOf(0)));
    EXPECT_FALSE(loader->wantedMetablobIDs().contains(metablobOf(59)));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(!loader->picture(metablobOf(0)).isNull(), 10000);
    EXPECT_EQ(loader->picture(metablobOf(0)).pixel(10, 10), QColor(40, 90, 200).rgb());
    Screenshots::save(list->view(), QStringLiteral("person-search-list-pictures"));

    // Scrolled to the end: the first rows' pictures are let go.
    list->tableView()->verticalScrollBar()->setValue(list->tableView()->verticalScrollBar()->maximum());
    // Once the last row is wanted, the first must already be gone, so the checks on row 0 below
    // need no wait of their own.
    CORVAN_TRY_VERIFY(loader->wantedMetablobIDs().contains(metablobOf(59)));
    EXPECT_FALSE(loader->wantedMetablobIDs().contains(metablobOf(0)));
    EXPECT_TRUE(loader->picture(metablobOf(0)).isNull());
    // Held pictures must not pile up while scrolling. One more than at the top is allowed, as the
    // rows can be cut differently at the end of the list.
    EXPECT_LE(loader->heldPictureCount(), wanted + 1);
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(!loader->picture(metablobOf(59)).isNull(), 10000);
    Q_UNUSED(ids);

    // The last rows, one of them selected, in a dark palette.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    dark.setColor(QPalette::Button, QColor(55, 55, 55));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(40, 90, 160));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    m_window->setPalette(dark);
    // Row 58 is the last but one, so the picture shows a selected row with an unselected one on
    // either side.
    list->selectItemsWithRowIDs({list->controllerArrangedObjects().at(58)->rowID().value_or(0)}, false);
    Screenshots::save(list->view(), QStringLiteral("person-search-list-pictures-dark"));
    m_window->setPalette(QPalette());
}

// The pictures of a list made before the login: the data layer comes, then
// the blob manager, and the photos load through it. A person whose picture
// cannot be drawn (its file is no image, or the media item has no file)
// keeps no picture: the square stays empty, unlike the default picture of
// a person without one.
TEST_F(PersonSearchPaneTest, photosComeWithTheBlobManagerAndOnesThatCannotBeDrawnStayEmpty)
{
    ChartAccess allowed(true);
    // The four persons become four cases: 0 loses its metablob, 1 gets a file that is no image, 2
    // keeps a metablob without a file, and 3 gets a real photo. The uploads below need the blob
    // manager, so they come before it is withdrawn.
    const QList<qint64> ids = insertPersons(4, QStringLiteral("Unpictured"), true);
    const qint32 notAnImage = upload("this is no picture");
    const qint32 blue = uploadPicture(QColor(40, 90, 200));
    ASSERT_GT(notAnImage, 0);
    ASSERT_GT(blue, 0);
    // A subselect that finds a person's metablob. It is filled with the person's ID before it goes
    // into the larger statement, so no placeholder of its own is left for the later arg calls to
    // replace.
    const QString metablobOf = QStringLiteral("(SELECT image_metablob_id FROM person WHERE row_id = %1)");
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE person SET image_metablob_id = NULL WHERE row_id = %1; "
                                       "UPDATE metablob SET file_thumbnail_blob_id = %2 WHERE row_id = %3; "
                                       "UPDATE metablob SET file_thumbnail_blob_id = %4 WHERE row_id = %5")
                            .arg(ids[0])
                            .arg(notAnImage)
                            .arg(metablobOf.arg(ids[1]))
                            .arg(blue)
                            .arg(metablobOf.arg(ids[3]))));
    // The pointers are fetched while they are still published; after the publish of nulls below,
    // this test has no other way to put them back.
    CorvanQueries *queries = source().queriesInstance();
    BlobManager *blobs = source().blobManagerInstance();
    const QString server = source().serverAndPort();
    source().publish(nullptr, nullptr, server);
    List *list = makeList();
    // As the login manager publishes them: the data layer, then the blob
    // manager, each with its own report.
    source().publish(queries, blobs, server);
    list->setArgumentString(QStringLiteral("unpict"));
    CORVAN_TRY_COMPARE(list->items().size(), qsizetype(4));
    PersonPictureLoader *loader = list->pictureLoader();
    KRTableView *table = list->tableView();
    // The picture's square in each person's row, by row ID.
    QHash<qint64, QRect> squares;
    QHash<qint64, qint32> metablobs;
    const KRDataObjectList rows = list->controllerArrangedObjects();
    for (int index = 0; index < rows.size(); ++index) {
        // Works out where the row paints its picture: 8 pixels in from the left, 40 by 40, centred
        // in the height. In a row 52 pixels high it starts 6 pixels below the top. These numbers
        // have to follow the row's own drawing if that changes.
        const QRect cell = table->visualRect(list->dataSource()->index(index, 0)).adjusted(8, 0, -8, 0);
        const qint64 person = rows.at(index)->rowID().value_or(0);
        squares.insert(person, QRect(cell.left(), cell.top() + (cell.height() - 40) / 2, 40, 40));
        // The person without a metablob gets no entry, so the hash holds the other three.
        if (const std::optional<qint32> metablob =
                static_cast<List::Row &>(*rows.at(index)).imageMetablobID())
            metablobs.insert(person, *metablob);
    }
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(!loader->picture(metablobs.value(ids[3])).isNull(), 10000);
    // Grabs the viewport anew on each call, so the square shows the row as it is painted at that
    // moment.
    const auto square = [&](qint64 person) {
        return table->viewport()->grab().toImage().copy(squares.value(person));
    };
    const QImage plain = square(ids[0]);
    // Tells an empty square from a drawn one by comparing each pixel with the top left one. A
    // photo of a single colour could look uniform as well, so the photo is checked by its colour
    // instead.
    const auto uniform = [](const QImage &image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != image.pixel(0, 0))
                    return false;
        return true;
    };
    EXPECT_FALSE(uniform(plain)) << "the default picture of a person without one";
    // The file that is no image has had its time to be read.
    QTest::qWait(300);
    // An empty square alone could also mean that the picture is still to come. This is why the
    // loop runs after the photo has arrived and a further pause has passed.
    for (const auto &[person, what] :
         {std::pair {ids[1], "a file that is no image"}, std::pair {ids[2], "a media item without a file"}}) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(uniform(square(person)));
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [person](const auto &row) { return row->rowID() == person; });
        ASSERT_NE(it, rows.end());
        // Asks the row itself as well: given the loader's null picture, it must return null and
        // not fall back on the default picture.
        EXPECT_TRUE(
            static_cast<List::Row &>(**it).contactImage(loader->picture(metablobs.value(person))).isNull());
    }
    const QImage photo = square(ids[3]);
    EXPECT_EQ(photo.pixel(photo.width() / 2, photo.height() / 2), QColor(40, 90, 200).rgb()) << "the photo";
    Screenshots::save(list->view(), QStringLiteral("person-search-list-unavailable-pictures"));
}

// Tab runs from the search field through the filter field to the list, and
// Shift-Tab back; the list is not left for the bar's buttons first.
TEST_F(PersonSearchPaneTest, tabGoesFromTheSearchFieldsToTheList)
{
    List *list = makeList();
    // Keyboard focus is given only in an active window, so nothing below would hold before the
    // window is active.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    struct Case
    {
        QWidget *from;
        Qt::KeyboardModifiers modifiers;
        int presses;
        QWidget *to;
    };
    const Case cases[] = {
        {list->argumentField(), Qt::NoModifier, 1, list->filterField()},
        {list->argumentField(), Qt::NoModifier, 2, list->tableView()},
        {list->filterField(), Qt::NoModifier, 1, list->tableView()},
        {list->tableView(), Qt::ShiftModifier, 1, list->filterField()},
        {list->tableView(), Qt::NoModifier, 1, list->staffButton()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 presses from %2")
                                    .arg(c.presses)
                                    .arg(QString::fromLatin1(c.from->metaObject()->className()))));
        // Each case sets its own starting point and waits for it, so the order of the cases does
        // not matter.
        c.from->setFocus(Qt::OtherFocusReason);
        CORVAN_TRY_COMPARE(QApplication::focusWidget(), c.from);
        // Each press goes to the widget that has the focus by then. With two presses from the
        // search field, the second is sent to the filter field. Qt reports Shift-Tab as a key of
        // its own, Key_Backtab.
        for (int press = 0; press < c.presses; ++press)
            QTest::keyClick(QApplication::focusWidget(),
                            c.modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.to);
    }
}

TEST_F(PersonSearchPaneTest, theSplitViewOpensAndClosesTheTransferListOnly)
{
    List *list = create<List>();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The lower part, the transfer list, is to be 120 pixels high when open; the heights expected
    // below are worked out from that number.
    SearchViewSplitViewController pane(list->view(), list->blobActivitySpace(), 120,
                                       list->blobActivityButton());
    layout->addWidget(pane.horizontalSplitView());
    window.resize(360, 600);
    window.show();
    // The pane has an animation only while it moves, so null means the sizes are final and can be
    // compared.
    const auto settled = [&pane] { return !pane.animation(); };
    CORVAN_TRY_VERIFY(settled());
    QSplitter *split = pane.horizontalSplitView();
    const int divider = split->handleWidth();
    // What is left for the list when the transfer list is open: with a splitter 600 high and a
    // divider of 5, 475 pixels. Closed, the list gets 595 and the lower part 0.
    const int openUpper = split->height() - divider - 120;
    EXPECT_TRUE(pane.blobActivityOpened());
    CORVAN_TRY_COMPARE(split->sizes().value(0), openUpper);

    list->blobActivityButton()->click();
    // Checked right after the click, before events run, as the animation is gone once it has
    // finished.
    ASSERT_TRUE(pane.animation());
    EXPECT_EQ(pane.animation()->duration(), 200);
    CORVAN_TRY_VERIFY(settled());
    EXPECT_FALSE(pane.blobActivityOpened());
    EXPECT_EQ(split->sizes().value(0), split->height() - divider);
    EXPECT_EQ(split->sizes().value(1), 0);

    pane.toggleBlobActivityView();
    CORVAN_TRY_VERIFY(settled());
    EXPECT_EQ(split->sizes().value(0), openUpper);

    // A drag of the divider snaps back to its place.
    EXPECT_EQ(pane.constrainSplitPosition(40, 0), openUpper);
    // Only the divider at index 0 is held at its place; a position asked for at another index
    // comes back as it was given.
    EXPECT_EQ(pane.constrainSplitPosition(40, 1), 40);
    // Sent by hand in place of a mouse drag. It is the signal a splitter gives when its divider is
    // moved, and the pane must answer it by going back to the open height.
    emit split->splitterMoved(40, 1);
    CORVAN_TRY_VERIFY(settled());
    EXPECT_EQ(split->sizes().value(0), openUpper);
    Screenshots::save(&window, QStringLiteral("person-search-pane"));
    // The splitter is taken out of the window first, so that the window's destructor does not
    // delete it as a child. The list was made without a parent and is deleted here by hand, before
    // the pane and the window go out of scope.
    layout->removeWidget(split);
    split->setParent(nullptr);
    delete list;
}

} // namespace
