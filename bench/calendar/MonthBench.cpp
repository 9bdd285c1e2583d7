// The month of the office calendar and the appointment repeat, on the
// reference practice (three locations of two schedule columns, 50,000
// appointments over two years, about 68 a day), every shown date with its
// stored schedule and the locations with their colours:
//
//   MonthShown          another month chosen in a shown month controller
//                       until its three queries have answered, the event
//                       rows are built and the month view has painted
//                       (shown_*: until the first paint after the rows ends;
//                       answered_* until the rows are built, repaint_* from
//                       there until painted), against the
//                       month's appointment statement alone through libpq
//                       plus filling the same 42 cells with their numbers,
//                       notes and event rows by plain QPainter calls into an
//                       image of the view's size (baseline_*: libpq_* +
//                       paint_*)
//   MonthPrintout       the month printed to a PDF file by MonthViewPrinter
//                       (printer made, staff read, page drawn), against the
//                       same page drawn into a QPdfWriter by plain QPainter
//                       calls (pdfwriter_*)
//   RepeatSave52        52 weekly copies of an appointment saved by the
//                       repeat list (saveToDatabase: one transaction scope,
//                       one insert per copy), against the same 52 INSERTs in
//                       one transaction through libpq
//   RepeatCandidates365 the repeat list's candidate query of 365 daily
//                       dates run by the engine into result objects, against
//                       the same statement prepared once through libpq
//                       (binary results, as the engine asks); beside it the
//                       list's own time from the slider's change until its
//                       365 rows are listed (listed_*)
//
// Medians in milliseconds and the ratio of the medians (vs_*). Needs the
// server that scripts/bench starts.

#include "BenchDatabase.h"
#include "LiveLatency.h"
#include "ReferencePractice.h"
#include "TestDataLayerSource.h"

#include "access/CorvanQueries.h"
#include "calendar/AppointmentRepeatTableViewController.h"
#include "calendar/LocationListView.h"
#include "calendar/MonthView.h"
#include "calendar/MonthViewController.h"
#include "calendar/MonthViewPrinter.h"
#include "records/CorvanAppointment.h"
#include "scheduling/InMemorySchedulingPreferences.h"
#include "scheduling/SchedulingPreferences.h"
#include "support/ArrayAdditions.h"
#include "ui/ConnectionAware.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::ms;
using CorvanBench::percentile;

// March 2025 starts on a Saturday: its grid runs from 23 February to
// 5 April; April's from 30 March to 10 May. Both are in the reference
// practice's two years of appointments.
const QDate March(2025, 3, 12);
const QDate April(2025, 4, 16);
// A doctor of the reference practice.
constexpr qint32 Doctor = 2;
constexpr qint32 Patient = 100;

// Added to the reference practice: the locations' colours, and the stored
// schedule of every date the two months show, a note on every fourth.
const char Additions[] = R"(
UPDATE location SET color_red = 0.8, color_green = 0.1, color_blue = 0.1 WHERE row_id = (SELECT min(row_id) FROM location);
UPDATE location SET color_red = 0.1, color_green = 0.3, color_blue = 0.8 WHERE row_id = (SELECT min(row_id) + 1 FROM location);
UPDATE location SET color_red = 0.1, color_green = 0.6, color_blue = 0.2 WHERE row_id = (SELECT min(row_id) + 2 FROM location);
DELETE FROM schedule_date_info WHERE date BETWEEN '2025-02-16' AND '2025-05-17';
INSERT INTO schedule_date_info (date, open_time, close_time, is_closed, notes)
SELECT d::date, 480, 1140, false,
       CASE WHEN EXTRACT(DAY FROM d)::int % 4 = 0 THEN 'Team meeting at noon, bring the lab forms' END
FROM generate_series(date '2025-02-16', date '2025-05-17', interval '1 day') AS d;
)";

