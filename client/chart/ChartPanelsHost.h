#pragma once

#include "chart/ChartHost.h"

#include <optional>

// The chart's own sheets and panels of the history, as ChartHost answers
// them: the voice recorder, the dictation editor, the transcription sheet,
// the chart-and-grouping panel, the history import panel and the picker of
// a chart's media items for a claim's attachments. The shell's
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
    bool canPickClaimMedia() const override { return true; }
    void pickClaimMedia(QWidget *window, const CorvanPerson &person, MediaPicked done) override;
};
