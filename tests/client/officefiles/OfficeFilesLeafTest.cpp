// The detail view of one office file node as a real widget offscreen against
// the test server: what it shows of a file, a person and a folder, a change
// or a delete made on another workstation, the language of a file, and Edit
// Copy from the opened file (with the office program's lock file) to the
// copy selected in the list beside the original.

#include "TemplatesTestSupport.h"

#include "InstalledHost.h"
#include "Screenshots.h"
#include "mediabrowser/FileNamingPanelController.h"
#include "officefiles/OfficeFilesHost.h"
#include "officefiles/OfficeFilesLeafViewController.h"
#include "officefiles/OfficeFilesTableViewController.h"
#include "shell/LanguagePickerViewController.h"
#include "shell/ShellUiHost.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uipreview/PreviewPanel.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace TemplatesTest;

namespace {

// Runs the detail view of one office file node offscreen against a test database: nodes are made
// with SQL, the view is handed one of them, and both its widgets and the stored rows are read
// back. SetUp leaves one folder, "Office", and one visible leaf that shows nothing yet; the tests
// put their nodes into that folder. The view fetches what it shows through queries of its own, so
// most checks wait for a state instead of reading it straight after the call. Answers to dialogs
// are queued in alerts before the action that raises them, and the file opener plays the part of
// the desktop's office program.
class OfficeFilesLeafTest : public TemplatesTestBase
{
protected:
    void SetUp() override
    {
        // The base comes first: the lines after it already query the database and use its media.
        TemplatesTestBase::SetUp();
        top = folderNode(folderID(QStringLiteral("$files_root$")), QStringLiteral("Office"));
        leaf.reset(create<OfficeFilesLeafViewController>());
        leaf->setMediaManager(media);
        follow(leaf.get());
        leaf->view()->resize(360, 380);
        // A Qt widget reports isVisible() as true only while it and its parents are shown. Without
        // this line each visibility check on the buttons and the two inner views would read false.
        leaf->view()->show();
    }
    void TearDown() override
    {
        // The opener is set through a static call and its lambda refers to locals of the test that
        // set it. It is cleared here so that no later test calls into a stack frame that is gone.
        PreviewPanel::setFileOpener({});
        list.reset();
        // The controllers were given the media of the base class, so they go before the base tears
        // down.
        leaf.reset();
        TemplatesTestBase::TearDown();
    }

    qint32 person(const QString &last, const QString &first)
    {
        return scalar(QStringLiteral("INSERT INTO person (name_last, name_first) VALUES ('%1', '%2') "
                                     "RETURNING row_id")
                          .arg(last, first))
            .toInt();
    }
    qint32 personNode(qint32 parent, qint32 personID)
    {
        // Node type 3 is a person node: it has no label of its own here, and the name it shows
        // comes from the person row it points to.
        return scalar(QStringLiteral("INSERT INTO office_file_node (node_type, parent_node_id, person_id) "
                                     "VALUES (3, %1, %2) RETURNING row_id")
                          .arg(parent)
                          .arg(personID))
            .toInt();
    }
    // Compares the node the view has fetched, not the one it was given, so it turns true once the
    // view's own query has answered. Before that, or after the node is gone, the optional is empty
    // and the answer is false.
    bool shows(qint32 rowID) const
    {
        const std::optional<CorvanOfficeFileNode> fetched = leaf->fetchedOfficeFileNode();
        return fetched && fetched->rowID == rowID;
    }
    // Asks for both halves of the switch, so a view that shows the placeholder and old data
    // together does not pass.
    bool placeholderShown() const
    {
        return leaf->noSelectionView()->isVisible() && !leaf->dataView()->isVisible();
    }

