#include "chart/VoiceRecordingPanelController.h"

#include "chart/AudioPlaybackViewController.h"
#include "services/TemporaryItems.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Window.h"
#include "uiimages/ImageResources.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QAudioInput>
#include <QAudioSource>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcVoiceRecorder, "corvan.chart.voicerecorder")

namespace {

constexpr int recordingSampleRate = 44100;
constexpr int recordingChannels = 2;
// How long a capture may stay without sound before its input is renewed.
constexpr int soundWatchMs = 500;
// How often the warm-up looks for the microphone's first sound.
constexpr int warmUpPollMs = 10;
// The warm-up lets the microphone's sound start before the recorder links
// in (a source already running rarely meets the stall described below),
// and renews the input sooner than a capture would: nothing is lost yet.
// On a busy machine the first sound may just be slow: each renewal waits
// twice as long as the one before.
constexpr int warmUpSourceLeadMs = 100;
constexpr int warmUpSoundWatchMs = 250;
constexpr int warmUpSoundWatchMaxMs = 2000;
// The meter reads a tenth of a second at a time.
constexpr int audioLevelIntervalMs = 100;
// The bar shows the range a voice moves in; quieter reads as empty.
constexpr int meterFloorDecibels = -60;

bool isMonitorOfAnOutput(const QAudioDevice &device)
{
    // The sound server offers each output's monitor as an input too;
    // recording it would record the speakers.
    return device.id().endsWith(".monitor") || device.description().startsWith(QLatin1String("Monitor of "));
}

void removeFileIfPresent(const QString &path)
{
    if (!path.isEmpty() && QFileInfo::exists(path) && !QFile::remove(path))
        qCWarning(lcVoiceRecorder, "Could not remove the recording %s", qPrintable(path));
}

} // namespace

VoiceRecordingPanelController::VoiceRecordingPanelController(QObject *parent)
    : KRWindowController(parent)
{
    m_warmUpTimer = new QTimer(this);
    m_warmUpTimer->setInterval(warmUpPollMs);
    connect(m_warmUpTimer, &QTimer::timeout, this, &VoiceRecordingPanelController::checkWarmUp);
}

VoiceRecordingPanelController::~VoiceRecordingPanelController()
{
    stopMeter();
    if (m_recorder)
        m_recorder->disconnect(this);
    removeAbandonedFiles();
}

QAudioDevice VoiceRecordingPanelController::microphone()
{
    const QAudioDevice preferred = QMediaDevices::defaultAudioInput();
    if (!preferred.isNull() && !isMonitorOfAnOutput(preferred))
        return preferred;
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (const QAudioDevice &device : inputs) {
        if (!isMonitorOfAnOutput(device))
            return device;
    }
    return QAudioDevice();
}

void VoiceRecordingPanelController::loadWindow()
{
    Window *window = this->window();
    auto *layout = new QVBoxLayout(window);
    // The shown panel grows with its texts (the offered file's name, the
    // playback times), which arrive after it was first laid out.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    auto *controls = new QHBoxLayout;
    m_recordButton = new QToolButton(window);
    m_pauseButton = new QToolButton(window);
    for (QToolButton *button : {m_recordButton, m_pauseButton}) {
        button->setIconSize(QSize(32, 32));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_recordButton, &QToolButton::clicked, this, &VoiceRecordingPanelController::toggleRecording);
    connect(m_pauseButton, &QToolButton::clicked, this, &VoiceRecordingPanelController::togglePauseRecording);
    controls->addWidget(m_recordButton);
    controls->addWidget(m_pauseButton);
    auto *meterColumn = new QVBoxLayout;
    m_recordingLabel = plainLabel(window);
    m_meter = new QProgressBar(window);
    m_meter->setRange(meterFloorDecibels, 0);
    m_meter->setTextVisible(false);
    m_meter->setMaximumHeight(12);
    meterColumn->addWidget(m_recordingLabel);
    meterColumn->addWidget(m_meter);
    controls->addLayout(meterColumn, 1);
    layout->addLayout(controls);

    auto *fileRow = new QHBoxLayout;
    m_capturedImageView = new QLabel(window);
    m_capturedImageView->setFixedSize(32, 32);
    m_capturedLabel = plainLabel(window);
    fileRow->addWidget(m_capturedImageView);
    fileRow->addWidget(m_capturedLabel, 1);
    layout->addLayout(fileRow);

    m_playback = create<AudioPlaybackViewController>();
    m_playback->setParent(this);
    layout->addWidget(m_playback->view());

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QToolButton(window);
    m_acceptButton = new QToolButton(window);
    m_cancelButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_acceptButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_cancelButton, &QToolButton::clicked, this, [this] { closeWithCode(0); });
    connect(m_acceptButton, &QToolButton::clicked, this, [this] { closeWithCode(1); });
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);

    window->installEventFilter(this);
    m_audioLevelTimer = new QTimer(this);
    m_audioLevelTimer->setInterval(audioLevelIntervalMs);
    connect(m_audioLevelTimer, &QTimer::timeout, this, &VoiceRecordingPanelController::updateAudioLevels);
    connect(this, &VoiceRecordingPanelController::stateChanged, this,
            &VoiceRecordingPanelController::updateInterface);
    connect(this, &VoiceRecordingPanelController::capturedFileURLChanged, this,
            &VoiceRecordingPanelController::updateInterface);
    connect(this, &VoiceRecordingPanelController::audioLevelChanged, this,
            [this] { m_meter->setValue(int(std::max<double>(meterFloorDecibels, m_audioLevel))); });
    resetPanel();
}

void VoiceRecordingPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    updateInterface();
}

// --- State ------------------------------------------------------------------

bool VoiceRecordingPanelController::isRecording() const
{
    return m_recorder;
}

bool VoiceRecordingPanelController::isCapturing() const
{
    return m_captureBegun && m_recorder && m_recorder->recorderState() == QMediaRecorder::RecordingState
           && !m_finishing;
}

bool VoiceRecordingPanelController::recordButtonEnabled() const
{
    // Not while the last recording is still being finished: a capture then
    // would be lost when the finished file is offered.
    return m_capturedFileURL.isEmpty() && m_recorder && !m_isPaused && !m_finishing;
}

QString VoiceRecordingPanelController::recordingMessage() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return QString();
    const char *key = !isRecording() ? "notRecordingLabel"
                      : m_isPaused   ? "recordingPausedLabel"
                                     : "recordingLabel";
    return strings->localizedStringForProperty(QString::fromLatin1(key), currentLanguageCode());
}

QString VoiceRecordingPanelController::capturedMessage() const
{
    if (!m_capturedFileURL.isEmpty())
        return m_capturedFileURL.fileName();
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->localizedStringForProperty(QStringLiteral("noFileLabel"), currentLanguageCode())
                   : QString();
}

QString VoiceRecordingPanelController::recordingButtonPictureName() const
{
    return isRecording() ? QStringLiteral("recording_on_image") : QStringLiteral("recording_off_image");
}

QString VoiceRecordingPanelController::pauseButtonPictureName() const
{
    return m_isPaused ? QStringLiteral("recording_pause_on_image")
                      : QStringLiteral("recording_pause_off_image");
}

// --- Reset --------------------------------------------------------------------

void VoiceRecordingPanelController::resetPanel()
{
    setCapturedFileURL(QUrl());
    setAudioLevelTimerRunning(false);
    stopMeter();
    dropRecorder();
    removeAbandonedFiles();
    m_isPaused = false;
    m_finishing = false;
    m_acceptWhenOffered = false;
    m_handedOver = false;
    setUpRecorder();
}

