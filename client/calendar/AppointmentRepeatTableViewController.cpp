/*
 * Builds a series of dates from an appointment, an interval and a slider value, asks the database
 * which days are closed or occupied, and inserts a copy for the ticked rows shown.
 * setAppointment() starts a query for the stored record; its result and changes of the controls
 * lead to updateQuery(), which replaces the view query when dates or time span differ. The start
 * date comes from the appointment handed in, while column, time and the copies' contents come from
 * the stored record. The checkboxes for exceptions filter the fetched rows without a new query.
 */
#include "calendar/AppointmentRepeatTableViewController.h"

#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "results/CorvanSummarizedAppointmentRowResult.h"
#include "scheduling/GridViewColors.h"
#include "support/ArrayAdditions.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/CalendarColors.h"
#include "ui/ColoredBackingView.h"
#include "ui/TimeOfDay.h"
#include "uiimages/CorvanColors.h"
#include "uilists/CheckBoxColumnOf.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"
#include "uilists/Predicate.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString repeatText(const char *key)
{
    return LocalizedStrings::sharedInstance()->textForKey(QLatin1String(key));
}

// A repeat interval's step in days and the most steps the slider offers
// (a year's worth); none for an unknown interval.
struct IntervalStep
{
    int days = 0;
    double sliderMaximum = 0;
};

// FourWeeks steps by 28 days, not by calendar month: from 31 January it leads to 28 February. The
// zeros for an unknown interval are a signal to the callers, which test for them before stepping
// dates or changing the slider's maximum.
IntervalStep intervalStep(quint64 interval)
{
    switch (interval) {
    case AppointmentRepeatTableViewController::OneDay:
        return {1, 365};
    case AppointmentRepeatTableViewController::OneWeek:
        return {7, 52};
    case AppointmentRepeatTableViewController::FourWeeks:
        return {28, 12};
    default:
        return {};
    }
}

// The first column: the date with its tick; the second and third: the
// closed and occupied marks.
class RepeatDataSource : public CheckBoxColumnOf<>
{
public:
    explicit RepeatDataSource(KRTableViewController *list)
        : CheckBoxColumnOf(
            0,
            [](const KRDataObject &row) {
                return static_cast<const AppointmentRepeatTableView_DataObject &>(row).checkboxSelected();
            },
            [](KRDataObject &row, bool checked) {
                static_cast<AppointmentRepeatTableView_DataObject &>(row).setCheckboxSelected(checked);
            },
            list)
    { }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The cast is unchecked and relies on the list holding rows of this one type.
        const auto row =
            std::static_pointer_cast<AppointmentRepeatTableView_DataObject>(dataObjectAtRow(index.row()));
        if (row && index.column() == 1 && role == Qt::DecorationRole)
            return QPixmap::fromImage(row->dayClosedImage());
        if (row && index.column() == 2 && role == Qt::DecorationRole)
            return QPixmap::fromImage(row->containsAppointmentImage());
        if (row && index.column() == 1 && role == Qt::ToolTipRole && row->dayClosed())
            return repeatText("closedLabel");
        // Columns one and two consist of pictures alone, so their text is suppressed before the
        // base class can supply any.
        if (index.column() > 0 && role == Qt::DisplayRole)
            return {};
        return CheckBoxColumnOf::data(index, role);
    }
};

} // namespace

AppointmentRepeatTableViewController::AppointmentRepeatTableViewController(QObject *parent)
    : KRTableViewControllerOf<AppointmentRepeatTableView_DataObject>(parent)
{
    // canAccept() depends on the visible rows, so a change of filter or of rows has to be checked
    // for a new answer.
    connect(this, &KRTableViewController::visibleItemsChanged, this,
            &AppointmentRepeatTableViewController::announceCanAccept);
    connect(this, &KRTableViewController::itemsChanged, this, [this] {
        // Rows made by a merge report their ticks to the list.
        for (const std::shared_ptr<KRDataObject> &item : items())
            cast(item)->setDelegate(this);
    });
}

