#include "objectgraph.h"

#include "audioindemodulatorthread.h"
#include "audiosampler.h"
#include "audiotypes.h"
#include "buildsettings.h"
#include "cataloguedownload.h"
#include "commandtracker.h"
#include "decoderchain.h"
#include "devicediscovery.h"
#include "eventfilter.h"
#include "gndconnection.h"
#include "groundstationwiring.h"
#include "historycharts.h"
#include "historydatabase.h"
#include "logger.h"
#include "messageproxy.h"
#include "obcregistration.h"
#include "packetdecoder.h"
#include "packethelper.h"
#include "packettablemodel.h"
#include "predictercontroller.h"
#include "rtlsdrbackend.h"
#include "satellitechanger.h"
#include "sdrthread.h"
#include "settingsholder.h"
#include "settingsproxy.h"
#include "stationdevices.h"
#include "uploadcontroller.h"
#include "uploadsetup.h"
#include "waterfallitem.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdint>
#include <utility>

namespace {

constexpr bool uplinkEnabled = false;

// Every type that crosses a thread in a queued signal is known to the meta-object system.
void registerTypes()
{
    qRegisterMetaType<std::uint8_t>("uint8_t");
    qRegisterMetaType<std::uint16_t>("uint16_t");
    qRegisterMetaType<std::uint32_t>("uint32_t");
    qRegisterMetaType<QList<uint>>("QList<uint>");
    registerSatelliteTypes();
    qmlRegisterType<WaterfallItem>("gs.station", 1, 0, "Waterfall");
    t1obc::registerTypes();
    registerAudioTypes();
}

} // namespace

ObjectGraph::ObjectGraph(const WorkFolders &folders, const QStringList &arguments,
                         std::shared_ptr<SdrBackend> sdrBackend)
    : m_folders(folders)
{
    m_deviceDiscovery = std::make_unique<DeviceDiscovery>(
        DeviceDiscovery::systemSources(), nullptr, DeviceDiscovery::AudioListing::WhenAsked);
    m_eventFilter = std::make_unique<EventFilter>(m_deviceDiscovery.get());
    QCoreApplication::instance()->installNativeEventFilter(m_eventFilter.get());

    m_groundStation = groundStationFromArguments(arguments);

    // The settings store is named after the organisation and the application.
    QCoreApplication::setOrganizationName(QStringLiteral("TARN-1 Team"));
    QCoreApplication::setApplicationName(QStringLiteral("TARNGNDAPP"));
    m_settingsHolder = std::make_unique<SettingsHolder>();
    m_settingsProxy = std::make_unique<SettingsProxy>(m_settingsHolder.get());

    m_satelliteChanger = std::make_unique<SatelliteChanger>();
    QObject::connect(m_satelliteChanger.get(), &SatelliteChanger::newFilePrefix,
                     &Logger::instance(), &Logger::changePrefix);

    registerTypes();

    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_packetHelper = new t1obc::PacketHelper(QCoreApplication::instance());
    m_packetTableModel =
        new PacketTableModel(QGuiApplication::clipboard(), QCoreApplication::instance());
    m_decoderChain = std::make_unique<DecoderChain>(m_folders, *m_satelliteChanger,
                                                    HistoryDatabase::inWorkFolder());
    QObject::connect(m_decoderChain->decoder(), &PacketDecoder::newPacket, m_packetTableModel,
                     &PacketTableModel::newPacket);
    m_historyCharts = std::make_unique<HistoryCharts>(HistoryDatabase::inWorkFolder());

    m_predicterController = std::make_unique<PredicterController>(
        m_folders.tle, static_cast<qint32>(m_settingsHolder->tsi),
        CatalogueDownload{catalogueUrlSetting()});
    QObject::connect(m_satelliteChanger.get(), &SatelliteChanger::newBaseFrequency,
                     m_predicterController.get(), &PredicterController::newBaseFrequency);
    QObject::connect(m_satelliteChanger.get(), &SatelliteChanger::newFilePrefix,
                     m_predicterController.get(), &PredicterController::changePrefix);

    if (!sdrBackend)
        sdrBackend = std::make_shared<RtlSdrBackend>();
    m_sdrThread = std::make_unique<SDRThread>(m_decoderChain->decoder(), std::move(sdrBackend));
    m_sdrThread->start(QThread::InheritPriority);
    QObject::connect(m_satelliteChanger.get(), &SatelliteChanger::newBaseFrequency,
                     m_sdrThread.get(), &SDRThread::newBaseFrequencySlot);
    QObject::connect(m_predicterController.get(), &PredicterController::trackingDataSignal,
                     m_sdrThread.get(), &SDRThread::trackingDataSlot);
    // Made with the other receivers, not after the user interface: the decoder's start-up reset,
    // a second after the decoder, is what sets it to sync frames, and loading the interface may
    // take longer than that.
    m_audioDemodulatorThread =
        std::make_unique<AudioInDemodulatorThread>(m_decoderChain->decoder());
    m_audioDemodulatorThread->start(QThread::InheritPriority);

    m_gndConnection = std::make_unique<GNDConnection>();
    connectGroundStationLink(m_decoderChain->decoder(), m_gndConnection.get());
    m_commandTracker = std::make_unique<CommandTracker>();
    QObject::connect(m_gndConnection.get(), &GNDConnection::newCommandSent, m_commandTracker.get(),
                     &CommandTracker::newCommandSent);
    QObject::connect(m_decoderChain->decoder(), &PacketDecoder::newCommandAcknowledged,
                     m_commandTracker.get(), &CommandTracker::newCommandAcknowledged);

    m_uploader = createUploadController(m_folders, uploadNetworkSettingsFromEnvironment());
    QObject::connect(m_decoderChain->decoder(), &PacketDecoder::newPacketMinimal, m_uploader.get(),
                     &UploadController::newPacket);
    m_stationDevices = std::make_unique<StationDevices>(
        m_predicterController.get(), m_decoderChain->decoder(), *m_satelliteChanger);
    publishObjects();
}

