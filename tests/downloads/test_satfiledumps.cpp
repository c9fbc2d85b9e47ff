// The readable dumps of the three file types the satellites store in their own binary formats,
// each against a file made by hand and the text written out by hand.

#include "infotablefile.h"
#include "measurementfile.h"
#include "spectrumfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Bytes from hexadecimal text; spaces only separate fields for the reader.
std::vector<uint8_t> bytes(const std::string &hex)
{
    std::vector<uint8_t> out;
    std::string digits;
    for (const char c : hex) {
        if (c != ' ')
            digits += c;
    }
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return out;
}

template <typename Dump> std::string dumped(const std::vector<uint8_t> &file, Dump dump)
{
    std::ostringstream out;
    dump(file.data(), file.size(), out);
    return out.str();
}

// Measurement header: start timestamp, id, duration in minutes, solar, PCU, MPU and OBC/COM
// selections, their intervals.
std::string measurementHeader(const std::string &durationMinutes, const std::string &selections,
                              const std::string &intervals)
{
    return "00000000 0300 " + durationMinutes + " " + selections + " " + intervals;
}

} // namespace

TEST(SpectrumDump, headerLinesThenOneLinePerStep)
{
    // time stamp 1614834367, start 100000000, stop 100002000, step 1000, uplink serial 7,
    // measurement id 42, rbw 8; amplitudes 0x00, 0x02, 0xFF.
    const std::vector<uint8_t> file =
        bytes("bf6a4060 00e1f505 d0e8f505 e8030000 0700 2a00 08  00 02 ff");
    EXPECT_EQ(dumped(file, dumpSpectrumFile), "time stamp: 1614834367\n"
                                              "start frequency: 100000000\n"
                                              "stop frequency: 100002000\n"
                                              "step size: 1000\n"
                                              "rbw: 8\n"
                                              "uplink serial: 7\n"
                                              "measurement id: 42\n"
                                              "100000000: -131\n"
                                              "100001000: -130\n"
                                              "100002000: -4\n");
}

TEST(SpectrumDump, frequenciesWrapAsOnBoard)
{
    // start 4294967000, step 200: the third step wraps past 2^32 to 104.
    const std::vector<uint8_t> file =
        bytes("00000000 d8feffff 00000000 c8000000 0000 0000 00  80 80 80");
    const std::string text = dumped(file, dumpSpectrumFile);
    EXPECT_NE(text.find("4294967000: -67\n4294967200: -67\n104: -67\n"), std::string::npos) << text;
}

TEST(SpectrumDump, aFileShorterThanTheHeaderWritesNothing)
{
    const std::vector<uint8_t> file(20, 0x11);
    std::ostringstream out;
    EXPECT_FALSE(dumpSpectrumFile(file.data(), file.size(), out));
    EXPECT_EQ(out.str(), "");
    SpectrumFileHeader header;
    EXPECT_FALSE(readSpectrumFileHeader(file.data(), file.size(), &header));
}

TEST(MeasurementDump, everyGroupInItsOrderWithTheLastRecordCutShort)
{
    // One minute; solar temperature and input current every 20 s, PCU2 input current and charge
    // enabled flag every 30 s, MPU1 gyroscope every 25 s (tenths: the step is 100 ms), OBC
    // temperature and COM current every 15 s. The data ends one byte into the record at 45 s.
    const std::vector<uint8_t> file =
        bytes(measurementHeader("0100", "a0 0580 40 0030", "14 1e fa 0f") +
              // 15 s: OBC/COM
              "eb00 7800"
              // 20 s: solar, per panel temperature and input current
              "d4ff 6400 d5ff c800 d6ff 2c01 d7ff 9001 d8ff f401 d9ff 5802"
              // 25 s: MPU
              "ffff 0200 d4fe"
              // 30 s: PCU, then OBC/COM
              "ffff 01  d8ff 0700"
              // 40 s: solar
              "0a00 0100 1400 0200 1e00 0300 2800 0400 3200 0500 3c00 0600"
              // 45 s: OBC/COM, cut after one byte
              "05");
    EXPECT_EQ(dumped(file, dumpMeasurementFile), "========== Elapsed time: 15000\n"
                                                 "OBC temperature: 23.5 C\n"
                                                 "COM current: 120 mA\n"
                                                 "========== Elapsed time: 20000\n"
                                                 "Solar panel 1 temperature: -4.4 C\n"
                                                 "Solar panel 1 input current: 100 mA\n"
                                                 "Solar panel 2 temperature: -4.3 C\n"
                                                 "Solar panel 2 input current: 200 mA\n"
                                                 "Solar panel 3 temperature: -4.2 C\n"
                                                 "Solar panel 3 input current: 300 mA\n"
                                                 "Solar panel 4 temperature: -4.1 C\n"
                                                 "Solar panel 4 input current: 400 mA\n"
                                                 "Solar panel 5 temperature: -4 C\n"
                                                 "Solar panel 5 input current: 500 mA\n"
                                                 "Solar panel 6 temperature: -3.9 C\n"
                                                 "Solar panel 6 input current: 600 mA\n"
                                                 "========== Elapsed time: 25000\n"
                                                 "MPU1 gyroscope: X=-1 Y=2 Z=-300\n"
                                                 "========== Elapsed time: 30000\n"
                                                 "PCU2 input current: 65535 mA\n"
                                                 "PCU2 battery charge current: 1\n"
                                                 "OBC temperature: -4 C\n"
                                                 "COM current: 7 mA\n"
                                                 "========== Elapsed time: 40000\n"
                                                 "Solar panel 1 temperature: 1 C\n"
                                                 "Solar panel 1 input current: 1 mA\n"
                                                 "Solar panel 2 temperature: 2 C\n"
                                                 "Solar panel 2 input current: 2 mA\n"
                                                 "Solar panel 3 temperature: 3 C\n"
                                                 "Solar panel 3 input current: 3 mA\n"
                                                 "Solar panel 4 temperature: 4 C\n"
                                                 "Solar panel 4 input current: 4 mA\n"
                                                 "Solar panel 5 temperature: 5 C\n"
                                                 "Solar panel 5 input current: 5 mA\n"
                                                 "Solar panel 6 temperature: 6 C\n"
                                                 "Solar panel 6 input current: 6 mA\n"
                                                 "========== Elapsed time: 45000\n"
                                                 "OBC temperature: 0.5 C\n"
                                                 "COM current: 0 mA\n");
}

