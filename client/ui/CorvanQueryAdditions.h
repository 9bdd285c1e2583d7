#pragma once

#include <QDate>
#include <QList>

#include <memory>
#include <optional>

class CorvanAppointment;
class CorvanLocationAddress;
class CorvanLocationPhone;
class CorvanQueries;
class CorvanSummarizedAppointmentRowResult;
class QDError;

// Synchronous fetches over one data layer. Each runs its named query at once
// on the calling thread: on the main session from the main thread, on a
// pooled session claimed for the call from any other thread. A failed query
// fills the error and gives none.
class CorvanQueryAdditions
{
public:
    explicit CorvanQueryAdditions(CorvanQueries &queries);

    using SummarizedAppointmentRows = QList<std::shared_ptr<CorvanSummarizedAppointmentRowResult>>;

    // The summaries of the appointments, by their row IDs (records without one
    // are passed over), in ascending appointment time; an empty list when no
    // record has a row ID.
    std::optional<SummarizedAppointmentRows>
    summarizedAppointmentRowResultsWithCorvanAppointments(const QList<CorvanAppointment> &appointments,
                                                          QDError *error = nullptr) const;
    // The summaries of a staff member's appointments on the dates, in
    // ascending time; none without a staff row ID or a date.
    std::optional<SummarizedAppointmentRows>
    summarizedAppointmentRowResultsWithDates(const QList<QDate> &dates, std::optional<qint32> staffID,
                                             QDError *error = nullptr) const;

    // The location's first address (or phone) of the type, in the order they
    // were entered; else, when asked, its first one of any type; none when
    // there is none. The error is set only when the query fails.
    std::optional<CorvanLocationAddress> locationAddressOfType(qint32 type, qint32 locationRowID,
                                                               bool defaultToFirstIfNoneFound,
                                                               QDError *error = nullptr) const;
    std::optional<CorvanLocationPhone> locationPhoneOfType(qint32 type, qint32 locationRowID,
                                                           bool defaultToFirstIfNoneFound,
                                                           QDError *error = nullptr) const;

private:
    CorvanQueries &m_queries;
};
