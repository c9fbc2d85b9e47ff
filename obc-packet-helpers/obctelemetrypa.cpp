#include "subrecords.h"

// The readings of the running OBC's own RTCC and motion sensor (activeObc 0: the first, 1: the
// second).

namespace t1obc {

short ObcTelemetryPA::rtccTemperature_C() const
{
    return obcBoardStatus().activeObc() ? rtcc2Temperature_C() : rtcc1Temperature_C();
}

ObcMotionSensorTelemetry ObcTelemetryPA::motionSensor() const
{
    return obcBoardStatus().activeObc() ? motionSensor2() : motionSensor1();
}

} // namespace t1obc
