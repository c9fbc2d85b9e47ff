/*
 * Runs the headless station command. Options are parsed and checked into StationOptions, then the
 * settings and password are read. A replay, if named, is opened, and an I/Q one is wrapped in an
 * SDR replay backend. The station then runs inside the work folder under a Qt event loop. The loop
 * ends on a stop signal, on the --seconds timer, or once a finished replay's remaining uploads are
 * done. SIGHUP reads the settings and password again and reloads the station in place.
 */
#include "stationcommand.h"

#include "clioptions.h"
#include "headlessstation.h"
#include "passwordsource.h"
#include "replayrecording.h"
#include "sdrreplaybackend.h"
#include "settingsstore.h"
#include "stopsignals.h"
#include "uploadsetup.h"

#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

// How long a replay that has ended waits for the packets still queued to reach the server.
constexpr int finalUploadLimitMs = 30000;
// The highest --speed accepted.
constexpr double speedLimit = 1000;

struct StationOptions
{
    QString settingsFile; // empty: the user's store
    StationOverrides overrides;
    // Empty: only TARNGND_PASSWORD can give a password.
    QString passwordFile;
    QUrl apiBase; // empty: the build's
    // Empty: no extra certificates are read.
    QString caCertificate;
    // Empty: the live device, no replay.
    QString replay;
    // The replay's pace factor; 1 is real time.
    double speed = 1;
    QString statusFile;
    // Used only when --seconds is given, and never above the int-millisecond cap set in
    // parseOptions.
    double seconds = 0; // 0: no limit
};

