/*
 * Holds five shared database queries and derives lists, a count and lookups from whatever results
 * they have at the moment of the call. Nothing derived is cached: every read copies the records
 * out of the query's current results again. Setting a query swaps it under the mutex, moves the
 * change signal from the old query to the new one and then announces the change. A reset builds
 * all five anew from the current data layer, installing each before it is started.
 */
#include "uicontrols/Globals.h"

#include "access/CorvanLocationResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanScheduleColumnTemplateResult.h"
#include "access/CorvanScheduleTemplateResult.h"
#include "access/CorvanStaffResult.h"
#include "database/QDQuery.h"
#include "results/CorvanPatientsOnMailingListCountResult.h"
#include "uistrings/DateAdditions.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace {

// The QPointer turns null by itself when the delegate is destroyed, so a reader gets null and not
// a dangling pointer.
QPointer<QObject> &appDelegateSlot()
{
    static QPointer<QObject> delegate;
    return delegate;
}

// The records that the rows of a query's current results hold, in order;
// none while the query has no results.
template<class Result, class Record>
std::optional<QList<Record>> recordsOf(const std::shared_ptr<QDQuery> &query,
                                       const std::optional<Record> &(Result::*record)() const)
{
    if (!query)
        return std::nullopt;
    const std::optional<QDResultList> results = query->results();
    if (!results)
        return std::nullopt;
    QList<Record> records;
    records.reserve(results->size());
    for (const std::shared_ptr<QDResult> &row : *results) {
        // A row of another result type is left out, while a row of the right type without a record
        // adds a default-constructed one. Three rows, one of them foreign and one without a
        // record, thus give two records, the latter with default values.
        if (const auto *result = dynamic_cast<const Result *>(row.get()); result != nullptr)
            records.append((result->*record)().value_or(Record()));
    }
    return records;
}

// The first record whose field equals the value.
template<class Record, class Field, class Value>
std::optional<Record> firstWith(const std::optional<QList<Record>> &records, Field Record::*field,
                                const Value &value)
{
    if (!records)
        return std::nullopt;
    for (const Record &record : *records) {
        // A record whose field is empty never matches, whatever the value.
        if (record.*field && *(record.*field) == value)
            return record;
    }
    return std::nullopt;
}

} // namespace

Globals::Globals(QObject *parent)
    : MobileObject(parent)
{ }

Globals::~Globals() = default;

Globals &Globals::sharedInstance()
{
    static Globals *shared = create<Globals>();
    return *shared;
}

QObject *Globals::appDelegate()
{
    QCoreApplication *application = QCoreApplication::instance();
    // The main thread has to read directly, because a blocking queued call to its own thread would
    // wait for itself forever. Without an application there is no main thread to ask, so the slot
    // is read in place.
    if (application == nullptr || QThread::currentThread() == application->thread())
        return appDelegateSlot().data();
    QObject *delegate = nullptr;
    // Capturing the local by reference works because the call returns only after the lambda has
    // run. If the call cannot be made, the result stays null.
    QMetaObject::invokeMethod(
        application, [&delegate] { delegate = appDelegateSlot().data(); }, Qt::BlockingQueuedConnection);
    return delegate;
}

void Globals::setAppDelegate(QObject *delegate)
{
    appDelegateSlot() = delegate;
}

// The queries.

std::shared_ptr<QDQuery> Globals::query(const std::shared_ptr<QDQuery> &slot) const
{
    // The caller gets its own shared pointer, copied under the lock, so the query it holds stays
    // alive even if the slot is replaced right afterwards.
    std::lock_guard lock(m_mutex);
    return slot;
}

void Globals::setQuery(std::shared_ptr<QDQuery> &slot, std::shared_ptr<QDQuery> query,
                       void (Globals::*changed)())
{
    // Takes over the slot's reference to the old query, so that the query still exists for the
    // disconnect below and is never destroyed while the mutex is held.
    std::shared_ptr<QDQuery> previous;
    {
        // The lock covers the swap alone. It must be released before the signal is emitted, since
        // receivers connected directly may read the lists, which locks the same non-recursive
        // mutex again.
        std::lock_guard lock(m_mutex);
        previous = std::exchange(slot, query);
    }
    // Setting the same query again, or null over null, announces nothing. Going on would also be
    // needless work on a connection that already exists.
    if (previous == query)
        return;
    // The null method removes every connection from the old query's resultsChanged to this object,
    // so late results of a replaced query no longer announce a change.
    if (previous)
        disconnect(previous.get(), &QDQuery::resultsChanged, this, nullptr);
    // Connects signal to signal: each delivery of the query is passed on as the derived list's own
    // change signal.
    if (query)
        connect(query.get(), &QDQuery::resultsChanged, this, changed);
    // The list now reads from the new query (nothing until it delivers).
    emit(this->*changed)();
}

