#pragma once

#include "results/CorvanSummarizedAppointmentRowResult.h"
#include "uilists/KRDataObject.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// One row of the appointment lists: an appointment with its patient, the
// patient's phones, its staff member, location and schedule column, its time,
// duration, status and the confirmations sent, all read from the row of the
// list's own query.
//
// A date heading of the list of several dates is a row of this class too
// (isGroupRow): it shows its date and nothing else. It has no row ID, so it is
// never matched to a result, never selected and never written through.
class AppointmentListSummaryTableViewController_DataObject
    : public KRDataObjectOf<AppointmentListSummaryTableViewController_DataObject,
                            CorvanSummarizedAppointmentRowResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanSummarizedAppointmentRowResult &result);

    // A heading for the date, carrying the result of the date's first shown
    // appointment.
    static std::shared_ptr<AppointmentListSummaryTableViewController_DataObject>
    groupRow(const QDate &date, std::shared_ptr<const QDResult> firstOfDate);

    bool isGroupRow() const { return m_isGroupRow; }
    // The day a heading stands for; for an appointment its date.
    QDate groupDate() const;
    std::optional<qint64> rowID() const override;

    // The measured height of the row and the phone column's width it was
    // measured at (0 until measured).
    double bestHeight() const { return m_bestHeight; }
    void setBestHeight(double height) { m_bestHeight = height; }
    int measuredWidth() const { return m_measuredWidth; }
    void setMeasuredWidth(int width) { m_measuredWidth = width; }

    const CorvanSummarizedAppointmentRowResult *summarizedAppointmentRowResult() const { return result(); }
    const CorvanAppointment *appointment() const;
    // Null when the appointment has none.
    const CorvanPerson *patient() const;
    const CorvanStaff *staff() const;
    const CorvanScheduleColumn *scheduleColumn() const;
    const CorvanLocation *location() const;

    std::optional<QString> patientNameString() const;
    std::optional<QString> patientPhoneString() const;
    QString staffNameString() const;
    QString locationNameString() const;
    QString scheduleColumnLabelString() const;
    QString locationAndScheduleColumnString() const;
    std::optional<QString> appointmentTimestampString() const;
    std::optional<QString> appointmentDurationString() const;
    QString timestampAndDurationString() const;
    QString statusString() const;
    bool isTrash() const;
    bool patientHasEmailAddresses() const;
    bool patientHasSMSNumbers() const;
    bool appointmentHasSentEmails() const;
    QString appointmentEmailStatusImage() const;
    QString appointmentSMSStatusImage() const;

    // The patient's phones, one "label: number" line each, from the query's
    // list of "rowID:type:custom name:number" entries (entries separated by
    // CR LF, a custom name of "NULL" meaning none). A custom name may hold
    // colons: the number is what follows the last one. Entries without a
    // label or number are left out; none when nothing is left.
    static std::optional<QString> phoneLinesFromAggregate(const std::optional<QString> &aggregate,
                                                          const QString &languageCode);
    // Whether an entry of the list has type 3 or 4 (phones that take text
    // messages).
    static bool aggregateHasSMSNumbers(const std::optional<QString> &aggregate);

    std::optional<QStringList> csvFriendlyStringData() const override;
    QVariant valueForKey(const QString &key) const override;
    void setDataResult(std::shared_ptr<const QDResult> result) override;

private:
    QString languageCode() const;

    // The time as text, asked of every shown row on every paint: turning the
    // moment into local time and formatting it is most of a cell's text, so
    // it is kept until the result or the language changes.
    mutable std::optional<std::optional<QString>> m_timestampText;
    mutable QString m_timestampLanguage;
    // The phone lines likewise, asked on every paint and every measurement:
    // each number is parsed and formatted anew otherwise.
    mutable std::optional<std::optional<QString>> m_phoneText;
    mutable QString m_phoneLanguage;

    bool m_isGroupRow = false;
    QDate m_groupDate;
    double m_bestHeight = 0;
    int m_measuredWidth = -1;
};
