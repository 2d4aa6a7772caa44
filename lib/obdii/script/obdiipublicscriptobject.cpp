// GCC 12 takes the engine's rooting of locals (each root links itself into a list on the
// context and unlinks in its destructor) for a dangling pointer.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include "obdii/script/obdiipublicscriptobject.h"

#include "base/core/pclock.h"
#include "base/script/pscriptcontext.h"
#include "base/script/scriptvalue.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiipidscript.h"
#include "obdii/scanmode/obdiiscanmode.h"
#include "obdii/script/obdiiscripttree.h"

#include <js/PropertyAndElement.h>

#include <cmath>

namespace {

// Scripts read this number as Obdii.ScriptApiVersion, and ObdiiGet answers it even when no
// parameter is bound.
constexpr int32_t kScriptApiVersion = 5;

// Query ids of the application's value query.
enum : uint32_t {
    // These numbers leave this code through LookupPidValue, so the application must use the same
    // ones and renumbering one side alone breaks the lookup. An id whose query needs an index or a
    // second text also has to be named in QueryValue, which otherwise passes a null extra pointer.
    kQueryCurrentFrame = 1,
    kQueryValueEnglish = 2,
    kQueryValueMetric = 3,
    kQueryMinEnglish = 4,
    kQueryMinMetric = 5,
    kQueryMaxEnglish = 6,
    kQueryMaxMetric = 7,
    kQueryAverageEnglish = 8,
    kQueryAverageMetric = 9,
    kQueryTimeStamp = 10,
    kQueryUnitFormatSetting = 11,
    // GetVehicleSetting chooses between this id and the next by the number of arguments, so an
    // empty units text still counts as units given.
    kQueryVehicleSettingWithUnits = 12,
    kQueryVehicleSetting = 13,
    kQueryVehicleSettingUnits = 14,
};

// These ids tie the names in kObdiiProperties to the cases of ObdiiGet. A new property needs an
// entry in both, since an id without a case ends in the property error.
enum : int32_t {
    kPropScriptApiVersion = 1,
    kPropCurrentFrame = 2,
    kPropExecutionMode = 3,
};


// The native global object and its bound parameter, for the natives of this world.
struct Bound
{
    // Null when the running global is not an ObdiiPublicScriptObject, so natives test it before
    // use.
    ObdiiPublicScriptObject *global = nullptr;
    // Filled from the global alone, so a non-null pid implies a non-null global. PidValueSet
    // relies on this when it marks the flags.
    ObdiiPidScript *pid = nullptr;
};

// Looks the binding up afresh on each native call, so a parameter bound by SetCurrentPid is seen
// by the next call without any cached state.
Bound GetBound(JSContext *cx)
{
    Bound bound;
    // The dynamic cast yields null for a global of another type instead of a wrongly typed
    // pointer.
    bound.global = dynamic_cast<ObdiiPublicScriptObject *>(ObdiiScriptCurrentGlobal(cx));
    if (bound.global != nullptr)
        bound.pid = bound.global->GetCurrentPid();
    return bound;
}

// Gives an empty text when no parameter is bound, so an error message then starts with "Script
// Error []".
PString BoundId(const Bound &bound)
{
    return bound.pid != nullptr ? bound.pid->GetUniqueId() : PString();
}

// "Script Error [<unique id>]: <what>".
bool FailWithId(JSContext *cx, const Bound &bound, const char16_t *what)
{
    // The temporary text from BoundId lives until the end of this full expression, which keeps its
    // c_str() valid while Format reads it.
    return ObdiiScriptFail(cx, PString::Format(u"Script Error [%s]: %s", BoundId(bound).c_str(),
                                               what));
}

// Tests the type without converting: the text "5" passes, the number 5 does not. The length is
// tested first, so args[0] is read only when it exists.
bool IsOneText(const JS::CallArgs &args)
{
    return args.length() == 1 && args[0].isString();
}

// Gives the milliseconds between the scan mode's start time and the local clock, for example 5000
// for a start of 1000000 and a clock of 1005000. The result has 32 bits, so a difference of 2^32
// ms, about 49.7 days, wraps round to 0.
uint32_t GetTimeSinceCaptureStart(ObdiiInstance *instance)
{
    const int64_t now = GetLocalTimeMs();
    ObdiiScanMode *scanMode = instance != nullptr ? instance->GetScanMode() : nullptr;
    const uint64_t start = scanMode != nullptr ? scanMode->GetStartTime() : 0;
    // The negative test must come first, because the cast would turn a negative clock into a huge
    // unsigned value. A clock that now stands before the start gives 0 rather than a wrapped
    // difference.
    if (now < 0 || static_cast<uint64_t>(now) < start)
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(now) - start);
}