std::shared_ptr<QDQuery> Globals::staffQuery() const
{
    return query(m_staffQuery);
}

std::shared_ptr<QDQuery> Globals::locationQuery() const
{
    return query(m_locationQuery);
}

std::shared_ptr<QDQuery> Globals::patientsOnMailingListCountQuery() const
{
    return query(m_patientsOnMailingListCountQuery);
}

std::shared_ptr<QDQuery> Globals::scheduleTemplateQuery() const
{
    return query(m_scheduleTemplateQuery);
}

std::shared_ptr<QDQuery> Globals::scheduleColumnTemplateQuery() const
{
    return query(m_scheduleColumnTemplateQuery);
}

void Globals::setStaffQuery(std::shared_ptr<QDQuery> query)
{
    setQuery(m_staffQuery, std::move(query), &Globals::allStaffRowsChanged);
}

void Globals::setLocationQuery(std::shared_ptr<QDQuery> query)
{
    setQuery(m_locationQuery, std::move(query), &Globals::allLocationRowsChanged);
}

void Globals::setPatientsOnMailingListCountQuery(std::shared_ptr<QDQuery> query)
{
    setQuery(m_patientsOnMailingListCountQuery, std::move(query),
             &Globals::patientsOnMailingListCountChanged);
}

void Globals::setScheduleTemplateQuery(std::shared_ptr<QDQuery> query)
{
    setQuery(m_scheduleTemplateQuery, std::move(query), &Globals::allScheduleTemplateRowsChanged);
}

void Globals::setScheduleColumnTemplateQuery(std::shared_ptr<QDQuery> query)
{
    setQuery(m_scheduleColumnTemplateQuery, std::move(query), &Globals::allScheduleColumnTemplateRowsChanged);
}

void Globals::initializeQueries()
{
    // Without a data layer each install below gets null, which drops the old query; the lists then
    // answer none and the count 0.
    CorvanQueries *queries = queriesInstance();
    // The setter runs before the start so that the change signal is already connected when the
    // first results arrive.
    const auto install = [this](void (Globals::*set)(std::shared_ptr<QDQuery>),
                                std::shared_ptr<QDQuery> query) {
        (this->*set)(query);
        // Listening keeps the query live; observers hear of its results
        // through the derived lists.
        if (query) {
            query->registerForTableChanges();
            query->start();
        }
    };
    install(&Globals::setStaffQuery, queries ? queries->allStaffRows() : nullptr);
    install(&Globals::setLocationQuery, queries ? queries->allLocationRows() : nullptr);
    install(&Globals::setPatientsOnMailingListCountQuery,
            queries ? queries->patientsOnMailingListCount() : nullptr);
    install(&Globals::setScheduleTemplateQuery, queries ? queries->allScheduleTemplateRows() : nullptr);
    install(&Globals::setScheduleColumnTemplateQuery,
            queries ? queries->allScheduleColumnTemplateRows() : nullptr);
}

void Globals::resetActiveQueries()
{
    MobileObject::resetActiveQueries();
    initializeQueries();
}

void Globals::abortActiveQueries()
{
    // Aborting does not leave the object without queries: the reset that follows builds and starts
    // them again if there is a data layer.
    MobileObject::abortActiveQueries();
    resetActiveQueries();
}

// The derived lists.

std::optional<QList<CorvanStaff>> Globals::allStaffRows() const
{
    return recordsOf(staffQuery(), &CorvanStaffResult::staff);
}

std::optional<QList<CorvanLocation>> Globals::allLocationRows() const
{
    return recordsOf(locationQuery(), &CorvanLocationResult::location);
}

quint64 Globals::patientsOnMailingListCount() const
{
    const std::shared_ptr<QDQuery> query = patientsOnMailingListCountQuery();
    const std::optional<QDResultList> results = query ? query->results() : std::nullopt;
    // A count of 0 may therefore also mean that no results have arrived yet.
    if (!results || results->isEmpty())
        return 0;
    // A last row of another type, or one whose count is empty, gives 0 as well.
    const auto *row = dynamic_cast<const CorvanPatientsOnMailingListCountResult *>(results->last().get());
    return row == nullptr ? 0 : quint64(row->count.value_or(0));
}