bool run(PGconn *connection, const QString &sql)
{
    PGresult *result = PQexec(connection, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// The practice, its data layer and a connection of its own for the
// baselines, made once for every benchmark of the process.
struct Context
{
    std::unique_ptr<TestDataLayerSource> source;
    CorvanTest::Connection raw;
    CorvanQueries *queries = nullptr;
    // The first schedule column, of the first location.
    qint32 column = 0;
};

Context *prepared(benchmark::State &state)
{
    static Context *ready = []() -> Context * {
        QString failure;
        if (!ReferencePractice::load(CorvanBench::database(), &failure)) {
            std::fprintf(stderr, "bench: %s\n", qPrintable(failure));
            return nullptr;
        }
        if (!CorvanBench::loadRows(Additions))
            return nullptr;
        auto *context = new Context;
        context->source = std::make_unique<TestDataLayerSource>(CorvanBench::database());
        QString error;
        if (!context->source->connectAndPublish(&error)) {
            std::fprintf(stderr, "bench: %s\n", qPrintable(error));
            return nullptr;
        }
        context->queries = context->source->queriesInstance();
        context->raw = CorvanBench::database().connect();
        if (!context->raw)
            return nullptr;
        context->column =
            CorvanBench::database().scalar(QStringLiteral("SELECT min(row_id) FROM schedule_column")).toInt();
        return context;
    }();
    if (!ready)
        state.SkipWithError("the practice could not be prepared");
    return ready;
}

// Times a statement with its parameters (as text, of the types given or
// left to the server) through libpq.
double libpqMilliseconds(PGconn *connection, const QString &sql, const QList<QByteArray> &parameters,
                         int *rows = nullptr, const std::vector<Oid> &types = {})
{
    const QByteArray text = sql.toUtf8();
    std::vector<const char *> values;
    for (const QByteArray &each : parameters)
        values.push_back(each.constData());
    const Clock::time_point start = Clock::now();
    PGresult *result =
        PQexecParams(connection, text.constData(), int(values.size()), types.empty() ? nullptr : types.data(),
                     values.data(), nullptr, nullptr, 0);
    const double elapsed = ms(Clock::now() - start);
    if (rows)
        *rows = PQresultStatus(result) == PGRES_TUPLES_OK ? PQntuples(result) : -1;
    PQclear(result);
    return elapsed;
}

QString bracketedDates(const QList<QDate> &dates)
{
    QVariantList values;
    for (const QDate &date : dates)
        values.append(date);
    return ArrayAdditions::corvanSQLBracketedStringFromDates(values).value_or(QStringLiteral("{}"));
}

// The month's cells filled by plain QPainter calls: a frame, the day's
// number, its note and its event rows (a colour swatch and the label), in
// rows of seven.
void paintPlainMonth(QPainter &painter, const QRectF &bounds, const MonthRenderer &renderer,
                     const QList<QDate> &dates, const QString &title)
{
    painter.fillRect(bounds, Qt::white);
    painter.setPen(Qt::black);
    const double titleHeight = painter.fontMetrics().height() * 2.0;
    painter.drawText(QRectF(bounds.left(), bounds.top(), bounds.width(), titleHeight), Qt::AlignLeft, title);
    const int weeks = int((dates.size() + 6) / 7);
    const double width = bounds.width() / 7, height = (bounds.height() - titleHeight) / weeks;
    const double line = painter.fontMetrics().height();
    for (qsizetype i = 0; i < dates.size(); ++i) {
        const QRectF cell(bounds.left() + double(i % 7) * width,
                          bounds.top() + titleHeight + double(i / 7) * height, width, height);
        painter.drawRect(cell);
        painter.drawText(cell.adjusted(2, 1, -2, 0), Qt::AlignRight | Qt::AlignTop,
                         QString::number(dates.at(i).day()));
        double y = cell.top() + line;
        if (const std::optional<QString> note = renderer.notesForDate(dates.at(i))) {
            painter.drawText(QRectF(cell.left() + 2, y, cell.width() - 4, line), Qt::AlignLeft, *note);
            y += line;
        }
        for (const MonthObject &event : renderer.eventsForDate(dates.at(i))) {
            if (y + line > cell.bottom())
                break;
            painter.fillRect(QRectF(cell.left() + 2, y + 2, line - 4, line - 4),
                             event.color.value_or(QColor(Qt::black)));
            painter.drawText(QRectF(cell.left() + line, y, cell.width() - line - 2, line), Qt::AlignLeft,
                             event.label);
            y += line;
        }
    }
}

// Counts a widget's paints and notes when the last one ended: a call
// posted from the paint event runs as soon as the paint is done.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    endedAt = Clock::now();
                    ++count;
                },
                Qt::QueuedConnection);
        return false;
    }
    quint64 count = 0;
    Clock::time_point endedAt;
};

