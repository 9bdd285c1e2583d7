/*
 * Keeps one date and one mode for the day and week grid and the month, and swaps their views and
 * side areas in two stacked layouts. A new date, whether from the arrows, the date button, the
 * grid or a click in the month, goes through setCurrentDate, which stores it before handing it to
 * the children, so their echoes find it unchanged and stop. A mode goes through setCalendarMode,
 * which redraws with updateViews and then stores the preference. The locations query also ends in
 * updateViews, where an empty answer puts a hint in place of the calendar. loadView has to build
 * the bar and both controllers before it sets the first date and mode.
 */
#include "calendar/OfficeCalendarViewController.h"

#include "access/CorvanQueries.h"
#include "calendar/CalendarHost.h"
#include "calendar/CalendarIcons.h"
#include "calendar/GridViewController.h"
#include "calendar/MonthViewController.h"
#include "calendar/TextLabelView.h"
#include "scheduling/SchedulingPreferences.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/DatePickerButton.h"
#include "uistrings/DateAdditions.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Draws a mode button's template picture in its palette's colour, again
// whenever the palette changes (the application turning dark or light).
class ModeIconTint : public QObject
{
public:
    // The button is the parent and so deletes this object with itself; the creator need not keep a
    // pointer.
    ModeIconTint(QAbstractButton *button, const QString &image, int points)
        : QObject(button)
        , m_image(image)
        , m_points(points)
    {
        // The first picture is drawn here, as the filter only acts on later palette changes.
        tint(button);
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            tint(static_cast<QAbstractButton *>(watched));
        // The event is only watched: returning true would keep it from the button, which has to
        // react to its new palette as well.
        return false;
    }

private:
    void tint(QAbstractButton *button) const
    {
        button->setIcon(CalendarIcons::templateIcon(m_image, m_points, button->palette()));
    }

    QString m_image;
    int m_points;
};

// The width of the side space beside the calendar.
constexpr int AuxiliaryWidth = 230;

QString calendarText(const char *key)
{
    return LocalizedStrings::sharedInstance()->textForKey(QLatin1String(key));
}

} // namespace

OfficeCalendarViewController::OfficeCalendarViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

OfficeCalendarViewController::~OfficeCalendarViewController() = default;

