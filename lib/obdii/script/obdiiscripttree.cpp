// GCC 12 takes the engine's rooting of locals (each root links itself into a list on the
// context and unlinks in its destructor) for a dangling pointer.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include "obdii/script/obdiiscripttree.h"

#include "base/script/pscriptcontext.h"
#include "base/script/pscriptobject.h"
#include "base/script/scriptvalue.h"
#include "base/text/pstringconv.h"
#include "obdii/obdiitrace.h"

#include <js/GCAPI.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <jsfriendapi.h>

#include <cmath>

namespace {

// The only valid index: OBDII_SCRIPT_SUBOBJECT_CLASS reserves a single slot.
constexpr uint32_t kGlobalSlot = 0;
// Counts slots on the accessor functions made by NewAccessor, not on the sub-objects, so both
// constants can be 0.
constexpr size_t kPropertyIdSlot = 0;

// Runs when a lookup finds no own property. A named miss returns true with resolved still false,
// so the script reads undefined; an integer miss such as object[7] ends the run with "Invalid
// property id: 7" under the class's name.
bool ResolveSubObject(JSContext *cx, JS::HandleObject object, JS::HandleId id, bool *resolved)
{
    *resolved = false;
    if (!id.isInt())
        return true;
    return ObdiiScriptFailPropertyId(cx, JS::GetClass(object)->name, id.toInt());
}

// Has to cover every id ResolveSubObject acts on: the engine may skip the resolve hook where this
// answers false, and a missing index would then read as undefined instead of failing.
bool MayResolveSubObject(const JSAtomState &, jsid id, JSObject *)
{
    return id.isInt();
}

// One native serves all properties of an object, so the id travels in the function's reserved
// slot, where ObdiiScriptPropertyId reads it back. The result is unrooted; the caller must root it
// before the next allocation.
JSObject *NewAccessor(JSContext *cx, JSNative native, int32_t id, const char *name)
{
    JSFunction *function = js::NewFunctionWithReserved(cx, native, native == nullptr ? 0 : 1, 0,
                                                       name);
    if (function == nullptr)
        return nullptr;
    JSObject *object = JS_GetFunctionObject(function);
    js::SetFunctionNativeReserved(object, kPropertyIdSlot, JS::Int32Value(id));
    return object;
}

bool DefineProperties(JSContext *cx, JS::HandleObject object, const ObdiiScriptObjectEntry &entry)
{
    // Rooted because creating the setter can trigger a collection while nothing else refers to the
    // getter yet.
    JS::RootedObject getter(cx);
    JS::RootedObject setter(cx);
    for (uint32_t i = 0; i < entry.propertyCount; ++i) {
        const ObdiiScriptPropertyEntry &property = entry.properties[i];
        getter = NewAccessor(cx, entry.getter, property.id, property.name);
        setter = NewAccessor(cx, entry.setter, property.id, property.name);
        // Both accessors are checked before the definition. Permanent keeps scripts from deleting
        // or redefining the property, so reads and writes keep reaching the entry's natives.
        if (getter == nullptr || setter == nullptr
            || !JS_DefineProperty(cx, object, property.name, getter, setter,
                                  JSPROP_ENUMERATE | JSPROP_PERMANENT))
            return false;
    }
    return true;
}

bool DefineFunctions(JSContext *cx, JS::HandleObject object, const ObdiiScriptObjectEntry &entry)
{
    for (uint32_t i = 0; i < entry.functionCount; ++i) {
        const ObdiiScriptFunctionEntry &function = entry.functions[i];
        // Flags of 0 leave functions writable, deletable and out of enumeration, unlike the
        // properties and constants.
        if (JS_DefineFunction(cx, object, function.name, function.native, function.argCount, 0)
            == nullptr)
            return false;
    }
    return true;
}

bool DefineConstants(JSContext *cx, JS::HandleObject object, const ObdiiScriptObjectEntry &entry)
{
    for (uint32_t i = 0; i < entry.constantCount; ++i) {
        const ObdiiScriptConstantEntry &constant = entry.constants[i];
        if (!JS_DefineProperty(cx, object, constant.name, constant.value,
                               JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT))
            return false;
    }
    return true;
}

} // namespace

// No finalize or trace hook is set: the slot holds a plain pointer that the object does not own
// and the collector does not follow.
const JSClassOps ObdiiScriptSubObjectClassOps = {
    nullptr, nullptr, nullptr, nullptr, ResolveSubObject, MayResolveSubObject,
    nullptr, nullptr, nullptr, nullptr,
};

// Nothing is rolled back: after a false the child may already hang on the parent with only part of
// its tables, so a failure counts for the whole tree.
bool ObdiiDefineScriptSubObject(JSContext *cx, JS::HandleObject parent, const char *name,
                                PScriptObject *global, const ObdiiScriptObjectEntry &entry,
                                JS::MutableHandleObject object)
{
    // With a null prototype nothing is inherited, not even toString; a missed name ends at this
    // object.
    object.set(JS_NewObjectWithGivenProto(cx, entry.jsClass, nullptr));
    if (object == nullptr)
        return false;
    // The engine neither traces nor frees a private value, so the native global must outlive this
    // object.
    JS::SetReservedSlot(object, kGlobalSlot, JS::PrivateValue(global));
    return JS_DefineProperty(cx, parent, name, object, JSPROP_READONLY | JSPROP_PERMANENT)
           && DefineProperties(cx, object, entry) && DefineFunctions(cx, object, entry)
           && DefineConstants(cx, object, entry);
}