AppointmentRepeatTableViewController::~AppointmentRepeatTableViewController()
{
    // Rows are shared and may outlive the list; clearing the delegate keeps a later tick from
    // calling a destroyed object.
    for (const std::shared_ptr<KRDataObject> &item : items())
        cast(item)->setDelegate(nullptr);
}

// --- Set-up ------------------------------------------------------------------------------------------

void AppointmentRepeatTableViewController::loadView()
{
    KRTableViewControllerOf<AppointmentRepeatTableView_DataObject>::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("AppointmentRepeatTableViewController"));
    // Relies on the base class having installed a QVBoxLayout. Header and controls go in at
    // positions 0 and 1, ahead of what the base class laid out.
    auto *layout = static_cast<QVBoxLayout *>(root->layout());
    KRTableView *table = tableView();

    // The appointment on its staff member's colour.
    m_headerBackingView = new ColoredBackingView(root);
    m_headerBackingView->setObjectName(QStringLiteral("headerBackingView"));
    auto *header = new QVBoxLayout(m_headerBackingView);
    header->setContentsMargins(10, 8, 10, 8);
    header->setSpacing(4);
    m_dateInfoLabel = new QLabel(m_headerBackingView);
    m_dateInfoLabel->setObjectName(QStringLiteral("appointmentDateInfoLabel"));
    QFont bold = m_dateInfoLabel->font();
    bold.setBold(true);
    m_dateInfoLabel->setFont(bold);
    m_infoLabel = new QLabel(m_headerBackingView);
    m_infoLabel->setObjectName(QStringLiteral("appointmentInfoLabel"));
    for (QLabel *label : {m_dateInfoLabel.data(), m_infoLabel.data()}) {
        // Names, reasons and comments come from records, and plain text keeps any markup in them
        // from being interpreted.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        header->addWidget(label);
    }
    layout->insertWidget(0, m_headerBackingView);

    // The interval, the number of dates and the exceptions.
    auto *controls = new QWidget(root);
    controls->setObjectName(QStringLiteral("repeatControls"));
    auto *form = new QVBoxLayout(controls);
    form->setContentsMargins(10, 8, 10, 8);
    form->setSpacing(6);
    auto *intervals = new QHBoxLayout;
    intervals->setSpacing(0);
    auto *group = new QButtonGroup(controls);
    group->setExclusive(true);
    // Loops over the addresses of the members, so that each new button is also stored in its
    // member.
    for (QPointer<QAbstractButton> *button :
         {&m_dayIntervalButton, &m_weekIntervalButton, &m_monthIntervalButton}) {
        auto *tool = new QToolButton(controls);
        tool->setCheckable(true);
        tool->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(tool);
        intervals->addWidget(tool);
        *button = tool;
        // clicked is not emitted by setChecked(), so showValues() can set the buttons without
        // starting another interval change.
        connect(tool, &QToolButton::clicked, this, [this, tool] { intervalButtonDidPress(tool); });
    }
    m_dayIntervalButton->setObjectName(QStringLiteral("dayIntervalButton"));
    m_weekIntervalButton->setObjectName(QStringLiteral("weekIntervalButton"));
    m_monthIntervalButton->setObjectName(QStringLiteral("monthIntervalButton"));
    form->addLayout(intervals);
    m_startDateLabel = new QLabel(controls);
    m_startDateLabel->setObjectName(QStringLiteral("startDateLabel"));
    m_startDateLabel->setTextFormat(Qt::PlainText);
    form->addWidget(m_startDateLabel);
    m_repeatIntervalLabel = new QLabel(controls);
    m_repeatIntervalLabel->setObjectName(QStringLiteral("repeatIntervalLabel"));
    m_repeatIntervalLabel->setTextFormat(Qt::PlainText);
    form->addWidget(m_repeatIntervalLabel);
    m_repeatNumberSlider = new QSlider(Qt::Horizontal, controls);
    m_repeatNumberSlider->setObjectName(QStringLiteral("repeatNumberSlider"));
    connect(m_repeatNumberSlider, &QSlider::valueChanged, this, [this](int value) {
        // Skips a value already held, so a report that brings nothing new does not cause another
        // round of query and display.
        if (value != int(m_sliderValue))
            setSliderValue(value);
    });
    form->addWidget(m_repeatNumberSlider);
    m_occupiedSpaceCheckbox = new QCheckBox(controls);
    m_occupiedSpaceCheckbox->setObjectName(QStringLiteral("occupiedSpaceCheckbox"));
    m_closedDayCheckbox = new QCheckBox(controls);
    m_closedDayCheckbox->setObjectName(QStringLiteral("closedDayCheckbox"));
    for (QCheckBox *box : {m_occupiedSpaceCheckbox.data(), m_closedDayCheckbox.data()}) {
        // Here too clicked leaves out programmatic changes, which is why resetPanel() updates the
        // filter itself after setting the boxes.
        connect(box, &QCheckBox::clicked, this, [this, box] { exceptionButtonDidPress(box); });
        form->addWidget(box);
    }
    // Has no connection: its state is read when the copies are saved and affects neither the list
    // nor the query.
    m_includeCommentCheckbox = new QCheckBox(controls);
    m_includeCommentCheckbox->setObjectName(QStringLiteral("includeCommentCheckbox"));
    form->addWidget(m_includeCommentCheckbox);
    layout->insertWidget(1, controls);

    // The selection picks one day to look at; which dates are saved depends on the ticks.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the date column names a property to show; the other two get their pictures from
    // RepeatDataSource::data().
    setColumns({{QStringLiteral("date"), QString(), QStringLiteral("dateInfoString")},
                {QStringLiteral("closed"), QString(), QString()},
                {QStringLiteral("occupied"), QString(), QString()}});
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    table->horizontalHeader()->hide();
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The appointment handed in before the view was there, the header's
    // colour and the filter.
    setAppointment(m_appointment);
    updateAppointmentInfoColors();
    updateAuxiliaryPredicate();
    // The buttons and boxes get their first texts here, because retitle() does nothing before they
    // exist.
    retitle();
}

