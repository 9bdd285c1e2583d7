#include "uicontrols/KRDatePicker.h"

#include "text/LocalizedStrings.h"
#include "uicontrols/PropertyLink.h"

#include <QCalendarWidget>

namespace {
const QString LanguageBinding = QStringLiteral("currentLanguageCode");
} // namespace

KRDatePicker::KRDatePicker(QWidget *parent)
    : QDateTimeEdit(parent)
{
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
    applyDisplayFormat();
}

void KRDatePicker::setDateOnly(bool dateOnly)
{
    m_dateOnly = dateOnly;
    applyDisplayFormat();
}

QString KRDatePicker::dateOnlyDisplayFormat(const QString &languageCode)
{
    QString format = localeForLanguageCode(languageCode).dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

void KRDatePicker::applyDisplayFormat()
{
    if (m_dateOnly)
        setDisplayFormat(dateOnlyDisplayFormat(m_currentLanguageCode));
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
    // The week starts where the person's locale starts it; a system with no
    // locale at all (C) has no such choice, and its Monday would differ from
    // the calendar's own weeks for no reason: the interface language's
    // first day then.
    const QLocale system = QLocale::system();
    calendar->setFirstDayOfWeek(system.language() == QLocale::C
                                    ? localeForLanguageCode(languageCode).firstDayOfWeek()
                                    : system.firstDayOfWeek());
}
