// The product and diagnosis rows, lists and windows on the server: texts
// with their fallbacks and marks, names per language in code order, price
// lists per product from one query, rows that follow another workstation,
// and the new-diagnosis sheet's rules.

#include "CatalogueServerTest.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "catalogue/DiagnosisInsertPanelController.h"
#include "catalogue/DiagnosisPanelController.h"
#include "catalogue/DiagnosisTableViewController.h"
#include "catalogue/ProductPanelController.h"
#include "catalogue/ProductTableViewController.h"
#include "ui/Window.h"
#include "uiimages/KRDataToImage.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>

#include <QAbstractItemModelTester>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

using CorvanTest::waitFor;

// Shared ground for the product and diagnosis tests. Each test starts with these tables empty, so
// the exact row counts the tests wait for are those of their own inserts. The controllers sit in
// smart pointers and not in local variables, so that TearDown also releases them when a failed
// ASSERT leaves a test early.
class ProductDiagnosisListsTest : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the clearing below already uses database().
        CatalogueServerTest::SetUp();
        // Rows that refer to others go before the rows they refer to: names before their diagnosis
        // or product, price list items before both the price list and the product. A failed ASSERT
        // here keeps the test body from running on leftover rows.
        ASSERT_TRUE(
            database().exec("DELETE FROM metablob_diagnosis; DELETE FROM localized_diagnosis_name; "
                            "DELETE FROM diagnosis; DELETE FROM localized_product_name; "
                            "DELETE FROM price_list_item; DELETE FROM price_list; "
                            "DELETE FROM metablob_product; DELETE FROM inventory; DELETE FROM product"));
    }
    void TearDown() override
    {
        // The tester watches the model behind the product list, so it goes before the controller
        // that the list comes from. All of them are gone before the base class tears down its
        // part; left to the destructor, they would outlive it.
        tester.reset();
        products.reset();
        diagnoses.reset();
        sheet.reset();
        CatalogueServerTest::TearDown();
    }

    // Searches the arranged rows one by one and returns null when none carries the ID. The cast is
    // unchecked, so the caller must name the row type that the given list really holds. Tests that
    // use the result without a check have first waited until the row is there.
    template<class Row> static std::shared_ptr<Row> rowWithID(KRTableViewController *list, qint64 rowID)
    {
        for (const std::shared_ptr<KRDataObject> &row : list->controllerArrangedObjects())
            if (row->rowID() == rowID)
                return std::static_pointer_cast<Row>(row);
        return nullptr;
    }

    ScriptedAlertPresenter alerts;
    std::unique_ptr<ProductPanelController> products;
    std::unique_ptr<DiagnosisPanelController> diagnoses;
    std::unique_ptr<DiagnosisInsertPanelController> sheet;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

using ProductRow = ProductTableViewController_DataObject;
using DiagnosisRow = DiagnosisTableViewController_DataObject;