TEST(MeasurementDump, everyLabelOfEverySelection)
{
    // Every value bit of every group once, all groups every second for one second's worth: the
    // only instant below the duration of one minute that the data reaches is 1000 ms.
    const std::vector<uint8_t> file =
        bytes(measurementHeader("0100", "fc feff fc 80ff", "01 01 0a 01") +
              // solar, panel 1: temperature, light, input current and voltage, output current and
              // voltage; panels 2 to 6 the same values
              "0100 0200 0300 0400 0500 0600" + std::string(5 * 24, '0') +
              // PCU: thirteen 16-bit values 1 .. 13, then the two 8-bit flags
              "0100 0200 0300 0400 0500 0600 0700 0800 0900 0a00 0b00 0c00 0d00 0e 0f"
              // MPU: temperature, gyroscope, magnetometer of MPU1 and MPU2
              "f6ff 0100 0200 0300 0400 0500 0600 0a00 0700 0800 0900 0a00 0b00 0c00"
              // OBC/COM
              "0100 0200 0300 0400 0500 0600 0700 0800 0900");
    const std::string text = dumped(file, dumpMeasurementFile);
    const std::string expectedStart = "========== Elapsed time: 1000\n"
                                      "Solar panel 1 temperature: 0.1 C\n"
                                      "Solar panel 1 light sensor: 2\n"
                                      "Solar panel 1 input current: 3 mA\n"
                                      "Solar panel 1 input voltage: 4 mV\n"
                                      "Solar panel 1 output current: 5 mA\n"
                                      "Solar panel 1 output voltage: 6 mV\n"
                                      "Solar panel 2 temperature: 0 C\n";
    const std::string expectedRest = "Solar panel 6 output voltage: 0 mV\n"
                                     "PCU1 input current: 1 mA\n"
                                     "PCU1 output current: 2 mA\n"
                                     "PCU1 output voltage: 3 mV\n"
                                     "PCU1 input current: 4 mA\n"
                                     "PCU1 output current: 5 mA\n"
                                     "PCU1 output voltage: 6 mV\n"
                                     "PCU1 regulated bus voltage: 7 mV\n"
                                     "PCU1 unregulated bus voltage: 8 mV\n"
                                     "PCU1 OBC1 current: 9 mA\n"
                                     "PCU1 OBC2 current: 10 mA\n"
                                     "PCU1 battery voltage: 11 mV\n"
                                     "PCU1 battery charge current: 12 mA\n"
                                     "PCU1 battery dischage current: 13 mA\n"
                                     "PCU1 battery charge current: 14\n"
                                     "PCU1 battery dischage current: 15\n"
                                     "MPU1 temperature: -1 C\n"
                                     "MPU1 gyroscope: X=1 Y=2 Z=3\n"
                                     "MPU1 magnetometer: X=4 Y=5 Z=6\n"
                                     "MPU2 temperature: 1 C\n"
                                     "MPU2 gyroscope: X=7 Y=8 Z=9\n"
                                     "MPU2 magnetometer: X=10 Y=11 Z=12\n"
                                     "RTCC1 temperature: 0.1 C\n"
                                     "RTCC2 temperature: 0.2 C\n"
                                     "OBC temperature: 0.3 C\n"
                                     "COM current: 4 mA\n"
                                     "EPS2A temperature#1: 0.5 C\n"
                                     "EPS2A temperature#2: 0.6 C\n"
                                     "COM voltage: 7 mV\n"
                                     "COM temperature: 0.8 C\n"
                                     "Spectrum analyzer temperature: 0.9 C\n";
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    ASSERT_GE(text.size(), expectedRest.size());
    EXPECT_EQ(text.substr(text.size() - expectedRest.size()), expectedRest);
    EXPECT_EQ(text.find("Elapsed time: 2000"), std::string::npos);
}