    // Row ID of the "Office" folder, the parent the tests give to the nodes they make.
    qint32 top = 0;
    std::unique_ptr<OfficeFilesLeafViewController> leaf;
    // Made by the one test that needs a list beside the detail view; null in the others, where
    // resetting it does nothing.
    std::unique_ptr<OfficeFilesTableViewController> list;
};

// One leaf is taken through the kinds of node in turn, so each case also checks that the lines and
// buttons of the kind before it are gone. Afterwards the same leaf stays on the file while rows
// behind it are changed by plain SQL, which is how a change from another workstation reaches it.
TEST_F(OfficeFilesLeafTest, aFileAPersonAndAFolderShowTheirOwnLinesAndFollowOtherWorkstations)
{
    const qint32 file = fileNode(top, QStringLiteral("report.docx"));
    const qint32 ida = person(QStringLiteral("Kind"), QStringLiteral("Ida"));
    const qint32 idaNode = personNode(top, ida);
    exec(QStringLiteral(
             "INSERT INTO person_address (person_id, street, city) VALUES (%1, '1 Main St', 'Ottawa')")
             .arg(ida));
    exec(QStringLiteral("INSERT INTO person_phone (person_id, number) VALUES (%1, '555-0100')").arg(ida));
    const qint32 letters = folderNode(top, QStringLiteral("Letters"));
    const qint32 templates = folderID(QStringLiteral("$Templates$"));

    // Nothing given: the placeholder.
    EXPECT_TRUE(placeholderShown());
    Screenshots::saveLightAndDark(leaf->view(), QStringLiteral("office_files_detail_empty"));

    const struct
    {
        const char *name;
        qint32 node;
        // One caption for each line of values, joined by line breaks; compared whole, so a missing
        // or extra line fails.
        QString captions;
        // Just the start is compared, because what follows can differ from run to run: after
        // "report.docx" and "8 Bytes" comes the time the file was created.
        QString valuesStart;
        QString action; // empty: the action button is hidden
        bool languageShown;
        // Null skips the screenshot and, with it, the wait for the node's picture.
        const char *screenshot;
    } cases[] = {
        {"a file", file, "Name\nFile Size\nCreated On", "report.docx\n8 Bytes\n", "Edit Copy", true,
         "office_files_detail_file"},
        {"a person", idaNode, "Name\nAddress\nPhone", "Kind, Ida\n1 Main St     Ottawa\n", "Go To Chart",
         false, "office_files_detail_person"},
        {"a folder", letters, "Name\nCreated On\nCreated By", "Letters\n", "", false,
         "office_files_detail_folder"},
        {"a system folder keeps its stored label", templates, "Name\nCreated On\nCreated By", "$Templates$\n",
         "", false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        leaf->setCurrentLeafNode(node(c.node));
        // The node and the lines about it do not have to arrive together: a person's address comes
        // from another table than the node. Waiting for the row ID alone could read the label too
        // early.
        CORVAN_TRY_VERIFY(shows(c.node) && leaf->infoLabel()->text().startsWith(c.valuesStart));
        EXPECT_TRUE(leaf->dataView()->isVisible());
        EXPECT_EQ(leaf->infoPrefixLabel()->text(), c.captions);
        EXPECT_EQ(leaf->actionButton()->isVisible(), !c.action.isEmpty());
        if (!c.action.isEmpty()) {
            EXPECT_EQ(leaf->actionButton()->text(), c.action);
        }
        // Waited for, not read once, since the button belongs to the file's media item and that
        // item is fetched apart from the node.
        CORVAN_TRY_COMPARE(leaf->languageButton()->isVisible(), c.languageShown);
        if (c.screenshot) {
            CORVAN_TRY_VERIFY(!leaf->nodeImage().isNull());
            Screenshots::saveLightAndDark(leaf->view(), QString::fromLatin1(c.screenshot));
        }
    }

    // The same file again keeps its media item; the language follows the
    // stored item, also when changed here.
    leaf->setCurrentLeafNode(node(file));
    // Three steps that must each have happened: node fetched, media item object made, its row
    // fetched. The middle test also keeps the last one from going through a null pointer.
    CORVAN_TRY_VERIFY(shows(file) && leaf->fileMetablobDataObject()
                      && leaf->fileMetablobDataObject()->fetchedMetablob());
    // The address is kept to compare identity: the same pointer after the second call means the
    // item was kept, not built and fetched anew.
    const MetablobDataObject *item = leaf->fileMetablobDataObject();
    leaf->setCurrentLeafNode(node(file));
    EXPECT_EQ(leaf->fileMetablobDataObject(), item);
    EXPECT_EQ(leaf->languageButton()->text(), "Default Language");
    leaf->setLanguageCode(QStringLiteral("fr"));
    CORVAN_TRY_VERIFY(leaf->languageButton()->text().startsWith(QStringLiteral("fr")));
    // Read from the database through the node's metablob, to show that the new language was stored
    // and not just written on the button.
    EXPECT_EQ(scalar(QStringLiteral("SELECT m.language_code FROM metablob m JOIN office_file_node n "
                                    "ON n.metablob_id = m.row_id WHERE n.row_id = %1")
                         .arg(file)),
              "fr");

    // Another workstation renames the file, then deletes it.
    exec(QStringLiteral("UPDATE blob SET file_name = 'final.docx' WHERE row_id = (SELECT m.file_data_blob_id "
                        "FROM metablob m JOIN office_file_node n ON n.metablob_id = m.row_id "
                        "WHERE n.row_id = %1)")
             .arg(file));
    // The name lives in the blob row, two joins away from the node, and the node row itself is not
    // touched. The title can follow only if the view also watches the rows behind its node.
    CORVAN_TRY_VERIFY(leaf->titleLabel()->text() == QStringLiteral("final.docx"));
    exec(QStringLiteral("DELETE FROM office_file_node WHERE row_id = %1").arg(file));
    CORVAN_TRY_VERIFY(placeholderShown());
}

// Goes through the whole edit twice with the same original. The first pass ends in Cancel because
// the lock file stays; the second runs through the naming panel, the import and the deletion of
// the original. Each pass queues its answers in the order in which the alerts will ask.
TEST_F(OfficeFilesLeafTest, editCopyImportsTheClosedEditBesideTheOriginalAndTheListSelectsIt)
{
    // Keeps the download alert out of the way, since the queued answers are matched to alerts by
    // order and the alerts are counted.
    preferences.setDownloadAlertSuppressPreference(true);
    // The third and fourth values mark the original: the copy is looked up at the end with no
    // template_uuid and with language "en", so the original cannot be taken for it.
    const qint32 original =
        fileNode(top, QStringLiteral("report.docx"), QStringLiteral("T-1"), QStringLiteral("fr"));
    // A program with texts in English and French, and its own language
    // picker.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString programRoot = strings->resourceRoot();
    for (const char *code : {"en", "fr"}) {
        const QString folder = QString::fromLatin1(code) + QStringLiteral(".lproj");
        // The French folder gets the English texts as well. The test needs two languages to choose
        // from, not a translation.
        ASSERT_TRUE(QDir(root.path()).mkdir(folder));
        ASSERT_TRUE(QFile::copy(programRoot + QStringLiteral("/en.lproj/Localizable.strings"),
                                root.filePath(folder + QStringLiteral("/Localizable.strings"))));
    }
    strings->setResourceRoot(root.path());
    strings->setCurrentLanguageCode(QStringLiteral("en"));
    // The strings object is shared by the whole program, so its root is put back however the test
    // ends, also when an ASSERT returns early. Being declared after the temporary folder, the
    // guard runs before that folder is deleted.
    const auto restore = qScopeGuard([&] { strings->setResourceRoot(programRoot); });
    InstalledHost<ShellUiHost> host;
    list.reset(create<OfficeFilesTableViewController>());
    list->setMediaManager(media);
    follow(list.get());
    list->view()->resize(320, 300);
    list->view()->show();
    list->setCurrentParentNode(node(top));
    // The list is filled before the import starts, so the copy reaches it as a change to a list
    // already loaded.
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 1);

    // The desktop "opens" the file: the user edits it, and the office
    // program keeps its lock file beside it while it is open.
    bool keepsItOpen = true;
    QString opened;
    // Called each time the view opens a file. It reads keepsItOpen at that moment, so setting the
    // flag later changes the next edit without a new opener. The 11 bytes of "edited text" are the
    // file size the final query looks for.
    PreviewPanel::setFileOpener([&](const QUrl &url) {
        opened = url.toLocalFile();
        QFile edited(opened);
        EXPECT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
        edited.write("edited text");
        edited.close();
        if (keepsItOpen) {
            // The lock's path comes from the controller's own function, so the test and the check
            // under test agree on it.
            QFile lock(OfficeFilesLeafViewController::officeLockFilePathForFile(opened));
            EXPECT_TRUE(lock.open(QIODevice::WriteOnly));
        }
        return true;
    });
    leaf->setCurrentLeafNode(node(original));
    CORVAN_TRY_VERIFY(leaf->actionButton()->isVisible() && leaf->fileMetablobDataObject()
                      && leaf->fileMetablobDataObject()->fetchedMetablob());
    const QString count =
        QStringLiteral("SELECT count(*) FROM office_file_node WHERE parent_node_id = %1").arg(top);

    // Still open: asked to close it, again while it stays open; Cancel
    // imports nothing.
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // Save
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // Try Again
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Cancel
    // Positions are counted from here, so alerts from earlier steps do not shift the indexes
    // below.
    qsizetype before = alerts.alerts().size();
    QTest::mouseClick(leaf->actionButton(), Qt::LeftButton);
    // Three alerts for three queued answers: the request to save, the report that the file is
    // still open, and that report again after Try Again.
    CORVAN_TRY_COMPARE(alerts.alerts().size(), before + 3);
    EXPECT_EQ(alerts.alerts().at(before).informativeText, "Edit and save the file before Corvan imports it.");
    EXPECT_EQ(alerts.alerts().at(before + 1).informativeText,
              "The file 'report.docx' is still open in another program. Save it there and close it, then "
              "try again.");
    EXPECT_EQ(alerts.alerts().at(before + 2).informativeText, alerts.alerts().at(before + 1).informativeText);
    // One node in the folder is the original alone.
    EXPECT_EQ(scalar(count), "1");

    // Closed: named in the naming panel, which offers the original's
    // language and takes another, imported beside the original as an
    // ordinary file in that language; the original goes when the user says
    // so, and the list selects the copy.
    keepsItOpen = false;
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // Save
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Delete the original
    // Taken again after the first pass, whose three alerts are still in the list.
    before = alerts.alerts().size();
    leaf->editMetablob();
    // The panel is a shared instance, so this is the same window the detail view opens.
    auto *names = KRWindowController::sharedInstance<FileNamingPanelController>();
    CORVAN_TRY_VERIFY(names->window()->isVisible());
    // The proposal leaves out the extension; the stored name gets it back, as "report Copy.docx".
    EXPECT_EQ(names->filename(), "report Copy");
    EXPECT_EQ(names->fileImage(), leaf->nodeImage());
    EXPECT_TRUE(names->canSelectLanguage() && names->languageButton()->isVisible());
    EXPECT_EQ(names->languageCode(), "fr");
    QTest::mouseClick(names->languageButton(), Qt::LeftButton);
    // Null until the button has made the popover, and also when the installed host supplies some
    // other kind of picker.
    const auto picker = [names] {
        return names->languagePickerPopoverController() ? dynamic_cast<LanguagePickerViewController *>(
                   names->languagePickerPopoverController()->languagePickerViewController())
                                                        : nullptr;
    };
    ASSERT_NE(picker(), nullptr);
    CORVAN_TRY_VERIFY(picker()->view()->isVisible());
    EXPECT_FALSE(picker()->canSelectNilValue()) << "a file's language is never none";
    CORVAN_TRY_VERIFY(([&] {
        names->languagePickerPopoverController()->selectItemWithCode(QStringLiteral("en"));
        return picker()->selectedLanguageCode() == QStringLiteral("en");
    })());
    QTest::mouseClick(picker()->acceptButton(), Qt::LeftButton);
    CORVAN_TRY_COMPARE(names->languageCode(), QStringLiteral("en"));
    QTest::mouseClick(names->acceptButton(), Qt::LeftButton);
    CORVAN_TRY_COMPARE(alerts.alerts().size(), before + 2);
    EXPECT_EQ(alerts.alerts().last().messageText, "Delete Template");
    // Name, size, missing template_uuid and language are all part of the condition. An empty
    // answer therefore means that no copy with these properties was stored.
    const QString copy =
        scalar(QStringLiteral(
                   "SELECT n.row_id FROM office_file_node n JOIN metablob m ON m.row_id = n.metablob_id "
                   "JOIN blob b ON b.row_id = m.file_data_blob_id WHERE n.parent_node_id = %1 "
                   "AND b.file_name = 'report Copy.docx' AND b.file_size = 11 AND n.template_uuid IS NULL "
                   "AND m.language_code = 'en'")
                   .arg(top));
    ASSERT_FALSE(copy.isEmpty());
    // The folder held one node before and holds one now: the copy came in and the original went
    // out.
    EXPECT_EQ(scalar(count), "1") << "the original is gone";
    CORVAN_TRY_COMPARE(list->selectedRowIDs(), QList<qint64>({copy.toLongLong()}));
}

// Both cases work on the same original and leave it in place, so the second starts from the state
// the first found. One fails before the naming panel opens, the other after it was accepted.
TEST_F(OfficeFilesLeafTest, aFailedEditCopyImportSaysSoOnceAndAddsNoFile)
{
    preferences.setDownloadAlertSuppressPreference(true);
    const qint32 original = fileNode(top, QStringLiteral("report.docx"));
    leaf->setCurrentLeafNode(node(original));
    CORVAN_TRY_VERIFY(leaf->actionButton()->isVisible() && leaf->fileMetablobDataObject()
                      && leaf->fileMetablobDataObject()->fetchedMetablob());
    const QString stored = QStringLiteral("SELECT count(*) FROM office_file_node");
    auto *names = KRWindowController::sharedInstance<FileNamingPanelController>();

    const struct
    {
        const char *name;
        bool editGone; // the edited file is moved away before the import
        bool serverRefuses; // the server refuses every new node
        const char *told; // what the error says
    } cases[] = {
        {"the edited file cannot be read", true, false, "could not be completed"},
        {"the server refuses the copy", false, true, "failed to upload"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PreviewPanel::setFileOpener([&](const QUrl &url) {
            // Removing the file in place of editing it makes the later read fail, while the opener
            // still reports success.
            if (c.editGone)
                QFile::remove(url.toLocalFile());
            return true;
        });
        if (c.serverRefuses)
            exec(QStringLiteral(
                "CREATE FUNCTION refuse_node() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE "
                "EXCEPTION 'refused'; END $$; CREATE TRIGGER refuse_node BEFORE INSERT ON office_file_node "
                "FOR EACH ROW EXECUTE FUNCTION refuse_node()"));
        // Counts the nodes of the whole table, so a copy put into some other folder would be
        // noticed too.
        const QString before = scalar(stored);
        const qsizetype shown = alerts.alerts().size();
        alerts.answerNext(AlertPresenter::FirstButtonReturn); // Save
        alerts.answerNext(AlertPresenter::FirstButtonReturn); // OK
        leaf->editMetablob();
        // With the file gone the error comes before a name is asked for, so there is no panel to
        // accept.
        if (!c.editGone) {
            CORVAN_TRY_VERIFY(names->window()->isVisible());
            QTest::mouseClick(names->acceptButton(), Qt::LeftButton);
        }
        CORVAN_TRY_COMPARE(alerts.alerts().size(), shown + 2);
        EXPECT_EQ(alerts.alerts().last().messageText, "Execution Error");
        EXPECT_TRUE(alerts.alerts().last().informativeText.contains(QLatin1String(c.told)))
            << qPrintable(alerts.alerts().last().informativeText);
        // Lets waiting events run once, so that a second report posted for later would be counted
        // by the next line.
        QTest::qWait(0);
        EXPECT_EQ(alerts.alerts().size(), shown + 2) << "told once";
        EXPECT_FALSE(names->window()->isVisible());
        EXPECT_EQ(scalar(stored), before) << "no copy";
        EXPECT_TRUE(shows(original)) << "the original stays";
        // The trigger would refuse the inserts of whatever runs next on this database, so it is
        // dropped before the function it uses.
        if (c.serverRefuses)
            exec(QStringLiteral("DROP TRIGGER refuse_node ON office_file_node; DROP FUNCTION refuse_node()"));
    }
}

TEST_F(OfficeFilesLeafTest, goToChartShowsThePersonsChart)
{
    struct Charts : InstalledHost<OfficeFilesHost>
    {
        // Records the ID in place of opening a chart. A person without a row ID is recorded as 0
        // and so fails the comparison.
        void showPersonChart(const CorvanPerson &person) override { shown << person.rowID.value_or(0); }
        QList<qint64> shown;
    } charts;
    const qint32 ida = person(QStringLiteral("Kind"), QStringLiteral("Ida"));
    leaf->setCurrentLeafNode(node(personNode(top, ida)));
    // The button alone is not enough: the chart needs the person, which the view fetches
    // separately from the node.
    CORVAN_TRY_VERIFY(leaf->actionButton()->isVisible() && leaf->fetchedPerson().has_value());
    QTest::mouseClick(leaf->actionButton(), Qt::LeftButton);
    EXPECT_EQ(charts.shown, QList<qint64>({ida}));
    // A file's button is Edit Copy, never a chart.
    leaf->setCurrentLeafNode(node(fileNode(top, QStringLiteral("a.txt"))));
    CORVAN_TRY_VERIFY(leaf->actionButton()->text() == QStringLiteral("Edit Copy"));
    // Called directly, past the button, to show that the method itself does nothing for a file:
    // the list still holds the one chart from before.
    leaf->goToPersonChart();
    EXPECT_EQ(charts.shown.size(), 1);
}

TEST_F(OfficeFilesLeafTest, theLanguageButtonsPickerSetsTheFilesLanguageAndGoesWithTheDetailView)
{
    // The program's own picker, as the running program makes it.
    InstalledHost<ShellUiHost> host;
    const qint32 file = fileNode(top, QStringLiteral("report.docx"));
    leaf->setCurrentLeafNode(node(file));
    CORVAN_TRY_VERIFY(leaf->languageButton()->isVisible() && leaf->fileMetablobDataObject()
                      && leaf->fileMetablobDataObject()->fetchedMetablob());
    const QString stored =
        QStringLiteral("SELECT coalesce(m.language_code, '<none>') FROM metablob m JOIN "
                       "office_file_node n ON n.metablob_id = m.row_id WHERE n.row_id = %1")
            .arg(file);
    const auto picker = [this] {
        return leaf->languagePicker() ? dynamic_cast<LanguagePickerViewController *>(
                   leaf->languagePicker()->languagePickerViewController())
                                      : nullptr;
    };

    const struct
    {
        const char *name;
        std::optional<QString> chosen; // none, not cancelled: the none button
        bool cancel;
        const char *stored;
    } cases[] = {
        {"a language, accepted", QStringLiteral("en"), false, "en"},
        {"cancelled", std::nullopt, true, "en"},
        {"none", std::nullopt, false, "<none>"},
    };
    // The cases build on each other: the first stores "en", the cancelled one selects no language
    // and must still leave "en", and the last one clears it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(leaf->languageButton(), Qt::LeftButton);
        ASSERT_NE(picker(), nullptr);
        CORVAN_TRY_VERIFY(picker()->view()->isVisible());
        // The list's rows come from a live query: chosen once they are in.
        CORVAN_TRY_VERIFY(([&] {
            leaf->languagePicker()->selectItemWithCode(c.chosen);
            return picker()->selectedLanguageCode() == c.chosen;
        })());
        if (c.cancel) {
            QTest::mouseClick(picker()->cancelButton(), Qt::LeftButton);
        } else if (c.chosen) {
            QTest::mouseClick(picker()->acceptButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(picker()->selectNoneButton(), Qt::LeftButton);
        }
        CORVAN_TRY_COMPARE(scalar(stored), QString::fromLatin1(c.stored));
        CORVAN_TRY_VERIFY(!picker()->view()->isVisible());
        // The detail view follows the stored item before the next choice.
        CORVAN_TRY_COMPARE(leaf->fileMetablobDataObject()->fetchedMetablob()->languageCode.value_or(
                               QStringLiteral("<none>")),
                           QString::fromLatin1(c.stored));
    }

    // The detail view goes, its picker still open: nothing is left of
    // either, and nothing is written.
    QTest::mouseClick(leaf->languageButton(), Qt::LeftButton);
    CORVAN_TRY_VERIFY(picker() && picker()->view()->isVisible());
    // A QPointer turns null when its object is destroyed, which makes it possible to ask about the
    // popover after its owner is gone.
    const QPointer<LanguagePickerPopoverController> popover = leaf->languagePicker();
    leaf.reset();
    // Runs deletions that were put off with deleteLater, so the popover has had its chance to go.
    QTest::qWait(0);
    EXPECT_TRUE(popover.isNull());
    EXPECT_EQ(scalar(stored), "<none>");
}

} // namespace
