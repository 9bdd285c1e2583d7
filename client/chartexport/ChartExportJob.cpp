/*
 * Writes one patient's chart to disk in a single synchronous pass. runChartExport hands the
 * request to a ChartWriter, which makes the chart folder and its kind folders first and then fills
 * them one kind after another, reading rows through the request's queries and writing through
 * ChartExportFiles. Media items of every kind go through exportDocument and exportBlob, which
 * fetch a cached file and copy it. Once the chart folder exists, a failure costs at most its own
 * kind: it becomes a line in the shared result and the next kind follows. The cancel flag is
 * polled on the way, and what is already written stays.
 */
#include "chartexport/ChartExportJob.h"

#include "access/CorvanBlobResult.h"
#include "access/CorvanInsuranceClaimResult.h"
#include "access/CorvanMetablobResult.h"
#include "access/CorvanQueries.h"
#include "billing/screens/PatientBillingTableViewController_DataObject.h"
#include "blobs/BlobManager.h"
#include "chartexport/ChartExportFiles.h"
#include "database/QDSession.h"
#include "database/QDTypedQuery.h"
#include "results/CorvanAppointmentRowsWithPatientIDResult.h"
#include "results/CorvanPatientBillingTableViewDataResult.h"
#include "results/CorvanPatientMediaBrowserViewDataResult.h"
#include "results/CorvanPatientQuoteViewDataResult.h"
#include "results/CorvanPatientTransactionAttachmentWithPatientTransactionIDResult.h"
#include "scheduling/CalendarConversions.h"
#include "support/ArrayAdditions.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "uilists/KRCSVWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

using Files = QList<CorvanMetablob>;

// One chart's run: where it writes, what went wrong.
class ChartWriter
{
public:
    // Keeps references into the request, which must therefore outlive the writer. The queries
    // pointer is dereferenced here, so it has to be checked for null before a writer is made.
    explicit ChartWriter(const ChartExportRequest &request)
        : m_request(request)
        , m_texts(request.texts)
        , m_queries(*request.queries)
    { }

    ChartExportResult run()
    {
        QString error;
        m_result.chartFolderPath =
            ChartExportFiles::makeFolder(m_request.runFolderPath, m_request.chartFolderName, &error);
        if (m_result.chartFolderPath.isEmpty()) {
            problem(QString(), QString(), m_texts.folderNotMade);
            return m_result;
        }
        // The folder's real name, which differs from the requested one when that was taken. From
        // here on report lines begin with, say, "Doe-" and six random characters instead of "Doe",
        // so that they point at the folder that was written.
        m_chartName = QFileInfo(m_result.chartFolderPath).fileName();
        // All seven folders are made before the first export, so a chart has the same layout even
        // where a kind has no records. A folder that could not be made is already reported and
        // leaves an empty path, which makes the checks below skip that kind alone.
        const QString calendar = kindFolder(m_texts.calendar);
        const QString media = kindFolder(m_texts.media);
        const QString quotes = kindFolder(m_texts.quote);
        const QString claims = kindFolder(m_texts.usInsurance);
        const QString billing = kindFolder(m_texts.billing);
        const QString contact = kindFolder(m_texts.contactInfo);
        m_result.historyFolderPath = kindFolder(m_texts.history);

        // goOn stands first in each of these conditions, so a cancel is noticed even when the
        // kind's folder is missing.
        if (goOn(m_texts.calendar) && !calendar.isEmpty())
            exportAppointments(calendar);
        if (goOn(m_texts.media) && !media.isEmpty())
            exportMedia(media);
        if (goOn(m_texts.quote) && !quotes.isEmpty())
            exportQuotes(quotes);
        if (goOn(m_texts.usInsurance) && !claims.isEmpty())
            exportClaims(claims);
        if (goOn(m_texts.billing) && !billing.isEmpty())
            exportTransactions(billing);
        if (goOn(m_texts.contactInfo) && !contact.isEmpty())
            exportVCard(contact);
        if (goOn(m_texts.history) && !m_result.historyFolderPath.isEmpty())
            exportHistoryFiles(m_result.historyFolderPath);
        return m_result;
    }

private:
    // Adds one line to the result, with the place written like a path of chart, kind and item,
    // leaving out empty parts. Chart "Doe", kind "Quotes" and item "Quote 17" give
    // "Doe/Quotes/Quote 17"; with kind and item empty it is just "Doe".
    void problem(const QString &kind, const QString &item, const QString &reason)
    {
        // Until the chart folder exists there is no real name, and the requested one stands in.
        QStringList where {m_chartName.isEmpty() ? m_request.chartFolderName : m_chartName};
        for (const QString &part : {kind, item}) {
            if (!part.isEmpty())
                where << part;
        }
        m_result.problems << PlaceholderFormatter::format(m_texts.problemLineFormat,
                                                          {where.join(QLatin1Char('/')), reason});
    }

