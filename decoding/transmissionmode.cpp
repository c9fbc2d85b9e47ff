#include "transmissionmode.h"

#include <algorithm>
#include <array>

namespace TransmissionMode {

namespace {

struct Mode
{
    const char *name;
    int codedLength;
};

// Indexed by the mode number.
constexpr std::array<Mode, 8> modes{{
    {"Receive", 0},
    {"AO40Short", 333},
    {"AO40", 650},
    {"RA128", 260},
    {"RA256", 514},
    {"RA512", 1028},
    {"RA1024", 2050},
    {"RA2048", 4100},
}};

constexpr std::array<unsigned, 8> dataRatesBps{500, 1250, 2500, 5000, 12500, 25000, 50000, 125000};

bool isCoded(int mode)
{
    return mode >= firstCoded && mode <= lastCoded;
}

} // namespace

QString encodingName(int mode)
{
    if (mode < 0 || mode >= static_cast<int>(modes.size()))
        return QStringLiteral("Invalid");
    return QString::fromLatin1(modes[static_cast<size_t>(mode)].name);
}

QString frameLabel(int length, unsigned rateBps)
{
    const QString kind = length == syncFrameLength ? QStringLiteral("TX Sync")
                                                   : encodingName(modeForCodedLength(length));
    return QStringLiteral("%1 at %2 bit/s").arg(kind).arg(rateBps);
}

int codedLength(int mode)
{
    return isCoded(mode) ? modes[static_cast<size_t>(mode)].codedLength : 0;
}

int modeForCodedLength(int length)
{
    for (int mode = firstCoded; mode <= lastCoded; ++mode) {
        if (codedLength(mode) == length)
            return mode;
    }
    return -1;
}

unsigned dataRateForCode(int code)
{
    return dataRatesBps[static_cast<size_t>(code)];
}

int syncTimeoutMs(int mode, unsigned dataRateBps)
{
    constexpr int marginMs = 200;
    if (!isCoded(mode))
        return marginMs;
    // A receiver hands a frame over with the buffer that completes it: the RTL-SDR receiver's
    // buffers last 524.288 ms, so a coded frame may come two buffers after its sync frame was
    // handed over, however short it is.
    constexpr int twoSdrBuffersMs = 1049;
    const double frameMs = (codedLength(mode) + 4) * 1000.0 / (dataRateBps / 8.0);
    return std::max(4 * static_cast<int>(frameMs), twoSdrBuffersMs) + marginMs;
}

} // namespace TransmissionMode
