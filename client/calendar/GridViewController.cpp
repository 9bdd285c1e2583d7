/*
 * Drives the calendar grid: four live queries deliver schedule columns, the dates' schedules,
 * column dates and appointments, and these rows become column groups and boxes in the GridView.
 * Changes of date, staff or display options restart the queries or ask for a rebuild. A rebuild is
 * held back through m_needsReload while a gesture, an entry sheet or an unanswered query is under
 * way, and runs once that ends. The controller is also the grid's delegate, keeps the chosen sizes
 * and switches in QSettings, and builds the side area, whose controls retitleControls fills from
 * the current state.
 */
#include "calendar/GridViewController.h"

#include "scheduling/AppointmentListSummaryPanelController.h"

#include "access/CorvanQueries.h"
#include "calendar/AppointmentPasteboard.h"
#include "calendar/AppointmentRepeatPanelController.h"
#include "calendar/CalendarHost.h"
#include "calendar/CalendarIcons.h"
#include "calendar/GridContentView.h"
#include "calendar/GridObject.h"
#include "calendar/StaffHolidayTableViewController.h"
#include "calendar/TextLabelView.h"
#include "scheduling/AppointmentRecallListTableViewController.h"
#include "scheduling/DateSchedules.h"
#include "scheduling/SchedulingPreferences.h"
#include "support/ArrayAdditions.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "ui/CalendarColors.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QSettings>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// These strings are the names under which the values lie in the user's settings, so a changed
// string loses what was stored under the old one. Sizes are kept twice, once for the single day
// and once for several days, while the three box switches below hold for both views.
const QString GridViewController::SingleDaySizeToFitKey = QStringLiteral("singleDaySizeToFit");
const QString GridViewController::SingleDayVisibleHoursKey = QStringLiteral("singleDayVisibleHours");
const QString GridViewController::SingleDayColumnWidthKey = QStringLiteral("singleDayColumnWidth");
const QString GridViewController::SingleDayHourHeightKey = QStringLiteral("singleDayHourHeight");
const QString GridViewController::MultiDaySizeToFitKey = QStringLiteral("multiDaySizeToFit");
const QString GridViewController::MultiDayVisibleHoursKey = QStringLiteral("multiDayVisibleHours");
const QString GridViewController::MultiDayColumnWidthKey = QStringLiteral("multiDayColumnWidth");
const QString GridViewController::MultiDayHourHeightKey = QStringLiteral("multiDayHourHeight");
const QString GridViewController::ShowsPatientNamesKey = QStringLiteral("showsPatientNames");
const QString GridViewController::ShowsEmailButtonKey =
    QStringLiteral("ShowsAppointmentEmailButtonDefaultKey");
const QString GridViewController::ShowsSMSButtonKey = QStringLiteral("ShowsAppointmentSMSButtonDefaultKey");

namespace {

// The sizes' limits in points.
constexpr double MinColumnWidth = 30, MaxColumnWidth = 400, MinHourHeight = 75, MaxHourHeight = 500;

QString gridText(const char *key)
{
    return LocalizedStrings::sharedInstance()->textForKey(QLatin1String(key));
}

// Reads a setting with the default from defaultValueForKey behind it, so a key the user has not
// set yet still gives a usable value.
QVariant storedValue(const QString &key)
{
    return QSettings().value(key, GridViewController::defaultValueForKey(key));
}

// The dates as the statements take them: "{yyyy-MM-dd,...}".
QString bracketedDates(const QList<QDate> &dates)
{
    QVariantList values;
    for (const QDate &date : dates)
        values.append(date);
    return ArrayAdditions::corvanSQLBracketedStringFromDates(values).value_or(QStringLiteral("{}"));
}

// A typed query without an underlying query counts as not pending. The columns query is such an
// empty one while no staff member is known, and it must not hold rebuilds back as if an answer
// were on its way.
template<class T> bool isPending(const QDTypedQuery<T> &query)
{
    return query.query() && query.query()->pending();
}

} // namespace

// The table is built on the first call. A key it doesn't hold gives an invalid QVariant, which
// toBool() reads as false and toFloat() as 0, so a new setting that should start switched on needs
// an entry here.
QVariant GridViewController::defaultValueForKey(const QString &key)
{
    static const QHash<QString, QVariant> defaults = {
        {SingleDaySizeToFitKey, true},  {SingleDayVisibleHoursKey, 8.0f}, {SingleDayColumnWidthKey, 0.0f},
        {SingleDayHourHeightKey, 0.0f}, {MultiDaySizeToFitKey, true},     {MultiDayVisibleHoursKey, 0.0f},
        {MultiDayColumnWidthKey, 0.0f}, {MultiDayHourHeightKey, 0.0f},    {ShowsPatientNamesKey, true},
        {ShowsEmailButtonKey, true},    {ShowsSMSButtonKey, true},
    };
    return defaults.value(key);
}

GridViewController::GridViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
    m_currentDate = QDate::currentDate();
}

// The grid view holds a plain pointer to this object as its delegate. Clearing it first keeps a
// grid view that is still alive from calling into a destroyed controller.
GridViewController::~GridViewController()
{
    if (m_gridView)
        m_gridView->setDelegate(nullptr);
    // The side area may sit in another controller's view; it goes with us.
    delete m_auxiliaryView.data();
}

// --- Set-up ---------------------------------------------------------------------------------------

