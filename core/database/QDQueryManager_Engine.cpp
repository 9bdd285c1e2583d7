// The live-query engine: the queue of started queries, the notified table
// names, the weak registry of live queries, and the engine thread that runs
// them on the background session.

#include "database/QDColumnDescription.h"
#include "database/QDQuery.h"
#include "database/QDQueryManager.h"
#include "database/QDSession.h"
#include "database/QDSession_Result.h"
#include "database/QDTableDescription.h"
#include "support/ShareOut.h"
#include "support/TypeOid.h"

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

#include <libpq-fe.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace {

QDError statementError()
{
    return QDError(QStringLiteral("QDSession"), 1, QStringLiteral("The database did not run the query."));
}

void logFailedQuery(const QDSession_Result &result, const QString &sql,
                    const QList<QDSession_ParamObjectValue> &params)
{
    const QByteArray message = result.errorMessage().trimmed().toUtf8();
    // Parameter values may be patient data or secrets: only their count and
    // types reach the log.
    qWarning("Corvan QD Error message = %s for query \n %s with parameters \n %s", message.constData(),
             qPrintable(sql), qPrintable(QDSession::parameterSummaryForLog(params)));
}

// Whether two answers have the same columns: names, types, formats and
// sources, so that equal cells mean equal objects.
bool sameColumns(const PGresult *a, const PGresult *b)
{
    const int columns = PQnfields(a);
    if (columns != PQnfields(b))
        return false;
    for (int column = 0; column < columns; ++column) {
        if (PQftype(a, column) != PQftype(b, column) || PQfmod(a, column) != PQfmod(b, column)
            || PQfformat(a, column) != PQfformat(b, column) || PQftable(a, column) != PQftable(b, column)
            || PQftablecol(a, column) != PQftablecol(b, column)
            || std::strcmp(PQfname(a, column), PQfname(b, column)) != 0)
            return false;
    }
    return true;
}

// The cells of an answer, read out of libpq once. Lists of hundreds of wide
// rows are compared with their last answer after every change, and libpq's
// accessors cost several calls per cell and side: an unchanged answer is
// read through them once against the cells of the last one, a changed one
// is read out and compared row by row in memory. The cells point into the
// answers' own memory, which they keep. After a merge the rows come from
// several answers of the same columns: each row points to its cells in the
// answer it came from.
class AnswerCells
{
public:
    struct Cell
    {
        const char *value;
        int length; // -1 for NULL
    };

    AnswerCells() = default;
    explicit AnswerCells(std::shared_ptr<const QDSession_Result> answer)
    {
        const PGresult *pg = answer ? answer->pgResult() : nullptr;
        const int rows = pg ? PQntuples(pg) : 0;
        m_columns = pg ? PQnfields(pg) : 0;
        auto block = std::make_shared<Block>();
        block->cells.reserve(size_t(rows) * size_t(m_columns));
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < m_columns; ++column)
                block->cells.push_back({PQgetvalue(pg, row, column), lengthOf(pg, row, column)});
        }
        block->answer = std::move(answer);
        m_rows.reserve(size_t(rows));
        for (int row = 0; row < rows; ++row)
            m_rows.push_back(block->cells.data() + size_t(row) * size_t(m_columns));
        m_blocks.push_back({std::move(block), rows});
    }

    int rows() const { return int(m_rows.size()); }
    const Cell *cellsOf(int row) const { return m_rows[size_t(row)]; }

    // Whether the row holds the same cells as the other answer's row (of
    // the same columns), read out or read through libpq.
    bool sameRow(int row, const AnswerCells &other, int otherRow) const
    {
        const Cell *a = cellsOf(row);
        const Cell *b = other.cellsOf(otherRow);
        for (int column = 0; column < m_columns; ++column) {
            if (a[column].length != b[column].length
                || (a[column].length > 0
                    && std::memcmp(a[column].value, b[column].value, size_t(a[column].length)) != 0))
                return false;
        }
        return true;
    }

    bool sameRow(const PGresult *pg, int pgRow, int row) const
    {
        const Cell *cells = cellsOf(row);
        for (int column = 0; column < m_columns; ++column) {
            const Cell &cell = cells[column];
            const int length = lengthOf(pg, pgRow, column);
            if (length != cell.length
                || (length > 0
                    && std::memcmp(PQgetvalue(pg, pgRow, column), cell.value, size_t(length)) != 0))
                return false;
        }
        return true;
    }

    // The first row where the answer (of the same columns) differs from
    // these cells; -1 when it holds the same rows in the same order.
    int firstDifferentRow(const PGresult *pg) const
    {
        const int rows = PQntuples(pg);
        for (int row = 0; row < std::min(rows, this->rows()); ++row) {
            if (!sameRow(pg, row, row))
                return row;
        }
        return rows == this->rows() ? -1 : std::min(rows, this->rows());
    }

    size_t rowHash(int row) const
    {
        size_t hash = size_t(m_columns);
        const Cell *cells = cellsOf(row);
        for (int column = 0; column < m_columns; ++column)
            hash = cellHash(hash, cells[column].value, cells[column].length);
        return hash;
    }

    // These rows with some replaced by rows of the other answer (row, its
    // row) and the removed ones (in ascending order) left out; rows of the
    // other answer, whose cells it keeps from now on, can be inserted
    // afterwards.
    AnswerCells merged(const AnswerCells &fetched, const std::vector<std::pair<int, int>> &replaced,
                       const std::vector<int> &removed) const
    {
        AnswerCells out;
        out.m_columns = m_columns;
        out.m_blocks = m_blocks;
        for (const BlockUse &use : fetched.m_blocks)
            out.addBlock(use.block);
        out.m_rows = m_rows;
        for (const auto &[row, fetchedRow] : replaced) {
            const Cell *cells = fetched.cellsOf(fetchedRow);
            --out.blockOf(out.m_rows[size_t(row)]).rows;
            ++out.blockOf(cells).rows;
            out.m_rows[size_t(row)] = cells;
        }
        for (const int row : removed)
            --out.blockOf(out.m_rows[size_t(row)]).rows;
        eraseSorted(out.m_rows, removed);
        return out;
    }

    // Once a merge is complete: answers none of whose rows are left are let
    // go.
    void compact()
    {
        std::erase_if(m_blocks, [](const BlockUse &use) { return use.rows == 0; });
    }

    // A row of the other answer, merged into these cells, inserted before
    // the given row.
    void insertRow(int row, const AnswerCells &fetched, int fetchedRow)
    {
        const Cell *cells = fetched.cellsOf(fetchedRow);
        ++blockOf(cells).rows;
        m_rows.insert(m_rows.begin() + row, cells);
    }

    // Removes the elements at the given ascending indexes in one pass.
    template<class List> static void eraseSorted(List &list, const std::vector<int> &indexes)
    {
        if (indexes.empty())
            return;
        qsizetype to = indexes.front();
        size_t next = 0;
        for (qsizetype from = to; from < qsizetype(list.size()); ++from) {
            if (next < indexes.size() && from == indexes[next]) {
                ++next;
                continue;
            }
            list[to++] = std::move(list[from]);
        }
        list.resize(to);
    }

