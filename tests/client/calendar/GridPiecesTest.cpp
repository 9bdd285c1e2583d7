// The column header, the time ruler, the appointment box's parts and colours
// and the notice view, as real widgets on the offscreen platform.

#include "GridFixture.h"

#include "DarkPalette.h"
#include "Screenshots.h"
#include "calendar/CalendarIcons.h"
#include "calendar/GridSideView.h"
#include "calendar/GridTopView.h"
#include "calendar/TextLabelView.h"
#include "scheduling/GridViewColors.h"
#include "text/LocalizedStrings.h"
#include "ui/CalendarColors.h"
#include "uiimages/Email_sent_image.h"
#include "uiimages/Sms_sent_image.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A press and release at the point; a second press within the double-click
// interval arrives as Qt delivers it to widgets, as a double-click event.
void click(QWidget *widget, QPoint point, bool second)
{
    const QPointF local(point);
    const QPointF global(widget->mapToGlobal(point));
    QMouseEvent press(second ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, local, global,
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Clicks at the points in quick succession, each after the first counting as
// the next click of a run when it is near the one before.
void clicks(QWidget *widget, const std::vector<QPoint> &points)
{
    for (size_t i = 0; i < points.size(); ++i)
        click(widget, points[i], i > 0);
}

CorvanSummarizedAppointmentRowResult summaryRow(qint32 status)
{
    CorvanSummarizedAppointmentRowResult row;
    row.appointment.rowID = 1;
    row.appointment.status = status;
    row.appointment.startTime = 540;
    row.appointment.duration = 60;
    row.person.nameFirst = QStringLiteral("Ada");
    row.person.nameLast = QStringLiteral("Lovelace");
    row.person.rowID = 3;
    row.totalActivityCount = 4;
    row.patientEmailAddressCount = 1;
    row.patientSmsPhoneNumberCount = 1;
    return row;
}

// The box painted in the rectangle of an image of that size, on white.
QImage painted(GridObject &box, const QSizeF &size, const QRectF &rect)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    box.drawWithFrame(painter, rect);
    painter.end();
    return image;
}

} // namespace

TEST(GridHeader, HeightsWithNotesAndTwoLineLabels)
{
    GridFixture f({2, 2});
    GridTopView *header = f.grid.gridTopView();
    const double labelBand = header->groupLabelHeight();
    const double line = header->labelSize().height();
    EXPECT_GT(labelBand, 0);

    f.grid.setShowsGroupNotes(false);
    EXPECT_EQ(header->bestGroupNotesCellHeight(), 0);
    // Label heights are whole points.
    EXPECT_NEAR(header->preferredHeight(), line + labelBand, 1);

    // Shown notes take the height of an empty cell even when no date has
    // notes, and grow with notes of two lines.
    f.grid.setShowsGroupNotes(true);
    const double emptyNotes = header->bestGroupNotesCellHeight();
    EXPECT_GT(emptyNotes, 0);
    EXPECT_NEAR(header->preferredHeight(), line + labelBand + emptyNotes, 1);
    f.grid.gridColumnGroups()[1]->notes = QStringLiteral("Closing early\nInventory");
    EXPECT_GT(header->bestGroupNotesCellHeight(), emptyNotes);
    f.grid.gridColumnGroups()[1]->notes.clear();

    // A column label of two lines makes the header one line taller for all.
    f.columns[0][1]->label = QStringLiteral("North office\nDr. Hale");
    EXPECT_NEAR(header->preferredHeight(), 2 * line + labelBand + emptyNotes, 1);

    // The grid places the header at its new height at the next resize, and
    // the ruler's y of a time follows it.
    f.grid.resizeDocument();
    EXPECT_EQ(f.grid.headerHeight(), int(std::ceil(header->preferredHeight())));
    EXPECT_EQ(f.grid.gridSideViewOffset(), f.grid.headerHeight() + 1);
}

