/*
 * Registers the Qt metatype of SoftSymbols, which queued signals carrying it need.
 */
#include "softsymbols.h"

void registerSoftSymbols()
{
    qRegisterMetaType<SoftSymbols>();
}
