#pragma once

#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"

#include <optional>

class QDError;

// What the lists of names per language need to know of their owner, a
// diagnosis or a product (see chart/LocalizedNameListOf.h): its records and
// the row operations of its names, given as the data layer's members. A
// kind adds the right that lets the user change its names (asked at the
// moment of each write), the title of the owner button without an owner,
// and the picker that chooses another owner (the owner's list without its
// own names per language). Their names are always proposed translated.
template<class OwnerRecord, class NameRecord, class NameRow, auto namesOfOwner, auto insertName,
         auto updateName, auto deleteName>
struct CatalogueLocalizedNameKind
{
    using Owner = OwnerRecord;
    using Name = NameRecord;
    using NameResult = NameRow;

    static bool mayTranslate() { return true; }
    static QDTypedQuery<NameResult> namesQuery(CorvanQueries &queries, qint32 ownerID)
    {
        return (queries.*namesOfOwner)(ownerID);
    }
    static std::optional<Name> insert(CorvanQueries &queries, const Name &name, QDError *error)
    {
        return (queries.*insertName)(name, error);
    }
    static std::optional<Name> update(CorvanQueries &queries, const Name &old, const Name &changed,
                                      QDError *error)
    {
        return (queries.*updateName)(old, changed, error);
    }
    static bool deleteRow(CorvanQueries &queries, const Name &name, QDError *error)
    {
        return (queries.*deleteName)(name, error);
    }
};
