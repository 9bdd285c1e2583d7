/*
 * Keeps the process-wide registry of functions that open the chart's pickers, sheets and import
 * panels. Setters move a function into its slot and getters return a reference to that slot, all
 * through installed(), which fills the chart's own diagnosis and product pickers on first use. A
 * later setter therefore replaces a default and is not overwritten by it.
 */
#include "chart/ChartPickers.h"

namespace {

// Slots without a default hold an empty std::function until something is installed; calling an
// empty one throws std::bad_function_call, so callers test it first.
struct Installed
{
    ChartPickers::Picker diagnosis;
    ChartPickers::Picker product;
    ChartSheets::TranscriptionSheet transcription;
    ChartSheets::DictationEditor dictation;
    ChartImportPanels::Panel mediaImport;
    ChartSheets::HistoryEntryPanel historyEntry;
    ChartSheets::ChartAndGroupingPanel chartAndGrouping;
    ChartImportPanels::Panel historyImport;
};

Installed &installed()
{
    // The diagnosis and product pickers are the chart's own until the
    // program installs others.
    static Installed instance = [] {
        // This runs once, at the first call of installed(), be it from a setter or a getter; the
        // language makes the initialisation of a local static thread-safe, but not later changes
        // to the slots.
        Installed chartOwn;
        chartOwn.diagnosis = ChartPickers::chartDiagnosisPicker();
        chartOwn.product = ChartPickers::chartProductPicker();
        return chartOwn;
    }();
    return instance;
}

} // namespace

void ChartPickers::setDiagnosisPicker(Picker picker)
{
    installed().diagnosis = std::move(picker);
}

const ChartPickers::Picker &ChartPickers::diagnosisPicker()
{
    // The reference follows the slot: after another setDiagnosisPicker it shows the new picker, so
    // a caller that needs the old one must copy it.
    return installed().diagnosis;
}

void ChartPickers::setProductPicker(Picker picker)
{
    installed().product = std::move(picker);
}

const ChartPickers::Picker &ChartPickers::productPicker()
{
    return installed().product;
}

void ChartSheets::setTranscriptionSheet(TranscriptionSheet sheet)
{
    installed().transcription = std::move(sheet);
}

const ChartSheets::TranscriptionSheet &ChartSheets::transcriptionSheet()
{
    return installed().transcription;
}

void ChartSheets::setDictationEditor(DictationEditor editor)
{
    installed().dictation = std::move(editor);
}

const ChartSheets::DictationEditor &ChartSheets::dictationEditor()
{
    return installed().dictation;
}

void ChartImportPanels::setMediaImportPanel(Panel panel)
{
    installed().mediaImport = std::move(panel);
}

const ChartImportPanels::Panel &ChartImportPanels::mediaImportPanel()
{
    return installed().mediaImport;
}

void ChartImportPanels::setHistoryImportPanel(Panel panel)
{
    installed().historyImport = std::move(panel);
}

const ChartImportPanels::Panel &ChartImportPanels::historyImportPanel()
{
    return installed().historyImport;
}

void ChartSheets::setHistoryEntryPanel(HistoryEntryPanel panel)
{
    installed().historyEntry = std::move(panel);
}

const ChartSheets::HistoryEntryPanel &ChartSheets::historyEntryPanel()
{
    return installed().historyEntry;
}

void ChartSheets::setChartAndGroupingPanel(ChartAndGroupingPanel panel)
{
    installed().chartAndGrouping = std::move(panel);
}

const ChartSheets::ChartAndGroupingPanel &ChartSheets::chartAndGroupingPanel()
{
    return installed().chartAndGrouping;
}
