/*
 * Resets a definition by assigning a fresh one, restoring all defaults.
 */
#include "obdii/script/pidscriptdefinition.h"

void PidScriptDefinition::Clear()
{
    *this = PidScriptDefinition();
}
