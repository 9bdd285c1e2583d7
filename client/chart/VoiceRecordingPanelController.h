#pragma once

#include "ui/KRWindowController.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QPointer>
#include <QUrl>

#include <memory>

class AudioPlaybackViewController;
class QAudioInput;
class QAudioSource;
class QIODevice;
class QKeyEvent;
class QLabel;
class QMediaCaptureSession;
class QMediaRecorder;
class QProgressBar;
class QTimer;
class QToolButton;

// The sheet in which a spoken note is recorded for a patient's history:
// record from the default microphone while a meter shows the level, pause
// and resume, stop; the recording (AAC, 44.1 kHz stereo, in an M4A file
// named after the moment it finished) is then offered for playback. The
// entry panel reads capturedFileURL in its completion block.
//
// The recording lives in the process's private temporary folder (0700,
// files 0600); a recording that is not handed over is removed. Accept while
// capturing first finishes the recording and then closes with it. Without a
// microphone (a sound server's monitor of the speakers does not count) the
// panel stays without a recorder. Main thread.
class VoiceRecordingPanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY stateChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY stateChanged)
    Q_PROPERTY(bool recordButtonEnabled READ recordButtonEnabled NOTIFY stateChanged)
    Q_PROPERTY(QUrl capturedFileURL READ capturedFileURL NOTIFY capturedFileURLChanged)
    Q_PROPERTY(double audioLevel READ audioLevel NOTIFY audioLevelChanged)

public:
    // How often the sound input stalled after the user began to record and
    // was attached again (each time the recording lost about half a second).
    int soundInputReattachments() const { return m_soundInputReattachments; }
    // How often it stalled while the shown panel was getting ready, before
    // anything was recorded (nothing lost).
    int warmUpReattachments() const { return m_warmUpReattachments; }

    // The meter's floor, in decibels below full scale.
    static constexpr double minimumAudioLevel = -160;

    explicit VoiceRecordingPanelController(QObject *parent = nullptr);
    ~VoiceRecordingPanelController() override;

    void resetPanel() override;

    // A recorder is in place: from a reset until the recording is offered.
    bool isRecording() const;
    bool isPaused() const { return m_isPaused; }
    // Sound is being written to the file now.
    bool isCapturing() const;
    // Stopped, the file not offered yet.
    bool isFinishing() const { return m_finishing; }
    // While the panel is shown its recorder runs ahead, paused, with the
    // microphone's sound flowing: record then keeps the sound from that
    // moment on. False while it is getting there, and while hidden.
    bool isWarm() const { return m_warmth == Warmth::Warm; }
    bool recordButtonEnabled() const;
    const QUrl &capturedFileURL() const { return m_capturedFileURL; }
    QString recordingMessage() const;
    QString capturedMessage() const;
    // The last reading of the meter: the RMS level of the last tenth of a
    // second of the microphone in dBFS (0 full scale), or the floor.
    double audioLevel() const { return m_audioLevel; }
    AudioPlaybackViewController *playbackViewController() const { return m_playback; }
    // The device recorded from; null without a recorder.
    const QAudioDevice &inputDevice() const { return m_device; }

    void toggleRecording();
    void startRecording();
    void togglePauseRecording();
    void stopRecording();
    void updateAudioLevels();

    // Offers the recorded file under the name of the moment it finished, once
    // its index gives a duration; an empty or unreadable file is removed and
    // the panel gets a new recorder instead. The recorder's finish calls it.
    void offerRecording(const QString &recordedPath);
    // The duration in seconds that an MPEG-4 file's index gives; 0 for a
    // file without a finished index or without sound.
    static double recordedFileDuration(const QString &path);

    // Accept while a recording is being made or finished waits for its file.
    void closeWithCode(int code);
    // The caller's block reads capturedFileURL on Accept; that file then
    // stays for the caller (every other recording of the panel is removed).
    void runSheetForWindow(QWidget *parent, CompletionBlock block) override;

    // The microphone to record from: the default input unless it is a
    // monitor of an output, else the first input that is not; null when
    // there is none.
    static QAudioDevice microphone();

signals:
    void stateChanged();
    void capturedFileURLChanged();
    void audioLevelChanged();
    // Capture has begun (also after a resume): the first sound is in the file.
    void captureStarted();

protected:
    void loadWindow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void setCurrentLanguageCode(const QString &languageCode) override;

private:
    // Cold: nothing runs. WarmingUp: the recorder records the muted
    // microphone until its first sound arrives. Warm: paused on it.
    enum class Warmth { Cold, WarmingUp, Warm };

    // The names of the buttons' pictures for the present state.
    QString recordingButtonPictureName() const;
    QString pauseButtonPictureName() const;
    void setUpRecorder();
    void warmUp();
    void checkWarmUp();
    void coolDown();
    void beginCapture();
    void setCapturedFileURL(const QUrl &url);
    void setAudioLevelTimerRunning(bool running);
    void recorderFinished();
    void offerFileIfPlayable();
    void dropRecorder();
    void attachInput();
    // Detaches the input and attaches it again, which restarts a stalled
    // sound input.
    void reattachInput();
    void watchForSound();
    void removeAbandonedFiles();
    void startMeter();
    void stopMeter();
    void readMeter();
    void updateInterface();
    bool handleKey(QKeyEvent *event);

    QAudioDevice m_device;
    QPointer<QMediaCaptureSession> m_session;
    QPointer<QAudioInput> m_input;
    QPointer<QMediaRecorder> m_recorder;
    QPointer<QAudioSource> m_meterSource;
    QPointer<QIODevice> m_meterDevice;
    QByteArray m_meterBuffer;
    QTimer *m_audioLevelTimer = nullptr;
    double m_audioLevel = minimumAudioLevel;
    bool m_isPaused = false;
    bool m_finishing = false;
    bool m_acceptWhenOffered = false;
    bool m_soundArrived = false;
    // The user has begun to record on this recorder (everything before is
    // the warm-up's).
    bool m_captureBegun = false;
    // The recorder's duration when capture began or resumed: sound beyond
    // it is the user's.
    qint64 m_durationAtCapture = 0;
    Warmth m_warmth = Warmth::Cold;
    QTimer *m_warmUpTimer = nullptr;
    QElapsedTimer m_warmUpClock;
    int m_warmUpWatchMs = 0;
    int m_soundInputReattachments = 0;
    int m_warmUpReattachments = 0;
    QString m_recorderPath;
    QString m_exportPath;
    QUrl m_capturedFileURL;
    bool m_handedOver = false;

    AudioPlaybackViewController *m_playback = nullptr;
    QToolButton *m_recordButton = nullptr;
    QToolButton *m_pauseButton = nullptr;
    QProgressBar *m_meter = nullptr;
    QLabel *m_recordingLabel = nullptr;
    QLabel *m_capturedImageView = nullptr;
    QLabel *m_capturedLabel = nullptr;
    QToolButton *m_acceptButton = nullptr;
    QToolButton *m_cancelButton = nullptr;
};