// Follows three products from insert to display: one with everything set, one without a code and
// one with neither name nor code. Later inserts then stand for another workstation, and the price
// list filter is tried on the result.
TEST_F(ProductDiagnosisListsTest, ProductRowsShowTheirTextsMarksAndPriceListsAndFollowTheDatabase)
{
    const qint64 good =
        insert("INSERT INTO product (name, code, type) VALUES ('Floss', 'F1', 1) RETURNING row_id");
    const qint64 service = insert("INSERT INTO product (name, type) VALUES ('Cleaning', 2) RETURNING row_id");
    const qint64 bare = insert("INSERT INTO product (type) VALUES (2) RETURNING row_id");
    // French is inserted before German, so the German-first text expected further down cannot come
    // from insertion order. Both %1 are filled by the single arg call.
    insert(QStringLiteral("INSERT INTO localized_product_name (product_id, language_code, localized_name) "
                          "VALUES (%1, 'fr', 'Fil dentaire'), (%1, 'de', 'Zahnseide') RETURNING row_id")
               .arg(good));
    const qint64 office = insert("INSERT INTO price_list (name) VALUES ('Office') RETURNING row_id");
    const qint64 evening = insert("INSERT INTO price_list (name) VALUES ('Evening') RETURNING row_id");
    // Puts Floss on both price lists. The three arg calls fill %1, %2 and %3 in turn, and %2
    // stands twice, so the product ID lands in both tuples: (office, good, 4.5) and (evening,
    // good, 5).
    insert(QStringLiteral("INSERT INTO price_list_item (price_list_id, product_id, unit_charge) VALUES "
                          "(%1, %2, 4.5), (%3, %2, 5) RETURNING row_id")
               .arg(office)
               .arg(good)
               .arg(evening));

    products.reset(create<ProductPanelController>());
    products->window();
    follow(products.get());
    ProductTableViewController *list = products->productTableViewController();
    // Attached before the window is shown, so the model is checked while it fills as well. In
    // Fatal mode an inconsistent model ends the test program instead of only logging.
    tester = std::make_unique<QAbstractItemModelTester>(
        list->dataSource(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    products->showWindow();
    // The row count alone would not tell whether the price list items have arrived, so the wait
    // also asks for both items of Floss. The checks below read them without waiting again.
    ASSERT_TRUE(waitFor([&] {
        const auto row = rowWithID<ProductRow>(list, good);
        return list->controllerArrangedObjects().size() == 3 && row
               && row->corvanPriceListItemTableViewDataResults().size() == 2;
    }));

    const struct
    {
        qint64 rowID;
        QString name, code;
        bool nameMissing, codeMissing;
        const char *mark;
    } cases[] = {
        {good, "Floss", "Code: F1", false, false, "goods"},
        {service, "Cleaning", "code not set", false, true, "service"},
        {bare, "name not set", "code not set", true, true, "service"},
    };
    // Bare products that carry nothing but the type, 1 or 2 as in the inserts above, to get the
    // expected thumbnails from the same drawing function.
    CorvanProduct goods;
    goods.type = 1;
    CorvanProduct services;
    services.type = 2;
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name.toStdString());
        const std::shared_ptr<ProductRow> row = rowWithID<ProductRow>(list, each.rowID);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->nameString(), each.name);
        EXPECT_EQ(row->codeString(), each.code);
        EXPECT_EQ(row->nameFontColor().isValid(), each.nameMissing);
        EXPECT_EQ(row->codeFontColor().isValid(), each.codeMissing);
        // Wrapping the mark in a QByteArray compares its characters; two plain char pointers would
        // compare addresses.
        const QImage expected = KRDataToImage::defaultThumbnailForCorvanProduct(
            QByteArray(each.mark) == "goods" ? &goods : &services);
        // Needed beside the comparison below, because two null images count as equal.
        EXPECT_FALSE(row->productImage().isNull());
        EXPECT_EQ(row->productImage(), expected);
        EXPECT_EQ(row->csvFriendlyStringData(),
                  QStringList({QStringLiteral("KR%1").arg(each.rowID), each.name, each.code}));
    }
    const std::shared_ptr<ProductRow> floss = rowWithID<ProductRow>(list, good);
    EXPECT_EQ(floss->localizedProductString(), "de: Zahnseide\r\nfr: Fil dentaire");
    // Price lists by name; a row of two lines is taller.
    EXPECT_EQ(floss->priceListsString(), "Evening\nOffice");
    // The table counts rows by position among the visible items, so the position of Floss is
    // looked up first and not its ID.
    EXPECT_GT(list->tableView()->rowHeight(int(list->visibleItems().indexOf(floss))),
              list->tableView()->verticalHeader()->defaultSectionSize());
    EXPECT_TRUE(rowWithID<ProductRow>(list, service)->corvanPriceListItemTableViewDataResults().isEmpty());
    Screenshots::saveLightAndDark(products->window(), QStringLiteral("catalogue-products"));

    // The other workstation's new item and product reach the rows.
    insert(QStringLiteral(
               "INSERT INTO price_list_item (price_list_id, product_id, unit_charge) VALUES (%1, %2, 30) "
               "RETURNING row_id")
               .arg(office)
               .arg(service));
    insert("INSERT INTO product (name, type) VALUES ('Whitening', 2) RETURNING row_id");
    // Four rows show that the new product arrived; the text "Office" shows that an existing row
    // picked up its new item too.
    ASSERT_TRUE(waitFor([&] {
        return list->controllerArrangedObjects().size() == 4
               && rowWithID<ProductRow>(list, service)->priceListsString() == "Office";
    }));

    // Leaving out the products of one price list.
    list->setPriceListIDToIgnore(qint32(office));
    // Floss and, since the insert above, Cleaning are on Office, so of four rows the nameless
    // product and Whitening remain. Floss is left out although it is on Evening as well: being on
    // the ignored list is enough.
    list->setShowOnlyProductsNotOnPriceList(true);
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 2; }));
    EXPECT_FALSE(rowWithID<ProductRow>(list, good));
    EXPECT_TRUE(rowWithID<ProductRow>(list, bare));
    list->setShowOnlyProductsNotOnPriceList(false);
    products->window()->hide();
}

