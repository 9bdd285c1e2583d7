// The rows of a live list without a widget: the merge of deliveries by row
// ID, the in-memory order and filter, and the steps by which the list model
// follows them, checked step by step against a copy kept from the model's
// own signals.

#include "uilists/LiveRowSet.h"
#include "PersonRows.h"
#include "QtTestWaits.h"
#include "uilists/KRDataSourceArrayController.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

namespace {

using Rows = QList<std::pair<qint64, QString>>;

QDResultList results(const Rows &rows)
{
    QDResultList list;
    for (const auto &[id, last] : rows)
        list.append(personResult(qint32(id), last));
    return list;
}

QList<qint64> ids(const KRDataObjectList &rows)
{
    QList<qint64> list;
    for (const std::shared_ptr<KRDataObject> &row : rows)
        list.append(row->rowID().value_or(-1));
    return list;
}

qint64 modelRowID(const QAbstractItemModel &model, int row)
{
    return model.index(row, 0).data(KRDataSourceArrayController::RowIDRole).toLongLong();
}

QList<qint64> modelRowIDs(const QAbstractItemModel &model)
{
    QList<qint64> list;
    for (int row = 0; row < model.rowCount(); ++row)
        list.append(modelRowID(model, row));
    return list;
}

// The model's rows as its signals tell them, each step applied to a copy:
// after every step the copy must be what the model serves.
class ModelMirror
{
public:
    explicit ModelMirror(QAbstractItemModel &model)
        : m_model(model)
        , m_rows(modelRowIDs(model))
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &m_context,
                         [this](const QModelIndex &, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 m_rows.insert(row, modelRowID(m_model, row));
                             check("insert");
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_context,
                         [this](const QModelIndex &, int first, int last) {
                             m_rows.remove(first, last - first + 1);
                             check("remove");
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &m_context,
                         [this](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
                             ASSERT_EQ(first, last);
                             m_rows.move(first, to > first ? to - 1 : to);
                             check("move");
                         });
        // A reorder keeps the rows and tells their new places through the
        // persistent indexes.
        QObject::connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, &m_context, [this] {
            m_persistent.clear();
            for (int row = 0; row < m_model.rowCount(); ++row)
                m_persistent.append(QPersistentModelIndex(m_model.index(row, 0)));
        });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &m_context, [this] {
            QList<qint64> reordered(m_rows.size());
            for (qsizetype old = 0; old < m_persistent.size(); ++old)
                reordered[m_persistent[old].row()] = m_rows[old];
            m_rows = reordered;
            check("reorder");
        });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_context, [this] { ++resets; });
    }

    const QList<qint64> &rows() const { return m_rows; }
    int resets = 0;

private:
    void check(const char *step) { EXPECT_EQ(m_rows, modelRowIDs(m_model)) << "after a step: " << step; }

    QAbstractItemModel &m_model;
    QObject m_context;
    QList<qint64> m_rows;
    QList<QPersistentModelIndex> m_persistent;
};

