/*
 * Runs the list of staff reminders: which ones it loads, which of those it shows, how tall their
 * notes are, and what clicks on them change. The end date or the ignored range picks the query in
 * updateQueries(), while the reminder type, the user's staff row and the permissions make up the
 * filter in updateReminderPredicate(). Clicks arrive from the cell view through
 * handleClickInRow(), which opens a popover or sheet whose result goes to one of the write
 * methods. Heights are measured lazily, for rows that come into view, and stored in the row
 * objects together with their width.
 */
#include "scheduling/ReminderTableViewController.h"

#include "access/CorvanQueries.h"
#include "chart/PatientEventImportPanelController.h"
#include "chart/TranscriptionPanelController.h"
#include "contacts/TextEditorPopoverController.h"
#include "database/QDTransactionScope.h"
#include "scheduling/ReminderEntryPanelController.h"
#include "scheduling/ScheduleSetupForms.h"
#include "scheduling/SchedulingPermissions.h"
#include "scheduling/SchedulingPreferences.h"
#include "shortcuts/ShortcutListSupport.h"
#include "support/PlaceholderFormatter.h"
#include "support/Timestamp.h"
#include "ui/AlertPresenter.h"
#include "ui/StaffPicking.h"
#include "uicontrols/DatePopoverController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uistrings/DateAdditions.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

using RemindersList = ReminderTableViewController;
using ReminderRow = ReminderTableViewController_DataObject;

namespace {

QString remindersListText(const char *key)
{
    return ScheduleSetupForms::text(key);
}

// How long the width must stay put before a resize counts as ended.
constexpr int ResizeSettleMilliseconds = 150;

} // namespace

RemindersList::ReminderTableViewController(QObject *parent)
    : KRTableViewControllerOf<ReminderRow>(parent)
{
    m_resizeEnd.setSingleShot(true);
    m_resizeEnd.setInterval(ResizeSettleMilliseconds);
    connect(&m_resizeEnd, &QTimer::timeout, this, &RemindersList::tableViewLiveResizeDidEnd);
    connect(&SchedulingPreferences::shared(), &SchedulingPreferences::preferencesChanged, this,
            &RemindersList::updateReminderPredicate);
    connect(&SchedulingPermissions::shared(), &SchedulingPermissions::permissionsChanged, this,
            &RemindersList::updateReminderPredicate);
    // What canShowAllPrivateReminders() answers depends on the reminders in the list, so filter
    // and flag are worked out again when the items change, not only with the preferences and
    // permissions.
    connect(this, &KRTableViewController::itemsChanged, this, &RemindersList::updateReminderPredicate);
    connect(this, &KRTableViewController::visibleItemsChanged, this, &RemindersList::updateVisibleItems);
    connect(this, &KRTableViewController::controllerTableViewDidScroll, this,
            &RemindersList::updateVisibleItems);
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            &RemindersList::deleteSelectedReminders);
}

RemindersList::~ReminderTableViewController() = default;

void RemindersList::loadView()
{
    KRTableViewControllerOf<ReminderRow>::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("ReminderTableViewController"));
    // The base class must have built the view with a vertical box layout by now; the search field
    // and sort button go in as its first row, above the table.
    auto *layout = qobject_cast<QVBoxLayout *>(root->layout());
    auto *top = new QHBoxLayout;
    top->setContentsMargins(4, 0, 4, 4);
    auto *searchField = new QLineEdit(root);
    searchField->setObjectName(QStringLiteral("reminderSearchField"));
    searchField->setClearButtonEnabled(true);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(root, sharedLocalizedStrings());
    m_sortButton->setObjectName(QStringLiteral("reminderSortButton"));
    top->addWidget(searchField, 1);
    top->addWidget(m_sortButton);
    layout->insertLayout(0, top);
    setSearchField(searchField);

    KRTableView *table = tableView();
    // The table does not take ownership of a delegate set on it, so the cell view gets the table
    // as its parent to be deleted along with it.
    m_cellView = new ReminderTableCellView(this, table);
    table->setItemDelegate(m_cellView);
    table->setAlternatingRowColors(false);
    table->setShowGrid(false);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    // Heights come from the rows' measured notes, set row by row.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(standardRowHeight());
    table->verticalHeader()->setMinimumSectionSize(1);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The notes draw the selection themselves (their halo): the table
    // paints none.
    QPalette palette = table->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window).darker(108));
    palette.setColor(QPalette::Highlight, Qt::transparent);
    table->setPalette(palette);
    table->viewport()->installEventFilter(this);
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, &RemindersList::updateVisibleItems);
    // A row's new values (its note changed) are measured again while in
    // view; a selection or mouse-over change keeps the note's size.
    connect(dataSource(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                // An empty role list is Qt's way of saying that any role may have changed; changes
                // that name their roles are passed over here.
                if (roles.isEmpty())
                    updateVisibleItems();
            });
    setColumns({{QStringLiteral("reminder"), QString(), QStringLiteral("noteString")}});
    loadSortChoices();
    // Without an end date, and unless the range is ignored, updateQueries() sets an empty query
    // and the list stays empty. A date set before the view was loaded is kept.
    if (!m_endDate)
        setToToday();
}

