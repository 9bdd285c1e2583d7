// Products written from the product window on the server: the editor keeps
// only what the user changed over another workstation's change, writes
// nothing for no change and asks the right at the write, hands a changed or
// removed picture alone to the media store; the insert sheet;
// the list's type and price-list filters and its delete; product drags and
// what a drop accepts.

#include "CatalogueServerTest.h"
#include "DarkPalette.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "blobs/BlobManager.h"
#include "catalogue/PriceListItemPasteboard.h"
#include "catalogue/ProductDataSource.h"
#include "catalogue/ProductEditorPopoverController.h"
#include "catalogue/ProductEditorViewController.h"
#include "catalogue/ProductFields.h"
#include "catalogue/ProductInsertPanelController.h"
#include "catalogue/ProductPanelController.h"
#include "catalogue/ProductTableViewController.h"
#include "ui/Window.h"
#include "uiimages/KRDataToImage.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using CorvanTest::waitFor;

class ProductEditingTest : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        // Product pictures go through the media store, which caches their
        // blobs in a folder of this process's own.
        ASSERT_TRUE(cache.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        CatalogueServerTest::SetUp();
        source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.ProductEditingTest"),
                                                           QStringLiteral("I-1"), QStringLiteral("D-1"));
        ASSERT_TRUE(
            database().exec("DELETE FROM localized_product_name; DELETE FROM price_list_item; "
                            "DELETE FROM price_list; DELETE FROM metablob_product; "
                            "DELETE FROM inventory; DELETE FROM patient_transaction; DELETE FROM product"));
        host.granted.editOfficeProduct = true;
        gauze = insert("INSERT INTO product (name, code, type) VALUES ('Gauze', 'GZ', 1) RETURNING row_id");
        floss = insert("INSERT INTO product (name, code, type) VALUES ('Floss', 'FL', 1) RETURNING row_id");
        cleaning = insert("INSERT INTO product (name, type) VALUES ('Cleaning', 2) RETURNING row_id");
    }
    void TearDown() override
    {
        editor.reset();
        products.reset();
        CatalogueServerTest::TearDown();
    }

    CorvanProduct product(qint64 rowID)
    {
        CorvanProduct record;
        record.rowID = qint32(rowID);
        return record;
    }
    QString stored(qint64 rowID)
    {
        return database().scalar(
            QStringLiteral(
                "SELECT name || '|' || coalesce(code, '') || '|' || type FROM product WHERE row_id = %1")
                .arg(rowID));
    }
    // The product's editor, once it holds the stored row (null if it never
    // arrives).
    ProductEditorViewController *openEditor(qint64 rowID)
    {
        editor.reset(new ProductEditorPopoverController);
        ProductEditorViewController *view = editor->popoverProductEditorViewController();
        view->view();
        follow(editor.get());
        editor->setCurrentProduct(product(rowID));
        return waitFor([&] { return view->editedProduct().has_value(); }) ? view : nullptr;
    }
    ProductTableViewController *openList()
    {
        products.reset(create<ProductPanelController>());
        products->window();
        follow(products.get());
        ProductTableViewController *list = products->productTableViewController();
        EXPECT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 3; }));
        return list;
    }
    QList<qint64> shownIDs(ProductTableViewController *list)
    {
        QList<qint64> ids;
        for (const auto &row : list->controllerArrangedObjects())
            ids << row->rowID().value_or(0);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    QTemporaryDir cache;
    qint64 gauze = 0, floss = 0, cleaning = 0;
    ScriptedAlertPresenter alerts;
    std::unique_ptr<ProductEditorPopoverController> editor;
    std::unique_ptr<ProductPanelController> products;
};