private:
    struct Block
    {
        std::shared_ptr<const QDSession_Result> answer;
        std::vector<Cell> cells;
    };

    // An answer whose cells some rows point to, with how many do: a merge
    // counts the rows it moves between answers instead of looking at all.
    struct BlockUse
    {
        std::shared_ptr<const Block> block;
        int rows = 0;
    };

    static bool startsBefore(const BlockUse &use, const Cell *cells)
    {
        return use.block->cells.data() < cells;
    }

    // Kept in the order of the cells' addresses, so that a row's answer is
    // found by a binary search.
    void addBlock(const std::shared_ptr<const Block> &block)
    {
        const auto at = std::lower_bound(m_blocks.begin(), m_blocks.end(), block->cells.data(), startsBefore);
        m_blocks.insert(at, {block, 0});
    }

    BlockUse &blockOf(const Cell *cells)
    {
        auto at =
            std::upper_bound(m_blocks.begin(), m_blocks.end(), cells,
                             [](const Cell *c, const BlockUse &use) { return c < use.block->cells.data(); });
        Q_ASSERT(at != m_blocks.begin());
        return *std::prev(at);
    }

    // Only a cell of no bytes can be NULL.
    static int lengthOf(const PGresult *pg, int row, int column)
    {
        const int length = PQgetlength(pg, row, column);
        return length == 0 && PQgetisnull(pg, row, column) ? -1 : length;
    }
    static size_t cellHash(size_t hash, const char *value, int length)
    {
        return qHashBits(value, size_t(std::max(length, 0)), hash ^ size_t(length < 0));
    }

    std::vector<const Cell *> m_rows;
    std::vector<BlockUse> m_blocks;
    int m_columns = 0;
};

// A changed answer of tens of thousands of rows (a year's ledger, or its
// running balances after an insert) costs the engine mostly the hashing and
// reading of its cells: they are shared out among a few threads, 512 rows at
// least to each.
template<class Work> void shareOut(size_t count, const Work &work)
{
    ShareOut::shareOut(count, 512, work);
}

// Rows of an answer that are rows of the earlier answer with a few cells
// changed: for each row to build, the earlier row (of the same columns) its
// object is remade from, or -1.
struct EarlierRows
{
    const AnswerCells &cells;
    const AnswerCells &before;
    const QDResultList &objects;
    std::vector<int> earlierOf;
};

// Builds the objects of the given rows of the answer, each in its row's
// place among objects; the threads beside this one read the answer through
// readers of their own. A row with an earlier row whose cells differ in at
// most half the columns is remade from that row's object: its unchanged
// fields are copied (shared strings, no parsing), the others read. When no
// changed column feeds a field, the earlier object is the row's as it is.
void buildRows(QDResultList &objects, const std::vector<int> &rows, const QDSession_Result &result,
               const QDResultClass &resultObjectClass, const QDResult_FieldIndexes &fieldIndexes,
               const EarlierRows *earlier = nullptr)
{
    std::shared_ptr<QDResult> *places = objects.data();
    const int columns = result.columnCount();
    std::vector<bool> feeds(size_t(columns), false);
    for (const quint64 column : fieldIndexes) {
        if (column < quint64(columns))
            feeds[size_t(column)] = true;
    }
    shareOut(rows.size(), [&](size_t first, size_t last, size_t part) {
        std::optional<QDSession_ResultReader> own;
        if (part > 0)
            own.emplace(result);
        const QDSessionResultProtocol &reader =
            own ? static_cast<const QDSessionResultProtocol &>(*own) : result;
        std::vector<bool> changed(size_t(columns), false);
        for (size_t k = first; k < last; ++k) {
            const int row = rows[k];
            const int earlierRow = earlier ? earlier->earlierOf[k] : -1;
            if (earlierRow >= 0) {
                const AnswerCells::Cell *now = earlier->cells.cellsOf(row);
                const AnswerCells::Cell *then = earlier->before.cellsOf(earlierRow);
                int changes = 0, fed = 0;
                for (int column = 0; column < columns; ++column) {
                    const bool differs =
                        now[column].length != then[column].length
                        || (now[column].length > 0
                            && std::memcmp(now[column].value, then[column].value, size_t(now[column].length))
                                   != 0);
                    changed[size_t(column)] = differs;
                    changes += differs ? 1 : 0;
                    fed += differs && feeds[size_t(column)] ? 1 : 0;
                }
                if (fed == 0) {
                    places[row] = earlier->objects[earlierRow];
                    continue;
                }
                if (changes * 2 <= columns) {
                    places[row] = resultObjectClass.remake(*earlier->objects[earlierRow], reader,
                                                           quint64(row), fieldIndexes, changed);
                    continue;
                }
            }
            places[row] = resultObjectClass.make(reader, quint64(row), fieldIndexes);
        }
    });
}

QDResultList buildObjects(const QDSession_Result &result, const QDResultClass &resultObjectClass,
                          const QDResult_FieldIndexes &fieldIndexes)
{
    const int rows = result.pgResult() ? PQntuples(result.pgResult()) : 0;
    QDResultList objects(rows);
    std::vector<int> all(static_cast<size_t>(rows));
    std::iota(all.begin(), all.end(), 0);
    buildRows(objects, all, result, resultObjectClass, fieldIndexes);
    return objects;
}

// For each wanted field of the class, the column of the answer that feeds it:
// by the column's label, or by its source table and column as the catalogue
// of tables names them.
template<class Tables>
QDResult_FieldIndexes fieldIndexesFor(const PGresult *pg, const QDResultClass &resultObjectClass,
                                      const Tables &tables)
{
    const QList<QDResult_FieldDescription> &fields = resultObjectClass.desiredFieldDescriptions();
    QDResult_FieldIndexes fieldIndexes(fields.size(), QDResult::NotFound);
    if (!pg || fields.isEmpty())
        return fieldIndexes;
    for (int column = 0, columns = PQnfields(pg); column < columns; ++column) {
        const QString label = QString::fromUtf8(PQfname(pg, column));
        QString sourceTable, sourceColumn;
        const Oid tableOid = PQftable(pg, column);
        if (tableOid != InvalidOid && tables) {
            if (const std::shared_ptr<const QDTableDescription> table = tables->value(quint32(tableOid))) {
                if (const std::shared_ptr<const QDColumnDescription> described =
                        table->columnDescription(quint64(PQftablecol(pg, column)))) {
                    sourceTable = table->name();
                    sourceColumn = described->name();
                }
            }
        }
        const bool sourceKnown = !sourceTable.isEmpty();
        for (qsizetype k = 0; k < fields.size(); ++k) {
            const QDResult_FieldDescription &field = fields[k];
            const bool matches = field.isBySource() ? sourceKnown && field.tableName() == sourceTable
                                                          && field.columnName() == sourceColumn
                                                    : field.name() == label;
            if (matches) {
                fieldIndexes[k] = quint64(column);
                break;
            }
        }
    }
    return fieldIndexes;
}

