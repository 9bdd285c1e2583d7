#pragma once

#include "catalogue/ProductPickerPopoverController.h"
#include "records/CorvanInventory.h"
#include "records/CorvanProduct.h"
#include "records/CorvanSupplier.h"
#include "ui/KRWindowController.h"

#include <QPointer>

#include <optional>

class ContactPickerPopoverController;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The sheet that enters stock: one good with its supplier, barcode,
// purchase price and comment, for a number of whole units of at least 1,
// stored as one row per unit, all in one transaction or none. Very many
// units are entered only after a question.
class InventoryEntryPanelController : public KRWindowController
{
    Q_OBJECT

public:
    // Above this many units the sheet asks before entering them.
    static constexpr int ManyUnits = 100;
    // The most units one entry takes.
    static constexpr int MaximumUnits = 10000;

    explicit InventoryEntryPanelController(QObject *parent = nullptr);
    ~InventoryEntryPanelController() override;

    // A new unit with purchase price 0, no product, no supplier, 1 unit.
    void resetPanel() override;

    const CorvanInventory &inventory() const { return m_inventory; }
    const std::optional<CorvanProduct> &product() const { return m_product; }
    void setProduct(const std::optional<CorvanProduct> &product);
    const std::optional<CorvanSupplier> &supplier() const { return m_supplier; }
    void setSupplier(const std::optional<CorvanSupplier> &supplier);
    int units() const { return m_units; }
    void setUnits(int units);

    QString productButtonTitle() const;
    QString supplierButtonTitle() const;
    // The barcode typed, else "Scan Barcode".
    QString scanBarcodeButtonTitle() const;
    // A product is chosen and the barcode is not blank.
    bool canAccept() const override;
    // Inserts the units; false (after an alert, or a refused question) when
    // nothing was stored.
    bool saveToDatabase();

    void showProductPickerPopover(QWidget *sender);
    void showSupplierPickerPopover(QWidget *sender);
    // No barcode reader is served yet: the button only says so, and the
    // barcode is typed into its field.
    void showScanBarcodePopover();
    void setCurrentLanguageCode(const QString &languageCode) override;

    QPushButton *productButton() const { return m_productButton; }
    QPushButton *supplierButton() const { return m_supplierButton; }
    QLineEdit *barcodeField() const { return m_barcodeField; }
    QPushButton *scanBarcodeButton() const { return m_scanBarcodeButton; }
    QLineEdit *priceField() const { return m_priceField; }
    QLineEdit *commentField() const { return m_commentField; }
    QSpinBox *unitsField() const { return m_unitsField; }
    ProductPickerPopoverController *productPicker() const;

protected:
    void loadWindow() override;

private:
    void showValues();

    CorvanInventory m_inventory;
    std::optional<CorvanProduct> m_product;
    std::optional<CorvanSupplier> m_supplier;
    int m_units = 1;
    QPointer<ProductPickerPopoverController> m_productPicker;
    QPointer<ContactPickerPopoverController> m_supplierPicker;
    QLabel *m_productLabel = nullptr;
    QLabel *m_supplierLabel = nullptr;
    QLabel *m_barcodeLabel = nullptr;
    QLabel *m_priceLabel = nullptr;
    QLabel *m_unitsLabel = nullptr;
    QLabel *m_commentLabel = nullptr;
    QPushButton *m_productButton = nullptr;
    QPushButton *m_supplierButton = nullptr;
    QLineEdit *m_barcodeField = nullptr;
    QPushButton *m_scanBarcodeButton = nullptr;
    QLineEdit *m_priceField = nullptr;
    QLineEdit *m_commentField = nullptr;
    QSpinBox *m_unitsField = nullptr;
};
