// Frequency error at the radio during a pass: the tracking controller follows a high TARN-1 pass
// on a simulated clock while the FT-817, TS-2000 and TARNRADIO controllers drive their simulators
// on pty pairs and the Hamlib controller drives Hamlib's dummy radio, with the G-5500 controller
// turning its simulator alongside. Each radio's receive frequency is recorded when a command
// reaches it, after the handler's pacing, and held until the next one; it is compared with the
// ideal Doppler-corrected downlink (plus the model's tuning offset), which the same orbit code
// computes on a dense grid and just before and at each change, from AOS to LOS. The FT-817 is
// also measured without its VFO steps: while a VFO frame has arrived and the clarifier frame
// that goes with it has not yet, the radio is about 10 kHz away.
//
// Usage: rig_frequency_error [SPEED=10] [MIN_ELEVATION_DEG=75]

#include "ft817radio.h"
#include "ft817simulator.h"
#include "g5500rotator.h"
#include "g5500simulator.h"
#include "hamlibhandler.h"
#include "hamlibradio.h"
#include "rigpass.h"
#include "satellitechanger.h"
#include "simulatorports.h"
#include "tarnradio.h"
#include "tarnradiosimulator.h"
#include "ts2000radio.h"
#include "ts2000simulator.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr qint64 leadMs = 120000; // the clock starts this long before AOS
constexpr qint64 gridMs = 20;
constexpr int hamlibDummyModel = 1;

struct Interval
{
    qint64 fromMs;
    qint64 toMs;
};

// What one radio was tuned to, as a step function of the tracking clock's time.
struct TuningLog
{
    const char *device;
    const char *pacing;
    int fixedOffsetHz;
    std::vector<std::pair<qint64, long>> steps;
    std::vector<Interval> transients;
    int commands = 0;

    void record(qint64 ms, long hz)
    {
        ++commands;
        if (steps.empty() || steps.back().second != hz)
            steps.emplace_back(ms, hz);
    }
    // The frequency held at ms, or -1 before the first.
    long heldAt(qint64 ms) const
    {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
            if (it->first <= ms)
                return it->second;
        return -1;
    }
    qint64 longestTransientMs() const
    {
        qint64 longest = 0;
        for (const Interval &interval : transients)
            longest = std::max(longest, interval.toMs - interval.fromMs);
        return longest;
    }
    bool inTransient(qint64 ms) const
    {
        for (const Interval &interval : transients)
            if (interval.fromMs <= ms && ms < interval.toMs)
                return true;
        return false;
    }
};

struct Worst
{
    double errorHz = 0;
    qint64 atMs = 0;
    void take(double error, qint64 ms)
    {
        if (std::fabs(error) > std::fabs(errorHz)) {
            errorHz = error;
            atMs = ms;
        }
    }
};

// The instants at which the error is looked at: a dense grid, and each change and the moment
// before it (the held value is furthest from the ideal just before the next update).
std::vector<qint64> sampleTimes(const TuningLog &log, const HighPass &pass)
{
    std::vector<qint64> times;
    for (qint64 ms = pass.aosMs; ms <= pass.losMs; ms += gridMs)
        times.push_back(ms);
    for (const auto &step : log.steps) {
        if (step.first > pass.aosMs && step.first <= pass.losMs) {
            times.push_back(step.first - 1);
            times.push_back(step.first);
        }
    }
    return times;
}

void report(const TuningLog &log, const HighPass &pass, IdealDownlink &ideal)
{
    Worst all;
    Worst settled;
    for (qint64 ms : sampleTimes(log, pass)) {
        const long held = log.heldAt(ms);
        if (held < 0)
            continue;
        const double error = held - (ideal.at(ms).downlinkHz + log.fixedOffsetHz);
        all.take(error, ms);
        if (!log.inTransient(ms))
            settled.take(error, ms);
    }
    const auto where = [&](const Worst &w) {
        return QString::asprintf("%.1f Hz at TCA %+.1f s, elevation %.1f°", w.errorHz,
                                 (w.atMs - pass.tcaMs) / 1000.0, ideal.at(w.atMs).elevation);
    };
    std::printf("| %s | %s | %d | %s |", log.device, log.pacing, log.commands,
                qUtf8Printable(where(all)));
    if (log.transients.empty())
        std::printf(" — |\n");
    else
        std::printf(" %s (%zu VFO steps, longest %lld ms) |\n", qUtf8Printable(where(settled)),
                    log.transients.size(), static_cast<long long>(log.longestTransientMs()));
}

