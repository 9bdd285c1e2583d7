/*
 * Binds the generic colour list to location rows: the base template supplies the list and its
 * selection, and this class adds the query, the title key and a location-typed name for the
 * selected record.
 */
#pragma once

#include "scheduling/ColorListOf.h"
#include "scheduling/LocationColorTableViewController_DataObject.h"

#include <optional>

class LocationColorTableViewController : public ColorListOf<LocationColorTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit LocationColorTableViewController(QObject *parent = nullptr);
    ~LocationColorTableViewController() override;

    void refreshInterface() override;
    std::optional<CorvanLocation> selectedLocation() const { return selectedRecord(); }

protected:
    const char *nameTitleKey() const override { return "nameLabel"; }
};
