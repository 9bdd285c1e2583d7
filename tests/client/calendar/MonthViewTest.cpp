// The month grid as the screen and the printout draw it: which days a month
// shows, where the cells and lines lie, what a day draws (dimmed neighbour
// days, an overflowing day's red count), the header's names and title, and
// the view's clicks told apart by their count.

#include "Screenshots.h"

#include "calendar/MonthRenderer.h"
#include "calendar/MonthView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

MonthRenderer::Style plainStyle()
{
    MonthRenderer::Style style = MonthRenderer::Style::standard(QApplication::palette());
    style.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return style;
}

// Whether any pixel of the rectangle has the colour (give or take the
// edges that text smoothing blends).
bool hasColor(const QImage &image, const QRect &rect, const QColor &color, int tolerance = 40)
{
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y)
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green())
                    + std::abs(pixel.blue() - color.blue())
                <= tolerance)
                return true;
        }
    return false;
}

} // namespace

TEST(MonthRendererTest, aMonthShowsItsWeeksFromSundayAndAlwaysADayAfterItsLast)
{
    struct Case
    {
        QDate date;
        qint64 previous, next;
        qsizetype rows;
        QDate first, last;
    };
    const Case cases[] = {
        // 31 days from a Thursday: six rows, the last of November only.
        {QDate(2026, 10, 20), 0, 0, 6, QDate(2026, 9, 27), QDate(2026, 11, 7)},
        // 28 days from a Sunday: five rows, the last of March only.
        {QDate(2026, 2, 1), 0, 0, 5, QDate(2026, 2, 1), QDate(2026, 3, 7)},
        // 30 days from a Tuesday ending on a Wednesday.
        {QDate(2026, 9, 30), 0, 0, 5, QDate(2026, 8, 30), QDate(2026, 10, 3)},
        // Extra weeks before and after.
        {QDate(2026, 2, 14), 1, 2, 8, QDate(2026, 1, 25), QDate(2026, 3, 21)},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.date.toString(Qt::ISODate).toStdString());
        MonthRenderer month;
        month.setNumPreviousRows(each.previous);
        month.setNumNextRows(each.next);
        month.setCurrentDate(each.date);
        ASSERT_EQ(month.displayedDates().size(), 7 * each.rows);
        EXPECT_EQ(month.displayedDates().constFirst(), each.first);
        EXPECT_EQ(month.displayedDates().constLast(), each.last);
        EXPECT_EQ(month.displayedDates().constFirst().dayOfWeek(), Qt::Sunday);
    }
    MonthRenderer none;
    none.setCurrentDate(std::nullopt);
    EXPECT_TRUE(none.displayedDates().isEmpty());
    const MonthRenderer::Layout layout = none.layout(QRectF(0, 0, 700, 500), plainStyle(), nullptr);
    EXPECT_TRUE(layout.gridLines.isEmpty());
    EXPECT_EQ(none.dateAtPoint(QPointF(100, 200), layout), std::nullopt);
}

TEST(MonthRendererTest, cellsAreHitInsideAndNeverOnTheLinesTheHeaderOrBeyond)
{
    MonthRenderer month;
    month.setCurrentDate(QDate(2026, 10, 20));
    const MonthRenderer::Style style = plainStyle();
    QImage image(704, 506, QImage::Format_ARGB32);
    const MonthRenderer::Layout layout = month.layout(QRectF(image.rect()), style, &image);
    const double top = layout.gridArea.top();
    const double width = layout.daySize.width(), height = layout.daySize.height();
    ASSERT_GT(layout.labelHeight, 0);
    EXPECT_EQ(width, 100);
    // Five inner horizontal lines for six rows, six vertical ones.
    EXPECT_EQ(layout.gridLines.size(), 5 + 6);

    struct Case
    {
        QPointF point;
        std::optional<QDate> date;
    };
    const Case cases[] = {
        {{50, top + height / 2}, QDate(2026, 9, 27)},
        {{width + 1, top + 1}, QDate(2026, 9, 28)},
        {{6 * width + 50, top + 5 * height + height / 2}, QDate(2026, 11, 7)},
        {{width, top + 20}, std::nullopt}, // the line between two days
        {{width + 0.5, top + 20}, std::nullopt},
        {{50, top + height}, std::nullopt}, // the line between two weeks
        {{50, top - 2}, std::nullopt}, // the header
        {{703, top + 20}, std::nullopt}, // right of the floored cells
        {{50, top + 6 * height + 0.5}, std::nullopt}, // below them
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(each.point.x()).arg(each.point.y()).toStdString());
        EXPECT_EQ(month.dateAtPoint(each.point, layout), each.date);
    }
}

