#include "scheduling/ScheduleTimePicking.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace ScheduleTimePicking {

int roundedToNearestHalfHour(int minutes)
{
    const int hour = minutes / 60;
    const int minute = minutes % 60;
    const int rounded = minute < 15 ? hour * 60 : minute < 45 ? hour * 60 + 30 : (hour + 1) * 60;
    return std::clamp(rounded, 0, MinutesPerDay);
}

QString timeText(std::optional<int> minutes)
{
    if (!minutes)
        return QString();
    return QStringLiteral("%1:%2")
        .arg(*minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(*minutes % 60, 2, 10, QLatin1Char('0'));
}

std::optional<int> minOpenTime(std::optional<int> openTime)
{
    return openTime ? std::optional<int>(0) : std::nullopt;
}

std::optional<int> maxOpenTime(std::optional<int> closeTime)
{
    return closeTime ? std::optional<int>(*closeTime - MinimumOpenMinutes) : std::nullopt;
}

std::optional<int> minCloseTime(std::optional<int> openTime)
{
    return openTime ? std::optional<int>(*openTime + MinimumOpenMinutes) : std::nullopt;
}

std::optional<int> maxCloseTime(std::optional<int> closeTime)
{
    return closeTime ? std::optional<int>(MinutesPerDay) : std::nullopt;
}

void fillTimeComboBox(QComboBox *box, std::optional<int> lower, std::optional<int> upper,
                      std::optional<int> value)
{
    const QSignalBlocker blocker(box);
    box->clear();
    const int from = std::clamp(lower.value_or(0), 0, MinutesPerDay);
    const int to = std::clamp(upper.value_or(MinutesPerDay), 0, MinutesPerDay);
    QList<int> times;
    for (int minutes = (from + 29) / 30 * 30; minutes <= to; minutes += 30)
        times.append(minutes);
    if (value && !times.contains(*value))
        times.insert(std::lower_bound(times.begin(), times.end(), *value), *value);
    for (int minutes : std::as_const(times))
        box->addItem(timeText(minutes), minutes);
    box->setCurrentIndex(value ? box->findData(*value) : -1);
}

} // namespace ScheduleTimePicking
