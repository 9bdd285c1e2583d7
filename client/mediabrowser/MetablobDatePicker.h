#pragma once

#include <QCalendarWidget>
#include <QDateTime>
#include <QTime>

class QMimeData;

// A small calendar that re-dates what is dropped on it: media items dragged
// out of a media browser, or history events. Each dropped record takes the
// day chosen in the calendar (not the day under the pointer) and keeps its
// own time of day, all of one drop in one transaction or none; a day after
// today is refused with a word. While a drop hovers, the calendar is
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
