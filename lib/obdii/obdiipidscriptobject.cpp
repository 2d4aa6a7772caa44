/*
 * Binds a parameter together with its raw value; binding null keeps the earlier raw value.
 */
#include "obdii/obdiipidscriptobject.h"

#include "obdii/obdiipid.h"

bool ObdiiPidScriptObject::OnCreated(PScriptContext *)
{
    return true;
}

void ObdiiPidScriptObject::SetCurrentPid(ObdiiPid *pid)
{
    m_currentPid = pid;
    if (pid != nullptr)
        m_rawValue = pid->GetRawValue();
}