TEST(GridHeader, ALabelTooWideForItsColumnKeepsItsStartInsteadOfBeingCutAtBothSides)
{
    // A week in a small window: three narrow columns on the first date, one
    // on the second, and a column label far wider than its column.
    GridFixture f({3, 1}, 420, 1080, 30);
    f.grid.resize(400, 300);
    f.grid.show();
    GridTopView *header = f.grid.gridTopView();
    for (const auto &dateColumns : f.columns)
        for (const auto &column : dateColumns)
            column->label.clear();
    const auto headerWith = [&](const QString &label) {
        f.columns[0][1]->label = label;
        f.grid.resizeDocument();
        return header->grab().toImage();
    };
    // Two empty lines: the header keeps the height of the two-line label.
    const QImage plain = headerWith(QStringLiteral("\n"));
    // Solid blocks: a line cut by the column's edges leaves ink on both
    // edge pixels whatever falls there.
    const QImage wide = headerWith(QString(24, QChar(0x2588)) + QStringLiteral("\n"));
    ASSERT_EQ(plain.size(), wide.size());
    const int top = int(header->groupLabelHeight() + header->bestGroupNotesCellHeight());
    const auto inkIn = [&](int left, int right) {
        for (int y = top; y < wide.height(); ++y)
            for (int x = left; x < right; ++x)
                if (plain.pixel(x, y) != wide.pixel(x, y))
                    return true;
        return false;
    };
    // The second column spans x 29 to 59 (the first date starts a point
    // left of the content). A centred line cut by the column's edges loses
    // its start; the label shortened to fit stands clear of both edges.
    EXPECT_TRUE(inkIn(30, 58));
    EXPECT_FALSE(inkIn(29, 30)) << "the column's left edge";
    EXPECT_FALSE(inkIn(58, 59)) << "the column's right edge";
    // Nothing reaches the neighbouring columns or the second date.
    EXPECT_FALSE(inkIn(0, 29));
    EXPECT_FALSE(inkIn(59, wide.width()));
}

// The date of a week's narrow group is shortened to its group: without that
// the header style centres it over its rectangle and it runs into the
// neighbouring dates, losing its start.
TEST(GridHeader, ADateTooWideForItsGroupKeepsItsStartAndStaysInItsGroup)
{
    GridFixture f({3, 1}, 420, 1080, 30);
    f.grid.resize(400, 300);
    f.grid.show();
    GridTopView *header = f.grid.gridTopView();
    const auto headerWith = [&](const QString &label) {
        f.grid.gridColumnGroups()[0]->label = label;
        f.grid.resizeDocument();
        return header->grab().toImage();
    };
    const QImage plain = headerWith(QString());
    const QImage wide = headerWith(QString(40, QChar(0x2588)));
    ASSERT_EQ(plain.size(), wide.size());
    const int bottom = int(header->groupLabelHeight()) - 1;
    const auto inkIn = [&](int left, int right) {
        for (int y = 0; y < bottom; ++y)
            for (int x = std::max(0, left); x < std::min(right, wide.width()); ++x)
                if (plain.pixel(x, y) != wide.pixel(x, y))
                    return true;
        return false;
    };
    // The first date spans x -1 to 90 (three columns of 30 and a point).
    EXPECT_TRUE(inkIn(3, 12)) << "the date's start";
    EXPECT_FALSE(inkIn(0, 2)) << "the group's left edge";
    EXPECT_FALSE(inkIn(88, 90)) << "the group's right edge";
    EXPECT_FALSE(inkIn(90, wide.width())) << "the second date";
}

TEST(GridHeader, DoubleClickNamesTheColumnBelow)
{
    GridFixture f({3, 2});
    // The first date at least 350 wide: no column from 300 to 351.
    f.grid.gridColumnGroups()[0]->minimumWidth = 350;
    f.grid.resizeDocument();
    f.grid.resize(300, 300); // narrower than the week: the header scrolls
    f.grid.show();
    GridTopView *header = f.grid.gridTopView();
    const int y = 5; // over the date label: the column below counts

    struct Case
    {
        int scroll;
        std::vector<QPoint> points;
        std::vector<GridColumn *> reported;
    };
    const Case cases[] = {
        {0, {{150, y}, {150, y}}, {f.columns[0][1].get()}},
        {0, {{150, y}}, {}}, // a single click
        {0, {{150, y}, {150, y}, {150, y}}, {f.columns[0][1].get()}}, // a triple click sends once
        {0, {{150, y}, {150, 150}}, {}}, // the second release outside the header
        {250, {{111, y}, {111, y}}, {f.columns[1][0].get()}}, // content x 361: scrolled along
        {250, {{70, y}, {70, y}}, {nullptr}}, // content x 320: past the first date's columns
    };
    for (const Case &c : cases) {
        f.delegate.headerDoubleClicks.clear();
        f.grid.horizontalScrollBar()->setValue(c.scroll);
        ASSERT_EQ(f.grid.scrollOffset().x(), c.scroll);
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        clicks(header, c.points);
        EXPECT_EQ(f.delegate.headerDoubleClicks, c.reported) << c.scroll << " " << c.points.size();
    }
}