// ---- Obdii ----

bool ObdiiGet(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const Bound bound = GetBound(cx);
    const int32_t id = ObdiiScriptPropertyId(args);
    if (bound.global == nullptr)
        return false;
    // The version and the execution mode are answered here from local state, while the current
    // frame goes to the application through QueryValue.
    switch (id) {
    case kPropScriptApiVersion:
        args.rval().setInt32(kScriptApiVersion);
        return true;
    case kPropCurrentFrame:
        return bound.global->QueryValue(cx, kQueryCurrentFrame, PString(), nullptr, nullptr,
                                        args.rval());
    // Scripts see 1 while the bound parameter is testing, 2 while it is finding its required
    // parameters, and 0 otherwise, also with no parameter bound. Testing wins if both states hold.
    case kPropExecutionMode: {
        int32_t mode = 0;
        if (bound.pid != nullptr && bound.pid->IsTesting())
            mode = 1;
        else if (bound.pid != nullptr && bound.pid->IsFindingRequiredPids())
            mode = 2;
        args.rval().setInt32(mode);
        return true;
    }
    default:
        return ObdiiScriptFailPropertyId(cx, "Obdii", id);
    }
}

bool ObdiiSet(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Every listed property of Obdii is read-only.
    return ObdiiScriptFailPropertyId(cx, "Obdii", ObdiiScriptPropertyId(args));
}

// Prints at error level and names the parameter when a calculated-script parameter is bound;
// otherwise the line is marked as plain script output.
bool ConsolePrint(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() == 0)
        return ObdiiScriptFail(cx, u"Script Error: Obdii.ConsolePrint() needs at least one parameter!");
    const Bound bound = GetBound(cx);
    // The joined text is later passed as an argument of "%s" and never as the format itself, so
    // percent signs in script output print literally.
    const PString text = ObdiiScriptJoinArguments(cx, args);
    if (bound.pid != nullptr && bound.pid->GetPidType() == kObdiiPidTypeCalcScript) {
        // A text that already starts with the unique id is not prefixed again. With the id "RPM",
        // "RPM: bad" stays as it is and "bad" becomes "RPM: bad". This is a plain prefix
        // comparison, so "RPMX" counts as starting with the id too.
        const PString &uniqueId = bound.pid->GetUniqueId();
        if (text.Left(uniqueId.GetLength()) == uniqueId)
            ObdiiTracePrint(kObdiiTraceError, u"%s\n", text.c_str());
        else
            ObdiiTracePrint(kObdiiTraceError, u"%s: %s\n", uniqueId.c_str(), text.c_str());
    } else {
        ObdiiTracePrint(kObdiiTraceError, u"Script Output: %s\n", text.c_str());
    }
    args.rval().setUndefined();
    return true;
}

// Goes to the verbose output, unlike ConsolePrint and DebugPrint, which use the trace at error and
// info level.
bool TracePrint(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() == 0)
        return false;
    ObdiiVerbosePrint(u"Script Output: %s\n", ObdiiScriptJoinArguments(cx, args).c_str());
    args.rval().setUndefined();
    return true;
}

bool DebugPrint(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() == 0)
        return false;
    ObdiiTracePrint(kObdiiTraceInfo, u"Script Output: %s\n",
                    ObdiiScriptJoinArguments(cx, args).c_str());
    args.rval().setUndefined();
    return true;
}

