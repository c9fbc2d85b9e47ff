// Frequency offset and drift each receiver tolerates: packets decoded of PACKETS (at 14 dB Eb/N0,
// where both receive every packet without offset) for carrier offsets in steps of 5 % of the
// data rate, and for drifts through the frame at the offset of 10 % of the rate. Offsets are
// what the Doppler correction leaves; drift is the Doppler rate (at 437 MHz a low satellite
// drifts by up to about 100 Hz per second near the zenith, which the tracking follows once a
// second).
//
// Usage: fsk_offset_range [PACKETS=20]

#include "fsksensitivity.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    const int packets = argc > 1 ? std::atoi(argv[1]) : 20;
    const SensitivityConfig configs[] = {
        {"AO40Short 1250 bit/s audio", TxOutput::Audio, "ao40short", 1250},
        {"AO40Short 1250 bit/s SDR", TxOutput::Iq, "ao40short", 1250},
        {"RA256 12500 bit/s SDR", TxOutput::Iq, "ra256", 12500}};
    constexpr double ebN0Db = 14;
    std::printf("%d packets per cell at %.0f dB Eb/N0; standard / soft decision\n\n", packets,
                ebN0Db);
    std::printf("Offset (share of the data rate):\n\n| offset |");
    for (const SensitivityConfig &c : configs)
        std::printf(" %s |", c.name);
    std::printf("\n|---|---|---|---|\n");
    for (int percent = -40; percent <= 40; percent += 5) {
        std::printf("| %d %% |", percent);
        for (const SensitivityConfig &c : configs) {
            const std::vector<SensitivityResult> r = measureReceivers(
                c, ebN0Db, packets, 1.0, {TestReceiverKind::Standard, TestReceiverKind::Soft},
                percent / 100.0 * c.rate);
            std::printf(" %d / %d |", r[0].decoded, r[1].decoded);
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    std::printf("\nDrift through each frame (Hz per second), offset 10 %% of the rate:\n\n"
                "| drift |");
    for (const SensitivityConfig &c : configs)
        std::printf(" %s |", c.name);
    std::printf("\n|---|---|---|---|\n");
    for (const double drift : {0.0, 50.0, 100.0, 200.0, 400.0, 800.0, 1600.0}) {
        std::printf("| %.0f Hz/s |", drift);
        for (const SensitivityConfig &c : configs) {
            const std::vector<SensitivityResult> r = measureReceivers(
                c, ebN0Db, packets, 1.0, {TestReceiverKind::Standard, TestReceiverKind::Soft},
                0.1 * c.rate, drift);
            std::printf(" %d / %d |", r[0].decoded, r[1].decoded);
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    return 0;
}
