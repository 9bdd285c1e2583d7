/*
 * Turns one result of the membership query into what a row shows: the two texts, the location's
 * colour and the check box state. Nothing is cached, so each call reads result() again and copes
 * with its absence. valueForKey hands out the texts, the check box state and the two order numbers
 * by name.
 */
#include "scheduling/ScheduleColumnMembershipRow.h"

#include "records/CorvanContact.h"
#include "scheduling/ColorWells.h"
#include "scheduling/DateColumnMembership.h"
#include "scheduling/ScheduleTimePicking.h"
#include "scheduling/WeekdayColumnMembership.h"
#include "uistrings/KRDataToString.h"

namespace {

using ScheduleTimePicking::scheduleText;

} // namespace

template<class Member> QString ScheduleColumnMembershipRow<Member>::labelString() const
{
    const Result *result = this->result();
    const std::optional<QString> label = result ? result->scheduleColumn.label : std::nullopt;
    return label ? *label : scheduleText("nameNotSet");
}

template<class Member> QString ScheduleColumnMembershipRow<Member>::locationNameString() const
{
    const std::optional<CorvanLocation> place = location();
    const QString name =
        place ? KRDataToString::companyNameOrFullNameStringForCorvanContact(*place) : QString();
    // An empty name covers two cases: no location, and a location whose contact yields no name.
    return name.isEmpty() ? scheduleText("locationUnknown") : name;
}

template<class Member> std::optional<CorvanLocation> ScheduleColumnMembershipRow<Member>::location() const
{
    const Result *result = this->result();
    // A location without a row ID counts as none, although the result still holds a location
    // object.
    return result && result->location.rowID ? std::optional<CorvanLocation>(result->location) : std::nullopt;
}

template<class Member> std::optional<QColor> ScheduleColumnMembershipRow<Member>::locationColor() const
{
    return ColorWells::colorOf(location());
}

template<class Member>
void ScheduleColumnMembershipRow<Member>::setLocationColor(const std::optional<QColor> &color)
{
    ColorWells::storeLocationColor(*this, location(), color);
}

template<class Member> bool ScheduleColumnMembershipRow<Member>::isInUse() const
{
    const Result *result = this->result();
    // With an empty set every row that has a result is ticked; with two members only those two
    // are. A row without a result is never ticked.
    return result && (Member::memberCount(*result) == 0 || Member::isMember(*result));
}

template<class Member> QVariant ScheduleColumnMembershipRow<Member>::valueForKey(const QString &key) const
{
    if (key == QLatin1String("labelString"))
        return labelString();
    if (key == QLatin1String("locationNameString"))
        return locationNameString();
    if (key == QLatin1String("isInUse"))
        return isInUse();
    const Result *result = this->result();
    // A missing number becomes an invalid QVariant, which stays distinct from a stored 0.
    if (key == QLatin1String("customOrderNum"))
        return result && result->customOrderNum ? QVariant(*result->customOrderNum) : QVariant();
    if (key == QLatin1String("orderNum"))
        return result && result->scheduleColumn.orderNum ? QVariant(*result->scheduleColumn.orderNum)
                                                         : QVariant();
    return KRDataObject::valueForKey(key);
}

template<class Member>
std::optional<QStringList> ScheduleColumnMembershipRow<Member>::csvFriendlyStringData() const
{
    return QStringList {this->prefixedRowIDString().value_or(QString()), labelString(), locationNameString()};
}

// The template's bodies stand in this .cpp, so a Member type used elsewhere needs its
// instantiation here or linking fails.
template class ScheduleColumnMembershipRow<WeekdayColumnMembership>;

template class ScheduleColumnMembershipRow<DateColumnMembership>;