void GridViewController::loadView()
{
    // The order in here matters: the grid and the closed text come first, then the side area with
    // its controls, and the calls at the end that fill them run once the widgets they touch exist.
    QWidget *root = view();
    root->setObjectName(QStringLiteral("GridViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_gridView = new GridView(root);
    m_gridView->setObjectName(QStringLiteral("gridView"));
    m_gridView->setDelegate(this);
    // The limits go in before the first resizeDocument() below, and the sliders take their ranges
    // from the grid's limits later, in retitleControls.
    m_gridView->setMinColumnWidth(MinColumnWidth);
    m_gridView->setMaxColumnWidth(MaxColumnWidth);
    m_gridView->setMinHourHeight(MinHourHeight);
    m_gridView->setMaxHourHeight(MaxHourHeight);
    m_gridView->resizeDocument();
    // With filtering on but no staff member chosen, gridViewFilterExcludesGridObject answers
    // false, so no box is faded at the start. setFilteredStaff later switches filtering along with
    // the choice.
    m_gridView->setFilteringEnabled(true);
    m_gridView->setShowsPatientNames(storedValue(ShowsPatientNamesKey).toBool());
    m_gridView->setShowsEmailButton(storedValue(ShowsEmailButtonKey).toBool());
    m_gridView->setShowsSMSButton(storedValue(ShowsSMSButtonKey).toBool());
    connect(m_gridView, &GridView::documentResized, this, &GridViewController::sizesChanged);
    layout->addWidget(m_gridView);

    m_closedView = new TextLabelView(root);
    m_closedView->setObjectName(QStringLiteral("closedView"));
    connect(m_closedView, &TextLabelView::doubleClicked, this,
            [this] { CalendarHost::shared().showCalendarSettingsForDate(m_currentDate); });
    layout->addWidget(m_closedView);
    // The closed text is worked out anew on each signal and not kept anywhere, so code that
    // changes something it depends on has to call updateClosedView().
    connect(this, &GridViewController::closedViewStringChanged, m_closedView,
            [this] { m_closedView->setString(closedViewString()); });

    // The side area: the panel's mode buttons, the panel's place, the
    // appointment well's place, and the trash and size switches.
    m_auxiliaryView = new QWidget;
    m_auxiliaryView->setObjectName(QStringLiteral("gridAuxiliaryView"));
    auto *side = new QVBoxLayout(m_auxiliaryView);
    side->setContentsMargins(8, 8, 8, 8);
    side->setSpacing(8);
    auto *modes = new QHBoxLayout;
    modes->setSpacing(0);
    // Loops over the addresses of the two members so that each new button is stored in its own
    // QPointer. The click handler captures the plain button pointer, because the loop variable is
    // gone by the time of a click.
    for (QPointer<QToolButton> *button : {&m_staffButton, &m_recallButton}) {
        *button = new QToolButton(m_auxiliaryView);
        (*button)->setCheckable(true);
        (*button)->setAutoRaise(false);
        (*button)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(*button, &QToolButton::clicked, this,
                [this, button = button->data()] { auxiliaryModeButtonPressed(button); });
        modes->addWidget(*button);
    }
    m_staffButton->setObjectName(QStringLiteral("staffButton"));
    m_recallButton->setObjectName(QStringLiteral("recallButton"));
    // The position in this list is the mode number: 1 for staff, 2 for recall. Entry 0 is null
    // because no button stands for mode 0, which is why the loops over the list start at 1.
    m_auxiliaryModeButtons = {nullptr, m_staffButton, m_recallButton};
    side->addLayout(modes);
    m_staffHolidaySpace = new QWidget(m_auxiliaryView);
    m_staffHolidaySpace->setObjectName(QStringLiteral("staffHolidaySpace"));
    m_staffHolidaySpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    side->addWidget(m_staffHolidaySpace, 1);
    new QVBoxLayout(m_staffHolidaySpace);
    m_staffHolidaySpace->layout()->setContentsMargins(0, 0, 0, 0);
    // Who works the date shown; the member chosen there filters the grid.
    m_staffHolidayTableViewController = create<StaffHolidayTableViewController>(this);
    // The list was created after m_currentDate was set, so it gets the date once by hand. The
    // connection below covers later changes.
    m_staffHolidayTableViewController->setCurrentDate(m_currentDate);
    connect(this, &GridViewController::currentDateChanged, m_staffHolidayTableViewController,
            [this] { m_staffHolidayTableViewController->setCurrentDate(m_currentDate); });
    // Staff who have appointments on the dates shown stay in the list even if disabled, so the
    // grid can still be filtered by them.
    connect(this, &GridViewController::appointmentsChanged, m_staffHolidayTableViewController, [this] {
        m_staffHolidayTableViewController->setCorvanStaffToShowEvenIfDisabled(staffForCurrentAppointments());
    });
    connect(m_staffHolidayTableViewController, &StaffHolidayTableViewController::selectedStaffChanged, this,
            [this] { setFilteredStaff(m_staffHolidayTableViewController->selectedStaff()); });
    {
        // The recall list lives as long as the grid; the side panel shows it
        // in the recall mode, and its rows lead to their last appointment.
        auto *spaceLayout = qobject_cast<QVBoxLayout *>(m_staffHolidaySpace->layout());
        if (!spaceLayout) {
            spaceLayout = new QVBoxLayout(m_staffHolidaySpace);
            spaceLayout->setContentsMargins(0, 0, 0, 0);
        }
        m_recallList = create<AppointmentRecallListTableViewController>(this);
        spaceLayout->addWidget(m_recallList->view());
        connect(m_recallList, &AppointmentRecallListTableViewController::showAppointmentRequested, this,
                &GridViewController::showAppointment);
    }
    m_appointmentWellSpace = new QWidget(m_auxiliaryView);
    m_appointmentWellSpace->setObjectName(QStringLiteral("appointmentWellSpace"));
    new QVBoxLayout(m_appointmentWellSpace);
    m_appointmentWellSpace->layout()->setContentsMargins(0, 0, 0, 0);
    m_appointmentWell = create<AppointmentWell>(m_appointmentWellSpace);
    m_appointmentWell->setObjectName(QStringLiteral("appointmentWell"));
    m_appointmentWell->setDelegate(this);
    m_appointmentWellSpace->layout()->addWidget(m_appointmentWell);
    side->addWidget(m_appointmentWellSpace);
    m_repeatButton = new QToolButton(m_auxiliaryView);
    m_repeatButton->setObjectName(QStringLiteral("repeatButton"));
    m_repeatButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Repeating needs an appointment to start from, so the button stays off until the well holds
    // one. showRepeatAppointmentPanel checks the same again.
    m_repeatButton->setEnabled(false);
    connect(m_repeatButton, &QToolButton::clicked, this, &GridViewController::showRepeatAppointmentPanel);
    connect(m_appointmentWell, &AppointmentWell::appointmentChanged, m_repeatButton,
            [this] { m_repeatButton->setEnabled(m_appointmentWell->appointment().has_value()); });
    side->addWidget(m_repeatButton);
    m_trashButton = new QToolButton(m_auxiliaryView);
    m_trashButton->setObjectName(QStringLiteral("trashButton"));
    m_trashButton->setCheckable(true);
    m_trashButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_trashButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Connected to toggled, which setChecked() also emits. retitleControls therefore blocks the
    // button's signals while it sets the state, or setting it would lead back into
    // setShowTrashedAppointments.
    connect(m_trashButton, &QToolButton::toggled, this, &GridViewController::setShowTrashedAppointments);
    side->addWidget(m_trashButton);
    m_appointmentListButton = new QToolButton(m_auxiliaryView);
    m_appointmentListButton->setObjectName(QStringLiteral("appointmentListButton"));
    m_appointmentListButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_appointmentListButton, &QToolButton::clicked, this, &GridViewController::showAppointmentList);
    side->addWidget(m_appointmentListButton);
    m_sizeToFitCheckBox = new QCheckBox(m_auxiliaryView);
    m_sizeToFitCheckBox->setObjectName(QStringLiteral("sizeToFitCheckBox"));
    // Connected to clicked and not toggled: only the user's click writes the setting, while
    // setChecked() in retitleControls merely shows the state.
    connect(m_sizeToFitCheckBox, &QCheckBox::clicked, this, &GridViewController::setSizeToFit);
    side->addWidget(m_sizeToFitCheckBox);
    // A size chosen by hand holds for the view shown until size to fit is
    // ticked again; the sliders show the size the grid has, fitted or not.
    auto *sizes = new QGridLayout;
    sizes->setContentsMargins(0, 0, 0, 0);
    sizes->setHorizontalSpacing(6);
    sizes->setVerticalSpacing(4);
    // Builds one label and slider pair. The setter is passed as a member pointer so both sliders
    // share the code, and the row is taken from the layout's row count, which puts the second pair
    // below the first.
    const auto sizeSlider = [this, sizes](QPointer<QLabel> &label, QPointer<QSlider> &slider,
                                          const char *name, void (GridViewController::*setter)(double)) {
        const int row = sizes->rowCount();
        label = new QLabel(m_auxiliaryView);
        slider = new QSlider(Qt::Horizontal, m_auxiliaryView);
        slider->setObjectName(QLatin1String(name));
        // valueChanged fires for programmatic changes too, and the setters turn size to fit off.
        // Code that moves a slider just to show the current size has to block its signals.
        connect(slider, &QSlider::valueChanged, this, [this, setter](int value) { (this->*setter)(value); });
        sizes->addWidget(label, row, 0);
        sizes->addWidget(slider, row, 1);
    };
    sizeSlider(m_columnWidthLabel, m_columnWidthSlider, "columnWidthSlider",
               &GridViewController::setColumnWidth);
    sizeSlider(m_hourHeightLabel, m_hourHeightSlider, "hourHeightSlider", &GridViewController::setHourHeight);
    side->addLayout(sizes);
    auto *switches = new QGridLayout;
    switches->setContentsMargins(0, 0, 0, 0);
    switches->setHorizontalSpacing(6);
    switches->setVerticalSpacing(4);
    // Places the boxes two to a row by the number already in the layout: the first goes to row 0,
    // column 0, the second to row 0, column 1, the third to row 1, column 0. The box is ticked to
    // hide something, so the setter gets 1 for hide and 0 for show.
    const auto boxSwitch = [this, switches](QPointer<QCheckBox> &box, const char *name,
                                            void (GridViewController::*setter)(int)) {
        const int index = switches->count();
        box = new QCheckBox(m_auxiliaryView);
        box->setObjectName(QLatin1String(name));
        connect(box, &QCheckBox::clicked, this, [this, setter](bool hide) { (this->*setter)(hide ? 1 : 0); });
        switches->addWidget(box, index / 2, index % 2);
    };
    boxSwitch(m_hideNamesCheckBox, "hideNamesCheckBox", &GridViewController::setHidePatientNamesState);
    boxSwitch(m_hideEmailCheckBox, "hideEmailCheckBox", &GridViewController::setHideEmailButtonState);
    boxSwitch(m_hideSMSCheckBox, "hideSMSCheckBox", &GridViewController::setHideSMSButtonState);
    side->addLayout(switches);
    // The controls hold no state of their own. Whatever changes the appointments, sizes, options
    // or switches emits one of these four signals, and retitleControls then reads the current
    // values back.
    connect(this, &GridViewController::appointmentsChanged, this, &GridViewController::retitleControls);
    connect(this, &GridViewController::sizesChanged, this, &GridViewController::retitleControls);
    connect(this, &GridViewController::displayOptionsChanged, this, &GridViewController::retitleControls);
    connect(this, &GridViewController::boxSwitchesChanged, this, &GridViewController::retitleControls);

    SchedulingPreferences &preferences = SchedulingPreferences::shared();
    connect(&preferences, &SchedulingPreferences::preferencesChanged, this,
            &GridViewController::followPreferences);
    // A stored mode of 0 shows mode 1, the staff list, so the side area has a panel from the
    // start. The value read is kept afterwards so that followPreferences can tell when the
    // preference has changed from it.
    const quint64 mode = preferences.calendarAuxiliaryModePreference();
    setSelectedCalendarAuxiliaryMode(mode == 0 ? 1 : mode);
    m_calendarAuxiliaryModePreference = mode;
    followPreferences();

    // The closed text stands in for the grid until the first rebuild with something to show calls
    // showClosedInterface(false).
    showClosedInterface(true);
    setCurrentLanguageCode(LocalizedStrings::sharedInstance()->currentLanguageCode());
    updateGridView();
}

// Runs at load and on each change of the preferences, whichever one it was. The order and the mode
// are compared first because their setters do work: setting the order again would rebuild the grid
// for nothing. setCurrentStaff does its own comparison by row ID.
void GridViewController::followPreferences()
{
    const SchedulingPreferences &preferences = SchedulingPreferences::shared();
    setCurrentStaff(preferences.currentUserStaff());
    if (preferences.usesCustomScheduleColumnOrder() != usesCustomSortOrdering())
        setUsesCustomSortOrdering(preferences.usesCustomScheduleColumnOrder());
    if (preferences.calendarAuxiliaryModePreference() != m_calendarAuxiliaryModePreference)
        setCalendarAuxiliaryModePreference(preferences.calendarAuxiliaryModePreference());
}

// Setting the same staff member again starts no query, so the columns query is restarted by hand.
// setCurrentDate restarts the date queries even for an unchanged date, without emitting
// currentDateChanged.
void GridViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    setCurrentStaff(m_currentStaff);
    updateAllScheduleColumnsQuery();
    setCurrentDate(m_currentDate);
}

