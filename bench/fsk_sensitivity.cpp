// Sensitivity of the receive chain: the test transmitter sends coded frames with white noise
// (noise also in the gaps between them), the demodulator receives them as the program does, and
// the real FEC decoders decode them. Per Eb/N0 the table gives the share of packets decoded to
// the bytes sent, the channel bit error rate of the frames found, next to the bit error rate of
// ideal non-coherent binary FSK (0.5 exp(-Eb/2N0)), and how often noise alone matched the sync
// word: false syncs in all, and real packets lost because a false sync was still being
// gathered when the real sync word went by.
//
// Usage: fsk_sensitivity [PACKETS=200] [MODULATION_INDEX=1] [FROM_DB=4]

#include "fsksensitivity.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    const int packets = argc > 1 ? std::atoi(argv[1]) : 200;
    const double index = argc > 2 ? std::atof(argv[2]) : TxSettings().modulationIndex;
    const int fromDb = argc > 3 ? std::atoi(argv[3]) : 4;
    const SensitivityConfig configs[] = {
        {"AO40Short 1250 bit/s audio", TxOutput::Audio, "ao40short", 1250},
        {"AO40Short 1250 bit/s SDR", TxOutput::Iq, "ao40short", 1250},
        {"RA256 12500 bit/s SDR", TxOutput::Iq, "ra256", 12500}};
    std::printf("%d packets per cell, modulation index %.2f, %.2f s of noise before each frame\n\n",
                packets, index, SENSITIVITY_GAP_SECONDS);
    std::printf("| Eb/N0 dB | ideal BER |");
    for (const SensitivityConfig &c : configs)
        std::printf(" %s: decoded | BER | false syncs / lost |", c.name);
    std::printf("\n|---|---|");
    for (size_t i = 0; i < sizeof configs / sizeof configs[0]; i++)
        std::printf("---|---|---|");
    std::printf("\n");
    for (int ebN0Db = fromDb; ebN0Db <= 16; ebN0Db++) {
        const double ebN0 = std::pow(10.0, ebN0Db / 10.0);
        std::printf("| %d | %.2e |", ebN0Db, 0.5 * std::exp(-ebN0 / 2));
        for (const SensitivityConfig &c : configs) {
            const SensitivityResult r = measureSensitivity(c, ebN0Db, packets, index);
            std::printf(" %.1f %% | %.2e | %d / %d |", 100.0 * r.decoded / packets,
                        r.bitErrorRate(), r.falseSyncs, r.lostToFalseSync);
            std::fflush(stdout);
        }
        std::printf("\n");
    }

    std::printf("\nPackets handed to the decoder per minute of noise alone (false syncs):\n\n"
                "| path | rate bit/s | length bytes | per minute |\n|---|---|---|---|\n");
    const struct
    {
        TxOutput path;
        const char *name;
        int rate;
        int length;
    } noiseCases[] = {{TxOutput::Audio, "audio", 1250, 333},
                      {TxOutput::Iq, "SDR", 1250, 333},
                      {TxOutput::Iq, "SDR", 12500, 514}};
    constexpr double noiseSeconds = 600;
    for (const auto &n : noiseCases)
        std::printf("| %s | %d | %d | %.1f |\n", n.name, n.rate, n.length,
                    falsePacketsInNoise(n.path, n.rate, n.length, noiseSeconds) * 60.0 /
                        noiseSeconds);
    return 0;
}