TEST(GridRuler, WidthFollowsTheLanguage)
{
    GridFixture f({1}, 420, 1080);
    GridSideView *ruler = f.grid.gridSideView();
    ruler->setCurrentLanguageCode(QStringLiteral("en"));
    const double twelveHour = ruler->preferredWidth();
    ruler->setCurrentLanguageCode(QStringLiteral("de"));
    const double twentyFourHour = ruler->preferredWidth();
    EXPECT_LT(twentyFourHour, twelveHour);
    // The ruler narrows at the grid's next document resize.
    f.grid.resizeDocument();
    EXPECT_EQ(f.grid.rulerWidth(), int(std::ceil(twentyFourHour)));
    EXPECT_EQ(ruler->width(), f.grid.rulerWidth() + 1); // and its separator
    ruler->setCurrentLanguageCode(QStringLiteral("en"));
    f.grid.resizeDocument();
    EXPECT_EQ(ruler->width(), int(std::ceil(twelveHour)) + 1);
}

TEST(GridRuler, HeaderAndRulerScrollWithTheContent)
{
    GridFixture f({6, 6, 6, 6, 6, 6, 6}, 420, 1080, 100, 120);
    f.grid.resize(600, 400);
    f.grid.show();
    f.grid.horizontalScrollBar()->setValue(333);
    f.grid.verticalScrollBar()->setValue(222);
    // Header and ruler stay in their strips and paint shifted by the
    // content's scroll position, each in its own direction.
    EXPECT_EQ(f.grid.gridTopView()->geometry().left(), f.grid.viewport()->geometry().left());
    EXPECT_EQ(f.grid.gridTopView()->geometry().top(), 0);
    EXPECT_EQ(f.grid.gridSideView()->geometry().topLeft(), QPoint(0, 0));
    const QImage shot = f.grid.grab().toImage();
    // The 10:00 line of the content and the ruler's 10:00 label share a y:
    // the content row at y(600) - 1 - 222 below the viewport's top.
    const int contentY = f.grid.viewport()->geometry().top() + int(f.grid.yAtTime(600)) - 1 - 222;
    EXPECT_EQ(QColor(shot.pixel(f.grid.viewport()->geometry().left() + 20, contentY)),
              QColor(GridViewColors::gridViewDarkGridColor().rgb()));
    const double rulerY = f.grid.gridSideViewYAtTime(600) - 222;
    EXPECT_EQ(rulerY, contentY + 1);
}