// Without a staff member the columns query becomes an empty one, and the date queries start over
// for the date that was shown.
void GridViewController::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentStaff(std::nullopt);
    setCurrentDate(m_currentDate);
}

void GridViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retitleControls();
    // Column labels and date headers are written in the current language during a rebuild. After a
    // switch these texts differ from those shown, sameColumnGroup reports it, and the grid is
    // built anew instead of keeping its frame.
    updateGridView();
    updateClosedView();
}

void GridViewController::setIsConnected(bool value)
{
    KRViewController::setIsConnected(value);
    updateClosedView();
}

void GridViewController::retitleControls()
{
    // The staff button is the first of these controls to be made and the hide SMS box the last.
    // With both there, the ones between exist too. Signals that arrive before loadView has
    // finished the side area end here.
    if (!m_staffButton || !m_hideSMSCheckBox)
        return;
    m_staffButton->setText(gridText("staffToolbarLabel"));
    m_recallButton->setText(gridText("recallLabel"));
    m_repeatButton->setText(gridText("repeatAppointmentTitle"));
    m_trashButton->setText(trashButtonTitle());
    m_appointmentListButton->setText(gridText("appointmentDaySheetLabel"));
    m_trashButton->setIcon(trashImage());
    {
        // Without the blocker, setChecked() would emit toggled, call setShowTrashedAppointments
        // and ask for another rebuild from within this update.
        const QSignalBlocker blocker(m_trashButton);
        m_trashButton->setChecked(showTrashedAppointments());
    }
    m_sizeToFitCheckBox->setText(sizeToFitString());
    m_sizeToFitCheckBox->setChecked(sizeToFit());
    m_columnWidthLabel->setText(gridText("columnWidthLabel"));
    m_hourHeightLabel->setText(gridText("rowHeightLabel"));
    const struct
    {
        QSlider *slider;
        double minimum, maximum, value;
    } sliders[] = {{m_columnWidthSlider, minColumnWidth(), maxColumnWidth(), columnWidth()},
                   {m_hourHeightSlider, minHourHeight(), maxHourHeight(), hourHeight()}};
    for (const auto &each : sliders) {
        // Both setRange() and setValue() can emit valueChanged, which would store the rounded
        // value as a size chosen by hand and turn size to fit off.
        const QSignalBlocker blocker(each.slider);
        // The bounds are rounded inward, so the slider can't reach a size outside the grid's
        // limits: limits of 30.4 and 399.6 give a range of 31 to 399. The value is rounded to the
        // nearest whole number for display, and the grid keeps its exact size.
        each.slider->setRange(int(std::ceil(each.minimum)), int(std::floor(each.maximum)));
        each.slider->setValue(int(std::lround(each.value)));
    }
    const struct
    {
        QCheckBox *box;
        const char *title;
        bool hidden;
    } switches[] = {{m_hideNamesCheckBox, "hideNamesLabel", !showsPatientNames()},
                    {m_hideEmailCheckBox, "hideEmailLabel", !showsEmailButton()},
                    {m_hideSMSCheckBox, "hideSMSLabel", !showsSMSButton()}};
    for (const auto &each : switches) {
        each.box->setText(gridText(each.title));
        // No blocker is needed here, as these boxes are connected to clicked, which setChecked()
        // does not emit.
        each.box->setChecked(each.hidden);
    }
}

// --- Dates, staff and switches ------------------------------------------------------------------------

void GridViewController::setCurrentDate(const std::optional<QDate> &date)
{
    const bool changed = date != m_currentDate;
    m_currentDate = date && date->isValid() ? date : std::nullopt;
    updateScheduleDateInfoQuery();
    if (changed)
        emit currentDateChanged();
    updateClosedView();
}

// The live queries are restarted for the new span in any case. On a real change the grid is also
// filled at once by direct queries, so the view switches without waiting for the live answers.
// sizesChanged comes last so that the size controls read the grid as it now stands.
void GridViewController::setShowAsWeek(bool showAsWeek)
{
    const bool changed = showAsWeek != m_showAsWeek;
    m_showAsWeek = showAsWeek;
    updateScheduleDateInfoQuery();
    if (!changed)
        return;
    emit showAsWeekChanged();
    updateGridViewSynchronously();
    updateClosedView();
    emit sizesChanged();
}

void GridViewController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    // Two values count as the same only if both carry a row ID and the IDs are equal. A change
    // from none to none, or a staff member without an ID, therefore restarts the columns query,
    // while new details of the same member are stored without one.
    const bool same = staff && m_currentStaff && staff->rowID && m_currentStaff->rowID
                      && *staff->rowID == *m_currentStaff->rowID;
    m_currentStaff = staff;
    if (!same)
        updateAllScheduleColumnsQuery();
}

void GridViewController::setFilteredStaff(const std::optional<CorvanStaff> &staff)
{
    m_filteredStaff = staff;
    if (m_gridView)
        m_gridView->setFilteringEnabled(staff.has_value());
}

void GridViewController::setShowTrashedAppointments(bool show)
{
    // The option is stored before the signal, since retitleControls reads it back to set the trash
    // button.
    m_options.showTrashedAppointments = show;
    emit displayOptionsChanged();
    updateGridView();
}

void GridViewController::setShowOrphanedAppointments(bool show)
{
    m_options.showOrphanedAppointments = show;
    emit displayOptionsChanged();
    updateGridView();
}

void GridViewController::setUsesCustomSortOrdering(bool uses)
{
    m_options.usesCustomSortOrdering = uses;
    emit displayOptionsChanged();
    updateGridView();
}

// An entry sheet sets this while it is open, so that a rebuild doesn't replace the boxes under it.
// Ending it runs the rebuild that was held back, if there was one.
void GridViewController::setIsBusyEditing(bool busy)
{
    m_isBusyEditing = busy;
    if (!busy && m_needsReload)
        updateGridView();
}

QList<QDate> GridViewController::datesToFetch() const
{
    return GridViewData::datesToFetch(m_currentDate, m_showAsWeek);
}

// --- The four queries --------------------------------------------------------------------------------

void GridViewController::updateAllScheduleColumnsQuery()
{
    CorvanQueries *queries = queriesInstance();
    m_allScheduleColumnsQuery =
        queries && m_currentStaff && m_currentStaff->rowID
            ? queries->typedScheduleColumnTableViewDataWithStaffID(m_currentStaff->rowID)
            : QDTypedQuery<CorvanScheduleColumnTableViewDataResult>();
    m_allScheduleColumnsQuery.onUpdate(this,
                                       [this](const auto &, const QDError &) { scheduleColumnsDidUpdate(); });
    if (m_allScheduleColumnsQuery.query())
        connect(m_allScheduleColumnsQuery.query().get(), &QDQuery::pendingChanged, this,
                &GridViewController::queryPendingDidChange);
    m_allScheduleColumnsQuery.start();
    updateClosedView();
}

