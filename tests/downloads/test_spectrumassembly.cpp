// Live spectrum measurements put together from their parts: every part's points at the place its
// own index gives, missing parts as -131 dBm, and what is written when.

#include "spectrumassembly.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Placement = SpectrumAssembly::Placement;

// Each point k of a measurement is expected at startHz + k × stepHz. With 3 parts of 224 points,
// the top point is 460000000 + 671 × 9600 = 466441600 Hz.
constexpr uint32_t startHz = 460000000;
constexpr uint32_t stepHz = 9600;

// The amplitude bytes of a part: all 0x40 (-99 dBm) for measurement 1, 0x60 (-83 dBm) for
// the others, so a point shows which measurement it came from.
struct Parts
{
    // Declared before amplitudes because amplitudes' default initializer reads it, and members are
    // initialized in declaration order.
    uint16_t measurementId;
    uint32_t timestamp = 1614834367;
    int count = 3;
    // One full part's worth of bytes. The tests rely on spectrumPartPoints being 224, as in the
    // missing-part range 224 to 447.
    std::vector<uint8_t> amplitudes =
        std::vector<uint8_t>(spectrumPartPoints, measurementId == 1 ? 0x40 : 0x60);

    // The returned part points into amplitudes, so the Parts object must still exist when add()
    // reads it. A temporary Parts{id}.part(0) lasts until the end of that full expression. points
    // must not exceed spectrumPartPoints, the buffer's length.
    SpectrumPart part(int index, size_t points = spectrumPartPoints) const
    {
        return {measurementId, timestamp, startHz,           stepHz, 8,
                index,         count,     amplitudes.data(), points};
    }
};

// A copy of what the callback received, so results can be checked after the assembly has moved on.
struct Written
{
    uint16_t measurementId;
    bool complete;
    std::vector<SpectrumPoint> points;
};

// The lambda captures this, so an Assembly must not be copied or moved. written is declared first
// so that it is constructed before the assembly that writes into it.
struct Assembly
{
    std::vector<Written> written;
    SpectrumAssembly assembly{[this](const SpectrumMeasurement &m) {
        written.push_back({m.measurementId, m.complete, m.points});
    }};
};

// Counts exact matches. The sample data is uniform, so a count tells which measurement or the -131
// floor each point came from.
int countAt(const std::vector<SpectrumPoint> &points, int dbm)
{
    int n = 0;
    for (const SpectrumPoint &p : points)
        n += p.amplitudeDbm == dbm;
    return n;
}

// Point k lies at start + k x step.
bool onTheirFrequencies(const std::vector<SpectrumPoint> &points)
{
    // k * stepHz is computed in size_t. startHz + 999999 × 10 would still fit in 32 bits.
    for (size_t k = 0; k < points.size(); ++k) {
        if (points[k].frequencyHz != startHz + k * stepHz)
            return false;
    }
    return true;
}

} // namespace

// Nothing is written until the third part arrives. Then 3 × 224 = 672 points are written together.
TEST(SpectrumAssembly, threeWholePartsMakeOneCompleteMeasurement)
{
    Assembly a;
    const Parts m{1};
    for (int index = 0; index < 3; ++index) {
        EXPECT_TRUE(a.written.empty());
        EXPECT_EQ(a.assembly.add(m.part(index)), Placement::Placed);
    }
    ASSERT_EQ(a.written.size(), 1u);
    EXPECT_TRUE(a.written[0].complete);
    EXPECT_EQ(a.written[0].points.size(), 672u);
    EXPECT_EQ(countAt(a.written[0].points, -99), 672);
    EXPECT_TRUE(onTheirFrequencies(a.written[0].points));
    EXPECT_FALSE(a.assembly.receiving());
}

// The write happens on the last index even with part 1 absent. Its 224 points are filled at -131
// while keeping every point's frequency.
TEST(SpectrumAssembly, aMissingPartShowsAtTheFloor)
{
    Assembly a;
    const Parts m{1};
    a.assembly.add(m.part(0));
    a.assembly.add(m.part(2));
    ASSERT_EQ(a.written.size(), 1u);
    const std::vector<SpectrumPoint> &points = a.written[0].points;
    ASSERT_EQ(points.size(), 672u);
    EXPECT_TRUE(onTheirFrequencies(points));
    for (size_t k = 0; k < points.size(); ++k)
        ASSERT_EQ(points[k].amplitudeDbm, k >= 224 && k < 448 ? -131 : -99) << k;
}

