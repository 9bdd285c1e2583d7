#pragma once

#include "records/CorvanStaff.h"
#include "results/CorvanReminderTableViewDataResult.h"
#include "uilists/KRDataObject.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One staff reminder of the reminder list, with the staff member it is for
// and the chart it concerns, all from the list's one query. Its texts follow
// the catalogue's current language; its measured note height is kept here so
// that the table only reads a number when it asks for a row's height.
class ReminderTableViewController_DataObject
    : public KRDataObjectOf<ReminderTableViewController_DataObject, CorvanReminderTableViewDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanReminderTableViewDataResult &result)
    {
        return result.reminder.rowID;
    }

    const CorvanReminderTableViewDataResult *reminderTableViewDataResult() const { return result(); }
    std::optional<CorvanReminder> reminder() const;
    // None when the reminder names no chart (or the row is gone).
    std::optional<CorvanPerson> person() const;
    std::optional<CorvanStaff> staff() const;

    // "Reminder: <row ID>"; none without a row ID.
    std::optional<QString> reminderNumberString() const;
    // Due before now (the given moment).
    bool isExpired(const QDateTime &now = QDateTime::currentDateTime()) const;
    std::optional<QDateTime> remindOn() const;
    // "Remind On: <medium date and time>" or "Remind On: Date Unknown".
    QString remindOnString() const;
    // Red while expired, none otherwise.
    std::optional<QColor> remindOnColor() const;
    QString privateReminderTitle() const;
    bool isPrivateReminder() const;
    // Only the staff member a reminder is for may change its personal flag.
    bool canTogglePrivate(const std::optional<qint64> &currentUserStaffRowID) const;
    std::optional<QString> staffLabelString() const;
    QString remindStaffString() const;
    QString goToPatientChartString() const;
    QString noteString() const;
    std::optional<QString> createdString() const;
    std::optional<QString> modifiedString() const;

    // A new result (the note edited here or on another workstation) may
    // change the note's height: the height stays shown until the row is
    // measured again, which the list does once the row is in view.
    void setDataResult(std::shared_ptr<const QDResult> result) override;

    // The note's measured height at the list's width; 0 until measured.
    double bestHeight() const { return m_bestHeight; }
    // The width the height was measured at (0 before, and again after a new
    // result).
    int measuredWidth() const { return m_measuredWidth; }
    void setBestHeight(double height, int width = 0)
    {
        m_bestHeight = height;
        m_measuredWidth = width;
    }

    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;

private:
    static QList<CorvanStaff> authors();

    double m_bestHeight = 0;
    int m_measuredWidth = 0;
};