// Drops the queries of the previous dates together with the patients' addresses, then starts three
// new ones for the dates to show. Without dates the grid is emptied too. Every way out emits
// appointmentsChanged, because the staff list and the trash title are derived from the appointment
// rows that have just been let go.
void GridViewController::updateScheduleDateInfoQuery()
{
    // A released query leaves the engine at once.
    m_scheduleDateInfoQuery = {};
    m_scheduleColumnDateQuery = {};
    m_appointmentsQuery = {};
    m_patientAddressesQuery = {};
    // An empty text differs from the "{}" of an empty patient list, so
    // followShownPatientsAddresses will not take the next list for the one it already follows.
    m_patientAddressIDs.clear();
    m_patientAddresses.clear();
    const QList<QDate> dates = datesToFetch();
    if (dates.isEmpty()) {
        if (m_gridView)
            m_gridView->clear();
        emit appointmentsChanged();
        return;
    }
    CorvanQueries *queries = queriesInstance();
    if (!queries) {
        emit appointmentsChanged();
        return;
    }
    const QString text = bracketedDates(dates);
    m_scheduleDateInfoQuery = queries->typedSummarizedScheduleDateInfoWithDates(text);
    m_scheduleDateInfoQuery.onUpdate(this,
                                     [this](const auto &, const QDError &) { scheduleDateInfoDidUpdate(); });
    m_scheduleColumnDateQuery = queries->typedScheduleColumnDateRowsWithDates(text);
    m_scheduleColumnDateQuery.onUpdate(
        this, [this](const auto &, const QDError &) { scheduleColumnDatesDidUpdate(); });
    m_appointmentsQuery = queries->typedSummarizedAppointmentRowWithDates(text);
    m_appointmentsQuery.onUpdate(this, [this](const auto &, const QDError &) { appointmentsDidUpdate(); });
    for (QDQuery *query : {m_scheduleDateInfoQuery.query().get(), m_scheduleColumnDateQuery.query().get(),
                           m_appointmentsQuery.query().get()})
        if (query)
            connect(query, &QDQuery::pendingChanged, this, &GridViewController::queryPendingDidChange);
    m_scheduleDateInfoQuery.start();
    m_scheduleColumnDateQuery.start();
    m_appointmentsQuery.start();
    emit appointmentsChanged();
}

void GridViewController::scheduleColumnsDidUpdate()
{
    requestGridUpdate();
    updateClosedView();
}

// Stores a schedule for each shown date that has none. The result is not needed here: newly stored
// rows come back through this same live query and lead into this method again.
void GridViewController::scheduleDateInfoDidUpdate()
{
    const auto rows = m_scheduleDateInfoQuery.rows();
    if (rows)
        synchronizeScheduleDateInfoForDates(datesToFetch(), *rows);
    // Every change of an appointment also changes the dates' counts: the
    // grid follows the appointments' own update, unless what the grid
    // takes from the schedules (dates shown, hours, notes, span) changed.
    if (!m_didMoveAppointment && (!rows || dateInfoKey(*rows) != m_builtDateInfoKey))
        requestGridUpdate();
    updateClosedView();
}

void GridViewController::scheduleColumnDatesDidUpdate()
{
    requestGridUpdate();
    updateClosedView();
}

void GridViewController::appointmentsDidUpdate()
{
    // The appointments' own answer ends the time in which scheduleDateInfoDidUpdate leaves the
    // grid alone after a move.
    m_didMoveAppointment = false;
    requestGridUpdate();
    emit appointmentsChanged();
    updateClosedView();
}

void GridViewController::queryPendingDidChange()
{
    updateClosedView();
    // A rebuild that waited for the other queries runs once the last one
    // has answered, also when its answer changed nothing.
    if (m_needsReload && !anyQueryPending())
        requestGridUpdate();
}

void GridViewController::requestGridUpdate()
{
    // Deliveries of one turn of the event loop (a pending flag and the
    // results of the same query, two queries re-run by one change) make one
    // rebuild.
    m_needsReload = true;
    if (m_gridUpdateRequested)
        return;
    // The flag marks a call already waiting in the event queue. It is cleared before the rebuild,
    // so a request made during the rebuild queues a new call. If updateGridView has run in the
    // meantime and cleared m_needsReload, the queued call does nothing. With this object as the
    // context, Qt drops the call if the controller is destroyed first.
    m_gridUpdateRequested = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_gridUpdateRequested = false;
            if (m_needsReload)
                updateGridView();
        },
        Qt::QueuedConnection);
}

// The address query is left out on purpose of this check: addresses are not needed to build the
// grid, so a slow answer there must not hold a rebuild back.
bool GridViewController::anyQueryPending() const
{
    return isPending(m_allScheduleColumnsQuery) || isPending(m_scheduleDateInfoQuery)
           || isPending(m_scheduleColumnDateQuery) || isPending(m_appointmentsQuery);
}

bool GridViewController::patientAddressesPending() const
{
    return isPending(m_patientAddressesQuery);
}

std::optional<CorvanPersonAddress> GridViewController::patientAddress(qint32 patientID) const
{
    const auto found = m_patientAddresses.constFind(patientID);
    return found == m_patientAddresses.cend() ? std::nullopt : std::optional(*found);
}

// Keeps the address query in step with the patients in the grid. The IDs are sorted and made
// unique, so the text depends only on which patients appear: patients 7, 3 and 7 give "{3,7}", as
// do 3 and 7. An unchanged text keeps the running query and its answers, which spares a new query
// on most rebuilds caused by a moved box.
void GridViewController::followShownPatientsAddresses(const GridViewData::AppointmentRows &appointments)
{
    QList<qint32> ids;
    for (const auto &row : appointments)
        if (row && row->appointment.patientID)
            ids.append(*row->appointment.patientID);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QStringList numbers;
    numbers.reserve(ids.size());
    for (qint32 id : std::as_const(ids))
        numbers.append(QString::number(id));
    const QString text = QLatin1Char('{') + numbers.join(QLatin1Char(',')) + QLatin1Char('}');
    if (text == m_patientAddressIDs && !m_patientAddressesQuery.isNull())
        return;
    m_patientAddressIDs = text;
    CorvanQueries *queries = queriesInstance();
    if (!queries || ids.isEmpty()) {
        m_patientAddressesQuery = {};
        m_patientAddresses.clear();
        return;
    }
    // A live query of its own, run off the main thread: the tool tips read
    // what it last answered and never ask the server while the pointer rests.
    m_patientAddressesQuery = queries->typedContactAddressViewDataWithPersonIDs(text);
    m_patientAddressesQuery.onUpdate(this, [this](const auto &rows, const QDError &) {
        // Each answer holds the full set of rows, so the table is filled from nothing, and an
        // address that was deleted disappears. With address types 1, 2 and 2 for one person, the
        // first type 2 row replaces type 1 and the second leaves it in place.
        m_patientAddresses.clear();
        for (const auto &row : rows) {
            const CorvanPersonAddress &address = row->personAddress;
            if (!address.personID)
                continue;
            // Rows come by person and row ID: the first stays unless a home
            // address follows.
            const auto held = m_patientAddresses.constFind(*address.personID);
            if (held == m_patientAddresses.cend() || (held->type != 2 && address.type == 2))
                m_patientAddresses.insert(*address.personID, address);
        }
    });
    m_patientAddressesQuery.start();
}

// Returns true if each valid date has a stored schedule or the missing ones could be created, and
// false if creating them failed or there are no queries. Invalid dates are passed over. The rows
// passed in are not extended, so a caller that needs the new ones has to fetch again.
bool GridViewController::synchronizeScheduleDateInfoForDates(const QList<QDate> &dates,
                                                             const GridViewData::DateInfoRows &dateInfos)
{
    QList<QDate> missing;
    for (const QDate &date : dates) {
        if (!date.isValid())
            continue;
        const bool stored = std::any_of(dateInfos.cbegin(), dateInfos.cend(), [&date](const auto &row) {
            return row && row->scheduleDateInfo.date == date;
        });
        if (!stored)
            missing.append(date);
    }
    if (missing.isEmpty())
        return true;
    CorvanQueries *queries = queriesInstance();
    // One statement in one transaction scope stores every missing date or
    // none; a date another workstation stored first is read back as stored.
    if (queries && DateSchedules::createScheduleDateInfoForDates(*queries, missing))
        return true;
    for (const QDate &date : std::as_const(missing))
        qWarning().noquote()
            << QStringLiteral("Could not create the dateInfo for %1").arg(date.toString(Qt::ISODate));
    return false;
}

// --- Derived values ----------------------------------------------------------------------------------

std::optional<QList<GridViewDataGroup>> GridViewController::displayedGridViewDataGroups() const
{
    return GridViewData::dataGroups(m_allScheduleColumnsQuery.rows().value_or(GridViewData::ColumnRows()),
                                    m_scheduleDateInfoQuery.rows().value_or(GridViewData::DateInfoRows()),
                                    m_scheduleColumnDateQuery.rows().value_or(GridViewData::ColumnDateRows()),
                                    m_appointmentsQuery.rows().value_or(GridViewData::AppointmentRows()),
                                    m_options);
}

quint64 GridViewController::displayedCorvanScheduleColumnCount() const
{
    return GridViewData::displayedColumnCount(displayedGridViewDataGroups(), m_options);
}

qint64 GridViewController::minOpenTime() const
{
    return GridViewData::minOpenTime(m_scheduleDateInfoQuery.rows().value_or(GridViewData::DateInfoRows()),
                                     showTrashedAppointments());
}

qint64 GridViewController::maxCloseTime() const
{
    return GridViewData::maxCloseTime(m_scheduleDateInfoQuery.rows().value_or(GridViewData::DateInfoRows()),
                                      showTrashedAppointments());
}