void VoiceRecordingPanelController::setUpRecorder()
{
    m_captureBegun = false;
    m_durationAtCapture = 0;
    m_device = microphone();
    if (m_device.isNull()) {
        qCWarning(lcVoiceRecorder, "Error setting up the recorder: %s", "no sound input device");
        emit stateChanged();
        updateAudioLevels();
        return;
    }
    // An empty private file (0600) that the recorder overwrites in place.
    const QUrl file =
        CreateUniqueFile(QUrl(), QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("m4a"));
    if (!file.isValid()) {
        qCWarning(lcVoiceRecorder, "Error setting up the recorder: %s", "no private temporary file");
        emit stateChanged();
        updateAudioLevels();
        return;
    }
    m_recorderPath = file.toLocalFile();
    m_session = new QMediaCaptureSession(this);
    m_recorder = new QMediaRecorder(this);
    m_session->setRecorder(m_recorder);
    m_input = new QAudioInput(m_device, this);
    QMediaFormat format(QMediaFormat::Mpeg4Audio);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    m_recorder->setMediaFormat(format);
    m_recorder->setAudioSampleRate(recordingSampleRate);
    m_recorder->setAudioChannelCount(recordingChannels);
    m_recorder->setQuality(QMediaRecorder::HighQuality);
    m_recorder->setEncodingMode(QMediaRecorder::ConstantQualityEncoding);
    m_recorder->setOutputLocation(QUrl::fromLocalFile(m_recorderPath));
    QMediaRecorder *recorder = m_recorder;
    connect(recorder, &QMediaRecorder::recorderStateChanged, this,
            [this, recorder](QMediaRecorder::RecorderState state) {
                if (recorder != m_recorder)
                    return;
                if (state == QMediaRecorder::StoppedState && m_finishing)
                    recorderFinished();
                emit stateChanged();
            });
    connect(recorder, &QMediaRecorder::durationChanged, this, [this, recorder](qint64 duration) {
        if (recorder != m_recorder || !m_captureBegun || duration <= m_durationAtCapture || m_finishing)
            return;
        m_soundArrived = true;
        emit captureStarted();
    });
    connect(recorder, &QMediaRecorder::errorOccurred, this,
            [this, recorder](QMediaRecorder::Error, const QString &message) {
                if (recorder != m_recorder)
                    return;
                qCWarning(lcVoiceRecorder, "Recording error: %s", qPrintable(message));
                m_warmUpTimer->stop();
                AlertPresenter::Alert alert;
                alert.messageText = message;
                AlertPresenter::shared().beginSheetModal(alert, window(), [](int) {});
                if (m_finishing)
                    recorderFinished();
            });
    emit stateChanged();
    updateAudioLevels();
    if (window() && window()->isVisible())
        warmUp();
}

// --- Warm-up ----------------------------------------------------------------

void VoiceRecordingPanelController::warmUp()
{
    // The media framework links the recorder to the microphone's sound
    // only when the recording starts, and that start takes a while and can
    // stall for good: the microphone's source may push its first sound into
    // the recorder's branch before that branch runs, is refused as flushing
    // and stops. The first words would be lost, or half a second of them
    // until the input is renewed. So while the panel is shown the recorder
    // starts on the muted microphone and, once its first sound has arrived,
    // pauses on it; record then only resumes it (nothing is linked any
    // more) and keeps the sound from that moment on. The file begins with
    // the few milliseconds of silence the warm-up took.
    if (!m_recorder || !m_session || !m_input || m_captureBegun || m_warmth != Warmth::Cold
        || !m_capturedFileURL.isEmpty() || m_finishing)
        return;
    m_input->setMuted(true);
    attachInput();
    m_warmth = Warmth::WarmingUp;
    m_warmUpWatchMs = warmUpSoundWatchMs;
    m_warmUpClock.start();
    m_warmUpTimer->start();
}

void VoiceRecordingPanelController::checkWarmUp()
{
    if (!m_recorder || m_warmth != Warmth::WarmingUp || m_captureBegun) {
        m_warmUpTimer->stop();
        return;
    }
    if (m_recorder->recorderState() == QMediaRecorder::StoppedState) {
        if (m_warmUpClock.elapsed() >= warmUpSourceLeadMs) {
            m_recorder->record();
            m_warmUpClock.restart();
        }
        return;
    }
    // The duration grows with every piece of sound the recorder takes in.
    if (m_recorder->duration() > 0) {
        m_warmUpTimer->stop();
        m_recorder->pause();
        m_input->setMuted(false);
        m_warmth = Warmth::Warm;
        emit stateChanged();
        return;
    }
    if (m_warmUpClock.elapsed() >= m_warmUpWatchMs) {
        // The stall described above, caught before anything was said.
        qCWarning(lcVoiceRecorder, "The sound input did not start while getting ready; attaching it again");
        ++m_warmUpReattachments;
        reattachInput();
        m_warmUpWatchMs = std::min(2 * m_warmUpWatchMs, warmUpSoundWatchMaxMs);
        m_warmUpClock.restart();
    }
}

void VoiceRecordingPanelController::coolDown()
{
    // Hidden before anything was recorded: the microphone is let go, and a
    // cold recorder waits for the next showing.
    if (m_warmth == Warmth::Cold || m_captureBegun)
        return;
    dropRecorder();
    removeAbandonedFiles();
    setUpRecorder();
}

