// The audio player of the dictation editor and the voice recorder: its
// steps, its end, its slider and its keys, on recordings made by ffmpeg.

#include "ChartScreenTest.h"
#include "VirtualMicrophone.h"
#include "chart/AudioPlaybackViewController.h"
#include "uistrings/KRDataToString.h"

#include <QFile>
#include <QKeyEvent>
#include <QMediaPlayer>
#include <QSlider>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Fixture that gives each test a fresh player in `playback` and a temporary folder for its
// recordings. A test makes a file, hands it over with setCurrentAudioAsset() and waits for
// duration() to rise above zero, because the media loads in the background and its length is not
// known at once. After that it drives the player through steps, slider or keys and polls for the
// result. Times are seconds throughout, except in the slider, which counts milliseconds.
class AudioPlayback : public ChartScreenTest
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp() keeps the test body from running, but TearDown() still runs, with
        // `playback` left null.
        if (const std::optional<QString> reason = corvanPlaybackUnavailableReason())
            GTEST_SKIP() << reason->toStdString();
        SetUpWithEmptyTables({});
        ASSERT_TRUE(folder.isValid());
        playback = create<AudioPlaybackViewController>();
    }
    void TearDown() override
    {
        // The player goes before the base class tears down its surroundings. Deleting null does
        // nothing, so a skipped test passes through here too.
        delete playback;
        ChartScreenTest::TearDown();
    }

    // A tone of the length given (seconds) as an M4A file.
    QUrl makeRecording(const QString &name, double seconds)
    {
        const QString path = folder.filePath(name + QStringLiteral(".m4a"));
        const QUrl recording = corvanToneRecording(path, seconds);
        // This expectation does not stop the test: after a failed encoding the empty URL is still
        // returned, and the caller fails later.
        EXPECT_FALSE(recording.isEmpty()) << path.toStdString();
        return recording;
    }

    void seekWithSlider(double seconds)
    {
        // Setting the value and then calling the handler takes the path of a moved slider: 0.2
        // seconds becomes 200.
        playback->playbackSlider()->setValue(int(seconds * 1000));
        playback->sliderDidChange();
    }

    QTemporaryDir folder;
    AudioPlaybackViewController *playback = nullptr;
};

TEST_F(AudioPlayback, StepsStopAtTheStartAndTheEnd)
{
    EXPECT_FALSE(playback->currentTimeString());
    EXPECT_FALSE(playback->remainingTimeString());
    playback->setCurrentAudioAsset(makeRecording(QStringLiteral("steps"), 45));
    ASSERT_TRUE(playback->player());
    EXPECT_EQ(playback->currentTimeString(), QStringLiteral("00:00:000"));
    // The position already reads zero before this wait, but the end is known only after it. The
    // measured length is used below, because encoding can make it differ slightly from 45.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(playback->duration() > 0, 10000);
    const double duration = playback->duration();
    EXPECT_NEAR(duration, 45, 0.2);

    struct Step
    {
        double from;
        void (AudioPlaybackViewController::*step)();
        double to;
    };
    // The first two rows overshoot and must be clamped: duration - 10 + 30 ends at duration, and 5
    // - 30 ends at 0. The last two show that stepForward() moves by ten seconds as well.
    const Step steps[] = {
        {duration - 10, &AudioPlaybackViewController::stepAhead30Seconds, duration},
        {5, &AudioPlaybackViewController::stepBack30Seconds, 0},
        {12, &AudioPlaybackViewController::stepBack10Seconds, 2},
        {12, &AudioPlaybackViewController::stepAhead10Seconds, 22},
        {12, &AudioPlaybackViewController::stepForward, 22},
    };
    for (const Step &step : steps) {
        seekWithSlider(step.from);
        // The seek has to land before the step is taken, or the step could start from the previous
        // row's position.
        CORVAN_TRY_VERIFY(std::abs(playback->currentPlaybackTime() - step.from) < 0.05);
        (playback->*step.step)();
        CORVAN_TRY_VERIFY(std::abs(playback->currentPlaybackTime() - step.to) < 0.05);
        EXPECT_NEAR(playback->playbackSlider()->value() / 1000.0, step.to, 0.05) << step.from;
        EXPECT_FALSE(playback->audioIsPlaying());
    }
    seekWithSlider(15);
    CORVAN_TRY_VERIFY(std::abs(playback->currentPlaybackTime() - 15) < 0.05);
    EXPECT_EQ(playback->currentTimeString(), QStringLiteral("00:15:000"));
    // The remaining time is a negative interval: at 15 of about 45 seconds it is about -30.
    EXPECT_EQ(playback->remainingTimeString(),
              KRDataToString::playbackStringFromInterval(15 - duration, false, true));
}

