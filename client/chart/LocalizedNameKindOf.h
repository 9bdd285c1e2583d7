#pragma once

#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"

#include <optional>

class QDError;

// The records of an owner's names per language and their row operations,
// given as the data layer's members: the part of a kind of
// LocalizedNameListOf (see there) that is the same for every owner. A kind
// adds its titles, rights, owner column and owner picker.
template<class OwnerRecord, class NameRecord, class NameRow, auto namesOfOwner, auto insertName,
         auto updateName, auto deleteName>
struct LocalizedNameKindOf
{
    using Owner = OwnerRecord;
    using Name = NameRecord;
    using NameResult = NameRow;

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
