#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/pclock.h"
#include "base/xml/pxmltinyxml.h"
#include "obdii/obdiiinstance.h"
#include "obdii/pids/obdiipid.h"
#include "obdii/scanmode/obdiiscanmode.h"

namespace {

// Keeps the low byte of each character, which suffices because the texts compared here are ASCII,
// and yields a std::string that a failed comparison can print.
std::string Narrow(const PString &text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(*text[i]));
    return out;
}

// Byte order 1 means the first byte is the least significant, 2 that it is the most significant.
// The byte count is passed as eight bits, so at most 255 bytes fit.
ObdiiRawValue Raw(std::vector<uint8_t> bytes, uint32_t bitLength, uint32_t byteOrder,
                  uint32_t timeOffset = 0)
{
    ObdiiRawValue raw;
    raw.Set(static_cast<uint8_t>(bytes.size()), bytes.data(), bitLength, byteOrder);
    raw.SetTimeOffset(timeOffset);
    return raw;
}

// A parameter whose steps are scripted by the test and counted.
class StepPid : public ObdiiPid
{
public:
    using ObdiiPid::ObdiiPid;

    // The counters tell whether a step ran at all, and the status fields decide how it ends. Both
    // statuses start as success, so a test sets just the failure it needs.
    ObdiiStatus DefaultPreScan(uint32_t) override
    {
        ++preScans;
        return preScanStatus;
    }
    ObdiiStatus DefaultPostScan(uint32_t) override
    {
        ++postScans;
        return postScanStatus;
    }

    int preScans = 0;
    int postScans = 0;
    ObdiiStatus preScanStatus = kStatusSuccess;
    ObdiiStatus postScanStatus = kStatusSuccess;
};

// Value type 1 is a number, 2 a text, and 0 stands for no value, as after a refused scaling.
struct ScaleCase
{
    const char *label;
    uint32_t dataType;
    std::vector<uint8_t> bytes;
    uint32_t bitLength;
    uint32_t byteOrder;
    ObdiiStatus status;
    uint32_t valueType;
    double number;
    const char *text;
};

