/*
 * Turns the window's saved settings plus the command-line overrides into a checked
 * StationSettings. readStationSettings opens the store and loads it through SettingsHolder and
 * SettingsProxy. It builds each group with a helper that both copies values and hands them to a
 * Checker. The Checker records only the first problem, so reading goes on past errors and the
 * caller gets one message naming the file and key. Source choices go to and from text of the form
 * "kind[:value]".
 */
#include "stationsettings.h"

#include "buildsettings.h"
#include "cataloguedownload.h"
#include "satellitetable.h"
#include "settingsholder.h"
#include "settingsproxy.h"
#include "settingsstore.h"
#include "stationdevices.h"

#include <QFileInfo>
#include <QSettings>

#include <cmath>
#include <tuple>

namespace {

// The kind words of a source's text, shared by text() and stationSourceFromText so the two read
// each other's output.
const QString sdrSource = QStringLiteral("sdr");
const QString soundCardSource = QStringLiteral("soundcard");
const QString gndSource = QStringLiteral("gnd");
const QString tarnRadioSource = QStringLiteral("tarnradio");
const QString noSource = QStringLiteral("none");

// The window's ranges for the values it offers in spin boxes.
constexpr int offsetLimitHz = 25000;
constexpr int ppmLimit = 225;
constexpr int dopplerLimitHz = 125000;
constexpr int altitudeLimitM = 10000;

// Checks values one after the other; the first problem is kept.
class Checker
{
public:
    explicit Checker(QString file) : m_file(std::move(file)) {}

    void fail(const QString &key, const QString &problem)
    {
        // Messages read "file: key problem", e.g. "station.ini: SDR/PPM is 300, not within -225 to
        // 225".
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1: %2 %3").arg(m_file, key, problem);
    }
    void within(const QString &key, qlonglong value, qlonglong low, qlonglong high)
    {
        if (value < low || value > high)
            fail(key, QStringLiteral("is %1, not within %2 to %3").arg(value).arg(low).arg(high));
    }
    void oneOf(const QString &key, const QString &value, const QStringList &allowed)
    {
        if (!allowed.contains(value))
            fail(key, QStringLiteral("is \"%1\", not one of %2")
                          .arg(value, allowed.join(QStringLiteral(", "))));
    }
    void port(const QString &key, const QString &value)
    {
        // Blank text, whitespace only, or the literal "unspecified" all count as naming no port.
        if (value.trimmed().isEmpty() || value == QLatin1String("unspecified"))
            fail(key, QStringLiteral("names no port"));
    }
    void positive(const QString &key, int value)
    {
        if (value <= 0)
            fail(key, QStringLiteral("is %1, not a positive number").arg(value));
    }
    // A coordinate as the window saves it: a decimal comma or point, "-" for South or East.
    double coordinate(const QString &key, const QString &text, double limit)
    {
        bool ok = false;
        // Works on a copy so the message shows the saved text; "-33,9" reads as -33.9, and with a
        // limit of 90 both 90.5 and -90.5 fail.
        const double value =
            QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || !std::isfinite(value) || std::abs(value) > limit)
            fail(key,
                 QStringLiteral("is \"%1\", not a number within -%2 to %2").arg(text).arg(limit));
        return value;
    }
    // A switch of the station's own group: true or false.
    bool flag(const QSettings &store, const QString &key)
    {
        // A missing key reads as false. Only true/1 and false/0 are accepted, so "yes" fails and
        // returns false.
        const QString text = store.value(key, false).toString();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text != QLatin1String("false") && text != QLatin1String("0"))
            fail(key, QStringLiteral("is \"%1\", not true or false").arg(text));
        return false;
    }

    QString error() const { return m_error; }

private:
    QString m_file;
    QString m_error;
};

// Fills the parts of a source the text left out from the window's settings.
void completeSource(StationSourceChoice *source, const SettingsHolder &holder)
{
    // A sound card source with no name takes the holder's wdn, unless that reads "unspecified",
    // and then stays empty. A TARNRADIO source with no port takes racp.
    if (source->kind == StationSourceChoice::Kind::SoundCard && source->device.isEmpty() &&
        holder.wdn != QLatin1String("unspecified"))
        source->device = holder.wdn;
    if (source->kind == StationSourceChoice::Kind::TarnRadio && source->device.isEmpty())
        source->device = holder.racp;
}

