#pragma once

#include "packetrowwriter.h"
#include "stationgraph.h"
#include "stationpart.h"
#include "stationsettings.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class SdrBackend;
class SdrReplayBackend;
class StationDeviceControl;
class StationStatusFile;
class StationTracking;
class StationUpload;
struct ReplayRecording;

// How the unattended station is run beyond its settings.
struct HeadlessStationSetup
{
    StationSettings settings;
    std::optional<QString> password; // none: packets are queued, not uploaded
    QUrl uploadApiBase;              // empty: the build's community server
    UploadNetworkSettings uploadNetwork;
    // A recording played in place of the receiver (and its back end for I/Q), with the pace of
    // the tracking clock; null: live.
    ReplayRecording *replay = nullptr;
    QString replayPath; // as given, for the status
    std::shared_ptr<SdrReplayBackend> replayBackend;
    double speed = 1;
    // The RTL-SDR back end of a live station: null for the attached dongles (tests give others).
    std::shared_ptr<SdrBackend> sdrBackend;
    QString statusFile; // empty: no status file
    int statusPeriodMs = 10000;
    // The waits before a failed part is tried again.
    StationPart::Waits deviceWaits;
    StationPart::Waits trackingWaits{60 * 1000, 6 * 60 * 60 * 1000};
    StationPart::Waits uploadWaits{30 * 1000, 10 * 60 * 1000};
};

// The whole station without a window (`tarngnd-cli station`): the program's own objects
// (StationGraph) run as the settings say, the way the window's switches run them: tracking, one
// receiver (or a replayed recording), the radio and the rotator following tracking, recording,
// and upload of every accepted packet. Each packet row goes to standard output as a JSON line.
// A receiver, radio or rotator that fails or goes away is tried again later (StationPart); the
// status tells what each part does.
class HeadlessStation : public QObject
{
    Q_OBJECT
public:
    // Needs the application object, the logger's folder and the message handler in place, and the
    // work folders made in the current directory.
    HeadlessStation(const WorkFolders &folders, HeadlessStationSetup setup);
    ~HeadlessStation() override;

    // Starts tracking, the radio, the rotator and upload; the receiver once the decoder has set
    // the receivers to sync frames (its start-up reset, a second after start).
    void start();
    // Runs with new settings: what changed is stopped and started again. The work folder and a
    // replay stay.
    void reload(const StationSettings &settings, const std::optional<QString> &password);
    // Stops cleanly: the receiver (a recording being written is closed), the radio (switched off
    // when it is switched around passes) and the rotator (parked when it parks), each port closed;
    // the decoder finishes what it was handed and the upload client has queued every packet on
    // disk. The status file says "stopped".
    void shutdown();

    // Hands the packets still queued to the server (see StationUpload), then calls done.
    void uploadRemaining(int limitMs, const std::function<void()> &done);

    // The status as the status file holds it.
    QJsonObject status() const;
    StationGraph &graph() { return m_graph; }

signals:
    // The replayed recording has been played to its end.
    void finished();

private:
    void startReceiver();
    // Returns once the decoder has handled what it was handed, its signals delivered here.
    void drainDecoder();
    void applySatellite();
    std::unique_ptr<StationPart> makeReceiver();
    std::unique_ptr<StationDeviceControl> makeRadio() const;
    std::unique_ptr<StationDeviceControl> makeRotator() const;
    // Stops control (when there is one) and starts replacement once its port is closed.
    void replaceControl(std::unique_ptr<StationDeviceControl> &control,
                        std::unique_ptr<StationDeviceControl> replacement);
    // Whether the receiver drives the radio of the settings itself (TARNRADIO both).
    bool receiverIsRadio() const;
    QJsonObject receiverStatus() const;
    QJsonObject recordingStatus() const;

    HeadlessStationSetup m_setup;
    StationSettings m_settings;
    StationClock m_clock; // the wall clock, or the replay's
    StationGraph m_graph;
    PacketRowWriter m_rowWriter;
    std::unique_ptr<StationTracking> m_tracking;
    std::unique_ptr<StationUpload> m_upload;
    std::unique_ptr<StationPart> m_receiver;
    std::unique_ptr<StationDeviceControl> m_radio;
    std::unique_ptr<StationDeviceControl> m_rotator;
    std::unique_ptr<StationStatusFile> m_statusFile;
    bool m_receiversReset = false; // the decoder has set the receivers to sync frames
    bool m_stopped = false;
    uint m_dataRate = 0;
    uint m_packetLength = 0;
    qint64 m_packetsReceived = 0;
    QString m_lastPacketTime;
};
