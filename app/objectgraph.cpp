/*
 * Builds the window program's objects on top of the station graph. The constructor builds the
 * station with the given SDR backend, registers the waterfall type for QML and creates the engine,
 * the packet helper and table model and the history charts. It then publishes all of them as
 * context properties before any QML exists. loadUserInterface() must follow construction: only
 * once main.qml yields a root object can it find the waterfall that feeds the sound-card
 * demodulator and schedule the audio-input listing.
 */
#include "objectgraph.h"

#include "audioindemodulatorthread.h"
#include "audiosampler.h"
#include "buildsettings.h"
#include "commandtracker.h"
#include "devicediscovery.h"
#include "ft817radio.h"
#include "g5500rotator.h"
#include "gndconnection.h"
#include "hamlibradio.h"
#include "hamlibrotator.h"
#include "historycharts.h"
#include "historydatabase.h"
#include "logger.h"
#include "messageproxy.h"
#include "packetdecoder.h"
#include "packethelper.h"
#include "packettablemodel.h"
#include "predictercontroller.h"
#include "satellitechanger.h"
#include "satellitetable.h"
#include "sdrthread.h"
#include "settingsholder.h"
#include "settingsproxy.h"
#include "stationdevices.h"
#include "tarnradio.h"
#include "ts2000radio.h"
#include "uploadcontroller.h"
#include "waterfallitem.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <utility>

namespace {

// QML reads this as the "uplinkEnabled" context property; while it is false the value handed over
// is false.
constexpr bool uplinkEnabled = false;

// Only the SDR backend is set; the other fields keep their defaults, so StationGraph uses the
// user's settings store, the wall clock and the build's upload server. A null backend makes
// StationGraph create an RtlSdrBackend.
StationGraphSetup windowSetup(std::shared_ptr<SdrBackend> sdrBackend)
{
    StationGraphSetup setup;
    setup.sdrBackend = std::move(sdrBackend);
    return setup;
}

} // namespace

// Members are initialised in declaration order, so the whole station exists before the engine is
// made and before anything is published to it.
ObjectGraph::ObjectGraph(const WorkFolders &folders, const QStringList &arguments,
                         std::shared_ptr<SdrBackend> sdrBackend)
    : m_groundStation(groundStationFromArguments(arguments)),
      m_station(folders, windowSetup(std::move(sdrBackend)))
{
    // Must be registered before main.qml loads, so that QML can create "Waterfall" from module
    // gs.station 1.0.
    qmlRegisterType<WaterfallItem>("gs.station", 1, 0, "Waterfall");
    m_engine = std::make_unique<QQmlApplicationEngine>();
    // Both are parented to the application object, so Qt deletes them with it; this class never
    // deletes them.
    m_packetHelper = new t1obc::PacketHelper(QCoreApplication::instance());
    m_packetTableModel =
        new PacketTableModel(QGuiApplication::clipboard(), QCoreApplication::instance());
    // The decoder lives in its own thread and the model in the main one, so Qt's automatic
    // connection queues each packet to the model's thread.
    QObject::connect(m_station.decoder(), &PacketDecoder::newPacket, m_packetTableModel,
                     &PacketTableModel::newPacket);
    // The chart windows read the history database in the work folder.
    m_historyCharts = std::make_unique<HistoryCharts>(HistoryDatabase::inWorkFolder());
    // Runs before loadUserInterface(), because bindings in main.qml look these names up while the
    // file is evaluated.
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
}