void VoiceRecordingPanelController::dropRecorder()
{
    m_warmUpTimer->stop();
    m_warmth = Warmth::Cold;
    m_captureBegun = false;
    QPointer<QMediaCaptureSession> session = m_session;
    QPointer<QMediaRecorder> recorder = m_recorder;
    QPointer<QAudioInput> input = m_input;
    m_session = nullptr;
    m_recorder = nullptr;
    m_input = nullptr;
    if (recorder)
        recorder->disconnect(this);
    // The session lets go of the recorder only once the recorder has
    // stopped: letting go of one that is still finishing its file waits for
    // it in a nested event loop, which could delete it under its own feet.
    // A recording abandoned while captured finishes in the background and
    // its file is removed then.
    const QString abandonedFile = m_recorderPath;
    const auto release = [session, recorder, input, abandonedFile] {
        if (session) {
            session->setRecorder(nullptr);
            session->setAudioInput(nullptr);
            session->deleteLater();
        }
        if (recorder)
            recorder->deleteLater();
        if (input)
            input->deleteLater();
        removeFileIfPresent(abandonedFile);
    };
    // Never from inside the recorder's own signal: released from the event loop.
    QObject *context = session ? static_cast<QObject *>(session) : static_cast<QObject *>(recorder);
    if (!context) {
        if (input)
            input->deleteLater();
        return;
    }
    if (recorder && recorder->recorderState() != QMediaRecorder::StoppedState) {
        auto released = std::make_shared<bool>(false);
        connect(recorder, &QMediaRecorder::recorderStateChanged, context,
                [release, released](QMediaRecorder::RecorderState state) {
                    if (state != QMediaRecorder::StoppedState || *released)
                        return;
                    *released = true;
                    QTimer::singleShot(0, release);
                });
        recorder->stop();
        return;
    }
    QTimer::singleShot(0, context, release);
}

void VoiceRecordingPanelController::removeAbandonedFiles()
{
    // A recording that was not handed over is patient data nobody will use.
    removeFileIfPresent(m_recorderPath);
    m_recorderPath.clear();
    if (!m_handedOver)
        removeFileIfPresent(m_exportPath);
    m_exportPath.clear();
}

// --- Actions ------------------------------------------------------------------

void VoiceRecordingPanelController::toggleRecording()
{
    if (isCapturing())
        stopRecording();
    else if (recordButtonEnabled())
        startRecording();
}

void VoiceRecordingPanelController::startRecording()
{
    setAudioLevelTimerRunning(true);
    if (!m_recorder || m_finishing || isCapturing())
        return;
    beginCapture();
}

void VoiceRecordingPanelController::beginCapture()
{
    startMeter();
    m_warmUpTimer->stop();
    if (m_warmth == Warmth::WarmingUp) {
        // Pressed before the warm-up was done: the recorder runs on, heard.
        m_input->setMuted(false);
        m_durationAtCapture = m_recorder->duration();
        if (m_recorder->recorderState() == QMediaRecorder::StoppedState)
            m_recorder->record();
    } else if (m_warmth == Warmth::Warm || m_captureBegun) {
        m_durationAtCapture = m_recorder->duration();
        m_recorder->record();
    } else {
        attachInput();
        m_input->setMuted(false);
        m_durationAtCapture = 0;
        m_recorder->record();
    }
    m_warmth = Warmth::Cold;
    m_captureBegun = true;
    m_soundArrived = false;
    m_isPaused = false;
    watchForSound();
    emit stateChanged();
}

void VoiceRecordingPanelController::watchForSound()
{
    // The media framework's capture input can stall when it starts (its
    // source sends before what takes the sound is running) and then never
    // sends again: the recording would stay empty. The recorder hears its
    // first sound within a few tens of milliseconds; when it has heard
    // nothing after half a second the input is attached afresh, so the
    // recording loses that half second and not everything. A warm recorder
    // has its sound flowing already.
    QPointer<QMediaRecorder> recorder = m_recorder;
    QTimer::singleShot(soundWatchMs, this, [this, recorder] {
        // The recorder's duration grows with the sound it has taken; read
        // here rather than from its signal, which a busy event loop delays.
        if (!recorder || recorder != m_recorder || m_soundArrived
            || recorder->duration() > m_durationAtCapture || !isCapturing())
            return;
        qCWarning(lcVoiceRecorder, "The sound input did not start; attaching it again");
        ++m_soundInputReattachments;
        reattachInput();
        watchForSound();
    });
}