    // False once the run is cancelled; the first time it says so.
    bool goOn(const QString &kind)
    {
        // A null flag means that this run cannot be cancelled.
        if (!m_request.cancelled || !m_request.cancelled->load())
            return true;
        // The result's flag doubles as the mark that the cancel was already reported. It must be
        // set after this test: set before it, the cancel line would never be written.
        if (!m_result.cancelled)
            problem(kind, QString(), m_texts.cancelled);
        m_result.cancelled = true;
        return false;
    }

    // A level-4 folder; empty (reported) when it cannot be made.
    QString kindFolder(const QString &text)
    {
        // makeFolder uses a name as it is given, so the text has to be made safe first:
        // "Claims/US" becomes "Claims_US" instead of a path of two components.
        const QString name = ChartExportFiles::safeName(text);
        QString error;
        const QString path = ChartExportFiles::makeFolder(m_result.chartFolderPath, name, &error);
        if (path.isEmpty())
            problem(text, name, m_texts.folderNotMade);
        return path;
    }

    // A record's folder ("Quote 17") in a kind's folder.
    QString recordFolder(const QString &kind, const QString &parent, const QString &title, qint32 rowID)
    {
        // The row ID keeps records with the same title apart within the kind's folder.
        const QString name = ChartExportFiles::safeName(title + QLatin1Char(' ') + QString::number(rowID));
        const QString path = ChartExportFiles::makeFolder(parent, name);
        if (path.isEmpty())
            problem(kind, name, m_texts.folderNotMade);
        return path;
    }

    // The file takes the first free numbered name, so callers may pass the same name repeatedly. A
    // failure is only reported: the caller carries on with its next file.
    void writeFile(const QString &kind, const QString &folder, const QString &name, const QByteArray &data)
    {
        QString error;
        if (ChartExportFiles::writeNewFile(folder, name, data, &error).isEmpty())
            problem(kind, name, m_texts.fileNotWritten);
    }

    // The media item's original document, under its stored name, and its
    // edited version (what the media tab shows: a turned, cropped or marked
    // picture) beside it, so the chart handed over holds both.
    void exportDocument(const QString &kind, const CorvanMetablob &metablob, const QString &folder)
    {
        // Testing here covers the document lists of all kinds at once: after a cancel a loop over
        // documents still runs to its end, but each call returns before any query or copy.
        if (!goOn(kind))
            return;
        // A typed note has no document: its text is in the history PDF.
        if (!metablob.fileDataBlobID)
            return;
        // The original goes first because the edited version borrows its name. When the original
        // fails, the edited version is left out as well.
        const QString original = exportBlob(kind, metablob, metablob.fileDataBlobID, folder, QString());
        // The edited version's own stored name is a made-up one: it takes the
        // original's, with its own extension.
        if (metablob.editedDataBlobID && !original.isEmpty())
            exportBlob(kind, metablob, metablob.editedDataBlobID, folder, m_texts.edited, original);
    }

