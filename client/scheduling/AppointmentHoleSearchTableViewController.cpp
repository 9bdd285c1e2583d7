/*
 * Searches one week for free spans of a wanted length for one staff member in the ticked schedule
 * columns, and lists them. The date, duration, staff member and set of column IDs are the shared
 * state: each setter stores its value and calls updateQuery, which replaces the list's query and
 * has showParameters bring the widgets into line. refreshInterface loads locations and columns,
 * from which the check box outline is rebuilt, and startScheduleQuery sees to it that the week's
 * days have schedule rows. The widgets exist from loadView on, so methods that may run earlier
 * test for them first.
 */
#include "scheduling/AppointmentHoleSearchTableViewController.h"

#include "access/CorvanQueries.h"
#include "scheduling/DateSchedules.h"
#include "support/ArrayAdditions.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/StaffPicking.h"
#include "uicontrols/DatePopoverController.h"
#include "uicontrols/Globals.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/SortButtonBinding.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Looks the text up in the language current at the call. Widgets keep the result as a copy, which
// is why setCurrentLanguageCode sets their texts again.
QString holeListText(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

// Each outline item carries its kind and its row ID. The kind is needed because a location and a
// column may have the same number as ID.
constexpr int HoleColumnsKindRole = Qt::UserRole + 1; // 1 location, 2 column
constexpr int HoleColumnsIDRole = Qt::UserRole + 2;

} // namespace

AppointmentHoleSearchTableViewController::AppointmentHoleSearchTableViewController(QObject *parent)
    : KRTableViewControllerOf<Row>(parent)
    , m_currentDate(QDate::currentDate())
{ }

AppointmentHoleSearchTableViewController::~AppointmentHoleSearchTableViewController() = default;

void AppointmentHoleSearchTableViewController::loadView()
{
    // Runs first, since it provides the view, the table and the vertical layout that the rest of
    // this method rearranges.
    KRTableViewControllerOf<Row>::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("AppointmentHoleSearchTableViewController"));
    auto *layout = qobject_cast<QVBoxLayout *>(root->layout());
    KRTableView *table = tableView();

    // The parameters: the week, the length wanted, the staff member.
    auto *parameters = new QHBoxLayout;
    parameters->setContentsMargins(8, 8, 8, 4);
    parameters->setSpacing(10);
    m_dateButton = new QPushButton(root);
    m_dateButton->setObjectName(QStringLiteral("date"));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { showDatePickerPopover(m_dateButton); });
    parameters->addWidget(m_dateButton);
    m_dateRangeLabel = new QLabel(root);
    m_dateRangeLabel->setTextFormat(Qt::PlainText);
    parameters->addWidget(m_dateRangeLabel, 1);
    m_durationField = new QSpinBox(root);
    m_durationField->setObjectName(QStringLiteral("duration"));
    // Set before valueChanged is connected: a spin box starts at 0, and if that lies outside the
    // range, setRange moves the value and signals it. Connected earlier, that signal would
    // overwrite m_currentDuration.
    m_durationField->setRange(minDuration(), maxDuration());
    m_durationField->setSingleStep(5);
    connect(m_durationField, &QSpinBox::valueChanged, this, [this](int value) {
        // Skips the echo when the field reports the value that is already set, which would
        // otherwise start the same search again.
        if (value != m_currentDuration)
            setCurrentDuration(value);
    });
    parameters->addWidget(m_durationField);
    m_durationText = new QLabel(root);
    m_durationText->setTextFormat(Qt::PlainText);
    m_durationText->setMinimumWidth(60);
    parameters->addWidget(m_durationText);
    m_staffButton = new QPushButton(root);
    m_staffButton->setObjectName(QStringLiteral("staff"));
    connect(m_staffButton, &QPushButton::clicked, this, [this] { showStaffPickerPopover(m_staffButton); });
    parameters->addWidget(m_staffButton);
    layout->insertLayout(0, parameters);

    // The filter and the sort menu above the spans.
    auto *top = new QHBoxLayout;
    top->setContentsMargins(8, 4, 8, 4);
    auto *searchField = new QLineEdit(root);
    searchField->setClearButtonEnabled(true);
    searchField->setObjectName(QStringLiteral("search"));
    top->addWidget(searchField, 1);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(root, sharedLocalizedStrings());
    top->addWidget(m_sortButton);
    layout->insertLayout(1, top);
    setSearchField(searchField);
    SortButtonBinding::bind(this, m_sortButton);

    // The column chooser left of the spans.
    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 8);
    m_columnsOutlineView = new QTreeView(root);
    m_columnsOutlineView->setObjectName(QStringLiteral("columnsOutlineView"));
    m_columnsModel = new QStandardItemModel(this);
    m_columnsOutlineView->setModel(m_columnsModel);
    m_columnsOutlineView->setHeaderHidden(true);
    m_columnsOutlineView->setSelectionMode(QAbstractItemView::NoSelection);
    m_columnsOutlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_columnsOutlineView->setFixedWidth(260);
    // The model signals itemChanged for changes made by code as well as for ticks, so the slot
    // tells them apart through m_reloadingOutline.
    connect(m_columnsModel, &QStandardItemModel::itemChanged, this,
            &AppointmentHoleSearchTableViewController::columnsItemChanged);
    body->addWidget(m_columnsOutlineView);
    // The table moves out of the base layout into the row beside the outline. Its stretch of 1
    // gives it the width that the fixed-width outline leaves.
    layout->removeWidget(table);
    body->addWidget(table, 1);
    layout->insertLayout(2, body, 1);

    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The titles are empty until setCurrentLanguageCode sets the same five columns with texts.
    // fitColumns addresses them by position, with the location at 3, so the order must agree in
    // all three places.
    setColumns({{QStringLiteral("weekday"), QString(), QStringLiteral("weekdayString")},
                {QStringLiteral("date"), QString(), QStringLiteral("dateString")},
                {QStringLiteral("timespan"), QString(), QStringLiteral("timespanString")},
                {QStringLiteral("location"), QString(), QStringLiteral("locationNameString")},
                {QStringLiteral("column"), QString(), QStringLiteral("scheduleColumnLabelString")}});
    fitColumns();
    root->setMinimumSize(820, 420);
    loadSortButton();
    showParameters();
}