// A row set in an order and with a filter (the row IDs it lets through;
// empty: every row), served by a list model that a tester checks at each
// step.
struct ModelledRows
{
    explicit ModelledRows(const QList<KRSortDescriptor> &order = {}, const QList<qint64> &passing = {})
    {
        rows.setSortDescriptors(order);
        if (!passing.isEmpty())
            rows.setFilter([passing](const KRDataObject &row) { return passing.contains(*row.rowID()); });
        model.setRowSet(&rows);
        tester.emplace(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    LiveRowSet<PersonRow> rows;
    KRDataSourceArrayController model {nullptr};
    std::optional<QAbstractItemModelTester> tester;
};

struct ArrangedCase
{
    const char *name;
    Rows before, after;
    QList<KRSortDescriptor> order;
    // Row IDs the filter lets through; empty: every row.
    QList<qint64> passing;
    QList<qint64> expected;
};

Rows numbered(qint64 from, qint64 to)
{
    Rows rows;
    for (qint64 id = from; from <= to ? id <= to : id >= to; id += from <= to ? 1 : -1)
        rows.append({id, QStringLiteral("Name %1").arg(id, 4, 10, QLatin1Char('0'))});
    return rows;
}

QList<qint64> idsOf(const Rows &rows)
{
    QList<qint64> list;
    for (const auto &row : rows)
        list.append(row.first);
    return list;
}

} // namespace

TEST(LiveRowSetTest, MergesByRowIDAndArrangesWithRowStepsOnly)
{
    const QList<KRSortDescriptor> byName {{"nameLast", true}};
    const QList<ArrangedCase> cases = {
        {"insert at the end", {{1, "A"}, {2, "B"}}, {{1, "A"}, {2, "B"}, {3, "C"}}, {}, {}, {1, 2, 3}},
        {"insert at the start", {{1, "A"}, {2, "B"}}, {{0, "Z"}, {1, "A"}, {2, "B"}}, {}, {}, {0, 1, 2}},
        {"insert in the middle", {{1, "A"}, {3, "C"}}, {{1, "A"}, {2, "B"}, {3, "C"}}, {}, {}, {1, 2, 3}},
        {"remove from the middle",
         {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}},
         {{1, "A"}, {4, "D"}},
         {},
         {},
         {1, 4}},
        {"reverse", numbered(1, 5), numbered(5, 1), {}, {}, {5, 4, 3, 2, 1}},
        {"insert, remove and move at once",
         {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}},
         {{4, "D"}, {7, "G"}, {2, "B"}, {8, "H"}},
         {},
         {},
         {4, 7, 2, 8}},
        {"from empty", {}, {{3, "C"}, {1, "A"}}, {}, {}, {3, 1}},
        {"to empty", {{3, "C"}, {1, "A"}}, {}, {}, {}, {}},
        {"a faulty query's repeated row ID gets a row each",
         {{1, "A"}, {2, "B"}},
         {{1, "A"}, {2, "B"}, {1, "A"}},
         {},
         {},
         {1, 2, 1}},
        {"a new order of a long list is one reorder",
         numbered(1, 300),
         numbered(300, 1),
         {},
         {},
         idsOf(numbered(300, 1))},
        {"sorted: a renamed row moves to its place",
         {{1, "Adams"}, {2, "Brown"}, {3, "Clark"}},
         {{1, "Adams"}, {2, "Zimmer"}, {3, "Clark"}},
         byName,
         {},
         {1, 3, 2}},
        {"sorted: new rows are placed among the others, ties keep the query's order",
         {{1, "Adams"}, {3, "Clark"}},
         {{4, "Clark"}, {1, "Adams"}, {3, "Clark"}, {2, "Brown"}},
         byName,
         {},
         {1, 2, 4, 3}},
        {"sorted: the query's new order moves nothing",
         {{1, "Adams"}, {2, "Brown"}},
         {{2, "Brown"}, {1, "Adams"}},
         byName,
         {},
         {1, 2}},
        {"filtered: rows that do not pass are not shown",
         {{1, "A"}, {2, "B"}, {3, "C"}},
         {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}, {5, "E"}},
         {},
         {2, 4, 5},
         {2, 4, 5}},
        {"filtered and sorted", numbered(1, 6), numbered(6, 1), {{"nameLast", false}}, {1, 3, 5}, {5, 3, 1}},
    };
    for (const ArrangedCase &c : cases) {
        SCOPED_TRACE(c.name);
        ModelledRows list(c.order, c.passing);
        LiveRowSet<PersonRow> &rows = list.rows;
        KRDataSourceArrayController &model = list.model;

        rows.mergeResults(results(c.before));
        std::map<qint64, KRDataObject *> objects;
        for (const std::shared_ptr<KRDataObject> &row : rows.rows())
            objects.emplace(*row->rowID(), row.get());

        ModelMirror mirror(model);
        QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
        rows.mergeResults(results(c.after));

        EXPECT_EQ(ids(rows.arranged()), c.expected);
        EXPECT_EQ(rows.shown(), rows.arranged());
        EXPECT_EQ(modelRowIDs(model), c.expected);
        EXPECT_EQ(mirror.rows(), c.expected);
        EXPECT_EQ(mirror.resets, 0);
        EXPECT_EQ(layouts.count(), c.after.size() >= 300 ? 1 : 0);
        EXPECT_EQ(ids(rows.rows()), idsOf(c.after)) << "the rows keep the query's order";
        // A row that stays keeps its object (the first of a repeated ID).
        std::map<qint64, int> seen;
        for (const std::shared_ptr<KRDataObject> &row : rows.rows()) {
            const qint64 id = *row->rowID();
            const auto kept = objects.find(id);
            if (kept != objects.end() && seen[id]++ == 0) {
                EXPECT_EQ(row.get(), kept->second) << "row " << id << " got a new object";
            }
        }
    }
}

