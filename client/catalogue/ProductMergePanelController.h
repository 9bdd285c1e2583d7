#pragma once

#include "catalogue/CatalogueMergePanelOf.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "chart/ProductChecklistTableViewController.h"
#include "records/CorvanProduct.h"

#include <QList>
#include <QPointer>

#include <optional>

class CorvanQueries;
class QDError;

// The window in which duplicate products are folded into one: the products
// ticked in the check list are merged into the master product picked with
// the master button. Merge (after a confirmation) makes every stock unit,
// media tag, charge, price-list item and quote charge of each ticked
// product name the master, then deletes the ticked products: all of it in
// one transaction, or nothing. Only a superuser merges. The window keeps its
// ticks and master between merges; the check list follows the database.
class ProductMergePanelController
    : public CatalogueMergePanelOf<ProductMergePanelController, CorvanProduct,
                                   ProductChecklistTableViewController, ProductPickerPopoverController>
{
    Q_OBJECT

public:
    explicit ProductMergePanelController(QObject *parent = nullptr);
    ~ProductMergePanelController() override;

    const std::optional<CorvanProduct> &masterProduct() const { return masterRecord(); }
    void setMasterProduct(const std::optional<CorvanProduct> &product) { setMasterRecord(product); }
    // "Select Goods/Service" without a master; else its name, its code or
    // "name not set".
    QString masterProductButtonTitle() const { return masterButtonTitle(); }

    // Shows the product picker on the sender; an accepted choice becomes
    // the master.
    void showMasterProductPopover(QWidget *sender) { showMasterPopover(sender); }

    // Merges every product of the list into the master in one transaction
    // (a savepoint inside a caller's): true only when all were merged and
    // the work stands. With checkPermissions, a user who is not a superuser
    // is refused once, before anything is written. Refusals are reported.
    bool mergeCorvanProducts(const QList<CorvanProduct> &products, const CorvanProduct &master,
                             bool checkPermissions)
    {
        return mergeRecords(products, master, checkPermissions);
    }
    bool mergeProduct(const CorvanProduct &product, const CorvanProduct &master, bool checkPermissions)
    {
        return mergeRecords({product}, master, checkPermissions);
    }

    ProductChecklistTableViewController *productChecklistTableViewController() const { return checklist(); }
    ProductPickerPopoverController *productPicker() const { return picker(); }

signals:
    void masterProductChanged();

protected:
    const char *mergeTitleKey() const override { return "productMergeTitle"; }
    const char *selectMasterKey() const override { return "selectProductTitle"; }

private:
    friend CatalogueMergePanelOf;

    static QList<CorvanProduct> ticked(const ProductChecklistTableViewController &checklist)
    {
        return checklist.selectedCorvanProductArray();
    }
    static void untickAll(ProductChecklistTableViewController &checklist)
    {
        checklist.setSelectedCorvanProductArray({});
    }
    static std::optional<CorvanProduct> picked(const ProductPickerPopoverController &picker)
    {
        return picker.selectedProduct();
    }
    static constexpr auto tickedSignal =
        &ProductChecklistTableViewController::selectedCorvanProductArrayChanged;
    void masterRecordChanged() { emit masterProductChanged(); }
    // One product's part of a merge, on the open transaction; false at the
    // first refused step, with its reason.
    bool moveRecord(CorvanQueries &queries, const CorvanProduct &product, const CorvanProduct &master,
                    QDError &error);
};
