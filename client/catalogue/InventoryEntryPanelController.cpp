/*
 * Collects one stock entry on a sheet and writes it to the database as one row per unit. The entry
 * lives in a record kept next to the chosen product, supplier and unit count; edits in the widgets
 * write into these, and showValues copies them back to the widgets. Loading the window builds and
 * connects the widgets and ends with a reset, while a reset or setter called before that works on
 * the data alone. On accept, saveToDatabase reads the price field again, validates a copy of the
 * record and inserts it inside a single transaction.
 */
#include "catalogue/InventoryEntryPanelController.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "contacts/ContactPickerPopoverController.h"
#include "database/QDTransactionScope.h"
#include "support/QDError.h"
#include "ui/AlertPresenter.h"
#include "ui/Window.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"
#include "uistrings/MoneyFormatter.h"
#include "validation/RecordValidation.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

InventoryEntryPanelController::InventoryEntryPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

InventoryEntryPanelController::~InventoryEntryPanelController() = default;

ProductPickerPopoverController *InventoryEntryPanelController::productPicker() const
{
    return m_productPicker;
}

// The line edits are connected through textEdited, which fires for typing but not for setText, so
// showValues can fill them without running these handlers. QSpinBox::valueChanged does fire on
// setValue; its handler then stores the number the box shows.
void InventoryEntryPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("InventoryEntryPanelController"));
    auto *layout = new QVBoxLayout(panel);
    auto *form = new QFormLayout;
    m_productLabel = new QLabel(panel);
    m_supplierLabel = new QLabel(panel);
    m_barcodeLabel = new QLabel(panel);
    m_priceLabel = new QLabel(panel);
    m_unitsLabel = new QLabel(panel);
    m_commentLabel = new QLabel(panel);
    m_productButton = new QPushButton(panel);
    m_supplierButton = new QPushButton(panel);
    m_barcodeField = new QLineEdit(panel);
    m_barcodeField->setObjectName(QStringLiteral("inventoryBarcode"));
    m_scanBarcodeButton = new QPushButton(panel);
    m_scanBarcodeButton->setObjectName(QStringLiteral("scanBarcodeButton"));
    m_priceField = new QLineEdit(panel);
    m_priceField->setObjectName(QStringLiteral("inventoryPurchasePrice"));
    m_commentField = new QLineEdit(panel);
    m_unitsField = new QSpinBox(panel);
    m_unitsField->setObjectName(QStringLiteral("inventoryUnits"));
    // Whole units, at least 1.
    m_unitsField->setRange(1, MaximumUnits);
    form->addRow(m_productLabel, m_productButton);
    form->addRow(m_supplierLabel, m_supplierButton);
    auto *barcodeRow = new QHBoxLayout;
    barcodeRow->addWidget(m_barcodeField, 1);
    barcodeRow->addWidget(m_scanBarcodeButton);
    form->addRow(m_barcodeLabel, barcodeRow);
    form->addRow(m_priceLabel, m_priceField);
    form->addRow(m_unitsLabel, m_unitsField);
    form->addRow(m_commentLabel, m_commentField);
    layout->addLayout(form);
    connect(m_productButton, &QPushButton::clicked, this,
            [this] { showProductPickerPopover(m_productButton); });
    connect(m_supplierButton, &QPushButton::clicked, this,
            [this] { showSupplierPickerPopover(m_supplierButton); });
    connect(m_scanBarcodeButton, &QPushButton::clicked, this,
            &InventoryEntryPanelController::showScanBarcodePopover);
    // The barcode is kept as typed and normalised at save time. showValues follows because the
    // scan button's title and the missing-data mark depend on it; the field already holds this
    // text, so it is not set again and the cursor stays put.
    connect(m_barcodeField, &QLineEdit::textEdited, this, [this](const QString &barcode) {
        m_inventory.barcode = barcode;
        emit canAcceptChanged();
        showValues();
    });
    // An emptied comment is stored as none, not as an empty string.
    connect(m_commentField, &QLineEdit::textEdited, this, [this](const QString &comment) {
        m_inventory.comment = comment.isEmpty() ? std::nullopt : std::optional(comment);
    });
    // Text that cannot be read as an amount leaves the last readable price in the record.
    // saveToDatabase reads the field again and decides then.
    connect(m_priceField, &QLineEdit::textEdited, this, [this](const QString &typed) {
        Decimal price;
        if (MoneyFormatter().getObjectValue(&price, typed.trimmed()))
            m_inventory.purchasePrice = price;
    });
    connect(m_unitsField, &QSpinBox::valueChanged, this, [this](int units) { m_units = units; });
    // The sheet closes only after a successful save. A refused price or a declined question leaves
    // it open with the entries in place.
    addSheetButtons(layout, [this] {
        if (saveToDatabase())
            closeWithCode(1);
    });
    panel->resize(420, 280);
    // Comes last because showValues writes to the widgets created above.
    resetPanel();
}

