/*
 * Supplies the two location-specific parts of a colour row: the name to show and the write of a
 * changed colour.
 */
#include "scheduling/LocationColorTableViewController_DataObject.h"

#include "access/CorvanQueries.h"
#include "shortcuts/ShortcutListSupport.h"
#include "uistrings/KRDataToString.h"

QString LocationColorTableViewController_DataObject::displayString() const
{
    const std::optional<CorvanLocation> record = location();
    const QString name =
        record ? KRDataToString::companyNameOrFullNameStringForCorvanContact(*record) : QString();
    // Covers both a row without a record and a record whose name comes out empty.
    return name.isEmpty() ? ShortcutListSupport::text(*this, "locationUnknown") : name;
}

void LocationColorTableViewController_DataObject::update(const CorvanLocation &old,
                                                         const CorvanLocation &colored) const
{
    // Without a queries object nothing is written, and the caller is not told.
    if (CorvanQueries *queries = queriesInstance())
        queries->updateExistingLocation(old, colored);
}