TEST(GridBox, StripeAndButtonThresholds)
{
    // The stripe from 104 points of width on.
    struct StripeCase
    {
        double width;
        bool stripe;
    };
    for (const StripeCase &c : {StripeCase {103, false}, StripeCase {104, true}, StripeCase {300, true}}) {
        const QRectF stripe = GridObject::stripeRectWithFrame(QRectF(10, 20, c.width, 80));
        EXPECT_EQ(!stripe.isEmpty(), c.stripe) << c.width;
        if (c.stripe) {
            EXPECT_EQ(stripe, QRectF(10 + c.width - 24, 20, 16, 80));
        }
    }

    // The buttons: in a column under the badge when there is room for both,
    // in a row on the bottom edge when only the width allows, else none.
    // Room = height - badge height - 14.2.
    GridObject box;
    GridView grid;
    grid.setShowsEmailButton(true);
    grid.setShowsSMSButton(true);
    box.loadWithSummarizedAppointmentRowResult(summaryRow(2));
    box.willDrawInGridView(&grid);
    ASSERT_EQ(box.appointmentEmailButtonCount(), 2);
    const QRectF probe = box.statusRectWithFrame(QRectF(0, 0, 200, 200), 0, QStringLiteral("Confirmed"));
    const double badgeHeight = probe.height();
    struct Case
    {
        double width, height;
        const char *layout; // "column", "row" or "none"
    };
    const Case cases[] = {
        {200, badgeHeight + 14.2 + 51, "column"},
        {200, badgeHeight + 14.2 + 50, "row"},
        {200, badgeHeight + 14.2 + 23, "none"},
    };
    for (const Case &c : cases) {
        const QRectF frame(0, 0, c.width, c.height);
        const QRectF email = box.emailRectWithFrame(frame, 0, QStringLiteral("Confirmed"), 3);
        const QRectF sms = box.smsRectWithFrame(frame, 0, QStringLiteral("Confirmed"), 3);
        const std::string layout = c.layout;
        if (layout == "none") {
            EXPECT_TRUE(email.isEmpty()) << c.height;
            EXPECT_TRUE(sms.isEmpty()) << c.height;
            continue;
        }
        EXPECT_EQ(email.size(), QSizeF(24, 24)) << c.height;
        EXPECT_EQ(sms.size(), QSizeF(24, 24)) << c.height;
        if (layout == "column") {
            EXPECT_EQ(sms.x(), email.x());
            EXPECT_EQ(sms.y(), email.y() + 27); // e-mail on top, 3 apart
        } else {
            EXPECT_EQ(sms.y(), email.y());
            EXPECT_EQ(sms.x(), email.x() + 27); // e-mail on the left
            EXPECT_EQ(email.y(), c.height - 2 - 24);
        }
    }
    // One button under a badge narrower than 30 points: none.
    const QRectF narrow = box.appointmentEmailRectWithFrame(QRectF(0, 0, 200, 200), 200 - 4 - 29,
                                                            QStringLiteral("Confirmed"), 3, 1);
    EXPECT_TRUE(narrow.isEmpty());
}

// The status badge stands clear of the time label at every width where it
// fits, and never reaches past the box (over the time of the box beside it).
TEST(GridBox, TheBadgeStaysClearOfTheTimeLabel)
{
    GridView grid;
    grid.setShowsEmailButton(false);
    grid.setShowsSMSButton(false);
    const QSizeF canvas(400, 60);
    for (const double width : {60.0, 100.0, 125.0, 140.0, 160.0, 200.0}) {
        SCOPED_TRACE(width);
        const QRectF frame(20, 0, width, 60);
        const auto paintedWithStatus = [&](qint32 status) {
            GridObject box;
            box.loadWithSummarizedAppointmentRowResult(summaryRow(status));
            box.willDrawInGridView(&grid);
            return painted(box, canvas, frame);
        };
        const QImage plain = paintedWithStatus(99); // a status without a name: no badge
        const QImage badged = paintedWithStatus(2);
        const QRgb body = plain.pixel(int(frame.center().x()), int(frame.bottom()) - 5);
        const int timeBottom =
            4 + int(std::ceil(QFontMetricsF(GridViewColors::gridViewGridObjectFont()).height()));
        int timeInkRight = -1;
        for (int y = 4; y < timeBottom; ++y)
            for (int x = int(frame.left()) + 4; x < int(frame.right()) - 4; ++x)
                if (plain.pixel(x, y) != body)
                    timeInkRight = std::max(timeInkRight, x);
        ASSERT_GE(timeInkRight, 0);
        int badgeLeft = int(canvas.width());
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (plain.pixel(x, y) != badged.pixel(x, y)) {
                    EXPECT_TRUE(x >= frame.left() && x < frame.right()) << "ink at x " << x;
                    badgeLeft = std::min(badgeLeft, x);
                }
        if (badgeLeft < canvas.width()) {
            EXPECT_GT(badgeLeft, timeInkRight + 1);
        }
    }
}