StationRadioSettings radioSettings(const SettingsHolder &holder, Checker &check)
{
    // The braced values must follow the struct's field order: model, port, baud rate, offset,
    // turnOnOff, fiveVoltOut, hamlibModel.
    StationRadioSettings radio{holder.ram,    holder.racp,      holder.rabr, holder.raoffs,
                               holder.rasrto, holder.rasr5voso, holder.rahm};
    check.oneOf(QStringLiteral("Radio/model"), radio.model, StationDevices::radioModels());
    check.port(QStringLiteral("Radio/COMPort"), radio.port);
    check.positive(QStringLiteral("Radio/baudRate"), radio.baudRate);
    check.within(QStringLiteral("Radio/offset"), radio.offsetHz, -offsetLimitHz, offsetLimitHz);
    // The Hamlib model number is checked only for the Hamlib model, the only one that uses it when
    // started.
    if (radio.model == QLatin1String("Hamlib"))
        check.positive(QStringLiteral("Radio/hamlibModel"), radio.hamlibModel);
    return radio;
}

StationRotatorSettings rotatorSettings(const SettingsHolder &holder, Checker &check)
{
    StationRotatorSettings rotator{holder.rom,     holder.rocp,   holder.robr,  holder.ropaz,
                                   holder.ropelev, holder.roazsp, holder.rocde, holder.rosp,
                                   holder.rohm,    holder.role};
    check.oneOf(QStringLiteral("Rotator/model"), rotator.model, StationDevices::rotatorModels());
    check.port(QStringLiteral("Rotator/COMPort"), rotator.port);
    check.positive(QStringLiteral("Rotator/baudRate"), rotator.baudRate);
    check.within(QStringLiteral("Rotator/parkingAz"), rotator.parkingAzimuth, 0, 360);
    check.within(QStringLiteral("Rotator/parkingElev"), rotator.parkingElevation, 0, 90);
    check.within(QStringLiteral("Rotator/azStopPoint"), rotator.azimuthStop, -1, 359);
    // Hamlib rotators are checked for a model number and every other model for an LF or CR line
    // ending, the same split StationRotatorControl::startDevice makes.
    if (rotator.model == QLatin1String("Hamlib"))
        check.positive(QStringLiteral("Rotator/hamlibModel"), rotator.hamlibModel);
    else
        check.oneOf(QStringLiteral("Rotator/lineEnding"), rotator.lineEnding,
                    {QStringLiteral("LF"), QStringLiteral("CR")});
    return rotator;
}

StationTrackingSettings trackingSettings(const SettingsHolder &holder, const QSettings &store,
                                         Checker &check)
{
    StationTrackingSettings tracking;
    tracking.satelliteId = holder.tsi;
    // An id outside 1 to 999999 fails but is still copied; the recorded error keeps the result
    // from being returned.
    check.within(QStringLiteral("Tracking/satelliteId"), holder.tsi, 1, 999999);
    tracking.latitude = check.coordinate(QStringLiteral("Tracking/stationLat"), holder.tsla, 90);
    tracking.longitudeWest =
        check.coordinate(QStringLiteral("Tracking/stationLon"), holder.tslo, 180);
    tracking.altitude = holder.tse;
    check.within(QStringLiteral("Tracking/stationElev"), holder.tse, -altitudeLimitM,
                 altitudeLimitM);
    tracking.minimumElevation = holder.tsme;
    check.within(QStringLiteral("Tracking/minimumElevation"), holder.tsme, 0, 90);
    tracking.catalogueUrl = catalogueUrlSetting(store);
    if (!tracking.catalogueUrl.isValid() ||
        tracking.catalogueUrl.scheme() != QLatin1String("https"))
        check.fail(QStringLiteral("Tracking/catalogueUrl"),
                   QStringLiteral("is \"%1\", not an https:// address")
                       .arg(tracking.catalogueUrl.toString()));
    return tracking;
}

StationSdrSettings sdrSettings(const SettingsHolder &holder, Checker &check)
{
    check.within(QStringLiteral("SDR/PPM"), holder.sdrppm, -ppmLimit, ppmLimit);
    check.within(QStringLiteral("SDR/offset"), holder.sdroffs, -offsetLimitHz, offsetLimitHz);
    check.within(QStringLiteral("SDR/DF"), holder.sdrdf, -dopplerLimitHz, dopplerLimitHz);
    // The returned struct is built straight from the holder in the order ppm, offset, Doppler,
    // automatic Doppler, record.
    return {holder.sdrppm, holder.sdroffs, holder.sdrdf, holder.sdradft, holder.sdrrec};
}

