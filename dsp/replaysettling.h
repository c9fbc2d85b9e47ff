#pragma once
// Replaying a recording as it happens on the air: there the buffers arrive far slower than they
// are processed, so the packets of one buffer have reached the decoder, and its new data rate or
// packet length the receiver, before the next buffer comes; and the decoder's time-outs expire
// after as much signal as they last. For SdrReplayBackend's hook after each buffer.

#include <QtGlobal>

#include <functional>

class PacketDecoder;
class QObject;

// Puts decoder on the recording's time (each buffer lasts samplesPerBuffer / samplesPerSecond)
// and returns the hook, which waits (in the reading thread) until receiver (living in the
// event-loop thread) has relayed what the buffer produced, decoder (in its own thread) has handled
// it and seen the buffer's time pass, and receiver has taken the decoder's answers.
std::function<void()> settleAfterEachBuffer(QObject *receiver, PacketDecoder *decoder,
                                            qint64 samplesPerBuffer, qint64 samplesPerSecond);
