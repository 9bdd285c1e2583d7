// The template menus as real Qt menus built from the office file tree on
// the test server, the retargeting walk of the print buttons, and the merge
// check with its alerts and confirmations answered by script.

#include "TemplatesTestSupport.h"

#include "officefiles/FilesNavigationRepresentedObject.h"
#include "text/LocalizedStrings.h"

using namespace TemplatesTest;

namespace {

// Builds the template menus from nodes written to the test database, triggers their items and
// records which callback each one reaches. The edit and download commands are installed through
// static functions, not on the manager, so a test that expects them in a menu installs them first;
// their callbacks append to two string lists in the fixture. Menus are requested again after a
// change to the tree, because the manager learns of new nodes with a delay. The merge check runs
// against a stub server with answers queued in advance, and its results are read from the recorded
// alerts, the active downloads and the database.
class TemplateMenusTest : public TemplatesTestBase
{
protected:
    void SetUp() override
    {
        TemplatesTestBase::SetUp();
        // The expected titles and alert texts are the English ones, so the language is fixed
        // before a menu is built.
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        manager = makeManager();
    }

    // The office files screens the commands open, as the program installs
    // them: each records what it was asked to show.
    void installCommands()
    {
        // The callbacks write into the fixture through this, so they may run only while it exists.
        OfficeFilesTemplatesManager::setEditTemplateFilesCommand(
            &screens, [this](const std::shared_ptr<FilesNavigationRepresentedObject> &shown) {
                // Gives for instance "$Person_Templates$ under $Templates$". A missing node or
                // label becomes an empty string, so a wrong call shows up in the comparison
                // instead of failing here.
                edited.append(shown->officeFileNode.value_or(CorvanOfficeFileNode()).label.value_or(QString())
                              + " under " + shown->oldestAncestorNodeLabel);
            });
        OfficeFilesTemplatesManager::setDownloadTemplateFilesCommand(
            &screens, [this](const CorvanOfficeFileNode &folder) {
                downloaded.append(folder.label.value_or(QString()));
            });
    }

