#pragma once

// What the trash, delete, copy and move operations of the media store share:
// one transaction around a batch, the guarded trash write, and alerts asked
// on the main thread while the caller waits. Internal to the folder.

#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "ui/AlertPresenter.h"

#include <QList>

#include <functional>

#include <optional>
#include <type_traits>
#include <utility>

namespace MediaRowOperations {

// Runs the step for each element in order inside one transaction (a
// savepoint inside the caller's): false, with every row of the batch as it
// was, at the first failing step, or for an empty list.
template<class R, class Step>
bool eachInOneTransaction(CorvanQueries *queries, const QList<R> &list, Step step)
{
    if (!queries || list.isEmpty())
        return false;
    QDTransactionScope scope(*queries);
    if (!scope.isActive())
        return false;
    for (const R &element : list) {
        if (!step(element))
            return false; // the scope undoes the batch
    }
    return scope.commit();
}

// The record of the last row of a typed query run at once; none for a
// failed query or no row.
template<class Query>
auto lastRecord(const Query &query)
    -> std::optional<std::remove_cvref_t<decltype(*query.execute(nullptr)->last()->record())>>
{
    const auto rows = query.execute(nullptr);
    if (!rows || rows->isEmpty() || !rows->last()->record())
        return std::nullopt;
    return *rows->last()->record();
}

// The records of every row of a typed query run at once; none for a failed
// query.
template<class Query>
auto recordsOf(const Query &query)
    -> std::optional<QList<std::remove_cvref_t<decltype(*query.execute(nullptr)->last()->record())>>>
{
    const auto rows = query.execute(nullptr);
    if (!rows)
        return std::nullopt;
    QList<std::remove_cvref_t<decltype(*rows->last()->record())>> records;
    for (const auto &row : *rows) {
        if (row->record())
            records << *row->record();
    }
    return records;
}

// Takes a row's grouping links along when the row moves to another chart:
// a link to a grouping of another chart than the new one is removed (that
// grouping is not offered there), every other link (system groupings, the
// new chart's own) takes the new chart. Links of other rows are left alone.
// False at the first failed write.
template<class Link, class Grouping, class Delete, class Update>
bool carryGroupingLinks(const QList<Link> &links, std::optional<qint32> Link::*rowColumn,
                        std::optional<qint32> rowID, std::optional<qint32> Link::*groupingColumn,
                        const QList<Grouping> &linkedGroupings, std::optional<qint32> toChart,
                        Delete deleteLink, Update updateLink)
{
    for (const Link &link : links) {
        if (link.*rowColumn != rowID)
            continue;
        std::optional<qint32> groupingChart;
        for (const Grouping &grouping : linkedGroupings) {
            if (grouping.rowID == link.*groupingColumn)
                groupingChart = grouping.patientID;
        }
        if (groupingChart && groupingChart != toChart) {
            if (!deleteLink(link))
                return false;
            continue;
        }
        Link moved = link;
        moved.patientID = toChart;
        if (!updateLink(link, moved))
            return false;
    }
    return true;
}

// Sets the trash flag of the stored row: the row is read again, and only
// its trash column is written, guarded by the row ID and the trash value
// read, so that another workstation's change of the flag meanwhile makes the
// write fail while its changes of other columns do not. A row already in
// the asked state is not written and answered as it is (null counts as not
// in the trash). None when the row is gone or the write failed.
template<class R, class Fetch, class Update>
std::optional<R> updateTrashStatus(const R &record, bool to, Fetch fetch, Update update)
{
    if (!record.rowID)
        return std::nullopt;
    const std::optional<R> stored = fetch(record.rowID);
    if (!stored)
        return std::nullopt;
    if (stored->trash.value_or(false) == to)
        return stored;
    R old;
    old.rowID = stored->rowID;
    old.trash = stored->trash;
    R with = old;
    with.trash = to;
    return update(old, with);
}

// Splits the records, keeping their order, into those in the trash (trash
// true) and all others.
template<class R> std::pair<QList<R>, QList<R>> splitByTrash(const QList<R> &records)
{
    std::pair<QList<R>, QList<R>> split;
    for (const R &record : records)
        (record.trash.value_or(false) ? split.first : split.second).append(record);
    return split;
}

// The alert on the main thread, the caller waiting (at once on the main
// thread); the button pressed.
int runAlert(const AlertPresenter::Alert &alert);
// The same for an alert with a check box (none for an empty title) and an
// accessory view that accessory makes on the main thread (none when not
// given); the answer, or the unanswered response when the main thread
// no longer runs.
AlertPresenter::Answer runAlertWithCheckBox(const AlertPresenter::Alert &alert,
                                            const QString &suppressionButtonTitle,
                                            const std::function<QWidget *()> &accessory = {},
                                            int unansweredResponse = AlertPresenter::FirstButtonReturn);
// Deletion for good, for administrators only: without the right the user is
// told why (the refusal text under "Invalid Permissions"); otherwise asked
// ("Irreversible File Deletion", Cancel or Delete), and a deletion that
// fails is reported ("File Deletion Problem"). Whether deleteAll ran and
// succeeded.
bool deleteForGoodAsConfirmedAdministrator(const QString &refusalText,
                                           const std::function<bool()> &deleteAll);
// The same for whom the caller's right allows (attachments follow the right
// of their owner's screen).
bool deleteForGoodAsConfirmed(bool permitted, const QString &refusalText,
                              const std::function<bool()> &deleteAll);
// "Send To Trash": whether the user chose Continue.
bool confirmSendToTrash();

} // namespace MediaRowOperations
