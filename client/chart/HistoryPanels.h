#pragma once

#include "media/HistoryPanelHooks.h"
#include "records/CorvanStaff.h"

#include <functional>
#include <optional>

// The chart's answer to the media store's history operations: the target
// chart panel (the shared chart-and-grouping panel of the history), and the
// history entry and import panels. The shell installs one at start
// (HistoryPanelHost::setShared).
class ChartHistoryPanelHost : public HistoryPanelHost
{
public:
    bool canChooseTargetChart() const override;
    std::optional<TargetChart> chooseTargetChart(const QString &message) override;
    void openEntryPanel(const CorvanPerson &person, const std::optional<QString> &defaultNote) override;
    void openFileImportPanel(const CorvanPerson &person) override;
};

// Installs the chart's history panels where the history screens look for
// them (ChartSheets, ChartImportPanels): the history import panel and the
// transcription sheet. The program calls it once at start with the source
// of the logged-in user's staff record; the tests call it too.
namespace HistoryPanels {

void install(std::function<std::optional<CorvanStaff>()> currentUserStaff);

} // namespace HistoryPanels
