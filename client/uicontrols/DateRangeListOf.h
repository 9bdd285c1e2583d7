#pragma once

#include "ui/TimerClock.h"
#include "uicontrols/DateRangeList.h"
#include "uicontrols/DateRangePresets.h"
#include "uistrings/DateAdditions.h"

#include <QDateTime>

#include <optional>

// A list of the rows dated within a range of days (the office ledger, the
// stock, the claims, the quotes, the statistics): its range, the quick
// ranges counted from a settable clock and the year steps. `Base` is the list's table controller; the list
// says what a changed range does (its query again, its signal), where all years start and how a range that
// holds today ends.
template<class Base> class DateRangeListOf : public Base, public DateRangeList
{
public:
    using Base::Base;

    // The clock the quick ranges read (the system's by default).
    void setClock(TimerClock *clock) { m_clock = clock ? clock : &TimerClock::system(); }

    const QDateTime &startDate() const override { return m_startDate; }
    const QDateTime &endDate() const override { return m_endDate; }
    // An invalid date stands for now. Each set chooses the query again.
    void setStartDate(const QDateTime &date) override
    {
        m_startDate = date.isValid() ? date : now();
        dateRangeDidChange();
    }
    void setEndDate(const QDateTime &date) override
    {
        m_endDate = date.isValid() ? date : now();
        dateRangeDidChange();
    }

    // Both ends at once: one query for the new range, not a run for a range
    // half changed that the next one replaces.
    void setDateRange(const QDateTime &start, const QDateTime &end)
    {
        m_startDate = start.isValid() ? start : now();
        m_endDate = end.isValid() ? end : now();
        dateRangeDidChange();
    }

    // The range of a quick range at the list's clock.
    void applyPreset(DateRangePresets::Preset preset) override
    {
        const DateRangePresets::Range range =
            DateRangePresets::range(preset, now(), earliestRangeDate(), rangeEnding());
        setDateRange(range.start, range.end);
        presetApplied(preset);
    }
    void setToToday() { applyPreset(DateRangePresets::Today); }
    void setToThisMonth() { applyPreset(DateRangePresets::ThisMonth); }
    void setToLastMonth() { applyPreset(DateRangePresets::LastMonth); }
    void setToPastSixMonths() { applyPreset(DateRangePresets::PastSixMonths); }
    void setToPastTwelveMonths() { applyPreset(DateRangePresets::PastTwelveMonths); }
    void setToThisYear() { applyPreset(DateRangePresets::ThisYear); }
    void setToLastYear() { applyPreset(DateRangePresets::LastYear); }
    void setToAllYears() { applyPreset(DateRangePresets::AllYears); }
    void stepAheadOneYear() override
    {
        setDateRange(DateAdditions::corvanStepAheadOneYear(m_startDate),
                     DateAdditions::corvanStepAheadOneYear(m_endDate));
    }
    void stepBackOneYear() override
    {
        setDateRange(DateAdditions::corvanStepBackOneYear(m_startDate),
                     DateAdditions::corvanStepBackOneYear(m_endDate));
    }

protected:
    QDateTime now() const { return m_clock->now(); }
    // After either end of the range changed.
    virtual void dateRangeDidChange() = 0;
    // Where all years start (the first day of this year without one).
    virtual std::optional<QDateTime> earliestRangeDate() const = 0;
    virtual DateRangePresets::Ending rangeEnding() const { return DateRangePresets::WholePeriods; }
    // After a quick range set both ends.
    virtual void presetApplied(DateRangePresets::Preset) { }

private:
    TimerClock *m_clock = &TimerClock::system();
    QDateTime m_startDate;
    QDateTime m_endDate;
};
