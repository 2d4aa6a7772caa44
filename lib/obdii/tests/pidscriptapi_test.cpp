/*
 * Runs short conversion scripts through a parameter and checks what the Obdii script object gives
 * back: function results, the status a script reports, the ECU list and raw values. MakePid builds
 * a parameter and puts it into the instance's list, and Convert compiles and scales it. What the
 * script left in Obdii.PidValue and in the trace is then compared. Raw bytes have to be set before
 * Convert, because the script works on a copy made when its run begins.
 */
#include "scripttestsupport.h"

#include "obdii/pids/obdiipid.h"
#include "obdii/script/obdiipidscriptobject.h"

namespace {

using namespace scripttest;

class PidScriptApiTest : public ScriptTest
{
protected:
    // A parameter of the reference data whose conversion script is source.
    ObdiiPid &MakePid(const char *source)
    {
        // The list takes the parameter over through release(), so the returned reference is good
        // only until the list is cleared.
        auto pid = std::make_unique<ObdiiPid>(&instance);
        pid->SetUniqueId(u"SAE.TEST");
        pid->SetConversionScript(Wide(source));
        m_pid = pid.get();
        instance.GetPidList()->Add(pid.release());
        return *m_pid;
    }
    static ObdiiRawValue Raw(std::vector<uint8_t> bytes)
    {
        ObdiiRawValue raw;
        // The bit length covers all the bytes: two bytes give 16 bits, which is what
        // GetBitLength() reports below.
        raw.Set(static_cast<uint8_t>(bytes.size()), bytes.data(),
                static_cast<uint32_t>(bytes.size() * 8), ObdiiRawValue::kByteOrderBigEndian);
        return raw;
    }
    ObdiiStatus Convert(ObdiiPid &pid)
    {
        // A compile error comes back unchanged and the script is not run, so one status covers
        // both steps.
        const ObdiiStatus compiled = pid.CompileScripts();
        return compiled != kStatusSuccess ? compiled : pid.ScaleValue();
    }

