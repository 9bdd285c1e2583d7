/*
 * Exports the charts of the chosen persons one after another into one numbered folder and reports
 * at the end. Accepting the panel picks the folder and creates a Run; exportNextPerson starts a
 * single chart, and its completion callback asks for the next until endRun closes the run. The
 * callbacks share ownership of the Run, so it outlives a reset of the panel. m_run marks the
 * current one: a run that is no longer m_run still delivers its own report but must not touch the
 * panel's list or state.
 */
#include "chartexport/ChartExportPanelController.h"

#include "chartexport/ChartExportFiles.h"
#include "chartexport/ChartExportJob.h"
#include "interchange/KRChartManager.h"
#include "media/OpenPanelPresenter.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PlainLabels.h"
#include "ui/Window.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ChartExportPanelController::ChartExportPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

// A chart still being written goes on after the panel is gone. The flag stops it before its next
// document, and its callback then finds the guard empty and only collects the problems.
ChartExportPanelController::~ChartExportPanelController()
{
    if (m_run)
        m_run->cancelled->store(true);
}

void ChartExportPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("ChartExportPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    m_titleLabel = boldLabel(panel);
    m_titleLabel->setObjectName(QStringLiteral("panelTitle"));
    layout->addWidget(m_titleLabel);
    m_progressBar = new QProgressBar(panel);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setTextVisible(false);
    layout->addWidget(m_progressBar);
    m_progressText = plainLabel(panel);
    m_progressText->setObjectName(QStringLiteral("progressTextField"));
    m_progressText->setMinimumWidth(380);
    layout->addWidget(m_progressText);
    layout->addSpacing(6);
    addSheetButtons(
        layout, [this] { chooseFolderAndExport(); }, "exportTitle");
    // The title depends on the number of persons, so each change of that list has to reach the
    // label and the window title.
    connect(this, &ChartExportPanelController::panelTitleChanged, this, [this] { retranslate(); });
}

void ChartExportPanelController::setUp()
{
    // When this is not the first set-up nothing is reset, which would otherwise cancel a run under
    // way.
    if (!setUpOnce())
        return;
    resetPanel();
    retranslate();
}

void ChartExportPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void ChartExportPanelController::retranslate()
{
    // The label exists only once the window is loaded, and a change of language can come earlier.
    if (m_titleLabel)
        m_titleLabel->setText(panelTitle());
    if (window())
        window()->setWindowTitle(panelTitle());
}

void ChartExportPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    // Every close resets the panel: a chart under way stops before its next
    // document and ends the run itself (its report included).
    if (m_run)
        m_run->cancelled->store(true);
    m_exportsRemaining.clear();
    m_persons.clear();
    // Comes after the flag is set, since the panel cannot reach the run any more. The pending
    // callback still holds it and, finding that it is not m_run, ends it by itself.
    m_run.reset();
    if (m_progressText) {
        m_progressText->clear();
        m_progressText->repaint();
    }
    if (m_progressBar) {
        m_progressBar->setRange(0, 0);
        m_progressBar->setValue(0);
        // Indeterminate but still: a bar with no range would move.
        m_progressBar->setMaximum(1);
        m_progressBar->repaint();
    }
    m_targetPath.clear();
    m_waitingForPreviousRun = false;
    setIsProcessing(false);
    emit panelTitleChanged();
    // setIsProcessing signals only a real change, but emptying the list of persons alters
    // canAccept too.
    emit canAcceptChanged();
}

void ChartExportPanelController::setCorvanPersonsArray(const QList<CorvanPerson> &persons)
{
    m_persons = persons;
    setTitle(QString());
    emit panelTitleChanged();
    emit canAcceptChanged();
}

QString ChartExportPanelController::panelTitle() const
{
    if (m_persons.isEmpty())
        return text("noChartSelectedTitle");
    if (m_persons.size() == 1)
        return text("exportSelectedChartTitle");
    return PlaceholderFormatter::format(text("exportSelectedChartsTitleFormat"),
                                        {QString::number(m_persons.size())});
}

bool ChartExportPanelController::canAccept() const
{
    return !m_persons.isEmpty() && !m_isProcessing;
}

void ChartExportPanelController::setIsProcessing(bool processing)
{
    if (m_isProcessing == processing)
        return;
    m_isProcessing = processing;
    emit isProcessingChanged();
    emit canAcceptChanged();
}

void ChartExportPanelController::chooseFolderAndExport()
{
    // Repeats the button's condition, so that no second folder is made while a run is under way.
    if (!canAccept())
        return;
    OpenPanelPresenter::Request request;
    request.title = text("exportTitle");
    request.prompt = text("exportTitle");
    request.directory = QDir::homePath();
    request.canChooseFiles = false;
    request.canChooseDirectories = true;
    request.canCreateDirectories = true;
    const QStringList chosen = OpenPanelPresenter::shared().runModal(request, window());
    if (chosen.isEmpty())
        return;
    // The run's folder is numbered when the name is taken; a chosen folder
    // that cannot take it leaves the panel as it was.
    const QString folder = ChartExportFiles::makeNumberedFolder(
        chosen.first(), ChartExportFiles::safeName(text("corvanExport")));
    if (folder.isEmpty())
        return;
    startExportingToDirectory(folder);
}

