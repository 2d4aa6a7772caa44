// GCC 12 takes the engine's rooting of locals (each root links itself into a list on the
// context and unlinks in its destructor) for a dangling pointer.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include "obdii/script/obdiipidscriptobject.h"

#include "base/script/pscriptcontext.h"
#include "base/script/scriptvalue.h"
#include "obdii/diagnostics/obdiidtc.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiipid.h"
#include "obdii/script/obdiiscripttree.h"

#include <js/Id.h>
#include <js/PropertyAndElement.h>
#include <jsfriendapi.h>

#include <cmath>

namespace {

constexpr int32_t kPropScriptStatus = 1;
constexpr int32_t kPropRawTimeStamp = 1;
constexpr size_t kElementIdSlot = 0;

ObdiiPidScriptObject *GetGlobal(JSContext *cx)
{
    return dynamic_cast<ObdiiPidScriptObject *>(ObdiiScriptCurrentGlobal(cx));
}

ObdiiPid *GetPid(JSContext *cx)
{
    ObdiiPidScriptObject *global = GetGlobal(cx);
    return global != nullptr ? global->GetCurrentPid() : nullptr;
}

bool Fail(JSContext *cx, const char16_t *text)
{
    return ObdiiScriptFail(cx, PString(text));
}

bool IsOneInteger(const JS::CallArgs &args)
{
    return args.length() == 1 && args[0].isInt32();
}

void SetUint32(JS::MutableHandleValue out, uint32_t value)
{
    out.setNumber(value);
}

// ---- Obdii ----

bool ObdiiGet(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const int32_t id = ObdiiScriptPropertyId(args);
    ObdiiPid *pid = GetPid(cx);
    if (id != kPropScriptStatus || pid == nullptr)
        return ObdiiScriptFailPropertyId(cx, "Obdii", id);
    SetUint32(args.rval(), pid->GetScriptStatus());
    return true;
}

bool ObdiiSet(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const int32_t id = ObdiiScriptPropertyId(args);
    ObdiiPid *pid = GetPid(cx);
    if (id != kPropScriptStatus || pid == nullptr)
        return ObdiiScriptFailPropertyId(cx, "Obdii", id);
    // A status that is not a whole number leaves the run unsuccessful.
    const JS::HandleValue assigned = args.get(0);
    uint32_t status = kStatusError;
    if (assigned.isNumber() && std::isfinite(assigned.toNumber()) && assigned.toNumber() >= 0
        && assigned.toNumber() <= 4294967295.0)
        status = static_cast<uint32_t>(assigned.toNumber());
    pid->SetScriptStatus(status);
    args.rval().setUndefined();
    return true;
}

bool Print(JSContext *cx, unsigned argc, JS::Value *vp, int channel)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() == 0)
        return false;
    const PString text = ObdiiScriptJoinArguments(cx, args);
    if (channel == 0)
        ObdiiTracePrint(kObdiiTraceError, u"%s\n", text.c_str());
    else if (channel == 1)
        ObdiiVerbosePrint(u"%s\n", text.c_str());
    else
        ObdiiTracePrint(kObdiiTraceInfo, u"%s\n", text.c_str());
    args.rval().setUndefined();
    return true;
}

bool ConsolePrint(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return Print(cx, argc, vp, 0);
}

bool TracePrint(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return Print(cx, argc, vp, 1);
}

bool DebugPrint(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return Print(cx, argc, vp, 2);
}

bool BreakPoint(JSContext *, unsigned argc, JS::Value *vp)
{
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

bool DtcValueToString(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!IsOneInteger(args))
        return Fail(cx, u"Script Error: Obdii.DtcValueToString() only takes one integer parameter!");
    ObdiiDtc dtc;
    dtc.SetValue(static_cast<uint16_t>(static_cast<uint32_t>(args[0].toInt32()) & 0xFFFF));
    return ObdiiScriptSetString(cx, dtc.GetText(), args.rval());
}

