// The nine template menus (person, transaction, invoice, CMS-1500, ledger,
// price list, package list, day sheet, quote) over 100 template nodes spread
// over their folders, and the template badge of each of those nodes, as the
// print buttons and the office files list ask for them, against one parse of
// the stored catalogue (100 entries, some replaced, some withdrawn) in the
// same run.
//
// NineMenusAndBadges: each sample builds the nine menus from their live
// queries' rows and badges the 100 nodes (`menus_ms`), then parses the
// catalogue file once with the property-list reader (`parse_ms`); `vs_parse`
// is the median ratio (target: at most 5). `menu_items` counts the template
// items of the nine menus (100 expected). Needs the server that scripts/bench
// starts.

#include "BenchDatabase.h"
#include "LiveLatency.h"
#include "MediaBench.h"
#include "TestDataLayerSource.h"

#include "access/CorvanOfficeFileNodeResult.h"
#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"
#include "officefiles/OfficeFileMenuItems.h"
#include "officefiles/OfficeFileNodeTableViewController_DataObject.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "support/PropertyList.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"

#include <QFile>
#include <QMenu>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::database;
using CorvanBench::median;
using CorvanBench::ms;

// Setup and checks share this number: the catalogue entries, the stored nodes and the entries
// found after parsing must all agree with it.
constexpr int TemplateCount = 100;
constexpr int KindCount = OfficeFilesTemplatesManager::TemplateKindCount;

// Fixture that templates() fills once and then hands out again. A non-null manager means the setup
// ran to its end; a non-empty error means it stopped early, possibly with only some of the nodes,
// so test error before using the rest.
struct Templates
{
    OfficeFilesTemplatesManager *manager = nullptr;
    QList<CorvanOfficeFileNode> nodes;
    QString cataloguePath;
    QString error;
};

// The key that links a catalogue entry to its stored node, so both sides must derive it here; 7
// gives B-007.
QString templateUUID(int k)
{
    return QStringLiteral("B-%1").arg(k, 3, 10, QLatin1Char('0'));
}

// Every tenth template replaced by the next one, every twenty-fifth
// withdrawn, the rest current; the folders taken in turn.
QByteArray catalogueBytes()
{
    QVariantList entries;
    for (int k = 0; k < TemplateCount; ++k) {
        QVariantMap entry {
            {QStringLiteral("template_uuid"), templateUUID(k)},
            {QStringLiteral("template_label"), QStringLiteral("Template %1").arg(k)},
            {QStringLiteral("parent_directory_node_label"),
             OfficeFilesTemplatesManager::templateSubdirectoryOfficeFileNodeLabels().at(k % KindCount)},
            {QStringLiteral("min_application_version"), QStringLiteral("7.0")},
            {QStringLiteral("template_url"), QStringLiteral("templates/%1.odt").arg(templateUUID(k))},
            {QStringLiteral("language_code"), k % 2 ? QStringLiteral("en") : QStringLiteral("fr")},
        };
        // The withdrawn test has to come first because 49 and 99 meet both conditions. That leaves
        // 24, 49, 74 and 99 withdrawn and eight entries replaced (9, 19, 29, 39, 59, 69, 79, 89),
        // each by a current one: 9 points to B-010.
        if (k % 25 == 24)
            entry.insert(QStringLiteral("replacement_template_uuid"),
                         OfficeFilesTemplatesManager::DeprecatedMarker);
        else if (k % 10 == 9)
            entry.insert(QStringLiteral("replacement_template_uuid"), templateUUID((k + 1) % TemplateCount));
        entries << entry;
    }
    // No entry carries a maximum version of its own, only this default on the root. The range 7.0
    // to 9.0 brackets the client version 7.2.0 that templates() sets.
    const QVariantMap root {{QStringLiteral("templates"), entries},
                            {QStringLiteral("default_max_application_version"), QStringLiteral("9.0")}};
    return PropertyList::serialize(root, PropertyList::Format::Xml).value_or(QByteArray());
}