void ChartExportPanelController::startExportingToDirectory(const QString &path)
{
    if (path.isEmpty() || m_persons.isEmpty())
        return;
    m_targetPath = path;
    // Each run has its own flag, folder and problems, so a late callback of an earlier run cannot
    // mix its results into this one.
    m_run = std::make_shared<Run>();
    m_run->folder = path;
    m_run->total = int(m_persons.size());
    m_progressBar->setRange(0, m_run->total);
    m_progressBar->setValue(0);
    m_progressBar->repaint();
    // Must come before exportNextPerson: if no chart can be started, the run ends inside that call
    // and resets this flag, and setting it afterwards would leave the panel busy for good.
    setIsProcessing(true);
    m_exportsRemaining = m_persons;
    exportNextPerson();
}

// Starts at most one chart and returns. Called at the start of a run, after each finished chart
// and when an earlier run's chart has made way; the loop passes on to another person only when a
// start fails.
void ChartExportPanelController::exportNextPerson()
{
    const std::shared_ptr<Run> run = m_run;
    m_waitingForPreviousRun = false;
    if (!run)
        return;
    // A cancelled run's chart is still being written: its person is no
    // failure of this run, which starts once that chart is done.
    if (KRChartManager::sharedInstance().isExportingChart()) {
        // Read when the earlier run's chart finishes; didFinishExportingChart then calls this
        // method again.
        m_waitingForPreviousRun = true;
        m_progressText->setText(text("chartExportWaitingForPrevious"));
        m_progressText->repaint();
        return;
    }
    // A copy, because the loop shortens the list itself. The person in hand is the first of
    // m_exportsRemaining on every turn, which is why removeFirst takes out the right one.
    const QList<CorvanPerson> snapshot = m_exportsRemaining;
    for (const CorvanPerson &person : snapshot) {
        QString name = CorvanStringAdditions::corvanNomalizedStringFromString(
                           KRDataToString::firstNameLastNameStringOrCompanyNameForCorvanContact(person))
                           .value_or(QString());
        if (name.isEmpty())
            name = text("unknown");
        const QString status =
            PlaceholderFormatter::format(text("processingContactNameTruncatedAlert"), {name});
        // The person in hand still counts as remaining, hence the 1: with 5 in total and 3
        // remaining, 5 - 3 + 1 shows "3/5".
        const int number = run->total - int(m_exportsRemaining.size()) + 1;
        m_progressText->setText(QStringLiteral("%1/%2 %3").arg(number).arg(run->total).arg(status));
        m_progressText->repaint();
        m_progressBar->setValue(m_progressBar->value() + 1);
        m_progressBar->repaint();
        const bool started = KRChartManager::sharedInstance().startExportingChartForCorvanPerson(
            person, run->folder, false, run->cancelled,
            [this, run, guard = QPointer<ChartExportPanelController>(this)](const ChartExportResult &result) {
                if (guard)
                    didFinishExportingChart(run, result);
                else
                    run->problems << result.problems;
            });
        // The person stays in the list until didFinishExportingChart removes it.
        if (started)
            return;
        // Nothing of this person could be written: said in the report.
        run->problems << PlaceholderFormatter::format(text("chartExportProblemLineFormat"),
                                                      {name, text("chartExportFolderNotMade")});
        m_exportsRemaining.removeFirst();
    }
    // Reached when the list is empty after the last chart, or when none of the remaining charts
    // could be started.
    endRun(run);
}

void ChartExportPanelController::didFinishExportingChart(const std::shared_ptr<Run> &run,
                                                         const ChartExportResult &result)
{
    // Taken before anything else, so that the report of a cancelled run includes its last chart.
    run->problems << result.problems;
    // The run may have been replaced by a newer one, whose list m_exportsRemaining then is;
    // nothing may be removed from it here.
    if (run != m_run || run->cancelled->load()) {
        // The panel was cancelled: this was the last chart of the run.
        endRun(run);
        if (m_waitingForPreviousRun)
            exportNextPerson();
        return;
    }
    if (!m_exportsRemaining.isEmpty())
        m_exportsRemaining.removeFirst();
    exportNextPerson();
}

// Ends in one of three ways: with problems a report file and an alert, even after a cancel;
// without any a message that all is done; and silence for a cancelled run that has none.
void ChartExportPanelController::endRun(const std::shared_ptr<Run> &run)
{
    if (!run->problems.isEmpty()) {
        const QString fileName =
            ChartExportFiles::safeName(text("chartExportProblemsFileName") + QStringLiteral(".txt"));
        const QByteArray report = (run->problems.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
        // Takes a free numbered name in the run's folder. The alert lists the problems as well, so
        // they are seen even when this file cannot be written.
        const QString written = ChartExportFiles::writeNewFile(run->folder, fileName, report);
        AlertPresenter::Alert alert;
        alert.messageText = text("problemExporting");
        alert.informativeText =
            PlaceholderFormatter::format(text("chartExportProblemsAlert"),
                                         {written.isEmpty() ? fileName : QFileInfo(written).fileName()})
            + QStringLiteral("\n\n") + run->problems.join(QLatin1Char('\n'));
        AlertPresenter::shared().runModal(alert);
    } else if (!run->cancelled->load()) {
        // A whole run says that it is done, and where the charts are.
        AlertPresenter::shared().runModal(
            {text("chartsExportedTitle"),
             PlaceholderFormatter::format(text("chartsExportedAlert"),
                                          {QDir::toNativeSeparators(run->folder)}),
             {},
             AlertPresenter::Style::Informational});
    }
    emit runFinished(run->problems);
    // An earlier run can end while a newer one waits; resetting then would cancel the newer run
    // and close its panel.
    if (run == m_run) {
        resetPanel();
        closeWithCode(0);
    }
}
