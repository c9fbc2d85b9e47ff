#include "decoderchain.h"

#include "downloadtypes.h"
#include "historywriter.h"
#include "packetdecoder.h"
#include "satellitechanger.h"
#include "spectrumreceiver.h"

#include <QCoreApplication>
#include <QThread>

DecoderChain::DecoderChain(const WorkFolders &folders, SatelliteChanger &satelliteChanger,
                           const QString &historyPath)
{
    // The satellite crosses into the decoder's thread, spectra and files come out of it.
    registerSatelliteTypes();
    registerDownloadTypes();

    m_decoderThread = std::make_unique<QThread>();
    m_decoderThread->setObjectName(QStringLiteral("decoderThread"));
    m_spectrumReceiver = std::make_unique<SpectrumReceiver>(folders.downloads);
    m_decoder = new PacketDecoder(folders.logs, QStringLiteral("packets.txt"), folders.downloads);
    m_decoder->moveToThread(m_decoderThread.get());
    // Destroyed by its own thread as that thread ends: its timers can only be stopped there.
    QObject::connect(m_decoderThread.get(), &QThread::finished, m_decoder, &QObject::deleteLater);
    m_decoderThread->start();

    QObject::connect(&satelliteChanger, &SatelliteChanger::newFilePrefix, m_decoder,
                     &PacketDecoder::changePrefix);
    QObject::connect(&satelliteChanger, &SatelliteChanger::newSatellite, m_decoder,
                     &PacketDecoder::changeSatellite);

    SpectrumReceiver *spectrum = m_spectrumReceiver.get();
    QObject::connect(m_decoder, &PacketDecoder::ackReceivedForSpectrum, spectrum,
                     &SpectrumReceiver::ackForSpectrumAnalysisCommand);
    QObject::connect(m_decoder, &PacketDecoder::newSpectrumPacket, spectrum,
                     &SpectrumReceiver::newSpectrumPacket);
    QObject::connect(m_decoder, &PacketDecoder::timeOutSpectrumReception, spectrum,
                     &SpectrumReceiver::timeOut);
    QObject::connect(m_decoder, &PacketDecoder::newSpectrumFile, spectrum,
                     &SpectrumReceiver::newSpectrumFile);
    QObject::connect(&satelliteChanger, &SatelliteChanger::newFilePrefix, spectrum,
                     &SpectrumReceiver::changePrefix);
    QObject::connect(&satelliteChanger, &SatelliteChanger::newSpectrumTitle, spectrum,
                     &SpectrumReceiver::changeSatelliteName);

    if (!historyPath.isEmpty())
        m_historyWriter = std::make_unique<HistoryWriter>(historyPath, folders.logs, m_decoder);
}

DecoderChain::~DecoderChain()
{
    // Queued behind everything posted to the decoder so far: the packets handed to it and the
    // hand-over of its running timers to the thread, whose list Qt frees only there.
    QMetaObject::invokeMethod(
        m_decoder, [thread = m_decoderThread.get()] { thread->quit(); }, Qt::QueuedConnection);
    m_decoderThread->wait();
    QCoreApplication::sendPostedEvents(m_spectrumReceiver.get());
}