bool ObdiiGetValidEcuRawValue(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 2 || !args[0].isString() || !args[1].isInt32())
        return Fail(cx, u"Script Error: Obdii.GetValidEcuRawValue() takes two parameters, one "
                        u"string, and one integer!");
    ObdiiPidScriptObject *global = GetGlobal(cx);
    ObdiiInstance *instance = global != nullptr ? global->GetInstance() : nullptr;
    ObdiiPid *pid = instance != nullptr ? instance->GetPidList()->FindPidByUniqueId(
                                              ScriptValueToString(cx, args[0]))
                                        : nullptr;
    ObdiiRawValue raw;
    const bool found = pid != nullptr
                       && pid->GetValidEcuRawValue(static_cast<uint32_t>(args[1].toInt32()), raw);
    if (found)
        global->GetRawValue() = raw;
    args.rval().setBoolean(found);
    return true;
}

ObdiiVehicleSelection *GetVehicle(JSContext *cx)
{
    ObdiiPidScriptObject *global = GetGlobal(cx);
    ObdiiInstance *instance = global != nullptr ? global->GetInstance() : nullptr;
    return instance != nullptr ? instance->GetVehicleSelection() : nullptr;
}

bool GetVehicleVariableString(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 2 || !args[0].isString() || !args[1].isString())
        return Fail(cx, u"Script Error: Obdii.GetVehicleVariableString() takes two string "
                        u"parameters!");
    ObdiiVehicleSelection *vehicle = GetVehicle(cx);
    PString text;
    if (vehicle == nullptr
        || !vehicle->GetVehicleVariableString(ScriptValueToString(cx, args[0]), text))
        text = ScriptValueToString(cx, args[1]);
    return ObdiiScriptSetString(cx, text, args.rval());
}

bool GetVehicleVariableUint32(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 2 || !args[0].isString() || !args[1].isInt32())
        return Fail(cx, u"Script Error: Obdii.GetVehicleVariableUint32() takes two parameters, "
                        u"the first must be a string, and the second must be an integer!");
    ObdiiVehicleSelection *vehicle = GetVehicle(cx);
    uint32_t value = 0;
    if (vehicle != nullptr
        && vehicle->GetVehicleVariableUint32(ScriptValueToString(cx, args[0]), value))
        SetUint32(args.rval(), value);
    else
        args.rval().setInt32(args[1].toInt32());
    return true;
}

bool GetVehicleVariableFloat64(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 2 || !args[0].isString() || !args[1].isNumber())
        return Fail(cx, u"Script Error: Obdii.GetVehicleVariableFloat64() takes two parameters, "
                        u"the first must be a string, and the second must be a double!");
    ObdiiVehicleSelection *vehicle = GetVehicle(cx);
    double value = 0.0;
    if (vehicle == nullptr
        || !vehicle->GetVehicleVariableFloat64(ScriptValueToString(cx, args[0]), value))
        value = args[1].toNumber();
    args.rval().setDouble(value);
    return true;
}

// ---- Obdii.PidValue ----

bool PidValueGet(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const int32_t id = ObdiiScriptPropertyId(args);
    ObdiiPid *pid = GetPid(cx);
    if (pid == nullptr || !ObdiiScriptReadPidValue(cx, id, pid->GetValue(), args.rval()))
        return ObdiiScriptFailPropertyId(cx, "PidValue", id);
    return true;
}

bool PidValueSet(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const int32_t id = ObdiiScriptPropertyId(args);
    ObdiiPid *pid = GetPid(cx);
    if (pid == nullptr || id < kObdiiScriptPidValueEnglish || id > kObdiiScriptPidValueTimeStamp)
        return ObdiiScriptFailPropertyId(cx, "PidValue", id);
    ObdiiPidValue value = pid->GetValue();
    if (!ObdiiScriptAssignPidValue(cx, id, args.get(0), pid->GetUniqueId(), value))
        return Fail(cx, u"Script Error: Obdii.PidValue takes only a string or a number!");
    pid->SetValue(value, false);
    args.rval().setUndefined();
    return true;
}

// ---- Obdii.RawValue ----

ObdiiRawValue *GetRaw(JSContext *cx)
{
    ObdiiPidScriptObject *global = GetGlobal(cx);
    return global != nullptr ? &global->GetRawValue() : nullptr;
}

