// The list machinery: the merge of a live query's results into row objects
// by row ID, the table model that follows it by insertions, removals and
// moves, the selection kept by row ID, the in-memory order, and a list over
// person that follows another workstation's commits on the real server.

#include "EngineTestSupport.h"
#include "OtherWorkstation.h"
#include "PersonRows.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "records/CorvanPerson.h"
#include "support/NotificationCenter.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMainWindow>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace {

// The list of every person row, as a list screen builds it.
class PersonList : public KRTableViewControllerOf<PersonRow>
{
public:
    int refreshes = 0;

    void refreshInterface() override
    {
        ++refreshes;
        if (queriesInstance())
            setViewQuery(queriesInstance()->typedAllPersonRows());
    }

protected:
    void loadView() override
    {
        KRTableViewControllerOf<PersonRow>::loadView();
        setColumns(personColumns());
    }
};

std::shared_ptr<QDResult> person(qint64 rowID, const QString &last = {}, const QString &first = {})
{
    return personResult(qint32(rowID), last, first);
}

QDResultList people(const QList<qint64> &rowIDs)
{
    QDResultList results;
    for (qint64 id : rowIDs)
        results.append(person(id, QStringLiteral("Name %1").arg(id)));
    return results;
}

QList<qint64> shownRowIDs(const KRTableViewController &list)
{
    QList<qint64> ids;
    const QAbstractItemModel *model = list.dataSource();
    for (int row = 0; row < model->rowCount(); ++row)
        ids.append(model->index(row, 0).data(KRDataSourceArrayController::RowIDRole).toLongLong());
    return ids;
}

// Counts what the model announces.
struct ModelSignals
{
    explicit ModelSignals(QAbstractItemModel *model)
        : resets(model, &QAbstractItemModel::modelReset)
        , layouts(model, &QAbstractItemModel::layoutChanged)
        , inserts(model, &QAbstractItemModel::rowsInserted)
        , removes(model, &QAbstractItemModel::rowsRemoved)
        , moves(model, &QAbstractItemModel::rowsMoved)
        , changes(model, &QAbstractItemModel::dataChanged)
    { }
    QSignalSpy resets, layouts, inserts, removes, moves, changes;
};