// --- Queries -----------------------------------------------------------------------------------------------

void AppointmentHoleSearchTableViewController::refreshInterface()
{
    KRTableViewControllerOf<Row>::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    // Without a connection an empty query takes the place of the old one, so the code below needs
    // no separate case.
    m_allLocationsQuery = queries ? queries->typedAllLocationRows() : QDTypedQuery<CorvanLocationResult>();
    // The outline needs both locations and columns, and either query may deliver first. Both
    // handlers therefore rebuild it from whatever has arrived by then.
    m_allLocationsQuery.onUpdate(this, [this](const auto &, const QDError &) {
        reloadColumnsOutline();
        if (m_columnsOutlineView)
            m_columnsOutlineView->expandAll();
    });
    m_allLocationsQuery.start();
    m_allScheduleColumnsQuery =
        queries ? queries->typedAllScheduleColumnRows() : QDTypedQuery<CorvanScheduleColumnResult>();
    m_allScheduleColumnsQuery.onUpdate(this, [this](const auto &rows, const QDError &error) {
        // Every column is searched until the person says otherwise.
        if (error.isNull() && !m_didSelectAllColumns) {
            // Set on the first delivery without an error, so a later refresh keeps the person's
            // ticks. A failed delivery leaves it unset and the next good one still selects the
            // columns.
            m_didSelectAllColumns = true;
            for (const auto &row : rows)
                if (row->scheduleColumn() && row->scheduleColumn()->rowID)
                    m_selectedColumnIDs.insert(*row->scheduleColumn()->rowID);
            // The search started by refreshInterface may have found no column selected and emptied
            // the list; this one runs with the columns just added.
            updateQuery();
        }
        // The column labels have just changed, and they decide the width of the list's last
        // column.
        fitColumns();
        reloadColumnsOutline();
        if (m_columnsOutlineView)
            m_columnsOutlineView->expandAll();
    });
    m_allScheduleColumnsQuery.start();
    startScheduleQuery();
    updateQuery();
}

