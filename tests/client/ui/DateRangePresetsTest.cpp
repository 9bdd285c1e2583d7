// The quick ranges the office lists share: the range of each preset at a
// fixed moment, both for lists whose ranges run to the end of the period and
// for those that stop at today, and the pop-up that offers them.

#include "uicontrols/DateRangePresets.h"

#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Gives the first moment of the day in local time. That is midnight, except where a zone's clocks
// skip midnight on that day, and there the expected bounds still name a moment that exists.
QDateTime presetDayStart(int year, int month, int day)
{
    return QDate(year, month, day).startOfDay();
}

} // namespace

// Each row holds one start but two ends, because the choice of ending never moves the start. For
// this month, both ranges start on May 1, while the end is May 31 or today, May 20.
TEST(DateRangePresets, EachPresetGivesItsRangeAtTheMomentForBothEndings)
{
    using P = DateRangePresets;
    // A time well after midnight tells an end at the current moment from one at the start of
    // today. The past six months end at 10:30 for whole periods, but at 00:00 on May 20 when
    // stopped at today.
    const QDateTime now(QDate(2026, 5, 20), QTime(10, 30));
    const QDateTime today = presetDayStart(2026, 5, 20);
    const QDateTime earliest = presetDayStart(2023, 3, 4);
    struct Case
    {
        P::Preset preset;
        std::optional<QDateTime> earliest;
        QDateTime start;
        // Ends on a calendar day are the start of that day, not its last moment, so May ends at
        // 00:00 on May 31.
        QDateTime wholePeriodsEnd;
        QDateTime upToTodayEnd;
    } cases[] = {
        {P::Today, {}, today, today, today},
        {P::ThisMonth, {}, presetDayStart(2026, 5, 1), presetDayStart(2026, 5, 31), today},
        {P::LastMonth,
         {},
         presetDayStart(2026, 4, 1),
         presetDayStart(2026, 4, 30),
         presetDayStart(2026, 4, 30)},
        {P::PastSixMonths, {}, presetDayStart(2025, 11, 20), now, today},
        {P::PastTwelveMonths, {}, presetDayStart(2025, 5, 20), now, today},
        {P::ThisYear, {}, presetDayStart(2026, 1, 1), presetDayStart(2026, 12, 31), today},
        // Up to today, last year stops on today's date a year back.
        {P::LastYear,
         {},
         presetDayStart(2025, 1, 1),
         presetDayStart(2025, 12, 31),
         presetDayStart(2025, 5, 20)},
        {P::AllYears, earliest, earliest, presetDayStart(2026, 12, 31), presetDayStart(2026, 12, 31)},
        // Without a first row, all years is this year.
        {P::AllYears,
         {},
         presetDayStart(2026, 1, 1),
         presetDayStart(2026, 12, 31),
         presetDayStart(2026, 12, 31)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.preset));
        // Leaving out the last argument asks for whole periods.
        const P::Range whole = P::range(c.preset, now, c.earliest);
        EXPECT_EQ(whole.start, c.start);
        EXPECT_EQ(whole.end, c.wholePeriodsEnd);
        const P::Range toToday = P::range(c.preset, now, c.earliest, P::UpToToday);
        EXPECT_EQ(toToday.start, c.start);
        EXPECT_EQ(toToday.end, c.upToTodayEnd);
    }
}

TEST(DateRangePresets, ThePopUpShowsItsPresetInOrderAndReportsThePickedOne)
{
    QWidget parent;
    QObject context;
    QList<DateRangePresets::Preset> picked;
    QComboBox *button = DateRangePresets::makeButton(
        &parent, QStringLiteral("presets"), DateRangePresets::ThisMonth, &context,
        [&picked](DateRangePresets::Preset preset) { picked << preset; });
    DateRangePresets::retitle(button, QStringLiteral("en"));

    EXPECT_EQ(button->objectName(), QStringLiteral("presets"));
    // The presets' enum values double as row numbers, so the order of the enum and the order of
    // the titles must change together.
    EXPECT_EQ(button->currentIndex(), int(DateRangePresets::ThisMonth));
    const QStringList titles {"Today",          "This Month", "Last Month", "Past 6 Months",
                              "Past 12 Months", "This Year",  "Last Year",  "All Years"};
    ASSERT_EQ(button->count(), titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(button->itemText(i), titles[i]);
        EXPECT_EQ(button->itemData(i).toInt(), i);
    }

    // A combo box sends activated when the user picks a row, not when code sets the index, so
    // emitting it plays the user's part.
    emit button->activated(int(DateRangePresets::LastYear));
    // The count is 8, one past the last row, and such an index must not reach the callback.
    emit button->activated(button->count());
    // The single entry also shows that building and retitling the button reported nothing.
    EXPECT_EQ(picked, QList<DateRangePresets::Preset> {DateRangePresets::LastYear});
}

TEST(DateRangePresets, TheRangeButtonsNameTheirDatesOrSayTheyAreUnset)
{
    const QString en = QStringLiteral("en");
    const QDateTime day = presetDayStart(2026, 3, 9);
    EXPECT_EQ(DateRangePresets::startTitle(day, en), QStringLiteral("from: Mar 9, 2026"));
    EXPECT_EQ(DateRangePresets::endTitle(day, en), QStringLiteral("until: Mar 9, 2026"));
    // A default-constructed date-time is invalid, which is how an open end of the range is passed.
    EXPECT_EQ(DateRangePresets::startTitle(QDateTime(), en), QStringLiteral("Start Date Not Set"));
    EXPECT_EQ(DateRangePresets::endTitle(QDateTime(), en), QStringLiteral("End Date Not Set"));
}