QList<CorvanStaff> GridViewController::staffForCurrentAppointments() const
{
    return GridViewData::staffForAppointments(
        m_appointmentsQuery.rows().value_or(GridViewData::AppointmentRows()));
}

quint64 GridViewController::numberOfAppointments() const
{
    return quint64(m_appointmentsQuery.rows().value_or(GridViewData::AppointmentRows()).size());
}

quint64 GridViewController::numberOfTrashedAppointments() const
{
    const GridViewData::AppointmentRows rows =
        m_appointmentsQuery.rows().value_or(GridViewData::AppointmentRows());
    // An appointment whose trash mark is missing counts as not trashed, as it does in the drop
    // handling.
    return quint64(std::count_if(rows.cbegin(), rows.cend(), [](const auto &row) {
        return row && row->appointment.trash.value_or(false);
    }));
}

// The text is built in two steps: first the item, then the sentence around it. With no trashed
// appointments the item is the plain trash label, with one it is the singular label, and with 5 it
// is the plural text with "5" filled in.
QString GridViewController::trashButtonTitle() const
{
    const quint64 count = numberOfTrashedAppointments();
    const QString item =
        count == 0   ? gridText("trash")
        : count == 1 ? gridText("oneItemLabel")
                     : PlaceholderFormatter::format(gridText("numberOfItemsAlert"), {QString::number(count)});
    return PlaceholderFormatter::format(gridText("showSomethingAlert"), {item});
}

QIcon GridViewController::trashImage() const
{
    // The drawn icon is the fallback fromTheme() returns when the desktop's icon theme has no
    // trash icon by that name.
    const QIcon drawn = CalendarIcons::icon(CalendarIcons::Kind::TrashCan, QApplication::palette());
    return QIcon::fromTheme(numberOfTrashedAppointments() > 0 ? QStringLiteral("user-trash-full")
                                                              : QStringLiteral("user-trash"),
                            drawn);
}

// --- Building the grid -------------------------------------------------------------------------------

QString GridViewController::dateInfoKey(const GridViewData::DateInfoRows &dateInfos) const
{
    QStringList parts;
    const std::optional<QList<CorvanScheduleDateInfo>> shown =
        GridViewData::displayedScheduleDateInfos(dateInfos, showTrashedAppointments());
    for (const CorvanScheduleDateInfo &info : shown.value_or(QList<CorvanScheduleDateInfo>()))
        parts.append(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(info.date.value_or(QDate()).toString(Qt::ISODate))
                         .arg(info.openTime.value_or(-1))
                         .arg(info.closeTime.value_or(-1))
                         .arg(info.isClosed.value_or(false))
                         .arg(info.notes.value_or(QString())));
    parts.append(QString::number(GridViewData::minOpenTime(dateInfos, showTrashedAppointments())));
    parts.append(QString::number(GridViewData::maxCloseTime(dateInfos, showTrashedAppointments())));
    parts.append(QString::number(dateInfos.size()));
    return parts.join(QLatin1Char('\n'));
}

bool GridViewController::gridIsBusy() const
{
    // A gesture under way on the grid: a box is moved, drawn or resized.
    const GridContentView *content = m_gridView ? m_gridView->gridContentView() : nullptr;
    return content && (content->state() != 0 || content->isMoving());
}

void GridViewController::updateGridView()
{
    if (!m_gridView)
        return;
    // A gesture or an entry sheet under way, or a query whose answer is on
    // its way (one change re-runs several): the rebuild waits.
    if (gridIsBusy() || m_isBusyEditing || anyQueryPending()) {
        m_needsReload = true;
        return;
    }
    // Cleared before the rows are checked. If rows are still missing, the update that delivers
    // them sets the flag again through requestGridUpdate, so no rebuild is lost by returning
    // early.
    m_needsReload = false;
    const auto columns = m_allScheduleColumnsQuery.rows();
    const auto dateInfos = m_scheduleDateInfoQuery.rows();
    const auto columnDates = m_scheduleColumnDateQuery.rows();
    const auto appointments = m_appointmentsQuery.rows();
    if (!columns || !dateInfos || !columnDates || !appointments)
        return;
    // The shown dates' schedules are being stored; their rows bring the
    // next update.
    if (dateInfos->isEmpty())
        return;
    updateGridViewWithResults(*columns, *dateInfos, *columnDates, *appointments);
}

// Fills the grid with queries run on the spot and returns false if the grid was left as it was. It
// waits for gestures and entry sheets like updateGridView, but not for pending live queries, since
// it asks for its own rows.
bool GridViewController::updateGridViewSynchronously()
{
    if (gridIsBusy() || m_isBusyEditing) {
        m_needsReload = true;
        return false;
    }
    m_needsReload = false;
    CorvanQueries *queries = queriesInstance();
    if (!queries || !m_currentStaff || !m_currentStaff->rowID) {
        // Nothing to ask yet: the live queries bring the grid once the
        // login and the user's staff row are there.
        return false;
    }
    const QList<QDate> dates = datesToFetch();
    const QString text = bracketedDates(dates);
    QDError error;
    // Becomes true only if the first query answered and each date has its schedule. The schedules
    // are asked for here to find the missing dates, and again below so that the rows just created
    // are among them.
    bool created = false;
    if (const auto dateInfos = queries->typedSummarizedScheduleDateInfoWithDates(text).execute(&error))
        created = synchronizeScheduleDateInfoForDates(dates, *dateInfos);
    std::optional<GridViewData::ColumnRows> columns;
    std::optional<GridViewData::DateInfoRows> dateInfos;
    std::optional<GridViewData::ColumnDateRows> columnDates;
    std::optional<GridViewData::AppointmentRows> appointments;
    // The four queries form a chain: the first error stops the ones after it, so the error
    // reported is the one that came first and not a later consequence.
    if (error.isNull())
        columns = queries->typedScheduleColumnTableViewDataWithStaffID(m_currentStaff->rowID).execute(&error);
    if (error.isNull())
        dateInfos = queries->typedSummarizedScheduleDateInfoWithDates(text).execute(&error);
    if (error.isNull())
        columnDates = queries->typedScheduleColumnDateRowsWithDates(text).execute(&error);
    if (error.isNull())
        appointments = queries->typedSummarizedAppointmentRowWithDates(text).execute(&error);
    // Nothing has been drawn up to here, so on failure the grid keeps showing what it showed, and
    // the user gets one alert with the cause.
    if (!error.isNull() || !created || !columns || !dateInfos || !columnDates || !appointments) {
        // Say what failed: a missing connection only when it is gone.
        if (!error.isNull())
            error = CorvanQueryAdditions::failureOnConnection(error, *queries);
        // No error with a live connection leaves the storing of the schedules as the cause, which
        // gets a message of its own. If the error is still null after this, the connection is
        // missing, and the alert below says so.
        if (error.isNull() && isConnected())
            error = QDError(QStringLiteral("GridViewController"), 1,
                            QStringLiteral("The schedules of the shown dates could not be stored."));
        if (error.isNull())
            CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
        else
            CorvanQueryAdditions::runFetchError(error, AlertPresenter::shared());
        return false;
    }
    updateGridViewWithResults(*columns, *dateInfos, *columnDates, *appointments);
    return true;
}

namespace {

// Two column groups that draw the same header and columns.
bool sameColumnGroup(const GridColumnGroup &a, const GridColumnGroup &b)
{
    // The comparison of the column counts comes first in time, as the loop indexes both lists with
    // one counter.
    if (a.label != b.label || a.notes != b.notes || a.minimumWidth != b.minimumWidth
        || a.gridColumns.size() != b.gridColumns.size())
        return false;
    for (qsizetype i = 0; i < a.gridColumns.size(); ++i) {
        const GridColumn &x = *a.gridColumns[i], &y = *b.gridColumns[i];
        // userInfo holds the date and the schedule column's ID. Comparing it tells two columns
        // apart that carry the same label and color but belong to another date or another row.
        if (x.label != y.label || x.color != y.color || x.userInfo != y.userInfo)
            return false;
    }
    return true;
}

} // namespace

