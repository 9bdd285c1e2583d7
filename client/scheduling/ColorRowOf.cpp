/*
 * Answers for a colour row's colour, name and export values from its record. A colour change goes
 * from setColor through ColorWells::storeColor to the derived class's update; this class keeps no
 * copy of the colour, and color() reads the record again on each call.
 */
#include "scheduling/ColorRowOf.h"

#include "scheduling/AppointmentTemplateColorTableViewController_DataObject.h"
#include "scheduling/ColorWells.h"
#include "scheduling/LocationColorTableViewController_DataObject.h"
#include "scheduling/StaffColorTableViewController_DataObject.h"
#include "uistrings/CorvanStringAdditions.h"

template<class Derived, class R> std::optional<QColor> ColorRowOf<Derived, R>::color() const
{
    return ColorWells::colorOf(colorRecord());
}

template<class Derived, class R> void ColorRowOf<Derived, R>::setColor(const std::optional<QColor> &color)
{
    // The lambda is called only when there is a record and the new colour changes it.
    ColorWells::storeColor(*this, colorRecord(), color,
                           [this](const Record &old, const Record &colored) { update(old, colored); });
}

template<class Derived, class R>
std::optional<QString> ColorRowOf<Derived, R>::unaccentedDisplayString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(displayString());
}

template<class Derived, class R> QVariant ColorRowOf<Derived, R>::valueForKey(const QString &key) const
{
    if (key == QLatin1String(Derived::DisplayKey))
        return displayString();
    // The lists' sort by name uses this key; a missing string becomes an empty one.
    if (key == QLatin1String(Derived::UnaccentedKey))
        return unaccentedDisplayString().value_or(QString());
    return KRDataObject::valueForKey(key);
}

template<class Derived, class R>
std::optional<QStringList> ColorRowOf<Derived, R>::csvFriendlyStringData() const
{
    // name() gives #rrggbb, so pure red is exported as #ff0000; no colour leaves the field empty.
    const std::optional<QColor> shown = color();
    return QStringList {this->prefixedRowIDString().value_or(QString()), displayString(),
                        shown ? shown->name() : QString()};
}

template class ColorRowOf<StaffColorTableViewController_DataObject, CorvanStaffResult>;
template class ColorRowOf<LocationColorTableViewController_DataObject, CorvanLocationResult>;
template class ColorRowOf<AppointmentTemplateColorTableViewController_DataObject,
                          CorvanAppointmentTemplateResult>;
