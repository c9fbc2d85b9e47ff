/*
 * Registers the sample-block pointer type under the name its queued signals use.
 */
#include "audiotypes.h"

void registerAudioTypes()
{
    qRegisterMetaType<std::int16_t *>("std::int16_t*");
}