void AppointmentHoleSearchTableViewController::startScheduleQuery()
{
    CorvanQueries *queries = queriesInstance();
    QVariantList days;
    for (const QDateTime &day :
         DateAdditions::corvanAllDaysOfTheWeek(DateAdditions::corvanNoonOfDay(m_currentDate)))
        days.append(day.date());
    const QString dates =
        ArrayAdditions::corvanSQLBracketedStringFromDates(days).value_or(QStringLiteral("{}"));
    m_scheduleDateInfoQuery = queries ? queries->typedScheduleDateInfoWithDates(dates)
                                      : QDTypedQuery<CorvanScheduleDateInfoResult>();
    // The days are captured by copy, so a delivery is compared with the week it was asked for even
    // if m_currentDate has moved on since.
    m_scheduleDateInfoQuery.onUpdate(this, [this, days](const auto &rows, const QDError &error) {
        // Fewer rows than days means that some day lacks its schedule, for example 5 rows for 7
        // days. The connection is tested again because it may have gone since the query started,
        // and it is dereferenced below.
        if (!error.isNull() || rows.size() >= days.size() || !queriesInstance())
            return;
        // The week's days without a schedule get theirs, all in one
        // transaction scope; the query then delivers them.
        QList<QDate> week;
        for (const QVariant &day : days)
            week.append(day.toDate());
        // The whole week is passed, including days that already have a row. A failure is only
        // logged and the search itself goes on.
        if (!DateSchedules::createScheduleDateInfoForDates(*queriesInstance(), week))
            qWarning().noquote() << QStringLiteral("Could not create the dateInfo for %1")
                                        .arg(week.constFirst().toString(Qt::ISODate));
    });
    m_scheduleDateInfoQuery.start();
}

void AppointmentHoleSearchTableViewController::updateQuery()
{
    CorvanQueries *queries = queriesInstance();
    const std::optional<qint32> staffID = m_currentStaff ? m_currentStaff->rowID : std::nullopt;
    // A search needs a connection, a valid date, a staff member with an ID, a positive duration
    // and at least one column. If one is missing, an empty query clears the list, so that no spans
    // of earlier parameters stay on show.
    if (!queries || !m_currentDate.isValid() || !staffID || m_currentDuration <= 0
        || m_selectedColumnIDs.isEmpty()) {
        setViewQuery(std::shared_ptr<QDQuery>());
        showParameters();
        return;
    }
    QList<qint32> ids(m_selectedColumnIDs.cbegin(), m_selectedColumnIDs.cend());
    // The set has no fixed order, so sorting gives the same selection the same query text: 9, 3
    // and 5 become 3, 5, 9.
    std::sort(ids.begin(), ids.end());
    QVariantList numbers;
    for (qint32 id : std::as_const(ids))
        numbers.append(id);
    setViewQuery(queries->typedScheduleHolesWithDuration(
        m_currentDuration, ArrayAdditions::corvanSQLBracketedStringFromNumbers(numbers), staffID, startDate(),
        stopDate()));
    showParameters();
}

// --- Parameters
// ----------------------------------------------------------------------------------------------

QDate AppointmentHoleSearchTableViewController::startDate() const
{
    // The first day of the week that holds the current date; an invalid date gives an invalid
    // result, which updateQuery has already ruled out before it asks.
    return m_currentDate.isValid()
               ? DateAdditions::corvanFirstDayOfTheWeek(DateAdditions::corvanNoonOfDay(m_currentDate)).date()
               : QDate();
}

QDate AppointmentHoleSearchTableViewController::stopDate() const
{
    return m_currentDate.isValid()
               ? DateAdditions::corvanLastDayOfTheWeek(DateAdditions::corvanNoonOfDay(m_currentDate)).date()
               : QDate();
}

void AppointmentHoleSearchTableViewController::setCurrentDate(const QDate &date)
{
    // Stored first, because both queries started below work out their week from this member.
    m_currentDate = date;
    startScheduleQuery();
    updateQuery();
    emit parametersChanged();
}

void AppointmentHoleSearchTableViewController::setCurrentDuration(int minutes)
{
    m_currentDuration = minutes;
    updateQuery();
    emit parametersChanged();
}

void AppointmentHoleSearchTableViewController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    m_currentStaff = staff;
    updateQuery();
    emit parametersChanged();
}

int AppointmentHoleSearchTableViewController::roundedQuoteDuration(qint64 minutes)
{
    // Bounded while still 64 bits wide, so that a very large sum is cut to the maximum before it
    // is narrowed to int.
    const qint64 bounded = std::clamp<qint64>(minutes, minDuration(), maxDuration());
    // Rounds to the nearest multiple of five by integer division: 47 gives 49 / 5 = 9 and so 45,
    // while 48 gives 50 / 5 = 10 and so 50.
    return int((bounded + 2) / 5 * 5);
}

