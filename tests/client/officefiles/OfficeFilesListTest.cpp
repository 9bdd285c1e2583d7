// The office files list and browser as real widgets offscreen against the
// test server: a folder's nodes named and ordered, renames, deletes with
// their right and their reports, drags of nodes and persons through
// QMimeData, the columns of the browser, and a person changed on another
// workstation reaching its row.

#include "OneColourPicture.h"
#include "TemplatesTestSupport.h"

#include "CountingBeeper.h"
#include "InstalledHost.h"
#include "MediaTestHost.h"
#include "Screenshots.h"
#include "media/OpenPanelPresenter.h"
#include "mediabrowser/FileNamingPanelController.h"
#include "officefiles/OfficeFilesBrowserViewController.h"
#include "officefiles/OfficeFilesHost.h"
#include "officefiles/OfficeFilesTableViewController.h"
#include "records/CorvanPerson.h"
#include "ui/Window.h"
#include "uiimages/KRDataToImage.h"
#include "uilists/KRDragFiles.h"
#include "uilists/KRTableView.h"
#include "uipreview/PreviewItem.h"

#include <QApplication>
#include <QBuffer>
#include <QCborArray>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

using namespace TemplatesTest;

namespace {

// Runs the office files list, and the browser that sets such lists side by side as columns,
// offscreen against a test database. A test makes its nodes below the folder "Office" with SQL,
// calls makeList or makeBrowser, and waits until the rows have arrived, because the lists load and
// follow the database through live queries. The helpers find rows by the name they show, so a
// rename or a reload is seen as the user would see it. Actions go through key, mouse, wheel and
// drag events or the controllers' methods, and their result is checked in the widgets and in the
// stored rows.
class OfficeFilesListTest : public TemplatesTestBase
{
protected:
    void SetUp() override
    {
        TemplatesTestBase::SetUp();
        top = folderNode(folderID(QStringLiteral("$files_root$")), QStringLiteral("Office"));
    }
    void TearDown() override
    {
        // List and browser hold media from the base class, so they are destroyed before the base
        // tears down.
        list.reset();
        browser.reset();
        TemplatesTestBase::TearDown();
    }

