/*
 * Checks the text rendering of downlink records. Each test builds a packet image with Bytes and
 * parses it through a record type's fromBytes. It then passes the record, wrapped in a QVariant,
 * with a satellite to readableText or to one of the readable:: line renderers, and compares the
 * result with hand-written text. RecordingEffects receives what rendering passes on, so tests can
 * also check which acknowledgements, spectrum parts and file fragments arrive, and in what order.
 * The packet builders share one packet time and one ack block, so the expected texts share their
 * title line and ACK line.
 */
#include "acklist.h"
#include "infolines.h"
#include "onboardlines.h"
#include "powerlines.h"
#include "readabletext.h"
#include "recordtypes.h"
#include "solarpanelorder.h"
#include "textformat.h"

#include <QtTest>

using namespace t1obc;
using Satellite = SatelliteChanger::Satellites;

namespace {

// A packet image filled field by field at the offsets of the record tables; multi-byte fields
// little-endian unless named big-endian.
class Bytes
{
public:
    // Starts all zero, so every field a test leaves unset parses as zero; a beacon with no time,
    // for example, renders as 1970-01-01T00:00:00Z.
    explicit Bytes(int size) : m_bytes(size, '\0') {}

    // Keeps only the low eight bits, so negative values land in two's complement: u8(o, -1) stores
    // 0xFF. Every setter returns *this so calls chain.
    Bytes &u8(int offset, int value)
    {
        m_bytes[offset] = char(value);
        return *this;
    }
    // Low byte first: u16(o, 513) writes 0x01 0x02, and for -5 the shift keeps the sign, giving
    // 0xFB 0xFF.
    Bytes &u16(int offset, int value) { return u8(offset, value).u8(offset + 1, value >> 8); }
    Bytes &u32(int offset, quint32 value)
    {
        // Two little-endian halves, low half first, so all four bytes run least significant first.
        return u16(offset, int(value & 0xFFFF)).u16(offset + 2, int(value >> 16));
    }
    Bytes &u24be(int offset, quint32 value)
    {
        // Most significant byte first: 258 becomes 0x00 0x01 0x02; bits above the 24th are
        // dropped.
        return u8(offset, int(value >> 16))
            .u8(offset + 1, int(value >> 8))
            .u8(offset + 2, int(value));
    }
    Bytes &raw(int offset, const QByteArray &bytes)
    {
        // Overwrites bytes.size() bytes in place, so the image keeps its size; the bytes must fit
        // inside it.
        m_bytes.replace(offset, bytes.size(), bytes);
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Records what rendering hands on, in call order.
class RecordingEffects final : public PacketTextEffects
{
public:
    // Logs each acknowledged id in the order rendering passes them, so a test checks both content
    // and order.
    void commandAcknowledged(quint16 commandId) override
    {
        calls << QStringLiteral("ack %1").arg(commandId);
    }
    void spectrumPacketRendered(const SpectrumPacket &packet) override
    {
        calls << QStringLiteral("spectrum");
        // Serialises the packet again so a test can compare it with the bytes it was parsed from;
        // only the last packet passed on is kept.
        handedOver = packet.toByteArray();
    }
    void fileDownloadPacketRendered(const FileDownloadPacket &packet) override
    {
        calls << QStringLiteral("file");
        handedOver = packet.toByteArray();
    }

    QStringList calls;
    QByteArray handedOver;
};

// Packet time 2021-03-04T05:06:07Z; sub-record times count seconds from 05:06:00.
constexpr quint32 packetTime = 1614834367;
// Seven seconds before packetTime, so minute + n renders as 05:06:0n for n below ten.
constexpr quint32 minute = 1614834360;

// Acknowledged commands 513 at raw level 62, an empty entry, and 65535 at raw level 255.
Bytes &acks(Bytes &bytes, int offset)
{
    // Three 3-byte entries, each a little-endian id then a level byte; the middle entry at
    // offset+3 stays zero.
    return bytes.u16(offset, 513).u8(offset + 2, 62).u16(offset + 6, 65535).u8(offset + 8, 255);
}
const QStringList ackCalls{"ack 513", "ack 0", "ack 65535"};
// The expected levels: raw 62 shows as -100 dBm, raw 0 as -131 dBm, raw 255 as -3 dBm; a space
// follows every entry, the last included.
const QString ackText = QStringLiteral("ACK: 513(-100 dBm) 0(-131 dBm) 65535(-3 dBm) ");

// SolarPanelTelemetry: timestamp, temperature, light sensor, Ii, Vi, Io, Vo, status.
void solarPanel(Bytes &bytes, int base, quint32 time, int temperature, int lsr, int ii, int vi,
                int io, int vo, int status)
{
    // A 17-byte sub-record: u32 time at base, u16 values from base+4 to base+14, status byte at
    // base+16.
    bytes.u32(base, time).u16(base + 4, temperature).u16(base + 6, lsr).u16(base + 8, ii);
    bytes.u16(base + 10, vi).u16(base + 12, io).u16(base + 14, vo).u8(base + 16, status);
}

QByteArray telemetry1Bytes()
{
    Bytes bytes(128);
    // Type byte 1, then the packet time; the six panels fill 5 to 106, the ack block starts at 107
    // and the signature at 118.
    bytes.u8(0, 1).u32(1, packetTime);
    // Temperatures are tenths: 32767 renders as 3276.7 and -1234 as -123.4. Panels are stored
    // bottom first but expected front, back, right, left, top, bottom, each under its own time.
    solarPanel(bytes, 5, minute + 6, 32767, 40, 41, 42, 43, 44, 0x07);      // bottom
    solarPanel(bytes, 22, minute + 1, -5, 300, 120, 5000, 100, 4900, 0x08); // front
    solarPanel(bytes, 39, minute + 3, 200, 10, 11, 12, 13, 14, 0x10);       // right
    solarPanel(bytes, 56, minute + 4, -1234, 65535, 20, 21, 22, 23, 0x18);  // left
    solarPanel(bytes, 73, minute + 2, 235, 1, 2, 3, 4, 5, 0x00);            // back
    // In the expected text the statuses 0x07 and 0x00 read 0, 0x08 and 0xE8 read 1, and 0x10 and
    // 0x18 read X.
    solarPanel(bytes, 90, minute + 5, 0, 30, 31, 32, 33, 34, 0xE8);         // top
    acks(bytes, 107).raw(118, "SIGNATURE1");
    return bytes.bytes();
}

// A panel line without its heading, so the HUX-1 row can put it under either heading.
const QString frontSentAt22 = QStringLiteral(
    "\tT[°C]:-0.5 Ii[mA]:120 Io[mA]:100 Vi[mV]:5000 Vo[mV]:4900 LSR[mV]:300 Status:1");
const QString leftSentAt56 =
    QStringLiteral("\tT[°C]:-123.4 Ii[mA]:20 Io[mA]:22 Vi[mV]:21 Vo[mV]:23 LSR[mV]:65535 Status:X");

// Front and left come in whole, heading included, because HUX-1 swaps which stored panel appears
// under each heading; the other four sections are fixed.
QString telemetry1Text(const QString &front, const QString &left)
{
    return QStringLiteral("2021-03-04T05:06:07Z === Telemetry1 ===\n\n") + front +
           "\n--- Back 2021-03-04T05:06:02Z ---\n"
           "\tT[°C]:23.5 Ii[mA]:2 Io[mA]:4 Vi[mV]:3 Vo[mV]:5 LSR[mV]:1 Status:0\n"
           "--- Right 2021-03-04T05:06:03Z ---\n"
           "\tT[°C]:20 Ii[mA]:11 Io[mA]:13 Vi[mV]:12 Vo[mV]:14 LSR[mV]:10 Status:X\n" +
           left +
           "\n--- Top 2021-03-04T05:06:05Z ---\n"
           "\tT[°C]:0 Ii[mA]:31 Io[mA]:33 Vi[mV]:32 Vo[mV]:34 LSR[mV]:30 Status:1\n"
           "--- Bottom 2021-03-04T05:06:06Z ---\n"
           "\tT[°C]:3276.7 Ii[mA]:41 Io[mA]:43 Vi[mV]:42 Vo[mV]:44 LSR[mV]:40 Status:0\n\n" +
           ackText;
}

QByteArray telemetry2Bytes()
{
    Bytes bytes(128);
    // Type 2: 9-byte deployments at 5 and 14, 17-byte SDCs at 23 and 40, 11-byte batteries at 57
    // and 68, 13-byte buses at 79 and 92, acks at 105.
    bytes.u8(0, 2).u32(1, packetTime);
    // Deployments: timestamp, status, boot counter, uptime.
    bytes.u32(5, minute + 10).u8(9, 0xA4).u16(10, 12).u16(12, 3456);
    // Boot counter 65535 at the top of the u16 range is expected unsigned.
    bytes.u32(14, minute + 11).u8(18, 0x48).u16(19, 65535).u16(21, 0);
    // SDCs: timestamp, chain 1 Ii, Io, Vo, chain 2 Ii, Io, Vo, status.
    bytes.u32(23, minute + 12).u16(27, 101).u16(29, 102).u16(31, 103).u16(33, 104);
    bytes.u16(35, 105).u16(37, 106).u8(39, 0x40);
    bytes.u32(40, minute + 13).u16(44, 201).u16(46, 202).u16(48, 203).u16(50, 204);
    bytes.u16(52, 205).u16(54, 206).u8(56, 0x10);
    // Batteries: timestamp, voltage, charge and discharge current, status.
    bytes.u32(57, minute + 14).u16(61, 4050).u16(63, 300).u16(65, 0).u8(67, 0x88);
    bytes.u32(68, minute + 15).u16(72, 3900).u16(74, 0).u16(76, 250).u8(78, 0x34);
    // Buses: timestamp, unregulated, regulated, OBC1 and OBC2 current, status.
    bytes.u32(79, minute + 16).u16(83, 5100).u16(85, 3300).u16(87, 150).u16(89, 0).u8(91, 0x80);
    bytes.u32(92, minute + 17).u16(96, 5000).u16(98, 3310).u16(100, 0).u16(102, 160).u8(104, 0x40);
    acks(bytes, 105).raw(118, "SIGNATURE2");
    return bytes.bytes();
}

// Status bytes 0xA4 and 0xA8 in the two units give opposite values for every flag, so each flag is
// seen both set and clear.
const QString deploymentSections = QStringLiteral(
    "--- PCU1Depl 2021-03-04T05:06:10Z ---\n"
    "\tDEPSW1:1 DEPSW2:0 RBF:1 Deployment:0 Antenna open:1 Boot counter:12 Uptime[m]:3456\n"
    "--- PCU2Depl 2021-03-04T05:06:11Z ---\n"
    "\tDEPSW1:0 DEPSW2:1 RBF:0 Deployment:1 Antenna open:0 Boot counter:65535 Uptime[m]:0\n");
const QString batterySections = QStringLiteral(
    "--- PCU1Battery 2021-03-04T05:06:14Z ---\n"
    "\tV[mV]:4050 Ic[mA]:300 Idc[mA]:0 Charge:1 Discharge:0\n"
    "\tCharge Overcurrent:1 Charge Overvoltage:0 Discharge overcurrent:0 Discharge overvoltage:0\n"
    "--- PCU2Battery 2021-03-04T05:06:15Z ---\n"
    "\tV[mV]:3900 Ic[mA]:0 Idc[mA]:250 Charge:0 Discharge:1\n"
    "\tCharge Overcurrent:0 Charge Overvoltage:0 Discharge overcurrent:1 Discharge "
    "overvoltage:1\n");
// Buses precede SDCs in the text although SDCs come first in the bytes; the last line has no
// newline because callers add "\n\n" before the ACK line.
const QString busAndSdcSections =
    QStringLiteral("--- PCU1Bus 2021-03-04T05:06:16Z ---\n"
                   "\tRBV[mV]:3300 URBV[mV]:5100 OBC1I[mA]:150 OBC2I[mA]:0\n"
                   "\tOBC1 Limiter overcurrent:1 OBC2 Limiter overcurrent:0\n"
                   "--- PCU2Bus 2021-03-04T05:06:17Z ---\n"
                   "\tRBV[mV]:3310 URBV[mV]:5000 OBC1I[mA]:0 OBC2I[mA]:160\n"
                   "\tOBC1 Limiter overcurrent:0 OBC2 Limiter overcurrent:1\n"
                   "--- PCU1SDC 2021-03-04T05:06:12Z ---\n"
                   "\t1Ii[mA]:101 1Io[mA]:102 1Vo[mV]:103 2Ii[mA]:104 2Io[mA]:105 2Vo[mV]:106\n"
                   "\t1Overcurrent:0 1Overvoltage:1 2Overcurrent:0 2Overvoltage:0\n"
                   "--- PCU2SDC 2021-03-04T05:06:13Z ---\n"
                   "\t1Ii[mA]:201 1Io[mA]:202 1Vo[mV]:203 2Ii[mA]:204 2Io[mA]:205 2Vo[mV]:206\n"
                   "\t1Overcurrent:0 1Overvoltage:0 2Overcurrent:0 2Overvoltage:1");
const QString telemetry2Title = QStringLiteral("2021-03-04T05:06:07Z === Telemetry2 ===\n\n");

// Telemetry3 with the two RTCC temperatures as the satellite sends them (tenths on TARN-1, whole
// degrees on TARN-P and HUX-1). The board status 0xA6 makes the second OBC active.
QByteArray telemetry3Bytes(int rtcc1, int rtcc2)
{
    Bytes bytes(128);
    // Type 3: OBC block from 5 to 63, COM at 64, 16-byte TIDs at 77 and 93, acks at 109, signature
    // at 118.
    bytes.u8(0, 3).u32(1, packetTime);
    // OBC at 5: supply, RTCC1, RTCC2, active OBC, EPS2 T1 and T2, TX status, TX and RX current,
    // limiter status.
    bytes.u16(5, 3300).u16(7, rtcc1).u16(9, rtcc2).u16(11, 250).u16(13, 123).u16(15, -400);
    // TX status 0xFA is (7 << 5) | (13 << 1), which the text shows as COMTXPL:d and COMTXDR:7;
    // EPS2 temperatures 123 and -400 appear as 12.3 and -40.
    bytes.u8(17, 0xFA).u16(18, 450).u16(20, 60).u8(22, 0xFF);
    // Motion sensor 1 at 23 and 2 at 43: gyroscope, magnetometer, accelerometer, temperature.
    bytes.u16(23, 1).u16(25, -2).u16(27, 3).u16(29, 40).u16(31, -50).u16(33, 60);
    bytes.u16(35, 7).u16(37, 8).u16(39, -9).u16(41, 999);
    bytes.u16(43, -100).u16(45, 200).u16(47, -300).u16(49, 0).u16(51, 0).u16(53, 1);
    // -32768 and 32767 are the ends of the signed 16-bit range and appear unchanged, so the sensor
    // axes are read signed.
    bytes.u16(55, -32768).u16(57, 32767).u16(59, 5).u16(61, 1);
    bytes.u8(63, 0xA6);
    // COM at 64: timestamp, SWR, last RSSI, analyser status, voltage, temperature, analyser
    // temperature.
    bytes.u32(64, minute + 20).u8(68, 17).u8(69, 100).u8(70, 0xDD).u16(71, 3700);
    // COM temperatures are tenths: 312 appears as 31.2 and -7 as -0.7.
    bytes.u16(73, 312).u16(75, -7);
    // TIDs at 77 and 93: timestamp, temperature, supply, RADFET 1 and 2, serial.
    bytes.u32(77, minute + 21).u16(81, 205).u16(83, 5000).u24be(85, 65536).u24be(88, 16777215);
    bytes.u16(91, 42);
    bytes.u32(93, minute + 22).u16(97, -100).u16(99, 4999).u24be(101, 258).u24be(104, 0);
    bytes.u16(107, 65535);
    acks(bytes, 109).raw(118, "SIGNATURE3");
    return bytes.bytes();
}

const QString telemetry3Title =
    QStringLiteral("2021-03-04T05:06:07Z === Telemetry3 ===\n\n--- OBC ---\n");
const QString motion1 =
    QStringLiteral("\n\t\tGyroscopeX[°/sec]1\n\t\tGyroscopeY[°/sec]-2\n\t\tGyroscopeZ[°/sec]3"
                   "\n\t\tMagnetometerX[uT]40\n\t\tMagnetometerY[uT]-50\n\t\tMagnetometerZ[uT]60"
                   "\n\t\tAccelerometerX[g]7\n\t\tAccelerometerY[g]8\n\t\tAccelerometerZ[g]-9");
const QString motion2 = QStringLiteral(
    "\n\t\tGyroscopeX[°/sec]-100\n\t\tGyroscopeY[°/sec]200\n\t\tGyroscopeZ[°/sec]-300"
    "\n\t\tMagnetometerX[uT]0\n\t\tMagnetometerY[uT]0\n\t\tMagnetometerZ[uT]1"
    "\n\t\tAccelerometerX[g]-32768\n\t\tAccelerometerY[g]32767\n\t\tAccelerometerZ[g]5");
// The full TARN-1 OBC block: both RTCC temperatures in tenths (215 as 21.5, -15 as -1.5), both
// motion sensors and a status bit for each unit.
const QString obcLine =
    QStringLiteral("\tT[°C]:25 V[mV]:3300 RTCC1T[°C]:21.5 RTCC2T[°C]:-1.5 EPS2T1[°C]:12.3 "
                   "EPS2T2[°C]:-40\n\tCOMItx[mA]:450 COMIrx[mA]:60 COMTXPL:d COMTXDR:7"
                   "\n\tMotion1:") +
    motion1 + "\n\tMotion2:" + motion2 +
    "\n\tOBC:1 COM:0 Flash1:1 Flash2:0 RTCC1:0 RTCC2:1 MS1:1 MS2:0";
// The second unit is active: its RTCC temperature, motion sensor and status bits.
const QString obcLinePA = QStringLiteral(" V[mV]:3300 RTCCT[°C]:-3 EPS2T1[°C]:12.3 EPS2T2[°C]:-40"
                                         "\n\tCOMItx[mA]:450 COMIrx[mA]:60 COMTXDR:7\n\tMotion:") +
                          motion2 + "\n\tOBC:1 COM:0 Flash:0 RTCC:1 MS:0";
const QString comSection = QStringLiteral(
    "\n--- COM 2021-03-04T05:06:20Z ---\n"
    "\tT[°C]:31.2 V[mV]:3700 LRSSI:-81 SWR:17 Spectrum:1 Spectrum V[mV]:3300 Spectrum T[°C]:-0.7");
// TID temperatures are tenths: 205 appears as 20.5 and -100 as -10.
const QString tidSections =
    QStringLiteral("\n--- TID1 2021-03-04T05:06:21Z ---\n"
                   "\tT[°C]:20.5 Supply voltage[mV]:5000 R1[uV]:65536 R2[uV]:16777215 SN:42"
                   "\n--- TID2 2021-03-04T05:06:22Z ---\n"
                   "\tT[°C]:-10 Supply voltage[mV]:4999 R1[uV]:258 R2[uV]:0 SN:65535");

QByteArray beaconBytes()
{
    Bytes bytes(128);
    // Type 4 with an 80-byte message field at 5, diagnostics at 85, acks at 109.
    bytes.u8(0, 4).u32(1, packetTime).raw(5, "Hello from TARN-1");
    // Diagnostics at 85: flash checksum, last uplink, OBC and COM uptime, TX voltage drop, task
    // count, status (energy mode 2, TCXO works).
    bytes.u32(85, 0xDEADBEEF).u32(89, minute + 30).u24be(93, 258).u24be(96, 0x123456);
    bytes.u8(99, 12).u8(100, 9).u8(101, 0x50).raw(102, "v1.2.3");
    acks(bytes, 109).raw(118, "SIGNATURE4");
    return bytes.bytes();
}

QByteArray beaconPABytes()
{
    Bytes bytes(128);
    // Same type byte 4 as beaconBytes: the record type recordOf is given, not the bytes, decides
    // which diagnostics layout is read.
    bytes.u8(0, 4).u32(1, packetTime).raw(5, "Hello from orbit");
    // Diagnostics at 85: valid, wrong-sized, failed Golay, wrong signature, invalid serial, UART.
    bytes.u32(85, 100000).u16(89, 1).u16(91, 2).u16(93, 7).u16(95, 3).u32(97, 4294967295u);
    acks(bytes, 101).raw(118, "SIGNATURE5");
    return bytes.bytes();
}

const QString beaconPAText =
    QStringLiteral(
        "2021-03-04T05:06:07Z === Beacon ===\n\nHello from orbit\n\n--- DiagnosticInfo ---\n"
        ";ValidPackets:100000;WrongSizedPackets:1;PacketsWithFailedGolay:2;"
        "PacketsWithWrongSignature:7;PacketsWithInvalidSerial:3;UARTErrorCounter:4294967295\n\n") +
    ackText;

QByteArray spectrumBytes()
{
    // A 256-byte image: 224 data bytes from 22 to 245, signature at 246.
    Bytes bytes(256);
    bytes.u8(0, 5).u32(1, packetTime).u32(5, 437000000).u32(9, 1000).u8(13, 3);
    bytes.u8(14, 2).u8(15, 5).u16(16, 224).u16(18, 77).u16(20, 9);
    // The data bytes never show in the text; only handsSpectrumAndFilePacketsOnWhole checks that
    // they reach the effects intact.
    return bytes.raw(22, QByteArray(224, '\x40')).raw(246, "SIGNATURE6").bytes();
}

const QString spectrumText = QStringLiteral("2021-03-04T05:06:07Z === Spectrum ===\n\nPart: 3 / 5");

QByteArray fileDownloadBytes()
{
    Bytes bytes(256);
    // Part 0 of 3 in the bytes is expected as "Part: 1 / 3".
    bytes.u8(0, 7).u32(1, packetTime).u16(5, 0).u16(7, 3);
    // File entry at 9: type, page, size, timestamp, name.
    bytes.u8(9, 1).u16(10, 0x1234).u24be(12, 258).u32(15, minute + 40).raw(19, "notes.txt");
    return bytes.raw(29, QByteArray(217, 'x')).raw(246, "SIGNATURE7").bytes();
}

const QString fileDownloadText = QStringLiteral(
    "2021-03-04T05:06:07Z === FileDownload ===\n\n"
    "name: notes.txt, type: Text, size: 258, timestamp: 2021-03-04T05:06:40Z\nPart: 1 / 3");

// BatteryTelemetryA: valid byte, one-wire byte, timestamp, current, reference, T1..T5 readings.
void batteryPanel(Bytes &bytes, int base, int valid, int oneWire, quint32 time, int current,
                  int reference, std::array<int, 5> temperatures)
{
    bytes.u8(base, valid).u8(base + 1, oneWire).u32(base + 2, time).u16(base + 6, current);
    bytes.u16(base + 8, reference);
    for (int t = 0; t < 5; ++t)
        bytes.u16(base + 10 + 2 * t, temperatures[t]);
}

QByteArray batteryBytes()
{
    Bytes bytes(128);
    // Type 131; four 20-byte panels at 5, 25, 45 and 65, no ack block, signature at 118.
    bytes.u8(0, 131).u32(1, packetTime);
    batteryPanel(bytes, 5, 1, 0, minute + 50, 40000, 20000, {9000, 9500, 10000, 8000, 7000});
    batteryPanel(bytes, 25, 0, 1, minute + 51, 0, 0, {1, 2, 3, 4, 5});
    batteryPanel(bytes, 45, 2, 5, minute + 52, 35000, 30000, {12000, 13000, 14000, 15000, 16000});
    // One-wire byte 255 is expected as 256, so the increment is not done in eight bits.
    batteryPanel(bytes, 65, 1, 255, minute + 53, 65535, 65535, {0, 65535, 32768, 20000, 1});
    return bytes.raw(118, "SIGNATURE8").bytes();
}

// Panel k with calibration set k. Panel 2 has reference 0 (no temperature) and a current below
// zero; panel 4's first sensor reads well below zero.
const QString batteryText = QStringLiteral(
    "2021-03-04T05:06:07Z === Battery telemetry ===\n\n"
    "2021-03-04T05:06:50Z--- Panel 1 ---\n"
    "Valid:1 ;One-wire bus:1 ;Current [mA]:60 ;T1 [°C]:15.569 ;T2 [°C]:23.427 ;T3 [°C]:19.583"
    " ;T4 [°C]:3.607 ;T5 [°C]:-11.069\n"
    "2021-03-04T05:06:51Z--- Panel 2 ---\n"
    "Valid:0 ;One-wire bus:2 ;Current [mA]:-308 ;T1 [°C]:nan ;T2 [°C]:nan ;T3 [°C]:nan"
    " ;T4 [°C]:nan ;T5 [°C]:nan\n"
    "2021-03-04T05:06:52Z--- Panel 3 ---\n"
    "Valid:0 ;One-wire bus:6 ;Current [mA]:16 ;T1 [°C]:3.792 ;T2 [°C]:13.558 ;T3 [°C]:11.715"
    " ;T4 [°C]:20.036 ;T5 [°C]:21.027\n"
    "2021-03-04T05:06:53Z--- Panel 4 ---\n"
    "Valid:1 ;One-wire bus:256 ;Current [mA]:295 ;T1 [°C]:-72.729 ;T2 [°C]:126.925"
    " ;T3 [°C]:17.592 ;T4 [°C]:-17.234 ;T5 [°C]:-76.219\n");

// readableText chooses the rendering by the QVariant's type, so the record type named here, not
// the type byte, decides the result.
template <typename Record> QVariant recordOf(const QByteArray &bytes)
{
    return QVariant::fromValue(Record::fromBytes(bytes));
}

// Line by line first, so that a difference names the line it is in.
void compareTexts(const QString &actual, const QString &expected)
{
    // Comparing the split lists first makes a failure report the first differing line; the
    // whole-string comparison follows.
    QCOMPARE(actual.split(QLatin1Char('\n')), expected.split(QLatin1Char('\n')));
    QCOMPARE(actual, expected);
}

} // namespace

class TestReadableText : public QObject
{
    Q_OBJECT

private slots:
    // One packet of every type for every satellite that renders it, against texts written from
    // the packet formats; telemetry hands its three acknowledged commands on in byte order.
    void rendersEveryPacketType_data()
    {
        // Each row pairs one parsed record and satellite with the full expected text and the
        // effect calls in order.
        QTest::addColumn<QVariant>("record");
        QTest::addColumn<Satellite>("satellite");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("calls");

        const QVariant solar = recordOf<SolarPanelTelemetryPacket>(telemetry1Bytes());
        const QString frontFirst =
            telemetry1Text(QStringLiteral("--- Front 2021-03-04T05:06:01Z ---\n") + frontSentAt22,
                           QStringLiteral("--- Left 2021-03-04T05:06:04Z ---\n") + leftSentAt56);
        // TARN-1 and TARN-P share the record and the text.
        QTest::newRow("Telemetry1 TARN-1") << solar << Satellite::TARN1 << frontFirst << ackCalls;
        QTest::newRow("Telemetry1 TARN-P") << solar << Satellite::TARNP << frontFirst << ackCalls;
        // HUX-1 sends its front panel at 56 and its left panel at 22.
        QTest::newRow("Telemetry1 HUX-1")
            << QVariant::fromValue(
                   exchangeFrontAndLeft(SolarPanelTelemetryPacket::fromBytes(telemetry1Bytes())))
            << Satellite::HUX1
            << telemetry1Text(QStringLiteral("--- Front 2021-03-04T05:06:04Z ---\n") + leftSentAt56,
                              QStringLiteral("--- Left 2021-03-04T05:06:01Z ---\n") + frontSentAt22)
            << ackCalls;

        const QVariant pcu = recordOf<PcuTelemetryPacket>(telemetry2Bytes());
        // "\n\n" separates the last section from the ACK line.
        const QString telemetry2 = telemetry2Title + deploymentSections + batterySections +
                                   busAndSdcSections + "\n\n" + ackText;
        QTest::newRow("Telemetry2 TARN-1") << pcu << Satellite::TARN1 << telemetry2 << ackCalls;
        QTest::newRow("Telemetry2 TARN-P") << pcu << Satellite::TARNP << telemetry2 << ackCalls;
        // The same record on HUX-1 drops both battery sections.
        QTest::newRow("Telemetry2Hux HUX-1")
            << pcu << Satellite::HUX1
            << telemetry2Title + deploymentSections + busAndSdcSections + "\n\n" + ackText
            << ackCalls;

        QTest::newRow("Telemetry3 TARN-1")
            << recordOf<OnboardTelemetryPacket>(telemetry3Bytes(215, -15)) << Satellite::TARN1
            << telemetry3Title + obcLine + comSection + tidSections + "\n\n" + ackText << ackCalls;
        // One PA record serves TARN-P and HUX-1, with whole-degree RTCC values; the HUX-1 text
        // leaves out the TID sections.
        const QVariant onboardPA = recordOf<OnboardTelemetryPacketPA>(telemetry3Bytes(21, -3));
        QTest::newRow("Telemetry3PA TARN-P")
            << onboardPA << Satellite::TARNP
            << telemetry3Title + obcLinePA + comSection + tidSections + "\n\n" + ackText
            << ackCalls;
        QTest::newRow("Telemetry3Hux HUX-1")
            << onboardPA << Satellite::HUX1
            << telemetry3Title + obcLinePA + comSection + "\n\n" + ackText << ackCalls;

        QTest::newRow("Beacon TARN-1")
            << recordOf<BeaconPacket>(beaconBytes()) << Satellite::TARN1
            << QStringLiteral("2021-03-04T05:06:07Z === Beacon ===\n\nHello from TARN-1\n\n"
                              "--- DiagnosticInfo ---\n"
                              ";Flashchecksum:3735928559;LastUplinkTimestamp:2021-03-04T05:06:30Z"
                              ";OBCUptime[Min]:258;COMUptime[Min]:1193046;TXVoltageDrop[mV]:120"
                              ";TaskCount:9;EnergyMode:2;TCXO works:1\n\n") +
                   ackText
            << ackCalls;
        const QVariant beaconPA = recordOf<BeaconPacketPA>(beaconPABytes());
        QTest::newRow("BeaconPA TARN-P")
            << beaconPA << Satellite::TARNP << beaconPAText << ackCalls;
        QTest::newRow("BeaconPA HUX-1") << beaconPA << Satellite::HUX1 << beaconPAText << ackCalls;

        const QVariant spectrum = recordOf<SpectrumPacket>(spectrumBytes());
        const QVariant file = recordOf<FileDownloadPacket>(fileDownloadBytes());
        // Spectrum and file packets pass themselves on instead of acknowledgements.
        const QStringList spectrumCall{"spectrum"};
        const QStringList fileCall{"file"};
        QTest::newRow("Spectrum TARN-1")
            << spectrum << Satellite::TARN1 << spectrumText << spectrumCall;
        QTest::newRow("Spectrum TARN-P")
            << spectrum << Satellite::TARNP << spectrumText << spectrumCall;
        QTest::newRow("Spectrum HUX-1")
            << spectrum << Satellite::HUX1 << spectrumText << spectrumCall;
        QTest::newRow("FileDownload TARN-1")
            << file << Satellite::TARN1 << fileDownloadText << fileCall;
        QTest::newRow("FileDownload TARN-P")
            << file << Satellite::TARNP << fileDownloadText << fileCall;
        QTest::newRow("FileDownload HUX-1")
            << file << Satellite::HUX1 << fileDownloadText << fileCall;

        // The battery packet has no ack block, so no calls are expected.
        QTest::newRow("BatteryTelemetry HUX-1") << recordOf<BatteryPacketA>(batteryBytes())
                                                << Satellite::HUX1 << batteryText << QStringList();
    }