void RemindersList::loadSortChoices()
{
    ShortcutListSupport::fillSortButton(this, m_sortButton,
                                        {{"dateLabel", "remindOn", false},
                                         {"staffLabel", "staffLabelString", true},
                                         {"rowIDLabel", "rowID", false}});
    if (KRTableView *table = tableView())
        table->setPlaceholderText(remindersListText("noneFound"));
}

// The language can be set before the view is loaded; the sort button is then still null, and
// loadView() fills it later.
void RemindersList::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf<ReminderRow>::setCurrentLanguageCode(languageCode);
    if (m_sortButton)
        loadSortChoices();
}

bool RemindersList::eventFilter(QObject *watched, QEvent *event)
{
    // Each step to a new width starts the timer afresh: dragging through 500, 510 and 520 within
    // 100 milliseconds measures once, 150 milliseconds after the last step. A change of height
    // alone keeps the measured sizes but can uncover more rows, so these are brought up to date at
    // once.
    if (event->type() == QEvent::Resize && tableView() && watched == tableView()->viewport()) {
        // Measuring during a live resize would measure every step; the
        // notes are measured again once the width stays put.
        if (static_cast<QResizeEvent *>(event)->size().width() != m_lastWidth)
            m_resizeEnd.start();
        else
            updateVisibleItems();
    }
    return KRTableViewControllerOf<ReminderRow>::eventFilter(watched, event);
}

void RemindersList::refreshInterface()
{
    KRTableViewControllerOf<ReminderRow>::refreshInterface();
    // The bounds follow their own two queries, apart from the list's query, so they are not
    // narrowed by the end date. Without queries they are given nothing to follow.
    if (CorvanQueries *queries = queriesInstance())
        m_dateBounds.follow(queries->typedEarliestReminderDate(), queries->typedLatestReminderDate(), this,
                            [this] { emit reminderDatesChanged(); });
    else
        m_dateBounds.follow({}, {});
    updateQueries();
}

void RemindersList::resetPanel()
{
    KRTableViewControllerOf<ReminderRow>::resetPanel();
    refreshInterface();
}

std::optional<QDateTime> RemindersList::earliestReminderDate() const
{
    return m_dateBounds.earliest();
}

std::optional<QDateTime> RemindersList::latestReminderDate() const
{
    return m_dateBounds.latest();
}

// Picks the query from the state, with the ignored range going before the end date. Only the day
// of the end date is passed on: 14 May 15:30 asks for 14 May, so changing the time within a day
// asks the same question. Without queries or any date the list gets an empty query.
void RemindersList::updateQueries()
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        setViewQuery(std::shared_ptr<QDQuery>());
    else if (m_ignoreDateRange)
        setViewQuery(queries->reminderTableViewData());
    else if (m_endDate)
        setViewQuery(queries->reminderTableViewDataWithEndDate(m_endDate->date()));
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}

// The templates compare the strings a note shows, not the stored values, so a date is found in the
// form in which it is displayed. The key paths are plain text: renaming a property of the row
// object without changing them here breaks the search without a compiler error.
QList<Predicate> RemindersList::predicateTemplates() const
{
    static const QList<Predicate> templates = [] {
        QList<Predicate> made;
        for (const char *key :
             {"self.reminderNumberString", "self.remindOnString", "self.remindStaffString", "self.noteString",
              "self.createdString", "self.modifiedString", "self.goToPatientChartString"})
            made << Predicate::comparison(
                Predicate::Expression::keyPath(QString::fromLatin1(key)), Predicate::Like,
                Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive);
        return made;
    }();
    return templates;
}

std::optional<CorvanStaff> RemindersList::currentUserStaff() const
{
    return SchedulingPreferences::shared().currentUserStaff();
}

// A user without a staff record and a staff record without a row ID both come out as no value, so
// callers have just one case to test.
std::optional<qint64> RemindersList::currentUserStaffRowID() const
{
    const std::optional<CorvanStaff> staff = currentUserStaff();
    return staff && staff->rowID ? std::optional<qint64>(*staff->rowID) : std::nullopt;
}

bool RemindersList::hasSuperuserPermissions() const
{
    return SchedulingPermissions::shared().hasSuperuserPermissions();
}

