/*
 * Turns rows picked in a history table into a PDF to save, print, import or drag out, or into a
 * folder tree with one folder per event. The table's request signals start a job that is passed
 * from one zero-delay timer shot to the next, one row at a time, while a collector gathers the
 * pages. A writer thread then makes the PDF and queues its result back to this object's thread,
 * where the job is closed and its completion or signal follows. Jobs share one progress sheet, one
 * list of cancel flags and one running count, so a jobStarted must be matched by exactly one
 * jobEnded. The dragged document bypasses all this and is made within the call.
 */
#include "chart/PatientEventHistoryDocuments.h"
#include "chart/PrintPanelPresenter.h"

#include "access/CorvanMetablobResult.h"
#include "access/CorvanQueries.h"
#include "chart/ChartHost.h"
#include "chart/PatientEventTableViewController.h"
#include "database/QDQuery.h"
#include "media/KRMetablobManager.h"
#include "media/OpenPanelPresenter.h"
#include "services/TemporaryItems.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PlainLabels.h"
#include "uilists/SavePanelPresenter.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStringEncoder>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

LocalizedStrings *historyDocumentStrings()
{
    return LocalizedStrings::sharedInstance();
}

// A folder name built from record values: nothing in it may lead out of
// the folder it is made in.
QString historyExportFolderName(const QString &name)
{
    QString safe =
        CorvanStringAdditions::sanitizedFileNameReplacingCharactersWith(name, QStringLiteral("_"), true);
    // Control characters such as a line break are replaced as well, since record text may hold
    // them.
    for (QChar &c : safe)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    safe = safe.trimmed();
    // Replacing the first dot is enough: ".." becomes "_.", which no longer names the parent
    // folder, and ".abc" becomes "_abc", which is not hidden on Unix.
    while (safe.startsWith(QLatin1Char('.')))
        safe.replace(0, 1, QLatin1Char('_'));
    // An empty name would make QDir::filePath name the parent folder itself, so a lone underscore
    // stands in.
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}

bool makeHistoryExportFolder(const QString &path)
{
    // mkpath also succeeds when the folder is already there, so two rows that give the same folder
    // name share one folder instead of failing.
    if (QDir().mkpath(path) && QFileInfo(path).isDir())
        return true;
    qWarning().noquote() << QStringLiteral("CORVAN ERROR: Could not create the save directory %1").arg(path);
    return false;
}

bool writeHistoryTranscription(const QString &text, const QString &path)
{
    // The byte order mark comes first so that a reader can tell UTF-16 and its byte order from the
    // file alone.
    QStringEncoder encoder(QStringConverter::Utf16, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = encoder.encode(text);
    QFile file(path);
    // QFile buffers what it is given, so a full disk may show only at the flush; without it the
    // result could be true for a file that is not complete.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
           && file.flush();
}

} // namespace

// State common to both kinds of run. It is held by shared pointer in the timer and thread lambdas,
// so it lives as long as some step or writer still needs it.
struct PatientEventHistoryDocuments::Job
{
    // Filled before the job starts with non-null rows that have a result, and not changed
    // afterwards; exportStep relies on this when it dereferences the result.
    RowList rows;
    std::unique_ptr<PatientEventMultiplePageView> collector;
    // Index of the next row to take. It is raised as a row is taken, so it also serves as the
    // progress value.
    qsizetype next = 0;
    int total = 0;
    // Shared with m_cancelFlags, and atomic because the main thread sets it while the writer
    // thread may be reading it.
    std::shared_ptr<std::atomic_bool> cancel = std::make_shared<std::atomic_bool>(false);
};

struct PatientEventHistoryDocuments::Assembly : Job
{
    // Not called when the job was cancelled; otherwise called once, with no path when the writing
    // failed.
    DocumentCompletion completion;
    QString path;
};

struct PatientEventHistoryDocuments::OriginalFilesExport : Job
{
    QString historyFolder;
    // Starts true and is only ever lowered: one failed part makes the whole export Failed, but the
    // remaining parts are still written.
    bool success = true;
};