void VoiceRecordingPanelController::attachInput()
{
    if (m_session && m_input && m_session->audioInput() != m_input)
        m_session->setAudioInput(m_input);
}

void VoiceRecordingPanelController::reattachInput()
{
    m_session->setAudioInput(nullptr);
    m_session->setAudioInput(m_input);
}

void VoiceRecordingPanelController::togglePauseRecording()
{
    if (!m_recorder || m_finishing)
        return;
    if (isCapturing()) {
        m_recorder->pause();
        m_isPaused = true;
        emit stateChanged();
    } else {
        beginCapture();
    }
    updateAudioLevels();
}

void VoiceRecordingPanelController::stopRecording()
{
    setAudioLevelTimerRunning(false);
    stopMeter();
    const bool started =
        m_captureBegun && m_recorder && m_recorder->recorderState() != QMediaRecorder::StoppedState;
    m_isPaused = false;
    if (started) {
        m_finishing = true;
        m_recorder->stop();
    }
    emit stateChanged();
}

void VoiceRecordingPanelController::recorderFinished()
{
    if (!m_finishing || !m_recorder)
        return;
    const QString recorded = std::exchange(m_recorderPath, QString());
    offerRecording(recorded);
}

void VoiceRecordingPanelController::offerRecording(const QString &recordedPath)
{
    m_finishing = true;
    emit stateChanged();
    const QFileInfo recorded(recordedPath);
    if (!recorded.exists() || recorded.size() == 0) {
        qCWarning(lcVoiceRecorder, "Error creating the audio file");
        removeFileIfPresent(recordedPath);
        resetPanel();
        return;
    }
    // The file takes the name of the moment it finished; the name may be
    // taken already (two recordings in one minute), then it goes into a
    // folder of its own.
    QString name = KRDataToString::mediumStyleDateAndTimeStringForDate(QDateTime::currentDateTime(),
                                                                       currentLanguageCode());
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    const std::optional<QString> exportPath =
        CorvanStringAdditions::temporaryPathByUsingFileName(name, QStringLiteral("m4a"));
    if (!exportPath || !QFile::rename(recordedPath, *exportPath)) {
        qCWarning(lcVoiceRecorder, "Error creating the audio file");
        removeFileIfPresent(recordedPath);
        resetPanel();
        return;
    }
    QFile::setPermissions(*exportPath, QFile::ReadOwner | QFile::WriteOwner);
    m_exportPath = *exportPath;
    offerFileIfPlayable();
}

void VoiceRecordingPanelController::offerFileIfPlayable()
{
    // Offered only when its index gives a duration: a file the encoder left
    // unfinished would reach the chart as a recording nobody can play.
    if (!(recordedFileDuration(m_exportPath) > 0)) {
        qCWarning(lcVoiceRecorder, "Error creating the audio file");
        resetPanel();
        return;
    }
    setCapturedFileURL(QUrl::fromLocalFile(m_exportPath));
}

double VoiceRecordingPanelController::recordedFileDuration(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // An MPEG-4 file is a list of boxes (32-bit size, four-letter type; size
    // 1: a 64-bit size follows; size 0: to the end). The movie box holds the
    // movie header with the time scale and the duration. Only the index is
    // read, never the sound, so a long recording is checked as fast as a
    // short one.
    struct Box
    {
        QByteArray type;
        qint64 start = 0;
        qint64 size = 0;
        qint64 header = 0;
    };
    const auto readBox = [&file](qint64 at, qint64 end) -> std::optional<Box> {
        if (end - at < 8 || !file.seek(at))
            return std::nullopt;
        const QByteArray head = file.read(8);
        if (head.size() != 8)
            return std::nullopt;
        Box box {head.mid(4, 4), at, qFromBigEndian<quint32>(head.constData()), 8};
        if (box.size == 1) {
            const QByteArray large = file.read(8);
            if (large.size() != 8)
                return std::nullopt;
            box.size = qint64(qFromBigEndian<quint64>(large.constData()));
            box.header = 16;
        } else if (box.size == 0) {
            box.size = end - at;
        }
        if (box.size < box.header || at + box.size > end)
            return std::nullopt;
        return box;
    };
    const auto findBox = [&readBox](const QByteArray &type, qint64 from, qint64 end) -> std::optional<Box> {
        for (qint64 at = from; at < end;) {
            const std::optional<Box> box = readBox(at, end);
            if (!box)
                return std::nullopt;
            if (box->type == type)
                return box;
            at += box->size;
        }
        return std::nullopt;
    };
    const qint64 size = file.size();
    const std::optional<Box> movie = findBox("moov", 0, size);
    const std::optional<Box> sound = findBox("mdat", 0, size);
    if (!movie || !sound || sound->size <= sound->header)
        return 0;
    const std::optional<Box> header =
        findBox("mvhd", movie->start + movie->header, movie->start + movie->size);
    if (!header || !file.seek(header->start + header->header))
        return 0;
    const QByteArray fields = file.read(32);
    if (fields.size() < 20)
        return 0;
    const bool longTimes = fields.at(0) == 1;
    if (longTimes && fields.size() < 32)
        return 0;
    const char *data = fields.constData();
    const quint32 timeScale = qFromBigEndian<quint32>(data + (longTimes ? 20 : 12));
    const quint64 duration =
        longTimes ? qFromBigEndian<quint64>(data + 24) : qFromBigEndian<quint32>(data + 16);
    return timeScale > 0 ? double(duration) / timeScale : 0;
}

