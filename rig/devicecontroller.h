#pragma once

#include "serialportsettings.h"
#include "stationclock.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

class DeviceHandler;
class PredicterController;

// What every radio and rotator controller shares: its device handler, driven only through the
// signals below, the port it was started on, the close that follows a stop once the handler has
// had time to write what is queued, and the stop that follows a port error. Port errors and
// tracking data the controller cannot follow are reported once per start. Lives in the main
// thread.
class DeviceController : public QObject
{
    Q_OBJECT
public:
    // Lets the device finish (switched off, parked), then closes the port closeDelayMs later. A
    // stop while a close is waiting (the user's after a port error, or an error after the
    // user's) keeps the first one's timing and sends nothing more.
    Q_INVOKABLE void stop();
    Q_INVOKABLE void sendCustomCommand(QByteArray command);

    bool isRunning() const { return running; }
    // The last port error in words ("ResourceError on /dev/ttyUSB0"); empty before the first.
    QString lastError() const { return m_lastError; }

    // How long a stop leaves the handler to write what is queued before the port is closed.
    static constexpr int closeDelayMs = 1000;

public slots:
    void serialPortError(QSerialPort::SerialPortError error);

signals:
    void newCommand(QByteArray command);
    void changePortSettings(QString portName_prv, SerialPortSettings settings);
    void clearCommandList();
    void closePortSignal();
    void serialPortErrorSignal();
    // The port was closed after a stop (or a check).
    void portClosed();

protected:
    // deviceName names the device in the log ("radio"); deviceHandler is taken over.
    // predicterController may be null: the controller then runs on the wall clock.
    DeviceController(const char *deviceName, PredicterController *predicterController,
                     DeviceHandler *deviceHandler, QObject *parent);

    // A SerialPortHandler writing one command every intervalMs of predicterController's clock.
    static DeviceHandler *serialPortHandler(const PredicterController *predicterController,
                                            int intervalMs, bool readReplies);

    const StationClock &clock() const { return m_clock; }
    // The first steps of a start: a pending close is called off, the queue emptied and the port
    // remembered.
    void beginStart(QString port);
    // Has the handler (re)open the port with settings.
    void openPort() { emit changePortSettings(portName, settings); }
    // The commands a stop sends before the port closes, and what it resets at once.
    virtual void finishForStop() = 0;
    // Between a stop and the close of the port; running is cleared at the close.
    bool isClosing() const { return m_closeTimer.isActive(); }
    // For a check of the device outside tracking (a frequency, a position): false, with a
    // warning, while the controller follows the satellite; otherwise the start's first steps.
    bool beginCheck(QString port);
    // Closes the port closeDelayMs after the handler has written what the check queued.
    void closeWhenSent() { m_closeWhenSent = true; }
    // Logs what the controller cannot follow, the first time after a start.
    void ignoreTracking(const QString &values);

    DeviceHandler *handler;
    SerialPortSettings settings;
    QString portName;
    bool running = false;

private:
    void closeAfterStop();

    const char *m_deviceName;
    QTimer m_closeTimer;
    StationClock m_clock;
    bool m_failed = false;
    QString m_lastError;
    bool m_closeWhenSent = false;
    bool m_badTrackingReported = false;
};
