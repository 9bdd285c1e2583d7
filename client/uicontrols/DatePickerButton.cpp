/*
 * Keeps one date, shows it as the button's title and runs the popover that edits it. Setters that
 * affect the title emit buttonInfoStringChanged, and a link from buttonInfoString to the button's
 * own text property carries the new wording. A click hands the date and the options to the
 * popover; its completion writes an accepted date to the linked date field, if there is one, and
 * then to the button.
 */
#include "uicontrols/DatePickerButton.h"

#include "text/LocalizedStrings.h"
#include "uicontrols/DatePopoverController.h"
#include "uicontrols/KRDatePicker.h"
#include "uicontrols/PropertyLink.h"
#include "uistrings/KRDataToString.h"

namespace {
const QString TitleBinding = QStringLiteral("title");
const QString DateValueBinding = QStringLiteral("dateValue");
} // namespace

DatePickerButton::DatePickerButton(QWidget *parent)
    : QPushButton(parent)
{
    setSharedLocalizedStrings(LocalizedStrings::sharedInstance());
    Bindings::unbind(this, TitleBinding);
    Bindings::bind(this, TitleBinding, this, "buttonInfoString", "text");
    m_didBindSelfToTitle = true;
    connect(this, &QPushButton::clicked, this, &DatePickerButton::showDatePickerPopover);
}

DatePickerButton::~DatePickerButton()
{
    if (m_didBindSelfToTitle)
        Bindings::unbind(this, TitleBinding);
}

void DatePickerButton::setDateValue(const QDateTime &date)
{
    // QDateTime compares moments, so 12:00 UTC and 14:00 at UTC+2 count as the same date and no
    // signal goes out. The test also ends the round trip when the linked field has already
    // delivered this value.
    if (date == m_dateValue)
        return;
    m_dateValue = date;
    emit dateValueChanged();
    emit buttonInfoStringChanged();
}

KRDatePicker *DatePickerButton::datePicker() const
{
    return m_datePicker.data();
}

void DatePickerButton::setDatePicker(KRDatePicker *picker)
{
    // The old link goes first, so that the button does not follow two fields at once. A null
    // picker just ends the link; m_dateValue is not cleared here.
    Bindings::unbind(this, DateValueBinding);
    m_datePicker = picker;
    if (picker != nullptr)
        Bindings::bind(this, DateValueBinding, picker, "dateTime", "dateValue");
}

void DatePickerButton::setCanSelectTimeValue(bool can)
{
    if (can == m_canSelectTimeValue)
        return;
    m_canSelectTimeValue = can;
    emit buttonInfoStringChanged();
}

void DatePickerButton::setImagePosition(ImagePosition position)
{
    if (position == m_imagePosition)
        return;
    m_imagePosition = position;
    emit buttonInfoStringChanged();
}

LocalizedStrings *DatePickerButton::sharedLocalizedStrings() const
{
    return static_cast<LocalizedStrings *>(m_sharedLocalizedStrings.data());
}

void DatePickerButton::setSharedLocalizedStrings(LocalizedStrings *strings)
{
    // Without this a replaced catalogue would go on announcing title changes. On the first call
    // the connection is still empty, and disconnecting it does nothing.
    disconnect(m_languageConnection);
    m_sharedLocalizedStrings = strings;
    if (strings != nullptr)
        m_languageConnection = connect(strings, &LocalizedStrings::currentLanguageCodeChanged, this,
                                       &DatePickerButton::buttonInfoStringChanged);
    emit buttonInfoStringChanged();
}

QString DatePickerButton::buttonInfoString() const
{
    if (m_imagePosition == ImageOnly)
        return QStringLiteral("");
    if (m_dateValue.isValid())
        return KRDataToString::stringForDate(
            m_dateValue, DateFormatter::Style::Medium,
            m_canSelectTimeValue ? DateFormatter::Style::Short : DateFormatter::Style::None, QString());
    const LocalizedStrings *strings = sharedLocalizedStrings();
    return strings == nullptr ? QString() : strings->selectDateTitle();
}

void DatePickerButton::showDatePickerPopover()
{
    QWidget *anchor = m_datePicker.isNull() ? static_cast<QWidget *>(this) : m_datePicker.data();
    if (m_popover == nullptr)
        m_popover = new DatePopoverController(this);
    m_popover->setDateValue(m_dateValue);
    m_popover->setCanSelectTimeValue(m_canSelectTimeValue);
    m_popover->setCanCancelValue(m_canCancelValue);
    m_popover->setCanSelectNilValue(m_canSelectNilValue);
    // A date field always holds a date.
    if (!m_datePicker.isNull())
        m_popover->setCanSelectNilValue(false);
    // The completion may run after the button is gone, hence the guarded pointer. The popover is a
    // child of the button, so m_popover can be used once this pointer proves not null.
    const QPointer<DatePickerButton> button(this);
    m_popover->popInAttachedToCenterOfView(anchor, [button](int returnCode) {
        if (button.isNull() || returnCode == 0)
            return;
        // Null after "No Date": setDateValue then stores the null date and the title falls back to
        // the catalogue's text.
        const QDateTime chosen = button->m_popover->selectedDate();
        if (!button->m_datePicker.isNull())
            button->m_datePicker->setDateTime(chosen);
        button->setDateValue(chosen);
    });
}
