#include "catalogue/ProductMergePanelController.h"

#include "access/CorvanInventoryResult.h"
#include "access/CorvanLocalizedProductNameResult.h"
#include "access/CorvanMetablobProductResult.h"
#include "access/CorvanPatientTransactionResult.h"
#include "access/CorvanPriceListPackageItemResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanQuoteChargeResult.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/CatalogueHost.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "chart/ProductChecklistTableViewController.h"
#include "database/QDTransactionScope.h"
#include "results/CorvanPriceListItemWithProductIDResult.h"
#include "results/CorvanSummarizedPriceListPackageItemDataResult.h"
#include "support/QDError.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "ui/Window.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

// Points every found row at the master through the guarded update; false at
// the first row the database refused (named by its row ID only: the log is
// no place for a patient's charges).
template<class Rows, class RecordOf, class Update>
bool repoint(const Rows &rows, RecordOf recordOf, qint32 masterID, const char *kind, Update update)
{
    for (const auto &row : rows) {
        const auto &record = recordOf(*row);
        if (!record)
            continue;
        auto moved = *record;
        moved.productID = masterID;
        if (!update(*record, moved)) {
            qWarning("Corvan Developer Alert: could not point the %s row %d at the product %d", kind,
                     record->rowID.value_or(0), masterID);
            return false;
        }
    }
    return true;
}

} // namespace

ProductMergePanelController::ProductMergePanelController(QObject *parent)
    : KRWindowController(parent)
{ }

ProductMergePanelController::~ProductMergePanelController() = default;

void ProductMergePanelController::loadWindow()
{
    Window *panel = window();
    auto *layout = new QVBoxLayout(panel);
    m_slaveViewSpace = new QWidget(panel);
    auto *spaceLayout = new QVBoxLayout(m_slaveViewSpace);
    spaceLayout->setContentsMargins(0, 0, 0, 0);
    m_checklist = create<ProductChecklistTableViewController>();
    m_checklist->setParent(this);
    spaceLayout->addWidget(m_checklist->view());
    layout->addWidget(m_slaveViewSpace, 1);

    auto *masterRow = new QHBoxLayout;
    m_masterButton = new QPushButton(panel);
    masterRow->addWidget(m_masterButton, 1);
    layout->addLayout(masterRow);
    connect(m_masterButton, &QPushButton::clicked, this,
            [this] { showMasterProductPopover(m_masterButton); });
    connect(m_checklist, &ProductChecklistTableViewController::selectedCorvanProductArrayChanged, this,
            &KRWindowController::canAcceptChanged);
    connect(this, &ProductMergePanelController::masterProductChanged, this,
            &KRWindowController::canAcceptChanged);
    // Merge keeps the window open; Done closes it with its state.
    addSheetButtons(
        layout, [this] { mergePressed(); }, "merge", "doneLabel");
    panel->resize(460, 520);
}

void ProductMergePanelController::resetMergePanel()
{
    window();
    if (m_checklist)
        m_checklist->setSelectedCorvanProductArray({});
    setMasterProduct(std::nullopt);
}

void ProductMergePanelController::setMasterProduct(const std::optional<CorvanProduct> &product)
{
    m_masterProduct = product;
    retitleMasterButton();
    emit masterProductChanged();
}

QString ProductMergePanelController::masterProductButtonTitle() const
{
    if (!m_masterProduct)
        return text("selectProductTitle");
    if (m_masterProduct->name && !m_masterProduct->name->isEmpty())
        return *m_masterProduct->name;
    if (m_masterProduct->code && !m_masterProduct->code->isEmpty())
        return *m_masterProduct->code;
    return text("nameNotSet");
}

void ProductMergePanelController::retitleMasterButton()
{
    if (m_masterButton)
        m_masterButton->setText(masterProductButtonTitle());
}

bool ProductMergePanelController::canAccept() const
{
    if (!m_checklist || !m_masterProduct || !m_masterProduct->rowID)
        return false;
    const QList<CorvanProduct> ticked = m_checklist->selectedCorvanProductArray();
    if (ticked.isEmpty())
        return false;
    for (const CorvanProduct &product : ticked)
        if (product.rowID == m_masterProduct->rowID)
            return false;
    return true;
}

void ProductMergePanelController::showMasterProductPopover(QWidget *sender)
{
    if (!sender)
        return;
    if (!m_picker)
        m_picker = new ProductPickerPopoverController(this);
    QPointer<ProductMergePanelController> self(this);
    m_picker->popInAttachedToCenterOfView(sender, [self](int code) {
        if (self && code == KRPopoverController::Accept)
            self->setMasterProduct(self->m_picker->selectedProduct());
    });
}