// Sums the rows of the menu queries, or gives -1 as soon as one kind has no query or no results
// yet. The wait in templates() relies on that: a sum over only some of the kinds is never
// returned, while a query answered with no rows simply adds 0.
int menuRows(OfficeFilesTemplatesManager &manager)
{
    int rows = 0;
    for (int kind = 0; kind < KindCount; ++kind) {
        const std::shared_ptr<QDQuery> query =
            manager.templateMenuQuery(OfficeFilesTemplatesManager::TemplateKind(kind));
        const std::optional<QDResultList> results = query ? query->results() : std::nullopt;
        if (!results)
            return -1;
        rows += int(results->size());
    }
    return rows;
}

// Does the storing, inserting and waiting before any sample is timed. Both outcomes stay in the
// static object, so a later call neither inserts the nodes a second time nor retries a failed
// setup; it gets the same error text back.
Templates &templates(benchmark::State &state)
{
    static Templates made;
    if (made.manager || !made.error.isEmpty())
        return made;
    Templates &t = made;
    CorvanBench::BenchDataLayer *layer = CorvanBench::benchDataLayer(state);
    if (!layer) {
        t.error = QStringLiteral("no data layer");
        return t;
    }
    CorvanTest::TestDatabase &db = database();
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    Globals::sharedInstance().setLoginManager(layer->source.get());
    OfficeFilesTemplatesManager &manager = OfficeFilesTemplatesManager::sharedInstance();
    manager.setTemplateServerURL(QUrl());
    manager.setClientVersion(QStringLiteral("7.2.0"));

    const std::optional<qint32> catalogue =
        layer->source->storeBlob(catalogueBytes(), QStringLiteral("templates.plist"));
    if (!catalogue) {
        t.error = QStringLiteral("the catalogue could not be stored");
        return t;
    }
    QList<qint32> nodeIDs;
    for (int k = 0; k < TemplateCount; ++k) {
        const std::optional<qint32> blob =
            layer->source->storeBlob(QByteArrayLiteral("template"), QStringLiteral("Template %1.odt").arg(k));
        if (!blob) {
            t.error = QStringLiteral("a template could not be stored");
            return t;
        }
        const QString folder =
            OfficeFilesTemplatesManager::templateSubdirectoryOfficeFileNodeLabels().at(k % KindCount);
        // One statement makes both rows: the CTE inserts the metablob for the stored blob, and its
        // row_id goes into the node, whose parent is the system folder with the given label. The
        // blob number fills %1 first; the two-argument arg() then fills %2 and %3 in one pass, so
        // the inserted folder text is not itself searched for markers.
        nodeIDs << db.scalar(
                         QStringLiteral("WITH m AS (INSERT INTO metablob (file_data_blob_id) VALUES (%1) "
                                        "RETURNING row_id) INSERT INTO office_file_node (node_type, "
                                        "parent_node_id, metablob_id, template_uuid) SELECT 2, (SELECT "
                                        "row_id FROM office_file_node WHERE system_flag AND label = '%2'), "
                                        "row_id, '%3' FROM m RETURNING row_id")
                             .arg(*blob)
                             .arg(folder, templateUUID(k)))
                       .toInt();
    }
    // Runs after the node inserts, so that ANALYZE gives the planner statistics that include the
    // new rows.
    if (!db.exec(
            QStringLiteral("UPDATE practice_data SET templates_plist_blob_id = %1; ANALYZE").arg(*catalogue),
            &t.error))
        return t;
    for (qint32 id : std::as_const(nodeIDs)) {
        const auto rows = layer->source->queriesInstance()->typedOfficeFileNodeWithRowID(id, false).execute();
        if (!rows || rows->isEmpty() || !rows->last()->record()) {
            t.error = QStringLiteral("a template node could not be read");
            return t;
        }
        // Keeps a copy of the record, which stays valid when the local rows go out of scope.
        t.nodes << *rows->last()->record();
    }
    // The stored copy cached and every menu query answered with its rows.
    if (!CorvanBench::processEventsUntil(
            [&manager] { return !manager.currentPListURL().isEmpty() && menuRows(manager) >= TemplateCount; },
            60000)) {
        t.error = QStringLiteral("the catalogue or the menus' rows did not arrive");
        return t;
    }
    t.cataloguePath = manager.currentPListURL().toLocalFile();
    // Set last, since a non-null manager tells the next call that the setup is complete.
    t.manager = &manager;
    return t;
}

