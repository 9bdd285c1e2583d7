/*
 * Turns date and time styles into ICU patterns and applies a pattern both ways, from moment to
 * text and back. The setters change the settings and drop the cached ICU handles; the next format
 * or parse opens them again from m_pattern, m_locale and m_timeZone. getObjectValue() builds on
 * dateFromString() and then settles the century of a short year. The free functions at the end
 * start from a pair of styles; some then edit the pattern text and set it back, which makes it an
 * explicit pattern.
 */
#include "support/DateFormatter.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>

#include <cmath>

namespace {

UDateFormatStyle icuStyle(DateFormatter::Style style)
{
    switch (style) {
    case DateFormatter::Style::Short:
        return UDAT_SHORT;
    case DateFormatter::Style::Medium:
        return UDAT_MEDIUM;
    case DateFormatter::Style::Long:
        return UDAT_LONG;
    case DateFormatter::Style::Full:
        return UDAT_FULL;
    case DateFormatter::Style::None:
        break;
    }
    return UDAT_NONE;
}

QByteArray icuLocaleId(const QLocale &locale)
{
    // The C locale's name is just "C", so it is mapped to ICU's POSIX locale; other names already
    // have the form ICU reads, such as "de_DE".
    if (locale.language() == QLocale::C)
        return QByteArrayLiteral("en_US_POSIX");
    return locale.name().toLatin1();
}

// The pointer leads into the string's own buffer, so the string must outlive the ICU call and stay
// unchanged during it.
const UChar *utf16(const QString &text)
{
    return reinterpret_cast<const UChar *>(text.utf16());
}

// Runs an ICU call that fills a UTF-16 buffer, growing the buffer once when
// the first guess was too small.
template<typename Fill> QString icuText(Fill fill)
{
    QString text(64, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = fill(reinterpret_cast<UChar *>(text.data()), int32_t(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // On overflow ICU still reports the full length needed, so one retry is enough. The status
        // has to be reset first, because ICU functions return at once when they are handed a
        // failure. A buffer of exactly this length has no room for a terminator, which ICU reports
        // as a warning that U_FAILURE does not count.
        text.resize(length);
        status = U_ZERO_ERROR;
        length = fill(reinterpret_cast<UChar *>(text.data()), int32_t(text.size()), &status);
    }
    if (U_FAILURE(status))
        return QString();
    text.resize(length);
    return text;
}

struct CalendarCloser
{
    void operator()(UCalendar *calendar) const { ucal_close(calendar); }
};
using Calendar = std::unique_ptr<UCalendar, CalendarCloser>;

QDateTime fromInstant(qint64 milliseconds, const QTimeZone &zone)
{
    // In the system zone the result is local time, like every other
    // date-time of the system.
    if (zone == QTimeZone::systemTimeZone())
        return QDateTime::fromMSecsSinceEpoch(milliseconds);
    return QDateTime::fromMSecsSinceEpoch(milliseconds, zone);
}

// Locales write narrow or no-break spaces in their patterns (before "AM",
// between a day and a month); people type plain blanks. Parsing treats them
// alike.
QString withPlainSpaces(QString text)
{
    return text.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' ');
}

QString invalidDateDescription()
{
    return QStringLiteral("The text is not a date in the expected form.");
}

} // namespace

void DateFormatter::Closer::operator()(void *format) const
{
    udat_close(static_cast<UDateFormat *>(format));
}

DateFormatter::DateFormatter()
    : m_timeZone(QTimeZone::systemTimeZone())
{ }

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter &&) noexcept = default;
DateFormatter &DateFormatter::operator=(DateFormatter &&) noexcept = default;

// The cached ICU handles are left out: a copy opens its own on first use, so two formatters never
// share one. Moving does hand them over.
DateFormatter::DateFormatter(const DateFormatter &other)
    : m_dateStyle(other.m_dateStyle)
    , m_timeStyle(other.m_timeStyle)
    , m_explicitPattern(other.m_explicitPattern)
    , m_pattern(other.m_pattern)
    , m_locale(other.m_locale)
    , m_timeZone(other.m_timeZone)
{ }

DateFormatter &DateFormatter::operator=(const DateFormatter &other)
{
    if (this != &other) {
        m_dateStyle = other.m_dateStyle;
        m_timeStyle = other.m_timeStyle;
        m_explicitPattern = other.m_explicitPattern;
        m_pattern = other.m_pattern;
        m_locale = other.m_locale;
        m_timeZone = other.m_timeZone;
        // The handles held so far were opened for the old settings.
        resetFormats();
    }
    return *this;
}

