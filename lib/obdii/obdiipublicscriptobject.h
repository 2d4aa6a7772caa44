#pragma once
// The global object of the public script world, in which script parameters (calculated
// parameters and user scripts) run. It publishes "Obdii" with "PidValue" and "PidState" and is
// bound to the script parameter whose run is in progress.
#include "base/pscriptobject.h"
#include "base/pstring.h"

#include <cstdint>

class ObdiiInstance;
class ObdiiPidScript;

class ObdiiPublicScriptObject : public PScriptObject
{
public:
    explicit ObdiiPublicScriptObject(ObdiiInstance *instance) : m_instance(instance) {}
    ~ObdiiPublicScriptObject() override = default;
    bool OnCreated(PScriptContext *context) override;

    // Binds the object to a script parameter (or none) and clears English set and Metric set.
    void SetCurrentPid(ObdiiPidScript *pid);
    ObdiiPidScript *GetCurrentPid() const { return m_currentPid; }
    ObdiiInstance *GetInstance() const { return m_instance; }
    bool IsEnglishSet() const { return m_englishSet; }
    bool IsMetricSet() const { return m_metricSet; }

private:
    JSObject *m_obdiiObject = nullptr;
    JSObject *m_pidValueObject = nullptr;
    JSObject *m_pidStateObject = nullptr;
    ObdiiPidScript *m_currentPid = nullptr;
    ObdiiInstance *m_instance;
    bool m_englishSet = false;
    bool m_metricSet = false;
};
