// Fuzz entry for recordings with headers: WAV, RF64, W64, FLAC and the rest libsndfile reads,
// with the `auxi` chunk of other station tools and the unclosed WAV files of a program that
// stopped while recording. The input is the file, checked as the sound card's own layout and
// opened and replayed for a second as `tarngnd-cli demod FILE` would.

#include "recordingreplay.h"
#include "riffchunks.h"
#include "soundcardwav.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSetUp();
    const QString path = fuzzPath(QStringLiteral("recording.wav"));
    if (!fuzzWriteFile(path, FuzzInput(data, size).rest()))
        fuzzPropertyBroken("cannot write the scratch file");
    soundCardWavProblem(path);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        findRiffChunk(file, "auxi");
    replaySecond(path);
    return 0;
}
