// Drops on the history source list: history events, PDF data, media items
// and files onto groupings and onto the three copy targets. Every drop is
// outside input: archives are decoded by their checked decoders, files are
// taken only by their names' extensions as the history accepts them.

#include "chart/ChartHost.h"
#include "chart/EventGroupOutlineViewController.h"

#include "media/KRMetablobManager.h"
#include "records/CorvanPatientEvent.h"
#include "support/ArrayAdditions.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardItem>
#include <QUrl>
#include <QWidget>

// Tries the drag's formats in a fixed order (history events, PDF data, media items, files) and
// takes the first one that suits the target. A drag carrying both PDF data and a file URL is
// imported as PDF data on the patient's media, but on a grouping the PDF branch is skipped and the
// URL is used. Once a branch is entered and its data is refused, no later format is tried.
bool EventGroupOutlineViewController::dropMimeData(const QMimeData *data, QStandardItem *node)
{
    // This has to come first: the code below uses the node's info directly, with no null test of
    // its own.
    if (!canDropMimeData(data, node))
        return false;
    const NodeInfo *info = nodeInfoForItem(node);
    LocalizedStrings *strings = sharedLocalizedStrings();
    // Takes a pointer to a LocalizedStrings getter, so one null test covers all the titles below;
    // without strings the messages are empty and the drop still goes on.
    auto text = [strings](QString (LocalizedStrings::*key)() const) {
        return strings ? (strings->*key)() : QString();
    };
    // Groupings are recognised by their node info, the three copy targets by being the very same
    // item as the list's own node.
    const bool onGrouping = info->isGroupingNode();
    const bool onHistory = node == fileCopyToPatientHistoryNode();
    const bool onPatientMedia = node == fileCopyToPatientMediaNode();
    const bool onOfficeMedia = node == fileCopyToOfficeMediaNode();
    ChartHost &host = ChartHost::shared();

    // History events.
    if (data->hasFormat(PatientEventArchivedArrayPboardType) && (onGrouping || onHistory)) {
        const std::optional<QList<CorvanPatientEvent>> events =
            CorvanPatientEvent::unarchiveArray(data->data(PatientEventArchivedArrayPboardType));
        // An archive that could not be decoded (no value) and one that holds no events both end
        // the drop here, so the manager is not called with an empty list.
        if (!events || events->isEmpty())
            return false;
        // Files the events in the grouping at once, without asking for a chart, since the target
        // already names the grouping.
        if (onGrouping && info->eventGrouping())
            return KRMetablobManager::sharedInstance().addCorvanPatientEvents(*events,
                                                                              {*info->eventGrouping()});
        if (onHistory) {
            const std::optional<ChartHost::ChartChoice> choice = host.chooseChartAndGroupings(
                text(&LocalizedStrings::selectChartForPatientHistoryCopying), std::nullopt);
            // Without a choice the && stops before choice is dereferenced, nothing is copied and
            // the drop counts as refused.
            return choice
                   && KRMetablobManager::sharedInstance().copyCorvanPatientEvents(*events, choice->person,
                                                                                  choice->groupings);
        }
    }

    // PDF data, as a new file.
    if (data->hasFormat(QStringLiteral("application/pdf")) && (onPatientMedia || onOfficeMedia)) {
        // A missing temporary path becomes an empty string, so the single test below covers it
        // together with the file errors.
        const QString path = CorvanStringAdditions::temporaryPathByUsingFileName(
                                 text(&LocalizedStrings::newFile), QStringLiteral("pdf"))
                                 .value_or(QString());
        QFile file(path);
        // The empty path is tested before open is tried. write reports an error as -1, and flush
        // pushes out Qt's buffer so that a late write error is still seen here; close returns
        // nothing to test.
        if (path.isEmpty() || !file.open(QIODevice::WriteOnly)
            || file.write(data->data(QStringLiteral("application/pdf"))) < 0 || !file.flush())
            return false;
        // Closed before the path is handed on, so that the import reads a complete file that is no
        // longer held open here.
        file.close();
        ChartHost::ImportRequest request;
        request.message = text(&LocalizedStrings::selectChartForMediaImportTitle);
        request.filePaths = {path};
        if (onOfficeMedia)
            request.person = officeChart();
        return host.openMediaImportPanel(request);
    }

    // Media items.
    if (data->hasFormat(MetablobArchivedArrayPboardType) && (onHistory || onPatientMedia || onOfficeMedia)) {
        const std::optional<QList<CorvanMetablob>> metablobs =
            CorvanMetablob::unarchiveArray(data->data(MetablobArchivedArrayPboardType));
        if (!metablobs || metablobs->isEmpty())
            return false;
        ChartHost::ImportRequest request;
        request.metablobs = *metablobs;
        if (onHistory) {
            request.message = text(&LocalizedStrings::selectChartForPatientHistoryImportTitle);
            // The panel is given the chart on show; the copying of history events above asks for a
            // chart instead.
            request.person = m_currentPerson;
            return host.openHistoryImportPanel(request);
        }
        request.message = text(&LocalizedStrings::selectChartForMediaImportTitle);
        // The target decides whose media the items go to: the office's own chart or the current
        // patient.
        request.person = onOfficeMedia ? std::optional<CorvanPerson>(officeChart()) : m_currentPerson;
        return host.openMediaImportPanel(request);
    }

    // Files: only PDF and audio files, whatever the target.
    if (data->hasUrls()) {
        const QStringList paths = localFilePaths(data);
        if (paths.isEmpty())
            return false;
        // The whole drop is checked before anything is imported, so one unsuitable file refuses
        // all: two PDFs and a text file dropped together import nothing.
        const QStringList &accepted = ArrayAdditions::corvanPatientEventFileTypes();
        for (const QString &path : paths) {
            const QFileInfo file(path);
            // suffix() is only the part after the last dot, so "scan.old.pdf" is judged as "pdf".
            // isFile() turns away folders and paths that no longer exist, whatever their names end
            // in.
            if (!file.isFile() || !accepted.contains(file.suffix())) {
                AlertPresenter::Alert alert;
                alert.messageText = text(&LocalizedStrings::incompatibleFile);
                alert.informativeText = text(&LocalizedStrings::notDraggingPDFOrAudioFilesAlert);
                AlertPresenter::shared().runModal(alert);
                return false;
            }
        }
        if (onGrouping && info->eventGrouping()) {
            KRMetablobManager::sharedInstance().importPatientEventFilesAtPaths(
                paths, {.patient = *m_currentPerson, .eventGroupings = {*info->eventGrouping()}}, {});
            // True says that the drop was taken; the import call's outcome is not consulted.
            return true;
        }
        ChartHost::ImportRequest request;
        request.filePaths = paths;
        if (onHistory) {
            request.message = text(&LocalizedStrings::selectChartForPatientHistoryImportTitle);
            request.person = m_currentPerson;
            return host.openHistoryImportPanel(request);
        }
        if (onPatientMedia || onOfficeMedia) {
            request.message = text(&LocalizedStrings::selectChartForMediaImportTitle);
            request.person = onOfficeMedia ? std::optional<CorvanPerson>(officeChart()) : m_currentPerson;
            return host.openMediaImportPanel(request);
        }
    }
    // Reached when no format in the drag suits the target.
    return false;
}
