/*
 * Forwards the media store's history requests to the chart's own panels. Choosing a chart asks
 * through the grouping panel and returns its answer directly, while the entry and file import
 * requests both go to the one shared import panel, so they act on the same instance and its state.
 */
#include "chart/ChartHistoryPanelHost.h"

#include "chart/PatientEventImportPanelController.h"
#include "chart/PersonEventGroupingPanelController.h"

namespace {

PatientEventImportPanelController *historyImportPanel()
{
    return KRWindowController::sharedInstance<PatientEventImportPanelController>();
}

} // namespace

bool ChartHistoryPanelHost::canChooseTargetChart() const
{
    return true;
}

std::optional<HistoryPanelHost::TargetChart> ChartHistoryPanelHost::chooseTargetChart(const QString &message)
{
    // No chart is preselected here; only the message is handed over.
    return PersonEventGroupingPanelController::askForTargetChart(message);
}

void ChartHistoryPanelHost::openEntryPanel(const CorvanPerson &person,
                                           const std::optional<QString> &defaultNote)
{
    historyImportPanel()->showEventEntryPanelForPerson(person, defaultNote, true);
}

void ChartHistoryPanelHost::openFileImportPanel(const CorvanPerson &person)
{
    historyImportPanel()->showFileSelectionPanelForPerson(person, true);
}