KRDataSourceArrayController *AppointmentRepeatTableViewController::createDataSource()
{
    return new RepeatDataSource(this);
}

void AppointmentRepeatTableViewController::refreshInterface()
{
    KRTableViewControllerOf<AppointmentRepeatTableView_DataObject>::refreshInterface();
    updateQuery();
}

void AppointmentRepeatTableViewController::resetPanel()
{
    KRTableViewControllerOf<AppointmentRepeatTableView_DataObject>::resetPanel();
    setSliderValue(1);
    // Also moves the slider back to 1 and computes the start date from the current appointment.
    setRepeatInterval(OneWeek);
    // loadView() creates the three boxes together, so one test stands for all of them. Defaults
    // are to leave out occupied and closed days and to copy the comment.
    if (m_occupiedSpaceCheckbox) {
        m_occupiedSpaceCheckbox->setChecked(false);
        m_closedDayCheckbox->setChecked(false);
        m_includeCommentCheckbox->setChecked(true);
    }
    updateAuxiliaryPredicate();
    adjustNextAppointmentDate();
    refreshInterface();
}

void AppointmentRepeatTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf<AppointmentRepeatTableView_DataObject>::setCurrentLanguageCode(languageCode);
    retitle();
}

void AppointmentRepeatTableViewController::retitle()
{
    // The language may be set before the view is loaded; loadView() then calls this again.
    if (!m_dayIntervalButton)
        return;
    m_dayIntervalButton->setText(repeatText("dailyTitle"));
    m_weekIntervalButton->setText(repeatText("weeklyTitle"));
    m_monthIntervalButton->setText(repeatText("monthlyTitle"));
    m_occupiedSpaceCheckbox->setText(repeatText("includeAreasThatHaveAppointmentsTitle"));
    m_closedDayCheckbox->setText(repeatText("includeClosedDaysTitle"));
    m_includeCommentCheckbox->setText(repeatText("includeCommentTitle"));
    // Dates, times and labels in the header depend on the language as well.
    showValues();
}

