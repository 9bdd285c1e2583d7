/*
 * Runs a private PulseAudio server for the test process and feeds its microphone with a sine tone.
 * The first call to shared() constructs the one instance, and start() then sets the environment,
 * launches the server, waits for it to answer, loads the microphone and starts the writer thread,
 * in that order. A step that fails leaves a reason and isRunning() false. The test thread and the
 * writer share the stop flag and the frequency, both atomic, and the pipe's path, which is set
 * before the thread exists.
 */
#include "VirtualMicrophone.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <numbers>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe source is loaded with this same rate, so the tone keeps its pitch. A hundredth of it is
// exactly 441 frames, with no remainder to drift by.
constexpr int microphoneRate = 44100;
// Written ten milliseconds at a time, on the wall clock, as a microphone would.
constexpr int chunkFrames = microphoneRate / 100;

} // namespace

bool corvanAudioToolExists(const QString &tool)
{
    return !QStandardPaths::findExecutable(tool).isEmpty();
}

std::optional<QString> corvanPlaybackUnavailableReason()
{
    // Asking this starts the server if nothing has done so yet.
    if (!VirtualMicrophone::shared().isRunning())
        return VirtualMicrophone::shared().reason();
    if (!corvanAudioToolExists(QStringLiteral("ffmpeg")))
        return QStringLiteral("ffmpeg is not installed (scripts/setup)");
    return std::nullopt;
}

QUrl corvanToneRecording(const QString &path, double seconds)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), QStringLiteral("-c:a"),
                  QStringLiteral("aac"), path});
    // Waiting also fails when ffmpeg cannot be started or takes over 30 seconds.
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0)
        return QUrl();
    return QUrl::fromLocalFile(path);
}

VirtualMicrophone &VirtualMicrophone::shared()
{
    // Constructed on the first call and destroyed when the process exits, which stops the writer
    // and the server.
    static VirtualMicrophone microphone;
    return microphone;
}

double VirtualMicrophone::toneLevel()
{
    // For the amplitude 0.5 this is 20 * log10(0.3536), about -9.03 dBFS.
    return 20 * std::log10(amplitude / std::numbers::sqrt2);
}

VirtualMicrophone::VirtualMicrophone()
{
    start();
}

VirtualMicrophone::~VirtualMicrophone()
{
    // The writer is stopped and joined before the server is killed, and it notices the flag within
    // one short sleep. After a failed start there may be no thread, hence joinable().
    m_stop = true;
    if (m_writer.joinable())
        m_writer.join();
    if (m_server) {
        m_server->kill();
        m_server->waitForFinished(3000);
    }
}

void VirtualMicrophone::start()
{
    if (!corvanAudioToolExists(QStringLiteral("pulseaudio"))
        || !corvanAudioToolExists(QStringLiteral("pactl"))) {
        m_reason = QStringLiteral("no sound server: pulseaudio and pactl are not installed (scripts/setup)");
        return;
    }
    if (!m_folder.isValid()) {
        m_reason = QStringLiteral("no folder for the sound server");
        return;
    }
    const QString folder = m_folder.path();
    const QString socket = folder + QStringLiteral("/native");
    m_fifo = folder + QStringLiteral("/microphone");
    // Set before any process is started, because the server, each pactl and the sound client in
    // this process all find the server through these variables.
    qputenv("XDG_RUNTIME_DIR", folder.toLocal8Bit());
    qputenv("PULSE_RUNTIME_PATH", folder.toLocal8Bit());
    qputenv("PULSE_SERVER", QByteArray("unix:") + socket.toLocal8Bit());
    // The clients must not start a server of their own or look for a cookie.
    qputenv("PULSE_COOKIE", (folder + QStringLiteral("/cookie")).toLocal8Bit());
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    m_server->setStandardOutputFile(folder + QStringLiteral("/server.log"));
    m_server->start(QStringLiteral("pulseaudio"),
                    {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                     QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                     QStringLiteral("--use-pid-file=no"), QStringLiteral("--system=no"),
                     QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
                     QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket),
                     QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=speakers")});
    if (!m_server->waitForStarted(5000)) {
        m_reason = QStringLiteral("no sound server: pulseaudio did not start");
        return;
    }
    QElapsedTimer waited;
    waited.start();
    // A started process does not yet listen on its socket, so it is asked every 50 ms, for about
    // ten seconds at most or until it has stopped running. On failure the last 400 bytes of its
    // log go into the reason.
    while (!pactl({QStringLiteral("info")})) {
        if (waited.elapsed() > 10000 || m_server->state() != QProcess::Running) {
            QFile log(folder + QStringLiteral("/server.log"));
            log.open(QIODevice::ReadOnly);
            m_reason = QStringLiteral("no sound server: pulseaudio did not answer: ")
                       + QString::fromLocal8Bit(log.readAll().right(400));
            return;
        }
        QThread::msleep(50);
    }
    if (!restoreMicrophone()) {
        m_reason = QStringLiteral("no sound server: its pipe source would not load");
        return;
    }
    pactl({QStringLiteral("set-default-sink"), QStringLiteral("speakers")});
    // Started only once the microphone is loaded and m_fifo is set, as the thread reads that path
    // without a lock.
    m_writer = std::thread([this] { writeTone(); });
    m_running = true;
}

bool VirtualMicrophone::pactl(const QStringList &arguments, QString *output)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(10000))
        return false;
    // The output is filled in even when pactl reports an error, but left untouched when it does
    // not finish in time.
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool VirtualMicrophone::removeMicrophone()
{
    return !m_microphoneModule.isEmpty() && pactl({QStringLiteral("unload-module"), m_microphoneModule});
}

