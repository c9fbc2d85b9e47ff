#pragma once
// A private PulseAudio sound server for tests that need a real sound card: a null sink "vsink"
// (whose monitor "vsink.monitor" captures what is played into it) and a pipe source "pipein"
// (silent until something writes into its FIFO). The daemon runs in a temporary folder with its
// own socket; this process is pointed at it through PULSE_SERVER, so create the server before the
// first Qt audio call, and only one per process (Qt's audio plug-in keeps its first connection).
// The daemon and every helper process are stopped when the server is destroyed.

#include <QAudioDeviceInfo>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <list>
#include <vector>

#include <csignal>
#include <sys/prctl.h>

class PulseAudioServer
{
    // A helper process that is stopped when this test process ends, even by a crash or a time-out.
    class ChildProcess : public QProcess
    {
    protected:
        void setupChildProcess() override { ::prctl(PR_SET_PDEATHSIG, SIGTERM); }
    };

public:
    PulseAudioServer()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (daemon.isEmpty()) {
            m_problem = QStringLiteral("the pulseaudio program is not installed");
            return;
        }
        const QString dir = m_folder.path();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), dir);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir);
        m_daemon.setProcessEnvironment(environment);
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start(
            daemon,
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
             QStringLiteral("--log-target=file:%1/pa.log").arg(dir), QStringLiteral("-L"),
             QStringLiteral("module-native-protocol-unix socket=%1/pa.sock "
                            "auth-anonymous=1")
                 .arg(dir),
             QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=vsink rate=44100"),
             QStringLiteral("-L"),
             QStringLiteral("module-pipe-source source_name=pipein file=%1/pipein "
                            "format=s16le rate=44100 channels=1")
                 .arg(dir)});
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir) + "/pa.sock");
        if (!m_daemon.waitForStarted()) {
            m_problem =
                QStringLiteral("pulseaudio could not be started: ") + m_daemon.errorString();
            return;
        }
        // Ready when it lists the sources it was started with (it starts in well under a second).
        for (int attempt = 0; attempt < 100 && m_daemon.state() == QProcess::Running; attempt++) {
            if (helperOutput(
                    QStringLiteral("pactl"),
                    {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")})
                    .contains("pipein"))
                return;
            QTest::qWait(100);
        }
        m_problem = QStringLiteral("the sound server did not start (see %1/pa.log)").arg(dir);
    }

    ~PulseAudioServer()
    {
        m_pipe.close();
        for (ChildProcess &helper : m_helpers)
            stop(helper);
        stop(m_daemon);
        qunsetenv("PULSE_SERVER");
    }

    PulseAudioServer(const PulseAudioServer &) = delete;
    PulseAudioServer &operator=(const PulseAudioServer &) = delete;

    // Empty when the server runs; otherwise why it does not.
    QString problem() const { return m_problem; }

    // The index of a source ("pipein", "vsink.monitor") in Qt's list of audio inputs; -1 if absent.
    static int inputIndex(const QString &sourceName)
    {
        const QList<QAudioDeviceInfo> inputs =
            QAudioDeviceInfo::availableDevices(QAudio::AudioInput);
        for (int i = 0; i < inputs.size(); i++) {
            if (inputs.at(i).deviceName() == sourceName)
                return i;
        }
        return -1;
    }

    // Plays silence into the sink until the server stops, so that its monitor delivers from the
    // start of the next playback (an idle sink's monitor starts up to two seconds late).
    void keepSinkAwake()
    {
        startHelper(QStringLiteral("pacat"),
                    {QStringLiteral("--playback"), QStringLiteral("-d"), QStringLiteral("vsink"),
                     QStringLiteral("--latency-msec=20"), QStringLiteral("--format=s16le"),
                     QStringLiteral("--rate=44100"), QStringLiteral("--channels=1")},
                    QStringLiteral("/dev/zero"));
    }

    // Plays 16-bit samples through the source "pipein", as fast as it reads them.
    bool playThroughPipeSource(const std::vector<std::int16_t> &samples)
    {
        if (!m_pipe.isOpen()) {
            m_pipe.setFileName(m_folder.filePath(QStringLiteral("pipein")));
            if (!m_pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                return false;
        }
        const auto bytes = static_cast<qint64>(samples.size() * sizeof(std::int16_t));
        return m_pipe.write(reinterpret_cast<const char *>(samples.data()), bytes) == bytes;
    }

    // Starts playing a WAV file into the sink; the returned process ends when it has been played.
    QProcess &play(const QString &wavPath)
    {
        return startHelper(QStringLiteral("paplay"),
                           {QStringLiteral("-d"), QStringLiteral("vsink"), wavPath});
    }

private:
    QProcess &startHelper(const QString &program, const QStringList &arguments,
                          const QString &inputFile = QString())
    {
        m_helpers.emplace_back();
        ChildProcess &helper = m_helpers.back();
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.setProgram(program);
        helper.setArguments(arguments);
        if (!inputFile.isEmpty())
            helper.setStandardInputFile(inputFile);
        helper.start();
        return helper;
    }

    static QByteArray helperOutput(const QString &program, const QStringList &arguments)
    {
        QProcess helper;
        helper.start(program, arguments);
        if (!helper.waitForFinished(10000))
            return {};
        return helper.readAllStandardOutput();
    }

    static void stop(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QTemporaryDir m_folder;
    QFile m_pipe; // the writing end of the source "pipein", once something is played through it
    ChildProcess m_daemon;
    std::list<ChildProcess> m_helpers; // stable addresses
    QString m_problem;
};
