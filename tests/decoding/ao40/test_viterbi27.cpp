// The vectorised Viterbi kernels against the portable one, and the decoder against the encoder.

#include "ao40_encoder.h"
#include "fec_test_random.h"
#include "viterbi27.h"
#include "viterbi27_kernels.h"

#include <gtest/gtest.h>

namespace {

const Viterbi27Kernel &portableKernel()
{
    int count = 0;
    return viterbi27_kernels(&count)[0];
}

// The kernels after the portable one that this CPU runs.
std::vector<Viterbi27Kernel> vectorKernels()
{
    int count = 0;
    const Viterbi27Kernel *kernels = viterbi27_kernels(&count);
    std::vector<Viterbi27Kernel> available;
    for (int i = 1; i < count; i++) {
        if (kernels[i].available())
            available.push_back(kernels[i]);
    }
    return available;
}

std::vector<uint64_t> decisions(const Viterbi27Kernel &kernel, const std::vector<uint8_t> &symbols)
{
    std::vector<uint64_t> words(symbols.size() / 2);
    kernel.run(symbols.data(), static_cast<int>(words.size()), words.data());
    return words;
}

class Viterbi27KernelTest : public ::testing::TestWithParam<Viterbi27Kernel>
{
};

// Inputs of several kinds, long enough to pass many renormalisations: soft noise, hard symbols
// (full of ties) and the extremes that make metrics grow fastest.
TEST_P(Viterbi27KernelTest, decidesLikePortableKernel)
{
    constexpr size_t STEPS = 20000;
    std::mt19937 rng(99);
    const std::vector<std::vector<uint8_t>> inputs = {
        random_bytes(rng, 2 * STEPS),
        symbols_from_bits(random_bytes(rng, 2 * STEPS, 1)),
        std::vector<uint8_t>(2 * STEPS, 255),
        std::vector<uint8_t>(2 * STEPS, 128),
    };
    for (const std::vector<uint8_t> &symbols : inputs)
        EXPECT_EQ(decisions(GetParam(), symbols), decisions(portableKernel(), symbols));
}

std::string paramName(const ::testing::TestParamInfo<Viterbi27Kernel> &param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Available, Viterbi27KernelTest, ::testing::ValuesIn(vectorKernels()),
                         paramName);
// A CPU without vector instructions has only the portable kernel: nothing to compare.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Viterbi27KernelTest);

TEST(Viterbi27, decodesEncodedBitsWithDefaultKernel)
{
    std::mt19937 rng(5);
    const std::vector<uint8_t> data = random_bytes(rng, 100);
    const std::vector<uint8_t> symbols = symbols_from_bits(conv27_encode(data));
    Viterbi27 *viterbi = viterbi27_create(8 * static_cast<int>(data.size()));
    ASSERT_NE(viterbi, nullptr);
    viterbi27_update(viterbi, symbols.data());
    std::vector<uint8_t> decoded(data.size());
    viterbi27_traceback(viterbi, decoded.data());
    viterbi27_free(viterbi);
    EXPECT_EQ(decoded, data);
}

} // namespace
