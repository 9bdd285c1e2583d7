#pragma once

#include "records/CorvanStaff.h"

#include <functional>
#include <optional>

// Installs the chart's history panels where the media store and the history
// screens look for them (HistoryPanelHooks, ChartSheets, ChartImportPanels):
// the target chart panel, the history import and entry panels and the
// transcription sheet. The program calls it once at start with the source
// of the logged-in user's staff record; the tests call it too.
namespace HistoryPanels {

void install(std::function<std::optional<CorvanStaff>()> currentUserStaff);

} // namespace HistoryPanels