    ObdiiPid *m_pid = nullptr;
};

struct ApiCase
{
    const char *label;
    const char *expression; // becomes the English text
    const char *expected;
};

TEST_F(PidScriptApiTest, FunctionsGiveTheirResults)
{
    // The dollar sign marks a hexadecimal number: $10 is read as 16. The script asks for
    // 'cylinders' and 'RATIO' to show that names match whatever their case.
    instance.GetVehicleSelection()->AddVehicleVariable(u"Cylinders", u"$10");
    instance.GetVehicleSelection()->AddVehicleVariable(u"Ratio", u"3.5");
    // The raw value is 01 80, or 384. With 8 fraction bits it is 384 / 256 = 1.5. Code 291 is
    // 0x0123 and gives P0123; 49407 is 0xC0FF, whose top two bits select U and leave 00FF. A byte
    // past the end reads as 0, and a missing variable gives the default passed in.
    const ApiCase cases[] = {
        {"trouble code", "Obdii.DtcValueToString(291) + Obdii.DtcValueToString(49407)",
         "P0123U00FF"},
        {"fixed point", "Obdii.RawValue.GetFordBPPAsFloat64(8, false)", "1.5"},
        {"byte past the end", "Obdii.RawValue.GetByte(7) + ',' + Obdii.RawValue.GetByte(1)",
         "0,128"},
        {"counts", "Obdii.RawValue.GetByteCount() + ',' + Obdii.RawValue.GetBitLength()", "2,16"},
        {"as unsigned", "Obdii.RawValue.GetBytesAsUint32()", "384"},
        {"variables",
         "Obdii.GetVehicleVariableUint32('cylinders', 3) + ',' +"
         " Obdii.GetVehicleVariableUint32('Missing', 3) + ',' +"
         " Obdii.GetVehicleVariableFloat64('RATIO', 1) + ',' +"
         " Obdii.GetVehicleVariableString('Missing', 'none')",
         "16,3,3.5,none"},
        {"status constants", "Obdii.Status.Success + ',' + Obdii.Status.Error", "0,10"},
    };
    for (const ApiCase &c : cases) {
        SCOPED_TRACE(c.label);
        // MakePid uses the same unique id each time, so the previous parameter has to go first.
        instance.GetPidList()->Clear();
        ObdiiPid &pid = MakePid((std::string("Obdii.PidValue.English = String(") + c.expression
                                 + "); Obdii.ScriptStatus = Obdii.Status.Success;")
                                    .c_str());
        pid.SetRawValue(Raw({0x01, 0x80}));
        EXPECT_EQ(0u, Convert(pid));
        EXPECT_EQ(c.expected, Narrow(pid.GetValue().m_englishText));
    }
}

TEST_F(PidScriptApiTest, StatusComesFromTheScript)
{
    ObdiiPid &pid = MakePid("Obdii.PidValue.English = 1; Obdii.PidValue.Metric = 1;");
    // Setting values is not enough: a script that never sets ScriptStatus counts as failed, with
    // status 10.
    EXPECT_EQ(kStatusError, Convert(pid));
    EXPECT_TRUE(Traced("Script did not succeed, status: 10"));

    instance.GetPidList()->Clear();
    ObdiiPid &bad = MakePid("Obdii.DtcValueToString('x'); Obdii.ScriptStatus = 0;");
    // The wrong argument type throws, so the assignment of status 0 behind it is never reached.
    EXPECT_EQ(kStatusScriptExecutionFailed, Convert(bad));
    EXPECT_TRUE(Traced("Script Error: Obdii.DtcValueToString() only takes one integer parameter!"));

    instance.GetPidList()->Clear();
    // A script without an end has to be broken off by the engine, and the script object must not
    // keep the parameter as current afterwards.
    ObdiiPid &loop = MakePid("for (;;) {}");
    EXPECT_EQ(kStatusScriptExecutionFailed, Convert(loop));
    EXPECT_EQ(nullptr, instance.GetPidScriptObject()->GetCurrentPid());
}

TEST_F(PidScriptApiTest, ValidEcuListEnumeratesACopyWhileEcusAreRemoved)
{
    // 0x7E8 is 2024 and 0x7E9 is 2025. Although each pass removes its ECU, the second is still
    // visited. The entry 2/0 is the two-byte script copy and the success status of
    // DefaultScaleValue().
    ObdiiPid &pid = MakePid(
        "var seen = [];"
        "for (var ecu in Obdii.ThisPid.ValidEcuList) {"
        "  seen.push(Obdii.ThisPid.ValidEcuList[ecu]);"
        "  if (Obdii.ThisPid.GetValidEcuRawValue(Obdii.ThisPid.ValidEcuList[ecu]))"
        "    seen.push(Obdii.RawValue.GetByteCount() + '/' + Obdii.ThisPid.DefaultScaleValue());"
        "  Obdii.ThisPid.RemoveValidEcu(Obdii.ThisPid.ValidEcuList[ecu]);"
        "}"
        "Obdii.PidValue.English = seen.join(' '); Obdii.ScriptStatus = 0;");
    pid.SetDataType(kObdiiDataTypeUnm);
    pid.SetBitLength(8);
    pid.SetRawValue(Raw({0x01, 0x80}));
    pid.AddValidEcuWithRawValue(0x7E8, Raw({0x05}));
    pid.AddValidEcu(0x7E9);
    EXPECT_EQ(0u, Convert(pid));
    EXPECT_EQ(0u, pid.GetValidEcuCount());
    // The first ECU's reply became the parameter's raw value; Obdii.RawValue kept the copy made
    // when the run began.
    EXPECT_EQ(5u, pid.GetRawValue().GetByte(0));
    // A 1/ in the text would mean that the one-byte reply had replaced the script's copy.
    EXPECT_EQ(std::string::npos, Narrow(pid.GetValue().m_englishText).find("1/"));
    EXPECT_EQ(0u, Narrow(pid.GetValue().m_englishText).find("2024 2/0 2025"));
}

TEST_F(PidScriptApiTest, ValidEcuListElementsCannotBeAssigned)
{
    ObdiiPid &pid = MakePid("Obdii.ThisPid.ValidEcuList[3] = 1; Obdii.ScriptStatus = 0;");
    EXPECT_EQ(kStatusScriptExecutionFailed, Convert(pid));
    EXPECT_TRUE(Traced("ERROR: (ValidEcuList) Invalid property id: 3"));
}

TEST_F(PidScriptApiTest, OtherParametersRawValueReplacesTheScriptCopy)
{
    auto other = std::make_unique<ObdiiPid>(&instance);
    other->SetUniqueId(u"SAE.OTHER");
    other->AddValidEcuWithRawValue(0x7E8, Raw({1, 2, 3}));
    instance.GetPidList()->Add(other.release());
    // The first call brings in three bytes, the second finds no parameter and gives false. The
    // final count of 3 shows that the failed call left the fetched bytes alone.
    ObdiiPid &pid = MakePid("var a = Obdii.GetValidEcuRawValue('SAE.OTHER', 0x7E8);"
                            "var b = Obdii.GetValidEcuRawValue('SAE.NONE', 0x7E8);"
                            "Obdii.PidValue.English = a + ',' + b + ',' + Obdii.RawValue.GetByteCount();"
                            "Obdii.ScriptStatus = 0;");
    EXPECT_EQ(0u, Convert(pid));
    EXPECT_EQ("true,false,3", Narrow(pid.GetValue().m_englishText));
}

} // namespace
