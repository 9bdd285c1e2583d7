// A price list's printout through a template: the list merged is the one
// chosen when the template was, whatever is selected by the time the merge
// runs on its worker; without a list or a file nothing is merged. Products
// are printed under their names in the template's language.

#include "CatalogueServerTest.h"
#include "DocumentFixtures.h"
#include "QtTestWaits.h"
#include "ScriptedAlertPresenter.h"
#include "catalogue/PriceListTableViewController.h"
#include "uipreview/PreviewPanel.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using namespace DocumentFixtures;
using CorvanTest::waitFor;

// Each test fills the database, starts a merge with generatePrintoutWithFile, waits for
// printoutFinished and reads back the document whose path reached the file opener. The opener is
// replaced for the length of a test, so no real program starts and the path is recorded in opened.
// The merge ends after the call has returned, so results are looked at only once the signal has
// been counted.
class PriceListPrintoutTest : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        // Rows that point at others go first: package items before price list items, and these
        // before price lists and products. The tests wait for an exact number of lists, so a
        // leftover row would make those waits fail.
        ASSERT_TRUE(
            database().exec("DELETE FROM price_list_package_item; DELETE FROM price_list_item; "
                            "DELETE FROM price_list; DELETE FROM localized_product_name; "
                            "DELETE FROM metablob_product; DELETE FROM inventory; DELETE FROM product"));
        ASSERT_TRUE(folder.isValid());
        templatePath = folder.filePath(QStringLiteral("PriceList.docx"));
        // The name field stands before the table, so the merged text begins with the list's name
        // and a line break.
        ASSERT_TRUE(writeDocx(templatePath, paragraph(simpleField(QStringLiteral("priceList_name")))
                                                + table({{QStringLiteral("x")}})));
        // The opener is set on the class, not on one panel, and captures this fixture. Returning
        // true reports the document as opened.
        PreviewPanel::setFileOpener([this](const QUrl &url) {
            opened.append(url.toLocalFile());
            return true;
        });
    }
    void TearDown() override
    {
        // The opener would otherwise outlast the fixture it points to.
        PreviewPanel::setFileOpener({});
        // Members are destroyed only after TearDown, so the controller is released by hand while
        // the base fixture is still up.
        lists.reset();
        CatalogueServerTest::TearDown();
    }

    QTemporaryDir folder;
    QString templatePath;
    // Local paths handed to the opener, in order; one finished printout adds one entry.
    QStringList opened;
    std::unique_ptr<PriceListTableViewController> lists;
};

TEST_F(PriceListPrintoutTest, ThePrintoutMergesTheListChosenWithTheTemplate)
{
    const qint64 floss = insert("INSERT INTO product (name, type) VALUES ('Floss', 1) RETURNING row_id");
    const qint64 standard = insert("INSERT INTO price_list (name) VALUES ('Standard') RETURNING row_id");
    // Kids gets no items, and its name must not turn up in the printout.
    const qint64 kids = insert("INSERT INTO price_list (name) VALUES ('Kids') RETURNING row_id");
    insert(QStringLiteral(
               "INSERT INTO price_list_item (price_list_id, product_id, unit_charge) VALUES (%1, %2, 4) "
               "RETURNING row_id")
               .arg(standard)
               .arg(floss));
    lists.reset(create<PriceListTableViewController>());
    lists->view();
    follow(lists.get());
    // The rows load asynchronously, and a list can be selected by row ID only once it is there.
    ASSERT_TRUE(waitFor([&] { return lists->items().size() == 2; }));

    // Nothing chosen, or no file: nothing is merged.
    lists->generatePrintoutWithFile(QUrl::fromLocalFile(templatePath), QStringLiteral("de"), std::nullopt);
    lists->generatePrintoutWithFile(QUrl(), QStringLiteral("de"), lists->selectedPriceList());
    // An accepted request has raised this flag by the time the call returns, as the check after
    // the real request shows, so no wait is needed here.
    EXPECT_FALSE(lists->isProcessingPrintout());

    lists->selectItemsWithRowIDs({standard}, false);
    // Held as a value of its own, so selecting Kids later does not change what was passed.
    const std::optional<CorvanPriceList> chosen = lists->selectedPriceList();
    ASSERT_TRUE(chosen);
    // Connected before the request, so the signal cannot be missed.
    QSignalSpy finished(lists.get(), &PriceListTableViewController::printoutFinished);
    lists->generatePrintoutWithFile(QUrl::fromLocalFile(templatePath), QStringLiteral("de"), chosen);
    EXPECT_TRUE(lists->isProcessingPrintout());
    // The user moves on to another list before the merge has run.
    lists->selectItemsWithRowIDs({kids}, false);
    ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }, 30000));
    EXPECT_FALSE(lists->isProcessingPrintout());
    // One document in all, which also shows that the two requests above opened nothing.
    ASSERT_EQ(opened.size(), 1);
    const ReadDocument read = readDocument(opened.first());
    EXPECT_TRUE(read.wellFormed) << read.problems.join(u'\n').toStdString();
    EXPECT_TRUE(read.text.startsWith(QStringLiteral("Standard\n"))) << read.text.toStdString();
    EXPECT_TRUE(read.text.contains(QStringLiteral("Floss"))) << read.text.toStdString();
    EXPECT_FALSE(read.text.contains(QStringLiteral("Kids")));
}

