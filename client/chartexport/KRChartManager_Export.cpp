// The export side of the chart service. It is defined here, above the chart,
// scheduling and billing screens it stands on, while the service itself
// (and its merge) lives in client/interchange below them.

#include "interchange/KRChartManager.h"

#include "blobs/BlobManager.h"
#include "chart/PatientEventHistoryDocuments.h"
#include "chart/PatientEventTableViewController.h"
#include "chart/PatientEventTableViewController_DataObject.h"
#include "chartexport/ChartExportFiles.h"
#include "chartexport/ChartExportJob.h"
#include "database/QDQuery.h"
#include "database/QDQueryManager.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanPerson.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/ConnectionAware.h"
#include "ui/DataLayerSource.h"
#include "ui/PermissionRefusal.h"
#include "ui/UiHost.h"
#include "uilists/LiveRowSetBase.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

#include <condition_variable>
#include <mutex>

namespace {

QString text(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings ? strings->textForKey(QString::fromLatin1(key)) : QString::fromLatin1(key);
}

ChartExportTexts exportTexts()
{
    ChartExportTexts texts;
    texts.calendar = text("officeCalendarToolbarLabel");
    texts.media = text("patientMediaToolbarLabel");
    texts.quote = text("patientQuoteToolbarLabel");
    texts.usInsurance = text("patientUSInsuranceToolbarLabel");
    texts.billing = text("patientBillingToolbarLabel");
    texts.contactInfo = text("contactInfoLabel");
    texts.history = text("patientHistoryToolbarLabel");
    texts.files = text("filesLabel");
    texts.appointment = text("appointmentHeaderTitle");
    texts.quoteTitle = text("quote");
    texts.claimTitle = text("insuranceClaimTitle");
    texts.edited = text("edited");
    texts.transaction = text("transaction");
    texts.folderNotMade = text("chartExportFolderNotMade");
    texts.recordsNotRead = text("chartExportRecordsNotRead");
    texts.documentNotCopied = text("chartExportDocumentNotCopied");
    texts.fileNotWritten = text("chartExportFileNotWritten");
    texts.cancelled = text("chartExportCancelled");
    texts.problemLineFormat = text("chartExportProblemLineFormat");
    return texts;
}

// "Base (Name).ext", or "Base.ext" without a name; safe.
QString fileName(const QString &base, const QString &displayName, const QString &extension)
{
    const QString name = displayName.isEmpty() ? base : QStringLiteral("%1 (%2)").arg(base, displayName);
    return ChartExportFiles::safeName(name + QLatin1Char('.') + extension);
}

// One chart's export under way: the request being filled on the main
// thread, the worker's result, then the history PDF.
struct ChartExportRun
{
    ChartExportRequest request;
    ChartExportResult result;
    QString historyFileName;
    PatientEventHistoryDocuments::RowList historyRows;
    KRChartManager::ChartExportCompletion completion;
    QPointer<QObject> context;
    // The writer on its worker reads through the data layer's queries and
    // blob manager; a logout lets them go, and waits for it to stop first.
    std::mutex writerMutex;
    std::condition_variable writerStopped;
    bool writing = false;
    bool dataLayerGone = false;
};

// Calls done once the history list holds the rows of a run of its query
// sent after this call, arranged: read false when that run failed or none
// came (the list then keeps what it held). The read runs through the list's
// live query on the engine's thread, and a long history is arranged in
// slices after it, so that the window does not freeze for either; until the
// last slice the list's rows are the previous chart's, or none.
void whenHistoryRead(PatientEventTableViewController *history, const CorvanPerson &person, QObject *context,
                     std::function<void(bool read)> done)
{
    history->setCurrentPerson(person, false);
    const std::shared_ptr<QDQuery> query = history->viewQuery();
    QDQueryManager *manager = query ? query->manager() : nullptr;
    if (!manager) {
        done(false);
        return;
    }
    // The export writes the history as it stands now: a run sent before
    // (the same chart's, already delivered or under way) does not count.
    const quint64 since = manager->lastRunNumber();
    const auto runAgain = [query] {
        if (!query->pending())
            query->start();
        return query->pending();
    };
    if (!runAgain()) {
        done(false);
        return;
    }
    // Until the last slice of the arrangement has been shown; each wait
    // holds the step, which holds itself only weakly.
    auto arranged = std::make_shared<std::function<void()>>();
    *arranged = [history, context, done, self = std::weak_ptr(arranged)] {
        LiveRowSetBase *rows = history->rowSet();
        if (!rows->isArranging()) {
            done(true);
            return;
        }
        QObject::connect(
            rows, &LiveRowSetBase::arrangementShown, context,
            [step = self.lock()] {
                if (step)
                    (*step)();
            },
            Qt::SingleShotConnection);
    };
    // Queued: the list merges the delivery when it hears of it, after the
    // pending flag has dropped. A change queued before the wait ended still
    // arrives then, and is ignored.
    auto waiting = std::make_shared<QMetaObject::Connection>();
    *waiting = QObject::connect(
        query.get(), &QDQuery::pendingChanged, context,
        [history, query, since, runAgain, waiting, arranged, done] {
            if (!*waiting || query->pending() || (query->runNumber() <= since && runAgain()))
                return;
            QObject::disconnect(*waiting);
            *waiting = QMetaObject::Connection();
            if (query->runNumber() > since && history->viewQuery() == query && history->isCurrent()
                && query->error().isNull() && query->results().has_value())
                (*arranged)();
            else
                done(false);
        },
        Qt::QueuedConnection);
}

} // namespace

