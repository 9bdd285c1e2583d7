// The voice recorder against a sound server of the test's own: the file it
// makes (read back by ffprobe and sox), its meter, its states and buttons,
// where its files live and when they go.

#include "ChartScreenTest.h"
#include "Screenshots.h"
#include "VirtualMicrophone.h"
#include "chart/AudioPlaybackViewController.h"
#include "chart/VoiceRecordingPanelController.h"
#include "services/TemporaryItems.h"
#include "ui/Window.h"
#include "uiimages/ImageResources.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMediaDevices>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUuid>

#include <cmath>

namespace {

// What ffprobe reads from a recording.
struct ProbedAudio
{
    QString codec;
    QString profile;
    int sampleRate = 0;
    int channels = 0;
    double duration = 0;
};

std::optional<ProbedAudio> probeRecording(const QString &path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                   QStringLiteral("json"), QStringLiteral("-show_streams"), QStringLiteral("-show_format"),
                   path});
    if (!ffprobe.waitForFinished(20000) || ffprobe.exitCode() != 0)
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    const QJsonArray streams = root.value(QStringLiteral("streams")).toArray();
    if (streams.size() != 1)
        return std::nullopt;
    const QJsonObject stream = streams.first().toObject();
    return ProbedAudio {stream.value(QStringLiteral("codec_name")).toString(),
                        stream.value(QStringLiteral("profile")).toString(),
                        stream.value(QStringLiteral("sample_rate")).toString().toInt(),
                        stream.value(QStringLiteral("channels")).toInt(),
                        root.value(QStringLiteral("format"))
                            .toObject()
                            .value(QStringLiteral("duration"))
                            .toString()
                            .toDouble()};
}