    OfficeFilesTemplatesManager *manager = nullptr;
    QObject screens;
    QStringList edited;
    QStringList downloaded;
};

TEST_F(TemplateMenusTest, aTemplateFolderShowsItsFilesAndSubfoldersInFileBrowserOrderThenItsCommands)
{
    installCommands();
    const qint32 person = folderID(QStringLiteral("$Person_Templates$"));
    // Stored in the reverse of the expected order, with mixed case: "A.pages" must come before
    // "b.docx" whatever the order of creation.
    fileNode(person, QStringLiteral("b.docx"));
    fileNode(person, QStringLiteral("A.pages"));
    const qint32 letters = folderNode(person, QStringLiteral("Letters"));
    // Compared character by character, "Letter 10" would come before "Letter 9". The expected
    // order takes the digits as a number.
    fileNode(letters, QStringLiteral("Letter 10.docx"));
    fileNode(letters, QStringLiteral("Letter 9.docx"));
    fileNode(letters, QString()); // a media item without a file

    // Each attempt asks for a new menu, so the wait sees nodes as they arrive; "-" stands for a
    // separator. The later menu is built only once this list is complete.
    CORVAN_TRY_COMPARE(titlesOf(manager->personTemplateMenu().get()),
                       QStringList({"A.pages", "b.docx", "Letters", "-", "Edit Template File: Patient", "-",
                                    "Download Template File: Patient"}));
    // The caller owns the returned menu. The actions and submenus taken from it below are valid as
    // long as this pointer holds it.
    const std::unique_ptr<QMenu> menu = manager->personTemplateMenu();
    QAction *lettersItem = itemTitled(menu.get(), QStringLiteral("Letters"));
    ASSERT_TRUE(lettersItem && lettersItem->menu());
    EXPECT_EQ(titlesOf(lettersItem->menu()), QStringList({"Letter 9.docx", "Letter 10.docx", "name not set"}))
        << "a subfolder has its own contents and no commands";
    EXPECT_FALSE(lettersItem->icon().isNull());

    // An empty folder: the commands alone, without a leading separator.
    EXPECT_EQ(titlesOf(manager->transactionTemplateMenu().get()),
              QStringList({"Edit Template File: Transaction", "-", "Download Template File: Transaction"}));
    EXPECT_EQ(titlesOf(manager->quoteTemplateMenu().get()).last(), "Download Template File: Quotes");
    // A file name is shown as it is: its "&" marks no shortcut.
    const qint32 folderOfAnd =
        folderNode(folderID(QStringLiteral("$Quote_Templates$")), QStringLiteral("A & B"));
    // Qt takes a single "&" in an action's text as the mark of a shortcut and "&&" as a literal
    // one, so the titles are expected, and looked up, with the sign doubled.
    fileNode(folderOfAnd, QStringLiteral("Smith & Jones.docx"));
    // Returns an empty list while the folder or its submenu is not there yet, so the wait below
    // tries again instead of dereferencing null. The submenu's own title must be escaped too, not
    // only the text of its item.
    const auto filesOfAnd = [this] {
        const std::unique_ptr<QMenu> quotes = manager->quoteTemplateMenu();
        QAction *folder = itemTitled(quotes.get(), QStringLiteral("A && B"));
        return folder && folder->menu() && folder->menu()->title() == QStringLiteral("A && B")
                   ? titlesOf(folder->menu())
                   : QStringList();
    };
    CORVAN_TRY_COMPARE(filesOfAnd(), QStringList({"Smith && Jones.docx"}));

    // Without the office files screens there is nothing for the commands to
    // open: they are left out, and the download menu is empty.
    OfficeFilesTemplatesManager::setEditTemplateFilesCommand(nullptr, {});
    // An empty function takes a command away. Both are removed, so the files stand without a
    // separator after them and a folder without files gives a menu with no items.
    OfficeFilesTemplatesManager::setDownloadTemplateFilesCommand(nullptr, {});
    EXPECT_EQ(titlesOf(manager->personTemplateMenu().get()), QStringList({"A.pages", "b.docx", "Letters"}));
    EXPECT_TRUE(manager->transactionTemplateMenu()->actions().isEmpty());
    EXPECT_TRUE(manager->downloadAnyTemplateMenu()->actions().isEmpty());
}

TEST_F(TemplateMenusTest, retargetingReachesTemplateFilesInSubmenusAndLeavesTheCommandsOnTheirScreens)
{
    installCommands();
    const qint32 person = folderID(QStringLiteral("$Person_Templates$"));
    fileNode(person, QStringLiteral("Top.docx"));
    fileNode(folderNode(person, QStringLiteral("Letters")), QStringLiteral("Inner.docx"));
    // Six at the top level: Top.docx, Letters, a separator, the edit command, a separator and the
    // download command. Inner.docx sits in the submenu and is not counted.
    CORVAN_TRY_COMPARE(manager->personTemplateMenu()->actions().size(), 6);

    const std::unique_ptr<QMenu> menu = manager->personTemplateMenu();
    QObject printButton;
    QStringList merged;
    // Works on the menu passed in, so it has to be the same object whose items are triggered
    // below; a menu requested afterwards would be a different one.
    OfficeFilesTemplatesManager::forItemsWithOfficeFileNodeNodeMetablobFileObjectsSetTarget(
        &printButton, [&merged](QAction *item) { merged.append(item->text()); }, menu.get());
    itemTitled(menu.get(), QStringLiteral("Top.docx"))->trigger();
    QAction *letters = itemTitled(menu.get(), QStringLiteral("Letters"));
    itemTitled(letters->menu(), QStringLiteral("Inner.docx"))->trigger();
    // Triggering the folder's own item must add nothing: merged holds just the two files
    // afterwards, so an item with a submenu is not retargeted.
    letters->trigger();
    itemTitled(menu.get(), QStringLiteral("Edit Template File: Patient"))->trigger();
    itemTitled(menu.get(), QStringLiteral("Download Template File: Patient"))->trigger();
    EXPECT_EQ(merged, QStringList({"Top.docx", "Inner.docx"}));
    // One entry in each list shows that the two commands kept their own callbacks when the files
    // were given the print button's.
    EXPECT_EQ(edited, QStringList({"$Person_Templates$ under $Templates$"}));
    EXPECT_EQ(downloaded, QStringList({"$Person_Templates$"}));

    // One download command per kind folder, in title order.
    const std::unique_ptr<QMenu> downloads = manager->downloadAnyTemplateMenu();
    EXPECT_EQ(titlesOf(downloads.get()),
              QStringList({"Download Template File: Appointment Day Sheet",
                           "Download Template File: CMS 1500", "Download Template File: Invoice",
                           "Download Template File: Ledger", "Download Template File: Package List",
                           "Download Template File: Patient", "Download Template File: Price List",
                           "Download Template File: Quotes", "Download Template File: Transaction"}));
    itemTitled(downloads.get(), QStringLiteral("Download Template File: Ledger"))->trigger();
    EXPECT_EQ(downloaded.last(), "$Ledger_Templates$");
}

TEST_F(TemplateMenusTest, theMergeCheckAnswersWithTheCatalogueRulesAndAsksBeforeUpdates)
{
    WebServerStub server;
    server.serve(QStringLiteral("/files/New.docx"), QByteArrayLiteral("new edition"));
    manager->setTemplateServerURL(server.root());
    // The second and third arguments bound the versions a template fits: "old" ends at 6.0, below
    // the 7.2 in use here, while "current" starts at 7.0 and is open above. The fourth names the
    // replacement, where "$deprecated$" marks a template withdrawn without a successor. Only "new"
    // needs a file, as it is the one downloaded.
    storeCatalogue(
        manager,
        catalogue(QStringLiteral("7.2"),
                  {entry("current", "7.0"), entry("old", "1.0", "6.0"),
                   entry("withdrawn", "7.0", {}, "$deprecated$"), entry("$deprecated$", "1.0", "99.0"),
                   entry("replaced", "7.0", {}, "new"), entry("new", "7.0", {}, {}, "files/New.docx")}));
    const qint32 person = folderID(QStringLiteral("$Person_Templates$"));
    // A null UUID makes own.docx without a template UUID, which stands for a file the user made.
    const auto nodeWith = [&](const char *uuid) {
        return node(fileNode(person, QString::fromLatin1(uuid ? uuid : "own") + QStringLiteral(".docx"),
                             uuid ? QString::fromLatin1(uuid) : QString()));
    };
    const QString issue = QStringLiteral("Template File Issue");
    const QString updateQuestion = LocalizedStrings::sharedInstance()->templateHasAnUpdateConfirmationAlert();

    // An answer of 1000 presses the first button and 1001 the second, as with "Yes" and "No" at
    // the end of the test. An empty list means that no alert may appear. A replaced template can
    // be merged whichever answer is given; the answer decides only about the download.
    const struct
    {
        const char *name;
        const char *uuid;
        QList<int> answers;
        bool mergeable;
        QString alertText;
        bool downloadsUpdate;
    } cases[] = {
        {"a user's own file", nullptr, {}, true, QString(), false},
        {"a current template", "current", {}, true, QString(), false},
        {"a withdrawn template",
         "withdrawn",
         {1000},
         false,
         LocalizedStrings::sharedInstance()->templateFullyDeprecatedAlert(),
         false},
        {"an incompatible template",
         "old",
         {1000},
         false,
         LocalizedStrings::sharedInstance()->templateNotCompatibleAlert(),
         false},
        {"a replaced template, update declined", "replaced", {1001}, true, updateQuestion, false},
        {"a replaced template, update accepted", "replaced", {1000}, true, updateQuestion, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CorvanOfficeFileNode templateNode = nodeWith(c.uuid);
        // The recorded alerts add up over the cases, so each case counts from its own start.
        const qsizetype alertsBefore = alerts.alerts().size();
        // The answers are queued before the call, because the alert is raised and answered inside
        // it.
        for (int answer : c.answers)
            alerts.answerNext(answer);
        EXPECT_EQ(manager->canMergeOfficeFileNode(templateNode, true), c.mergeable);
        // Ends the test on a wrong count, so that last() below reads an alert of this case and not
        // one left from an earlier case.
        ASSERT_EQ(alerts.alerts().size() - alertsBefore, c.answers.size());
        if (!c.answers.isEmpty()) {
            EXPECT_EQ(alerts.alerts().last().messageText, issue);
            EXPECT_EQ(alerts.alerts().last().informativeText, c.alertText);
        }
        // Lists the replacement's UUID, not that of the template being merged: accepting for
        // "replaced" gives "new".
        EXPECT_EQ(manager->activeTemplateDownloadUUIDs(),
                  c.downloadsUpdate ? QStringList({"new"}) : QStringList());
        // Without alerts: the same answer, silently, and no update offered.
        EXPECT_EQ(manager->canMergeOfficeFileNode(templateNode, false), c.mergeable);
        EXPECT_EQ(alerts.alerts().size() - alertsBefore, c.answers.size());
        if (c.downloadsUpdate) {
            // The old template merges now and is replaced in the background.
            CORVAN_TRY_VERIFY(
                scalar(QStringLiteral("SELECT count(*) FROM office_file_node WHERE template_uuid = "
                                      "'new'"))
                == QLatin1String("1"));
            CORVAN_TRY_VERIFY(scalar(QStringLiteral("SELECT count(*) FROM office_file_node WHERE row_id = %1")
                                         .arg(*templateNode.rowID))
                              == QLatin1String("0"));
        }
    }
    // Without a node there is nothing to merge, and the answer is no even though alerts are
    // allowed.
    EXPECT_FALSE(manager->canMergeOfficeFileNode(std::nullopt, true));

    // A catalogue older than the client refuses every file, the user's own
    // too, and offers a refresh of the catalogue: "No" leaves it, "Yes"
    // fetches a new one, and the stored copy stays until a whole one
    // replaces it (this server has none).
    manager->setClientVersion(QStringLiteral("7.3"));
    // The same kind of file passed as the first case above. Only the client's version has changed
    // since, to 7.3 against the catalogue's 7.2, so the refusal comes from the catalogue's age.
    const CorvanOfficeFileNode own = nodeWith(nullptr);
    alerts.answerNext(1001);
    EXPECT_FALSE(manager->canMergeOfficeFileNode(own, true));
    EXPECT_EQ(alerts.alerts().last().informativeText,
              LocalizedStrings::sharedInstance()->templateMetadataNeedsUpdatingConfirmationAlert());
    EXPECT_EQ(alerts.alerts().last().buttonTitles, QStringList({"Yes", "No"}));
    EXPECT_FALSE(scalar(QStringLiteral("SELECT templates_plist_blob_id FROM practice_data")).isEmpty());
    alerts.answerNext(1000);
    // Counted before the call, so the wait below proves a request caused by this "Yes" and not an
    // earlier one.
    const qsizetype fetches = server.paths().count(QStringLiteral("/templates.plist"));
    // Still refused after "Yes": the refresh only starts here, and the answer does not wait for
    // its result.
    EXPECT_FALSE(manager->canMergeOfficeFileNode(own, true));
    CORVAN_TRY_VERIFY(server.paths().count(QStringLiteral("/templates.plist")) > fetches);
    EXPECT_FALSE(scalar(QStringLiteral("SELECT templates_plist_blob_id FROM practice_data")).isEmpty());
}

} // namespace