// What the header and the controls show.
void AppointmentRepeatTableViewController::showValues()
{
    if (m_dateInfoLabel) {
        m_dateInfoLabel->setText(appointmentDateInfoString());
        m_infoLabel->setText(appointmentInfoString());
        m_infoLabel->setVisible(!m_infoLabel->text().isEmpty());
        m_startDateLabel->setText(startDateString());
        m_repeatIntervalLabel->setText(repeatIntervalString());
        // Without the blocker, the slider would report values in the middle of the update. Going
        // from 200 days to weeks, setRange(1, 52) pulls the old 200 down to 52, and the
        // valueChanged connection would store 52 in place of the 1 just set.
        const QSignalBlocker blocker(m_repeatNumberSlider);
        m_repeatNumberSlider->setRange(int(m_sliderMinValue),
                                       int(std::max(m_sliderMinValue, m_sliderMaxValue)));
        m_repeatNumberSlider->setValue(int(m_sliderValue));
        // An exclusive group refuses to uncheck its checked button directly; checking the matching
        // one releases the other, so the order of the loop does not matter.
        for (QAbstractButton *button :
             {m_dayIntervalButton.data(), m_weekIntervalButton.data(), m_monthIntervalButton.data()})
            button->setChecked((button == m_dayIntervalButton && m_repeatInterval == OneDay)
                               || (button == m_weekIntervalButton && m_repeatInterval == OneWeek)
                               || (button == m_monthIntervalButton && m_repeatInterval == FourWeeks));
    }
    emit displayChanged();
}

// --- The appointment ---------------------------------------------------------------------------------

void AppointmentRepeatTableViewController::setAppointment(const std::optional<CorvanAppointment> &appointment)
{
    m_appointment = appointment;
    // Dropped first, so that a late update of the former query fails the comparison in
    // queryDidUpdate().
    m_appointmentInfoQuery = {};
    CorvanQueries *queries = queriesInstance();
    // An appointment without a row ID is not looked up; fetchedAppointment() then stays empty and
    // nothing can be accepted.
    if (appointment && appointment->rowID && queries) {
        m_appointmentInfoQuery =
            queries->typedSummarizedAppointmentRowWithAppointmentRowID(*appointment->rowID);
        // The listener is added before the start so that the first result cannot slip by.
        m_appointmentInfoQuery.query()->addListener(this,
                                                    &AppointmentRepeatTableViewController::queryDidUpdate);
        m_appointmentInfoQuery.start();
    }
    // A newly handed-in appointment starts with every date ticked.
    for (const std::shared_ptr<KRDataObject> &item : items())
        cast(item)->setDelegate(nullptr);
    // With no view query, updateQuery() also passes over its key comparison, so handing in the
    // same appointment twice asks afresh instead of keeping the earlier rows.
    setViewQuery(std::shared_ptr<QDQuery>());
    // Has to follow the assignment of m_appointment, from which it derives the new start date.
    resetPanel();
    updateAppointmentInfoColors();
}

const CorvanSummarizedAppointmentRowResult *AppointmentRepeatTableViewController::summary() const
{
    // The returned pointer is borrowed from the query's result: use it at once, and do not hold it
    // across an update or a replacement of m_appointmentInfoQuery.
    const std::optional<QDTypedQuery<CorvanSummarizedAppointmentRowResult>::Rows> rows =
        m_appointmentInfoQuery.rows();
    return rows && !rows->isEmpty() ? rows->constFirst().get() : nullptr;
}

std::optional<CorvanAppointment> AppointmentRepeatTableViewController::fetchedAppointment() const
{
    const CorvanSummarizedAppointmentRowResult *row = summary();
    // A result row whose appointment has no row ID counts as no appointment.
    return row && row->appointment.rowID ? std::optional<CorvanAppointment>(row->appointment) : std::nullopt;
}

void AppointmentRepeatTableViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    // The base class is given every update, the view query's included; the rest concerns the
    // appointment's own query.
    KRTableViewControllerOf<AppointmentRepeatTableView_DataObject>::queryDidUpdate(query);
    if (!query || query != m_appointmentInfoQuery.query())
        return;
    // A new column, start or length of the stored appointment asks again
    // which dates are taken.
    updateQuery();
    updateAppointmentInfoColors();
    // The stored record is the other half of canAccept(), and its arrival need not change the
    // visible rows.
    announceCanAccept();
}

// --- Interval, number and start ----------------------------------------------------------------------

void AppointmentRepeatTableViewController::setRepeatInterval(quint64 interval)
{
    // Zero stands for no choice and becomes weekly; intervalButtonDidPress() passes it for a
    // sender it does not know.
    m_repeatInterval = interval == 0 ? quint64(OneWeek) : interval;
    adjustSliderValues();
    adjustNextAppointmentDate();
    showValues();
}

void AppointmentRepeatTableViewController::intervalButtonDidPress(QObject *sender)
{
    quint64 interval = 0;
    if (sender && sender == m_monthIntervalButton)
        interval = FourWeeks;
    else if (sender && sender == m_weekIntervalButton)
        interval = OneWeek;
    else if (sender && sender == m_dayIntervalButton)
        interval = OneDay;
    setRepeatInterval(interval);
}

void AppointmentRepeatTableViewController::adjustSliderValues()
{
    m_sliderMinValue = 1;
    // An unknown interval keeps the previous maximum.
    if (const double maximum = intervalStep(m_repeatInterval).sliderMaximum; maximum > 0)
        m_sliderMaxValue = maximum;
    // A count chosen in days means something else in weeks, so a change of interval starts again
    // at one date.
    setSliderValue(1);
}

void AppointmentRepeatTableViewController::setSliderValue(double value)
{
    // Rounds, then limits: with weeks, 60.4 becomes 60 and then 52, while 0 becomes 1. The inner
    // max keeps the upper bound from falling below the lower one, which std::clamp requires.
    const double bounded =
        std::clamp(std::round(value), m_sliderMinValue, std::max(m_sliderMinValue, m_sliderMaxValue));
    // Stored before the two calls below, since both read it.
    m_sliderValue = bounded;
    updateQuery();
    showValues();
}

void AppointmentRepeatTableViewController::adjustNextAppointmentDate()
{
    const int days = intervalStep(m_repeatInterval).days;
    // The series begins one step after the appointment, so its own day is not offered: weekly from
    // 3 March starts on 10 March. Without a date or a known interval it starts today.
    if (m_appointment && m_appointment->date && days > 0)
        setStartDate(m_appointment->date->addDays(days));
    else
        setStartDate(QDate::currentDate());
}

void AppointmentRepeatTableViewController::setStartDate(const std::optional<QDate> &date)
{
    // An invalid date is stored as none, so later code need test only whether there is a value.
    m_startDate = date && date->isValid() ? date : std::nullopt;
    updateQuery();
    showValues();
}

QList<QDate> AppointmentRepeatTableViewController::targetDateArray() const
{
    if (!m_startDate)
        return {};
    const int days = intervalStep(m_repeatInterval).days;
    QList<QDate> dates {*m_startDate};
    // The start date counts as the first: from 10 March, weekly with the slider at 3, this gives
    // 10, 17 and 24 March. A step of zero days leaves the start date alone instead of repeating
    // it.
    while (days > 0 && dates.size() < qsizetype(m_sliderValue))
        dates.append(dates.constLast().addDays(days));
    return dates;
}

// --- The dates ---------------------------------------------------------------------------------------