bool AppointmentHoleSearchTableViewController::setValuesForQuote(const std::optional<CorvanQuote> &quote)
{
    if (!quote || !quote->rowID)
        return false;
    // The quote's staff member, or none: a quote of nobody in particular
    // searches every column, not those of whoever was chosen before.
    setCurrentStaff(quote->staffID ? Globals::sharedInstance().staffWithRowID(*quote->staffID)
                                   : std::nullopt);
    CorvanQueries *queries = queriesInstance();
    QDError error;
    const std::optional<qint64> sum =
        queries ? CorvanQueryAdditions(*queries).quoteChargeDurationSumWithQuoteID(quote->rowID, &error)
                : std::nullopt;
    // No value means that there is no connection or that the query failed. The staff member has
    // been switched by now; the duration keeps its earlier value.
    if (!sum) {
        CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
        return false;
    }
    // Rounded to the field's step of 5. This setter starts the search again, replacing the one
    // that setCurrentStaff began with the old duration.
    setCurrentDuration(roundedQuoteDuration(*sum));
    return true;
}

QString AppointmentHoleSearchTableViewController::dateRangeString() const
{
    if (!m_currentDate.isValid())
        return QString();
    const QString language = currentLanguageCode();
    return QStringLiteral("%1 - %2").arg(
        KRDataToString::fullStyleDateStringForDate(DateAdditions::corvanNoonOfDay(startDate()), language),
        KRDataToString::fullStyleDateStringForDate(DateAdditions::corvanNoonOfDay(stopDate()), language));
}

QString AppointmentHoleSearchTableViewController::durationString() const
{
    if (m_currentDuration <= 0)
        return holeListText("durationNotSet");
    return KRDataToString::stringFromDurationInMinutes(m_currentDuration, false, currentLanguageCode())
        .value_or(QString());
}

QString AppointmentHoleSearchTableViewController::staffButtonTitle() const
{
    if (!m_currentStaff)
        return holeListText("selectStaffTitle");
    // The normalized text serves only to test whether the label has anything to show. The button
    // displays the label as it was entered.
    const std::optional<QString> label =
        CorvanStringAdditions::corvanNomalizedStringFromString(m_currentStaff->label);
    return label ? *m_currentStaff->label : holeListText("nameNotSet");
}

void AppointmentHoleSearchTableViewController::showStaffPickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    StaffPicking::pickActive(sender, m_currentStaff, [this](const std::optional<CorvanStaff> &staff) {
        // Leaving the picker without a choice delivers no value and keeps the current staff
        // member, so the picker cannot clear it.
        if (staff)
            setCurrentStaff(staff);
    });
}

void AppointmentHoleSearchTableViewController::showDatePickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    // Takes the member itself and must leave it set, since the next line uses it without a check.
    DatePopoverController::requiredDate(m_datePopover, this, false);
    m_datePopover->setDateValue(DateAdditions::corvanNoonOfDay(m_currentDate));
    m_datePopover->popInAttachedToCenterOfView(sender, [this](int code) {
        // The week changes only on code 1 with a valid date; any other way of closing keeps it.
        // The popover is tested again because this runs later, when it closes.
        if (code == 1 && m_datePopover && m_datePopover->selectedDate().isValid())
            setCurrentDate(m_datePopover->selectedDate().date());
    });
}

// --- The column chooser
// ----------------------------------------------------------------------------------------

QList<CorvanLocation> AppointmentHoleSearchTableViewController::allLocationRows() const
{
    // Before the first delivery the query has no rows and the result is an empty list, so callers
    // need no check of their own.
    QList<CorvanLocation> locations;
    for (const auto &row : m_allLocationsQuery.rows().value_or(QDTypedQuery<CorvanLocationResult>::Rows()))
        if (row->location())
            locations.append(*row->location());
    return locations;
}

QList<CorvanScheduleColumn> AppointmentHoleSearchTableViewController::allScheduleColumnRows() const
{
    QList<CorvanScheduleColumn> columns;
    for (const auto &row :
         m_allScheduleColumnsQuery.rows().value_or(QDTypedQuery<CorvanScheduleColumnResult>::Rows()))
        if (row->scheduleColumn())
            columns.append(*row->scheduleColumn());
    return columns;
}

