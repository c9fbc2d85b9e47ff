// CPU that tracking takes, in real time around the highest point of a high TARN-1 pass: first
// the tracking loop alone, then with a radio controller and the G-5500 controller following the
// pass. The devices are simulators in processes of their own (tarngnd-rigsim on pty pairs), so
// this process's CPU time is the program's part alone: the tracking thread, the controllers and
// their serial ports.
//
// Usage: rig_tracking_cpu [SECONDS=60] [RADIO=ft817|ts2000|tarnradio]

#include "ft817radio.h"
#include "g5500rotator.h"
#include "rigpass.h"
#include "simulatorports.h"
#include "tarnradio.h"
#include "ts2000radio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>

namespace {

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Without a poll of its own, which would be measured with the rest.
void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A simulator in a process of its own; counts the commands it prints.
class SimulatorProcess
{
public:
    SimulatorProcess(const QString &device, const QString &port) : m_port(port)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine()) {
                m_process.readLine();
                ++m_commands;
            }
        });
        m_process.start(QStringLiteral(RIGSIM_PATH), {device, port});
    }
    ~SimulatorProcess()
    {
        m_process.closeWriteChannel();
        m_process.kill();
        m_process.waitForFinished();
    }
    bool waitForPort()
    {
        return runEventsUntil([this] { return QFileInfo::exists(m_port); }, 10000);
    }
    int commands() const { return m_commands; }

private:
    QString m_port;
    QProcess m_process;
    int m_commands = 0;
};

struct Phase
{
    double cpuSeconds;
    double wallSeconds;
};

Phase measure(int ms)
{
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = processCpuSeconds();
    runEventsFor(ms);
    return {processCpuSeconds() - cpuBefore, wall.nsecsElapsed() / 1e9};
}

void print(const char *what, const Phase &phase)
{
    std::printf("| %s | %.3f | %.1f | %.3f %% |\n", what, phase.cpuSeconds, phase.wallSeconds,
                100.0 * phase.cpuSeconds / phase.wallSeconds);
}

std::unique_ptr<Radio> makeRadio(const QString &name, PredicterController *tracking)
{
    if (name == QLatin1String("ts2000"))
        return std::make_unique<TS2000Radio>(tracking);
    if (name == QLatin1String("tarnradio"))
        return std::make_unique<TARNRadio>(tracking, nullptr);
    return std::make_unique<FT817Radio>(tracking);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    qRegisterMetaType<QList<uint>>("QList<uint>");
    const int phaseMs = (argc > 1 ? std::atoi(argv[1]) : 60) * 1000;
    const QString radioName = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("ft817");
    const HighPass pass = findHighPass(75);
    SimulatorPorts ports;
    SimulatorProcess radioSimulator(radioName, ports.path(radioName));
    SimulatorProcess rotatorSimulator(QStringLiteral("g5500"), ports.path(QStringLiteral("g5500")));
    if (pass.aosMs == 0 || !radioSimulator.waitForPort() || !rotatorSimulator.waitForPort()) {
        std::fprintf(stderr, "No pass, or the simulators did not start\n");
        return 1;
    }
    // The pass's highest point halfway through the second phase.
    PassTracking tracking(pass.shape, pass.tcaMs - phaseMs * 3 / 2, 1);
    std::unique_ptr<Radio> radio = makeRadio(radioName, &tracking.controller());
    G5500Rotator rotator(&tracking.controller());
    if (!tracking.start()) {
        std::fprintf(stderr, "The tracking loop did not start\n");
        return 1;
    }
    std::printf("Process CPU time over wall time, real-time clock, around TCA of a %.0f° pass\n\n"
                "| running | CPU s | wall s | CPU |\n|---|---|---|---|\n",
                pass.maxElevationDeg);
    print("tracking alone", measure(phaseMs));
    const int baudRate = radioName == QLatin1String("tarnradio") ? TARNRadio::baudRate : 9600;
    radio->start(ports.dir.filePath(radioName), baudRate, 0, true);
    rotator.start(ports.dir.filePath(QStringLiteral("g5500")), 9600, 0, 90, -1, false, true);
    const QByteArray what = "tracking, " + radioName.toLatin1() + " and g5500";
    print(what.constData(), measure(phaseMs));
    radio->stop();
    rotator.stop();
    runEventsFor(1500);
    std::printf("\nCommands the simulators received: %s %d, g5500 %d\n", qPrintable(radioName),
                radioSimulator.commands(), rotatorSimulator.commands());
    return 0;
}