// Clicks the button twice and checks after each click that its text, the column, the items on the
// row and the row height change together.
TEST_F(ProductDiagnosisListsTest, TheListsButtonShowsAndHidesEveryProductsPriceLists)
{
    const qint64 floss = insert("INSERT INTO product (name, type) VALUES ('Floss', 1) RETURNING row_id");
    // Two lists for one product, so that its row needs two lines and its height tells whether the
    // lists are shown.
    for (const char *name : {"Office", "Evening"}) {
        const qint64 priceList =
            insert(QStringLiteral("INSERT INTO price_list (name) VALUES ('%1') RETURNING row_id").arg(name));
        insert(QStringLiteral("INSERT INTO price_list_item (price_list_id, product_id, unit_charge) "
                              "VALUES (%1, %2, 4) RETURNING row_id")
                   .arg(priceList)
                   .arg(floss));
    }

    products.reset(create<ProductPanelController>());
    products->window();
    follow(products.get());
    ProductTableViewController *list = products->productTableViewController();
    products->showWindow();
    ASSERT_TRUE(waitFor([&] {
        const auto row = rowWithID<ProductRow>(list, floss);
        return row && row->corvanPriceListItemTableViewDataResults().size() == 2;
    }));
    QPushButton *button = list->showPriceListButton();
    // Guards the clicks below, which need a button that exists and is on screen.
    ASSERT_TRUE(button && button->isVisible());
    // Looks the row up afresh on each call, so it holds even if a reload puts another object in
    // the row's place.
    const auto rowHeight = [&] {
        return list->tableView()->rowHeight(
            int(list->visibleItems().indexOf(rowWithID<ProductRow>(list, floss))));
    };
    const int standard = list->tableView()->verticalHeader()->defaultSectionSize();
    // Searches the headers by title, because hiding takes the column out of the model and the
    // position of a column proves nothing.
    const auto columnShown = [&] {
        for (int column = 0; column < list->tableView()->model()->columnCount(); ++column)
            if (list->tableView()->model()->headerData(column, Qt::Horizontal).toString() == "Price List")
                return true;
        return false;
    };
    // The button names what the next click will do, so "Hide Lists" means that the lists are
    // showing, which is the state at the start.
    EXPECT_EQ(button->text(), "Hide Lists");
    EXPECT_TRUE(columnShown());
    EXPECT_GT(rowHeight(), standard);

    // Hidden: no column, no items on the rows, rows of one line.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), "Show Lists");
    EXPECT_FALSE(list->showProductPriceListItemTableViewData());
    EXPECT_FALSE(columnShown());
    // Checked right after the click without waiting: hiding must clear the items at once, while
    // showing them again below has to wait for the query.
    EXPECT_TRUE(rowWithID<ProductRow>(list, floss)->corvanPriceListItemTableViewDataResults().isEmpty());
    EXPECT_EQ(rowHeight(), standard);

    // Shown again: the items come back from the query.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), "Hide Lists");
    ASSERT_TRUE(waitFor([&] {
        return rowWithID<ProductRow>(list, floss)->corvanPriceListItemTableViewDataResults().size() == 2;
    }));
    EXPECT_TRUE(columnShown());
    EXPECT_GT(rowHeight(), standard);
    products->window()->hide();
}

