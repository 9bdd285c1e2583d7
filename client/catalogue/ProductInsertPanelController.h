#pragma once

#include "records/CorvanProduct.h"
#include "ui/KRWindowController.h"

#include <QImage>

class ProductFields;

// The sheet in which a new product is entered: name (required), code, type
// and a picture. Accept validates it, inserts it and closes only when the
// row was stored; the picture then goes to the media store. The new row
// reaches every list through their live queries.
class ProductInsertPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit ProductInsertPanelController(QObject *parent = nullptr);
    ~ProductInsertPanelController() override;

    // A new good named "New Product", without picture.
    void resetPanel() override;
    const CorvanProduct &product() const { return m_product; }
    const QImage &productImage() const { return m_productImage; }
    void setProductImage(const QImage &image);
    // The picture, else the default of the product's type.
    QImage productButtonImage() const;
    void selectProductImage();
    void deleteProductImage();
    // The name, trimmed, is not empty and the type is set.
    bool canAccept() const override;
    // Validates and inserts the product; false when it was refused (the
    // sheet stays with what was typed).
    bool saveToDatabase();
    void setCurrentLanguageCode(const QString &languageCode) override;

    ProductFields *fields() const { return m_fields; }

protected:
    void loadWindow() override;

private:
    void showValues();

    CorvanProduct m_product;
    QImage m_productImage;
    ProductFields *m_fields = nullptr;
};
