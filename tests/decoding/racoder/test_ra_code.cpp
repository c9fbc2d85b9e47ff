// Configuration, permutations and section kernels of the repeat-accumulate code.

#include "fec_test_random.h"
#include "ra_config.h"
#include "ra_lfsr.h"
#include "ra_section_kernels.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Expected results of ra_config for one data length k. In every row c is k / 3 rounded up, n is k
// + 3c (64 gives 22 and 64 + 66 = 130), h is the position of k's highest set bit, and each mask
// lies between 2^h and 2^(h+1) - 1.
struct SizeCase
{
    int k, c, n, h;
    std::vector<unsigned> masks;
};

class RaConfigTest : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(RaConfigTest, derivesLengthsHighBitAndMasks)
{
    const SizeCase &expected = GetParam();
    // ra_config sets global state that the test reads directly; every later test calls it first
    // because the LFSR and kernels depend on it.
    ra_config(static_cast<uint16_t>(expected.k));
    EXPECT_EQ(ra_data_length, expected.k);
    EXPECT_EQ(ra_check_length, expected.c);
    EXPECT_EQ(ra_code_length, expected.n);
    EXPECT_EQ(ra_lfsr_highbit, expected.h);
    EXPECT_EQ(std::vector<unsigned>(ra_lfsr_mask, ra_lfsr_mask + RA_SECTIONS), expected.masks);
}

// The five block sizes of the downlink, and the step of h between k = 31 and 32.
INSTANTIATE_TEST_SUITE_P(
    Sizes, RaConfigTest,
    ::testing::Values(SizeCase{64, 22, 130, 6, {65, 83, 105, 123}},
                      SizeCase{128, 43, 257, 7, {142, 175, 195, 231}},
                      SizeCase{256, 86, 514, 8, {264, 315, 360, 476}},
                      SizeCase{512, 171, 1025, 9, {516, 739, 873, 938}},
                      SizeCase{1024, 342, 2050, 10, {1045, 1215, 1363, 1579}},
                      SizeCase{31, 11, 64, 4, {18, 23, 27, 30}},
                      SizeCase{32, 11, 65, 5, {33, 45, 48, 57}}));

TEST(RaConfig, refusesDataLengthsOutsideLimits)
{
    // 0 and 3 fall below the minimum of 4 and the last is one past RA_MAX_DATA_LENGTH; the death
    // message must match the failing assertion's text.
    for (int k : {0, 3, RA_MAX_DATA_LENGTH + 1}) {
        EXPECT_DEATH(ra_config(static_cast<uint16_t>(k)),
                     "4 <= data_length && data_length <= RA_MAX_DATA_LENGTH");
    }
}

TEST(RaLfsr, firstSectionOf64WordsStartsAsDocumented)
{
    ra_config(64);
    ra_lfsr_init(0);
    std::vector<int> indices;
    for (int i = 0; i < 8; i++)
        indices.push_back(ra_lfsr_next());
    EXPECT_EQ(indices, (std::vector<int>{29, 62, 6, 8, 25, 60, 18, 11}));
}

// For each k and section the sequence must hit each index 0..k-1 exactly once and match
// ra_lfsr_order(); then prev must walk it back, starting at forward[k - 2] because after k calls
// to next the current index is forward[k - 1].
TEST(RaLfsr, everySectionOfEveryLengthIsAPermutationThatPrevRetraces)
{
    for (int k = 4; k <= RA_MAX_DATA_LENGTH; k++) {
        ra_config(static_cast<uint16_t>(k));
        for (int s = 0; s < RA_SECTIONS; s++) {
            ra_lfsr_init(s);
            std::vector<int> forward(k);
            std::vector<bool> seen(k, false);
            for (int t = 0; t < k; t++) {
                forward[t] = ra_lfsr_next();
                ASSERT_TRUE(forward[t] >= 0 && forward[t] < k) << "k " << k << " section " << s;
                ASSERT_FALSE(seen[forward[t]]) << "k " << k << " section " << s;
                seen[forward[t]] = true;
            }
            const uint16_t *table = ra_lfsr_order();
            ASSERT_TRUE(std::equal(forward.begin(), forward.end(), table)) << k;
            for (int t = k - 2; t >= 0; t--)
                ASSERT_EQ(ra_lfsr_prev(), forward[t]) << "k " << k << " section " << s;
        }
    }
}

// Every kernel against the portable one: same data values and forward messages, bit for bit,
// from soft channel values and data values of both signs (negative zeros included).
struct KernelCase
{
    int k;
    int section;
    bool damp;
};

// Uniform values in [-4, 4] with every 37th entry replaced by a zero of alternating sign: index 0
// gets +0.0, index 37 gets -0.0.
std::vector<float> softValues(std::mt19937 &rng, int count)
{
    std::uniform_real_distribution<float> value(-4.0f, 4.0f);
    std::vector<float> values(count);
    for (float &v : values)
        v = value(rng);
    for (int i = 0; i < count; i += 37)
        values[i] = (i / 37) % 2 ? -0.0f : 0.0f;
    return values;
}

struct SectionResult
{
    std::vector<float> data, forward;
};

SectionResult runSection(const RaSectionKernel &kernel, const KernelCase &c,
                         const std::vector<float> &channel, const std::vector<float> &data)
{
    // The kernel updates data in place, so the result starts as a copy of the input; forward
    // starts zero-filled at the same size.
    SectionResult result{data, std::vector<float>(data.size())};
    // Must come before ra_lfsr_order() so the job gets this section's order; the last job field is
    // the damping factor, 0.5 when damped, otherwise 1.0.
    ra_lfsr_init(c.section);
    const RaSectionJob job{channel.data(),        ra_lfsr_order(),        result.data.data(),
                           result.forward.data(), c.k,                    ra_group_size(c.section),
                           c.damp ? 0.5f : 1.0f};
    kernel.run(job);
    return result;
}

// Compares with memcmp rather than ==, so +0.0 against -0.0 counts as a difference and the kernels
// must agree bit for bit.
bool sameBits(const std::vector<float> &a, const std::vector<float> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(RaSectionKernels, computeSameValuesAsPortableKernel)
{
    int count = 0;
    const RaSectionKernel *kernels = ra_section_kernels(&count);
    std::mt19937 rng(17);
    // The cases cover all four sections, damping on and off, the largest downlink block and the
    // small odd k = 5.
    for (const KernelCase c : {KernelCase{64, 0, false}, KernelCase{64, 1, true},
                               KernelCase{128, 2, false}, KernelCase{1024, 3, true},
                               KernelCase{1024, 0, true}, KernelCase{5, 3, false}}) {
        ra_config(static_cast<uint16_t>(c.k));
        // Channel values cover ra_code_length positions and data values k positions, each
        // RA_BITCOUNT values wide.
        const std::vector<float> channel = softValues(rng, ra_code_length * RA_BITCOUNT);
        const std::vector<float> data = softValues(rng, c.k * RA_BITCOUNT);
        const SectionResult reference = runSection(kernels[0], c, channel, data);
        for (int i = 1; i < count; i++) {
            // Kernels this CPU cannot run are skipped, so on a CPU with only the portable kernel
            // nothing is compared.
            if (!kernels[i].available())
                continue;
            SCOPED_TRACE(kernels[i].name);
            const SectionResult result = runSection(kernels[i], c, channel, data);
            EXPECT_TRUE(sameBits(result.data, reference.data)) << "k " << c.k;
            EXPECT_TRUE(sameBits(result.forward, reference.forward)) << "k " << c.k;
        }
    }
}

} // namespace
