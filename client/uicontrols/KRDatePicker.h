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

    // A date without a time of day (a birthday, a day searched for): the
    // field shows and takes the language's short date with the whole year.
    bool isDateOnly() const { return m_dateOnly; }
    void setDateOnly(bool dateOnly);
    // The language's short date format with the whole year (a short
    // format's two digits make 1970 and 2070 alike).
    static QString dateOnlyDisplayFormat(const QString &languageCode);

    // The locale of a language code; the workstation's for an empty code.
    static QLocale localeForLanguageCode(const QString &languageCode);
    // Shows a calendar in the language's locale, the week starting as the
    // workstation's settings say.
    static void applyLanguageToCalendar(QCalendarWidget *calendar, const QString &languageCode);

private:
    void applyDisplayFormat();

    QString m_currentLanguageCode;
    bool m_dateOnly = false;
};