// A printed price list that no program on the workstation opens is said,
// with the document's name and the folder it was kept in.
TEST_F(PriceListPrintoutTest, APrintoutNoProgramOpensSaysWhereItWasKept)
{
    const qint64 standard = insert("INSERT INTO price_list (name) VALUES ('Standard') RETURNING row_id");
    // Takes the place of the opener from SetUp: the path is still recorded, to compare with the
    // alert, but false reports that nothing opened it.
    PreviewPanel::setFileOpener([this](const QUrl &url) {
        opened.append(url.toLocalFile());
        return false;
    });
    lists.reset(create<PriceListTableViewController>());
    lists->view();
    follow(lists.get());
    ASSERT_TRUE(waitFor([&] { return lists->items().size() == 1; }));
    lists->selectItemsWithRowIDs({standard}, false);
    ScriptedAlertPresenter alerts;
    // The answer is queued beforehand, because the alert comes up while the test is waiting for
    // the printout to finish.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    QSignalSpy finished(lists.get(), &PriceListTableViewController::printoutFinished);
    lists->generatePrintoutWithFile(QUrl::fromLocalFile(templatePath), QStringLiteral("en"),
                                    lists->selectedPriceList());
    ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }, 30000));
    ASSERT_EQ(opened.size(), 1);
    ASSERT_EQ(alerts.alerts().size(), 1);
    const QFileInfo file(opened.first());
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Open In Default Application"));
    EXPECT_TRUE(alerts.alerts().first().informativeText.contains(file.fileName()));
    // The alert shows the folder with the platform's separators, while absolutePath() always uses
    // forward slashes.
    EXPECT_TRUE(
        alerts.alerts().first().informativeText.contains(QDir::toNativeSeparators(file.absolutePath())));
}

TEST_F(PriceListPrintoutTest, ProductsArePrintedUnderTheirNamesInTheTemplatesLanguage)
{
    const qint64 floss = insert("INSERT INTO product (name, type) VALUES ('Floss', 1) RETURNING row_id");
    const qint64 gauze = insert("INSERT INTO product (name, type) VALUES ('Gauze', 1) RETURNING row_id");
    const qint64 standard = insert("INSERT INTO price_list (name) VALUES ('Standard') RETURNING row_id");
    // Both items cost the same, so the charge cannot decide their order.
    for (const qint64 product : {floss, gauze})
        insert(QStringLiteral("INSERT INTO price_list_item (price_list_id, product_id, unit_charge) VALUES "
                              "(%1, %2, 4) RETURNING row_id")
                   .arg(standard)
                   .arg(product));
    // Each product is translated into one language only, so every translated case mixes a
    // localized name with a stored one.
    insert(QStringLiteral("INSERT INTO localized_product_name (product_id, language_code, localized_name) "
                          "VALUES (%1, 'de', 'Zahnseide'), (%2, 'fr', 'Compresse') RETURNING row_id")
               .arg(floss)
               .arg(gauze));
    lists.reset(create<PriceListTableViewController>());
    lists->view();
    follow(lists.get());
    ASSERT_TRUE(waitFor([&] { return lists->items().size() == 1; }));
    // Filled by hand instead of selected: the printout works from the list it is given, not from
    // the table's selection.
    CorvanPriceList list;
    list.rowID = qint32(standard);
    list.name = QStringLiteral("Standard");

    // A product without a name in the language keeps its own; the rows
    // follow the names as printed.
    const struct
    {
        QString language;
        // In the order expected in print. For "de" Floss becomes Zahnseide and Gauze stays, giving
        // Gauze, Zahnseide; for "fr" Gauze becomes Compresse, giving Compresse, Floss. Both
        // reverse the stored order Floss, Gauze, so sorting by stored names would fail.
        QStringList names;
        QStringList absent;
    } cases[] = {
        {QStringLiteral("de"), {"Gauze", "Zahnseide"}, {"Floss", "Compresse"}},
        {QStringLiteral("fr"), {"Compresse", "Floss"}, {"Gauze", "Zahnseide"}},
        {QString(), {"Floss", "Gauze"}, {"Compresse", "Zahnseide"}},
    };
    QSignalSpy finished(lists.get(), &PriceListTableViewController::printoutFinished);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        // The spy and the paths are shared by all cases; without clearing, the count of 1 from the
        // case before would end the next wait at once.
        opened.clear();
        finished.clear();
        lists->generatePrintoutWithFile(QUrl::fromLocalFile(templatePath), c.language, list);
        ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }, 30000));
        ASSERT_EQ(opened.size(), 1);
        const QString text = readDocument(opened.first()).text;
        const qsizetype first = text.indexOf(c.names[0]);
        // indexOf gives -1 for a missing name, and any position of the second name would then pass
        // the order check below.
        EXPECT_GE(first, 0) << text.toStdString();
        EXPECT_GT(text.indexOf(c.names[1]), first) << text.toStdString();
        for (const QString &name : c.absent)
            EXPECT_FALSE(text.contains(name)) << text.toStdString();
    }
}

} // namespace
