#pragma once

#include "records/CorvanLocation.h"
#include "records/CorvanStaff.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRDataSourceArrayController.h"

#include <QColor>
#include <QIcon>

#include <functional>
#include <optional>

class KRTableViewController;
class QHeaderView;
class QWidget;

// The colour wells of the set-up lists: a row's colour shown as a swatch in
// one column of its list (a transparent well, white at alpha 0, for a record
// without a colour), chosen in the colour dialog without alpha, and written
// into the record at once.
namespace ColorWells {

// The swatch of a colour; a chequered well for none.
QIcon swatch(const std::optional<QColor> &color);
// The colour the person chose in the colour dialog (without alpha), starting
// from the current one; none when the dialog was cancelled.
std::optional<QColor> chooseColor(QWidget *parent, const std::optional<QColor> &current);

// A click on the list's colour column opens the colour dialog for that row
// and hands the chosen colour to set.
void chooseOnClick(KRTableViewController *list, int column,
                   std::function<std::optional<QColor>(const KRDataObject &row)> current,
                   std::function<void(KRDataObject &row, const std::optional<QColor> &color)> set);

// The list's colour column as wide as its swatch or its title, the names
// sharing the rest: a list header stretches its last column unless told
// otherwise, which squeezes the names beside a wide empty well.
void fitWellColumn(QHeaderView *header, int column);

// Writes the colour (none: no colour) into a copy of the record and updates
// the row guarded by the record's values (update(old, new)); whatever the
// update answers, the row shows its stored colour again: the old one until
// the list's query brings the new row, and for good after a refused update.
template<class Record, class Update>
void storeColor(KRDataObject &row, const std::optional<Record> &record, const std::optional<QColor> &color,
                Update update);

// The record's colour; none (a transparent well) without a record or
// without a colour.
template<class Record> std::optional<QColor> colorOf(const std::optional<Record> &record);

// storeColor for the rows that show a location's or a staff member's colour
// beside their own values: the change written with the table's guarded
// update (nothing without a record).
void storeLocationColor(KRDataObject &row, const std::optional<CorvanLocation> &location,
                        const std::optional<QColor> &color);
void storeStaffColor(KRDataObject &row, const std::optional<CorvanStaff> &staff,
                     const std::optional<QColor> &color);
// The colour of a staff member's name: none (the list's own) for an active
// member, the de-emphasised one for an inactive one.
std::optional<QColor> staffLabelColor(const std::optional<CorvanStaff> &staff);

} // namespace ColorWells

#include "scheduling/ColorWellsImpl.h"
