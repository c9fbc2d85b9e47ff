#pragma once

#include "spectrumassembly.h"
#include "spectrumchart.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class ChartWindow;

namespace t1obc {
class SpectrumPacket;
}

// Turns the satellites' spectrum measurements into files: a live measurement from its spectrum
// packets, and a downloaded spectrum file. Each is written as a CSV (directory + prefix +
// "_spectrum_" + local time + ".csv") and a PNG chart (the same name in UTC + ".png"); a live
// measurement is also shown in a window of its own. Lives in the main thread, where the window
// must live; the decoder drives it through queued signals.
class SpectrumReceiver : public QObject
{
    Q_OBJECT
public:
    // outputDirectory ends in "/" or is empty (the current folder).
    explicit SpectrumReceiver(QString outputDirectory, QObject *parent = nullptr);
    // A live measurement in progress is written as it is.
    ~SpectrumReceiver() override;

    // The window of the live measurements; null before the first is written.
    ChartWindow *liveChartWindow() const { return chartWindow.get(); }
    // Headless: the live charts are drawn and saved, the window is never shown.
    void keepChartWindowHidden() { m_showsChartWindow = false; }

public slots:
    // Acknowledgements of a spectrum analysis command are only logged.
    void ackForSpectrumAnalysisCommand(uint8_t packetID, uint16_t numOfPackets);
    void newSpectrumPacket(const t1obc::SpectrumPacket &spectrumPacket);
    // The expected next packet did not come: the live measurement is written as it is.
    void timeOut();
    void changePrefix(const QString &prefix);
    // A downloaded spectrum file: its measurement bytes and its header's values.
    void newSpectrumFile(const QByteArray &data, uint32_t timestamp, uint16_t id,
                         uint32_t startFrequency, uint32_t stepSize, uint8_t rbw);
    void changeSatelliteName(const QString &satelliteName);

signals:
    // A measurement was written (the PNG path is empty when no chart could be rendered).
    void spectrumSaved(const QString &csvPath, const QString &pngPath);

private:
    void save(const SpectrumMeasurement &measurement, SpectrumOrigin origin);
    bool renderChart(const SpectrumMeasurement &measurement, SpectrumOrigin origin,
                     const QString &pngPath);

    QString directory;
    QString prefix = QStringLiteral("startup");
    QString satelliteName;
    std::unique_ptr<ChartWindow> chartWindow;
    bool m_showsChartWindow = true;
    SpectrumAssembly m_assembly;
};
