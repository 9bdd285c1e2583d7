#pragma once

#include "ui/KRViewController.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QPointer>
#include <QSize>

class QMimeData;

// A small calendar that re-dates what is dropped on it: media items dragged
// out of a media browser, or history events. Each dropped record takes the
// day chosen in the calendar (not the day under the pointer), all of one
// drop in one transaction or none. While a drop hovers, the calendar is
// tinted.
class MetablobDatePicker : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit MetablobDatePicker(QWidget *parent = nullptr);
    ~MetablobDatePicker() override;

    bool highlighted() const { return m_highlighted; }
    QDateTime dateValue() const;

    // The drop itself: media items first; history events when the drag
    // carries no media item or those could not be re-dated.
    bool performDrop(const QMimeData *data);

    static bool carriesDatedRecords(const QMimeData *data);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setHighlighted(bool highlighted);

    QWidget *m_tint = nullptr;
    // The time of day of the date value: the moment the calendar was made.
    QTime m_timeOfDay;
    bool m_highlighted = false;
};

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
