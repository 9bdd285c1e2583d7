#pragma once

#include <QColor>
#include <QDate>
#include <QFont>
#include <QHash>
#include <QLineF>
#include <QList>
#include <QLocale>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class QPaintDevice;
class QPainter;

// One event row of one day in the month: a coloured bar with a label. A row
// without a colour is drawn as its label alone.
struct MonthObject
{
    QDate date;
    std::optional<QColor> color;
    QString label;
};

// One calendar month as a grid of day cells, seven wide (Sunday first) and
// one row per week, under a header band with the month's title and the
// weekday names. Each cell shows its day number (dimmed for the neighbouring
// months), the date's note on one line and its event rows; a day with more
// rows than fit shows its row count in red.
//
// The renderer is a plain value: the model (dates, events, notes, selection)
// and the drawing, apart from any widget, so the view on screen, the
// printout and the tests draw the same month; a printout is a copy of the
// screen's renderer painted with another Style. Every measurement is made
// against the painter's device, so a page printed at any resolution lays out
// as it draws.
class MonthRenderer
{
public:
    // The appearance: fonts, header lines, background style and colours.
    struct Style
    {
        // The background styles: 1 white, 2 white with a frame around the
        // grid, 3 a button's bezel, 4 the system's background colour; any
        // other draws no background.
        enum Background : quint64 { White = 1, WhiteFramed = 2, Bezel = 3, System = 4 };

        QFont monthFont, eventFont, weekdayFont, notesFont, numberFont;
        Qt::Alignment monthAlignment = Qt::AlignHCenter;
        quint64 backgroundStyle = WhiteFramed;
        bool showsMonth = true;
        bool showsWeekdays = true;
        bool showsGrid = true;
        bool showsNotes = true;
        // The colours of the system style (background style 4); a colour not
        // set draws its fallback.
        std::optional<QColor> systemBackgroundColor, systemSelectedBackgroundColor, systemSeparatorColor,
            systemGridColor, systemTextColor, systemDisabledTextColor;
        // The text colour of the title, weekday and note lines where the
        // background does not choose one (styles 3 and other).
        QColor labelColor = Qt::black;
        // The fallbacks of the selected day and of the neighbouring days.
        QColor selectedControlColor, disabledControlTextColor;
        // The month and weekday names.
        QLocale locale;

        // Fonts of the given family base and the palette's fallbacks, with
        // no system colours.
        static Style standard(const QPalette &palette);
        // standard(), with the system colours taken from the palette (the
        // screen's style 4 follows the light or dark appearance).
        static Style system(const QPalette &palette);
    };

    // What one layout computes once for every draw and hit test.
    struct Layout
    {
        QRectF bounds;
        QRectF gridArea;
        double labelHeight = 0;
        QSizeF daySize;
        // The inner grid lines; the outer edges are not part of it.
        QList<QLineF> gridLines;
    };

    // --- Model -----------------------------------------------------------

    // A day of the month shown; none shows no dates.
    const std::optional<QDate> &currentDate() const { return m_currentDate; }
    void setCurrentDate(const std::optional<QDate> &date);
    const std::optional<QDate> &selectedDate() const { return m_selectedDate; }
    void setSelectedDate(const std::optional<QDate> &date);
    // Extra whole weeks before the month's first and after its last week.
    qint64 numPreviousRows() const { return m_numPreviousRows; }
    void setNumPreviousRows(qint64 rows);
    qint64 numNextRows() const { return m_numNextRows; }
    void setNumNextRows(qint64 rows);
    // Every day shown, row by row from Sunday; a multiple of 7.
    const QList<QDate> &displayedDates() const { return m_displayedDates; }

    void addEvent(const MonthObject &event);
    // Null text removes the date's note; an invalid date does nothing.
    void setNotes(const std::optional<QString> &notes, const QDate &date);
    std::optional<QString> notesForDate(const QDate &date) const;
    QList<MonthObject> eventsForDate(const QDate &date) const { return m_dateEvents.value(date); }
    void clear();
    void clearEvents() { m_dateEvents.clear(); }
    void clearDateNotes() { m_dateNotes.clear(); }

    // --- Layout, drawing and hit test ---------------------------------------

    Layout layout(const QRectF &bounds, const Style &style, const QPaintDevice *device) const;
    // Lays out for the painter's device and draws.
    void paint(QPainter &painter, const QRectF &bounds, const Style &style) const;
    void paint(QPainter &painter, const Layout &layout, const Style &style) const;
    // The date whose cell holds the point; none on the lines between cells,
    // in the header and beyond the last cells.
    std::optional<QDate> dateAtPoint(const QPointF &point, const Layout &layout) const;
    // The cell of the displayed date at the index, without inset.
    QRectF cellRect(qsizetype index, const Layout &layout) const;

    // Draws the rows into the rectangle from its top, each one line of the
    // event font high and 3 apart; the row that crosses the bottom is drawn
    // shortened and ends the list. True when every row was drawn.
    static bool drawEvents(QPainter &painter, const QList<MonthObject> &events, const QRectF &rect,
                           const Style &style);
    // A row's label as it fits its width on one line: in the event font,
    // else in a smaller one (down to three quarters of its size), else
    // elided: a closing "(count)" stays whole and the text before it ends in
    // an ellipsis, so a narrow day still tells how many appointments it has.
    static std::pair<QFont, QString> fittedLabel(const QFont &font, const QPaintDevice *device,
                                                 const QString &label, double width);

    // The month's title: its stand-alone name (the nominative that languages
    // inflecting month names use alone) and its calendar year, so the last
    // days of December stay in their own year.
    static QString titleForDate(const QDate &date, const QLocale &locale);
    // The stand-alone short weekday names, Sunday first.
    static QStringList weekdaySymbols(const QLocale &locale);
    // The names as the header draws them: each cut to its first letter when
    // any one of them is wider than a cell.
    static QStringList shownWeekdaySymbols(const Layout &layout, const Style &style,
                                           const QPaintDevice *device);

private:
    void calculateDisplayedDates();

    std::optional<QDate> m_currentDate;
    std::optional<QDate> m_selectedDate;
    qint64 m_numPreviousRows = 0;
    qint64 m_numNextRows = 0;
    QList<QDate> m_displayedDates;
    QHash<QDate, QList<MonthObject>> m_dateEvents;
    QHash<QDate, QString> m_dateNotes;
};