bool RawValueGet(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const int32_t id = ObdiiScriptPropertyId(args);
    ObdiiRawValue *raw = GetRaw(cx);
    if (id != kPropRawTimeStamp || raw == nullptr)
        return ObdiiScriptFailPropertyId(cx, "RawValue", id);
    SetUint32(args.rval(), raw->GetTimeOffset());
    return true;
}

bool RawValueSet(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const int32_t id = ObdiiScriptPropertyId(args);
    ObdiiRawValue *raw = GetRaw(cx);
    if (id != kPropRawTimeStamp || raw == nullptr)
        return ObdiiScriptFailPropertyId(cx, "RawValue", id);
    const JS::HandleValue assigned = args.get(0);
    const double number = assigned.isNumber() ? assigned.toNumber() : 0.0;
    raw->SetTimeOffset(std::isfinite(number) && number >= 0 && number <= 4294967295.0
                           ? static_cast<uint32_t>(number)
                           : 0);
    args.rval().setUndefined();
    return true;
}

// The raw-value functions without arguments.
bool RawNoArguments(JSContext *cx, unsigned argc, JS::Value *vp, const char16_t *error,
                    double (*read)(const ObdiiRawValue &))
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 0)
        return Fail(cx, error);
    ObdiiRawValue *raw = GetRaw(cx);
    args.rval().setNumber(raw != nullptr ? read(*raw) : 0.0);
    return true;
}

bool GetByteCount(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return RawNoArguments(
        cx, argc, vp,
        u"Script Error: Obdii.RawValue.GetByteCount() doesn't take any function parameters!",
        [](const ObdiiRawValue &raw) { return static_cast<double>(raw.GetByteCount()); });
}

bool GetBitLength(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return RawNoArguments(
        cx, argc, vp,
        u"Script Error: Obdii.RawValue.GetBitLength() doesn't take any function parameters!",
        [](const ObdiiRawValue &raw) { return static_cast<double>(raw.GetBitLength()); });
}

bool GetBytesAsUint32(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return RawNoArguments(
        cx, argc, vp,
        u"Script Error: Obdii.RawValue.GetBytesAsUint32() doesn't take any function parameters!",
        [](const ObdiiRawValue &raw) { return static_cast<double>(raw.GetBytesAsUint32()); });
}

bool GetBytesAsFloat64(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return RawNoArguments(
        cx, argc, vp,
        u"Script Error: Obdii.RawValue.GetBytesAsFloat64() doesn't take any function parameters!",
        [](const ObdiiRawValue &raw) { return raw.GetBytesAsFloat64(); });
}

bool GetBytesAsFloat64Signed(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return RawNoArguments(cx, argc, vp,
                          u"Script Error: Obdii.RawValue.GetBytesAsFloat64Signed() doesn't take "
                          u"any function parameters!",
                          [](const ObdiiRawValue &raw) { return raw.GetBytesAsFloat64Signed(); });
}

bool GetByte(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 1)
        return Fail(cx, u"Script Error: Obdii.RawValue.GetByte() only takes 1 function parameter!");
    ObdiiRawValue *raw = GetRaw(cx);
    // Only a whole index inside the bytes reads one; anything else reads 0.
    const double index = args[0].isNumber() ? args[0].toNumber() : -1.0;
    uint32_t byte = 0;
    if (raw != nullptr && index >= 0 && index < raw->GetByteCount())
        byte = raw->GetByte(static_cast<uint32_t>(index));
    args.rval().setInt32(static_cast<int32_t>(byte));
    return true;
}

bool GetFordBPPAsFloat64(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 2)
        return Fail(cx, u"Script Error: Obdii.RawValue.RawValue_GetFordBPPAsFloat64() requires two "
                        u"function parameters!");
    if (!args[0].isInt32())
        return Fail(cx, u"Script Error: Obdii.RawValue.RawValue_GetFordBPPAsFloat64() requires the "
                        u"first function parameter to be an integer!");
    if (!args[1].isBoolean())
        return Fail(cx, u"Script Error: Obdii.RawValue.RawValue_GetFordBPPAsFloat64() requires the "
                        u"second function parameter to be a boolean!");
    ObdiiRawValue *raw = GetRaw(cx);
    double value = 0.0;
    if (raw != nullptr)
        value = args[1].toBoolean() ? raw->GetBytesAsFloat64Signed() : raw->GetBytesAsFloat64();
    args.rval().setDouble(std::ldexp(value, -args[0].toInt32()));
    return true;
}