TEST_F(ProductEditingTest, TheEditorKeepsOnlyTheUsersChangesOverAnotherWorkstations)
{
    ProductEditorViewController *view = openEditor(gauze);
    ASSERT_TRUE(view);

    // The user renames; another workstation changes the code meanwhile.
    QTest::keyClicks(view->fields()->nameField(), QStringLiteral(" pad"));
    EXPECT_EQ(view->editedProduct()->name, QStringLiteral("Gauze pad"));
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE product SET code = 'GZ-9' WHERE row_id = %1").arg(gauze)));
    ASSERT_TRUE(waitFor([&] { return view->fetchedProduct() && view->fetchedProduct()->code == "GZ-9"; }));
    EXPECT_EQ(view->editedProduct()->name, QStringLiteral("Gauze pad"));
    EXPECT_EQ(view->editedProduct()->code, QStringLiteral("GZ-9"));
    EXPECT_EQ(view->fields()->codeField()->text(), "GZ-9");
    ASSERT_TRUE(view->saveChangesToDatabase());
    EXPECT_EQ(stored(gauze), "Gauze pad|GZ-9|1");
    // The editor reads the stored row again.
    ASSERT_TRUE(waitFor([&] { return view->editedProduct() && view->editedProduct()->name == "Gauze pad"; }));

    // The type: a service shows the service picture while no picture is set.
    view->fields()->typeField()->setCurrentIndex(1);
    emit view->fields()->typeField()->activated(1);
    EXPECT_EQ(view->editedProduct()->type, 2);
    CorvanProduct service;
    service.type = 2;
    EXPECT_EQ(view->productImage(), KRDataToImage::defaultThumbnailForCorvanProduct(&service));
    EXPECT_FALSE(view->canDeleteProductImage());
    // The mark takes the palette's text colour: dark on a light button,
    // light on a dark one.
    const auto markLightness = [&] {
        const QImage icon = view->fields()->pictureButton()->icon().pixmap(QSize(84, 84)).toImage();
        qint64 sum = 0, drawn = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                if (const QColor colour = icon.pixelColor(x, y); colour.alpha() > 200) {
                    sum += colour.lightness();
                    ++drawn;
                }
        return drawn ? int(sum / drawn) : -1;
    };
    const int onLight = markLightness();
    EXPECT_GE(onLight, 0);
    EXPECT_LT(onLight, 100);
    const QPalette light = QApplication::palette();
    QApplication::setPalette(darkPalette());
    QApplication::processEvents();
    EXPECT_GT(markLightness(), 155);
    QApplication::setPalette(light);
    QApplication::processEvents();

    // A blank name cannot be accepted.
    view->fields()->nameField()->clear();
    QTest::keyClicks(view->fields()->nameField(), QStringLiteral("   "));
    EXPECT_FALSE(view->canAccept());
    EXPECT_FALSE(view->acceptButton()->isEnabled());
    Screenshots::saveLightAndDark(view->view(), QStringLiteral("catalogue-product-editor"));
}

TEST_F(ProductEditingTest, APictureAloneIsUploadedWithoutWritingTheRowAndRemovingItUnlinksIt)
{
    // Any update that leaves the picture link alone is refused: the editor
    // must not write the row for a picture edit, only the media store links.
    ASSERT_TRUE(database().exec("CREATE OR REPLACE FUNCTION product_test_refuse() RETURNS trigger AS $$ "
                                "BEGIN RAISE EXCEPTION 'row written'; END $$ LANGUAGE plpgsql;"
                                "CREATE TRIGGER product_test BEFORE UPDATE ON product FOR EACH ROW WHEN "
                                "(OLD.image_metablob_id IS NOT DISTINCT FROM NEW.image_metablob_id) "
                                "EXECUTE FUNCTION product_test_refuse()"));
    ProductEditorViewController *view = openEditor(gauze);
    ASSERT_TRUE(view);
    CorvanProduct goods;
    goods.type = 1;
    const QImage defaultPicture = KRDataToImage::defaultThumbnailForCorvanProduct(&goods);
    EXPECT_EQ(view->productImage(), defaultPicture);
    const QString link =
        QStringLiteral("SELECT coalesce(b.file_name, '-') FROM product p LEFT JOIN metablob m ON m.row_id = "
                       "p.image_metablob_id LEFT JOIN blob b ON b.row_id = m.file_data_blob_id "
                       "WHERE p.row_id = %1")
            .arg(gauze);
    const auto centreColour = [&] {
        const QImage shown = view->productImage();
        return shown.pixelColor(shown.width() / 2, shown.height() / 2).name();
    };

    // Only the picture changed: it shows at once and goes to the media
    // store on save; the other workstation sees the link, and the editor
    // shows the stored picture once it has read the row again.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    view->setEditedImage(picture);
    EXPECT_EQ(view->productImage(), picture);
    EXPECT_TRUE(view->fields()->deletePictureButton()->isEnabled());
    ASSERT_TRUE(view->saveChangesToDatabase());
    EXPECT_FALSE(view->didEditImage());
    ASSERT_TRUE(waitFor([&] { return database().scalar(link) == QLatin1String("ProductImage.tiff"); }));
    EXPECT_EQ(stored(gauze), "Gauze|GZ|1");
    ASSERT_TRUE(waitFor([&] { return view->fetchedProduct() && view->fetchedProduct()->imageMetablobID; }));
    EXPECT_TRUE(waitFor([&] { return centreColour() == picture.pixelColor(0, 0).name(); }))
        << centreColour().toStdString();
    EXPECT_TRUE(view->canDeleteProductImage());
    EXPECT_TRUE(view->fields()->deletePictureButton()->isEnabled());
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // The product list shows the product's own picture in its row, the
    // others keep their type's mark.
    ProductTableViewController *list = openList();
    ASSERT_TRUE(list);
    products->window()->show();
    const auto rowPicture = [&](qint64 rowID) {
        for (const auto &row : list->controllerArrangedObjects())
            if (row->rowID() == rowID)
                return std::static_pointer_cast<ProductTableViewController_DataObject>(row)->productImage();
        return QImage();
    };
    EXPECT_TRUE(waitFor([&] {
        const QImage shown = rowPicture(gauze);
        return !shown.isNull()
               && shown.pixelColor(shown.width() / 2, shown.height() / 2).name()
                      == picture.pixelColor(0, 0).name();
    }));
    for (const auto &row : list->controllerArrangedObjects()) {
        if (row->rowID() != gauze) {
            EXPECT_FALSE(rowPicture(*row->rowID()).isNull());
        }
    }

    // Removed with the editor's button, then saved: the link goes, the
    // row's other columns stay, and the type's default picture shows again.
    QTest::mouseClick(view->fields()->deletePictureButton(), Qt::LeftButton);
    EXPECT_TRUE(view->didEditImage());
    EXPECT_EQ(view->productImage(), defaultPicture);
    EXPECT_FALSE(view->canDeleteProductImage());
    ASSERT_TRUE(view->saveChangesToDatabase());
    ASSERT_TRUE(waitFor([&] { return database().scalar(link) == QLatin1String("-"); }));
    EXPECT_EQ(stored(gauze), "Gauze|GZ|1");
    ASSERT_TRUE(waitFor([&] { return view->fetchedProduct() && !view->fetchedProduct()->imageMetablobID; }));
    EXPECT_EQ(view->productImage(), defaultPicture);
    EXPECT_FALSE(view->fields()->deletePictureButton()->isEnabled());
    EXPECT_TRUE(alerts.alerts().isEmpty());
    ASSERT_TRUE(database().exec("DROP TRIGGER product_test ON product"));
}

