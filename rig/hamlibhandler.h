#pragma once

#include "devicehandler.h"
#include "hamlibdevice.h"

#include <QList>
#include <QThread>

class HamlibWorker;

// A device handler that has Hamlib drive the device: any radio or rotator model Hamlib knows,
// on a serial port or, with Hamlib's network models, a rigctld or rotctld at host:port. Hamlib's
// calls block until the device answers, so they run in a thread of the handler's own; commands
// (text in the words of rigctl and rotctl, see HamlibRigDevice and HamlibRotatorDevice) wait in
// the queue and go one at a time, each when the one before has been answered. A command the
// device refuses is logged and dropped; a failed link stops the controller (sendCommandError).
// Answers of queries come back as lines (dataRead).
class HamlibHandler : public DeviceHandler
{
    Q_OBJECT
public:
    explicit HamlibHandler(HamlibKind kind, QObject *parent = nullptr);
    ~HamlibHandler() override;

    // The Hamlib model number the next changePortSettings opens.
    void setModel(int model) { m_model = model; }
    int model() const { return m_model; }

public slots:
    // portName: a serial port (as listed, or its device path), or host:port.
    void changePortSettings(QString portName, SerialPortSettings settings) override;
    void newCommandSlot(QByteArray command) override;
    void clearCommandList() override;
    void closePort() override;

signals:
    void openInWorker(uint session, int model, QString path, int baudRate);
    void executeInWorker(uint session, QByteArray command);
    void closeInWorker();

private:
    void sendNext();
    void deviceOpened(uint session, int status);
    void commandExecuted(uint session, QByteArray command, int status, QString reply);

    QThread m_thread;
    HamlibWorker *m_worker;
    int m_model = 1;
    QList<QByteArray> m_commandQueue;
    uint m_session = 0;
    bool m_open = false;
    bool m_commandInFlight = false;
};
