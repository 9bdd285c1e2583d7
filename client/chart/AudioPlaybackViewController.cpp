/*
 * Plays one recording at a time, with a new QMediaPlayer for each asset; setPlayer is the one
 * place where players are installed and let go. While a player is installed, a timer copies its
 * position to the slider, and the slider's value drives the time labels through timeStringsChanged
 * and updateInterface. The user's slider moves go the other way, through sliderDidChange, which
 * pauses and seeks. Steps and keys seek without pausing.
 */
#include "chart/AudioPlaybackViewController.h"

#include "ui/PlainLabels.h"
#include "uiimages/ImageResources.h"
#include "uistrings/KRDataToString.h"

#include <QAudioOutput>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaPlayer>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The player's position is observed this often, as a typist's eye follows it.
constexpr int playbackObserverIntervalMs = 33;
// How often a recording the media framework failed to read is opened again.
constexpr int maximumReopenings = 3;

bool playerIsReady(const QMediaPlayer *player)
{
    if (!player)
        return false;
    // Ready means loaded far enough for the duration to be used. EndOfMedia counts too, or a
    // finished recording would fall back to a duration of 0; loading, stalled and invalid media do
    // not.
    switch (player->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::EndOfMedia:
        return true;
    default:
        return false;
    }
}

} // namespace

AudioPlaybackViewController::AudioPlaybackViewController(QObject *parent)
    : KRViewController(parent)
    , m_playIcon(ImageResources::iconNamed(QStringLiteral("recording_play_image")))
    , m_stopIcon(ImageResources::iconNamed(QStringLiteral("recording_play_stop_image")))
{ }

AudioPlaybackViewController::~AudioPlaybackViewController()
{
    setPlayer(nullptr);
}

void AudioPlaybackViewController::loadView()
{
    QWidget *view = this->view();
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *row = new QHBoxLayout;
    const auto stepButton = [&](QStyle::StandardPixmap icon, const QString &tip,
                                void (AudioPlaybackViewController::*step)()) {
        auto *button = new QToolButton(view);
        button->setIcon(view->style()->standardIcon(icon));
        button->setToolTip(tip);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, step);
        return button;
    };
    row->addWidget(stepButton(QStyle::SP_MediaSeekBackward, QStringLiteral("-30"),
                              &AudioPlaybackViewController::stepBack30Seconds));
    row->addWidget(stepButton(QStyle::SP_MediaSkipBackward, QStringLiteral("-10"),
                              &AudioPlaybackViewController::stepBack10Seconds));
    m_playButton = new QToolButton(view);
    m_playButton->setAutoRaise(true);
    connect(m_playButton, &QToolButton::clicked, this, &AudioPlaybackViewController::togglePlayback);
    row->addWidget(m_playButton);
    row->addWidget(stepButton(QStyle::SP_MediaSkipForward, QStringLiteral("+10"),
                              &AudioPlaybackViewController::stepAhead10Seconds));
    row->addWidget(stepButton(QStyle::SP_MediaSeekForward, QStringLiteral("+30"),
                              &AudioPlaybackViewController::stepAhead30Seconds));
    layout->addLayout(row);
    auto *timeRow = new QHBoxLayout;
    m_currentLabel = plainLabel(view);
    m_remainingLabel = plainLabel(view);
    m_slider = new QSlider(Qt::Horizontal, view);
    m_slider->setRange(0, 0);
    connect(m_slider, &QSlider::sliderMoved, this, [this] { sliderDidChange(); });
    // Keys and clicks beside the handle arrive as actions, which Qt signals before the slider
    // takes its new value. The zero timer waits until the value is set; drags have their own
    // connection above.
    connect(m_slider, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            QTimer::singleShot(0, this, [this] { sliderDidChange(); });
    });
    // Fires for every change of value, whether by the user, the observer or a step, so the labels
    // follow the slider in each case.
    connect(m_slider, &QSlider::valueChanged, this, &AudioPlaybackViewController::timeStringsChanged);
    timeRow->addWidget(m_currentLabel);
    timeRow->addWidget(m_slider, 1);
    timeRow->addWidget(m_remainingLabel);
    layout->addLayout(timeRow);
    view->installEventFilter(this);
    connect(this, &AudioPlaybackViewController::timeStringsChanged, this,
            &AudioPlaybackViewController::updateInterface);
    connect(this, &AudioPlaybackViewController::audioIsPlayingChanged, this,
            &AudioPlaybackViewController::updateInterface);
    connect(this, &AudioPlaybackViewController::durationChanged, this, [this] {
        // The range is in milliseconds: a recording of 12.5 seconds gives 0 to 12500.
        m_slider->setRange(0, int(duration() * 1000));
        updateInterface();
    });
    updateInterface();
}

QMediaPlayer *AudioPlaybackViewController::player() const
{
    return m_player.data();
}