    // One blob of the media item into the folder under its stored name (or
    // under the name given, with the blob's own extension), with
    // " (suffix)" before the extension when a suffix is given; the name
    // written, empty (reported) when it could not be.
    QString exportBlob(const QString &kind, const CorvanMetablob &metablob, std::optional<qint32> blobID,
                       const QString &folder, const QString &suffix, const QString &givenName = QString())
    {
        // Names the item in the report while no stored name is known, as "#12" for row ID 12 and
        // "#0" for an item without a row ID.
        const QString fallback = QStringLiteral("#%1").arg(metablob.rowID.value_or(0));
        // Only the blob's names, dates and row ID are taken from this row; the content comes as a
        // file from the blob manager further down.
        const auto rows = m_queries.typedBlobWithRowID(blobID, false).execute(nullptr);
        if (!rows || rows->isEmpty() || !rows->last()->blob()) {
            problem(kind, fallback, m_texts.documentNotCopied);
            return QString();
        }
        const CorvanBlob &blob = *rows->last()->blob();
        QString name = ChartExportFiles::safeName(blob.fileName.value_or(QString()));
        // Stored name "a1b2.jpg" with the given name "scan.png" makes "scan.jpg", and the suffix
        // "Edited" then turns it into "scan (Edited).jpg". If the stored name has no extension,
        // the given name is used whole, its own extension included.
        if (!givenName.isEmpty()) {
            const QString extension = QFileInfo(name).suffix();
            const QString base = QFileInfo(givenName).completeBaseName();
            name = ChartExportFiles::safeName(
                extension.isEmpty() || base.isEmpty() ? givenName : base + QLatin1Char('.') + extension);
        }
        // Made safe a second time because the suffix adds length and comes from the text
        // catalogue: a name already at the limit has to be cut again, with its extension kept.
        if (!suffix.isEmpty())
            name = ChartExportFiles::safeName(nameWithSuffix(name, suffix));
        // Stays empty when there is no blob manager, no session is available, or the manager
        // returns no file. All three end in the same report below.
        QUrl cached;
        if (m_request.blobManager) {
            // The session is borrowed only for the lookup and possible download. It goes back
            // before the copy starts, so that copying a large file does not hold it; nothing may
            // return between taking it and giving it back.
            QDSession *session = m_queries.availableSession();
            if (session) {
                cached = m_request.blobManager->cachedURLForBlobIDDownloadingIfNeeded(*blob.rowID, session);
                m_queries.makeSessionAvailable(session);
            }
        }
        if (cached.isEmpty()) {
            problem(kind, name, m_texts.documentNotCopied);
            return QString();
        }
        // The file's own creation date comes before that of the blob's record. With neither,
        // copyItem gets an invalid date and the copy keeps the time it was written.
        const std::optional<Timestamp> date = blob.fileDateCreated ? blob.fileDateCreated : blob.dateCreated;
        QString error;
        if (ChartExportFiles::copyItem(cached.toLocalFile(), folder, name,
                                       date ? date->toLocalDateTime() : QDateTime(), &error)
                .isEmpty()) {
            problem(kind, name, m_texts.fileNotWritten);
            return QString();
        }
        return name;
    }

    // "scan.png" and "Edited" give "scan (Edited).png"; a name without an
    // extension takes the suffix at its end.
    static QString nameWithSuffix(const QString &name, const QString &suffix)
    {
        // The last dot decides, so "archive.tar.gz" becomes "archive.tar (Edited).gz". Without a
        // dot the index is -1 and with only a leading dot it is 0; both count as having no
        // extension.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString tail = QStringLiteral(" (%1)").arg(suffix);
        if (dot <= 0)
            return name + tail;
        return name.left(dot) + tail + name.mid(dot);
    }

    void exportDocuments(const QString &kind, const Files &files, const QString &folder)
    {
        for (const CorvanMetablob &metablob : files)
            exportDocument(kind, metablob, folder);
    }