// What the engine thread remembers of a live query's last delivered outcome:
// its answer, the objects built from it (one per row) and where each wanted
// field was found. A run whose answer has the same bytes is unchanged without
// a digest, and a changed run builds objects only for the rows that changed,
// so that one changed person in a list of hundreds costs one object.
struct DeliveredRun
{
    std::weak_ptr<QDQuery> query;
    // The whole answer the run came from, which also gives the columns of
    // rows merged in later. Shared with the digest handed over with it,
    // which may be worked out later on another thread; only libpq's result
    // is read from then on.
    std::shared_ptr<const QDSession_Result> answer;
    // The delivered rows' cells, for comparing the next answer with them;
    // none until they are first needed. Never changed once made: a merge
    // makes new ones, so that a digest still to be worked out reads those
    // it was handed.
    std::shared_ptr<const AnswerCells> cells;
    const QDResultClass *resultClass = nullptr;
    QDResult_FieldIndexes fieldIndexes;
    QDResultList objects;
    // A keyed query's row ID of every row, read out at its first merge;
    // keyColumn -1 before, -2 when the rows cannot be told apart by the key
    // (no such column, NULL or repeated IDs: every change runs in full).
    // Rows not in the key's order are found by their ID through the index.
    std::vector<qint64> rowKeys;
    std::unordered_map<qint64, int> rowOfKey;
    int keyColumn = -1;

    const AnswerCells &cellsBuilt()
    {
        if (!cells)
            cells = std::make_shared<const AnswerCells>(answer);
        return *cells;
    }
};

// Kept by each engine thread on its own stack, by query; a query that has
// died is forgotten at the next pass.
using DeliveredRuns = std::unordered_map<const QDQuery *, DeliveredRun>;
thread_local DeliveredRuns *t_deliveredRuns = nullptr;

// The previous run of the query, when this thread delivered one to it.
DeliveredRun *deliveredRunOf(QDQuery &query)
{
    if (!t_deliveredRuns)
        return nullptr;
    const auto found = t_deliveredRuns->find(&query);
    if (found == t_deliveredRuns->end())
        return nullptr;
    if (found->second.query.lock().get() != &query) {
        t_deliveredRuns->erase(found);
        return nullptr;
    }
    return &found->second;
}

// Set by the engine thread while it re-runs the queries one change of the
// tables concerns (a QList of the manager's outcomes): their outcomes go to
// the main thread together when the pass ends. A screen built from several
// of these queries then hears them all in one turn of its event loop and
// never shows some of them new and the others old.
thread_local void *t_heldOutcomes = nullptr;

// Appends outcomes to the queue for the main thread; true when the queue
// was empty, so that a call to drain it is due.
template<class Outcomes> bool appendOutcomes(std::mutex &mutex, Outcomes &queue, Outcomes &&more)
{
    std::lock_guard lock(mutex);
    const bool first = queue.isEmpty();
    queue.append(std::move(more));
    return first && !queue.isEmpty();
}

// A row ID in the text of a cell; none for NULL or anything else.
std::optional<qint64> rowIdOf(const char *value, int length)
{
    if (length <= 0 || length > 20)
        return std::nullopt;
    qint64 id = 0;
    const auto [end, error] = std::from_chars(value, value + length, id);
    if (error != std::errc() || end != value + length)
        return std::nullopt;
    return id;
}

// The objects of a changed answer: those of rows that the previous answer
// holds with the same cells are taken over from it, the others are built.
// The rows before the first different one are the same in their places.
QDResultList objectsReusingRows(const QDSession_Result &result, const AnswerCells &cells,
                                int firstDifferentRow, const QDResultClass &resultObjectClass,
                                const DeliveredRun &previous, const QDResult_FieldIndexes &fieldIndexes)
{
    const AnswerCells &before = *previous.cells;
    const int rows = cells.rows(), rowsBefore = before.rows();
    // Each earlier object is taken over at most once: equal rows of one answer
    // stay distinct objects.
    std::vector<bool> taken(size_t(rowsBefore), false);
    // The earlier rows by the hash of their cells (sorted), made at the first
    // look-up together with the hashes of this answer's rows from there on.
    std::vector<std::pair<size_t, int>> rowsBeforeByHash;
    std::vector<size_t> hashes;
    int hashedFrom = -1;
    // The earlier rows by their row ID, made at the first look-up; -1 for an
    // ID that several earlier rows hold. A row whose ID one earlier row
    // alone holds can only equal that row (the ID is one of its cells), and
    // one whose ID no earlier row holds equals none: after an insert into a
    // ledger every later row is such a row, and hashing the tens of
    // thousands of earlier rows to find none of them cost more than
    // building the rows.
    const int idColumn = PQfnumber(result.pgResult(), "row_id");
    std::unordered_map<qint64, int> earlierByID;
    bool idsRead = false, idsRepeated = false;
    const auto idOf = [&](const AnswerCells &answer, int row) {
        const AnswerCells::Cell &cell = answer.cellsOf(row)[idColumn];
        return rowIdOf(cell.value, cell.length);
    };
    const auto lookUpByID = [&](int row) -> std::optional<int> {
        if (idColumn < 0)
            return std::nullopt;
        if (!idsRead) {
            idsRead = true;
            earlierByID.reserve(size_t(rowsBefore));
            for (int earlier = 0; earlier < rowsBefore; ++earlier) {
                if (const std::optional<qint64> id = idOf(before, earlier)) {
                    const auto [place, added] = earlierByID.emplace(*id, earlier);
                    if (!added) {
                        place->second = -1;
                        idsRepeated = true;
                    }
                }
            }
        }
        const std::optional<qint64> id = idOf(cells, row);
        if (!id)
            return std::nullopt;
        const auto match = earlierByID.find(*id);
        if (match == earlierByID.end())
            return -1;
        const int earlier = match->second;
        if (earlier < 0)
            return std::nullopt;
        return !taken[size_t(earlier)] && cells.sameRow(row, before, earlier) ? earlier : -1;
    };
    const auto lookUp = [&](int row) {
        if (const std::optional<int> byID = lookUpByID(row))
            return *byID;
        if (hashedFrom < 0) {
            rowsBeforeByHash.resize(size_t(rowsBefore));
            shareOut(size_t(rowsBefore), [&](size_t first, size_t last, size_t) {
                for (size_t earlier = first; earlier < last; ++earlier)
                    rowsBeforeByHash[earlier] = {before.rowHash(int(earlier)), int(earlier)};
            });
            std::sort(rowsBeforeByHash.begin(), rowsBeforeByHash.end());
            hashedFrom = row;
            hashes.resize(size_t(rows - row));
            shareOut(hashes.size(), [&](size_t first, size_t last, size_t) {
                for (size_t k = first; k < last; ++k)
                    hashes[k] = cells.rowHash(hashedFrom + int(k));
            });
        }
        const size_t hash = row >= hashedFrom ? hashes[size_t(row - hashedFrom)] : cells.rowHash(row);
        for (auto it =
                 std::lower_bound(rowsBeforeByHash.cbegin(), rowsBeforeByHash.cend(), std::pair(hash, -1));
             it != rowsBeforeByHash.cend() && it->first == hash; ++it) {
            if (!taken[size_t(it->second)] && cells.sameRow(row, before, it->second))
                return it->second;
        }
        return -1;
    };
    std::vector<int> found(size_t(rows), -1);
    // Rows that differ where their neighbour kept its place: edited where
    // they stand (the common case of one changed record), unless there are
    // many of them, which happens when an answer without an order comes back
    // in another one (a parallel plan interleaves its rows differently).
    std::vector<int> editedInPlace;
    for (int row = 0; row < rows; ++row) {
        // Most rows keep their place; a row inserted or removed moves those
        // after it, which are then looked up by their cells.
        if (row < firstDifferentRow
            || (row < rowsBefore && !taken[size_t(row)] && cells.sameRow(row, before, row))) {
            found[size_t(row)] = row;
        } else if (row < rowsBefore
                   && (row + 1 < rows ? row + 1 < rowsBefore && cells.sameRow(row + 1, before, row + 1)
                                      : rows == rowsBefore)) {
            editedInPlace.push_back(row);
            continue;
        } else {
            found[size_t(row)] = lookUp(row);
        }
        if (found[size_t(row)] >= 0)
            taken[size_t(found[size_t(row)])] = true;
    }
    // A few such rows are built without looking for their cells elsewhere.
    if (editedInPlace.size() > 2) {
        for (const int row : editedInPlace) {
            found[size_t(row)] = lookUp(row);
            if (found[size_t(row)] >= 0)
                taken[size_t(found[size_t(row)])] = true;
        }
    }
    QDResultList objects(rows);
    std::vector<int> building;
    for (int row = 0; row < rows; ++row) {
        if (const int earlier = found[size_t(row)]; earlier >= 0)
            objects[row] = previous.objects[earlier];
        else
            building.push_back(row);
    }
    // A row not found whole is most often an earlier row with a cell or two
    // changed: an edited record, or, after an insert into a ledger, each
    // later row with its running balance moved. Its earlier row is the one
    // of the same row ID that was not taken over.
    EarlierRows earlier {cells, before, previous.objects, {}};
    if (resultObjectClass.remake && idColumn >= 0 && !building.empty()) {
        // The earlier rows by ID read for the look-ups serve when each ID
        // was one row's: those taken over are skipped.
        std::unordered_map<qint64, int> untakenByID;
        const bool readIDs = !idsRead || idsRepeated;
        if (readIDs) {
            for (int row = 0; row < rowsBefore; ++row) {
                if (taken[size_t(row)])
                    continue;
                if (const std::optional<qint64> id = idOf(before, row))
                    untakenByID.emplace(*id, row);
            }
        }
        std::unordered_map<qint64, int> &byID = readIDs ? untakenByID : earlierByID;
        earlier.earlierOf.assign(building.size(), -1);
        for (size_t k = 0; k < building.size() && !byID.empty(); ++k) {
            if (const std::optional<qint64> id = idOf(cells, building[k])) {
                // Each earlier row for one row at most: its object may be
                // taken over as it is.
                if (const auto match = byID.find(*id); match != byID.end()) {
                    if (!taken[size_t(match->second)])
                        earlier.earlierOf[k] = match->second;
                    byID.erase(match);
                }
            }
        }
    }
    buildRows(objects, building, result, resultObjectClass, fieldIndexes,
              earlier.earlierOf.empty() ? nullptr : &earlier);
    return objects;
}

