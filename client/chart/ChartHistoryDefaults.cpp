/*
 * Gathers from a chart's three live queries the values a new history entry starts with.
 * setPatientRowID replaces the queries, and their updates are passed on as resultsChanged; no rows
 * are cached, so the getters read and sort the current results on each call. Staff and location
 * come from the first event in creation order that carries the ID, diagnoses and products from one
 * shared template. Before an answer arrives the getters return empty lists or none, which isLoaded
 * tells apart from a chart without entries.
 */
#include "chart/ChartHistoryDefaults.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"
#include "results/CorvanDiagnosisHistoryListResult.h"
#include "results/CorvanPatientEventTableViewDataResult.h"
#include "results/CorvanProductHistoryListResult.h"
#include "uicontrols/Globals.h"

#include <QDateTime>

#include <algorithm>

ChartHistoryDefaults::ChartHistoryDefaults(QObject *parent)
    : QObject(parent)
{ }

ChartHistoryDefaults::~ChartHistoryDefaults() = default;

void ChartHistoryDefaults::setPatientRowID(CorvanQueries *queries, std::optional<qint32> patientRowID)
{
    // The previous chart's queries are let go first, so that without a data layer or a patient all
    // three stay null and the getters come back empty.
    m_patientEventQuery.reset();
    m_diagnosisHistoryQuery.reset();
    m_productHistoryQuery.reset();
    if (queries && patientRowID) {
        m_patientEventQuery = queries->typedPatientEventTableViewDataWithPersonID(*patientRowID).query();
        m_diagnosisHistoryQuery = queries->typedDiagnosisHistoryListWithPatientID(*patientRowID).query();
        m_productHistoryQuery = queries->typedProductHistoryListWithPatientID(*patientRowID).query();
        for (const std::shared_ptr<QDQuery> &query :
             {m_patientEventQuery, m_diagnosisHistoryQuery, m_productHistoryQuery}) {
            if (!query)
                continue;
            // The listener is attached before the start so that an early answer is not missed.
            query->addListener(this, [this] { emit resultsChanged(); });
            query->start();
        }
    }
    // Sent even when no query was started, since the values of the previous chart no longer hold.
    emit resultsChanged();
}

bool ChartHistoryDefaults::isLoaded() const
{
    // An answered query with an empty list counts as loaded; a missing query, as when no patient
    // is set, does not.
    for (const std::shared_ptr<QDQuery> &query :
         {m_patientEventQuery, m_diagnosisHistoryQuery, m_productHistoryQuery})
        if (!query || !query->results())
            return false;
    return true;
}

QList<CorvanPatientEvent> ChartHistoryDefaults::orderedPatientEventRows() const
{
    QList<CorvanPatientEvent> events;
    const std::optional<QDResultList> results =
        m_patientEventQuery ? m_patientEventQuery->results() : std::nullopt;
    if (!results)
        return events;
    for (const std::shared_ptr<QDResult> &result : *results)
        if (const auto *row = dynamic_cast<const CorvanPatientEventTableViewDataResult *>(result.get()))
            events.append(row->patientEvent);
    // Oldest first; an event without a creation time counts as the oldest.
    std::stable_sort(events.begin(), events.end(),
                     [](const CorvanPatientEvent &a, const CorvanPatientEvent &b) {
                         const auto key = [](const CorvanPatientEvent &e) {
                             return e.dateCreated ? e.dateCreated->toLocalDateTime() : QDateTime();
                         };
                         const QDateTime ka = key(a), kb = key(b);
                         // Undated events tie with each other, so the stable sort keeps their
                         // query order: 3 March, none, 5 January becomes none, 5 January, 3 March.
                         if (!ka.isValid() || !kb.isValid())
                             return !ka.isValid() && kb.isValid();
                         return ka < kb;
                     });
    return events;
}

std::optional<CorvanStaff> ChartHistoryDefaults::lastPatientEventStaff() const
{
    // The first event with a staff ID ends the search, whatever the lookup returns for it.
    for (const CorvanPatientEvent &event : orderedPatientEventRows())
        if (event.staffID)
            return Globals::sharedInstance().staffWithRowID(*event.staffID);
    return std::nullopt;
}

std::optional<CorvanLocation> ChartHistoryDefaults::lastPatientEventLocation() const
{
    for (const CorvanPatientEvent &event : orderedPatientEventRows())
        if (event.locationID)
            return Globals::sharedInstance().locationWithRowID(*event.locationID);
    return std::nullopt;
}

namespace {

// The member pointer names the field that holds the tag, so one body serves both queries; Result
// needs a metablob with an optional event date.
template<class Result, class Record>
QList<Record> recentTagsOfChart(const std::shared_ptr<QDQuery> &query, Record Result::*member)
{
    QList<Record> tags;
    const std::optional<QDResultList> results = query ? query->results() : std::nullopt;
    if (!results)
        return tags;
    // Newest first; rows whose media item has no event date come last.
    QList<const Result *> rows;
    for (const std::shared_ptr<QDResult> &result : *results)
        if (const auto *row = dynamic_cast<const Result *>(result.get()))
            rows.append(row);
    std::stable_sort(rows.begin(), rows.end(), [](const Result *a, const Result *b) {
        if (!a->metablob.eventDate || !b->metablob.eventDate)
            return a->metablob.eventDate.has_value() && !b->metablob.eventDate.has_value();
        // The operands are swapped to sort descending.
        return b->metablob.eventDate->toLocalDateTime() < a->metablob.eventDate->toLocalDateTime();
    });
    if (rows.isEmpty())
        return tags;
    // The tags of the newest day; when no row is dated, those of every row.
    // A null date when no row is dated.
    const QDate latest =
        rows.first()->metablob.eventDate ? rows.first()->metablob.eventDate->date() : QDate();
    for (const Result *row : std::as_const(rows)) {
        // With rows at 5 May 14:00, 5 May 09:00, 2 May and one undated, latest is 5 May and the
        // first two pass; with a null latest no row is skipped.
        if (latest.isValid() && (!row->metablob.eventDate || row->metablob.eventDate->date() != latest))
            continue;
        if ((row->*member).rowID)
            tags.append(row->*member);
    }
    return tags;
}

} // namespace

QList<CorvanDiagnosis> ChartHistoryDefaults::recentDiagnoses() const
{
    return recentTagsOfChart(m_diagnosisHistoryQuery, &CorvanDiagnosisHistoryListResult::diagnosis);
}

QList<CorvanProduct> ChartHistoryDefaults::recentProducts() const
{
    return recentTagsOfChart(m_productHistoryQuery, &CorvanProductHistoryListResult::product);
}