TEST(MonthRendererTest, theHeaderIsAsHighAsItsShownLinesAndCutsNamesThatDoNotFit)
{
    MonthRenderer month;
    month.setCurrentDate(QDate(2026, 10, 20));
    QImage image(700, 500, QImage::Format_ARGB32);
    MonthRenderer::Style style = plainStyle();
    const double both = month.layout(QRectF(image.rect()), style, &image).labelHeight;
    style.showsMonth = false;
    const double weekdays = month.layout(QRectF(image.rect()), style, &image).labelHeight;
    EXPECT_LT(weekdays, both);
    EXPECT_GT(weekdays, 0);
    style.showsWeekdays = false;
    EXPECT_EQ(month.layout(QRectF(image.rect()), style, &image).labelHeight, 0);

    style.showsWeekdays = true;
    const auto names = [&](double width) {
        return MonthRenderer::shownWeekdaySymbols(month.layout(QRectF(0, 0, width, 300), style, &image),
                                                  style, &image);
    };
    EXPECT_EQ(names(700), (QStringList {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    EXPECT_EQ(names(70), (QStringList {"S", "M", "T", "W", "T", "F", "S"}));
}

TEST(MonthRendererTest, theTitleIsTheStandAloneMonthWithItsCalendarYear)
{
    struct Case
    {
        QDate date;
        QLocale locale;
        QString title;
    };
    const Case cases[] = {
        // The last days of December stay in their year (not the week's).
        {QDate(2026, 12, 31), QLocale(QLocale::English, QLocale::UnitedStates),
         QStringLiteral("December 2026")},
        {QDate(2024, 12, 30), QLocale(QLocale::English, QLocale::UnitedStates),
         QStringLiteral("December 2024")},
        // Languages that inflect month names name it in the nominative.
        {QDate(2026, 1, 5), QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("январь 2026")},
        {QDate(2026, 12, 1), QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("grudzień 2026")},
    };
    for (const Case &each : cases)
        EXPECT_EQ(MonthRenderer::titleForDate(each.date, each.locale).toLower(), each.title.toLower())
            << qPrintable(each.locale.name());
    EXPECT_EQ(
        MonthRenderer::weekdaySymbols(QLocale(QLocale::Russian, QLocale::Russia)).constFirst().toLower(),
        QStringLiteral("вс"));
}

TEST(MonthRendererTest, neighbourDaysAreDimmedAndAFullDayShowsItsCountInRed)
{
    MonthRenderer month;
    month.setCurrentDate(QDate(2026, 10, 20));
    const QDate full(2026, 10, 14), fitting(2026, 10, 15), november(2026, 11, 3);
    for (int i = 0; i < 9; ++i)
        month.addEvent({full, QColor(20, 60, 160), QStringLiteral("9:00 AM - 5:00 PM (%1)").arg(i)});
    month.addEvent({fitting, QColor(20, 60, 160), QStringLiteral("9:00 AM - 10:00 AM (2)")});
    month.addEvent({fitting, std::nullopt, QStringLiteral("1:00 PM - 2:00 PM (1)")});
    month.setNotes(QStringLiteral("Staff meeting"), fitting);
    MonthRenderer::Style style = plainStyle();
    style.backgroundStyle = MonthRenderer::Style::System;
    style.systemBackgroundColor = QColor(Qt::white);
    style.systemTextColor = QColor(Qt::black);
    style.systemDisabledTextColor = QColor(0, 170, 0);
    QImage image(840, 620, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        month.paint(painter, QRectF(image.rect()), style);
    }
    Screenshots::saveImage(image, QStringLiteral("month-renderer"));
    const MonthRenderer::Layout layout = month.layout(QRectF(image.rect()), style, &image);
    const auto numberBand = [&](const QDate &date, bool left) {
        const QRect cell = month.cellRect(month.displayedDates().indexOf(date), layout).toAlignedRect();
        const int half = cell.width() / 2;
        return QRect(cell.left() + (left ? 0 : half), cell.top(), half, 14);
    };
    const QColor red(255, 59, 48), black(Qt::black), green(0, 170, 0);
    EXPECT_TRUE(hasColor(image, numberBand(full, true), red));
    EXPECT_FALSE(hasColor(image, numberBand(fitting, true), red));
    EXPECT_TRUE(hasColor(image, numberBand(november, false), green, 60));
    EXPECT_FALSE(hasColor(image, numberBand(november, false), black, 10));
    EXPECT_TRUE(hasColor(image, numberBand(fitting, false), black, 10));
    // The full day's rows stop at its cell: the next week's cell holds none
    // of their colour.
    const QRect below =
        month.cellRect(month.displayedDates().indexOf(full.addDays(7)), layout).toAlignedRect();
    EXPECT_FALSE(hasColor(image, below, QColor(20, 60, 160), 10));

    // Each row takes its line; a list too long reports it.
    QImage strip(200, 40, QImage::Format_ARGB32);
    QPainter painter(&strip);
    const QList<MonthObject> rows = month.eventsForDate(full);
    EXPECT_FALSE(MonthRenderer::drawEvents(painter, rows, QRectF(strip.rect()), style));
    EXPECT_TRUE(MonthRenderer::drawEvents(painter, rows.mid(0, 1), QRectF(strip.rect()), style));
    EXPECT_TRUE(MonthRenderer::drawEvents(painter, {}, QRectF(strip.rect()), style));
}

// A label wider than a narrow day is drawn smaller to fit, and where even
// that is too wide its times end in an ellipsis while the count stays whole;
// in the narrowest day the count is all there is.
TEST(MonthRendererTest, aLabelWiderThanTheDayIsDrawnSmallerOrElidedKeepingItsCount)
{
    const MonthRenderer::Style style = plainStyle();
    const QString label = QStringLiteral("8:00 AM - 5:00 PM (432)");
    QImage device(10, 10, QImage::Format_ARGB32);
    const double full = QFontMetricsF(style.eventFont, &device).horizontalAdvance(label);
    const struct
    {
        double share;
        bool whole, smaller;
        const char *starts;
    } cases[] = {{1.1, true, false, "8:00 AM - 5:00 PM"},
                 {0.9, true, true, "8:00 AM - 5:00 PM"},
                 {0.5, false, true, "8:00"},
                 {0.2, false, true, "(432)"}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.share);
        const double width = full * each.share;
        const auto [font, shown] = MonthRenderer::fittedLabel(style.eventFont, &device, label, width);
        EXPECT_LE(QFontMetricsF(font, &device).horizontalAdvance(shown), width);
        EXPECT_EQ(shown == label, each.whole) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(QLatin1String(each.starts))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QLatin1String("(432)"))) << shown.toStdString();
        if (!each.whole && each.share > 0.3) {
            EXPECT_TRUE(shown.contains(QStringLiteral("\u2026 (432)"))) << shown.toStdString();
        }
        EXPECT_EQ(font.pointSizeF() < style.eventFont.pointSizeF(), each.smaller);
        EXPECT_GE(font.pointSizeF(), style.eventFont.pointSizeF() * 0.74);
    }
}