TEST(LiveRowSetTest, OnlyChangedResultsReachTheirRowsAndTheirModelRows)
{
    ModelledRows list;
    LiveRowSet<PersonRow> &rows = list.rows;
    KRDataSourceArrayController &model = list.model;
    rows.mergeResults(results({{1, "A"}, {2, "B"}, {3, "C"}}));
    const std::shared_ptr<const QDResult> first = rows.rows()[0]->dataResult();

    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // Equal results in new objects: nothing changes, nothing is told.
    rows.mergeResults(results({{1, "A"}, {2, "B"}, {3, "C"}}));
    EXPECT_EQ(rows.rows()[0]->dataResult(), first);
    EXPECT_EQ(changes.count(), 0);

    // One changed row: its object gets the new result, its model row alone
    // is told.
    rows.mergeResults(results({{1, "A"}, {2, "Renamed"}, {3, "C"}}));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(changes[0][1].value<QModelIndex>().row(), 1);
    EXPECT_EQ(rows.rows()[1]->valueForKey("nameLast").toString(), "Renamed");
}

TEST(LiveRowSetTest, AFilterChangeKeepsTheOrderAndMovesNoRow)
{
    const QList<KRSortDescriptor> descending {{"nameLast", false}};
    ModelledRows list(descending);
    LiveRowSet<PersonRow> &rows = list.rows;
    KRDataSourceArrayController &model = list.model;
    rows.mergeResults(results(numbered(1, 8)));
    ASSERT_EQ(ids(rows.arranged()), (QList<qint64> {8, 7, 6, 5, 4, 3, 2, 1}));

    ModelMirror mirror(model);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    QList<qint64> passing {2, 5, 7};
    rows.setFilter([&passing](const KRDataObject &row) { return passing.contains(*row.rowID()); });
    ASSERT_TRUE(rows.rearrange());
    EXPECT_EQ(mirror.rows(), (QList<qint64> {7, 5, 2}));
    passing = {1, 2, 3, 4, 5, 6, 7, 8};
    rows.filterDidChange();
    ASSERT_TRUE(rows.rearrange());
    EXPECT_EQ(mirror.rows(), (QList<qint64> {8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(moves.count(), 0);
    EXPECT_EQ(mirror.resets, 0);
}

namespace {

struct DeliveryCase
{
    const char *name;
    Rows before, after;
    QList<KRSortDescriptor> order;
    // Row IDs the filter lets through; empty: every row.
    QList<qint64> passing;
    // The rows told as changed (by the row the model showed there when it
    // was told), and the steps of the shown rows.
    QList<qint64> changed;
    int moves = 0;
    int inserts = 0;
    int removes = 0;
    // The change notices: one per run of neighbouring changed rows.
    int notices = 0;
};

} // namespace

TEST(LiveRowSetTest, ADeliveryTellsOnlyWhatItChangedAtItsPlace)
{
    const QList<KRSortDescriptor> byName {{"nameLast", true}};
    const Rows letters {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}};
    const QList<DeliveryCase> cases = {
        {"the same rows again", numbered(1, 5), numbered(1, 5), {}, {}, {}},
        {"sorted: the same rows in a new query order", numbered(1, 5), numbered(5, 1), byName, {}, {}},
        {"one changed row", letters, {{1, "A"}, {2, "B"}, {3, "Changed"}, {4, "D"}}, {}, {}, {3}, 0, 0, 0, 1},
        {"three neighbouring changed rows",
         letters,
         {{1, "A"}, {2, "B2"}, {3, "C2"}, {4, "D2"}},
         {},
         {},
         {2, 3, 4},
         0,
         0,
         0,
         1},
        {"sorted: a changed row that moves and one that stays",
         {{1, "Adams"}, {2, "Brown"}, {3, "Clark"}, {4, "Dale"}},
         {{1, "Adams"}, {2, "Browne"}, {3, "Clark"}, {4, "Aaron"}},
         byName,
         {},
         {2, 4},
         1,
         0,
         0,
         2},
        {"filtered: a changed row that stays filtered out",
         letters,
         {{1, "A"}, {2, "Changed"}, {3, "C"}, {4, "D"}},
         {},
         {1, 3, 4},
         {}},
        {"filtered: changes beside a new and a gone row",
         letters,
         {{1, "Changed"}, {2, "Changed too"}, {4, "D"}, {5, "E"}},
         {},
         {1, 3, 4, 5},
         {1},
         0,
         1,
         1,
         1},
    };
    for (const DeliveryCase &c : cases) {
        SCOPED_TRACE(c.name);
        ModelledRows list(c.order, c.passing);
        LiveRowSet<PersonRow> &rows = list.rows;
        KRDataSourceArrayController &model = list.model;
        rows.mergeResults(results(c.before));
        // A look-up of every shown row, so that the places are numbered
        // before the delivery and must follow it.
        for (const std::shared_ptr<KRDataObject> &row : rows.shown())
            ASSERT_GE(rows.indexOfShown(row.get()), 0);

        ModelMirror mirror(model);
        QList<qint64> changed;
        int notices = 0;
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                         [&](const QModelIndex &first, const QModelIndex &last) {
                             ++notices;
                             for (int row = first.row(); row <= last.row(); ++row)
                                 changed.append(modelRowID(model, row));
                         });
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy followed(&rows, &LiveRowSetBase::shownRowsFollowed);
        rows.mergeResults(results(c.after));

        std::sort(changed.begin(), changed.end());
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(notices, c.notices);
        EXPECT_EQ(moves.count(), c.moves);
        EXPECT_EQ(inserts.count(), c.inserts);
        EXPECT_EQ(removes.count(), c.removes);
        EXPECT_EQ(layouts.count(), 0);
        ASSERT_EQ(followed.count(), 1);
        EXPECT_EQ(followed[0][0].toBool(), c.moves + c.inserts + c.removes > 0)
            << "the shown rows are told as changed exactly when a row came, went or moved";
        EXPECT_EQ(mirror.rows(), ids(rows.arranged()));
        // Every shown row finds its place, a row that is not shown none.
        for (qsizetype i = 0; i < rows.shown().size(); ++i)
            EXPECT_EQ(rows.indexOfShown(rows.shown().at(i).get()), i);
        for (const std::shared_ptr<KRDataObject> &row : rows.rows()) {
            if (!rows.shown().contains(row)) {
                EXPECT_EQ(rows.indexOfShown(row.get()), -1) << "row " << *row->rowID();
            }
        }
    }
}

TEST(LiveRowSetTest, DirectEditsInsertAndRemoveOnlyAcceptedRowsByRowSteps)
{
    const QList<KRSortDescriptor> byName {{"nameLast", true}};
    ModelledRows modelled(byName);
    modelled.rows.mergeResults(results({{1, "B"}, {2, "D"}}));
    ModelMirror mirror(modelled.model);
    KRDataObjectList merged = modelled.rows.rows();

    auto row = std::make_shared<PersonRow>();
    row->setDataResult(personResult(3, "C"));
    // Refused: past the end, no row, a row of another class.
    EXPECT_FALSE(modelled.rows.insertRow(row, 3, "list"));
    EXPECT_FALSE(modelled.rows.insertRow(nullptr, 0, "list"));
    EXPECT_FALSE(modelled.rows.insertRow(std::make_shared<KRDataObject>(), 0, "list"));
    EXPECT_FALSE(modelled.rows.removeRowAt(2));
    EXPECT_FALSE(modelled.rows.removeRowAt(-1));
    EXPECT_EQ(modelled.rows.rows(), merged);

    // Accepted: the rows keep the place given, the arrangement its order.
    EXPECT_TRUE(modelled.rows.insertRow(row, 0, "list"));
    EXPECT_EQ(ids(modelled.rows.rows()), (QList<qint64> {3, 1, 2}));
    EXPECT_EQ(mirror.rows(), (QList<qint64> {1, 3, 2}));
    EXPECT_TRUE(modelled.rows.removeRowAt(1));
    EXPECT_EQ(mirror.rows(), (QList<qint64> {3, 2}));
    EXPECT_EQ(mirror.resets, 0);
}

TEST(LiveRowSetTest, RowsThatLeaveAreFreedWithTheirResultsButARowHeldElsewhereKeepsIts)
{
    // Another month: every row of a long list leaves at once.
    ModelledRows list;
    LiveRowSet<PersonRow> &rows = list.rows;
    rows.mergeResults(results(numbered(1, 3000)));
    CORVAN_TRY_VERIFY(!rows.isArranging());
    const std::shared_ptr<KRDataObject> held = rows.rows().at(0);
    const std::shared_ptr<const QDResult> heldResult = held->dataResult();
    std::vector<std::weak_ptr<KRDataObject>> gone;
    std::vector<std::weak_ptr<const QDResult>> goneResults;
    for (qsizetype i = 1; i < rows.rows().size(); ++i) {
        gone.push_back(rows.rows().at(i));
        goneResults.push_back(rows.rows().at(i)->dataResult());
    }

    ModelMirror mirror(list.model);
    rows.mergeResults(results(numbered(5001, 8000)));
    CORVAN_TRY_VERIFY(!rows.isArranging() && rows.retiringRowCount() == 0);
    EXPECT_EQ(mirror.rows(), idsOf(numbered(5001, 8000)));
    const auto expired = [](const auto &pointers) {
        return std::all_of(pointers.cbegin(), pointers.cend(),
                           [](const auto &each) { return each.expired(); });
    };
    EXPECT_TRUE(expired(gone));
    CORVAN_TRY_VERIFY(expired(goneResults));
    EXPECT_EQ(held->dataResult(), heldResult) << "a row still held elsewhere keeps its result";
    EXPECT_EQ(held->rowID(), 1);
}

TEST(LiveRowSetTest, FinishingASlicedArrangementShowsTheLastMergeAtOnce)
{
    // A slow filter answer (one row in a thousand) makes every arrangement
    // of these rows go on in slices.
    ModelledRows list({{"nameLast", false}});
    LiveRowSet<PersonRow> &rows = list.rows;
    rows.setFilter([](const KRDataObject &row) {
        if (*row.rowID() % 1000 == 1)
            QThread::msleep(10);
        return true;
    });
    rows.finishArranging(); // nothing under way: nothing happens
    EXPECT_TRUE(rows.arranged().isEmpty());
    rows.mergeResults(results(numbered(1, 3000)));
    ASSERT_TRUE(rows.isArranging());
    EXPECT_TRUE(rows.arranged().isEmpty()) << "the rows as they were until the last slice";
    rows.finishArranging();
    EXPECT_FALSE(rows.isArranging());
    EXPECT_EQ(ids(rows.arranged()), idsOf(numbered(3000, 1)));

    // Another delivery, finished at once: the model follows with it, and
    // no slice of it is left for the event loop.
    ModelMirror mirror(list.model);
    rows.mergeResults(results(numbered(5001, 8000)));
    ASSERT_TRUE(rows.isArranging());
    EXPECT_EQ(ids(rows.arranged()), idsOf(numbered(3000, 1)));
    rows.finishArranging();
    EXPECT_FALSE(rows.isArranging());
    EXPECT_EQ(ids(rows.arranged()), idsOf(numbered(8000, 5001)));
    EXPECT_EQ(ids(rows.shown()), idsOf(numbered(8000, 5001)));
    EXPECT_EQ(mirror.rows(), idsOf(numbered(8000, 5001)));
    QSignalSpy arranged(&rows, &LiveRowSetBase::arrangedChanged);
    QCoreApplication::processEvents();
    EXPECT_EQ(arranged.count(), 0);
    EXPECT_EQ(mirror.resets, 0);
}

TEST(LiveRowSetTest, AFilterReadsWhatItDependsOnOncePerSliceNotPerRow)
{
    // The filter answers from what its pass read (say the moment): every
    // answer comes after a pass began, each pass serves many rows, and a
    // filter change begins a pass of its own.
    ModelledRows list;
    LiveRowSet<PersonRow> &rows = list.rows;
    int passes = 0, answers = 0, answersBeforeAPass = 0;
    qint64 threshold = 0, readThreshold = -1;
    rows.setFilter(
        [&](const KRDataObject &row) {
            ++answers;
            if (readThreshold < 0)
                ++answersBeforeAPass;
            if (*row.rowID() % 1000 == 1)
                QThread::msleep(10); // slices
            return *row.rowID() > readThreshold;
        },
        [&] {
            ++passes;
            readThreshold = threshold;
        });
    rows.mergeResults(results(numbered(1, 3000)));
    ASSERT_TRUE(rows.isArranging());
    CORVAN_TRY_VERIFY(!rows.isArranging());
    EXPECT_EQ(answers, 3000);
    EXPECT_EQ(answersBeforeAPass, 0);
    EXPECT_GE(passes, 2) << "one pass per slice";
    EXPECT_LE(passes, 40);
    EXPECT_EQ(rows.arranged().size(), 3000);

    threshold = 2990;
    rows.filterDidChange();
    const int passesBefore = passes;
    rows.rearrange();
    CORVAN_TRY_VERIFY(!rows.isArranging());
    EXPECT_GT(passes, passesBefore);
    EXPECT_EQ(ids(rows.arranged()), idsOf(numbered(2991, 3000)));
}

TEST(LiveRowSetTest, RowsSharedByTwoSetsKeepEachSetsOrderAndFilterAndAreHeardByBoth)
{
    // A list and a narrow list beside it that shows the same row objects in
    // an order and with a filter of its own, both counted from the same
    // starting point, so that answers kept for one would pass for the other.
    ModelledRows list({{"nameLast", true}}, {1, 3, 4});
    list.rows.mergeResults(results({{1, "D"}, {2, "C"}, {3, "B"}, {4, "A"}}));
    ASSERT_EQ(ids(list.rows.arranged()), (QList<qint64> {4, 3, 1}));
    std::optional<ModelledRows> beside;
    beside.emplace(QList<KRSortDescriptor> {{"rowID", false}}, QList<qint64> {1, 2, 3, 4});
    beside->rows.setRows(list.rows.rows());
    ASSERT_EQ(ids(beside->rows.arranged()), (QList<qint64> {4, 3, 2, 1}));

    list.rows.rearrange();
    EXPECT_EQ(ids(list.rows.arranged()), (QList<qint64> {4, 3, 1}));

    // A row changed in place: both sets hear it, each puts it at its own
    // place, each model is told of its row.
    QSignalSpy listHeard(&list.rows, &LiveRowSetBase::rowResultChanged);
    QSignalSpy besideHeard(&beside->rows, &LiveRowSetBase::rowResultChanged);
    QSignalSpy besideTold(&beside->model, &QAbstractItemModel::dataChanged);
    list.rows.mergeResults(results({{1, "D"}, {2, "C"}, {3, "Z"}, {4, "A"}}));
    EXPECT_EQ(listHeard.count(), 1);
    EXPECT_EQ(besideHeard.count(), 1);
    ASSERT_EQ(besideTold.count(), 1);
    EXPECT_EQ(besideTold[0][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(ids(list.rows.arranged()), (QList<qint64> {4, 1, 3}));
    beside->rows.rearrange();
    EXPECT_EQ(ids(beside->rows.arranged()), (QList<qint64> {4, 3, 2, 1}));

    // The list beside goes away: the list still hears its rows, which no
    // longer tell anything to the set that ended.
    beside.reset();
    const std::shared_ptr<KRDataObject> renamed = list.rows.rows().at(0);
    renamed->setDataResult(personResult(1, "0"));
    EXPECT_EQ(listHeard.count(), 2);
    list.rows.rearrange();
    EXPECT_EQ(ids(list.rows.arranged()), (QList<qint64> {1, 4, 3}));
}