SatelliteChanger::Satellites satelliteSetting(const SettingsHolder &holder, const QString &name,
                                              Checker &check)
{
    // A --satellite name wins over the saved index and is matched by prefix against the satellite
    // table.
    if (!name.isEmpty()) {
        const SatelliteDescription *description = findSatelliteByPrefix(name);
        if (description)
            return description->satellite;
        check.fail(QStringLiteral("--satellite"),
                   QStringLiteral("is \"%1\", not tarn1, tarnp or hux1").arg(name));
        return SatelliteChanger::Satellites::UNSET;
    }
    check.within(QStringLiteral("Misc/satelliteIndex"), holder.msatidx, 0,
                 int(satelliteTable().size()) - 1);
    // The bounds test is repeated so an out-of-range index gives UNSET instead of reading past the
    // table. Index 3 in a three-row table fails the check and gives UNSET; a negative index
    // becomes huge when cast and gives UNSET too.
    const auto index = static_cast<size_t>(holder.msatidx);
    return index < satelliteTable().size() ? satelliteTable()[index].satellite
                                           : SatelliteChanger::Satellites::UNSET;
}

} // namespace

QString StationSourceChoice::text() const
{
    switch (kind) {
    case Kind::None:
        return noSource;
    case Kind::Sdr:
        // An empty device gives the bare kind, e.g. "sdr", else "sdr:1". GroundStation always
        // carries the server's text, and TarnRadio its port even when empty, giving "tarnradio:".
        return device.isEmpty() ? sdrSource : sdrSource + QLatin1Char(':') + device;
    case Kind::SoundCard:
        return device.isEmpty() ? soundCardSource : soundCardSource + QLatin1Char(':') + device;
    case Kind::GroundStation:
        return gndSource + QLatin1Char(':') + server.text();
    case Kind::TarnRadio:
        return tarnRadioSource + QLatin1Char(':') + device;
    }
    // Reached only for a Kind value outside the enum.
    return {};
}

QString stationSourceFromText(const QString &text, StationSourceChoice *choice)
{
    // Only the first colon splits, so "gnd:host:4000" gives kind "gnd" and value "host:4000".
    const int colon = text.indexOf(QLatin1Char(':'));
    const QString kind = colon < 0 ? text : text.left(colon);
    const QString value = colon < 0 ? QString() : text.mid(colon + 1);
    StationSourceChoice result;
    result.device = value;
    // "none" takes no value: "none:x" matches no branch and falls to the error.
    if (kind == noSource && colon < 0) {
        result.kind = StationSourceChoice::Kind::None;
    } else if (kind == sdrSource) {
        result.kind = StationSourceChoice::Kind::Sdr;
    } else if (kind == soundCardSource) {
        result.kind = StationSourceChoice::Kind::SoundCard;
    } else if (kind == tarnRadioSource) {
        result.kind = StationSourceChoice::Kind::TarnRadio;
    } else if (kind == gndSource) {
        result.kind = StationSourceChoice::Kind::GroundStation;
        // The ground station's value is an address, not a device, so device is cleared and an
        // empty value falls back to the built-in address and port.
        result.device.clear();
        const QString address = value.isEmpty()
                                    ? QString::fromLatin1(BuildSettings::groundStationAddress) +
                                          ':' + QString::number(BuildSettings::groundStationPort)
                                    : value;
        const QString error =
            serverAddressFromText(address, QStringLiteral("the source gnd"), &result.server);
        if (!error.isEmpty())
            return error;
    } else {
        return QStringLiteral("the source is \"%1\", not none, sdr[:INDEX|SERIAL], "
                              "soundcard[:NAME], gnd[:HOST[:PORT]] or tarnradio[:PORT]")
            .arg(text);
    }
    *choice = result;
    return {};
}

bool StationRadioSettings::operator==(const StationRadioSettings &o) const
{
    // All seven fields take part, so any change, even to the Hamlib model of another make, makes
    // two settings differ.
    return std::tie(model, port, baudRate, offsetHz, turnOnOff, fiveVoltOut, hamlibModel) ==
           std::tie(o.model, o.port, o.baudRate, o.offsetHz, o.turnOnOff, o.fiveVoltOut,
                    o.hamlibModel);
}

bool StationRotatorSettings::operator==(const StationRotatorSettings &o) const
{
    return std::tie(model, port, baudRate, parkingAzimuth, parkingElevation, azimuthStop,
                    elevationTo180, parkBetweenPasses, hamlibModel,
                    lineEnding) == std::tie(o.model, o.port, o.baudRate, o.parkingAzimuth,
                                            o.parkingElevation, o.azimuthStop, o.elevationTo180,
                                            o.parkBetweenPasses, o.hamlibModel, o.lineEnding);
}

