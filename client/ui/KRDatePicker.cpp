/*
 * Links the field's language to the shared text catalogue for its lifetime and applies each new
 * language to field and calendar.
 */
#include "ui/KRDatePicker.h"

#include "text/LocalizedStrings.h"
#include "ui/PropertyLink.h"

#include <QCalendarWidget>

namespace {
const QString LanguageBinding = QStringLiteral("currentLanguageCode");
} // namespace

KRDatePicker::KRDatePicker(QWidget *parent)
    : QDateTimeEdit(parent)
{
    // calendarWidget() returns null unless the popup calendar is on, so this comes before any
    // language is applied.
    setCalendarPopup(true);
    Bindings::bind(this, LanguageBinding, LocalizedStrings::sharedInstance(), "currentLanguageCode",
                   "currentLanguageCode");
}

KRDatePicker::~KRDatePicker()
{
    Bindings::unbind(this, LanguageBinding);
}

void KRDatePicker::setCurrentLanguageCode(const QString &languageCode)
{
    m_currentLanguageCode = languageCode;
    setLocale(localeForLanguageCode(languageCode));
    applyLanguageToCalendar(calendarWidget(), languageCode);
}

QLocale KRDatePicker::localeForLanguageCode(const QString &languageCode)
{
    return languageCode.isEmpty() ? QLocale::system() : QLocale(languageCode);
}

void KRDatePicker::applyLanguageToCalendar(QCalendarWidget *calendar, const QString &languageCode)
{
    if (calendar == nullptr)
        return;
    calendar->setLocale(localeForLanguageCode(languageCode));
    // Set after the locale, since a QCalendarWidget takes its first weekday from a new locale.
    calendar->setFirstDayOfWeek(QLocale::system().firstDayOfWeek());
}