void VoiceRecordingPanelController::setCapturedFileURL(const QUrl &url)
{
    if (url == m_capturedFileURL)
        return;
    m_capturedFileURL = url;
    if (m_playback)
        m_playback->setCurrentAudioAsset(url);
    if (!url.isEmpty()) {
        if (m_playback && !m_playback->player())
            qCWarning(lcVoiceRecorder, "Audio Output Error");
        dropRecorder();
        m_finishing = false;
        setAudioLevelTimerRunning(false);
        updateAudioLevels();
    }
    emit capturedFileURLChanged();
    emit stateChanged();
    if (!url.isEmpty() && m_acceptWhenOffered) {
        m_acceptWhenOffered = false;
        closeWithCode(1);
    }
}

void VoiceRecordingPanelController::closeWithCode(int code)
{
    if (code == 1 && m_recorder && m_captureBegun
        && (m_finishing || m_recorder->recorderState() != QMediaRecorder::StoppedState)) {
        // Accept while recording keeps what was said: the sheet closes with
        // the file once it is finished.
        m_acceptWhenOffered = true;
        if (!m_finishing)
            stopRecording();
        return;
    }
    KRWindowController::closeWithCode(code);
}

void VoiceRecordingPanelController::runSheetForWindow(QWidget *parent, CompletionBlock block)
{
    // However the sheet closes with Accept, an offered file read by the
    // caller is the caller's from then on: the reset that follows must not
    // remove it.
    KRWindowController::runSheetForWindow(parent, [this, block](int code) {
        if (code == 1 && !m_capturedFileURL.isEmpty())
            m_handedOver = true;
        if (block)
            block(code);
    });
}

// --- Level meter ------------------------------------------------------------

void VoiceRecordingPanelController::setAudioLevelTimerRunning(bool running)
{
    if (!m_audioLevelTimer)
        return;
    if (running == m_audioLevelTimer->isActive())
        return;
    m_audioLevel = minimumAudioLevel;
    emit audioLevelChanged();
    if (running)
        m_audioLevelTimer->start();
    else
        m_audioLevelTimer->stop();
}

