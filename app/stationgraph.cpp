/*
 * Builds the station's objects in dependency order and joins them with signals. Device discovery
 * and its native event filter come first, then the settings store is named before any settings are
 * read. The satellite changer is made before the objects that listen to it, and meta types are
 * registered before the decoder chain and the threads that pass them in queued signals. The
 * decoder chain comes before every receiver and the ground-station link that take decoder(). The
 * SDR and sound-card threads start inside the constructor.
 */
#include "stationgraph.h"

#include "audioindemodulatorthread.h"
#include "audiotypes.h"
#include "cataloguedownload.h"
#include "commandtracker.h"
#include "decoderchain.h"
#include "devicediscovery.h"
#include "eventfilter.h"
#include "gndconnection.h"
#include "groundstationwiring.h"
#include "historydatabase.h"
#include "logger.h"
#include "obcregistration.h"
#include "packetdecoder.h"
#include "predictercontroller.h"
#include "rtlsdrbackend.h"
#include "satellitechanger.h"
#include "sdrthread.h"
#include "settingsholder.h"
#include "settingsproxy.h"
#include "settingsstore.h"
#include "stationdevices.h"
#include "uploadcontroller.h"
#include "uploadsetup.h"

#include <QCoreApplication>

#include <cstdint>
#include <utility>

namespace {

// Every type that crosses a thread in a queued signal is known to the meta-object system.
void registerTypes()
{
    // Registered under these exact spellings, so that queued signals whose signatures name uint8_t
    // and the other types can carry them.
    qRegisterMetaType<std::uint8_t>("uint8_t");
    qRegisterMetaType<std::uint16_t>("uint16_t");
    qRegisterMetaType<std::uint32_t>("uint32_t");
    qRegisterMetaType<QList<uint>>("QList<uint>");
    registerSatelliteTypes();
    t1obc::registerTypes();
    registerAudioTypes();
}

// The network settings given, trusting the CAs the environment names as well.
UploadNetworkSettings withEnvironmentCas(UploadNetworkSettings network)
{
    // The environment's CAs are appended, so those given in the setup still apply.
    network.extraCaCertificates += uploadNetworkSettingsFromEnvironment().extraCaCertificates;
    return network;
}

} // namespace

StationGraph::StationGraph(const WorkFolders &folders, StationGraphSetup setup) : m_folders(folders)
{
    m_deviceDiscovery = std::make_unique<DeviceDiscovery>(DeviceDiscovery::systemSources(), nullptr,
                                                          DeviceDiscovery::AudioListing::WhenAsked);
    m_eventFilter = std::make_unique<EventFilter>(m_deviceDiscovery.get());
    // Installed on the application so native events reach device discovery. The destructor removes
    // it again.
    QCoreApplication::instance()->installNativeEventFilter(m_eventFilter.get());

    // Must precede SettingsHolder, which reads the store these names select.
    nameSettingsStore();
    m_settingsHolder = std::make_unique<SettingsHolder>();
    m_settingsProxy =
        std::make_unique<SettingsProxy>(m_settingsHolder.get(), nullptr, setup.settingsFile);

    m_satelliteChanger = std::make_unique<SatelliteChanger>();
    QObject::connect(m_satelliteChanger.get(), &SatelliteChanger::newFilePrefix,
                     &Logger::instance(), &Logger::changePrefix);

    // Registered before the decoder chain and the receiver threads exist, since they carry these
    // types in queued signals.
    registerTypes();

    m_decoderChain = std::make_unique<DecoderChain>(m_folders, *m_satelliteChanger,
                                                    HistoryDatabase::inWorkFolder());

    // The tsi setting is narrowed to qint32. The catalogue URL is read from a store opened on the
    // same settings file.
    m_predicterController = std::make_unique<PredicterController>(
        m_folders.tle, static_cast<qint32>(m_settingsHolder->tsi),
        CatalogueDownload{catalogueUrlSetting(*openSettingsStore(setup.settingsFile))},
        setup.trackingClock);
    QObject::connect(m_satelliteChanger.get(), &SatelliteChanger::newBaseFrequency,
                     m_predicterController.get(), &PredicterController::newBaseFrequency);
    QObject::connect(m_satelliteChanger.get(), &SatelliteChanger::newFilePrefix,
                     m_predicterController.get(), &PredicterController::changePrefix);

    if (!setup.sdrBackend)
        setup.sdrBackend = std::make_shared<RtlSdrBackend>();
    m_sdrThread = std::make_unique<SDRThread>(decoder(), std::move(setup.sdrBackend));
    // Runs from here on at the calling thread's priority and feeds decoder().
    m_sdrThread->start(QThread::InheritPriority);
    QObject::connect(m_satelliteChanger.get(), &SatelliteChanger::newBaseFrequency,
                     m_sdrThread.get(), &SDRThread::newBaseFrequencySlot);
    QObject::connect(m_predicterController.get(), &PredicterController::trackingDataSignal,
                     m_sdrThread.get(), &SDRThread::trackingDataSlot);
    // Made with the other receivers, not after the user interface: the decoder's start-up reset,
    // a second after the decoder, is what sets it to sync frames, and loading the interface may
    // take longer than that.
    m_audioDemodulatorThread =
        std::make_unique<AudioInDemodulatorThread>(decoder(), setup.soundReplayStart);
    m_audioDemodulatorThread->start(QThread::InheritPriority);

    m_gndConnection = std::make_unique<GNDConnection>();
    // Joins the link to the decoder before the command tracker is connected to the link's
    // newCommandSent and the decoder's acknowledgements.
    connectGroundStationLink(decoder(), m_gndConnection.get());
    m_commandTracker = std::make_unique<CommandTracker>();
    QObject::connect(m_gndConnection.get(), &GNDConnection::newCommandSent, m_commandTracker.get(),
                     &CommandTracker::newCommandSent);
    QObject::connect(decoder(), &PacketDecoder::newCommandAcknowledged, m_commandTracker.get(),
                     &CommandTracker::newCommandAcknowledged);

    // An empty uploadApiBase falls back to defaultUploadApiBase().
    m_uploader = createUploadController(m_folders, withEnvironmentCas(setup.uploadNetwork),
                                        setup.uploadApiBase.isEmpty() ? defaultUploadApiBase()
                                                                      : setup.uploadApiBase);
    QObject::connect(decoder(), &PacketDecoder::newPacketMinimal, m_uploader.get(),
                     &UploadController::newPacket);
    // Made last because the devices take the predicter controller, the decoder and the satellite
    // changer.
    m_stationDevices = std::make_unique<StationDevices>(m_predicterController.get(), decoder(),
                                                        *m_satelliteChanger);
}

StationGraph::~StationGraph()
{
    // Removed here because the destructor body runs before m_eventFilter is deleted, so the
    // application never calls a freed filter.
    QCoreApplication::instance()->removeNativeEventFilter(m_eventFilter.get());
}

PacketDecoder *StationGraph::decoder() const
{
    // The decoder belongs to the chain; this only hands out its pointer.
    return m_decoderChain->decoder();
}
