/*
 * Assembles live spectrum measurements part by part. add() looks for the measurement a part names
 * among the current one and the parked ones, and makes it current; any other current measurement
 * is first cut and parked. place() then fills the points up to and including the part's index,
 * padding skipped parts with zero bytes. The last part completes and writes the measurement and
 * records its id and timestamp in m_lastComplete, so that late copies are dropped. cut() writes
 * the current measurement incomplete and parks it, keeping at most parkedLimit of them and
 * dropping the oldest first.
 */
#include "spectrumassembly.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Incomplete measurements kept for parts that come late: a few passes' worth of interruptions.
constexpr size_t parkedLimit = 4;

// Both id and timestamp must match, so two measurements that share an id but differ in timestamp
// stay apart.
bool names(const SpectrumMeasurement &measurement, const SpectrumPart &part)
{
    return measurement.measurementId == part.measurementId &&
           measurement.timestamp == part.timestamp;
}

} // namespace

SpectrumAssembly::SpectrumAssembly(std::function<void(const SpectrumMeasurement &)> write)
    : m_write(std::move(write))
{
}

SpectrumAssembly::Placement SpectrumAssembly::add(const SpectrumPart &part)
{
    const bool ofCurrent = m_current && names(m_current->measurement, part);
    const auto parked = std::find_if(m_parked.begin(), m_parked.end(), [&](const InProgress &p) {
        return names(p.measurement, part);
    });
    // A part of the measurement written complete last is dropped only when no current or parked
    // measurement has the same id and timestamp.
    if (!ofCurrent && parked == m_parked.end() && m_lastComplete &&
        *m_lastComplete == std::make_pair(part.measurementId, part.timestamp))
        return Placement::AlreadyWritten;
    const InProgress *target = ofCurrent                  ? &*m_current
                               : parked != m_parked.end() ? &*parked
                                                          : nullptr;
    // Parts must come in increasing index order: with partsPlaced = 3, parts 0..2 are in, so a
    // repeat of index 2 or lower is refused before anything changes.
    if (target && part.index < target->partsPlaced)
        return Placement::BelowPlaced;

    // next is taken out of m_parked before cut() runs, because cut() pushes into the deque, which
    // invalidates the parked iterator.
    if (!ofCurrent) {
        InProgress next;
        if (parked != m_parked.end()) {
            next = std::move(*parked);
            m_parked.erase(parked);
        } else {
            // A new measurement takes its describing values from the first part seen; later parts'
            // frequencies and rbw are not compared.
            next.measurement = {part.measurementId,
                                part.timestamp,
                                part.startFrequencyHz,
                                part.stepSizeHz,
                                part.rbw,
                                {},
                                false};
        }
        cut();
        m_current = std::move(next);
    }
    place(*m_current, part);
    // Index count - 1 ends the measurement even when earlier parts were missed; those show as the
    // padding that place() put in.
    if (part.index == part.count - 1) {
        m_current->measurement.complete = true;
        m_write(m_current->measurement);
        m_lastComplete = std::make_pair(part.measurementId, part.timestamp);
        m_current.reset();
    }
    return Placement::Placed;
}

void SpectrumAssembly::cut()
{
    if (!m_current)
        return;
    m_write(m_current->measurement);
    park(std::move(*m_current));
    m_current.reset();
}

void SpectrumAssembly::place(InProgress &target, const SpectrumPart &part)
{
    // Byte 0 reads as -131 dBm, the floor a missing part shows.
    static const std::vector<uint8_t> missingPart(spectrumPartPoints, 0);
    static_assert(spectrumAmplitudeDbm(0) == -131);
    // Each skipped part gets 224 zero bytes. After parts 0 and 1, part 4 first pads parts 2 and 3
    // (points 448..895), then its own points start at 896.
    for (; target.partsPlaced < part.index; ++target.partsPlaced)
        appendSpectrumPoints(target.measurement,
                             static_cast<uint32_t>(target.partsPlaced * spectrumPartPoints),
                             missingPart.data(), missingPart.size());
    // Point numbers come from index × 224, not from the vector's size, so a short part leaves a
    // gap in the numbering rather than shifting later parts.
    appendSpectrumPoints(target.measurement, static_cast<uint32_t>(part.index * spectrumPartPoints),
                         part.amplitudes, part.amplitudeCount);
    target.partsPlaced = part.index + 1;
}

void SpectrumAssembly::park(InProgress &&measurement)
{
    // The dropped measurement was already written; only its chance to be completed is lost.
    if (m_parked.size() == parkedLimit)
        m_parked.pop_front();
    m_parked.push_back(std::move(measurement));
}