void VoiceRecordingPanelController::startMeter()
{
    if (m_meterSource || m_device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(recordingSampleRate);
    format.setChannelCount(recordingChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!m_device.isFormatSupported(format))
        format = m_device.preferredFormat();
    m_meterSource = new QAudioSource(m_device, format, this);
    m_meterSource->setBufferSize(format.bytesForDuration(audioLevelIntervalMs * 1000) * 2);
    m_meterBuffer.clear();
    m_meterDevice = m_meterSource->start();
    if (m_meterDevice)
        connect(m_meterDevice, &QIODevice::readyRead, this, &VoiceRecordingPanelController::readMeter);
}

void VoiceRecordingPanelController::stopMeter()
{
    if (m_meterSource) {
        m_meterSource->stop();
        m_meterSource->deleteLater();
    }
    m_meterSource = nullptr;
    m_meterDevice = nullptr;
    m_meterBuffer.clear();
}

void VoiceRecordingPanelController::readMeter()
{
    if (!m_meterDevice || !m_meterSource)
        return;
    m_meterBuffer.append(m_meterDevice->readAll());
    // Keeps the last tenth of a second.
    const qsizetype keep = m_meterSource->format().bytesForDuration(audioLevelIntervalMs * 1000);
    if (m_meterBuffer.size() > keep)
        m_meterBuffer.remove(0, m_meterBuffer.size() - keep);
}

void VoiceRecordingPanelController::updateAudioLevels()
{
    double level = minimumAudioLevel;
    if (m_recorder && !m_isPaused && m_meterSource) {
        readMeter();
        const QAudioFormat format = m_meterSource->format();
        const int frameBytes = format.bytesPerFrame();
        const qsizetype frames = frameBytes > 0 ? m_meterBuffer.size() / frameBytes : 0;
        if (frames > 0) {
            // The RMS of the first channel against full scale.
            double sum = 0;
            for (qsizetype frame = 0; frame < frames; ++frame) {
                const double sample =
                    format.normalizedSampleValue(m_meterBuffer.constData() + frame * frameBytes);
                sum += sample * sample;
            }
            const double rms = std::sqrt(sum / double(frames));
            level = rms > 0 ? std::max(minimumAudioLevel, 20 * std::log10(rms)) : minimumAudioLevel;
        }
    }
    if (level != m_audioLevel) {
        m_audioLevel = level;
        emit audioLevelChanged();
    }
}

// --- Interface -------------------------------------------------------------

void VoiceRecordingPanelController::updateInterface()
{
    if (!m_recordButton)
        return;
    QStyle *style = window()->style();
    // Icons drawn for both kinds of screen: a 1x image would show blurred at
    // 2x.
    const QIcon recordIcon = ImageResources::iconNamed(recordingButtonPictureName());
    m_recordButton->setIcon(recordIcon.isNull() ? style->standardIcon(
                                isCapturing() ? QStyle::SP_MediaStop : QStyle::SP_DialogYesButton)
                                                : recordIcon);
    const QIcon pauseIcon = ImageResources::iconNamed(pauseButtonPictureName());
    m_pauseButton->setIcon(pauseIcon.isNull() ? style->standardIcon(QStyle::SP_MediaPause) : pauseIcon);
    m_pauseButton->setCheckable(true);
    m_pauseButton->setChecked(m_isPaused);
    m_recordButton->setEnabled(recordButtonEnabled() || isCapturing());
    m_pauseButton->setEnabled(isRecording() && !m_finishing && m_capturedFileURL.isEmpty());
    m_recordingLabel->setText(recordingMessage());
    m_capturedLabel->setText(capturedMessage());
    QIcon fileIcon = m_capturedFileURL.isEmpty()
                         ? ImageResources::iconNamed(QStringLiteral("question_document_image"))
                         : QFileIconProvider().icon(QFileInfo(m_capturedFileURL.toLocalFile()));
    if (fileIcon.isNull())
        fileIcon = style->standardIcon(QStyle::SP_FileIcon);
    m_capturedImageView->setPixmap(fileIcon.pixmap(32, 32));
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (strings) {
        m_acceptButton->setText(
            strings->localizedStringForProperty(QStringLiteral("ok"), currentLanguageCode()));
        m_cancelButton->setText(
            strings->localizedStringForProperty(QStringLiteral("cancel"), currentLanguageCode()));
    }
}

bool VoiceRecordingPanelController::handleKey(QKeyEvent *event)
{
    // The space counts with any modifier held (Shift or Control while
    // typing a note elsewhere still gives a space), as do the arrows.
    if (event->key() == Qt::Key_Space) {
        if (isRecording())
            togglePauseRecording();
        else if (m_playback)
            m_playback->togglePlayback();
        return true;
    }
    if (!isRecording() && m_playback) {
        if (event->key() == Qt::Key_Left) {
            m_playback->stepBackward();
            return true;
        }
        if (event->key() == Qt::Key_Right) {
            m_playback->stepForward();
            return true;
        }
    }
    return false;
}

bool VoiceRecordingPanelController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::KeyPress
        && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    // The microphone is kept warm while the panel is shown, and only then.
    if (watched == window() && event->type() == QEvent::Show)
        warmUp();
    if (watched == window() && event->type() == QEvent::Hide)
        coolDown();
    return KRWindowController::eventFilter(watched, event);
}
