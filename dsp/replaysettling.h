#pragma once
// Replaying a recording as it happens on the air: there the buffers arrive far slower than they
// are processed, so the packets of one buffer have reached the decoder, and its new data rate or
// packet length the receiver, before the next buffer comes. For SdrReplayBackend's hook after
// each buffer.

#include <functional>

class QObject;

// Waits (in the reading thread) until receiver (living in the event-loop thread) has relayed what
// the buffer produced, decoder (in its own thread) has handled it, and receiver has taken the
// decoder's answers.
std::function<void()> settleAfterEachBuffer(QObject *receiver, QObject *decoder);
