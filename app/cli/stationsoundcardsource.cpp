/*
 * Runs a sound card input as a StationPart. The constructor sends the sampler's blocks to the
 * demodulator thread and turns the program-wide audio warnings into failed(). startDevice finds
 * the input in the current device list by name, or takes the system default when no name is set,
 * and starts sampling at that index. Only after sampling has started does it set recording as
 * configured. stopDevice stops both sampling and recording.
 */
#include "stationsoundcardsource.h"

#include "audioindemodulatorthread.h"
#include "messageproxy.h"

#include <QAudioDeviceInfo>

StationSoundCardSource::StationSoundCardSource(AudioInDemodulatorThread *demodulator,
                                               QString inputName, bool record, Waits waits,
                                               QObject *parent)
    : StationPart(QStringLiteral("sound card"), waits, parent), m_demodulator(demodulator),
      m_inputName(std::move(inputName)), m_record(record)
{
    connect(&m_sampler, &AudioSampler::audioSamplesReadyFor1250, demodulator,
            &AudioInDemodulatorThread::demodulate);
    m_sampler.packetsAreBeingReadChangedSlot(true);
    // Both warnings come through the MessageProxy singleton, so every live sound card source hears
    // them, and each passes its own reason to failed().
    connect(&MessageProxy::instance(), &MessageProxy::audioDeviceDisconnected, this,
            [this] { failed(QStringLiteral("the sound input stopped delivering samples")); });
    connect(&MessageProxy::instance(), &MessageProxy::audioDeviceFailed, this,
            [this] { failed(QStringLiteral("the sound input could not be started")); });
}

void StationSoundCardSource::startDevice()
{
    const QString name =
        m_inputName.isEmpty() ? QAudioDeviceInfo::defaultInputDevice().deviceName() : m_inputName;
    const QList<QAudioDeviceInfo> inputs = QAudioDeviceInfo::availableDevices(QAudio::AudioInput);
    int index = -1;
    // The first input whose name matches exactly wins, because the loop stops as soon as index is
    // set.
    for (int i = 0; i < inputs.size() && index < 0; i++) {
        if (inputs[i].deviceName() == name)
            index = i;
    }
    // An empty name is refused even if some device lists itself with an empty name. This is the
    // case when no input is configured and the system has no default.
    if (index < 0 || name.isEmpty())
        return failed(QStringLiteral("no sound input named \"%1\"").arg(name));
    if (!m_sampler.startSampling(index))
        return failed(
            QStringLiteral("the sound input \"%1\" cannot capture 16-bit mono at 44100 Hz")
                .arg(name));
    // Recording is set only after a successful start, so a failed start returns before touching
    // the demodulator.
    m_demodulator->setRecording(m_record);
}

void StationSoundCardSource::stopDevice()
{
    m_sampler.stopSampling();
    m_demodulator->setRecording(false);
}
