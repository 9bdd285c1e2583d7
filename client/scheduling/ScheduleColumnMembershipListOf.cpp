/*
 * Shows schedule columns with a check box for use by one owner, a weekday schedule or a date, and
 * a well for the location's colour. updateQuery combines the owner, the current staff member and
 * the preferred order into sorting and a live query; it runs on refresh, on reset and whenever the
 * preferences change. A click on a check box goes through setRowInUse to the stored set, and the
 * query brings the result back to the rows. Subclasses supply owner() and queryFor().
 */
#include "scheduling/ScheduleColumnMembershipListOf.h"

#include "access/CorvanQueries.h"
#include "scheduling/ColorColumnDataSource.h"
#include "scheduling/ColorWells.h"
#include "scheduling/DateColumnMembership.h"
#include "scheduling/SchedulingPreferences.h"
#include "scheduling/WeekdayColumnMembership.h"
#include "text/LocalizedStrings.h"
#include "uilists/CheckBoxColumnOf.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"
#include "uilists/Predicate.h"

#include <QHeaderView>

namespace {

// The column of the location's colour well.
constexpr int LocationColorColumn = 2;

} // namespace

template<class Member> void ScheduleColumnMembershipListOf<Member>::loadView()
{
    KRTableViewControllerOf<Row>::loadView();
    KRTableView *table = this->tableView();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The third column has no key path: its colour comes from the function given to the data
    // source in createDataSource.
    this->setColumns({{QStringLiteral("label"), QString(), QStringLiteral("labelString")},
                      {QStringLiteral("location"), QString(), QStringLiteral("locationNameString")},
                      {QStringLiteral("color"), QString(), QString()}});
    // The columns' labels are short; the location's name takes the rest.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ColorWells::fitWellColumn(table->horizontalHeader(), LocationColorColumn);
    table->horizontalHeader()->hide();
    // Every column fits the list's width: the well keeps its size.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Clicking a well reads and writes the row's location colour through these two functions. The
    // casts rely on the list holding only objects of type Row.
    ColorWells::chooseOnClick(
        this, LocationColorColumn,
        [](const KRDataObject &row) { return static_cast<const Row &>(row).locationColor(); },
        [](KRDataObject &row, const std::optional<QColor> &color) {
            static_cast<Row &>(row).setLocationColor(color);
        });
    // Both the sort order and the staff member come from the preferences, so a change renews the
    // query. With this as context, the connection ends with the list.
    QObject::connect(&SchedulingPreferences::shared(), &SchedulingPreferences::preferencesChanged, this,
                     [this] { updateQuery(); });
}

// Puts the check box in column 0 and the well in column 2. Ticking calls setRowInUse instead of
// changing the row, so the box shows what the query delivers.
template<class Member> KRDataSourceArrayController *ScheduleColumnMembershipListOf<Member>::createDataSource()
{
    // The first column's check box: whether the column is in use.
    return new CheckBoxColumnOf<ColorColumnDataSource>(
        0, [](const KRDataObject &row) { return static_cast<const Row &>(row).isInUse(); },
        [this](KRDataObject &row, bool checked) { setRowInUse(static_cast<Row &>(row), checked); }, this,
        LocationColorColumn,
        [](const KRDataObject &row) { return static_cast<const Row &>(row).locationColor(); });
}

template<class Member> void ScheduleColumnMembershipListOf<Member>::refreshInterface()
{
    KRTableViewControllerOf<Row>::refreshInterface();
    updateQuery();
}

template<class Member> void ScheduleColumnMembershipListOf<Member>::resetPanel()
{
    KRTableViewControllerOf<Row>::resetPanel();
    updateQuery();
}

template<class Member> void ScheduleColumnMembershipListOf<Member>::loadSortButton()
{
    // The order comes from the user's preference alone.
}

template<class Member> QList<Predicate> ScheduleColumnMembershipListOf<Member>::predicateTemplates() const
{
    // Built at the first call and shared by all lists of the same Member type. The keys are those
    // of the two text columns.
    static const QList<Predicate> templates = [] {
        QList<Predicate> list;
        for (const char *key : {"labelString", "locationNameString"})
            list << Predicate::comparison(
                Predicate::Expression::keyPath(QString::fromLatin1(key)), Predicate::Like,
                Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive);
        return list;
    }();
    return templates;
}

template<class Member> void ScheduleColumnMembershipListOf<Member>::updateQuery()
{
    SchedulingPreferences &preferences = SchedulingPreferences::shared();
    const std::optional<CorvanStaff> staff = preferences.currentUserStaff();
    CorvanQueries *queries = this->queriesInstance();
    // Read once, so the check below and the query concern the same owner.
    const std::optional<ScheduleColumnMembership::Owner> shown = owner();
    // The user's own order puts columns without a place of his at the end.
    this->setSortDescriptors({{preferences.usesCustomScheduleColumnOrder() ? QStringLiteral("customOrderNum")
                                                                           : QStringLiteral("orderNum"),
                               true},
                              {QStringLiteral("rowID"), true}});
    // queryFor may rely on an owner being there. If anything is missing, the former query is
    // replaced by none.
    if (!queries || !shown || !staff || !staff->rowID) {
        this->setViewQuery(std::shared_ptr<QDQuery>());
        return;
    }
    this->setViewQuery(queryFor(*queries, *staff->rowID));
}

// Stores the change unless the row already agrees. With columns 1, 2 and 3 and an empty set,
// unticking 2 stores 1 and 3; ticking it again empties the set. The row is read again whether or
// not the write succeeded.
template<class Member> void ScheduleColumnMembershipListOf<Member>::setRowInUse(Row &row, bool inUse)
{
    CorvanQueries *queries = this->queriesInstance();
    const std::optional<ScheduleColumnMembership::Owner> shown = owner();
    const std::optional<qint64> columnID = row.rowID();
    if (queries && shown && columnID && inUse != row.isInUse())
        ScheduleColumnMembership::setColumnInUse(*queries, *shown, qint32(*columnID), inUse);
    // The check box reads the row again; the live query brings every row's
    // new state.
    row.setDataResult(row.dataResult());
}

// The template's bodies are in this file, so each Member type in use needs its own instantiation
// here to link.
template class ScheduleColumnMembershipListOf<WeekdayColumnMembership>;

template class ScheduleColumnMembershipListOf<DateColumnMembership>;
