#pragma once

#include "uicontrols/DateRangePresets.h"

#include <QDateTime>

// What date controls above a dated list ask of it, whatever its rows: the
// range, a quick range and a year's step either way. Every
// DateRangeListOf list is one.
class DateRangeList
{
public:
    virtual ~DateRangeList() = default;

    virtual const QDateTime &startDate() const = 0;
    virtual const QDateTime &endDate() const = 0;
    // An invalid date stands for now.
    virtual void setStartDate(const QDateTime &date) = 0;
    virtual void setEndDate(const QDateTime &date) = 0;
    virtual void applyPreset(DateRangePresets::Preset preset) = 0;
    virtual void stepAheadOneYear() = 0;
    virtual void stepBackOneYear() = 0;
};
