#pragma once
// The global object of the public script world, in which script parameters (calculated
// parameters and user scripts) run. It publishes "Obdii" with "PidValue" and "PidState" and is
// bound to the script parameter whose run is in progress.
#include "base/script/pscriptobject.h"
#include "base/text/pstring.h"
#include "obdii/pids/obdiipidvalue.h"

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
    void MarkEnglishSet() { m_englishSet = true; }
    void MarkMetricSet() { m_metricSet = true; }

    // Asks the application through the value-query callback. name is the unique id or setting
    // name; index the frame index of queries 2, 3 and 10 (null: -1, the current frame); second
    // the unit text of queries 12 and 13 (null: empty). False when there is no answer or its
    // kind is unknown; else out holds an integer, a number or a text.
    bool QueryValue(JSContext *cx, uint32_t queryId, const PString &name, const int32_t *index,
                    const PString *second, JS::MutableHandleValue out);

    // Element index of text split at delimiter; false when there are not that many.
    static bool ExtractArrayElement(const PString &text, const PString &delimiter, uint32_t index,
                                    PString &element);

private:
    ObdiiPidScript *m_currentPid = nullptr;
    ObdiiInstance *m_instance;
    bool m_englishSet = false;
    bool m_metricSet = false;
};