// Reads the key of every delivered row once; false when the rows cannot be
// told apart by it (or, ordered by it, are not in its order).
bool prepareRowKeys(DeliveredRun &run, const QDQueryRowKey &key)
{
    if (run.keyColumn == -2)
        return false;
    if (run.keyColumn >= 0)
        return true;
    run.keyColumn = -2;
    const PGresult *pg = run.answer->pgResult();
    const QByteArray label = key.columnName.toUtf8();
    int column = -1;
    for (int c = 0, columns = PQnfields(pg); c < columns && column < 0; ++c) {
        if (label == PQfname(pg, c))
            column = c;
    }
    if (column < 0)
        return false;
    const AnswerCells &cells = run.cellsBuilt();
    std::vector<qint64> keys;
    keys.reserve(size_t(cells.rows()));
    std::unordered_map<qint64, int> rowOfKey;
    if (!key.orderedByKey)
        rowOfKey.reserve(size_t(cells.rows()));
    for (int row = 0; row < cells.rows(); ++row) {
        const AnswerCells::Cell &cell = cells.cellsOf(row)[column];
        const std::optional<qint64> id = rowIdOf(cell.value, cell.length);
        if (!id)
            return false;
        if (key.orderedByKey) {
            if (!keys.empty() && keys.back() >= *id)
                return false;
        } else if (!rowOfKey.emplace(*id, row).second) {
            return false;
        }
        keys.push_back(*id);
    }
    run.rowKeys = std::move(keys);
    run.rowOfKey = std::move(rowOfKey);
    run.keyColumn = column;
    return true;
}

enum class MergeOutcome { Unmergeable, Unchanged, Changed };

