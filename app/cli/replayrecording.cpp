/*
 * Opens a recording for replay and gives it the receiver that matches it. The opener's reader goes
 * into a RecordingFeed at the receiver's rate, which is chosen by whether the recording is I/Q.
 * The replay's start is settled from the caller, else the recording, else the file's modification
 * time.
 */
#include "replayrecording.h"

#include "fskdemod.h"

#include <QFileInfo>
#include <QTextStream>

#include <cmath>

namespace {

constexpr double iqSampleRate = FSK_SDR_SAMPLE_RATE;
constexpr double soundSampleRate = 44100;

} // namespace

void describeReplayRecording(const ReplayRecording &replay)
{
    const RecordingInfo &info = replay.info;
    const double receiverRate = replay.receiverRate();
    QTextStream err(stderr);
    err << "recording: " << info.layout << ", " << QString::number(info.sampleRate, 'f', 0)
        << " samples/s, " << (info.complex ? "I/Q" : "sound");
    // Resampling is reported only when the recording's rate differs from the receiver's.
    if (info.sampleRate != receiverRate)
        err << ", resampled to " << receiverRate;
    err << '\n';
    if (info.centreFrequencyHz)
        err << "centre frequency: " << QString::number(*info.centreFrequencyHz, 'f', 0)
            << " Hz, from " << info.frequencySource << '\n';
    if (info.start.isValid())
        err << "start: " << info.start.toString(Qt::ISODateWithMs) << ", from " << info.startSource
            << '\n';
    for (const QString &warning : info.warnings)
        err << "warning: " << warning << '\n';
}

double ReplayRecording::receiverRate() const
{
    return iq() ? iqSampleRate : soundSampleRate;
}

double ReplayRecording::seconds() const
{
    // A frame count of 0 or less means the length is unknown.
    return info.frames > 0 ? info.frames / info.sampleRate : 0;
}

QString openReplayRecording(const QString &path, const RecordingHints &hints,
                            const QDateTime &start, ReplayRecording *replay)
{
    QString error;
    OpenedRecording recording = openRecording(path, hints, &error);
    // A result without a reader carries the opener's error text.
    if (!recording.reader)
        return error;
    replay->info = recording.info;
    // receiverRate reads info.complex, so info has to be set before the feed is made.
    replay->feed = std::make_unique<RecordingFeed>(std::move(recording), replay->receiverRate());
    // The feed reports an error only when its resampler could not be made.
    if (!replay->feed->error().isEmpty())
        return replay->feed->error();
    replay->start = start.isValid() ? start : replay->info.start;
    // A 60 s recording whose file was last modified at 12:01:00 UTC starts at 12:00:00. With the
    // length unknown, seconds() is 0 and the start is the modification time itself.
    if (!replay->start.isValid())
        replay->start = QFileInfo(path).lastModified().toUTC().addMSecs(
            -std::llround(replay->seconds() * 1000));
    return {};
}