// ---- Obdii.ThisPid ----

bool DefaultStep(JSContext *cx, unsigned argc, JS::Value *vp, const char16_t *error,
                 ObdiiStatus (*step)(ObdiiPid &))
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 0)
        return Fail(cx, error);
    ObdiiPid *pid = GetPid(cx);
    args.rval().setNumber(pid != nullptr ? step(*pid) : 10u);
    return true;
}

bool DefaultPreScan(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return DefaultStep(cx, argc, vp,
                       u"Script Error: Obdii.ThisPid.DefaultPreScan() doesn't take any parameters!",
                       [](ObdiiPid &pid) { return pid.DefaultPreScan(0); });
}

bool DefaultPostScan(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return DefaultStep(cx, argc, vp,
                       u"Script Error: Obdii.ThisPid.DefaultPostScan() doesn't take any parameters!",
                       [](ObdiiPid &pid) { return pid.DefaultPostScan(0); });
}

bool DefaultPrimaryValidate(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return DefaultStep(cx, argc, vp,
                       u"Script Error: Obdii.ThisPid.DefaultPrimaryValidate() doesn't take any "
                       u"parameters!",
                       [](ObdiiPid &pid) { return pid.DefaultPrimaryValidate(); });
}

bool DefaultScaleValue(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return DefaultStep(cx, argc, vp,
                       u"Script Error: Obdii.ThisPid.DefaultScaleValue() doesn't take any "
                       u"parameters!",
                       [](ObdiiPid &pid) { return pid.DefaultScaleValue(); });
}

bool LookupEnumString(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 1 || !args[0].isNumber())
        return Fail(cx, u"Script Error: Obdii.ThisPid.LookupEnumString() only takes one numeric "
                        u"parameter!");
    ObdiiPid *pid = GetPid(cx);
    const double number = std::trunc(args[0].toNumber());
    const uint32_t value = std::isfinite(number) && number >= 0 && number <= 4294967295.0
                               ? static_cast<uint32_t>(number)
                               : 0;
    return ObdiiScriptSetString(cx, pid != nullptr ? pid->GetEnumText(value) : PString(),
                                args.rval());
}

bool ThisPidGetValidEcuRawValue(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!IsOneInteger(args))
        return Fail(cx, u"Script Error: Obdii.ThisPid.GetValidEcuRawValue() only takes one "
                        u"integer parameter!");
    ObdiiPid *pid = GetPid(cx);
    ObdiiRawValue raw;
    const bool found = pid != nullptr
                       && pid->GetValidEcuRawValue(static_cast<uint32_t>(args[0].toInt32()), raw);
    if (found)
        pid->SetRawValue(raw);
    args.rval().setBoolean(found);
    return true;
}

bool RemoveValidEcu(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!IsOneInteger(args))
        return Fail(cx, u"Script Error: Obdii.ThisPid.RemoveValidEcu() only takes one integer "
                        u"parameter!");
    if (ObdiiPid *pid = GetPid(cx))
        pid->RemoveValidEcu(static_cast<uint32_t>(args[0].toInt32()));
    args.rval().setUndefined();
    return true;
}

bool NoProperties(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    return ObdiiScriptFailPropertyId(cx, ObdiiScriptObjectName(args), ObdiiScriptPropertyId(args));
}

// ---- Obdii.ThisPid.ValidEcuList ----

bool ElementGet(JSContext *, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().set(js::GetFunctionNativeReserved(&args.callee(), kElementIdSlot));
    return true;
}

bool ElementSet(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const JS::Value &id = js::GetFunctionNativeReserved(&args.callee(), kElementIdSlot);
    return ObdiiScriptFailPropertyId(cx, "ValidEcuList", id.isInt32() ? id.toInt32() : -1);
}

