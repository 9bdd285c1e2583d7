#pragma once

#include "records/CorvanEventGrouping.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanPerson.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The pickers the history opens beside an event that live in other areas of
// the chart (the diagnosis and goods-and-services pickers; the staff picker
// is the shell's, lent through StaffPicking). The program installs each;
// a picker that is not installed is not offered (its action does nothing).
//
// A picker is shown at a rectangle of a view with the current choice (row
// IDs) and calls its completion once: accepted or not, and the chosen row
// IDs in order.
namespace ChartPickers {

using Completion = std::function<void(bool accepted, const QList<qint64> &rowIDs)>;
using Picker =
    std::function<void(QWidget *view, const QRect &rect, const QList<qint64> &current, Completion done)>;

// Diagnoses and goods and services of a media item (several choices). The
// chart's own check-list pickers answer until others are installed.
Picker chartDiagnosisPicker();
Picker chartProductPicker();
void setDiagnosisPicker(Picker picker);
const Picker &diagnosisPicker();
void setProductPicker(Picker picker);
const Picker &productPicker();

} // namespace ChartPickers

class CorvanDictation;

// The sheets of the history's transcription button that belong to other
// areas: the transcription sheet (shown over a window with the text; its
// completion gets whether the user accepted and the text, trimmed, none when
// nothing is left) and the dictation editor (which saves the dictation
// itself). Installed by the program like the pickers.
namespace ChartSheets {

using TranscriptionCompletion = std::function<void(bool accepted, const std::optional<QString> &text)>;
using TranscriptionSheet =
    std::function<void(QWidget *window, const std::optional<QString> &text, TranscriptionCompletion done)>;
void setTranscriptionSheet(TranscriptionSheet sheet);
const TranscriptionSheet &transcriptionSheet();

using DictationEditor = std::function<void(QWidget *window, const CorvanDictation &dictation)>;
void setDictationEditor(DictationEditor editor);
const DictationEditor &dictationEditor();

// The history entry panel: a new typed note or recording for the chart,
// which the panel stores itself.
using HistoryEntryPanel = std::function<void(QWidget *window, const CorvanPerson &person)>;
void setHistoryEntryPanel(HistoryEntryPanel panel);
const HistoryEntryPanel &historyEntryPanel();

// The chart-and-grouping panel: asks (modally, with the message) for a
// target chart and its event groupings; none when cancelled.
struct ChartChoice
{
    CorvanPerson person;
    QList<CorvanEventGrouping> groupings;
};
using ChartAndGroupingPanel = std::function<std::optional<ChartChoice>(
    const QString &message, const std::optional<CorvanPerson> &preselected)>;
void setChartAndGroupingPanel(ChartAndGroupingPanel panel);
const ChartAndGroupingPanel &chartAndGroupingPanel();

} // namespace ChartSheets

// The import panels of the media browser and of the history, which the
// source list's drop targets open: the media import panel (into a patient's
// or the office's media) and the history import panel, each with files or
// existing media items for a chart (none: the user picks the chart) and the
// message shown at its top. A panel answers whether it opened; a panel that
// is not installed opens nothing (the drop fails).
namespace ChartImportPanels {

struct Request
{
    QString message;
    QStringList filePaths;
    QList<CorvanMetablob> metablobs;
    std::optional<CorvanPerson> person;
};
using Panel = std::function<bool(const Request &request)>;
void setMediaImportPanel(Panel panel);
const Panel &mediaImportPanel();
void setHistoryImportPanel(Panel panel);
const Panel &historyImportPanel();

} // namespace ChartImportPanels
