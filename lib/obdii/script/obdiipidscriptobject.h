#pragma once
// The global object of the PID-script world, in which the per-parameter scripts of the reference
// data run (pre-scan, post-scan, validation and conversion). It publishes "Obdii" with its
// sub-objects and knows the parameter whose script runs ("ThisPid"), with a copy of that
// parameter's raw value that scripts read and replace.
#include "base/script/pscriptobject.h"
#include "obdii/pids/obdiirawvalue.h"

class ObdiiInstance;
class ObdiiPid;

class ObdiiPidScriptObject : public PScriptObject
{
public:
    explicit ObdiiPidScriptObject(ObdiiInstance *instance) : m_instance(instance) {}
    ~ObdiiPidScriptObject() override = default;
    bool OnCreated(PScriptContext *context) override;

    // Binds "ThisPid"; a parameter's current raw value is copied into the object's raw value.
    void SetCurrentPid(ObdiiPid *pid);
    ObdiiPid *GetCurrentPid() const { return m_currentPid; }
    ObdiiInstance *GetInstance() const { return m_instance; }
    // What Obdii.RawValue reads.
    ObdiiRawValue &GetRawValue() { return m_rawValue; }

private:
    // The sub-objects are reached through the global object, never through kept pointers,
    // since the engine may move them.
    ObdiiPid *m_currentPid = nullptr;
    ObdiiInstance *m_instance;
    ObdiiRawValue m_rawValue;
};
