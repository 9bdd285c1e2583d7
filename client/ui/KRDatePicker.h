#pragma once

#include <QDateTimeEdit>
#include <QLocale>
#include <QString>

class QCalendarWidget;

// A date field that follows the interface language: month and weekday names
// come from the language's locale, while the week starts on the day the
// workstation's settings say. Its calendar drops down from the field.
class KRDatePicker : public QDateTimeEdit
{
    Q_OBJECT
    Q_PROPERTY(QString currentLanguageCode READ currentLanguageCode WRITE setCurrentLanguageCode)

public:
    // Follows the shared text catalogue's language from the start.
    explicit KRDatePicker(QWidget *parent = nullptr);
    ~KRDatePicker() override;

    const QString &currentLanguageCode() const { return m_currentLanguageCode; }
    void setCurrentLanguageCode(const QString &languageCode);

    // The locale of a language code; the workstation's for an empty code.
    static QLocale localeForLanguageCode(const QString &languageCode);
    // Shows a calendar in the language's locale, the week starting as the
    // workstation's settings say.
    static void applyLanguageToCalendar(QCalendarWidget *calendar, const QString &languageCode);

private:
    QString m_currentLanguageCode;
};
