#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class BlobManager;
class CorvanQueries;

// The texts of an export, taken from the text catalogue on the main thread
// (level-4 folders, the record folders' titles, the file names' bases and
// the reasons of the problem report).
struct ChartExportTexts
{
    QString calendar, media, quote, usInsurance, billing, contactInfo, history, files;
    QString appointment, quoteTitle, claimTitle, transaction;
    QString edited; // added to the name of an item's edited version (a turned or marked picture)
    QString folderNotMade, recordsNotRead, documentNotCopied, fileNotWritten, cancelled;
    QString problemLineFormat; // "%1$@: %2$@": where (chart/kind/item), why
};

// What the worker needs to write one chart, all taken on the main thread
// before it starts: nothing in it is shared with objects the main thread
// changes.
struct ChartExportRequest
{
    qint32 personRowID = 0;
    QString runFolderPath;
    // Safe names: the chart folder, the ledger file, the vCard file.
    QString chartFolderName, ledgerFileName, vCardFileName;
    // None when the card could not be made.
    std::optional<QByteArray> vCard;
    // The media items of the listed history events, for the "Files" folder.
    QList<qint32> historyNoteMetablobIDs;
    // The history list's query failed on the main thread: the kind is
    // reported, and neither its documents nor its PDF are written.
    bool historyNotRead = false;
    ChartExportTexts texts;
    CorvanQueries *queries = nullptr;
    BlobManager *blobManager = nullptr;
    std::shared_ptr<std::atomic_bool> cancelled;
};
