#pragma once

#include "records/CorvanPerson.h"
#include "ui/KRWindowController.h"

#include <QPointer>

#include <optional>

class BillingChargeEntryTableViewController;
class PriceListItemPickerPopoverController;
class PriceListPackagePickerPopoverController;
class ProductPickerPopoverController;
class QPushButton;

// The current patient's charges being entered, in a window of their own:
// the charge list with the buttons that add a product, a price-list item or
// a package through the catalogue's pickers. It stands in for the charge
// entry window, which will save the rows; here they stay in memory, and a
// close throws them away (with the restock alert of rows that carry stock
// units).
class PatientChargesPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit PatientChargesPanelController(QObject *parent = nullptr);
    ~PatientChargesPanelController() override;

    const std::optional<CorvanPerson> &currentPerson() const { return m_person; }
    // A new patient starts with no charge; the same one keeps his.
    void setCurrentPerson(const std::optional<CorvanPerson> &person);

    BillingChargeEntryTableViewController *billingChargeEntryTableViewController() const { return m_list; }
    QPushButton *productButton() const { return m_productButton; }
    QPushButton *priceListItemButton() const { return m_priceListItemButton; }
    QPushButton *packageButton() const { return m_packageButton; }
    ProductPickerPopoverController *productPicker() const { return m_productPicker; }
    PriceListItemPickerPopoverController *priceListItemPicker() const { return m_itemPicker; }
    PriceListPackagePickerPopoverController *packagePicker() const { return m_packagePicker; }

    void showProductPicker();
    void showPriceListItemPicker();
    void showPackagePicker();

    void setCurrentLanguageCode(const QString &languageCode) override;
    // After every close: the charges go.
    void resetPanel() override;

protected:
    void loadWindow() override;

private:
    void clearCharges();

    std::optional<CorvanPerson> m_person;
    QPointer<BillingChargeEntryTableViewController> m_list;
    QPushButton *m_productButton = nullptr;
    QPushButton *m_priceListItemButton = nullptr;
    QPushButton *m_packageButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    ProductPickerPopoverController *m_productPicker = nullptr;
    PriceListItemPickerPopoverController *m_itemPicker = nullptr;
    PriceListPackagePickerPopoverController *m_packagePicker = nullptr;
};
