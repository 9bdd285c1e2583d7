#pragma once

#include "catalogue/CatalogueEditorViewController.h"
#include "media/MetablobDataObject.h"
#include "records/CorvanProduct.h"
#include "ui/FollowedRecordOf.h"

#include <QImage>
#include <QPointer>

#include <optional>

class CorvanProductResult;
class ProductFields;
class QPushButton;

// Edits one product: name, code, type and picture. It follows the product's
// row while open, so a change made elsewhere shows at once while what the
// user changed here stays over it, field by field. A new picture is held
// until Accept, which writes the changed columns guarded by the row as last
// read, then hands the picture to the media store.
class ProductEditorViewController : public CatalogueEditorViewController
{
    Q_OBJECT

public:
    explicit ProductEditorViewController(QObject *parent = nullptr);
    ~ProductEditorViewController() override;

    const std::optional<CorvanProduct> &currentProduct() const { return m_record.current(); }
    void setCurrentProduct(const std::optional<CorvanProduct> &product);
    const std::optional<CorvanProduct> &fetchedProduct() const { return m_record.fetched(); }
    const std::optional<CorvanProduct> &editedProduct() const { return m_record.edited(); }
    // The fields' edits; the picture edits stay.
    void setEditedProduct(const CorvanProduct &product);

    // A picture chosen since the product was loaded (null: removed), and
    // whether the picture was replaced or removed.
    const QImage &editedImage() const { return m_editedImage; }
    bool didEditImage() const { return m_didEditImage; }
    void setEditedImage(const QImage &image);
    // The picture shown: the new one, else the stored one, else the default
    // of the product's type.
    QImage productImage() const;
    bool canDeleteProductImage() const;
    void selectProductImage();
    void deleteProductImage();

    bool canAccept() const override;
    bool saveChangesToDatabase() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    ProductFields *fields() const { return m_fields; }
    MetablobDataObject *imageMetablobDataObject() const { return m_picture; }

signals:
    void productImageChanged();

protected:
    void loadView() override;

private:
    void rowArrived(const std::optional<CorvanProduct> &row);
    // The stored picture follows the product as read.
    void fetchedProductChanged();
    void showValues();

    FollowedRecordOf<CorvanProduct, CorvanProductResult> m_record;
    QPointer<MetablobDataObject> m_picture;
    QImage m_editedImage;
    bool m_didEditImage = false;
    ProductFields *m_fields = nullptr;
};