    void rendersEveryPacketType()
    {
        QFETCH(QVariant, record);
        QFETCH(Satellite, satellite);
        QFETCH(QString, expected);
        QFETCH(QStringList, calls);

        RecordingEffects effects;
        compareTexts(readableText(record, satellite, effects), expected);
        QCOMPARE(effects.calls, calls);
    }

    // Spectrum parts and file fragments reach their reassembly whole, once, by the time the text
    // is back, whatever the satellite (they are accepted while none is selected too).
    void handsSpectrumAndFilePacketsOnWhole_data()
    {
        QTest::addColumn<QVariant>("record");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("call");
        QTest::newRow("spectrum") << recordOf<SpectrumPacket>(spectrumBytes()) << spectrumBytes()
                                  << "spectrum";
        QTest::newRow("file download")
            << recordOf<FileDownloadPacket>(fileDownloadBytes()) << fileDownloadBytes() << "file";
    }

    void handsSpectrumAndFilePacketsOnWhole()
    {
        QFETCH(QVariant, record);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, call);

        RecordingEffects effects;
        // With no satellite selected the text is still non-empty and the packet is still passed
        // on.
        QVERIFY(!readableText(record, Satellite::UNSET, effects).isEmpty());
        QCOMPARE(effects.calls, QStringList{call});
        // Byte-for-byte equality shows the fromBytes and toByteArray round trip keeps every byte,
        // signature included.
        QCOMPARE(effects.handedOver, bytes);
    }