// Meant for accessors from NewAccessor only; functions defined with JS_DefineFunction have no such
// slot. A slot without an integer gives -1, which matches no PidValue property.
int32_t ObdiiScriptPropertyId(const JS::CallArgs &args)
{
    const JS::Value &id = js::GetFunctionNativeReserved(&args.callee(), kPropertyIdSlot);
    return id.isInt32() ? id.toInt32() : -1;
}

const char *ObdiiScriptObjectName(const JS::CallArgs &args)
{
    if (!args.thisv().isObject())
        return "NULL";
    return JS::GetClass(&args.thisv().toObject())->name;
}

PScriptObject *ObdiiScriptCurrentGlobal(JSContext *cx)
{
    return PScriptObject::FromScriptObject(JS::CurrentGlobalOrNull(cx));
}

bool ObdiiScriptFail(JSContext *cx, const PString &text)
{
    // The text is passed as an argument, not as the format, so a percent sign in a script's text
    // prints as it is.
    ObdiiTracePrint(kObdiiTraceError, u"%s\n", text.c_str());
    if (auto *context = static_cast<PScriptContext *>(JS_GetContextPrivate(cx)))
        context->SetLastErrorText(WideToUtf8String(text.c_str()).c_str());
    return false;
}

bool ObdiiScriptFailPropertyId(JSContext *cx, const char *objectName, int32_t id)
{
    const PString name = Utf8ToWideString(objectName);
    return ObdiiScriptFail(cx, PString::Format(u"ERROR: (%s) Invalid property id: %d",
                                               name.c_str(), static_cast<int>(id)));
}

bool ObdiiScriptSetString(JSContext *cx, const PString &text, JS::MutableHandleValue out)
{
    JSString *string = StringToScriptValue(cx, text.c_str());
    if (string == nullptr)
        return false;
    out.setString(string);
    return true;
}

PString ObdiiScriptJoinArguments(JSContext *cx, const JS::CallArgs &args)
{
    PString joined;
    for (unsigned i = 0; i < args.length(); ++i)
        joined += ScriptValueToString(cx, args[i]);
    return joined;
}

// One type field covers both units, so English and Metric are both read as text or both as
// numbers. An unknown id returns false without setting an error text; reporting it is left to the
// caller.
bool ObdiiScriptReadPidValue(JSContext *cx, int32_t propertyId, const ObdiiPidValue &value,
                             JS::MutableHandleValue out)
{
    const bool text = value.m_type == kObdiiPidValueText;
    switch (propertyId) {
    case kObdiiScriptPidValueEnglish:
        if (text)
            return ObdiiScriptSetString(cx, value.m_englishText, out);
        out.setNumber(value.m_englishValue);
        return true;
    case kObdiiScriptPidValueMetric:
        if (text)
            return ObdiiScriptSetString(cx, value.m_metricText, out);
        out.setNumber(value.m_metricValue);
        return true;
    case kObdiiScriptPidValueTimeStamp:
        out.setNumber(value.m_timestamp);
        return true;
    default:
        return false;
    }
}

// Setting one unit also decides how the other reads: after a text goes to English, Metric answers
// with m_metricText, even if a number was stored there before.
bool ObdiiScriptAssignPidValue(JSContext *cx, int32_t propertyId, JS::HandleValue assigned,
                               const PString &uniqueId, ObdiiPidValue &value)
{
    if (propertyId == kObdiiScriptPidValueTimeStamp) {
        if (!assigned.isNumber())
            return false;
        const double number = assigned.toNumber();
        value.m_uniqueId = uniqueId;
        // Converting a double outside the uint32_t range is undefined, so the range is tested
        // first: 12.9 becomes 12, while -1, NaN and 4294967296 become 0.
        value.m_timestamp = std::isfinite(number) && number >= 0 && number <= 4294967295.0
                                ? static_cast<uint32_t>(number)
                                : 0;
        return true;
    }
    if (!assigned.isString() && !assigned.isNumber())
        return false;
    value.m_uniqueId = uniqueId;
    // Every id other than TimeStamp and English lands on Metric, so callers must pass one of the
    // three listed ids.
    const bool english = propertyId == kObdiiScriptPidValueEnglish;
    double &number = english ? value.m_englishValue : value.m_metricValue;
    PString &text = english ? value.m_englishText : value.m_metricText;
    if (assigned.isString()) {
        value.m_type = kObdiiPidValueText;
        // The unused form of this unit is reset, so no old number stays beside a new text; the
        // other branch does the same for the text.
        number = 0.0;
        text = ScriptValueToString(cx, assigned);
    } else {
        value.m_type = kObdiiPidValueNumber;
        number = assigned.toNumber();
        text.Empty();
    }
    return true;
}

void ObdiiScriptCollectAfterRun(PScriptContext *context)
{
    // What a run may allocate before the next collection.
    constexpr uint32_t kRunHeadroomBytes = 512 * 1024;
    JSContext *cx = context != nullptr ? context->GetEngineContext() : nullptr;
    if (cx == nullptr)
        return;
    const uint32_t limit = JS_GetGCParameter(cx, JSGC_MAX_BYTES);
    const uint32_t used = JS_GetGCParameter(cx, JSGC_BYTES);
    // The first test keeps the unsigned subtraction from wrapping when the limit is below the
    // headroom. With a limit of 8388608 bytes, a full collection runs once more than 7864320 are
    // in use; below that the engine decides for itself.
    if (limit > kRunHeadroomBytes && used > limit - kRunHeadroomBytes)
        JS_GC(cx);
    else
        JS_MaybeGC(cx);
}