// The cut writes the 2 × 224 points received so far, marked incomplete. A second cut with nothing
// open writes nothing. Part 2 later completes the measurement with all 672 points at -99, which
// shows the first two parts were kept after the cut.
TEST(SpectrumAssembly, aCutWritesWhatCameAndLaterPartsCompleteIt)
{
    Assembly a;
    const Parts m{1};
    a.assembly.add(m.part(0));
    a.assembly.add(m.part(1));
    EXPECT_TRUE(a.assembly.receiving());
    a.assembly.cut();
    ASSERT_EQ(a.written.size(), 1u);
    EXPECT_FALSE(a.written[0].complete);
    EXPECT_EQ(a.written[0].points.size(), 448u);
    EXPECT_FALSE(a.assembly.receiving());
    a.assembly.cut();
    EXPECT_EQ(a.written.size(), 1u);

    a.assembly.add(m.part(2));
    ASSERT_EQ(a.written.size(), 2u);
    EXPECT_TRUE(a.written[1].complete);
    EXPECT_EQ(countAt(a.written[1].points, -99), 672);
}

// Trace of the writes: two0, one1 and two1 each write the other measurement incomplete. one2
// writes measurement 2 incomplete, then writes measurement 1 complete. two2 writes measurement 2
// complete.
TEST(SpectrumAssembly, interleavedMeasurementsEachEndCompleteWithAllTheirPoints)
{
    Assembly a;
    const Parts one{1};
    const Parts two{2};
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(a.assembly.add(one.part(index)), Placement::Placed);
        EXPECT_EQ(a.assembly.add(two.part(index)), Placement::Placed);
    }
    // Every switch writes the one left as it is; the last two writes are the complete ones.
    ASSERT_EQ(a.written.size(), 6u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE(a.written[i].complete) << i;
    EXPECT_EQ(a.written[4].measurementId, 1);
    EXPECT_EQ(a.written[5].measurementId, 2);
    for (size_t i = 4; i < 6; ++i) {
        EXPECT_TRUE(a.written[i].complete);
        EXPECT_EQ(a.written[i].points.size(), 672u);
        EXPECT_EQ(countAt(a.written[i].points, a.written[i].measurementId == 1 ? -99 : -83), 672);
        EXPECT_TRUE(onTheirFrequencies(a.written[i].points));
    }
}

// While a measurement is open, an index at or below one already placed is BelowPlaced. Once it has
// been written complete, any of its parts is AlreadyWritten.
TEST(SpectrumAssembly, aRepeatedPartIsDroppedWhileOpenAndAfterTheEnd)
{
    Assembly a;
    const Parts m{1};
    // Heard by two receivers: every part twice.
    EXPECT_EQ(a.assembly.add(m.part(0)), Placement::Placed);
    EXPECT_EQ(a.assembly.add(m.part(0)), Placement::BelowPlaced);
    EXPECT_EQ(a.assembly.add(m.part(1)), Placement::Placed);
    EXPECT_EQ(a.assembly.add(m.part(0)), Placement::BelowPlaced);
    EXPECT_EQ(a.assembly.add(m.part(2)), Placement::Placed);
    EXPECT_EQ(a.assembly.add(m.part(2)), Placement::AlreadyWritten);
    EXPECT_EQ(a.assembly.add(m.part(1)), Placement::AlreadyWritten);
    ASSERT_EQ(a.written.size(), 1u);
    EXPECT_EQ(a.written[0].points.size(), 672u);
    EXPECT_FALSE(a.assembly.receiving());
}