// The table is the parent, so this object goes with it. The results of the started requests are
// dropped here; callers that need them call the methods directly.
PatientEventHistoryDocuments::PatientEventHistoryDocuments(PatientEventTableViewController *table)
    : QObject(table)
    , m_table(table)
{
    connect(table, &PatientEventTableViewController::exportPagesRequested, this,
            [this](const RowList &rows) { startExportingPages(rows); });
    connect(table, &PatientEventTableViewController::exportOriginalFilesRequested, this,
            [this](const RowList &rows) { exportPagesAsOriginalFiles(rows); });
    connect(table, &PatientEventTableViewController::printPagesRequested, this,
            [this](const RowList &rows) { printDocumentFromDataObjects(rows); });
}

PatientEventHistoryDocuments::~PatientEventHistoryDocuments()
{
    // Writers still running are stopped and waited for: they report to this
    // object.
    for (const std::shared_ptr<std::atomic_bool> &flag : std::as_const(m_cancelFlags))
        flag->store(true);
    // The writers are found because they were made children of this object. They must have ended
    // before the base destructor deletes its children, as destroying a running QThread aborts the
    // program. Results they have queued by then are dropped by Qt with their receiver.
    for (QThread *thread : findChildren<QThread *>())
        thread->wait();
}

QWidget *PatientEventHistoryDocuments::window() const
{
    return m_table && m_table->view() ? m_table->view()->window() : nullptr;
}

// --- Progress sheet ---------------------------------------------------------

