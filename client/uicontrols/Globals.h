#pragma once

#include "records/CorvanLocation.h"
#include "records/CorvanScheduleColumnTemplate.h"
#include "records/CorvanScheduleTemplate.h"
#include "records/CorvanStaff.h"
#include "ui/MobileObject.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <mutex>
#include <optional>

class QDQuery;

// The small lists that many screens need at once, kept once for the whole
// program: every staff member, every location, the number of patients on
// the mailing list, the weekday schedule templates and the schedule-column
// templates. Each is a live query of the published data layer, rebuilt with
// every new data layer, so it follows the database on every workstation;
// between a new data layer and its first results the lists are empty (none)
// and every lookup answers none. Each derived list announces every change of
// its query's results.
//
// The queries are replaced and their results delivered on the main thread;
// the query properties may be read from any thread.
class Globals : public MobileObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant allStaffRows READ allStaffRowsValue NOTIFY allStaffRowsChanged)
    Q_PROPERTY(QVariant allLocationRows READ allLocationRowsValue NOTIFY allLocationRowsChanged)
    Q_PROPERTY(quint64 patientsOnMailingListCount READ patientsOnMailingListCount NOTIFY
                   patientsOnMailingListCountChanged)
    Q_PROPERTY(QVariant allScheduleTemplateRows READ allScheduleTemplateRowsValue NOTIFY
                   allScheduleTemplateRowsChanged)
    Q_PROPERTY(QVariant allScheduleColumnTemplateRows READ allScheduleColumnTemplateRowsValue NOTIFY
                   allScheduleColumnTemplateRowsChanged)

public:
    explicit Globals(QObject *parent = nullptr);
    ~Globals() override;

    // The one instance, set up on first use (main thread) and kept for the
    // life of the process.
    static Globals &sharedInstance();

    // The application delegate, from any thread: read on the main thread (a
    // caller elsewhere waits until the main thread has read it, so it must
    // not be called from a thread the main thread is waiting for). The
    // program installs it once; null until then.
    static QObject *appDelegate();
    static void setAppDelegate(QObject *delegate);

    // The live queries (see the class comment); null while no data layer is
    // published.
    std::shared_ptr<QDQuery> staffQuery() const;
    std::shared_ptr<QDQuery> locationQuery() const;
    std::shared_ptr<QDQuery> patientsOnMailingListCountQuery() const;
    std::shared_ptr<QDQuery> scheduleTemplateQuery() const;
    std::shared_ptr<QDQuery> scheduleColumnTemplateQuery() const;
    void setStaffQuery(std::shared_ptr<QDQuery> query);
    void setLocationQuery(std::shared_ptr<QDQuery> query);
    void setPatientsOnMailingListCountQuery(std::shared_ptr<QDQuery> query);
    void setScheduleTemplateQuery(std::shared_ptr<QDQuery> query);
    void setScheduleColumnTemplateQuery(std::shared_ptr<QDQuery> query);

    // The records of the current results, in result order; none while the
    // query has no results.
    std::optional<QList<CorvanStaff>> allStaffRows() const;
    std::optional<QList<CorvanLocation>> allLocationRows() const;
    // The count of the last row; 0 without one.
    quint64 patientsOnMailingListCount() const;
    std::optional<QList<CorvanScheduleTemplate>> allScheduleTemplateRows() const;
    std::optional<QList<CorvanScheduleColumnTemplate>> allScheduleColumnTemplateRows() const;

    // Lookups in the current results; the first match in result order.
    // None for a null argument and when nothing matches. User names
    // compare exactly, letter case included.
    // A null user name or an invalid date stands for none.
    std::optional<CorvanStaff> staffWithRowID(std::optional<qint64> rowID) const;
    std::optional<QString> labelForStaffWithRowID(std::optional<qint64> rowID) const;
    std::optional<QString> labelForStaffWithUsername(const QString &userName) const;
    std::optional<CorvanLocation> locationWithRowID(std::optional<qint64> rowID) const;
    // 1 is the calendar's first weekday, Sunday.
    std::optional<CorvanScheduleTemplate> scheduleTemplateForDayOfWeek(std::optional<qint64> dayOfWeek) const;
    std::optional<CorvanScheduleTemplate> scheduleTemplateForDate(const QDateTime &date) const;
    // The template's columns in list order (by schedule column); empty when
    // it has none, none for a null argument.
    std::optional<QList<CorvanScheduleColumnTemplate>>
    scheduleColumnTemplatesWithScheduleTemplateID(std::optional<qint64> scheduleTemplateID) const;

    // Builds and starts the five queries from the current data layer (none
    // without one).
    void initializeQueries();
    void resetActiveQueries() override;
    void abortActiveQueries() override;

signals:
    void allStaffRowsChanged();
    void allLocationRowsChanged();
    void patientsOnMailingListCountChanged();
    void allScheduleTemplateRowsChanged();
    void allScheduleColumnTemplateRowsChanged();

private:
    QVariant allStaffRowsValue() const;
    QVariant allLocationRowsValue() const;
    QVariant allScheduleTemplateRowsValue() const;
    QVariant allScheduleColumnTemplateRowsValue() const;
    void setQuery(std::shared_ptr<QDQuery> &slot, std::shared_ptr<QDQuery> query, void (Globals::*changed)());
    std::shared_ptr<QDQuery> query(const std::shared_ptr<QDQuery> &slot) const;

    mutable std::mutex m_mutex;
    std::shared_ptr<QDQuery> m_staffQuery;
    std::shared_ptr<QDQuery> m_locationQuery;
    std::shared_ptr<QDQuery> m_patientsOnMailingListCountQuery;
    std::shared_ptr<QDQuery> m_scheduleTemplateQuery;
    std::shared_ptr<QDQuery> m_scheduleColumnTemplateQuery;
};
