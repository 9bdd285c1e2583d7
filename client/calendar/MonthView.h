#pragma once

#include "calendar/MonthRenderer.h"

#include <QDate>
#include <QPointF>
#include <QWidget>

#include <optional>

// The month on screen: a MonthRenderer drawn into the widget with the
// screen's style. It keeps one selected date, which a press or a drag over
// the cells moves (each change heard through selectedDateChanged), and on
// release tells single and double clicks apart by counting the presses that
// came within the double-click interval: one sends clicked, two
// doubleClicked, more send nothing. clickedDate holds the day under the
// release while either signal is sent. No keyboard input.
class MonthView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QDate currentDate READ currentDateValue WRITE setCurrentDateValue)
    Q_PROPERTY(
        QDate selectedDate READ selectedDateValue WRITE setSelectedDateValue NOTIFY selectedDateChanged)

public:
    explicit MonthView(QWidget *parent = nullptr);
    ~MonthView() override;

    const MonthRenderer &renderer() const { return m_renderer; }
    const MonthRenderer::Style &monthStyle() const { return m_style; }
    void setMonthStyle(const MonthRenderer::Style &style);
    // The layout of the current size; made again on every size or header
    // change.
    const MonthRenderer::Layout &monthLayout() const { return m_layout; }

    const std::optional<QDate> &currentDate() const { return m_renderer.currentDate(); }
    void setCurrentDate(const std::optional<QDate> &date);
    QDate currentDateValue() const { return currentDate().value_or(QDate()); }
    void setCurrentDateValue(const QDate &date) { setCurrentDate(optionalDate(date)); }
    const std::optional<QDate> &selectedDate() const { return m_renderer.selectedDate(); }
    void setSelectedDate(const std::optional<QDate> &date);
    QDate selectedDateValue() const { return selectedDate().value_or(QDate()); }
    void setSelectedDateValue(const QDate &date) { setSelectedDate(optionalDate(date)); }
    const QList<QDate> &displayedDates() const { return m_renderer.displayedDates(); }
    // The background style; 0 reads back as the system style (4).
    quint64 backgroundStyle() const { return m_style.backgroundStyle; }
    void setBackgroundStyle(quint64 style);
    void setShowsMonth(bool shows);
    void setShowsWeekdays(bool shows);
    void setShowsGrid(bool shows);

    // The model, each change redrawn.
    void addEvent(const MonthObject &event);
    void setNotes(const std::optional<QString> &notes, const QDate &date);
    std::optional<QString> notesForDate(const QDate &date) const { return m_renderer.notesForDate(date); }
    void clear();
    void clearEvents();
    void clearDateNotes();

    std::optional<QDate> dateAtPoint(const QPointF &point) const;
    // The day under the release while clicked or doubleClicked is sent.
    const std::optional<QDate> &clickedDate() const { return m_clickedDate; }

signals:
    void selectedDateChanged();
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static std::optional<QDate> optionalDate(const QDate &date)
    {
        return date.isValid() ? std::optional(date) : std::nullopt;
    }
    void layOut();
    void followPointer(const QPointF &point);
    void countPress(QMouseEvent *event, bool doubleClick);

    MonthRenderer m_renderer;
    MonthRenderer::Style m_style;
    MonthRenderer::Layout m_layout;
    std::optional<QDate> m_clickedDate;
    int m_clickCount = 0;
    quint64 m_lastPressTime = 0;
    QPointF m_lastPressPosition;
};