TEST_F(AudioPlayback, PlayAfterTheEndStartsAgainAndTheSliderPauses)
{
    playback->setCurrentAudioAsset(makeRecording(QStringLiteral("short"), 1));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(playback->duration() > 0, 10000);
    playback->togglePlayback();
    CORVAN_TRY_VERIFY(playback->audioIsPlaying());
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(!playback->audioIsPlaying(), 10000);
    // Playback ended by itself, and the position stays exactly at the end instead of returning to
    // zero.
    EXPECT_DOUBLE_EQ(playback->currentPlaybackTime(), playback->duration());

    playback->togglePlayback();
    CORVAN_TRY_VERIFY(playback->audioIsPlaying());
    // A position below 0.5 in a one-second recording shows that play began again from the start,
    // not from the end.
    EXPECT_LT(playback->currentPlaybackTime(), 0.5);

    seekWithSlider(0.2);
    EXPECT_FALSE(playback->audioIsPlaying());
}

TEST_F(AudioPlayback, AFileTheFrameworkCannotReadIsOpenedAFewTimesAndThenLeftUnplayable)
{
    // A stream error can be passing (the framework reads the same file well
    // the next time), so a failed recording is opened again; one that never
    // reads must not be opened forever.
    const QString path = folder.filePath(QStringLiteral("broken.m4a"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    playback->setCurrentAudioAsset(QUrl::fromLocalFile(path));
    const auto settled = [&] {
        // Both conditions are needed: the status alone may be invalid between two attempts, while
        // the count alone may reach 3 before the last attempt has failed.
        return playback->player()->mediaStatus() == QMediaPlayer::InvalidMedia && playback->reopenings() == 3;
    };
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(settled(), 10000);
    // The extra half second gives a fourth attempt time to show itself, if there were one.
    QTest::qWait(500);
    EXPECT_TRUE(settled());
    EXPECT_EQ(playback->duration(), 0);
    EXPECT_EQ(playback->currentTimeString(), QStringLiteral("00:00:000"));
}

TEST_F(AudioPlayback, ControlKeysDriveThePlayerAndOtherKeysGoOn)
{
    playback->setCurrentAudioAsset(makeRecording(QStringLiteral("keys"), 30));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(playback->duration() > 0, 10000);
    struct Key
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool used;
    };
    // Ctrl+Space comes last so that the player is left playing for the check after the loop. A
    // plain Space must not toggle playback, or the last key would pause it again.
    const Key keys[] = {
        {Qt::Key_Space, Qt::NoModifier, false},    {Qt::Key_Right, Qt::NoModifier, false},
        {Qt::Key_A, Qt::ControlModifier, false},   {Qt::Key_Right, Qt::ControlModifier, true},
        {Qt::Key_Left, Qt::ControlModifier, true}, {Qt::Key_Space, Qt::ControlModifier, true},
    };
    for (const Key &key : keys) {
        QKeyEvent event(QEvent::KeyPress, key.key, key.modifiers);
        EXPECT_EQ(playback->handleKeyEvent(&event), key.used) << key.key;
    }
    CORVAN_TRY_VERIFY(playback->audioIsPlaying());

    // The same file again keeps the player; none drops it.
    QMediaPlayer *player = playback->player();
    playback->setCurrentAudioAsset(playback->currentAudioAsset());
    EXPECT_EQ(playback->player(), player);
    playback->setCurrentAudioAsset(QUrl());
    EXPECT_FALSE(playback->player());
    EXPECT_EQ(playback->duration(), 0);
}

} // namespace
