/*
 * Plays an FT-817 on the program's end of the cable: consume cuts the input into five-byte frames
 * and handle acts on each by its fifth byte, the opcode. Handle keeps the VFO, mode, clarifier,
 * lock and power state in the members, logs every frame and answers the read opcodes through
 * transmit. While powered off, every frame other than a power-on that follows a first frame is
 * logged as a wake-up and does nothing else; 0x8F clears both flags, so the next power-on again
 * needs a frame before it.
 */
#include "ft817simulator.h"

#include <algorithm>

namespace {

// Every frame has this length, so consume needs no end marker and never holds more than four bytes
// back.
constexpr int frameLength = 5;

// One BCD byte as its two decimal digits, -1 when it is not BCD.
int fromBcd(quint8 byte)
{
    // Each nibble is one decimal digit, e.g. 0x47 gives 47; 0x4A gives -1 because its low nibble
    // is above 9.
    const int high = byte >> 4;
    const int low = byte & 0x0f;
    return high > 9 || low > 9 ? -1 : high * 10 + low;
}

// Keeps only the last two decimal digits of value: 47 and 147 both give 0x47.
quint8 toBcd(long value)
{
    return static_cast<quint8>(((value / 10) % 10) << 4 | (value % 10));
}

QString modeName(quint8 mode)
{
    // Values not listed here are still stored and echoed back by the frequency and mode read; only
    // the log shows them as unknown.
    switch (mode) {
    case 0x00:
        return QStringLiteral("LSB");
    case 0x01:
        return QStringLiteral("USB");
    case 0x02:
        return QStringLiteral("CW");
    case 0x03:
        return QStringLiteral("CWR");
    case 0x04:
        return QStringLiteral("AM");
    case 0x06:
        return QStringLiteral("WFM");
    case 0x08:
        return QStringLiteral("FM");
    case 0x0A:
        return QStringLiteral("DIG");
    case 0x0C:
        return QStringLiteral("PKT");
    default:
        return QStringLiteral("unknown 0x%1").arg(mode, 2, 16, QLatin1Char('0'));
    }
}

} // namespace

Ft817Simulator::Ft817Simulator(const QString &portPath, QObject *parent)
    : DeviceSimulator(portPath, 9600, parent)
{
}

long Ft817Simulator::receiveFrequencyHz() const
{
    // The clarifier offset is kept while it is off, so switching it on again restores the earlier
    // offset.
    return vfoHz() + (m_clarifierOn ? m_clarifierHz : 0);
}

char Ft817Simulator::eepromByte(int address) const
{
    // Bit 0 of 0x55 tells which VFO is in use; the rest of the memory reads as zero.
    return address == vfoSelectionAddress ? static_cast<char>(m_vfoB) : '\0';
}

void Ft817Simulator::consume(QByteArray &input)
{
    // A partial frame is left in input until the rest of its bytes arrive.
    while (input.size() >= frameLength) {
        handle(input.left(frameLength));
        input.remove(0, frameLength);
    }
}