bool StationTrackingSettings::operator==(const StationTrackingSettings &o) const
{
    return std::tie(satelliteId, latitude, longitudeWest, altitude, minimumElevation,
                    catalogueUrl) == std::tie(o.satelliteId, o.latitude, o.longitudeWest,
                                              o.altitude, o.minimumElevation, o.catalogueUrl);
}

bool StationSdrSettings::operator==(const StationSdrSettings &o) const
{
    return std::tie(ppm, offsetHz, dopplerHz, automaticDoppler, record) ==
           std::tie(o.ppm, o.offsetHz, o.dopplerHz, o.automaticDoppler, o.record);
}

QString readStationSettings(const QString &file, const StationOverrides &overrides,
                            StationSettings *settings)
{
    // The name used in messages: the file path, or a generic label when the user's store is read.
    const QString name = file.isEmpty() ? QStringLiteral("the settings store") : file;
    // Only an explicitly given file must exist and be a readable regular file; the user's store is
    // opened without these checks.
    if (!file.isEmpty()) {
        const QFileInfo info(file);
        if (!info.exists())
            return QStringLiteral("%1: no such settings file").arg(file);
        if (!info.isFile() || !info.isReadable())
            return QStringLiteral("%1: not a readable file").arg(file);
    }
    const std::unique_ptr<QSettings> store = openSettingsStore(file);
    if (store->status() != QSettings::NoError)
        return QStringLiteral("%1: not a settings file (lines of [Group] and key=value)").arg(name);

    SettingsHolder holder;
    const SettingsProxy proxy(&holder, nullptr, file);
    Checker check(name);
    // Values the proxy could not convert are reported with their raw text from the store.
    for (const QString &key : proxy.unreadableKeys())
        check.fail(key, QStringLiteral("is \"%1\", which cannot be read as its kind of value")
                            .arg(store->value(key).toString()));

    StationSettings result;
    result.file = file;
    result.satellite = satelliteSetting(holder, overrides.satellite, check);
    // A --source override replaces the saved Station/source. With neither, the source is "sdr",
    // the first dongle.
    const QString sourceText =
        overrides.source.isEmpty()
            ? store->value(QStringLiteral("Station/source"), sdrSource).toString()
            : overrides.source;
    const QString sourceError = stationSourceFromText(sourceText, &result.source);
    if (!sourceError.isEmpty())
        check.fail(overrides.source.isEmpty() ? QStringLiteral("Station/source")
                                              : QStringLiteral("--source"),
                   QStringLiteral("is not usable: ") + sourceError);
    // Filled after parsing, so a source given on the command line also takes the window's sound
    // card name or radio port.
    completeSource(&result.source, holder);
    // Checked after filling, so only an empty port on both the source and Radio/COMPort fails.
    if (result.source.kind == StationSourceChoice::Kind::TarnRadio)
        check.port(QStringLiteral("the TARNRADIO port (Radio/COMPort)"), result.source.device);
    result.workDir = overrides.workDir.isEmpty()
                         ? store->value(QStringLiteral("Station/workdir")).toString()
                         : overrides.workDir;
    // With no override and no saved work directory, the current directory is used.
    if (result.workDir.isEmpty())
        result.workDir = QStringLiteral(".");
    result.sdr = sdrSettings(holder, check);
    result.recordSoundCard = holder.ssrec;
    // An unknown receiver decision fails and leaves the default Standard in place.
    if (const std::optional<ReceiverKind> receiver = receiverKindFromText(holder.rcvd))
        result.receiver = *receiver;
    else
        check.fail(QStringLiteral("Receiver/decision"),
                   QStringLiteral("is \"%1\", not standard or soft").arg(holder.rcvd));
    result.tracking = trackingSettings(holder, *store, check);
    // Radio and rotator settings are read and checked only when their switch is on. Otherwise they
    // stay empty, and bad values in their groups are ignored.
    if (check.flag(*store, QStringLiteral("Station/controlRadio")))
        result.radio = radioSettings(holder, check);
    if (check.flag(*store, QStringLiteral("Station/controlRotator")))
        result.rotator = rotatorSettings(holder, check);
    result.uploadUser = holder.uu.trimmed();
    result.automaticUploadPackets = holder.uauf;
    // The packet count is copied before the check, as with the other values.
    check.within(QStringLiteral("Upload/automaticUploadFrequency"), holder.uauf, 1, 1000000);

    // settings is written only when no check failed, so after an error the caller's values stay as
    // they were.
    if (!check.error().isEmpty())
        return check.error();
    *settings = result;
    return {};
}
