// The patient search list on the reference practice (offscreen):
//
//   KeystrokeToListFilled/0 "last name begins with": the first letter typed
//                           and its rows shown, then the second letter; from
//                           the second keystroke until its rows are the
//                           list's (keystroke_*), against the same search run
//                           on its own on the main session (query_*);
//                           over_query_ms is the difference
//   KeystrokeToListFilled/1 the same with the second letter typed at once:
//                           superseded_ran counts the first letter's searches
//                           that still delivered (a search already on the
//                           server is cancelled there; one still queued never
//                           runs)
//   FilterKeystroke         all 20,000 patients listed; each keystroke of a
//                           filter text until the list is arranged again,
//                           on the main thread (filter_*), each against the
//                           list's own filter over the same rows in a
//                           LiveRowSet without model or view
//                           (rowset_filter_*, the floor of any list;
//                           filter_over_rowset the ratio of the medians);
//                           the same floor once more with the language and
//                           the clock read for every row instead of once
//                           per filter pass (rowset_per_row_moment_*,
//                           per_row_moment_over_pass)
//   AllPatientsPictured     every third patient with a picture; the list of
//                           all patients opened (the longest stall of the
//                           main thread meanwhile, a 5 ms timer's lateness:
//                           open_stall_max_ms; until every row is arranged
//                           and shown: open_arranged_ms, against its
//                           statement run on its own: open_query_ms,
//                           open_over_query) and scrolled page by page to
//                           the end with its pictures (stall_max_ms), the most
//                           media items followed at once (wanted_max) beside
//                           the rows in view (visible_rows), and the live
//                           picture queries at once (picture_queries_max)
//
// Medians and 95th percentiles in milliseconds. Needs the server that
// scripts/bench starts.

#include "BenchDatabase.h"
#include "EngineTestSupport.h"
#include "LoadedPractice.h"
#include "TestDataLayerSource.h"

#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "contacts/PersonPictureLoader.h"
#include "contacts/PersonSearchTableViewController.h"
#include "database/QDQuery.h"
#include "uilists/KRTableView.h"
#include "uilists/LiveRowSetBase.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using List = PersonSearchTableViewController;
using CorvanBench::percentile;

double ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void processPendingEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The practice published as the screens' data layer, with a blob cache of
// its own.
struct Published
{
    std::unique_ptr<QTemporaryDir> cache;
    std::unique_ptr<TestDataLayerSource> source;
    CorvanBench::LoadedPractice *practice = nullptr;
};

Published *published(benchmark::State &state)
{
    // Kept to the end of the process: the connection outlives the
    // application object otherwise.
    static Published &shared = *new Published;
    if (!shared.source) {
        shared.practice = CorvanBench::loadedPractice(state);
        if (!shared.practice)
            return nullptr;
        shared.cache = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CACHE_HOME", shared.cache->path().toUtf8());
        shared.source = std::make_unique<TestDataLayerSource>(*shared.practice->database);
        QString error;
        if (!shared.source->connectAndPublish(&error)) {
            state.SkipWithError(qPrintable(error));
            shared.source.reset();
            return nullptr;
        }
        shared.source->blobManagerInstance()->setCacheIdentifier(
            QStringLiteral("bench"), QStringLiteral("install"), QStringLiteral("practice"));
    }
    return &shared;
}

// The list with its own filter open to the floor below.
class FilterList : public List
{
public:
    using List::filterPassBegins;
    using List::rowPassesFilter;
};

template<class Shown = List> std::unique_ptr<Shown> shownList(const QSize &size = QSize(360, 800))
{
    std::unique_ptr<Shown> list(create<Shown>());
    list->view()->resize(size);
    list->view()->show();
    processPendingEvents();
    return list;
}

