#include "replaysettling.h"

#include <QObject>

std::function<void()> settleAfterEachBuffer(QObject *receiver, QObject *decoder)
{
    return [receiver, decoder] {
        // Queued events are delivered in order: each empty call returns once all before it ran.
        for (QObject *step : {receiver, decoder, receiver})
            QMetaObject::invokeMethod(
                step, [] {}, Qt::BlockingQueuedConnection);
    };
}