void MonthShown(benchmark::State &state)
{
    Context *context = prepared(state);
    if (!context)
        return;
    if (auto *preferences = dynamic_cast<InMemorySchedulingPreferences *>(&SchedulingPreferences::shared()))
        preferences->setCurrentUserStaff(std::nullopt);
    std::unique_ptr<MonthViewController> controller(create<MonthViewController>());
    controller->view()->resize(1200, 800);
    controller->view()->show();
    MonthView *view = controller->monthView();
    const auto settled = [&](quint64 builds) {
        return !controller->anyQueryPending() && controller->eventBuildCount() > builds
               && controller->selectedDateInfo().has_value();
    };
    controller->setCurrentDate(March);
    if (!CorvanBench::sleepInEventLoopUntil([&] { return settled(0); }, 30000)) {
        state.SkipWithError("the month did not open");
        return;
    }
    QCoreApplication::processEvents();

    // The view paints once its rows are in (the controller asks for it):
    // the time is taken as that paint ends, the first paint after the last
    // rows were built, so no paint is added that the program would not make.
    PaintWatch paints(view);
    Clock::time_point builtAt;
    quint64 paintsAtBuild = 0;
    QObject::connect(controller.get(), &MonthViewController::monthUpdated, view, [&] {
        builtAt = Clock::now();
        paintsAtBuild = paints.count;
    });
    std::vector<double> shown, answeredTimes, repaints, libpq, paint, baseline;
    bool april = true;
    for (auto _ : state) {
        const QDate target = april ? April : March;
        april = !april;
        const quint64 builds = controller->eventBuildCount();
        const Clock::time_point start = Clock::now();
        controller->setCurrentDate(target);
        if (!CorvanBench::sleepInEventLoopUntil([&] { return settled(builds); }, 10000)) {
            state.SkipWithError("the month did not change");
            return;
        }
        if (paints.count <= paintsAtBuild)
            view->update();
        if (!CorvanBench::sleepInEventLoopUntil([&] { return paints.count > paintsAtBuild; }, 10000)) {
            state.SkipWithError("the month was not painted");
            return;
        }
        const double elapsed = ms(paints.endedAt - start);
        shown.push_back(elapsed);
        answeredTimes.push_back(ms(builtAt - start));
        repaints.push_back(ms(paints.endedAt - builtAt));
        state.SetIterationTime(elapsed / 1000);

        // The baseline: the month's appointment statement through libpq, then
        // the same cells painted plainly.
        const QList<QDate> dates = view->displayedDates();
        const QString sql = context->queries->typedMonthViewAppointmentRowsWithDates(bracketedDates(dates))
                                .query()
                                ->sqlWithTokens();
        int rows = 0;
        const double query =
            libpqMilliseconds(context->raw.get(), sql, {bracketedDates(dates).toUtf8()}, &rows);
        if (rows <= 0) {
            state.SkipWithError("the month's statement found no rows");
            return;
        }
        QImage image(view->size() * view->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(view->devicePixelRatio());
        const Clock::time_point painting = Clock::now();
        {
            QPainter painter(&image);
            paintPlainMonth(painter, QRectF(QPointF(0, 0), QSizeF(view->size())), view->renderer(), dates,
                            controller->currentMonthYearString());
        }
        const double painted = ms(Clock::now() - painting);
        libpq.push_back(query);
        paint.push_back(painted);
        baseline.push_back(query + painted);
        CorvanBench::sleepInEventLoopUntil([] { return false; }, 5);
    }
    state.counters["shown_median_ms"] = percentile(shown, 0.5);
    state.counters["shown_p95_ms"] = percentile(shown, 0.95);
    state.counters["answered_median_ms"] = percentile(answeredTimes, 0.5);
    state.counters["repaint_median_ms"] = percentile(repaints, 0.5);
    state.counters["libpq_median_ms"] = percentile(libpq, 0.5);
    state.counters["paint_median_ms"] = percentile(paint, 0.5);
    state.counters["baseline_median_ms"] = percentile(baseline, 0.5);
    state.counters["vs_baseline"] = percentile(shown, 0.5) / percentile(baseline, 0.5);
}

void MonthPrintout(benchmark::State &state)
{
    Context *context = prepared(state);
    if (!context)
        return;
    std::unique_ptr<MonthViewController> controller(create<MonthViewController>());
    controller->view()->resize(1200, 800);
    controller->view()->show();
    CorvanStaff doctor;
    doctor.rowID = Doctor;
    controller->setCurrentStaff(doctor);
    controller->setCurrentDate(March);
    if (!CorvanBench::sleepInEventLoopUntil(
            [&] { return !controller->anyQueryPending() && controller->eventBuildCount() > 0; }, 30000)) {
        state.SkipWithError("the month did not open");
        return;
    }
    QTemporaryDir folder;
    const QString printed = folder.filePath(QStringLiteral("month.pdf"));
    const QString plain = folder.filePath(QStringLiteral("plain.pdf"));
    const MonthView *view = controller->monthView();
    const QList<QDate> dates = view->displayedDates();

    std::vector<double> print, writer;
    QString staffLabel;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        {
            MonthViewPrinter printer;
            printer.setMonthView(view);
            printer.setStaffID(Doctor);
            staffLabel = printer.staffString();
            QPrinter target(QPrinter::ScreenResolution);
            target.setOutputFormat(QPrinter::PdfFormat);
            target.setOutputFileName(printed);
            if (!printer.printOnPrinter(target)) {
                state.SkipWithError("the month did not print");
                return;
            }
        }
        const double elapsed = ms(Clock::now() - start);
        print.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);

        // The same page by plain calls: title, staff, the cells, the legend
        // and the printed-by line.
        start = Clock::now();
        {
            QPdfWriter pdf(plain);
            pdf.setResolution(72);
            pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                          QMarginsF(18, 18, 18, 18), QPageLayout::Point));
            QPainter painter(&pdf);
            const QRectF page(0, 0, pdf.width(), pdf.height());
            const double line = painter.fontMetrics().height();
            painter.drawText(QRectF(page.left(), page.top(), page.width(), line), Qt::AlignRight, staffLabel);
            const QRectF month(page.left(), page.top() + line, page.width() * 0.82, page.height() - 3 * line);
            paintPlainMonth(painter, month, view->renderer(), dates, controller->currentMonthYearString());
            double y = month.top() + 2 * line;
            for (const char *location : {"Clinic Nord", "Clinic Centre", "Clinic Süd"}) {
                painter.fillRect(QRectF(month.right() + 8, y + 2, line - 4, line - 4), Qt::red);
                painter.drawText(QRectF(month.right() + 8 + line, y, page.right() - month.right(), line),
                                 Qt::AlignLeft, QString::fromUtf8(location));
                y += line;
            }
            painter.drawText(QRectF(page.left(), page.bottom() - line, page.width(), line), Qt::AlignLeft,
                             QStringLiteral("Printed on %1 by %2")
                                 .arg(QDateTime::currentDateTime().toString(), staffLabel));
        }
        writer.push_back(ms(Clock::now() - start));
        if (QFileInfo(printed).size() == 0 || QFileInfo(plain).size() == 0) {
            state.SkipWithError("a page is empty");
            return;
        }
    }
    state.counters["print_median_ms"] = percentile(print, 0.5);
    state.counters["pdfwriter_median_ms"] = percentile(writer, 0.5);
    state.counters["vs_pdfwriter"] = percentile(print, 0.5) / percentile(writer, 0.5);
}