void RemindersList::setSelectedReminderType(quint64 type)
{
    m_selectedReminderType = type;
    updateReminderPredicate();
    emit selectedReminderTypeChanged();
}

void RemindersList::setShowOtherPrivateReminders(bool show)
{
    // Only a superuser may see other staff members' personal reminders.
    const bool allowed = show && canShowAllPrivateReminders();
    // A request that is not permitted counts as false. When the flag is already false, nothing
    // changes and no signal is sent, so a control that asked for true has to read the value back.
    if (allowed == m_showOtherPrivateReminders)
        return;
    m_showOtherPrivateReminders = allowed;
    updateReminderPredicate();
    emit showOtherPrivateRemindersChanged();
}

void RemindersList::setIgnoreDateRange(bool ignore)
{
    if (ignore == m_ignoreDateRange)
        return;
    // The end date is left as it is, so switching the range back on returns to the same day.
    m_ignoreDateRange = ignore;
    updateQueries();
    emit ignoreDateRangeChanged();
}

void RemindersList::setEndDate(const std::optional<QDateTime> &date)
{
    // A missing or invalid date becomes the current moment, so after the first call there is
    // always an end date.
    m_endDate = date && date->isValid() ? *date : QDateTime::currentDateTime();
    updateQueries();
    emit endDateChanged();
}

void RemindersList::setBackgroundImageType(quint64 type)
{
    m_backgroundImageType = type;
    // Every background shows the same desk under the notes.
    if (KRTableView *table = tableView()) {
        QPalette palette = table->palette();
        // The colour is derived from the window colour and not from the present base, so repeated
        // calls do not make the desk darker each time.
        palette.setColor(QPalette::Base, palette.color(QPalette::Window).darker(108));
        palette.setColor(QPalette::Highlight, Qt::transparent);
        table->setPalette(palette);
    }
}

// Builds the filter from up to two conditions, the chosen type and the rule for personal
// reminders, and then brings the flag for showing the others' personal reminders up to date. The
// filter works on the rows the query delivers; the query itself stays the same.
void RemindersList::updateReminderPredicate()
{
    const std::optional<qint64> me = currentUserStaffRowID();
    QList<Predicate> parts;
    // A null value matches the reminders without a staff ID, which are those for all staff.
    const auto staffIs = [](const QVariant &value) {
        return Predicate::comparison(QStringLiteral("self.remindStaffID"), Predicate::EqualTo, value);
    };
    switch (m_selectedReminderType) {
    case MineAndAllStaff:
        if (me)
            parts << Predicate::orPredicate({staffIs(qint64(*me)), staffIs(QVariant())});
        break;
    case Mine:
        if (me)
            parts << staffIs(qint64(*me));
        break;
    case Expired:
        parts << Predicate::comparison(QStringLiteral("self.isExpired"), Predicate::EqualTo, true);
        break;
    default:
        break;
    }
    // A personal reminder shows only to the staff member it is for; one
    // meant for nobody shows to nobody with a staff row.
    const bool seesAll = m_showOtherPrivateReminders && canShowAllPrivateReminders();
    if (me && !seesAll) {
        // Hides a reminder that is personal and not the user's own. For staff member 7, a personal
        // one for 7 passes, one for 9 is hidden, and so is one without a staff ID, since nothing
        // is not equal to 7. A reminder for 9 that is not personal passes, because the first half
        // of the inner condition fails.
        parts << Predicate::notPredicate(Predicate::andPredicate(
            {Predicate::comparison(QStringLiteral("self.isPrivateReminder"), Predicate::EqualTo, true),
             Predicate::notPredicate(staffIs(qint64(*me)))}));
    }
    setAuxiliaryPredicate(parts.isEmpty()     ? Predicate()
                          : parts.size() == 1 ? parts.first()
                                              : Predicate::andPredicate(parts));
    updateViewPredicate();
    const bool can = canShowAllPrivateReminders();
    if (can != m_canShowAllPrivateReminders) {
        // The new value is stored before the method calls itself below. The inner call then finds
        // no difference and ends there; stored later, the calls would go on without end.
        m_canShowAllPrivateReminders = can;
        if (!can && m_showOtherPrivateReminders) {
            m_showOtherPrivateReminders = false;
            emit showOtherPrivateRemindersChanged();
            updateReminderPredicate();
        }
        emit canShowAllPrivateRemindersChanged();
    }
}

// True only when there is something to show: besides the superuser rights and a staff row, the
// list must hold a personal reminder that is not the user's. For staff member 7, a list whose
// personal reminders are all for 7 gives false, and one more for 9, or for nobody, makes it true.
bool RemindersList::canShowAllPrivateReminders() const
{
    const std::optional<qint64> me = currentUserStaffRowID();
    if (!hasSuperuserPermissions() || !me)
        return false;
    for (const std::shared_ptr<KRDataObject> &item : items()) {
        const auto row = cast(item);
        const std::optional<CorvanReminder> reminder = row->reminder();
        if (row->isPrivateReminder() && (!reminder->remindStaffID || *reminder->remindStaffID != *me))
            return true;
    }
    return false;
}

