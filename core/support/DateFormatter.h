#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <memory>

// A locale-aware date formatter working on Unicode date patterns (through
// ICU): date and time styles turn into the locale's pattern, or a pattern is
// set outright. Formatting follows the locale's calendar (a Thai locale writes
// Buddhist years). Parsing is strict and reads a two-digit year into the
// window from 80 years before to 19 years after the current year; an empty
// text reads as no date.
//
// A formatter belongs to one thread at a time; make one per thread.
class DateFormatter
{
public:
    enum class Style { None, Short, Medium, Long, Full };

    // The current locale (QLocale()), the system time zone, both styles None
    // and an empty pattern.
    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter &other);
    DateFormatter &operator=(const DateFormatter &other);
    DateFormatter(DateFormatter &&) noexcept;
    DateFormatter &operator=(DateFormatter &&) noexcept;

    Style dateStyle() const { return m_dateStyle; }
    void setDateStyle(Style style);
    Style timeStyle() const { return m_timeStyle; }
    void setTimeStyle(Style style);

    // The pattern in use: the styles' pattern for the locale, or the one set.
    QString dateFormat() const { return m_pattern; }
    void setDateFormat(const QString &pattern);

    const QLocale &locale() const { return m_locale; }
    void setLocale(const QLocale &locale);
    const QTimeZone &timeZone() const { return m_timeZone; }
    void setTimeZone(const QTimeZone &zone);

    // Empty for an invalid date-time.
    QString stringFromDate(const QDateTime &dateTime) const;
    // A calendar date stands for 12:00 of that day.
    QString stringFromDate(const QDate &date) const;

    // The plain parse of the whole text by the pattern; nothing more.
    QDateTime dateFromString(const QString &string, QString *errorDescription = nullptr) const;

    // The parse of a date field: an empty text succeeds with a null date;
    // otherwise the plain parse, with a year that the text does not spell out
    // in four digits (or a year of 1000 or less) read as a two-digit year.
    bool getObjectValue(QDateTime *value, const QString &string, QString *errorDescription = nullptr) const;

    // Partial input is never refused while it is typed; the text is checked
    // when the field's value is taken (getObjectValue).
    bool isPartialStringValid(const QString &partialString, QString *errorDescription = nullptr) const;

private:
    struct Closer
    {
        void operator()(void *format) const;
    };

    void refreshPattern();
    // ICU formatters of the current settings, opened on first use: one for
    // formatting, one for parsing (the same unless the pattern holds narrow or
    // no-break spaces).
    void *openFormat(const QString &pattern) const;
    void *format() const;
    void *parser() const;
    void resetFormats();

    Style m_dateStyle = Style::None;
    Style m_timeStyle = Style::None;
    bool m_explicitPattern = false;
    QString m_pattern;
    QLocale m_locale;
    QTimeZone m_timeZone;
    mutable std::unique_ptr<void, Closer> m_format;
    mutable std::unique_ptr<void, Closer> m_parser;
};

// Ready-configured formatters for the current locale and time zone; each call
// makes a new one.
DateFormatter CreateDateFormatter(); // full date
DateFormatter CreateShortDateFormatter(); // short date
DateFormatter CreateShortDateWithLongYearFormatter(); // short date, four-digit year
DateFormatter CreateDaylessDateFormatter(); // full date without the weekday
DateFormatter CreateDaylessDateWithShortMonthFormatter(); // the same with an abbreviated month
DateFormatter CreateDateWithShortDayAndMonthFormatter(); // full date, abbreviated weekday and month
DateFormatter CreateTimeFormatter(); // short time
DateFormatter CreateShortTimeDateFormatter(); // short date and short time
DateFormatter CreateShortDateAndTimeFormatter(); // short date and medium time
DateFormatter CreateStandardizedDateFormatter(); // the pattern "yyyy/MM/dd"
DateFormatter CreateLongDateAndTimeFormatter(); // long date and full time

// 12:00:00 local time of the date-time's local calendar day: the form in which
// the system holds calendar dates. A null date-time stays null.
QDateTime StandardizeDate(const QDateTime &dateTime);