// The repeat list of an appointment of the first chair on Monday 3 March
// 2025 at 9:00, with the occupied and closed dates listed too.
struct Repeat
{
    std::unique_ptr<AppointmentRepeatTableViewController> list;
    CorvanAppointment original;
};

bool openRepeat(Context &context, Repeat &repeat)
{
    const QString id = CorvanBench::database().scalar(
        QStringLiteral(
            "INSERT INTO appointment (date, start_time, duration, schedule_column_id, patient_id, staff_id, "
            "status, reason, notes, trash) VALUES ('2025-03-03', 540, 30, %1, %2, %3, 2, 'Course', "
            "'Weekly treatment', false) RETURNING row_id")
            .arg(context.column)
            .arg(Patient)
            .arg(Doctor));
    CorvanAppointment &original = repeat.original;
    original.rowID = id.toLongLong();
    original.date = QDate(2025, 3, 3);
    original.startTime = 540;
    original.duration = 30;
    original.scheduleColumnID = context.column;
    original.patientID = Patient;
    original.staffID = Doctor;
    repeat.list.reset(create<AppointmentRepeatTableViewController>());
    repeat.list->view()->resize(700, 600);
    repeat.list->view()->show();
    repeat.list->setAppointment(original);
    if (!CorvanBench::sleepInEventLoopUntil([&] { return repeat.list->fetchedAppointment().has_value(); },
                                            30000))
        return false;
    // A new appointment resets the controls; then the occupied and closed
    // dates are asked for.
    repeat.list->occupiedSpaceCheckbox()->setChecked(true);
    repeat.list->closedDayCheckbox()->setChecked(true);
    repeat.list->updateAuxiliaryPredicate();
    return true;
}

