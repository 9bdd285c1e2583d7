#include "catalogue/ProductEditorViewController.h"

#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "catalogue/CataloguePanelLayout.h"
#include "catalogue/PriceListText.h"
#include "catalogue/ProductFields.h"
#include "catalogue/ProductTableViewController.h"
#include "media/KRMetablobManager.h"
#include "media/MetablobDataObject.h"
#include "support/QDError.h"
#include "uiimages/KRDataToImage.h"
#include "uistrings/CorvanStringAdditions.h"
#include "validation/RecordValidation.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ProductEditorViewController::ProductEditorViewController(QObject *parent)
    : CatalogueEditorViewController(parent)
{ }

ProductEditorViewController::~ProductEditorViewController() = default;

void ProductEditorViewController::loadView()
{
    QWidget *root = view();
    QVBoxLayout *layout =
        CataloguePanelLayout::beginEditor(root, QStringLiteral("ProductEditorViewController"));
    m_fields = new ProductFields(root);
    layout->addWidget(m_fields);
    addEditorButtons(layout);
    connect(m_fields, &ProductFields::productEdited, this, &ProductEditorViewController::setEditedProduct);
    connect(m_fields, &ProductFields::choosePictureRequested, this,
            &ProductEditorViewController::selectProductImage);
    connect(m_fields, &ProductFields::deletePictureRequested, this,
            &ProductEditorViewController::deleteProductImage);
    setCurrentLanguageCode(currentLanguageCode());
    showValues();
}

void ProductEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    CatalogueEditorViewController::setCurrentLanguageCode(languageCode);
    if (!acceptButton())
        return;
    m_fields->retranslate();
}

void ProductEditorViewController::setCurrentProduct(const std::optional<CorvanProduct> &product)
{
    CorvanQueries *queries = queriesInstance();
    const bool another = m_record.follow(
        product,
        queries && product && product->rowID ? queries->typedProductWithRowID(product->rowID, false)
                                             : QDTypedQuery<CorvanProductResult>(),
        this, &CorvanProductResult::product,
        [this](const std::optional<CorvanProduct> &row) { rowArrived(row); });
    if (another) {
        fetchedProductChanged();
        m_editedImage = QImage();
        m_didEditImage = false;
    }
    emit canAcceptChanged();
    showValues();
}

void ProductEditorViewController::rowArrived(const std::optional<CorvanProduct> &row)
{
    QWidget *focused = view()->window() ? view()->window()->focusWidget() : nullptr;
    // What the user changed here stays over a change made elsewhere; every
    // other column takes the stored value.
    const bool kept = m_record.take(row, &CorvanProduct::name, &CorvanProduct::code, &CorvanProduct::type,
                                    &CorvanProduct::imageMetablobID);
    if (row && !kept) {
        m_editedImage = QImage();
        m_didEditImage = false;
    }
    fetchedProductChanged();
    emit canAcceptChanged();
    showValues();
    if (focused && view()->isAncestorOf(focused))
        focused->setFocus();
}

void ProductEditorViewController::fetchedProductChanged()
{
    const std::optional<CorvanProduct> &product = m_record.fetched();
    const std::optional<qint32> pictureID = product ? product->imageMetablobID : std::nullopt;
    if (!pictureID) {
        delete m_picture;
    } else if (!m_picture || m_picture->metablobRowID() != pictureID) {
        delete m_picture;
        m_picture = create<MetablobDataObject>(this);
        connect(m_picture, &MetablobDataObject::imageVersionChanged, this, [this] {
            emit productImageChanged();
            showValues();
        });
        m_picture->loadWithMetablobRowID(pictureID);
    }
    emit productImageChanged();
}

void ProductEditorViewController::setEditedProduct(const CorvanProduct &product)
{
    if (!m_record.edited())
        return;
    m_record.edited() = product;
    emit canAcceptChanged();
    showValues();
}

void ProductEditorViewController::setEditedImage(const QImage &image)
{
    if (!m_record.edited())
        return;
    m_editedImage = image;
    m_didEditImage = true;
    emit productImageChanged();
    showValues();
}

QImage ProductEditorViewController::productImage() const
{
    if (m_didEditImage && !m_editedImage.isNull())
        return m_editedImage;
    if (!m_didEditImage && m_picture && !m_picture->bestImage().isNull())
        return m_picture->bestImage();
    const std::optional<CorvanProduct> &shown = m_record.edited() ? m_record.edited() : m_record.fetched();
    return shown ? KRDataToImage::defaultThumbnailForCorvanProduct(&*shown) : QImage();
}

bool ProductEditorViewController::canDeleteProductImage() const
{
    if (m_didEditImage)
        return !m_editedImage.isNull();
    return m_picture && !m_picture->bestImage().isNull();
}

void ProductEditorViewController::selectProductImage()
{
    if (!m_record.edited() || !m_fields)
        return;
    const QImage image = m_fields->choosePicture();
    if (!image.isNull())
        setEditedImage(image);
}

void ProductEditorViewController::deleteProductImage()
{
    setEditedImage(QImage());
}

bool ProductEditorViewController::canAccept() const
{
    const std::optional<CorvanProduct> &edited = m_record.edited();
    return edited && CorvanStringAdditions::corvanNomalizedStringFromString(edited->name).has_value()
           && edited->type.has_value();
}

void ProductEditorViewController::showValues()
{
    if (!m_fields)
        return;
    const std::optional<CorvanProduct> &edited = m_record.edited();
    if (!edited || !(m_fields->product() == *edited))
        m_fields->setProduct(edited);
    m_fields->setPicture(productImage(), canDeleteProductImage());
    acceptButton()->setEnabled(canAccept());
}

bool ProductEditorViewController::saveChangesToDatabase()
{
    const std::optional<CorvanProduct> &fetched = m_record.fetched();
    if (!m_record.edited() || !fetched)
        return false;
    CorvanProduct edited = *m_record.edited();
    edited.name = CorvanStringAdditions::corvanNomalizedStringFromString(edited.name);
    edited.code = CorvanStringAdditions::corvanNomalizedStringFromString(edited.code);
    if (!RecordValidation::validate(edited))
        return false;
    if (edited == *fetched && !m_didEditImage)
        return true;
    if (!ProductTableViewController::canEditOfficeProduct(true))
        return false;
    CorvanQueries *queries = queriesInstance();
    QDError error;
    const std::optional<CorvanProduct> stored =
        queries ? queries->updateExistingProduct(*fetched, edited, &error) : std::nullopt;
    if (!stored) {
        ProductTableViewController::showWriteFailure(error);
        return false;
    }
    if (m_didEditImage)
        KRMetablobManager::sharedInstance().uploadImage(
            m_editedImage, *stored, ProductTableViewController::pictureUploadCompletion());
    m_editedImage = QImage();
    m_didEditImage = false;
    setCurrentProduct(stored);
    return true;
}

void ProductEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    setCurrentProduct(std::optional<CorvanProduct>(m_record.current()));
}

void ProductEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentProduct(std::nullopt);
}