void GridViewController::updateGridViewWithResults(const GridViewData::ColumnRows &columns,
                                                   const GridViewData::DateInfoRows &dateInfos,
                                                   const GridViewData::ColumnDateRows &columnDates,
                                                   const GridViewData::AppointmentRows &appointments)
{
    if (!m_gridView)
        return;
    GridView &grid = *m_gridView;
    // The appointment is copied, not the box: a rebuild can destroy the selected GridObject, and
    // the copy is what finds its successor by row ID at the end.
    std::optional<CorvanAppointment> selected;
    if (const GridObject *object = grid.selectedObject())
        selected = object->appointment();

    // Recorded before the groups are looked at, so an empty result counts as built too and an
    // identical answer from the schedules doesn't ask for another rebuild.
    m_builtDateInfoKey = dateInfoKey(dateInfos);
    const std::optional<QList<GridViewDataGroup>> groups =
        GridViewData::dataGroups(columns, dateInfos, columnDates, appointments, m_options);
    ++m_rebuildCount;
    if (!groups || groups->isEmpty()) {
        grid.beginRebuild();
        grid.clear();
        grid.endRebuild();
        // While a query is still running the cleared grid stays.
        if (!anyQueryPending())
            showClosedInterface(true);
        emit gridRebuilt();
        return;
    }
    showClosedInterface(false);
    const qint64 startTime = GridViewData::minOpenTime(dateInfos, showTrashedAppointments());
    const qint64 endTime = GridViewData::maxCloseTime(dateInfos, showTrashedAppointments());

    // The columns and the boxes' places, in the order the grid holds them.
    struct Placement
    {
        // Pairs a row with the column its box belongs in. The boxes themselves are made later,
        // once it is known whether the shown ones can stay. Holding the column by shared pointer
        // keeps it alive until then.
        GridViewDataGroup::AppointmentRow row;
        std::shared_ptr<GridColumn> column;
    };
    QList<std::shared_ptr<GridColumnGroup>> columnGroups;
    QList<Placement> placements;
    placements.reserve(appointments.size());
    const QString languageCode = LocalizedStrings::sharedInstance()->currentLanguageCode();
    // Builds the columns and placements aside, without touching the grid, so they can be compared
    // with what is shown.
    for (const GridViewDataGroup &group : *groups) {
        auto columnGroup = std::make_shared<GridColumnGroup>();
        const QDate date = group.scheduleDateInfo.date.value_or(QDate());
        const QDateTime noon = DateAdditions::corvanNoonOfDay(date);
        columnGroup->label = m_showAsWeek ? KRDataToString::longStyleDateStringForDate(noon, languageCode)
                                          : KRDataToString::fullStyleDateStringForDate(noon, languageCode);
        columnGroup->notes = group.scheduleDateInfo.notes.value_or(QString());

        // The column for appointments without a schedule column comes first in its group. Its
        // userInfo has a date but no "schedule_column_id", which is what sets it apart from the
        // others. Of the group's orphaned rows, those that do name a column get no box here.
        if (GridViewData::shouldShowOrphanedColumn(group, m_options)) {
            auto orphans = std::make_shared<GridColumn>();
            orphans->label = gridText("orphanedAppointmentTitle");
            orphans->color = QColor(Qt::white);
            orphans->userInfo.insert(QStringLiteral("date"), date);
            columnGroup->addGridColumn(orphans);
            const auto &rows = showTrashedAppointments()
                                   ? group.orphanedSummarizedAppointmentRowResultArray
                                   : group.untrashedOrphanedSummarizedAppointmentRowResultArray;
            for (const auto &row : rows)
                if (!row->appointment.scheduleColumnID)
                    placements.append({row, orphans});
        }
        for (const auto &row : group.scheduleColumnResultsArray) {
            auto column = std::make_shared<GridColumn>();
            column->label = QStringLiteral("%1\n%2").arg(
                KRDataToString::companyNameOrFullNameStringForCorvanContact(row->location),
                row->scheduleColumn.label.value_or(QString()));
            column->color = ColorForLocation(&row->location);
            if (row->scheduleColumn.rowID)
                column->userInfo.insert(QStringLiteral("schedule_column_id"), *row->scheduleColumn.rowID);
            column->userInfo.insert(QStringLiteral("date"), date);
            columnGroup->addGridColumn(column);
            // Appointments are matched to the column by row ID. Trashed ones come in a second
            // pass, so within a column they follow the others in the order the grid holds its
            // boxes.
            const std::optional<qint32> id = row->scheduleColumn.rowID;
            for (const auto &appointment : group.summarizedAppointmentRowResultArray)
                if (appointment->appointment.scheduleColumnID == id)
                    placements.append({appointment, column});
            if (showTrashedAppointments())
                for (const auto &appointment : group.trashedSummarizedAppointmentRowResultArray)
                    if (appointment->appointment.scheduleColumnID
                        && appointment->appointment.scheduleColumnID == id)
                        placements.append({appointment, column});
        }
        columnGroups.append(std::move(columnGroup));
    }

    // The same dates, columns and hours as shown (another workstation's
    // booking, move or status): the boxes of unchanged rows stay as they
    // are, so that only the boxes that changed are laid out and painted
    // again. Anything else builds the grid anew.
    const QList<std::shared_ptr<GridColumnGroup>> &shownGroups = grid.gridColumnGroups();
    // A grid with an object being dragged over it counts as changed, and so does a shift of the
    // span: a day that closes at 1080 minutes instead of 1020 moves the grid's end and needs a
    // full build.
    bool sameFrame = grid.startTime() == startTime && grid.endTime() == endTime
                     && shownGroups.size() == columnGroups.size() && !grid.gridContentView()->dragObject();
    for (qsizetype g = 0; sameFrame && g < columnGroups.size(); ++g)
        sameFrame = sameColumnGroup(*shownGroups[g], *columnGroups[g]);
    if (sameFrame) {
        // Maps each freshly built column to the shown one at the same position, which
        // sameColumnGroup has found equal. Boxes have to point to the shown columns, because the
        // fresh ones are thrown away at the end of this method.
        QHash<const GridColumn *, std::shared_ptr<GridColumn>> shownColumn;
        for (qsizetype g = 0; g < columnGroups.size(); ++g)
            for (qsizetype c = 0; c < columnGroups[g]->gridColumns.size(); ++c)
                shownColumn.insert(columnGroups[g]->gridColumns[c].get(), shownGroups[g]->gridColumns[c]);
        // Boxes without a row ID or a loaded row, such as one just drawn by hand, are left out.
        // They don't get into the new list and so give way to the box of the stored row.
        QHash<qint32, std::shared_ptr<GridObject>> shownBoxes;
        for (const std::shared_ptr<GridObject> &object : grid.gridObjects())
            if (object->appointment() && object->appointment()->rowID
                && object->summarizedAppointmentRowResult())
                shownBoxes.insert(*object->appointment()->rowID, object);
        QList<std::shared_ptr<GridObject>> objects;
        QList<GridObject *> changed;
        objects.reserve(placements.size());
        for (const Placement &placement : std::as_const(placements)) {
            const std::shared_ptr<GridColumn> column = shownColumn.value(placement.column.get());
            std::shared_ptr<GridObject> object;
            // take() removes the box from the table, so one box can't be handed out twice if an ID
            // occurs again; the second placement then gets a new box. Boxes still in the table
            // after the loop belong to rows that are gone and leave the grid with
            // replaceGridObjects.
            if (const std::optional<qint32> id = placement.row->appointment.rowID)
                object = shownBoxes.take(*id);
            // A box is reused untouched only if its column, appointment, times and row all match.
            // Start and duration are read from the box as well because a gesture can have changed
            // them on the screen while the row stayed the same, and loading the row puts the box
            // back. A row without a start leaves the start out of the comparison; one without a
            // duration counts as 0.
            if (!object) {
                object = std::make_shared<GridObject>();
                object->loadWithSummarizedAppointmentRowResult(*placement.row);
                object->setGridColumn(column);
                changed.append(object.get());
            } else if (object->gridColumn() != column || object->appointment() != placement.row->appointment
                       || object->startTime()
                              != placement.row->appointment.startTime.value_or(object->startTime())
                       || object->duration() != placement.row->appointment.duration.value_or(0)
                       || !(*object->summarizedAppointmentRowResult() == *placement.row)) {
                object->loadWithSummarizedAppointmentRowResult(*placement.row);
                object->setGridColumn(column);
                changed.append(object.get());
            }
            objects.append(std::move(object));
        }
        grid.replaceGridObjects(std::move(objects), changed);
    } else {
        // Order matters in this branch: the old content goes first, then the span, the groups and
        // the boxes that sit in them, and the sizes just before resizeDocument(). Between the two
        // rebuild calls nothing is laid out, so the whole grid is laid out once.
        grid.beginRebuild();
        grid.clear();
        grid.setStartTime(startTime, endTime);
        for (std::shared_ptr<GridColumnGroup> &columnGroup : columnGroups)
            grid.addGridColumnGroup(std::move(columnGroup));
        for (const Placement &placement : std::as_const(placements)) {
            auto object = std::make_shared<GridObject>();
            object->loadWithSummarizedAppointmentRowResult(*placement.row);
            object->setGridColumn(placement.column);
            grid.addGridObject(std::move(object));
        }
        // Stored sizes are read only here. When the frame stays, the sizes the grid has at the
        // moment stay too.
        applyStoredSizes();
        grid.resizeDocument();
        grid.endRebuild();
        grid.resetCursorStuff();
    }
    // Selects the box that now stands for the remembered appointment. If that appointment is gone,
    // the null clears a selection that is still set. With neither a box nor a selection there is
    // nothing to report, and the call is skipped.
    if (selected && selected->rowID) {
        GridObject *object = grid.gridObjectWithAppointment(*selected);
        if (object || grid.selectedObject())
            grid.setSelectedObject(object);
    }
    followShownPatientsAddresses(appointments);
    emit gridRebuilt();
}

