/*
 * Puts a MonthRenderer on screen and turns mouse input into a selected day and click signals.
 * Changes to the size, the header, the current date or the whole style go through layOut(), which
 * makes the cached layout again; changes to events, notes, selection or colours only ask for a
 * repaint. Painting and hit testing read the same cached layout, so a point maps to the cell drawn
 * there. A press is counted first and then moves the selection; the release sends the signal that
 * the count calls for.
 */
#include "calendar/MonthView.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

MonthView::MonthView(QWidget *parent)
    : QWidget(parent)
    , m_style(MonthRenderer::Style::system(palette()))
{
    // Style 2 until a controller chooses; the system colours follow the
    // palette for style 4.
    m_style.backgroundStyle = MonthRenderer::Style::WhiteFramed;
    // Tells Qt that painting covers the whole widget, so Qt skips erasing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(280, 220);
    // Gives painting and hit tests a layout before the first resize event arrives.
    layOut();
}

MonthView::~MonthView() = default;

// Replaces the whole style, background and show flags included: to change one setting, alter a
// copy of monthStyle() and hand it back.
void MonthView::setMonthStyle(const MonthRenderer::Style &style)
{
    m_style = style;
    layOut();
}

void MonthView::layOut()
{
    m_layout = m_renderer.layout(QRectF(rect()), m_style, this);
    update();
}

void MonthView::setCurrentDate(const std::optional<QDate> &date)
{
    m_renderer.setCurrentDate(date);
    layOut();
}

void MonthView::setSelectedDate(const std::optional<QDate> &date)
{
    // A copy on purpose: selectedDate() returns a reference into the renderer, which would already
    // show the new date in the comparison below.
    const std::optional<QDate> before = selectedDate();
    m_renderer.setSelectedDate(date);
    update();
    // A slot that sets the same date again sends no second signal, so two-way connections come to
    // rest.
    if (before != selectedDate())
        emit selectedDateChanged();
}

void MonthView::setBackgroundStyle(quint64 style)
{
    m_style.backgroundStyle = style == 0 ? quint64(MonthRenderer::Style::System) : style;
    update();
}

void MonthView::setShowsMonth(bool shows)
{
    m_style.showsMonth = shows;
    layOut();
}

void MonthView::setShowsWeekdays(bool shows)
{
    m_style.showsWeekdays = shows;
    layOut();
}

void MonthView::setShowsGrid(bool shows)
{
    m_style.showsGrid = shows;
    update();
}

void MonthView::addEvent(const MonthObject &event)
{
    m_renderer.addEvent(event);
    update();
}

void MonthView::setNotes(const std::optional<QString> &notes, const QDate &date)
{
    m_renderer.setNotes(notes, date);
    update();
}

void MonthView::clear()
{
    m_renderer.clear();
    update();
}

void MonthView::clearEvents()
{
    m_renderer.clearEvents();
    update();
}

void MonthView::clearDateNotes()
{
    m_renderer.clearDateNotes();
    update();
}

std::optional<QDate> MonthView::dateAtPoint(const QPointF &point) const
{
    return m_renderer.dateAtPoint(point, m_layout);
}

void MonthView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_renderer.paint(painter, m_layout, m_style);
}

void MonthView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void MonthView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The light or dark appearance: the colours follow, the fonts and
        // settings stay.
        const MonthRenderer::Style colors = MonthRenderer::Style::system(palette());
        // A colour added to Style needs its own line here, or it keeps the old appearance.
        m_style.systemBackgroundColor = colors.systemBackgroundColor;
        m_style.systemSelectedBackgroundColor = colors.systemSelectedBackgroundColor;
        m_style.systemSeparatorColor = colors.systemSeparatorColor;
        m_style.systemGridColor = colors.systemGridColor;
        m_style.systemTextColor = colors.systemTextColor;
        m_style.systemDisabledTextColor = colors.systemDisabledTextColor;
        m_style.labelColor = colors.labelColor;
        m_style.selectedControlColor = colors.selectedControlColor;
        m_style.disabledControlTextColor = colors.disabledControlTextColor;
        update();
    }
}

// --- Pointer -------------------------------------------------------------------------------------

void MonthView::followPointer(const QPointF &point)
{
    // A drag that leaves the widget, or crosses the header or a line between cells, keeps the last
    // day selected.
    if (!QRectF(rect()).contains(point))
        return;
    const std::optional<QDate> date = dateAtPoint(point);
    if (date && date != selectedDate())
        setSelectedDate(date);
}

void MonthView::countPress(QMouseEvent *event, bool doubleClick)
{
    // The timestamp is unsigned, so the order is tested before the subtraction, which would
    // otherwise wrap to a huge gap. Distance is horizontal plus vertical: from (100, 50) to (103,
    // 54) is 7, which still follows when the drag distance is 10.
    const quint64 time = event->timestamp();
    const QPointF position = event->position();
    const int distance = QApplication::styleHints()->startDragDistance();
    const bool follows = m_clickCount > 0 && time >= m_lastPressTime
                         && time - m_lastPressTime <= quint64(QApplication::doubleClickInterval())
                         && (position - m_lastPressPosition).manhattanLength() <= distance;
    // The window system's double click is the second click, whatever it
    // delivered before it (a press at the same moment, or nothing);
    // presses after it within the interval count on.
    m_clickCount = doubleClick ? 2 : follows ? m_clickCount + 1 : 1;
    m_lastPressTime = time;
    m_lastPressPosition = position;
}

void MonthView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    countPress(event, false);
    followPointer(event->position());
}

void MonthView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    countPress(event, true);
    followPointer(event->position());
}

void MonthView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        followPointer(event->position());
}

void MonthView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const QPointF point = event->position();
    // A release on no day still sends its signal, with clickedDate() empty.
    m_clickedDate = QRectF(rect()).contains(point) ? dateAtPoint(point) : std::nullopt;
    if (m_clickCount == 1)
        emit clicked();
    else if (m_clickCount == 2)
        emit doubleClicked();
    // Slots have to read clickedDate() during the signal; one on a queued connection runs after
    // this and finds none.
    m_clickedDate.reset();
}