    // Converts all of the patient's appointments in one call and writes each returned document to
    // its own file. A patient without appointments leaves the folder empty and adds no problem
    // line.
    void exportAppointments(const QString &folder)
    {
        const QString kind = m_texts.calendar;
        const auto rows = readRows(kind, m_queries.typedAppointmentRowsWithPatientID(m_request.personRowID));
        if (!rows)
            return;
        if (rows->isEmpty())
            return;
        QList<CorvanAppointment> appointments;
        for (const auto &row : *rows)
            appointments << row->appointment;
        // The conversion is complete before the first file is written, so a failure here leaves no
        // partial set behind.
        const std::optional<QList<QByteArray>> documents =
            CalendarConversions::sharedInstance().icsDataArrayForCorvanAppointments(appointments, m_queries);
        if (!documents) {
            problem(kind, QString(), m_texts.recordsNotRead);
            return;
        }
        // All documents share this name and writeNewFile numbers them: with "Appointment" as the
        // text, three documents become "Appointment.ics", "Appointment-1.ics" and
        // "Appointment-2.ics".
        const QString name = ChartExportFiles::safeName(m_texts.appointment + QStringLiteral(".ics"));
        for (const QByteArray &document : *documents) {
            // These files do not pass through exportDocument, so the cancel flag has to be tested
            // here.
            if (!goOn(kind))
                return;
            writeFile(kind, folder, name, document);
        }
        // Fewer documents than appointments means that some were not converted. Five appointments
        // and four documents leave four files and one line, which cannot tell which appointment is
        // missing.
        if (documents->size() < appointments.size())
            problem(kind, name, m_texts.recordsNotRead);
    }

    // The browser rows supply only the media item's ID and a file name for the report. The item
    // itself is read with one more query per row.
    void exportMedia(const QString &folder)
    {
        const QString kind = m_texts.media;
        const auto rows =
            readRows(kind, m_queries.typedPatientMediaBrowserViewDataWithPersonRowID(m_request.personRowID));
        if (!rows)
            return;
        for (const auto &row : *rows) {
            // Tested before the item is read, so that a cancelled run starts no further query;
            // exportDocument tests again once the read is done.
            if (!goOn(kind))
                return;
            // An item that cannot be read is reported by readMetablob and the loop goes on,
            // whereas a failure of the list query above ends the kind.
            if (const std::optional<CorvanMetablob> metablob =
                    readMetablob(kind, row->patientMedia.metablobID, row->blob.fileName.value_or(QString())))
                exportDocument(kind, *metablob, folder);
        }
    }

    // The rows of the patient's query for a kind; none, reported under name
    // as not read, when the query fails.
    template<class Result>
    std::optional<QList<std::shared_ptr<const Result>>>
    readRows(const QString &kind, QDTypedQuery<Result> query, const QString &name = QString())
    {
        // A failed query gives no value, while a patient without records gives an empty list. Only
        // the first is a problem worth a line.
        auto rows = query.execute(nullptr);
        if (!rows)
            problem(kind, name, m_texts.recordsNotRead);
        return rows;
    }

    // The media item of that row ID; none, reported as not copied under name,
    // when there is none or it cannot be read.
    std::optional<CorvanMetablob> readMetablob(const QString &kind, std::optional<qint32> rowID,
                                               const QString &name)
    {
        // A missing row ID skips the query and ends in the same report as a failed query or an
        // empty result.
        const auto found =
            rowID ? m_queries.typedMetablobWithRowID(rowID, false).execute(nullptr) : std::nullopt;
        if (found && !found->isEmpty() && found->last()->metablob())
            return *found->last()->metablob();
        problem(kind, name, m_texts.documentNotCopied);
        return std::nullopt;
    }

    // The media items of a metablob query's rows; none when it failed.
    std::optional<Files>
    attachments(const std::optional<QList<std::shared_ptr<const CorvanMetablobResult>>> &rows)
    {
        // Nothing is reported here, because only the caller knows the record's title. Callers must
        // tell the two results apart: no value is a failed query to report, an empty list a record
        // without documents.
        if (!rows)
            return std::nullopt;
        Files files;
        for (const auto &row : *rows) {
            if (row->metablob())
                files << *row->metablob();
        }
        return files;
    }

    // A quote gets a folder only when it has documents, so quotes without attachments leave no
    // trace in the export.
    void exportQuotes(const QString &folder)
    {
        const QString kind = m_texts.quote;
        const auto rows =
            readRows(kind, m_queries.typedPatientQuoteViewDataWithPatientID(m_request.personRowID));
        if (!rows)
            return;
        for (const auto &row : *rows) {
            const std::optional<qint32> quoteID = row->quote.rowID;
            // Without a row ID neither the attachments can be looked up nor the folder named.
            if (!quoteID)
                continue;
            const std::optional<Files> files =
                attachments(m_queries.typedQuoteAttachmentMetablobsWithQuoteID(quoteID).execute(nullptr));
            if (!files) {
                // As the kind's first query: the kind stops here, reported.
                problem(kind, m_texts.quoteTitle + QLatin1Char(' ') + QString::number(*quoteID),
                        m_texts.recordsNotRead);
                return;
            }
            if (files->isEmpty())
                continue;
            const QString into = recordFolder(kind, folder, m_texts.quoteTitle, *quoteID);
            if (!into.isEmpty())
                exportDocuments(kind, *files, into);
        }
    }

