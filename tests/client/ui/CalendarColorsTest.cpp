// The calendar's colours and times of day: status colours, the colour a record
// carries and how it is stored, the contrasting label colour, and the
// conversions between minutes after midnight and times of day.

#include "ui/CalendarColors.h"
#include "ui/TimeOfDay.h"

#include "records/CorvanPatientEvent.h"

#include <gtest/gtest.h>

namespace {

std::optional<Decimal> decimal(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text));
}

QString stored(const std::optional<Decimal> &value)
{
    return value ? value->toString() : QStringLiteral("-");
}

} // namespace

TEST(CalendarColors, StatusColours)
{
    struct Case
    {
        std::optional<qint64> status;
        double alpha;
        std::optional<QColor> expected;
    };
    const Case cases[] = {
        {std::nullopt, 1, std::nullopt},
        {0, 1, std::nullopt},
        {9, 1, std::nullopt},
        {-1, 1, std::nullopt},
        {1, 1, QColor::fromRgbF(1, 1, 0)},
        {2, 0.5, QColor::fromRgbF(0.5f, 0.76f, 0.91f, 0.5f)},
        {3, 1, QColor::fromRgbF(0, 1, 0)},
        {4, 0.3, QColor::fromRgbF(2 / 3.0f, 2 / 3.0f, 2 / 3.0f, 0.3f)},
        {5, 1, QColor::fromRgbF(1, 0, 0)},
        {6, 1, QColor::fromRgbF(0.95f, 0.48f, 1)},
        {7, 0.8, QColor::fromRgbF(1 / 3.0f, 1 / 3.0f, 1 / 3.0f, 0.8f)},
        {8, 1, QColor::fromRgbF(1, 0.5f, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status ? int(*c.status) : -99);
        EXPECT_EQ(AppointmentStatusColor(c.status, c.alpha), c.expected);
    }
    // The confirmed blue in 8-bit values.
    const QColor confirmed = *AppointmentStatusColor(2, 1);
    EXPECT_EQ(QColor(confirmed.red(), confirmed.green(), confirmed.blue()), QColor(128, 194, 232));
}

TEST(CalendarColors, ContrastingLabelColour)
{
    struct Case
    {
        QColor background;
        QColor expected;
    };
    const Case cases[] = {
        {QColor(0, 0, 0), Qt::white},
        {QColor::fromRgbF(0, 0, 0, 0.5f), Qt::white}, // the trashed colour: alpha plays no part
        {QColor(0, 0, 0, 0), Qt::white},
        {QColor(Qt::white), Qt::black},
        {QColor::fromRgbF(1, 1, 0), Qt::black}, // sum 2
        {QColor::fromRgbF(1, 0, 0), Qt::white}, // sum 1
        {QColor::fromRgbF(0.5f, 0.5f, 0.5f), Qt::black}, // sum 1.5
        {QColor(127, 127, 127), Qt::white}, // just below 1.5
        {QColor::fromHsvF(0, 0, 1), Qt::black}, // another colour model
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.background.name(QColor::HexArgb).toStdString());
        EXPECT_EQ(ContrastingLabelColor(c.background), c.expected);
    }
}

TEST(CalendarColors, RecordColourNeedsAllThreeComponents)
{
    struct Case
    {
        const char *red, *green, *blue;
        std::optional<QColor> expected;
    };
    const Case cases[] = {
        {"0.5", "0.25", "1", QColor::fromRgbF(0.5f, 0.25f, 1)},
        {"0", "0", "0", QColor(Qt::black)},
        {"0.5", "0.25", nullptr, std::nullopt},
        {nullptr, "0.25", "1", std::nullopt},
        {nullptr, nullptr, nullptr, std::nullopt},
        // Out of range is held at the edge.
        {"1.5", "-0.2", "0.5", QColor::fromRgbF(1, 0, 0.5f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.red ? c.red : "-") + " " + (c.green ? c.green : "-") + " "
                     + (c.blue ? c.blue : "-"));
        CorvanStaff staff;
        staff.colorRed = c.red ? decimal(c.red) : std::nullopt;
        staff.colorGreen = c.green ? decimal(c.green) : std::nullopt;
        staff.colorBlue = c.blue ? decimal(c.blue) : std::nullopt;
        EXPECT_EQ(ColorForStaff(&staff), c.expected);
        // Every kind reads the same way, under every name.
        CorvanLocation location;
        location.colorRed = staff.colorRed;
        location.colorGreen = staff.colorGreen;
        location.colorBlue = staff.colorBlue;
        EXPECT_EQ(ColorForStaff(&location), c.expected);
        EXPECT_EQ(ColorForLocation(&location), c.expected);
        CorvanAppointment appointment;
        appointment.colorRed = staff.colorRed;
        appointment.colorGreen = staff.colorGreen;
        appointment.colorBlue = staff.colorBlue;
        EXPECT_EQ(ColorForAppointment(&appointment), c.expected);
        CorvanAppointmentTemplate appointmentTemplate;
        appointmentTemplate.colorRed = staff.colorRed;
        appointmentTemplate.colorGreen = staff.colorGreen;
        appointmentTemplate.colorBlue = staff.colorBlue;
        EXPECT_EQ(ColorForAppointmentTemplate(&appointmentTemplate), c.expected);
    }
    // No record, or a kind without a colour.
    EXPECT_EQ(ColorForStaff(static_cast<const CorvanStaff *>(nullptr)), std::nullopt);
    const CorvanPatientEvent patient;
    EXPECT_EQ(ColorForStaff(&patient), std::nullopt);
}