// The bytes 12 34 are $1234 = 4660 in order 2 and $3412 = 13330 in order 1. The sign is the top
// bit of the stated length: $0FFF is -1 in 12 bits but 4095 in 16. BCD reads the digits of $1234
// as 1234 and fails on the A of $1A. Text comes out from the most significant byte down, so C B A
// in order 1 gives ABC, and a zero byte is skipped.
TEST(PidScaling, EveryDataTypeScalesByItsDefinition)
{
    const ScaleCase cases[] = {
        {"UNM most significant first", kObdiiDataTypeUnm, {0x12, 0x34}, 16, 2, kStatusSuccess, 1, 4660, ""},
        {"UNM least significant first", kObdiiDataTypeUnm, {0x12, 0x34}, 16, 1, kStatusSuccess, 1, 13330, ""},
        {"UNM eight bytes", kObdiiDataTypeUnm, {0, 0, 0, 0, 0, 0, 1, 0}, 64, 2, kStatusSuccess, 1, 256, ""},
        {"SNM 12-bit all ones", kObdiiDataTypeSnm, {0xFF, 0x0F}, 12, 1, kStatusSuccess, 1, -1, ""},
        {"SNM 16-bit sign clear", kObdiiDataTypeSnm, {0xFF, 0x0F}, 16, 1, kStatusSuccess, 1, 4095, ""},
        {"SNM 8-bit negative", kObdiiDataTypeSnm, {0x80}, 8, 1, kStatusSuccess, 1, -128, ""},
        {"BCD two bytes", kObdiiDataTypeBcd, {0x12, 0x34}, 16, 2, kStatusSuccess, 1, 1234, ""},
        {"BCD as cut from a reply", kObdiiDataTypeBcd, {0x34, 0x12}, 16, 1, kStatusSuccess, 1, 1234, ""},
        {"BCD with a non-decimal digit", kObdiiDataTypeBcd, {0x1A}, 8, 1, kStatusError, 0, 0, ""},
        {"BLN clear", kObdiiDataTypeBln, {0x00}, 1, 1, kStatusSuccess, 1, 0, ""},
        {"BLN set", kObdiiDataTypeBln, {0x01}, 1, 1, kStatusSuccess, 1, 1, ""},
        {"BLN any bit set", kObdiiDataTypeBln, {0x00, 0x40}, 16, 1, kStatusSuccess, 1, 1, ""},
        {"ASCII as cut from a reply", kObdiiDataTypeAscii, {'C', 'B', 'A'}, 24, 1, kStatusSuccess, 2, 0, "ABC"},
        {"ASCII most significant first", kObdiiDataTypeAscii, {'A', 'B'}, 16, 2, kStatusSuccess, 2, 0, "AB"},
        {"ASCII padding skipped", kObdiiDataTypeAscii, {'Z', 0}, 16, 1, kStatusSuccess, 2, 0, "Z"},
        {"OTHER reads unsigned", kObdiiDataTypeOther, {0xFE}, 8, 1, kStatusSuccess, 1, 254, ""},
        {"unknown type refused",
         kObdiiDataTypeUnknown,
         {0x01},
         8,
         1,
         kStatusNotImplemented,
         0,
         0,
         ""},
        {"type beyond the table refused", 9, {0x01}, 8, 1, kStatusNotImplemented, 0, 0, ""},
    };
    for (const ScaleCase &c : cases) {
        SCOPED_TRACE(c.label);
        ObdiiPid pid(nullptr);
        pid.SetUniqueId(u"TEST.PID");
        pid.SetDataType(c.dataType);
        // The time offset 1234 travels with the raw value and has to come back as the timestamp of
        // the scaled value.
        pid.SetRawValue(Raw(c.bytes, c.bitLength, c.byteOrder, 1234));
        EXPECT_EQ(c.status, pid.DefaultScaleValue());
        const ObdiiPidValue &value = pid.GetValue();
        EXPECT_EQ(c.valueType, value.m_type);
        if (c.status != 0)
            continue;
        EXPECT_EQ("TEST.PID", Narrow(value.m_uniqueId));
        EXPECT_EQ(1234u, value.m_timestamp);
        EXPECT_DOUBLE_EQ(c.number, value.m_englishValue);
        EXPECT_DOUBLE_EQ(c.number, value.m_metricValue);
        EXPECT_EQ(c.text, Narrow(value.m_englishText));
        EXPECT_EQ(c.text, Narrow(value.m_metricText));
    }
}

