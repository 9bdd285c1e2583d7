#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

class QProcess;

// A sound server of the test process's own: a private PulseAudio with a
// silent output and a microphone that hears a steady sine tone, written in
// real time into the server's pipe source. It must start before anything
// in the process asks Qt Multimedia for devices (Qt connects to the sound
// server once), so every test that records or plays calls shared() first.
// It stops when the process ends. reason() says why it did not start.
class VirtualMicrophone
{
public:
    static VirtualMicrophone &shared();
    ~VirtualMicrophone();

    bool isRunning() const { return m_running; }
    const QString &reason() const { return m_reason; }

    // The tone, changed at once: a full-scale fraction and hertz.
    static constexpr double amplitude = 0.5;
    // The tone's RMS level in dBFS (a sine's RMS is its peak over root 2).
    static double toneLevel();
    void setFrequency(double hertz) { m_frequency = hertz; }

    // Runs pactl against the private server; true when it succeeded.
    bool pactl(const QStringList &arguments, QString *output = nullptr);
    // Takes the microphone away (the output's monitor stays) and gives it back.
    bool removeMicrophone();
    bool restoreMicrophone();

private:
    VirtualMicrophone();
    void start();
    void writeTone();

    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_server;
    std::thread m_writer;
    std::atomic<bool> m_stop {false};
    std::atomic<double> m_frequency {440};
    bool m_running = false;
    QString m_reason;
    QString m_fifo;
    QString m_microphoneModule;
};

// Whether the tool is on the PATH.
bool corvanAudioToolExists(const QString &tool);

// Why sound cannot be played here (no sound server, no ffmpeg), or none.
std::optional<QString> corvanPlaybackUnavailableReason();

// A 440 Hz tone of the length given (seconds), written by ffmpeg as an M4A
// file at the path; its URL, or an empty one when ffmpeg failed.
QUrl corvanToneRecording(const QString &path, double seconds);