    // Replaces the list of an earlier call, so row objects and model pointers taken from the old
    // one must not be used with the new one. The fixture owns the result. The rows arrive later:
    // callers wait for the expected count before they look at names.
    OfficeFilesTableViewController *makeList(qint32 folder)
    {
        list.reset(create<OfficeFilesTableViewController>());
        list->setMediaManager(media);
        follow(list.get());
        list->view()->resize(320, 300);
        list->view()->show();
        list->setCurrentParentNode(node(folder));
        return list.get();
    }
    // Names in the order shown, after sorting and filtering, since the arranged objects are read
    // and not the fetched ones.
    QStringList names() const
    {
        QStringList shown;
        for (const std::shared_ptr<KRDataObject> &row : list->controllerArrangedObjects())
            shown << OfficeFilesTableViewController::cast(row)->nodeLabel();
        return shown;
    }
    // Gives the first row with that name, or null while none has arrived. Waiting for it to be
    // non-null is how the tests wait for a new name.
    std::shared_ptr<OfficeFileNodeTableViewController_DataObject> rowNamed(const QString &name) const
    {
        for (const std::shared_ptr<KRDataObject> &row : list->controllerArrangedObjects())
            if (OfficeFilesTableViewController::cast(row)->nodeLabel() == name)
                return OfficeFilesTableViewController::cast(row);
        return nullptr;
    }
    // The row's place in the present order, or -1. A place goes stale when the list sorts again or
    // a row leaves, so it is asked for right before use.
    int rowIndex(const QString &name) const
    {
        const auto row = rowNamed(name);
        return row ? int(list->controllerArrangedObjects().indexOf(row)) : -1;
    }
    // A name left out is stored as NULL, not as an empty text; that is what makes a company or a
    // nameless person out of the same statement.
    qint32 person(const QString &last, const QString &first, const QString &company = QString())
    {
        return scalar(QStringLiteral(
                          "INSERT INTO person (name_last, name_first, name_company) VALUES (%1, %2, %3) "
                          "RETURNING row_id")
                          .arg(quotedOrNull(last), quotedOrNull(first), quotedOrNull(company)))
            .toInt();
    }
    // Links a person into a folder as a node of type 3. The same person can be linked more than
    // once, each time with a row ID of its own.
    qint32 personNode(qint32 parent, qint32 personID)
    {
        return scalar(QStringLiteral(
                          "INSERT INTO office_file_node (node_type, parent_node_id, person_id) VALUES "
                          "(3, %1, %2) RETURNING row_id")
                          .arg(parent)
                          .arg(personID))
            .toInt();
    }
    // Read from the database and not from a list, because a moved node has left the list that was
    // shown.
    QString parentOf(qint32 rowID)
    {
        return scalar(
            QStringLiteral("SELECT parent_node_id FROM office_file_node WHERE row_id = %1").arg(rowID));
    }
    // Decides by isNull(), so QString() gives NULL while an empty but non-null text gives two
    // quotes with nothing between them.
    static QString quotedOrNull(const QString &text)
    {
        return text.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    OfficeFilesBrowserViewController *makeBrowser(int width, int height)
    {
        browser.reset(create<OfficeFilesBrowserViewController>());
        browser->setMediaManager(media);
        // The strip jumps where it glides in the program: what a test reads
        // is where it ends.
        browser->setAnimatesScrolling(false);
        // Hands the browser to the base class as makeList does with its list, before it is shown.
        follow(browser.get());
        browser->view()->resize(width, height);
        browser->view()->show();
        return browser.get();
    }
    // Looks the rows up by name and asks the list for their drag data. The data returned belongs
    // to the caller; it is null when the list allows no dragging.
    std::unique_ptr<QMimeData> dragOf(const QStringList &rowNames)
    {
        KRDataObjectList rows;
        for (const QString &name : rowNames)
            rows << rowNamed(name);
        return std::unique_ptr<QMimeData>(list->dragData(rows));
    }

    // Row ID of "Office", the folder the tests fill; the built-in "$Templates$" folder is looked
    // up separately.
    qint32 top = 0;
    std::unique_ptr<OfficeFilesTableViewController> list;
    std::unique_ptr<OfficeFilesBrowserViewController> browser;
    // Counts the beeps with which a refused key press is answered.
    CountingBeeper beeper;
};

// The names are chosen so that a plain comparison of characters would give another order: "Émile"
// has to stand between D and K, and "Letters 9" before "Letters 10".
TEST_F(OfficeFilesListTest, aFolderNamesItsNodesByKindAndSortsThemAsAFileBrowserDoes)
{
    folderNode(top, QStringLiteral("Letters 10"));
    folderNode(top, QStringLiteral("Letters 9"));
    fileNode(top, QStringLiteral("Émile.pdf"));
    personNode(top, person(QStringLiteral("Kind"), QStringLiteral("Ida")));
    personNode(top, person(QString(), QString(), QStringLiteral("Dental Lab")));
    // A folder without a label still gets a row, under the words "name not set".
    exec(QStringLiteral("INSERT INTO office_file_node (node_type, parent_node_id) VALUES (1, %1)").arg(top));
    makeList(top);
    CORVAN_TRY_COMPARE(names().size(), 6);
    // A company without a person's name is listed by its company, a person as last name, comma,
    // first name. Folders, files and persons are sorted together, not in groups.
    EXPECT_EQ(names(), QStringList({"Dental Lab", "Émile.pdf", "Kind, Ida", "Letters 9", "Letters 10",
                                    "name not set"}));
    const auto ida = rowNamed(QStringLiteral("Kind, Ida"));
    ASSERT_TRUE(ida);
    EXPECT_TRUE(ida->isPersonNode());
    EXPECT_FALSE(ida->canEditNodeLabel());
    EXPECT_TRUE(rowNamed(QStringLiteral("Émile.pdf"))->isMetablobNode());
    EXPECT_TRUE(rowNamed(QStringLiteral("Letters 9"))->canEditNodeLabel());
    // The search filters by name.
    list->setPredicateSearchString(QStringLiteral("letters"));
    // The search is typed in small letters and finds the capital ones; both hits keep their order
    // by number.
    CORVAN_TRY_COMPARE(names(), QStringList({"Letters 9", "Letters 10"}));

    // The template folder keeps the catalogue's order, shown in words.
    makeList(folderID(QStringLiteral("$Templates$")));
    // By the alphabet "Invoice" would stand before "Patient". Patient first and Quotes last show
    // that the order is not made from the names.
    CORVAN_TRY_COMPARE(names().size(), 9);
    EXPECT_EQ(names().first(), "Patient");
    EXPECT_EQ(names().last(), "Quotes");
    EXPECT_FALSE(rowNamed(QStringLiteral("Patient"))->canEditNodeLabel()) << "a system folder";
}

TEST_F(OfficeFilesListTest, rowsShowTheirOwnPicturesAndPreviewTheirFilesAndCards)
{
    // One plain colour for each picture: a single pixel then tells whose picture a row shows,
    // whatever size it was scaled to.
    const QByteArray red = oneColourPng(30, 40, Qt::red);
    fileNode(top, QStringLiteral("Scan.png"), QString(), QString(), red);
    fileNode(top, QStringLiteral("Letter.txt"));
    const qint32 ida = person(QStringLiteral("Kind"), QStringLiteral("Ida"));
    const qint32 pictureBlob = storedBlob(oneColourPng(30, 40, Qt::blue), QStringLiteral("Ida.png"));
    // A person's picture is a metablob like a file's, so the blob needs a metablob row before the
    // person can point to it.
    const QString picture =
        scalar(QStringLiteral("INSERT INTO metablob (file_data_blob_id) VALUES (%1) RETURNING row_id")
                   .arg(pictureBlob));
    exec(QStringLiteral("UPDATE person SET image_metablob_id = %1 WHERE row_id = %2").arg(picture).arg(ida));
    personNode(top, ida);
    personNode(top, person(QStringLiteral("Roth"), QStringLiteral("Max")));
    folderNode(top, QStringLiteral("Letters"));
    makeList(top);
    CORVAN_TRY_COMPARE(names().size(), 5);
    // The middle pixel stays clear of borders and of the blending that scaling does at the edges.
    // While no picture has loaded the colour differs, so the checks below can wait on it.
    const auto centre = [](const QImage &image) {
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };

    // The file's own picture and the person's arrive; a file without one
    // keeps its type icon, a person without one the guest picture.
    CORVAN_TRY_COMPARE(centre(rowNamed(QStringLiteral("Scan.png"))->nodeImage()), QColor(Qt::red));
    CORVAN_TRY_COMPARE(centre(rowNamed(QStringLiteral("Kind, Ida"))->nodeImage()), QColor(Qt::blue));
    const QImage guest = KRDataToImage::corvanContactTypeUserIcon();
    // The row shows the guest picture at 24 by 24, so the expected picture is scaled in the same
    // way before the two are compared, unless it has that size already.
    EXPECT_EQ(rowNamed(QStringLiteral("Roth, Max"))->nodeImage(),
              guest.size() == QSize(24, 24)
                  ? guest
                  : guest.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    EXPECT_FALSE(rowNamed(QStringLiteral("Letter.txt"))->nodeImage().isNull());

    // The space bar's previews: the file itself, the person's card, and
    // nothing for a folder.
    const auto previewOf = [this](const QString &name) -> std::shared_ptr<PreviewItem> {
        // A preview is made for the selection, so the row is selected first. More or fewer than
        // one preview counts as none, which is what a folder gives.
        list->selectItemsWithRowIDs({rowNamed(name)->rowID().value_or(0)}, false);
        const QList<std::shared_ptr<PreviewItem>> items = list->selectedQuicklookItems();
        return items.size() == 1 ? items.first() : nullptr;
    };
    // A file that cannot be opened yet reads as empty, so the caller can wait until the picture's
    // bytes have been written.
    const auto contentOf = [](const std::shared_ptr<PreviewItem> &item) {
        QFile file(item->previewItemURL().toLocalFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const std::shared_ptr<PreviewItem> scan = previewOf(QStringLiteral("Scan.png"));
    // The item is there at once while its file may still be loading, so the next check waits for
    // the content.
    ASSERT_TRUE(scan);
    CORVAN_TRY_COMPARE(contentOf(scan), red);
    const std::shared_ptr<PreviewItem> card = previewOf(QStringLiteral("Kind, Ida"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->previewItemTitle(), "Kind, Ida");
    // The card holds the full name with the first name in front, "Ida Kind", although the row and
    // the preview's title say "Kind, Ida".
    EXPECT_TRUE(contentOf(card).contains("FN:Ida Kind")) << contentOf(card).toStdString();
    EXPECT_FALSE(previewOf(QStringLiteral("Letters")));
    Screenshots::saveLightAndDark(list->view(), QStringLiteral("office_files_list_pictures"));
}

// The cases are one chain and depend on their order. The folder goes from "report.v2" to
// "final.v2", then "final.v3", then "Old.v2-1", because "Old.v2" belongs to its neighbour. That
// neighbour is needed again, unchanged, in the last case.
TEST_F(OfficeFilesListTest, aRenameKeepsTheExtensionOfAFileAndOfAFolder)
{
    const qint32 letters = folderNode(top, QStringLiteral("report.v2"));
    folderNode(top, QStringLiteral("Old.v2"));
    fileNode(top, QStringLiteral("notes.txt"));
    personNode(top, person(QStringLiteral("Kind"), QStringLiteral("Ida")));
    makeList(top);
    CORVAN_TRY_COMPARE(names().size(), 4);

    const struct
    {
        const char *name;
        // The name the row has by then, after the cases before it.
        QString row;
        QString label;
        bool renamed;
        QString shownAfter;
    } cases[] = {
        {"a folder keeps its extension", "report.v2", "final", true, "final.v2"},
        {"a typed extension wins", "final.v2", "final.v3", true, "final.v3"},
        {"a sibling's name is numbered", "final.v3", "Old.v2", true, "Old.v2-1"},
        {"a file keeps its extension", "notes.txt", "minutes", true, "minutes.txt"},
        {"a person cannot be renamed", "Kind, Ida", "Someone", false, "Kind, Ida"},
        {"an empty name renames nothing", "Old.v2", "   ", false, "Old.v2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = rowNamed(c.row);
        ASSERT_TRUE(row);
        // Empty until the callback has run, which keeps "not answered yet" apart from the answer
        // false.
        std::optional<bool> answer;
        OfficeFilesTableViewController::setLabel(c.label, row, *media,
                                                 [&answer](bool done) { answer = done; });
        CORVAN_TRY_VERIFY(answer.has_value());
        EXPECT_EQ(*answer, c.renamed);
        // The answer and the list are two different paths: the new name shows once the list's
        // query has seen the change. Where the rename was refused, the old name must still be
        // there.
        CORVAN_TRY_VERIFY(rowNamed(c.shownAfter) != nullptr);
    }
    // Asked by the row ID of the first folder, to show that it was renamed in place and not
    // replaced by new rows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT label FROM office_file_node WHERE row_id = %1").arg(letters)),
              "Old.v2-1")
        << "one folder, renamed three times";
    // A system folder is never renamed.
    makeList(folderID(QStringLiteral("$Templates$")));
    CORVAN_TRY_COMPARE(names().size(), 9);
    std::optional<bool> answer;
    OfficeFilesTableViewController::setLabel(QStringLiteral("Mine"), rowNamed(QStringLiteral("Patient")),
                                             *media, [&answer](bool done) { answer = done; });
    // Read without waiting: the refusal of a system folder comes before the call returns.
    EXPECT_EQ(answer, std::optional<bool>(false));
}

// Checks the model's flags and then one real edit with the keyboard, because the flag decides
// whether the view opens an editor at all.
TEST_F(OfficeFilesListTest, aNameIsEditedInItsCellWhereTheNodeMayBeRenamed)
{
    fileNode(top, QStringLiteral("notes.txt"));
    folderNode(top, QStringLiteral("Letters"));
    personNode(top, person(QStringLiteral("Kind"), QStringLiteral("Ida")));
    makeList(top);
    CORVAN_TRY_COMPARE(names().size(), 3);
    QAbstractItemModel *model = list->tableView()->model();
    // The index is made anew on each call, as places change when the list sorts itself after a
    // rename.
    const auto cell = [&](const QString &name) { return model->index(rowIndex(name), 0); };
    EXPECT_TRUE(model->flags(cell(QStringLiteral("notes.txt"))) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(cell(QStringLiteral("Letters"))) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(cell(QStringLiteral("Kind, Ida"))) & Qt::ItemIsEditable);

    // The edit key opens the cell on the name; the typed name keeps the
    // file's extension.
    list->selectItemsWithRowIDs({rowNamed(QStringLiteral("notes.txt"))->rowID().value_or(0)}, false);
    // The edit key works on the current index, not on the selection, so both are set to the same
    // row.
    list->tableView()->setCurrentIndex(cell(QStringLiteral("notes.txt")));
    list->tableView()->setFocus();
    QTest::keyClick(list->tableView(), Qt::Key_F2);
    // The editor is made by the view when the cell opens and takes the focus; that is how the test
    // gets hold of it.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "notes.txt");
    // Selecting everything makes the typed text replace the old name, extension included. The
    // rename then has to add ".txt" by itself.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("minutes"));
    QTest::keyClick(editor, Qt::Key_Return);
    // A file's rename stores its file again under the new name: a server
    // round trip of its own, slow on a loaded machine.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(rowNamed(QStringLiteral("minutes.txt")) != nullptr, 20000);

    // A system folder's cell takes no edit.
    makeList(folderID(QStringLiteral("$Templates$")));
    CORVAN_TRY_COMPARE(names().size(), 9);
    EXPECT_FALSE(list->tableView()->model()->flags(list->tableView()->model()->index(0, 0))
                 & Qt::ItemIsEditable);
}

TEST_F(OfficeFilesListTest, openingAPersonRowShowsTheChartAlsoOfAPersonWithoutAName)
{
    struct Charts : InstalledHost<OfficeFilesHost>
    {
        // Stands in for the program's chart window and keeps the IDs in the order in which charts
        // were asked for.
        void showPersonChart(const CorvanPerson &shown) override { charts << shown.rowID.value_or(0); }
        QList<qint64> charts;
    } host;
    const qint32 ida = person(QStringLiteral("Kind"), QStringLiteral("Ida"));
    // Both names are stored as NULL, so the row has no text to find the person by; the chart must
    // be opened through the row ID.
    const qint32 nameless = person(QString(), QString());
    personNode(top, ida);
    personNode(top, nameless);
    makeList(top);
    CORVAN_TRY_COMPARE(names().size(), 2);
    // The rows are found by the words shown, and "name not set" is unique here because the folder
    // holds one nameless node.
    for (const QString &shown : {QStringLiteral("Kind, Ida"), QStringLiteral("name not set")}) {
        SCOPED_TRACE(shown.toStdString());
        list->selectItemsWithRowIDs({rowNamed(shown)->rowID().value_or(0)}, false);
        list->openSelectedOfficeFileNode();
    }
    EXPECT_EQ(host.charts, QList<qint64>({ida, nameless}));
}

TEST_F(OfficeFilesListTest, theNamingSheetNamesANewFolderAndRenamesTheSelectedNode)
{
    fileNode(top, QStringLiteral("notes.txt"));
    makeList(top);
    CORVAN_TRY_COMPARE(names().size(), 1);
    // The sheet is one shared window, used for a new folder and for a rename alike. What an
    // earlier use left in it must not show in the next, hence the checks on its name and picture
    // after each opening.
    auto *sheet = KRWindowController::sharedInstance<FileNamingPanelController>();
    // Waits for the sheet, replaces the proposed text and clicks one of the two buttons. insert()
    // takes the place of the selected text, so nothing of the proposal is left. The sheet must be
    // hidden as soon as the click returns.
    const auto typeAndClose = [sheet](const QString &typed, bool accept) {
        CORVAN_TRY_VERIFY(sheet->window()->isVisible());
        sheet->fileNameTextField()->selectAll();
        sheet->fileNameTextField()->insert(typed);
        QTest::mouseClick(accept ? sheet->acceptButton() : sheet->cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(sheet->window()->isVisible());
    };

    // A new folder: proposed as "New Item" with a folder's picture, no
    // language; cancelled it adds nothing, accepted it is named as typed.
    list->showOfficeFileNodeInsertPanel(list->view());
    CORVAN_TRY_VERIFY(sheet->window()->isVisible());
    EXPECT_EQ(sheet->filename(), "New Item");
    // Compared with the panel's default picture, to show that the caller set one of its own for a
    // folder.
    EXPECT_NE(sheet->fileImage(), sheet->defaultFileImage());
    EXPECT_FALSE(sheet->languageButton()->isVisible());
    typeAndClose(QStringLiteral("Scans"), false);
    list->showOfficeFileNodeInsertPanel(list->view());
    // Blanks and a tab around the name are cut off, those inside it stay: " \tScans 2026 " is
    // stored as "Scans 2026".
    typeAndClose(QStringLiteral(" \tScans 2026 "), true);
    CORVAN_TRY_COMPARE(names(), QStringList({"notes.txt", "Scans 2026"}));
    // Type 1 is a folder, and the label is compared exactly, so a stored blank at either end would
    // give no row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT node_type FROM office_file_node WHERE parent_node_id = %1 AND "
                                    "label = 'Scans 2026'")
                         .arg(top)),
              "1");

    // A rename shows the name without its extension and the row's picture;
    // the extension comes back.
    list->selectItemsWithRowIDs({rowNamed(QStringLiteral("notes.txt"))->rowID().value_or(0)}, false);
    list->showOfficeFileNodeLabelEditPanel(list->view());
    CORVAN_TRY_VERIFY(sheet->window()->isVisible());
    EXPECT_EQ(sheet->filename(), "notes");
    // The picture comes from the selected row, unlike that of a new folder, which has no row yet.
    EXPECT_EQ(sheet->fileImage(), rowNamed(QStringLiteral("notes.txt"))->nodeImage());
    typeAndClose(QStringLiteral("minutes "), true);
    CORVAN_TRY_VERIFY(rowNamed(QStringLiteral("minutes.txt")) != nullptr);
}

// The first three cases delete nothing and each leaves two nodes; the fourth deletes the file.
// They must run in this order, since three of the four use "loose.docx".
TEST_F(OfficeFilesListTest, aDeleteNeedsTheRightAndSaysWhenItFails)
{
    // This folder holds a file, and so the attempt to delete it ends in an error, not in the loss
    // of the file inside.
    const qint32 letters = folderNode(top, QStringLiteral("Letters"));
    fileNode(letters, QStringLiteral("inside.docx"));
    fileNode(top, QStringLiteral("loose.docx"));
    makeList(top);
    CORVAN_TRY_COMPARE(names().size(), 2);
    // Supplies the user's rights; each case sets the right to delete before it tries.
    MediaTestHost host;
    const QString count =
        QStringLiteral("SELECT count(*) FROM office_file_node WHERE parent_node_id = %1").arg(top);

    const struct
    {
        const char *name;
        QString row;
        bool right;
        // One answer for each alert the case should raise, in order. The number of alerts is
        // checked against the length of this list, so it also states how often the user is asked.
        QList<int> answers;
        QString lastAlert;
        QString countAfter;
    } cases[] = {
        {"cancelled", "loose.docx", true, {1000}, "Delete Selection", "2"},
        {"without the right", "loose.docx", false, {1001, 1000}, "Invalid Permissions", "2"},
        {"a folder that holds files", "Letters", true, {1001, 1000}, "Execution Error", "2"},
        {"a file", "loose.docx", true, {1001}, "Delete Selection", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.granted.deleteOfficeFiles = c.right;
        CORVAN_TRY_VERIFY(rowNamed(c.row) != nullptr);
        // The selection is made anew for each case and by row ID, since a selection from the case
        // before may not have survived.
        list->selectItemsWithRowIDs({*rowNamed(c.row)->rowID()}, false);
        for (int answer : c.answers)
            alerts.answerNext(answer);
        const qsizetype before = alerts.alerts().size();
        list->deleteSelectedOfficeFileNodes();
        EXPECT_EQ(alerts.alerts().size() - before, c.answers.size());
        EXPECT_EQ(alerts.alerts().last().messageText, c.lastAlert);
        // The count is read at once: the deletion and its alerts are finished when the method
        // returns.
        EXPECT_EQ(scalar(count), c.countAfter);
    }

    // A built-in folder, alone or among others, is not offered for deletion:
    // the key beeps, nothing is asked, nothing is deleted.
    host.granted.deleteOfficeFiles = true;
    // From here on the right is granted, so a refusal can come only from the built-in folder in
    // the selection.
    const qint32 templates = folderID(QStringLiteral("$Templates$"));
    const qint32 invoices = folderID(QStringLiteral("$Invoice_Templates$"));
    ASSERT_GT(templates, 0);
    fileNode(templates, QStringLiteral("own.docx"));
    list->setCurrentParentNode(node(templates));
    // Waits for the file and for the built-in folders beside it, because the selection below needs
    // a row of each kind.
    CORVAN_TRY_VERIFY(rowNamed(QStringLiteral("own.docx")) != nullptr
                      && list->controllerArrangedObjects().size() > 1);
    list->selectItemsWithRowIDs({*rowNamed(QStringLiteral("own.docx"))->rowID()}, false);
    EXPECT_TRUE(list->canDeleteSelectedNodes());
    list->selectItemsWithRowIDs({*rowNamed(QStringLiteral("own.docx"))->rowID(), invoices}, false);
    // Makes sure that both rows are selected. Without this a folder missing from the list would
    // leave one file selected, and the next check would test something else.
    ASSERT_EQ(list->selectedOfficeFileNodes().size(), 2);
    EXPECT_FALSE(list->canDeleteSelectedNodes());
    const qsizetype alertsBefore = alerts.alerts().size();
    const int beepsBefore = beeper.beeps();
    list->deleteSelectedOfficeFileNodes();
    EXPECT_EQ(alerts.alerts().size(), alertsBefore);
    // Exactly one more beep, counted from the value taken before, and no more alerts than before:
    // the refusal is heard and not asked about.
    EXPECT_EQ(beeper.beeps(), beepsBefore + 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM office_file_node WHERE row_id = %1").arg(invoices)),
              QStringLiteral("1"));
    // Takes the test's own file out again, so the built-in folder is left as it was found.
    exec(
        QStringLiteral("DELETE FROM office_file_node WHERE row_id = %1").arg(*rowNamed("own.docx")->rowID()));
}

// Works through one tree, Office with Letters in it and Inner in that, plus one loose file. Each
// successful drop changes where the file is, and the later checks build on it: first Office, then
// Letters, then Inner.
TEST_F(OfficeFilesListTest, dragsCarryNodesAndPersonsAndDropsKeepTheTreeWhole)
{
    MediaTestHost host;
    const qint32 letters = folderNode(top, QStringLiteral("Letters"));
    const qint32 inner = folderNode(letters, QStringLiteral("Inner"));
    const qint32 loose = fileNode(top, QStringLiteral("loose.docx"));
    const qint32 ida = person(QStringLiteral("Kind"), QStringLiteral("Ida"));
    personNode(top, ida);
    makeList(top);
    CORVAN_TRY_COMPARE(names().size(), 3);

    // A drag carries every node, and the persons among them.
    const std::unique_ptr<QMimeData> drag =
        dragOf({QStringLiteral("Kind, Ida"), QStringLiteral("loose.docx")});
    ASSERT_TRUE(drag);
    // The nodes travel as an archive in a format of their own. Unpacking it here shows what a
    // receiving list would get.
    const auto nodes = CorvanOfficeFileNode::unarchiveArray(
        drag->data(OfficeFilesTableViewController::OfficeFileNodeArchivedArrayPboardType));
    ASSERT_TRUE(nodes);
    EXPECT_EQ(nodes->size(), 2);
    const auto persons = CorvanPerson::unarchiveArray(
        drag->data(OfficeFilesTableViewController::PersonArchivedArrayPboardType));
    // Two rows were dragged and one of them is a person, so the second archive holds one entry.
    ASSERT_TRUE(persons && persons->size() == 1);
    EXPECT_EQ(persons->first().rowID, ida);
    // With dragging turned off there is no drag data at all, not an empty set of it.
    list->setAllowsDragging(false);
    EXPECT_EQ(dragOf({QStringLiteral("loose.docx")}), nullptr);
    list->setAllowsDragging(true);

    // The list's own rows go into a folder row only.
    const int lettersRow = rowIndex(QStringLiteral("Letters"));
    // Both places are read before the drop, while the file is still listed.
    const int looseRow = rowIndex(QStringLiteral("loose.docx"));
    // Made by the same list that is then asked to take it; this is what limits the drop to a
    // folder row. A drop between the rows would put the file where it already is.
    const std::unique_ptr<QMimeData> own = dragOf({QStringLiteral("loose.docx")});
    EXPECT_FALSE(list->canDropData(own.get(), looseRow, true)) << "onto a file";
    EXPECT_FALSE(list->canDropData(own.get(), -1, false)) << "between rows of its own list";
    EXPECT_TRUE(list->canDropData(own.get(), lettersRow, true));
    // The move is stored when the call returns, so the new parent can be read without waiting.
    EXPECT_TRUE(list->dropData(own.get(), lettersRow, true));
    EXPECT_EQ(parentOf(loose), QString::number(letters));
    EXPECT_EQ(list->selectedRowIDs(), QList<qint64>({letters})) << "the folder dropped on is chosen";

    // Another list (here: the inner folder's) moves nodes in; a folder into
    // its own subfolder, and a system folder, move nothing.
    const auto archive = [](const QList<CorvanOfficeFileNode> &moved) {
        // Builds the data another list would send, so that nodes not shown in the present list can
        // be dropped on it.
        auto data = std::make_unique<QMimeData>();
        data->setData(OfficeFilesTableViewController::OfficeFileNodeArchivedArrayPboardType,
                      CorvanOfficeFileNode::archiveArray(moved));
        return data;
    };
    // From here the list shows Inner. Row -1 in the drops below means no certain row, so what is
    // dropped goes into the folder shown.
    makeList(inner);
    // Inner lies inside Letters. Moving Letters into it would make a ring cut off from the root,
    // so the drop is refused and Letters keeps its parent.
    EXPECT_FALSE(list->dropData(archive({node(letters)}).get(), -1, false));
    EXPECT_EQ(parentOf(letters), QString::number(top));
    // The file alone could be moved, but the system folder beside it cannot. The drop is refused
    // as a whole: the file is still in Letters and not moved by half a drop.
    EXPECT_FALSE(list->dropData(archive({node(loose), node(folderID(QStringLiteral("$Templates$")))}).get(),
                                -1, false));
    EXPECT_EQ(parentOf(loose), QString::number(letters));
    EXPECT_TRUE(list->dropData(archive({node(loose)}).get(), -1, false));
    EXPECT_EQ(parentOf(loose), QString::number(inner));
    // Persons dropped are linked, as often as they are dropped.
    auto people = std::make_unique<QMimeData>();
    people->setData(OfficeFilesTableViewController::PersonArchivedArrayPboardType,
                    CorvanPerson::archiveArray(*persons));
    EXPECT_TRUE(list->dropData(people.get(), -1, false));
    EXPECT_TRUE(list->dropData(people.get(), -1, false));
    // Two drops of the same person give two nodes in the folder: persons are linked, and an
    // earlier link does not stand in the way.
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT count(*) FROM office_file_node WHERE parent_node_id = %1 AND person_id = %2")
                         .arg(inner)
                         .arg(ida)),
              "2");
    // Data that is no archive is refused.
    QMimeData junk;
    // The format's name is right and the bytes are not, so the list has to look into the data
    // before it accepts the drop.
    junk.setData(OfficeFilesTableViewController::OfficeFileNodeArchivedArrayPboardType,
                 QByteArrayLiteral("junk"));
    EXPECT_FALSE(list->canDropData(&junk, -1, false));
}

TEST_F(OfficeFilesListTest, dragsOutWriteFilesPrivatelyAndDroppedFilesAreImportedWithoutFollowingLinks)
{
    MediaTestHost host;
    const qint32 letters = folderNode(top, QStringLiteral("Letters"));
    // Given a content of its own, which is then looked for in the file the drag writes.
    fileNode(top, QStringLiteral("loose.docx"), QString(), QString(), QByteArrayLiteral("loose text"));
    personNode(top, person(QStringLiteral("Kind"), QStringLiteral("Ida")));
    personNode(top, person(QStringLiteral("Berg"), QStringLiteral("Ola")));
    makeList(top);
    CORVAN_TRY_COMPARE(names().size(), 4);

    // Out: the file and one card of both persons, written at once into the
    // private drag folder (only the user can enter it), gone when the drag
    // ends.
    const std::unique_ptr<QMimeData> drag =
        dragOf({QStringLiteral("Kind, Ida"), QStringLiteral("Berg, Ola"), QStringLiteral("loose.docx")});
    ASSERT_TRUE(drag);
    QStringList written;
    for (const QUrl &url : drag->urls())
        written << url.toLocalFile();
    // Three rows make two files, because both persons share one card file.
    ASSERT_EQ(written.size(), 2) << written.join(QLatin1Char(' ')).toStdString();
    const QString folder = KRDragFiles::shared().folderPath();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());
    QString card;
    QString document;
    for (const QString &path : std::as_const(written)) {
        // The slash belongs to the check: without it a neighbour folder whose name merely begins
        // the same way would pass.
        EXPECT_TRUE(path.startsWith(folder + QLatin1Char('/'))) << path.toStdString();
        // Sorts the two files by their ending, ".vcf" into card and the other into document, so
        // the order of the links does not matter.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        (path.endsWith(QLatin1String(".vcf")) ? card : document) = QString::fromUtf8(file.readAll());
    }
    EXPECT_EQ(document, "loose text");
    // Two cards in the one file, one for each person dragged.
    EXPECT_EQ(card.count(QStringLiteral("BEGIN:VCARD")), 2) << qPrintable(card);
    EXPECT_TRUE(drag->hasFormat(QStringLiteral("text/vcard")));
    // Emitted by hand, since no real drag runs here. This is the signal on which the written files
    // are removed.
    emit list->tableView()->dragDidEnd();
    for (const QString &path : std::as_const(written))
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    // A folder alone offers no files.
    EXPECT_FALSE(dragOf({QStringLiteral("Letters")})->hasUrls());

    // In: a file and a folder dropped on the folder row; the folder's own
    // files come in, not its hidden files, its subfolders, nor a link out
    // of it.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    // Writes a file below the outside folder and gives back its full path. Folders in the name
    // must exist already, which is why the subfolders are made first.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(outside.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    ASSERT_TRUE(QDir(outside.path()).mkpath(QStringLiteral("scans/deeper")));
    const QString single = write(QStringLiteral("single.txt"), "one");
    write(QStringLiteral("scans/page.txt"), "two");
    write(QStringLiteral("scans/.hidden"), "no");
    write(QStringLiteral("scans/deeper/below.txt"), "no");
    const QString secret = write(QStringLiteral("secret.txt"), "private");
    // The link lies in the dropped folder and points to a file beside it. Were it followed, the
    // content "private" would turn up among the imported files.
    ASSERT_TRUE(QFile::link(secret, outside.filePath(QStringLiteral("scans/link.txt"))));

    // A mixed drop: a file, a folder and a web address. The address is passed over and does not
    // spoil the drop of the other two.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(single),
                   QUrl::fromLocalFile(outside.filePath(QStringLiteral("scans"))),
                   QUrl(QStringLiteral("https://example.org/remote.txt"))});
    const int lettersRow = rowIndex(QStringLiteral("Letters"));
    EXPECT_FALSE(list->canDropData(&files, rowIndex(QStringLiteral("loose.docx")), true)) << "onto a file";
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/remote.txt"))});
    // The same address by itself leaves nothing to import, so that drop is refused.
    EXPECT_FALSE(list->canDropData(&remote, lettersRow, true)) << "no local file";
    ASSERT_TRUE(list->canDropData(&files, lettersRow, true));
    EXPECT_TRUE(list->dropData(&files, lettersRow, true));
    // Joins name and content of each imported file into one sorted text. Comparing it once shows
    // which files came, that their content is right, and that nothing else came with them.
    const QString imported =
        QStringLiteral(
            "SELECT string_agg(b.file_name || '=' || convert_from(fslo_read(b.row_id, 0, "
            "fslo_size(b.row_id)), 'UTF8'), "
            "' ' ORDER BY b.file_name) FROM office_file_node n JOIN metablob m ON m.row_id = "
            "n.metablob_id JOIN blob b ON b.row_id = m.file_data_blob_id WHERE n.parent_node_id = %1")
            .arg(letters);
    // Waited for, as the import goes on after the drop has returned. "two" comes from the folder,
    // "one" from the single file.
    CORVAN_TRY_COMPARE(scalar(imported), "page.txt=two single.txt=one");
    EXPECT_EQ(list->selectedRowIDs(), QList<qint64>({letters})) << "the folder dropped on is chosen";
}