struct ScheduleCase
{
    const char *name;
    std::string header;
    size_t sampleBytes;
    std::vector<long> instantsMs; // of the records written
};

class MeasurementSchedule : public testing::TestWithParam<ScheduleCase>
{
};

TEST_P(MeasurementSchedule, recordsFallOnTheMultiplesOfEachPeriod)
{
    const ScheduleCase &c = GetParam();
    std::vector<uint8_t> file = bytes(c.header);
    file.resize(file.size() + c.sampleBytes, 0);
    const std::string text = dumped(file, dumpMeasurementFile);
    std::vector<long> instants;
    const std::string mark = "========== Elapsed time: ";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
        instants.push_back(std::stol(text.substr(at + mark.size())));
    EXPECT_EQ(instants, c.instantsMs);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, MeasurementSchedule,
    testing::Values(
        // OBC temperature every 5 s for a minute: 11 records of 2 bytes.
        ScheduleCase{"obcEvery5s",
                     measurementHeader("0100", "00 0000 00 0020", "00 00 00 05"),
                     22,
                     {5000, 10000, 15000, 20000, 25000, 30000, 35000, 40000, 45000, 50000, 55000}},
        // MPU1 temperature every 1.5 s: 100 ms steps.
        ScheduleCase{"mpuEvery1500ms",
                     measurementHeader("0100", "00 0000 80 0000", "00 00 0f 00"),
                     8,
                     {1500, 3000, 4500, 6000}},
        // Billions of asked-for records, two bytes of data: one record.
        ScheduleCase{"boundedByTheData",
                     measurementHeader("ffff", "00 0000 00 0020", "00 00 00 01"),
                     2,
                     {1000}},
        // A duration no longer than the step.
        ScheduleCase{
            "durationZero", measurementHeader("0000", "00 0000 00 0020", "00 00 00 01"), 4, {}},
        // A group with an interval of 0 is not recorded.
        ScheduleCase{
            "intervalZero", measurementHeader("0100", "80 0000 00 0000", "00 00 00 00"), 4, {}},
        // The timestamp bit and the PCU2 choice select no value: no records at all.
        ScheduleCase{
            "nothingToRead", measurementHeader("ffff", "02 0100 00 0000", "01 01 00 00"), 64, {}},
        // No samples after the header.
        ScheduleCase{
            "noSamples", measurementHeader("0100", "00 0000 00 0020", "00 00 00 01"), 0, {}}),
    [](const testing::TestParamInfo<ScheduleCase> &param) {
        return std::string(param.param.name);
    });

TEST(MeasurementDump, aFileShorterThanTheHeaderWritesNothing)
{
    const std::vector<uint8_t> file(17, 0x01);
    std::ostringstream out;
    EXPECT_FALSE(dumpMeasurementFile(file.data(), file.size(), out));
    EXPECT_EQ(out.str(), "");
}

TEST(InfoTableDump, twoWholeEntriesOfFortyFiveBytes)
{
    // "spa_" + e-acute (Latin-1), zero-padded; type 21; a byte not shown; 1614834367; 4000.
    // "ABCDEFGHIJ" filling all ten bytes; type 255; 0; 4294967295. Then 5 bytes that are no entry.
    const std::vector<uint8_t> file = bytes("7370615fe90000000000 15 99 bf6a4060 a00f0000"
                                            "4142434445464748494a ff 00 00000000 ffffffff"
                                            "0102030405");
    EXPECT_EQ(dumped(file, dumpInfoTableFile), "========== File info 0\n"
                                               "name: spa_\xc3\xa9\n"
                                               "type: 21\n"
                                               "timestamp: 1614834367 | 2021-03-04T05:06:07Z\n"
                                               "size: 4000\n"
                                               "\n"
                                               "========== File info 1\n"
                                               "name: ABCDEFGHIJ\n"
                                               "type: 255\n"
                                               "timestamp: 0 | 1970-01-01T00:00:00Z\n"
                                               "size: 4294967295\n"
                                               "\n");
}