void ObjectGraph::publishObjects()
{
    const StationDevices &devices = m_station.stationDevices();
    QQmlContext *context = m_engine->rootContext();
    context->setContextProperty(QStringLiteral("Packet"), m_packetHelper);
    context->setContextProperty(QStringLiteral("satelliteChanger"), m_station.satelliteChanger());
    // Cast to int so that QML receives a plain integer.
    context->setContextProperty(QStringLiteral("baseFrequency"),
                                static_cast<int>(tarn1BaseFrequencyHz));
    context->setContextProperty(QStringLiteral("uplinkEnabled"), uplinkEnabled);
    context->setContextProperty(QStringLiteral("logger"), &Logger::instance());
    context->setContextProperty(QStringLiteral("settingsHolder"), m_station.settingsHolder());
    context->setContextProperty(QStringLiteral("settingsHandler"), m_station.settingsProxy());
    // The ground-station address parsed from the command-line arguments in the constructor.
    context->setContextProperty(QStringLiteral("gndIp"), m_groundStation.ip);
    context->setContextProperty(QStringLiteral("gndPort"), m_groundStation.port);
    context->setContextProperty(QStringLiteral("packetTableModel"), m_packetTableModel);
    context->setContextProperty(QStringLiteral("packetDecoder"), m_station.decoder());
    context->setContextProperty(QStringLiteral("telemetryHistory"), m_historyCharts.get());
    context->setContextProperty(QStringLiteral("predicterController"),
                                m_station.predicterController());
    context->setContextProperty(QStringLiteral("sdrThread"), m_station.sdrThread());
    context->setContextProperty(QStringLiteral("soundCardDemodulator"),
                                m_station.audioDemodulatorThread());
    context->setContextProperty(QStringLiteral("uploader"), m_station.uploader());
    context->setContextProperty(QStringLiteral("messageProxy"), &MessageProxy::instance());
    context->setContextProperty(QStringLiteral("deviceDiscovery"), m_station.deviceDiscovery());
    context->setContextProperty(QStringLiteral("ts2000"), devices.ts2000());
    context->setContextProperty(QStringLiteral("ft817"), devices.ft817());
    context->setContextProperty(QStringLiteral("tarnradio"), devices.tarnRadio());
    context->setContextProperty(QStringLiteral("g5500"), devices.g5500());
    context->setContextProperty(QStringLiteral("hamlibRadio"), devices.hamlibRadio());
    context->setContextProperty(QStringLiteral("hamlibRotator"), devices.hamlibRotator());
    context->setContextProperty(QStringLiteral("gndConnection"), m_station.gndConnection());
    context->setContextProperty(QStringLiteral("commandTracker"), m_station.commandTracker());
    context->setContextProperty(QStringLiteral("contactEmail"),
                                QString::fromUtf8(BuildSettings::contactEmail));
    context->setContextProperty(QStringLiteral("webPage"),
                                QString::fromUtf8(BuildSettings::webPage));
    // The system's fixed-width font family, for QML text that needs equal character widths.
    context->setContextProperty(QStringLiteral("defaultMonotypeFontFamily"),
                                QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

bool ObjectGraph::loadUserInterface()
{
    m_engine->load(QUrl(QStringLiteral("qrc:/main.qml")));
    // No root object means main.qml failed to load, for example because of a QML error or a
    // missing type. Both steps below call rootObjects().first() and so depend on this check.
    if (m_engine->rootObjects().isEmpty()) {
        qWarning("Could not load QML file, quitting. Are you sure you are running a necessary Qt "
                 "version?");
        return false;
    }
    // Each step needs the loaded root object, so neither can run earlier.
    feedSoundCardDemodulator();
    listAudioInputsOnceShown();
    return true;
}

void ObjectGraph::listAudioInputsOnceShown()
{
    // The flag and the connection handle are shared pointers because the lambda's copies outlive
    // this function. std::exchange returns the old value and clears it, so whichever trigger fires
    // first lists the inputs and the later one returns at once.
    auto pending = std::make_shared<bool>(true);
    auto firstFrame = std::make_shared<QMetaObject::Connection>();
    DeviceDiscovery *discovery = m_station.deviceDiscovery();
    const auto list = [discovery, pending, firstFrame] {
        if (!std::exchange(*pending, false))
            return;
        // Stops the remaining frames from calling the lambda. When the root is not a QQuickWindow,
        // the handle stays default and disconnecting it does nothing.
        QObject::disconnect(*firstFrame);
        discovery->updateAudioDevices();
    };
    // Queued, so the listing runs later from the event loop instead of inside the frameSwapped
    // emission.
    if (auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first()))
        *firstFrame = QObject::connect(window, &QQuickWindow::frameSwapped, discovery, list,
                                       Qt::QueuedConnection);
    // A window that is never drawn (minimised at start, say) still gets its inputs.
    QTimer::singleShot(audioListingDelayMs, discovery, list);
}

void ObjectGraph::feedSoundCardDemodulator()
{
    // Searched by objectName "waterfallObject" among the root's descendants. If none is found,
    // m_waterfall stays null and the sound-card demodulator receives no samples. The QPointer
    // turns null if QML destroys the item, which makes the destructor's delete a no-op.
    m_waterfall = m_engine->rootObjects().first()->findChild<WaterfallItem *>(
        QStringLiteral("waterfallObject"));
    // Each block of samples from the sampler goes to demodulate() on the sound-card demodulator's
    // thread object.
    if (m_waterfall)
        QObject::connect(m_waterfall->audioSampler(), &AudioSampler::audioSamplesReadyFor1250,
                         m_station.audioDemodulatorThread(),
                         &AudioInDemodulatorThread::demodulate);
}
