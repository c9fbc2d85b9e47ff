/*
 * Checks a recording's rate against the I/Q or sound limits for its kind, then its length against
 * one day, and returns the reason for the first failure or an empty string.
 */
#include "recordingplausibility.h"

#include <cmath>

QString implausibleRecording(const RecordingInfo &info)
{
    using namespace RecordingLimits;
    const double low = info.complex ? minIqRate : minSoundRate;
    const double high = info.complex ? maxIqRate : maxSoundRate;
    const double rate = info.sampleRate;
    // Written as a negated range test so a NaN rate also fails.
    if (!(rate >= low && rate <= high))
        return QStringLiteral("a sample rate of %1 samples/s is not one of %2 recording (%3 to "
                              "%4 samples/s)")
            .arg(QString::number(rate, 'g', 12), info.complex ? QLatin1String("an I/Q") : QLatin1String("a sound"))
            .arg(low, 0, 'f', 0)
            .arg(high, 0, 'f', 0);
    // A frame count of zero or less gives zero seconds; the rate is already known positive here.
    const double seconds = info.frames > 0 ? info.frames / rate : 0;
    if (seconds > maxSeconds)
        return QStringLiteral("%1 samples at %2 samples/s last %3 hours, longer than the day a "
                              "replay takes")
            .arg(info.frames)
            .arg(QString::number(rate, 'g', 12))
            .arg(seconds / 3600, 0, 'f', 1);
    return {};
}
