#pragma once

#include "chart/LocalizedNameKindOf.h"

// What the lists of names per language need to know of their owner, a
// diagnosis or a product (see chart/LocalizedNameListOf.h): its records and
// the row operations of its names (LocalizedNameKindOf). A kind adds the
// right that lets the user change its names (asked at the moment of each
// write), the title of the owner button without an owner, and the picker
// that chooses another owner (the owner's list without its own names per
// language). Their names are always proposed translated.
template<class OwnerRecord, class NameRecord, class NameRow, auto namesOfOwner, auto insertName,
         auto updateName, auto deleteName>
struct CatalogueLocalizedNameKind
    : LocalizedNameKindOf<OwnerRecord, NameRecord, NameRow, namesOfOwner, insertName, updateName, deleteName>
{
    static bool mayTranslate() { return true; }
};