// Derives a location's box from its columns, so it is never stored: 3 of 3 selected is checked, 2
// of 3 partially checked, 0 of 3 unchecked. A location without columns is unchecked too.
Qt::CheckState AppointmentHoleSearchTableViewController::locationCheckState(qint32 locationID) const
{
    int all = 0;
    int selected = 0;
    // Columns without a rowID are left out, since they cannot be in the selected set and would
    // keep the location from ever being fully checked.
    for (const CorvanScheduleColumn &column : allScheduleColumnRows())
        if (column.locationID == locationID && column.rowID) {
            ++all;
            selected += m_selectedColumnIDs.contains(*column.rowID) ? 1 : 0;
        }
    if (all == 0 || selected == 0)
        return Qt::Unchecked;
    return selected == all ? Qt::Checked : Qt::PartiallyChecked;
}

void AppointmentHoleSearchTableViewController::setScheduleColumnSelected(qint32 columnID, bool selected)
{
    if (selected)
        m_selectedColumnIDs.insert(columnID);
    else
        m_selectedColumnIDs.remove(columnID);
    // m_selectedColumnIDs is what counts and the outline merely shows it. Rebuilding the outline
    // also updates the box of the location above the column.
    reloadColumnsOutline();
    updateQuery();
}

void AppointmentHoleSearchTableViewController::setLocationSelected(qint32 locationID, bool selected)
{
    for (const CorvanScheduleColumn &column : allScheduleColumnRows())
        if (column.locationID == locationID && column.rowID) {
            if (selected)
                m_selectedColumnIDs.insert(*column.rowID);
            else
                m_selectedColumnIDs.remove(*column.rowID);
        }
    // The outline and the search follow once, after the loop, instead of once for each column of
    // the location.
    reloadColumnsOutline();
    updateQuery();
}

void AppointmentHoleSearchTableViewController::reloadColumnsOutline()
{
    if (!m_columnsModel)
        return;
    // While this is set, columnsItemChanged ignores the model, so a rebuild is not taken for ticks
    // by the person.
    m_reloadingOutline = true;
    // Destroys the existing items. Nothing may hold a pointer to one across this call, which is
    // why columnsItemChanged puts its work off.
    m_columnsModel->clear();
    const QList<CorvanScheduleColumn> columns = allScheduleColumnRows();
    for (const CorvanLocation &location : allLocationRows()) {
        if (!location.rowID)
            continue;
        auto *item = new QStandardItem(KRDataToString::companyNameOrFullNameStringForCorvanContact(location));
        item->setCheckable(true);
        item->setData(1, HoleColumnsKindRole);
        item->setData(*location.rowID, HoleColumnsIDRole);
        item->setCheckState(locationCheckState(*location.rowID));
        // A column without a location is not offered.
        for (const CorvanScheduleColumn &column : columns) {
            // location.rowID is known to be set here, so an unset locationID compares unequal and
            // the column is skipped.
            if (column.locationID != location.rowID || !column.rowID)
                continue;
            auto *child = new QStandardItem(column.label.value_or(QString()));
            child->setCheckable(true);
            child->setData(2, HoleColumnsKindRole);
            child->setData(*column.rowID, HoleColumnsIDRole);
            child->setCheckState(m_selectedColumnIDs.contains(*column.rowID) ? Qt::Checked : Qt::Unchecked);
            item->appendRow(child);
        }
        m_columnsModel->appendRow(item);
    }
    if (m_columnsOutlineView) {
        // Expanded before measuring, because the size hint covers the rows laid out in the view,
        // and columns under a closed location would not count.
        m_columnsOutlineView->expandAll();
        // A practice's name is read whole beside its check box, within a
        // third of the list's least width.
        const QAbstractItemView *outline = m_columnsOutlineView;
        // Called through the base class, where sizeHintForColumn is public; QTreeView declares its
        // override protected.
        const int content = outline->sizeHintForColumn(0) + 2 * m_columnsOutlineView->frameWidth();
        // Kept between 260 and 360 pixels: a content width of 230 gives 260, 300 stays 300 and 500
        // gives 360.
        m_columnsOutlineView->setFixedWidth(std::clamp(content, 260, 360));
    }
    m_reloadingOutline = false;
}

