#pragma once

#include <QString>

#include <optional>
#include <utility>

class QComboBox;

// The opening and closing times of the schedule editors: whole minutes after
// midnight, 0 to 1440, picked in half hours. A time edit cannot show the
// following midnight, so the editors pick from a list of the half hours
// 00:00 to 24:00 that lie within the picker's bounds; 24:00 is stored as
// 1440 and shown as 24:00.
namespace ScheduleTimePicking {

constexpr int MinutesPerDay = 1440;
// The shortest office day the pickers allow.
constexpr int MinimumOpenMinutes = 60;

// Minutes 0-14 of an hour go down to the full hour, 15-44 become half past,
// 45-59 go up to the next full hour; kept within 0 to 1440.
int roundedToNearestHalfHour(int minutes);

// The short time of day of the current language (1440: midnight); empty
// for none.
QString timeText(std::optional<int> minutes);

// The bounds of the two pickers, each none when the value it derives from
// is none: the opening time from midnight to an hour before the close, the
// closing time from an hour after the opening to the following midnight.
std::optional<int> minOpenTime(std::optional<int> openTime);
std::optional<int> maxOpenTime(std::optional<int> closeTime);
std::optional<int> minCloseTime(std::optional<int> openTime);
std::optional<int> maxCloseTime(std::optional<int> closeTime);

// Fills the box with the half hours from the lower to the upper bound (none:
// 0 and 1440), each item's data its minutes, and selects the value; a value
// off the half hours or outside the bounds (written elsewhere) is listed too,
// in its place, so the box never shows a time that is not stored. Signals
// are blocked meanwhile; none selects nothing.
void fillTimeComboBox(QComboBox *box, std::optional<int> lower, std::optional<int> upper,
                      std::optional<int> value);

// The catalogue's text for the key in the current language.
QString scheduleText(const char *key);

// Whether the times are refused (an opening at or after the closing time):
// then with the invalid-time alert.
bool refusesTimes(std::optional<int> openTime, std::optional<int> closeTime);
// The execution-error alert of a change that was not stored.
void reportNotStored();

// A change of one column of a stored row as the guarded update takes it:
// the row's key and the one column, before and after, so that the update
// writes and checks that column alone and a change another workstation made
// to another column stays.
template<class R, class Key, class Value>
std::pair<R, R> singleColumnChange(const R &stored, Key R::*key, Value R::*column, Value value)
{
    R before;
    before.*key = stored.*key;
    before.*column = stored.*column;
    R after = before;
    after.*column = std::move(value);
    return {before, after};
}

// Stores one column of a stored row through the guarded update (called with
// the change's before and after), answering the whole row as stored, none
// when it was not stored. A value the row already holds is not sent: the
// update of equal records answers the partial record it was given, and a
// view holding that as its row would guard its next change with columns it
// no longer has.
template<class R, class Key, class Value, class Update>
std::optional<R> storeSingleColumn(const R &stored, Key R::*key, Value R::*column, Value value,
                                   Update &&update)
{
    if (stored.*column == value)
        return stored;
    const auto [before, after] = singleColumnChange(stored, key, column, std::move(value));
    return update(before, after);
}

} // namespace ScheduleTimePicking
