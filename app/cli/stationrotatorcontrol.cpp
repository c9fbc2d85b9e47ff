/*
 * Starts the rotator that the settings' model selects from the shared devices, and reports its
 * settings, pass state and pointed azimuth and elevation as status. Starting runs in the function
 * handed to startController. A Hamlib rotator gets its model number first; any other model gets
 * the G5500 line ending. Then it starts with the port, baud rate, parking position and flip
 * choices.
 */
#include "stationrotatorcontrol.h"

#include "g5500rotator.h"
#include "hamlibrotator.h"
#include "stationdevices.h"

StationRotatorControl::StationRotatorControl(StationDevices &devices,
                                             const StationRotatorSettings &settings, Waits waits,
                                             QObject *parent)
    : StationDeviceControl(QStringLiteral("rotator"), devices.rotator(settings.model), waits,
                           parent),
      m_devices(devices), m_settings(settings), m_rotator(devices.rotator(settings.model))
{
}

void StationRotatorControl::startDevice()
{
    startController([this] {
        if (m_rotator == m_devices.hamlibRotator())
            m_devices.hamlibRotator()->setModel(m_settings.hamlibModel);
        else
            m_devices.g5500()->setLineEnding(m_settings.lineEnding);
        // readStationSettings checks the parking angles to 0–360 and 0–90, so the casts to uint
        // keep their values.
        m_rotator->start(m_settings.port, m_settings.baudRate,
                         static_cast<uint>(m_settings.parkingAzimuth),
                         static_cast<uint>(m_settings.parkingElevation), m_settings.azimuthStop,
                         m_settings.elevationTo180, m_settings.parkBetweenPasses);
    });
}

void StationRotatorControl::describe(QJsonObject &status) const
{
    status.insert(QStringLiteral("model"), m_settings.model);
    status.insert(QStringLiteral("port"), m_settings.port);
    status.insert(QStringLiteral("pass_active"), m_rotator->isPassActive());
    status.insert(QStringLiteral("azimuth"), m_rotator->pointedAzimuth());
    status.insert(QStringLiteral("elevation"), m_rotator->pointedElevation());
}
