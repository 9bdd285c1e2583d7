/*
 * Connects a popover to the date picker it shows: the popover's date reaches the picker through a
 * property link, its options through direct calls, and the choice is read back from the picker.
 * Content of another type is accepted too, and the picker-specific steps are then skipped. The
 * content's height is fixed to the visible rows, so a change of content or options first lifts
 * that limit and afterwards measures again.
 */
#include "uicontrols/DatePopoverController.h"

#include "uicontrols/DatePickerViewController.h"
#include "uicontrols/PropertyLink.h"

#include <QLayout>
#include <QWidget>

namespace {
const QString PickerDateValueBinding = QStringLiteral("dateValue");
} // namespace

DatePopoverController::DatePopoverController(QObject *parent)
    : KRPopoverController(parent)
    , m_dateValue(QDateTime::currentDateTime())
{
    auto *picker = create<DatePickerViewController>(this);
    // Installing the picker also hands it the popover's options. A new picker offers the time of
    // day while the popover does not, so this call hides that row.
    setPopoverViewController(picker);
}

DatePopoverController::~DatePopoverController() = default;

DatePickerViewController *DatePopoverController::datePickerViewController() const
{
    return qobject_cast<DatePickerViewController *>(popoverViewController());
}

QDateTime DatePopoverController::selectedDate() const
{
    const DatePickerViewController *picker = datePickerViewController();
    return picker == nullptr ? QDateTime() : picker->selectedDate();
}

void DatePopoverController::setDateValue(const QDateTime &date)
{
    // Told also for the same date: the picker shows it again, whatever was
    // edited since.
    m_dateValue = date;
    emit dateValueChanged();
}

void DatePopoverController::setPopoverViewController(MobileViewController *controller)
{
    if (DatePickerViewController *previous = datePickerViewController(); previous != nullptr)
        Bindings::unbind(previous, PickerDateValueBinding);
    // Must come before the base installs the new content: the height is lifted from whichever
    // picker is current, and later that would no longer be the old one.
    stopHeightConstraint();
    KRPopoverController::setPopoverViewController(controller);
    DatePickerViewController *picker = datePickerViewController();
    if (picker == nullptr)
        return;
    Bindings::bind(picker, PickerDateValueBinding, this, "dateValue", "dateValue");
    picker->setCanSelectNilValue(m_canSelectNilValue);
    picker->setCanSelectTimeValue(m_canSelectTimeValue);
    picker->setCanCancelValue(m_canCancelValue);
    startHeightConstraint();
}

void DatePopoverController::setOption(bool &option, bool value, void (DatePickerViewController::*pass)(bool))
{
    // The height is lifted before the picker shows or hides the row and fitted again after it.
    // Turning the time on, for example, makes the fitted height grow by the time row.
    stopHeightConstraint();
    option = value;
    if (DatePickerViewController *picker = datePickerViewController(); picker != nullptr)
        (picker->*pass)(value);
    startHeightConstraint();
}

void DatePopoverController::setCanSelectNilValue(bool can)
{
    setOption(m_canSelectNilValue, can, &DatePickerViewController::setCanSelectNilValue);
}

void DatePopoverController::setCanSelectTimeValue(bool can)
{
    setOption(m_canSelectTimeValue, can, &DatePickerViewController::setCanSelectTimeValue);
}

void DatePopoverController::setCanCancelValue(bool can)
{
    setOption(m_canCancelValue, can, &DatePickerViewController::setCanCancelValue);
}

void DatePopoverController::stopHeightConstraint()
{
    // The flag makes repeated calls harmless and leaves a height alone that was not fitted here.
    if (!m_heightFitted)
        return;
    m_heightFitted = false;
    if (const DatePickerViewController *picker = datePickerViewController(); picker != nullptr) {
        picker->view()->setMinimumHeight(0);
        picker->view()->setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void DatePopoverController::startHeightConstraint()
{
    stopHeightConstraint();
    const DatePickerViewController *picker = datePickerViewController();
    if (picker == nullptr || picker->view() == nullptr)
        return;
    // The base has fixed the width; the height follows the rows on show.
    QWidget *view = picker->view();
    // Brings the layout up to date at once, so that the size hint below already reflects rows just
    // shown or hidden.
    view->layout()->activate();
    const int height = view->sizeHint().height();
    view->setFixedHeight(height);
    setMinHeight(height);
    m_heightFitted = true;
}

void DatePopoverController::popInAttachedToCenterOfView(QWidget *view, CompletionBlock completion)
{
    // "No Date" leaves the state at 1, and picking a day does not reset it. Without this,
    // selectedDate would stay null at the next showing even after a day was chosen.
    if (DatePickerViewController *picker = datePickerViewController(); picker != nullptr)
        picker->setSelectNoDateState(0);
    KRPopoverController::popInAttachedToCenterOfView(view, std::move(completion));
}

DatePopoverController *DatePopoverController::requiredDate(QPointer<DatePopoverController> &slot,
                                                           QObject *parent, bool withTime)
{
    // The options are set at creation alone: while the popover in slot lives, a later call returns
    // it unchanged, whatever withTime says. Once it is destroyed, for instance with its parent,
    // slot reads null and a new one is made.
    if (!slot) {
        slot = new DatePopoverController(parent);
        slot->setCanCancelValue(true);
        slot->setCanSelectNilValue(false);
        slot->setCanSelectTimeValue(withTime);
    }
    return slot;
}