// Going back to a style discards a pattern given to setDateFormat(), here as in setTimeStyle().
void DateFormatter::setDateStyle(Style style)
{
    m_dateStyle = style;
    m_explicitPattern = false;
    refreshPattern();
}

void DateFormatter::setTimeStyle(Style style)
{
    m_timeStyle = style;
    m_explicitPattern = false;
    refreshPattern();
}

// From here on the styles no longer shape the pattern, and a change of locale leaves its text
// alone, until a style is set again.
void DateFormatter::setDateFormat(const QString &pattern)
{
    m_pattern = pattern;
    m_explicitPattern = true;
    resetFormats();
}

void DateFormatter::setLocale(const QLocale &locale)
{
    m_locale = locale;
    refreshPattern();
}

void DateFormatter::setTimeZone(const QTimeZone &zone)
{
    m_timeZone = zone;
    // The zone has no part in the pattern text, so only the handles have to go.
    resetFormats();
}

void DateFormatter::refreshPattern()
{
    // This comes before the early return because an explicit pattern depends on the locale too:
    // its month and weekday names come from the opened handle.
    resetFormats();
    if (m_explicitPattern)
        return;
    m_pattern.clear();
    if (m_dateStyle == Style::None && m_timeStyle == Style::None)
        return;
    UErrorCode status = U_ZERO_ERROR;
    // udat_open() takes the time style first and the date style second. This format serves only to
    // read out its pattern and is closed on return; if it cannot be opened, the pattern stays
    // empty.
    std::unique_ptr<void, Closer> styled(udat_open(icuStyle(m_timeStyle), icuStyle(m_dateStyle),
                                                   icuLocaleId(m_locale).constData(), nullptr, 0, nullptr, 0,
                                                   &status));
    if (U_FAILURE(status))
        return;
    m_pattern = icuText([&](UChar *buffer, int32_t capacity, UErrorCode *error) {
        // The false asks for the standard pattern letters instead of localized ones; the presets
        // below search for letters such as "yy" and "MMMM".
        return udat_toPattern(static_cast<UDateFormat *>(styled.get()), false, buffer, capacity, error);
    });
}

// The caller owns the returned handle; null means that ICU refused the settings. With UDAT_PATTERN
// in both style places ICU reads the pattern argument. An invalid zone is passed as null, which
// selects ICU's default zone.
void *DateFormatter::openFormat(const QString &pattern) const
{
    const QString zone = m_timeZone.isValid() ? QString::fromLatin1(m_timeZone.id()) : QString();
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat *format = udat_open(
        UDAT_PATTERN, UDAT_PATTERN, icuLocaleId(m_locale).constData(), zone.isEmpty() ? nullptr : utf16(zone),
        zone.isEmpty() ? 0 : int32_t(zone.size()), utf16(pattern), int32_t(pattern.size()), &status);
    if (U_FAILURE(status)) {
        udat_close(format);
        return nullptr;
    }
    // A lenient format would roll 32 January over to 1 February; a strict one refuses it.
    udat_setLenient(format, false);
    // Proleptic Gregorian like QDate: ICU would switch to the Julian
    // calendar before October 1582 and shift old dates by days.
    Calendar calendar(ucal_clone(udat_getCalendar(format), &status));
    if (U_SUCCESS(status)) {
        // With the change-over at the earliest date, Gregorian rules hold throughout. The call
        // fails for another kind of calendar, such as the Buddhist one of a Thai locale; the
        // format then keeps the calendar it was opened with and is still returned.
        ucal_setGregorianChange(calendar.get(), U_DATE_MIN, &status);
        if (U_SUCCESS(status))
            udat_setCalendar(format, calendar.get());
    }
    return format;
}

// Opened on demand from const methods, hence the mutable members. A failed open leaves null and is
// tried again at the next call. The handle stays owned by the formatter.
void *DateFormatter::format() const
{
    if (!m_format)
        m_format.reset(openFormat(m_pattern));
    return m_format.get();
}

void *DateFormatter::parser() const
{
    // dateFromString() gives its text the same treatment, so pattern and input agree on blanks.
    // Without special spaces in the pattern, the formatting handle serves for parsing as well.
    const QString pattern = withPlainSpaces(m_pattern);
    if (pattern == m_pattern)
        return format();
    if (!m_parser)
        m_parser.reset(openFormat(pattern));
    return m_parser.get();
}

void DateFormatter::resetFormats()
{
    m_format.reset();
    m_parser.reset();
}

