#pragma once

#include <QAudioDeviceInfo>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdint>
#include <vector>

// A private PulseAudio server, so that a test can capture from a sound card that really runs:
// its source "pipein" plays what is written into a FIFO (16-bit mono 44100 Hz, not paced to real
// time, nothing without a writer). Qt Multimedia finds the server through PULSE_SERVER when it
// first looks for devices, so create this before anything lists audio devices. The server ends
// itself 10 s after its last client has gone, should the test end without stopping it.
class PulseServer
{
public:
    static constexpr const char *sourceName = "pipein";

    PulseServer()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() || !m_dir.isValid())
            return;
        const QString socket = m_dir.filePath(QStringLiteral("pa.sock"));
        m_process.start(program,
                        {"-n", "--daemonize=no", "--exit-idle-time=10", "--use-pid-file=no",
                         "--log-target=file:" + m_dir.filePath(QStringLiteral("pa.log")), "-L",
                         "module-native-protocol-unix socket=" + socket + " auth-anonymous=1",
                         "-L",
                         QStringLiteral("module-pipe-source source_name=%1 file=%2 format=s16le "
                                        "rate=44100 channels=1")
                             .arg(QLatin1String(sourceName), fifoPath())});
        for (int i = 0; i < 100 && !(QFileInfo::exists(socket) && QFileInfo::exists(fifoPath()));
             ++i)
            QThread::msleep(50);
        if (!QFileInfo::exists(socket))
            return;
        qputenv("PULSE_SERVER", "unix:" + socket.toLocal8Bit());
        m_fifo.setFileName(fifoPath());
        m_running = m_fifo.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~PulseServer()
    {
        m_fifo.close();
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    PulseServer(const PulseServer &) = delete;
    PulseServer &operator=(const PulseServer &) = delete;

    bool isRunning() const { return m_running; }

    // The source's index in Qt's list of audio inputs, -1 when it is not listed.
    static int sourceIndex()
    {
        const auto devices = QAudioDeviceInfo::availableDevices(QAudio::AudioInput);
        for (int i = 0; i < devices.size(); ++i) {
            if (devices[i].deviceName() == QLatin1String(sourceName))
                return i;
        }
        return -1;
    }

    // Plays the samples through the source.
    bool play(const std::vector<std::int16_t> &samples)
    {
        const auto bytes = static_cast<qint64>(samples.size() * sizeof(std::int16_t));
        return m_fifo.write(reinterpret_cast<const char *>(samples.data()), bytes) == bytes;
    }

private:
    QString fifoPath() const { return m_dir.filePath(QStringLiteral("pipein")); }

    QTemporaryDir m_dir;
    QProcess m_process;
    QFile m_fifo;
    bool m_running = false;
};