// The whole name has to match: a trailing blank is enough to make UNM unknown, and unknown or
// empty names give 0.
TEST(PidScaling, DataTypeNamesMapWithoutRegardToCase)
{
    const struct
    {
        const char16_t *name;
        uint32_t type;
    } cases[] = {{u"UNM", 1}, {u"snm", 2}, {u"Bcd", 3},  {u"BLN", 4},   {u"ascii", 5},
                 {u"ENM", 6}, {u"other", 7}, {u"FLOAT", 0}, {u"", 0}, {u"UNM ", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(c.type, ObdiiDataTypeFromName(c.name)) << Narrow(c.name);
}

// Both ends of a range belong to it, and the range added first wins, so $15 gets Low range. Limits
// use the full 32 bits unsigned: $80000000 and $FFFFFFFF both fall into the last big range.
TEST(PidEnumeration, RangesDefaultAndUnknownValues)
{
    ObdiiPid pid(nullptr);
    pid.AddEnumRange(0, 0, u"Off");
    pid.AddEnumRange(1, 1, u"On");
    pid.AddEnumRange(0x10, 0x1F, u"Low range");
    pid.AddEnumRange(0x80000000u, 0xFFFFFFFFu, u"High half");
    pid.AddEnumRange(0x15, 0x15, u"Shadowed by the earlier range");

    const struct
    {
        uint32_t value;
        const char *text;
    } cases[] = {{0, "Off"},          {1, "On"},           {2, "Unknown ENM Value"},
                 {0x10, "Low range"}, {0x15, "Low range"}, {0x1F, "Low range"},
                 {0x20, "Unknown ENM Value"}, {0x80000000u, "High half"}, {0xFFFFFFFFu, "High half"}};
    for (const auto &c : cases)
        EXPECT_EQ(c.text, Narrow(pid.GetEnumText(c.value))) << c.value;

    // The default text replaces the built-in one for values outside the ranges; a value inside a
    // range keeps its own text.
    pid.SetEnumDefaultText(u"Other");
    EXPECT_EQ("Other", Narrow(pid.GetEnumText(2)));
    EXPECT_EQ("On", Narrow(pid.GetEnumText(1)));
}

TEST(PidEnumeration, EnmScalingUsesTheTextOfTheRawNumber)
{
    ObdiiPid pid(nullptr);
    pid.SetDataType(kObdiiDataTypeEnm);
    pid.AddEnumRange(0, 0, u"Open loop");
    pid.AddEnumRange(1, 1, u"Closed loop");
    const struct
    {
        uint8_t byte;
        const char *text;
    } cases[] = {{0, "Open loop"}, {1, "Closed loop"}, {2, "Unknown ENM Value"}};
    // An enumerated value is a text, type 2, and its number stays 0 even when the raw number is 1
    // or 2.
    for (const auto &c : cases) {
        pid.SetRawValue(Raw({c.byte}, 8, 1));
        ASSERT_EQ(0u, pid.DefaultScaleValue());
        EXPECT_EQ(2u, pid.GetValue().m_type);
        EXPECT_EQ(c.text, Narrow(pid.GetValue().m_englishText));
        EXPECT_EQ(0.0, pid.GetValue().m_englishValue);
    }
}

TEST(PidState, ResetRestoresDefaultsAndEmptiesTheCurrentState)
{
    ObdiiPid pid(nullptr);
    EXPECT_EQ(6u, pid.GetEnglishPrecision());
    EXPECT_EQ(6u, pid.GetMetricPrecision());
    EXPECT_EQ(1u, pid.GetPriority());
    EXPECT_EQ(kStatusError, pid.GetScriptStatus());

    // The defaults set here must become the current values on reset. English precision also gets a
    // separate current value of 4, which the reset has to replace by the default 1.
    pid.SetDefaultEnglishPrecision(1);
    pid.SetDefaultMetricPrecision(2);
    pid.SetDefaultPriority(3);
    pid.SetEnglishPrecision(4);
    pid.SetUserFlags(0xFF);
    pid.SetValidationMode(kObdiiValidationAggressive);
    pid.SetFreezeFrameRequest(true);
    pid.AddValidEcu(0x7E8);
    pid.SetRawValue(Raw({1, 2}, 16, 1));
    pid.SetDataValueInt(u"count", 3, 0, u"");
    // A value takes its parameter's data id, whatever the value record said.
    pid.SetDataId(u"kept");
    ObdiiPidValue value;
    value.m_uniqueId = u"X";
    value.m_dataId = u"other";
    value.m_type = 1;
    value.m_englishValue = 5;
    pid.SetValue(value, false);
    EXPECT_EQ("kept", Narrow(pid.GetValue().m_dataId));
    pid.SetScriptStatus(0);

    pid.ResetState();
    EXPECT_EQ(1u, pid.GetEnglishPrecision());
    EXPECT_EQ(2u, pid.GetMetricPrecision());
    EXPECT_EQ(3u, pid.GetPriority());
    EXPECT_EQ(0u, pid.GetUserFlags());
    EXPECT_EQ(0u, pid.GetValidationMode());
    EXPECT_FALSE(pid.GetFreezeFrameRequest());
    EXPECT_EQ(0u, pid.GetValidEcuCount());
    EXPECT_EQ(0u, pid.GetRawValue().GetByteCount());
    EXPECT_FALSE(pid.HasDataValues());
    EXPECT_EQ(0u, pid.GetValue().m_type);
    EXPECT_EQ(0.0, pid.GetValue().m_englishValue);
    EXPECT_TRUE(pid.GetValue().m_uniqueId.IsEmpty());
    // The data id belongs to the parameter and not to the value record, so it survives the reset
    // that empties the rest of the value.
    EXPECT_EQ("kept", Narrow(pid.GetValue().m_dataId));
    EXPECT_EQ(kStatusError, pid.GetScriptStatus());
}

TEST(PidState, SetValueStampsFromTheCaptureStart)
{
    ObdiiInstance instance;
    ObdiiPid pid(&instance);
    auto scanMode = std::make_unique<ObdiiScanMode>(&instance);
    // The capture began 5 seconds ago, so a value stamped now gets at least 5000 ms. The second
    // argument of SetValue chooses: false keeps the 7 from the record, true replaces it. The upper
    // limit, one hour more, leaves room for a slow run.
    scanMode->SetStartTime(static_cast<uint64_t>(GetLocalTimeMs()) - 5000);
    instance.SetScanMode(std::move(scanMode));

    ObdiiPidValue value;
    value.m_timestamp = 7;
    pid.SetValue(value, false);
    EXPECT_EQ(7u, pid.GetValue().m_timestamp);
    pid.SetValue(value, true);
    EXPECT_GE(pid.GetValue().m_timestamp, 5000u);
    EXPECT_LT(pid.GetValue().m_timestamp, 5000u + 3600u * 1000u);

    // A capture that starts in the future gives 0 rather than a wrapped offset.
    instance.GetScanMode()->SetStartTime(static_cast<uint64_t>(GetLocalTimeMs()) + 100000);
    pid.SetValue(value, true);
    EXPECT_EQ(0u, pid.GetValue().m_timestamp);
}

TEST(PidValidEcus, EachAddressOnceWithTheFirstRawValue)
{
    ObdiiPid pid(nullptr);
    // The second reply for 0x7E8 must not displace the first, so byte $11 stays and $22 is
    // dropped. The plain add after it neither duplicates the address nor erases its raw value.
    pid.AddValidEcuWithRawValue(0x7E8, Raw({0x11}, 8, 1));
    pid.AddValidEcuWithRawValue(0x7E8, Raw({0x22}, 8, 1));
    pid.AddValidEcu(0x7E8);
    pid.AddValidEcu(0x7E9);
    ASSERT_EQ(2u, pid.GetValidEcuCount());
    EXPECT_EQ(0x7E8u, pid.GetValidEcu(0));
    EXPECT_EQ(0x7E9u, pid.GetValidEcu(1));

    ObdiiRawValue raw;
    ASSERT_TRUE(pid.GetValidEcuRawValue(0x7E8, raw));
    EXPECT_EQ(0x11, raw.GetByte(0));
    EXPECT_FALSE(pid.GetValidEcuRawValue(0x7E9, raw)) << "taken without a reply";
    EXPECT_FALSE(pid.GetValidEcuRawValue(0x7EA, raw)) << "not a valid ECU";

    // Removing an ECU takes its raw value along. Removing an address that was never added changes
    // nothing.
    pid.RemoveValidEcu(0x7E8);
    EXPECT_EQ(1u, pid.GetValidEcuCount());
    EXPECT_FALSE(pid.GetValidEcuRawValue(0x7E8, raw));
    pid.RemoveValidEcu(0x1234);
    EXPECT_EQ(1u, pid.GetValidEcuCount());
}

TEST(PidScan, FreezeFrameOfANonObdiiParameterIsRefusedUntouched)
{
    ObdiiInstance instance;
    // Types 99 and 201 are refused while 100, tried below, is accepted. The refusal comes before
    // the pre-scan, so the step counter stays 0.
    for (uint32_t type : {2u, 99u, 201u, 300u}) {
        StepPid pid(&instance);
        pid.SetPidType(type);
        EXPECT_EQ(kStatusNotObdiiPid, pid.Scan(true, 0)) << type;
        EXPECT_EQ(0, pid.preScans);
    }
    StepPid pid(&instance);
    pid.SetPidType(100);
    pid.SetDataType(kObdiiDataTypeUnm);
    EXPECT_EQ(0u, pid.Scan(true, 2));
    EXPECT_EQ(1, pid.preScans);
    EXPECT_FALSE(pid.GetFreezeFrameRequest()) << "cleared after the read";
}

TEST(PidScan, StepResultsOfOneRead)
{
    ObdiiInstance instance;
    instance.GetEnvironment()->SetNumber(kObdiiEnvResponseTimeout, 20);
    // The steps run in order and the first failure is the result: pre-scan status 200 leaves the
    // post-scan uncalled. Status 13 comes from the scaling, which does not implement the unknown
    // type.
    const struct
    {
        const char *label;
        ObdiiStatus pre;
        ObdiiStatus post;
        uint32_t dataType;
        ObdiiStatus result;
        int postScans;
    } cases[] = {
        {"pre-scan failure returned", 200, 0, kObdiiDataTypeUnm, 200, 0},
        {"post-scan failure returned", 0, 203, kObdiiDataTypeUnm, 203, 1},
        {"scaling failure returned", 0, 0, kObdiiDataTypeUnknown, 13, 1},
        {"success", 0, 0, kObdiiDataTypeUnm, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        StepPid pid(&instance);
        pid.preScanStatus = c.pre;
        pid.postScanStatus = c.post;
        pid.SetDataType(c.dataType);
        EXPECT_EQ(c.result, pid.ScanOnce(false, 0));
        EXPECT_EQ(c.postScans, pid.postScans);
    }
}

TEST(PidScan, PostScanThatKeepsAskingGivesUpAtTheResponseTimeout)
{
    ObdiiInstance instance;
    instance.GetEnvironment()->SetNumber(kObdiiEnvResponseTimeout, 20);
    StepPid pid(&instance);
    // This status makes the read repeat the post-scan until the response timeout set above has
    // passed. How many calls fit depends on the machine, so the test asks for at least one.
    pid.postScanStatus = kStatusMoreProcessingRequired;
    // A read still waiting when the time runs out got no usable answer.
    EXPECT_EQ(kStatusNoResponse, pid.ScanOnce(false, 0));
    EXPECT_GE(pid.postScans, 1);
}

// With neither scripts nor an overriding class the steps report that they are not implemented, and
// a read ends at the first of them. A derived parameter or a script has to supply them.
TEST(PidScan, BaseStepsAreNotImplemented)
{
    ObdiiPid pid(nullptr);
    EXPECT_EQ(kStatusNotImplemented, pid.DefaultPreScan(0));
    EXPECT_EQ(kStatusNotImplemented, pid.DefaultPostScan(0));
    EXPECT_EQ(kStatusNotImplemented, pid.DefaultPrimaryValidate());
    EXPECT_EQ(kStatusNotImplemented, pid.FindRequiredPids());
    EXPECT_EQ(kStatusNotImplemented, pid.ScanOnce(false, 0)) << "the base pre-scan fails the read";
    EXPECT_FALSE(pid.IsSupported());
}

// A script engine stand-in: a script text is "fail-compile", "fail-run" or the status it sets.
class FakeScriptHost : public ObdiiPidScriptHost
{
public:
    struct Script : ObdiiCompiledPidScript
    {
        explicit Script(const PString &text) : text(text) {}
        PString text;
    };

    std::unique_ptr<ObdiiCompiledPidScript> Compile(const PString &source, const PString &fileName,
                                                    uint32_t firstLine) override
    {
        // Each attempt is recorded before its outcome is known, so failed ones count too. An entry
        // such as 0@SCRIPTED:1 shows the parameter's id passed as the file name and 1 as the first
        // line.
        compiled.push_back(Narrow(source) + "@" + Narrow(fileName) + ":" +
                           std::to_string(firstLine));
        if (source == u"fail-compile")
            return nullptr;
        return std::make_unique<Script>(source);
    }
    bool Execute(ObdiiPid *pid, ObdiiCompiledPidScript &script) override
    {
        statusBeforeRun.push_back(pid->GetScriptStatus());
        // The cast holds because Compile above creates nothing but Script objects.
        const PString &text = static_cast<Script &>(script).text;
        if (text == u"fail-run")
            return false;
        // The text is read as a decimal number, so script 55 ends with status 55. A failed run
        // returns earlier and leaves the status as it was.
        pid->SetScriptStatus(text.ToULong(10));
        return true;
    }
    PString GetLastError() override { return u"boom"; }

    std::vector<std::string> compiled;
    std::vector<uint32_t> statusBeforeRun;
};

TEST(PidScripts, CompileInOrderAndStopAtTheFirstFailure)
{
    ObdiiInstance instance;
    auto host = std::make_unique<FakeScriptHost>();
    // The instance takes ownership of the engine; this raw pointer is kept to read its records and
    // is valid while the instance holds the engine.
    FakeScriptHost *fake = host.get();
    instance.SetPidScriptHost(std::move(host));

    StepPid pid(&instance);
    pid.SetUniqueId(u"SCRIPTED");
    pid.SetPreScanScript(u"0");
    pid.SetPostScanScript(u"fail-compile");
    pid.SetConversionScript(u"0");
    EXPECT_EQ(kStatusPidScriptCompileFailed, pid.CompileScripts());
    // Two attempts, the pre-scan script and the failing post-scan script; the conversion script is
    // not reached.
    ASSERT_EQ(2u, fake->compiled.size());
    EXPECT_EQ("0@SCRIPTED:1", fake->compiled[0]);

    // The pre-scan script compiled before the failure stays; the next attempt goes on from there.
    pid.SetPostScanScript(u"0");
    EXPECT_EQ(kStatusSuccess, pid.CompileScripts());
    ASSERT_EQ(4u, fake->compiled.size());
    EXPECT_EQ("0@SCRIPTED:1", fake->compiled[2]) << "post-scan";
    EXPECT_EQ("0@SCRIPTED:1", fake->compiled[3]) << "conversion";
    EXPECT_EQ(kStatusSuccess, pid.CompileScripts());
    EXPECT_EQ(4u, fake->compiled.size()) << "nothing compiled twice";
}

TEST(PidScripts, ScriptsReplaceTheDefaultSteps)
{
    ObdiiInstance instance;
    auto host = std::make_unique<FakeScriptHost>();
    FakeScriptHost *fake = host.get();
    instance.SetPidScriptHost(std::move(host));

    const struct
    {
        const char16_t *script;
        ObdiiStatus result;
    } cases[] = {{u"0", 0}, {u"55", 55}, {u"fail-run", 407}};
    for (const auto &c : cases) {
        StepPid pid(&instance);
        pid.preScanStatus = 99; // would fail the read if the default step ran
        pid.SetPreScanScript(c.script);
        ASSERT_EQ(kStatusSuccess, pid.CompileScripts());
        EXPECT_EQ(c.result, pid.PreScan(0)) << Narrow(c.script);
        EXPECT_EQ(0, pid.preScans);
    }
    // Starting from the error status means a script that never sets one ends as a failure and not
    // with the success of an earlier run.
    for (uint32_t status : fake->statusBeforeRun)
        EXPECT_EQ(kStatusError, status) << "every run starts from the error status";

    // Without a script the default runs; a secondary validation without a script does nothing.
    StepPid plain(&instance);
    plain.preScanStatus = 7;
    EXPECT_EQ(7u, plain.PreScan(0));
    plain.SecondaryValidate();
}

TEST(PidScripts, NoScriptEngineMeansNoScriptCompiles)
{
    ObdiiInstance instance;
    StepPid pid(&instance);
    EXPECT_EQ(kStatusSuccess, pid.CompileScripts()) << "nothing to compile";
    // A read compiles first, so even a conversion script, which is needed only after the
    // post-scan, stops it before the pre-scan.
    pid.SetConversionScript(u"0");
    EXPECT_EQ(kStatusPidScriptCompileFailed, pid.CompileScripts());
    EXPECT_EQ(kStatusPidScriptCompileFailed, pid.ScanOnce(false, 0));
    EXPECT_EQ(0, pid.preScans);
}

TEST(PidDataValues, TypedSetAndGet)
{
    ObdiiPid pid(nullptr);
    EXPECT_FALSE(pid.HasDataValues());
    pid.SetDataValueInt(u"count", 42, 1, u"ECU1");
    pid.SetDataValueFloat(u"ratio", 0.5, 1, u"");
    pid.SetDataValueString(u"name", u"text", 2, u"");

    int32_t i = 0;
    double f = 0;
    PString s;
    EXPECT_EQ(kStatusSuccess, pid.GetDataValueInt(u"count", i));
    EXPECT_EQ(42, i);
    EXPECT_EQ(kStatusSuccess, pid.GetDataValueFloat(u"ratio", f));
    EXPECT_EQ(0.5, f);
    EXPECT_EQ(kStatusSuccess, pid.GetDataValueString(u"name", s));
    EXPECT_EQ("text", Narrow(s));

    // The value -1 shows that a failed get leaves the output variable alone. Types are not
    // converted: a text is not read as an integer, nor an integer as floating point.
    i = -1;
    EXPECT_EQ(kStatusNotFound, pid.GetDataValueInt(u"name", i)) << "stored as text";
    EXPECT_EQ(-1, i);
    EXPECT_EQ(kStatusNotFound, pid.GetDataValueFloat(u"count", f));
    EXPECT_EQ(kStatusNotFound, pid.GetDataValueString(u"missing", s));

    // Setting again overwrites every field, the type included.
    pid.SetDataValueString(u"count", u"now text", 3, u"T");
    EXPECT_EQ(kStatusNotFound, pid.GetDataValueInt(u"count", i));
    const ObdiiPidDataValue *value = pid.FindDataValue(u"count");
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(0, value->IntValue);
    EXPECT_EQ(3u, value->PersistenceLevel);
    EXPECT_EQ("T", Narrow(value->Tag));
    EXPECT_TRUE(pid.IsDataValueSet(u"ratio"));
    EXPECT_FALSE(pid.IsDataValueSet(u"Ratio"));
}

TEST(PidDataValues, ClearByLevelAndByTag)
{
    ObdiiPid pid(nullptr);
    pid.SetDataValueInt(u"a", 1, 1, u"ECU1,ECU2");
    pid.SetDataValueInt(u"b", 2, 2, u"ECU3");
    pid.SetDataValueInt(u"c", 3, 1, u"ECU22");
    pid.SetDataValueInt(u"d", 4, 2, u"");

    PArrayString tags;
    // A tag matches a whole entry of the comma-separated list: ECU2 is in ECU1,ECU2 but not in
    // ECU22. The empty tag matches nothing, not even a value whose own tag is empty.
    tags.Add(u"ECU2");
    tags.Add(u"");
    pid.ClearDataValuesWithTags(tags);
    EXPECT_FALSE(pid.IsDataValueSet(u"a")) << "one of its tags";
    EXPECT_TRUE(pid.IsDataValueSet(u"c")) << "a tag only beginning with the text";
    EXPECT_TRUE(pid.IsDataValueSet(u"d")) << "an empty text carries nothing";

    // Clearing by level removes the level 2 values whatever their tags are; the one that remains
    // has level 1.
    pid.ClearDataValuesOfLevel(2);
    EXPECT_FALSE(pid.IsDataValueSet(u"b"));
    EXPECT_FALSE(pid.IsDataValueSet(u"d"));
    EXPECT_TRUE(pid.IsDataValueSet(u"c"));
    pid.ClearDataValues();
    EXPECT_FALSE(pid.HasDataValues());
}

// An operator combines the stored number with the operand: 5 / 4 = 1.25. The result is floating
// point even for a stored integer, also when a division by zero keeps the 5. A bare number
// replaces the value. From a quoted text one quote is removed at each end, so a second trailing
// quote remains. A stored text knows no operators and becomes the expression itself.
TEST(PidDataValues, ExpressionsOnTaggedValues)
{
    const struct
    {
        const char *label;
        int kind; // 1 integer 5, 2 float 5.0, 3 text "old"
        const char16_t *expression;
        uint32_t type;
        double number;
        const char *text;
    } cases[] = {
        {"doubling an integer makes it floating point", 1, u"*2", 2, 10, ""},
        {"addition", 2, u"+1.5", 2, 6.5, ""},
        {"subtraction with blanks", 1, u" - 2\t", 2, 3, ""},
        {"division", 2, u"/4", 2, 1.25, ""},
        {"division by zero keeps the value", 1, u"/0", 2, 5, ""},
        {"a plain number replaces", 2, u"7", 2, 7, ""},
        {"a quoted text replaces a number", 1, u"\"abc\"", 3, 0, "abc"},
        {"one trailing quote only", 2, u"\"a\"\"", 3, 0, "a\""},
        {"a text takes the expression as it is", 3, u"*2", 3, 0, "*2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ObdiiPid pid(nullptr);
        if (c.kind == 1)
            pid.SetDataValueInt(u"v", 5, 4, u"ECU1,ECU2");
        else if (c.kind == 2)
            pid.SetDataValueFloat(u"v", 5, 4, u"ECU1,ECU2");
        else
            pid.SetDataValueString(u"v", u"old", 4, u"ECU1,ECU2");
        // This value has another tag, so it shows that the expression leaves values not tagged
        // ECU2 alone.
        pid.SetDataValueInt(u"untagged", 5, 4, u"ECU3");
        PArrayString tags;
        tags.Add(u"ECU2");
        pid.ApplyDataValueExpression(tags, c.expression);

        const ObdiiPidDataValue *value = pid.FindDataValue(u"v");
        ASSERT_NE(nullptr, value);
        EXPECT_EQ(c.type, value->Type);
        EXPECT_DOUBLE_EQ(c.number, value->FloatValue);
        EXPECT_EQ(c.text, Narrow(value->StringValue));
        // The expression changes type and content only; level and tag list have to stay, or later
        // clearing by them would miss the value.
        EXPECT_EQ(4u, value->PersistenceLevel);
        EXPECT_EQ("ECU1,ECU2", Narrow(value->Tag));
        int32_t untouched = 0;
        EXPECT_EQ(kStatusSuccess, pid.GetDataValueInt(u"untagged", untouched));
        EXPECT_EQ(5, untouched);
    }
}

TEST(PidDataValues, XmlRoundTripOfOneLevel)
{
    PXmlTinyXml xml(PXml::TextModeUtf8);
    ASSERT_TRUE(xml.NewDocument());
    PXmlElement root = xml.CreateRootElement(u"pid");

    ObdiiPid source(nullptr);
    source.SetDataValueInt(u"count", -3, 1, u"ECU1");
    source.SetDataValueFloat(u"ratio", 2.25, 1, u"");
    source.SetDataValueString(u"label", u"a <b> & \"c\"", 1, u"ECU1,ECU2");
    source.SetDataValueInt(u"session", 9, 2, u"");
    source.WriteDataValuesXml(xml, root, 1);
    // Written a second time with 4 in place of -3. The existing element has to be updated, as a
    // second one of the same name would make four children.
    source.SetDataValueInt(u"count", 4, 1, u"ECU1");
    source.WriteDataValuesXml(xml, root, 1);

    int elements = 0;
    for (PXmlElement child = xml.FirstChildElement(root); child;
         child = xml.NextSiblingElement(root, child))
        ++elements;
    EXPECT_EQ(3, elements) << "rewriting reuses the element of the same name; level 2 not written";

    PString text;
    // Going through the text form tests the escaping as well: the label contains angle brackets,
    // an ampersand and quotes.
    ASSERT_TRUE(xml.SaveToString(text));
    PXmlTinyXml reread(PXml::TextModeUtf8);
    ASSERT_TRUE(reread.LoadFromString(text.c_str()));

    ObdiiPid target(nullptr);
    // Reading level 1 drops the old values of that level, so this one goes, while the level 2
    // value set next to it stays.
    target.SetDataValueInt(u"stale", 1, 1, u"");
    target.SetDataValueInt(u"other level", 1, 2, u"");
    target.ReadDataValuesXml(reread, reread.GetRootElement(), 1);
    EXPECT_FALSE(target.IsDataValueSet(u"stale")) << "the level is replaced as a whole";
    EXPECT_TRUE(target.IsDataValueSet(u"other level"));

    int32_t i = 0;
    double f = 0;
    PString s;
    EXPECT_EQ(kStatusSuccess, target.GetDataValueInt(u"count", i));
    EXPECT_EQ(4, i);
    EXPECT_EQ(kStatusSuccess, target.GetDataValueFloat(u"ratio", f));
    EXPECT_EQ(2.25, f);
    EXPECT_EQ(kStatusSuccess, target.GetDataValueString(u"label", s));
    EXPECT_EQ("a <b> & \"c\"", Narrow(s));
    EXPECT_EQ("ECU1,ECU2", Narrow(target.FindDataValue(u"label")->Tag));
    EXPECT_FALSE(target.IsDataValueSet(u"session"));

    // Another level reads nothing from these elements.
    ObdiiPid other(nullptr);
    // The three elements were written for level 1, so a read of level 2 finds none.
    other.ReadDataValuesXml(reread, reread.GetRootElement(), 2);
    EXPECT_FALSE(other.HasDataValues());
}

} // namespace
