#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QObject;

// The quick ranges of the date-range lists (ledger, stock, claims,
// statistics): the pop-up's items in their fixed order, their titles in a
// language, and the start and end each gives at a given moment, so that a
// list's clock decides what "today" is.
class DateRangePresets
{
public:
    // In the order of the pop-up's items; an item's data is its preset.
    enum Preset {
        Today,
        ThisMonth,
        LastMonth,
        PastSixMonths,
        PastTwelveMonths,
        ThisYear,
        LastYear,
        AllYears
    };
    static constexpr int Count = AllYears + 1;

    // How a range that holds today ends: at the end of its period (the
    // month, the year; the past months at the moment itself), or at today's
    // start, with last year ending on today's date a year back (the same
    // stretch of the year as this year so far).
    enum Ending { WholePeriods, UpToToday };

    struct Range
    {
        QDateTime start;
        QDateTime end;
    };

    // The range of a preset at `now`. All years starts at `earliest`, or at
    // the first day of this year without one, and ends on the last day of
    // this year, whatever the ending.
    static Range range(Preset preset, const QDateTime &now,
                       const std::optional<QDateTime> &earliest = std::nullopt, Ending ending = WholePeriods);

    // A pop-up with the presets as items (untitled until retitle), showing
    // `shown`; `picked` gets the preset the user activates.
    static QComboBox *makeButton(QWidget *parent, const QString &objectName, Preset shown, QObject *context,
                                 std::function<void(Preset)> picked);
    // The items' titles in the language.
    static void retitle(QComboBox *button, const QString &languageCode);
    static QString title(Preset preset, const QString &languageCode);
    // A range's start and end as their buttons show them in the language:
    // "From: " or "Until: " and the medium date, or the text that says it
    // is not set when the date is invalid.
    static QString startTitle(const QDateTime &start, const QString &languageCode);
    static QString endTitle(const QDateTime &end, const QString &languageCode);
};