// Merges the answer of a run restricted to the rows with the given IDs into
// the delivered run: a delivered row the answer lacks has left the filter
// (or the table), a row it holds with other cells changed in its place, and
// its rows the delivered run lacks are new: they go where their key puts
// them in a list ordered by it, otherwise after the others in the answer's
// order. Rows it does not name keep their objects.
MergeOutcome mergeRestrictedAnswer(DeliveredRun &run, const std::shared_ptr<const QDSession_Result> &answer,
                                   const QSet<qint64> &rowIds, const QDQueryRowKey &key,
                                   const QDResultClass &resultClass)
{
    const PGresult *pg = answer->pgResult();
    if (!sameColumns(pg, run.answer->pgResult()) || !prepareRowKeys(run, key))
        return MergeOutcome::Unmergeable;
    const AnswerCells fetched(answer);
    QHash<qint64, int> fetchedRows;
    for (int row = 0; row < fetched.rows(); ++row) {
        const AnswerCells::Cell &cell = fetched.cellsOf(row)[run.keyColumn];
        const std::optional<qint64> id = rowIdOf(cell.value, cell.length);
        // Rows the change did not name, or one named twice: the statement
        // does not key its rows as marked.
        if (!id || !rowIds.contains(*id) || fetchedRows.contains(*id))
            return MergeOutcome::Unmergeable;
        fetchedRows.insert(*id, row);
    }
    // The delivered rows the change names: looked up by their key when the
    // rows are in its order, otherwise through the index of keys.
    std::vector<int> named;
    for (const qint64 id : rowIds) {
        if (key.orderedByKey) {
            const auto at = std::lower_bound(run.rowKeys.begin(), run.rowKeys.end(), id);
            if (at != run.rowKeys.end() && *at == id)
                named.push_back(int(at - run.rowKeys.begin()));
        } else if (const auto found = run.rowOfKey.find(id); found != run.rowOfKey.end()) {
            named.push_back(found->second);
        }
    }
    std::sort(named.begin(), named.end());
    const AnswerCells &cells = *run.cells;
    std::vector<std::pair<int, int>> replaced;
    std::vector<int> removed;
    for (const int row : named) {
        const auto found = fetchedRows.constFind(run.rowKeys[size_t(row)]);
        if (found == fetchedRows.cend()) {
            removed.push_back(row);
            continue;
        }
        if (!fetched.sameRow(found.value(), cells, row))
            replaced.emplace_back(row, found.value());
        fetchedRows.erase(found);
    }
    // New rows in the answer's order (which, ordered by the key, is theirs).
    std::vector<int> added;
    for (auto it = fetchedRows.cbegin(); it != fetchedRows.cend(); ++it)
        added.push_back(it.value());
    std::sort(added.begin(), added.end());
    if (replaced.empty() && removed.empty() && added.empty())
        return MergeOutcome::Unchanged;

    resultClass.desiredFieldDescriptions();
    // The objects and keys change in place: the engine copied the objects
    // apart from those it delivered once it had handed them over
    // (detachDeliveredObjects), so that a change costs the rows it touches.
    QDResultList &objects = run.objects;
    std::vector<qint64> &keys = run.rowKeys;
    for (const auto &[row, fetchedRow] : replaced)
        objects[row] = resultClass.make(*answer, quint64(fetchedRow), run.fieldIndexes);
    AnswerCells merged = cells.merged(fetched, replaced, removed);
    if (!removed.empty()) {
        if (!key.orderedByKey) {
            // The rows after the first removed one move up.
            for (const int row : removed)
                run.rowOfKey.erase(keys[size_t(row)]);
        }
        AnswerCells::eraseSorted(objects, removed);
        AnswerCells::eraseSorted(keys, removed);
        if (!key.orderedByKey) {
            for (size_t row = size_t(removed.front()); row < keys.size(); ++row)
                run.rowOfKey[keys[row]] = int(row);
        }
    }
    for (const int fetchedRow : added) {
        const AnswerCells::Cell &cell = fetched.cellsOf(fetchedRow)[run.keyColumn];
        const qint64 id = *rowIdOf(cell.value, cell.length);
        const qsizetype at = key.orderedByKey ? std::lower_bound(keys.begin(), keys.end(), id) - keys.begin()
                                              : qsizetype(keys.size());
        objects.insert(at, resultClass.make(*answer, quint64(fetchedRow), run.fieldIndexes));
        keys.insert(keys.begin() + at, id);
        if (!key.orderedByKey)
            run.rowOfKey.emplace(id, int(at));
        merged.insertRow(int(at), fetched, fetchedRow);
    }
    merged.compact();
    run.cells = std::make_shared<const AnswerCells>(std::move(merged));
    return MergeOutcome::Changed;
}

// A keyed live query's objects, once delivered, are shared with their
// receivers, who may keep them. The engine copies them apart right after
// handing them over, while the receivers take them in and before the next
// change arrives, so that merging that change does not copy the whole list
// on its way to them.
void detachDeliveredObjects(DeliveredRun &run)
{
    run.objects.detach();
}

// The digest of merged rows, worked out when read: the same as a whole run
// holding those rows in that order would have.
QDResultsDigest mergedDigest(const DeliveredRun &run)
{
    return QDResultsDigest::later([shape = run.answer, cells = run.cells] {
        return QDSession::copySHA512HexStringForRows(
            shape->pgResult(), cells->rows(), [&cells](int row, int column, int *length) {
                const AnswerCells::Cell &cell = cells->cellsOf(row)[column];
                *length = cell.length;
                return cell.value;
            });
    });
}

} // namespace

bool QDQueryManager::didReset() const
{
    std::lock_guard lock(m_pendingWorkMutex);
    return m_didReset;
}

bool QDQueryManager::engineThreadRunning() const
{
    return m_engineThreadRunning;
}

qsizetype QDQueryManager::indexOfQueryWithoutLocking(const QDQuery *query) const
{
    for (size_t i = 0; i < m_allQueries.size(); ++i) {
        if (m_allQueries[i].key == query)
            return qsizetype(i);
    }
    return -1;
}

void QDQueryManager::addQueryWithoutLocking(const std::shared_ptr<QDQuery> &query)
{
    const qsizetype before = m_registeredQueries.size();
    m_registeredQueries.insert(query.get());
    if (m_registeredQueries.size() != before)
        m_allQueries.push_back(QuerySlot {query.get(), query});
}

void QDQueryManager::removeQueryWithoutLocking(const QDQuery *query)
{
    m_pendingQueries.removeIf([query](const std::shared_ptr<QDQuery> &q) { return q.get() == query; });
    if (!m_registeredQueries.remove(query))
        return;
    const qsizetype index = indexOfQueryWithoutLocking(query);
    if (index >= 0)
        m_allQueries.erase(m_allQueries.begin() + index);
}

void QDQueryManager::startQuery(const std::shared_ptr<QDQuery> &query)
{
    if (!query)
        return;
    {
        std::lock_guard lock(m_pendingWorkMutex);
        if (m_didReset)
            return;
        const bool queued = std::any_of(m_pendingQueries.cbegin(), m_pendingQueries.cend(),
                                        [&](const std::shared_ptr<QDQuery> &q) { return q == query; });
        if (!queued)
            m_pendingQueries.append(query);
    }
    wakeEngine();
    query->didStart();
}

void QDQueryManager::stopQuery(const std::shared_ptr<QDQuery> &query)
{
    if (!query)
        return;
    std::shared_ptr<QDQuery> removed; // dropped only after the lock is released
    {
        std::lock_guard lock(m_pendingWorkMutex);
        for (qsizetype i = 0; i < m_pendingQueries.size(); ++i) {
            if (m_pendingQueries[i] == query) {
                removed = m_pendingQueries.takeAt(i);
                break;
            }
        }
    }
    {
        std::lock_guard lock(m_runMutex);
        if (m_startedRun.query == query.get() && m_startedRun.started && !m_startedRun.cancelled) {
            m_startedRun.cancelled = true;
            requestCancelWithoutLocking();
        }
    }
    query->didStop();
}

void QDQueryManager::requestCancelWithoutLocking()
{
    m_cancelWanted = true;
    if (!m_cancelThread.joinable() && !m_cancellerEnds)
        m_cancelThread = std::thread([this] { cancellerThreadMain(); });
    m_cancelCondition.notify_one();
}

void QDQueryManager::cancellerThreadMain()
{
    for (;;) {
        {
            std::unique_lock lock(m_runMutex);
            m_cancelCondition.wait(lock, [this] { return m_cancelWanted || m_cancellerEnds; });
            if (m_cancellerEnds)
                return;
            m_cancelWanted = false;
        }
        // Held while the request goes out: the engine thread waits for it
        // before it ends the run, so the request cannot meet a later
        // statement.
        std::lock_guard sending(m_cancelSendMutex);
        {
            std::lock_guard lock(m_runMutex);
            // The run may have ended meanwhile; then there is nothing to cancel.
            if (!m_startedRun.query || !m_startedRun.cancelled || !m_backgroundCancel)
                continue;
            m_cancelMayLinger = true;
        }
        char message[256];
        if (!PQcancel(m_backgroundCancel, message, int(sizeof message)))
            qWarning("Corvan QD: the server was not asked to cancel a superseded query: %s", message);
    }
}

