#pragma once
// Opens a recording as `tarngnd-cli demod` does and reads up to a second of it at the receiver's
// rate, through the resampler; what opens must have a rate and length a receiver can have.

#include "fuzzinput.h"
#include "recordingopener.h"
#include "recordingplausibility.h"
#include "resampledrecording.h"

#include <vector>

inline void replaySecond(const QString &path, const RecordingHints &hints = {})
{
    QString error;
    OpenedRecording recording = openRecording(path, hints, &error);
    if (!recording.reader)
        return;
    if (!implausibleRecording(recording.info).isEmpty())
        fuzzPropertyBroken("an implausible recording was opened");
    const double receiverRate = recording.info.complex ? 250000 : 44100;
    ResampledRecording stream(std::move(recording.reader), recording.info, receiverRate);
    if (!stream.error().isEmpty())
        return;
    std::vector<float> block(8192 * size_t(stream.channels()));
    for (qint64 done = 0; done < receiverRate;) {
        const qint64 got = stream.read(block.data(), 8192);
        if (got <= 0)
            break;
        done += got;
    }
}
