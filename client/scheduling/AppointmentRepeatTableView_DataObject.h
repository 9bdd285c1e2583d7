#pragma once

#include "results/CorvanAppointmentRepeatTableInfoResult.h"
#include "uilists/KRDataObject.h"

#include <QImage>

#include <optional>

class AppointmentRepeatTableView_DataObject;

// Told when the person ticks or unticks a candidate date.
class AppointmentRepeatTableView_DataObjectDelegate
{
public:
    virtual void dataObjectDidUpdate(AppointmentRepeatTableView_DataObject *row) = 0;

protected:
    ~AppointmentRepeatTableView_DataObjectDelegate() = default;
};

// One candidate date of the calendar's repeat list, on which a copy of an
// appointment may be made: whether the office is closed that date (by its
// stored schedule, else its weekday's), whether the chosen schedule column
// already holds an appointment overlapping the copy's time then, and the
// check box that says whether the copy is to be made (ticked when the row
// is made). A row without a result counts as closed and occupied, so that
// the list never offers a date it knows nothing of.
class AppointmentRepeatTableView_DataObject
    : public KRDataObjectOf<AppointmentRepeatTableView_DataObject, CorvanAppointmentRepeatTableInfoResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanAppointmentRepeatTableInfoResult &result)
    {
        return result.rowID;
    }

    std::optional<QDate> date() const;
    // The date in the full date style of the current language.
    QString dateInfoString() const;
    bool dayClosed() const;
    bool containsAppointment() const;
    // The closed mark, in the control text colour on a closed date and the
    // disabled one otherwise; the day mark, in the label colour on an
    // occupied date and the secondary one otherwise.
    QImage dayClosedImage() const;
    QImage containsAppointmentImage() const;

    bool checkboxSelected() const { return m_checkboxSelected; }
    // Stores the flag and tells the delegate.
    void setCheckboxSelected(bool selected);

    // Not owned; whoever sets it clears it before going away.
    AppointmentRepeatTableView_DataObjectDelegate *delegate() const { return m_delegate; }
    void setDelegate(AppointmentRepeatTableView_DataObjectDelegate *delegate) { m_delegate = delegate; }

    // dateInfoString, dayClosed, containsAppointment and checkboxSelected;
    // other keys as the base reads them.
    QVariant valueForKey(const QString &key) const override;
    // Record number, date.
    std::optional<QStringList> csvFriendlyStringData() const override;

private:
    bool m_checkboxSelected = true;
    AppointmentRepeatTableView_DataObjectDelegate *m_delegate = nullptr;
};
