#include "replaysettling.h"

#include "packetdecoder.h"

#include <QObject>

#include <memory>

std::function<void()> settleAfterEachBuffer(QObject *receiver, PacketDecoder *decoder,
                                            qint64 samplesPerBuffer, qint64 samplesPerSecond)
{
    // A buffer reaches the receiver when it has been received in full: the decoder handles its
    // packets at its end, and a time-out that expires before then has expired by the time they come.
    const auto bufferEndMs = [samplesPerBuffer, samplesPerSecond](qint64 buffer) {
        return (buffer + 1) * samplesPerBuffer * 1000 / samplesPerSecond;
    };
    QMetaObject::invokeMethod(
        decoder,
        [decoder, firstEnd = bufferEndMs(0)] {
            decoder->followSignalTime();
            decoder->signalTimeReached(firstEnd);
        },
        Qt::BlockingQueuedConnection);
    auto buffersPlayed = std::make_shared<qint64>(0);
    return [=] {
        const qint64 nextEndMs = bufferEndMs(++*buffersPlayed);
        // Queued events are delivered in order: each call returns once all before it ran.
        QMetaObject::invokeMethod(
            receiver, [] {}, Qt::BlockingQueuedConnection);
        QMetaObject::invokeMethod(
            decoder, [decoder, nextEndMs] { decoder->signalTimeReached(nextEndMs); },
            Qt::BlockingQueuedConnection);
        QMetaObject::invokeMethod(
            receiver, [] {}, Qt::BlockingQueuedConnection);
    };
}
