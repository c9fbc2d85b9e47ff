/*
 * Starts the radio that the settings' model selects from the shared devices, and reports its
 * model, port and tracked frequency as status. The radio pointer is looked up once in the
 * constructor. startDevice compares it with the devices' TARNRADIO, Hamlib and TS-2000 instances
 * to pick how it is set up, inside the function it hands to startController.
 */
#include "stationradiocontrol.h"

#include "hamlibradio.h"
#include "stationdevices.h"
#include "tarnradio.h"
#include "ts2000radio.h"

#include <utility>

StationRadioControl::StationRadioControl(QString name, StationDevices &devices,
                                         const StationRadioSettings &settings, Waits waits,
                                         QObject *parent)
    : StationDeviceControl(std::move(name), devices.radio(settings.model), waits, parent),
      m_devices(devices), m_settings(settings), m_radio(devices.radio(settings.model))
{
}

void StationRadioControl::startDevice()
{
    // The TARNRADIO gets its 5 V output set first, then starts with its own fixed baud rate and
    // always switches around passes. Every other model starts with the settings' baud rate.
    startController([this] {
        if (m_radio == m_devices.tarnRadio()) {
            m_devices.tarnRadio()->set5VOut(m_settings.fiveVoltOut);
            m_radio->start(m_settings.port, TARNRadio::baudRate, m_settings.offsetHz, true);
            return;
        }
        if (m_radio == m_devices.hamlibRadio())
            m_devices.hamlibRadio()->setModel(m_settings.hamlibModel);
        // As in the window, the choice to switch around passes is the FT-817's and Hamlib's.
        const bool switchAroundPasses = m_radio == m_devices.ts2000() || m_settings.turnOnOff;
        m_radio->start(m_settings.port, m_settings.baudRate, m_settings.offsetHz,
                       switchAroundPasses);
    });
}

void StationRadioControl::describe(QJsonObject &status) const
{
    status.insert(QStringLiteral("model"), m_settings.model);
    status.insert(QStringLiteral("port"), m_settings.port);
    status.insert(QStringLiteral("frequency_hz"), m_radio->trackedFrequencyHz());
}
