#pragma once

#include "records/CorvanEventGrouping.h"
#include "records/CorvanPerson.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The chart's panels that the media store's history operations open: the
// panel choosing a target chart and its event groupings, the history entry
// panel and the history import panel with its file chooser. They live in the
// chart, which stands on the media store, so the chart installs them here at
// start; an operation whose panel is not installed does nothing.
namespace HistoryPanelHooks {

struct TargetChart
{
    CorvanPerson person;
    QList<CorvanEventGrouping> groupings;
};
// Asks modally, with the message at its top and no chart chosen, for the
// chart and its groupings; none when the user cancels.
using TargetChartPanel = std::function<std::optional<TargetChart>(const QString &message)>;
void setTargetChartPanel(TargetChartPanel panel);
const TargetChartPanel &targetChartPanel();

// A new typed note or recording for the chart, starting from the note.
using EntryPanel = std::function<void(const CorvanPerson &person, const std::optional<QString> &defaultNote)>;
void setEntryPanel(EntryPanel panel);
const EntryPanel &entryPanel();

// Files chosen for import into the chart's history.
using FileImportPanel = std::function<void(const CorvanPerson &person)>;
void setFileImportPanel(FileImportPanel panel);
const FileImportPanel &fileImportPanel();

} // namespace HistoryPanelHooks