QList<CorvanReminder> RemindersList::selectedReminders() const
{
    QList<CorvanReminder> reminders;
    for (const std::shared_ptr<KRDataObject> &item : selectedDataObjects()) {
        // A row object without a reminder record is passed over, so the result can be shorter than
        // the selection.
        if (const std::optional<CorvanReminder> reminder = cast(item)->reminder())
            reminders << *reminder;
    }
    return reminders;
}

std::optional<CorvanReminder> RemindersList::onlySelectedReminder() const
{
    const std::shared_ptr<KRDataObject> only = onlySelectedDataObject();
    return only ? cast(only)->reminder() : std::nullopt;
}

// The end date's ranges.

void RemindersList::setToDaysAhead(int days)
{
    setEndDate(DateAdditions::corvanDateInDays(days));
}

void RemindersList::setToThisYear()
{
    setEndDate(DateAdditions::corvanLastDayOfThisYear());
}

void RemindersList::stepAheadOneDay()
{
    // Steps count from the present end date, or from now when none is set yet.
    setEndDate(DateAdditions::corvanStepAheadOneDay(m_endDate.value_or(QDateTime::currentDateTime())));
}

void RemindersList::stepBackOneDay()
{
    setEndDate(DateAdditions::corvanStepBackOneDay(m_endDate.value_or(QDateTime::currentDateTime())));
}

// In-place edits.

std::shared_ptr<ReminderRow> RemindersList::rowAt(int row) const
{
    return std::static_pointer_cast<ReminderRow>(dataSource() ? dataSource()->dataObjectAtRow(row) : nullptr);
}

QRect RemindersList::rowRect(int row) const
{
    KRTableView *table = tableView();
    // A row that is out of range, for instance after the list became shorter, gives an empty
    // rectangle. Otherwise the result is in viewport coordinates, like the areas of the layout.
    if (!table || !table->model() || row < 0 || row >= table->model()->rowCount())
        return {};
    return table->visualRect(table->model()->index(row, 0));
}

// Tests the permission and tells the user when it is missing, so callers just return on false.
// Code that must stay silent, such as writeIsPrivate() and the deletion itself, asks
// SchedulingPermissions directly instead.
bool RemindersList::mayWrite() const
{
    if (SchedulingPermissions::shared().canAccessOfficeRemindersView())
        return true;
    AlertPresenter::shared().runModal({remindersListText("invalidPermissionsTitle"),
                                       remindersListText("invalidPermissionsToDeleteReminders"),
                                       {},
                                       AlertPresenter::Style::Warning});
    return false;
}

void RemindersList::showExecutionError() const
{
    AlertPresenter::shared().runModal({remindersListText("executionErrorTitle"),
                                       remindersListText("commandCouldNotBeCompleted"),
                                       {},
                                       AlertPresenter::Style::Warning});
}

void RemindersList::showStaffInvalid() const
{
    AlertPresenter::shared().runModal(
        {PlaceholderFormatter::format(remindersListText("valueForLabelInvalidAlert"),
                                      {remindersListText("staffLabel")}),
         QString(),
         {},
         AlertPresenter::Style::Warning});
}

// Writes one column, named by a member pointer, so that date, staff member and note share the same
// checks and alerts. Callers sort out unchanged values first, which is why an edit that changes
// nothing raises no permission alert.
template<class T>
bool RemindersList::writeColumn(const CorvanReminder &reminder, std::optional<T> CorvanReminder::*column,
                                const std::optional<T> &value)
{
    if (!mayWrite())
        return false;
    CorvanQueries *queries = queriesInstance();
    // The old record carries only the row ID and the column's old value, so
    // that the update writes and guards that column alone.
    CorvanReminder old;
    old.rowID = reminder.rowID;
    old.*column = reminder.*column;
    CorvanReminder changed = old;
    changed.*column = value;
    if (!queries || !queries->updateExistingReminder(old, changed)) {
        showExecutionError();
        return false;
    }
    return true;
}

bool RemindersList::writeRemindOn(const CorvanReminder &reminder, const QDateTime &remindOn)
{
    // The popover's time has milliseconds; the stored one microseconds. The
    // same moment as the popover shows it is no change.
    const Timestamp chosen = Timestamp::fromDateTime(remindOn);
    // Both sides are compared as the popover had them. A stored 09:30:00.123456 is shown as
    // 09:30:00.123; accepting it untouched compares equal and writes nothing, so the last
    // microseconds are not lost. True here means that there is nothing left to do, not that a row
    // was written.
    if (!reminder.rowID || (reminder.remindOn && reminder.remindOn->toLocalDateTime() == remindOn))
        return true;
    return writeColumn(reminder, &CorvanReminder::remindOn, std::optional<Timestamp>(chosen));
}

