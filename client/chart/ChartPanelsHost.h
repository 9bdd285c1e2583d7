#pragma once

#include "chart/ChartHost.h"

#include <optional>

// The chart's own sheets and panels of the history, as ChartHost answers
// them: the voice recorder, the dictation editor, the transcription sheet,
// the chart-and-grouping panel and the history import panel. The shell's
// ChartHost stands on it; the tests install it where they use the panels.
class ChartPanelsHost : public ChartHost
{
public:
    bool canRecordVoice() const override;
    void recordVoice(QWidget *window, RecordingCompletion done) override;
    void editDictation(QWidget *window, const CorvanDictation &dictation) override;
    void editTranscription(QWidget *window, const std::optional<QString> &text,
                           TranscriptionCompletion done) override;
    std::optional<ChartChoice>
    chooseChartAndGroupings(const QString &message, const std::optional<CorvanPerson> &preselected) override;
    bool openHistoryImportPanel(const ImportRequest &request) override;
};
