#include "catalogue/ProductFields.h"

#include "catalogue/PriceListText.h"
#include "uiimages/CorvanColors.h"
#include "uiimages/ImageBadge.h"
#include "uiimages/ImageResources.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using PriceListText::text;

ProductFields::ProductFields(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *pictureColumn = new QVBoxLayout;
    m_pictureButton = new QPushButton(this);
    m_pictureButton->setObjectName(QStringLiteral("productPicture"));
    m_pictureButton->setFixedSize(96, 96);
    m_pictureButton->setIconSize(QSize(84, 84));
    m_deletePictureButton = new QPushButton(this);
    pictureColumn->addWidget(m_pictureButton);
    pictureColumn->addWidget(m_deletePictureButton);
    pictureColumn->addStretch(1);
    layout->addLayout(pictureColumn);

    auto *form = new QFormLayout;
    m_nameLabel = new QLabel(this);
    m_codeLabel = new QLabel(this);
    m_typeLabel = new QLabel(this);
    m_nameField = new QLineEdit(this);
    m_nameField->setObjectName(QStringLiteral("productName"));
    m_nameField->setMinimumWidth(240);
    m_codeField = new QLineEdit(this);
    m_codeField->setObjectName(QStringLiteral("productCode"));
    m_typeField = new QComboBox(this);
    m_typeField->setObjectName(QStringLiteral("productType"));
    m_typeField->addItem(QString(), 1);
    m_typeField->addItem(QString(), 2);
    form->addRow(m_nameLabel, m_nameField);
    form->addRow(m_codeLabel, m_codeField);
    form->addRow(m_typeLabel, m_typeField);
    layout->addLayout(form, 1);

    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString &name) {
        m_product.name = name;
        showNameColour();
        emit productEdited(m_product);
    });
    connect(m_codeField, &QLineEdit::textEdited, this, [this](const QString &code) {
        m_product.code = code.isEmpty() ? std::nullopt : std::optional(code);
        emit productEdited(m_product);
    });
    connect(m_typeField, &QComboBox::activated, this, [this](int index) {
        m_product.type = m_typeField->itemData(index).toInt();
        emit productEdited(m_product);
    });
    connect(m_pictureButton, &QPushButton::clicked, this, &ProductFields::choosePictureRequested);
    connect(m_deletePictureButton, &QPushButton::clicked, this, &ProductFields::deletePictureRequested);
    retranslate();
    setProduct(std::nullopt);
}

ProductFields::~ProductFields() = default;

void ProductFields::setProduct(const std::optional<CorvanProduct> &product)
{
    m_product = product.value_or(CorvanProduct());
    const QString name = m_product.name.value_or(QString());
    if (m_nameField->text() != name)
        m_nameField->setText(name);
    const QString code = m_product.code.value_or(QString());
    if (m_codeField->text() != code)
        m_codeField->setText(code);
    m_typeField->setCurrentIndex(m_typeField->findData(m_product.type.value_or(1)));
    for (QWidget *field : {static_cast<QWidget *>(m_nameField), static_cast<QWidget *>(m_codeField),
                           static_cast<QWidget *>(m_typeField), static_cast<QWidget *>(m_pictureButton)})
        field->setEnabled(product.has_value());
    showNameColour();
}

void ProductFields::setPicture(const QImage &image, bool canDelete)
{
    m_picture = image;
    showPicture();
    m_deletePictureButton->setEnabled(canDelete);
}

void ProductFields::showPicture()
{
    // The type's mark (a template) takes the buttons' text colour, so it
    // shows on a dark button too; a product's own picture stays as it is.
    // The fields' own palette: a new one reaches the button only after them.
    const QImage shown =
        ImageResources::isTemplateImage(m_picture)
            ? ImageBadge::imageWithTintColor(m_picture, palette().color(QPalette::ButtonText))
            : m_picture;
    m_pictureButton->setIcon(QIcon(QPixmap::fromImage(shown)));
}

void ProductFields::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showPicture();
}

void ProductFields::showNameColour()
{
    CorvanColors::markMissingEssentialData(
        m_nameLabel, !CorvanStringAdditions::corvanNomalizedStringFromString(m_product.name));
}

void ProductFields::retranslate()
{
    m_nameLabel->setText(text("nameLabel"));
    m_codeLabel->setText(text("codeLabel"));
    m_typeLabel->setText(text("typeLabel"));
    m_typeField->setItemText(0, text("goodsTitle"));
    m_typeField->setItemText(1, text("serviceTitle"));
    m_pictureButton->setToolTip(text("selectImageLabel"));
    m_deletePictureButton->setText(text("deleteImageLabel"));
}

QImage ProductFields::choosePicture()
{
    const QString name = m_product.name.value_or(QString()).trimmed();
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString file = QFileDialog::getOpenFileName(
        window(), name.isEmpty() ? text("imageFiles") : name, QString(),
        text("imageFiles") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    if (file.isEmpty())
        return {};
    QImageReader reader(file);
    reader.setAutoTransform(true);
    return reader.read();
}