// The order matters. updateViews uses the arrow buttons without a null check as soon as the grid
// exists, so the bar comes first. The first date and mode come after both controllers, as a
// controller made later would miss them.
void OfficeCalendarViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("OfficeCalendarViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The bar: the date and its steps at the left, the modes at the right.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    bar->setSpacing(6);
    const auto toolButton = [root](const QString &name) {
        auto *button = new QToolButton(root);
        button->setObjectName(name);
        return button;
    };
    m_backButton = toolButton(QStringLiteral("backButton"));
    m_backButton->setIcon(root->style()->standardIcon(QStyle::SP_ArrowBack));
    connect(m_backButton, &QToolButton::clicked, this, &OfficeCalendarViewController::stepBack);
    m_aheadButton = toolButton(QStringLiteral("aheadButton"));
    m_aheadButton->setIcon(root->style()->standardIcon(QStyle::SP_ArrowForward));
    connect(m_aheadButton, &QToolButton::clicked, this, &OfficeCalendarViewController::stepAhead);
    m_todayButton = toolButton(QStringLiteral("todayButton"));
    connect(m_todayButton, &QToolButton::clicked, this, &OfficeCalendarViewController::goToToday);
    m_dateButton = new DatePickerButton(root);
    m_dateButton->setObjectName(QStringLiteral("dateButton"));
    m_dateButton->setCanSelectTimeValue(false);
    // A button without a valid date leaves the calendar where it is. When setCurrentDate itself
    // sets the button, a signal from it comes back here with the day already stored; that inner
    // call finds the button up to date and ends there.
    connect(m_dateButton, &DatePickerButton::dateValueChanged, this, [this] {
        if (m_dateButton->dateValue().isValid())
            setCurrentDate(m_dateButton->dateValue().date());
    });
    for (QWidget *widget : {static_cast<QWidget *>(m_backButton), static_cast<QWidget *>(m_aheadButton),
                            static_cast<QWidget *>(m_todayButton), static_cast<QWidget *>(m_dateButton)})
        bar->addWidget(widget);
    bar->addStretch(1);
    // The button ids are the mode values, so a clicked id can be passed on as the mode and
    // modeButton can look a button up by mode.
    m_modeControl = new QButtonGroup(root);
    m_modeControl->setExclusive(true);
    const struct
    {
        Mode mode;
        const char *image;
        const char *name;
    } segments[] = {{DayMode, "day_template", "dayModeButton"},
                    {WeekMode, "week_template", "weekModeButton"},
                    {MonthMode, "month_template", "monthModeButton"}};
    for (const auto &segment : segments) {
        QToolButton *button = toolButton(QLatin1String(segment.name));
        button->setCheckable(true);
        // The picture fills the button but for two points on each side, in
        // the colour of the button's palette, light or dark, as it changes.
        const int points = std::max(16, button->sizeHint().height() - 4);
        // A size hint 28 high gives a picture of 24; a hint of 18 would give 14, so the lower
        // limit of 16 applies. The hint is read before the icon size is set, because the icon size
        // is itself part of the hint.
        button->setIconSize(QSize(points, points));
        new ModeIconTint(button, QLatin1String(segment.image), points);
        m_modeControl->addButton(button, int(segment.mode));
        bar->addWidget(button);
    }
    // idClicked follows a click, not setChecked, so updateViews can check a button without
    // starting another mode change.
    connect(m_modeControl, &QButtonGroup::idClicked, this, [this](int id) { setCalendarMode(quint64(id)); });
    layout->addLayout(bar);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_mainViewSpace = new QWidget(root);
    m_mainViewSpace->setObjectName(QStringLiteral("mainViewSpace"));
    m_mainViews = new QStackedLayout(m_mainViewSpace);
    m_auxiliaryViewSpace = new QWidget(root);
    m_auxiliaryViewSpace->setObjectName(QStringLiteral("auxiliaryViewSpace"));
    m_auxiliaryViewSpace->setFixedWidth(AuxiliaryWidth);
    m_auxiliaryViews = new QStackedLayout(m_auxiliaryViewSpace);
    body->addWidget(m_mainViewSpace, 1);
    body->addWidget(m_auxiliaryViewSpace);
    layout->addLayout(body, 1);

    // 1. The day and week grid, fed this controller's date.
    m_gridViewController = create<GridViewController>(this);
    m_mainViews->addWidget(m_gridViewController->view());
    m_auxiliaryViews->addWidget(m_gridViewController->auxiliaryView());
    // A date set on the grid itself (a booked free slot, an appointment
    // shown from a list) becomes the calendar's too: the date button, the
    // month and the arrows would otherwise go on from the date before.
    connect(m_gridViewController, &GridViewController::currentDateChanged, this, [this] {
        // The comparison ends the circle: when setCurrentDate feeds the grid, m_currentDate
        // already holds the new day, and the grid's signal changes nothing more.
        const std::optional<QDate> &day = m_gridViewController->currentDate();
        if (day && *day != m_currentDate)
            setCurrentDate(*day);
    });
    // 2. The month, fed the same date; its clicks come back here.
    m_monthViewController = create<MonthViewController>(this);
    m_mainViews->addWidget(m_monthViewController->view());
    m_auxiliaryViews->addWidget(m_monthViewController->auxiliaryView());
    connect(m_monthViewController->monthView(), &MonthView::clicked, this,
            &OfficeCalendarViewController::monthViewClicked);
    connect(m_monthViewController->monthView(), &MonthView::doubleClicked, this,
            &OfficeCalendarViewController::monthViewDoubleClicked);
    // The side areas' Appointment Day Sheet buttons send the calendar's own
    // command, which passes it to the controller of the mode shown.
    const QList<QAbstractButton *> listButtons = {m_gridViewController->appointmentListButton(),
                                                  m_monthViewController->appointmentListButton()};
    for (QAbstractButton *button : listButtons) {
        if (!button)
            continue;
        // With nullptr as the method, whatever the controller connected to this click is removed.
        // Otherwise one click would run both the controller's own handler and the calendar's
        // command.
        disconnect(button, &QAbstractButton::clicked, m_gridViewController, nullptr);
        disconnect(button, &QAbstractButton::clicked, m_monthViewController, nullptr);
        connect(button, &QAbstractButton::clicked, this, &OfficeCalendarViewController::showAppointmentList);
    }
    // 3. The hint for an office without a location.
    m_noLocationsView = new TextLabelView(m_mainViewSpace);
    m_noLocationsView->setObjectName(QStringLiteral("noLocationsView"));
    connect(m_noLocationsView, &TextLabelView::doubleClicked, this,
            [] { CalendarHost::shared().showLocationPanel(); });
    m_mainViews->addWidget(m_noLocationsView);

    // 4. to 7. Today, the user's mode, his preferences followed.
    setCurrentDate(QDate::currentDate());
    SchedulingPreferences &preferences = SchedulingPreferences::shared();
    m_calendarModePreference = preferences.calendarModePreference();
    // Kept as stored: 0 (or anything above the month) shows the single day
    // and is not written back.
    setSelectedCalendarMode(QVariant::fromValue(m_calendarModePreference));
    // Connected after the first mode is set, with m_calendarModePreference already filled, so
    // followPreferences has a value to compare with from its first call.
    connect(&preferences, &SchedulingPreferences::preferencesChanged, this,
            &OfficeCalendarViewController::followPreferences);
    // Comes last because the texts are only set once the hint view exists.
    setCurrentLanguageCode(LocalizedStrings::sharedInstance()->currentLanguageCode());
}

