#pragma once

#include "ui/KRViewController.h"

#include <QIcon>
#include <QPointer>
#include <QUrl>

#include <optional>

class QAudioOutput;
class QKeyEvent;
class QLabel;
class QMediaPlayer;
class QSlider;
class QTimer;
class QToolButton;

// A small player for one recording: play/stop, a position slider, the
// elapsed and remaining time, steps of 10 and 30 seconds, and Control-Space
// and Control-arrows for a typist who keeps the caret in the text. The
// dictation editor and the voice recorder each embed one.
// The slider counts milliseconds from 0 to the duration. Main thread.
class AudioPlaybackViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(double currentPlaybackTime READ currentPlaybackTime NOTIFY currentPlaybackTimeChanged)
    Q_PROPERTY(bool audioIsPlaying READ audioIsPlaying WRITE setAudioIsPlaying NOTIFY audioIsPlayingChanged)

public:
    explicit AudioPlaybackViewController(QObject *parent = nullptr);
    ~AudioPlaybackViewController() override;

    // The file played; an empty URL for none. The same file again changes
    // nothing; another one gets a new player.
    const QUrl &currentAudioAsset() const { return m_currentAudioAsset; }
    // Times the current asset was opened again after the framework failed it.
    int reopenings() const { return m_reopenings; }
    void setCurrentAudioAsset(const QUrl &asset);

    QMediaPlayer *player() const;

    // Seconds; 0 until the player has loaded its file.
    double duration() const;
    double currentPlaybackTime() const;
    bool audioIsPlaying() const;
    void setAudioIsPlaying(bool playing);
    // None without a player.
    std::optional<QString> currentTimeString() const;
    std::optional<QString> remainingTimeString() const;

    QSlider *playbackSlider() const { return m_slider; }

    void togglePlayback();
    void sliderDidChange();
    void stepForward() { stepAheadByTimeInterval(10); }
    void stepBackward() { stepBackByTimeInterval(10); }
    void stepAhead10Seconds() { stepAheadByTimeInterval(10); }
    void stepAhead30Seconds() { stepAheadByTimeInterval(30); }
    void stepBack10Seconds() { stepBackByTimeInterval(10); }
    void stepBack30Seconds() { stepBackByTimeInterval(30); }
    void stepAheadByTimeInterval(double seconds);
    void stepBackByTimeInterval(double seconds);
    void updateCurrentPlaybackTime();

    // Control-Space toggles, Control-Left and Control-Right step 10 seconds;
    // true when the key was used. Panels that hold the view hand keys here.
    bool handleKeyEvent(QKeyEvent *event);

signals:
    void durationChanged();
    void currentPlaybackTimeChanged();
    void audioIsPlayingChanged();
    void timeStringsChanged();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPlayer(QMediaPlayer *player);
    void seekToSeconds(double seconds);
    // Seeks and moves the slider there at once, not at the next observation.
    void seekAndShow(double seconds);
    void updateInterface();

    QUrl m_currentAudioAsset;
    int m_reopenings = 0;
    QPointer<QMediaPlayer> m_player;
    QPointer<QAudioOutput> m_output;
    QTimer *m_observer = nullptr;
    // The button's pictures, drawn at 1x and 2x.
    QIcon m_playIcon;
    QIcon m_stopIcon;
    QSlider *m_slider = nullptr;
    QToolButton *m_playButton = nullptr;
    QLabel *m_currentLabel = nullptr;
    QLabel *m_remainingLabel = nullptr;
};