    // What is not a downlink record with a rendering gives an empty text and hands nothing on.
    void leavesRecordsWithoutRenderingEmpty_data()
    {
        QTest::addColumn<QVariant>("record");
        // A bool QVariant holds no record type at all.
        QTest::newRow("packet without record") << QVariant(false);
        QTest::newRow("invalid") << QVariant();
        // A 17-byte solar panel sub-record parses but is rendered only inside its packet.
        QTest::newRow("sub-record") << recordOf<SolarPanelTelemetry>(QByteArray(17, '\x01'));
        QTest::newRow("uplink record") << recordOf<UplinkPingPacket>(QByteArray(22, '\x01'));
    }

    void leavesRecordsWithoutRenderingEmpty()
    {
        QFETCH(QVariant, record);
        RecordingEffects effects;
        QCOMPARE(readableText(record, Satellite::TARN1, effects), QString());
        QVERIFY(effects.calls.isEmpty());
    }

    void ackListShowsIdAndLevelOfEachEntry_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("calls");
        // Hex entries: id 0x0201 = 513 with level 0x3E = 62, then two zero entries.
        QTest::newRow("513 at raw 62, then empty") << QByteArray::fromHex("01023E000000000000")
                                                   << "ACK: 513(-100 dBm) 0(-131 dBm) 0(-131 dBm) "
                                                   << QStringList{"ack 513", "ack 0", "ack 0"};
        QTest::newRow("all zero") << QByteArray(9, '\0')
                                  << "ACK: 0(-131 dBm) 0(-131 dBm) 0(-131 dBm) "
                                  << QStringList{"ack 0", "ack 0", "ack 0"};
        // Entries 3 at level 1, 2 at level 0, 1 at level 255: raw 1 gives -130 dBm, and ids read
        // low byte first.
        QTest::newRow("byte order")
            << QByteArray::fromHex("0300010200000100FF")
            << "ACK: 3(-130 dBm) 2(-131 dBm) 1(-3 dBm) " << QStringList{"ack 3", "ack 2", "ack 1"};
    }

