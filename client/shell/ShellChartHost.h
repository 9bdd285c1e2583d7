#pragma once

#include "chart/ChartPanelsHost.h"

// The chart's own history panels, and what the shell adds: the office's
// switch for translating grouping names, the logged-in user's staff record
// (which new entries and the dictation pool's own list propose) and the
// media import panel.
class ShellChartHost : public ChartPanelsHost
{
public:
    bool officeAllowsGroupingNameTranslation() const override;
    std::optional<CorvanStaff> currentUserStaff() const override;
    bool openMediaImportPanel(const ImportRequest &request) override;
};