TEST(GridBox, ColoursTextAndTrash)
{
    GridView grid;
    grid.setShowsPatientNames(true);
    const QRectF frame(0, 0, 220, 120);
    struct Case
    {
        const char *name;
        std::optional<QColor> staffColor;
        bool trashed;
        QColor body, text;
    };
    const QColor staff = QColor::fromRgbF(1, 1, 0); // light: black text
    const Case cases[] = {
        {"staff colour", staff, false, staff, Qt::black},
        {"no staff colour", std::nullopt, false, GridViewColors::gridViewGridObjectBackgroundColor(),
         ContrastingLabelColor(GridViewColors::gridViewGridObjectBackgroundColor())},
        {"trashed", staff, true, QColor::fromRgbF(0.5f, 0.5f, 0.5f), Qt::white}, // black at 50 % on white
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CorvanSummarizedAppointmentRowResult row = summaryRow(99); // a status without a name: no badge
        if (c.staffColor)
            SetColorForStaff(*c.staffColor, &row.staff);
        if (c.trashed)
            row.appointment.trash = true;
        GridObject box;
        box.loadWithSummarizedAppointmentRowResult(row);
        box.setStartTime(540);
        box.setDuration(60);
        box.willDrawInGridView(&grid);
        EXPECT_EQ(box.isTrashed(), c.trashed);
        QImage image(frame.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            box.drawWithFrame(painter, frame);
        }
        // A corner away from the text and the trash mark.
        const QColor body = image.pixelColor(int(frame.width()) - 40, int(frame.height()) - 6);
        EXPECT_NEAR(body.red(), c.body.red(), 2);
        EXPECT_NEAR(body.green(), c.body.green(), 2);
        EXPECT_NEAR(body.blue(), c.body.blue(), 2);
        // Some pixel of the time label is in the text colour.
        bool textSeen = false;
        for (int x = 4; x < 100 && !textSeen; ++x)
            for (int y = 4; y < 18 && !textSeen; ++y)
                textSeen = image.pixelColor(x, y) == c.text;
        EXPECT_TRUE(textSeen);
    }
}

TEST(GridBox, RepaintFollowsEveryChange)
{
    // A box painted once and then changed paints as a box that had the
    // change before its first paint: nothing the painter keeps between
    // paints outlives what it was made from.
    const QRectF frame(0, 0, 200, 140);
    struct Case
    {
        const char *name;
        std::function<void(GridObject &, GridView &, QRectF &)> change;
    };
    const auto withAppointment = [](GridObject &box, auto edit) {
        CorvanAppointment appointment = *box.appointment();
        edit(appointment);
        box.setAppointment(appointment);
    };
    const Case cases[] = {
        {"reason",
         [&](GridObject &box, GridView &, QRectF &) {
             withAppointment(box, [](CorvanAppointment &a) { a.reason = QStringLiteral("Extraction"); });
         }},
        {"notes",
         [&](GridObject &box, GridView &, QRectF &) {
             withAppointment(box, [](CorvanAppointment &a) { a.notes = QStringLiteral("Bring the X-rays"); });
         }},
        {"status", [&](GridObject &box, GridView &,
                       QRectF &) { withAppointment(box, [](CorvanAppointment &a) { a.status = 4; }); }},
        {"times", [](GridObject &box, GridView &, QRectF &) { box.setStartTime(615); }},
        {"narrower", [](GridObject &, GridView &, QRectF &rect) { rect.setWidth(120); }},
        {"shorter", [](GridObject &, GridView &, QRectF &rect) { rect.setHeight(50); }},
        {"names shown",
         [](GridObject &box, GridView &grid, QRectF &) {
             grid.setShowsPatientNames(true);
             box.willDrawInGridView(&grid);
         }},
        {"patient inactive",
         [](GridObject &box, GridView &, QRectF &) {
             CorvanSummarizedAppointmentRowResult row = *box.summarizedAppointmentRowResult();
             row.totalActivityCount = 0;
             box.loadWithSummarizedAppointmentRowResult(row);
         }},
    };
    const auto paint = [&](GridObject &box, const QRectF &rect) { return painted(box, frame.size(), rect); };
    const auto made = [](GridView &grid) {
        CorvanSummarizedAppointmentRowResult row = summaryRow(2);
        row.appointment.reason = QStringLiteral("Cleaning");
        row.appointment.notes = QStringLiteral("Recall in six months");
        auto box = std::make_unique<GridObject>();
        box->loadWithSummarizedAppointmentRowResult(row);
        box->setStartTime(540);
        box->setDuration(60);
        box->willDrawInGridView(&grid);
        return box;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GridView grid, freshGrid;
        const std::unique_ptr<GridObject> painted = made(grid);
        QRectF rect = frame;
        const QImage before = paint(*painted, rect);
        c.change(*painted, grid, rect);
        const QImage after = paint(*painted, rect);

        const std::unique_ptr<GridObject> fresh = made(freshGrid);
        QRectF freshRect = frame;
        c.change(*fresh, freshGrid, freshRect);
        EXPECT_NE(after, before);
        EXPECT_EQ(after, paint(*fresh, freshRect));
    }
}

