#pragma once

#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
#include "scheduling/HoursBox.h"
#include "scheduling/ScheduleTimePicking.h"
#include "ui/KRViewController.h"
#include "uistrings/DateAdditions.h"

#include <QCheckBox>
#include <QComboBox>

#include <optional>

// What the weekday schedules and the schedule of one date share: a stored
// row with an opening and a closing time and a closed flag, shown in the
// hours box and changed one column at a time. Each change is a guarded
// update of the one column it changes, so that a change another workstation
// made to another column of the row stays. R is the row's record, Key its
// member that names the row in the guarded update, Update the table's
// guarded update of CorvanQueries.
template<class R, auto Key, auto Update> class ScheduleHoursViewOf : public KRViewController
{
public:
    using Record = R;

    explicit ScheduleHoursViewOf(QObject *parent = nullptr)
        : KRViewController(parent)
    {
        setRespondsToDatabaseUpdates(true);
    }

    // Store a picked time (rounded to the half hour) or the closed flag at
    // once. An opening time at or after the closing time, or a closing time
    // at or before the opening time, is refused with an alert.
    void setOpenTime(int minutes)
    {
        const int open = ScheduleTimePicking::roundedToNearestHalfHour(minutes);
        if (m_record)
            update(&Record::openTime, std::optional<qint32>(open), open, m_record->closeTime);
    }
    void setCloseTime(int minutes)
    {
        const int close = ScheduleTimePicking::roundedToNearestHalfHour(minutes);
        if (m_record)
            update(&Record::closeTime, std::optional<qint32>(close), m_record->openTime, close);
    }
    void setIsClosedValue(bool closed)
    {
        if (m_record)
            update(&Record::isClosed, std::optional<bool>(closed), std::nullopt, std::nullopt);
    }

    QComboBox *openTimeBox() const { return m_hours.openTimeBox; }
    QComboBox *closeTimeBox() const { return m_hours.closeTimeBox; }
    QCheckBox *closedCheckBox() const { return m_hours.closedCheckBox; }
    QGroupBox *box() const { return m_hours.box; }

protected:
    // The hours box in the view, its pickers and check box wired to the
    // setters above.
    void loadHoursBox(QWidget *root)
    {
        m_hours = ScheduleTimePicking::HoursBox::make(root);
        QObject::connect(m_hours.openTimeBox, &QComboBox::activated, this,
                         [this](int index) { setOpenTime(m_hours.openTimeBox->itemData(index).toInt()); });
        QObject::connect(m_hours.closeTimeBox, &QComboBox::activated, this,
                         [this](int index) { setCloseTime(m_hours.closeTimeBox->itemData(index).toInt()); });
        QObject::connect(m_hours.closedCheckBox, &QCheckBox::clicked, this,
                         [this](bool closed) { setIsClosedValue(closed); });
    }
    // The row's values in the hours box under the title.
    void showHours(const QString &title) const
    {
        m_hours.show(m_record ? m_record->openTime : std::nullopt,
                     m_record ? m_record->closeTime : std::nullopt,
                     m_record && m_record->isClosed.value_or(false), m_record.has_value(), title);
    }
    // The weekday's name, ": Closed" after it for a closed row; empty
    // without a row.
    QString hoursTitle(qint32 dayOfWeek) const
    {
        if (!m_record)
            return QString();
        const QString name = DateAdditions::corvanLocalizedDayOfTheWeek(dayOfWeek);
        if (!m_record->isClosed.value_or(false))
            return name;
        return QStringLiteral("%1: %2").arg(name, ScheduleTimePicking::scheduleText("closedLabel"));
    }

    // A guarded update of one column, unless the times it leaves are
    // refused or the row already holds the value (re-picking the time shown
    // writes nothing); alerts on failure. The controls then show the stored
    // row again, and the live query brings the other workstation's values.
    template<class Value>
    void update(Value Record::*column, Value value, std::optional<qint32> openTime,
                std::optional<qint32> closeTime)
    {
        if (ScheduleTimePicking::refusesTimes(openTime, closeTime))
            return showRecord();
        CorvanQueries *queries = queriesInstance();
        const std::optional<Record> stored = ScheduleTimePicking::storeSingleColumn(
            *m_record, Key, column, value, [queries](const Record &before, const Record &after) {
                return queries ? (queries->*Update)(before, after, nullptr) : std::nullopt;
            });
        if (!stored) {
            ScheduleTimePicking::reportNotStored();
            return showRecord();
        }
        m_record = stored;
        noteOwnWrite();
        showRecord();
        recordDidChange();
    }

    // After a write of this view's: a delivery of its query from a run sent
    // until now may have been computed before the write, and must not put
    // back the values the write replaced.
    void noteOwnWrite()
    {
        if (CorvanQueries *queries = queriesInstance())
            m_lastWriteRunNumber = queries->lastRunNumber();
    }
    // The rows a delivery of the view's query brings; none after a failure.
    // A delivery from a run that may predate this view's last write is read
    // again at once on the main session, which holds that write: its rows
    // would undo the write here, and the next guarded update, checking a
    // value the row no longer holds, would be refused.
    template<class T>
    std::optional<typename QDTypedQuery<T>::Rows> currentRows(const QDTypedQuery<T> &query,
                                                              const typename QDTypedQuery<T>::Rows &delivered,
                                                              const QDError &error) const
    {
        if (!error.isNull() || query.isNull())
            return std::nullopt;
        if (query.query()->runNumber() > m_lastWriteRunNumber)
            return delivered;
        return query.execute();
    }

    // Shows the row in every control of the view.
    virtual void showRecord() = 0;
    // Tells the view's listeners that the row changed.
    virtual void recordDidChange() = 0;

    ScheduleTimePicking::HoursBox m_hours;
    // The stored row, as last delivered or written; none while there is none.
    std::optional<Record> m_record;
    // The engine's last run number when this view last wrote.
    quint64 m_lastWriteRunNumber = 0;
};
