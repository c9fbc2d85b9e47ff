#pragma once

#include "replaypacer.h"
#include "stationpart.h"
#include "stationsettings.h"

#include <memory>

class QThread;
class SdrReplayBackend;
class StationGraph;
struct ReplayRecording;

// A recording played through the station's live path in place of a device (`station --replay`):
// I/Q through the SDR receiver, which reads it from the replay back end the station graph was
// built on, as if from a dongle with the settings' tuning; sound through the sound card's
// demodulator thread, one second at a time from a thread of its own. The recording goes by at the
// pace of the clock the tracking reads (which starts at the recording's start), and the decoder's
// time-outs follow it. It finishes at the recording's end.
class StationReplaySource : public StationPart
{
    Q_OBJECT
public:
    // recording: opened, and kept by the caller while this lives; backend: the graph's SDR back
    // end for an I/Q recording, null for sound.
    StationReplaySource(StationGraph &graph, ReplayRecording &recording,
                        std::shared_ptr<SdrReplayBackend> backend, const StationClock &clock,
                        const StationSdrSettings &sdr, bool recordSound, QObject *parent = nullptr);
    ~StationReplaySource() override;

protected:
    void startDevice() override;
    void stopDevice() override;

private:
    void startIq();
    void playSound();
    void readingEnded();
    // Runs the event loop until the recording is no longer read (the reading thread reaches the
    // objects of this thread while it ends).
    void waitForReadingEnd();

    StationGraph &m_graph;
    ReplayRecording &m_recording;
    std::shared_ptr<SdrReplayBackend> m_backend;
    StationSdrSettings m_sdr;
    bool m_recordSound;
    ReplayPacer m_pacer;
    std::unique_ptr<QThread> m_soundThread;
    bool m_reading = false;
    bool m_stopping = false;
};