TEST(GridBox, NamesHiddenAndInactive)
{
    GridView grid;
    CorvanSummarizedAppointmentRowResult row = summaryRow(2);
    GridObject box;
    box.loadWithSummarizedAppointmentRowResult(row);
    EXPECT_EQ(box.patientName(), QStringLiteral("Ada Lovelace"));
    EXPECT_TRUE(box.patientHiddenName().contains(QStringLiteral("(A. L.)")));
    EXPECT_TRUE(box.patientIsActive());
    row.totalActivityCount = 0;
    box.loadWithSummarizedAppointmentRowResult(row);
    EXPECT_FALSE(box.patientIsActive());
    row.totalActivityCount.reset();
    box.loadWithSummarizedAppointmentRowResult(row);
    EXPECT_TRUE(box.patientIsActive());
    EXPECT_EQ(box.statusString(), QStringLiteral("Confirmed"));
    box.setStartTime(570);
    box.setDuration(45);
    EXPECT_EQ(box.timeLabel().count(QLatin1Char('-')), 1);
}

TEST(GridBox, AnAppointmentWithoutAPatientStartsWithItsReason)
{
    // Its summary row carries a person whose columns are all null. With names
    // shown it paints as a box that has no person at all; with names hidden
    // its first line is the not-set form of a patient's name.
    const QRectF frame(0, 0, 200, 120);
    CorvanSummarizedAppointmentRowResult row = summaryRow(99);
    row.person = CorvanPerson();
    row.appointment.reason = QStringLiteral("Cleaning");
    const auto paint = [&](GridObject &box, bool names) {
        GridView grid;
        grid.setShowsPatientNames(names);
        box.setStartTime(540);
        box.setDuration(60);
        box.willDrawInGridView(&grid);
        return painted(box, frame.size(), frame);
    };
    GridObject withEmptyPerson, withoutPerson;
    withEmptyPerson.loadWithSummarizedAppointmentRowResult(row);
    withoutPerson.loadWithAppointment(row.appointment); // no patient ID: no person
    ASSERT_FALSE(withoutPerson.patient());
    EXPECT_EQ(paint(withEmptyPerson, true), paint(withoutPerson, true));
    EXPECT_NE(paint(withEmptyPerson, false), paint(withoutPerson, false));
    EXPECT_TRUE(withEmptyPerson.patientHiddenName().contains(QStringLiteral("name not set")));
}

TEST(GridBox, TheButtonsLookSentOnlyAfterAConfirmation)
{
    // On a box with black text the sent icons draw their symbol in their own
    // green; a box without a recorded confirmation has no green at all.
    const QRectF frame(0, 0, 200, 160);
    const QColor green = Email_sent_image::symbolColorDefault();
    ASSERT_EQ(green, Sms_sent_image::symbolColorDefault());
    for (const int confirmations : {0, 1}) {
        SCOPED_TRACE(confirmations);
        CorvanSummarizedAppointmentRowResult row = summaryRow(2);
        SetColorForStaff(QColor::fromRgbF(1, 1, 0.6f), &row.staff); // light: black text
        row.appointmentEmailCount = confirmations;
        GridView grid;
        grid.setShowsEmailButton(true);
        grid.setShowsSMSButton(true);
        GridObject box;
        box.loadWithSummarizedAppointmentRowResult(row);
        box.setStartTime(540);
        box.setDuration(60);
        box.willDrawInGridView(&grid);
        const QRectF email = box.emailRectWithFrame(frame, 0, box.statusString(), 3);
        const QRectF sms = box.smsRectWithFrame(frame, 0, box.statusString(), 3);
        ASSERT_FALSE(email.isEmpty());
        ASSERT_FALSE(sms.isEmpty());
        const QImage image = painted(box, frame.size(), frame);
        const auto greenIn = [&](const QRectF &area) {
            int count = 0;
            for (int x = int(area.left()); x < int(area.right()); ++x)
                for (int y = int(area.top()); y < int(area.bottom()); ++y) {
                    const QColor c = image.pixelColor(x, y);
                    count += c.green() > c.red() + 40 && c.green() > c.blue() + 40 ? 1 : 0;
                }
            return count;
        };
        EXPECT_EQ(greenIn(email) > 0, confirmations > 0);
        EXPECT_EQ(greenIn(sms) > 0, confirmations > 0);
    }
}

