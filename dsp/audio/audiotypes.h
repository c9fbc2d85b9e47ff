#pragma once
// The types the sound-card path sends through queued connections: sample blocks travel from the
// GUI thread to the demodulator thread as plain arrays that the receiver owns.

#include <QMetaType>

#include <cstdint>

Q_DECLARE_METATYPE(std::int16_t *)

// Registers the sound-card path's cross-thread types (under the names its signals use). Call once
// before the first sample block or packet-length change crosses a thread; repeated calls are
// harmless.
void registerAudioTypes();