// Needs the grid to exist and a resizeDocument() after it, which turns the values into a document
// size. The four keys are asked for anew on each call, because the day and the week have values of
// their own.
void GridViewController::applyStoredSizes()
{
    GridView &grid = *m_gridView;
    grid.setColumnWidth(storedValue(columnWidthDefaultKey()).toFloat());
    grid.setHourHeight(storedValue(hourHeightDefaultKey()).toFloat());
    grid.setAutoresizes(storedValue(sizeToFitDefaultKey()).toBool());
    grid.setVisibleHours(storedValue(visibleHoursDefaultKey()).toFloat());
}

// Exactly one of the two views is shown. isHidden() looks at the widget's own state and not at
// whether its window is on the screen, so the early return also works while the window is closed.
// The old view is hidden before the new one appears, so the layout doesn't have to fit both.
void GridViewController::showClosedInterface(bool closed)
{
    if (!m_gridView || !m_closedView)
        return;
    QWidget *shown = closed ? static_cast<QWidget *>(m_closedView) : m_gridView;
    QWidget *hidden = closed ? static_cast<QWidget *>(m_gridView) : m_closedView;
    if (!shown->isHidden() && hidden->isHidden())
        return;
    hidden->hide();
    shown->show();
    if (!closed) {
        m_gridView->setEnabledForInput(true);
        m_gridView->viewport()->update();
    }
}

bool GridViewController::showsClosedInterface() const
{
    return m_closedView && !m_closedView->isHidden();
}

void GridViewController::updateClosedView()
{
    emit closedViewStringChanged();
}

// Chooses between three kinds of text. With a date and the rows of all four queries there, it says
// that the day or week is closed, followed by the number of trashed appointments if there are any
// and the notes of the current date. Without them, it says whether data is awaited or was not
// found. Without a connection, it gives the connection's status.
QString GridViewController::closedViewString() const
{
    const auto dateInfos = m_scheduleDateInfoQuery.rows();
    if (m_currentDate && m_allScheduleColumnsQuery.rows() && dateInfos && m_scheduleColumnDateQuery.rows()
        && m_appointmentsQuery.rows()) {
        QStringList paragraphs {
            gridText(m_showAsWeek ? "weekClosedDoubleClickToEditTitle" : "dayClosedDoubleClickToEditTitle")};
        if (const quint64 trashed = numberOfTrashedAppointments(); trashed > 0)
            paragraphs.append(PlaceholderFormatter::format(
                QStringLiteral("%@: %@"), {gridText("trashedAppointmentTitle"), QString::number(trashed)}));
        // Only the notes of the current date are added, in the week view too, and the search ends
        // at the first row for that date.
        for (const auto &row : *dateInfos) {
            if (row && row->scheduleDateInfo.date == m_currentDate) {
                if (row->scheduleDateInfo.notes)
                    paragraphs.append(*row->scheduleDateInfo.notes);
                break;
            }
        }
        return paragraphs.join(QStringLiteral("\n\n"));
    }
    if (isConnected())
        return gridText(anyQueryPending() ? "waitingForDataTruncatedTitle" : "noDataFound");
    return CalendarHost::shared().connectionStatusString();
}

// --- Display settings --------------------------------------------------------------------------------

bool GridViewController::sizeToFit() const
{
    return m_gridView && m_gridView->autoresizes();
}

// When fitting is turned on, the hours visible at that moment are measured and stored first, and
// the grid then keeps fitting that many. Measured after the grid had resized itself, the number
// would no longer be the one the user saw. Turning it off leaves the stored hours alone.
void GridViewController::setSizeToFit(bool fit)
{
    if (!m_gridView)
        return;
    QSettings settings;
    settings.setValue(sizeToFitDefaultKey(), fit);
    if (fit)
        settings.setValue(visibleHoursDefaultKey(), float(m_gridView->calculateVisibleHours()));
    settings.sync();
    m_gridView->setAutoresizes(fit);
    m_gridView->setVisibleHours(storedValue(visibleHoursDefaultKey()).toFloat());
    m_gridView->resizeDocument();
    emit sizesChanged();
}

QString GridViewController::sizeToFitString() const
{
    if (!m_gridView)
        return QString();
    // With fitting on, this is the number of hours being fitted. With it off, it is the number
    // that ticking the box would take over, so the title tells in advance what will happen. 0
    // stands for the whole span and has its own text: 8 hours give "8" in the label, 0 the text
    // for the maximum.
    const double hours =
        m_gridView->autoresizes() ? m_gridView->visibleHours() : m_gridView->calculateVisibleHours();
    if (hours == 0)
        return gridText("sizeToFitMaxHrsLabel");
    return PlaceholderFormatter::format(gridText("sizeToFitHrsLabel"), {QString::number(hours)});
}

double GridViewController::columnWidth() const
{
    return m_gridView ? m_gridView->columnWidth() : 0;
}

void GridViewController::setColumnWidth(double width)
{
    keepChosenSize(columnWidthDefaultKey(), &GridView::setColumnWidth, width);
}

double GridViewController::hourHeight() const
{
    return m_gridView ? m_gridView->hourHeight() : 0;
}

void GridViewController::setHourHeight(double height)
{
    keepChosenSize(hourHeightDefaultKey(), &GridView::setHourHeight, height);
}

// The shared path for a width or height chosen by hand. Size to fit has to be off, in the settings
// and in the grid, before resizeDocument() runs, or the grid would fit itself again and undo the
// choice. The final signal unticks the box and sets the sliders to the size the grid has taken.
void GridViewController::keepChosenSize(const QString &key, void (GridView::*setter)(double), double value)
{
    if (!m_gridView)
        return;
    QSettings settings;
    settings.setValue(sizeToFitDefaultKey(), false);
    settings.setValue(key, float(value));
    settings.sync();
    m_gridView->setAutoresizes(false);
    (m_gridView->*setter)(value);
    m_gridView->resizeDocument();
    emit sizesChanged();
}

// Before the view is loaded there is no grid to ask, and the built-in limit is returned, the same
// one loadView will set.
double GridViewController::sizeBound(double (GridView::*getter)() const, double fallback) const
{
    return m_gridView ? (m_gridView->*getter)() : fallback;
}

// Changes the limit alone; the document keeps its size until it is next resized. The signal makes
// the sliders take over the new range.
void GridViewController::setSizeBound(void (GridView::*setter)(double), double value)
{
    if (m_gridView)
        (m_gridView->*setter)(value);
    emit sizesChanged();
}

double GridViewController::minColumnWidth() const
{
    return sizeBound(&GridView::minColumnWidth, MinColumnWidth);
}

void GridViewController::setMinColumnWidth(double value)
{
    setSizeBound(&GridView::setMinColumnWidth, value);
}

double GridViewController::maxColumnWidth() const
{
    return sizeBound(&GridView::maxColumnWidth, MaxColumnWidth);
}

void GridViewController::setMaxColumnWidth(double value)
{
    setSizeBound(&GridView::setMaxColumnWidth, value);
}

double GridViewController::minHourHeight() const
{
    return sizeBound(&GridView::minHourHeight, MinHourHeight);
}

void GridViewController::setMinHourHeight(double value)
{
    setSizeBound(&GridView::setMinHourHeight, value);
}

double GridViewController::maxHourHeight() const
{
    return sizeBound(&GridView::maxHourHeight, MaxHourHeight);
}

void GridViewController::setMaxHourHeight(double value)
{
    setSizeBound(&GridView::setMaxHourHeight, value);
}

// Without a grid the answer is false, whatever is stored.
bool GridViewController::boxSwitch(bool (GridView::*getter)() const) const
{
    return m_gridView && (m_gridView.data()->*getter)();
}

// The setting is written even before the grid exists; loadView reads it when it creates the grid.
void GridViewController::setBoxSwitch(const QString &key, void (GridView::*setter)(bool), bool on)
{
    QSettings().setValue(key, on);
    if (m_gridView)
        (m_gridView.data()->*setter)(on);
    emit boxSwitchesChanged();
}

bool GridViewController::showsPatientNames() const
{
    return boxSwitch(&GridView::showsPatientNames);
}

void GridViewController::setShowsPatientNames(bool shows)
{
    setBoxSwitch(ShowsPatientNamesKey, &GridView::setShowsPatientNames, shows);
}

bool GridViewController::showsEmailButton() const
{
    return boxSwitch(&GridView::showsEmailButton);
}

void GridViewController::setShowsEmailButton(bool shows)
{
    setBoxSwitch(ShowsEmailButtonKey, &GridView::setShowsEmailButton, shows);
}