bool VirtualMicrophone::restoreMicrophone()
{
    QString module;
    // pactl prints the number of the module it loaded, which is kept because removeMicrophone()
    // unloads by it.
    if (!pactl({QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
                QStringLiteral("source_name=microphone"), QStringLiteral("file=%1").arg(m_fifo),
                QStringLiteral("format=s16le"), QStringLiteral("rate=%1").arg(microphoneRate),
                QStringLiteral("channels=2")},
               &module))
        return false;
    m_microphoneModule = module;
    return pactl({QStringLiteral("set-default-source"), QStringLiteral("microphone")});
}

void VirtualMicrophone::writeTone()
{
    using Clock = std::chrono::steady_clock;
    // Two interleaved channels with the same sample in each: 441 frames make 882 values.
    std::vector<qint16> chunk(chunkFrames * 2);
    double phase = 0;
    int fd = -1;
    auto next = Clock::now();
    while (!m_stop) {
        if (fd < 0) {
            // The pipe goes away with its module; writing resumes when it is back.
            fd = ::open(QFile::encodeName(m_fifo).constData(), O_WRONLY | O_NONBLOCK);
            // A non-blocking open for writing fails while the pipe is missing or has no reader.
            // The deadline is reset after each wait, so the time lost is not made up in a burst.
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                next = Clock::now();
                continue;
            }
        }
        // The frequency is read once per chunk, so a change is heard from the next chunk on. At
        // 440 Hz the step is about 0.0627 radians; the phase carries over between chunks, so the
        // wave has no jumps.
        const double step = 2 * std::numbers::pi * m_frequency.load() / microphoneRate;
        for (int frame = 0; frame < chunkFrames; ++frame) {
            const auto sample = qint16(std::lround(amplitude * 32767 * std::sin(phase)));
            chunk[frame * 2] = sample;
            chunk[frame * 2 + 1] = sample;
            phase = std::fmod(phase + step, 2 * std::numbers::pi);
        }
        const ssize_t bytes = ssize_t(chunk.size() * sizeof(qint16));
        // The 1764 bytes are below the 4096 that Linux writes to a pipe in one piece, so a chunk
        // goes in whole or not at all. EAGAIN means the pipe is full: that chunk is dropped and
        // the timing kept. Other errors close the pipe, and the loop opens it again.
        if (::write(fd, chunk.data(), size_t(bytes)) != bytes && errno != EAGAIN) {
            ::close(fd);
            fd = -1;
            continue;
        }
        // Each deadline is counted from the previous one and not from now, so late wake-ups do not
        // add up.
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
    }
    if (fd >= 0)
        ::close(fd);
}