// Has no effect on the script: arguments are ignored and the result is undefined, so execution
// simply continues.
bool BreakPoint(JSContext *cx, unsigned argc, JS::Value *vp)
{
    (void)cx;
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

// Rejects arguments instead of ignoring them, then returns the elapsed capture time, not a time of
// day.
bool GetCurrentTime(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const Bound bound = GetBound(cx);
    if (args.length() != 0)
        return FailWithId(cx, bound, u"Obdii.GetCurrentTime() does not take any parameters!");
    args.rval().setNumber(
        GetTimeSinceCaptureStart(bound.global ? bound.global->GetInstance() : nullptr));
    return true;
}

// Checks the argument count and then each type from left to right, so the error names the first
// argument that does not fit. The splitting itself is done by
// ObdiiPublicScriptObject::ExtractArrayElement.
bool ExtractArrayElementFromString(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const Bound bound = GetBound(cx);
    if (args.length() != 3)
        return FailWithId(cx, bound, u"Obdii.ExtractArrayElementFromString() requires exactly three "
                                     u"parameters!");
    if (!args[0].isString())
        return FailWithId(cx, bound, u"Obdii.ExtractArrayElementFromString() must take a string "
                                     u"for the first parameter!");
    if (!args[1].isString())
        return FailWithId(cx, bound, u"Obdii.ExtractArrayElementFromString() must take a string "
                                     u"for the second parameter!");
    // Index 0 is accepted and names the first element. The sign is tested here because the value
    // is cast to unsigned below, where -1 would become 4294967295.
    if (!args[2].isInt32() || args[2].toInt32() < 0)
        return FailWithId(cx, bound, u"Obdii.ExtractArrayElementFromString() must take a "
                                     u"positive integer value for the third parameter!");
    PString element;
    if (!ObdiiPublicScriptObject::ExtractArrayElement(ScriptValueToString(cx, args[0]),
                                                      ScriptValueToString(cx, args[1]),
                                                      static_cast<uint32_t>(args[2].toInt32()),
                                                      element)) {
        // Null tells the script that the text has too few elements, which differs from an element
        // that exists but is empty.
        args.rval().setNull();
        return true;
    }
    return ObdiiScriptSetString(cx, element, args.rval());
}

// The frame-index functions: unique id [, integer index].
bool QueryWithIndex(JSContext *cx, unsigned argc, JS::Value *vp, uint32_t query,
                    const char16_t *name)
{
    // The three callers differ only in query id and function name; the name is formatted into the
    // error messages. Each formatted temporary lives until FailWithId returns, so handing over its
    // c_str() is valid.
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const Bound bound = GetBound(cx);
    if (args.length() == 0)
        return FailWithId(cx, bound, PString::Format(u"%s() needs at least one parameter!", name).c_str());
    if (args.length() > 2)
        return FailWithId(cx, bound, PString::Format(u"%s() only takes max two parameters!", name).c_str());
    if (!args[0].isString())
        return FailWithId(cx, bound, PString::Format(u"%s() must take a string for the first parameter!", name).c_str());
    if (args.length() == 2 && !args[1].isInt32())
        return FailWithId(cx, bound, PString::Format(u"%s() must take an integer for the second parameter!", name).c_str());
    // The value -1 stands for "no index given" and reaches the application as the current value. A
    // negative index from the script is therefore raised to 0, so that it cannot be mistaken for
    // this mark: an argument of -5 sends 0, a missing argument sends -1.
    int32_t index = -1;
    if (args.length() == 2)
        index = args[1].toInt32() < 0 ? 0 : args[1].toInt32();
    if (bound.global == nullptr)
        return false;
    const PString uniqueId = ScriptValueToString(cx, args[0]);
    // A failed lookup is an ordinary result for the script, null, and not an exception.
    if (!bound.global->QueryValue(cx, query, uniqueId, &index, nullptr, args.rval()))
        args.rval().setNull();
    return true;
}

// The functions of one text argument (a unique id or a setting name).
bool QueryWithText(JSContext *cx, unsigned argc, JS::Value *vp, uint32_t query,
                   const char16_t *error)
{
    // Covers the queries that take no extra value, so index and second text are passed as null. A
    // wrong argument raises the caller's message, while an unsuccessful lookup returns null.
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const Bound bound = GetBound(cx);
    if (!IsOneText(args))
        return FailWithId(cx, bound, error);
    if (bound.global == nullptr)
        return false;
    if (!bound.global->QueryValue(cx, query, ScriptValueToString(cx, args[0]), nullptr, nullptr,
                                  args.rval()))
        args.rval().setNull();
    return true;
}

// Reads a parameter by unique id through the application. Obdii.PidValue.English, in contrast,
// reads the bound parameter's own value.
bool GetPidValueEnglish(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return QueryWithIndex(cx, argc, vp, kQueryValueEnglish, u"Obdii.GetPidValueEnglish");
}

bool GetPidValueMetric(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return QueryWithIndex(cx, argc, vp, kQueryValueMetric, u"Obdii.GetPidValueMetric");
}

bool GetPidTimeStamp(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return QueryWithIndex(cx, argc, vp, kQueryTimeStamp, u"Obdii.GetPidTimeStamp");
}

bool GetPidMinValueEnglish(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return QueryWithText(cx, argc, vp, kQueryMinEnglish,
                         u"Obdii.GetPidMinValueEnglish() needs one string parameter!");
}

bool GetPidMinValueMetric(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return QueryWithText(cx, argc, vp, kQueryMinMetric,
                         u"Obdii.GetPidMinValueMetric() needs one string parameter!");
}

bool GetPidMaxValueEnglish(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return QueryWithText(cx, argc, vp, kQueryMaxEnglish,
                         u"Obdii.GetPidMaxValueEnglish() needs one string parameter!");
}

bool GetPidMaxValueMetric(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return QueryWithText(cx, argc, vp, kQueryMaxMetric,
                         u"Obdii.GetPidMaxValueMetric() needs one string parameter!");
}

bool GetPidAverageValueEnglish(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return QueryWithText(cx, argc, vp, kQueryAverageEnglish,
                         u"Obdii.GetPidAverageValueEnglish() needs one string parameter!");
}

bool GetPidAverageValueMetric(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return QueryWithText(cx, argc, vp, kQueryAverageMetric,
                         u"Obdii.GetPidAverageValueMetric() needs one string parameter!");
}

bool GetUnitFormatSetting(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return QueryWithText(cx, argc, vp, kQueryUnitFormatSetting,
                         u"Obdii.GetUnitFormatSetting() needs one string parameter!");
}

// Asks for the units of a setting, whereas GetVehicleSetting takes units as an optional second
// argument and asks for the value.
bool GetVehicleSettingUnits(JSContext *cx, unsigned argc, JS::Value *vp)
{
    return QueryWithText(cx, argc, vp, kQueryVehicleSettingUnits,
                         u"Obdii.GetVehicleSettingUnits() needs one string parameter!");
}

// Checks its own arguments because the optional second one is a text, which neither QueryWithIndex
// nor QueryWithText accepts.
bool GetVehicleSetting(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const Bound bound = GetBound(cx);
    if (args.length() == 0)
        return FailWithId(cx, bound, u"Obdii.GetVehicleSetting() needs at least one parameter!");
    if (args.length() > 2)
        return FailWithId(cx, bound, u"Obdii.GetVehicleSetting() only takes max two parameters!");
    if (!args[0].isString())
        return FailWithId(cx, bound, u"Obdii.GetVehicleSetting() must take a string for the "
                                     u"first parameter!");
    if (args.length() == 2 && !args[1].isString())
        return FailWithId(cx, bound, u"Obdii.GetVehicleSetting() must take a string for the "
                                     u"second parameter!");
    if (bound.global == nullptr)
        return false;
    const PString name = ScriptValueToString(cx, args[0]);
    // Kept as a named local because QueryValue receives its address and hands it on to the
    // application during the call.
    const PString units = args.length() == 2 ? ScriptValueToString(cx, args[1]) : PString();
    const uint32_t query = args.length() == 2 ? kQueryVehicleSettingWithUnits
                                              : kQueryVehicleSetting;
    if (!bound.global->QueryValue(cx, query, name, nullptr, &units, args.rval()))
        args.rval().setNull();
    return true;
}

// Searches the instance's parameter list, not the application's query. An unknown unique id, or a
// missing instance, gives false rather than null or an error.
bool IsPidSupported(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const Bound bound = GetBound(cx);
    if (!IsOneText(args))
        return FailWithId(cx, bound, u"Obdii.IsPidSupported() requires exactly one string "
                                     u"parameter!");
    ObdiiInstance *instance = bound.global ? bound.global->GetInstance() : nullptr;
    ObdiiPid *pid = instance ? instance->GetPidList()->FindPidByUniqueId(
                                   ScriptValueToString(cx, args[0]))
                             : nullptr;
    args.rval().setBoolean(pid != nullptr && pid->IsSupported());
    return true;
}

// Records the named parameter on the bound one. Without a bound parameter the call does nothing
// and still succeeds, but a wrong argument fails in either case.
bool AddRequiredPid(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const Bound bound = GetBound(cx);
    if (!IsOneText(args))
        return FailWithId(cx, bound, u"Obdii.AddRequiredPid() needs one string parameter!");
    if (bound.pid != nullptr)
        bound.pid->AddRequiredPid(ScriptValueToString(cx, args[0]));
    args.rval().setUndefined();
    return true;
}

// ---- Obdii.PidValue ----

bool PidValueGet(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const Bound bound = GetBound(cx);
    const int32_t id = ObdiiScriptPropertyId(args);
    // The null test comes first, so GetValue is never reached without a bound parameter; that case
    // reports the same error as an unknown property id.
    if (bound.pid == nullptr || !ObdiiScriptReadPidValue(cx, id, bound.pid->GetValue(), args.rval()))
        return ObdiiScriptFailPropertyId(cx, "PidValue", id);
    return true;
}

bool PidValueSet(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const Bound bound = GetBound(cx);
    const int32_t id = ObdiiScriptPropertyId(args);
    // The range test takes English as the lowest and TimeStamp as the highest id of this object. A
    // new property id outside that range would be refused here before the assignment sees it.
    if (bound.pid == nullptr || id < kObdiiScriptPidValueEnglish || id > kObdiiScriptPidValueTimeStamp)
        return ObdiiScriptFailPropertyId(cx, "PidValue", id);
    // Works on a copy and stores it only after a successful assignment, so a value of the wrong
    // type leaves the parameter unchanged. The copy also carries over the fields that the script
    // did not assign.
    ObdiiPidValue value = bound.pid->GetValue();
    // args.get(0) yields undefined for a missing argument, whereas args[0] requires that the
    // argument exists.
    if (!ObdiiScriptAssignPidValue(cx, id, args.get(0), bound.pid->GetUniqueId(), value))
        return FailWithId(cx, bound, u"Obdii.PidValue takes only a string or a number!");
    bound.pid->SetValue(value, false);
    // Notes which unit the script has written since SetCurrentPid cleared both flags. Writing the
    // time stamp marks neither.
    if (id == kObdiiScriptPidValueEnglish)
        bound.global->MarkEnglishSet();
    else if (id == kObdiiScriptPidValueMetric)
        bound.global->MarkMetricSet();
    args.rval().setUndefined();
    return true;
}

// ---- Obdii.PidState ----

bool PidStateAccess(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    return ObdiiScriptFailPropertyId(cx, "PidState", ObdiiScriptPropertyId(args));
}

// Tests the same four characters that SplitTags removes; keep the two sets equal, so that tags are
// stored and looked up in the same form.
bool HasWhiteSpace(const PString &text)
{
    return text.FindOneOf(u" \t\r\n") >= 0;
}

// Removes white space first and then cuts at commas: "a, b" gives "a" and "b". Empty pieces are
// kept, so "a,,b" gives three entries and an empty text gives one empty entry.
PArrayString SplitTags(const PString &tags)
{
    PString compact;
    for (int32_t i = 0; i < tags.GetLength(); ++i) {
        const char16_t c = *tags[i];
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            compact.Append(c);
    }
    PArrayString list;
    int32_t start = 0;
    // The loop runs one step past the last character, so the piece after the last comma is added
    // as well. The end test stands first in the condition and keeps compact[i] from being read at
    // that position.
    for (int32_t i = 0; i <= compact.GetLength(); ++i) {
        if (i == compact.GetLength() || *compact[i] == u',') {
            list.Add(compact.Mid(start, i - start));
            start = i + 1;
        }
    }
    return list;
}

bool GetDataValue(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const Bound bound = GetBound(cx);
    if (!IsOneText(args))
        return FailWithId(cx, bound, u"Obdii.PidState.GetDataValue() requires exactly one string "
                                     u"parameter!");
    // Null is the answer unless a getter below succeeds. It can be set before the argument is
    // read, because the engine keeps the return value apart from the arguments.
    args.rval().setNull();
    if (bound.pid == nullptr)
        return true;
    const PString name = ScriptValueToString(cx, args[0]);
    double number = 0.0;
    int32_t integer = 0;
    PString text;
    // The first getter that succeeds decides the script type: float, then integer, then text.
    // Changing the order could change the type a script receives for a name that more than one
    // getter accepts.
    if (bound.pid->GetDataValueFloat(name, number) == kStatusSuccess)
        args.rval().setDouble(number);
    else if (bound.pid->GetDataValueInt(name, integer) == kStatusSuccess)
        args.rval().setInt32(integer);
    else if (bound.pid->GetDataValueString(name, text) == kStatusSuccess)
        return ObdiiScriptSetString(cx, text, args.rval());
    return true;
}

// Gives false when no parameter is bound, in line with GetDataValue, which gives null then.
bool IsDataValueSet(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const Bound bound = GetBound(cx);
    if (!IsOneText(args))
        return FailWithId(cx, bound, u"Obdii.PidState.IsDataValueSet() requires exactly one "
                                     u"string parameter!");
    args.rval().setBoolean(bound.pid != nullptr
                           && bound.pid->IsDataValueSet(ScriptValueToString(cx, args[0])));
    return true;
}

// Stores a named value on the bound parameter, with an optional persistence level and
// comma-separated tags. Arguments are checked before the binding, so a faulty call raises its
// error even when there is no parameter to store into.
bool SetDataValue(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const Bound bound = GetBound(cx);
    const char16_t *error = nullptr;
    // The order of this chain matters: the count tests come before the type tests, so an argument
    // is indexed only when it was passed.
    if (args.length() < 2)
        error = u"Obdii.PidState.SetDataValue() requires at least two parameters!";
    else if (args.length() > 4)
        error = u"Obdii.PidState.SetDataValue() accepts no more than four parameters!";
    else if (!args[0].isString())
        error = u"Obdii.PidState.SetDataValue() must take a string for the first parameter!";
    else if (!args[1].isString() && !args[1].isNumber())
        error = u"Obdii.PidState.SetDataValue() must take a string or a number for the second "
                u"parameter!";
    else if (args.length() > 2 && !args[2].isNumber())
        error = u"Obdii.PidState.SetDataValue() must take a number for the third parameter!";
    else if (args.length() > 3 && !args[3].isString())
        error = u"Obdii.PidState.SetDataValue() must take a string for the fourth parameter!";
    if (error != nullptr)
        return FailWithId(cx, bound, error);

    // An omitted level means 0, the lowest of the accepted levels 0 to 2.
    int32_t level = 0;
    if (args.length() > 2) {
        // The cast drops the fraction, so 1.9 becomes 1 and -0.5 becomes 0. NaN, infinities and
        // magnitudes from 1e9 up become -1 and are refused below, because casting a double that
        // does not fit an int32_t is undefined behaviour.
        const double number = args[2].toNumber();
        level = std::isfinite(number) && std::fabs(number) < 1e9 ? static_cast<int32_t>(number)
                                                                  : -1;
    }
    if (level < 0 || level > 2)
        return FailWithId(cx, bound, u"Obdii.PidState.SetDataValue() does not support the "
                                     u"supplied persistence level!");
    const PString tags = args.length() > 3 ? ScriptValueToString(cx, args[3]) : PString();
    // White space is refused here, while ClearDataValue strips it from its list. Tags stored as
    // "a,b" can thus be cleared with "a, b".
    if (HasWhiteSpace(tags))
        return FailWithId(cx, bound, u"Obdii.PidState.SetDataValue() does not allow whitespace in "
                                     u"the tags!");
    args.rval().setUndefined();
    if (bound.pid == nullptr)
        return true;
    const PString name = ScriptValueToString(cx, args[0]);
    const uint32_t persistence = static_cast<uint32_t>(level);
    if (args[1].isString())
        bound.pid->SetDataValueString(name, ScriptValueToString(cx, args[1]), persistence, tags);
    else if (args[1].isInt32())
        bound.pid->SetDataValueInt(name, args[1].toInt32(), persistence, tags);
    else
        bound.pid->SetDataValueFloat(name, args[1].toDouble(), persistence, tags);
    return true;
}

// Clears the values that carry the given tags, by default across the instance's whole parameter
// list. With true as second argument the clearing stays within the bound parameter.
bool ClearDataValue(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const Bound bound = GetBound(cx);
    if (args.length() == 0)
        return FailWithId(cx, bound, u"Obdii.PidState.ClearDataValue() requires at least one "
                                     u"parameter!");
    if (args.length() > 2)
        return FailWithId(cx, bound, u"Obdii.PidState.ClearDataValue() accepts no more than two "
                                     u"parameters!");
    if (!args[0].isString())
        return FailWithId(cx, bound, u"Obdii.PidState.ClearDataValue() must take a string for "
                                     u"the first parameter!");
    if (args.length() == 2 && !args[1].isBoolean())
        return FailWithId(cx, bound, u"Obdii.PidState.ClearDataValue() must take a bool for the "
                                     u"second parameter!");
    args.rval().setUndefined();
    const PArrayString tags = SplitTags(ScriptValueToString(cx, args[0]));
    const bool thisOnly = args.length() == 2 && args[1].toBoolean();
    // Returns even when no parameter is bound, so a request limited to the bound parameter never
    // falls through to the loop over the whole list.
    if (thisOnly) {
        if (bound.pid != nullptr)
            bound.pid->ClearDataValuesWithTags(tags);
        return true;
    }
    ObdiiInstance *instance = bound.global ? bound.global->GetInstance() : nullptr;
    if (instance == nullptr)
        return true;
    ObdiiPidList *list = instance->GetPidList();
    for (uint32_t i = 0; i < list->GetCount(); ++i)
        list->GetPid(i)->ClearDataValuesWithTags(tags);
    return true;
}

// ---- tables ----

const JSClass kObdiiClass = OBDII_SCRIPT_SUBOBJECT_CLASS("Obdii");
// The engine keeps a pointer to the class of an object, so these class records have static storage
// and outlive the objects made from them.
const JSClass kPidValueClass = OBDII_SCRIPT_SUBOBJECT_CLASS("PidValue");
const JSClass kPidStateClass = OBDII_SCRIPT_SUBOBJECT_CLASS("PidState");

// Maps script names to the ids that ObdiiGet switches on; ObdiiSet refuses them without looking at
// which one it is.
const ObdiiScriptPropertyEntry kObdiiProperties[] = {
    {"ScriptApiVersion", kPropScriptApiVersion},
    {"CurrentFrame", kPropCurrentFrame},
    {"ExecutionMode", kPropExecutionMode},
};

// The natives that need arguments check args.length() themselves, so optional arguments such as
// the index of GetPidValueEnglish are handled in the native and not by this table.
const ObdiiScriptFunctionEntry kObdiiFunctions[] = {
    {"ConsolePrint", ConsolePrint, 1},
    {"TracePrint", TracePrint, 1},
    {"DebugPrint", DebugPrint, 1},
    {"BreakPoint", BreakPoint, 0},
    {"GetCurrentTime", GetCurrentTime, 1},
    {"ExtractArrayElementFromString", ExtractArrayElementFromString, 3},
    {"GetPidValueEnglish", GetPidValueEnglish, 1},
    {"GetPidValueMetric", GetPidValueMetric, 1},
    {"GetPidMinValueEnglish", GetPidMinValueEnglish, 1},
    {"GetPidMinValueMetric", GetPidMinValueMetric, 1},
    {"GetPidMaxValueEnglish", GetPidMaxValueEnglish, 1},
    {"GetPidMaxValueMetric", GetPidMaxValueMetric, 1},
    {"GetPidAverageValueEnglish", GetPidAverageValueEnglish, 1},
    {"GetPidAverageValueMetric", GetPidAverageValueMetric, 1},
    {"GetPidTimeStamp", GetPidTimeStamp, 1},
    {"IsPidSupported", IsPidSupported, 1},
    {"AddRequiredPid", AddRequiredPid, 1},
    {"GetUnitFormatSetting", GetUnitFormatSetting, 1},
    {"GetVehicleSetting", GetVehicleSetting, 1},
    {"GetVehicleSettingUnits", GetVehicleSettingUnits, 1},
};

// Both PidValueGet and PidValueSet handle these ids, so English, Metric and TimeStamp can be read
// and written.
const ObdiiScriptPropertyEntry kPidValueProperties[] = {
    {"English", kObdiiScriptPidValueEnglish},
    {"Metric", kObdiiScriptPidValueMetric},
    {"TimeStamp", kObdiiScriptPidValueTimeStamp},
};

const ObdiiScriptFunctionEntry kPidStateFunctions[] = {
    {"GetDataValue", GetDataValue, 1},
    {"SetDataValue", SetDataValue, 2},
    {"ClearDataValue", ClearDataValue, 1},
    {"IsDataValueSet", IsDataValueSet, 1},
};

// Takes the array by reference, so its length is deduced at compile time and follows the table
// when entries are added. A null pointer does not match, which is why absent tables are given a
// literal 0.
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
// No property table is given, and the shared accessor rejects what reaches it, so PidState works
// through its functions.
const ObdiiScriptObjectEntry kPidStateEntry = {
    &kPidStateClass, PidStateAccess, PidStateAccess, nullptr, 0,
    kPidStateFunctions, Count(kPidStateFunctions), nullptr, 0,
};

} // namespace