QString DateFormatter::stringFromDate(const QDateTime &dateTime) const
{
    auto *formatter = static_cast<UDateFormat *>(format());
    if (!formatter || !dateTime.isValid())
        return QString();
    // Both Qt and ICU count milliseconds from the same epoch, so no conversion is needed.
    const UDate instant = UDate(dateTime.toMSecsSinceEpoch());
    return icuText([&](UChar *buffer, int32_t capacity, UErrorCode *error) {
        return udat_format(formatter, instant, buffer, capacity, nullptr, error);
    });
}

QString DateFormatter::stringFromDate(const QDate &date) const
{
    if (!date.isValid())
        return QString();
    // Noon keeps clear of clock changes around midnight. The moment is built in the zone that the
    // ICU format uses, so the day printed is the day given.
    return stringFromDate(QDateTime(date, QTime(12, 0), m_timeZone));
}

// An empty text is an error here, unlike in getObjectValue().
QDateTime DateFormatter::dateFromString(const QString &string, QString *errorDescription) const
{
    auto *formatter = static_cast<UDateFormat *>(parser());
    const QString text = withPlainSpaces(string);
    if (formatter && !text.isEmpty()) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t position = 0;
        const UDate instant = udat_parse(formatter, utf16(text), int32_t(text.size()), &position, &status);
        // ICU stops at the first character it cannot use and still reports success, so the end
        // position must be checked: otherwise "1/2/2024 x" would pass as a date.
        if (U_SUCCESS(status) && position == text.size() && std::isfinite(instant))
            return fromInstant(qint64(instant), m_timeZone);
    }
    if (errorDescription)
        *errorDescription = invalidDateDescription();
    return QDateTime();
}

// The value may be null when only the verdict is wanted, and it is left untouched on failure.
bool DateFormatter::getObjectValue(QDateTime *value, const QString &string, QString *errorDescription) const
{
    if (string.isEmpty()) {
        if (value)
            *value = QDateTime();
        return true;
    }
    const QDateTime parsed = dateFromString(string, errorDescription);
    if (!parsed.isValid())
        return false;

    const auto fail = [errorDescription] {
        if (errorDescription)
            *errorDescription = invalidDateDescription();
        return false;
    };
    // Split the parsed moment in the formatter's own calendar and zone.
    UErrorCode status = U_ZERO_ERROR;
    // A clone, so that moving it to other moments below does not disturb the calendar inside the
    // cached parser. It brings along the parser's zone and calendar system, so the years here are
    // counted as the locale counts them.
    Calendar calendar(ucal_clone(udat_getCalendar(static_cast<UDateFormat *>(parser())), &status));
    if (U_FAILURE(status))
        return fail();
    ucal_setMillis(calendar.get(), UDate(parsed.toMSecsSinceEpoch()), &status);
    const int32_t year = ucal_get(calendar.get(), UCAL_YEAR, &status);
    if (U_FAILURE(status))
        return fail();
    // A year of four digits that also stands in the text was typed in full and is kept. "24" fails
    // this test whether ICU read it as 24 or as 2024, and goes on to the window below.
    if (year >= 1001 && string.contains(QString::asprintf("%04d", int(year)))) {
        if (value)
            *value = parsed;
        return true;
    }

    // These fields must be read before the calendar moves to the present. The month counts from
    // zero and is handed back in the same form. One check after the chain is enough, since ICU
    // calls pass an earlier failure along.
    const int32_t month = ucal_get(calendar.get(), UCAL_MONTH, &status);
    const int32_t day = ucal_get(calendar.get(), UCAL_DATE, &status);
    const int32_t hour = ucal_get(calendar.get(), UCAL_HOUR_OF_DAY, &status);
    const int32_t minute = ucal_get(calendar.get(), UCAL_MINUTE, &status);
    const int32_t second = ucal_get(calendar.get(), UCAL_SECOND, &status);
    ucal_setMillis(calendar.get(), ucal_getNow(), &status);
    const int32_t currentYear = ucal_get(calendar.get(), UCAL_YEAR, &status);
    if (U_FAILURE(status))
        return fail();

    // With 2030 as the current year, 49 gives 2049, which is below 2050 and stays, while 50 gives
    // 2050 and becomes 1950. A longer year counts by its last two digits, so 124 is read as 24.
    const int32_t candidate = currentYear - currentYear % 100 + year % 100;
    const int32_t windowedYear = candidate < currentYear + 20 ? candidate : candidate - 100;
    // Without this the milliseconds of the present would remain in the result, because
    // ucal_setDateTime() sets nothing finer than seconds.
    ucal_clear(calendar.get());
    ucal_setDateTime(calendar.get(), windowedYear, month, day, hour, minute, second, &status);
    const UDate instant = ucal_getMillis(calendar.get(), &status);
    if (U_FAILURE(status))
        return fail();
    if (value)
        *value = fromInstant(qint64(instant), m_timeZone);
    return true;
}

