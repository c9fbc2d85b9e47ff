/*
 * Replays a measurement file's sample stream as text. The header gives the duration and each
 * group's selection bits and sampling period; dumpMeasurementFile builds one Group per row table
 * from them and walks the sampling instants in time order. At each instant every due group reads
 * its selected values, in table order, from one shared ByteReader, so the tables' order and value
 * kinds decide how the unframed bytes are split.
 */
#include "measurementfile.h"

#include "bytereader.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// How a selected value is stored and printed.
enum class ValueKind {
    Temperature, // i16 in tenths of a degree, printed in degrees
    Unsigned16,
    Unsigned8,
    Axes, // three i16: X, Y, Z
};

struct ValueRow
{
    int bit; // in the group's selection, 0 the least significant
    ValueKind kind;
    const char *label;
    const char *unit; // after the number
};

// The labels are those of the stored dumps, which are read by their order: PCU bits 12 to 10 are
// labelled like bits 15 to 13, and the charge and discharge enabled flags like currents.
const ValueRow solarRows[] = {
    {7, ValueKind::Temperature, "temperature", " C"},
    {6, ValueKind::Unsigned16, "light sensor", ""},
    {5, ValueKind::Unsigned16, "input current", " mA"},
    {4, ValueKind::Unsigned16, "input voltage", " mV"},
    {3, ValueKind::Unsigned16, "output current", " mA"},
    {2, ValueKind::Unsigned16, "output voltage", " mV"},
};
const ValueRow pcuRows[] = {
    {15, ValueKind::Unsigned16, "input current", " mA"},
    {14, ValueKind::Unsigned16, "output current", " mA"},
    {13, ValueKind::Unsigned16, "output voltage", " mV"},
    {12, ValueKind::Unsigned16, "input current", " mA"},
    {11, ValueKind::Unsigned16, "output current", " mA"},
    {10, ValueKind::Unsigned16, "output voltage", " mV"},
    {9, ValueKind::Unsigned16, "regulated bus voltage", " mV"},
    {8, ValueKind::Unsigned16, "unregulated bus voltage", " mV"},
    {7, ValueKind::Unsigned16, "OBC1 current", " mA"},
    {6, ValueKind::Unsigned16, "OBC2 current", " mA"},
    {5, ValueKind::Unsigned16, "battery voltage", " mV"},
    {4, ValueKind::Unsigned16, "battery charge current", " mA"},
    {3, ValueKind::Unsigned16, "battery dischage current", " mA"},
    {2, ValueKind::Unsigned8, "battery charge current", ""},
    {1, ValueKind::Unsigned8, "battery dischage current", ""},
};
const ValueRow mpuRows[] = {
    {7, ValueKind::Temperature, "MPU1 temperature", " C"},
    {6, ValueKind::Axes, "MPU1 gyroscope", ""},
    {5, ValueKind::Axes, "MPU1 magnetometer", ""},
    {4, ValueKind::Temperature, "MPU2 temperature", " C"},
    {3, ValueKind::Axes, "MPU2 gyroscope", ""},
    {2, ValueKind::Axes, "MPU2 magnetometer", ""},
};
const ValueRow obcComRows[] = {
    {15, ValueKind::Temperature, "RTCC1 temperature", " C"},
    {14, ValueKind::Temperature, "RTCC2 temperature", " C"},
    {13, ValueKind::Temperature, "OBC temperature", " C"},
    {12, ValueKind::Unsigned16, "COM current", " mA"},
    {11, ValueKind::Temperature, "EPS2A temperature#1", " C"},
    {10, ValueKind::Temperature, "EPS2A temperature#2", " C"},
    {9, ValueKind::Unsigned16, "COM voltage", " mV"},
    {8, ValueKind::Temperature, "COM temperature", " C"},
    {7, ValueKind::Temperature, "Spectrum analyzer temperature", " C"},
};

struct Group
{
    uint32_t selection;
    int64_t periodMs; // 0: the group is not recorded
    const ValueRow *rows;
    size_t rowCount;
    std::string prefix; // before each label
    int panels;         // solar: the rows once per panel, the panel's number after the prefix

    // A set bit that matches no row, such as PCU bit 0, selects nothing.
    bool selectsAnyValue() const
    {
        return std::any_of(rows, rows + rowCount,
                           [this](const ValueRow &row) { return selection >> row.bit & 1; });
    }
    // Both conditions matter: a zero period would divide by zero in the instant search, and a
    // group with nothing selected would add instants without data.
    bool isRecorded() const { return periodMs > 0 && selectsAnyValue(); }
};

