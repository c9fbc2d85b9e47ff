#pragma once

#include "spectrummeasurement.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

// The points of one spectrum packet: part `index` of `count` of the measurement that its id and
// timestamp name.
struct SpectrumPart
{
    uint16_t measurementId;
    uint32_t timestamp;
    uint32_t startFrequencyHz;
    uint32_t stepSizeHz;
    uint8_t rbw;
    int index;
    int count;
    const uint8_t *amplitudes;
    size_t amplitudeCount; // at most spectrumPartPoints
};

// Part k of a measurement holds its points k x 224 .. k x 224 + 223.
constexpr int spectrumPartPoints = 224;

// Puts live spectrum measurements together from their parts. Each part's points go where its own
// index says; parts that never arrived show as stretches at -131 dBm. A measurement is handed to
// `write` when its last part is placed (complete), when a part of another measurement comes, and
// when cut() is called (both incomplete). An incomplete measurement is kept after it is written,
// so that its later parts complete it instead of starting it again without its earlier points;
// the last few such measurements are kept.
class SpectrumAssembly
{
public:
    enum class Placement {
        Placed,
        BelowPlaced,   // a part at or below one already placed: dropped
        AlreadyWritten // a part of the complete measurement written last: dropped
    };

    explicit SpectrumAssembly(std::function<void(const SpectrumMeasurement &)> write);

    Placement add(const SpectrumPart &part);
    // Writes the measurement in progress as it is (the reception timed out).
    void cut();
    // Whether a measurement has points that are not written yet.
    bool receiving() const { return m_current.has_value(); }

private:
    struct InProgress
    {
        SpectrumMeasurement measurement;
        int partsPlaced = 0; // parts 0 .. partsPlaced - 1 have their points
    };

    void place(InProgress &target, const SpectrumPart &part);
    void park(InProgress &&measurement);

    std::function<void(const SpectrumMeasurement &)> m_write;
    std::optional<InProgress> m_current;
    std::deque<InProgress> m_parked;                             // written incomplete, oldest first
    std::optional<std::pair<uint16_t, uint32_t>> m_lastComplete; // id and timestamp
};