void QDQueryManager::removeQuery(const QDQuery *query)
{
    {
        QList<std::shared_ptr<QDQuery>> removed;
        std::lock_guard lock(m_pendingWorkMutex);
        for (qsizetype i = m_pendingQueries.size() - 1; i >= 0; --i) {
            if (m_pendingQueries[i].get() == query)
                removed.append(m_pendingQueries.takeAt(i));
        }
        removeQueryWithoutLocking(query);
    }
    // The query is gone: a run of it under way answers nobody (a list let
    // go of while its re-run was reading a year of rows).
    std::lock_guard lock(m_runMutex);
    if (m_startedRun.query == query && !m_startedRun.cancelled) {
        m_startedRun.cancelled = true;
        requestCancelWithoutLocking();
    }
}

bool QDQueryManager::registerQuery(const std::shared_ptr<QDQuery> &query)
{
    if (!query)
        return false;
    std::lock_guard lock(m_pendingWorkMutex);
    if (m_didReset)
        return false;
    addQueryWithoutLocking(query);
    return true;
}

void QDQueryManager::removeListener(const QObject *receiver)
{
    if (!receiver)
        return;
    std::vector<std::shared_ptr<QDQuery>> live;
    {
        std::lock_guard lock(m_pendingWorkMutex);
        live.reserve(m_allQueries.size());
        for (const QuerySlot &slot : m_allQueries) {
            if (std::shared_ptr<QDQuery> query = slot.query.lock())
                live.push_back(std::move(query));
        }
    }
    // Outside the lock: a query whose last reference drops here unregisters
    // itself under the same lock.
    for (const std::shared_ptr<QDQuery> &query : live)
        QObject::disconnect(query.get(), &QDQuery::resultsChanged, receiver, nullptr);
}

void QDQueryManager::TableChange::unite(const TableChange &other)
{
    if (wholeTable || other.wholeTable) {
        wholeTable = true;
        rowIds.clear();
        return;
    }
    rowIds.unite(other.rowIds);
    // Past the bound the rows would be fetched in full anyway.
    if (rowIds.size() > MaxRestrictedRows) {
        wholeTable = true;
        rowIds.clear();
    }
}

QDQueryManager::TableChange QDQueryManager::TableChange::fromPayload(const char *payload)
{
    TableChange change;
    const char *cursor = payload ? payload : "";
    const char *const end = cursor + std::strlen(cursor);
    while (cursor < end) {
        const char *comma = std::find(cursor, end, ',');
        const std::optional<qint64> id = rowIdOf(cursor, int(comma - cursor));
        if (!id)
            break;
        change.rowIds.insert(*id);
        cursor = comma == end ? end : comma + 1;
        if (cursor == end)
            return change.rowIds.size() > MaxRestrictedRows ? TableChange {true, {}} : change;
    }
    return TableChange {true, {}};
}

void QDQueryManager::startUpdatingQueriesForNotifyRelnames(const QSet<QString> &relnames)
{
    TableChanges changes;
    for (const QString &relname : relnames)
        changes.insert(relname, TableChange {true, {}});
    startUpdatingQueriesForChanges(changes);
}

void QDQueryManager::startUpdatingQueriesForChanges(const TableChanges &changes)
{
    if (changes.isEmpty())
        return;
    {
        std::lock_guard lock(m_pendingWorkMutex);
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            const auto found = m_pendingChanges.find(it.key());
            if (found == m_pendingChanges.end())
                m_pendingChanges.insert(it.key(), it.value());
            else
                found->unite(it.value());
        }
    }
    wakeEngine();
}

void QDQueryManager::reset()
{
    std::vector<std::shared_ptr<QDQuery>> queries;
    QList<std::shared_ptr<QDQuery>> queued;
    {
        std::lock_guard lock(m_pendingWorkMutex);
        if (m_didReset)
            return;
        for (const QuerySlot &slot : m_allQueries) {
            if (std::shared_ptr<QDQuery> query = slot.query.lock())
                queries.push_back(std::move(query));
        }
        m_allQueries.clear();
        m_registeredQueries.clear();
        queued.swap(m_pendingQueries);
        m_pendingChanges.clear();
        m_didReset = true;
    }
    wakeEngine();
    // Outside the lock: these emit signals, and a query whose last reference
    // drops here unregisters itself under the same lock.
    for (const std::shared_ptr<QDQuery> &query : queued)
        queries.push_back(query);
    for (const std::shared_ptr<QDQuery> &query : queries) {
        query->setManager(nullptr);
        query->didStop();
    }
}

void QDQueryManager::wakeEngine()
{
    const quint64 one = 1;
    // The counter only grows; a full counter (never reached) wakes as well.
    [[maybe_unused]] const ssize_t written = ::write(m_wakeDescriptor, &one, sizeof one);
}

bool QDQueryManager::waitForWork(bool watchingSocket)
{
    PGconn *connection = m_backgroundSession->connection();
    pollfd descriptors[2] = {{m_wakeDescriptor, POLLIN, 0},
                             {watchingSocket ? PQsocket(connection) : -1, POLLIN, 0}};
    while (::poll(descriptors, 2, -1) < 0 && errno == EINTR) { }
    if (descriptors[0].revents & POLLIN) {
        quint64 count;
        [[maybe_unused]] const ssize_t read = ::read(m_wakeDescriptor, &count, sizeof count);
    }
    return watchingSocket && descriptors[1].revents != 0;
}

bool QDQueryManager::collectBackgroundNotifies(bool readSocket)
{
    PGconn *connection = m_backgroundSession->connection();
    // A closed socket stays readable: once its connection is gone it is no
    // longer watched, and the loss is reported.
    if (readSocket && (!PQconsumeInput(connection) || PQstatus(connection) != CONNECTION_OK)) {
        checkForLostConnection(m_backgroundSession);
        return false;
    }
    TableChanges changes;
    // Also the notifications that arrived with the replies of the last runs.
    while (PGnotify *notify = PQnotifies(connection)) {
        const TableChange change = TableChange::fromPayload(notify->extra);
        const QString relname = QString::fromUtf8(notify->relname);
        const auto found = changes.find(relname);
        if (found == changes.end())
            changes.insert(relname, change);
        else
            found->unite(change);
        PQfreemem(notify);
    }
    if (!changes.isEmpty()) {
        std::lock_guard lock(m_pendingWorkMutex);
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            const auto found = m_pendingChanges.find(it.key());
            if (found == m_pendingChanges.end())
                m_pendingChanges.insert(it.key(), it.value());
            else
                found->unite(it.value());
        }
    }
    return true;
}