// Goes from the diagnosis rows to the sheet that adds one. The sheet part is a chain: text typed
// in one step stays in the field for the next, and the row counts build on each other.
TEST_F(ProductDiagnosisListsTest, DiagnosisRowsAndTheNewDiagnosisSheet)
{
    const qint64 caries =
        insert("INSERT INTO diagnosis (name, code) VALUES ('Caries', 'K02') RETURNING row_id");
    // A null name is allowed in the table and gives the row its "name not set" text.
    const qint64 bare = insert("INSERT INTO diagnosis (name) VALUES (NULL) RETURNING row_id");
    insert(
        QStringLiteral("INSERT INTO localized_diagnosis_name (diagnosis_id, language_code, localized_name) "
                       "VALUES (%1, 'fr', 'Carie'), (%1, 'de', 'Karies') RETURNING row_id")
            .arg(caries));
    diagnoses.reset(create<DiagnosisPanelController>());
    diagnoses->window();
    follow(diagnoses.get());
    DiagnosisTableViewController *list = diagnoses->diagnosisTableViewController();
    diagnoses->showWindow();
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 2; }));
    const std::shared_ptr<DiagnosisRow> cariesRow = rowWithID<DiagnosisRow>(list, caries);
    const std::shared_ptr<DiagnosisRow> bareRow = rowWithID<DiagnosisRow>(list, bare);
    EXPECT_EQ(cariesRow->localizedDiagnosisString(), "de: Karies\r\nfr: Carie");
    EXPECT_EQ(cariesRow->codeString(), "Code: K02");
    EXPECT_EQ(bareRow->nameString(), "name not set");
    // Without names in any language the row returns no value at all, not an empty text.
    EXPECT_FALSE(bareRow->localizedDiagnosisString());
    EXPECT_EQ(bareRow->nameFontColor(), QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text));
    // The model must hand the view the same colour that the row reports, here for the first
    // column.
    EXPECT_EQ(
        list->dataSource()->data(list->dataSource()->index(int(list->visibleItems().indexOf(bareRow)), 0),
                                 Qt::ForegroundRole),
        QVariant(bareRow->nameFontColor()));
    // The edit button only on the selected row, for a user with the right.
    EXPECT_TRUE(cariesRow->editButtonHidden());
    list->selectItemsWithRowIDs({caries}, false);
    EXPECT_FALSE(cariesRow->editButtonHidden());
    // The right is taken away while the row stays selected, and the button hides at once: the row
    // asks for the right each time and does not remember it from the selection.
    host.granted.editOfficeDiagnosis = false;
    EXPECT_TRUE(cariesRow->editButtonHidden());
    host.granted.editOfficeDiagnosis = true;
    Screenshots::saveLightAndDark(diagnoses->window(), QStringLiteral("catalogue-diagnoses"));

    // The sheet: "New Diagnosis" at first; a name of blanks cannot be
    // accepted and marks its label.
    sheet.reset(create<DiagnosisInsertPanelController>());
    follow(sheet.get());
    sheet->resetPanel();
    EXPECT_EQ(sheet->nameField()->text(), "New Diagnosis");
    EXPECT_TRUE(sheet->canAccept());
    // Taken while the name is still acceptable, as the colour that the marked label must differ
    // from.
    const QColor normal = sheet->nameLabel()->palette().color(QPalette::WindowText);
    sheet->nameField()->clear();
    // Typed key by key, so the field reports the edits as it would for a user.
    QTest::keyClicks(sheet->nameField(), "   ");
    EXPECT_FALSE(sheet->canAccept());
    EXPECT_FALSE(sheet->acceptButton()->isEnabled());
    EXPECT_NE(sheet->nameLabel()->palette().color(QPalette::WindowText), normal);

    // A name another diagnosis carries is refused with the uniqueness
    // message and nothing is stored; the sheet keeps what was typed.
    sheet->nameField()->clear();
    // Differs from the stored "Caries" only in case, so the refusal shows that uniqueness ignores
    // case.
    QTest::keyClicks(sheet->nameField(), "caries");
    // The answer is queued before saving, because the alert comes up within saveToDatabase.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(sheet->saveToDatabase());
    // Stops the test before the first alert is read from a list that might be empty.
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(
        alerts.alerts()[0].messageText,
        "The value for 'Name' appears to exist in the database. You should only use a unique values for "
        "this data.");
    // Still the two diagnoses inserted at the start.
    EXPECT_EQ(database().scalar("SELECT count(*) FROM diagnosis"), "2");
    EXPECT_EQ(sheet->nameField()->text(), "caries");

    // Without the right nothing is stored either.
    host.granted.editOfficeDiagnosis = false;
    sheet->nameField()->clear();
    QTest::keyClicks(sheet->nameField(), "Gingivitis");
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(sheet->saveToDatabase());
    // The uniqueness alert is still in the list, so the newest one is read from the end.
    EXPECT_EQ(alerts.alerts().last().messageText, "Invalid Permissions");
    host.granted.editOfficeDiagnosis = true;

    // Two diagnoses without code may coexist; the stored one reaches the
    // list, and a code is stored as typed.
    sheet->runModalSheetForWindow(diagnoses->window());
    // The sheet was not reset, so it still holds "Gingivitis" from the refused attempt, and with
    // the right restored the same text is now stored. The call above returns with the sheet open,
    // which is why the click can follow it.
    sheet->acceptButton()->click();
    EXPECT_FALSE(sheet->window()->isVisible());
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 3; }));
    // The coalesce yields 'none' only for a null code, so this tells a code left null from one
    // stored as empty text.
    EXPECT_EQ(database().scalar("SELECT coalesce(code, 'none') FROM diagnosis WHERE name = 'Gingivitis'"),
              "none");
    sheet->resetPanel();
    EXPECT_EQ(sheet->nameField()->text(), "New Diagnosis");
    QTest::keyClicks(sheet->codeField(), " k05 ");
    Screenshots::saveLightAndDark(sheet->window(), QStringLiteral("catalogue-new-diagnosis"));
    EXPECT_TRUE(sheet->saveToDatabase());
    // Neither trimmed nor put in capitals: the blanks on both sides and the small k come back from
    // the database.
    EXPECT_EQ(database().scalar("SELECT code FROM diagnosis WHERE name = 'New Diagnosis'"), " k05 ");
    diagnoses->window()->hide();
}

