/*
 * Fills a month grid with appointment rows and day notes and keeps a side area in step with the
 * selected day. updateQueries() empties the grid and starts two queries over the dates it
 * displays; their callbacks write notes and events into the grid, whose painting is held until
 * both have answered or a timer runs out. A third query follows the selected date, has its row
 * created when there is none, and feeds the note label and the editor. A row written here takes
 * precedence over query rows until a later run delivers. Before loadView() there is no grid, and
 * updateQueries() returns at once.
 */
#include "calendar/MonthViewController.h"

#include "access/CorvanQueries.h"
#include "calendar/LocationListView.h"
#include "calendar/MonthViewPrinter.h"
#include "contacts/TextEditorPopoverController.h"
#include "scheduling/AppointmentListSummaryPanelController.h"
#include "scheduling/DateSchedules.h"
#include "scheduling/ScheduleTimePicking.h"
#include "scheduling/SchedulingPreferences.h"
#include "support/ArrayAdditions.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/CalendarColors.h"
#include "ui/StaffPicking.h"
#include "ui/TimeOfDay.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString monthText(const char *key)
{
    return LocalizedStrings::sharedInstance()->textForKey(QLatin1String(key));
}

QString monthLanguageCode()
{
    return LocalizedStrings::sharedInstance()->currentLanguageCode();
}

// The time of a minute value in the language's short style.
QString timeString(const std::optional<qint64> &minutes)
{
    // Without a time the text is empty, so a label built from it keeps its shape with a gap.
    const std::optional<QTime> time = DateFromMinutesSinceMidnight(minutes);
    if (!time)
        return QString();
    return KRDataToString::shortStyleTimeStringForDate(QDateTime(QDate::currentDate(), *time),
                                                       monthLanguageCode());
}

template<class T> bool monthQueryPending(const QDTypedQuery<T> &query)
{
    // A handle without a query behind it, as after the release in updateQueries(), counts as not
    // pending.
    return query.query() && query.query()->pending();
}

} // namespace

MonthViewController::MonthViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
    // The month shown first is today's; loadView() queries it once the grid exists.
    m_currentDate = QDate::currentDate();
}

MonthViewController::~MonthViewController()
{
    // The side area may sit in another controller's view; it goes with us.
    delete m_auxiliaryView.data();
}

QPushButton *MonthViewController::staffButton() const
{
    return m_staffButton;
}

QPushButton *MonthViewController::notesButton() const
{
    return m_notesButton;
}

QPushButton *MonthViewController::printButton() const
{
    return m_printButton;
}

QPushButton *MonthViewController::appointmentListButton() const
{
    return m_appointmentListButton;
}

QLabel *MonthViewController::noteLabel() const
{
    return m_noteLabel;
}

QLabel *MonthViewController::selectedDateLabel() const
{
    return m_selectedDateLabel;
}

QLabel *MonthViewController::monthLabel() const
{
    return m_monthLabel;
}

LocationListView *MonthViewController::locationListView() const
{
    return m_locationListView;
}

// Null until openNotesEditor() has run for the first time; the same editor then serves later
// notes.
TextEditorPopoverController *MonthViewController::textEditorPopoverController() const
{
    return m_textEditorPopover;
}

void MonthViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("MonthViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    m_monthView = new MonthView(root);
    m_monthView->setObjectName(QStringLiteral("monthView"));
    MonthRenderer::Style style = m_monthView->monthStyle();
    // The title sits at the left, as the side area's does.
    style.monthAlignment = Qt::AlignLeft;
    m_monthView->setMonthStyle(style);
    // Comes after setMonthStyle(): the copy installed there was taken while the view still had its
    // initial WhiteFramed background, and it would overwrite a background set in between.
    m_monthView->setBackgroundStyle(MonthRenderer::Style::System);
    m_monthView->setShowsGrid(true);
    m_monthView->setShowsMonth(true);
    m_monthView->setShowsWeekdays(true);
    // The grid drives this controller's selection. The controller's setSelectedDate() does not
    // write back to the grid, so the two do not call each other in a circle; setCurrentDate() is
    // the way to move the grid's selection from here.
    connect(m_monthView, &MonthView::selectedDateChanged, this,
            [this] { setSelectedDate(m_monthView->selectedDate()); });
    layout->addWidget(m_monthView);

    // The side area: the month, the staff filter, the selected date with
    // its note, the legend of the locations and the print command.
    m_auxiliaryView = new QWidget;
    m_auxiliaryView->setObjectName(QStringLiteral("monthAuxiliaryView"));
    auto *side = new QVBoxLayout(m_auxiliaryView);
    side->setContentsMargins(8, 8, 8, 8);
    side->setSpacing(6);
    const auto label = [this](const char *name) {
        auto *each = new QLabel(m_auxiliaryView);
        each->setObjectName(QLatin1String(name));
        // Notes are free text typed by users: as plain text, one that looks like HTML shows as it
        // was typed.
        each->setTextFormat(Qt::PlainText);
        each->setWordWrap(true);
        return each;
    };
    m_monthLabel = label("monthLabel");
    QFont title = m_monthLabel->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.3);
    m_monthLabel->setFont(title);
    side->addWidget(m_monthLabel);
    m_staffButton = new QPushButton(m_auxiliaryView);
    m_staffButton->setObjectName(QStringLiteral("staffButton"));
    connect(m_staffButton, &QPushButton::clicked, this, [this] { showStaffPickerPopover(m_staffButton); });
    side->addWidget(m_staffButton);
    auto *line = new QFrame(m_auxiliaryView);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    side->addWidget(line);
    m_selectedDateLabel = label("selectedDateLabel");
    QFont bold = m_selectedDateLabel->font();
    bold.setBold(true);
    m_selectedDateLabel->setFont(bold);
    side->addWidget(m_selectedDateLabel);
    m_noteLabel = label("noteLabel");
    m_noteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps room for three lines, so the rows below do not move between an empty note and a short
    // one.
    m_noteLabel->setMinimumHeight(m_noteLabel->fontMetrics().height() * 3);
    side->addWidget(m_noteLabel);
    m_notesButton = new QPushButton(m_auxiliaryView);
    m_notesButton->setObjectName(QStringLiteral("notesButton"));
    connect(m_notesButton, &QPushButton::clicked, this, [this] { showNotesEditorPopover(m_notesButton); });
    auto *notesRow = new QHBoxLayout;
    notesRow->addStretch(1);
    notesRow->addWidget(m_notesButton);
    side->addLayout(notesRow);
    side->addSpacing(12);
    // The legend draws from its top; it takes the height that is left.
    m_locationListView = create<LocationListView>(m_auxiliaryView);
    m_locationListView->setObjectName(QStringLiteral("locationListView"));
    m_locationListView->setMinimumHeight(60);
    side->addWidget(m_locationListView, 1);
    m_appointmentListButton = new QPushButton(m_auxiliaryView);
    m_appointmentListButton->setObjectName(QStringLiteral("appointmentListButton"));
    connect(m_appointmentListButton, &QPushButton::clicked, this, &MonthViewController::showAppointmentList);
    side->addWidget(m_appointmentListButton);
    m_printButton = new QPushButton(m_auxiliaryView);
    m_printButton->setObjectName(QStringLiteral("printButton"));
    connect(m_printButton, &QPushButton::clicked, this, &MonthViewController::printDocument);
    side->addWidget(m_printButton);

    SchedulingPreferences &preferences = SchedulingPreferences::shared();
    connect(&preferences, &SchedulingPreferences::preferencesChanged, this,
            &MonthViewController::followPreferences);
    // Assigned directly, since setCurrentStaff() would already run the queries and send
    // currentStaffChanged. With the filter in place first, the month is asked for once, by
    // updateQueries() at the end.
    m_currentStaff = preferences.currentUserStaff();
    // Needs the widgets made above: it sets the button texts and the grid's locale and refreshes
    // the side area.
    setCurrentLanguageCode(monthLanguageCode());
    updateQueries();
}

void MonthViewController::followPreferences()
{
    // The logged-in member is the filter until the user chooses another
    // (or none) in the picker.
    if (m_staffChosen)
        return;
    const std::optional<CorvanStaff> staff = SchedulingPreferences::shared().currentUserStaff();
    // Only row IDs are compared, so a preferences change that leaves the member the same does not
    // empty and query the month again. A member without a row ID compares equal to none.
    const auto rowID = [](const std::optional<CorvanStaff> &each) {
        return each ? each->rowID : std::nullopt;
    };
    if (rowID(staff) != rowID(m_currentStaff))
        setCurrentStaff(staff);
}

void MonthViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    updateQueries();
    // Setting the same date again is not idle: it replaces the selected day's query with a new one
    // and starts it.
    setSelectedDate(m_selectedDate);
}

// Drops the staff filter and forgets that the user chose one, so the next preferences change can
// bring the logged-in member back through followPreferences(). The month and the selected date are
// then queried anew without a filter.
void MonthViewController::resetPanel()
{
    KRViewController::resetPanel();
    m_currentStaff.reset();
    m_staffChosen = false;
    updateQueries();
    setSelectedDate(m_selectedDate);
    emit currentStaffChanged();
}

void MonthViewController::setCurrentLanguageCode(const QString &code)
{
    KRViewController::setCurrentLanguageCode(code);
    // Without the grid there is nothing to relabel yet; loadView() calls this again once the
    // widgets exist.
    if (!m_monthView)
        return;
    MonthRenderer::Style style = m_monthView->monthStyle();
    // The titles and weekday names in the language's own words.
    style.locale = code.isEmpty() ? QLocale() : QLocale(code);
    m_monthView->setMonthStyle(style);
    // These texts follow the current language of LocalizedStrings, not the code passed in, so that
    // language has to be switched before this is called.
    m_notesButton->setText(monthText("editLabel"));
    m_appointmentListButton->setText(monthText("appointmentDaySheetLabel"));
    m_printButton->setText(monthText("printTitle"));
    // Every label again in the new language, from the rows already there.
    appointmentsDidUpdate();
    refreshSideArea();
}

// --- Dates and staff -----------------------------------------------------------------------------

void MonthViewController::setCurrentDate(const std::optional<QDate> &date)
{
    // An invalid date is treated as none, so the code below needs to test for a value only.
    const std::optional<QDate> day = date && date->isValid() ? date : std::nullopt;
    if (day && m_monthView && !m_monthView->displayedDates().isEmpty()) {
        // A new day makes the grid send selectedDateChanged, which runs setSelectedDate() here
        // before the month itself is considered.
        m_monthView->setSelectedDate(day);
        // A day of the month shown, or a neighbouring month's day clicked on
        // the grid: the month and its queries stay. Any other date shows its
        // own month, though the grid's first or last row may hold it: a step
        // of a month from the 29th often lands on such a day.
        const bool clickedOnGrid = m_monthView->clickedDate() == day;
        const bool sameMonth =
            m_currentDate && m_currentDate->year() == day->year() && m_currentDate->month() == day->month();
        // With April 2024 shown, the last row runs from 28 April to 4 May. A click on 2 May keeps
        // April, while 2 May set from elsewhere moves on to May. On this return m_currentDate
        // stays as it was and currentDateChanged is not sent, even for another day of the same
        // month.
        if (m_monthView->displayedDates().contains(*day) && (sameMonth || clickedOnGrid))
            return;
    } else if (m_monthView) {
        m_monthView->setSelectedDate(day);
    }
    // Compared before the assignment below overwrites the old date.
    const bool changed = day != m_currentDate;
    m_currentDate = day;
    updateQueries();
    // Sends nothing when the selection made above still stands, as the grid signals real changes
    // only.
    if (m_monthView && day)
        m_monthView->setSelectedDate(day);
    // Sent last, so a listener finds the new month's queries already set up and the day selected.
    if (changed)
        emit currentDateChanged();
}

// Queries again even for the same member. It does not mark the filter as chosen; the picker does
// that itself, so a later preferences change can still replace a member set here.
void MonthViewController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    m_currentStaff = staff;
    updateQueries();
    emit currentStaffChanged();
}

void MonthViewController::setSelectedDate(const std::optional<QDate> &date)
{
    m_selectedDate = date;
    CorvanQueries *queries = queriesInstance();
    // With no date or no queries an empty handle takes the place of the former day's query, so
    // that day's rows are no longer read.
    m_selectedDateInfoQuery = queries && date ? queries->typedScheduleDateInfoWithDate(*date)
                                              : QDTypedQuery<CorvanScheduleDateInfoResult>();
    m_selectedDateInfoQuery.onUpdate(this,
                                     [this](const auto &, const QDError &) { selectedDateInfoDidUpdate(); });
    m_selectedDateInfoQuery.start();
    // Refreshed before the new query answers: the label leaves the former day's note at once and
    // stays empty until a row is there.
    refreshSideArea();
    emit selectedDateInfoChanged();
}

