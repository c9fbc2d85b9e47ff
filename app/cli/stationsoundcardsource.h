#pragma once

#include "audiosampler.h"
#include "stationpart.h"

class AudioInDemodulatorThread;

// A sound card as the station's receiver: the program's audio capture (AudioSampler, as the
// waterfall's) from the input named, its blocks handed to the sound card's demodulator thread,
// recorded when the settings say so. An input that is missing, cannot capture, or fails while it
// captures (the program's audio warnings) is tried again later.
class StationSoundCardSource : public StationPart
{
    Q_OBJECT
public:
    // inputName: as the system lists the input; empty for the system's default input.
    StationSoundCardSource(AudioInDemodulatorThread *demodulator, QString inputName, bool record,
                           Waits waits, QObject *parent = nullptr);

protected:
    void startDevice() override;
    void stopDevice() override;

private:
    AudioInDemodulatorThread *m_demodulator;
    QString m_inputName;
    bool m_record;
    AudioSampler m_sampler;
};
