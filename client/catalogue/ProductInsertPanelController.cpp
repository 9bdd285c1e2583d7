/*
 * Runs the sheet that takes in a new product. The entered values live in m_product and
 * m_productImage, while the fields widget edits its own copy: each edit comes back through
 * productEdited, is stored here, and showValues pushes the state out again. Accepting runs
 * saveToDatabase, and the sheet closes only when that returns true.
 */
#include "catalogue/ProductInsertPanelController.h"

#include "access/CorvanQueries.h"
#include "catalogue/ProductFields.h"
#include "catalogue/ProductTableViewController.h"
#include "media/KRMetablobManager.h"
#include "support/QDError.h"
#include "ui/Window.h"
#include "uiimages/KRDataToImage.h"
#include "uistrings/CorvanStringAdditions.h"
#include "validation/RecordValidation.h"

#include <QLineEdit>
#include <QVBoxLayout>

ProductInsertPanelController::ProductInsertPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

ProductInsertPanelController::~ProductInsertPanelController() = default;

void ProductInsertPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("ProductInsertPanelController"));
    auto *layout = new QVBoxLayout(panel);
    m_fields = new ProductFields(panel);
    layout->addWidget(m_fields);
    // The edit is stored before canAcceptChanged goes out, so a listener that calls canAccept
    // judges the new name and type. showValues follows because the default picture is made from
    // the product and may have changed with it.
    connect(m_fields, &ProductFields::productEdited, this, [this](const CorvanProduct &product) {
        m_product = product;
        emit canAcceptChanged();
        showValues();
    });
    connect(m_fields, &ProductFields::choosePictureRequested, this,
            &ProductInsertPanelController::selectProductImage);
    connect(m_fields, &ProductFields::deletePictureRequested, this,
            &ProductInsertPanelController::deleteProductImage);
    addSheetButtons(layout, [this] {
        if (saveToDatabase())
            closeWithCode(1);
    });
    // Comes last because it fills the fields and puts the focus on the name, which needs m_fields.
    resetPanel();
}

// Can run before the window is loaded: the values are then set, but nothing is shown until
// loadWindow calls it again.
void ProductInsertPanelController::resetPanel()
{
    m_product = CorvanProduct();
    m_product.name = text("defaultProductName");
    // With the type preset, only the name can hold back the accept, unless the type is cleared.
    m_product.type = 1;
    m_productImage = QImage();
    emit canAcceptChanged();
    showValues();
    // The name is typed first: the sheet opens on it, its proposal selected
    // so that what is typed replaces it.
    if (m_fields) {
        m_fields->nameField()->setFocus(Qt::OtherFocusReason);
        m_fields->nameField()->selectAll();
    }
}

void ProductInsertPanelController::setProductImage(const QImage &image)
{
    m_productImage = image;
    showValues();
}

QImage ProductInsertPanelController::productButtonImage() const
{
    return m_productImage.isNull() ? KRDataToImage::defaultThumbnailForCorvanProduct(&m_product)
                                   : m_productImage;
}

void ProductInsertPanelController::selectProductImage()
{
    if (!m_fields)
        return;
    const QImage image = m_fields->choosePicture();
    if (!image.isNull())
        setProductImage(image);
}

void ProductInsertPanelController::deleteProductImage()
{
    setProductImage(QImage());
}

bool ProductInsertPanelController::canAccept() const
{
    return CorvanStringAdditions::corvanNomalizedStringFromString(m_product.name).has_value()
           && m_product.type.has_value();
}

void ProductInsertPanelController::showValues()
{
    if (!m_fields)
        return;
    // After an edit made in the fields both copies are equal, so the fields are not refilled while
    // the person is typing.
    if (!(m_fields->product() == m_product))
        m_fields->setProduct(m_product);
    // Only a chosen picture can be removed, not the default shown in its place.
    m_fields->setPicture(productButtonImage(), !m_productImage.isNull());
}

bool ProductInsertPanelController::saveToDatabase()
{
    // Normalizes a copy, so a refused save leaves m_product as it was typed.
    CorvanProduct product = m_product;
    product.name = CorvanStringAdditions::corvanNomalizedStringFromString(product.name);
    product.code = CorvanStringAdditions::corvanNomalizedStringFromString(product.code);
    if (!RecordValidation::validate(product))
        return false;
    if (!ProductTableViewController::canEditOfficeProduct(true))
        return false;
    CorvanQueries *queries = queriesInstance();
    QDError error;
    // Without a queries instance nothing is stored, and the sheet takes the same failure path as a
    // refused insert.
    const std::optional<CorvanProduct> stored =
        queries ? queries->insertRowForProduct(product, &error) : std::nullopt;
    if (!stored) {
        ProductTableViewController::showWriteFailure(error);
        return false;
    }
    // The upload gets the record returned by the insert, not the local copy. Its outcome does not
    // change the result: the product counts as saved either way.
    if (!m_productImage.isNull())
        KRMetablobManager::sharedInstance().uploadImage(
            m_productImage, *stored, ProductTableViewController::pictureUploadCompletion());
    return true;
}

void ProductInsertPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text("defaultProductName"));
    if (m_fields)
        m_fields->retranslate();
}
