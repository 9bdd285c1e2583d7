#pragma once

#include "chart/PatientEventMultiplePageView.h"
#include "records/CorvanPerson.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class PatientEventTableViewController;
class PatientEventTableViewController_DataObject;
class QDialog;
class QLabel;
class QPrinter;
class QProgressBar;
class QWidget;

// The history documents of one history table: any set of its rows becomes
// one PDF document (one or more pages per event) that is exported to a file,
// printed, or written with each event's original file, transcription and
// attachments as a folder tree.
//
// An assembly takes one event per turn of the main thread's event loop (the
// rows' own results, no query per event), with a progress sheet whose
// cancel button stops every running assembly before its next event; the
// collected pages are then written on a thread of their own, and the
// document arrives on the main thread. A cancelled assembly delivers
// nothing.
//
// The export as original files is one queue with the same sheet and cancel:
// it reports its outcome once, when everything has been written (or has
// failed, or was cancelled), through originalFilesExportFinished and, on a
// failure, an alert.
class PatientEventHistoryDocuments : public QObject
{
    Q_OBJECT

public:
    using Row = PatientEventTableViewController_DataObject;
    using RowList = QList<std::shared_ptr<Row>>;
    // The document's temporary file; none when it could not be made.
    using DocumentCompletion = std::function<void(const std::optional<QString> &pdfPath)>;

    enum class Outcome { Succeeded, Failed, Cancelled };
    Q_ENUM(Outcome)

    // Follows the table's export and print requests.
    explicit PatientEventHistoryDocuments(PatientEventTableViewController *table);
    ~PatientEventHistoryDocuments() override;

    // Starts an assembly of the rows; false (and no completion) when the
    // list holds none. The completion runs on the main thread, unless the
    // assembly was cancelled.
    bool startMakingPDFDocument(const RowList &rows, DocumentCompletion completion, bool showProgressSheet);

    // Assembles the rows and writes the document to the path, or asks for
    // one with the save panel when none is given.
    bool startExportingPages(const RowList &rows, const QString &toPath = QString());
    // Writes the rows' pages as one PDF document at once (no progress
    // sheet), for a drop into another program that has asked for the file:
    // named for the person (the default export name without one) with
    // "-1", "-2", ... added while an earlier drag's file holds the name, in
    // a folder of this process's private temporary folder, where it stays
    // until the program ends (the receiver may read it after the drop).
    // None when no page could be made or written.
    std::optional<QString> writeDraggedPagesDocument(const RowList &rows,
                                                     const std::optional<CorvanPerson> &person);
    bool printDocumentFromDataObjects(const RowList &rows);
    // Assembles the rows and hands the document to the media import panel
    // (saveDocumentAsMediaFile); false when nothing was started.
    bool startExportingPagesAsMediaFile(const RowList &rows, const CorvanPerson &person);
    // Puts the document into a file of this process's private temporary
    // folder (named for the office chart, else uniquely; the person names
    // the file only) and opens the media import panel on it, the chart to
    // be chosen there. False when there is no document, the file cannot be
    // written or the panel did not open (the file is then removed).
    bool saveDocumentAsMediaFile(const std::optional<QString> &pdfPath, const CorvanPerson &person);
    // Asks for a file and writes the document there; false when cancelled
    // or not written.
    bool exportDocument(const std::optional<QString> &pdfPath);
    bool exportDocument(const std::optional<QString> &pdfPath, const QString &toPath);
    // Shows the print panel and prints the document.
    bool printDocument(const std::optional<QString> &pdfPath);

    // Asks for a folder and starts the export; false when nothing was
    // started (no rows, the panel cancelled, the export folder not made, no
    // current person). The outcome follows with originalFilesExportFinished.
    bool exportPagesAsOriginalFiles(const RowList &rows);
    // The same into a folder already chosen.
    bool exportPagesAsOriginalFiles(const RowList &rows, const QString &chosenFolder);
    // The export folder of the running or last export.
    const QString &exportFolderPath() const { return m_exportFolderPath; }

    void cancelPDFCreation();
    bool isCreatingPDFDocument() const { return m_runningJobs > 0; }

    // The progress sheet (built on first use) and its parts.
    QDialog *pdfCreationPanel();
    QString progressText() const;
    int progressValue() const;
    int progressMaximum() const;

signals:
    void documentExported(bool written);
    void documentPrinted(bool printed);
    void documentSavedAsMediaFile(bool shown);
    void originalFilesExportFinished(PatientEventHistoryDocuments::Outcome outcome);

private:
    // What a run over rows keeps: its rows, the page collector, the next
    // row, its steps and its cancel flag.
    struct Job;
    struct Assembly;
    struct OriginalFilesExport;

    void step(const std::shared_ptr<Assembly> &assembly);
    void finishLoading(const std::shared_ptr<Assembly> &assembly);
    void deliver(const std::shared_ptr<Assembly> &assembly, bool written);
    void exportStep(const std::shared_ptr<OriginalFilesExport> &job);
    void finishExport(const std::shared_ptr<OriginalFilesExport> &job, Outcome outcome);
    // Makes the job's collector and counts its steps, and shows that it runs.
    void jobStarted(Job &job, bool showProgressSheet);
    void jobEnded();
    void setProgress(int value, int total);
    QWidget *window() const;
    void showExportProblem();

    QPointer<PatientEventTableViewController> m_table;
    QList<std::shared_ptr<std::atomic_bool>> m_cancelFlags;
    int m_runningJobs = 0;
    QString m_exportFolderPath;
    QPointer<QDialog> m_panel;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_progressField = nullptr;
};