// Walks the menu depth first. A submenu counts for its contents and not for itself, and a leaf
// counts only if its represented object is a node with a template UUID. A submenu with three
// templates and one separator therefore adds 3.
int templateItems(const QMenu *menu)
{
    int items = 0;
    for (const QAction *item : menu->actions()) {
        if (item->menu())
            items += templateItems(item->menu());
        else if (const std::optional<CorvanOfficeFileNode> node =
                     OfficeFileMenuItems::officeFileNode(OfficeFileMenuItems::representedObject(item));
                 node && node->templateUUID)
            ++items;
    }
    return items;
}

void NineMenusAndBadges(benchmark::State &state)
{
    Templates &t = templates(state);
    if (!t.error.isEmpty()) {
        state.SkipWithError(qPrintable(t.error));
        return;
    }
    // Made once before the loop, so the cost of the plain icon stays out of menus_ms.
    const QImage file =
        OfficeFileNodeTableViewController_DataObject::fileTypeImage(QStringLiteral("a.odt"), 32);
    std::vector<double> ours, parses, ratios;
    int items = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        // Reset for each sample, so menu_items shows one pass over the menus and not the sum of
        // all samples.
        items = 0;
        for (int kind = 0; kind < KindCount; ++kind) {
            // Each menu is counted and destroyed inside the timed span, so menus_ms covers
            // building, walking and freeing it.
            const std::unique_ptr<QMenu> menu =
                t.manager->templateMenu(OfficeFilesTemplatesManager::TemplateKind(kind));
            items += templateItems(menu.get());
        }
        // Adding up the widths uses the result of each badge, and DoNotOptimize below keeps the
        // sum from being dropped as unused.
        qint64 badged = 0;
        for (const CorvanOfficeFileNode &node : std::as_const(t.nodes))
            badged += OfficeFileNodeTableViewController_DataObject::templateBadgedImage(file, node).width();
        benchmark::DoNotOptimize(badged);
        const double menus = ms(Clock::now() - start);

        // The yardstick includes opening and reading the file as well as parsing it.
        const Clock::time_point parseStart = Clock::now();
        QFile catalogue(t.cataloguePath);
        if (!catalogue.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the stored catalogue could not be read");
            break;
        }
        const QVariant root = PropertyList::parse(catalogue.readAll());
        benchmark::DoNotOptimize(root);
        const double parse = ms(Clock::now() - parseStart);
        // Checked after the clock has been read, so the conversions to map and list do not count
        // towards parse_ms.
        if (root.toMap().value(QStringLiteral("templates")).toList().size() != TemplateCount) {
            state.SkipWithError("the stored catalogue did not parse");
            break;
        }
        // The library expects seconds here: 5 ms is passed as 0.005. Only the menus and badges
        // enter the reported time, not the parse.
        state.SetIterationTime(menus / 1000);
        ours.push_back(menus);
        parses.push_back(parse);
        // The ratio is taken within each sample, so vs_parse need not equal menus_ms / parse_ms.
        // With menus of 10, 20, 30 and parses of 5, 5, 30 the ratios are 2, 4, 1 and their median
        // is 2, whereas the medians alone would give 20 / 5 = 4.
        ratios.push_back(menus / parse);
    }
    // Empty when the first sample already failed; there is then nothing to take a median of.
    if (ratios.empty())
        return;
    state.counters["menus_ms"] = median(ours);
    state.counters["parse_ms"] = median(parses);
    state.counters["vs_parse"] = median(ratios);
    state.counters["menu_items"] = items;
}

BENCHMARK(NineMenusAndBadges)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(31);

} // namespace
