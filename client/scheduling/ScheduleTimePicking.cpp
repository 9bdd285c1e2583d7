/*
 * Turns minutes after midnight into picker items, texts and checks for the opening and closing
 * times. HoursBox::show derives each picker's bounds from the stored times and hands them to
 * fillTimeComboBox, which clamps them, lists the half hours between and adds a stored value that
 * is not among them. Bounds may therefore leave the day before they reach the box. HoursBox::make
 * builds the widgets without texts; retitle has to follow, and again after a language change.
 */
#include "scheduling/ScheduleTimePicking.h"

#include "scheduling/HoursBox.h"

#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uistrings/KRDataToString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>

namespace ScheduleTimePicking {

int roundedToNearestHalfHour(int minutes)
{
    const int hour = minutes / 60;
    const int minute = minutes % 60;
    // 464 is 7 h 44 min and gives 450; 465 is 7 h 45 min and gives 480.
    const int rounded = minute < 15 ? hour * 60 : minute < 45 ? hour * 60 + 30 : (hour + 1) * 60;
    // Input outside the day is brought back to its ends: 1500 gives 1440, and -90 gives -60 and
    // then 0.
    return std::clamp(rounded, 0, MinutesPerDay);
}

QString timeText(std::optional<int> minutes)
{
    if (!minutes)
        return QString();
    // The time of day of a day without a clock change (only the time is
    // shown); 1440 is the next midnight, as the pickers' dates make it.
    const QDateTime moment(QDate(2001, 1, 1).addDays(*minutes / MinutesPerDay),
                           QTime(*minutes % MinutesPerDay / 60, *minutes % 60));
    return KRDataToString::shortStyleTimeStringForDate(
        moment, LocalizedStrings::sharedInstance()->currentLanguageCode());
}

// The opening time decides just whether there is a bound; its value does not move it.
std::optional<int> minOpenTime(std::optional<int> openTime)
{
    return openTime ? std::optional<int>(0) : std::nullopt;
}

// A close of 1080 gives 1020. A close of 30 gives -30, which fillTimeComboBox raises to 0.
std::optional<int> maxOpenTime(std::optional<int> closeTime)
{
    return closeTime ? std::optional<int>(*closeTime - MinimumOpenMinutes) : std::nullopt;
}

// An opening at 420 gives 480; one at 1410 gives 1470, which fillTimeComboBox lowers to 1440.
std::optional<int> minCloseTime(std::optional<int> openTime)
{
    return openTime ? std::optional<int>(*openTime + MinimumOpenMinutes) : std::nullopt;
}

std::optional<int> maxCloseTime(std::optional<int> closeTime)
{
    return closeTime ? std::optional<int>(MinutesPerDay) : std::nullopt;
}

void fillTimeComboBox(QComboBox *box, std::optional<int> lower, std::optional<int> upper,
                      std::optional<int> value)
{
    const QSignalBlocker blocker(box);
    box->clear();
    const int from = std::clamp(lower.value_or(0), 0, MinutesPerDay);
    const int to = std::clamp(upper.value_or(MinutesPerDay), 0, MinutesPerDay);
    QList<int> times;
    // The lower bound is rounded up to a half hour, so no item lies before it: 490 starts at 510,
    // while 480 stays 480.
    for (int minutes = (from + 29) / 30 * 30; minutes <= to; minutes += 30)
        times.append(minutes);
    // The list is kept sorted: 425 goes between 420 and 450. After this the value is sure to be
    // found below.
    if (value && !times.contains(*value))
        times.insert(std::lower_bound(times.begin(), times.end(), *value), *value);
    for (int minutes : std::as_const(times))
        box->addItem(timeText(minutes), minutes);
    // An empty combo box selects the first item added to it, so -1 is needed to show nothing when
    // there is no value.
    box->setCurrentIndex(value ? box->findData(*value) : -1);
}

QString scheduleText(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

// The box owns the layout and the other widgets through Qt's parent rule, and parent owns the box;
// the returned struct just points at them and may be copied.
HoursBox HoursBox::make(QWidget *parent)
{
    HoursBox hours;
    hours.box = new QGroupBox(parent);
    hours.form = new QFormLayout(hours.box);
    hours.form->setContentsMargins(14, 12, 14, 12);
    hours.form->setHorizontalSpacing(12);
    hours.form->setVerticalSpacing(8);
    hours.openLabel = new QLabel(hours.box);
    hours.closeLabel = new QLabel(hours.box);
    hours.openTimeBox = new QComboBox(hours.box);
    hours.openTimeBox->setObjectName(QStringLiteral("openTimeBox"));
    hours.closeTimeBox = new QComboBox(hours.box);
    hours.closeTimeBox->setObjectName(QStringLiteral("closeTimeBox"));
    hours.closedCheckBox = new QCheckBox(hours.box);
    hours.closedCheckBox->setObjectName(QStringLiteral("closedCheckBox"));
    hours.form->addRow(hours.openLabel, hours.openTimeBox);
    hours.form->addRow(hours.closeLabel, hours.closeTimeBox);
    hours.form->addRow(QString(), hours.closedCheckBox);
    return hours;
}

void HoursBox::retitle() const
{
    openLabel->setText(scheduleText("openTimeLabel"));
    closeLabel->setText(scheduleText("closeTimeLabel"));
    closedCheckBox->setText(scheduleText("closedLabel"));
}

// Each list is bounded by the other time: with 420 and 1080 the opening runs from 0 to 1020 and
// the close from 480 to 1440. Both must be filled again when either time changes.
void HoursBox::show(std::optional<int> open, std::optional<int> close, bool closed, bool hasRow,
                    const QString &title) const
{
    fillTimeComboBox(openTimeBox, minOpenTime(open), maxOpenTime(close), open);
    fillTimeComboBox(closeTimeBox, minCloseTime(open), maxCloseTime(close), close);
    {
        // Without the blocker, setting the box from the record would send toggled as if the user
        // had clicked.
        const QSignalBlocker blocker(closedCheckBox);
        closedCheckBox->setChecked(closed);
    }
    box->setTitle(title);
    for (QWidget *each : {static_cast<QWidget *>(openTimeBox), static_cast<QWidget *>(closeTimeBox),
                          static_cast<QWidget *>(closedCheckBox)})
        each->setEnabled(hasRow);
}

bool refusesTimes(std::optional<int> openTime, std::optional<int> closeTime)
{
    // A missing time is not refused, and equal times are. The pickers' one-hour minimum is not
    // checked here: 600 and 630 pass.
    if (!openTime || !closeTime || *openTime < *closeTime)
        return false;
    AlertPresenter::shared().runModal({scheduleText("invalidTimeValuesTitle"),
                                       scheduleText("openTimeIsGreaterThanCloseTimeAlert"),
                                       {},
                                       AlertPresenter::Style::Warning});
    return true;
}

void reportNotStored()
{
    AlertPresenter::shared().runModal({scheduleText("executionErrorTitle"),
                                       scheduleText("commandCouldNotBeCompleted"),
                                       {},
                                       AlertPresenter::Style::Warning});
}

} // namespace ScheduleTimePicking
