/*
 * Each binding, even of the same parameter or null, starts with both set flags false.
 */
#include "obdii/obdiipublicscriptobject.h"

bool ObdiiPublicScriptObject::OnCreated(PScriptContext *)
{
    return true;
}

void ObdiiPublicScriptObject::SetCurrentPid(ObdiiPidScript *pid)
{
    m_currentPid = pid;
    m_englishSet = false;
    m_metricSet = false;
}
