#pragma once

#include "devicecontroller.h"

#include <QList>
#include <QString>
#include <QTimer>

class PredicterController;

// The common part of the rotator controllers: points the antenna at the satellite during a pass
// and parks it between passes. Before each pass it asks the tracking controller for the pass's
// azimuth track and decides whether the pass is followed with the elevation axis past the zenith
// (when the azimuth would cross the rotator's mechanical stop); it starts following at the next
// AOS, or at once when that is less than three minutes away, waiting at the horizon until the
// satellite rises. A followed pass ends when the satellite, having been above the horizon, sinks
// to passEndDeg. Lives in the main thread; tracking data and next-pass
// answers arrive queued from the tracking thread.
class Rotator : public DeviceController
{
    Q_OBJECT
public:
    // Makes a SerialPortHandler writing one command every intervalMs (of the tracking clock),
    // reading nothing. predicterController may be null: the rotator then gets no tracking data.
    Rotator(PredicterController *predicterController, int intervalMs, QObject *parent = nullptr);

    Q_INVOKABLE void start(QString port, int baudRate, uint parkingAzimuth, uint parkingElevation,
                           int stoppingPosAz, bool elevationTo180, bool parkBetweenPasses);
    // Whether the antenna is parked after each pass and at stop; takes effect at once, also
    // while the rotator runs.
    Q_INVOKABLE void setParkBetweenPasses(bool parkBetweenPasses);
    bool parksBetweenPasses() const { return shouldPark; }
    // Checks of the rotator and its cable before a pass, while it does not follow the
    // satellite: turns the antenna to az and el, or parks it at the parking position given, then
    // closes the port.
    Q_INVOKABLE void pointOnce(QString port, int baudRate, int az, int el);
    Q_INVOKABLE void parkOnce(QString port, int baudRate, uint parkingAzimuth,
                              uint parkingElevation);

    bool isPassActive() const { return passActive; }
    // The position last commanded while following the satellite, degrees; -1 before the first.
    int pointedAzimuth() const { return m_pointedAzimuth; }
    int pointedElevation() const { return m_pointedElevation; }
    bool isFlipPass() const { return flipPass; }

    // A pass whose AOS is at most this far away is followed at once, seconds.
    static constexpr int followEarlySeconds = 179;
    // A followed pass ends when the elevation comes down to this, degrees.
    static constexpr int passEndDeg = -3;

public slots:
    virtual void setPosition(int az, int el) = 0;
    virtual void configurePort(int baudRate) = 0;
    virtual void initialSetup() = 0;
    virtual void park() = 0;

    void trackingDataSlot(double azimuth, double elevation, double downlink_freq,
                          double uplink_freq, double doppler100, QString nextAOSQS,
                          QString nextLOSQS);
    void nextPassDataSlot(QList<uint> nextPassAzimuths, long nextPassTimestamp);

signals:
    void nextPassDataRequestSignal();

protected:
    void finishForStop() override;
    // For controllers whose handler is not a serial port: deviceHandler is taken over.
    Rotator(PredicterController *predicterController, DeviceHandler *deviceHandler,
            QObject *parent = nullptr);

    QTimer aosTimer;
    uint parkingAz = 0;
    uint parkingEl = 0;
    int stopAz = -1;
    bool shouldPark = false;
    bool canElev180 = false;
    bool flipPass = false;
    bool passActive = false;
    int lastElevation = -181;

private:
    static bool trackCrosses(const QList<uint> &azimuths, int azimuth);
    void setParking(uint azimuth, uint elevation);
    void beginPass();
    void endPass(int elevation);

    bool m_risen = false; // the followed pass's satellite has been above the horizon
    int m_pointedAzimuth = -1;
    int m_pointedElevation = -1;
};