// The tone sox hears in a stretch of the recording (decoded by ffmpeg to
// one channel: sox reads a stereo tone 1/sqrt(2) too low).
double dominantFrequency(const QString &recording, double start, double length, const QString &scratch)
{
    const QString wav = scratch + QStringLiteral("/stretch.wav");
    QFile::remove(wav);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), recording,
                  QStringLiteral("-ss"), QString::number(start), QStringLiteral("-t"),
                  QString::number(length), QStringLiteral("-ac"), QStringLiteral("1"), wav});
    if (!ffmpeg.waitForFinished(20000) || ffmpeg.exitCode() != 0)
        return 0;
    QProcess sox;
    sox.setProcessChannelMode(QProcess::MergedChannels);
    sox.start(QStringLiteral("sox"), {wav, QStringLiteral("-n"), QStringLiteral("stat")});
    if (!sox.waitForFinished(20000))
        return 0;
    const QRegularExpression line(QStringLiteral("Rough\\s+frequency:\\s+(\\d+)"));
    const QRegularExpressionMatch match = line.match(QString::fromLocal8Bit(sox.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

// The recorder's working files in the private folder, named by a UUID.
QStringList recorderWorkingFiles()
{
    QStringList names;
    const QDir privateFolder(CorvanTemporaryDirectory().toLocalFile());
    for (const QFileInfo &file : privateFolder.entryInfoList({QStringLiteral("*.m4a")}, QDir::Files)) {
        if (!QUuid::fromString(file.completeBaseName()).isNull())
            names.append(file.fileName());
    }
    return names;
}

class VoiceRecorder : public ChartScreenTest
{
protected:
    void SetUp() override
    {
        // Before anything asks Qt Multimedia for a device.
        VirtualMicrophone &microphone = VirtualMicrophone::shared();
        if (!microphone.isRunning())
            GTEST_SKIP() << microphone.reason().toStdString();
        for (const char *tool : {"ffprobe", "ffmpeg", "sox"}) {
            if (!corvanAudioToolExists(QString::fromLatin1(tool)))
                GTEST_SKIP() << tool << " is not installed (scripts/setup)";
        }
        SetUpWithEmptyTables({});
        microphone.setFrequency(440);
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(!VoiceRecordingPanelController::microphone().isNull(), 10000);
        panel = KRWindowController::sharedInstance<VoiceRecordingPanelController>();
        panel->resetPanel();
        ASSERT_TRUE(panel->isRecording());
        // Shown as the entry panel shows it, whose block reads the file on
        // Accept; the microphone warms up meanwhile.
        panel->runSheetForWindow(nullptr, [this](int code) {
            closedWith = code;
            handedOver = code == 1 ? panel->capturedFileURL() : QUrl();
        });
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(panel->isWarm(), 5000);
    }
    void TearDown() override
    {
        if (panel) {
            if (panel->window()->isVisible())
                panel->closeWithCode(0);
            panel->resetPanel();
        }
        ChartScreenTest::TearDown();
    }

    // Records for the time given (seconds), the wall time it took back.
    double captureFor(double seconds)
    {
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(int(seconds * 1000));
        return clock.nsecsElapsed() / 1e9;
    }

    VoiceRecordingPanelController *panel = nullptr;
    int closedWith = -1;
    QUrl handedOver;
};

TEST_F(VoiceRecorder, RecordPauseResumeStopMakesOneAacFileOfTheUnpausedTime)
{
    EXPECT_EQ(panel->recordingMessage(), QStringLiteral("Recording"));
    EXPECT_TRUE(panel->recordButtonEnabled());
    EXPECT_EQ(panel->audioLevel(), VoiceRecordingPanelController::minimumAudioLevel);

    QElapsedTimer clock;
    clock.start();
    panel->startRecording();
    EXPECT_TRUE(panel->isCapturing());
    QTest::qWait(1500);
    // The meter hears the tone at its level.
    EXPECT_NEAR(panel->audioLevel(), VirtualMicrophone::toneLevel(), 1.0);
    panel->togglePauseRecording();
    double unpaused = clock.nsecsElapsed() / 1e9;
    EXPECT_TRUE(panel->isPaused());
    EXPECT_FALSE(panel->recordButtonEnabled());
    EXPECT_EQ(panel->recordingMessage(), QStringLiteral("Recording Paused"));
    EXPECT_EQ(panel->audioLevel(), VoiceRecordingPanelController::minimumAudioLevel);
    // What is said during the pause is not recorded.
    VirtualMicrophone::shared().setFrequency(1000);
    QTest::qWait(1000);
    VirtualMicrophone::shared().setFrequency(880);
    // The space key resumes, as the pause button does, with a modifier
    // held too.
    QTest::keyClick(panel->window(), Qt::Key_Space, Qt::ShiftModifier);
    clock.restart();
    EXPECT_TRUE(panel->isCapturing());
    EXPECT_FALSE(panel->isPaused());
    QTest::qWait(1500);
    Screenshots::save(panel->window(), QStringLiteral("voice-recorder-capturing"));
    panel->toggleRecording();
    unpaused += clock.nsecsElapsed() / 1e9;
    // No second recording may start while this one is being finished.
    EXPECT_TRUE(panel->isFinishing());
    EXPECT_FALSE(panel->recordButtonEnabled());

    CORVAN_TRY_VERIFY_WITH_TIMEOUT(!panel->capturedFileURL().isEmpty(), 10000);
    EXPECT_FALSE(panel->isRecording());
    EXPECT_EQ(panel->recordingMessage(), QStringLiteral("Not Recording"));
    const QString path = panel->capturedFileURL().toLocalFile();
    // The panel has grown to the file's name.
    QCoreApplication::processEvents();
    EXPECT_GE(panel->window()->width(), panel->window()->minimumSizeHint().width());
    Screenshots::save(panel->window(), QStringLiteral("voice-recorder-offered"));

    // Named after the moment it finished, in a private folder.
    EXPECT_TRUE(path.endsWith(QStringLiteral(".m4a")));
    EXPECT_TRUE(QFileInfo(path).fileName().contains(QStringLiteral(" @ "))) << path.toStdString();
    EXPECT_EQ(panel->capturedMessage(), QFileInfo(path).fileName());
    EXPECT_EQ(QFileInfo(path).permissions()
                  & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(QFileInfo(QFileInfo(path).path()).permissions() & (QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());
    // The recorder's working file became the offered one: nothing else stays.
    EXPECT_TRUE(recorderWorkingFiles().isEmpty());

    const std::optional<ProbedAudio> audio = probeRecording(path);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->codec, QStringLiteral("aac"));
    EXPECT_EQ(audio->profile, QStringLiteral("LC"));
    EXPECT_EQ(audio->sampleRate, 44100);
    EXPECT_EQ(audio->channels, 2);
    // A stalled sound input loses half a second: the timing then says
    // nothing, but the rest (playback, hand-over) is still checked.
    const bool stalled = panel->soundInputReattachments() > 0;
    if (!stalled) {
        EXPECT_NEAR(audio->duration, unpaused, 0.3);
        QTemporaryDir scratch;
        EXPECT_NEAR(dominantFrequency(path, 0.3, 0.8, scratch.path()), 440, 20);
        EXPECT_NEAR(dominantFrequency(path, audio->duration - 1.0, 0.8, scratch.path()), 880, 20);
    }

    // Offered for playback. The keys now drive the player, whatever
    // modifier is held: the arrows step 10 seconds, never past either end,
    // and the space plays and pauses.
    AudioPlaybackViewController *player = panel->playbackViewController();
    ASSERT_TRUE(player->player());
    CORVAN_TRY_VERIFY(player->duration() > 0);
    QTest::keyClick(panel->window(), Qt::Key_Right, Qt::ShiftModifier);
    CORVAN_TRY_VERIFY(std::abs(player->currentPlaybackTime() - player->duration()) < 0.05);
    QTest::keyClick(panel->window(), Qt::Key_Left, Qt::ControlModifier);
    CORVAN_TRY_VERIFY(player->currentPlaybackTime() < 0.05);
    QTest::keyClick(panel->window(), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_TRUE(player->audioIsPlaying());
    QTest::keyClick(panel->window(), Qt::Key_Space);
    EXPECT_FALSE(player->audioIsPlaying());

    // Accepted (by the panel's accept slot, as any default button or
    // delegate would): the file is handed over and stays for the importer.
    panel->accept();
    EXPECT_EQ(closedWith, 1);
    EXPECT_EQ(handedOver.toLocalFile(), path);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(panel->capturedFileURL().isEmpty());
    EXPECT_TRUE(panel->isRecording());
    QFile::remove(path);
    if (stalled)
        GTEST_SKIP() << "the sound input stalled at the start and was attached again: a known fault of the "
                        "capture backend; this run says nothing of the recording's timing";
}

TEST_F(VoiceRecorder, ARecordingStartsWithTheFirstWord)
{
    // Under ctest this is the first recording of the process: the sound
    // server's stream must already run when record() is called, and what
    // the microphone heard while the panel waited must not be recorded.
    VirtualMicrophone &microphone = VirtualMicrophone::shared();
    microphone.setFrequency(1000);
    QTest::qWait(300);
    microphone.setFrequency(440);
    QElapsedTimer clock;
    clock.start();
    panel->startRecording();
    QTest::qWait(1000);
    panel->stopRecording();
    const double spoken = clock.nsecsElapsed() / 1e9;
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(!panel->capturedFileURL().isEmpty(), 10000);
    const QString path = panel->capturedFileURL().toLocalFile();
    const std::optional<ProbedAudio> audio = probeRecording(path);
    ASSERT_TRUE(audio);
    // The warm recorder had its sound flowing: nothing stalled.
    EXPECT_EQ(panel->soundInputReattachments(), 0);
    // The wall clock runs on a little between the two calls on a busy machine.
    EXPECT_NEAR(audio->duration, spoken, 0.3);
    EXPECT_NEAR(VoiceRecordingPanelController::recordedFileDuration(path), audio->duration, 0.05);
    // The first word is there from the start, not what the microphone heard
    // while the panel waited (but for the microphone's own latency, which
    // lets a little of what came just before through at the very start).
    QTemporaryDir scratch;
    EXPECT_NEAR(dominantFrequency(path, 0.15, 0.25, scratch.path()), 440, 20);
    EXPECT_NEAR(dominantFrequency(path, audio->duration - 0.3, 0.25, scratch.path()), 440, 20);
}

TEST_F(VoiceRecorder, TheMicrophoneIsOpenOnlyWhileThePanelIsShown)
{
    VirtualMicrophone &microphone = VirtualMicrophone::shared();
    const auto streamsOfTheMicrophone = [&microphone] {
        QString outputs;
        EXPECT_TRUE(microphone.pactl(
            {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")}, &outputs));
        return outputs.trimmed();
    };
    EXPECT_FALSE(streamsOfTheMicrophone().isEmpty());
    // Cancelled: closed, and ready for the next showing, cold.
    panel->closeWithCode(0);
    EXPECT_FALSE(panel->isWarm());
    EXPECT_TRUE(panel->recordButtonEnabled());
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(streamsOfTheMicrophone().isEmpty(), 10000);
    panel->runSheetForWindow(nullptr, [](int) {});
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(panel->isWarm(), 5000);
}

// The record and pause buttons show their pictures drawn for each kind of
// screen: at 2x the icon holds the drawing's own pixels, not a scaled-up 1x
// picture, so the buttons stay sharp.
TEST_F(VoiceRecorder, TheButtonsPicturesAreDrawnForEachPixelRatio)
{
    const auto aButtonShows = [this](const char *name) {
        const QImage drawn =
            ImageResources::imageNamed(QString::fromLatin1(name), 2).convertToFormat(QImage::Format_ARGB32);
        for (QToolButton *button : panel->window()->findChildren<QToolButton *>()) {
            const QImage shown = button->icon().pixmap(button->iconSize(), 2).toImage();
            if (shown.convertToFormat(QImage::Format_ARGB32) == drawn)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(aButtonShows("recording_on_image"));
    EXPECT_TRUE(aButtonShows(panel->isPaused() ? "recording_pause_on_image" : "recording_pause_off_image"));
}

TEST_F(VoiceRecorder, AcceptWhileCapturingKeepsTheRecording)
{
    panel->startRecording();
    QTest::qWait(1200);
    panel->closeWithCode(1);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(closedWith, 1, 10000);
    ASSERT_FALSE(handedOver.isEmpty());
    const std::optional<ProbedAudio> audio = probeRecording(handedOver.toLocalFile());
    ASSERT_TRUE(audio);
    // The panel is ready for the next recording.
    EXPECT_TRUE(panel->isRecording());
    EXPECT_FALSE(panel->isCapturing());
    QFile::remove(handedOver.toLocalFile());
    if (panel->soundInputReattachments() > 0)
        GTEST_SKIP() << "the sound input stalled at the start and was attached again: a known fault of the "
                        "capture backend; this run says nothing of the recording's timing";
    EXPECT_NEAR(audio->duration, 1.2, 0.4);
}

TEST_F(VoiceRecorder, RecordingsNotHandedOverAreRemoved)
{
    // Cancelled after stopping.
    panel->startRecording();
    QTest::qWait(600);
    panel->stopRecording();
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(!panel->capturedFileURL().isEmpty(), 10000);
    const QString offered = panel->capturedFileURL().toLocalFile();
    ASSERT_TRUE(QFileInfo::exists(offered));
    panel->closeWithCode(0);
    EXPECT_FALSE(QFileInfo::exists(offered));

    // Dropped while capturing: the panel's reset takes the working file too.
    // The recorder's working files are named by a UUID.
    const QStringList before = recorderWorkingFiles();
    ASSERT_EQ(before.size(), 1);
    panel->startRecording();
    QTest::qWait(600);
    panel->resetPanel();
    const QStringList after = recorderWorkingFiles();
    ASSERT_EQ(after.size(), 1);
    EXPECT_NE(after, before);
}

TEST_F(VoiceRecorder, AFileThatDoesNotPlayIsNotOffered)
{
    QTemporaryDir scratch;
    const QString empty = scratch.filePath(QStringLiteral("empty.m4a"));
    const QString garbage = scratch.filePath(QStringLiteral("garbage.m4a"));
    QFile(empty).open(QIODevice::WriteOnly);
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    for (const QString &bad : {empty, garbage}) {
        panel->offerRecording(bad);
        QTest::qWait(1500);
        EXPECT_TRUE(panel->capturedFileURL().isEmpty()) << bad.toStdString();
        // Back to a new recorder, the bad file gone.
        CORVAN_TRY_VERIFY(panel->recordButtonEnabled());
        EXPECT_FALSE(QFileInfo::exists(bad));
    }
}

TEST_F(VoiceRecorder, WithoutAMicrophoneThereIsNoRecorderAndTheSpeakersAreNotRecorded)
{
    VirtualMicrophone &microphone = VirtualMicrophone::shared();
    ASSERT_TRUE(microphone.removeMicrophone());
    // Only the silent output's monitor is left among the inputs, if anything.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(VoiceRecordingPanelController::microphone().isNull(), 10000);
    panel->resetPanel();
    EXPECT_FALSE(panel->isRecording());
    EXPECT_FALSE(panel->recordButtonEnabled());
    EXPECT_EQ(panel->recordingMessage(), QStringLiteral("Not Recording"));
    panel->startRecording();
    EXPECT_FALSE(panel->isCapturing());
    Screenshots::save(panel->window(), QStringLiteral("voice-recorder-no-microphone"));
    ASSERT_TRUE(microphone.restoreMicrophone());
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(!VoiceRecordingPanelController::microphone().isNull(), 10000);
    panel->resetPanel();
    EXPECT_TRUE(panel->isRecording());
}

} // namespace