void AppointmentHoleSearchTableViewController::columnsItemChanged(QStandardItem *item)
{
    if (m_reloadingOutline || !item)
        return;
    // The ID, state and kind are copied out now, because the item will be gone once the outline is
    // rebuilt.
    const qint32 id = item->data(HoleColumnsIDRole).toInt();
    // A mixed location ticked takes all its columns.
    const bool on = item->checkState() != Qt::Unchecked;
    // The change is applied once the model has finished signalling it.
    const int kind = item->data(HoleColumnsKindRole).toInt();
    // Queued because the setters clear the model, which would destroy this item while its own
    // change signal is still being delivered. With this object as context, the call is dropped if
    // the controller goes first.
    QMetaObject::invokeMethod(
        this,
        [this, kind, id, on] {
            if (kind == 1)
                setLocationSelected(id, on);
            else if (kind == 2)
                setScheduleColumnSelected(id, on);
        },
        Qt::QueuedConnection);
}

// --- Texts, filter and order
// -------------------------------------------------------------------------------------

void AppointmentHoleSearchTableViewController::fitColumns()
{
    KRTableView *table = tableView();
    // Query deliveries call this too, possibly before there is a table to fit.
    if (!table)
        return;
    // Each column but the location's is as wide as the widest text it can
    // hold, worked out from the language and the column list rather than
    // measured over every row of every delivery; the location takes the
    // rest, so that a practice's name is read whole.
    const QString language = currentLanguageCode();
    // A cell's width for a text as the list's cells are measured: the
    // style's margins around the text in the list's font.
    const auto widest = [table](const QStringList &texts) {
        // Filled in the way an item view describes a cell to its style, so that the style adds the
        // same margins here as it does when drawing.
        QStyleOptionViewItem cell;
        cell.initFrom(table);
        cell.font = table->font();
        cell.fontMetrics = QFontMetrics(cell.font);
        cell.features = QStyleOptionViewItem::HasDisplay;
        cell.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        cell.widget = table;
        int width = 0;
        for (const QString &text : texts) {
            cell.text = text;
            width = std::max(
                width,
                table->style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), table).width());
        }
        return width;
    };
    QStringList weekdays;
    for (int weekday = 1; weekday <= 7; ++weekday)
        weekdays << DateAdditions::corvanLocalizedDayOfTheWeek(weekday);
    // The widest day and month of the shown year and the next.
    QStringList dates;
    // Day 28 exists in every month and has two digits, so one date per month is enough: 24 texts
    // for the two years.
    for (int year : {m_currentDate.year(), m_currentDate.year() + 1})
        for (int month = 1; month <= 12; ++month)
            dates << KRDataToString::mediumStyleDateStringForDate(
                DateAdditions::corvanNoonOfDay(QDate(year, month, 28)), language);
    // Every hour of the day as a span's start and end, with the widest
    // minutes: whatever the clock's style, one of them is the widest.
    QStringList spans;
    const QDate day(2001, 1, 1);
    // The end hour wraps at midnight, so hour 23 gives 23:58 to 0:48; without the remainder it
    // would be hour 24, which QTime does not accept.
    for (int hour = 0; hour < 24; ++hour)
        spans << QStringLiteral("%1 - %2").arg(
            KRDataToString::shortStyleTimeStringForDate(QDateTime(day, QTime(hour, 58)), language),
            KRDataToString::shortStyleTimeStringForDate(QDateTime(day, QTime((hour + 1) % 24, 48)),
                                                        language));
    QStringList labels;
    // A column whose label has nothing to show is measured by the "nameNotSet" text instead.
    for (const CorvanScheduleColumn &column : allScheduleColumnRows())
        labels << (CorvanStringAdditions::corvanNomalizedStringFromString(column.label)
                       ? *column.label
                       : holeListText("nameNotSet"));
    QHeaderView *header = table->horizontalHeader();
    // The numbers are positions in the column list given to setColumns. Section 3, the location,
    // is missing because it is stretched below.
    const std::pair<int, int> fitted[] = {
        {0, widest(weekdays)}, {1, widest(dates)}, {2, widest(spans)}, {4, widest(labels)}};
    for (const auto &[section, width] : fitted) {
        header->setSectionResizeMode(section, QHeaderView::Fixed);
        // One pixel is added for the grid line, and the header's own title sets the least width: a
        // text of 80 with a grid needs 81, but a title needing 95 gives 95.
        header->resizeSection(
            section, std::max(width + (table->showGrid() ? 1 : 0), header->sectionSizeHint(section)));
    }
    // Otherwise the last section would grow as well and share the free width meant for the
    // location.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
}