JSObject *NewElementAccessor(JSContext *cx, JSNative native, int32_t id)
{
    JSFunction *function = js::NewFunctionWithReserved(cx, native, 0, 0, nullptr);
    if (function == nullptr)
        return nullptr;
    JSObject *object = JS_GetFunctionObject(function);
    js::SetFunctionNativeReserved(object, kElementIdSlot, JS::Int32Value(id));
    return object;
}

// Every element named by a non-negative integer reads as that integer and cannot be assigned.
bool ResolveValidEcuList(JSContext *cx, JS::HandleObject object, JS::HandleId id, bool *resolved)
{
    *resolved = false;
    if (!id.isInt())
        return true;
    JS::RootedObject getter(cx, NewElementAccessor(cx, ElementGet, id.toInt()));
    JS::RootedObject setter(cx, NewElementAccessor(cx, ElementSet, id.toInt()));
    if (getter == nullptr || setter == nullptr
        || !JS_DefinePropertyById(cx, object, id, getter, setter, JSPROP_ENUMERATE))
        return false;
    *resolved = true;
    return true;
}

bool MayResolveValidEcuList(const JSAtomState &, jsid id, JSObject *)
{
    return id.isInt();
}

// A for-in loop visits the running parameter's valid ECUs as they were when it started.
bool EnumerateValidEcuList(JSContext *cx, JS::HandleObject, JS::MutableHandleIdVector properties,
                           bool)
{
    ObdiiPid *pid = GetPid(cx);
    if (pid == nullptr)
        return true;
    for (uint32_t i = 0; i < pid->GetValidEcuCount(); ++i) {
        const uint32_t address = pid->GetValidEcu(i);
        if (address > 0x7FFFFFFFu)
            continue;
        if (!properties.append(JS::PropertyKey::Int(static_cast<int32_t>(address))))
            return false;
    }
    return true;
}

const JSClassOps kValidEcuListClassOps = {
    nullptr, nullptr, nullptr, EnumerateValidEcuList, ResolveValidEcuList, MayResolveValidEcuList,
    nullptr, nullptr, nullptr, nullptr,
};

// ---- tables ----

const JSClass kObdiiClass = OBDII_SCRIPT_SUBOBJECT_CLASS("Obdii");
const JSClass kPidValueClass = OBDII_SCRIPT_SUBOBJECT_CLASS("PidValue");
const JSClass kRawValueClass = OBDII_SCRIPT_SUBOBJECT_CLASS("RawValue");
const JSClass kThisPidClass = OBDII_SCRIPT_SUBOBJECT_CLASS("ThisPid");
const JSClass kStatusClass = OBDII_SCRIPT_SUBOBJECT_CLASS("Status");
const JSClass kValidEcuListClass = {"ValidEcuList", JSCLASS_HAS_RESERVED_SLOTS(1),
                                    &kValidEcuListClassOps, nullptr, nullptr, nullptr};

const ObdiiScriptPropertyEntry kObdiiProperties[] = {{"ScriptStatus", kPropScriptStatus}};
const ObdiiScriptFunctionEntry kObdiiFunctions[] = {
    {"ConsolePrint", ConsolePrint, 1},
    {"TracePrint", TracePrint, 1},
    {"DebugPrint", DebugPrint, 1},
    {"BreakPoint", BreakPoint, 0},
    {"DtcValueToString", DtcValueToString, 1},
    {"GetValidEcuRawValue", ObdiiGetValidEcuRawValue, 2},
    {"GetVehicleVariableString", GetVehicleVariableString, 2},
    {"GetVehicleVariableUint32", GetVehicleVariableUint32, 2},
    {"GetVehicleVariableFloat64", GetVehicleVariableFloat64, 2},
};
const ObdiiScriptPropertyEntry kPidValueProperties[] = {
    {"English", kObdiiScriptPidValueEnglish},
    {"Metric", kObdiiScriptPidValueMetric},
    {"TimeStamp", kObdiiScriptPidValueTimeStamp},
};
const ObdiiScriptPropertyEntry kRawValueProperties[] = {{"TimeStamp", kPropRawTimeStamp}};
const ObdiiScriptFunctionEntry kRawValueFunctions[] = {
    {"GetByteCount", GetByteCount, 0},
    {"GetBitLength", GetBitLength, 0},
    {"GetByte", GetByte, 1},
    {"GetBytesAsUint32", GetBytesAsUint32, 0},
    {"GetBytesAsFloat64", GetBytesAsFloat64, 0},
    {"GetBytesAsFloat64Signed", GetBytesAsFloat64Signed, 0},
    {"GetFordBPPAsFloat64", GetFordBPPAsFloat64, 3},
};
const ObdiiScriptFunctionEntry kThisPidFunctions[] = {
    {"DefaultPreScan", DefaultPreScan, 0},
    {"DefaultPostScan", DefaultPostScan, 0},
    {"DefaultPrimaryValidate", DefaultPrimaryValidate, 0},
    {"DefaultScaleValue", DefaultScaleValue, 0},
    {"LookupEnumString", LookupEnumString, 1},
    {"GetValidEcuRawValue", ThisPidGetValidEcuRawValue, 1},
    {"RemoveValidEcu", RemoveValidEcu, 1},
};
const ObdiiScriptConstantEntry kStatusConstants[] = {{"Success", 0}, {"Error", kStatusError}};