    // A claim's documents come from two places, the single printout and the list of attachments,
    // and share one folder, which is made when either is there.
    void exportClaims(const QString &folder)
    {
        const QString kind = m_texts.usInsurance;
        const auto rows =
            readRows(kind, m_queries.typedPatientUSInsuranceViewDataWithPatientID(m_request.personRowID));
        if (!rows)
            return;
        for (const auto &row : *rows) {
            const std::optional<CorvanInsuranceClaim> &claim = row->insuranceClaim();
            if (!claim || !claim->rowID)
                continue;
            const QString title = m_texts.claimTitle + QLatin1Char(' ') + QString::number(*claim->rowID);
            std::optional<CorvanMetablob> printout;
            // Tested first because readMetablob reports a missing ID as a problem, while a claim
            // without a printout is an ordinary case. A printout that cannot be read is reported
            // there, and the attachments are still exported.
            if (claim->cms1500PrintoutMetablobID)
                printout = readMetablob(kind, claim->cms1500PrintoutMetablobID, title);
            const std::optional<Files> files =
                attachments(m_queries.typedInsuranceClaimAttachmentMetablobsWithInsuranceClaimID(claim->rowID)
                                .execute(nullptr));
            if (!files) {
                problem(kind, title, m_texts.recordsNotRead);
                return;
            }
            // The printout is empty both when the claim has none and when reading it failed, and
            // the second case already has its line.
            if (!printout && files->isEmpty())
                continue;
            const QString into = recordFolder(kind, folder, m_texts.claimTitle, *claim->rowID);
            if (into.isEmpty())
                continue;
            // The printout is copied before the attachments, so it keeps the plain name if one of
            // them is called the same.
            if (printout)
                exportDocument(kind, *printout, into);
            exportDocuments(kind, *files, into);
        }
    }

    // A single pass over the sorted rows collects the ledger's lines in memory and copies each
    // transaction's documents. The ledger is written only after the loop, so a failed attachment
    // query leaves no ledger instead of a shortened one.
    void exportTransactions(const QString &folder)
    {
        const QString kind = m_texts.billing;
        // A failure is reported under the ledger's file name, since that is the file it costs.
        auto rows =
            readRows(kind, m_queries.typedPatientBillingTableViewDataWithPatientID(m_request.personRowID),
                     m_request.ledgerFileName);
        if (!rows)
            return;
        // The ledger's order: by date, then row ID.
        const auto key = [](const std::shared_ptr<const CorvanPatientBillingTableViewDataResult> &row) {
            // A transaction without a date gets a null QDate, which sorts before every valid date,
            // so undated rows open the ledger. On the same day 09:00 comes before 14:00, and at
            // the same time row 5 before row 9.
            const CorvanPatientTransaction &transaction = row->patientTransaction;
            return std::make_tuple(transaction.date ? transaction.date->date() : QDate(),
                                   transaction.date ? transaction.date->microsecondsOfDay() : 0,
                                   transaction.rowID.value_or(0));
        };
        // Stable, so that rows with equal keys, such as several without date and row ID, keep the
        // query's order.
        std::stable_sort(rows->begin(), rows->end(),
                         [&](const auto &a, const auto &b) { return key(a) < key(b); });
        // One object serves all rows: setDataResult must come before csvFriendlyStringData in each
        // turn, or the line would show the previous row. A row that yields no strings still adds a
        // line, one without fields.
        PatientBillingTableViewController_DataObject ledgerRow;
        QList<KRCSVWriter::Row> lines;
        for (const auto &row : *rows) {
            ledgerRow.setDataResult(row);
            QVariantList fields;
            for (const QString &field : ledgerRow.csvFriendlyStringData().value_or(QStringList()))
                fields << field;
            lines << fields;
            const std::optional<qint32> transactionID = row->patientTransaction.rowID;
            // The row's ledger line is already stored, so only the search for documents is
            // skipped.
            if (!transactionID)
                continue;
            const QString title = m_texts.transaction + QLatin1Char(' ') + QString::number(*transactionID);
            const auto found =
                m_queries.typedPatientTransactionAttachmentWithPatientTransactionID(transactionID)
                    .execute(nullptr);
            if (!found) {
                // The kind stops here and writes no ledger, reported.
                problem(kind, title, m_texts.recordsNotRead);
                // The ledger gets a line of its own, because the one for the transaction does not
                // tell that the whole file is missing.
                problem(kind, m_request.ledgerFileName, m_texts.fileNotWritten);
                return;
            }
            Files files;
            for (const auto &attachment : *found) {
                if (attachment->metablob.rowID)
                    files << attachment->metablob;
            }
            if (files.isEmpty())
                continue;
            const QString into = recordFolder(kind, folder, m_texts.transaction, *transactionID);
            if (!into.isEmpty())
                exportDocuments(kind, files, into);
        }
        // Reached with no transactions as well: the patient then gets a ledger made from an empty
        // list.
        writeFile(kind, folder, m_request.ledgerFileName, KRCSVWriter::csvData(lines));
    }

