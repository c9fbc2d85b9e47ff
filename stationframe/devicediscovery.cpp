/*
 * Fills the two list models that QML reads, using source functions that by default ask Qt for
 * audio inputs and serial ports and then add the existing paths from TARNGND_EXTRA_SERIAL_PORTS.
 * Each update replaces a whole list and emits its count signal. isUsablePort accepts a name found
 * exactly in the current serial list, or an absolute path that stat resolves to a character
 * device, so an unlisted device node can still be chosen.
 */
#include "devicediscovery.h"

#include <QAudioDeviceInfo>
#include <QFileInfo>
#include <QSerialPortInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

QStringList systemAudioInputs()
{
    QStringList names;
    for (const QAudioDeviceInfo &device : QAudioDeviceInfo::availableDevices(QAudio::AudioInput))
        names << device.deviceName();
    return names;
}

QStringList extraSerialPorts()
{
    QStringList existing;
    const QString paths = qEnvironmentVariable("TARNGND_EXTRA_SERIAL_PORTS");
    // Paths that do not exist when the list is read are left out, and an empty or unset variable
    // adds nothing.
    for (const QString &path : paths.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QFileInfo::exists(path))
            existing << path;
    }
    return existing;
}

QStringList systemSerialPorts()
{
    QStringList names;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        names << port.portName();
    return names + extraSerialPorts();
}

} // namespace

DeviceDiscovery::Sources DeviceDiscovery::systemSources()
{
    return {systemAudioInputs, systemSerialPorts};
}

bool DeviceDiscovery::isCharacterDevicePath(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status = {};
    // stat follows links, so a link counts when its target is a character device; relative paths
    // are refused. Outside Unix, only listed names are usable.
    return QFileInfo(path).isAbsolute() &&
           stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISCHR(status.st_mode);
#else
    Q_UNUSED(path)
    return false;
#endif
}

bool DeviceDiscovery::isUsablePort(const QString &name) const
{
    return !name.isEmpty() &&
           (m_serialPorts.stringList().contains(name) || isCharacterDevicePath(name));
}

DeviceDiscovery::DeviceDiscovery(QObject *parent) : DeviceDiscovery(systemSources(), parent) {}

DeviceDiscovery::DeviceDiscovery(Sources sources, QObject *parent, AudioListing audioListing)
    : QObject(parent), m_sources(std::move(sources))
{
    // With WhenAsked, the audio list stays empty until updateAudioDevices is called, while serial
    // ports are always read here.
    if (audioListing == AudioListing::AtConstruction)
        updateAudioDevices();
    updateSerialPorts();
}

void DeviceDiscovery::updateAudioDevices()
{
    qInfo("Updating audio devices");
    m_audioDevices.setStringList(m_sources.audioInputs());
    emit audioDeviceCountChanged();
}

void DeviceDiscovery::updateSerialPorts()
{
    qInfo("Updating serial ports");
    m_serialPorts.setStringList(m_sources.serialPorts());
    emit serialPortCountChanged();
}
