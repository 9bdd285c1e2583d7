/*
 * Binds the generic name editor to the package group record and its query result. Whoever shows
 * the editor sets the current group; the fetched and edited records are held by the base and can
 * only be read through the accessors here.
 */
#pragma once

#include "access/CorvanPriceListPackageGroupResult.h"
#include "catalogue/CatalogueNameEditorOf.h"
#include "records/CorvanPriceListPackageGroup.h"

// Renames one package group; the editing itself is the catalogue's name editor.
class PriceListPackageGroupEditorViewController
    : public CatalogueNameEditorOf<PriceListPackageGroupEditorViewController, CorvanPriceListPackageGroup,
                                   CorvanPriceListPackageGroupResult>
{
    Q_OBJECT

public:
    explicit PriceListPackageGroupEditorViewController(QObject *parent = nullptr);
    ~PriceListPackageGroupEditorViewController() override;

    const std::optional<CorvanPriceListPackageGroup> &currentPriceListPackageGroup() const
    {
        return currentRecord();
    }
    // None is accepted as well as a group, since the parameter is passed to the base unchanged.
    void setCurrentPriceListPackageGroup(const std::optional<CorvanPriceListPackageGroup> &group)
    {
        setCurrentRecord(group);
    }
    const std::optional<CorvanPriceListPackageGroup> &fetchedPriceListPackageGroup() const
    {
        return fetchedRecord();
    }
    // Like the two accessors above, this returns a reference into the base, so what it refers to
    // can change when the base's record does.
    const std::optional<CorvanPriceListPackageGroup> &editedPriceListPackageGroup() const
    {
        return editedRecord();
    }

    // The base receives this class as its first template argument and can therefore call these
    // static functions without an instance or a virtual table. Renaming one breaks the build or
    // the binding.
    static QDTypedQuery<CorvanPriceListPackageGroupResult> viewQuery(CorvanQueries &queries,
                                                                     const std::optional<qint32> &rowID);
    static std::optional<CorvanPriceListPackageGroup> recordOf(const CorvanPriceListPackageGroupResult &row);
    static std::optional<CorvanPriceListPackageGroup> update(CorvanQueries &queries,
                                                             const CorvanPriceListPackageGroup &fetched,
                                                             const CorvanPriceListPackageGroup &edited,
                                                             QDError *error);
};