// --- The queries ---------------------------------------------------------------------------------

void MonthViewController::updateQueries()
{
    if (!m_monthView)
        return;
    // Until queries are made below, nothing is awaited.
    m_notesAwaited = m_eventsAwaited = false;
    // With both flags down this ends a hold left from an earlier call, so the grid can paint again
    // even when one of the returns below is taken.
    monthQueryAnswered(m_notesAwaited);
    m_monthView->clear();
    // A released query leaves the engine at once.
    m_scheduleDateInfoQuery = {};
    m_appointmentsQuery = {};
    refreshSideArea();
    if (!m_currentDate)
        return;
    // Has to come before the dates are read: displayedDates() then covers the new month, including
    // the neighbouring days in its first and last rows, so their notes and events are fetched too.
    m_monthView->setCurrentDate(m_currentDate);
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return;
    QVariantList values;
    for (const QDate &date : m_monthView->displayedDates())
        values.append(date);
    const QString dates =
        ArrayAdditions::corvanSQLBracketedStringFromDates(values).value_or(QStringLiteral("{}"));
    // Only the dates' notes are shown: their plain rows, not the summary
    // with each day's appointment figures, which costs as much as the
    // month's appointments again and would run again on every booking.
    m_scheduleDateInfoQuery = queries->typedScheduleDateInfoWithDates(dates);
    m_scheduleDateInfoQuery.onUpdate(this, [this](const auto &, const QDError &) {
        // Called for a failed run as well, so an error cannot keep the grid held. Ending the hold
        // before the rows are written costs no extra drawing: enabling updates only schedules a
        // paint, which comes after this callback.
        monthQueryAnswered(m_notesAwaited);
        scheduleDateInfoDidUpdate();
    });
    m_scheduleDateInfoQuery.start();
    // A member without a row ID cannot narrow the query, which then runs as if no member were set;
    // canPrint() turns such a member down too.
    m_appointmentsQuery = m_currentStaff && m_currentStaff->rowID
                              ? queries->typedMonthViewAppointmentRowsWithDates(dates, m_currentStaff->rowID)
                              : queries->typedMonthViewAppointmentRowsWithDates(dates);
    m_appointmentsQuery.onUpdate(this, [this](const auto &, const QDError &) {
        // The hold ends with whichever answer comes second; the order of the two does not matter.
        monthQueryAnswered(m_eventsAwaited);
        appointmentsDidUpdate();
    });
    m_appointmentsQuery.start();
    holdMonthUntilAnswered();
}

void MonthViewController::holdMonthUntilAnswered()
{
    // The emptied month, then its notes, then its events would each be
    // drawn: a month drawn three times in as many turns.
    if (!m_scheduleDateInfoQuery.query() || !m_appointmentsQuery.query())
        return;
    // Raised together: with only one up, the first answer would end the hold and the month would
    // be drawn half filled.
    m_notesAwaited = m_eventsAwaited = true;
    if (!m_holdTimer) {
        m_holdTimer = new QTimer(this);
        m_holdTimer->setSingleShot(true);
        // A query that never answers (a lost server) shows what is in.
        m_holdTimer->setInterval(250);
        connect(m_holdTimer, &QTimer::timeout, this, [this] {
            // Lowers both flags itself, as the call below clears just the one it is given and
            // returns while the other is up.
            m_notesAwaited = m_eventsAwaited = false;
            monthQueryAnswered(m_notesAwaited);
        });
    }
    // Starting a running timer begins its interval again, so stepping quickly through months gives
    // each one the full 250 ms.
    m_holdTimer->start();
    // Paint requests made from here on are dropped; enabling updates again repaints the grid with
    // everything added meanwhile.
    m_monthView->setUpdatesEnabled(false);
}

// Lowers the caller's flag and ends the hold once neither is up. If the notes answer while the
// events are awaited, it returns and the grid stays held. Later updates of the same queries pass
// through too: they find the flags down and updates enabled, and change nothing.
void MonthViewController::monthQueryAnswered(bool &awaited)
{
    awaited = false;
    if (m_notesAwaited || m_eventsAwaited || !m_monthView)
        return;
    if (m_holdTimer)
        m_holdTimer->stop();
    if (!m_monthView->updatesEnabled())
        m_monthView->setUpdatesEnabled(true);
}

