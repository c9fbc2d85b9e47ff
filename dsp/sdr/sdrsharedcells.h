#pragma once
// What SDRThread (the event-loop side) and SDRWorker (the read loop) share, under one mutex.

#include "receiverkind.h"

#include <cstdint>

class QMutex;

// The user's last start request. Each start gets a new generation, so that the read loop sees a
// stop and start that came between two of its buffers, and a start that waited in the queue
// behind a read uses the settings of the last request.
struct SdrStartRequest
{
    int64_t generation = 0;
    int deviceIndex = -1;
    int ppm = 0;
    int offset = 0;
    bool record = false; // the session is recorded (recordings/ in the working folder)
    ReceiverKind receiver = ReceiverKind::Standard;
};

// The cells shared between SDRThread and SDRWorker, guarded by mutex. Owned by SDRThread.
struct SdrSharedCells
{
    QMutex *mutex;
    bool *running;
    int32_t *df;
    int32_t *packetLength;
    int32_t *dataRate;
    SdrStartRequest *startRequest;
};