    void ackListShowsIdAndLevelOfEachEntry()
    {
        QFETCH(QByteArray, entries);
        QFETCH(QString, expected);
        QFETCH(QStringList, calls);

        // The entries go to 107, where telemetry1 keeps its ack block, and are parsed through that
        // packet.
        const QByteArray packet = Bytes(128).u8(0, 1).raw(107, entries).bytes();
        RecordingEffects effects;
        const QString text = readable::renderAckList(
            effects, SolarPanelTelemetryPacket::fromBytes(packet).acknowledgedCommands());
        QCOMPARE(text, expected);
        QCOMPARE(effects.calls, calls);
    }

    void formatsValues_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // c10 divides by ten and drops a zero fraction, so 200 becomes "20".
        QTest::newRow("C10 235") << readable::c10(235) << "23.5";
        QTest::newRow("C10 200") << readable::c10(200) << "20";
        QTest::newRow("C10 -5") << readable::c10(-5) << "-0.5";
        // decimal keeps six significant digits and switches to exponent form.
        QTest::newRow("six digits 1234567") << readable::decimal(1234567) << "1.23457e+06";
        QTest::newRow("hex 13") << readable::hex(13) << "d";
        QTest::newRow("time") << readable::timeText(1614834367) << "2021-03-04T05:06:07Z";
        QTest::newRow("time 0") << readable::timeText(0) << "1970-01-01T00:00:00Z";
        // 4294967295 seconds, the u32 maximum, reaches 2106, so times are not read as signed
        // 32-bit.
        QTest::newRow("time max") << readable::timeText(4294967295u) << "2106-02-07T06:28:15Z";
    }

    void formatsValues()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void solarPanelLineMatchesTheExample()
    {
        Bytes panel(17);
        // Same values as the front panel in telemetry1Bytes; the timestamp is not part of the
        // line.
        solarPanel(panel, 0, 0, -5, 300, 120, 5000, 100, 4900, 0x08);
        QCOMPARE(readable::renderSolarPanelLine(SolarPanelTelemetry::fromBytes(panel.bytes())),
                 QStringLiteral("\tT[°C]:-0.5 Ii[mA]:120 Io[mA]:100 Vi[mV]:5000 Vo[mV]:4900 "
                                "LSR[mV]:300 Status:1"));
    }

    void sdcLineShowsEachChainsOvervoltage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("flags");
        QTest::newRow("0x40") << 0x40
                              << "1Overcurrent:0 1Overvoltage:1 2Overcurrent:0 2Overvoltage:0";
        QTest::newRow("0x10") << 0x10
                              << "1Overcurrent:0 1Overvoltage:0 2Overcurrent:0 2Overvoltage:1";
    }

    void sdcLineShowsEachChainsOvervoltage()
    {
        QFETCH(int, status);
        QFETCH(QString, flags);
        // Chain 1 Ii is 1 at offset 4, pinning which column reads which field; the status byte is
        // at 16.
        const QByteArray sdc = Bytes(17).u16(4, 1).u8(16, status).bytes();
        QCOMPARE(readable::renderSdcLine(PcuSdcTelemetry::fromBytes(sdc)),
                 "\t1Ii[mA]:1 1Io[mA]:0 1Vo[mV]:0 2Ii[mA]:0 2Io[mA]:0 2Vo[mV]:0\n\t" + flags);
    }

    // Power level 13 and data rate 7 in the TX status byte.
    void obcLineShowsTxSettingsInHex()
    {
        // TX status sits at offset 12 of the 59-byte OBC block, 17 in the telemetry3 image; power
        // level 13 appears as hex d.
        const QByteArray obc = Bytes(59).u8(12, (7 << 5) | (13 << 1)).bytes();
        QVERIFY(readable::renderObcLine(ObcTelemetry::fromBytes(obc))
                    .contains(QStringLiteral(" COMTXPL:d COMTXDR:7\n")));
    }

    void beaconShowsMessageUpToItsFirstZeroByte_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("shown");
        // Ten digits repeated eight times fill the whole 80-byte field, so there is no zero byte.
        const QByteArray full = QByteArray("0123456789").repeated(8);
        QTest::newRow("80 characters, no zero") << full << QString::fromLatin1(full);
        QTest::newRow("zero first") << QByteArray("\0abc", 4) << QString();
        QTest::newRow("zero inside") << QByteArray("abc\0def", 7) << "abc";
        // 0xE9 appears as é, so the message is read as Latin-1.
        QTest::newRow("Latin-1") << QByteArray("caf\xE9") << QStringLiteral("café");
    }

    void beaconShowsMessageUpToItsFirstZeroByte()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, shown);
        // Only type and message are set; time zero gives the 1970 title.
        const QByteArray packet = Bytes(128).u8(0, 4).raw(5, message).bytes();
        RecordingEffects effects;
        const QString text =
            readableText(recordOf<BeaconPacket>(packet), Satellite::TARN1, effects);
        // Section 1 between the first two blank-line separators is the message, empty when its
        // first byte is zero.
        QCOMPARE(text.section(QStringLiteral("\n\n"), 1, 1), shown);
        QVERIFY(text.startsWith(QStringLiteral("1970-01-01T00:00:00Z === Beacon ===\n\n") + shown +
                                QStringLiteral("\n\n--- DiagnosticInfo ---\n;")));
    }

    void namesFileTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "Deleted";
        QTest::newRow("1") << 1 << "Text";
        QTest::newRow("20") << 20 << "Custom";
        QTest::newRow("21") << 21 << "Spectrum";
        QTest::newRow("22") << 22 << "UniversalMeasurement";
        QTest::newRow("2") << 2 << "UNKNOWN";
        QTest::newRow("255") << 255 << "UNKNOWN";
    }

    void namesFileTypes()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        // The name fills bytes 10 to 19 with no zero byte; the zero fields give size 0 and time 0.
        const QByteArray entry = Bytes(20).u8(0, type).raw(10, "ABCDEFGHIJ").bytes();
        QCOMPARE(readable::renderFileEntry(FileEntry::fromBytes(entry)),
                 "name: ABCDEFGHIJ, type: " + name + ", size: 0, timestamp: 1970-01-01T00:00:00Z");
    }

    // The one-wire bus as the record numbers it (the byte + 1); battery values signed and whole.
    void batteryPanelLineShowsRecordValues()
    {
        Bytes panel(20);
        // One-wire byte 3 appears as 4, reference 0 gives nan temperatures, and zero current reads
        // -305 mA with calibration set 1 against -308 mA for set 2 in batteryText.
        batteryPanel(panel, 0, 1, 3, 0, 0, 0, {0, 0, 0, 0, 0});
        QCOMPARE(readable::renderBatteryPanelLine(BatteryTelemetryA::fromBytes(panel.bytes()), 1),
                 QStringLiteral("Valid:1 ;One-wire bus:4 ;Current [mA]:-305 ;T1 [°C]:nan "
                                ";T2 [°C]:nan ;T3 [°C]:nan ;T4 [°C]:nan ;T5 [°C]:nan"));
    }
};

// Runs the tests under QCoreApplication; the moc include after it supplies the meta-object for the
// Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestReadableText)
#include "tst_readabletext.moc"