void Ft817Simulator::handle(const QByteArray &frame)
{
    // p(0) to p(3) are the parameter bytes P1 to P4.
    const auto p = [&frame](int i) { return static_cast<quint8>(frame[i]); };
    const quint8 opcode = p(4);
    const QString bytes = QString::fromLatin1(frame.toHex(' ').toUpper());
    // Switched off, the first frame only wakes the radio up; a power-on frame after it is taken.
    if (!m_poweredOn && (!m_awake || opcode != 0x0F)) {
        // Any frame that is not an accepted power-on only sets m_awake while the radio is off.
        m_awake = true;
        logCommand(QStringLiteral("wake-up: ") + bytes);
        return;
    }
    switch (opcode) {
    case 0x00:
        m_locked = true;
        logCommand(QStringLiteral("lock on"));
        return;
    case 0x80:
        m_locked = false;
        logCommand(QStringLiteral("lock off"));
        return;
    case 0x81:
        // Flips between 0 (VFO A) and 1 (VFO B); vfoHz, the frequency set and the EEPROM byte at
        // 0x55 follow the new choice.
        m_vfoB = 1 - m_vfoB;
        logCommand(QStringLiteral("VFO ") + (m_vfoB ? "B" : "A"));
        return;
    case 0x0F:
        m_poweredOn = true;
        logCommand(QStringLiteral("power on"));
        return;
    case 0x8F:
        m_poweredOn = false;
        m_awake = false;
        logCommand(QStringLiteral("power off"));
        return;
    case 0x01: {
        // P1 to P4 hold eight BCD digits in tens of hertz: 14 25 00 00 gives
        // ((14*100+25)*100+0)*1000+0*10 = 142500000 Hz. A frame with any non-BCD byte leaves the
        // frequency as it was.
        const int digits[] = {fromBcd(p(0)), fromBcd(p(1)), fromBcd(p(2)), fromBcd(p(3))};
        if (std::any_of(std::begin(digits), std::end(digits), [](int d) { return d < 0; })) {
            logCommand(QStringLiteral("not BCD: ") + bytes);
            return;
        }
        m_vfoHz[m_vfoB] =
            ((digits[0] * 100L + digits[1]) * 100L + digits[2]) * 1000L + digits[3] * 10L;
        logCommand(QStringLiteral("frequency %1 Hz").arg(vfoHz()));
        return;
    }
    case 0x07:
        m_mode = p(0);
        logCommand(QStringLiteral("mode ") + modeName(m_mode));
        return;
    case 0xF5: {
        // P3 holds the kilohertz and P4 the tens of hertz; any non-zero P1 makes the offset
        // negative, e.g. 01 .. 02 50 gives -2500 Hz.
        const int kilohertz = fromBcd(p(2));
        const int tens = fromBcd(p(3));
        if (kilohertz < 0 || tens < 0) {
            logCommand(QStringLiteral("not BCD: ") + bytes);
            return;
        }
        const int size = kilohertz * 1000 + tens * 10;
        m_clarifierHz = p(0) != 0 ? -size : size;
        logCommand(QStringLiteral("clarifier %1 Hz").arg(m_clarifierHz));
        return;
    }
    case 0x05:
        m_clarifierOn = true;
        logCommand(QStringLiteral("clarifier on"));
        return;
    case 0x85:
        m_clarifierOn = false;
        logCommand(QStringLiteral("clarifier off"));
        return;
    case 0x03: {
        logCommand(QStringLiteral("read frequency and mode"));
        // Reverses the frequency set: 142500000 Hz gives 14250000 tens, sent as 14 25 00 00
        // followed by the stored mode byte.
        const long tens = vfoHz() / 10;
        const char reply[] = {static_cast<char>(toBcd(tens / 1000000)),
                              static_cast<char>(toBcd(tens / 10000 % 100)),
                              static_cast<char>(toBcd(tens / 100 % 100)),
                              static_cast<char>(toBcd(tens % 100)), static_cast<char>(m_mode)};
        transmit(QByteArray(reply, sizeof reply));
        return;
    }
    case 0xE7:
        logCommand(QStringLiteral("read receiver status"));
        transmit(QByteArray(1, '\x05')); // squelch open, S5
        return;
    case 0xF7:
        logCommand(QStringLiteral("read transmitter status"));
        transmit(QByteArray(1, '\xff')); // not transmitting
        return;
    case 0xBB: {
        // P1 is the high byte of the address and P2 the low; two bytes are answered, so reading
        // 0x54 returns the VFO selection as its second byte.
        const int address = p(0) << 8 | p(1);
        logCommand(QStringLiteral("read EEPROM 0x%1").arg(address, 4, 16, QLatin1Char('0')));
        const char memory[] = {eepromByte(address), eepromByte(address + 1)};
        transmit(QByteArray(memory, sizeof memory));
        return;
    }
    default:
        logCommand(QStringLiteral("unknown frame: ") + bytes);
        return;
    }
}