TEST_F(ProductEditingTest, AnUnchangedProductIsNotWrittenAndTheRightIsAskedAtTheWrite)
{
    ASSERT_TRUE(database().exec("CREATE OR REPLACE FUNCTION product_test_refuse() RETURNS trigger AS $$ "
                                "BEGIN RAISE EXCEPTION 'written'; END $$ LANGUAGE plpgsql;"
                                "CREATE TRIGGER product_test BEFORE UPDATE ON product FOR EACH ROW "
                                "EXECUTE FUNCTION product_test_refuse()"));
    // The media store keeps its cache in a folder of this test's own.
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    ASSERT_NE(source().blobManagerInstance(), nullptr);
    source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.ProductEditingTest"),
                                                       QStringLiteral("I-1"), QStringLiteral("D-1"));
    ProductEditorViewController *view = openEditor(floss);
    ASSERT_TRUE(view);
    // Nothing changed: saved without a statement (the trigger would refuse
    // any update).
    EXPECT_TRUE(view->saveChangesToDatabase());
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // A refused update is reported with the database's reason; the editor
    // keeps what was typed.
    QTest::keyClicks(view->fields()->nameField(), QStringLiteral(" tape"));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(view->saveChangesToDatabase());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, "Execution Error");
    EXPECT_TRUE(alerts.alerts()[0].informativeText.contains("written"));
    EXPECT_EQ(view->editedProduct()->name, QStringLiteral("Floss tape"));
    ASSERT_TRUE(database().exec("DROP TRIGGER product_test ON product"));

    // Without the right to edit products nothing is written.
    host.granted.editOfficeProduct = false;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(view->saveChangesToDatabase());
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts()[1].messageText, "Invalid Permissions");
    EXPECT_EQ(stored(floss), "Floss|FL|1");
    host.granted.editOfficeProduct = true;
    EXPECT_TRUE(view->saveChangesToDatabase());
    EXPECT_EQ(stored(floss), "Floss tape|FL|1");
}

