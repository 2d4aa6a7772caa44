/*
 * Resets a definition by assigning a freshly constructed one over it.
 */
#include "obdii/pidscriptdefinition.h"

void PidScriptDefinition::Clear()
{
    *this = PidScriptDefinition();
}
