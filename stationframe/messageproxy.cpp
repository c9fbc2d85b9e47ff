/*
 * Built on first use and shared by the whole process.
 */
#include "messageproxy.h"

MessageProxy &MessageProxy::instance()
{
    static MessageProxy proxy;
    return proxy;
}