// The timestamp, not just the id, tells measurements apart. A late part of the first one is still
// refused while the second is open.
TEST(SpectrumAssembly, theSameIdAtAnotherTimeIsAnotherMeasurement)
{
    Assembly a;
    const Parts first{1};
    Parts second{1};
    second.timestamp = first.timestamp + 600;
    a.assembly.add(first.part(0));
    a.assembly.add(first.part(1));
    a.assembly.add(first.part(2));
    EXPECT_EQ(a.assembly.add(second.part(0)), Placement::Placed);
    a.assembly.add(second.part(1));
    EXPECT_EQ(a.assembly.add(first.part(0)), Placement::AlreadyWritten);
    a.assembly.add(second.part(2));
    ASSERT_EQ(a.written.size(), 2u);
    EXPECT_TRUE(a.written[1].complete);
    EXPECT_EQ(a.written[1].points.size(), 672u);
}

// A part's points start at index × 224 whatever the earlier part's length. The 3-point part 1
// therefore begins at step 224, and the empty part 2 adds nothing: 100 + 3 + 0 = 103 points.
TEST(SpectrumAssembly, aShortPartKeepsTheNextPartOnItsOwnFrequencies)
{
    Assembly a;
    const Parts m{1};
    a.assembly.add(m.part(0, 100));
    a.assembly.add(m.part(1, 3));
    a.assembly.add(m.part(2, 0));
    ASSERT_EQ(a.written.size(), 1u);
    const std::vector<SpectrumPoint> &points = a.written[0].points;
    ASSERT_EQ(points.size(), 103u);
    EXPECT_EQ(points[99].frequencyHz, startHz + 99 * stepHz);
    EXPECT_EQ(points[100].frequencyHz, startHz + 224 * stepHz);
}

// Ids 11 to 15 each switch away from the one before. This leaves 10 among the oldest interrupted
// measurements, so part 2 alone gives 2 × 224 = 448 floor points.
TEST(SpectrumAssembly, onlyTheLastFewInterruptedMeasurementsAreKept)
{
    Assembly a;
    // Measurement 10 is interrupted, then four more: it is no longer kept, so its last part
    // starts it again from nothing.
    const Parts first{10};
    a.assembly.add(first.part(0));
    for (uint16_t id = 11; id <= 15; ++id)
        a.assembly.add(Parts{id}.part(0));
    a.assembly.add(first.part(2));
    const Written &last = a.written.back();
    EXPECT_EQ(last.measurementId, 10);
    EXPECT_EQ(countAt(last.points, -131), 448);

    // Measurement 12 was interrupted later and is still kept.
    a.assembly.add(Parts{12}.part(2));
    EXPECT_EQ(countAt(a.written.back().points, -131), 224);
}

// 255 × 224 = 57120 points is below the 65536 limit, so none are merged.
TEST(SpectrumPointsToDraw, aLiveMeasurementIsDrawnWhole)
{
    SpectrumMeasurement measurement;
    const std::vector<uint8_t> amplitudes(255 * spectrumPartPoints, 0x40);
    appendSpectrumPoints(measurement, 0, amplitudes.data(), amplitudes.size());
    EXPECT_EQ(spectrumPointsToDraw(measurement.points, 65536).size(), amplitudes.size());
}

// The million points must shrink to exactly 65536. The single -4 and -131 points must both
// survive, frequencies must stay strictly increasing, and the first and last frequencies must be
// kept.
TEST(SpectrumPointsToDraw, aLargeFileIsDrawnByTheLowestAndHighestOfEachRun)
{
    SpectrumMeasurement measurement;
    measurement.startFrequencyHz = 100000000;
    measurement.stepSizeHz = 10;
    std::vector<uint8_t> amplitudes(1000000, 0x40); // -99 dBm
    amplitudes[123457] = 0xFF;                      // -4 dBm
    amplitudes[654321] = 0x00;                      // -131 dBm
    appendSpectrumPoints(measurement, 0, amplitudes.data(), amplitudes.size());

    const std::vector<SpectrumPoint> drawn = spectrumPointsToDraw(measurement.points, 65536);
    EXPECT_EQ(drawn.size(), 65536u);
    EXPECT_EQ(countAt(drawn, -4), 1);
    EXPECT_EQ(countAt(drawn, -131), 1);
    for (size_t i = 1; i < drawn.size(); ++i)
        ASSERT_LT(drawn[i - 1].frequencyHz, drawn[i].frequencyHz) << i;
    EXPECT_EQ(drawn.front().frequencyHz, 100000000u);
    EXPECT_EQ(drawn.back().frequencyHz, 100000000u + 999999u * 10u);
}
