#pragma once

#include "ui/KRPopoverController.h"

#include <QDateTime>
#include <QPointer>

class DatePickerViewController;

// The shared date popover: opens on a date (dateValue) and, once accepted,
// offers the date chosen (selectedDate, null for "No Date"). It can offer
// the time of day, "No Date" and Cancel; its height always fits the rows on
// show. Each showing starts with "No Date" cleared, and the picker keeps the
// date last edited until dateValue is set again.
class DatePopoverController : public KRPopoverController
{
    Q_OBJECT
    Q_PROPERTY(QDateTime dateValue READ dateValue WRITE setDateValue NOTIFY dateValueChanged)

public:
    // Now, with "No Date" and Cancel offered and the time not, showing a
    // picker of its own.
    explicit DatePopoverController(QObject *parent = nullptr);
    ~DatePopoverController() override;

    const QDateTime &dateValue() const { return m_dateValue; }
    void setDateValue(const QDateTime &date);
    bool canSelectNilValue() const { return m_canSelectNilValue; }
    void setCanSelectNilValue(bool can);
    bool canSelectTimeValue() const { return m_canSelectTimeValue; }
    void setCanSelectTimeValue(bool can);
    bool canCancelValue() const { return m_canCancelValue; }
    void setCanCancelValue(bool can);

    // Installs the content through the base; a date picker follows the
    // popover's date and options.
    void setPopoverViewController(MobileViewController *controller);
    // The content when it is a date picker, else null.
    DatePickerViewController *datePickerViewController() const;
    // The picker's choice; null without a picker.
    QDateTime selectedDate() const;

    // Lift the fitted height of the content, and fit it to the rows on show.
    void stopHeightConstraint();
    void startHeightConstraint();

    // Shows the popover centred on the view with "No Date" cleared; the
    // completion hears 1 for accept (also a click outside) and 0 for cancel.
    void popInAttachedToCenterOfView(QWidget *view, CompletionBlock completion = {});

    // The popover a screen keeps in slot for a date that must be given,
    // made on first use as a child of parent: Cancel offered, "No Date" not,
    // the time of day as asked.
    static DatePopoverController *requiredDate(QPointer<DatePopoverController> &slot, QObject *parent,
                                               bool withTime);

signals:
    void dateValueChanged();

private:
    void setOption(bool &option, bool value, void (DatePickerViewController::*pass)(bool));

    QDateTime m_dateValue;
    bool m_canSelectNilValue = true;
    bool m_canSelectTimeValue = false;
    bool m_canCancelValue = true;
    bool m_heightFitted = false;
};