void KeystrokeToListFilled(benchmark::State &state)
{
    Published *p = published(state);
    if (!p)
        return;
    // Two-letter prefixes of the practice's last names, each a few hundred
    // persons.
    const QStringList prefixes =
        p->practice->database
            ->scalar("SELECT string_agg(prefix, ',') FROM (SELECT upper(left(name_last, 2)) AS "
                     "prefix FROM person GROUP BY 1 HAVING count(*) BETWEEN 100 AND 600 "
                     "ORDER BY 1 LIMIT 12) t")
            .split(u',', Qt::SkipEmptyParts);
    if (prefixes.isEmpty()) {
        state.SkipWithError("no prefixes");
        return;
    }
    std::unique_ptr<List> list = shownList();
    std::vector<double> keystroke, query;
    int supersededRan = 0, samples = 0;
    for (auto _ : state) {
        const QString prefix = prefixes.at(samples++ % prefixes.size());
        // The search on its own, as the baseline.
        Clock::time_point start = Clock::now();
        QDError error;
        const std::shared_ptr<QDQuery> alone =
            p->source->queriesInstance()->searchViewDataWithBeginsWithLastNameOrMaidenName(prefix);
        const std::optional<QDResultList> rows = alone->executeWithDefaultSessionUsingError(&error);
        query.push_back(ms(Clock::now() - start));
        if (!rows) {
            state.SkipWithError("the search failed");
            return;
        }
        list->setArgumentString(QStringLiteral("x"));
        EngineTest::processEventsUntil([&] { return list->viewQuery() && list->viewQuery()->results(); });

        // The first letter typed; with burst the second follows at once,
        // else once the first letter's rows are shown, as a person types.
        list->setArgumentString(prefix.left(1));
        const std::shared_ptr<QDQuery> first = list->viewQuery();
        if (!state.range(0))
            EngineTest::processEventsUntil([&] { return first->results().has_value(); }, 30000);
        start = Clock::now();
        list->setArgumentString(prefix);
        const std::shared_ptr<QDQuery> second = list->viewQuery();
        const bool filled = EngineTest::processEventsUntil(
            [&] { return second->results() && list->items().size() == rows->size(); }, 30000);
        keystroke.push_back(ms(Clock::now() - start));
        if (!filled) {
            state.SkipWithError("the list was not filled");
            return;
        }
        if (state.range(0) && first->results())
            ++supersededRan;
        state.SetIterationTime(keystroke.back() / 1000.0);
    }
    state.counters["keystroke_median_ms"] = percentile(keystroke, 0.5);
    state.counters["keystroke_p95_ms"] = percentile(keystroke, 0.95);
    state.counters["query_median_ms"] = percentile(query, 0.5);
    state.counters["over_query_ms"] = percentile(keystroke, 0.5) - percentile(query, 0.5);
    state.counters["superseded_ran"] = supersededRan;
}

