#pragma once

#include "billing/screens/BillingChargeEntryTableViewController_DataObject.h"
#include "records/CorvanPriceListItem.h"
#include "records/CorvanPriceListPackage.h"
#include "records/CorvanProduct.h"
#include "records/CorvanQuote.h"
#include "records/CorvanQuoteCharge.h"
#include "support/Decimal.h"
#include "uilists/KRTableViewController.h"
#include "uistrings/AttributedString.h"

#include <QList>
#include <QVariant>

#include <memory>
#include <optional>

class BillingChargeEditorPopoverController;
class QLabel;
class QPushButton;

// The charges of one visit before they are saved: unsaved charge rows made
// from products (through the charge editor's sheet), price-list items,
// packages and quote charges, in the order they were added; their units
// stepped, their money edited in the editor's popover, and their grand
// total. Its rows follow no query: they exist in memory until the window
// that holds the list saves them. Their products follow one live query of
// all the rows' product IDs, which the list holds.
//
// Rows that carry stock units warn, when thrown away, that the units must
// be scanned back (one alert per row, which the user may turn off).
class BillingChargeEntryTableViewController : public KRTableViewController
{
    Q_OBJECT
    Q_PROPERTY(Decimal grandTotal READ grandTotal NOTIFY grandTotalChanged)

public:
    using ChargeRow = BillingChargeEntryTableViewController_DataObject;

    explicit BillingChargeEntryTableViewController(QObject *parent = nullptr);
    ~BillingChargeEntryTableViewController() override;

    std::shared_ptr<KRDataObject> dataObjectInstance() const override;
    static std::shared_ptr<ChargeRow> cast(const std::shared_ptr<KRDataObject> &object);
    QList<std::shared_ptr<ChargeRow>> chargeRows() const;

    // The patient and doctor new rows are made for.
    const std::optional<qint32> &chargePatientID() const { return m_patientID; }
    void setChargePatientID(const std::optional<qint32> &patientID);
    const std::optional<qint32> &chargeDoctorID() const { return m_doctorID; }
    void setChargeDoctorID(const std::optional<qint32> &doctorID);

    // Opens the charge editor's sheet on a new row of the product; the row
    // joins the list only when the sheet is accepted.
    void addProduct(const CorvanProduct &product);
    void addPriceListItem(const CorvanPriceListItem &item, const std::optional<qint64> &units = std::nullopt);
    void addCorvanPriceListItems(const QList<CorvanPriceListItem> &items);
    void addPriceListItemsAssociatedWithPackage(const CorvanPriceListPackage &package);
    void addQuoteCharge(const CorvanQuoteCharge &charge);
    bool addQuoteChargesAssociatedWithQuote(const CorvanQuote &quote);

    void showBillingChargeEditorPopover(QWidget *sender);
    BillingChargeEditorPopoverController *editorPopover() const { return m_editorPopover; }
    void stepUnitsUpButtonPressed(QWidget *sender);
    void stepUnitsDownButtonPressed(QWidget *sender);
    quint64 unitsStepCount() const { return m_unitsStepCount; }

    void tableViewDeleteKeyPressed();
    bool addDataObject(const std::shared_ptr<KRDataObject> &object);
    // Adds the rows as one change of the list (one grand total, one
    // arrangement), each as addDataObject would take it.
    void addDataObjects(const KRDataObjectList &objects);
    void removeDataObject(const std::shared_ptr<KRDataObject> &object);
    void triggerSuppressableRestockAlertForInventoryFromDataObjects(const KRDataObjectList &objects);
    void triggerSuppressableRestockAlertForAllDataObjects();
    bool clearInventoryWithDataObject(const std::shared_ptr<KRDataObject> &object);

    Decimal grandTotal() const;
    AttributedString grandTotalString() const;
    // Every stock unit attached to the rows, row after row.
    QList<CorvanInventory> currentInventory() const;

    QList<Predicate> predicateTemplates() const override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QLabel *grandTotalLabel() const { return m_grandTotalLabel; }
    QPushButton *editButton() const { return m_editButton; }
    QPushButton *stepUpButton() const { return m_stepUpButton; }
    QPushButton *stepDownButton() const { return m_stepDownButton; }
    // Opens the inventory check of the only selected row of a product as a
    // sheet on the list's window.
    QPushButton *inventoryButton() const { return m_inventoryButton; }
    void showInventoryChecker();

signals:
    void grandTotalChanged();

protected:
    void loadView() override;

private:
    std::shared_ptr<ChargeRow> rowOfSender(QWidget *sender) const;
    std::shared_ptr<ChargeRow> newRow() const;
    std::shared_ptr<ChargeRow>
    priceListItemRow(const CorvanPriceListItem &item, const std::optional<qint64> &units,
                     const std::optional<QString> &productName = std::nullopt) const;
    std::shared_ptr<ChargeRow> quoteChargeRow(const CorvanQuoteCharge &charge) const;
    void rowsChanged();
    void settleTable();
    QString text(const char *key) const;

    std::optional<qint32> m_patientID;
    std::optional<qint32> m_doctorID;
    quint64 m_unitsStepCount = 0;
    BillingChargeEditorPopoverController *m_editorPopover = nullptr;
    QLabel *m_grandTotalLabel = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_stepUpButton = nullptr;
    QPushButton *m_stepDownButton = nullptr;
    QPushButton *m_inventoryButton = nullptr;
    // The products of the list's rows (and of rows made for it), one query.
    std::shared_ptr<ChargeRowProducts> m_products = std::make_shared<ChargeRowProducts>();
    // The row under the inventory check, kept alive while its sheet shows.
    std::shared_ptr<ChargeRow> m_checkedRow;
};
