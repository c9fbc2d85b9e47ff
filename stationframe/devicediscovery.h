#pragma once

#include <QObject>
#include <QStringList>
#include <QStringListModel>

#include <functional>

// The audio inputs and serial ports the settings page offers, as list models that QML binds to.
// A serial port is given by a listed name or by the path of its character device (a
// /dev/serial/by-id link, a pseudo-terminal), listed or not. Ports that the system does not
// enumerate can also be listed by path in the environment variable TARNGND_EXTRA_SERIAL_PORTS,
// separated by ':'; those that exist are listed after the system's ports.
class DeviceDiscovery : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringListModel *audioDevices READ audioDevices NOTIFY audioDevicesChanged)
    Q_PROPERTY(int audioDeviceCount READ audioDeviceCount NOTIFY audioDeviceCountChanged)
    Q_PROPERTY(QStringListModel *serialPorts READ serialPorts NOTIFY serialPortsChanged)
    Q_PROPERTY(int serialPortCount READ serialPortCount NOTIFY serialPortCountChanged)
public:
    // Where the device names come from; the defaults ask Qt Multimedia and Qt SerialPort.
    struct Sources
    {
        std::function<QStringList()> audioInputs;
        std::function<QStringList()> serialPorts;
    };
    static Sources systemSources();

    // When the audio inputs are first read. Reading them can take a good part of the program's
    // start-up (the sound system opens every device to describe it), so the window reads them
    // once it is shown.
    enum class AudioListing { AtConstruction, WhenAsked };

    explicit DeviceDiscovery(QObject *parent = nullptr);
    DeviceDiscovery(Sources sources, QObject *parent,
                    AudioListing audioListing = AudioListing::AtConstruction);

    QStringListModel *audioDevices() { return &m_audioDevices; }
    int audioDeviceCount() const { return m_audioDevices.rowCount(); }
    QStringListModel *serialPorts() { return &m_serialPorts; }
    int serialPortCount() const { return m_serialPorts.rowCount(); }

    // Whether path leads (through links) to a character device, as a serial port's path does.
    static bool isCharacterDevicePath(const QString &path);
    // Whether name can be opened as a serial port: a listed port or a character device's path.
    Q_INVOKABLE bool isUsablePort(const QString &name) const;

signals:
    void audioDevicesChanged();
    void audioDeviceCountChanged();
    void serialPortsChanged();
    void serialPortCountChanged();

public slots:
    void updateAudioDevices();
    void updateSerialPorts();

private:
    Sources m_sources;
    QStringListModel m_audioDevices;
    QStringListModel m_serialPorts;
};