TEST(TextLabel, ColoursAndDoubleClick)
{
    TextLabelView view;
    view.resize(300, 120);
    view.setString(QStringLiteral("No columns are open on this day"));
    EXPECT_EQ(view.textColor(), view.palette().color(QPalette::ButtonText));
    view.setBackgroundColor(QColor(20, 20, 80));
    EXPECT_EQ(view.textColor(), view.palette().color(QPalette::ButtonText)); // the old text keeps its colour
    view.setString(QStringLiteral("Closed"));
    EXPECT_EQ(view.textColor(), QColor(Qt::white));
    view.setBackgroundColor(QColor(250, 250, 200));
    view.setString(QStringLiteral("Closed"));
    EXPECT_EQ(view.textColor(), QColor(Qt::black));

    QSignalSpy spy(&view, &TextLabelView::doubleClicked);
    struct Case
    {
        std::vector<QPoint> points;
        int sent;
    };
    const Case cases[] = {
        {{{50, 50}}, 0},
        {{{50, 50}, {50, 50}}, 1},
        {{{50, 50}, {50, 50}, {50, 50}}, 1},
        {{{50, 50}, {50, 500}}, 0}, // the second release outside
    };
    for (const Case &c : cases) {
        spy.clear();
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        clicks(&view, c.points);
        EXPECT_EQ(spy.count(), c.sent) << c.points.size();
    }
}

TEST(GridScreenshots, WeekDayAndNotice)
{
    // A week with a box in every state, a trashed one, one without an
    // appointment and a selected one; then one day; then the notice.
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    GridFixture week({3, 3, 3, 3, 3, 3, 3}, 420, 1080, 120, 60);
    week.grid.setShowsPatientNames(true);
    week.grid.setShowsEmailButton(true);
    week.grid.setShowsSMSButton(true);
    week.grid.gridColumnGroups()[2]->notes = QStringLiteral("Half day");
    week.columns[1][0]->color = QColor(240, 240, 255);
    const char *names[] = {"Ada Lovelace",    "Alan Turing",    "Grace Hopper",
                           "Edsger Dijkstra", "Barbara Liskov", "Donald Knuth",
                           "Frances Allen",   "Ken Thompson",   "Radia Perlman"};
    std::vector<std::shared_ptr<GridObject>> boxes;
    week.grid.beginRebuild();
    for (int status = 1; status <= 9; ++status) {
        CorvanSummarizedAppointmentRowResult row = summaryRow(status == 9 ? 2 : status);
        row.appointment.rowID = status;
        row.appointment.startTime = 480 + 45 * (status % 4);
        row.appointment.reason = QStringLiteral("Cleaning");
        row.appointment.notes = QStringLiteral("Recall in six months");
        const QString name = QString::fromLatin1(names[status - 1]);
        row.person.nameFirst = name.section(QLatin1Char(' '), 0, 0);
        row.person.nameLast = name.section(QLatin1Char(' '), 1);
        if (status == 9)
            row.appointment.trash = true;
        if (status % 3 == 0)
            SetColorForStaff(QColor(90, 140, 200), &row.staff);
        if (status == 2)
            SetColorForAppointment(QColor(230, 120, 40), &row.appointment);
        row.appointmentEmailCount = status % 2;
        auto box = std::make_shared<GridObject>();
        box->loadWithSummarizedAppointmentRowResult(row);
        box->setGridColumn(week.columns[size_t((status - 1) % 7)][size_t(status % 3)]);
        week.grid.addGridObject(box);
        boxes.push_back(box);
    }
    // Two overlapping in one column, and a new box without an appointment.
    boxes.push_back(week.add(week.columns[0][1], 520, 60, 20));
    auto fresh = std::make_shared<GridObject>();
    fresh->setGridColumn(week.columns[0][1]);
    fresh->setStartTime(540);
    fresh->setDuration(30);
    week.grid.addGridObject(fresh);
    week.grid.endRebuild();
    week.grid.setSelectedObject(boxes[3].get());
    week.grid.resize(1400, 700);
    week.grid.show();
    Screenshots::saveLightAndDark(&week.grid, QStringLiteral("calendar-grid-week"));
    for (const std::shared_ptr<GridObject> &box : boxes)
        EXPECT_FALSE(box->frame().isEmpty());

    GridFixture day({4}, 480, 1020, 220, 80);
    day.grid.setShowsPatientNames(false);
    day.add(day.columns[0][0], 540, 60, 1);
    day.add(day.columns[0][0], 570, 45, 2);
    day.add(day.columns[0][2], 600, 30, 3);
    day.grid.resize(1000, 600);
    day.grid.show();
    Screenshots::saveLightAndDark(&day.grid, QStringLiteral("calendar-grid-day"));

    TextLabelView notice;
    notice.resize(700, 300);
    notice.setString(QStringLiteral("No schedule columns are open on this day."));
    notice.show();
    Screenshots::saveLightAndDark(&notice, QStringLiteral("calendar-notice"));
}