// Compares with the preference last taken over, not with the mode shown, so a signal about some
// other preference does nothing. The same holds for the signal following this controller's own
// write.
void OfficeCalendarViewController::followPreferences()
{
    const quint64 preference = SchedulingPreferences::shared().calendarModePreference();
    if (preference != m_calendarModePreference)
        setCalendarModePreference(preference);
}

// The date is set again although it is the same: this makes the grid rebuild its queries, while
// currentDateChanged stays silent because the day did not change.
void OfficeCalendarViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    updateAllLocationsQuery();
    setCurrentDate(m_currentDate);
}

void OfficeCalendarViewController::resetPanel()
{
    KRViewController::resetPanel();
    // The old server's locations are no answer for this one: until the new
    // query reports, the calendar is shown, not a hint resting on them.
    updateAllLocationsQuery();
    // Needed here as well, since the query calls updateViews only when it reports; a hint from the
    // old server would stay on screen until then.
    updateViews();
}

void OfficeCalendarViewController::updateAllLocationsQuery()
{
    // Without a queries object a default query replaces the old one, so the old rows are dropped
    // in that case too.
    CorvanQueries *queries = queriesInstance();
    m_allLocationsQuery = queries ? queries->typedAllLocationRows() : QDTypedQuery<CorvanLocationResult>();
    // Set before start, so that an early answer is not missed. The arguments are ignored because
    // updateViews reads the rows from the member.
    m_allLocationsQuery.onUpdate(this, [this](const auto &, const QDError &) { updateViews(); });
    m_allLocationsQuery.start();
}

void OfficeCalendarViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    // The hint view is created after the today button in loadView, so this one check covers both.
    // A language set earlier is made up for by the call at the end of loadView.
    if (!m_noLocationsView)
        return;
    m_noLocationsView->setString(calendarText("noLocationsForSchedulerDoubleClickToSeePanelTitle"));
    m_todayButton->setText(calendarText("todayTitle"));
}

// An invalid date means today, so m_currentDate is valid after any call. The children are checked
// for null because loadView and refreshInterface share this method.
void OfficeCalendarViewController::setCurrentDate(const QDate &date)
{
    const QDate day = date.isValid() ? date : QDate::currentDate();
    const bool changed = day != m_currentDate;
    m_currentDate = day;
    // Only the day is compared, so a button already on this day keeps its time.
    if (m_dateButton && m_dateButton->dateValue().date() != day)
        m_dateButton->setDateValue(DateAdditions::corvanNoonOfDay(day));
    // One way: the grid rebuilds its date queries also for an equal date.
    if (m_gridViewController)
        m_gridViewController->setCurrentDate(day);
    if (m_monthViewController)
        m_monthViewController->setCurrentDate(day);
    // Sent last, when the button and both controllers have been given the new day, so a listener
    // does not meet them on the old one.
    if (changed)
        emit currentDateChanged();
}

void OfficeCalendarViewController::showAppointmentList()
{
    if ((m_calendarMode == DayMode || m_calendarMode == WeekMode) && m_gridViewController)
        m_gridViewController->showAppointmentList();
    else if (m_calendarMode == MonthMode && m_monthViewController)
        m_monthViewController->showAppointmentList();
}

void OfficeCalendarViewController::goToToday()
{
    setCurrentDate(QDate::currentDate());
}

void OfficeCalendarViewController::stepBack()
{
    // addMonths shortens to the last day of a shorter month: 31 March goes back to 28 February (29
    // in a leap year), and a step ahead from there gives 28 March, not the 31st.
    if (m_calendarMode == MonthMode)
        return setCurrentDate(m_currentDate.addMonths(-1));
    // A week moves by 7 days and so keeps the weekday; a mode that is neither week nor month moves
    // by one day, as the single day is what it shows.
    setCurrentDate(m_currentDate.addDays(m_calendarMode == WeekMode ? -7 : -1));
}

void OfficeCalendarViewController::stepAhead()
{
    if (m_calendarMode == MonthMode)
        return setCurrentDate(m_currentDate.addMonths(1));
    setCurrentDate(m_currentDate.addDays(m_calendarMode == WeekMode ? 7 : 1));
}

void OfficeCalendarViewController::monthViewClicked()
{
    const MonthView *month = m_monthViewController ? m_monthViewController->monthView() : nullptr;
    // A click on the current date is dropped here, which spares the grid from rebuilding its
    // queries for nothing.
    if (month && month->clickedDate() && *month->clickedDate() != m_currentDate)
        setCurrentDate(*month->clickedDate());
}

