#include "tourpackets.h"

#include "telemetrybytes.h"

namespace {

constexpr quint32 tourTime = 1765700000; // 2025-12-14 08:13:20 UTC

// A 128-byte packet image of type for satellite at the tour's time. The decoder drops a packet
// whose signature it has just seen, so each packet signs with its type and satellite.
Bytes tourImage(int type, int satellite)
{
    Bytes image;
    image.u8(0, type).u32(1, tourTime);
    for (int i = 0; i < 10; ++i)
        image.u8(118 + i, 0x30 + 7 * i + type + 16 * satellite);
    return image;
}

QString hexOf(const Bytes &image)
{
    return QString::fromLatin1(image.image().toHex().toUpper());
}

QString solarPacket(int satellite)
{
    Bytes image = tourImage(1, satellite);
    const int panels[] = {5, 22, 39, 56, 73, 90};
    for (int i = 0; i < 6; ++i) {
        const int at = panels[i];
        image.u32(at, tourTime - 60 * quint32(i))
            .u16(at + 4, 215 + 12 * i)
            .u16(at + 6, 800 + 50 * i);
        image.u16(at + 8, 120 + 5 * i).u16(at + 10, 4800).u16(at + 12, 110).u16(at + 14, 4700);
        image.u8(at + 16, ((i + 1) << 5) | 0x08);
    }
    image.u16(90 + 8, 320); // the top panel draws more than it may
    return hexOf(image);
}

QString pcuPacket(int satellite)
{
    Bytes image = tourImage(2, satellite);
    for (int at : {5, 14})
        image.u32(at, tourTime).u8(at + 4, 0xec).u16(at + 5, 3).u16(at + 7, 1440);
    for (int at : {23, 40}) {
        image.u32(at, tourTime).u16(at + 4, 120).u16(at + 6, 110).u16(at + 8, 3300);
        image.u16(at + 10, 118).u16(at + 12, 108).u16(at + 14, 3310);
    }
    image.u16(40 + 14, 3600); // chain 2 of PCU2 over its voltage
    for (int at : {57, 68})
        image.u32(at, tourTime)
            .u16(at + 4, 3900)
            .u16(at + 6, 150)
            .u16(at + 8, 80)
            .u8(at + 10, 0x0c);
    for (int at : {79, 92})
        image.u32(at, tourTime).u16(at + 4, 4000).u16(at + 6, 3300).u16(at + 8, 12).u16(at + 10, 9);
    image.u16(92 + 8, 20); // normal for the OBC, too much for the PCU
    return hexOf(image);
}

QString onboardPacket(int satellite)
{
    const bool tarn1 = satellite == 0;
    Bytes image = tourImage(3, satellite);
    image.u16(5, 3300)
        .u16(7, tarn1 ? 215 : 21)
        .u16(9, tarn1 ? 220 : 22)
        .u16(11, 251)
        .u16(13, 187)
        .u16(15, -52);
    image.u8(17, 0x66).u16(18, 120).u16(20, 55).u8(22, 0x20); // COM RX current too high
    for (int at : {23, 43}) {
        image.u16(at, 12).u16(at + 2, -4).u16(at + 4, 3).u16(at + 6, 210).u16(at + 8, -35);
        image.u16(at + 10, 400)
            .u16(at + 12, 5)
            .u16(at + 14, -2)
            .u16(at + 16, 1000)
            .u16(at + 18, 241);
    }
    image.u8(63, 0xfc);
    image.u32(64, tourTime)
        .u8(68, 12)
        .u8(69, 100)
        .u8(70, 0xdd)
        .u16(71, 3250)
        .u16(73, 265)
        .u16(75, 270);
    for (int at : {77, 93}) {
        image.u32(at, tourTime).u16(at + 4, 230).u16(at + 6, 3300).u24BigEndian(at + 8, 120000);
        image.u24BigEndian(at + 11, 118000).u16(at + 14, 42);
    }
    image.u16(93 + 4, 850); // the second dose sensor too warm
    return hexOf(image);
}

QString beaconPacket(int satellite)
{
    const bool tarn1 = satellite == 0;
    Bytes image = tourImage(4, satellite);
    image.text(5, tarn1 ? "TARN-1 beacon: all systems nominal" : "Beacon: all systems nominal");
    if (tarn1) {
        image.u32(85, 0xc0ffee)
            .u32(89, tourTime - 3600)
            .u24BigEndian(93, 4321)
            .u24BigEndian(96, 4300);
        image.u8(99, 12).u8(100, 5).u8(101, (2 << 5) | 0x10).text(102, "1.4.2");
    } else {
        image.u32(85, 1200).u16(89, 3).u16(91, 1).u16(93, 0).u16(95, 2).u32(97, 0);
    }
    return hexOf(image);
}

// Battery readings with reference 10000: 5075 reads about 24.9 °C, 10000 about 122 °C.
QString batteryPacket()
{
    Bytes image = tourImage(131, 2);
    for (int panel = 0; panel < 4; ++panel) {
        const int at = 5 + 20 * panel;
        image.u8(at, 1)
            .u8(at + 1, panel % 2)
            .u32(at + 2, tourTime)
            .u16(at + 6, 33500)
            .u16(at + 8, 10000);
        for (int sensor = 0; sensor < 5; ++sensor)
            image.u16(at + 10 + 2 * sensor, 5075);
    }
    image.u16(25 + 12, 10000); // panel 2's top sensor too hot
    return hexOf(image);
}

} // namespace

QStringList tourPackets(int satellite)
{
    QStringList packets{solarPacket(satellite), pcuPacket(satellite), beaconPacket(satellite)};
    if (satellite == 2)
        packets << batteryPacket();
    return packets << onboardPacket(satellite);
}
