// The office files navigation as real widgets offscreen against the test
// server: a level per chosen folder, the detail of a chosen file, and the
// back button up to its limit, also above the folder it opened on.

#include "TemplatesTestSupport.h"

#include "Screenshots.h"
#include "officefiles/OfficeFilesLeafViewController.h"
#include "officefiles/OfficeFilesNavigationPanelController.h"
#include "officefiles/OfficeFilesNavigationViewController.h"
#include "officefiles/OfficeFilesTableViewController.h"
#include "ui/Window.h"

#include <QLabel>
#include <QPushButton>

using namespace TemplatesTest;

namespace {

// Fixture for driving the navigation panel through its widgets. Tests call open() first, which
// fills in the panel that TearDown closes, then pick rows with choose().
class OfficeFilesNavigationTest : public TemplatesTestBase
{
protected:
    void TearDown() override
    {
        // A test that ends before open() leaves the pointer null. Otherwise the panel is closed
        // first, while what the base class set up for it still exists.
        if (panel)
            panel->closeWithCode(0);
        TemplatesTestBase::TearDown();
    }

    // Every call gets the same shared panel, so a second call shows a new folder in the panel
    // already in use. The limit is the label of the topmost folder that back may reach; an empty
    // one sets no limit.
    OfficeFilesNavigationViewController *open(qint32 folder, const QString &limit)
    {
        panel = KRWindowController::sharedInstance<OfficeFilesNavigationPanelController>();
        FilesNavigationRepresentedObject shown;
        shown.officeFileNode = node(folder);
        shown.oldestAncestorNodeLabel = limit;
        EXPECT_TRUE(panel->showDatabaseTemplateFilesForRepresentedObject(shown));
        panel->officeFilesNavigationViewController()->setMediaManager(media);
        return panel->officeFilesNavigationViewController();
    }
    // Selects a row the way a user's choice would, by its row ID. The rows may arrive after the
    // level appears, so the name is awaited before the loop looks for it.
    static void choose(OfficeFilesTableViewController *level, const QString &name)
    {
        CORVAN_TRY_VERIFY(std::any_of(
            level->controllerArrangedObjects().begin(), level->controllerArrangedObjects().end(),
            [&](const auto &row) { return OfficeFilesTableViewController::cast(row)->nodeLabel() == name; }));
        for (const std::shared_ptr<KRDataObject> &row : level->controllerArrangedObjects())
            if (OfficeFilesTableViewController::cast(row)->nodeLabel() == name)
                level->selectItemsWithRowIDs({*row->rowID()}, false);
    }

    // Null until open() runs; the fixture closes the panel but never deletes it.
    OfficeFilesNavigationPanelController *panel = nullptr;
};

TEST_F(OfficeFilesNavigationTest, theBackButtonClimbsToItsLimitAndFoldersSlideInAsLevels)
{
    const qint32 office = folderNode(folderID(QStringLiteral("$files_root$")), QStringLiteral("Office"));
    const qint32 letters = folderNode(office, QStringLiteral("Letters"));
    folderNode(letters, QStringLiteral("Recalls"));
    fileNode(letters, QStringLiteral("Welcome.docx"));

    const struct
    {
        const char *name;
        qint32 folder;
        // Given as the stored node label, "$Templates$", whereas the title reads "Templates". In
        // the first case one press leads from "Invoice" to "Templates", and there the button must
        // be hidden.
        QString limit;
        // The title after each press of back, while the button shows.
        QStringList titles;
    } cases[] = {
        {"a template folder, limited to the templates",
         folderID(QStringLiteral("$Invoice_Templates$")),
         "$Templates$",
         {"Invoice", "Templates"}},
        {"a user folder without limit", letters, "", {"Letters", "Office", "Files"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OfficeFilesNavigationViewController *navigation = open(c.folder, c.limit);
        EXPECT_FALSE(panel->showCloseButton()) << "no parent window";
        QStringList titles {navigation->titleLabel()->text()};
        // The cap ends the loop after five presses if the button never hides, so a missed limit
        // shows up as a wrong title list and not as an endless test.
        while (navigation->backButton()->isVisible() && titles.size() < 6) {
            QTest::mouseClick(navigation->backButton(), Qt::LeftButton);
            titles << navigation->titleLabel()->text();
        }
        EXPECT_EQ(titles, c.titles);
        // Climbing above the opened folder swaps the content of the single level and stacks none.
        EXPECT_EQ(navigation->levels().size(), 1);
    }

    // A folder slides in as a level of its own with an empty detail; a file
    // shows in the detail; a second opening starts again on one level.
    OfficeFilesNavigationViewController *navigation = open(office, QString());
    choose(navigation->visibleLevel(), QStringLiteral("Letters"));
    // Fatal on purpose: the steps below expect the visible level to be Letters.
    ASSERT_EQ(navigation->levels().size(), 2);
    EXPECT_EQ(navigation->titleLabel()->text(), "Letters");
    EXPECT_FALSE(navigation->visibleLevel()->hasSelectedRows());
    EXPECT_FALSE(navigation->leafController()->currentLeafNode().has_value());
    choose(navigation->visibleLevel(), QStringLiteral("Welcome.docx"));
    EXPECT_EQ(navigation->levels().size(), 2);
    CORVAN_TRY_VERIFY(navigation->leafController()->titleLabel()->text() == QStringLiteral("Welcome.docx"));
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("office_files_navigation"));
    // Two levels are open at this point, so finding one afterwards shows that opening resets the
    // stack.
    open(letters, QString());
    EXPECT_EQ(panel->officeFilesNavigationViewController()->levels().size(), 1);
    EXPECT_EQ(panel->officeFilesNavigationViewController()->titleLabel()->text(), "Letters");
}

} // namespace