ObjectGraph::~ObjectGraph()
{
    // The sound-card input runs the event loop as it is destroyed: that must happen while the
    // user interface is whole, not amid the engine tearing it down.
    delete m_waterfall.data();
    // The user interface goes first: its bindings read objects made after the engine, and they
    // must not be evaluated again while those objects are being destroyed.
    m_engine.reset();
    QCoreApplication::instance()->removeNativeEventFilter(m_eventFilter.get());
}

void ObjectGraph::publishObjects()
{
    QQmlContext *context = m_engine->rootContext();
    context->setContextProperty(QStringLiteral("Packet"), m_packetHelper);
    context->setContextProperty(QStringLiteral("satelliteChanger"), m_satelliteChanger.get());
    context->setContextProperty(QStringLiteral("baseFrequency"),
                                static_cast<int>(tarn1BaseFrequencyHz));
    context->setContextProperty(QStringLiteral("uplinkEnabled"), uplinkEnabled);
    context->setContextProperty(QStringLiteral("logger"), &Logger::instance());
    context->setContextProperty(QStringLiteral("settingsHolder"), m_settingsHolder.get());
    context->setContextProperty(QStringLiteral("settingsHandler"), m_settingsProxy.get());
    context->setContextProperty(QStringLiteral("gndIp"), m_groundStation.ip);
    context->setContextProperty(QStringLiteral("gndPort"), m_groundStation.port);
    context->setContextProperty(QStringLiteral("packetTableModel"), m_packetTableModel);
    context->setContextProperty(QStringLiteral("packetDecoder"), m_decoderChain->decoder());
    context->setContextProperty(QStringLiteral("telemetryHistory"), m_historyCharts.get());
    context->setContextProperty(QStringLiteral("predicterController"), m_predicterController.get());
    context->setContextProperty(QStringLiteral("sdrThread"), m_sdrThread.get());
    context->setContextProperty(QStringLiteral("soundCardDemodulator"),
                                m_audioDemodulatorThread.get());
    context->setContextProperty(QStringLiteral("uploader"), m_uploader.get());
    context->setContextProperty(QStringLiteral("messageProxy"), &MessageProxy::instance());
    context->setContextProperty(QStringLiteral("deviceDiscovery"), m_deviceDiscovery.get());
    m_stationDevices->publish(context);
    context->setContextProperty(QStringLiteral("gndConnection"), m_gndConnection.get());
    context->setContextProperty(QStringLiteral("commandTracker"), m_commandTracker.get());
    context->setContextProperty(QStringLiteral("contactEmail"),
                                QString::fromUtf8(BuildSettings::contactEmail));
    context->setContextProperty(QStringLiteral("webPage"),
                                QString::fromUtf8(BuildSettings::webPage));
    context->setContextProperty(QStringLiteral("defaultMonotypeFontFamily"),
                                QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

bool ObjectGraph::loadUserInterface()
{
    m_engine->load(QUrl(QStringLiteral("qrc:/main.qml")));
    if (m_engine->rootObjects().isEmpty()) {
        qWarning("Could not load QML file, quitting. Are you sure you are running a necessary Qt "
                 "version?");
        return false;
    }
    feedSoundCardDemodulator();
    listAudioInputsOnceShown();
    return true;
}

void ObjectGraph::listAudioInputsOnceShown()
{
    auto pending = std::make_shared<bool>(true);
    auto firstFrame = std::make_shared<QMetaObject::Connection>();
    const auto list = [discovery = m_deviceDiscovery.get(), pending, firstFrame] {
        if (!std::exchange(*pending, false))
            return;
        QObject::disconnect(*firstFrame);
        discovery->updateAudioDevices();
    };
    if (auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first()))
        *firstFrame = QObject::connect(window, &QQuickWindow::frameSwapped,
                                       m_deviceDiscovery.get(), list, Qt::QueuedConnection);
    // A window that is never drawn (minimised at start, say) still gets its inputs.
    QTimer::singleShot(audioListingDelayMs, m_deviceDiscovery.get(), list);
}

void ObjectGraph::feedSoundCardDemodulator()
{
    m_waterfall = m_engine->rootObjects().first()->findChild<WaterfallItem *>(
        QStringLiteral("waterfallObject"));
    if (m_waterfall)
        QObject::connect(m_waterfall->audioSampler(), &AudioSampler::audioSamplesReadyFor1250,
                         m_audioDemodulatorThread.get(), &AudioInDemodulatorThread::demodulate);
}