// No value for the staff ID means all staff. A choice equal to the stored one returns true before
// the rule for personal reminders is tested.
bool RemindersList::writeRemindStaffID(const CorvanReminder &reminder, const std::optional<qint32> &staffID)
{
    if (!reminder.rowID || reminder.remindStaffID == staffID)
        return true;
    // A personal reminder is for one staff member: never for all staff.
    if (reminder.isPrivate.value_or(false) && !staffID) {
        showStaffInvalid();
        return false;
    }
    return writeColumn(reminder, &CorvanReminder::remindStaffID, staffID);
}

// Blanks are taken off at the ends only; line breaks inside the note stay. A text of blanks alone
// becomes no value, so it equals a reminder that has no note and is not written.
bool RemindersList::writeNote(const CorvanReminder &reminder, const QString &typed)
{
    // Trimmed of blanks and line ends; nothing left is no note.
    const QString trimmed = typed.trimmed();
    const std::optional<QString> note = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    // Nothing changed: nothing to write, and no alert.
    if (!reminder.rowID || reminder.note == note)
        return true;
    return writeColumn(reminder, &CorvanReminder::note, note);
}

// Takes another way than writeColumn(): the whole record is passed as the old one, and neither a
// missing permission nor a failed update raises an alert. Only the case without a staff member
// does, as the counterpart of the check in writeRemindStaffID(): whichever of the two is changed,
// a personal reminder keeps its staff member.
bool RemindersList::writeIsPrivate(const CorvanReminder &reminder, bool isPrivate)
{
    if (!reminder.rowID || reminder.isPrivate.value_or(false) == isPrivate)
        return true;
    if (isPrivate && !reminder.remindStaffID) {
        showStaffInvalid();
        return false;
    }
    if (!SchedulingPermissions::shared().canAccessOfficeRemindersView())
        return false;
    CorvanQueries *queries = queriesInstance();
    CorvanReminder changed = reminder;
    changed.isPrivate = isPrivate;
    // A lost race shows nothing: the box shows the stored value again.
    return queries && queries->updateExistingReminder(reminder, changed).has_value();
}

void RemindersList::setIsPrivateReminder(int row, bool isPrivate)
{
    const std::shared_ptr<ReminderRow> object = rowAt(row);
    const std::optional<CorvanReminder> reminder = object ? object->reminder() : std::nullopt;
    if (!reminder || !object->canTogglePrivate(currentUserStaffRowID()))
        return;
    // The result is not needed: the row object is not changed here, so the repaint shows the
    // stored state whether the write worked or not.
    writeIsPrivate(*reminder, isPrivate);
    // Until the list brings the stored row, the note shows what it holds.
    if (tableView())
        tableView()->viewport()->update(rowRect(row));
}

void RemindersList::showDatePickerPopover(int row, QWidget *anchor, const QRect &rect)
{
    const std::shared_ptr<ReminderRow> object = rowAt(row);
    const std::optional<CorvanReminder> reminder = object ? object->reminder() : std::nullopt;
    if (!reminder || !reminder->rowID || !anchor)
        return;
    DatePopoverController::requiredDate(m_datePopover, this, true);
    m_datePopover->setDateValue(reminder->remindOn ? reminder->remindOn->toLocalDateTime() : QDateTime());
    // The handler keeps its own copy of the reminder, because the row may have moved or gone by
    // the time the popover closes. The write then compares with the values the user saw when it
    // opened.
    const auto done = [this, reminder = *reminder](int code) {
        if (code == KRPopoverController::Accept && m_datePopover && m_datePopover->selectedDate().isValid())
            writeRemindOn(reminder, m_datePopover->selectedDate());
    };
    if (rect.isValid())
        m_datePopover->popInAttachedRelativeToRect(rect, anchor, done);
    else
        m_datePopover->popInAttachedToCenterOfView(anchor, done);
}

DatePopoverController *RemindersList::datePopoverController() const
{
    return m_datePopover;
}

TextEditorPopoverController *RemindersList::textEditorPopoverController() const
{
    return m_textPopover;
}