template <size_t N>
Group group(uint32_t selection, int64_t periodMs, const ValueRow (&rows)[N], std::string prefix,
            int panels = 0)
{
    // N comes from the array's type, so the row count cannot drift from the table.
    return {selection, periodMs, rows, N, std::move(prefix), panels};
}

void writeValue(ValueKind kind, ByteReader &reader, std::ostream &out)
{
    switch (kind) {
    case ValueKind::Temperature:
        // A raw value of -15 prints as -1.5.
        out << reader.i16() / 10.0;
        break;
    case ValueKind::Unsigned16:
        out << reader.u16();
        break;
    case ValueKind::Unsigned8:
        // Widened so the stream prints a number, not a character.
        out << unsigned{reader.u8()};
        break;
    case ValueKind::Axes: {
        // Separate statements fix the reading order X, Y, Z.
        const int16_t x = reader.i16();
        const int16_t y = reader.i16();
        out << "X=" << x << " Y=" << y << " Z=" << reader.i16();
        break;
    }
    }
}

void writeGroup(const Group &group, ByteReader &reader, std::ostream &out)
{
    // A group without panels runs once; solar runs six times, reading the same selected rows under
    // "Solar panel 1 " to "Solar panel 6 ".
    for (int panel = 1; panel <= std::max(group.panels, 1); ++panel) {
        const std::string prefix =
            group.panels > 0 ? group.prefix + std::to_string(panel) + ' ' : group.prefix;
        for (size_t i = 0; i < group.rowCount; ++i) {
            const ValueRow &row = group.rows[i];
            if (!(group.selection >> row.bit & 1))
                continue;
            out << prefix << row.label << ": ";
            writeValue(row.kind, reader, out);
            out << row.unit << '\n';
        }
    }
}

} // namespace

bool dumpMeasurementFile(const uint8_t *data, size_t size, std::ostream &out)
{
    if (size < measurementHeaderBytes)
        return false;
    ByteReader reader(data, size);
    reader.skip(4); // start timestamp
    reader.skip(2); // measurement identifier
    // The duration field counts minutes: 2 gives 120000 ms.
    const int64_t durationMs = int64_t{reader.u16()} * 60000;
    const uint8_t solar = reader.u8();
    const uint16_t pcu = reader.u16();
    const uint8_t mpu = reader.u8();
    const uint16_t obcCom = reader.u16();
    // The MPU period counts tenths of a second, the others seconds; 64-bit values keep the
    // products and later multiples from overflowing.
    const int64_t solarPeriodMs = int64_t{reader.u8()} * 1000;
    const int64_t pcuPeriodMs = int64_t{reader.u8()} * 1000;
    const int64_t mpuPeriodMs = int64_t{reader.u8()} * 100;
    const int64_t obcComPeriodMs = int64_t{reader.u8()} * 1000;
    // Bit 0 of the PCU selection chooses which PCU the labels name.
    const std::string pcuPrefix = (pcu & 1) ? "PCU2 " : "PCU1 ";
    const std::array<Group, 4> groups{group(solar, solarPeriodMs, solarRows, "Solar panel ", 6),
                                      group(pcu, pcuPeriodMs, pcuRows, pcuPrefix),
                                      group(mpu, mpuPeriodMs, mpuRows, ""),
                                      group(obcCom, obcComPeriodMs, obcComRows, "")};

    // Every group samples at the multiples of its period, which are multiples of the on-board
    // step (1000 ms, or 100 ms for an MPU period of tenths): the instants are those multiples.
    int64_t elapsedMs = 0;
    for (;;) {
        // Each pass finds the earliest multiple of any recorded group's period after elapsedMs:
        // periods 2000 and 3000 ms give 2000, 3000, 4000, 6000, and at 6000 both groups are
        // written.
        int64_t next = durationMs;
        for (const Group &g : groups) {
            if (g.isRecorded())
                next = std::min(next, (elapsedMs / g.periodMs + 1) * g.periodMs);
        }
        // An instant at or past the duration is not sampled; with no recorded group next stays at
        // the duration and nothing is written.
        if (next >= durationMs || reader.atEnd())
            break;
        elapsedMs = next;
        out << "========== Elapsed time: " << elapsedMs << '\n';
        for (const Group &g : groups) {
            // Divisibility is tested again because next is only the earliest group's multiple, and
            // other groups may not be due.
            if (g.isRecorded() && elapsedMs % g.periodMs == 0)
                writeGroup(g, reader, out);
        }
    }
    return true;
}