void AppointmentHoleSearchTableViewController::showParameters()
{
    // The setters may run before loadView. The button stands for all the parameter widgets, since
    // they are created together.
    if (!m_dateButton)
        return;
    m_dateButton->setText(KRDataToString::mediumStyleDateStringForDate(
        DateAdditions::corvanNoonOfDay(m_currentDate), currentLanguageCode()));
    m_dateRangeLabel->setText(dateRangeString());
    if (m_durationField->value() != m_currentDuration) {
        // Here the field follows the parameter. With its signals blocked, the change does not come
        // back through valueChanged as a new setting and a new search.
        const QSignalBlocker blocker(m_durationField);
        m_durationField->setValue(m_currentDuration);
    }
    m_durationText->setText(durationString());
    // Beside the minutes field the hours and minutes add something only
    // from an hour on ("15 min" would read twice).
    m_durationText->setVisible(m_currentDuration >= 60);
    m_staffButton->setText(CorvanStringAdditions::menuTitleFromString(staffButtonTitle()));
    // An empty list says why: nobody to search for yet, or no free time.
    if (LocalizedStrings *strings = sharedLocalizedStrings())
        tableView()->setPlaceholderText(m_currentStaff ? strings->noItemsLabel()
                                                       : strings->noStaffSelectedLabel());
}

void AppointmentHoleSearchTableViewController::loadSortButton()
{
    if (!m_sortButton)
        return;
    // The date entry sorts by spanMoment and not by the displayed text, whose alphabetical order
    // is not the order in time: "10 Jan" would come before "2 Jan". The titles are copies, so a
    // language change fills the menu again.
    SortButtonBinding::fill(
        this, m_sortButton,
        {{holeListText("dateLabel"), QStringLiteral("spanMoment")},
         {holeListText("locationLabel"), QStringLiteral("unaccentedLocationNameString"),
          KRSortDescriptor::Comparison::LocalizedStandard},
         {holeListText("columnsLabel"), QStringLiteral("unaccentedScheduleColumnLabelString"),
          KRSortDescriptor::Comparison::LocalizedStandard}});
}

QList<Predicate> AppointmentHoleSearchTableViewController::predicateTemplates() const
{
    // Built at the first call and then shared. It holds key paths and no localized text, so a
    // language change does not affect it.
    static const QList<Predicate> templates = [] {
        QList<Predicate> list;
        // These are the same five texts that the columns display, so the filter matches what can
        // be read in a row, whatever the case of the letters.
        for (const char *keyPath : {"self.weekdayString", "self.dateString", "self.timespanString",
                                    "self.locationNameString", "self.scheduleColumnLabelString"})
            list << Predicate::comparison(
                Predicate::Expression::keyPath(QString::fromLatin1(keyPath)), Predicate::Like,
                Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive);
        return list;
    }();
    return templates;
}

void AppointmentHoleSearchTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf<Row>::setCurrentLanguageCode(languageCode);
    // Before loadView there is nothing to relabel.
    if (!m_dateButton)
        return;
    setColumns(
        {{QStringLiteral("weekday"), holeListText("weekdayHeaderTitle"), QStringLiteral("weekdayString")},
         {QStringLiteral("date"), holeListText("dateLabel"), QStringLiteral("dateString")},
         {QStringLiteral("timespan"), holeListText("timeLabel"), QStringLiteral("timespanString")},
         {QStringLiteral("location"), holeListText("locationLabel"), QStringLiteral("locationNameString")},
         {QStringLiteral("column"), holeListText("columnsLabel"),
          QStringLiteral("scheduleColumnLabelString")}});
    // Follows setColumns because the new titles, weekday names and date formats all take part in
    // the widths.
    fitColumns();
    m_durationField->setSuffix(QLatin1Char(' ') + holeListText("abbreviatedMinuteSuffix"));
    loadSortButton();
    // Location names are turned into text when the outline is built, so it is rebuilt; the ticks
    // survive because they come from m_selectedColumnIDs.
    reloadColumnsOutline();
    showParameters();
}