TEST_F(ProductEditingTest, TheInsertSheetStoresANewProductFromTheListsAddButton)
{
    ProductTableViewController *list = openList();
    products->window()->show();
    ASSERT_TRUE(list->controls().addButton->isVisible());
    auto *sheet = KRWindowController::sharedInstance<ProductInsertPanelController>();
    follow(sheet);
    QTest::mouseClick(list->controls().addButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sheet->window()->isVisible(); }));
    EXPECT_EQ(sheet->product().name, QStringLiteral("New Product"));
    EXPECT_EQ(sheet->product().type, 1);
    // The name is where typing goes, its proposal selected to be replaced.
    EXPECT_EQ(sheet->window()->focusWidget(), sheet->fields()->nameField());
    EXPECT_EQ(sheet->fields()->nameField()->selectedText(), QStringLiteral("New Product"));
    CorvanProduct good;
    good.type = 1;
    EXPECT_EQ(sheet->productButtonImage(), KRDataToImage::defaultThumbnailForCorvanProduct(&good));
    Screenshots::saveLightAndDark(sheet->window(), QStringLiteral("catalogue-product-insert"));
    // The name field has the keyboard at once, its default text selected:
    // what is typed straight away replaces it.
    ASSERT_EQ(sheet->window()->focusWidget(), sheet->fields()->nameField());
    QTest::keyClicks(sheet->window()->focusWidget(), QStringLiteral("Mouthguard"));
    EXPECT_EQ(sheet->product().name, QStringLiteral("Mouthguard"));

    sheet->fields()->nameField()->clear();
    QTest::keyClicks(sheet->fields()->nameField(), QStringLiteral("  "));
    EXPECT_FALSE(sheet->canAccept());
    EXPECT_FALSE(sheet->acceptButton()->isEnabled());
    // A name another product has is refused by the validation; the sheet
    // stays.
    sheet->fields()->nameField()->clear();
    QTest::keyClicks(sheet->fields()->nameField(), QStringLiteral("gauze"));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    sheet->acceptButton()->click();
    EXPECT_TRUE(sheet->window()->isVisible());
    EXPECT_EQ(database().scalar("SELECT count(*) FROM product"), "3");

    sheet->fields()->nameField()->clear();
    QTest::keyClicks(sheet->fields()->nameField(), QStringLiteral(" Whitening "));
    QTest::keyClicks(sheet->fields()->codeField(), QStringLiteral("WH"));
    sheet->fields()->typeField()->setCurrentIndex(1);
    emit sheet->fields()->typeField()->activated(1);
    sheet->acceptButton()->click();
    EXPECT_FALSE(sheet->window()->isVisible());
    EXPECT_EQ(database().scalar("SELECT name || '|' || code || '|' || type FROM product WHERE code = 'WH'"),
              "Whitening|WH|2");
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 4; }));
    products->window()->hide();
}

TEST_F(ProductEditingTest, TypeAndPriceListFiltersCombineAndNoMatchShowsNone)
{
    ProductTableViewController *list = openList();
    const qint64 office = insert("INSERT INTO price_list (name) VALUES ('Office') RETURNING row_id");
    insert(QStringLiteral("INSERT INTO price_list_item (price_list_id, product_id, unit_charge) VALUES "
                          "(%1, %2, 3) RETURNING row_id")
               .arg(office)
               .arg(gauze));
    const struct
    {
        uint type;
        bool onNoPriceList;
        QList<qint64> shown;
    } cases[] = {
        {0, false, {gauze, floss, cleaning}}, {1, false, {gauze, floss}}, {2, false, {cleaning}},
        {0, true, {floss, cleaning}},         {1, true, {floss}},         {2, true, {cleaning}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("type %1, on no price list %2").arg(c.type).arg(c.onNoPriceList).toStdString());
        list->setShowOnlyProductsNotOnPriceList(c.onNoPriceList);
        QTest::mouseClick(list->typeButtons()[int(c.type)], Qt::LeftButton);
        EXPECT_EQ(list->selectedProductType(), c.type);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(list->typeButtons()[i]->isChecked(), uint(i) == c.type);
        QList<qint64> expected = c.shown;
        std::sort(expected.begin(), expected.end());
        EXPECT_TRUE(waitFor([&] { return shownIDs(list) == expected; }));
    }
    // Every product gets an item: the filter then shows none, not all.
    QTest::mouseClick(list->typeButtons()[0], Qt::LeftButton);
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO price_list_item (price_list_id, product_id) VALUES (%1, %2), (%1, %3)")
            .arg(office)
            .arg(floss)
            .arg(cleaning)));
    EXPECT_TRUE(waitFor([&] { return list->controllerArrangedObjects().isEmpty(); }));
    list->setShowOnlyProductsNotOnPriceList(false);
    EXPECT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 3; }));
}