void AudioPlaybackViewController::setCurrentAudioAsset(const QUrl &asset)
{
    if (asset == m_currentAudioAsset)
        return;
    m_currentAudioAsset = asset;
    // Only a new asset resets the count. setPlayer leaves it alone, since it also installs the
    // reopened players and the attempts would otherwise never run out.
    m_reopenings = 0;
    if (asset.isEmpty()) {
        setPlayer(nullptr);
        return;
    }
    auto *player = new QMediaPlayer(this);
    player->setSource(asset);
    setPlayer(player);
}

void AudioPlaybackViewController::setPlayer(QMediaPlayer *player)
{
    // Without this, installing the current player again would stop it and schedule its deletion.
    if (m_player == player)
        return;
    if (m_observer) {
        m_observer->stop();
        m_observer->deleteLater();
        m_observer = nullptr;
    }
    if (m_player) {
        // Disconnected before stop(), so that the old player's last state changes do not reach the
        // interface.
        m_player->disconnect(this);
        m_player->stop();
        m_player->deleteLater();
    }
    if (m_output)
        m_output->deleteLater();
    m_player = player;
    if (player) {
        // The output is a child of its player and would be deleted with it; the QPointer then
        // turns null.
        m_output = new QAudioOutput(player);
        player->setAudioOutput(m_output);
        // The player stops by itself at the end of its item and stays there,
        // so the next toggle knows to start again from the beginning.
        connect(player, &QMediaPlayer::mediaStatusChanged, this,
                &AudioPlaybackViewController::durationChanged);
        // The media framework now and then stops reading a sound file it
        // reads well the next time ("Internal data stream error": its
        // demuxer streams before its decoder is linked); a recording is then
        // opened again, a few times, before it stays unplayable.
        connect(player, &QMediaPlayer::mediaStatusChanged, this,
                [this, player](QMediaPlayer::MediaStatus status) {
                    // With a limit of 3 an asset gets up to four players: the first and three
                    // reopenings. A fourth failure leaves the last one in place, unplayable.
                    if (status != QMediaPlayer::InvalidMedia || player != m_player
                        || m_reopenings >= maximumReopenings)
                        return;
                    ++m_reopenings;
                    // setPlayer stops the failed player and schedules its deletion, so the swap
                    // waits until that player's signal has returned.
                    QTimer::singleShot(0, this, [this, player] {
                        // The asset may have changed in the meantime. The captured pointer is only
                        // compared here, never followed.
                        if (player != m_player || m_currentAudioAsset.isEmpty())
                            return;
                        auto *fresh = new QMediaPlayer(this);
                        fresh->setSource(m_currentAudioAsset);
                        setPlayer(fresh);
                    });
                });
        // The duration is announced on status changes too, because duration() answers 0 until the
        // player is ready, whatever length the player already knows.
        connect(player, &QMediaPlayer::durationChanged, this, &AudioPlaybackViewController::durationChanged);
        connect(player, &QMediaPlayer::playbackStateChanged, this,
                &AudioPlaybackViewController::audioIsPlayingChanged);
        m_observer = new QTimer(this);
        m_observer->setInterval(playbackObserverIntervalMs);
        connect(m_observer, &QTimer::timeout, this, &AudioPlaybackViewController::updateCurrentPlaybackTime);
        // The observer lives as long as its player and also runs while playback is paused.
        m_observer->start();
    }
    if (m_slider) {
        // A fresh player is usually still loading, so this range is 0 to 0 until durationChanged
        // sets the real one.
        m_slider->setRange(0, int(duration() * 1000));
        m_slider->setValue(0);
    }
    // A change of player can alter all of these values at once, and signals the new player sent
    // before it was connected went unheard.
    emit durationChanged();
    emit audioIsPlayingChanged();
    emit currentPlaybackTimeChanged();
    emit timeStringsChanged();
}

double AudioPlaybackViewController::duration() const
{
    if (!playerIsReady(m_player))
        return 0;
    // The player counts in milliseconds: 90500 becomes 90.5 seconds. A negative duration is taken
    // as 0.
    return std::max<qint64>(0, m_player->duration()) / 1000.0;
}

double AudioPlaybackViewController::currentPlaybackTime() const
{
    const double total = duration();
    if (!m_player || total == 0)
        return 0;
    // At the end the full duration is answered, whatever position the player reports, so that
    // togglePlayback recognises a finished recording.
    if (m_player->mediaStatus() == QMediaPlayer::EndOfMedia)
        return total;
    return std::clamp(m_player->position() / 1000.0, 0.0, total);
}

bool AudioPlaybackViewController::audioIsPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

void AudioPlaybackViewController::setAudioIsPlaying(bool playing)
{
    if (!m_player)
        return;
    // Pausing rather than stopping keeps the position, so the next play goes on from there.
    if (playing)
        m_player->play();
    else
        m_player->pause();
}

std::optional<QString> AudioPlaybackViewController::currentTimeString() const
{
    if (!m_player)
        return std::nullopt;
    // Read from the slider, not the player, so the text agrees with the handle even while the
    // observer leaves it alone.
    const double value = m_slider ? m_slider->value() / 1000.0 : 0;
    return KRDataToString::playbackStringFromInterval(value, false, true);
}