// Sends real drag events to the table's viewport instead of calling dropData, so the way from the
// widget's events to the import is covered as well.
TEST_F(OfficeFilesListTest, aTemplateDroppedFromTheDesktopOnTheShownListIsImported)
{
    // The office's own invoice template, dropped on the table as the desktop
    // drops it: onto the template folder's row, then into the folder shown.
    QTemporaryDir desktop;
    ASSERT_TRUE(desktop.isValid());
    // The content only has to exist; what is checked is the name of the imported file.
    const auto write = [&](const QString &name) {
        QFile file(desktop.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK template");
        return file.fileName();
    };
    const qint32 invoices = folderID(QStringLiteral("$Invoice_Templates$"));
    makeList(folderID(QStringLiteral("$Templates$")));
    CORVAN_TRY_VERIFY(rowIndex(QStringLiteral("Invoice")) >= 0);
    KRTableView *table = list->tableView();
    QWidget *viewport = table->viewport();
    // Sends enter, move and drop in the order Qt does. A move that is not accepted ends it with
    // false, because a desktop would then deliver no drop either. The result is the drop's own
    // accepted state.
    const auto dropAt = [viewport](const QString &path, const QPoint &at) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    };
    // The names of a folder's files in one sorted text, read from the database and so independent
    // of which folder the list shows.
    const auto filesIn = [this](qint32 folder) {
        return scalar(
            QStringLiteral("SELECT string_agg(b.file_name, ' ' ORDER BY b.file_name) FROM "
                           "office_file_node n JOIN metablob m ON m.row_id = n.metablob_id JOIN blob b "
                           "ON b.row_id = m.file_data_blob_id WHERE n.parent_node_id = %1")
                .arg(folder));
    };
    // The desktop delivers a drop only to a widget that takes drops.
    EXPECT_TRUE(viewport->acceptDrops());
    // visualRect answers in the viewport's coordinates, the same ones the drag events use, so its
    // centre can be used as it is.
    const QRect invoiceRow = table->visualRect(table->model()->index(rowIndex(QStringLiteral("Invoice")), 0));
    EXPECT_TRUE(dropAt(write(QStringLiteral("Our Invoice.docx")), invoiceRow.center()));
    CORVAN_TRY_COMPARE(filesIn(invoices), QStringLiteral("Our Invoice.docx"));

    list->setCurrentParentNode(node(invoices));
    CORVAN_TRY_VERIFY(rowIndex(QStringLiteral("Our Invoice.docx")) >= 0);
    // A point near the lower edge, below the single row: no row is hit, and the file goes into the
    // folder shown.
    EXPECT_TRUE(dropAt(write(QStringLiteral("Second Invoice.docx")), QPoint(10, viewport->height() - 4)));
    CORVAN_TRY_COMPARE(filesIn(invoices), QStringLiteral("Our Invoice.docx Second Invoice.docx"));
    // Empties the built-in folder again, so that what was dropped here is not found in it later.
    exec(QStringLiteral("DELETE FROM office_file_node WHERE parent_node_id = %1").arg(invoices));
}

