/*
 * Runs an RTL-SDR dongle through the program's SDR receiver thread as one station part. The
 * constructor turns the receiver's three failure signals into failed with a readable reason.
 * startDevice picks the dongle's index from a freshly refreshed list and starts reading with the
 * settings, and stopDevice stops reading. startSdrReceiver is shared with the replay source, which
 * starts the same receiver at index 0.
 */
#include "stationsdrsource.h"

#include "sdrthread.h"

#include <QStringListModel>

StationSdrSource::StationSdrSource(SDRThread *receiver, QString device,
                                   const StationSdrSettings &settings, Waits waits, QObject *parent)
    : StationPart(QStringLiteral("RTL-SDR receiver"), waits, parent), m_receiver(receiver),
      m_device(std::move(device)), m_settings(settings)
{
    connect(receiver, &SDRThread::cannotConnectToSDRSignal, this, [this] {
        failed(QStringLiteral("the dongle could not be opened (in use, or no access to it)"));
    });
    connect(receiver, &SDRThread::sdrDisconnected, this,
            [this] { failed(QStringLiteral("the dongle stopped delivering samples")); });
    connect(receiver, &SDRThread::invalidSdrDeviceIndex, this,
            [this] { failed(QStringLiteral("the dongle is no longer attached")); });
}

void StationSdrSource::startDevice()
{
    QString error;
    const int index = deviceIndex(&error);
    if (index < 0)
        return failed(error);
    startSdrReceiver(m_receiver, index, m_settings);
}

void StationSdrSource::stopDevice()
{
    m_receiver->stopReading();
}

int StationSdrSource::deviceIndex(QString *error) const
{
    // The list is refreshed first, so that the serials and the count match the dongles attached
    // now.
    m_receiver->refreshSdrDevices();
    const int count = m_receiver->devices()->rowCount();
    if (count == 0) {
        *error = QStringLiteral("no RTL-SDR dongle is attached");
        return -1;
    }
    if (m_device.isEmpty())
        return 0;
    // A serial match wins over an index. With device "1" and a dongle at place 0 whose serial is
    // "1", 0 is returned; otherwise "1" with two dongles attached gives 1.
    for (int i = 0; i < count; i++) {
        if (m_receiver->deviceSerial(i) == m_device)
            return i;
    }
    bool isNumber = false;
    const int index = m_device.toInt(&isNumber);
    if (isNumber && index >= 0 && index < count)
        return index;
    *error = QStringLiteral("no attached dongle has the serial number or index %1 (%2 attached)")
                 .arg(m_device)
                 .arg(count);
    return -1;
}

void startSdrReceiver(SDRThread *receiver, int index, const StationSdrSettings &settings)
{
    receiver->setRecord(settings.record);
    receiver->startReading(index, settings.ppm, settings.offsetHz,
                           static_cast<float>(settings.dopplerHz), settings.automaticDoppler);
}
