#pragma once
// OrbitPredictor: everything the tracking loop needs once a second for one satellite and one
// station: look angles, Doppler-corrected frequencies, the AOS and LOS countdowns and the
// azimuth track of the next pass. The Qt face of PassPredictor; "now" comes from a clock, so
// that a time other than the wall clock's can be looked at. Not thread-safe: one thread uses it.

#include "passpredictor.h"

#include <QList>
#include <QString>

#include <functional>

// One tick's record.
struct TrackingData
{
    double azimuth = 0;    // degrees, 0-360 clockwise from North
    double elevation = 0;  // degrees
    double uplinkHz = 0;   // base - Doppler(base)
    double downlinkHz = 0; // base + Doppler(base)
    double doppler100 = 0; // Doppler shift a 100 MHz carrier would see, Hz
    QString nextAos;
    QString nextLos;
};

class OrbitPredictor
{
public:
    // Milliseconds since 1970-01-01 00:00 UTC.
    using Clock = std::function<qint64()>;

    explicit OrbitPredictor(Clock clock = defaultClock());

    static constexpr double msPerDay = 86400000.0;

    static Clock defaultClock();
    // The day number of a Unix time in milliseconds.
    static double dayNumberOfMs(qint64 msSinceEpoch);
    // Unix seconds of a day number, rounded down.
    static qint64 unixSecondsOfDay(double dayNumber);
    // A day number as an ISO 8601 UTC text with milliseconds: "2006-06-26T18:52:03.123Z".
    static QString isoTime(double dayNumber);

    void setClock(Clock clock) { m_clock = std::move(clock); }
    double now() const;

    void setObserver(double latDeg, double lonWestDeg, int altMetres);
    static bool checkElementLines(const QString &firstLine, const QString &secondLine);
    void loadElements(const QString &firstLine, const QString &secondLine);
    long catalogueNumber() const { return m_core.elements().catalogueNumber; }
    // The element set's epoch, Unix milliseconds.
    qint64 epochMs() const;

    // satelliteDecayed, satelliteNeverVisible or satelliteMayRise (passpredictor.h), at now.
    int satelliteStatus();
    void computeAt(double dayNumber);
    const Observation &lastLook() const { return m_core.lastLook(); }
    double findAos(double from);
    double findLos(double from);

    qint64 nextAosUnixTime();
    qint64 nextLosUnixTime();
    QString aosText();
    QString losText();

    TrackingData trackingData(uint baseFrequencyHz);
    // Whole-degree azimuths (0-360) of the next pass, or of the one in progress, from its AOS.
    QList<uint> passAzimuths();
    std::vector<Pass> passes(double from, int count, double days);
    std::vector<SkyPoint> track(const Pass &pass, int points);
    // A search since the last element set stopped without an answer.
    bool searchFailed() const { return m_core.searchFailed(); }

    // "hh:mm:ss" for the seconds left (hours may have more digits), pastText below zero.
    static QString countdownText(qint64 secondsLeft, const char *pastText);

private:
    // One warning per element set when a search stopped without an answer.
    void reportFailedSearch();

    PassPredictor m_core;
    Clock m_clock;
    bool m_failureReported = false;
};