    // The vCard arrives ready in the request, so no query runs here; when it is absent, the file
    // is reported as not written.
    void exportVCard(const QString &folder)
    {
        if (!m_request.vCard) {
            problem(m_texts.contactInfo, m_request.vCardFileName, m_texts.fileNotWritten);
            return;
        }
        writeFile(m_texts.contactInfo, folder, m_request.vCardFileName, *m_request.vCard);
    }

    // Copies only the documents that belong to the history's notes, whose IDs the request
    // supplies. The separate flag tells a history that could not be read, which is reported, from
    // one without notes, which returns quietly.
    void exportHistoryFiles(const QString &historyFolder)
    {
        const QString kind = m_texts.history;
        if (m_request.historyNotRead) {
            problem(kind, QString(), m_texts.recordsNotRead);
            return;
        }
        if (m_request.historyNoteMetablobIDs.isEmpty())
            return;
        QVariantList ids;
        for (qint32 id : m_request.historyNoteMetablobIDs)
            ids << id;
        // The IDs go into the query as one bracketed string, built from integers only. The return
        // above keeps an empty list from getting this far.
        const std::optional<QString> list = ArrayAdditions::corvanSQLBracketedStringFromNumbers(ids);
        const auto rows = m_queries.typedMetablobBrowserViewDataWithMetablobIDs(list).execute(nullptr);
        const std::optional<Files> files = attachments(rows);
        if (!files) {
            problem(kind, m_texts.files, m_texts.recordsNotRead);
            return;
        }
        if (files->isEmpty())
            return;
        // The "Files" folder takes its text as it is, made safe only.
        const QString name = ChartExportFiles::safeName(m_texts.files);
        // Made only once there is at least one media item, so a history without any has no such
        // subfolder.
        const QString into = ChartExportFiles::makeFolder(historyFolder, name);
        if (into.isEmpty()) {
            problem(kind, name, m_texts.folderNotMade);
            return;
        }
        exportDocuments(kind, *files, into);
    }

    const ChartExportRequest &m_request;
    const ChartExportTexts &m_texts;
    CorvanQueries &m_queries;
    ChartExportResult m_result;
    QString m_chartName;
};

} // namespace

// Without queries nothing is written, not even the chart folder: the result holds one line and an
// empty folder path. Otherwise the writer lives only for this call, within the lifetime of the
// request it refers to.
ChartExportResult runChartExport(const ChartExportRequest &request)
{
    if (!request.queries) {
        ChartExportResult result;
        result.problems << PlaceholderFormatter::format(
            request.texts.problemLineFormat, {request.chartFolderName, request.texts.recordsNotRead});
        return result;
    }
    return ChartWriter(request).run();
}
