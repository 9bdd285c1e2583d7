#pragma once

#include "chartexport/ChartExportRequest.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

class BlobManager;
class CorvanQueries;

struct ChartExportResult
{
    // Empty when the chart folder could not be made (nothing written then).
    QString chartFolderPath;
    QString historyFolderPath;
    // One line per kind, document or file that could not be written.
    QStringList problems;
    bool cancelled = false;
};

// Writes the synchronous kinds of one chart in this order: the chart
// folder with its seven subfolders, the appointments' iCalendar files, the
// media documents, the quotes', claims' and transactions' documents with the
// claim printouts, the ledger CSV, the vCard, and the history's documents.
// A kind that fails is reported and the next one follows. Runs on a worker
// thread on pooled sessions; checks the cancel flag before each document.
ChartExportResult runChartExport(const ChartExportRequest &request);
