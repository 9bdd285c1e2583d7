// The free-slot search, the appointment list and the day sheet on the
// reference practice (three locations, 50,000 appointments over two years,
// about 2,000 a month, patients with one to three phones), with 14 more
// schedule columns (20 in all):
//
//   HoleSearchWeek   the free-slot list of one week over the 20 columns,
//                    shown (a real list on the offscreen platform), from a
//                    change of the duration until the list holds the new
//                    spans (search_*), beside the search's statement run by
//                    the engine into result objects (engine_*), against
//                    reading the week's appointments through libpq
//                    (libpq_*)
//   MonthList        the appointment list of a month of about 2,000 appointments
//                    (with its date headings and measured row heights),
//                    from the new dates until the table has its rows and has
//                    painted (shown_*), against its statement through libpq
//                    plus measuring the 2,000 phone texts with the list's
//                    font (baseline_*); stall_max_ms is the longest gap
//                    between turns of a 1 ms timer on the main thread while
//                    the month opens, stall_cpu_max_ms the most CPU time the
//                    main thread spent within one such gap (the gap less the
//                    time it waited for a core on a loaded machine); then
//                    the open month scrolled to its end one wheel notch at
//                    a time, each notch timed from the wheel event until the
//                    viewport has painted (scroll_median_ms, scroll_p99_ms,
//                    scroll_max_ms: the longest the main thread is held;
//                    scroll_cpu_max_ms the most CPU time one notch took,
//                    less any wait for a core)
//   DaySheet500      the day sheet of a day of 500 appointments merged on its
//                    worker thread, from the start until the merged file's
//                    path is back on the main thread (sheet_*), against the
//                    merge engine alone on the same table prepared beforehand
//                    (engine_*); table_* is the sheet's own part alone, its
//                    query and table built on the main thread; stall_max_ms
//                    as above. 30 pairs: on a shared machine one merge's
//                    CPU time swings by half from one run to the next, and
//                    the medians of 12 pairs did not hold still
//
// Medians in milliseconds and the ratio of the medians (vs_*). Needs the
// server that scripts/bench starts.

#include "BenchDatabase.h"
#include "DocumentFixtures.h"
#include "LiveLatency.h"
#include "ReferencePractice.h"
#include "TestDataLayerSource.h"

#include "access/CorvanQueries.h"
#include "documents/KRMailMergeManager.h"
#include "documents/KRTokenDataConversion.h"
#include "documents/KRTokenGenerator.h"
#include "scheduling/AppointmentDaySheetPrintout.h"
#include "scheduling/AppointmentHoleSearchTableViewController.h"
#include "scheduling/AppointmentListSummaryPanelController.h"
#include "scheduling/AppointmentListSummaryTableViewController.h"
#include "scheduling/AppointmentListSummaryTableViewController_DataObject.h"
#include "scheduling/SchedulingHost.h"
#include "support/ArrayAdditions.h"
#include "ui/ConnectionAware.h"
#include "ui/Window.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QMap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::ms;
using CorvanBench::percentile;

// The search's week runs from Sunday 2 March 2025; the list's months are
// March and April 2025 (about 2,000 appointments each); the day sheet's day
// is Tuesday 5 January 2027, after the practice's two years.
const QDate SearchWeek(2025, 3, 5);
const QDate SheetDay(2027, 1, 5);
constexpr qint32 Doctor = 2;

// Added to the reference practice: 14 more schedule columns (20 in all), a
// day off of the doctor in the search's week, and the day sheet's day of 500
// appointments over the 20 columns.
const char Additions[] = R"(
INSERT INTO schedule_column (label, location_id, order_num)
SELECT 'Room ' || c, (SELECT min(row_id) FROM location) + c % 3, 2 + c FROM generate_series(1, 14) AS c;
INSERT INTO staff_holiday (staff_id, date) VALUES (2, '2025-03-07');
INSERT INTO appointment (date, start_time, duration, schedule_column_id, patient_id, staff_id, status, reason, notes, trash)
SELECT date '2027-01-05', 420 + (n / 20) * 25, 25, (SELECT min(row_id) FROM schedule_column) + n % 20,
       14 + n * 37 % 19000, 2 + n % 6, 1 + n % 5, 'Check-up', 'Bring the x-rays', false
