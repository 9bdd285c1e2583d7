#include "uistrings/IntAxisValueFormatter.h"

#include <cmath>
#include <limits>

QString IntAxisValueFormatter::stringForValue(double value)
{
    const double whole = std::trunc(value);
    // The bounds of qint64 as doubles: 2^63 itself is out of range.
    if (!std::isfinite(whole) || whole >= 9223372036854775808.0 || whole < -9223372036854775808.0)
        return {};
    return QString::number(qint64(whole));
}