void ProductMergePanelController::mergePressed()
{
    if (!canAccept())
        return;
    AlertPresenter::Alert alert;
    alert.messageText = text("productMergeTitle");
    alert.informativeText = text("dataMergeConfirmationAlert");
    alert.buttonTitles = {text("cancel"), text("merge")};
    if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
        return;
    // The window stays open; the check list shows the merge through its
    // live query.
    mergeCorvanProducts(m_checklist->selectedCorvanProductArray(), *m_masterProduct, true);
}

bool ProductMergePanelController::refusedForPermissions(bool checkPermissions)
{
    if (!checkPermissions || CatalogueHost::shared().rights().superuser)
        return false;
    CatalogueAlerts::showInvalidPermissions("invalidPermissionsToMergeData");
    Beeper::shared().beep();
    return true;
}

bool ProductMergePanelController::mergeProduct(const CorvanProduct &product, const CorvanProduct &master,
                                               bool checkPermissions)
{
    return mergeCorvanProducts({product}, master, checkPermissions);
}

bool ProductMergePanelController::mergeCorvanProducts(const QList<CorvanProduct> &products,
                                                      const CorvanProduct &master, bool checkPermissions)
{
    if (products.isEmpty())
        return false;
    // Asked once for the whole list, before anything is written.
    if (refusedForPermissions(checkPermissions))
        return false;
    if (!master.rowID)
        return false;
    for (const CorvanProduct &product : products) {
        if (!product.rowID)
            return false;
        if (*product.rowID == *master.rowID) {
            AlertPresenter::Alert alert;
            alert.messageText = text("invalidSelectionTitle");
            alert.informativeText = text("mergingIntoTheSameDataIsNotAllowed");
            AlertPresenter::shared().runModal(alert);
            Beeper::shared().beep();
            return false;
        }
    }
    CorvanQueries *queries = queriesInstance();
    QDError error;
    if (!queries) {
        CatalogueAlerts::showExecutionError(error);
        return false;
    }
    bool merged = true;
    {
        // Every product of the list, or none: a failure on any of them undoes
        // those merged before it. The scope ends (rolled back) before the
        // alert, so no transaction waits on the person.
        QDTransactionScope scope(*queries);
        for (const CorvanProduct &product : products)
            if (!(merged = moveProduct(*queries, product, master, error)))
                break;
        if (merged)
            merged = scope.commit(&error);
        else
            scope.rollback();
    }
    if (!merged)
        CatalogueAlerts::showExecutionError(error);
    return merged;
}