// The product and the record are cleared before canAcceptChanged is emitted, so a listener that
// calls canAccept at once gets the answer for the empty entry.
void InventoryEntryPanelController::resetPanel()
{
    m_inventory = CorvanInventory();
    m_inventory.purchasePrice = Decimal();
    m_product.reset();
    m_supplier.reset();
    m_units = 1;
    emit canAcceptChanged();
    showValues();
}

// Keeps the whole product for its name and copies its row ID into the record, which is what gets
// inserted. Passing none clears both.
void InventoryEntryPanelController::setProduct(const std::optional<CorvanProduct> &product)
{
    m_product = product;
    m_inventory.productID = product ? product->rowID : std::nullopt;
    emit canAcceptChanged();
    showValues();
}

// canAccept does not look at the supplier, so canAcceptChanged is not emitted here.
void InventoryEntryPanelController::setSupplier(const std::optional<CorvanSupplier> &supplier)
{
    m_supplier = supplier;
    m_inventory.supplierID = supplier ? supplier->rowID : std::nullopt;
    showValues();
}

// Any number is stored; saveToDatabase checks the range. With the window loaded the spin box also
// clamps it: with the box at 5, setUnits(20000) moves the box to 10000, and its valueChanged
// handler sets m_units to 10000.
void InventoryEntryPanelController::setUnits(int units)
{
    m_units = units;
    showValues();
}

QString InventoryEntryPanelController::productButtonTitle() const
{
    if (!m_product)
        return text("selectProductTitle");
    // A chosen product without a name gets its own text, so it can be told apart from no choice at
    // all.
    return m_product->name && !m_product->name->isEmpty() ? *m_product->name : text("nameNotSet");
}

QString InventoryEntryPanelController::supplierButtonTitle() const
{
    if (!m_supplier)
        return text("selectSupplierTitle");
    const QString name = KRDataToString::lastNameFirstNameCompanyNameStringForCorvanContact(*m_supplier);
    return name.isEmpty() ? text("nameNotSet") : name;
}

QString InventoryEntryPanelController::scanBarcodeButtonTitle() const
{
    return m_inventory.barcode && !m_inventory.barcode->isEmpty() ? *m_inventory.barcode
                                                                  : text("scanBarcodeTitle");
}

void InventoryEntryPanelController::showScanBarcodePopover()
{
    AlertPresenter::shared().runModal({QStringLiteral("Under Construction"),
                                       QStringLiteral("This function is currently under development"),
                                       {}});
}

// Uses the same normalisation as the mark on the barcode label and as the save, so the three agree
// on what counts as a missing barcode.
bool InventoryEntryPanelController::canAccept() const
{
    return m_product
           && CorvanStringAdditions::corvanNomalizedStringFromString(m_inventory.barcode).has_value();
}

void InventoryEntryPanelController::showValues()
{
    // m_productButton stands for all the widgets: loadWindow creates them together, so null means
    // the window is not loaded yet.
    if (!m_productButton)
        return;
    m_productButton->setText(productButtonTitle());
    m_supplierButton->setText(supplierButtonTitle());
    m_scanBarcodeButton->setText(scanBarcodeButtonTitle());
    const QString barcode = m_inventory.barcode.value_or(QString());
    // Setting the text again would move the cursor to the end, so a field that already matches is
    // left alone.
    if (m_barcodeField->text() != barcode)
        m_barcodeField->setText(barcode);
    const QString comment = m_inventory.comment.value_or(QString());
    if (m_commentField->text() != comment)
        m_commentField->setText(comment);
    const QString price = MoneyFormatter().stringForObjectValue(m_inventory.purchasePrice);
    // While the user is in the price field its text is not replaced by the formatted amount, which
    // would disturb a half-typed number.
    if (!m_priceField->hasFocus())
        m_priceField->setText(price);
    if (m_unitsField->value() != m_units)
        m_unitsField->setValue(m_units);
    CorvanColors::markMissingEssentialData(m_productLabel, !m_product);
    CorvanColors::markMissingEssentialData(
        m_barcodeLabel, !CorvanStringAdditions::corvanNomalizedStringFromString(m_inventory.barcode));
}