// A path named relative to the folder the tool was started in, which the station leaves.
QString absolute(const QString &path)
{
    // An empty path is kept empty so that it still means not given.
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

// A positive number of option, at most limit; an error text otherwise.
QString positiveNumber(const QCommandLineParser &parser, const QCommandLineOption &option,
                       double limit, double *value)
{
    bool ok = false;
    const QString text = parser.value(option);
    *value = text.toDouble(&ok);
    // Zero, negatives, non-numbers and non-finite values are refused, and so is anything above
    // limit; limit itself is allowed.
    if (!ok || !std::isfinite(*value) || *value <= 0 || *value > limit)
        return QStringLiteral("--%1 takes a positive number up to %2, not \"%3\"")
            .arg(option.names().first())
            .arg(limit)
            .arg(text);
    return {};
}

QString parseOptions(const QStringList &arguments, StationOptions &options)
{
    const QCommandLineOption settings(QStringLiteral("settings"), QString(),
                                      QStringLiteral("FILE"));
    const QCommandLineOption source(QStringLiteral("source"), QString(), QStringLiteral("SOURCE"));
    const QCommandLineOption satellite(QStringLiteral("satellite"), QString(),
                                       QStringLiteral("NAME"));
    const QCommandLineOption workDir(QStringLiteral("workdir"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"), QString(),
                                          QStringLiteral("FILE"));
    const QCommandLineOption api(QStringLiteral("api"), QString(), QStringLiteral("URL"));
    const QCommandLineOption caCert(QStringLiteral("ca-cert"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption replay(QStringLiteral("replay"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption speed(QStringLiteral("speed"), QString(), QStringLiteral("N"));
    const QCommandLineOption statusFile(QStringLiteral("status-file"), QString(),
                                        QStringLiteral("FILE"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QString(), QStringLiteral("N"));
    QCommandLineParser parser;
    parser.addOptions({settings, source, satellite, workDir, passwordFile, api, caCert, replay,
                       speed, statusFile, seconds});
    // QCommandLineParser takes the first entry as the program name, so "station" is put before the
    // arguments.
    if (!parser.parse(QStringList{QStringLiteral("station")} + arguments))
        return parser.errorText();
    // Any positional argument is a usage error; only the first is named.
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument \"%1\"")
            .arg(parser.positionalArguments().first());

    options.settingsFile = absolute(parser.value(settings));
    options.overrides.source = parser.value(source);
    options.overrides.satellite = parser.value(satellite);
    options.overrides.workDir = parser.value(workDir);
    options.passwordFile = absolute(parser.value(passwordFile));
    // --api is checked only when given; otherwise apiBase stays empty.
    if (parser.isSet(api)) {
        const QString error = uploadApiFromOption(parser.value(api), &options.apiBase);
        if (!error.isEmpty())
            return error;
    }
    options.caCertificate = absolute(parser.value(caCert));
    options.replay = absolute(parser.value(replay));
    if (parser.isSet(speed)) {
        // --speed without --replay is a usage error even when its number is valid.
        if (!parser.isSet(replay))
            return QStringLiteral("--speed goes with --replay");
        const QString error = positiveNumber(parser, speed, speedLimit, &options.speed);
        if (!error.isEmpty())
            return error;
    }
    options.statusFile = absolute(parser.value(statusFile));
    if (parser.isSet(seconds)) {
        const QString error = positiveNumber(
            parser, seconds, std::numeric_limits<int>::max() / 1000.0, &options.seconds);
        if (!error.isEmpty())
            return error;
    }
    return {};
}

// The password of the upload: the file's first line, else TARNGND_PASSWORD; none without either,
// or when it is empty (the packets are queued). False, with a message, when the file cannot be read.
bool stationPassword(const QString &passwordFile, std::optional<QString> *password)
{
    // Cleared first, so a false return or an absent source leaves no password.
    password->reset();
    // With neither a file nor the variable set, there is no password and no error.
    if (passwordFile.isEmpty() && !qEnvironmentVariableIsSet("TARNGND_PASSWORD"))
        return true;
    QString text;
    QString error;
    if (!readPassword(passwordFile, QString(), &text, &error)) {
        QTextStream(stderr) << "tarngnd-cli station: " << error << '\n';
        // A source that was named but cannot be read fails the whole call.
        return false;
    }
    // An empty password is no password (the service hands over an empty one when none is set).
    if (!text.isEmpty())
        *password = text;
    return true;
}

// Runs the station until a stop signal, the time is up or the replay has been played; returns
// the exit status.
int runStation(const WorkFolders &folders, const StationOptions &options,
               HeadlessStationSetup setup)
{
    HeadlessStation station(folders, std::move(setup));
    QEventLoop loop;
    StopSignals unixSignals(true);
    QObject::connect(&unixSignals, &StopSignals::received, &loop, [&loop] {
        qInfo("Stopping on a signal");
        loop.quit();
    });
    // On SIGHUP the same file and overrides are read again. The station reloads only when both the
    // settings and the password are read; otherwise it runs on unchanged.
    QObject::connect(&unixSignals, &StopSignals::hangUp, &station, [&station, &options] {
        StationSettings settings;
        const QString error =
            readStationSettings(options.settingsFile, options.overrides, &settings);
        std::optional<QString> password;
        if (!error.isEmpty()) {
            qWarning("The settings were not read again: %s; the station runs on as it was",
                     qUtf8Printable(error));
            return;
        }
        if (!stationPassword(options.passwordFile, &password))
            return;
        station.reload(settings, password);
    });
    QObject::connect(&station, &HeadlessStation::finished, &loop, [&station, &loop] {
        qInfo("The replay has been played to its end");
        // The loop is held until the callback of uploadRemaining quits it, with 30 s given as the
        // limit for the queued packets.
        station.uploadRemaining(finalUploadLimitMs, [&loop] { loop.quit(); });
    });
    QTimer timeUp;
    timeUp.setSingleShot(true);
    QObject::connect(&timeUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Without --seconds the timer is never started.
    if (options.seconds > 0)
        timeUp.start(static_cast<int>(std::lround(options.seconds * 1000)));
    station.start();
    loop.exec();
    // Shutdown runs after every way out of the loop: a signal, time up or a finished replay.
    station.shutdown();
    // Every way out of the loop counts as a clean stop.
    return 0;
}

} // namespace

const char *stationUsageText()
{
    return "  station [--settings FILE] [--source SOURCE] [--satellite tarn1|tarnp|hux1]\n"
           "        [--workdir DIR] [--password-file FILE] [--api URL] [--ca-cert FILE]\n"
           "        [--replay FILE [--speed N]] [--status-file FILE] [--seconds N]\n"
           "               run the whole station without a window, as the settings FILE (the\n"
           "               groups and keys the program saves; default the user's settings)\n"
           "               say: tracking, one receiver, the radio and rotator following the\n"
           "               satellite, recording, upload of every packet. SOURCE: sdr[:INDEX|\n"
           "               SERIAL], soundcard[:NAME], gnd[:HOST[:PORT]], tarnradio[:PORT] or\n"
           "               none (default: the setting Station/source, else sdr). The password\n"
           "               is the first line of --password-file, else TARNGND_PASSWORD; without\n"
           "               either the packets stay queued. --replay plays a recording (any\n"
           "               that demod reads) through the live path in place of the device, at\n"
           "               its real pace or N times faster, the tracking clock following the\n"
           "               recording's time; the station ends when it has been played.\n"
           "               Prints every packet row as one JSON line; --status-file is\n"
           "               rewritten every 10 s with the station's state as one JSON object.\n"
           "               SIGTERM or SIGINT stop it cleanly, SIGHUP reads the settings again,\n"
           "               --seconds stops it after N seconds. A device that fails or goes\n"
           "               away is tried again at growing intervals. A settings file that\n"
           "               cannot be used: a message and status 1.\n";
}

int runStationCommand(const QStringList &arguments)
{
    StationOptions options;
    const QString usageError = parseOptions(arguments, options);
    if (!usageError.isEmpty())
        return reportUsageError("station", usageError, stationUsageText());

    nameSettingsStore();
    HeadlessStationSetup setup;
    const QString settingsError =
        readStationSettings(options.settingsFile, options.overrides, &setup.settings);
    if (!settingsError.isEmpty()) {
        QTextStream(stderr) << "tarngnd-cli station: " << settingsError << '\n';
        // The settings error is printed here and gives the unreadable-input status, not a usage
        // error.
        return exitInputUnreadable;
    }
    if (!stationPassword(options.passwordFile, &setup.password))
        return exitInputUnreadable;
    if (!options.caCertificate.isEmpty()) {
        QString error;
        setup.uploadNetwork.extraCaCertificates =
            readCaCertificates({options.caCertificate}, &error);
        // An empty certificate list counts as unreadable, whatever error holds.
        if (setup.uploadNetwork.extraCaCertificates.isEmpty())
            return reportUnreadableInput("station", options.caCertificate, error);
    }
    setup.uploadApiBase = options.apiBase;
    setup.statusFile = options.statusFile;

    // recording outlives the runInWorkFolder call below. setup.replay points at it and the
    // backend's lambda keeps a raw pointer to its feed, so both depend on that lifetime.
    ReplayRecording recording;
    if (!options.replay.isEmpty()) {
        const QString error =
            openReplayRecording(options.replay, RecordingHints{}, QDateTime(), &recording);
        if (!error.isEmpty())
            return reportUnreadableInput("station", options.replay, error);
        describeReplayRecording(recording);
        setup.replay = &recording;
        setup.replayPath = options.replay;
        setup.speed = options.speed;
        // Only an I/Q recording gets an SDR replay backend here; a sound recording is passed on
        // through setup.replay alone.
        if (recording.iq()) {
            RecordingFeed *feed = recording.feed.get();
            setup.replayBackend = std::make_shared<SdrReplayBackend>(
                [feed](unsigned char *bytes, qint64 maxBytes) {
                    return feed->readDongleBytes(bytes, maxBytes);
                },
                QStringList{QFileInfo(options.replay).fileName()}, SdrReplayBackend::AtEnd::Finish,
                recording.start);
        }
    }

    // The settings file and the station's files are named relative to the folder the tool
    // was started in; the work folder relative to it too.
    int status = 0;
    const int folderStatus =
        runInWorkFolder("station", setup.settings.workDir, [&](const WorkFolders &folders) {
            // setup is moved in here and must not be used after this call.
            status = runStation(folders, options, std::move(setup));
        });
    // A work-folder failure takes precedence over the station's own status.
    return folderStatus != 0 ? folderStatus : status;
}
