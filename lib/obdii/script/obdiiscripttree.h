#pragma once
// What the two script worlds' global objects share when they build their trees of named
// sub-objects: classes, property tables, function tables and constants, and the conventions of
// their natives (finding the native global object, failing with a trace line).
#include "base/text/pstring.h"
#include "obdii/pids/obdiipidvalue.h"

#include <jsapi.h>

#include <cstdint>

class PScriptContext;
class PScriptObject;

// A sub-object's listed property; the accessor of the object answers it by its id.
struct ObdiiScriptPropertyEntry {
    const char *name;
    int32_t id;
};

struct ObdiiScriptFunctionEntry {
    const char *name;
    JSNative native;
    uint32_t argCount;
};

struct ObdiiScriptConstantEntry {
    const char *name;
    double value;
};

// One sub-object to build: its class (whose name is the object's name), the native getter and
// setter that receive the listed properties' ids, and its tables (each may be empty).
struct ObdiiScriptObjectEntry {
    const JSClass *jsClass;
    JSNative getter;
    JSNative setter;
    const ObdiiScriptPropertyEntry *properties;
    uint32_t propertyCount;
    const ObdiiScriptFunctionEntry *functions;
    uint32_t functionCount;
    const ObdiiScriptConstantEntry *constants;
    uint32_t constantCount;
};

// A class for sub-objects: one reserved slot (the native global object) and a resolve hook that
// fails any numeric property that is not there with "ERROR: (<name>) Invalid property id: %d".
// Named properties pass through, so scripts may add their own.
#define OBDII_SCRIPT_SUBOBJECT_CLASS(name)                                                         \
    {                                                                                              \
        name, JSCLASS_HAS_RESERVED_SLOTS(1), &ObdiiScriptSubObjectClassOps, nullptr, nullptr,      \
            nullptr                                                                                \
    }
extern const JSClassOps ObdiiScriptSubObjectClassOps;

// Defines the named child of parent (read-only, permanent, no prototype), binds it to global and
// gives it its entry's properties, functions and constants; object receives it. False on failure.
// Runs in parent's realm.
bool ObdiiDefineScriptSubObject(JSContext *cx, JS::HandleObject parent, const char *name,
                                PScriptObject *global, const ObdiiScriptObjectEntry &entry,
                                JS::MutableHandleObject object);

// The id of the listed property whose accessor is running (the callee's reserved value).
int32_t ObdiiScriptPropertyId(const JS::CallArgs &args);
// The name of the object a property accessor or a native runs on ("this"), for error texts.
const char *ObdiiScriptObjectName(const JS::CallArgs &args);

// The native global object of the realm a native runs in (each world's natives live in its
// own realm), or null.
PScriptObject *ObdiiScriptCurrentGlobal(JSContext *cx);

// Writes the text as a level-1 trace line, keeps it as the running context's error text and
// answers false without an exception, which ends the run so that no script can catch it.
bool ObdiiScriptFail(JSContext *cx, const PString &text);
// The property-id error of an object name: "ERROR: (<name>) Invalid property id: %d".
bool ObdiiScriptFailPropertyId(JSContext *cx, const char *objectName, int32_t id);

// Value conversions for natives.
bool ObdiiScriptSetString(JSContext *cx, const PString &text, JS::MutableHandleValue out);
// The texts of all arguments joined without separator.
PString ObdiiScriptJoinArguments(JSContext *cx, const JS::CallArgs &args);

// The properties of PidValue in both worlds.
enum : int32_t {
    kObdiiScriptPidValueEnglish = 1,
    kObdiiScriptPidValueMetric = 2,
    kObdiiScriptPidValueTimeStamp = 3,
};
// Reads English, Metric (the text of a text value, else the number) or TimeStamp; false for any
// other id.
bool ObdiiScriptReadPidValue(JSContext *cx, int32_t propertyId, const ObdiiPidValue &value,
                             JS::MutableHandleValue out);
// An assignment to English or Metric (a text makes a text value, a number a number value) or to
// TimeStamp (a number), after the unique id is copied into the value. Anything but a text or a
// number is refused with false, leaving the value as it was.
bool ObdiiScriptAssignPidValue(JSContext *cx, int32_t propertyId, JS::HandleValue assigned,
                               const PString &uniqueId, ObdiiPidValue &value);

// Called after every script run. The engine does not reliably collect before it reports its
// heap exhausted, so without this the garbage of many runs (scope objects, strings) ends in
// "out of memory"; a full collection runs only once the heap nears its limit.
void ObdiiScriptCollectAfterRun(PScriptContext *context);
