#pragma once
// Replaying a recording as it happens on the air: there the buffers arrive far slower than they
// are processed, so the packets of one buffer have reached the decoder, and its new data rate or
// packet length the receiver, before the next buffer comes; and the decoder's time-outs expire
// after as much signal as they last.

#include <QList>
#include <QtGlobal>

#include <functional>

class PacketDecoder;
class QObject;

// Puts decoder on the recording's time (each buffer lasts samplesPerBuffer / samplesPerSecond),
// lets the receivers take its start-up reset, and returns the hook to run after each buffer. The
// hook waits until each of relays, in order, has handled what the buffer produced, decoder has
// handled that and seen the buffer's time pass, and each of receivers, in order, has taken the
// decoder's answers. Objects of other threads are reached by calls that block until their thread
// has run everything sent to them before; for objects of the calling thread, the calling thread's
// posted events are delivered, as its event loop would.
std::function<void()> settleReplay(const QList<QObject *> &relays, PacketDecoder *decoder,
                                   const QList<QObject *> &receivers, qint64 samplesPerBuffer,
                                   qint64 samplesPerSecond);

// For SdrReplayBackend's hook after each buffer: receiver (the SDR receiver in the event-loop
// thread) relays the buffer's packets and takes the answers; the hook runs in the reading thread.
std::function<void()> settleAfterEachBuffer(QObject *receiver, PacketDecoder *decoder,
                                            qint64 samplesPerBuffer, qint64 samplesPerSecond);