bool MonthViewController::anyQueryPending() const
{
    return monthQueryPending(m_scheduleDateInfoQuery) || monthQueryPending(m_appointmentsQuery)
           || monthQueryPending(m_selectedDateInfoQuery);
}

void MonthViewController::scheduleDateInfoDidUpdate()
{
    if (!m_monthView)
        return;
    const auto rows = m_scheduleDateInfoQuery.rows();
    // A failed run keeps the notes shown.
    if (!rows)
        return;
    // Cleared and filled again as a whole, so a note that is gone from the rows also disappears
    // from its day.
    m_monthView->clearDateNotes();
    for (const auto &row : *rows) {
        // The conditional yields a temporary, whose life this reference extends to the end of the
        // pass; a missing row gives an empty value.
        const std::optional<CorvanScheduleDateInfo> &info =
            row ? row->scheduleDateInfo() : std::optional<CorvanScheduleDateInfo>();
        if (info && info->date)
            m_monthView->setNotes(info->notes, *info->date);
    }
    emit monthUpdated();
}

// Rebuilds the events from the rows at hand, both when the query answers and from
// setCurrentLanguageCode(), which needs the times written anew. Without rows, before the first
// answer or after a failed run, the events shown stay.
void MonthViewController::appointmentsDidUpdate()
{
    if (!m_monthView)
        return;
    const auto rows = m_appointmentsQuery.rows();
    if (!rows)
        return;
    m_monthView->clearEvents();
    // The month's rows share a few dozen times: each is written once.
    QHash<qint64, QString> times;
    const auto timeOf = [&times](const std::optional<qint64> &minutes) {
        // A missing time has no key for the table and gets its empty text directly.
        if (!minutes)
            return timeString(minutes);
        auto found = times.constFind(*minutes);
        if (found == times.constEnd())
            found = times.insert(*minutes, timeString(minutes));
        return *found;
    };
    // By date, then by location row ID, the rows without location last.
    for (const auto &row : *rows) {
        if (!row || !row->appointment.date)
            continue;
        MonthObject event;
        event.date = *row->appointment.date;
        // A row without a location gets no colour, which the renderer draws as a label without a
        // bar.
        event.color = row->scheduleColumn.locationID ? ColorForLocation(&row->location) : std::nullopt;
        // A row from 9:00 to 12:30 with 4 appointments reads "9:00 - 12:30 (4)", with the times in
        // the language's style. The count in brackets has to stay at the end:
        // MonthRenderer::fittedLabel() keeps a closing "(count)" whole when it shortens the rest.
        // A missing count shows as 0.
        event.label = PlaceholderFormatter::format(QStringLiteral("%@ - %@ (%@)"),
                                                   {timeOf(row->minStartTime), timeOf(row->maxEndTime),
                                                    QString::number(row->appointmentCount.value_or(0))});
        m_monthView->addEvent(event);
    }
    // Counts finished rebuilds only; a call that finds no rows returns before this.
    ++m_eventBuildCount;
    emit monthUpdated();
}

void MonthViewController::selectedDateInfoDidUpdate()
{
    const auto rows = m_selectedDateInfoQuery.rows();
    // An answer without rows means the date has none yet, while a failed run has no rows value and
    // creates nothing. The test of selectedDateInfo() also sees a row written here earlier, so
    // another empty answer sent before that write does not create it twice.
    if (rows && rows->isEmpty() && !selectedDateInfo() && m_selectedDate && queriesInstance()) {
        // First selected: stored from its weekday schedule (or read back
        // when another workstation stored it first).
        if (const auto created =
                DateSchedules::createScheduleDateInfoForDate(*queriesInstance(), m_selectedDate))
            noteOwnWrite(*created);
        else
            qWarning().noquote() << QStringLiteral("Could not create the schedule of %1")
                                        .arg(m_selectedDate->toString(Qt::ISODate));
    }
    // Runs after a creation too: noteOwnWrite() has made the new row the current one, so its note
    // appears and the edit button is enabled without waiting for another run.
    refreshSideArea();
    emit selectedDateInfoChanged();
}

// --- Derived values ------------------------------------------------------------------------------

