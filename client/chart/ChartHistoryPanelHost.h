#pragma once

#include "media/HistoryPanelHost.h"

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
