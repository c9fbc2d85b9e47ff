#pragma once

#include "commandline.h"
#include "stationgraph.h"
#include "workfolders.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class HistoryCharts;
class PacketTableModel;
class QQmlApplicationEngine;
class SdrBackend;
class WaterfallItem;
namespace t1obc {
class PacketHelper;
}

// The program's long-lived objects: the station's (StationGraph), then the user interface's
// own, and their publication to the QML engine. The members are declared in creation order, so
// that they are destroyed in reverse, except the QML engine with the user interface, which is
// destroyed first.
//
// To add an object: an object without a user interface goes into StationGraph, so that the
// unattended station has it too; publish it in publishObjects() under its context-property
// name. An object of the user interface alone is declared, created and connected here.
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

    GroundStationAddress m_groundStation;
    StationGraph m_station;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    t1obc::PacketHelper *m_packetHelper = nullptr;  // owned by the application object
    PacketTableModel *m_packetTableModel = nullptr; // owned by the application object
    std::unique_ptr<HistoryCharts> m_historyCharts; // the telemetry history's chart windows
    QPointer<WaterfallItem> m_waterfall; // in the user interface; its sampler feeds the thread
};
