#include "catalogue/ProductEditorViewController.h"

#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "catalogue/CataloguePanelLayout.h"
#include "catalogue/PriceListText.h"
#include "catalogue/ProductFields.h"
#include "catalogue/ProductTableViewController.h"
#include "media/KRMetablobManager.h"
#include "media/MetablobDataObject.h"
#include "records/RecordMerge.h"
#include "support/QDError.h"
#include "uiimages/KRDataToImage.h"
#include "uistrings/CorvanStringAdditions.h"
#include "validation/RecordValidation.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ProductEditorViewController::ProductEditorViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

ProductEditorViewController::~ProductEditorViewController() = default;

void ProductEditorViewController::loadView()
{
    QWidget *root = view();
    QVBoxLayout *layout =
        CataloguePanelLayout::beginEditor(root, QStringLiteral("ProductEditorViewController"));
    m_fields = new ProductFields(root);
    layout->addWidget(m_fields);
    const CataloguePanelLayout::EditorButtons buttons = CataloguePanelLayout::addEditorButtons(
        layout, this, [this] { acceptPressed(); }, [this] { cancel(m_cancelButton); });
    m_cancelButton = buttons.cancel;
    m_acceptButton = buttons.accept;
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
    KRViewController::setCurrentLanguageCode(languageCode);
    if (!m_acceptButton)
        return;
    m_fields->retranslate();
    CataloguePanelLayout::retitleEditorButtons({m_cancelButton, m_acceptButton});
}

void ProductEditorViewController::setCurrentProduct(const std::optional<CorvanProduct> &product)
{
    const bool isNew = !product || !m_currentProduct || !(*product == *m_currentProduct);
    m_currentProduct = product;
    if (isNew) {
        setFetchedProduct(std::nullopt);
        m_edited.reset();
        m_editedImage = QImage();
        m_didEditImage = false;
    }
    CorvanQueries *queries = queriesInstance();
    m_viewQuery = queries && product && product->rowID ? queries->typedProductWithRowID(product->rowID, false)
                                                       : QDTypedQuery<CorvanProductResult>();
    m_viewQuery.onUpdate(this, [this](const auto &, const QDError &) { rowsArrived(); });
    m_viewQuery.start();
    emit canAcceptChanged();
    showValues();
}

void ProductEditorViewController::rowsArrived()
{
    const auto rows = m_viewQuery.rows();
    if (!rows)
        return;
    QWidget *focused = view()->window() ? view()->window()->focusWidget() : nullptr;
    if (rows->size() != 1 || !rows->first()->product()) {
        setFetchedProduct(std::nullopt);
        m_edited.reset();
    } else {
        const CorvanProduct fetched = *rows->first()->product();
        CorvanProduct edited = fetched;
        // What the user changed here stays over a change made elsewhere;
        // every other column takes the stored value.
        if (m_fetched && m_edited)
            keepChangedColumns(edited, *m_fetched, *m_edited, &CorvanProduct::name, &CorvanProduct::code,
                               &CorvanProduct::type, &CorvanProduct::imageMetablobID);
        else {
            m_editedImage = QImage();
            m_didEditImage = false;
        }
        setFetchedProduct(fetched);
        m_edited = edited;
    }
    emit canAcceptChanged();
    showValues();
    if (focused && view()->isAncestorOf(focused))
        focused->setFocus();
}

void ProductEditorViewController::setFetchedProduct(const std::optional<CorvanProduct> &product)
{
    m_fetched = product;
    const std::optional<qint32> pictureID = product ? product->imageMetablobID : std::nullopt;
    if (!pictureID) {
        delete m_picture;
    } else if (!m_picture || m_picture->metablobRowID() != pictureID) {
        delete m_picture;
        m_picture = new MetablobDataObject(this);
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
    if (!m_edited)
        return;
    m_edited = product;
    emit canAcceptChanged();
    showValues();
}

void ProductEditorViewController::setEditedImage(const QImage &image)
{
    if (!m_edited)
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
    const std::optional<CorvanProduct> &shown = m_edited ? m_edited : m_fetched;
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
    if (!m_edited || !m_fields)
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
    return m_edited && CorvanStringAdditions::corvanNomalizedStringFromString(m_edited->name).has_value()
           && m_edited->type.has_value();
}

void ProductEditorViewController::showValues()
{
    if (!m_fields)
        return;
    if (!m_edited || !(m_fields->product() == *m_edited))
        m_fields->setProduct(m_edited);
    m_fields->setPicture(productImage(), canDeleteProductImage());
    m_acceptButton->setEnabled(canAccept());
}

bool ProductEditorViewController::saveChangesToDatabase()
{
    if (!m_edited || !m_fetched)
        return false;
    CorvanProduct edited = *m_edited;
    edited.name = CorvanStringAdditions::corvanNomalizedStringFromString(edited.name);
    edited.code = CorvanStringAdditions::corvanNomalizedStringFromString(edited.code);
    if (!RecordValidation::validate(edited))
        return false;
    if (edited == *m_fetched && !m_didEditImage)
        return true;
    if (!ProductTableViewController::canEditOfficeProduct(true))
        return false;
    CorvanQueries *queries = queriesInstance();
    QDError error;
    const std::optional<CorvanProduct> stored =
        queries ? queries->updateExistingProduct(*m_fetched, edited, &error) : std::nullopt;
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

void ProductEditorViewController::acceptPressed()
{
    if (saveChangesToDatabase())
        accept(m_acceptButton);
}

void ProductEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    setCurrentProduct(m_currentProduct);
}

void ProductEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentProduct(std::nullopt);
}
