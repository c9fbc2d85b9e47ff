// Sensitivity of the receive chain: the test transmitter sends coded frames with white noise
// (noise also in the gaps between them), each receiver (standard and soft decision) receives them
// as the program does, and the real FEC decoders decode them. Per Eb/N0 the first table gives the
// share of packets decoded to the bytes sent by each receiver, side by side; the second the
// standard receiver's channel bit error rate next to the bit error rate of ideal non-coherent
// binary FSK (0.5 exp(-Eb/2N0)) and the frames that noise alone started (false syncs, and real
// packets lost because a false one was still being gathered); the third the FEC's own limit:
// packets decoded from an ideal non-coherent detector's soft values and from their signs.
// Then the frames that noise alone completes per minute (the soft receiver's are candidates that
// the FEC refuses).
//
// Usage: fsk_sensitivity [PACKETS=200] [MODULATION_INDEX=1] [FROM_DB=4] [TO_DB=16] [PARTS=0123LN]
// PARTS: the receive columns 0..3 to measure, L the FEC's limit, N the noise table (to run the
// parts as separate processes).

#include "fsksensitivity.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    const int packets = argc > 1 ? std::atoi(argv[1]) : 200;
    const double index = argc > 2 ? std::atof(argv[2]) : TxSettings().modulationIndex;
    const int fromDb = argc > 3 ? std::atoi(argv[3]) : 4;
    int toDb = argc > 4 ? std::atoi(argv[4]) : 16;
    const std::string parts = argc > 5 ? argv[5] : "0123LN";
    const SensitivityConfig allConfigs[] = {
        {"AO40Short 1250 bit/s audio", TxOutput::Audio, "ao40short", 1250},
        {"AO40Short 1250 bit/s SDR", TxOutput::Iq, "ao40short", 1250},
        {"AO40 1250 bit/s SDR", TxOutput::Iq, "ao40", 1250},
        {"RA256 12500 bit/s SDR", TxOutput::Iq, "ra256", 12500}};
    std::vector<SensitivityConfig> configs;
    for (const char part : parts) {
        if (part >= '0' && part <= '3')
            configs.push_back(allConfigs[part - '0']);
    }
    std::printf("%d packets per cell, modulation index %.2f, %.2f s of noise before each frame\n\n",
                packets, index, SENSITIVITY_GAP_SECONDS);

    if (configs.empty())
        toDb = fromDb - 1; // the tables are left out
    std::printf("Packets decoded, standard / soft decision:\n\n| Eb/N0 dB |");
    for (const SensitivityConfig &c : configs)
        std::printf(" %s |", c.name);
    std::printf("\n|---|");
    for (size_t i = 0; i < configs.size(); i++)
        std::printf("---|");
    std::printf("\n");
    std::string details;
    for (int ebN0Db = fromDb; ebN0Db <= toDb; ebN0Db++) {
        const double ebN0 = std::pow(10.0, ebN0Db / 10.0);
        std::printf("| %d |", ebN0Db);
        char line[512];
        std::snprintf(line, sizeof line, "| %d | %.2e |", ebN0Db, 0.5 * std::exp(-ebN0 / 2));
        details += line;
        for (const SensitivityConfig &c : configs) {
            const std::vector<SensitivityResult> both = measureReceivers(
                c, ebN0Db, packets, index, {TestReceiverKind::Standard, TestReceiverKind::Soft});
            const SensitivityResult &standard = both[0];
            const SensitivityResult &soft = both[1];
            std::printf(" %.1f %% / %.1f %% |", 100.0 * standard.decoded / packets,
                        100.0 * soft.decoded / packets);
            std::fflush(stdout);
            std::snprintf(line, sizeof line, " %.2e | %d / %d | %.2e | %d |",
                          standard.bitErrorRate(), standard.falseSyncs, standard.lostToFalseSync,
                          soft.bitErrorRate(), soft.falseSyncs);
            details += line;
        }
        std::printf("\n");
        details += "\n";
    }

    std::printf("\nChannel bit errors and false frames (standard: BER, false syncs / lost; soft: "
                "BER of its hard decisions, candidates refused):\n\n| Eb/N0 dB | ideal BER |");
    for (const SensitivityConfig &c : configs)
        std::printf(" %s: BER | false / lost | soft BER | soft false |", c.name);
    std::printf("\n|---|---|");
    for (size_t i = 0; i < configs.size(); i++)
        std::printf("---|---|---|---|");
    std::printf("\n%s", details.c_str());

    if (parts.find('L') == std::string::npos)
        return 0;
    const char *limitModes[] = {"ao40short", "ao40", "ra256"};
    std::printf("\nThe FEC's own limit (ideal non-coherent detector): packets decoded from soft "
                "values / from hard decisions:\n\n| Eb/N0 dB | AO40Short | AO40 | RA256 |\n"
                "|---|---|---|---|\n");
    for (int tenths = 10 * (fromDb - 3); tenths <= 10 * 9; tenths += 5) {
        std::printf("| %.1f |", tenths / 10.0);
        for (const char *mode : limitModes)
            std::printf(" %.1f %% / %.1f %% |",
                        100.0 * fecLimitDecoded(mode, tenths / 10.0, packets, false) / packets,
                        100.0 * fecLimitDecoded(mode, tenths / 10.0, packets, true) / packets);
        std::printf("\n");
        std::fflush(stdout);
    }

    if (parts.find('N') == std::string::npos)
        return 0;
    std::printf("\nFrames handed to the decoder per minute of noise alone (standard: false syncs; "
                "soft: candidates, all refused by the FEC):\n\n"
                "| path | rate bit/s | length bytes | standard | soft |\n|---|---|---|---|---|\n");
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
        std::printf(
            "| %s | %d | %d | %.1f | %.1f |\n", n.name, n.rate, n.length,
            falsePacketsInNoise(n.path, n.rate, n.length, noiseSeconds) * 60.0 / noiseSeconds,
            falsePacketsInNoise(n.path, n.rate, n.length, noiseSeconds, TestReceiverKind::Soft) *
                60.0 / noiseSeconds);
    return 0;
}