PatientEventTableViewController *KRChartManager::patientEventTableViewController()
{
    if (!m_patientEventTableViewController) {
        m_patientEventTableViewController = create<PatientEventTableViewController>();
        m_patientEventTableViewController->setMeasuresRows(false);
    }
    return m_patientEventTableViewController;
}

std::optional<QString> KRChartManager::validateDirectory(const std::optional<QString> &path)
{
    if (!path || path->isEmpty())
        return std::nullopt;
    const QFileInfo info(*path);
    if (!info.exists()) {
        qWarning("NSURLIsDirectoryKey: the folder does not exist");
        return std::nullopt;
    }
    if (!info.isDir()) {
        qWarning("%s is not a directory URL", qUtf8Printable(QUrl::fromLocalFile(*path).toString()));
        return std::nullopt;
    }
    return path;
}

bool KRChartManager::startExportingChartForCorvanPerson(const CorvanPerson &person, const QString &directory,
                                                        bool checkPermissions,
                                                        std::shared_ptr<std::atomic_bool> cancelled,
                                                        ChartExportCompletion completion)
{
    if (!person.rowID || !validateDirectory(directory) || m_exportingChart)
        return false;
    if (checkPermissions && !UiHost::shared().canAccessPatientCharts()) {
        refuseWithoutPermission(text("invalidPermissionsToExportFiles"));
        return false;
    }
    DataLayerSource *source = DataLayerSource::sharedInstance();
    CorvanQueries *queries = source ? source->queriesInstance() : nullptr;
    if (!queries)
        return false;

    auto run = std::make_shared<ChartExportRun>();
    run->completion = std::move(completion);
    ChartExportRequest &request = run->request;
    request.personRowID = *person.rowID;
    request.runFolderPath = directory;
    request.texts = exportTexts();
    request.queries = queries;
    request.blobManager = source->blobManagerInstance();
    request.cancelled = cancelled ? std::move(cancelled) : std::make_shared<std::atomic_bool>(false);

    const QString displayName =
        CorvanStringAdditions::corvanNomalizedStringFromString(
            KRDataToString::lastNameFirstNameStringOrCompanyNameForCorvanContact(person))
            .value_or(QString());
    const QString recordNumber =
        QStringLiteral(" - ")
        + KRDataToString::stringFromCorvanRowID(person.rowID, false).value_or(QString());
    request.chartFolderName =
        ChartExportFiles::safeName(displayName.isEmpty() ? text("unknown") : displayName,
                                   int(recordNumber.toUtf8().size()))
        + recordNumber;
    request.ledgerFileName = fileName(text("patientBillingExport"), displayName, QStringLiteral("csv"));
    run->historyFileName = fileName(text("patientHistoryExport"), displayName, QStringLiteral("pdf"));

    m_exportingChart = true;
    auto *context = new QObject();
    run->context = context;
    QObject::connect(source, &DataLayerSource::dataLayerWillChange, context, [run] {
        run->dataLayerGone = true;
        run->request.cancelled->store(true);
        std::unique_lock lock(run->writerMutex);
        run->writerStopped.wait(lock, [&run] { return !run->writing; });
    });
    const auto finish = [this, run]() {
        m_exportingChart = false;
        if (run->context)
            run->context->deleteLater();
        if (run->completion)
            run->completion(run->result);
    };
    const auto makeHistoryPDF = [this, run, finish]() {
        ChartExportResult &result = run->result;
        if (result.historyFolderPath.isEmpty() || run->historyRows.isEmpty() || result.cancelled) {
            finish();
            return;
        }
        const QString kind = run->request.texts.history;
        const auto written = [run, kind, finish](const std::optional<QString> &pdfPath) {
            QString error;
            if (!pdfPath
                || ChartExportFiles::copyItem(*pdfPath, run->result.historyFolderPath, run->historyFileName,
                                              QDateTime(), &error)
                       .isEmpty())
                run->result.problems << PlaceholderFormatter::format(
                    run->request.texts.problemLineFormat,
                    {QStringList {QFileInfo(run->result.chartFolderPath).fileName(), kind,
                                  run->historyFileName}
                         .join(QLatin1Char('/')),
                     run->request.texts.fileNotWritten});
            if (pdfPath)
                QFile::remove(*pdfPath);
            finish();
        };
        if (!m_patientEventTableViewController->historyDocuments()->startMakingPDFDocument(run->historyRows,
                                                                                           written, false))
            finish();
    };
    const auto startWriting = [run, makeHistoryPDF]() {
        // The data layer went while the history or the card was read.
        if (run->dataLayerGone) {
            run->result.cancelled = true;
            makeHistoryPDF();
            return;
        }
        {
            const std::lock_guard lock(run->writerMutex);
            run->writing = true;
        }
        QThreadPool::globalInstance()->start([run, makeHistoryPDF]() {
            ChartExportResult result = runChartExport(run->request);
            {
                const std::lock_guard lock(run->writerMutex);
                run->writing = false;
            }
            run->writerStopped.notify_all();
            QObject *context = run->context;
            if (!context)
                return;
            QMetaObject::invokeMethod(
                context,
                [run, makeHistoryPDF, result = std::move(result)]() mutable {
                    run->result = std::move(result);
                    makeHistoryPDF();
                },
                Qt::QueuedConnection);
        });
    };

    // The card is made on a worker too; the chart's writing starts with it.
    KRContactList contacts {std::make_shared<const CorvanPerson>(person)};
    KRContactManager &contactManager = KRContactManager::sharedInstance();
    request.vCardFileName =
        ChartExportFiles::safeName(contactManager.vCardExportFileNameForCorvanContacts(contacts).value_or(
            displayName + QStringLiteral(".vcf")));
    const auto writeChart = [run, contacts, context, startWriting]() {
        KRContactManager::sharedInstance().vCardFromCorvanContactArray(
            contacts, context, [run, startWriting](const std::optional<QByteArray> &vCard) {
                run->request.vCard = vCard;
                startWriting();
            });
    };

    // The history as the chart shows it: its events' documents go to
    // "Files", its rows into the PDF.
    PatientEventTableViewController *history = patientEventTableViewController();
    whenHistoryRead(history, person, context, [run, history, writeChart](bool read) {
        ChartExportRequest &request = run->request;
        // A failed read keeps the list's rows, which are another chart's.
        request.historyNotRead = !read;
        if (read)
            run->historyRows = history->arrangedRows();
        for (const auto &row : std::as_const(run->historyRows)) {
            const std::optional<CorvanPatientEvent> event = row ? row->patientEvent() : std::nullopt;
            if (event && event->noteMetablobID)
                request.historyNoteMetablobIDs << *event->noteMetablobID;
        }
        writeChart();
    });
    return true;
}