class ListControllerTest : public ScreenTest
{
protected:
    // A list without a query, fed by hand, checked by the model tester.
    std::unique_ptr<PersonList> makeList()
    {
        std::unique_ptr<PersonList> list(create<PersonList>());
        list->view()->resize(400, 300);
        m_tester = std::make_unique<QAbstractItemModelTester>(
            list->dataSource(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        return list;
    }
    void TearDown() override
    {
        m_tester.reset();
        ScreenTest::TearDown();
    }

private:
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST_F(ListControllerTest, MergeKeepsRowObjectsAndMovesRowsWithoutReset)
{
    struct Case
    {
        const char *name;
        QList<qint64> before, after;
    };
    const QList<Case> cases = {
        {"insert at the end", {1, 2, 3}, {1, 2, 3, 4}},
        {"insert at the start", {1, 2, 3}, {0, 1, 2, 3}},
        {"insert in the middle", {1, 3}, {1, 2, 3}},
        {"remove from the middle", {1, 2, 3, 4}, {1, 4}},
        {"reverse", {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}},
        {"one row to the top", {1, 2, 3, 4, 5}, {5, 1, 2, 3, 4}},
        {"insert, remove and move at once", {1, 2, 3, 4}, {4, 7, 2, 8}},
        {"from empty", {}, {3, 1, 2}},
        {"to empty", {3, 1, 2}, {}},
        {"a new order of a long list", QList<qint64> {}, QList<qint64> {}},
    };
    for (Case c : cases) {
        if (QByteArray(c.name) == "a new order of a long list") {
            // More moves than single-row moves are worth: one layout change.
            for (qint64 id = 1; id <= 300; ++id) {
                c.before.append(id);
                c.after.prepend(id);
            }
        }
        SCOPED_TRACE(c.name);
        std::unique_ptr<PersonList> list = makeList();
        list->queryDidUpdateWithResults(people(c.before));
        ASSERT_EQ(shownRowIDs(*list), c.before);
        std::map<qint64, KRDataObject *> objects;
        for (const auto &item : list->items())
            objects[*item->rowID()] = item.get();

        ModelSignals spy(list->dataSource());
        list->queryDidUpdateWithResults(people(c.after));

        EXPECT_EQ(shownRowIDs(*list), c.after);
        EXPECT_EQ(spy.resets.count(), 0);
        if (c.after.size() < 300) {
            EXPECT_EQ(spy.layouts.count(), 0);
        }
        for (const auto &item : list->items()) {
            const auto kept = objects.find(*item->rowID());
            if (kept != objects.end()) {
                EXPECT_EQ(item.get(), kept->second) << "row " << kept->first << " got a new object";
            }
        }
        ASSERT_EQ(list->visibleItems().size(), c.after.size());
        for (qsizetype i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(list->visibleItems()[i], list->controllerArrangedObjects()[i]);
    }
}

TEST_F(ListControllerTest, DuplicateRowIDsGetAnObjectEach)
{
    std::unique_ptr<PersonList> list = makeList();
    list->queryDidUpdateWithResults(people({1, 2}));
    // A faulty query answers row 1 twice: two rows, two objects.
    list->queryDidUpdateWithResults(people({1, 2, 1}));
    ASSERT_EQ(list->items().size(), 3);
    EXPECT_NE(list->items()[0], list->items()[2]);
    EXPECT_EQ(shownRowIDs(*list), (QList<qint64> {1, 2, 1}));
    // And back to one.
    list->queryDidUpdateWithResults(people({1, 2}));
    EXPECT_EQ(shownRowIDs(*list), (QList<qint64> {1, 2}));
    EXPECT_EQ(list->items()[0].get() != list->items()[1].get(), true);
}

TEST_F(ListControllerTest, OnlyChangedResultsReachTheirRows)
{
    std::unique_ptr<PersonList> list = makeList();
    list->queryDidUpdateWithResults(people({1, 2, 3}));
    QList<const QDResult *> resultsBefore;
    for (const auto &item : list->items())
        resultsBefore.append(item->dataResult().get());

    // Equal results, new objects: the rows keep their results and nothing is
    // announced.
    ModelSignals spy(list->dataSource());
    list->queryDidUpdateWithResults(people({1, 2, 3}));
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_EQ(list->items()[i]->dataResult().get(), resultsBefore[i]);
    EXPECT_EQ(spy.changes.count(), 0);
    EXPECT_EQ(spy.inserts.count() + spy.removes.count() + spy.moves.count(), 0);

    // One changed row: the same object, the new result, that row redrawn.
    QDResultList changed = people({1, 2, 3});
    changed[1] = person(2, "Renamed");
    list->queryDidUpdateWithResults(changed);
    EXPECT_EQ(list->items()[1]->dataResult(), changed[1]);
    EXPECT_EQ(list->dataSource()->index(1, 1).data().toString(), "Renamed");
    bool rowOneRedrawn = false;
    for (const QList<QVariant> &args : std::as_const(spy.changes)) {
        const auto from = args[0].value<QModelIndex>(), to = args[1].value<QModelIndex>();
        rowOneRedrawn |= from.row() <= 1 && to.row() >= 1;
    }
    EXPECT_TRUE(rowOneRedrawn);
}

TEST_F(ListControllerTest, SelectionStaysOnItsRowIDs)
{
    struct Case
    {
        const char *name;
        QList<qint64> before, selected, after, selectedAfter;
        bool announced; // to the delegate
        bool idsChanged;
    };
    // The delegate hears a merge's change of selection only when nothing is
    // left selected; rows lost beside rows still selected change the
    // selected row IDs without it.
    const QList<Case> cases = {
        {"rows around it change", {1, 2, 3}, {2}, {0, 3, 2, 4}, {2}, false, false},
        {"the selected row vanishes", {1, 2, 3}, {2}, {1, 3}, {}, true, true},
        {"one of two selected rows vanishes", {1, 2, 3}, {2, 3}, {1, 2}, {2}, false, true},
        {"both selected rows vanish", {1, 2, 3}, {2, 3}, {1}, {}, true, true},
        {"nothing selected, rows vanish", {1, 2, 3}, {}, {3}, {}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<PersonList> list = makeList();
        list->queryDidUpdateWithResults(people(c.before));
        list->selectItemsWithRowIDs(c.selected, false);
        ASSERT_EQ(list->selectedRowIDs(), c.selected);

        QSignalSpy told(list.get(), &KRTableViewController::controllerTableViewSelectionDidChange);
        QSignalSpy idsChanged(list.get(), &KRTableViewController::selectedRowIDsChanged);
        list->queryDidUpdateWithResults(people(c.after));

        EXPECT_EQ(list->selectedRowIDs(), c.selectedAfter);
        EXPECT_EQ(told.count(), c.announced ? 1 : 0);
        EXPECT_EQ(idsChanged.count(), c.idsChanged ? 1 : 0);
        // The table shows the same selection, and every row's flags are
        // current.
        QList<qint64> tableSelection;
        for (const QModelIndex &index : list->tableView()->selectionModel()->selectedRows())
            tableSelection.append(index.data(KRDataSourceArrayController::RowIDRole).toLongLong());
        std::sort(tableSelection.begin(), tableSelection.end());
        QList<qint64> expected = c.selectedAfter;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(tableSelection, expected);
        const auto &rows = list->controllerArrangedObjects();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->isSelected(), c.selectedAfter.contains(*rows[i]->rowID()));
            EXPECT_EQ(rows[i]->isFirstObject(), i == 0);
            EXPECT_EQ(rows[i]->isLastObject(), i == rows.size() - 1);
            EXPECT_EQ(rows[i]->isOnlyObject(), rows.size() == 1);
        }
    }
}

TEST_F(ListControllerTest, SelectionByTheUserIsMirroredAndAnnounced)
{
    std::unique_ptr<PersonList> list = makeList();
    list->queryDidUpdateWithResults(people({1, 2, 3}));
    QSignalSpy told(list.get(), &KRTableViewController::controllerTableViewSelectionDidChange);
    list->tableView()->selectRow(2);
    EXPECT_EQ(list->selectedRowIDs(), QList<qint64> {3});
    EXPECT_EQ(list->selectionIndexes(), QList<int> {2});
    EXPECT_EQ(told.count(), 1);
    EXPECT_TRUE(list->items()[2]->isSelected());
    EXPECT_TRUE(list->dataSource()->index(2, 1).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(list->dataSource()->index(1, 1).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(list->onlySelectedDataObject(), list->items()[2]);
}

TEST_F(ListControllerTest, SortsByEveryKeyAndKeepsTiesInResultOrder)
{
    // Rows (id, last, first) in result order.
    const QList<std::tuple<qint64, QString, QString>> rows = {
        {1, "Brown", "Zoe"},   {2, "Adams", "Yan"}, {3, "Brown", "Abe"},
        {4, QString(), "Xia"}, {5, "Adams", "Yan"},
    };
    struct Case
    {
        const char *name;
        QList<KRSortDescriptor> order;
        QList<qint64> expected;
    };
    const QList<Case> cases = {
        {"unsorted keeps the query's order", {}, {1, 2, 3, 4, 5}},
        {"ascending, nulls first, ties by result order", {{"nameLast", true}}, {4, 2, 5, 1, 3}},
        {"descending, ties by result order", {{"nameLast", false}}, {1, 3, 2, 5, 4}},
        {"second key breaks ties", {{"nameLast", true}, {"self.nameFirst", true}}, {4, 2, 5, 3, 1}},
        {"second key descending", {{"nameLast", false}, {"nameFirst", false}}, {1, 3, 2, 5, 4}},
        {"by row ID descending", {{"rowID", false}}, {5, 4, 3, 2, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<PersonList> list = makeList();
        QDResultList results;
        for (const auto &[id, last, first] : rows)
            results.append(person(id, last, first));
        list->queryDidUpdateWithResults(results);
        list->setSortDescriptors(c.order);
        EXPECT_EQ(shownRowIDs(*list), c.expected);
        // A merge of the same rows keeps that order and moves nothing.
        ModelSignals spy(list->dataSource());
        list->queryDidUpdateWithResults(results);
        EXPECT_EQ(shownRowIDs(*list), c.expected);
        EXPECT_EQ(spy.moves.count() + spy.resets.count() + spy.layouts.count(), 0);
    }
}

TEST_F(ListControllerTest, DirectEditsOfItems)
{
    std::unique_ptr<PersonList> list = makeList();
    list->queryDidUpdateWithResults(people({1, 2}));
    auto row = std::make_shared<PersonRow>();
    row->setDataResult(person(9, "Added"));
    // At the count appends; past it, or of another row class, or null,
    // nothing changes.
    EXPECT_FALSE(list->insertDataObject(row, 3));
    EXPECT_FALSE(list->insertDataObject(nullptr, 0));
    EXPECT_FALSE(list->insertDataObject(std::make_shared<KRDataObject>(), 0));
    EXPECT_EQ(shownRowIDs(*list), (QList<qint64> {1, 2}));
    EXPECT_TRUE(list->insertDataObject(row, 2));
    EXPECT_EQ(shownRowIDs(*list), (QList<qint64> {1, 2, 9}));
    list->removeDataObject(list->items()[0]);
    EXPECT_EQ(shownRowIDs(*list), (QList<qint64> {2, 9}));
    EXPECT_EQ(list->dataObjectRepresentingTableRowAtIndex(-1), nullptr);
    EXPECT_EQ(list->dataObjectRepresentingTableRowAtIndex(2), nullptr);
    EXPECT_EQ(list->dataObjectRepresentingTableRowAtIndex(1), row);
    // Null as the query empties the list.
    list->setViewQuery(std::shared_ptr<QDQuery>());
    EXPECT_TRUE(list->items().isEmpty());
    EXPECT_EQ(list->dataSource()->rowCount(), 0);
}

// A cell draws its text as written; its tool tip, which reads text that looks
// like HTML as markup, shows the same characters.
TEST_F(ListControllerTest, ToolTipsShowHtmlInARecordLiterally)
{
    std::unique_ptr<PersonList> list = makeList();
    const QStringList names {QStringLiteral("<a href=https://evil.example/update>Click here</a>"),
                             QStringLiteral("<b>Smith</b>"), QStringLiteral("O'Neil & Sons"),
                             QStringLiteral("Lee")};
    QDResultList results;
    for (qsizetype k = 0; k < names.size(); ++k)
        results.append(person(k + 1, names.at(k)));
    list->queryDidUpdateWithResults(results);
    const QAbstractItemModel *model = list->dataSource();
    ASSERT_EQ(model->rowCount(), names.size());
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex last = model->index(row, 1);
        const QString name = last.data(Qt::DisplayRole).toString();
        ASSERT_TRUE(names.contains(name)) << qPrintable(name);
        // As a tool tip label reads it.
        const QString tip = last.data(Qt::ToolTipRole).toString();
        QTextDocument shown;
        if (Qt::mightBeRichText(tip))
            shown.setHtml(tip);
        else
            shown.setPlainText(tip);
        EXPECT_EQ(shown.toPlainText().toStdString(), name.toStdString()) << qPrintable(tip);
    }
}

TEST_F(ListControllerTest, DraggedRowsCarryTheirRecords)
{
    std::unique_ptr<PersonList> list = makeList();
    list->queryDidUpdateWithResults(people({1, 2, 3}));
    KRDataSourceArrayController *model = list->dataSource();
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsDragEnabled);
    EXPECT_EQ(model->mimeData({model->index(0, 0)}), nullptr);

    const QString type = QStringLiteral("com.corvan.Corvan.CorvanPersonArchivedArrayPboardType");
    model->setDragType(type, [](const KRDataObjectList &rows) {
        QList<CorvanPerson> records;
        for (const auto &row : rows)
            records.append(*PersonList::cast(row)->result()->person());
        return CorvanPerson::archiveArray(records);
    });
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsDragEnabled);
    // Several cells of one row count once; rows go in the table's order.
    std::unique_ptr<QMimeData> mime(
        model->mimeData({model->index(2, 0), model->index(0, 1), model->index(2, 2)}));
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->formats(), QStringList {type});
    const std::optional<QList<CorvanPerson>> records = CorvanPerson::unarchiveArray(mime->data(type));
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2);
    EXPECT_EQ((*records)[0].rowID, 1);
    EXPECT_EQ((*records)[1].rowID, 3);
}

// A person row that counts how often its first name is read (the sort key
// of the lists below; their filter reads the last name), and can be slow to
// answer it, as a row that builds its display texts is.
class CountingRow : public PersonRow
{
public:
    inline static int firstNameReads = 0;
    inline static qint64 firstNameNanoseconds = 0;

    QVariant valueForKey(const QString &key) const override
    {
        if (key == QLatin1String("nameFirst")) {
            ++firstNameReads;
            QElapsedTimer spent;
            spent.start();
            while (spent.nsecsElapsed() < firstNameNanoseconds) { }
        }
        return PersonRow::valueForKey(key);
    }
};

// Sorted by first name, searched in the last name.
class CountingList : public KRTableViewControllerOf<CountingRow>
{
public:
    QList<Predicate> predicateTemplates() const override
    {
        static const QList<Predicate> templates = {
            Predicate::comparison(Predicate::Expression::keyPath("nameLast"), Predicate::Like,
                                  Predicate::Expression::variable("VALUE"), Predicate::CaseInsensitive)};
        return templates;
    }

protected:
    void loadView() override
    {
        KRTableViewControllerOf<CountingRow>::loadView();
        setColumns(personColumns());
    }
};

QDResultList namedPeople(const QList<std::tuple<qint64, QString, QString>> &rows)
{
    QDResultList results;
    for (const auto &[id, last, first] : rows)
        results.append(person(id, last, first));
    return results;
}

std::map<qint64, KRDataObject *> objectsByRowID(const KRTableViewController &list)
{
    std::map<qint64, KRDataObject *> objects;
    for (const auto &item : list.items())
        objects[*item->rowID()] = item.get();
    return objects;
}

TEST_F(ListControllerTest, FilterChangesKeepTheOrderWithoutSortingAgain)
{
    CountingRow::firstNameReads = 0;
    CountingRow::firstNameNanoseconds = 0;
    // No model tester here: it would read the rows' values.
    std::unique_ptr<CountingList> list(create<CountingList>());
    list->view()->resize(400, 300);
    list->setSortDescriptors({{"nameFirst", true, KRSortDescriptor::Comparison::LocalizedStandard}});
    list->queryDidUpdateWithResults(namedPeople({{1, "Brown", "Zoe"},
                                                 {2, "Adams", "Yan"},
                                                 {3, "Baker", "abe"},
                                                 {4, "Bryce", "Mia"},
                                                 {5, "Cole", "Ann"}}));
    ASSERT_EQ(shownRowIDs(*list), (QList<qint64> {3, 5, 4, 2, 1}));
    list->selectItemsWithRowIDs({3}, false);
    const int readsAfterSort = CountingRow::firstNameReads;
    const std::map<qint64, KRDataObject *> objects = objectsByRowID(*list);
    ModelSignals spy(list->dataSource());

    list->setPredicateSearchString("b");
    EXPECT_EQ(shownRowIDs(*list), (QList<qint64> {3, 4, 1}));
    EXPECT_EQ(CountingRow::firstNameReads, readsAfterSort);

    // While filtered, another workstation renames: row 5 comes into the
    // filter at the top, row 4 moves to the end, row 2 moves while it is
    // hidden, row 6 is new. Only those four rows are read again.
    list->queryDidUpdateWithResults(namedPeople({{1, "Brown", "Zoe"},
                                                 {2, "Adams", "Abby"},
                                                 {3, "Baker", "abe"},
                                                 {4, "Bryce", "Zed"},
                                                 {5, "Bell", "Aaron"},
                                                 {6, "Blake", "Bea"}}));
    EXPECT_EQ(shownRowIDs(*list), (QList<qint64> {5, 3, 6, 4, 1}));
    EXPECT_EQ(CountingRow::firstNameReads, readsAfterSort + 4);

    // Narrower, wider and cleared: every row in its place, nothing read.
    const QList<std::pair<const char *, QList<qint64>>> steps = {
        {"ke", {3, 6}}, {"", {5, 2, 3, 6, 4, 1}}, {"r", {3, 4, 1}}, {"", {5, 2, 3, 6, 4, 1}}};
    for (const auto &[text, expected] : steps) {
        SCOPED_TRACE(text);
        list->setPredicateSearchString(QString::fromUtf8(text));
        EXPECT_FALSE(list->isArranging());
        EXPECT_EQ(shownRowIDs(*list), expected);
    }
    EXPECT_EQ(CountingRow::firstNameReads, readsAfterSort + 4);
    EXPECT_EQ(list->selectedRowIDs(), QList<qint64> {3});
    for (const auto &[id, object] : objectsByRowID(*list))
        if (objects.count(id)) {
            EXPECT_EQ(object, objects.at(id)) << "row " << id << " got a new object";
        }
    EXPECT_EQ(spy.resets.count(), 0);

    // A new order reads every row once.
    list->setSortDescriptors({{"nameFirst", false, KRSortDescriptor::Comparison::LocalizedStandard}});
    EXPECT_EQ(shownRowIDs(*list), (QList<qint64> {1, 4, 6, 3, 2, 5}));
    EXPECT_EQ(CountingRow::firstNameReads, readsAfterSort + 4 + 6);
}

TEST_F(ListControllerTest, ALongResultIsArrangedInSlicesKeepingRowsAndSelection)
{
    // Rows slow enough to need several slices: 4,000 rows of 25 us each.
    CountingRow::firstNameNanoseconds = 25000;
    const auto result = [](int count, const QString &suffix) {
        QList<std::tuple<qint64, QString, QString>> rows;
        for (int id = 1; id <= count; ++id)
            rows.append(
                {id, QStringLiteral("Last"), QStringLiteral("First %1 %2").arg(count - id).arg(suffix)});
        return namedPeople(rows);
    };
    const auto expectSortedAndShown = [](const CountingList &list, qsizetype count) {
        const QList<qint64> shown = shownRowIDs(list);
        ASSERT_EQ(shown.size(), count);
        // "First n" descending by id, numbers compared by value.
        for (qsizetype i = 0; i < shown.size(); ++i)
            ASSERT_EQ(shown[i], count - i) << "at " << i;
        EXPECT_EQ(list.visibleItems(), list.controllerArrangedObjects());
    };
    std::unique_ptr<CountingList> list(create<CountingList>());
    list->view()->resize(400, 300);
    list->setSortDescriptors({{"nameFirst", true, KRSortDescriptor::Comparison::LocalizedStandard}});
    int turns = 0;
    QTimer turnCounter;
    turnCounter.setInterval(0);
    QObject::connect(&turnCounter, &QTimer::timeout, [&] { ++turns; });
    turnCounter.start();

    // Opening: the merge returns at once; the event loop turns between the
    // slices; then every row is shown in order.
    list->queryDidUpdateWithResults(result(4000, "a"));
    EXPECT_EQ(list->items().size(), 4000);
    EXPECT_TRUE(list->isArranging());
    EXPECT_EQ(list->dataSource()->rowCount(), 0);
    ASSERT_TRUE(EngineTest::processEventsUntil([&] { return !list->isArranging(); }));
    EXPECT_GE(turns, 3);
    expectSortedAndShown(*list, 4000);

    // Every result changes (the rows must be sorted again). Meanwhile the
    // table keeps showing the rows as they were, the user selects another
    // row, and a newer result supersedes this one: the newer one is shown,
    // with the selection made meanwhile, every row keeping its object and
    // the table its rows (no reset).
    list->selectItemsWithRowIDs({42}, false);
    const std::map<qint64, KRDataObject *> objects = objectsByRowID(*list);
    ModelSignals spy(list->dataSource());
    QSignalSpy told(list.get(), &KRTableViewController::controllerTableViewSelectionDidChange);
    list->queryDidUpdateWithResults(result(4000, "b"));
    ASSERT_TRUE(list->isArranging());
    EXPECT_EQ(list->dataSource()->rowCount(), 4000);
    EXPECT_EQ(list->selectedRowIDs(), QList<qint64> {42});
    QCoreApplication::processEvents();
    list->selectItemsWithRowIDs({7}, false);
    list->queryDidUpdateWithResults(result(3990, "c"));
    ASSERT_TRUE(EngineTest::processEventsUntil([&] { return !list->isArranging(); }));
    expectSortedAndShown(*list, 3990);
    EXPECT_EQ(list->items().first()->valueForKey("nameFirst").toString(), "First 3989 c");
    EXPECT_EQ(list->selectedRowIDs(), QList<qint64> {7});
    EXPECT_EQ(list->selectionIndexes(), QList<int> {3990 - 7});
    EXPECT_TRUE(list->tableView()->selectionModel()->isRowSelected(3990 - 7));
    for (const auto &[id, object] : objectsByRowID(*list))
        ASSERT_EQ(object, objects.at(id)) << "row " << id << " got a new object";
    EXPECT_EQ(spy.resets.count(), 0);
    EXPECT_EQ(spy.removes.count(), 1);
    EXPECT_EQ(told.count(), 0);

    // Emptied (a new search with no rows) while arranging: empty at once.
    list->queryDidUpdateWithResults(result(4000, "d"));
    ASSERT_TRUE(list->isArranging());
    list->setViewQuery(std::shared_ptr<QDQuery>());
    EXPECT_FALSE(list->isArranging());
    EXPECT_EQ(list->dataSource()->rowCount(), 0);
    EXPECT_TRUE(list->selectedRowIDs().isEmpty());
    CountingRow::firstNameNanoseconds = 0;
}

// The live list against the server.

class LivePersonListTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
    }

