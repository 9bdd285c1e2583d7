/*
 * Binds the generic name editor to the package record and its query result. The accessors give the
 * base's current, fetched and edited records package names, and the three static functions are the
 * database steps the base is specialised with.
 */
#pragma once

#include "access/CorvanPriceListPackageResult.h"
#include "catalogue/CatalogueNameEditorOf.h"
#include "records/CorvanPriceListPackage.h"

// Renames one package; the editing itself is the catalogue's name editor.
class PriceListPackageEditorViewController
    : public CatalogueNameEditorOf<PriceListPackageEditorViewController, CorvanPriceListPackage,
                                   CorvanPriceListPackageResult>
{
    Q_OBJECT

public:
    explicit PriceListPackageEditorViewController(QObject *parent = nullptr);
    ~PriceListPackageEditorViewController() override;

    // Returns a reference to the base's record, not a copy; a caller that needs the old value
    // after the record changes must copy it first.
    const std::optional<CorvanPriceListPackage> &currentPriceListPackage() const { return currentRecord(); }
    void setCurrentPriceListPackage(const std::optional<CorvanPriceListPackage> &package)
    {
        setCurrentRecord(package);
    }
    const std::optional<CorvanPriceListPackage> &fetchedPriceListPackage() const { return fetchedRecord(); }
    const std::optional<CorvanPriceListPackage> &editedPriceListPackage() const { return editedRecord(); }

    // The class passes itself to the base as a template argument, so these functions can be static
    // and found by name at compile time, without virtual calls. Their names and signatures must
    // stay as the template expects.
    static QDTypedQuery<CorvanPriceListPackageResult> viewQuery(CorvanQueries &queries,
                                                                const std::optional<qint32> &rowID);
    static std::optional<CorvanPriceListPackage> recordOf(const CorvanPriceListPackageResult &row);
    static std::optional<CorvanPriceListPackage> update(CorvanQueries &queries,
                                                        const CorvanPriceListPackage &fetched,
                                                        const CorvanPriceListPackage &edited, QDError *error);
};
