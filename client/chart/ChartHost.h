#pragma once

#include "media/HistoryPanelHost.h"
#include "records/CorvanDictation.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanPatientMedia.h"
#include "records/CorvanPerson.h"
#include "records/CorvanStaff.h"
#include "ui/SharedHost.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

// What the chart's screens ask of the program around them: the office's
// switch for translating grouping names and the logged-in user's staff
// record (the shell's), the media import panel (a higher area), the panel
// picking media for a claim, and the history's sheets and panels (the
// chart's own, ChartPanelsHost, which the tests leave out where a modal
// panel would wait for a click).
//
// The shell implements it (on top of ChartPanelsHost) and installs it at
// start (setShared); until then the defaults answer as if nothing were
// around the screens: no translation, no user, every history entry may be
// opened, no sheet or panel opens and every question counts as cancelled.
//
// The summary's ways into other screens are asked through
// PersonInfoSummaryHost.
class ChartHost : public SharedHost<ChartHost>
{
public:
    // A target chart and its event groupings, as the media store's history
    // operations get it.
    using ChartChoice = HistoryPanelHost::TargetChart;
    // Files or existing media items for a chart (none: the user picks the
    // chart), with the message shown at the top of an import panel.
    struct ImportRequest
    {
        QString message;
        QStringList filePaths;
        QList<CorvanMetablob> metablobs;
        std::optional<CorvanPerson> person;
        // Stored patient media, whose media items the history panel looks up.
        QList<CorvanPatientMedia> patientMedia;
    };
    using RecordingCompletion = std::function<void(bool accepted, const QUrl &file)>;
    using TranscriptionCompletion = std::function<void(bool accepted, const std::optional<QString> &text)>;

    virtual ~ChartHost();

    // --- The office and the user

    // Whether a new per-language grouping name may be proposed as a machine
    // translation (the name leaves the office then).
    virtual bool officeAllowsGroupingNameTranslation() const { return false; }
    // The logged-in user's staff record.
    virtual std::optional<CorvanStaff> currentUserStaff() const { return std::nullopt; }
    // Whether the user may open history entries from the thumbnail strip.
    virtual bool mayOpenHistoryEntries() const { return true; }

    // --- The history's sheets

    // The voice recorder as a sheet over the window; it calls back once
    // with whether the user accepted and the recorded file (which the
    // caller takes over). Without one the recording step is not offered.
    virtual bool canRecordVoice() const { return false; }
    virtual void recordVoice(QWidget *window, RecordingCompletion done)
    {
        Q_UNUSED(window);
        Q_UNUSED(done);
    }
    // The dictation editor (which saves the dictation itself).
    virtual void editDictation(QWidget *window, const CorvanDictation &dictation)
    {
        Q_UNUSED(window);
        Q_UNUSED(dictation);
    }
    // The transcription sheet, shown over the window with the text; its
    // completion gets whether the user accepted and the text, trimmed, none
    // when nothing is left.
    virtual void editTranscription(QWidget *window, const std::optional<QString> &text,
                                   TranscriptionCompletion done)
    {
        Q_UNUSED(window);
        Q_UNUSED(text);
        Q_UNUSED(done);
    }

    // --- Panels

    // Asks modally, with the message, for a target chart and its event
    // groupings; none when cancelled.
    virtual std::optional<ChartChoice> chooseChartAndGroupings(const QString &message,
                                                               const std::optional<CorvanPerson> &preselected)
    {
        Q_UNUSED(message);
        Q_UNUSED(preselected);
        return std::nullopt;
    }
    // The history import panel and the media import panel (into a patient's
    // or the office's media); each answers whether it opened.
    virtual bool openHistoryImportPanel(const ImportRequest &request)
    {
        Q_UNUSED(request);
        return false;
    }
    virtual bool openMediaImportPanel(const ImportRequest &request)
    {
        Q_UNUSED(request);
        return false;
    }
};