void AppointmentRepeatTableViewController::updateQuery()
{
    const QList<QDate> dates = targetDateArray();
    // Without dates the current view query is left as it is.
    if (dates.isEmpty())
        return;
    // Column, length and start time are taken from the stored record, so no dates are asked for
    // until its query has answered, and a later change to it is followed.
    const std::optional<CorvanAppointment> stored = fetchedAppointment();
    CorvanQueries *queries = queriesInstance();
    if (!queries || !stored || !stored->scheduleColumnID || !stored->duration || !stored->startTime) {
        // A record that is gone or lacks one of these values cannot be checked for free time, so a
        // query from before is dropped.
        if (viewQuery())
            setViewQuery(std::shared_ptr<QDQuery>());
        return;
    }
    QVariantList values;
    for (const QDate &date : dates)
        values.append(date);
    const QString text =
        ArrayAdditions::corvanSQLBracketedStringFromDates(values).value_or(QStringLiteral("{}"));
    // The same dates and span ask nothing new: the live query follows them.
    const QString key = QStringLiteral("%1/%2/%3/%4")
                            .arg(text)
                            .arg(*stored->scheduleColumnID)
                            .arg(*stored->duration)
                            .arg(*stored->startTime);
    // For column 4, 30 minutes and a start at 540, the key ends in /4/30/540. It counts only while
    // a view query exists; after one was dropped, equal values must still ask again.
    if (viewQuery() && key == m_datesQueryKey)
        return;
    m_datesQueryKey = key;
    setViewQuery(queries->typedAppointmentRepeatTableInfoWithDates(text, *stored->scheduleColumnID,
                                                                   *stored->duration, *stored->startTime));
}

void AppointmentRepeatTableViewController::updateAuxiliaryPredicate()
{
    QList<Predicate> conditions;
    // An unticked box adds a condition that hides such days. With both unticked, a day must be
    // neither occupied nor closed; with both ticked, no condition remains and every row shows.
    // Hidden rows are not saved either, because listedRows() reads the visible ones.
    if (m_occupiedSpaceCheckbox && !m_occupiedSpaceCheckbox->isChecked())
        conditions << Predicate::comparison(QStringLiteral("containsAppointment"), Predicate::NotEqualTo,
                                            true);
    if (m_closedDayCheckbox && !m_closedDayCheckbox->isChecked())
        conditions << Predicate::comparison(QStringLiteral("dayClosed"), Predicate::NotEqualTo, true);
    setAuxiliaryPredicate(conditions.isEmpty() ? Predicate() : Predicate::andPredicate(conditions));
}

void AppointmentRepeatTableViewController::exceptionButtonDidPress(QObject *)
{
    updateAuxiliaryPredicate();
}

void AppointmentRepeatTableViewController::dataObjectDidUpdate(AppointmentRepeatTableView_DataObject *)
{
    // A tick changes neither the dates asked for nor the filter, so announcing the display is
    // enough.
    emit displayChanged();
}

QList<std::shared_ptr<AppointmentRepeatTableView_DataObject>>
AppointmentRepeatTableViewController::listedRows() const
{
    QList<std::shared_ptr<AppointmentRepeatTableView_DataObject>> rows;
    // Follows the order of the visible list, which is also the order in which the copies are
    // inserted.
    for (const std::shared_ptr<KRDataObject> &item : visibleItems())
        rows.append(cast(item));
    return rows;
}

bool AppointmentRepeatTableViewController::canAccept() const
{
    // Both are needed: the stored record is the template for the copies, and the visible rows
    // supply their dates.
    return fetchedAppointment().has_value() && !visibleItems().isEmpty();
}

void AppointmentRepeatTableViewController::announceCanAccept()
{
    const bool now = canAccept();
    // Called for changes of the rows and of the record alike; comparing with the last answer keeps
    // the signal to real changes.
    if (now == m_lastCanAccept)
        return;
    m_lastCanAccept = now;
    emit canAcceptChanged();
}

// --- Header ------------------------------------------------------------------------------------------

