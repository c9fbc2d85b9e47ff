#include "replaysettling.h"

#include "packetdecoder.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <memory>

namespace {

// Runs work once step has handled everything sent to it before (queued events are delivered in
// order).
void runAfterPending(QObject *step, const std::function<void()> &work)
{
    if (step->thread() == QThread::currentThread()) {
        QCoreApplication::sendPostedEvents();
        work();
    } else {
        QMetaObject::invokeMethod(step, work, Qt::BlockingQueuedConnection);
    }
}

void settle(const QList<QObject *> &steps)
{
    for (QObject *step : steps)
        runAfterPending(step, [] {});
}

} // namespace

std::function<void()> settleReplay(const QList<QObject *> &relays, PacketDecoder *decoder,
                                   const QList<QObject *> &receivers, qint64 samplesPerBuffer,
                                   qint64 samplesPerSecond)
{
    // A buffer reaches the receiver when it has been received in full: the decoder handles its
    // packets at its end, and a time-out that expires before then has expired by the time they
    // come.
    const auto bufferEndMs = [samplesPerBuffer, samplesPerSecond](qint64 buffer) {
        return (buffer + 1) * samplesPerBuffer * 1000 / samplesPerSecond;
    };
    runAfterPending(decoder, [decoder, firstEnd = bufferEndMs(0)] {
        decoder->followSignalTime();
        decoder->signalTimeReached(firstEnd);
    });
    settle(receivers);
    auto buffersPlayed = std::make_shared<qint64>(0);
    return [=] {
        const qint64 nextEndMs = bufferEndMs(++*buffersPlayed);
        settle(relays);
        runAfterPending(decoder, [decoder, nextEndMs] { decoder->signalTimeReached(nextEndMs); });
        settle(receivers);
    };
}

std::function<void()> settleAfterEachBuffer(QObject *receiver, PacketDecoder *decoder,
                                            qint64 samplesPerBuffer, qint64 samplesPerSecond)
{
    return settleReplay({receiver}, decoder, {receiver}, samplesPerBuffer, samplesPerSecond);
}
