#pragma once

#include "commandline.h"
#include "workfolders.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class AudioInDemodulatorThread;
class CommandTracker;
class DecoderChain;
class DeviceDiscovery;
class EventFilter;
class GNDConnection;
class HistoryCharts;
class PacketTableModel;
class PredicterController;
class QQmlApplicationEngine;
class SatelliteChanger;
class SDRThread;
class SdrBackend;
class SettingsHolder;
class SettingsProxy;
class StationDevices;
class UploadController;
class WaterfallItem;
namespace t1obc {
class PacketHelper;
}

// The program's long-lived objects, the connections that join them and their publication to the
// QML engine. The members are declared in creation order, so that they are destroyed in reverse,
// except the QML engine with the user interface, which is destroyed first.
//
// To add an object: declare its member at its place in the order, create and connect it in the
// constructor at the same place, and publish it there under its context-property name.
class ObjectGraph
{
public:
    // Needs the application object, the logger's folder and the message handler in place.
    // sdrBackend: the receivers the SDR path uses; null for the attached RTL-SDR dongles.
    ObjectGraph(const WorkFolders &folders, const QStringList &arguments,
                std::shared_ptr<SdrBackend> sdrBackend = nullptr);
    ~ObjectGraph();

    ObjectGraph(const ObjectGraph &) = delete;
    ObjectGraph &operator=(const ObjectGraph &) = delete;

    // Loads "qrc:/main.qml"; false (with a warning) when it yields no root object. Then connects
    // the waterfall's sampler to the sound card's demodulator thread, and lists the audio inputs
    // once the window's first frame is out (at the latest audioListingDelayMs after loading).
    bool loadUserInterface();
    static constexpr int audioListingDelayMs = 1000;

    QQmlApplicationEngine &engine() { return *m_engine; }

private:
    void publishObjects();
    void feedSoundCardDemodulator();
    void listAudioInputsOnceShown();

    WorkFolders m_folders;
    std::unique_ptr<DeviceDiscovery> m_deviceDiscovery;
    std::unique_ptr<EventFilter> m_eventFilter;
    GroundStationAddress m_groundStation;
    std::unique_ptr<SettingsHolder> m_settingsHolder;
    std::unique_ptr<SettingsProxy> m_settingsProxy;
    std::unique_ptr<SatelliteChanger> m_satelliteChanger;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    t1obc::PacketHelper *m_packetHelper = nullptr;  // owned by the application object
    PacketTableModel *m_packetTableModel = nullptr; // owned by the application object
    std::unique_ptr<DecoderChain> m_decoderChain;
    std::unique_ptr<HistoryCharts> m_historyCharts; // the telemetry history's chart windows
    std::unique_ptr<PredicterController> m_predicterController; // stops its thread likewise
    std::unique_ptr<SDRThread> m_sdrThread; // stops its thread as it is destroyed
    std::unique_ptr<GNDConnection> m_gndConnection;
    std::unique_ptr<CommandTracker> m_commandTracker;
    std::unique_ptr<UploadController> m_uploader;
    std::unique_ptr<StationDevices> m_stationDevices;
    std::unique_ptr<AudioInDemodulatorThread> m_audioDemodulatorThread; // likewise
    QPointer<WaterfallItem> m_waterfall; // in the user interface; its sampler feeds the thread
};
