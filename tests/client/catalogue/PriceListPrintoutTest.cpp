// A price list's printout through a template: the list merged is the one
// chosen when the template was, whatever is selected by the time the merge
// runs on its worker; without a list or a file nothing is merged.

#include "CatalogueServerTest.h"
#include "DocumentFixtures.h"
#include "QtTestWaits.h"
#include "catalogue/PriceListTableViewController.h"
#include "uipreview/PreviewPanel.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using namespace DocumentFixtures;
using CorvanTest::waitFor;

class PriceListPrintoutTest : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        ASSERT_TRUE(
            database().exec("DELETE FROM price_list_package_item; DELETE FROM price_list_item; "
                            "DELETE FROM price_list; DELETE FROM localized_product_name; "
                            "DELETE FROM metablob_product; DELETE FROM inventory; DELETE FROM product"));
        ASSERT_TRUE(folder.isValid());
        templatePath = folder.filePath(QStringLiteral("PriceList.docx"));
        ASSERT_TRUE(writeDocx(templatePath, paragraph(simpleField(QStringLiteral("priceList_name")))
                                                + table({{QStringLiteral("x")}})));
        PreviewPanel::setFileOpener([this](const QUrl &url) {
            opened.append(url.toLocalFile());
            return true;
        });
    }
    void TearDown() override
    {
        PreviewPanel::setFileOpener({});
        lists.reset();
        CatalogueServerTest::TearDown();
    }

    QTemporaryDir folder;
    QString templatePath;
    QStringList opened;
    std::unique_ptr<PriceListTableViewController> lists;
};

TEST_F(PriceListPrintoutTest, ThePrintoutMergesTheListChosenWithTheTemplate)
{
    const qint64 floss = insert("INSERT INTO product (name, type) VALUES ('Floss', 1) RETURNING row_id");
    const qint64 standard = insert("INSERT INTO price_list (name) VALUES ('Standard') RETURNING row_id");
    const qint64 kids = insert("INSERT INTO price_list (name) VALUES ('Kids') RETURNING row_id");
    insert(QStringLiteral(
               "INSERT INTO price_list_item (price_list_id, product_id, unit_charge) VALUES (%1, %2, 4) "
               "RETURNING row_id")
               .arg(standard)
               .arg(floss));
    lists.reset(create<PriceListTableViewController>());
    lists->view();
    follow(lists.get());
    ASSERT_TRUE(waitFor([&] { return lists->items().size() == 2; }));

    // Nothing chosen, or no file: nothing is merged.
    lists->generatePrintoutWithFile(QUrl::fromLocalFile(templatePath), QStringLiteral("de"), std::nullopt);
    lists->generatePrintoutWithFile(QUrl(), QStringLiteral("de"), lists->selectedPriceList());
    EXPECT_FALSE(lists->isProcessingPrintout());

    lists->selectItemsWithRowIDs({standard}, false);
    const std::optional<CorvanPriceList> chosen = lists->selectedPriceList();
    ASSERT_TRUE(chosen);
    QSignalSpy finished(lists.get(), &PriceListTableViewController::printoutFinished);
    lists->generatePrintoutWithFile(QUrl::fromLocalFile(templatePath), QStringLiteral("de"), chosen);
    EXPECT_TRUE(lists->isProcessingPrintout());
    // The user moves on to another list before the merge has run.
    lists->selectItemsWithRowIDs({kids}, false);
    ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }, 30000));
    EXPECT_FALSE(lists->isProcessingPrintout());
    ASSERT_EQ(opened.size(), 1);
    const ReadDocument read = readDocument(opened.first());
    EXPECT_TRUE(read.wellFormed) << read.problems.join(u'\n').toStdString();
    EXPECT_TRUE(read.text.startsWith(QStringLiteral("Standard\n"))) << read.text.toStdString();
    EXPECT_TRUE(read.text.contains(QStringLiteral("Floss"))) << read.text.toStdString();
    EXPECT_FALSE(read.text.contains(QStringLiteral("Kids")));
}

} // namespace
