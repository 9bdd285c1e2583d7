#include "media/HistoryPanelHooks.h"

namespace {

HistoryPanelHooks::TargetChartPanel &installedTargetChartPanel()
{
    static HistoryPanelHooks::TargetChartPanel panel;
    return panel;
}

HistoryPanelHooks::EntryPanel &installedEntryPanel()
{
    static HistoryPanelHooks::EntryPanel panel;
    return panel;
}

HistoryPanelHooks::FileImportPanel &installedFileImportPanel()
{
    static HistoryPanelHooks::FileImportPanel panel;
    return panel;
}

} // namespace

void HistoryPanelHooks::setTargetChartPanel(TargetChartPanel panel)
{
    installedTargetChartPanel() = std::move(panel);
}

const HistoryPanelHooks::TargetChartPanel &HistoryPanelHooks::targetChartPanel()
{
    return installedTargetChartPanel();
}

void HistoryPanelHooks::setEntryPanel(EntryPanel panel)
{
    installedEntryPanel() = std::move(panel);
}

const HistoryPanelHooks::EntryPanel &HistoryPanelHooks::entryPanel()
{
    return installedEntryPanel();
}

void HistoryPanelHooks::setFileImportPanel(FileImportPanel panel)
{
    installedFileImportPanel() = std::move(panel);
}

const HistoryPanelHooks::FileImportPanel &HistoryPanelHooks::fileImportPanel()
{
    return installedFileImportPanel();
}