// Builds the script tree once the global object exists: Obdii on the global, then PidValue and
// PidState on Obdii. Returns false without an engine context or script object, or as soon as one
// step fails.
bool ObdiiPublicScriptObject::OnCreated(PScriptContext *context)
{
    JSContext *cx = context->GetEngineContext();
    if (cx == nullptr || GetScriptObject() == nullptr)
        return false;
    // The engine may move its objects, so the tree is reached through the global object and
    // never through pointers kept here.
    JS::RootedObject global(cx, GetScriptObject());
    // Rooted, because defining further objects can start a collection that frees or moves unrooted
    // ones; the root keeps the object alive and its pointer current.
    JS::RootedObject obdii(cx);
    JS::RootedObject child(cx);
    // The order is required: the first call fills obdii, which the next two use as their parent.
    // The && chain stops at the first failure, so no child is defined on a parent that was not
    // created.
    return ObdiiDefineScriptSubObject(cx, global, "Obdii", this, kObdiiEntry, &obdii)
           && ObdiiDefineScriptSubObject(cx, obdii, "PidValue", this, kPidValueEntry, &child)
           && ObdiiDefineScriptSubObject(cx, obdii, "PidState", this, kPidStateEntry, &child);
}

// Call this before a parameter's script runs. Clearing both flags keeps a unit written by the
// previous parameter's script from counting for the new one; null unbinds.
void ObdiiPublicScriptObject::SetCurrentPid(ObdiiPidScript *pid)
{
    m_currentPid = pid;
    m_englishSet = false;
    m_metricSet = false;
}

