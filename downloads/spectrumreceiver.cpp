/*
 * Turns spectrum data from the decoder's slots into a CSV and a PNG per measurement. Live packets
 * go into a SpectrumAssembly whose write callback is save(), so complete and cut measurements
 * follow the same path as downloaded files. save() writes the CSV, then renderChart() draws the
 * chart in a window and saves it, and spectrumSaved reports both paths. Live charts reuse one
 * window created on first use; each downloaded chart gets a window that lasts only for the call.
 */
#include "spectrumreceiver.h"

#include "chartwindow.h"
#include "spectrumcsv.h"

#include "downlinkpackets.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>

#include <algorithm>

SpectrumReceiver::SpectrumReceiver(QString outputDirectory, QObject *parent)
    : QObject(parent), directory(std::move(outputDirectory)),
      m_assembly([this](const SpectrumMeasurement &measurement) {
          // m_assembly is the last member, so the fields save() uses are constructed before it and
          // destroyed after it.
          save(measurement, SpectrumOrigin::Live);
      })
{
}

SpectrumReceiver::~SpectrumReceiver()
{
    // Cutting in the destructor body writes an unfinished measurement while chartWindow and every
    // other member still exist.
    m_assembly.cut();
}

void SpectrumReceiver::ackForSpectrumAnalysisCommand(uint8_t packetID, uint16_t numOfPackets)
{
    qDebug() << "Spectrum analysis command" << unsigned{packetID} << "acknowledged," << numOfPackets
             << "packets to come";
}

void SpectrumReceiver::newSpectrumPacket(const t1obc::SpectrumPacket &spectrumPacket)
{
    const int dataLength = spectrumPacket.dataLength();
    // A packet claiming more than 224 bytes is cut to 224, so its points cannot take the numbers
    // of the next part; a shorter one is placed as it is.
    if (dataLength > spectrumPartPoints)
        qWarning() << "Spectrum packet data length" << dataLength << "is more than its"
                   << spectrumPartPoints << "data bytes, the rest is not used";
    // part points into this local QByteArray, which lives until add() has turned the bytes into
    // points.
    const QByteArray data = spectrumPacket.data();
    const SpectrumPart part{spectrumPacket.measurementId(),
                            spectrumPacket.timestamp(),
                            spectrumPacket.startFreq(),
                            spectrumPacket.stepSize(),
                            static_cast<uint8_t>(spectrumPacket.rbw()),
                            spectrumPacket.index(),
                            spectrumPacket.count(),
                            reinterpret_cast<const uint8_t *>(data.constData()),
                            static_cast<size_t>(std::min(dataLength, spectrumPartPoints))};
    switch (m_assembly.add(part)) {
    case SpectrumAssembly::Placement::Placed:
        break;
    case SpectrumAssembly::Placement::BelowPlaced:
        // Indices are logged counting from 1.
        qWarning() << "Spectrum part" << part.index + 1 << "of measurement" << part.measurementId
                   << "lies below the parts already placed, it is not used";
        break;
    case SpectrumAssembly::Placement::AlreadyWritten:
        qInfo() << "Spectrum part" << part.index + 1 << "of measurement" << part.measurementId
                << "belongs to the measurement already written, it is not used";
        break;
    }
}

void SpectrumReceiver::timeOut()
{
    m_assembly.cut();
}

void SpectrumReceiver::changePrefix(const QString &newPrefix)
{
    prefix = newPrefix;
}

void SpectrumReceiver::newSpectrumFile(const QByteArray &data, uint32_t timestamp, uint16_t id,
                                       uint32_t startFrequency, uint32_t stepSize, uint8_t rbw)
{
    // A downloaded file counts as complete, and its points are numbered from 0 at the header's
    // start frequency.
    SpectrumMeasurement measurement{id, timestamp, startFrequency, stepSize, rbw, {}, true};
    appendSpectrumPoints(measurement, 0, reinterpret_cast<const uint8_t *>(data.constData()),
                         static_cast<size_t>(data.size()));
    save(measurement, SpectrumOrigin::Download);
}

void SpectrumReceiver::changeSatelliteName(const QString &newSatelliteName)
{
    satelliteName = newSatelliteName;
}

void SpectrumReceiver::save(const SpectrumMeasurement &measurement, SpectrumOrigin origin)
{
    const QDateTime time = QDateTime::fromSecsSinceEpoch(measurement.timestamp, Qt::UTC);
    const QString name = directory + prefix + QStringLiteral("_spectrum_");
    // Names carry the timestamp to the second, so a second measurement with the same timestamp
    // replaces the first one's files.
    const QString csvPath =
        name + time.toLocalTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) + ".csv";
    // spectrumSaved is emitted even when the CSV could not be written; only this log line depends
    // on it.
    if (writeSpectrumCsv(csvPath, measurement))
        qInfo().noquote() << "SPECTRUMFILEWRITE: fromDownload:"
                          << (origin == SpectrumOrigin::Download ? "true" : "false")
                          << "series count:" << measurement.points.size() << "filename:" << csvPath;
    const QString pngPath = name + time.toString(QStringLiteral("yyyyMMdd_HHmmss")) + ".png";
    emit spectrumSaved(csvPath, renderChart(measurement, origin, pngPath) ? pngPath : QString());
}

bool SpectrumReceiver::renderChart(const SpectrumMeasurement &measurement, SpectrumOrigin origin,
                                   const QString &pngPath)
{
    // Charts need widgets, which a plain QCoreApplication lacks; in that case the PNG path is
    // reported empty.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning("The spectrum chart needs a widget application, it is not drawn");
        return false;
    }
    const auto draw = [&](ChartWindow &window) {
        window.setWindowTitle(satelliteName + QStringLiteral(": Spectrum analysis"));
        window.setChart(makeSpectrumChart(measurement, origin));
        return window.savePng(pngPath);
    };
    // A downloaded chart uses a window on the stack, destroyed on return, so it is never shown and
    // leaves the live window alone.
    if (origin == SpectrumOrigin::Download) {
        ChartWindow window;
        return draw(window);
    }
    if (!chartWindow)
        chartWindow = std::make_unique<ChartWindow>();
    const bool saved = draw(*chartWindow);
    // The chart is saved before the window is shown. A window the user closed comes back with the
    // next live measurement unless keepChartWindowHidden() was called.
    if (m_showsChartWindow && chartWindow->isHidden())
        chartWindow->show();
    return saved;
}
