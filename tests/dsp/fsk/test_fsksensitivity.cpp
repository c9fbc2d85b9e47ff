// Sensitivity of both receive paths near threshold, so that a loss of sensitivity fails a test
// and not only the measurement (bench/fsk_sensitivity runs the same chain over a range of Eb/N0).
// The noise is seeded, so each case always sees the same signal; its channel bit error rate must
// stay within a factor of two of the rate this code measured, in either direction.

#include "fsksensitivity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SensitivityCase
{
    SensitivityConfig config;
    double ebN0Db;
    int packets;
    double measuredBitErrorRate;
};

class FskSensitivityTest : public ::testing::TestWithParam<SensitivityCase>
{
};

TEST_P(FskSensitivityTest, channelBitErrorRateStaysNearTheMeasuredRate)
{
    const SensitivityCase &c = GetParam();
    const SensitivityResult r =
        measureSensitivity(c.config, c.ebN0Db, c.packets, TxSettings().modulationIndex);
    SCOPED_TRACE(std::to_string(r.found) + " frames found, " + std::to_string(r.bitErrors) +
                 " bit errors in " + std::to_string(r.bitsCompared) + " bits");
    EXPECT_GE(r.bitErrorRate(), c.measuredBitErrorRate / 2);
    EXPECT_LE(r.bitErrorRate(), c.measuredBitErrorRate * 2);
}

std::string caseName(const ::testing::TestParamInfo<SensitivityCase> &info)
{
    return info.param.config.path == TxOutput::Audio ? "soundCard" : "sdr";
}

// Measured with this code (normal build) at 9 dB Eb/N0, where the first packets fail to decode;
// ideal non-coherent binary FSK would have 0.0094 there.
// Sound card, AO40Short at 1250 bit/s: 18 of 20 frames found, 993 bit errors in 47952 bits.
// SDR, RA256 at 12500 bit/s: 16 of 20 frames found, 1215 bit errors in 65792 bits.
INSTANTIATE_TEST_SUITE_P(
    ReceivePaths, FskSensitivityTest,
    ::testing::Values(
        SensitivityCase{{"sound card", TxOutput::Audio, "ao40short", 1250}, 9.0, 20, 0.0207},
        SensitivityCase{{"SDR", TxOutput::Iq, "ra256", 12500}, 9.0, 20, 0.0185}),
    caseName);

} // namespace