void QDQueryManager::backgroundThreadMain()
{
    bool watchingSocket =
        m_backgroundSession->connection() && PQsocket(m_backgroundSession->connection()) >= 0;
    bool socketReadable = false;
    DeliveredRuns delivered;
    t_deliveredRuns = &delivered;
    for (;;) {
        if (watchingSocket)
            watchingSocket = collectBackgroundNotifies(socketReadable);
        socketReadable = false;
        std::shared_ptr<QDQuery> taken;
        TableChanges changes;
        bool endAfterPass;
        {
            std::unique_lock lock(m_pendingWorkMutex);
            if (m_pendingQueries.isEmpty() && m_pendingChanges.isEmpty() && !m_didReset) {
                lock.unlock();
                socketReadable = waitForWork(watchingSocket);
                continue;
            }
            endAfterPass = m_didReset;
            if (endAfterPass) {
                // After a reset nothing runs again.
            } else if (!m_pendingQueries.isEmpty()) {
                taken = m_pendingQueries.takeFirst();
                if (taken.use_count() > 1)
                    addQueryWithoutLocking(taken);
            } else {
                changes.swap(m_pendingChanges);
            }
        }
        // A query whose every owner has let go of it (a list that replaced
        // it with another before it ran) is held by nothing but this pass:
        // nobody would hear its answer, so it does not run. Its last
        // reference is dropped here, outside the lock.
        if (taken && taken.use_count() > 1)
            processQuery(std::move(taken), true);
        taken.reset();
        if (!changes.isEmpty()) {
            // Every query collected (and every reference made while walking
            // the registry) is kept until the lock is released, so that no
            // query dies while the lock is held.
            std::vector<std::shared_ptr<QDQuery>> live, collected;
            {
                std::lock_guard lock(m_pendingWorkMutex);
                live.reserve(m_allQueries.size());
                for (const QuerySlot &slot : m_allQueries) {
                    if (std::shared_ptr<QDQuery> query = slot.query.lock())
                        live.push_back(std::move(query));
                }
            }
            for (std::shared_ptr<QDQuery> &query : live) {
                const QSet<QString> tables = query->affectedByTableNames();
                if (std::any_of(tables.cbegin(), tables.cend(),
                                [&changes](const QString &table) { return changes.contains(table); }))
                    collected.push_back(std::move(query));
            }
            live.clear();
            QList<Outcome> passOutcomes;
            t_heldOutcomes = &passOutcomes;
            for (std::shared_ptr<QDQuery> &query : collected) {
                if (query.use_count() > 1) {
                    // A keyed query fetches the changed rows alone when its
                    // key table is the only one of its tables that changed
                    // and the change names its rows.
                    const QSet<qint64> *rowIds = nullptr;
                    if (const std::optional<QDQueryRowKey> key = query->rowKey()) {
                        const auto change = changes.constFind(key->tableName);
                        const QSet<QString> tables = query->affectedByTableNames();
                        const bool onlyKeyTable =
                            std::none_of(tables.cbegin(), tables.cend(), [&](const QString &table) {
                                return table != key->tableName && changes.contains(table);
                            });
                        if (onlyKeyTable && change != changes.cend() && !change->wholeTable
                            && change->rowIds.size() <= MaxRestrictedRows)
                            rowIds = &change->rowIds;
                    }
                    processQuery(std::move(query), false, rowIds);
                }
                query.reset();
            }
            t_heldOutcomes = nullptr;
            if (appendOutcomes(m_outcomesMutex, m_outcomes, std::move(passOutcomes)))
                QMetaObject::invokeMethod(this, "deliverOutcomes", Qt::QueuedConnection);
            std::erase_if(delivered, [](const auto &entry) { return entry.second.query.expired(); });
        }
        if (endAfterPass)
            break;
    }
    t_deliveredRuns = nullptr;
    delivered.clear();
    m_engineThreadRunning = false;
}