void RemindersList::showStaffPickerPopover(int row, QWidget *anchor, const QRect &rect)
{
    const std::shared_ptr<ReminderRow> object = rowAt(row);
    const std::optional<CorvanReminder> reminder = object ? object->reminder() : std::nullopt;
    if (!reminder || !reminder->rowID || !anchor)
        return;
    StaffPicking::Options options;
    options.onlyActiveStaff = true;
    options.onlyDoctors = false;
    options.rect = rect;
    // Without a staff ID no member is marked as selected in the picker.
    const std::optional<qint64> selected =
        reminder->remindStaffID ? std::optional<qint64>(*reminder->remindStaffID) : std::nullopt;
    StaffPicking::pick(anchor, selected, options,
                       [this, reminder = *reminder](const std::optional<CorvanStaff> &staff) {
                           // A choice without a staff member arrives as no value and makes the
                           // reminder one for all staff, which writeRemindStaffID() refuses for a
                           // personal one.
                           writeRemindStaffID(reminder, staff ? staff->rowID : std::nullopt);
                       });
}

void RemindersList::showTextEditorPopover(int row, QWidget *anchor, const QRect &rect)
{
    const std::shared_ptr<ReminderRow> object = rowAt(row);
    const std::optional<CorvanReminder> reminder = object ? object->reminder() : std::nullopt;
    if (!reminder || !reminder->rowID || !anchor)
        return;
    // Made at the first use and then kept, with the list as its owner. Title and text are
    // therefore set at each showing, or the last reminder's text would still be there.
    if (!m_textPopover)
        m_textPopover = new TextEditorPopoverController(this);
    m_textPopover->setTitleString(remindersListText("reminderLabel"));
    m_textPopover->setStringValue(reminder->note.value_or(QString()));
    const auto done = [this, reminder = *reminder](int code) {
        if (code == KRPopoverController::Accept && m_textPopover)
            writeNote(reminder, m_textPopover->stringValue());
    };
    if (rect.isValid())
        m_textPopover->popInAttachedRelativeToRect(rect, anchor, done);
    else
        m_textPopover->popInAttachedToCenterOfView(anchor, done);
}

void RemindersList::goToMyPatientChart(int row)
{
    const std::shared_ptr<ReminderRow> object = rowAt(row);
    const std::optional<CorvanPerson> person = object ? object->person() : std::nullopt;
    if (person && person->rowID)
        emit goToPatientChartRequested(*person);
}

// Copies the note in two steps: a sheet lets the user edit the text, and its result goes as a
// proposed transcription into the import panel for the patient. The reminder itself is not touched
// here; once the upload has worked, mediaFileItemDidUploadWithSuccess() offers to delete it.
// Without a stored person or reminder nothing happens.
void RemindersList::copyReminderToMyPatientChart(int row)
{
    const std::shared_ptr<ReminderRow> object = rowAt(row);
    const std::optional<CorvanPerson> person = object ? object->person() : std::nullopt;
    const std::optional<qint64> reminderID = object ? object->rowID() : std::nullopt;
    if (!person || !person->rowID || !reminderID)
        return;
    auto *sheet = KRWindowController::sharedInstance<TranscriptionPanelController>();
    sheet->window();
    sheet->resetPanel();
    sheet->setCorvanStringValue(object->noteString());
    // The sheet is shared and can outlast this list, so the handler holds a guarded pointer and
    // stops when the list is gone.
    QPointer<RemindersList> self(this);
    sheet->runSheetForWindow(
        view() ? view()->window() : nullptr, [self, sheet, person, reminderID](int code) {
            if (!self || code != 1)
                return;
            const std::optional<QString> text = sheet->corvanStringValue();
            if (!text)
                return;
            // The item has text but no file, hence the empty URL. Its user info carries the
            // reminder's row ID, the only link back to the reminder when the upload reports to
            // this list as listener.
            auto *item = new MediaFileItem;
            item->setFileURL(QUrl());
            item->setProposedTranscription(text);
            item->setProposedEventDate(QDateTime::currentDateTime());
            item->setListener(self.data());
            item->setUserInfo(QVariant::fromValue(*reminderID));
            auto *panel = KRWindowController::sharedInstance<PatientEventImportPanelController>();
            panel->window();
            panel->resetPanel();
            if (!panel->showPanelWithMediaFileItems({item}, person))
                panel->closeWithCode(0);
        });
}

