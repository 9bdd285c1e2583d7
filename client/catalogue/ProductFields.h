#pragma once

#include "records/CorvanProduct.h"

#include <QImage>
#include <QWidget>

class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The fields of one product, shared by the product editor and the insert
// sheet: the picture with its choose and remove buttons, the name (its
// label turns to the missing-data colour while the name is blank), the code
// and the type (goods or service). The fields edit a copy of the product;
// every change by a person is announced with the edited copy.
class ProductFields : public QWidget
{
    Q_OBJECT

public:
    explicit ProductFields(QWidget *parent = nullptr);
    ~ProductFields() override;

    const CorvanProduct &product() const { return m_product; }
    // Shows the product; announces nothing. Without one the fields are off.
    void setProduct(const std::optional<CorvanProduct> &product);
    // The picture shown on the button, and whether it may be removed.
    void setPicture(const QImage &image, bool canDelete);

    void retranslate();

    // Asks for one image file, titled with the product's name; a null image
    // when nothing was chosen or the file is no image.
    QImage choosePicture();

    QLineEdit *nameField() const { return m_nameField; }
    QLineEdit *codeField() const { return m_codeField; }
    QComboBox *typeField() const { return m_typeField; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QPushButton *pictureButton() const { return m_pictureButton; }
    QPushButton *deletePictureButton() const { return m_deletePictureButton; }

protected:
    // A new palette tints the type's mark again.
    void changeEvent(QEvent *event) override;

signals:
    void productEdited(const CorvanProduct &product);
    void choosePictureRequested();
    void deletePictureRequested();

private:
    void showNameColour();
    void showPicture();

    CorvanProduct m_product;
    QImage m_picture;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_codeLabel = nullptr;
    QLabel *m_typeLabel = nullptr;
    QLineEdit *m_nameField = nullptr;
    QLineEdit *m_codeField = nullptr;
    QComboBox *m_typeField = nullptr;
    QPushButton *m_pictureButton = nullptr;
    QPushButton *m_deletePictureButton = nullptr;
};