TEST_F(ProductEditingTest, DeleteAsksFirstAndAProductStillNamedStays)
{
    ProductTableViewController *list = openList();
    products->window()->show();
    insert(QStringLiteral("INSERT INTO inventory (product_id, barcode) VALUES (%1, 'G') RETURNING row_id")
               .arg(gauze));
    const struct
    {
        qint64 product;
        int answer;
        const char *remaining;
        int alerts;
    } cases[] = {
        {floss, AlertPresenter::FirstButtonReturn, "3", 1},
        {floss, AlertPresenter::FirstButtonReturn + 1, "2", 1},
        // Stock still names Gauze: the database refuses, and says why.
        {gauze, AlertPresenter::FirstButtonReturn + 1, "2", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.product);
        ASSERT_TRUE(waitFor([&] {
            list->selectItemsWithRowIDs({c.product}, false);
            return list->selectedProduct() && list->selectedProduct()->rowID == c.product;
        }));
        const qsizetype before = alerts.alerts().size();
        alerts.answerNext(c.answer);
        if (c.alerts > 1)
            alerts.answerNext(AlertPresenter::FirstButtonReturn);
        ASSERT_TRUE(list->controls().deleteButton->isEnabled());
        list->controls().deleteButton->click();
        EXPECT_EQ(alerts.alerts()[before].messageText, "Delete Product");
        EXPECT_EQ(database().scalar("SELECT count(*) FROM product"), c.remaining);
        EXPECT_EQ(alerts.alerts().size(), before + c.alerts);
    }
    EXPECT_EQ(alerts.alerts().last().messageText, "Execution Error");
    products->window()->hide();
}

TEST_F(ProductEditingTest, ProductDragsCarryTheirRecordsAndOnlyThisProcesssDragsAreRead)
{
    ProductTableViewController *list = openList();
    QAbstractItemModel *model = list->tableView()->model();
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsDragEnabled);
    std::unique_ptr<QMimeData> dragged(
        model->mimeData({model->index(0, 0), model->index(1, 0), model->index(2, 1)}));
    ASSERT_NE(dragged, nullptr);
    const auto decoded = ProductDataSource::products(dragged.get());
    ASSERT_TRUE(decoded);
    QList<qint64> ids;
    for (const CorvanProduct &each : *decoded)
        ids << *each.rowID;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<qint64> {gauze, floss, cleaning}));
    // A product without code leaves the code out of its record.
    for (const CorvanProduct &each : *decoded)
        if (each.rowID == cleaning) {
            EXPECT_EQ(each.code, std::nullopt);
        }

    // The same bytes from another process (no stamp, or a stamp not ours)
    // are refused, and so is anything but an array of product records.
    QMimeData foreign;
    foreign.setData(ProductDataSource::ProductArrayType, dragged->data(ProductDataSource::ProductArrayType));
    EXPECT_EQ(ProductDataSource::products(&foreign), std::nullopt);
    foreign.setData(QStringLiteral("application/x-corvan-catalogue-drag-origin"), "guessed");
    EXPECT_EQ(ProductDataSource::products(&foreign), std::nullopt);
    CorvanPriceListItem item;
    item.rowID = 1;
    const struct
    {
        const char *name;
        QByteArray payload;
    } refused[] = {
        {"empty", QByteArray()},
        {"not CBOR", QByteArrayLiteral("\xff\xfe")},
        {"a map", QCborValue(QCborMap {{QStringLiteral("a"), 1}}).toCbor()},
        {"records of another class", CorvanPriceListItem::archiveArray({item})},
        {"a product among other things", QCborValue(QCborArray {decoded->first().archive(), 7}).toCbor()},
        {"too large", QByteArray(ProductDataSource::MaximumPayloadBytes + 1, '\x80')},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProductDataSource::decode(c.payload), std::nullopt);
    }
    // Price-list items likewise only from this process.
    std::unique_ptr<QMimeData> items(PriceListItemPasteboard::mimeDataWithItems({item}));
    EXPECT_TRUE(PriceListItemPasteboard::items(items.get()));
    QMimeData foreignItems;
    foreignItems.setData(PriceListItemPasteboard::PriceListItemArrayType,
                         items->data(PriceListItemPasteboard::PriceListItemArrayType));
    EXPECT_EQ(PriceListItemPasteboard::items(&foreignItems), std::nullopt);
}

} // namespace
