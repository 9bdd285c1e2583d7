/*
 * Turns a quick range and a given moment into a start and an end date, and builds and titles the
 * combo box that offers these ranges. The preset's numeric value ties the parts together: it is
 * the index into the key table, the item's position in the combo box and the item's data. A button
 * is made with empty items, so it shows no text until it is retitled, and retitling again switches
 * the language. No state is kept here; today is worked out anew from the moment passed in.
 */
#include "uicontrols/DateRangePresets.h"

#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QComboBox>

#include <iterator>

using namespace DateAdditions;

namespace {

// Indexed by preset, so the order must be that of the enum. The assert below compares only the
// lengths: it stops a preset added without a key, but not two keys that changed places.
const char *const DateRangePresetKeys[] = {"todayTitle",         "thisMonthTitle",        "lastMonthTitle",
                                           "pastSixMonthsTitle", "pastTwelveMonthsTitle", "thisYearTitle",
                                           "lastYearTitle",      "allYearsTitle"};
static_assert(std::size(DateRangePresetKeys) == DateRangePresets::Count);

// Without a shared catalogue the key itself is the text.
QString localized(const char *key, const QString &languageCode)
{
    const QString property = QString::fromLatin1(key);
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings ? strings->localizedStringForProperty(property, languageCode) : property;
}

QString dateTitle(const QDateTime &date, const char *labelKey, const char *notSetKey,
                  const QString &languageCode)
{
    if (!date.isValid())
        return localized(notSetKey, languageCode);
    return PlaceholderFormatter::format(QStringLiteral("%@: %@"),
                                        {localized(labelKey, languageCode),
                                         KRDataToString::mediumStyleDateStringForDate(date, languageCode)});
}

} // namespace

DateRangePresets::Range DateRangePresets::range(Preset preset, const QDateTime &now,
                                                const std::optional<QDateTime> &earliest, Ending ending)
{
    const bool toToday = ending == UpToToday;
    const QDateTime today = corvanToday(now);
    switch (preset) {
    case Today:
        // Both ends are the same value, so the ending makes no difference here.
        return {today, today};
    case ThisMonth:
        return {corvanFirstDayOfThisMonth(now), toToday ? today : corvanLastDayOfThisMonth(now)};
    case LastMonth:
        return {corvanFirstDayOfLastMonth(now), corvanLastDayOfLastMonth(now)};
    case PastSixMonths:
        // With whole periods the past months end at the moment itself, time of day included, not
        // at the end of the month.
        return {corvanSixMonthsAgoFromToday(now), toToday ? today : now};
    case PastTwelveMonths:
        return {corvanTwelveMonthsAgoFromToday(now), toToday ? today : now};
    case ThisYear:
        return {corvanFirstDayOfThisYear(now), toToday ? today : corvanLastDayOfThisYear(now)};
    case LastYear:
        // At 15 May 2024, up to today gives 1 January to 15 May 2023, and whole periods give 1
        // January to the last day of 2023.
        return {corvanFirstDayOfLastYear(now),
                toToday ? corvanStepBackOneYear(today) : corvanLastDayOfLastYear(now)};
    case AllYears:
        break;
    }
    // Also the answer for a value outside the enum.
    return {earliest.value_or(corvanFirstDayOfThisYear(now)), corvanLastDayOfThisYear(now)};
}

QComboBox *DateRangePresets::makeButton(QWidget *parent, const QString &objectName, Preset shown,
                                        QObject *context, std::function<void(Preset)> picked)
{
    auto *button = new QComboBox(parent);
    button->setObjectName(objectName);
    for (int preset = 0; preset < Count; ++preset)
        button->addItem(QString(), preset);
    button->setCurrentIndex(shown);
    // Qt sends activated only for a choice by the user, so setting the index in code does not call
    // picked. The connection ends when the context is destroyed.
    QObject::connect(button, &QComboBox::activated, context, [picked = std::move(picked)](int index) {
        if (index >= 0 && index < Count)
            picked(Preset(index));
    });
    return button;
}

void DateRangePresets::retitle(QComboBox *button, const QString &languageCode)
{
    if (!button)
        return;
    // The second bound covers a button with fewer items; items beyond the presets keep their text.
    for (int preset = 0; preset < Count && preset < button->count(); ++preset)
        button->setItemText(preset, title(Preset(preset), languageCode));
}

QString DateRangePresets::title(Preset preset, const QString &languageCode)
{
    // The index is not checked, so the preset must be one of the enum's values.
    return localized(DateRangePresetKeys[preset], languageCode);
}

QString DateRangePresets::startTitle(const QDateTime &start, const QString &languageCode)
{
    return dateTitle(start, "from", "startDateNotSetTitle", languageCode);
}

QString DateRangePresets::endTitle(const QDateTime &end, const QString &languageCode)
{
    return dateTitle(end, "until", "endDateNotSetTitle", languageCode);
}