// Sends a query to the application and turns the typed answer into a script value. It returns
// false for a missing instance, a lookup result of 0 or an unknown kind, and leaves out unset in
// those cases, so the caller supplies the null.
bool ObdiiPublicScriptObject::QueryValue(JSContext *cx, uint32_t queryId, const PString &name,
                                         const int32_t *index, const PString *second,
                                         JS::MutableHandleValue out)
{
    if (m_instance == nullptr)
        return false;
    // The pointer is untyped, and the query id tells the receiver what it points to: an int32_t
    // for the frame queries, a PString for the two vehicle-setting queries, null for the rest.
    // Both sides must agree on this pairing.
    const void *extra = nullptr;
    if (queryId == kQueryValueEnglish || queryId == kQueryValueMetric
        || queryId == kQueryTimeStamp) {
        // Static because extra still points to it after this block has ended; an automatic
        // variable would be gone by the time of the lookup.
        static const int32_t kCurrent = -1;
        extra = index != nullptr ? index : &kCurrent;
    } else if (queryId == kQueryVehicleSettingWithUnits || queryId == kQueryVehicleSetting) {
        static const PString kEmpty;
        extra = second != nullptr ? second : &kEmpty;
    }
    // The lookup reports through these: kind says which of integer, number and text holds the
    // answer.
    uint32_t kind = 0;
    int64_t integer = 0;
    double number = 0.0;
    PString text;
    if (m_instance->GetCallbacks()->LookupPidValue(queryId, name, extra, kind, integer, number,
                                                   text)
        == 0)
        return false;
    switch (kind) {
    case kObdiiLookupKindInteger:
        // setNumber stores a whole number that fits as an int32, which the isInt32 checks on index
        // arguments need; a frame number returned this way can be passed back as an index. Beyond
        // 2^53 the conversion to double can lose digits.
        out.setNumber(static_cast<double>(integer));
        return true;
    case kObdiiLookupKindDouble:
        out.setDouble(number);
        return true;
    case kObdiiLookupKindText:
        return ObdiiScriptSetString(cx, text, out);
    default:
        return false;
    }
}