// Finds the reminder again by the ID in the item's user info, among the items the list holds now.
// If it is no longer there, for instance because it was deleted or the end date changed meanwhile,
// the question is left out and the reminder stays.
void RemindersList::mediaFileItemDidUploadWithSuccess(MediaFileItem *item)
{
    if (!item || !item->userInfo().canConvert<qint64>())
        return;
    const qint64 reminderID = item->userInfo().toLongLong();
    std::optional<CorvanReminder> copied;
    for (const std::shared_ptr<KRDataObject> &row : items()) {
        if (row->rowID() == reminderID)
            copied = cast(row)->reminder();
    }
    if (!copied)
        return;
    // Delete is the first button here, while confirmAndPermanentlyDeleteCorvanReminders() puts
    // cancel first. The order of the titles and the test of the answer belong together: changing
    // one without the other swaps the two answers.
    const int answer =
        AlertPresenter::shared().runModal({remindersListText("remindersTitle"),
                                           remindersListText("deleteTransferredRemindersConfirmationAlert"),
                                           {remindersListText("deleteString"), remindersListText("cancel")},
                                           AlertPresenter::Style::Warning});
    if (answer != AlertPresenter::FirstButtonReturn)
        return;
    if (!permanentlyDeleteCorvanReminders({*copied}))
        AlertPresenter::shared().runModal({remindersListText("fileDeletionProblem"),
                                           remindersListText("fileDeletionProblemAlert"),
                                           {},
                                           AlertPresenter::Style::Warning});
}

// Returns true when the click was used, even if the edit is then refused or cancelled, and false
// to let the base class handle it. The areas are in viewport coordinates, so they also serve as
// the places where the popovers are attached to the viewport. The chart line counts only with a
// person; elsewhere on the card a click starts nothing.
bool RemindersList::handleClickInRow(int row, const ReminderTableCellView::Layout &parts, const QPoint &at)
{
    QWidget *anchor = tableView() ? tableView()->viewport() : nullptr;
    const std::shared_ptr<ReminderRow> object = rowAt(row);
    if (!object || !anchor)
        return false;
    if (parts.personal.contains(at)) {
        setIsPrivateReminder(row, !object->isPrivateReminder());
        return true;
    }
    if (parts.remindOn.contains(at)) {
        showDatePickerPopover(row, anchor, parts.remindOn);
        return true;
    }
    if (parts.staff.contains(at)) {
        showStaffPickerPopover(row, anchor, parts.staff);
        return true;
    }
    if (parts.chart.contains(at) && object->person()) {
        goToMyPatientChart(row);
        return true;
    }
    if (!parts.copyToHistory.isNull() && parts.copyToHistory.contains(at)) {
        copyReminderToMyPatientChart(row);
        return true;
    }
    if (parts.note.contains(at)) {
        showTextEditorPopover(row, anchor, parts.note);
        return true;
    }
    return false;
}

// The entry sheet and deletions.

void RemindersList::showReminderEntryPanel()
{
    auto *panel = KRWindowController::sharedInstance<ReminderEntryPanelController>();
    panel->window();
    panel->resetPanel();
    panel->runSheetForWindow(view() ? view()->window() : nullptr, [](int) {});
}

void RemindersList::deleteSelectedReminders()
{
    const QList<CorvanReminder> reminders = selectedReminders();
    if (!reminders.isEmpty())
        confirmAndPermanentlyDeleteCorvanReminders(reminders);
}

bool RemindersList::confirmAndPermanentlyDeleteCorvanReminders(const QList<CorvanReminder> &reminders)
{
    if (reminders.isEmpty())
        return false;
    // Asked before the confirmation, so that nobody confirms a deletion that is then refused.
    if (!mayWrite())
        return false;
    const int answer =
        AlertPresenter::shared().runModal({remindersListText("irreversibleFileDeletion"),
                                           remindersListText("irreversibleFileDeletionAlert"),
                                           {remindersListText("cancel"), remindersListText("deleteString")},
                                           AlertPresenter::Style::Warning});
    // Cancel is the first button in this question, so the first answer is the one that ends it.
    if (answer == AlertPresenter::FirstButtonReturn)
        return false;
    if (permanentlyDeleteCorvanReminders(reminders))
        return true;
    AlertPresenter::shared().runModal({remindersListText("fileDeletionProblem"),
                                       remindersListText("fileDeletionProblemAlert"),
                                       {},
                                       AlertPresenter::Style::Warning});
    return false;
}

// Deletes all the given reminders or none, without questions or alerts, which are left to the
// callers. The permission is tested here too because the way through a copied note does not pass
// mayWrite().
bool RemindersList::permanentlyDeleteCorvanReminders(const QList<CorvanReminder> &reminders)
{
    CorvanQueries *queries = queriesInstance();
    if (reminders.isEmpty() || !queries || !SchedulingPermissions::shared().canAccessOfficeRemindersView())
        return false;
    QDTransactionScope scope(*queries);
    if (!scope.isActive())
        return false;
    for (const CorvanReminder &reminder : reminders) {
        QDError error;
        if (!queries->deleteRowForReminder(reminder, &error)) {
            qWarning().noquote() << "Could not delete reminder" << reminder.rowID.value_or(0)
                                 << error.description();
            // The first failure undoes the deletions before it: when the second of three fails,
            // the first is back and the third is not tried.
            scope.rollback();
            return false;
        }
    }
    // The deletions count only once the commit has worked, so its result is the method's result.
    return scope.commit();
}

