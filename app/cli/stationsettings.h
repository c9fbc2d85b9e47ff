#pragma once
// What `tarngnd-cli station` runs: the settings the window saves (the same groups and keys, so a
// station set up in the window runs unchanged), the station's own group "Station", and the few
// command-line options that override them.

#include "receiverkind.h"
#include "satellitechanger.h"
#include "serveraddress.h"

#include <QString>
#include <QUrl>

#include <optional>

// The receiver the station runs ("Station/source", --source).
struct StationSourceChoice
{
    enum class Kind { None, Sdr, SoundCard, GroundStation, TarnRadio };
    Kind kind = Kind::Sdr;
    // Sdr: the dongle's index or serial number, empty for the first; SoundCard: the input's
    // name, empty for the system's default input; TarnRadio: the serial port.
    QString device;
    ServerAddress server; // GroundStation

    // As written in the settings: "sdr", "sdr:1", "soundcard:NAME", "gnd:HOST:PORT",
    // "tarnradio:PORT", "none".
    QString text() const;
    bool operator==(const StationSourceChoice &other) const { return text() == other.text(); }
};

// Reads "none", "sdr[:INDEX|SERIAL]", "soundcard[:NAME]", "gnd[:HOST[:PORT]]" or
// "tarnradio[:PORT]" into *choice; an error text for anything else. Left out, the sound card's
// name, the server and the TARNRADIO port come from the settings given.
QString stationSourceFromText(const QString &text, StationSourceChoice *choice);

struct StationRadioSettings
{
    QString model; // "FT-817", "TS-2000", "TARN" or "Hamlib"
    QString port;
    int baudRate = 0;
    int offsetHz = 0;
    bool turnOnOff = false;
    bool fiveVoltOut = false;
    int hamlibModel = 0;

    bool operator==(const StationRadioSettings &other) const;
};

struct StationRotatorSettings
{
    QString model; // "G5500" or "Hamlib"
    QString port;
    int baudRate = 0;
    int parkingAzimuth = 0;
    int parkingElevation = 0;
    int azimuthStop = 0;
    bool elevationTo180 = false;
    bool parkBetweenPasses = false;
    int hamlibModel = 0;
    QString lineEnding;

    bool operator==(const StationRotatorSettings &other) const;
};

struct StationTrackingSettings
{
    qlonglong satelliteId = 0;
    double latitude = 0;      // degrees North
    double longitudeWest = 0; // degrees West-positive
    int altitude = 0;         // metres
    int minimumElevation = 0; // of a listed pass, degrees
    QUrl catalogueUrl;

    bool operator==(const StationTrackingSettings &other) const;
};

struct StationSdrSettings
{
    int ppm = 0;
    int offsetHz = 0;
    int dopplerHz = 0; // the fixed correction, while automaticDoppler is off
    bool automaticDoppler = false;
    bool record = false;

    bool operator==(const StationSdrSettings &other) const;
};

struct StationSettings
{
    QString file; // empty: the user's store
    SatelliteChanger::Satellites satellite = SatelliteChanger::Satellites::UNSET;
    StationSourceChoice source;
    QString workDir;
    StationSdrSettings sdr;
    bool recordSoundCard = false;
    ReceiverKind receiver = ReceiverKind::Standard; // of the dongle and the sound card
    StationTrackingSettings tracking;
    std::optional<StationRadioSettings> radio;     // when "Station/controlRadio" is on
    std::optional<StationRotatorSettings> rotator; // when "Station/controlRotator" is on
    QString uploadUser;
    int automaticUploadPackets = 0;
};

// What the command line sets in place of the settings file; empty: the file's.
struct StationOverrides
{
    QString source;
    QString satellite; // tarn1, tarnp or hux1
    QString workDir;
};

// Reads the settings file (empty: the user's store, which may not exist yet) and checks every
// value the station uses. An error text naming the file and the key when the file cannot be
// read or a value is unusable; the station then does not start (or, on SIGHUP, keeps what runs).
QString readStationSettings(const QString &file, const StationOverrides &overrides,
                            StationSettings *settings);
