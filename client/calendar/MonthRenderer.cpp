/*
 * Lays out and paints a month as whole weeks from Sunday to Saturday, with a title, weekday names,
 * notes and coloured event rows. The setters of the current date and of the extra rows rebuild the
 * list of displayed dates, and layout() derives line and cell sizes from the length of that list.
 * Painting and dateAtPoint() both find a day's cell through cellRect(), so a hit agrees with what
 * is drawn. A Layout is thus valid only until the list changes length. Events and notes are stored
 * by date, apart from the displayed dates, and outlast a change of month until clear().
 */
#include "calendar/MonthRenderer.h"

#include "ui/CalendarColors.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The grey of frames, separators and grid lines where no system colour
// is set.
const QColor MonthGridGrey(170, 170, 170);
// The red of an overflowing day's row count.
const QColor OverflowRed(255, 59, 48);
constexpr double MonthRowSpacing = 3;
constexpr double MonthRowRadius = 4;

QFont sizedFont(double points)
{
    QFont font;
    font.setPointSizeF(points);
    return font;
}

double lineHeight(const QFont &font, const QPaintDevice *device)
{
    // Measured on the device drawn on: a font's height in its pixels.
    return device ? QFontMetricsF(font, device).height() : QFontMetricsF(font).height();
}

double textWidth(const QFont &font, const QPaintDevice *device, const QString &text)
{
    return (device ? QFontMetricsF(font, device) : QFontMetricsF(font)).horizontalAdvance(text);
}

// A system colour needs both the System background style and a value; in the other styles the
// fallback is used even when the colour is set.
QColor systemOr(const MonthRenderer::Style &style, const std::optional<QColor> &system,
                const QColor &fallback)
{
    return style.backgroundStyle == MonthRenderer::Style::System && system ? *system : fallback;
}

