#pragma once

#include "records/CorvanPerson.h"
#include "ui/KRWindowController.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QLabel;
class QProgressBar;
struct ChartExportResult;

// The sheet that exports the selected patients' charts into a folder the
// user chooses: a run folder ("Corvan Export", numbered when taken) with one
// chart folder per person, one person after another, with a counter and a
// progress bar. The charts are written off the main thread, so the window
// follows while they are. What could not be written is collected over the
// run, shown at its end and written into the run folder as a text file.
class ChartExportPanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY panelTitleChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY isProcessingChanged)

public:
    explicit ChartExportPanelController(QObject *parent = nullptr);
    ~ChartExportPanelController() override;

    void setUp() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    void resetPanel() override;

    const QList<CorvanPerson> &corvanPersonsArray() const { return m_persons; }
    void setCorvanPersonsArray(const QList<CorvanPerson> &persons);
    QString panelTitle() const;
    bool canAccept() const override;
    bool isProcessing() const { return m_isProcessing; }
    const QList<CorvanPerson> &exportsRemaining() const { return m_exportsRemaining; }
    // The run's folder; empty before a run.
    const QString &targetPath() const { return m_targetPath; }

    // Asks for the folder, makes the run folder in it and starts the run.
    void chooseFolderAndExport();
    // Starts a run into the run folder given; nothing for an empty path.
    void startExportingToDirectory(const QString &path);

    QLabel *progressTextField() const { return m_progressText; }
    QProgressBar *progressBar() const { return m_progressBar; }

signals:
    void panelTitleChanged();
    void isProcessingChanged();
    // A run has ended (all persons written, or cancelled and the chart
    // under way finished), with what could not be written.
    void runFinished(const QStringList &problems);

protected:
    void loadWindow() override;

private:
    // What a run collects; it outlives a cancelled panel until the chart
    // under way has finished.
    struct Run
    {
        QString folder;
        int total = 0;
        QStringList problems;
        std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
    };

    void exportNextPerson();
    void didFinishExportingChart(const std::shared_ptr<Run> &run, const ChartExportResult &result);
    void endRun(const std::shared_ptr<Run> &run);
    void retranslate();
    void setIsProcessing(bool processing);

    QList<CorvanPerson> m_persons;
    QList<CorvanPerson> m_exportsRemaining;
    QString m_targetPath;
    bool m_isProcessing = false;
    // The run waits for a cancelled run's chart still being written; that
    // chart's completion starts it.
    bool m_waitingForPreviousRun = false;
    std::shared_ptr<Run> m_run;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_progressText = nullptr;
    QProgressBar *m_progressBar = nullptr;
};