bool DateFormatter::isPartialStringValid(const QString &, QString *) const
{
    return true;
}

namespace {

// A preset: the date style, then the time style, each turned into the
// current locale's pattern.
DateFormatter styled(DateFormatter::Style dateStyle, DateFormatter::Style timeStyle)
{
    DateFormatter formatter;
    formatter.setDateStyle(dateStyle);
    formatter.setTimeStyle(timeStyle);
    return formatter;
}

} // namespace

DateFormatter CreateDateFormatter()
{
    return styled(DateFormatter::Style::Full, DateFormatter::Style::None);
}

DateFormatter CreateShortDateFormatter()
{
    return styled(DateFormatter::Style::Short, DateFormatter::Style::None);
}

DateFormatter CreateShortDateWithLongYearFormatter()
{
    DateFormatter formatter = CreateShortDateFormatter();
    QString pattern = formatter.dateFormat();
    // "M/d/yy" becomes "M/d/yyyy". The test is needed because each "yy" inside an existing "yyyy"
    // would be doubled as well.
    if (!pattern.contains(QLatin1String("yyyy")))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    formatter.setDateFormat(pattern);
    return formatter;
}

DateFormatter CreateDaylessDateFormatter()
{
    DateFormatter formatter = CreateDateFormatter();
    QString pattern = formatter.dateFormat();
    // The order matters: "EEEE, " loses its last E with the comma first, and
    // the remaining E go last.
    static const char *const weekdayForms[] = {"E, ", "E , ", "E,",   "E ,", "E  ", "E ", " , E",
                                               ", E", " ,E",  ",E ,", "  E", " E",  "E"};
    // "EEEE, MMMM d, y" first loses "E, " and becomes "EEEMMMM d, y"; the final "E" then leaves
    // "MMMM d, y". With the weekday last, "y MMMM d, EEEE" loses ", E" and then the rest.
    for (const char *form : weekdayForms)
        pattern.remove(QLatin1String(form));
    formatter.setDateFormat(pattern);
    return formatter;
}

DateFormatter CreateDaylessDateWithShortMonthFormatter()
{
    DateFormatter formatter = CreateDaylessDateFormatter();
    formatter.setDateFormat(formatter.dateFormat().replace(QLatin1String("MMMM"), QLatin1String("MMM")));
    return formatter;
}

DateFormatter CreateDateWithShortDayAndMonthFormatter()
{
    DateFormatter formatter = CreateDateFormatter();
    QString pattern = formatter.dateFormat();
    // The letters e and c also stand for weekdays in ICU patterns, so all three spellings end as
    // "EEE". "EEEE, MMMM d, y" becomes "EEE, MMM d, y".
    pattern.replace(QLatin1String("EEEE"), QLatin1String("EEE"));
    pattern.replace(QLatin1String("eeee"), QLatin1String("EEE"));
    pattern.replace(QLatin1String("cccc"), QLatin1String("EEE"));
    pattern.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    formatter.setDateFormat(pattern);
    return formatter;
}

DateFormatter CreateTimeFormatter()
{
    return styled(DateFormatter::Style::None, DateFormatter::Style::Short);
}

DateFormatter CreateShortTimeDateFormatter()
{
    return styled(DateFormatter::Style::Short, DateFormatter::Style::Short);
}

DateFormatter CreateShortDateAndTimeFormatter()
{
    return styled(DateFormatter::Style::Short, DateFormatter::Style::Medium);
}

DateFormatter CreateStandardizedDateFormatter()
{
    DateFormatter formatter = styled(DateFormatter::Style::None, DateFormatter::Style::None);
    // The pattern is fixed, but the locale still supplies the calendar and the digits.
    formatter.setDateFormat(QStringLiteral("yyyy/MM/dd"));
    return formatter;
}

DateFormatter CreateLongDateAndTimeFormatter()
{
    return styled(DateFormatter::Style::Long, DateFormatter::Style::Full);
}

QDateTime StandardizeDate(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QDateTime();
    // The conversion to local time comes before the day is taken: 23:30 UTC in a zone two hours
    // ahead belongs to the next day.
    return QDateTime(dateTime.toLocalTime().date(), QTime(12, 0));
}
