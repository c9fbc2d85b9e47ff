/*
 * Builds the decoder chain for a headless command and wires it as at start-up. Full packet rows go
 * to the JSON row writer on standard output, minimal packets go to the upload controller, and the
 * satellite changer's file prefix goes to the logger. The destructor drains the decoder thread
 * before any member is destroyed.
 */
#include "clidecoder.h"

#include "historydatabase.h"
#include "logger.h"
#include "packetdecoder.h"
#include "spectrumreceiver.h"
#include "uploadsetup.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

CliDecoder::CliDecoder(const char *command, const WorkFolders &folders,
                       const SatelliteSelection &selectSatellite)
    : m_chain(folders, m_satelliteChanger, HistoryDatabase::inWorkFolder()), m_rowWriter(stdout),
      m_uploader(createUploadController(folders))
{
    QObject::connect(&m_satelliteChanger, &SatelliteChanger::newFilePrefix, &Logger::instance(),
                     &Logger::changePrefix);
    QObject::connect(m_chain.decoder(), &PacketDecoder::newPacket, &m_rowWriter,
                     &PacketRowWriter::writeRow);
    // Spectrum charts are saved as pictures only.
    m_chain.spectrumReceiver()->keepChartWindowHidden();
    QObject::connect(m_chain.decoder(), &PacketDecoder::newPacketMinimal, m_uploader.get(),
                     &UploadController::newPacket);
    // The satellite is chosen only after the connections above exist, so any prefix change it
    // emits already reaches the logger.
    if (selectSatellite)
        selectSatellite(m_satelliteChanger);
    else
        QTextStream(stderr) << "tarngnd-cli " << command
                            << ": no satellite chosen (--satellite): only sync frames are listed\n";
}

CliDecoder::~CliDecoder()
{
    // The decoder's last packets reach the upload client, which hands them to its worker.
    QMetaObject::invokeMethod(
        m_chain.decoder(), [] {}, Qt::BlockingQueuedConnection);
    // Delivers the queued newPacket calls now waiting for the uploader in this thread before the
    // uploader is destroyed.
    QCoreApplication::sendPostedEvents();
}