TEST_F(OfficeFilesListTest, aDragOverAFolderRowChoosesItAndOverAFileChoosesNothing)
{
    folderNode(top, QStringLiteral("Letters"));
    fileNode(top, QStringLiteral("Budget.xlsx"));
    makeList(top);
    CORVAN_TRY_COMPARE(names().size(), 2);
    KRTableView *table = list->tableView();
    QMimeData data;
    // The path does not have to name a real file: the drag hovers and leaves, and nothing is
    // dropped or read.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/anything.docx"))});
    // Enters, moves and leaves over the middle of one row. Leaving ends this drag, so the next
    // call begins a new one.
    const auto hover = [&](const QString &name) {
        const QRect row = table->visualRect(table->model()->index(rowIndex(name), 0));
        QDragEnterEvent enter(row.center(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(table->viewport(), &enter);
        QDragMoveEvent move(row.center(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(table->viewport(), &move);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(table->viewport(), &leave);
    };
    // An empty text stands for no single selected row.
    const auto chosen = [this] {
        const auto row = list->onlySelectedRow();
        return row ? row->nodeLabel() : QString();
    };
    // The file comes first, while nothing is selected yet. In the other order the folder's
    // selection could still be standing and hide what hovering over the file does.
    hover(QStringLiteral("Budget.xlsx"));
    EXPECT_EQ(chosen(), QString()) << "a file takes no drop";
    hover(QStringLiteral("Letters"));
    // The folder is still chosen after the drag has left it.
    EXPECT_EQ(chosen(), "Letters");
}

TEST_F(OfficeFilesListTest, anExportWritesTheSelectedFilesIntoTheChosenFolder)
{
    // Takes the place of the folder dialog: it counts how often it is asked, checks that folders
    // and not files are offered, and gives back what the test put into chosen. An empty list is a
    // cancelled dialog.
    struct Destination : InstalledHost<OpenPanelPresenter>
    {
        QStringList runModal(const Request &request, QWidget *) override
        {
            ++asked;
            EXPECT_TRUE(request.canChooseDirectories && !request.canChooseFiles);
            return chosen;
        }
        QStringList chosen;
        int asked = 0;
    } destination;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const qint32 letters = folderNode(top, QStringLiteral("Letters"));
    const qint32 report = fileNode(top, QStringLiteral("report.docx"), QString(), QString(), "report");
    const qint32 memo = fileNode(top, QStringLiteral("memo.txt"), QString(), QString(), "memo");
    const qint32 ida = personNode(top, person(QStringLiteral("Kind"), QStringLiteral("Ida")));
    makeList(top);
    CORVAN_TRY_COMPARE(names().size(), 4);

    // The file names in the target folder, sorted here so that the order of the directory does not
    // matter.
    const auto written = [&] {
        QStringList files = QDir(folder.path()).entryList(QDir::Files);
        files.sort();
        return files;
    };
    // Nothing chosen asks nothing; a cancelled folder writes nothing.
    list->exportSelectedOfficeFileNodes();
    // With no row selected the export stops before the dialog.
    EXPECT_EQ(destination.asked, 0);
    // All four kinds of rows at once: two files that have something to write, and a folder and a
    // person that have not.
    list->selectItemsWithRowIDs({letters, report, memo, ida}, false);
    list->exportSelectedOfficeFileNodes();
    EXPECT_EQ(destination.asked, 1);
    EXPECT_EQ(written(), QStringList());
    // The files' originals; the folder and the person have none.
    destination.chosen = {folder.path()};
    list->exportSelectedOfficeFileNodes();
    // Read without waiting, since the files are written when the export returns. The folder and
    // the person are left out without holding up the two files.
    EXPECT_EQ(written(), QStringList({"memo.txt", "report.docx"}));
    QFile memoFile(QDir(folder.path()).filePath(QStringLiteral("memo.txt")));
    ASSERT_TRUE(memoFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(memoFile.readAll(), "memo");
}

TEST_F(OfficeFilesListTest, aPersonChangedElsewhereReachesItsRowFromTheListsOwnQuery)
{
    const qint32 ida = person(QStringLiteral("Kind"), QStringLiteral("Ida"));
    personNode(top, ida);
    exec(QStringLiteral(
             "INSERT INTO person_address (person_id, street, city) VALUES (%1, '1 Main St', 'Ottawa')")
             .arg(ida));
    exec(QStringLiteral("INSERT INTO person_phone (person_id, number) VALUES (%1, '555-0100')").arg(ida));
    makeList(top);
    // Address and phone are checked right after the name appears, so they must come with the row
    // and not through a later query.
    CORVAN_TRY_COMPARE(names(), QStringList({"Kind, Ida"}));
    const auto row = rowNamed(QStringLiteral("Kind, Ida"));
    EXPECT_EQ(row->personAddress(), QStringLiteral("1 Main St, Ottawa"));
    EXPECT_EQ(row->personPhone(), QStringLiteral("555-0100"));
    // The person's row is changed and the node's is not, so the list has to watch the persons
    // behind its nodes as well.
    exec(QStringLiteral("UPDATE person SET name_last = 'Kinder' WHERE row_id = %1").arg(ida));
    CORVAN_TRY_COMPARE(names(), QStringList({"Kinder, Ida"}));
}

// One long walk through the browser in which each step starts from the columns the step before
// left open. viewControllers() holds the columns after the root, so its index 0 is the content of
// the folder chosen in the root.
TEST_F(OfficeFilesListTest, theBrowserOpensAColumnPerChosenFolderAndShowsFilesInItsDetail)
{
    const qint32 letters = folderNode(top, QStringLiteral("Letters"));
    const qint32 recalls = folderNode(letters, QStringLiteral("Recalls"));
    fileNode(recalls, QStringLiteral("Recall.docx"));
    fileNode(top, QStringLiteral("Budget.xlsx"));
    const qint32 ida = person(QStringLiteral("Kind"), QStringLiteral("Ida"));
    personNode(letters, ida);
    exec(QStringLiteral("INSERT INTO person_phone (person_id, number) VALUES (%1, '555-0100')").arg(ida));

    makeBrowser(900, 420);
    // The root column is always there and is reached separately; it lists the two top folders,
    // "Corvan" and "Office".
    OfficeFilesTableViewController *root = browser->rootController();
    CORVAN_TRY_VERIFY(root->controllerArrangedObjects().size() == 2);
    // Before any choice a folder can be made in the files root.
    CORVAN_TRY_VERIFY(browser->newFolderButton()->isEnabled());
    // Selects a row by its name. A name not listed selects nothing, so the column's rows have to
    // be waited for beforehand.
    const auto choose = [](OfficeFilesTableViewController *column, const QString &name) {
        for (const std::shared_ptr<KRDataObject> &row : column->controllerArrangedObjects())
            if (OfficeFilesTableViewController::cast(row)->nodeLabel() == name)
                column->selectItemsWithRowIDs({*row->rowID()}, false);
    };
    // One text for each column after the root, its rows joined by "+". "Kind, Ida+Recalls" is a
    // column with a person and a folder, and comparing the list checks number, order and content
    // of the columns together.
    const auto columnNames = [this] {
        QStringList shown;
        for (OfficeFilesTableViewController *column : browser->viewControllers()) {
            QStringList rows;
            for (const std::shared_ptr<KRDataObject> &row : column->controllerArrangedObjects())
                rows << OfficeFilesTableViewController::cast(row)->nodeLabel();
            shown << rows.join(QLatin1Char('+'));
        }
        return shown;
    };

    // Columns: the root's folder opens one, its subfolder another.
    choose(root, QStringLiteral("Corvan"));
    CORVAN_TRY_COMPARE(columnNames(), QStringList({"Templates"}));
    // A built-in folder is neither deleted nor exported.
    EXPECT_FALSE(browser->deleteButton()->isEnabled());
    EXPECT_FALSE(browser->exportButton()->isEnabled());
    choose(root, QStringLiteral("Office"));
    CORVAN_TRY_COMPARE(columnNames(), QStringList({"Budget.xlsx+Letters"}));
    // A folder of the office's own is deleted, and exports nothing.
    choose(browser->viewControllers().at(0), QStringLiteral("Letters"));
    // The button becomes enabled once the selection has been taken up; the export button is then
    // read in the same state.
    CORVAN_TRY_VERIFY(browser->deleteButton()->isEnabled());
    EXPECT_FALSE(browser->exportButton()->isEnabled());
    // A file is exported.
    choose(browser->viewControllers().at(0), QStringLiteral("Budget.xlsx"));
    CORVAN_TRY_VERIFY(browser->exportButton()->isEnabled());
    EXPECT_TRUE(browser->deleteButton()->isEnabled());
    choose(browser->viewControllers().at(0), QStringLiteral("Letters"));
    CORVAN_TRY_COMPARE(columnNames(), QStringList({"Budget.xlsx+Letters", "Kind, Ida+Recalls"}));
    choose(browser->viewControllers().at(1), QStringLiteral("Recalls"));
    CORVAN_TRY_COMPARE(columnNames(),
                       QStringList({"Budget.xlsx+Letters", "Kind, Ida+Recalls", "Recall.docx"}));
    // A click on the folder already chosen closes the columns after the
    // next one and leaves nothing chosen in it.
    emit browser->viewControllers().at(0)->controllerTableViewSingleClicked(browser->viewControllers().at(0));
    // The click was on "Letters", so its own content stays open as the second column and the one
    // for "Recalls" goes.
    CORVAN_TRY_COMPARE(columnNames(), QStringList({"Budget.xlsx+Letters", "Kind, Ida+Recalls"}));
    EXPECT_FALSE(browser->viewControllers().at(1)->hasSelectedRows());
    choose(browser->viewControllers().at(1), QStringLiteral("Recalls"));
    CORVAN_TRY_COMPARE(columnNames(),
                       QStringList({"Budget.xlsx+Letters", "Kind, Ida+Recalls", "Recall.docx"}));
    choose(browser->viewControllers().at(2), QStringLiteral("Recall.docx"));
    CORVAN_TRY_VERIFY(browser->currentLeafRow() != nullptr);
    // Four columns and the detail are wider than the window: the strip is
    // the columns with their dividers and 200 more (or what the detail's
    // buttons need), and the scroll brings
    // the detail's right edge to the window's.
    QScrollBar *sideways = browser->scrollView()->horizontalScrollBar();
    const QSplitter *split = browser->splitView();
    // Adds up the widgets but the last, each with its divider: the last one in the splitter is the
    // detail view.
    int columnsWidth = 0;
    for (int i = 0; i + 1 < split->count(); ++i)
        columnsWidth += split->widget(i)->width() + split->handleWidth();
    // The root, three opened columns and the detail view.
    EXPECT_EQ(split->count(), 5);
    EXPECT_EQ(split->minimumWidth(), columnsWidth + std::max(200, browser->detailView()->minimumWidth()));
    EXPECT_GT(split->minimumWidth(), browser->scrollView()->viewport()->width());
    EXPECT_GT(sideways->value(), 0);
    // QRect::right() is one less than the edge, hence the + 1. If the detail ended at 1080 in the
    // strip and the strip were scrolled by 180, its edge would lie at 900 in the window.
    EXPECT_EQ(browser->detailView()->geometry().right() + 1 - sideways->value(),
              browser->scrollView()->viewport()->width())
        << "the detail ends at the window's edge";
    // The labels are collected once and asked again and again later, as the detail view changes
    // their texts for the file and then for the person.
    const QList<QLabel *> detail = browser->detailView()->findChildren<QLabel *>();
    // The detail reads its node through a query of its own: it follows.
    const auto detailShows = [&detail](const QString &text) {
        // The values share one label with line breaks, so a text counts when it is a whole label
        // or one whole line of it.
        return std::any_of(detail.begin(), detail.end(), [&text](QLabel *label) {
            return label->text() == text || label->text().split(QLatin1Char('\n')).contains(text);
        });
    };
    CORVAN_TRY_VERIFY(detailShows(QStringLiteral("Recall.docx")));
    Screenshots::saveLightAndDark(browser->view(), QStringLiteral("office_files_browser_file"));

    // A person in an earlier column closes the columns after it.
    choose(browser->viewControllers().at(1), QStringLiteral("Kind, Ida"));
    // Choosing the person takes away the column that belonged to "Recalls", since a person has no
    // content to list.
    CORVAN_TRY_COMPARE(columnNames(), QStringList({"Budget.xlsx+Letters", "Kind, Ida+Recalls"}));
    CORVAN_TRY_VERIFY(detailShows(QStringLiteral("Kind, Ida")));
    // The first phone, after its type.
    CORVAN_TRY_VERIFY(std::any_of(detail.begin(), detail.end(), [](QLabel *label) {
        return label->text().endsWith(QStringLiteral(": 555-0100"));
    }));
    Screenshots::saveLightAndDark(browser->view(), QStringLiteral("office_files_browser_person"));
    // Another folder in the root leaves one column, on that folder.
    choose(root, QStringLiteral("Corvan"));
    CORVAN_TRY_COMPARE(columnNames(), QStringList({"Templates"}));
    EXPECT_FALSE(browser->viewControllers().first()->hasSelectedRows());
    // Without the deeper columns there is nothing to scroll, and the strip is stretched to the
    // window instead of keeping its least width.
    EXPECT_EQ(sideways->maximum(), 0) << "two columns and the detail fit the window";
    EXPECT_EQ(split->minimumWidth(), browser->scrollView()->viewport()->width()) << "as wide as the window";
    Screenshots::saveLightAndDark(browser->view(), QStringLiteral("office_files_browser_folder"));
    // Nothing chosen in the root: no column after it.
    root->selectItemsWithRowIDs({}, false);
    // The columns go with the selection they came from; the root itself stays.
    CORVAN_TRY_VERIFY(browser->viewControllers().isEmpty());

    // A template folder's "Edit Template File" opens the columns down to it.
    ASSERT_TRUE(browser->showOfficeFileNode(node(folderID(QStringLiteral("$Invoice_Templates$")))));
    // Counted at once: the columns are opened before the call returns. They list the content of
    // "Corvan", of the template folder and of the invoice folder.
    EXPECT_EQ(browser->viewControllers().size(), 3);
    // The node keeps its stored label here, while the row shows it in words.
    EXPECT_EQ(browser->viewControllers().at(1)->selectedOfficeFileNode()->label, "$Invoice_Templates$");
    EXPECT_TRUE(browser->viewControllers().at(2)->controllerArrangedObjects().isEmpty());
    // And to a file: its folder's column chooses it, the detail shows it.
    ASSERT_TRUE(browser->showOfficeFileNode(node(recalls)));
    ASSERT_EQ(browser->viewControllers().size(), 3);
    // The folder was opened with nothing chosen in its own column, so the file is selected here as
    // a user would do next.
    browser->viewControllers().at(2)->selectFirstRow();
    CORVAN_TRY_VERIFY(browser->currentLeafRow() && browser->currentLeafRow()->nodeLabel() == "Recall.docx");
    EXPECT_FALSE(browser->showOfficeFileNode(CorvanOfficeFileNode())) << "no node";
}

// Right and Left act on the column that gets the key, and each check follows the key press
// directly, since the selection moves at once. Rows still have to be waited for, as Right can
// choose a first row only when one has arrived.
TEST_F(OfficeFilesListTest, theArrowKeysMoveBetweenTheBrowsersColumns)
{
    const qint32 letters = folderNode(top, QStringLiteral("Letters"));
    fileNode(letters, QStringLiteral("Recall.docx"));
    fileNode(top, QStringLiteral("Budget.xlsx"));
    makeBrowser(900, 420);
    OfficeFilesTableViewController *root = browser->rootController();
    CORVAN_TRY_VERIFY(root->controllerArrangedObjects().size() == 2);
    // Asked for anew each time, because columns are closed and opened during the test and an old
    // pointer could belong to one that is gone.
    const auto column = [this](int index) { return browser->viewControllers().at(index); };
    const auto choose = [](OfficeFilesTableViewController *list, const QString &name) {
        for (const std::shared_ptr<KRDataObject> &row : list->controllerArrangedObjects())
            if (OfficeFilesTableViewController::cast(row)->nodeLabel() == name)
                list->selectItemsWithRowIDs({*row->rowID()}, false);
    };
    // Keys go to the table inside the column, as they would with the focus there.
    const auto press = [](OfficeFilesTableViewController *list, Qt::Key key) {
        QTest::keyClick(list->tableView(), key);
    };
    // What the detail view is showing, or an empty text when no row is chosen for it.
    const auto shownLeaf = [this] {
        const auto row = browser->currentLeafRow();
        return row ? row->nodeLabel() : QString();
    };

    choose(root, QStringLiteral("Office"));
    CORVAN_TRY_COMPARE(browser->viewControllers().size(), qsizetype(1));
    CORVAN_TRY_COMPARE(column(0)->controllerArrangedObjects().size(), qsizetype(2));
    // Right into a column without a choice: its first row, shown.
    press(root, Qt::Key_Right);
    EXPECT_EQ(shownLeaf(), "Budget.xlsx");
    // "Budget.xlsx" is a file and stands first, so choosing it opens no further column.
    EXPECT_EQ(browser->viewControllers().size(), 1);
    press(column(0), Qt::Key_Right);
    EXPECT_EQ(browser->viewControllers().size(), 1) << "the last column has none after it";

    // Choosing the folder opens the second column, which the next press of Right can move into.
    choose(column(0), QStringLiteral("Letters"));
    CORVAN_TRY_COMPARE(browser->viewControllers().size(), qsizetype(2));
    CORVAN_TRY_COMPARE(column(1)->controllerArrangedObjects().size(), qsizetype(1));
    press(column(0), Qt::Key_Right);
    EXPECT_EQ(shownLeaf(), "Recall.docx");

    // Left lets the column's choice go and goes back to the one before.
    press(column(1), Qt::Key_Left);
    EXPECT_FALSE(column(1)->hasSelectedRows());
    EXPECT_EQ(shownLeaf(), QString());
    // Leaving the second column clears its choice but does not close it, for "Letters" is still
    // chosen in the first.
    EXPECT_EQ(browser->viewControllers().size(), 2);
    EXPECT_EQ(column(0)->selectedOfficeFileNode()->label, "Letters");
    press(column(0), Qt::Key_Left);
    // Now the first column gives up "Letters", and the column that showed its content goes with
    // it.
    ASSERT_EQ(browser->viewControllers().size(), 1);
    EXPECT_FALSE(column(0)->hasSelectedRows());
    EXPECT_EQ(root->selectedOfficeFileNode()->label, "Office");
    press(root, Qt::Key_Left);
    EXPECT_EQ(browser->viewControllers().size(), 1) << "nothing before the root";
}

// Needs room to move in both directions: three nested folders make the strip wider than the 520 of
// the window, and 40 files make the first column longer than its height.
TEST_F(OfficeFilesListTest, aSidewaysSwipeOverAColumnScrollsTheBrowserAndAnUprightOneTheColumn)
{
    qint32 folder = top;
    for (const char *name : {"One", "Two", "Three"})
        folder = folderNode(folder, QString::fromLatin1(name));
    for (int i = 0; i < 40; ++i)
        fileNode(top, QStringLiteral("File %1.txt").arg(i));
    makeBrowser(520, 300);
    ASSERT_TRUE(browser->showOfficeFileNode(node(folder)));
    OfficeFilesTableViewController *office = browser->viewControllers().at(0);
    // 40 files and the folder "One".
    CORVAN_TRY_COMPARE(office->controllerArrangedObjects().size(), qsizetype(41));
    QScrollBar *sideways = browser->scrollView()->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    // Both bars start at 0, so a value above 0 can only come from the swipe sent to it.
    sideways->setValue(0);
    QWidget *rows = office->tableView()->viewport();
    QScrollBar *upright = office->tableView()->verticalScrollBar();
    ASSERT_GT(upright->maximum(), 0);
    upright->setValue(0);
    // Sends the wheel event to the column's rows in both cases; just the direction differs. The
    // negative step moves a scroll bar forward, down or to the right.
    const auto swipe = [rows](QPoint delta) {
        const QPointF at(rows->width() / 2.0, rows->height() / 2.0);
        QWheelEvent wheel(at, rows->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(rows, &wheel);
    };
    swipe(QPoint(0, -120));
    EXPECT_GT(upright->value(), 0) << "an upright swipe scrolls the column";
    EXPECT_EQ(sideways->value(), 0);
    swipe(QPoint(-120, 0));
    // The event was sent to the column and not to the browser, so the column must let a sideways
    // turn pass to the strip around it.
    EXPECT_GT(sideways->value(), 0) << "a sideways swipe reaches the browser";
}

// The strip scrolls so that the column worked in ends at the visible right
// edge, also when that column was in view already further left: scrolled to
// the far right, another folder chosen in a column brings the column that
// lists it to the edge, gliding there.
TEST_F(OfficeFilesListTest, theColumnWorkedInEndsAtTheVisibleRightEdge)
{
    qint32 folder = top;
    qint32 first = 0;
    for (const char *name : {"One", "Two", "Three"}) {
        folder = folderNode(folder, QString::fromLatin1(name));
        // Keeps the first ID made, that of "One"; the loop itself ends with folder at "Three".
        first = first ? first : folder;
    }
    folderNode(first, QStringLiteral("Alt"));
    makeBrowser(520, 300);
    ASSERT_TRUE(browser->showOfficeFileNode(node(folder)));
    // Index 0 is the content of "Office", so index 1 is that of "One": its rows are "Two" and
    // "Alt".
    OfficeFilesTableViewController *inOne = browser->viewControllers().at(1);
    CORVAN_TRY_COMPARE(inOne->controllerArrangedObjects().size(), qsizetype(2));
    QScrollBar *sideways = browser->scrollView()->horizontalScrollBar();
    const int visible = browser->scrollView()->viewport()->width();
    CORVAN_TRY_VERIFY(sideways->maximum() > 0);
    // Starts at the far right. Choosing "Alt" closes the columns of "Two" and "Three" and opens
    // one for "Alt", so the strip has to go back to the left.
    sideways->setValue(sideways->maximum());
    // Turned on after the starting position is set, so that the one movement under test is the
    // gliding one.
    browser->setAnimatesScrolling(true);
    for (const std::shared_ptr<KRDataObject> &row : inOne->controllerArrangedObjects())
        if (OfficeFilesTableViewController::cast(row)->nodeLabel() == QStringLiteral("Alt"))
            inOne->selectItemsWithRowIDs({*row->rowID()}, false);
    CORVAN_TRY_COMPARE(browser->viewControllers().size(), qsizetype(3));
    const QWidget *listing = browser->viewControllers().at(2)->view();
    // The scroll value at which this column's right edge meets the edge of the view. For a column
    // ending at 884 in a view 520 wide it would be 364.
    const int edge = listing->geometry().right() + 1 - visible;
    // Lies strictly between the two ends of the scroll bar. At either end the right value could
    // come from the bar's own limit and would say nothing about the target.
    ASSERT_GT(edge, 0);
    ASSERT_LT(edge, sideways->maximum()) << "the column would be in view without moving";
    // Waited for, as the bar passes through other values while it glides.
    CORVAN_TRY_COMPARE(sideways->value(), edge);
}

// Widths a person gives the columns stay through later choices, and a new
// column opens as wide as the one it opens from.
TEST_F(OfficeFilesListTest, aDraggedDividerKeepsItsWidthAndANewColumnTakesItsPredecessors)
{
    const qint32 letters = folderNode(top, QStringLiteral("Letters"));
    const qint32 recalls = folderNode(letters, QStringLiteral("Recalls"));
    fileNode(recalls, QStringLiteral("Recall.docx"));
    makeBrowser(900, 420);
    // Opens "Office", so there are two columns to drag: the root and this one.
    ASSERT_TRUE(browser->showOfficeFileNode(node(top)));
    ASSERT_EQ(browser->viewControllers().size(), 1);
    QSplitter *split = browser->splitView();
    // The widths without the last widget, the detail view, whose width follows from the others.
    const auto widths = [split] {
        QList<int> shown;
        for (int i = 0; i + 1 < split->count(); ++i)
            shown << split->widget(i)->width();
        return shown;
    };
    CORVAN_TRY_COMPARE(widths(), QList<int>({220, 220}));
    // Drags the divider after column `index` by `by` points, as the mouse does.
    const auto drag = [split](int index, int by) {
        // A splitter's handle 0 lies before the first widget and stays hidden, so the divider
        // after column 0 is handle 1.
        QSplitterHandle *handle = split->handle(index + 1);
        const QPointF from(handle->width() / 2.0, handle->height() / 2.0);
        // Sends one mouse event to the handle. The global position is worked out from the handle's
        // place at that moment, as the handle moves along during the drag.
        const auto send = [handle](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, from + QPointF(by, 0), Qt::LeftButton);
        // On release the button itself is named, but none is held any longer, which is how Qt
        // describes a button let go.
        send(QEvent::MouseButtonRelease, from + QPointF(by, 0), Qt::NoButton);
    };
    drag(0, 60);
    // 220 and 60 more. The next drag needs this result, for it checks that the first width stays
    // when the second divider is moved.
    ASSERT_EQ(widths().first(), 280);
    drag(1, 100);
    // The second column is pulled by 100 from 220 and stands at 260, not 320, so here the column
    // does not follow the mouse all the way.
    ASSERT_EQ(widths(), QList<int>({280, 260}));

    // Choosing a folder: the dragged widths stay, the new column takes the
    // width of the one it opens from, and the strip is the columns with their
    // dividers and the detail's room.
    OfficeFilesTableViewController *office = browser->viewControllers().at(0);
    CORVAN_TRY_VERIFY(!office->controllerArrangedObjects().isEmpty());
    office->selectItemsWithRowIDs({letters}, false);
    CORVAN_TRY_COMPARE(browser->viewControllers().size(), qsizetype(2));
    // The third column opens from the second and takes its 260, not the 220 that columns had at
    // the start.
    EXPECT_EQ(widths(), QList<int>({280, 260, 260}));
    // The detail view gets 200, or more where its own least width asks for it.
    const int detail = std::max(200, browser->detailView()->minimumWidth());
    // Three columns make 800; three dividers and the detail's room come on top. Because the sum is
    // spelled out, a width changed by the layout would show here.
    EXPECT_EQ(split->minimumWidth(), 280 + 260 + 260 + 3 * split->handleWidth() + detail);
    EXPECT_EQ(browser->detailView()->width(), detail);
    // Closing the column and choosing again keeps the widths of the rest.
    office->selectItemsWithRowIDs({}, false);
    CORVAN_TRY_COMPARE(browser->viewControllers().size(), qsizetype(1));
    // After the third column has closed, the two that are left have not taken over its room.
    EXPECT_EQ(widths(), QList<int>({280, 260}));
    EXPECT_EQ(split->minimumWidth(), browser->scrollView()->viewport()->width()) << "as wide as the window";
}

TEST_F(OfficeFilesListTest, theBrowserSaysWhenTheTemplateCatalogueWasLastChecked)
{
    makeBrowser(900, 420);
    // The browser is shown first and given its manager afterwards, so the line has to fill itself
    // in on a window already open.
    browser->setTemplatesManager(makeManager());
    QLabel *status = browser->templatesStatusLabel();
    // No check has been stored yet, and the line says so instead of staying empty.
    CORVAN_TRY_COMPARE(status->text(), QStringLiteral("Last Checked: Unknown"));
    EXPECT_TRUE(status->isVisible());
    // Another workstation checked it: the window follows.
    exec(QStringLiteral("UPDATE practice_data SET template_plist_last_check = '2026-03-04 10:15:00'"));
    // Year and time are looked for separately, so the check does not depend on how the date is
    // written out.
    CORVAN_TRY_VERIFY(status->text().startsWith(QStringLiteral("Last Checked: "))
                      && status->text().contains("2026") && status->text().contains("10:15"));
}

} // namespace