void FilterKeystroke(benchmark::State &state)
{
    Published *p = published(state);
    if (!p)
        return;
    std::unique_ptr<FilterList> list = shownList<FilterList>();
    list->setSearchCategorySelection(1000);
    if (!EngineTest::processEventsUntil([&] { return list->items().size() >= 19000; }, 60000)) {
        state.SkipWithError("the patients did not arrive");
        return;
    }
    // The list as a person finds it: shown a moment, its rows' texts
    // prepared while it was idle.
    EngineTest::processEventsUntil([] { return false; }, 2000);
    const QString lastName = p->practice->database->scalar("SELECT name_last FROM person WHERE row_id = 100");
    const QString text = lastName.left(6).toLower();
    // The texts typed, then the field cleared.
    QStringList typed;
    for (int length = 1; length <= text.size(); ++length)
        typed << text.left(length);
    typed << QString();
    const auto typeIntoList = [&](const QString &entered) {
        list->filterField()->setText(entered);
        processPendingEvents();
        EngineTest::processEventsUntil([&] { return !list->isArranging(); });
    };
    // The floor: the list's rows and order in a row set of their own,
    // filtered by the list's own test of a row (its search text).
    LiveRowSetBase floor([&list] { return list->dataObjectInstance(); });
    floor.setSortDescriptors(list->sortDescriptors());
    floor.setFilter([&list](const KRDataObject &row) { return list->rowPassesFilter(row); },
                    [&list] { list->filterPassBegins(); });
    floor.mergeResults(*list->viewQuery()->results());
    EngineTest::processEventsUntil([&] { return !floor.isArranging(); }, 60000);
    // The same floor with the language and the clock read for every row,
    // as the rows did before a filter pass read them once.
    LiveRowSetBase perRow([&list] { return list->dataObjectInstance(); });
    perRow.setSortDescriptors(list->sortDescriptors());
    perRow.setFilter([&list](const KRDataObject &row) {
        list->filterPassBegins();
        return list->rowPassesFilter(row);
    });
    perRow.mergeResults(*list->viewQuery()->results());
    EngineTest::processEventsUntil([&] { return !perRow.isArranging(); }, 60000);
    // With their texts prepared, as the list prepares its rows' while idle.
    for (const std::shared_ptr<KRDataObject> &row : floor.rows())
        static_cast<const List::Row &>(*row).prepareTexts();
    for (const std::shared_ptr<KRDataObject> &row : perRow.rows())
        static_cast<const List::Row &>(*row).prepareTexts();
    const auto filterAgain = [](LiveRowSetBase &rows) {
        const Clock::time_point start = Clock::now();
        rows.filterDidChange();
        rows.rearrange();
        processPendingEvents();
        EngineTest::processEventsUntil([&] { return !rows.isArranging(); });
        return ms(Clock::now() - start);
    };
    for (const QString &entered : typed) {
        typeIntoList(entered);
        filterAgain(floor);
        filterAgain(perRow);
    }
    std::vector<double> keystroke, floorKeystroke, perRowKeystroke;
    for (auto _ : state) {
        for (qsizetype i = 0; i < typed.size(); ++i) {
            const Clock::time_point start = Clock::now();
            typeIntoList(typed.at(i));
            keystroke.push_back(ms(Clock::now() - start));
            floorKeystroke.push_back(filterAgain(floor));
            perRowKeystroke.push_back(filterAgain(perRow));
            if (floor.arranged().size() != list->controllerArrangedObjects().size()
                || perRow.arranged().size() != floor.arranged().size()) {
                state.SkipWithError("the floor filtered otherwise than the list");
                return;
            }
        }
        state.SetIterationTime(keystroke.back() / 1000.0);
    }
    state.counters["rows"] = double(list->items().size());
    state.counters["filter_median_ms"] = percentile(keystroke, 0.5);
    state.counters["filter_p95_ms"] = percentile(keystroke, 0.95);
    state.counters["filter_max_ms"] = percentile(keystroke, 1.0);
    state.counters["rowset_filter_median_ms"] = percentile(floorKeystroke, 0.5);
    state.counters["rowset_filter_p95_ms"] = percentile(floorKeystroke, 0.95);
    state.counters["filter_over_rowset"] = percentile(keystroke, 0.5) / percentile(floorKeystroke, 0.5);
    state.counters["rowset_per_row_moment_median_ms"] = percentile(perRowKeystroke, 0.5);
    state.counters["per_row_moment_over_pass"] =
        percentile(perRowKeystroke, 0.5) / percentile(floorKeystroke, 0.5);
}

// Every third person gets a media item whose thumbnail is one stored
// picture; false after a failure reported to the benchmark.
bool picturePersons(benchmark::State &state, Published *p)
{
    static bool done = false;
    if (done)
        return true;
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    const std::shared_ptr<Blob> blob = p->source->blobManagerInstance()->startCreatingBlobWithData(
        jpeg, QStringLiteral("face.jpg"), QDateTime::currentDateTime(), QDateTime::currentDateTime());
    if (!blob
        || !EngineTest::processEventsUntil(
            [&] { return blob->status() == BlobStatusLoaded && blob->blobID() > 0; }, 30000)) {
        state.SkipWithError("the picture was not stored");
        return false;
    }
    QString error;
    const bool ok = p->practice->database->exec(
        QStringLiteral("WITH pictured AS (SELECT row_id FROM person WHERE row_id % 3 = 0 AND row_id <> 1),"
                       " made AS (INSERT INTO metablob (file_thumbnail_blob_id, transcription)"
                       "   SELECT %1, 'face-' || row_id FROM pictured RETURNING row_id, transcription)"
                       " UPDATE person SET image_metablob_id = made.row_id FROM made"
                       " WHERE made.transcription = 'face-' || person.row_id;"
                       "ANALYZE person; ANALYZE metablob;")
            .arg(blob->blobID()),
        &error);
    if (!ok) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    done = true;
    return true;
}

