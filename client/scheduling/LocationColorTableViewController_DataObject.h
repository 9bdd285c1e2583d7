#pragma once

#include "access/CorvanLocationResult.h"
#include "scheduling/ColorRowOf.h"

#include <QColor>

#include <optional>

class LocationColorTableViewController_DataObject
    : public ColorRowOf<LocationColorTableViewController_DataObject, CorvanLocationResult>
{
public:
    // The keys of the shown name and of its unaccented form.
    static constexpr char DisplayKey[] = "nameString";
    static constexpr char UnaccentedKey[] = "unaccentedNameString";

    const CorvanLocationResult *locationResult() const { return result(); }
    std::optional<CorvanLocation> location() const { return colorRecord(); }
    // The company name, else the full name; "Location Unknown" without either.
    QString nameString() const { return displayString(); }
    QString displayString() const override;

protected:
    void update(const CorvanLocation &old, const CorvanLocation &colored) const override;
};