void AppointmentRepeatTableViewController::updateAppointmentInfoColors()
{
    const CorvanSummarizedAppointmentRowResult *row = summary();
    // The staff member's colour comes first, the colour for trashed appointments overrides it, and
    // the grid's background steps in when neither is there, for instance before the record has
    // arrived.
    std::optional<QColor> color = row ? ColorForStaff(&row->staff) : std::nullopt;
    const std::optional<CorvanAppointment> stored = fetchedAppointment();
    if (stored && stored->trash.value_or(false))
        color = CorvanColors::corvanTrashedAppointmentColor();
    if (!color)
        color = GridViewColors::gridViewGridObjectBackgroundColor();
    m_headerColor = *color;
    m_headerTextColor = ContrastingLabelColor(*color);
    // The colours are kept in the members even without a view; loadView() calls this again once
    // the header exists.
    if (m_headerBackingView) {
        m_headerBackingView->setBackingColor(m_headerColor);
        for (QLabel *label : {m_dateInfoLabel.data(), m_infoLabel.data()}) {
            // Changes a copy of the label's palette, so that its other colours stay.
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, m_headerTextColor);
            label->setPalette(palette);
        }
        m_headerBackingView->update();
    }
    showValues();
}

QString AppointmentRepeatTableViewController::appointmentDateString() const
{
    const std::optional<CorvanAppointment> stored = fetchedAppointment();
    if (!stored || !stored->date)
        return {};
    return KRDataToString::fullStyleDateStringForDate(DateAdditions::corvanNoonOfDay(*stored->date),
                                                      currentLanguageCode());
}

QString AppointmentRepeatTableViewController::appointmentTimespanString() const
{
    const std::optional<CorvanAppointment> stored = fetchedAppointment();
    if (!stored || !stored->startTime || !stored->duration)
        return {};
    // Minutes since midnight: a start at 540 with a duration of 30 gives 9:00 and 9:30. The sum is
    // formed as qint64 so that it cannot overflow a narrower type, and a value that yields no time
    // becomes a null QTime.
    const std::optional<QTime> start = DateFromMinutesSinceMidnight(*stored->startTime);
    const std::optional<QTime> end =
        DateFromMinutesSinceMidnight(qint64(*stored->startTime) + *stored->duration);
    return PlaceholderFormatter::format(
        QStringLiteral("%@ - %@"),
        {ShortTimeStringForTimeOfDay(start.value_or(QTime()), currentLanguageCode()),
         ShortTimeStringForTimeOfDay(end.value_or(QTime()), currentLanguageCode())});
}

QString AppointmentRepeatTableViewController::appointmentDateInfoString() const
{
    QStringList lines;
    for (const QString &line : {appointmentDateString(), appointmentTimespanString()})
        if (!line.isEmpty())
            lines << line;
    return lines.join(QLatin1Char('\n'));
}

QString AppointmentRepeatTableViewController::appointmentInfoString() const
{
    const CorvanSummarizedAppointmentRowResult *row = summary();
    if (!row)
        return {};
    QStringList lines;
    // Entries without a value are dropped together with their label.
    const auto add = [&lines](const char *key, const std::optional<QString> &value) {
        if (value && !value->isEmpty())
            lines << PlaceholderFormatter::format(QStringLiteral("%@: %@"), {repeatText(key), *value});
    };
    add("staffLabel", row->staff.label);
    // An appointment may have no person, and then gets no name line.
    if (row->person.rowID)
        add("patientHeaderTitle", KRDataToString::lastNameFullNameStringForCorvanContact(row->person));
    add("reasonLabel", row->appointment.reason);
    if (row->appointment.notes) {
        QString comment = *row->appointment.notes;
        // The pair goes first so that a Windows line end becomes one space, not two. The comment
        // has to be a single line because line breaks separate the entries of this label.
        comment.replace(QLatin1String("\r\n"), QLatin1String(" "));
        comment.replace(QLatin1Char('\n'), QLatin1Char(' '));
        comment.replace(QLatin1Char('\r'), QLatin1Char(' '));
        add("commentLabel", comment);
    }
    return lines.join(QLatin1Char('\n'));
}