QString MonthViewController::currentStaffString() const
{
    // An empty label counts as none, so the button keeps its prompt instead of going blank.
    if (m_currentStaff && m_currentStaff->label && !m_currentStaff->label->isEmpty())
        return *m_currentStaff->label;
    return monthText("selectStaffTitle");
}

QString MonthViewController::currentMonthYearString() const
{
    if (!m_currentDate)
        return QString();
    const QString code = monthLanguageCode();
    return MonthRenderer::titleForDate(*m_currentDate, code.isEmpty() ? QLocale() : QLocale(code));
}

QString MonthViewController::selectedDateString() const
{
    return m_selectedDate ? KRDataToString::mediumStyleDateStringForDate(
               DateAdditions::corvanNoonOfDay(*m_selectedDate), monthLanguageCode())
                          : QString();
}

// Chooses between the row last written here and the query's rows. With m_lastWriteRunNumber at 41,
// a query still at run 40 or 41 gives way to the written row; from run 42 on its own rows count. A
// written row of another date is passed over, so selecting a different day does not show it.
std::optional<CorvanScheduleDateInfo> MonthViewController::selectedDateInfo() const
{
    // Until a run sent after this controller's last write delivers, the
    // written row is the current one.
    if (m_writtenDateInfo && m_selectedDate && m_writtenDateInfo->date == m_selectedDate
        && (!m_selectedDateInfoQuery.query()
            || m_selectedDateInfoQuery.query()->runNumber() <= m_lastWriteRunNumber))
        return m_writtenDateInfo;
    // Should the date have several rows, the last one counts.
    const auto rows = m_selectedDateInfoQuery.rows();
    if (!m_selectedDate || !rows || rows->isEmpty() || !rows->constLast())
        return std::nullopt;
    return rows->constLast()->scheduleDateInfo();
}

// Tells three cases apart: no selected date gives a prompt, a date whose row is not there yet
// gives null (an empty label), and a row without notes gives the text for no notes.
std::optional<QString> MonthViewController::selectedDateNoteString() const
{
    if (!m_selectedDate)
        return monthText("dateUnknownTitle");
    const std::optional<CorvanScheduleDateInfo> info = selectedDateInfo();
    if (!info)
        return std::nullopt;
    return info->notes.value_or(monthText("noNotesFound"));
}

bool MonthViewController::selectedDateNoteIsDimmed() const
{
    const std::optional<CorvanScheduleDateInfo> info = selectedDateInfo();
    return !(m_selectedDate && info && info->notes);
}

// printDocument() relies on this test when it reads the row ID without one of its own.
bool MonthViewController::canPrint() const
{
    return m_currentStaff && m_currentStaff->rowID;
}

void MonthViewController::refreshSideArea()
{
    if (!m_auxiliaryView)
        return;
    m_monthLabel->setText(currentMonthYearString());
    m_staffButton->setText(currentStaffString());
    m_selectedDateLabel->setText(selectedDateString());
    m_noteLabel->setText(selectedDateNoteString().value_or(QString()));
    m_noteLabel->setForegroundRole(selectedDateNoteIsDimmed() ? QPalette::PlaceholderText
                                                              : QPalette::WindowText);
    // The editor changes an existing row, so the button waits until the selected date has one.
    m_notesButton->setEnabled(selectedDateInfo().has_value());
    // Printing shows one person's month: without one the command says so
    // rather than doing nothing.
    m_printButton->setEnabled(canPrint());
    m_printButton->setToolTip(canPrint() ? QString() : monthText("noStaffSelectedLabel"));
}

// --- Commands ------------------------------------------------------------------------------------

void MonthViewController::showStaffPickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    StaffPicking::pickActive(sender, m_currentStaff, [this](const std::optional<CorvanStaff> &staff) {
        // From here until resetPanel(), preference changes no longer move the filter.
        m_staffChosen = true;
        setCurrentStaff(staff);
    });
}

void MonthViewController::showNotesEditorPopover(QWidget *sender)
{
    // Tested again although the button is disabled without a row, as the caller may be another
    // one.
    const std::optional<CorvanScheduleDateInfo> info = selectedDateInfo();
    if (!sender || !info)
        return;
    openNotesEditor(sender, info->notes.value_or(QString()));
}