double largestDopplerRate(const HighPass &pass, IdealDownlink &ideal, qint64 *atMs)
{
    double largest = 0;
    double previous = ideal.at(pass.aosMs).downlinkHz;
    for (qint64 ms = pass.aosMs + 1000; ms <= pass.losMs; ms += 1000) {
        const double hz = ideal.at(ms).downlinkHz;
        if (std::fabs(hz - previous) > std::fabs(largest)) {
            largest = hz - previous;
            *atMs = ms;
        }
        previous = hz;
    }
    return largest;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    qRegisterMetaType<QList<uint>>("QList<uint>");
    const double speed = argc > 1 ? std::atof(argv[1]) : 10;
    const double minElevation = argc > 2 ? std::atof(argv[2]) : 75;
    const HighPass pass = findHighPass(minElevation);
    if (pass.aosMs == 0) {
        std::fprintf(stderr, "No pass above %g° within ten days\n", minElevation);
        return 1;
    }
    SimulatorPorts ports;
    Ft817Simulator ft817Simulator(ports.path(QStringLiteral("ft817")));
    Ts2000Simulator ts2000Simulator(ports.path(QStringLiteral("ts2000")));
    TarnRadioSimulator tarnSimulator(ports.path(QStringLiteral("tarnradio")));
    G5500Simulator rotatorSimulator(ports.path(QStringLiteral("g5500")));
    PassTracking tracking(pass.shape, pass.aosMs - leadMs, speed);
    const StationClock clock = tracking.clock();
    FT817Radio ft817(&tracking.controller());
    TS2000Radio ts2000(&tracking.controller());
    TARNRadio tarn(&tracking.controller(), nullptr);
    HamlibRadio hamlib(&tracking.controller());
    G5500Rotator rotator(&tracking.controller());

    TuningLog ft817Log{"FT-817", "300 ms", -1500, {}, {}, 0};
    TuningLog ts2000Log{"TS-2000", "125 ms", -1500, {}, {}, 0};
    TuningLog tarnLog{"TARNRADIO", "100 ms", 0, {}, {}, 0};
    TuningLog hamlibLog{"Hamlib dummy", "as answered", -1500, {}, {}, 0};
    QObject::connect(&ft817Simulator, &DeviceSimulator::logged, [&](const QString &text) {
        const qint64 now = clock.nowMs();
        if (text.startsWith(QLatin1String("frequency ")))
            ft817Log.transients.push_back({now, INT64_MAX});
        else if (text.startsWith(QLatin1String("clarifier ")) && !ft817Log.transients.empty())
            ft817Log.transients.back().toMs = std::min(ft817Log.transients.back().toMs, now);
        if (text.startsWith(QLatin1String("frequency ")) ||
            text.startsWith(QLatin1String("clarifier ")))
            ft817Log.record(now, ft817Simulator.receiveFrequencyHz());
    });
    QObject::connect(&ts2000Simulator, &DeviceSimulator::logged, [&](const QString &text) {
        if (text.startsWith(QLatin1String("VFO A ")))
            ts2000Log.record(clock.nowMs(), ts2000Simulator.vfoAHz());
    });
    QObject::connect(&tarnSimulator, &DeviceSimulator::logged, [&](const QString &text) {
        if (text.startsWith(QLatin1String("frequency ")))
            tarnLog.record(clock.nowMs(), tarnSimulator.frequencyHz());
    });
    // Hamlib's dummy radio takes a frequency as soon as its worker is handed the command.
    QObject::connect(hamlib.findChild<HamlibHandler *>(), &HamlibHandler::executeInWorker,
                     [&](uint, const QByteArray &command) {
                         if (command.startsWith("F "))
                             hamlibLog.record(clock.nowMs(), command.mid(2).trimmed().toLong());
                     });

    // A late tracking tick leaves every radio on its last frequency for longer.
    std::vector<qint64> ticks;
    QObject::connect(&tracking.controller(), &PredicterController::trackingDataSignal,
                     [&] { ticks.push_back(clock.nowMs()); });
    if (!tracking.start()) {
        std::fprintf(stderr, "The tracking loop did not start\n");
        return 1;
    }
    ft817.start(ft817Simulator.portPath(), 9600, 0, true);
    ts2000.start(ts2000Simulator.portPath(), 9600, 0, true);
    tarn.start(tarnSimulator.portPath(), TARNRadio::baudRate, 0, true);
    hamlib.setModel(hamlibDummyModel);
    hamlib.start(QStringLiteral("dummy"), 0, 0, true);
    rotator.start(rotatorSimulator.portPath(), 9600, 0, 90, -1, false, true);
    runEventsUntil([&] { return clock.nowMs() >= pass.losMs + 5000; }, -1);

    IdealDownlink ideal(pass.shape);
    qint64 fastestAtMs = 0;
    const double fastest = largestDopplerRate(pass, ideal, &fastestAtMs);
    std::printf(
        "Pass: AOS %s, TCA %s (elevation %.1f°), LOS %s; clock %gx real time.\n"
        "Downlink %lu Hz; its largest change in one second %.1f Hz, at TCA %+.0f s.\n",
        qUtf8Printable(QDateTime::fromMSecsSinceEpoch(pass.aosMs, Qt::UTC).toString(Qt::ISODate)),
        qUtf8Printable(QDateTime::fromMSecsSinceEpoch(pass.tcaMs, Qt::UTC).toString(Qt::ISODate)),
        pass.maxElevationDeg,
        qUtf8Printable(QDateTime::fromMSecsSinceEpoch(pass.losMs, Qt::UTC).toString(Qt::ISODate)),
        speed, tarn1BaseFrequencyHz, fastest, (fastestAtMs - pass.tcaMs) / 1000.0);
    qint64 longestTickGapMs = 0;
    for (size_t i = 1; i < ticks.size(); i++)
        if (ticks[i] > pass.aosMs && ticks[i - 1] < pass.losMs)
            longestTickGapMs = std::max(longestTickGapMs, ticks[i] - ticks[i - 1]);
    std::printf("Tracking updates from AOS to LOS at most %lld ms apart.\n\n",
                static_cast<long long>(longestTickGapMs));
    std::printf("| radio | pacing | frequency commands | largest error, AOS to LOS | the same "
                "outside VFO steps |\n|---|---|---|---|---|\n");
    for (const TuningLog *log : {&ft817Log, &ts2000Log, &tarnLog, &hamlibLog})
        report(*log, pass, ideal);
    hamlib.stop();
    return 0;
}