void QDQueryManager::processQuery(std::shared_ptr<QDQuery> held, bool startedRun,
                                  const QSet<qint64> *changedRowIds)
{
    QString sql = held->sqlWithTokens();
    QList<QDSession_ParamObjectValue> params = held->paramObjectValues();
    const QDResultClass *resultClass = held->resultObjectClass();
    const QDSession::Planning planning =
        held->plannedForEachRun() ? QDSession::Planning::EachRun : QDSession::Planning::Kept;
    // A keyed query that delivered before fetches the changed rows alone.
    std::optional<QDQueryRowKey> rowKey;
    if (changedRowIds && resultClass) {
        rowKey = held->rowKey();
        const DeliveredRun *previous = deliveredRunOf(*held);
        if (rowKey && previous && previous->resultClass == resultClass && previous->keyColumn != -2
            && !rowKey->restrictedSqlWithTokens.isEmpty()) {
            QStringList ids;
            ids.reserve(changedRowIds->size());
            for (const qint64 id : *changedRowIds)
                ids.append(QString::number(id));
            sql = rowKey->restrictedSqlWithTokens;
            params.append(QDSession_ParamObjectValue::paramObjectValueWithObjectValue(
                QStringLiteral("{%1}").arg(ids.join(u',')), TypeOid::Text));
        } else {
            rowKey.reset();
        }
    }
    // While the statement runs the query is its owners' alone: when the last
    // of them lets go, its end cancels the run (removeQuery). The address
    // only names the run until the query is held again.
    const QDQuery *const running = held.get();
    const std::weak_ptr<QDQuery> weak = held;
    {
        std::lock_guard lock(m_runMutex);
        m_startedRun = StartedRun {running, false, startedRun};
    }
    held.reset();

    QDSession_Result result;
    quint64 runNumber = 0;
    for (bool retried = false;; retried = true) {
        bool cancelMayLinger;
        {
            std::lock_guard lock(m_runMutex);
            cancelMayLinger = m_cancelMayLinger;
            m_cancelMayLinger = false;
        }
        runNumber = ++m_lastRunNumber;
        result = m_backgroundSession->executeQuerySQL(sql, params, {}, {}, false, planning);
        bool cancelled = false;
        {
            std::scoped_lock lock(m_cancelSendMutex, m_runMutex);
            cancelled = m_startedRun.cancelled;
            if (cancelled)
                m_startedRun = StartedRun();
        }
        if (cancelled) {
            // Stopped while it ran: what came back, rows or the cancel's
            // error, belongs to a search nobody waits for any more. The
            // session stays connected; only a broken connection is a loss.
            result.clearPgResult();
            if (PQstatus(m_backgroundSession->connection()) != CONNECTION_OK)
                checkForLostConnection(m_backgroundSession);
            return;
        }
        // A cancel meant for the statement before, acted on late by the
        // server, ends this one: it runs again (once: a server's statement
        // time-out ends statements the same way).
        const PGresult *pg = result.pgResult();
        const char *state = pg ? PQresultErrorField(pg, PG_DIAG_SQLSTATE) : nullptr;
        if (retried || !cancelMayLinger || !state || std::strcmp(state, "57014") != 0)
            break;
        result.clearPgResult();
    }
    {
        std::lock_guard lock(m_runMutex);
        m_startedRun = StartedRun();
    }
    std::shared_ptr<QDQuery> queryHeld = weak.lock();
    if (!queryHeld) {
        // Gone as its statement returned: nobody is told.
        result.clearPgResult();
        checkForLostConnection(m_backgroundSession);
        return;
    }
    QDQuery &query = *queryHeld;
    if (rowKey) {
        DeliveredRun *previous = deliveredRunOf(query);
        MergeOutcome merged = MergeOutcome::Unmergeable;
        if (previous && result.resultStatus() == PGRES_TUPLES_OK) {
            merged = mergeRestrictedAnswer(*previous, std::make_shared<QDSession_Result>(std::move(result)),
                                           *changedRowIds, *rowKey, *resultClass);
        }
        result.clearPgResult();
        if (merged == MergeOutcome::Unmergeable) {
            // A failed or unexpected restricted run: the whole statement
            // says what the list holds (and reports a failure of its own).
            // The query goes on as its owners' alone while that runs.
            if (PQstatus(m_backgroundSession->connection()) != CONNECTION_OK)
                checkForLostConnection(m_backgroundSession);
            processQuery(std::move(queryHeld), false);
            return;
        }
        if (merged == MergeOutcome::Unchanged) {
            postOutcome({queryHeld, std::nullopt, query.m_deliveredDigest, QDError(), runNumber});
        } else {
            const QDResultsDigest digest = mergedDigest(*previous);
            query.m_deliveredDigest = digest;
            postOutcome({queryHeld, previous->objects, digest, QDError(), runNumber});
            detachDeliveredObjects(*previous);
        }
        checkForLostConnection(m_backgroundSession);
        return;
    }
    if (result.resultStatus() == PGRES_TUPLES_OK && resultClass) {
        DeliveredRun *previous = deliveredRunOf(query);
        if (previous && previous->resultClass != resultClass)
            previous = nullptr;
        // Against an answer of the same columns, the cells say what changed.
        const bool comparable = previous && sameColumns(result.pgResult(), previous->answer->pgResult());
        const int firstDifferentRow =
            comparable ? previous->cellsBuilt().firstDifferentRow(result.pgResult()) : 0;
        if (comparable && firstDifferentRow < 0) {
            // The same bytes as last time: the same digest.
            postOutcome(
                {query.shared_from_this(), std::nullopt, query.m_deliveredDigest, QDError(), runNumber});
        } else {
            // Bytes that differ from the answer last delivered differ in
            // digest as well: the digest is worked out only when someone
            // reads it. Without that answer the digest decides, unless
            // nothing was delivered before (a first answer is always new).
            QDResultsDigest digest;
            bool unchanged = false;
            if (!previous && !query.m_deliveredDigest.isNull()) {
                digest = QDResultsDigest::of(result.copySHA512HexString());
                unchanged = digest.value() == query.m_deliveredDigest.value();
            }
            if (unchanged) {
                postOutcome({query.shared_from_this(), std::nullopt, digest, QDError(), runNumber});
            } else {
                auto answer = std::make_shared<QDSession_Result>(std::move(result));
                // A changed answer is read out before its rows are compared
                // with the last one; a first answer once it is delivered.
                DeliveredRun run;
                run.query = query.weak_from_this();
                run.answer = answer;
                if (comparable)
                    run.cells = std::make_shared<const AnswerCells>(answer);
                run.resultClass = resultClass;
                if (comparable) {
                    // The same columns feed the same fields; the class is
                    // asked for them all the same, as every mapping does.
                    resultClass->desiredFieldDescriptions();
                    run.fieldIndexes = previous->fieldIndexes;
                    run.objects = objectsReusingRows(*answer, *run.cells, firstDifferentRow, *resultClass,
                                                     *previous, run.fieldIndexes);
                } else {
                    run.fieldIndexes = fieldIndexesFor(answer->pgResult(), *resultClass, catalogue());
                    run.objects = buildObjects(*answer, *resultClass, run.fieldIndexes);
                }
                if (digest.isNull())
                    digest = QDResultsDigest::later(answer);
                QDResultList objects = run.objects;
                DeliveredRun *stored = nullptr;
                if (t_deliveredRuns) {
                    stored = &(*t_deliveredRuns)[&query];
                    *stored = std::move(run);
                }
                query.m_deliveredDigest = digest;
                postOutcome({query.shared_from_this(), std::move(objects), digest, QDError(), runNumber});
                if (stored) {
                    stored->cellsBuilt();
                    if (query.rowKey())
                        detachDeliveredObjects(*stored);
                }
            }
        }
    } else {
        logFailedQuery(result, sql, params);
        query.m_deliveredDigest = QDResultsDigest();
        if (t_deliveredRuns)
            t_deliveredRuns->erase(&query);
        postOutcome({query.shared_from_this(), std::nullopt, QDResultsDigest(), statementError(), runNumber});
    }
    result.clearPgResult();
    checkForLostConnection(m_backgroundSession);
}

void QDQueryManager::postOutcome(Outcome outcome)
{
    if (t_heldOutcomes) {
        static_cast<QList<Outcome> *>(t_heldOutcomes)->append(std::move(outcome));
        return;
    }
    QList<Outcome> one;
    one.append(std::move(outcome));
    // One queued call drains everything waiting; it is made inside Qt
    // (invoked by name), so it carries nothing of ours across threads.
    if (appendOutcomes(m_outcomesMutex, m_outcomes, std::move(one)))
        QMetaObject::invokeMethod(this, "deliverOutcomes", Qt::QueuedConnection);
}

void QDQueryManager::deliverOutcomes()
{
    QList<Outcome> outcomes;
    {
        std::lock_guard lock(m_outcomesMutex);
        outcomes.swap(m_outcomes);
    }
    for (Outcome &outcome : outcomes)
        outcome.query->didExecuteWithResults(std::move(outcome.results), outcome.resultsDigest, outcome.error,
                                             outcome.runNumber);
}

std::optional<QDResultList> QDQueryManager::executeQuery(QDQuery &query, QDSession *session, QDError *error)
{
    const QString sql = query.sqlWithTokens();
    const QList<QDSession_ParamObjectValue> params = query.paramObjectValues();
    const QDResultClass *resultClass = query.resultObjectClass();
    const QDSession::Planning planning =
        query.plannedForEachRun() ? QDSession::Planning::EachRun : QDSession::Planning::Kept;

    std::optional<QDResultList> objects;
    QDSession_Result result = session->executeQuerySQL(sql, params, {}, {}, false, planning);
    if (result.resultStatus() == PGRES_TUPLES_OK && resultClass) {
        objects = resultObjectsForSessionResult(result, *resultClass);
    } else {
        logFailedQuery(result, sql, params);
        QDError::fail(error, statementError());
    }
    result.clearPgResult();
    checkForLostConnection(session);
    return objects;
}

QDResultList QDQueryManager::resultObjectsForSessionResult(const QDSession_Result &result,
                                                           const QDResultClass &resultObjectClass) const
{
    if (!result.pgResult())
        return QDResultList();
    return buildObjects(result, resultObjectClass,
                        fieldIndexesFor(result.pgResult(), resultObjectClass, catalogue()));
}
