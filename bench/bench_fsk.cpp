// Speed of the FSK demodulator: seconds of signal demodulated per CPU second on one core
// (counter "x_realtime"), for the RTL-SDR path (unsigned 8-bit IQ at 250000 samples/s, in the
// library's 262144-byte buffers) and the sound-card path (16-bit audio at 44100 Hz in blocks of
// 4410 samples), with the standard receiver and with the soft-decision receiver (…_soft: told to
// expect the coded frame of the recording, so that at other rates than 1250 bit/s it runs its
// 1250 bit/s sync-frame lane beside the lane of the rate, as on the air). The recordings come
// from the test transmitter: sync frame and coded frame with noise at 10 dB Eb/N0, so the
// receivers hunt and gather as on the air.

#include "fskaudiofeeder.h"
#include "fskdemod.h"
#include "fskpacketgatherer.h"
#include "fsktransmitter.h"
#include "softfskreceiver.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

TxSignal recording(TxOutput output, int rate, const char *mode)
{
    TxSettings settings;
    settings.output = output;
    settings.ebN0Db = 10;
    const TxModeInfo *info = txModeByName(mode);
    std::string error;
    const TxPlan plan = txPlan(
        {{info, rate, std::vector<uint8_t>(static_cast<size_t>(info->dataBytes), 0x5A)}}, settings,
        &error);
    return txRender(plan, settings);
}

void setRealTimeCounter(benchmark::State &state, double secondsPerIteration)
{
    state.counters["x_realtime"] = benchmark::Counter(
        secondsPerIteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Each receiver takes the recording in the dongle's buffers; Receiver is FskPacketGatherer or
// SoftFskReceiver, Frame what it hands back.
template <class Receiver, class Frame>
void demodulateSdr(benchmark::State &state, Receiver &receiver, FskDemod *demod,
                   const std::vector<uint8_t> &iq)
{
    std::vector<Frame> frames;
    constexpr size_t buffer = 262144;
    for (auto _ : state) {
        for (size_t offset = 0; offset < iq.size(); offset += buffer)
            receiver.pushIq8(demod, iq.data() + offset, std::min(buffer, iq.size() - offset),
                             frames);
        frames.clear();
    }
    setRealTimeCounter(state, static_cast<double>(iq.size() / 2) / FSK_SDR_SAMPLE_RATE);
}

// The sound card's blocks, one second resampled at a time to the receiver's pushSamples.
template <class Receiver, class Frame>
void demodulateSound(benchmark::State &state, Receiver &receiver, FskDemod *demod,
                     const std::vector<int16_t> &samples)
{
    FskAudioFeeder feeder;
    std::vector<Frame> frames;
    constexpr size_t block = 4410;
    for (auto _ : state) {
        for (size_t offset = 0; offset < samples.size(); offset += block)
            feeder.push(samples.data() + offset, std::min(block, samples.size() - offset),
                        [&](const FskComplex *resampled, size_t count) {
                            receiver.pushSamples(demod, resampled, count, frames);
                        });
        frames.clear();
    }
    setRealTimeCounter(state, static_cast<double>(samples.size()) / FSK_AUDIO_INPUT_RATE);
}

using DemodPtr = std::unique_ptr<FskDemod, decltype(&fskDemodFree)>;

void BM_sdr_demodulate(benchmark::State &state)
{
    const int rate = static_cast<int>(state.range(0));
    DemodPtr demod(fskDemodNewSdr(0, rate), fskDemodFree);
    FskPacketGatherer gatherer(70);
    demodulateSdr<FskPacketGatherer, FskPacket>(
        state, gatherer, demod.get(), txIqU8Samples(recording(TxOutput::Iq, rate, "ra256")));
}
BENCHMARK(BM_sdr_demodulate)
    ->Arg(1250)
    ->Arg(12500)
    ->Arg(50000)
    ->Arg(125000)
    ->Unit(benchmark::kMillisecond);

void BM_audio_demodulate(benchmark::State &state)
{
    DemodPtr demod(fskDemodNewAudio(), fskDemodFree);
    FskPacketGatherer gatherer(70);
    demodulateSound<FskPacketGatherer, FskPacket>(
        state, gatherer, demod.get(),
        txAudioSamples(recording(TxOutput::Audio, 1250, "ao40short")));
}
BENCHMARK(BM_audio_demodulate)->Unit(benchmark::kMillisecond);

void BM_sdr_demodulate_soft(benchmark::State &state)
{
    const int rate = static_cast<int>(state.range(0));
    DemodPtr demod(fskDemodNewSdr(0, rate), fskDemodFree);
    SoftFskReceiver receiver(FSK_SDR_SAMPLE_RATE, rate, txModeByName("ra256")->codedBytes);
    demodulateSdr<SoftFskReceiver, SoftFskFrame>(
        state, receiver, demod.get(), txIqU8Samples(recording(TxOutput::Iq, rate, "ra256")));
}
BENCHMARK(BM_sdr_demodulate_soft)
    ->Arg(1250)
    ->Arg(12500)
    ->Arg(50000)
    ->Arg(125000)
    ->Unit(benchmark::kMillisecond);

void BM_audio_demodulate_soft(benchmark::State &state)
{
    DemodPtr demod(fskDemodNewAudio(), fskDemodFree);
    SoftFskReceiver receiver(FSK_AUDIO_SAMPLE_RATE, 1250, txModeByName("ao40short")->codedBytes);
    demodulateSound<SoftFskReceiver, SoftFskFrame>(
        state, receiver, demod.get(),
        txAudioSamples(recording(TxOutput::Audio, 1250, "ao40short")));
}
BENCHMARK(BM_audio_demodulate_soft)->Unit(benchmark::kMillisecond);

// A new Doppler correction rebuilds the 250000-entry table.
void BM_cnco_retune(benchmark::State &state)
{
    std::unique_ptr<FskDemod, decltype(&fskDemodFree)> demod(fskDemodNewSdr(0, 1250),
                                                             fskDemodFree);
    int df = 0;
    for (auto _ : state)
        cncoRetune(demod.get(), ++df % 2000 - 1000);
}
BENCHMARK(BM_cnco_retune)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
