#pragma once

#include "results/CorvanAppointmentRecallListTableViewDataResult.h"
#include "uilists/KRDataObject.h"

#include <QColor>
#include <QDate>
#include <QString>

#include <optional>

// One recall in the calendar's recall list, with the patient's latest
// appointment (trash, cancelled and rescheduled ones aside), the patient and
// the recall's staff member, all from the list's one query.
//
// A recall is answered when the patient's latest appointment falls on the
// recall date or later, and expired when it is not answered and its date
// lies before today. Dates are compared as calendar days, so the time of day
// of the appointment never matters.
class AppointmentRecallListTableViewController_DataObject
    : public KRDataObjectOf<AppointmentRecallListTableViewController_DataObject,
                            CorvanAppointmentRecallListTableViewDataResult>
{
public:
    enum class RecallStatus { None, Answered, Expired };

    static std::optional<qint64> rowIDForResult(const CorvanAppointmentRecallListTableViewDataResult &result)
    {
        return result.appointmentRecall.rowID;
    }

    const CorvanAppointmentRecallListTableViewDataResult *appointmentRecallListTableViewDataResult() const
    {
        return result();
    }
    std::optional<CorvanAppointmentRecall> appointmentRecall() const;
    // None when the patient has no appointment that counts.
    std::optional<CorvanAppointment> lastAppointment() const;
    // None when the recall names no patient or staff member (or the row is gone).
    std::optional<CorvanPerson> person() const;
    std::optional<CorvanStaff> staff() const;

    std::optional<QDate> recallDate() const;
    // "Recall: <medium date>"; none without a date.
    std::optional<QString> recallDateString() const;
    // The last appointment's medium date, "None Found" without one.
    QString lastAppointmentDateString() const;
    // "Last, First" or the company name; "name not set" when that is empty;
    // none without a person.
    std::optional<QString> patientNameString() const;
    // The staff member's label; "name not set" when empty; none without one.
    std::optional<QString> staffLabelString() const;
    std::optional<QString> unaccentedPatientNameString() const;
    std::optional<QString> unaccentedStaffLabelString() const;

    bool hasFutureAppointment() const;
    // today: the day that counts as today (the workstation's by default).
    bool isExpired(const QDate &today = QDate::currentDate()) const;
    // The expired colour when expired; none otherwise.
    std::optional<QColor> recallDateStringColor() const;
    RecallStatus recallStatus() const;

    QVariant valueForKey(const QString &key) const override;
    // Record number, patient, recall date, last appointment, staff.
    std::optional<QStringList> csvFriendlyStringData() const override;

private:
    QString text(const char *key) const;
    QString languageCode() const;
};