std::optional<QList<CorvanScheduleTemplate>> Globals::allScheduleTemplateRows() const
{
    return recordsOf(scheduleTemplateQuery(), &CorvanScheduleTemplateResult::scheduleTemplate);
}

std::optional<QList<CorvanScheduleColumnTemplate>> Globals::allScheduleColumnTemplateRows() const
{
    return recordsOf(scheduleColumnTemplateQuery(),
                     &CorvanScheduleColumnTemplateResult::scheduleColumnTemplate);
}

// The property keeps two cases apart: an invalid variant means no results yet, while a query that
// delivered no rows gives a valid variant holding an empty list. The three other list properties
// below do the same.
QVariant Globals::allStaffRowsValue() const
{
    const auto rows = allStaffRows();
    return rows ? QVariant::fromValue(*rows) : QVariant();
}

QVariant Globals::allLocationRowsValue() const
{
    const auto rows = allLocationRows();
    return rows ? QVariant::fromValue(*rows) : QVariant();
}

QVariant Globals::allScheduleTemplateRowsValue() const
{
    const auto rows = allScheduleTemplateRows();
    return rows ? QVariant::fromValue(*rows) : QVariant();
}

QVariant Globals::allScheduleColumnTemplateRowsValue() const
{
    const auto rows = allScheduleColumnTemplateRows();
    return rows ? QVariant::fromValue(*rows) : QVariant();
}

// Lookups.

std::optional<CorvanStaff> Globals::staffWithRowID(std::optional<qint64> rowID) const
{
    if (!rowID)
        return std::nullopt;
    // Each lookup copies the whole list and then searches it from the front, so its cost grows
    // with the number of rows.
    return firstWith(allStaffRows(), &CorvanStaff::rowID, *rowID);
}

std::optional<QString> Globals::labelForStaffWithRowID(std::optional<qint64> rowID) const
{
    const std::optional<CorvanStaff> staff = staffWithRowID(rowID);
    // None stands both for no such staff member and for one whose label is empty in the record.
    return staff ? staff->label : std::nullopt;
}

std::optional<QString> Globals::labelForStaffWithUsername(const QString &userName) const
{
    // Qt treats a null string and an empty one as equal, so without this check a null name could
    // match a record whose user name is an empty string. An empty but non-null name is still
    // looked up.
    if (userName.isNull())
        return std::nullopt;
    const std::optional<CorvanStaff> staff = firstWith(allStaffRows(), &CorvanStaff::userName, userName);
    return staff ? staff->label : std::nullopt;
}

std::optional<CorvanLocation> Globals::locationWithRowID(std::optional<qint64> rowID) const
{
    if (!rowID)
        return std::nullopt;
    return firstWith(allLocationRows(), &CorvanLocation::rowID, *rowID);
}

std::optional<CorvanScheduleTemplate>
Globals::scheduleTemplateForDayOfWeek(std::optional<qint64> dayOfWeek) const
{
    if (!dayOfWeek)
        return std::nullopt;
    return firstWith(allScheduleTemplateRows(), &CorvanScheduleTemplate::dayOfWeek, *dayOfWeek);
}

std::optional<CorvanScheduleTemplate> Globals::scheduleTemplateForDate(const QDateTime &date) const
{
    if (!date.isValid())
        return std::nullopt;
    // The weekday number links a date to its template, so all dates on the same weekday share one:
    // any Sunday looks up 1.
    return scheduleTemplateForDayOfWeek(DateAdditions::corvanDayOfTheWeek(date));
}

std::optional<QList<CorvanScheduleColumnTemplate>>
Globals::scheduleColumnTemplatesWithScheduleTemplateID(std::optional<qint64> scheduleTemplateID) const
{
    if (!scheduleTemplateID)
        return std::nullopt;
    QList<CorvanScheduleColumnTemplate> columns;
    // value_or returns the list by value, and the loop keeps that list alive until it ends; a
    // reference into the temporary optional would not last. Before the first results the loop runs
    // over an empty list, so the answer is an empty list, as for a template without columns.
    for (const CorvanScheduleColumnTemplate &column :
         allScheduleColumnTemplateRows().value_or(QList<CorvanScheduleColumnTemplate>())) {
        // A column without a template ID belongs to no template and is skipped. The matches keep
        // the order of the query's results.
        if (column.scheduleTemplateID && *column.scheduleTemplateID == *scheduleTemplateID)
            columns.append(column);
    }
    return columns;
}
