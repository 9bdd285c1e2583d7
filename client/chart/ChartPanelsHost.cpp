/*
 * Answers ChartHost's requests with the chart's shared sheets and panels. Each sheet is reset,
 * filled where there is content, and then run over the window; the recorder and transcription
 * sheets report back through the caller's completion. The import request is routed by the kind of
 * content it carries.
 */
#include "chart/ChartPanelsHost.h"

#include "chart/DictationEditorPanelController.h"
#include "chart/DictationEditorViewController.h"
#include "chart/PatientEventImportPanelController.h"
#include "chart/PersonEventGroupingPanelController.h"
#include "chart/TranscriptionPanelController.h"
#include "chart/VoiceRecordingPanelController.h"

bool ChartPanelsHost::canRecordVoice() const
{
    return true;
}

// The entry panel's recording step: the voice recorder as a sheet, whose
// file the entry panel takes over on Accept.
void ChartPanelsHost::recordVoice(QWidget *window, RecordingCompletion done)
{
    auto *recorder = KRWindowController::sharedInstance<VoiceRecordingPanelController>();
    // The instance is shared between uses, so it is reset before it is shown again.
    recorder->resetPanel();
    recorder->runSheetForWindow(window, [recorder, done](int code) {
        // Code 1 means accepted; any other code yields an empty URL, so a file is handed over only
        // on acceptance. An empty completion is allowed.
        if (done)
            done(code == 1, code == 1 ? recorder->capturedFileURL() : QUrl());
    });
}

// The history's transcription button on an event that has a dictation.
void ChartPanelsHost::editDictation(QWidget *window, const CorvanDictation &dictation)
{
    auto *panel = KRWindowController::sharedInstance<DictationEditorPanelController>();
    panel->resetPanel();
    // The dictation is set after the reset, which could otherwise discard it.
    panel->dictationEditorViewController()->setCurrentDictation(dictation);
    panel->runModalSheetForWindow(window);
}

void ChartPanelsHost::editTranscription(QWidget *window, const std::optional<QString> &text,
                                        TranscriptionCompletion done)
{
    auto *sheet = KRWindowController::sharedInstance<TranscriptionPanelController>();
    sheet->resetPanel();
    sheet->setCorvanStringValue(text);
    sheet->runSheetForWindow(window, [sheet, done](int code) {
        if (done)
            done(code == 1, code == 1 ? sheet->corvanStringValue() : std::nullopt);
    });
}

std::optional<ChartHost::ChartChoice>
ChartPanelsHost::chooseChartAndGroupings(const QString &message,
                                         const std::optional<CorvanPerson> &preselected)
{
    return PersonEventGroupingPanelController::askForTargetChart(message, preselected);
}

bool ChartPanelsHost::openHistoryImportPanel(const ImportRequest &request)
{
    PatientEventImportPanelController *panel =
        KRWindowController::sharedInstance<PatientEventImportPanelController>();
    // An empty message leaves the panel's present one untouched.
    if (!request.message.isEmpty())
        panel->setMessage(request.message);
    // The first filled list wins: a request with two paths and three metablobs opens with the two
    // paths, and the metablobs are ignored. With every list empty, the metablob call at the end
    // still runs.
    if (!request.filePaths.isEmpty())
        return panel->showPanelWithFilePaths(request.filePaths, request.person);
    if (!request.patientMedia.isEmpty())
        return panel->showPanelWithCorvanPatientMedia(request.patientMedia, request.person);
    return panel->showPanelWithCorvanMetablobs(request.metablobs, request.person);
}
