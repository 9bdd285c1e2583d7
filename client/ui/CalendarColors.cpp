#include "CalendarColors.h"

#include <QtGlobal>

namespace {

QColor calendarColorWithAlpha(float red, float green, float blue, double alpha)
{
    return QColor::fromRgbF(red, green, blue, float(alpha));
}

// The shortest decimal whose single-precision value gives the colour channel
// back (a channel holds 16 bits, so five places always suffice).
Decimal calendarStoredChannel(int channel)
{
    const std::optional<Decimal> exact = Decimal::fromDouble(channel / 65535.0);
    for (int places = 0; places <= 6; ++places) {
        const Decimal candidate = exact->rounded(places);
        if (QColor::fromRgbF(float(candidate.toDouble()), 0, 0).rgba64().red() == channel)
            return candidate;
    }
    return *exact;
}

} // namespace

std::optional<QColor> AppointmentStatusColor(std::optional<qint64> status, double alpha)
{
    if (!status)
        return std::nullopt;
    switch (*status) {
    case 1: // unconfirmed
        return calendarColorWithAlpha(1, 1, 0, alpha);
    case 2: // confirmed: a light blue
        return calendarColorWithAlpha(0.5f, 0.76f, 0.91f, alpha);
    case 3: // in progress
        return calendarColorWithAlpha(0, 1, 0, alpha);
    case 4: // completed: light grey
        return calendarColorWithAlpha(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f, alpha);
    case 5: // missed
        return calendarColorWithAlpha(1, 0, 0, alpha);
    case 6: // rescheduled: a light violet
        return calendarColorWithAlpha(0.95f, 0.48f, 1.0f, alpha);
    case 7: // cancelled: dark grey
        return calendarColorWithAlpha(1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, alpha);
    case 8: // message left: orange
        return calendarColorWithAlpha(1, 0.5f, 0, alpha);
    default:
        return std::nullopt;
    }
}

QColor ContrastingLabelColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    const double sum = double(rgb.redF()) + double(rgb.greenF()) + double(rgb.blueF());
    return sum < 1.5 ? QColor(Qt::white) : QColor(Qt::black);
}

namespace CalendarColorsDetail {

std::optional<QColor> colorFromComponents(const std::optional<Decimal> &red,
                                          const std::optional<Decimal> &green,
                                          const std::optional<Decimal> &blue)
{
    if (!red || !green || !blue)
        return std::nullopt;
    // Stored values lie between 0 and 1; anything beyond is held at the edge
    // rather than turning into a colour no screen can show.
    const auto channel = [](const Decimal &value) { return qBound(0.0f, float(value.toDouble()), 1.0f); };
    return QColor::fromRgbF(channel(*red), channel(*green), channel(*blue));
}

StoredComponents storedComponents(const QColor &color)
{
    const QColor rgb = color.toRgb();
    const QRgba64 wide = rgb.rgba64();
    return {calendarStoredChannel(wide.red()), calendarStoredChannel(wide.green()),
            calendarStoredChannel(wide.blue())};
}

} // namespace CalendarColorsDetail