// Opens the editor with the text given, which is either the stored note or, after a failed write,
// what the user had typed. In the second case the stored note is still the old one, so the text
// has to be handed in.
void MonthViewController::openNotesEditor(QWidget *sender, const QString &text)
{
    if (!m_textEditorPopover)
        m_textEditorPopover = new TextEditorPopoverController(this);
    m_textEditorPopover->setTitleString(selectedDateString());
    m_textEditorPopover->setStringValue(text);
    // The editor stays open for as long as the user likes, and the anchor may be destroyed
    // meanwhile; the guarded pointer then becomes null.
    QPointer<QWidget> anchor(sender);
    m_textEditorPopover->popInAttachedToCenterOfView(sender, [this, anchor](int code) {
        // Code 0 closes the editor without writing.
        if (code == 0 || !m_textEditorPopover)
            return;
        const QString typed = m_textEditorPopover->stringValue();
        // A note that could not be written is not lost: the editor opens
        // again with it, once the alert has been read.
        if (!writeNotes(typed) && anchor)
            QMetaObject::invokeMethod(
                this,
                [this, anchor, typed] {
                    // Tested once more, since the anchor can go between the queueing and this
                    // call. The queue lets the editor finish closing before it is opened again.
                    if (anchor)
                        openNotesEditor(anchor, typed);
                },
                Qt::QueuedConnection);
    });
}

// Returns true once the note is stored. A missing row or missing queries take the same path as a
// failed write: the user is told, and false makes the editor open again with the typed text.
bool MonthViewController::writeNotes(const QString &text)
{
    const std::optional<CorvanScheduleDateInfo> info = selectedDateInfo();
    CorvanQueries *queries = queriesInstance();
    std::optional<CorvanScheduleDateInfo> stored;
    if (info && queries)
        stored = ScheduleTimePicking::storeSingleColumn(
            *info, &CorvanScheduleDateInfo::date, &CorvanScheduleDateInfo::notes,
            CorvanStringAdditions::corvanNomalizedStringFromString(text),
            [queries](const CorvanScheduleDateInfo &before, const CorvanScheduleDateInfo &after) {
                return queries->updateExistingScheduleDateInfo(before, after, nullptr);
            });
    if (!stored) {
        ScheduleTimePicking::reportNotStored();
        return false;
    }
    // The side area shows the note at once; the live query of the month
    // brings it to the day cell.
    noteOwnWrite(*stored);
    // Follows noteOwnWrite(), which makes selectedDateInfo() return the stored row; the other way
    // round the label would show the old note again.
    refreshSideArea();
    emit selectedDateInfoChanged();
    return true;
}

// Keeps the stored row together with the run number reached at the time of the write. Runs up to
// that number may have read the date before the write, so selectedDateInfo() prefers the kept row
// over them. Without queries the former number stays.
void MonthViewController::noteOwnWrite(const CorvanScheduleDateInfo &stored)
{
    m_writtenDateInfo = stored;
    if (CorvanQueries *queries = queriesInstance())
        m_lastWriteRunNumber = queries->lastRunNumber();
}

QList<QDate> MonthViewController::daysOfTheMonth() const
{
    QList<QDate> days;
    if (!m_currentDate)
        return days;
    // Noon keeps each day clear of midnight, an hour that a clock change can skip in some time
    // zones. The days come from the month itself, not from the grid, whose rows also hold
    // neighbouring days.
    for (const QDateTime &day :
         DateAdditions::corvanAllDaysOfTheMonth(QDateTime(*m_currentDate, QTime(12, 0))))
        days.append(day.date());
    return days;
}

void MonthViewController::showAppointmentList()
{
    auto *panel = KRWindowController::sharedInstance<AppointmentListSummaryPanelController>();
    // The panel is a shared instance, so its dates are set on each call, before the sheet opens;
    // otherwise it would still hold those of an earlier month.
    panel->setDatesToFetch(daysOfTheMonth());
    panel->runModalSheetForWindow(view() ? view()->window() : nullptr);
}

bool MonthViewController::printDocument()
{
    // The button is disabled in this case, but other callers can get here; without a member's row
    // ID the read below would have no value to take.
    if (!canPrint() || !m_monthView)
        return false;
    MonthViewPrinter printer;
    printer.setMonthView(m_monthView);
    printer.setStaffID(*m_currentStaff->rowID);
    return printer.printModalForWindow(view() ? view()->window() : nullptr);
}
