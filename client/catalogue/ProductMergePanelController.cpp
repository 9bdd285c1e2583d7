/*
 * Hands everything that names one product over to the master, then deletes that product.
 * moveRecord works through the kinds of rows one after another and stops at the first failure, so
 * the caller can drop the whole transaction. Rows that only need a new product ID go through
 * repoint; media tags, price-list items and names have their own steps, because the master may
 * already have a matching one.
 */
#include "catalogue/ProductMergePanelController.h"

#include "access/CorvanInventoryResult.h"
#include "access/CorvanLocalizedProductNameResult.h"
#include "access/CorvanMetablobProductResult.h"
#include "access/CorvanPatientTransactionResult.h"
#include "access/CorvanPriceListPackageItemResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanQuoteChargeResult.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "chart/ProductChecklistTableViewController.h"
#include "results/CorvanPriceListItemWithProductIDResult.h"
#include "results/CorvanSummarizedPriceListPackageItemDataResult.h"
#include "support/QDError.h"

#include <QHash>

#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Points every found row at the master through the guarded updates, sent
// together; false when the database refused any of them (each named by its
// row ID only: the log is no place for a patient's charges).
template<class Rows, class RecordOf, class UpdateAll>
bool repoint(const Rows &rows, RecordOf recordOf, qint32 masterID, const char *kind, UpdateAll updateAll)
{
    using Record = std::decay_t<decltype(*recordOf(**rows.begin()))>;
    // Each pair keeps the row as read beside the row as it should become, and its index later
    // finds the answer for it. Record comes from a decltype, which evaluates nothing, so an empty
    // result is not dereferenced to find the type.
    std::vector<std::pair<Record, Record>> changes;
    changes.reserve(size_t(rows.size()));
    for (const auto &row : rows) {
        const auto &record = recordOf(*row);
        // A row without this record has nothing to move and does not count as a failure.
        if (!record)
            continue;
        Record moved = *record;
        moved.productID = masterID;
        changes.emplace_back(*record, std::move(moved));
    }
    const std::vector<std::optional<Record>> stored = updateAll(changes);
    // Answers are matched to changes by position. With three changes and the answers row, none,
    // row, the second is logged and the result is false. A differing number of answers also makes
    // it false.
    bool all = stored.size() == changes.size();
    for (size_t k = 0; k < stored.size(); ++k)
        if (!stored[k]) {
            qWarning("Corvan Developer Alert: could not point the %s row %d at the product %d", kind,
                     changes[k].first.rowID.value_or(0), masterID);
            // The loop goes on after a refusal, so that every refused row gets its own log line.
            all = false;
        }
    return all;
}

} // namespace

ProductMergePanelController::ProductMergePanelController(QObject *parent)
    : CatalogueMergePanelOf(parent)
{ }

ProductMergePanelController::~ProductMergePanelController() = default;