void OfficeCalendarViewController::monthViewDoubleClicked()
{
    const MonthView *month = m_monthViewController ? m_monthViewController->monthView() : nullptr;
    if (!month || !month->clickedDate())
        return;
    // The date goes first, so the grid already has the clicked day when the mode change brings it
    // to the front.
    setCurrentDate(*month->clickedDate());
    setCalendarMode(DayMode);
}

// The mode is kept as given, even outside the three buttons; updateViews decides what it shows.
// The preference is written only if it differs, so taking over a stored value does not write it
// back.
void OfficeCalendarViewController::setCalendarMode(quint64 mode)
{
    const bool changed = mode != m_calendarMode;
    m_calendarMode = mode;
    updateViews();
    SchedulingPreferences &preferences = SchedulingPreferences::shared();
    if (preferences.calendarModePreference() != mode) {
        // Stored before the write, because preferencesChanged may arrive during it;
        // followPreferences then finds equal values and does not enter this method again.
        m_calendarModePreference = mode;
        preferences.setCalendarModePreference(mode);
    }
    if (changed)
        emit calendarModeChanged();
}

void OfficeCalendarViewController::setSelectedCalendarMode(const QVariant &mode)
{
    // A null value counts as 0, which updateViews shows as the single day.
    setCalendarMode(mode.isNull() ? 0 : mode.toULongLong());
}

void OfficeCalendarViewController::setCalendarModePreference(quint64 preference)
{
    m_calendarModePreference = preference;
    // When the calendar already shows this mode, only the copy is updated, with no new layout and
    // no signal.
    if (preference != m_calendarMode)
        setSelectedCalendarMode(QVariant::fromValue(preference));
}

// Null before the bar is built and for a mode without a button, such as 0, so callers have to
// check.
QAbstractButton *OfficeCalendarViewController::modeButton(quint64 mode) const
{
    return m_modeControl ? m_modeControl->button(int(mode)) : nullptr;
}

// Brings the views in line with the mode and the locations. It can be called at any time and
// repeatedly: it returns early until the grid exists, and the stacks, the side space and the mode
// button are touched only where they differ.
void OfficeCalendarViewController::updateViews()
{
    if (!m_gridViewController || !m_mainViews)
        return;
    // Modes 0 and above 3 show the single day; the month leaves the grid's
    // day or week as it was.
    const bool week = m_calendarMode == WeekMode;
    const bool month = m_calendarMode == MonthMode && m_monthViewController;
    if (!month)
        m_gridViewController->setShowAsWeek(week);
    QWidget *main = month ? m_monthViewController->view() : m_gridViewController->view();
    QWidget *side = month ? m_monthViewController->auxiliaryView() : m_gridViewController->auxiliaryView();
    // Locations not fetched yet: the mode's views, the grid explains itself.
    if (const auto locations = m_allLocationsQuery.rows(); locations && locations->isEmpty()) {
        main = m_noLocationsView;
        // No side view means the side space is hidden below and the hint gets the full width.
        side = nullptr;
    }
    if (m_mainViews->currentWidget() != main)
        m_mainViews->setCurrentWidget(main);
    // True when the space is hidden but needed, or shown but not needed. isHidden reports an
    // explicit hide, whereas isVisible would also be false while the window itself is not yet on
    // screen.
    if (m_auxiliaryViewSpace->isHidden() == (side != nullptr)) {
        m_auxiliaryViewSpace->setVisible(side != nullptr);
        // The main space takes the width at once, not at the next turn.
        view()->layout()->activate();
    }
    if (side && m_auxiliaryViews->currentWidget() != side)
        m_auxiliaryViews->setCurrentWidget(side);
    // Mode 0 or 7 checks the day button here while m_calendarMode keeps its value.
    const quint64 shown = month ? MonthMode : week ? WeekMode : DayMode;
    if (QAbstractButton *button = modeButton(shown); button && !button->isChecked())
        button->setChecked(true);
    // Only the arrows are disabled under the hint; the today and date buttons still set the date,
    // which the calendar shows once there is a location.
    m_backButton->setEnabled(main != m_noLocationsView.data());
    m_aheadButton->setEnabled(main != m_noLocationsView.data());
}

QWidget *OfficeCalendarViewController::currentMainView() const
{
    return m_mainViews ? m_mainViews->currentWidget() : nullptr;
}

QWidget *OfficeCalendarViewController::currentAuxiliaryView() const
{
    // The stack keeps its last widget as current while the space is hidden, so the space is asked
    // first; otherwise a side area not on screen would be returned.
    return m_auxiliaryViewSpace && !m_auxiliaryViewSpace->isHidden() && m_auxiliaryViews
               ? m_auxiliaryViews->currentWidget()
               : nullptr;
}