QString AppointmentRepeatTableViewController::startDateString() const
{
    if (!m_startDate)
        return {};
    return KRDataToString::longStyleDateStringForDate(DateAdditions::corvanNoonOfDay(*m_startDate),
                                                      currentLanguageCode());
}

QString AppointmentRepeatTableViewController::repeatIntervalString() const
{
    // Zero and one have answers of their own; from two on, the number goes into the text for the
    // interval, so 12 with OneWeek fills 12 into repeatNumberOfWeeksFormatTitle. An unknown
    // interval has no text.
    if (m_sliderValue == 0)
        return {};
    if (m_sliderValue == 1)
        return repeatText("repeatOneTimeTitle");
    const char *key = m_repeatInterval == OneDay      ? "repeatNumberOfDaysFormatTitle"
                      : m_repeatInterval == OneWeek   ? "repeatNumberOfWeeksFormatTitle"
                      : m_repeatInterval == FourWeeks ? "repeatNumberOfMonthsFormatTitle"
                                                      : nullptr;
    if (!key)
        return {};
    return PlaceholderFormatter::format(repeatText(key), {QString::number(qint64(m_sliderValue))});
}

// --- Save --------------------------------------------------------------------------------------------

bool AppointmentRepeatTableViewController::saveToDatabase()
{
    const std::optional<CorvanAppointment> stored = fetchedAppointment();
    // A list of its own that shares the rows: should the inserts refresh the visible list, the
    // series in hand loses none.
    const QList<std::shared_ptr<AppointmentRepeatTableView_DataObject>> rows = listedRows();
    CorvanQueries *queries = queriesInstance();
    // Nothing has been started yet, so this refusal returns without an alert.
    if (!stored || rows.isEmpty() || !queries)
        return false;
    const bool includeComment = !m_includeCommentCheckbox || m_includeCommentCheckbox->isChecked();

    // Every copy or none: the first refused insert ends the series, and the
    // scope undoes what went before. Inside a caller's transaction the scope
    // works on a savepoint and leaves the transaction to the caller.
    QDTransactionScope scope(*queries);
    QDError error;
    // From here saved carries the outcome through all stages: beginning, each insert and the
    // commit. The first failure stops the rest, and error holds its cause.
    bool saved = scope.isActive();
    if (!saved)
        error = scope.beginError();
    for (const std::shared_ptr<AppointmentRepeatTableView_DataObject> &row : rows) {
        if (!saved)
            break;
        // An unticked row or one without a date is passed over and does not count as a failure.
        if (!row->checkboxSelected() || !row->date())
            continue;
        // Starts from the whole stored record, so that columns not named below, such as column,
        // time, duration and reason, carry over.
        CorvanAppointment copy = *stored;
        copy.date = row->date();
        // Set for every copy, whatever status the stored appointment has.
        copy.status = 1;
        // The copy is a new record: it must not carry the identity of the stored one, nor who
        // created or changed that and when.
        copy.rowID.reset();
        copy.createdBy.reset();
        copy.dateCreated.reset();
        copy.dateModified.reset();
        copy.modifiedBy.reset();
        copy.statusDateModified.reset();
        // The trash mark is not inherited, so a copy of a trashed appointment is inserted without
        // it.
        copy.trash.reset();
        if (!includeComment)
            copy.notes.reset();
        // Success means that the insert returned a value; what the value is does not matter here.
        saved = queries->insertRowForAppointment(copy, &error).has_value();
    }
    // The commit can fail too, and its failure then leads to the same alert as a refused insert.
    if (saved)
        saved = scope.commit(&error);
    else
        scope.rollback();
    if (!saved) {
        // Reached after the rollback, so the series is already undone while the modal alert waits
        // for the user. The log gets the database's description, the alert a general text.
        qWarning().noquote()
            << QStringLiteral("Could not store the repeated appointments: %1").arg(error.description());
        AlertPresenter::shared().runModal({repeatText("executionErrorTitle"),
                                           repeatText("commandCouldNotBeCompleted"),
                                           {repeatText("ok")},
                                           AlertPresenter::Style::Warning});
    }
    return saved;
}
