#pragma once

#include "stationclock.h"
#include "uploadnetworksettings.h"
#include "workfolders.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <memory>

class AudioInDemodulatorThread;
class CommandTracker;
class DecoderChain;
class DeviceDiscovery;
class EventFilter;
class GNDConnection;
class PacketDecoder;
class PredicterController;
class SatelliteChanger;
class SDRThread;
class SdrBackend;
class SettingsHolder;
class SettingsProxy;
class StationDevices;
class UploadController;

// What the station is built on, where it differs between the window, the unattended station and
// the tests.
struct StationGraphSetup
{
    QString settingsFile;                   // empty: the user's settings store
    std::shared_ptr<SdrBackend> sdrBackend; // null: the attached RTL-SDR dongles
    StationClock trackingClock;             // the wall clock, or a replay's
    QDateTime soundReplayStart;          // a replayed sound recording's start; invalid on the air
    QUrl uploadApiBase;                  // empty: the build's community server
    UploadNetworkSettings uploadNetwork; // besides the CAs of TARNGND_UPLOAD_CA_CERTS
};

// The station's long-lived objects without a user interface, and the connections that join
// them: device discovery, the settings, the satellite selection (which the log follows), the
// decoder in its thread with the spectrum receiver and the telemetry history, tracking, the
// RTL-SDR and sound-card receivers, the ground-station link and the command tracker, the upload
// client, the radios and rotators. The window's graph (ObjectGraph) is built on it and adds the
// user interface; the unattended station (`tarngnd-cli station`) runs it alone. The members are
// declared in creation order, so they are destroyed in reverse. Needs the application object, the
// logger's folder and the message handler in place; the organisation and application names are
// set here, as the settings store depends on them.
class StationGraph
{
public:
    StationGraph(const WorkFolders &folders, StationGraphSetup setup);
    ~StationGraph();

    StationGraph(const StationGraph &) = delete;
    StationGraph &operator=(const StationGraph &) = delete;

    const WorkFolders &folders() const { return m_folders; }
    DeviceDiscovery *deviceDiscovery() const { return m_deviceDiscovery.get(); }
    SettingsHolder *settingsHolder() const { return m_settingsHolder.get(); }
    SettingsProxy *settingsProxy() const { return m_settingsProxy.get(); }
    SatelliteChanger *satelliteChanger() const { return m_satelliteChanger.get(); }
    DecoderChain &decoderChain() const { return *m_decoderChain; }
    // Lives in the decoder thread: reach it through signals and queued calls only.
    PacketDecoder *decoder() const;
    PredicterController *predicterController() const { return m_predicterController.get(); }
    SDRThread *sdrThread() const { return m_sdrThread.get(); }
    AudioInDemodulatorThread *audioDemodulatorThread() const
    {
        return m_audioDemodulatorThread.get();
    }
    GNDConnection *gndConnection() const { return m_gndConnection.get(); }
    CommandTracker *commandTracker() const { return m_commandTracker.get(); }
    UploadController *uploader() const { return m_uploader.get(); }
    StationDevices &stationDevices() const { return *m_stationDevices; }

private:
    WorkFolders m_folders;
    std::unique_ptr<DeviceDiscovery> m_deviceDiscovery;
    std::unique_ptr<EventFilter> m_eventFilter;
    std::unique_ptr<SettingsHolder> m_settingsHolder;
    std::unique_ptr<SettingsProxy> m_settingsProxy;
    std::unique_ptr<SatelliteChanger> m_satelliteChanger;
    std::unique_ptr<DecoderChain> m_decoderChain;
    std::unique_ptr<PredicterController> m_predicterController; // stops its thread as it goes
    std::unique_ptr<SDRThread> m_sdrThread;                     // likewise
    std::unique_ptr<AudioInDemodulatorThread> m_audioDemodulatorThread; // likewise
    std::unique_ptr<GNDConnection> m_gndConnection;
    std::unique_ptr<CommandTracker> m_commandTracker;
    std::unique_ptr<UploadController> m_uploader;
    std::unique_ptr<StationDevices> m_stationDevices;
};
