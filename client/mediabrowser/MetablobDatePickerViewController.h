#pragma once

#include "mediabrowser/MetablobDatePicker.h"
#include "ui/KRViewController.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QPointer>
#include <QSize>

class QMimeData;

// The view of the calendar that the media tab places below its source list.
class MetablobDatePickerViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit MetablobDatePickerViewController(QObject *parent = nullptr);
    ~MetablobDatePickerViewController() override;

    static QString viewNibIdentifier() { return QStringLiteral("MetablobDatePickerViewController"); }

    MetablobDatePicker *datePicker() const { return m_picker; }
    QDateTime dateValue() const;
    void setDateValue(const QDateTime &date);
    // The view's size as laid out, taken once when it is made: the tab's
    // calendar pane is this high when open, its left column at least this
    // wide.
    QSize initialSize() const { return m_initialSize; }
    void setInitialSize(const QSize &size) { m_initialSize = size; }

    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadView() override;

private:
    QPointer<MetablobDatePicker> m_picker;
    QSize m_initialSize;
};