// Row heights.

int RemindersList::standardRowHeight() const
{
    // The same sum as the standard height in the cell view's size hint, so a row that is not
    // measured yet has one height in both places.
    const QFontMetrics metrics(tableView() ? tableView()->font() : QFont());
    return metrics.height() + 8;
}

// The width for measuring. It has to match the width of the drawn row, which the single stretched
// column takes from the viewport; otherwise the text would wrap differently from its measured
// height.
int RemindersList::noteWidth() const
{
    KRTableView *table = tableView();
    return table ? std::max(120, table->viewport()->width()) : 400;
}

// Stores the width with the height, so that a later look at the row can tell whether the height
// still holds.
void RemindersList::measure(ReminderRow &row, int width)
{
    ++m_measurementCount;
    const QFont font = tableView() ? tableView()->font() : QFont();
    row.setBestHeight(ReminderTableCellView::estimatedViewHeightForDataObject(row, width, font), width);
}

void RemindersList::applyRowHeights(int first, int last)
{
    KRTableView *table = tableView();
    if (!table)
        return;
    QHeaderView *header = table->verticalHeader();
    for (int i = first; i <= last; ++i) {
        const std::shared_ptr<ReminderRow> row = rowAt(i);
        // A row that was not measured yet gets the standard height as a placeholder until it comes
        // into view.
        const int height =
            row && row->bestHeight() > 0 ? int(std::floor(row->bestHeight())) : standardRowHeight();
        // Sections that already have the height are left alone, which spares the table a resize
        // for each of them.
        if (header->sectionSize(i) != height)
            header->resizeSection(i, height);
    }
}

void RemindersList::updateVisibleItems()
{
    KRTableView *table = tableView();
    if (!table || !table->model())
        return;
    const int count = table->model()->rowCount();
    if (count == 0)
        return;
    const int width = noteWidth();
    // The rows in view now, measured when unknown or measured at another
    // width; as their heights change more rows may come into view, so it
    // goes on until the view is full.
    int first = table->rowAt(0);
    if (first < 0)
        first = 0;
    const int viewHeight = table->viewport()->height();
    int last = first;
    // Starts at the top row's position, which is negative when that row is partly scrolled out.
    // With a view 500 high, the top row at -40 and notes 166 high, the sum goes through 126, 292
    // and 458 to 624, so four rows are handled and the rest wait.
    int covered = table->rowViewportPosition(first);
    for (int i = first; i < count && covered < viewHeight; ++i) {
        const std::shared_ptr<ReminderRow> row = rowAt(i);
        if (row && (row->bestHeight() <= 0 || row->measuredWidth() != width))
            measure(*row, width);
        // The height must be set before the next line reads it; with the old one the sum would be
        // wrong and the loop would stop too early or run too far.
        applyRowHeights(i, i);
        covered += table->rowHeight(i);
        last = i;
    }
    Q_UNUSED(last);
}

void RemindersList::scrollToNote(const std::shared_ptr<KRDataObject> &object)
{
    KRTableView *table = tableView();
    if (!object || !table || !table->model())
        return;
    const int count = table->model()->rowCount();
    int target = -1;
    // The search compares the objects themselves, not their contents, and covers the rows the
    // table shows now. An object that is filtered out is not found, and the view stays where it
    // is.
    for (int i = 0; i < count && target < 0; ++i)
        if (dataSource()->dataObjectAtRow(i) == object)
            target = i;
    if (target < 0)
        return;
    // Only the notes above the target move it: those passed on the way
    // down. On the way up the notes passed lie below it.
    const int width = noteWidth();
    // The row at the top of the view, or 0 when there is none. For a target above it, the loop
    // below does not run at all.
    const int inView = std::max(0, table->rowAt(0));
    for (int i = inView; i < target; ++i) {
        const std::shared_ptr<ReminderRow> row = rowAt(i);
        if (row && (row->bestHeight() <= 0 || row->measuredWidth() != width))
            measure(*row, width);
    }
    if (inView < target) {
        applyRowHeights(inView, target - 1);
        // The table takes new row heights into its scroll range only at its
        // next layout: the scroll would stop at the old end.
        table->doItemsLayout();
    }
    // The target was not measured above. If the scroll brings it into view, the scroll bar's
    // signal leads to updateVisibleItems(), which does that.
    scrollToDataObject(object, true);
}

void RemindersList::tableViewLiveResizeDidEnd()
{
    // The settled width is kept so that eventFilter() can tell a later change of width from one of
    // height alone.
    if (KRTableView *table = tableView())
        m_lastWidth = table->viewport()->width();
    updateVisibleItems();
}