FROM generate_series(0, 499) AS n;
)";

struct Context
{
    std::unique_ptr<TestDataLayerSource> source;
    CorvanTest::Connection raw;
    CorvanQueries *queries = nullptr;
    // The 20 schedule columns, and as an array's text.
    QList<qint32> columns;
    QString columnArray;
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
        const QStringList ids =
            CorvanBench::database()
                .scalar(QStringLiteral("SELECT string_agg(row_id::text, ',' ORDER BY row_id) "
                                       "FROM schedule_column"))
                .split(QLatin1Char(','));
        for (const QString &id : ids)
            context->columns.append(id.toInt());
        context->columnArray = QStringLiteral("{%1}").arg(ids.join(QLatin1Char(',')));
        return context->columns.size() == 20 ? context : nullptr;
    }();
    if (!ready)
        state.SkipWithError("the practice could not be prepared");
    return ready;
}

// Runs a statement with text parameters through libpq: its time and rows.
double libpqMilliseconds(PGconn *connection, const QString &sql, const QList<QByteArray> &parameters,
                         int *rows = nullptr)
{
    const QByteArray text = sql.toUtf8();
    std::vector<const char *> values;
    for (const QByteArray &each : parameters)
        values.push_back(each.constData());
    const Clock::time_point start = Clock::now();
    PGresult *result = PQexecParams(connection, text.constData(), int(values.size()), nullptr, values.data(),
                                    nullptr, nullptr, 0);
    const double elapsed = ms(Clock::now() - start);
    if (rows)
        *rows = PQresultStatus(result) == PGRES_TUPLES_OK ? PQntuples(result) : -1;
    if (PQresultStatus(result) == PGRES_FATAL_ERROR)
        std::fprintf(stderr, "bench: %s", PQresultErrorMessage(result));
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

QList<QDate> daysOf(int year, int month)
{
    QList<QDate> days;
    for (QDate day(year, month, 1); day.month() == month; day = day.addDays(1))
        days.append(day);
    return days;
}

// The longest gap between turns of a 1 ms timer on the main thread, while
// it runs; and the most CPU time the main thread spent within one gap. On a
// loaded machine a gap also holds the time the thread waited for a core, so
// the CPU figure tells the program's own work apart from the machine's.
class StallWatch
{
public:
    StallWatch()
    {
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_longest = 0;
        m_longestCPU = 0;
        m_since.start();
        m_cpuSince = threadCPUNanoseconds();
        m_ticker.start();
    }
    double stop()
    {
        m_ticker.stop();
        tick();
        return double(m_longest);
    }
    // Milliseconds of CPU in the busiest gap of the last run.
    double longestCPU() const { return double(m_longestCPU) / 1e6; }

private:
    static qint64 threadCPUNanoseconds()
    {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    void tick()
    {
        m_longest = std::max(m_longest, m_since.restart());
        const qint64 cpu = threadCPUNanoseconds();
        m_longestCPU = std::max(m_longestCPU, cpu - m_cpuSince);
        m_cpuSince = cpu;
    }

    QTimer m_ticker;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    qint64 m_cpuSince = 0;
    qint64 m_longestCPU = 0;
};

void HoleSearchWeek(benchmark::State &state)
{
    Context *context = prepared(state);
    if (!context)
        return;
    std::unique_ptr<AppointmentHoleSearchTableViewController> list(
        create<AppointmentHoleSearchTableViewController>());
    list->view()->resize(900, 700);
    list->view()->show();
    CorvanStaff doctor;
    doctor.rowID = Doctor;
    list->setCurrentStaff(doctor);
    list->setCurrentDuration(30);
    for (qint32 column : std::as_const(context->columns))
        list->setScheduleColumnSelected(column, true);
    list->setCurrentDate(SearchWeek);
    const auto idle = [&] { return list->viewQuery() && !list->viewQuery()->pending(); };
    if (!CorvanBench::sleepInEventLoopUntil([&] { return idle() && !list->items().isEmpty(); }, 30000)) {
        state.SkipWithError("the search found nothing");
        return;
    }
    int changes = 0;
    QAbstractItemModel *model = list->dataSource();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        QObject::connect(model, signal, [&changes] { ++changes; });
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&changes] { ++changes; });
    QObject::connect(model, &QAbstractItemModel::modelReset, [&changes] { ++changes; });

    const QString weekSQL = QStringLiteral("SELECT * FROM appointment WHERE date BETWEEN $1 AND $2");
    const QByteArray first = list->startDate().toString(Qt::ISODate).toUtf8();
    const QByteArray last = list->stopDate().toString(Qt::ISODate).toUtf8();
    std::vector<double> search, engine, libpq;
    int duration = 30;
    for (auto _ : state) {
        duration = duration == 30 ? 15 : 30;
        const int before = changes;
        const Clock::time_point start = Clock::now();
        list->setCurrentDuration(duration);
        if (!CorvanBench::sleepInEventLoopUntil([&] { return changes > before && idle(); }, 10000)) {
            state.SkipWithError("the search did not answer");
            return;
        }
        const double elapsed = ms(Clock::now() - start);
        search.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);

        auto query = context->queries->typedScheduleHolesWithDuration(duration, context->columnArray, Doctor,
                                                                      list->startDate(), list->stopDate());
        QDError error;
        const Clock::time_point run = Clock::now();
        const std::optional<QDResultList> rows = query.query()->executeWithAvailableSessionUsingError(&error);
        engine.push_back(ms(Clock::now() - run));
        if (!rows || rows->isEmpty()) {
            state.SkipWithError("the engine found no span");
            return;
        }
        int count = 0;
        libpq.push_back(libpqMilliseconds(context->raw.get(), weekSQL, {first, last}, &count));
        if (count <= 0) {
            state.SkipWithError("the week's appointments were not read");
            return;
        }
    }
    state.counters["search_median_ms"] = percentile(search, 0.5);
    state.counters["search_p95_ms"] = percentile(search, 0.95);
    state.counters["engine_median_ms"] = percentile(engine, 0.5);
    state.counters["libpq_median_ms"] = percentile(libpq, 0.5);
    state.counters["vs_libpq"] = percentile(search, 0.5) / percentile(libpq, 0.5);
    state.counters["spans"] = double(list->items().size());
}

