// Decoding speed of the forward-error-correction cores, one frame per iteration. Frames are
// clean encodings of random data (the decoders' work does not depend on the errors, except
// Reed-Solomon, which only runs its search when a codeword is wrong).

#include "ao40.h"
#include "ao40_encoder.h"
#include "fec_test_random.h"
#include "ra_config.h"
#include "ra_decode_frame.h"
#include "ra_encoder.h"
#include "ra_lfsr.h"
#include "ra_section_kernels.h"
#include "viterbi27_kernels.h"

#include <benchmark/benchmark.h>

namespace {

// A fixed seed (1) gives the same frame on every run. The data and the 65 extra channel bytes are
// drawn from one generator in that order.
std::vector<uint8_t> longFrameSymbols()
{
    std::mt19937 rng(1);
    const std::vector<uint8_t> data = random_bytes(rng, AO40_DATA_BYTES);
    return symbols_from_bits(ao40_channel_bits(ao40_codewords(data), random_bytes(rng, 65, 1)));
}

// The same construction for the short frame, with seed 2 and 80 extra channel bytes.
std::vector<uint8_t> shortFrameSymbols()
{
    std::mt19937 rng(2);
    const std::vector<uint8_t> data = random_bytes(rng, AO40SHORT_DATA_BYTES);
    return symbols_from_bits(
        ao40short_channel_bits(ao40short_codewords(data), random_bytes(rng, 80, 1)));
}

// DATA_BYTES and CODEWORDS size the stack buffers, with one error entry per codeword.
// DoNotOptimize keeps the decoded data from being optimised away.
template <int DATA_BYTES, int CODEWORDS>
void decodeAo40Frames(benchmark::State &state, const std::vector<uint8_t> &symbols,
                      void (*decode)(const uint8_t *, uint8_t *, int8_t *))
{
    uint8_t data[DATA_BYTES];
    int8_t errors[CODEWORDS];
    for (auto _ : state) {
        decode(symbols.data(), data, errors);
        benchmark::DoNotOptimize(data);
    }
}

void BM_ao40_decode(benchmark::State &state)
{
    decodeAo40Frames<AO40_DATA_BYTES, AO40_CODEWORDS>(state, longFrameSymbols(), ao40_decode);
}
BENCHMARK(BM_ao40_decode)->Unit(benchmark::kMicrosecond);

void BM_ao40short_decode(benchmark::State &state)
{
    decodeAo40Frames<AO40SHORT_DATA_BYTES, AO40SHORT_CODEWORDS>(state, shortFrameSymbols(),
                                                                ao40short_decode);
}
BENCHMARK(BM_ao40short_decode)->Unit(benchmark::kMicrosecond);

// range(0) is the data length: 128, 256, 512, 1024 and 2048 bytes, five runs in all. The frame is
// encoded and copied into a QByteArray before the loop, so only decoding is timed.
void BM_ra_decode_frame(benchmark::State &state)
{
    std::mt19937 rng(3);
    const std::vector<uint8_t> frame =
        ra_encode_frame(random_bytes(rng, static_cast<size_t>(state.range(0))));
    const QByteArray bytes(reinterpret_cast<const char *>(frame.data()),
                           static_cast<int>(frame.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(ra_decode_frame(bytes));
}
BENCHMARK(BM_ra_decode_frame)->RangeMultiplier(2)->Range(128, 2048)->Unit(benchmark::kMicrosecond);

// The kernel the benchmark argument names, labelled; null (and the run skipped) when this CPU
// lacks it.
template <typename Kernel>
const Kernel *chosenKernel(benchmark::State &state, const Kernel *(*list)(int *count))
{
    // The index is checked against count before available() is called, so kernels[] is never read
    // past its end. For example, DenseRange(0, 2) with only two kernels listed skips index 2.
    int count = 0;
    const Kernel *kernels = list(&count);
    if (state.range(0) >= count || !kernels[state.range(0)].available()) {
        state.SkipWithError("not supported by this CPU");
        return nullptr;
    }
    state.SetLabel(kernels[state.range(0)].name);
    return &kernels[state.range(0)];
}

// Each Viterbi kernel alone over one long frame's 2566 steps, for comparing the paths.
void BM_viterbi27_kernel(benchmark::State &state)
{
    const Viterbi27Kernel *chosen = chosenKernel(state, viterbi27_kernels);
    if (!chosen)
        return;
    const Viterbi27Kernel &kernel = *chosen;
    const std::vector<uint8_t> symbols = longFrameSymbols();
    // One decision word per pair of symbols, so the step count is half the symbol count.
    std::vector<uint64_t> decisions(symbols.size() / 2);
    for (auto _ : state) {
        kernel.run(symbols.data(), static_cast<int>(decisions.size()), decisions.data());
        benchmark::DoNotOptimize(decisions.data());
    }
}
BENCHMARK(BM_viterbi27_kernel)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Each repeat-accumulate section kernel alone over one section of the 2048-byte block.
void BM_ra_section_kernel(benchmark::State &state)
{
    const RaSectionKernel *chosen = chosenKernel(state, ra_section_kernels);
    if (!chosen)
        return;
    const RaSectionKernel &kernel = *chosen;
    constexpr int SECTION = 1;
    // Sets ra_code_length and ra_data_length, which size the buffers below, so it must come before
    // them.
    ra_config(RA_MAX_DATA_LENGTH / 2);
    std::vector<float> channel(static_cast<size_t>(ra_code_length) * RA_BITCOUNT, 1.0f);
    std::vector<float> data(static_cast<size_t>(ra_data_length) * RA_BITCOUNT, 0.5f);
    std::vector<float> forward(data.size());
    for (auto _ : state) {
        // Re-initialised on every iteration, so each run starts section 1 from the same state.
        ra_lfsr_init(SECTION);
        kernel.run({channel.data(), ra_lfsr_order(), data.data(), forward.data(), ra_data_length,
                    ra_group_size(SECTION), 0.5f});
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(BM_ra_section_kernel)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace

// Supplies main(), which runs every benchmark registered above.
BENCHMARK_MAIN();