void RepeatSave52(benchmark::State &state)
{
    Context *context = prepared(state);
    if (!context)
        return;
    Repeat repeat;
    if (!openRepeat(*context, repeat)) {
        state.SkipWithError("the repeat list did not open");
        return;
    }
    AppointmentRepeatTableViewController &list = *repeat.list;
    list.setRepeatInterval(AppointmentRepeatTableViewController::OneWeek);
    list.setSliderValue(52);
    const auto listed = [&] {
        return list.listedRows().size() == 52 && !(list.viewQuery() && list.viewQuery()->pending());
    };
    if (!CorvanBench::sleepInEventLoopUntil(listed, 30000)) {
        std::fprintf(stderr, "bench: %d of %d dates listed, %d rows\n", int(list.listedRows().size()),
                     int(list.targetDateArray().size()), int(list.items().size()));
        state.SkipWithError("the 52 dates were not listed");
        return;
    }
    const qint64 original = *repeat.original.rowID;
    const QString removeCopies = QStringLiteral("DELETE FROM appointment WHERE row_id > %1").arg(original);
    // The baseline writes what a copy holds: the original's fields on
    // another date, status Unconfirmed, out of the trash.
    const QString insert =
        QStringLiteral(
            "INSERT INTO appointment (date, start_time, duration, schedule_column_id, patient_id, staff_id, "
            "status, reason, notes, trash) VALUES ($1, 540, 30, %1, %2, %3, 1, 'Course', "
            "'Weekly treatment', false) RETURNING row_id")
            .arg(context->column)
            .arg(Patient)
            .arg(Doctor);
    std::vector<double> save, libpq;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        const bool saved = list.saveToDatabase();
        const double elapsed = ms(Clock::now() - start);
        const int copies =
            CorvanBench::database()
                .scalar(QStringLiteral("SELECT count(*) FROM appointment WHERE row_id > %1").arg(original))
                .toInt();
        if (!saved || copies != 52) {
            state.SkipWithError("the 52 copies were not saved");
            return;
        }
        save.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        run(context->raw.get(), removeCopies);

        start = Clock::now();
        bool stored = run(context->raw.get(), QStringLiteral("BEGIN"));
        for (int week = 1; week <= 52 && stored; ++week) {
            const QByteArray date = QDate(2025, 3, 3).addDays(7 * week).toString(Qt::ISODate).toUtf8();
            int rows = 0;
            libpqMilliseconds(context->raw.get(), insert, {date}, &rows);
            stored = rows == 1;
        }
        stored = stored && run(context->raw.get(), QStringLiteral("COMMIT"));
        libpq.push_back(ms(Clock::now() - start));
        if (!stored) {
            state.SkipWithError("the baseline's inserts failed");
            return;
        }
        run(context->raw.get(), removeCopies);
        // The list's live query follows the inserts and deletions; let it
        // settle before the next save.
        CorvanBench::sleepInEventLoopUntil(listed, 5000);
        CorvanBench::sleepInEventLoopUntil([] { return false; }, 20);
        CorvanBench::sleepInEventLoopUntil(listed, 5000);
    }
    state.counters["save_median_ms"] = percentile(save, 0.5);
    state.counters["libpq_median_ms"] = percentile(libpq, 0.5);
    state.counters["vs_libpq"] = percentile(save, 0.5) / percentile(libpq, 0.5);
    run(context->raw.get(), QStringLiteral("DELETE FROM appointment WHERE row_id >= %1").arg(original));
}