void MonthList(benchmark::State &state)
{
    Context *context = prepared(state);
    if (!context)
        return;
    auto *panel = KRWindowController::sharedInstance<AppointmentListSummaryPanelController>();
    AppointmentListSummaryTableViewController *list = panel->appointmentListSummaryTableViewController();
    panel->window()->resize(1100, 800);
    panel->showWindow();
    const QList<QDate> march = daysOf(2025, 3), april = daysOf(2025, 4);
    const QString summarySQL = context->queries->typedSummarizedAppointmentRowWithDates(bracketedDates(april))
                                   .query()
                                   ->sqlWithTokens();
    // What each month's statement reads.
    QMap<QDate, int> expected;
    for (const QList<QDate> *dates : {&march, &april}) {
        int rows = 0;
        libpqMilliseconds(context->raw.get(), summarySQL, {bracketedDates(*dates).toUtf8()}, &rows);
        expected[dates->first()] = rows;
    }
    if (expected.value(march.first()) < 1500 || expected.value(april.first()) < 1500) {
        state.SkipWithError("the months hold too few appointments");
        return;
    }
    const auto opened = [&](const QList<QDate> &dates) {
        const int count = expected.value(dates.first());
        return list->datesToFetch() == dates && list->items().size() == count && list->viewQuery()
               && !list->viewQuery()->pending() && list->dataSource()->rowCount() > count;
    };
    list->setDatesToFetch(march);
    if (!CorvanBench::sleepInEventLoopUntil([&] { return opened(march); }, 30000)) {
        state.SkipWithError("the month's list did not open");
        return;
    }
    QStringList phones;
    for (const std::shared_ptr<KRDataObject> &object : list->items())
        phones.append(std::static_pointer_cast<AppointmentListSummaryTableViewController::Row>(object)
                          ->patientPhoneString()
                          .value_or(QString()));
    const QFont font = list->tableView()->font();

    StallWatch stalls;
    std::vector<double> shown, libpq, measure, baseline, stall, stallCPU;
    bool toApril = true;
    for (auto _ : state) {
        const QList<QDate> &dates = toApril ? april : march;
        toApril = !toApril;
        stalls.start();
        const Clock::time_point start = Clock::now();
        list->setDatesToFetch(dates);
        if (!CorvanBench::sleepInEventLoopUntil([&] { return opened(dates); }, 10000)) {
            state.SkipWithError("the month's list did not change");
            return;
        }
        QCoreApplication::processEvents();
        list->tableView()->viewport()->repaint();
        const double elapsed = ms(Clock::now() - start);
        stall.push_back(stalls.stop());
        stallCPU.push_back(stalls.longestCPU());
        shown.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);

        int rows = 0;
        const double query =
            libpqMilliseconds(context->raw.get(), summarySQL, {bracketedDates(dates).toUtf8()}, &rows);
        if (rows != expected.value(dates.first())) {
            state.SkipWithError("the month's statement read another number of rows");
            return;
        }
        const Clock::time_point measuring = Clock::now();
        const QFontMetrics metrics(font);
        double total = 0;
        for (const QString &phone : std::as_const(phones))
            total += metrics.boundingRect(QRect(0, 0, 180, 100000), Qt::TextWordWrap, phone).height();
        benchmark::DoNotOptimize(total);
        const double measured = ms(Clock::now() - measuring);
        libpq.push_back(query);
        measure.push_back(measured);
        baseline.push_back(query + measured);
    }
    state.counters["shown_median_ms"] = percentile(shown, 0.5);
    state.counters["shown_p95_ms"] = percentile(shown, 0.95);
    state.counters["libpq_median_ms"] = percentile(libpq, 0.5);
    state.counters["measure_median_ms"] = percentile(measure, 0.5);
    state.counters["baseline_median_ms"] = percentile(baseline, 0.5);
    state.counters["vs_baseline"] = percentile(shown, 0.5) / percentile(baseline, 0.5);
    state.counters["stall_max_ms"] = *std::max_element(stall.begin(), stall.end());
    state.counters["stall_median_ms"] = percentile(stall, 0.5);
    state.counters["stall_cpu_max_ms"] = *std::max_element(stallCPU.begin(), stallCPU.end());
    state.counters["rows"] = double(expected.value(april.first()));

    // The open month scrolled from its top to its bottom by the mouse wheel,
    // one notch at a time: the main thread's time for each notch, from the
    // wheel event until the viewport has painted.
    KRTableView *table = list->tableView();
    QScrollBar *bar = table->verticalScrollBar();
    bar->setValue(bar->minimum());
    QCoreApplication::processEvents();
    table->viewport()->repaint();
    std::vector<double> scroll, scrollCPU;
    const auto threadCPUMilliseconds = [] {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    };
    const QPointF inside(table->viewport()->width() / 2.0, table->viewport()->height() / 2.0);
    while (bar->value() < bar->maximum()) {
        const int before = bar->value();
        QWheelEvent wheel(inside, table->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        const Clock::time_point start = Clock::now();
        const double cpu = threadCPUMilliseconds();
        QCoreApplication::sendEvent(table->viewport(), &wheel);
        QCoreApplication::processEvents();
        table->viewport()->repaint();
        scroll.push_back(ms(Clock::now() - start));
        scrollCPU.push_back(threadCPUMilliseconds() - cpu);
        if (bar->value() == before)
            break;
    }
    if (scroll.size() < 100) {
        state.SkipWithError("the month's list did not scroll");
        return;
    }
    state.counters["scroll_notches"] = double(scroll.size());
    state.counters["scroll_median_ms"] = percentile(scroll, 0.5);
    state.counters["scroll_p99_ms"] = percentile(scroll, 0.99);
    state.counters["scroll_max_ms"] = *std::max_element(scroll.begin(), scroll.end());
    state.counters["scroll_cpu_max_ms"] = *std::max_element(scrollCPU.begin(), scrollCPU.end());
    panel->closeWithCode(0);
    list->setDatesToFetch({});
}