TEST(GridBox, DragImages)
{
    // A box at its frame size; an appointment as a box one column wide, its
    // height the appointment's length, at 75 %.
    GridFixture f({2}, 420, 1080, 120, 60);
    const std::shared_ptr<GridObject> box = f.add(f.columns[0][0], 540, 45, 1);
    const QImage image = f.grid.gridContentView()->imageForGridObject(box.get(), 1);
    EXPECT_EQ(image.size() / image.devicePixelRatio(), box->frame().size().toSize());
    CorvanAppointment appointment;
    appointment.startTime = 600;
    appointment.duration = 90;
    const QImage drag = f.grid.gridContentView()->imageForAppointment(appointment, false);
    EXPECT_EQ(drag.size() / drag.devicePixelRatio(), QSize(120, 90));
    int maxAlpha = 0;
    for (int y = 0; y < drag.height(); ++y)
        for (int x = 0; x < drag.width(); ++x)
            maxAlpha = std::max(maxAlpha, qAlpha(drag.pixel(x, y)));
    EXPECT_NEAR(maxAlpha, 191, 2);
}

TEST(CalendarIcons, TintedFromThePalette)
{
    for (const QPalette &palette : {QApplication::palette(), darkPalette()})
        // The drawn icons at their own size, and the mode buttons' pictures of
        // the resources at it and at a button's odd size.
        for (const int points : {16, 19}) {
            const QColor ink = palette.color(QPalette::WindowText);
            QList<QIcon> icons;
            if (points == 16)
                icons = {CalendarIcons::icon(CalendarIcons::Kind::Closed, palette),
                         CalendarIcons::icon(CalendarIcons::Kind::TrashCan, palette)};
            for (const char *name : {"day_template", "week_template", "month_template"})
                icons.append(CalendarIcons::templateIcon(QLatin1String(name), points, palette));
            for (int kind = 0; kind < icons.size(); ++kind) {
                const QIcon &icon = icons[kind];
                ASSERT_FALSE(icon.isNull()) << kind;
                for (qreal ratio : {1.0, 2.0}) {
                    const QImage image = icon.pixmap(QSize(points, points), ratio).toImage();
                    ASSERT_EQ(image.width(), int(points * ratio));
                    // Drawn in the ink alone: every pixel drawn is its colour.
                    int opaque = 0, stray = 0;
                    for (int y = 0; y < image.height(); ++y)
                        for (int x = 0; x < image.width(); ++x) {
                            const QColor pixel = image.pixelColor(x, y);
                            if (pixel.alpha() < 128)
                                continue;
                            ++opaque;
                            if (std::abs(pixel.red() - ink.red()) > 3
                                || std::abs(pixel.blue() - ink.blue()) > 3)
                                ++stray;
                        }
                    EXPECT_EQ(stray, 0) << points << " " << kind << " " << ratio;
                    EXPECT_GT(opaque, 8) << points << " " << kind << " " << ratio;
                }
            }
        }
}