template <typename T, size_t N>
constexpr uint32_t Count(const T (&)[N])
{
    return static_cast<uint32_t>(N);
}

const ObdiiScriptObjectEntry kObdiiEntry = {
    &kObdiiClass, ObdiiGet, ObdiiSet, kObdiiProperties, Count(kObdiiProperties),
    kObdiiFunctions, Count(kObdiiFunctions), nullptr, 0,
};
const ObdiiScriptObjectEntry kPidValueEntry = {
    &kPidValueClass, PidValueGet, PidValueSet, kPidValueProperties, Count(kPidValueProperties),
    nullptr, 0, nullptr, 0,
};
const ObdiiScriptObjectEntry kRawValueEntry = {
    &kRawValueClass, RawValueGet, RawValueSet, kRawValueProperties, Count(kRawValueProperties),
    kRawValueFunctions, Count(kRawValueFunctions), nullptr, 0,
};
const ObdiiScriptObjectEntry kThisPidEntry = {
    &kThisPidClass, NoProperties, NoProperties, nullptr, 0,
    kThisPidFunctions, Count(kThisPidFunctions), nullptr, 0,
};
const ObdiiScriptObjectEntry kValidEcuListEntry = {
    &kValidEcuListClass, NoProperties, NoProperties, nullptr, 0, nullptr, 0, nullptr, 0,
};
const ObdiiScriptObjectEntry kStatusEntry = {
    &kStatusClass, NoProperties, NoProperties, nullptr, 0,
    nullptr, 0, kStatusConstants, Count(kStatusConstants),
};

} // namespace

bool ObdiiPidScriptObject::OnCreated(PScriptContext *context)
{
    JSContext *cx = context->GetEngineContext();
    if (cx == nullptr || GetScriptObject() == nullptr)
        return false;
    JS::RootedObject global(cx, GetScriptObject());
    JS::RootedObject obdii(cx);
    JS::RootedObject thisPid(cx);
    JS::RootedObject child(cx);
    return ObdiiDefineScriptSubObject(cx, global, "Obdii", this, kObdiiEntry, &obdii)
           && ObdiiDefineScriptSubObject(cx, obdii, "PidValue", this, kPidValueEntry, &child)
           && ObdiiDefineScriptSubObject(cx, obdii, "RawValue", this, kRawValueEntry, &child)
           && ObdiiDefineScriptSubObject(cx, obdii, "ThisPid", this, kThisPidEntry, &thisPid)
           && ObdiiDefineScriptSubObject(cx, thisPid, "ValidEcuList", this, kValidEcuListEntry,
                                         &child)
           && ObdiiDefineScriptSubObject(cx, obdii, "Status", this, kStatusEntry, &child);
}

void ObdiiPidScriptObject::SetCurrentPid(ObdiiPid *pid)
{
    m_currentPid = pid;
    if (pid != nullptr)
        m_rawValue = pid->GetRawValue();
}