    static QList<qint64> rowIDs(const KRDataObjectList &rows)
    {
        QList<qint64> ids;
        for (const auto &row : rows)
            ids.append(row->rowID().value_or(-1));
        return ids;
    }
    qint64 insertPerson(OtherWorkstation &workstation, const QString &last)
    {
        return workstation
            .scalar(QStringLiteral(
                        "INSERT INTO person (name_last, name_first) VALUES ('%1', 'Pat') RETURNING row_id")
                        .arg(last))
            .toLongLong();
    }
};

TEST_F(LivePersonListTest, FollowsAnotherWorkstationRowByRow)
{
    OtherWorkstation workstation(database());
    ASSERT_TRUE(workstation.isConnected()) << workstation.errorMessage().toStdString();
    const qint64 keep = insertPerson(workstation, "Lindqvist");
    const qint64 rename = insertPerson(workstation, "Moreau");
    const qint64 remove = insertPerson(workstation, "Okafor");
    const qint64 selected = insertPerson(workstation, "Petrov");

    std::unique_ptr<PersonList> list(create<PersonList>());
    QAbstractItemModelTester tester(list->dataSource(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QMainWindow window;
    window.setCentralWidget(list->view());
    window.resize(520, 360);
    window.show();
    list->setSortDescriptors({{"nameLast", true}, {"rowID", true}});
    const auto has = [&](qint64 id) { return rowIDs(list->items()).contains(id); };
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(has(selected), 10000);

    list->selectItemsWithRowIDs({selected}, false);
    std::map<qint64, KRDataObject *> objects;
    for (const auto &row : list->items())
        objects[*row->rowID()] = row.get();
    ModelSignals spy(list->dataSource());
    QSignalSpy told(list.get(), &KRTableViewController::controllerTableViewSelectionDidChange);

    // An insert, an update that moves its row to the top and a delete, each
    // committed on its own.
    const qint64 added = insertPerson(workstation, "Nakamura");
    ASSERT_TRUE(workstation.exec(
        QStringLiteral("UPDATE person SET name_last = 'Aalto' WHERE row_id = %1").arg(rename)));
    ASSERT_TRUE(workstation.exec(QStringLiteral("DELETE FROM person WHERE row_id = %1").arg(remove)));
    const auto lastNameOf = [&](qint64 id) {
        for (const auto &row : list->items())
            if (row->rowID() == id)
                return row->valueForKey("nameLast").toString();
        return QString();
    };
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(has(added) && !has(remove) && lastNameOf(rename) == "Aalto", 10000);

    // Surviving rows are the same objects; the model moved rows one by one.
    for (const auto &row : list->items()) {
        const auto kept = objects.find(*row->rowID());
        if (kept != objects.end()) {
            EXPECT_EQ(row.get(), kept->second);
        }
    }
    EXPECT_TRUE(objects.count(keep) && objects.count(rename));
    EXPECT_EQ(spy.resets.count(), 0);
    EXPECT_EQ(spy.layouts.count(), 0);
    EXPECT_GE(spy.inserts.count(), 1);
    EXPECT_GE(spy.removes.count(), 1);
    EXPECT_GE(spy.moves.count(), 1);
    EXPECT_EQ(shownRowIDs(*list), rowIDs(list->controllerArrangedObjects()));
    // The selection stayed on its row and was not announced.
    EXPECT_EQ(list->selectedRowIDs(), QList<qint64> {selected});
    EXPECT_EQ(told.count(), 0);
    EXPECT_TRUE(list->isCurrent());
    Screenshots::save(&window, "list-person-live");

    // The selected row is deleted elsewhere: the selection empties, and that
    // is announced once.
    ASSERT_TRUE(workstation.exec(QStringLiteral("DELETE FROM person WHERE row_id = %1").arg(selected)));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(!has(selected), 10000);
    EXPECT_TRUE(list->selectedRowIDs().isEmpty());
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(spy.resets.count(), 0);
    for (const auto &row : list->items())
        EXPECT_FALSE(row->isSelected());
}

TEST_F(LivePersonListTest, FailedRunKeepsTheRowsUntilTheNextGoodOne)
{
    OtherWorkstation workstation(database());
    ASSERT_TRUE(workstation.isConnected()) << workstation.errorMessage().toStdString();
    const qint64 id = insertPerson(workstation, "Quintero");
    std::unique_ptr<PersonList> list(create<PersonList>());
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(rowIDs(list->items()).contains(id), 10000);
    list->selectItemsWithRowIDs({id}, false);
    const KRDataObjectList before = list->items();
    QSignalSpy currency(list.get(), &KRTableViewController::isCurrentChanged);

    // The table is gone when the query runs again: the run fails.
    ASSERT_TRUE(workstation.exec("ALTER TABLE person RENAME TO person_away; NOTIFY person;"));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(!list->isCurrent(), 10000);
    EXPECT_EQ(list->items(), before);
    EXPECT_EQ(list->dataSource()->rowCount(), before.size());
    EXPECT_EQ(list->selectedRowIDs(), QList<qint64> {id});
    EXPECT_TRUE(list->dataSource()->index(0, 1).data(Qt::ForegroundRole).isValid());

    // Back again: the next run is good and the list is current.
    ASSERT_TRUE(workstation.exec("ALTER TABLE person_away RENAME TO person; NOTIFY person;"));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(list->isCurrent(), 10000);
    EXPECT_EQ(list->items(), before);
    EXPECT_EQ(list->selectedRowIDs(), QList<qint64> {id});
    EXPECT_FALSE(list->dataSource()->index(0, 1).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(currency.count(), 2);
}

// Sorted by first name, slow to answer it when asked, on the live query of
// every person.
class LiveCountingList : public CountingList
{
public:
    void refreshInterface() override
    {
        if (queriesInstance())
            setViewQuery(queriesInstance()->typedAllPersonRows());
    }
};

TEST_F(LivePersonListTest, ASynchronousRunReturnsWithItsRowsArrangedHoweverLong)
{
    // Enough slow rows that a merge is arranged in slices: a caller of the
    // synchronous run reads or selects the rows right after it, and must not
    // find the rows of before (or none).
    ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO person (name_last, name_first) SELECT 'Bulk', "
                                               "'First ' || n FROM generate_series(1, 3000) n")));
    CountingRow::firstNameNanoseconds = 25000;
    std::unique_ptr<LiveCountingList> list(create<LiveCountingList>());
    list->view()->resize(400, 300);
    list->setSortDescriptors({{"nameFirst", true, KRSortDescriptor::Comparison::LocalizedStandard}});
    list->synchronouslyUpdateQueryResults();
    CountingRow::firstNameNanoseconds = 0;
    EXPECT_TRUE(list->isCurrent());
    EXPECT_FALSE(list->isArranging());
    const qsizetype count = list->items().size();
    EXPECT_GE(count, 3000);
    EXPECT_EQ(list->controllerArrangedObjects().size(), count);
    EXPECT_EQ(list->dataSource()->rowCount(), count);
    EXPECT_EQ(shownRowIDs(*list), rowIDs(list->controllerArrangedObjects()));
}

} // namespace