std::optional<QString> AudioPlaybackViewController::remainingTimeString() const
{
    if (!m_player)
        return std::nullopt;
    const double value = m_slider ? m_slider->value() / 1000.0 : 0;
    // The value is negative until the end: 30 seconds into a recording of 90 gives -60.
    return KRDataToString::playbackStringFromInterval(value - duration(), false, true);
}

void AudioPlaybackViewController::updateCurrentPlaybackTime()
{
    // While the user holds the handle, the observer must not pull it back to the playing position.
    // Adding 0.5 rounds to the nearest millisecond, where plain truncation could lose one to
    // floating-point error.
    if (m_slider && !m_slider->isSliderDown())
        m_slider->setValue(int(currentPlaybackTime() * 1000 + 0.5));
    emit currentPlaybackTimeChanged();
}

void AudioPlaybackViewController::togglePlayback()
{
    if (!m_player)
        return;
    const double total = duration();
    // A finished recording starts over from the beginning. Before loading, both times are 0 and
    // would pass as the end, hence the test of total.
    if (total > 0 && currentPlaybackTime() >= total) {
        m_player->setPosition(0);
        if (m_slider)
            m_slider->setValue(0);
    }
    setAudioIsPlaying(!audioIsPlaying());
}

void AudioPlaybackViewController::seekToSeconds(double seconds)
{
    if (!m_player)
        return;
    m_player->setPosition(qint64(seconds * 1000 + 0.5));
    emit currentPlaybackTimeChanged();
}

void AudioPlaybackViewController::seekAndShow(double seconds)
{
    seekToSeconds(seconds);
    // Setting the value by code emits neither sliderMoved nor actionTriggered, so a step does not
    // run sliderDidChange and playback goes on.
    if (m_slider)
        m_slider->setValue(int(seconds * 1000 + 0.5));
}

void AudioPlaybackViewController::sliderDidChange()
{
    if (!m_player || !m_slider)
        return;
    // A slider move by the user leaves the recording paused; nothing here resumes it.
    m_player->pause();
    const double total = duration();
    const double value = std::min(total, m_slider->value() / 1000.0);
    // The slider's own range maps onto the recording, whatever it is.
    const float minimum = float(m_slider->minimum()) / 1000.0f;
    const float maximum = float(m_slider->maximum()) / 1000.0f;
    // Before a recording is loaded the range is 0 to 0, and the division below would be by zero.
    if (maximum <= minimum)
        return;
    // Maps the slider's share of its range onto the duration. With 120 seconds and a range of 0 to
    // 120000, a value of 30000 gives 30 * 120 / 120 = 30 seconds; if the range ended at 60000, the
    // same value would give 60.
    seekToSeconds((value - minimum) * total / (maximum - minimum));
}

void AudioPlaybackViewController::stepAheadByTimeInterval(double seconds)
{
    if (!m_player)
        return;
    const double total = duration();
    const double now = currentPlaybackTime();
    // The step is cut to what is left: 10 seconds ahead from 115 in a recording of 120 adds 5 and
    // lands on the end.
    seekAndShow(now + std::min(seconds, total - now));
}

void AudioPlaybackViewController::stepBackByTimeInterval(double seconds)
{
    if (!m_player)
        return;
    const double now = currentPlaybackTime();
    // Cut at the beginning in the same way: 10 seconds back from 4 lands on 0.
    seekAndShow(now - std::min(now, seconds));
}

bool AudioPlaybackViewController::handleKeyEvent(QKeyEvent *event)
{
    // Keys without Control are left to whoever else wants them, such as a text being typed.
    // Further modifiers held along with Control do not matter.
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Space:
        togglePlayback();
        return true;
    case Qt::Key_Left:
        stepBackward();
        return true;
    case Qt::Key_Right:
        stepForward();
        return true;
    default:
        return false;
    }
}

bool AudioPlaybackViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The order of the tests matters: handleKeyEvent acts on the key at once, and the cast is
    // valid only for a key event. A key that was used goes no further.
    if (watched == view() && event->type() == QEvent::KeyPress
        && handleKeyEvent(static_cast<QKeyEvent *>(event)))
        return true;
    return KRViewController::eventFilter(watched, event);
}

void AudioPlaybackViewController::updateInterface()
{
    // setPlayer can run before the view exists. The button stands for the whole interface, since
    // loadView creates the slider and labels along with it.
    if (!m_playButton)
        return;
    const QIcon &icon = audioIsPlaying() ? m_stopIcon : m_playIcon;
    // If the image resource gave no picture, the style's standard one is used.
    if (!icon.isNull())
        m_playButton->setIcon(icon);
    else
        m_playButton->setIcon(
            view()->style()->standardIcon(audioIsPlaying() ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    m_playButton->setEnabled(!m_player.isNull());
    m_slider->setEnabled(!m_player.isNull());
    m_currentLabel->setText(currentTimeString().value_or(QString()));
    m_remainingLabel->setText(remainingTimeString().value_or(QString()));
}