TEST(CalendarColors, StoredColourIsShortestAndReadsBack)
{
    struct Case
    {
        QColor color;
        const char *red, *green, *blue;
    };
    const Case cases[] = {
        {QColor::fromRgbF(0.5f, 0.25f, 1), "0.5", "0.25", "1"},
        {QColor::fromRgbF(0.5f, 0.76f, 0.91f, 0.5f), "0.5", "0.76", "0.91"}, // alpha is dropped
        {QColor(Qt::black), "0", "0", "0"},
        {QColor(128, 194, 232), "0.50196", "0.76078", "0.9098"},
        {QColor::fromRgbF(0.1f, 1 / 3.0f, 2 / 3.0f), "0.1", "0.33333", "0.66667"},
        {QColor::fromHsvF(0, 1, 1), "1", "0", "0"}, // another colour model
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.color.name(QColor::HexArgb).toStdString());
        CorvanAppointmentTemplate appointmentTemplate;
        SetColorForAppointmentTemplate(c.color, &appointmentTemplate);
        EXPECT_EQ(stored(appointmentTemplate.colorRed), QString::fromLatin1(c.red));
        EXPECT_EQ(stored(appointmentTemplate.colorGreen), QString::fromLatin1(c.green));
        EXPECT_EQ(stored(appointmentTemplate.colorBlue), QString::fromLatin1(c.blue));
        QColor opaque = c.color.toRgb();
        opaque.setAlpha(255);
        EXPECT_EQ(ColorForAppointmentTemplate(&appointmentTemplate), opaque);
    }

    // No colour clears all three; the name does not restrict the kind; no
    // record and a kind without a colour are left alone.
    CorvanLocation location;
    SetColorForStaff(QColor(Qt::red), &location);
    EXPECT_EQ(stored(location.colorRed), QStringLiteral("1"));
    SetColorForLocation(std::nullopt, &location);
    EXPECT_FALSE(location.colorRed || location.colorGreen || location.colorBlue);
    SetColorForStaff(QColor(Qt::red), static_cast<CorvanStaff *>(nullptr));
    CorvanPatientEvent patient;
    SetColorForStaff(QColor(Qt::red), &patient);
    EXPECT_EQ(patient, CorvanPatientEvent());
}

TEST(TimeOfDay, MinutesAndTimesOfDay)
{
    struct Case
    {
        std::optional<qint64> minutes;
        std::optional<QTime> time;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt}, {0, QTime(0, 0)},
        {570, QTime(9, 30)},          {150, QTime(2, 30)}, // in the hour a spring change skips
        {90, QTime(1, 30)}, // in the hour an autumn change repeats
        {1439, QTime(23, 59)},        {1440, QTime(0, 0)},
        {1500, QTime(1, 0)},          {-30, QTime(23, 30)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.minutes ? int(*c.minutes) : -9999);
        EXPECT_EQ(DateFromMinutesSinceMidnight(c.minutes), c.time);
        // Every time of day of a day comes back as its minutes.
        if (c.minutes && *c.minutes >= 0 && *c.minutes < 1440) {
            EXPECT_EQ(MinutesSinceMidnightFromDate(DateFromMinutesSinceMidnight(c.minutes)), c.minutes);
        }
    }
    EXPECT_EQ(MinutesSinceMidnightFromDate(QTime(9, 30, 59, 999)), 570);
    EXPECT_EQ(MinutesSinceMidnightFromDate(std::nullopt), std::nullopt);
    EXPECT_EQ(MinutesSinceMidnightFromDate(QTime()), std::nullopt);
}

TEST(TimeOfDay, ShortTimeTextInTheLanguage)
{
    struct Case
    {
        const char *language;
        QTime time;
        const char *expected;
    };
    const Case
        cases[] =
            {
                {"en", QTime(14, 0), "2:00\u202fPM"},
                {"en", QTime(2, 30), "2:30\u202fAM"}, // the hour a spring change skips in many zones
                {"de", QTime(14, 0), "14:00"},
                {"de", QTime(0, 0), "00:00"},
                {"en", QTime(), ""},
            };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.time.toString().toStdString());
        const QString text = ShortTimeStringForTimeOfDay(c.time, QString::fromLatin1(c.language));
        // Some ICU versions put a plain blank before the day period.
        QString plain = text;
        plain.replace(QChar(0x202f), QLatin1Char(' '));
        QString plainExpected = QString::fromUtf8(c.expected);
        plainExpected.replace(QChar(0x202f), QLatin1Char(' '));
        EXPECT_EQ(plain, plainExpected);
    }
}