// Both products must be stored rows, since their row IDs are read unchecked, and they must be
// different ones, since the last step deletes the first.
bool ProductMergePanelController::moveRecord(CorvanQueries &queries, const CorvanProduct &product,
                                             const CorvanProduct &master, QDError &error)
{
    const qint32 slaveID = *product.rowID;
    const qint32 masterID = *master.rowID;

    // Stock units.
    const auto units = queries.typedInventoryRowsWithProductID(slaveID).execute(&error);
    // A failed query gives no value, which is tested before the rows are used. An empty result is
    // no failure: there is just nothing to move.
    if (!units
        || !repoint(
            *units, [](const auto &row) { return row.inventory(); }, masterID, "inventory",
            [&](const auto &changes) { return queries.updateExistingInventoryRows(changes, &error); }))
        return false;

    // Media tags: a media item the master already tags keeps one tag of it.
    const auto pointAtMaster = [masterID](auto &record) { record.productID = masterID; };
    const auto tags = queries.typedMetablobProductWithProductID(slaveID).execute(&error);
    // Read only if the first query worked, so that a second query cannot write over the reason in
    // error. The price-list items and the names are read in the same way.
    const auto masterTags =
        tags ? queries.typedMetablobProductWithProductID(masterID).execute(&error) : std::nullopt;
    // moveTags is given two writers, one to point a tag at the master and one to delete a tag that
    // would be a duplicate.
    if (!tags || !masterTags
        || !CatalogueMerge::moveTags(
            *tags, *masterTags, [](const auto &row) { return row.metablobProduct(); }, pointAtMaster,
            [&](const auto &from, const auto &to) {
                return bool(queries.updateExistingMetablobProduct(from, to, &error));
            },
            [&](const auto &tag) { return bool(queries.deleteRowForMetablobProduct(tag, &error)); }))
        return false;

    // Charges.
    const auto charges = queries.typedPatientTransactionWithProductID(slaveID).execute(&error);
    if (!charges
        || !repoint(
            *charges, [](const auto &row) { return row.patientTransaction(); }, masterID,
            "patient transaction",
            [&](const auto &changes) {
                return queries.updateExistingPatientTransactionRows(changes, &error);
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
    // Maps each price list to the master's item in it. With item 40 in list 3 and item 41 in list
    // 5 it holds 3 to 40 and 5 to 41: the product's item in list 5 then meets item 41, while one
    // in list 8 meets none and simply moves. If the master has two items in one list, the later
    // row read wins.
    QHash<qint32, qint32> masterItemByList;
    for (const auto &row : *masterItems)
        if (row->priceListItem.priceListID && row->priceListItem.rowID)
            masterItemByList.insert(*row->priceListItem.priceListID, *row->priceListItem.rowID);
    for (const auto &row : *items) {
        const CorvanPriceListItem &item = row->priceListItem;
        if (!item.rowID)
            continue;
        // An item without a price list cannot collide with one of the master's, so it is treated
        // as not found and moves.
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
            // Without its own row ID or its package the row cannot be matched to a package, so it
            // is passed over.
            if (!packageItem.rowID || !packageItem.priceListPackageID)
                continue;
            // Asked again for each package row, so it also sees what earlier passes wrote: if a
            // package holds the product's item twice, the first row moves to the master's item and
            // the second is added to it.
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
                // A missing count is taken as 0: 2 units of the master's item and 3 of the
                // product's give 5, and none and 3 give 3.
                added.units = kept.units.value_or(0) + packageItem.units.value_or(0);
                // The product's package row is deleted only after its units were added to the kept
                // one. In the other order, a refused update would come after the units were
                // already gone.
                written = queries.updateExistingPriceListPackageItem(kept, added, &error)
                          && queries.deleteRowForPriceListPackageItem(packageItem, &error);
            } else {
                // The package holds only the product's item, so its row stays with its units and
                // just refers to the master's price-list item.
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
            [&](const auto &changes) { return queries.updateExistingQuoteChargeRows(changes, &error); }))
        return false;

    // The names per language the master lacks move to it; the others go
    // with the merged product.
    const auto names = queries.typedLocalizedProductNameRowsWithProductID(slaveID).execute(&error);
    const auto masterNames =
        names ? queries.typedLocalizedProductNameRowsWithProductID(masterID).execute(&error) : std::nullopt;
    // Only an update is handed in, no delete. If the product has names in English and French and
    // the master only in English, the French one moves and the English one stays with the product.
    if (!names || !masterNames
        || !CatalogueMerge::moveNamesTheMasterLacks(
            *names, *masterNames, [](const auto &row) { return row.localizedProductName(); }, pointAtMaster,
            [&](const auto &from, const auto &to) {
                return bool(queries.updateExistingLocalizedProductName(from, to, &error));
            }))
        return false;

    // Has to be last: until the steps above are done, rows still name this product, and deleting
    // it sooner could be refused or take those rows along.
    if (!queries.deleteRowForProduct(product, &error)) {
        qWarning("Corvan Developer Alert: could not delete the product row %d", slaveID);
        return false;
    }
    return true;
}