void DaySheet500(benchmark::State &state)
{
    Context *context = prepared(state);
    if (!context)
        return;
    QTemporaryDir folder;
    const QString templatePath = folder.filePath(QStringLiteral("DaySheet.docx"));
    {
        using namespace DocumentFixtures;
        if (!writeDocx(templatePath, paragraph(simpleField(QStringLiteral("dateRange")))
                                         + table({{QStringLiteral("t")}}))) {
            state.SkipWithError("the template could not be written");
            return;
        }
    }
    AppointmentDaySheetRequest request;
    request.templatePath = templatePath;
    request.languageCode = QStringLiteral("en");
    request.dates = {SheetDay};
    // The texts and names the program's sheet has (the catalogue's), so that
    // each status is named rather than logged as missing.
    request.environment = SchedulingHost::shared().mergeEnvironment();
    request.environment.workstationLocale = QLocale(QStringLiteral("en_US"));
    request.queries = context->queries;

    // The baseline's table and tokens, prepared beforehand.
    const auto table = KRTokenDataConversion::corvanAppointmentDaySheetPrintoutTableDataForDates(
        request.dates, request.options, request.languageCode, request.environment, *context->queries);
    if (!table || table->size() < 500) {
        state.SkipWithError("the day's table was not prepared");
        return;
    }
    KRTokenGenerator generator(request.environment, context->queries);
    generator.addTokensForDateNow(request.languageCode);
    generator.addTokensForString(QStringLiteral("Tuesday, January 5, 2027"), QStringLiteral("dateRange"));
    KRMailMergeManager manager(*context->queries);

    QObject receiver;
    StallWatch stalls;
    std::vector<double> sheet, engine, own, stall, stallCPU;
    for (auto _ : state) {
        QString merged;
        bool done = false;
        stalls.start();
        Clock::time_point start = Clock::now();
        AppointmentDaySheetPrintout::start(request, &receiver, [&](const QString &path) {
            merged = path;
            done = true;
        });
        if (!CorvanBench::sleepInEventLoopUntil([&] { return done; }, 60000) || merged.isEmpty()) {
            state.SkipWithError("the day sheet was not merged");
            return;
        }
        const double elapsed = ms(Clock::now() - start);
        stall.push_back(stalls.stop());
        stallCPU.push_back(stalls.longestCPU());
        sheet.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        QFile::remove(merged);

        start = Clock::now();
        const QString alone =
            manager.mailMergeDOCXTemplate(templatePath, generator.tokenDictionary(), 1, *table);
        engine.push_back(ms(Clock::now() - start));
        if (alone.isEmpty()) {
            state.SkipWithError("the merge engine merged nothing");
            return;
        }
        QFile::remove(alone);

        start = Clock::now();
        const auto again = KRTokenDataConversion::corvanAppointmentDaySheetPrintoutTableDataForDates(
            request.dates, request.options, request.languageCode, request.environment, *context->queries);
        own.push_back(ms(Clock::now() - start));
        if (!again || again->size() != table->size()) {
            state.SkipWithError("the day's table changed");
            return;
        }
    }
    state.counters["sheet_median_ms"] = percentile(sheet, 0.5);
    state.counters["engine_median_ms"] = percentile(engine, 0.5);
    state.counters["table_median_ms"] = percentile(own, 0.5);
    state.counters["vs_engine"] = percentile(sheet, 0.5) / percentile(engine, 0.5);
    state.counters["stall_max_ms"] = *std::max_element(stall.begin(), stall.end());
    state.counters["stall_cpu_max_ms"] = *std::max_element(stallCPU.begin(), stallCPU.end());
    state.counters["rows"] = double(table->size());
}

} // namespace

BENCHMARK(HoleSearchWeek)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(MonthList)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK(DaySheet500)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