QPainterPath roundedPath(const QRectF &rect, double radius = MonthRowRadius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

// --- Style -----------------------------------------------------------------------------------------

MonthRenderer::Style MonthRenderer::Style::standard(const QPalette &palette)
{
    // The point sizes leave the size in pixels to the device drawn on. labelColor is a default:
    // paint() replaces it on the white and System backgrounds by one that contrasts with them.
    Style style;
    style.monthFont = sizedFont(18);
    style.eventFont = sizedFont(10);
    style.weekdayFont = sizedFont(10);
    style.notesFont = QFont();
    style.numberFont = sizedFont(10);
    style.labelColor = palette.color(QPalette::Active, QPalette::WindowText);
    style.selectedControlColor = palette.color(QPalette::Active, QPalette::Highlight);
    style.disabledControlTextColor = palette.color(QPalette::Disabled, QPalette::WindowText);
    return style;
}

MonthRenderer::Style MonthRenderer::Style::system(const QPalette &palette)
{
    // Starts from the standard style, so whatever is not set here keeps its standard value. The
    // colours added take effect in painting only while backgroundStyle is Style::System.
    Style style = standard(palette);
    style.systemBackgroundColor = palette.color(QPalette::Active, QPalette::Base);
    QColor selected = palette.color(QPalette::Active, QPalette::Highlight);
    // The selected day keeps its number and rows readable: a tint of the
    // highlight, as the system's selected content background.
    selected.setAlphaF(0.35);
    style.systemSelectedBackgroundColor = selected;
    style.systemSeparatorColor = palette.color(QPalette::Active, QPalette::Mid);
    style.systemGridColor = palette.color(QPalette::Active, QPalette::Midlight);
    style.systemTextColor = palette.color(QPalette::Active, QPalette::Text);
    style.systemDisabledTextColor = palette.color(QPalette::Disabled, QPalette::Text);
    return style;
}

// --- Model -----------------------------------------------------------------------------------------

void MonthRenderer::setCurrentDate(const std::optional<QDate> &date)
{
    // An invalid date is stored as none, so the code below need not test validity again. Without a
    // current date the grid has no days.
    m_currentDate = date && date->isValid() ? date : std::nullopt;
    calculateDisplayedDates();
}

void MonthRenderer::setSelectedDate(const std::optional<QDate> &date)
{
    // The displayed dates stay as they are: a selected date outside them matches no cell and is
    // not shown.
    m_selectedDate = date && date->isValid() ? date : std::nullopt;
}

void MonthRenderer::setNumPreviousRows(qint64 rows)
{
    m_numPreviousRows = rows;
    calculateDisplayedDates();
}

void MonthRenderer::setNumNextRows(qint64 rows)
{
    m_numNextRows = rows;
    calculateDisplayedDates();
}

void MonthRenderer::calculateDisplayedDates()
{
    // The result is empty or a multiple of 7 dates beginning on a Sunday; cellRect() and layout()
    // rely on this when they divide the index and the size by 7.
    m_displayedDates.clear();
    if (!m_currentDate)
        return;
    const QDate first(m_currentDate->year(), m_currentDate->month(), 1);
    // 1 Sunday ... 7 Saturday, whatever the locale's first day.
    const qint64 weekday = first.dayOfWeek() % 7 + 1;
    // The month's days plus one, both ends counted, as the row count has
    // always been: every grid shows at least one day of the next month.
    const qint64 n = first.daysTo(first.addMonths(1)) + 1 + weekday - 1;
    // A month of 30 days starting on a Wednesday has weekday 4 and n = 30 + 1 + 3 = 34, hence 5
    // rows. One of 28 days starting on a Sunday has n = 29 and also gets 5 rows, the last wholly
    // in the next month.
    const qint64 rows = n / 7 + (n % 7 > 0 ? 1 : 0) + m_numPreviousRows + m_numNextRows;
    // The extra row counts may be negative and take weeks away; -3 and -2 on a month of five rows
    // leave nothing to show.
    if (rows <= 0)
        return;
    // For a first day on a Wednesday and one previous row this goes back 3 + 7 = 10 days, again to
    // a Sunday.
    const QDate start = first.addDays(-(weekday - 1 + 7 * m_numPreviousRows));
    m_displayedDates.reserve(7 * rows);
    for (qint64 i = 0; i < 7 * rows; ++i)
        m_displayedDates.append(start.addDays(i));
}

void MonthRenderer::addEvent(const MonthObject &event)
{
    // Events of one day keep the order in which they were added, which is the order of their rows,
    // and equal ones are not merged. An event with an invalid date is dropped.
    if (event.date.isValid())
        m_dateEvents[event.date].append(event);
}

void MonthRenderer::setNotes(const std::optional<QString> &notes, const QDate &date)
{
    if (!date.isValid())
        return;
    // None removes the note, while an empty string is stored: notesForDate() returns it, but
    // paint() draws nothing for it.
    if (notes)
        m_dateNotes.insert(date, *notes);
    else
        m_dateNotes.remove(date);
}

std::optional<QString> MonthRenderer::notesForDate(const QDate &date) const
{
    const auto found = m_dateNotes.constFind(date);
    return found == m_dateNotes.cend() ? std::nullopt : std::optional<QString>(*found);
}

void MonthRenderer::clear()
{
    // Dates, selection and extra rows stay, so the same grid can be filled again at once.
    m_dateEvents.clear();
    m_dateNotes.clear();
}

// --- Layout --------------------------------------------------------------------------------------

MonthRenderer::Layout MonthRenderer::layout(const QRectF &bounds, const Style &style,
                                            const QPaintDevice *device) const
{
    Layout layout;
    layout.bounds = bounds;
    if (style.showsMonth)
        layout.labelHeight += lineHeight(style.monthFont, device);
    if (style.showsWeekdays)
        layout.labelHeight += lineHeight(style.weekdayFont, device);
    // A header taller than the bounds leaves a grid of height zero rather than a negative one, and
    // no point then hits a day.
    const QRectF grid(bounds.x(), bounds.y() + layout.labelHeight, bounds.width(),
                      std::max(0.0, bounds.height() - layout.labelHeight));
    layout.gridArea = grid;
    const qsizetype rows = m_displayedDates.size() / 7;
    // Rounded down so that all columns and all rows are equally large. A grid 705 wide gets
    // columns of 100; the 5 left over stay at the right edge and belong to no day.
    layout.daySize = QSizeF(std::floor(grid.width() / 7), rows > 0 ? std::floor(grid.height() / rows) : 0);
    const double width = layout.daySize.width(), height = layout.daySize.height();
    for (qsizetype k = 1; k < rows; ++k) {
        // The half puts a line of width 1 in the middle of a pixel when the grid starts on a whole
        // one. Only inner lines are made: five rows give four, as the line above the first row is
        // the header's separator.
        const double y = grid.top() + 0.5 + k * height;
        layout.gridLines.append(QLineF(grid.left() - 0.5, y, grid.right() + 0.5, y));
    }
    if (rows > 0) {
        for (int j = 1; j <= 6; ++j) {
            const double x = grid.left() + 0.5 + j * width;
            layout.gridLines.append(QLineF(x, grid.top() + 0.5, x, grid.bottom() + 0.5));
        }
    }
    return layout;
}

QRectF MonthRenderer::cellRect(qsizetype index, const Layout &layout) const
{
    const qsizetype row = index / 7, column = index % 7;
    const QSizeF day = layout.daySize;
    // The first unit at the left and top of each day is left to the grid line. With days of 100 by
    // 80 in a grid at 0, 0, the cell in column 2 of row 1 starts at 201, 81 and measures 99 by 79.
    // The index is not checked against the displayed dates.
    return QRectF(layout.gridArea.x() + column * day.width() + 1,
                  layout.gridArea.y() + row * day.height() + 1, day.width() - 1, day.height() - 1);
}

std::optional<QDate> MonthRenderer::dateAtPoint(const QPointF &point, const Layout &layout) const
{
    // Points on a grid line, in the header or in the rest beside the last column give none. With
    // columns of 100 from 0, x = 200 lies between the cell that ends there and the one that starts
    // at 201.
    for (qsizetype i = 0; i < m_displayedDates.size(); ++i) {
        const QRectF cell = cellRect(i, layout);
        // Minimum edges inside, maximum edges outside.
        if (point.x() >= cell.left() && point.x() < cell.right() && point.y() >= cell.top()
            && point.y() < cell.bottom())
            return m_displayedDates.at(i);
    }
    return std::nullopt;
}

// --- Drawing -------------------------------------------------------------------------------------

QString MonthRenderer::titleForDate(const QDate &date, const QLocale &locale)
{
    if (!date.isValid())
        return QString();
    // The locale writes a number such as 2024 with a thousands separator, which a year must not
    // have. The standalone name is the form for a month without a day number.
    return locale.standaloneMonthName(date.month(), QLocale::LongFormat) + QLatin1Char(' ')
           + locale.toString(date.year()).remove(locale.groupSeparator());
}

QStringList MonthRenderer::weekdaySymbols(const QLocale &locale)
{
    QStringList symbols;
    // Qt numbers Monday 1 ... Sunday 7; the grid starts on Sunday.
    for (int day : {7, 1, 2, 3, 4, 5, 6})
        symbols.append(locale.standaloneDayName(day, QLocale::ShortFormat));
    return symbols;
}

QStringList MonthRenderer::shownWeekdaySymbols(const Layout &layout, const Style &style,
                                               const QPaintDevice *device)
{
    QStringList symbols = weekdaySymbols(style.locale);
    const double cellWidth = layout.daySize.width();
    // One name that is too wide shortens all seven, so the header does not mix long and short
    // names. The width is measured on the device drawn on and may differ between screen and paper.
    const bool tooWide = std::any_of(symbols.cbegin(), symbols.cend(), [&](const QString &symbol) {
        return textWidth(style.weekdayFont, device, symbol) > cellWidth;
    });
    if (tooWide) {
        for (QString &symbol : symbols)
            if (symbol.size() > 1)
                symbol.truncate(1);
    }
    return symbols;
}

void MonthRenderer::paint(QPainter &painter, const QRectF &bounds, const Style &style) const
{
    paint(painter, layout(bounds, style, painter.device()), style);
}

void MonthRenderer::paint(QPainter &painter, const Layout &layout, const Style &style) const
{
    // The layout must come from the present dates, from this style and from a device with the same
    // font metrics; otherwise header, lines and cells no longer match the text drawn here.
    painter.save();
    // Straight lines and fills stay sharp without smoothing, and text is smoothed on its own.
    // fillRow() turns smoothing on for its curves and off again, so this state holds for the next
    // cell.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QPaintDevice *device = painter.device();
    const QRectF bounds = layout.bounds;

    // 1. The background, and the colour it gives the header and the notes.
    QColor labelColor = style.labelColor;
    switch (style.backgroundStyle) {
    case Style::White:
    case Style::WhiteFramed:
        painter.fillRect(bounds, Qt::white);
        labelColor = ContrastingLabelColor(Qt::white);
        break;
    case Style::Bezel:
        // The bezel of a plain square button.
        painter.fillRect(bounds, QPalette().color(QPalette::Active, QPalette::Button));
        break;
    case Style::System: {
        const QColor background = style.systemBackgroundColor.value_or(QColor(Qt::white));
        painter.fillRect(bounds, background);
        labelColor = ContrastingLabelColor(background);
        break;
    }
    // Other styles paint no background: what lies beneath shows through, and the style's own label
    // colour stays, as it does on the bezel.
    default:
        break;
    }

    const QRectF grid = layout.gridArea;
    const double cellWidth = layout.daySize.width();

    // 3. The title.
    double top = bounds.top();
    if (style.showsMonth) {
        const double height = lineHeight(style.monthFont, device);
        const QRectF title(bounds.left() + 2, top, bounds.width() - 4, height);
        painter.setFont(style.monthFont);
        painter.setPen(labelColor);
        painter.drawText(title, int(style.monthAlignment | Qt::AlignVCenter) | Qt::TextSingleLine,
                         m_currentDate ? titleForDate(*m_currentDate, style.locale) : QString());
        top += height;
    }
    // 4. The weekday names, cut to one letter when one does not fit.
    if (style.showsWeekdays) {
        const QStringList symbols = shownWeekdaySymbols(layout, style, device);
        painter.setFont(style.weekdayFont);
        painter.setPen(labelColor);
        // What the title has left of the header. It is one line of the weekday font only because
        // top was moved on by the title's height first.
        const double height = grid.top() - top;
        for (int i = 0; i < symbols.size(); ++i)
            painter.drawText(QRectF(bounds.left() + i * cellWidth, top, cellWidth, height),
                             Qt::AlignCenter | Qt::TextSingleLine, symbols.at(i));
    }
    // 5. The separator under the header.
    const bool bezel = style.backgroundStyle == Style::Bezel;
    if (layout.labelHeight > 0) {
        painter.setPen(QPen(systemOr(style, style.systemSeparatorColor, MonthGridGrey), 1));
        // On a bezel the line stops half a unit inside the grid at both ends; elsewhere it reaches
        // half a unit beyond, as the grid's horizontal lines do.
        const double y = grid.top() + 0.5;
        painter.drawLine(QLineF(bezel ? grid.left() + 0.5 : grid.left() - 0.5, y,
                                bezel ? grid.right() - 0.5 : grid.right() + 0.5, y));
    }
    // 6. The grid.
    if (style.showsGrid) {
        painter.setPen(QPen(systemOr(style, style.systemGridColor, MonthGridGrey), 1));
        painter.drawLines(layout.gridLines);
    }
    // 7. The frame of style 2.
    if (style.backgroundStyle == Style::WhiteFramed) {
        painter.setPen(QPen(MonthGridGrey, 1));
        // The frame surrounds the days without the header and covers the ends of the grid lines
        // drawn before it. For a grid at y 30.4 and 200.7 high its edges run at 30.5 and 229.5,
        // each in the middle of a pixel.
        painter.drawRect(QRectF(std::floor(grid.x()) + 0.5, std::floor(grid.y()) + 0.5,
                                std::floor(grid.width()) - 1, std::floor(grid.height()) - 1));
    }

    // 8. and 9. The day cells.
    const double numberHeight = lineHeight(style.numberFont, device);
    const double noteHeight = lineHeight(style.notesFont, device);
    const QColor monthText = systemOr(style, style.systemTextColor, Qt::black);
    const QColor otherText = systemOr(style, style.systemDisabledTextColor, style.disabledControlTextColor);
    for (qsizetype i = 0; i < m_displayedDates.size(); ++i) {
        const QDate &date = m_displayedDates.at(i);
        const QRectF cell = cellRect(i, layout);
        // The year is compared too, as enough extra rows bring the same month of another year into
        // the grid.
        const bool sameMonth =
            m_currentDate && date.year() == m_currentDate->year() && date.month() == m_currentDate->month();
        // Filled before anything else in the cell, so that number, note and rows lie on top of it.
        if (m_selectedDate && date == *m_selectedDate)
            painter.fillRect(
                cell, systemOr(style, style.systemSelectedBackgroundColor, style.selectedControlColor));
        const QRectF inner = cell.adjusted(2, 2, -2, -2);
        const QRectF numberBand(inner.left(), inner.top(), inner.width(), numberHeight);
        painter.setFont(style.numberFont);
        painter.setPen(sameMonth ? monthText : otherText);
        painter.drawText(numberBand, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                         QString::number(date.day()));
        // The room below the number, which the note and then the events use up from the top. It is
        // kept from going negative in a cell lower than the number.
        QRectF rest(inner.left(), numberBand.bottom(), inner.width(),
                    std::max(0.0, inner.bottom() - numberBand.bottom()));
        const auto note = m_dateNotes.constFind(date);
        if (style.showsNotes && note != m_dateNotes.cend() && !note->isEmpty()) {
            const QRectF noteBand(rest.left(), rest.top(), rest.width(), noteHeight);
            painter.setFont(style.notesFont);
            painter.setPen(labelColor);
            // One line only: the first line of the note, cut at the cell.
            const QString line = note->section(QLatin1Char('\n'), 0, 0);
            painter.save();
            painter.setClipRect(noteBand.intersected(cell));
            painter.drawText(noteBand, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
            painter.restore();
            // Without the limit a note taller than the room would turn the rectangle inside out.
            // With 10 left and a note of 14 the top stops at the bottom, no room is left, and a
            // day with events shows its count.
            rest.setTop(std::min(rest.bottom(), noteBand.bottom()));
        }
        const auto events = m_dateEvents.constFind(date);
        // drawEvents() does the drawing as well as reporting whether all rows had their full
        // height, so it must run last in this condition. If not, the count of all the day's
        // events, not of the hidden ones, goes at the left of the number's band: 12 events give
        // "12...".
        if (events != m_dateEvents.cend() && !drawEvents(painter, *events, rest, style)) {
            painter.setFont(style.numberFont);
            painter.setPen(OverflowRed);
            painter.drawText(numberBand, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                             QStringLiteral("%1...").arg(events->size()));
        }
    }
    painter.restore();
}

std::pair<QFont, QString> MonthRenderer::fittedLabel(const QFont &font, const QPaintDevice *device,
                                                     const QString &label, double width)
{
    // Tries the full size first, then smaller sizes, and shortens the text only at the smallest.
    // The font returned must be the one used for drawing, as the label was measured with it.
    if (textWidth(font, device, label) <= width)
        return {font, label};
    QFont smaller = font;
    // A font set in pixels reports no positive point size; 10 then stands in as the base for
    // shrinking.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
    // Tries 90, 85, 80 and 75 percent, for 10 points 9, 8.5, 8 and 7.5. The limit of 0.74 keeps
    // rounding in the repeated subtraction from losing the last step.
    for (double factor = 0.9; factor >= 0.74; factor -= 0.05) {
        smaller.setPointSizeF(points * factor);
        if (textWidth(smaller, device, label) <= width)
            return {smaller, label};
    }
    const QFontMetricsF metrics = device ? QFontMetricsF(smaller, device) : QFontMetricsF(smaller);
    // A closing "(…)" is the day's count, what a glance at the month is for:
    // it stays whole and the times before it give way.
    const qsizetype open = label.lastIndexOf(QLatin1String(" ("));
    if (open > 0 && label.endsWith(QLatin1Char(')'))) {
        // Skips the space: "9:00, 10:30 (12)" splits into the head "9:00, 10:30" and the count
        // "(12)". The space is measured with the count and put back when the two are joined.
        const QString count = label.mid(open + 1);
        const double room = width - metrics.horizontalAdvance(QLatin1Char(' ') + count);
        const QString head =
            room > 0 ? metrics.elidedText(label.left(open), Qt::ElideRight, room) : QString();
        if (!head.isEmpty())
            return {smaller, head + QLatin1Char(' ') + count};
        // With no room for any head the count stands alone, and is itself shortened if even that
        // is too wide.
        return {smaller, metrics.elidedText(count, Qt::ElideRight, width)};
    }
    return {smaller, metrics.elidedText(label, Qt::ElideRight, width)};
}

namespace {

// The rounded row in its colour with its outline: the grey row one pixel
// larger under the coloured one (two fills, where a stroked outline would
// cost the stroker's curves).
void fillRow(QPainter &painter, const QRectF &row, const QColor &color, const QColor &outline)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(roundedPath(row.adjusted(-1, -1, 1, 1), MonthRowRadius + 1), outline);
    painter.fillPath(roundedPath(row), color);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

// Holds everything that decides the pixels of a row's picture. Whatever else fillRow() comes to
// depend on must be added here and to qHash(), or rows would be drawn with the picture of another
// kind.
struct RowPictureKey
{
    QSize size;
    QRgb color = 0;
    QRgb outline = 0;
    qreal ratio = 1;
    bool operator==(const RowPictureKey &other) const = default;
};

size_t qHash(const RowPictureKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.size.width(), key.size.height(), key.color, key.outline, key.ratio);
}

// On screen a month draws a few hundred rows of a few sizes and colours: each
// kind is drawn once into a picture that every paint copies (the rows' curves
// would otherwise be filled again, twice a row, at every paint). Paper keeps
// the rows' shapes.
void drawRowBackground(QPainter &painter, const QRectF &row, const QColor &color, const QColor &outline)
{
    const QTransform &transform = painter.deviceTransform();
    // Pictures serve only raster painting that is at most shifted. Under scaling or rotation a
    // picture would be resampled and blur, so the shapes are filled directly.
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster
        || transform.type() > QTransform::TxTranslate) {
        fillRow(painter, row, color, outline);
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // The picture has a margin of 1 on each side for the outline, so it starts that much above and
    // left of the row.
    const QPointF origin = row.topLeft() - QPointF(1, 1);
    const QSizeF size = row.size() + QSizeF(2, 2);
    // Rounded up so that a fractional size does not cut off the outline: a row of 95 by 13.6 needs
    // 97 by 15.6 and gets 97 by 16. A row 13.9 high has the same key and shares the picture made
    // for the first.
    const RowPictureKey key {QSize(qCeil(size.width()), qCeil(size.height())), color.rgba(), outline.rgba(),
                             ratio};
    // Each thread keeps pictures of its own, so no lock is needed.
    thread_local QHash<RowPictureKey, QPixmap> pictures;
    auto found = pictures.constFind(key);
    if (found == pictures.cend()) {
        // Bounds the memory used while sizes keep changing, as when a window is resized. Clearing
        // invalidates the iterator found, which the insert below sets anew.
        if (pictures.size() >= 256)
            pictures.clear();
        QPixmap picture(key.size * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter onPicture(&picture);
        fillRow(onPicture, QRectF(QPointF(1, 1), row.size()), color, outline);
        // Ended before the pixmap is copied into the hash, so that the drawing is complete and no
        // painter is still active on it.
        onPicture.end();
        found = pictures.insert(key, picture);
    }
    painter.drawPixmap(origin, *found);
}

} // namespace

// Returns true when every event got a row of full height. With lines of 14, spacing 3 and room
// from 50 to 100, rows start at 50, 67 and 84, and the third ends at 98. Three events give true; a
// fourth would start at 101 and gives false undrawn.
bool MonthRenderer::drawEvents(QPainter &painter, const QList<MonthObject> &events, const QRectF &rect,
                               const Style &style)
{
    double height = lineHeight(style.eventFont, painter.device());
    QRectF row(rect.x(), rect.y(), rect.width(), height);
    const double bottom = rect.bottom();
    // Each way out of the loop needs its own restore() to balance this.
    painter.save();
    for (const MonthObject &event : events) {
        if (row.y() > bottom) {
            painter.restore();
            return false;
        }
        bool last = false;
        // A row that ends exactly at the bottom still fits. One that passes it is drawn cut to the
        // room left and makes the result false, even for the last event: with the bottom at 105 a
        // row at 101 becomes 4 high.
        if (row.y() + height > bottom) {
            height = bottom - row.y();
            row.setHeight(height);
            last = true;
        }
        // Black as on paper; the system style's own text colour on screen,
        // which a dark background needs.
        QColor text = systemOr(style, style.systemTextColor, Qt::black);
        if (event.color) {
            drawRowBackground(painter, row, *event.color,
                              systemOr(style, style.systemSeparatorColor, MonthGridGrey));
            text = ContrastingLabelColor(*event.color);
        }
        painter.setPen(text);
        painter.save();
        // Set after the background, because the outline reaches one unit outside the row and would
        // be cut off.
        painter.setClipRect(row);
        const QRectF textRect = row.adjusted(3, 0, -3, 0);
        const auto [font, label] =
            fittedLabel(style.eventFont, painter.device(), event.label, textRect.width());
        painter.setFont(font);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
        painter.restore();
        row.translate(0, height + MonthRowSpacing);
        if (last) {
            painter.restore();
            return false;
        }
    }
    painter.restore();
    return true;
}
