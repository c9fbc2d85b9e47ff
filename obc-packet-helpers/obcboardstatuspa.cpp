#include "statusbytes.h"

// activeObc is 0 while the first OBC runs and 1 while the second does; each status below is that
// of the running OBC's own unit.

namespace t1obc {

int ObcBoardStatusPA::motionSensorStatus() const
{
    return activeObc() ? motionSensor2Status() : motionSensor1Status();
}

int ObcBoardStatusPA::flashStatus() const
{
    return activeObc() ? flash2Status() : flash1Status();
}

int ObcBoardStatusPA::rtccStatus() const
{
    return activeObc() ? rtcc2Status() : rtcc1Status();
}

} // namespace t1obc