void RepeatCandidates365(benchmark::State &state)
{
    Context *context = prepared(state);
    if (!context)
        return;
    Repeat repeat;
    if (!openRepeat(*context, repeat)) {
        state.SkipWithError("the repeat list did not open");
        return;
    }
    AppointmentRepeatTableViewController &list = *repeat.list;
    list.setRepeatInterval(AppointmentRepeatTableViewController::OneDay);
    list.setSliderValue(365);
    const auto listedAll = [&] {
        return list.listedRows().size() == 365 && !(list.viewQuery() && list.viewQuery()->pending());
    };
    if (!CorvanBench::sleepInEventLoopUntil(listedAll, 30000)) {
        state.SkipWithError("the 365 dates were not listed");
        return;
    }
    const QString dates = bracketedDates([&] {
        QList<QDate> each;
        for (const QDate &date : list.targetDateArray())
            each.append(date);
        return each;
    }());
    std::vector<double> engine, libpq, listed;
    for (auto _ : state) {
        // The engine: the same statement, its result objects built.
        auto query =
            context->queries->typedAppointmentRepeatTableInfoWithDates(dates, context->column, 30, 540);
        Clock::time_point start = Clock::now();
        QDError error;
        const std::optional<QDResultList> rows = query.query()->executeWithAvailableSessionUsingError(&error);
        const double elapsed = ms(Clock::now() - start);
        if (!rows || rows->size() != 365) {
            state.SkipWithError("the engine did not answer 365 dates");
            return;
        }
        engine.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);

        // Prepared once, as the engine prepares its statements.
        static const bool preparedOnce = [&] {
            const QByteArray sql = query.query()->sqlWithTokens().toUtf8();
            const Oid types[] = {25, 23, 23, 23};
            PGresult *made = PQprepare(context->raw.get(), "repeat_dates", sql.constData(), 4, types);
            const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
            PQclear(made);
            return ok;
        }();
        const QByteArray column = QByteArray::number(context->column), text = dates.toUtf8();
        const char *values[] = {text.constData(), column.constData(), "30", "540"};
        start = Clock::now();
        PGresult *answer = PQexecPrepared(context->raw.get(), "repeat_dates", 4, values, nullptr, nullptr, 1);
        libpq.push_back(ms(Clock::now() - start));
        const int count = preparedOnce && PQresultStatus(answer) == PGRES_TUPLES_OK ? PQntuples(answer) : -1;
        PQclear(answer);
        if (count != 365) {
            state.SkipWithError("libpq did not answer 365 dates");
            return;
        }

        // The list itself: from one date to 365 again.
        list.setSliderValue(1);
        CorvanBench::sleepInEventLoopUntil([&] { return list.listedRows().size() == 1; }, 10000);
        start = Clock::now();
        list.setSliderValue(365);
        if (!CorvanBench::sleepInEventLoopUntil(listedAll, 10000)) {
            state.SkipWithError("the list did not show the 365 dates");
            return;
        }
        listed.push_back(ms(Clock::now() - start));
    }
    state.counters["engine_median_ms"] = percentile(engine, 0.5);
    state.counters["libpq_median_ms"] = percentile(libpq, 0.5);
    state.counters["vs_libpq"] = percentile(engine, 0.5) / percentile(libpq, 0.5);
    state.counters["listed_median_ms"] = percentile(listed, 0.5);
    run(context->raw.get(),
        QStringLiteral("DELETE FROM appointment WHERE row_id = %1").arg(*repeat.original.rowID));
}

} // namespace

BENCHMARK(MonthShown)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(MonthPrintout)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(RepeatSave52)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(RepeatCandidates365)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