// Compares each row's height with an independent layout of its names, in a wide and then a narrow
// window. The three diagnoses cover several short names, one long name and none.
TEST_F(ProductDiagnosisListsTest, DiagnosisRowsAreAsTallAsTheirNamesLaidOutInTheColumnsWidth)
{
    const qint64 three =
        insert("INSERT INTO diagnosis (name, code) VALUES ('Abscess', 'K04') RETURNING row_id");
    const qint64 wordy = insert("INSERT INTO diagnosis (name) VALUES ('Attrition') RETURNING row_id");
    const qint64 plain = insert("INSERT INTO diagnosis (name) VALUES ('Erosion') RETURNING row_id");
    // The first diagnosis needs three lines because it has three names; the second has a single
    // name whose line count depends on the column width.
    insert(
        QStringLiteral("INSERT INTO localized_diagnosis_name (diagnosis_id, language_code, localized_name) "
                       "VALUES (%1, 'it', 'Ascesso'), (%1, 'de', 'Abszess'), (%1, 'fr', 'Abc\u00e8s'), "
                       "(%2, 'en', 'Loss of tooth substance by tooth to tooth contact, worn down over many "
                       "years of grinding at night and chewing hard food') RETURNING row_id")
            .arg(three)
            .arg(wordy));
    diagnoses.reset(create<DiagnosisPanelController>());
    diagnoses->window()->resize(900, 420);
    follow(diagnoses.get());
    DiagnosisTableViewController *list = diagnoses->diagnosisTableViewController();
    diagnoses->showWindow();
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 3; }));
    KRTableView *table = list->tableView();
    const int standard = table->verticalHeader()->defaultSectionSize();
    // The names stand in the last column.
    const int names = int(list->columns().size()) - 1;
    const auto heightOf = [&](qint64 rowID) {
        return table->rowHeight(int(list->visibleItems().indexOf(rowWithID<DiagnosisRow>(list, rowID))));
    };
    // The height the names take wrapped within their column, inside the
    // margins the style gives a cell's text.
    const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    // Lays the names out as the cell should: wrapped at words in the current column width less the
    // margins. The width is read on each call, so the result follows a resize. The height of
    // 100000 is only a bound that the text will not reach.
    const auto laidOut = [&](qint64 rowID) {
        const QString text =
            rowWithID<DiagnosisRow>(list, rowID)->localizedDiagnosisString().value_or(QString());
        return QFontMetrics(table->font())
            .boundingRect(QRect(0, 0, table->columnWidth(names) - margins, 100000), Qt::TextWordWrap, text)
            .height();
    };
    const int line = QFontMetrics(table->font()).lineSpacing();
    // The least number of text lines per row that must hold at either width. With a line of 17
    // pixels, the row with three names needs at least 51.
    const struct
    {
        qint64 rowID;
        int atLeastLines;
    } cases[] = {{three, 3}, {wordy, 1}, {plain, 1}};
    // Kept from before the first resize in the loop, for the comparison with the narrow window at
    // the end.
    const int wordyWide = heightOf(wordy);
    for (const int width : {900, 380}) {
        diagnoses->window()->resize(width, 420);
        // The row height may follow the resize with a delay, so the long row is awaited first. A
        // timeout reports the width at which it happened.
        ASSERT_TRUE(waitFor([&] { return heightOf(wordy) >= laidOut(wordy); })) << width;
        for (const auto &each : cases) {
            SCOPED_TRACE(testing::Message() << width << " " << each.rowID);
            // The standard height is the floor: names that need less do not shrink the row.
            EXPECT_GE(heightOf(each.rowID), std::max(standard, laidOut(each.rowID)));
            EXPECT_GE(heightOf(each.rowID), each.atLeastLines * line);
            // The table must use the very height that the row object works out, not merely one
            // that is large enough.
            EXPECT_EQ(heightOf(each.rowID), int(rowWithID<DiagnosisRow>(list, each.rowID)->bestHeight()));
        }
        // A row without names keeps the standard height.
        EXPECT_EQ(heightOf(plain), standard);
    }
    // The buttons below the list are titled in the list's language.
    EXPECT_EQ(list->editButton()->text(), "Edit");
    EXPECT_EQ(list->icd10Button()->text(), "Search ICD-10 Database");
    // Narrowed, the long name wraps onto more lines and its row grows.
    EXPECT_GT(heightOf(wordy), wordyWide);
    // The loop ended at a width of 380 and the window keeps it, so these heights are the narrow
    // ones.
    EXPECT_GE(heightOf(wordy), 3 * line);
    Screenshots::saveLightAndDark(diagnoses->window(), QStringLiteral("catalogue-diagnoses-narrow"));
    diagnoses->window()->hide();
}

} // namespace