QDialog *PatientEventHistoryDocuments::pdfCreationPanel()
{
    // The sheet belongs to the table's window and may be destroyed with it. The QPointer then
    // reads null, and the next call builds a new sheet and sets the label and bar pointers again.
    if (m_panel)
        return m_panel;
    m_panel = new QDialog(window());
    m_panel->setWindowModality(Qt::WindowModal);
    m_panel->setObjectName(QStringLiteral("pdfCreationPanel"));
    auto *layout = new QVBoxLayout(m_panel);
    m_progressField = plainLabel(m_panel);
    m_progressField->setObjectName(QStringLiteral("pdfCreationProgressField"));
    m_progressBar = new QProgressBar(m_panel);
    m_progressBar->setObjectName(QStringLiteral("pdfCreationProgressIndicator"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setMinimumWidth(320);
    auto *cancel = new QPushButton(historyDocumentStrings()->cancel(), m_panel);
    cancel->setObjectName(QStringLiteral("cancelPDFCreationButton"));
    layout->addWidget(m_progressField);
    layout->addWidget(m_progressBar);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    // The button only raises the flags. The sheet stays open until a job sees its flag and ends
    // through jobEnded.
    connect(cancel, &QPushButton::clicked, this, &PatientEventHistoryDocuments::cancelPDFCreation);
    // Closing the sheet by its window's means cancels as well.
    connect(m_panel, &QDialog::rejected, this, &PatientEventHistoryDocuments::cancelPDFCreation);
    return m_panel;
}

QString PatientEventHistoryDocuments::progressText() const
{
    return m_progressField ? m_progressField->text() : QString();
}

int PatientEventHistoryDocuments::progressValue() const
{
    return m_progressBar ? m_progressBar->value() : 0;
}

int PatientEventHistoryDocuments::progressMaximum() const
{
    return m_progressBar ? m_progressBar->maximum() : 0;
}

void PatientEventHistoryDocuments::setProgress(int value, int total)
{
    // Called for its effect: it makes sure that the label and the bar exist, even for a job that
    // shows no sheet.
    pdfCreationPanel();
    // The text first: the bar's listeners read it.
    m_progressField->setText(QStringLiteral("%1/%2").arg(value).arg(total));
    // The maximum goes before the value, because QProgressBar ignores a value outside its range:
    // 150 of 201 would be lost while the maximum is still 100.
    m_progressBar->setMaximum(total);
    m_progressBar->setValue(value);
}

// Expects the job's rows to be filled and m_table to be set, which both callers check first.
void PatientEventHistoryDocuments::jobStarted(Job &job, bool showProgressSheet)
{
    // A step per row and one to finish.
    job.collector = std::make_unique<PatientEventMultiplePageView>(m_table->queriesInstance(),
                                                                   m_table->blobManagerInstance());
    // With 3 rows the total is 4: the text runs from 0/4 to 3/4 and stays there while the PDF is
    // written, so the bar is not full before the file is done.
    job.total = int(job.rows.size()) + 1;
    m_cancelFlags.append(job.cancel);
    ++m_runningJobs;
    if (m_table)
        m_table->setIsCreatingPDFDocument(true);
    // This comes before the sheet is opened, both to show the new job's numbers from the start and
    // to build the panel that the next line dereferences.
    setProgress(0, job.total);
    if (showProgressSheet && !m_panel->isVisible())
        m_panel->open();
}

void PatientEventHistoryDocuments::jobEnded()
{
    --m_runningJobs;
    if (m_panel && m_panel->isVisible()) {
        // Hidden without the rejection that a cancel means.
        QSignalBlocker block(m_panel);
        m_panel->hide();
    }
    // With several jobs running, the table keeps its busy state until the last one has ended.
    if (m_runningJobs == 0 && m_table)
        m_table->setIsCreatingPDFDocument(false);
}

// Only marks the jobs and returns. Each job removes its own flag and ends itself at its next step,
// or when its writer has reported back.
void PatientEventHistoryDocuments::cancelPDFCreation()
{
    for (const std::shared_ptr<std::atomic_bool> &flag : std::as_const(m_cancelFlags))
        flag->store(true);
}

// --- Assembly ----------------------------------------------------------------

bool PatientEventHistoryDocuments::startMakingPDFDocument(const RowList &rows, DocumentCompletion completion,
                                                          bool showProgressSheet)
{
    // Rows that are null or have no result are left out here, so they count neither as steps nor
    // as pages.
    auto assembly = std::make_shared<Assembly>();
    for (const std::shared_ptr<Row> &row : rows)
        if (row && row->result())
            assembly->rows.append(row);
    if (assembly->rows.isEmpty() || !m_table)
        return false;
    assembly->completion = std::move(completion);
    jobStarted(*assembly, showProgressSheet);
    // Starting on a later turn lets the sheet appear and lets the caller receive true before a
    // completion can run. Naming this object as the context drops the step if the object is
    // destroyed first.
    QTimer::singleShot(0, this, [this, assembly] { step(assembly); });
    return true;
}

void PatientEventHistoryDocuments::step(const std::shared_ptr<Assembly> &assembly)
{
    // Checked before a row is taken. No file exists at this point, so dropping the job is all that
    // is needed, and the completion stays uncalled.
    if (assembly->cancel->load()) {
        qDebug() << "cancelPDFCreationPressed";
        m_cancelFlags.removeOne(assembly->cancel);
        jobEnded();
        return;
    }
    // The index moves on before the row is loaded, so the text reads 1/4 while the first of 3 rows
    // is being worked on.
    const std::shared_ptr<Row> &row = assembly->rows[assembly->next++];
    setProgress(int(assembly->next), assembly->total);
    // An event that cannot be loaded contributes no page; the others print.
    if (row->result())
        assembly->collector->addPagesForTableViewDataResult(*row->result());
    // Going back to the event loop between rows is what keeps the window responsive and lets a
    // click on Cancel through.
    if (assembly->next < assembly->rows.size())
        QTimer::singleShot(0, this, [this, assembly] { step(assembly); });
    else
        finishLoading(assembly);
}

void PatientEventHistoryDocuments::finishLoading(const std::shared_ptr<Assembly> &assembly)
{
    assembly->path =
        CorvanStringAdditions::temporaryPathByUsingPathExtension(QStringLiteral("pdf")).value_or(QString());
    // No temporary path means no document. The job still goes through deliver, so that it is
    // closed and its completion hears of the failure.
    if (assembly->path.isEmpty()) {
        deliver(assembly, false);
        return;
    }
    // From here the collector belongs to the writer thread, and the main thread must leave it
    // alone until the result is back. The captured pointer keeps the pages, the path and the
    // cancel flag alive meanwhile.
    QThread *writer = QThread::create([this, assembly] {
        const bool written = PatientEventMultiplePageView::writePDF(assembly->collector->pageArray(),
                                                                    assembly->collector->printInfo(),
                                                                    assembly->path, assembly->cancel.get());
        // Queued, so that deliver runs on this object's thread, where the sheet, the flag list and
        // the completion may be touched.
        QMetaObject::invokeMethod(
            this, [this, assembly, written] { deliver(assembly, written); }, Qt::QueuedConnection);
    });
    // Being a child is what lets the destructor find the thread and wait for it.
    writer->setParent(this);
    connect(writer, &QThread::finished, writer, &QObject::deleteLater);
    writer->start();
}

void PatientEventHistoryDocuments::deliver(const std::shared_ptr<Assembly> &assembly, bool written)
{
    m_cancelFlags.removeOne(assembly->cancel);
    // The sheet has to go before the completion runs, because the completion may open a modal save
    // or print panel over the same window.
    jobEnded();
    // A cancel that arrives after the writing but before this turn still counts: the finished file
    // is removed and nothing is delivered.
    if (assembly->cancel->load()) {
        QFile::remove(assembly->path);
        return;
    }
    // With the path, the temporary file passes to the completion, which has to remove or move it.
    if (assembly->completion)
        assembly->completion(written ? std::optional<QString>(assembly->path) : std::nullopt);
}

bool PatientEventHistoryDocuments::startExportingPages(const RowList &rows, const QString &toPath)
{
    return startMakingPDFDocument(
        rows,
        [this, toPath](const std::optional<QString> &pdfPath) {
            // Without a target path the save panel asks for one; closing that panel counts as not
            // written.
            const bool written = toPath.isEmpty() ? exportDocument(pdfPath) : exportDocument(pdfPath, toPath);
            // The temporary copy holds patient data, so it goes whether or not the export
            // succeeded.
            if (pdfPath)
                QFile::remove(*pdfPath);
            emit documentExported(written);
        },
        true);
}

std::optional<QString>
PatientEventHistoryDocuments::writeDraggedPagesDocument(const RowList &rows,
                                                        const std::optional<CorvanPerson> &person)
{
    if (!m_table)
        return std::nullopt;
    // A collector of its own and no job: there is no sheet, no cancel flag and no running count,
    // and the caller waits until the file is written.
    PatientEventMultiplePageView collector(m_table->queriesInstance(), m_table->blobManagerInstance());
    for (const std::shared_ptr<Row> &row : rows)
        if (row && row->result())
            collector.addPagesForTableViewDataResult(*row->result());
    if (collector.pageArray().isEmpty())
        return std::nullopt;
    const QUrl privateFolder = CorvanTemporaryDirectory();
    if (!privateFolder.isValid())
        return std::nullopt;
    const QString folder = QDir(privateFolder.toLocalFile()).filePath(QStringLiteral("DraggedPages"));
    if (!makeHistoryExportFolder(folder))
        return std::nullopt;
    std::optional<QString> name;
    if (person)
        name = CorvanStringAdditions::corvanNomalizedStringFromString(
            KRDataToString::fileNamePrefixStringForCorvanContact(*person));
    // The folder name rules serve for the file name too. The extension is added afterwards, so an
    // empty name ends up as "_.pdf".
    const QString fileName =
        historyExportFolderName(name.value_or(historyDocumentStrings()->defaultExportFileName()));
    const std::optional<QString> path = CorvanStringAdditions::emptyPathByAppendingNumberToPathIfNeeded(
        QDir(folder).filePath(fileName + QStringLiteral(".pdf")));
    if (!path)
        return std::nullopt;
    if (!PatientEventMultiplePageView::writePDF(collector.pageArray(), collector.printInfo(), *path)) {
        // A partly written file must not stay behind, where it would also hold the name for the
        // next drag.
        QFile::remove(*path);
        return std::nullopt;
    }
    return path;
}

bool PatientEventHistoryDocuments::printDocumentFromDataObjects(const RowList &rows)
{
    return startMakingPDFDocument(
        rows,
        [this](const std::optional<QString> &pdfPath) {
            // The file is read by its path while printing, so it may be removed only after this
            // call has returned.
            const bool printed = printDocument(pdfPath);
            if (pdfPath)
                QFile::remove(*pdfPath);
            emit documentPrinted(printed);
        },
        true);
}

bool PatientEventHistoryDocuments::startExportingPagesAsMediaFile(const RowList &rows,
                                                                  const CorvanPerson &person)
{
    return startMakingPDFDocument(
        rows,
        [this, person](const std::optional<QString> &pdfPath) {
            // Nothing is removed here, unlike after saving or printing: the call moves the file
            // on, or removes it when it fails. The person is captured by value because the
            // completion runs long after the caller's reference may have gone.
            const bool shown = saveDocumentAsMediaFile(pdfPath, person);
            emit documentSavedAsMediaFile(shown);
        },
        true);
}

bool PatientEventHistoryDocuments::saveDocumentAsMediaFile(const std::optional<QString> &pdfPath,
                                                           const CorvanPerson &person)
{
    if (!pdfPath || !QFileInfo(*pdfPath).isFile())
        return false;
    // The document is patient data: it moves within the private temporary
    // folder, and the panel removes it when its item goes.
    const QString path =
        CorvanStringAdditions::temporaryPathByUsingFileName(
            KRDataToString::fileNamePrefixStringForCorvanContact(person), QStringLiteral("pdf"))
            .value_or(QString());
    // QFile::rename does not overwrite, so it fails if the target name is taken. The source is
    // then removed, as nobody else would do it.
    if (path.isEmpty() || !QFile::rename(*pdfPath, path)) {
        QFile::remove(*pdfPath);
        return false;
    }
    ChartHost::ImportRequest request;
    request.message = historyDocumentStrings()->selectChartForMediaImportTitle();
    request.filePaths = {path};
    // Once the panel has opened, the file is the panel's to remove; only a panel that did not open
    // leaves it to this method.
    if (ChartHost::shared().openMediaImportPanel(request))
        return true;
    QFile::remove(path);
    return false;
}

bool PatientEventHistoryDocuments::exportDocument(const std::optional<QString> &pdfPath)
{
    if (!pdfPath)
        return false;
    SavePanelPresenter::Request request;
    request.proposedName = historyDocumentStrings()->patientHistoryExport();
    request.allowedFileTypes = {QStringLiteral("pdf")};
    request.title =
        PlaceholderFormatter::format(QStringLiteral("%@..."), {historyDocumentStrings()->saveFile()});
    const QString path = SavePanelPresenter::shared().runModal(request, window());
    if (path.isEmpty())
        return false;
    return exportDocument(pdfPath, path);
}

bool PatientEventHistoryDocuments::exportDocument(const std::optional<QString> &pdfPath,
                                                  const QString &toPath)
{
    if (!pdfPath || toPath.isEmpty())
        return false;
    QFile source(*pdfPath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    // QSaveFile writes beside the target and replaces it at the commit, so a failed export leaves
    // an existing file of that name as it was.
    QSaveFile file(toPath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool PatientEventHistoryDocuments::printDocument(const std::optional<QString> &pdfPath)
{
    if (!pdfPath)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    // Set before the panel runs, so that the panel is handed the shared page layout and not the
    // printer's default.
    printer.setPageLayout(PatientEventMultiplePageView::sharedPrintInfo());
    if (!PrintPanelPresenter::shared().runModal(printer, window()))
        return false;
    return PatientEventMultiplePageView::printPDFDocument(*pdfPath, printer);
}

// --- Export as original files -------------------------------------------------

bool PatientEventHistoryDocuments::exportPagesAsOriginalFiles(const RowList &rows)
{
    // Looked up first, so that the user is not asked for a folder when there is nothing to export.
    // The full list is passed on, and the other overload filters it again.
    bool any = false;
    for (const std::shared_ptr<Row> &row : rows)
        any = any || (row && row->result());
    if (!any)
        return false;
    LocalizedStrings *strings = historyDocumentStrings();
    OpenPanelPresenter::Request request;
    request.prompt = PlaceholderFormatter::format(QStringLiteral("%@..."), {strings->selectSaveLocation()});
    request.directory = QDir::homePath() + QStringLiteral("/Desktop");
    request.canChooseFiles = false;
    request.canChooseDirectories = true;
    request.canCreateDirectories = true;
    const QStringList chosen = OpenPanelPresenter::shared().runModal(request, window());
    if (chosen.isEmpty())
        return false;
    return exportPagesAsOriginalFiles(rows, chosen.first());
}

bool PatientEventHistoryDocuments::exportPagesAsOriginalFiles(const RowList &rows,
                                                              const QString &chosenFolder)
{
    auto job = std::make_shared<OriginalFilesExport>();
    for (const std::shared_ptr<Row> &row : rows)
        if (row && row->result())
            job->rows.append(row);
    if (job->rows.isEmpty() || !m_table || chosenFolder.isEmpty())
        return false;
    LocalizedStrings *strings = historyDocumentStrings();

    const QDir chosen(chosenFolder);
    const QString exportName = strings->corvanExport();
    QString exportFolder = chosen.filePath(exportName);
    // An earlier export is not written into. With a name of "Export", and "Export" and "Export-1"
    // both present, the loop stops at n = 2 with "Export-2".
    for (qint64 n = 1; QFileInfo::exists(exportFolder); ++n)
        exportFolder = chosen.filePath(QStringLiteral("%1-%2").arg(exportName).arg(n));
    if (!makeHistoryExportFolder(exportFolder))
        return false;
    m_exportFolderPath = exportFolder;

    const std::optional<CorvanPerson> &person = m_table->currentPerson();
    if (!person || !person->rowID)
        return false;
    QString personName = KRDataToString::lastNameFirstNameCompanyNameStringForCorvanContact(*person);
    // A person without a usable name gets a folder named by row ID, such as KR42 for row 42; this
    // is why a row ID is required above.
    if (personName.trimmed().isEmpty())
        personName = QStringLiteral("KR%1").arg(*person->rowID);
    // The tree is export folder, person, history. The person's name comes from a record, so it
    // goes through the name cleaning first.
    job->historyFolder = QDir(QDir(exportFolder).filePath(historyExportFolderName(personName)))
                             .filePath(strings->patientHistoryExport());
    if (!makeHistoryExportFolder(job->historyFolder))
        return false;

    // This comes after the last early return, so that a return of false leaves no running count or
    // flag behind. From here on the job must end in finishExport.
    jobStarted(*job, true);
    QTimer::singleShot(0, this, [this, job] { exportStep(job); });
    return true;
}

void PatientEventHistoryDocuments::exportStep(const std::shared_ptr<OriginalFilesExport> &job)
{
    if (job->cancel->load()) {
        finishExport(job, Outcome::Cancelled);
        return;
    }
    LocalizedStrings *strings = historyDocumentStrings();
    const std::shared_ptr<Row> row = job->rows[job->next++];
    setProgress(int(job->next), job->total);
    const CorvanPatientEventTableViewDataResult result = *row->result();

    // The page count before loading marks where this event's pages begin. With 5 pages collected
    // and 2 added, mid(5, 2) picks out the event's own, while the collector keeps all 7 for the
    // document of the whole selection.
    const int firstPage = job->collector->numberOfPages();
    const bool loaded = job->collector->addPagesForTableViewDataResult(result);
    // The step goes on after a failed load: the transcription, the original file and the
    // attachments can still be written.
    if (!loaded)
        job->success = false;
    const QList<PatientEventPrintoutPage> eventPages =
        job->collector->pageArray().mid(firstPage, job->collector->numberOfPages() - firstPage);

    const qint64 eventID = result.patientEvent.rowID.value_or(0);
    // The ID keeps events with the same date text apart, for example by the endings _KR57 and
    // _KR58.
    const QString eventFolder =
        QDir(job->historyFolder)
            .filePath(historyExportFolderName(QStringLiteral("%1_KR%2").arg(row->dateString()).arg(eventID)));
    // A folder that cannot be made costs only this event; the export goes on with the next row.
    if (!makeHistoryExportFolder(eventFolder)) {
        job->success = false;
    } else {
        const QDir folder(eventFolder);
        if (const std::optional<QString> transcription = row->noteTranscription()) {
            if (!writeHistoryTranscription(
                    *transcription, folder.filePath(strings->transcriptionTitle() + QStringLiteral(".txt"))))
                job->success = false;
        }
        // Written only for an event that has a stored file and is not of the free text type. The
        // row ID is the only field set on the record handed to the manager.
        if (result.metablob.rowID && !row->isCorvanFreeTextType()) {
            CorvanMetablob metablob;
            metablob.rowID = result.metablob.rowID;
            if (!KRMetablobManager::sharedInstance().exportMetablob(metablob, eventFolder))
                job->success = false;
        }
        // An event that did not load gets no PDF of its own. This write runs on the main thread
        // without the cancel flag, so a cancel takes effect only after the event is done.
        if (!loaded
            || !PatientEventMultiplePageView::writePDF(
                eventPages, job->collector->printInfo(),
                folder.filePath(strings->patientHistoryExport() + QStringLiteral(".pdf"))))
            job->success = false;

        // Stays empty when there is no queries object, no query or a failed run, and each of these
        // counts as a failure. An empty list is different: the event simply has no attachments,
        // and no folder is made for them.
        std::optional<QDResultList> attachments;
        QDError error;
        if (CorvanQueries *queries = m_table->queriesInstance())
            if (std::shared_ptr<QDQuery> query =
                    queries->patientEventAttachmentMetablobsWithPatientEventID(result.patientEvent.rowID))
                attachments = query->executeWithAvailableSessionUsingError(&error);
        if (!attachments) {
            job->success = false;
        } else {
            QList<CorvanMetablob> metablobs;
            // Results of another type, and those without a row ID, are passed over without
            // counting as failures.
            for (const std::shared_ptr<QDResult> &each : *attachments)
                if (const auto *attachment = dynamic_cast<const CorvanMetablobResult *>(each.get()))
                    if (attachment->metablob() && attachment->metablob()->rowID)
                        metablobs.append(*attachment->metablob());
            if (!metablobs.isEmpty()) {
                const QString attachmentsFolder = folder.filePath(strings->attachmentsTitle());
                if (!makeHistoryExportFolder(attachmentsFolder))
                    job->success = false;
                else
                    KRMetablobManager::sharedInstance().exportCorvanMetablobs(metablobs, attachmentsFolder);
            }
        }
    }

    if (job->next < job->rows.size()) {
        QTimer::singleShot(0, this, [this, job] { exportStep(job); });
        return;
    }
    // The whole selection's document, written on a thread of its own; the
    // outcome is known only once it is on disk.
    const QString path =
        QDir(job->historyFolder).filePath(strings->patientHistoryExport() + QStringLiteral(".pdf"));
    // The flag is not looked at between the last row and this point; a cancel in that time reaches
    // the writer through the flag it is given.
    QThread *writer = QThread::create([this, job, path] {
        const bool written = PatientEventMultiplePageView::writePDF(
            job->collector->pageArray(), job->collector->printInfo(), path, job->cancel.get());
        QMetaObject::invokeMethod(
            this,
            [this, job, written] {
                // The cancel is tested first, because a writer that was stopped may report false,
                // which would otherwise raise the failure alert for something the user asked for.
                if (job->cancel->load())
                    finishExport(job, Outcome::Cancelled);
                else
                    finishExport(job, written && job->success ? Outcome::Succeeded : Outcome::Failed);
            },
            Qt::QueuedConnection);
    });
    writer->setParent(this);
    connect(writer, &QThread::finished, writer, &QObject::deleteLater);
    writer->start();
}

// The single way out of a started export. Nothing is deleted here: what was written before a
// failure or a cancel stays in the export folder.
void PatientEventHistoryDocuments::finishExport(const std::shared_ptr<OriginalFilesExport> &job,
                                                Outcome outcome)
{
    m_cancelFlags.removeOne(job->cancel);
    // The progress sheet is hidden first, so that the alert does not open on the same window while
    // it is still showing.
    jobEnded();
    if (outcome == Outcome::Failed)
        showExportProblem();
    emit originalFilesExportFinished(outcome);
}

// One general message stands for the whole export, as the steps keep only the success flag and not
// which part failed. The empty callback means that the answer changes nothing.
void PatientEventHistoryDocuments::showExportProblem()
{
    AlertPresenter::Alert alert;
    alert.messageText = historyDocumentStrings()->problemExporting();
    AlertPresenter::shared().beginSheetModal(alert, window(), [](int) {});
}