TEST(MonthViewTest, pressesAndDragsSelectAndTheReleaseCountsTheClicks)
{
    MonthView view;
    view.resize(707, 520);
    view.setCurrentDate(QDate(2026, 10, 20));
    view.setBackgroundStyle(0);
    EXPECT_EQ(view.backgroundStyle(), 4u);
    const MonthRenderer::Layout &layout = view.monthLayout();
    const auto centre = [&](const QDate &date) {
        return view.renderer().cellRect(view.displayedDates().indexOf(date), layout).center();
    };
    QList<std::pair<QString, std::optional<QDate>>> heard;
    QObject::connect(&view, &MonthView::clicked, [&] {
        heard.append({QStringLiteral("click"), view.clickedDate()});
    });
    QObject::connect(&view, &MonthView::doubleClicked, [&] {
        heard.append({QStringLiteral("double"), view.clickedDate()});
    });
    QSignalSpy selections(&view, &MonthView::selectedDateChanged);
    ulong time = 1000000;
    const auto send = [&](QEvent::Type type, const QPointF &point, ulong after) {
        time += after;
        QMouseEvent event(type, point, view.mapToGlobal(point), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        event.setTimestamp(time);
        QApplication::sendEvent(&view, &event);
    };

    // A press and a drag over three days of one week, then the release.
    send(QEvent::MouseButtonPress, centre(QDate(2026, 10, 13)), 0);
    send(QEvent::MouseMove, centre(QDate(2026, 10, 14)), 10);
    send(QEvent::MouseMove, centre(QDate(2026, 10, 15)), 10);
    send(QEvent::MouseButtonRelease, centre(QDate(2026, 10, 15)), 10);
    EXPECT_EQ(selections.count(), 3);
    EXPECT_EQ(view.selectedDate(), QDate(2026, 10, 15));
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard.takeFirst(), std::make_pair(QStringLiteral("click"), std::optional(QDate(2026, 10, 15))));
    EXPECT_EQ(view.clickedDate(), std::nullopt);

    // A double click as the window system sends it, then a third press:
    // one click, one double click, nothing more.
    const QPointF day = centre(QDate(2026, 11, 2));
    send(QEvent::MouseButtonPress, day, 5000);
    send(QEvent::MouseButtonRelease, day, 50);
    send(QEvent::MouseButtonDblClick, day, 50);
    send(QEvent::MouseButtonRelease, day, 50);
    send(QEvent::MouseButtonPress, day, 50);
    send(QEvent::MouseButtonRelease, day, 50);
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard.at(0), std::make_pair(QStringLiteral("click"), std::optional(QDate(2026, 11, 2))));
    EXPECT_EQ(heard.at(1), std::make_pair(QStringLiteral("double"), std::optional(QDate(2026, 11, 2))));
    heard.clear();

    // A click on the line between two days selects nothing and is sent
    // without a date.
    const QPointF line(layout.gridArea.left() + layout.daySize.width(), centre(QDate(2026, 10, 13)).y());
    send(QEvent::MouseButtonPress, line, 5000);
    send(QEvent::MouseButtonRelease, line, 50);
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard.at(0).second, std::nullopt);
    EXPECT_EQ(view.selectedDate(), QDate(2026, 11, 2));
}