bool ProductMergePanelController::moveProduct(CorvanQueries &queries, const CorvanProduct &product,
                                              const CorvanProduct &master, QDError &error)
{
    const qint32 slaveID = *product.rowID;
    const qint32 masterID = *master.rowID;

    // Stock units.
    const auto units = queries.typedInventoryRowsWithProductID(slaveID).execute(&error);
    if (!units
        || !repoint(
            *units, [](const auto &row) { return row.inventory(); }, masterID, "inventory",
            [&](const auto &from, const auto &to) {
                return bool(queries.updateExistingInventory(from, to, &error));
            }))
        return false;

    // Media tags: a media item the master already tags keeps one tag of it.
    const auto tags = queries.typedMetablobProductWithProductID(slaveID).execute(&error);
    const auto masterTags =
        tags ? queries.typedMetablobProductWithProductID(masterID).execute(&error) : std::nullopt;
    if (!tags || !masterTags)
        return false;
    QSet<qint32> taggedByMaster;
    for (const auto &row : *masterTags)
        if (row->metablobProduct() && row->metablobProduct()->metablobID)
            taggedByMaster.insert(*row->metablobProduct()->metablobID);
    for (const auto &row : *tags) {
        if (!row->metablobProduct())
            continue;
        const CorvanMetablobProduct &tag = *row->metablobProduct();
        if (tag.metablobID && taggedByMaster.contains(*tag.metablobID)) {
            if (!queries.deleteRowForMetablobProduct(tag, &error)) {
                qWarning("Corvan Developer Alert: could not delete the metablob product row %d",
                         tag.rowID.value_or(0));
                return false;
            }
            continue;
        }
        CorvanMetablobProduct moved = tag;
        moved.productID = masterID;
        if (!queries.updateExistingMetablobProduct(tag, moved, &error)) {
            qWarning("Corvan Developer Alert: could not point the metablob product row %d at the product %d",
                     tag.rowID.value_or(0), masterID);
            return false;
        }
        if (tag.metablobID)
            taggedByMaster.insert(*tag.metablobID);
    }

    // Charges.
    const auto charges = queries.typedPatientTransactionWithProductID(slaveID).execute(&error);
    if (!charges
        || !repoint(
            *charges, [](const auto &row) { return row.patientTransaction(); }, masterID,
            "patient transaction",
            [&](const auto &from, const auto &to) {
                return bool(queries.updateExistingPatientTransaction(from, to, &error));
            }))
        return false;

    // Price-list items: an item in a list that has none of the master moves
    // to it. In a list that prices both, the master's item stays, and the
    // packages that hold the product's item first take the master's item
    // instead (units added where a package holds both), so that no package
    // loses the product when its item goes with the product.
    const auto masterItems = queries.typedPriceListItemWithProductID(masterID).execute(&error);
    const auto items =
        masterItems ? queries.typedPriceListItemWithProductID(slaveID).execute(&error) : std::nullopt;
    if (!masterItems || !items)
        return false;
    QHash<qint32, qint32> masterItemByList;
    for (const auto &row : *masterItems)
        if (row->priceListItem.priceListID && row->priceListItem.rowID)
            masterItemByList.insert(*row->priceListItem.priceListID, *row->priceListItem.rowID);
    for (const auto &row : *items) {
        const CorvanPriceListItem &item = row->priceListItem;
        if (!item.rowID)
            continue;
        const auto masterItem =
            item.priceListID ? masterItemByList.constFind(*item.priceListID) : masterItemByList.constEnd();
        if (masterItem == masterItemByList.constEnd()) {
            CorvanPriceListItem moved = item;
            moved.productID = masterID;
            if (!queries.updateExistingPriceListItem(item, moved, &error)) {
                qWarning(
                    "Corvan Developer Alert: could not point the price list item row %d at the product %d",
                    *item.rowID, masterID);
                return false;
            }
            continue;
        }
        const auto packageItems =
            queries.typedSummarizedPriceListPackageItemDataWithPriceListItemID(*item.rowID).execute(&error);
        if (!packageItems)
            return false;
        for (const auto &packageRow : *packageItems) {
            const CorvanPriceListPackageItem &packageItem = packageRow->priceListPackageItem;
            if (!packageItem.rowID || !packageItem.priceListPackageID)
                continue;
            const auto beside = queries
                                    .typedPriceListPackageItemsWithPriceListItemID(
                                        *masterItem, *packageItem.priceListPackageID)
                                    .execute(&error);
            if (!beside)
                return false;
            bool written = false;
            if (!beside->isEmpty() && beside->first()->priceListPackageItem()) {
                // The package holds both: the master's item counts the units
                // of both, read inside this transaction.
                const CorvanPriceListPackageItem &kept = *beside->first()->priceListPackageItem();
                CorvanPriceListPackageItem added = kept;
                added.units = kept.units.value_or(0) + packageItem.units.value_or(0);
                written = queries.updateExistingPriceListPackageItem(kept, added, &error)
                          && queries.deleteRowForPriceListPackageItem(packageItem, &error);
            } else {
                CorvanPriceListPackageItem moved = packageItem;
                moved.priceListItemID = *masterItem;
                written = bool(queries.updateExistingPriceListPackageItem(packageItem, moved, &error));
            }
            if (!written) {
                qWarning("Corvan Developer Alert: could not move the price list package item row %d onto the "
                         "price list item row %d",
                         *packageItem.rowID, *masterItem);
                return false;
            }
        }
    }

    // Quote charges.
    const auto quoteCharges = queries.typedQuoteChargeWithProductID(slaveID).execute(&error);
    if (!quoteCharges
        || !repoint(
            *quoteCharges, [](const auto &row) { return row.quoteCharge(); }, masterID, "quote charge",
            [&](const auto &from, const auto &to) {
                return bool(queries.updateExistingQuoteCharge(from, to, &error));
            }))
        return false;

    // The names per language the master lacks move to it; the others go
    // with the merged product.
    const auto names = queries.typedLocalizedProductNameRowsWithProductID(slaveID).execute(&error);
    const auto masterNames =
        names ? queries.typedLocalizedProductNameRowsWithProductID(masterID).execute(&error) : std::nullopt;
    if (!names || !masterNames)
        return false;
    QSet<QString> masterLanguages;
    for (const auto &row : *masterNames)
        if (row->localizedProductName())
            masterLanguages.insert(row->localizedProductName()->languageCode.value_or(QString()));
    for (const auto &row : *names) {
        if (!row->localizedProductName())
            continue;
        const CorvanLocalizedProductName &name = *row->localizedProductName();
        const QString language = name.languageCode.value_or(QString());
        if (masterLanguages.contains(language))
            continue;
        CorvanLocalizedProductName moved = name;
        moved.productID = masterID;
        if (!queries.updateExistingLocalizedProductName(name, moved, &error)) {
            qWarning(
                "Corvan Developer Alert: could not point the localized product name row %d at the product %d",
                name.rowID.value_or(0), masterID);
            return false;
        }
        masterLanguages.insert(language);
    }

    if (!queries.deleteRowForProduct(product, &error)) {
        qWarning("Corvan Developer Alert: could not delete the product row %d", slaveID);
        return false;
    }
    return true;
}

void ProductMergePanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text("productMergeTitle"));
    retitleMasterButton();
}