bool InventoryEntryPanelController::saveToDatabase()
{
    // The price as typed; a text that is no amount is refused, not read as 0.
    if (m_priceField) {
        Decimal price;
        const QString typed = m_priceField->text().trimmed();
        if (typed.isEmpty())
            m_inventory.purchasePrice = Decimal();
        else if (MoneyFormatter().getObjectValue(&price, typed))
            m_inventory.purchasePrice = price;
        else {
            AlertPresenter::shared().runModal(
                {text("valueForLabelInvalidAlert").replace(QLatin1String("%@"), text("stockPriceLabel")),
                 {},
                 {}});
            return false;
        }
    }
    const auto invalid = [this](const char *labelKey) {
        AlertPresenter::shared().runModal(
            {text("valueForLabelInvalidAlert").replace(QLatin1String("%@"), text(labelKey)), {}, {}});
        return false;
    };
    // Copied after the price has been stored above, so the copy carries it. The normalised barcode
    // and the cleared product ID go into the copy alone, and after a failed save the sheet still
    // holds what was typed.
    CorvanInventory unit = m_inventory;
    unit.barcode = CorvanStringAdditions::corvanNomalizedStringFromString(unit.barcode);
    // A product chosen but not yet read counts as none.
    if (!m_product)
        unit.productID.reset();
    if (!RecordValidation::validate(unit))
        return false;
    if (m_units < 1 || m_units > MaximumUnits)
        return invalid("units");
    // With ManyUnits at 100, an entry of 100 goes through without a question and 101 asks.
    if (m_units > ManyUnits) {
        AlertPresenter::Alert alert;
        alert.messageText = text("inventoryManyUnitsTitle");
        alert.informativeText = text("inventoryManyUnitsConfirmationAlert")
                                    .replace(QLatin1String("%@"), QString::number(m_units));
        // Cancel is the first title, so FirstButtonReturn below means the user declined. Swapping
        // the titles would turn the answer round.
        alert.buttonTitles = {text("cancel"), text("ok")};
        if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
            return false;
    }
    CorvanQueries *queries = queriesInstance();
    QDError error;
    // Without a queries object nothing is inserted, stored is false from the start, and the alert
    // below is shown with an error nobody has filled in.
    bool stored = queries != nullptr;
    if (queries) {
        // Every unit, or none.
        QDTransactionScope scope(*queries);
        // The same record is inserted once per unit, and the loop ends at the first failure. If
        // the second of 3 inserts fails, the third is not tried and the rollback takes back the
        // first. The commit can fail as well, so its result replaces stored.
        for (int i = 0; i < m_units && stored; ++i)
            stored = queries->insertRowForInventory(unit, &error).has_value();
        if (stored)
            stored = scope.commit(&error);
        else
            scope.rollback();
    }
    if (!stored)
        CatalogueAlerts::showExecutionError(error);
    return stored;
}

void InventoryEntryPanelController::showProductPickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    if (!m_productPicker)
        m_productPicker = new ProductPickerPopoverController(this);
    // The callback may run after this controller is gone; the QPointer is null then. Code 0 leaves
    // the present product unchanged.
    QPointer<InventoryEntryPanelController> self(this);
    m_productPicker->popInAttachedToCenterOfView(sender, [self](int code) {
        if (self && code != 0)
            self->setProduct(self->m_productPicker->selectedProduct());
    });
}

void InventoryEntryPanelController::showSupplierPickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    if (!m_supplierPicker) {
        m_supplierPicker = new ContactPickerPopoverController(this);
        m_supplierPicker->setContactType(4);
    }
    // The picker is created once and reused, so its selection is set to the record's supplier
    // before each opening.
    m_supplierPicker->selectItemWithRowID(
        m_inventory.supplierID ? std::optional<qint64>(*m_inventory.supplierID) : std::nullopt);
    QPointer<InventoryEntryPanelController> self(this);
    m_supplierPicker->popInAttachedToCenterOfView(sender, [self](int code) {
        if (!self || code == 0)
            return;
        // The cast gives null when nothing is selected or the contact is not a CorvanSupplier; the
        // supplier is cleared in both cases.
        const auto *supplier =
            dynamic_cast<const CorvanSupplier *>(self->m_supplierPicker->selectedContact().get());
        self->setSupplier(supplier ? std::optional<CorvanSupplier>(*supplier) : std::nullopt);
    });
}

void InventoryEntryPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text("officeInventoryToolbarLabel"));
    if (!m_productLabel)
        return;
    m_productLabel->setText(text("productLabel"));
    m_supplierLabel->setText(text("supplierLabel"));
    m_barcodeLabel->setText(text("barcodeLabel"));
    m_priceLabel->setText(text("stockPriceLabel"));
    m_unitsLabel->setText(text("units"));
    m_commentLabel->setText(text("commentLabel"));
    // The button titles are translated texts too, so they are rebuilt along with the labels.
    showValues();
}