bool GridViewController::showsSMSButton() const
{
    return boxSwitch(&GridView::showsSMSButton);
}

void GridViewController::setShowsSMSButton(bool shows)
{
    setBoxSwitch(ShowsSMSButtonKey, &GridView::setShowsSMSButton, shows);
}

// --- Side panel --------------------------------------------------------------------------------------

AppointmentRecallListTableViewController *GridViewController::appointmentRecallListTableViewController() const
{
    return m_recallList;
}

void GridViewController::auxiliaryModeButtonPressed(QObject *sender)
{
    // Turns the button into its mode by its place in the list, so the recall button gives 2. A
    // sender that is not in the list changes nothing.
    for (int mode = 1; mode < m_auxiliaryModeButtons.size(); ++mode)
        if (m_auxiliaryModeButtons[mode] == sender) {
            setSelectedCalendarAuxiliaryMode(quint64(mode));
            return;
        }
}

void GridViewController::setSelectedCalendarAuxiliaryMode(quint64 mode)
{
    // The staff availability list (mode 1, and any mode but 2) or the
    // recall list (mode 2) takes staffHolidaySpace.
    m_selectedAuxiliaryMode = mode;
    SchedulingPreferences &preferences = SchedulingPreferences::shared();
    // The new mode is noted here before it goes to the preferences. If that leads to
    // followPreferences, it finds the value already known and doesn't apply it a second time.
    if (preferences.calendarAuxiliaryModePreference() != mode) {
        m_calendarAuxiliaryModePreference = mode;
        preferences.setCalendarAuxiliaryModePreference(mode);
    }
    // Reduces the mode to one of the two panels: 0, 1 and 3 show the staff list, 2 the recall
    // list.
    const quint64 shown = mode == 2 ? 2 : 1;
    if (m_recallList && m_recallList->view())
        m_recallList->view()->setVisible(shown == 2);
    // A click on a checkable button toggles it by itself, so pressing the button of the current
    // mode would release it. Setting the state of both buttons again keeps exactly the current one
    // pressed.
    for (int index = 1; index < m_auxiliaryModeButtons.size(); ++index)
        if (QAbstractButton *button = m_auxiliaryModeButtons[index])
            button->setChecked(quint64(index) == shown);
    updateAuxiliaryView();
    emit auxiliaryModeChanged();
}

// The staff list's view is moved into the side area the first time it is needed; after that it is
// just shown or hidden. The recall list is switched in setSelectedCalendarAuxiliaryMode, so a
// change to the choice of panel concerns both methods.
void GridViewController::updateAuxiliaryView()
{
    if (!m_staffHolidaySpace || !m_staffHolidayTableViewController)
        return;
    QWidget *staffList = m_staffHolidayTableViewController->view();
    if (m_selectedAuxiliaryMode != 2) {
        if (staffList->parentWidget() != m_staffHolidaySpace)
            m_staffHolidaySpace->layout()->addWidget(staffList);
        staffList->show();
    } else {
        staffList->hide();
    }
}

// The panel is one shared window, so this controller and the appointment are set each time before
// it is shown; otherwise it would still refer to those of its last use.
void GridViewController::showRepeatAppointmentPanel()
{
    if (!m_appointmentWell || !m_appointmentWell->appointment())
        return;
    auto *panel = KRWindowController::sharedInstance<AppointmentRepeatPanelController>();
    panel->setGridViewController(this);
    panel->setCurrentAppointment(m_appointmentWell->appointment());
    panel->showWindow();
}

void GridViewController::setCalendarAuxiliaryModePreference(quint64 preference)
{
    m_calendarAuxiliaryModePreference = preference;
    // The user's stored choice is applied once, when it first arrives with
    // another value than the one shown.
    if (!m_didLoadCalendarAuxiliaryModePreference && preference != 0
        && preference != m_selectedAuxiliaryMode) {
        setSelectedCalendarAuxiliaryMode(preference);
        m_didLoadCalendarAuxiliaryModePreference = true;
    }
}

// --- Grid delegate -----------------------------------------------------------------------------------

void GridViewController::gridViewDidResizeDocument(GridView *)
{
    emit sizesChanged();
}

// Stores the sizes that fitting has produced, without touching the size to fit setting. If the
// user later turns fitting off, a rebuild starts from these sizes and not from older ones.
void GridViewController::gridViewDidSizeToFit(GridView *gridView)
{
    QSettings settings;
    settings.setValue(columnWidthDefaultKey(), float(gridView->columnWidth()));
    settings.setValue(hourHeightDefaultKey(), float(gridView->hourHeight()));
    settings.sync();
}

void GridViewController::magnificationDidChangeForGridView(GridView *gridView)
{
    // A pinch sets both sizes and ends size to fit. All three are stored, or the next full rebuild
    // would read the old values through applyStoredSizes and undo the pinch.
    QSettings settings;
    settings.setValue(sizeToFitDefaultKey(), false);
    settings.setValue(columnWidthDefaultKey(), float(gridView->columnWidth()));
    settings.setValue(hourHeightDefaultKey(), float(gridView->hourHeight()));
    settings.sync();
    emit sizesChanged();
}

void GridViewController::gridViewDidHandleMouseUp(GridView *, QMouseEvent *)
{
    // The gesture has ended: a rebuild held back meanwhile runs now.
    if (m_needsReload)
        updateGridView();
}

void GridViewController::gridViewColumnHeaderDoubleClicked(GridView *, GridColumn *column)
{
    // The day view's settings are those of its day; the week's those of the
    // column's date, and between the columns there is none to open.
    if (!m_showAsWeek) {
        CalendarHost::shared().showCalendarSettingsForDate(m_currentDate);
        return;
    }
    const QDate date = column ? column->userInfo.value(QStringLiteral("date")).toDate() : QDate();
    if (date.isValid())
        CalendarHost::shared().showCalendarSettingsForDate(date);
}

// Decides what a drop from elsewhere would show: a dragged appointment gives its own box if it is
// on the grid, or else the empty box loaded with it; a recall gives a new appointment; other data
// gives the empty box as it came. Null means no preview, as for unreadable data or a trashed
// appointment, which also brings an alert.
std::shared_ptr<GridObject> GridViewController::gridViewGridObjectForDrop(GridView *gridView,
                                                                          std::shared_ptr<GridObject> object,
                                                                          const QVariant &draggingInfo)
{
    const QMimeData *data = draggingInfo.value<QMimeData *>();
    if (!data || !object || !gridView)
        return nullptr;
    if (AppointmentPasteboard::hasAppointments(data)) {
        const std::optional<CorvanAppointment> appointment = AppointmentPasteboard::firstAppointment(data);
        if (!appointment)
            return nullptr;
        if (appointment->trash.value_or(false)) {
            alertAndRebuild("trashedAppointmentTitle", "cannotEditTrashedAppointmentsAlert");
            return nullptr;
        }
        // An appointment shown already moves its own box.
        if (const GridObject *shown = gridView->gridObjectWithAppointment(*appointment))
            for (const std::shared_ptr<GridObject> &each : gridView->gridObjects())
                if (each.get() == shown)
                    return each;
        object->loadWithAppointment(appointment);
        return object;
    }
    if (AppointmentPasteboard::hasRecalls(data)) {
        const std::optional<CorvanAppointmentRecall> recall = AppointmentPasteboard::firstRecall(data);
        if (!recall)
            return nullptr;
        // A new appointment for the recall; its date, start and column come
        // from the place it is dropped on.
        CorvanAppointment appointment;
        // The length is set on the box as well as in the appointment. A recall without a duration
        // leaves the box with the length it had when it was passed in.
        if (recall->duration) {
            object->setDuration(*recall->duration);
            appointment.duration = *recall->duration;
        }
        appointment.patientID = recall->patientID;
        appointment.staffID = recall->staffID;
        appointment.reason = recall->reason;
        appointment.notes = recall->notes;
        appointment.status = 1;
        object->loadWithAppointment(appointment);
        return object;
    }
    return object;
}

// Boxes are faded only if their appointment names a staff member other than the chosen one. With
// staff 4 chosen, an appointment of staff 7 is faded, while one of staff 4 and one without a staff
// member stay as they are. With no staff member chosen, nothing is faded.
bool GridViewController::gridViewFilterExcludesGridObject(GridView *, GridObject *object)
{
    if (!object || !m_filteredStaff || !m_filteredStaff->rowID || !object->appointment())
        return false;
    const std::optional<qint32> staffID = object->appointment()->staffID;
    return staffID && *staffID != *m_filteredStaff->rowID;
}

void GridViewController::showAppointmentList()
{
    auto *panel = KRWindowController::sharedInstance<AppointmentListSummaryPanelController>();
    // The list covers the same dates as the grid, one day or the whole week. They are set before
    // the sheet runs, so it opens with the right span.
    panel->setDatesToFetch(datesToFetch());
    panel->runModalSheetForWindow(view() ? view()->window() : nullptr);
}