// Returns the zero-based element of a delimited text, or false when there are too few. With
// "a,b,c" and ",", index 1 gives "b" and index 3 gives false. With "a,", index 1 succeeds with an
// empty element, since a delimiter does precede it.
bool ObdiiPublicScriptObject::ExtractArrayElement(const PString &text, const PString &delimiter,
                                                  uint32_t index, PString &element)
{
    element.Empty();
    // An empty delimiter separates nothing: every element is empty.
    if (delimiter.IsEmpty())
        return true;
    int32_t position = 0;
    // Each round skips one element and its delimiter. For index 1 in "a,b,c" the delimiter is
    // found at 1, so position becomes 0 + 1 + 1 = 2, the start of "b".
    for (uint32_t i = 0; i < index; ++i) {
        const int32_t found = text.Mid(position, text.GetLength() - position)
                                  .Find(delimiter.c_str());
        if (found < 0)
            return false;
        // found counts from position, not from the start of the text, so it is added. The whole
        // delimiter length is skipped, which also makes longer delimiters such as "::" work.
        position += found + delimiter.GetLength();
    }
    const PString rest = text.Mid(position, text.GetLength() - position);
    const int32_t end = rest.Find(delimiter.c_str());
    // The last element has no delimiter after it, so it takes the whole rest.
    element = end < 0 ? rest : rest.Left(end);
    return true;
}