void AllPatientsPictured(benchmark::State &state)
{
    Published *p = published(state);
    if (!p || !picturePersons(state, p))
        return;
    std::vector<double> stalls, openStalls, openArranged, openQuery;
    qsizetype wantedMax = 0, visibleRows = 0;
    int pictureQueriesMax = 0;
    for (auto _ : state) {
        // The main thread's lateness, seen by a timer that should fire every
        // 5 ms.
        double longest = 0;
        QElapsedTimer since;
        since.start();
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longest = std::max(longest, double(since.nsecsElapsed()) / 1e6 - 5.0);
            since.restart();
        });
        probe.start();
        std::unique_ptr<List> list = shownList();
        since.restart();
        const Clock::time_point opened = Clock::now();
        list->setSearchCategorySelection(1000);
        if (!EngineTest::processEventsUntil(
                [&] { return list->items().size() >= 19000 && !list->isArranging(); }, 60000)) {
            state.SkipWithError("the patients did not arrive");
            return;
        }
        openArranged.push_back(ms(Clock::now() - opened));
        // Opening: 20,000 rows merged, sorted and shown.
        EngineTest::processEventsUntil([] { return false; }, 2000);
        openStalls.push_back(longest);
        // The same statement on its own, on the main session: it blocks the
        // main thread, so it runs outside the stalls measured.
        const Clock::time_point asked = Clock::now();
        QDError error;
        if (!list->viewQuery()->copy()->executeWithDefaultSessionUsingError(&error)) {
            state.SkipWithError("the statement alone failed");
            return;
        }
        openQuery.push_back(ms(Clock::now() - asked));
        longest = 0;
        since.restart();
        QScrollBar *scroll = list->tableView()->verticalScrollBar();
        const int rowHeight = list->tableView()->rowHeight(0);
        visibleRows = rowHeight > 0 ? list->tableView()->viewport()->height() / rowHeight + 1 : 0;
        // Page by page through the first thousand rows, then a jump to the
        // end, giving each page time to bring its pictures.
        const int pages = 40;
        for (int page = 0; page <= pages; ++page) {
            scroll->setValue(page == pages ? scroll->maximum() : scroll->value() + scroll->pageStep());
            EngineTest::processEventsUntil([] { return false; }, 60);
            wantedMax = std::max(wantedMax, list->pictureLoader()->wantedMetablobIDs().size());
            pictureQueriesMax = std::max(pictureQueriesMax, list->pictureLoader()->metablobQuery() ? 1 : 0);
        }
        probe.stop();
        stalls.push_back(longest);
        state.SetIterationTime(longest / 1000.0);
    }
    state.counters["stall_max_ms"] = percentile(stalls, 1.0);
    state.counters["stall_median_ms"] = percentile(stalls, 0.5);
    state.counters["open_stall_max_ms"] = percentile(openStalls, 1.0);
    state.counters["open_arranged_ms"] = percentile(openArranged, 0.5);
    state.counters["open_query_ms"] = percentile(openQuery, 0.5);
    state.counters["open_over_query"] = percentile(openArranged, 0.5) / percentile(openQuery, 0.5);
    state.counters["wanted_max"] = double(wantedMax);
    state.counters["visible_rows"] = double(visibleRows);
    state.counters["picture_queries_max"] = pictureQueriesMax;
}

} // namespace

BENCHMARK(KeystrokeToListFilled)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(24)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FilterKeystroke)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(AllPatientsPictured)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
