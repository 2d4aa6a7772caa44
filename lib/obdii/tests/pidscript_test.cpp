/*
 * Runs small user scripts through script parameters and checks the status, the text, the trace
 * lines and the values that remain on the parameter. MakeScript turns source text into a parameter
 * and Run executes it. While it runs, the script reaches its own parameter through the Obdii
 * object and asks for other data by numbered queries, which the tests answer from a table and
 * record for checking. Several tests run a second script after a failed one, because an error, a
 * time-out or a full heap must not spoil the next run.
 */
#include "scripttestsupport.h"

#include "base/script/pscriptcontext.h"
#include "obdii/script/obdiipublicscriptobject.h"

namespace {

using namespace scripttest;

class PidScriptTest : public ScriptTest
{
};

struct RunCase
{
    const char *label;
    const char *source;
    ObdiiStatus status;
    const char *textPart; // the run's text contains it
};

// Each case is one complete script. The missing English value is reported before the missing
// Metric one, so a script that sets neither gets the English error. Setting a number after a text
// makes the whole value numeric, and the English text 'x' then reads as 0. A boolean is refused,
// not converted. Elements are counted from 0, so index 1 of '10;20;30' is 20, while index 5 gives
// null.
TEST_F(PidScriptTest, RunsGiveTheirStatusAndText)
{
    const RunCase cases[] = {
        {"both values", "Obdii.PidValue.English = 1.5; Obdii.PidValue.Metric = 2;", kStatusSuccess,
         "PidValue.English = 1.5\nPidValue.Metric = 2"},
        {"text values", "Obdii.PidValue.English = 'a'; Obdii.PidValue.Metric = 'b';", kStatusSuccess,
         "PidValue.English = a\nPidValue.Metric = b"},
        {"text then number", "Obdii.PidValue.English = 'x'; Obdii.PidValue.Metric = 3;", kStatusSuccess,
         "PidValue.English = 0\nPidValue.Metric = 3"},
        {"English only", "Obdii.PidValue.English = 1;", kStatusMetricValueNotSet,
         "User script error [USER.TEST]: Script did not set PID Metric value!"},
        {"nothing set", "var a = 1;", kStatusEnglishValueNotSet,
         "User script error [USER.TEST]: Script did not set PID English value!"},
        {"Metric only", "Obdii.PidValue.Metric = 1;", kStatusEnglishValueNotSet, "English value!"},
        {"empty", "", kStatusPidScriptEmpty, "Error: script is empty!"},
        {"syntax error", "Obdii.PidValue.English = ;", kStatusPidScriptCompileFailed,
         "USER.TEST(1)"},
        {"thrown exception", "throw new Error('boom');", kStatusScriptExecutionFailed, "boom"},
        {"endless loop", "for (;;) {}", kStatusScriptExecutionFailed, "Script timed out."},
        {"parameter that does not exist", "Obdii.NoSuchPid.English = 1;",
         kStatusScriptExecutionFailed, "USER.TEST"},
        {"unlisted numeric property", "var x = Obdii.PidValue[7];", kStatusScriptExecutionFailed,
         "ERROR: (PidValue) Invalid property id: 7"},
        {"read-only version", "Obdii.ScriptApiVersion = 4;", kStatusScriptExecutionFailed,
         "ERROR: (Obdii) Invalid property id: 1"},
        {"boolean value", "Obdii.PidValue.English = true;", kStatusScriptExecutionFailed,
         "Obdii.PidValue takes only a string or a number!"},
        {"version and own property",
         "Obdii.Foo = 3; Obdii.PidValue.English = Obdii.ScriptApiVersion;"
         " Obdii.PidValue.Metric = Obdii.Foo;",
         kStatusSuccess, "PidValue.English = 5\nPidValue.Metric = 3"},
        {"extract elements",
         "var e = Obdii.ExtractArrayElementFromString;"
         "Obdii.PidValue.English = Obdii.ExtractArrayElementFromString('10;20;30', ';', 1);"
         "Obdii.PidValue.Metric = String(Obdii.ExtractArrayElementFromString('10;20;30', ';', 5))"
         " + Obdii.ExtractArrayElementFromString('a,b,c', ',', 2) + '|' +"
         " Obdii.ExtractArrayElementFromString('a,b', '', 1) + '|';",
         kStatusSuccess, "PidValue.English = 20\nPidValue.Metric = nullc||"},
        {"bad index type", "Obdii.GetPidValueEnglish('SAE.RPM', 1.5);",
         kStatusScriptExecutionFailed,
         "Script Error [USER.TEST]: Obdii.GetPidValueEnglish() must take an integer for the "
         "second parameter!"},
        {"persistence level", "Obdii.PidState.SetDataValue('a', 1, 3);",
         kStatusScriptExecutionFailed, "does not support the supplied persistence level!"},
        {"tags with a blank", "Obdii.PidState.SetDataValue('a', 1, 0, 'ECM, TCM');",
         kStatusScriptExecutionFailed, "does not allow whitespace in the tags!"},
        {"print without argument", "Obdii.ConsolePrint();", kStatusScriptExecutionFailed, ""},
    };
    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.label);
        // Lines traced by the case before must not be taken for this one's.
        TraceLines().clear();
        auto pid = MakeScript(c.source);
        std::string text;
        EXPECT_EQ(c.status, Run(*pid, &text));
        EXPECT_NE(std::string::npos, text.find(c.textPart)) << text;
        // The binding never outlives a run.
        EXPECT_EQ(nullptr, instance.GetPublicScriptObject()->GetCurrentPid());
    }

} // namespace

// The text of an argument error goes to the trace as well as to the run's result. The endless loop
// is stopped by the time limit, and the script after it has to run normally.
TEST_F(PidScriptTest, ArgumentErrorsAreTracedAndTheNextScanGoesOn)
{
    auto bad = MakeScript("Obdii.GetPidValueEnglish('SAE.RPM', 1.5);");
    EXPECT_EQ(kStatusScriptExecutionFailed, Run(*bad));
    EXPECT_TRUE(Traced("must take an integer for the second parameter!"));

    auto loop = MakeScript("while (true) {}");
    EXPECT_EQ(kStatusScriptExecutionFailed, Run(*loop));
    auto good = MakeScript("Obdii.PidValue.English = 7; Obdii.PidValue.Metric = 8;");
    EXPECT_EQ(0u, Run(*good));
    EXPECT_DOUBLE_EQ(8.0, good->GetValue().m_metricValue);
    // A failed run keeps what the script assigned before it stopped.
    auto half = MakeScript("Obdii.PidValue.English = 4; throw 1;");
    EXPECT_EQ(kStatusScriptExecutionFailed, Run(*half));
    EXPECT_DOUBLE_EQ(4.0, half->GetValue().m_englishValue);
}

// The parameter identifier holds the order number in its low part and the kind in its top digit:
// order 5 gives 0x20000005 for a user script and 0x10000005 for a calculated one. The source "x"
// is just a filler, since these checks don't run it.
TEST_F(PidScriptTest, ParameterIdCarriesOrderAndKind)
{
    auto user = MakeScript("x", "USER.X", false, 5);
    auto calc = MakeScript("x", "CALC.X", true, 5);
    EXPECT_EQ(0x20000005u, user->GetParameterId());
    EXPECT_EQ(2u, user->GetPidType());
    EXPECT_EQ(0x10000005u, calc->GetParameterId());
    EXPECT_EQ(4u, calc->GetPidType());
    EXPECT_TRUE(user->IsSupported());
    // Freeze frames: the scan refuses types outside the OBD range, the read answers 802.
    EXPECT_EQ(kStatusNotObdiiPid, calc->Scan(true, 0));
    EXPECT_EQ(kStatusNoAuxInputFreezeFrame, calc->ScanOnce(true, 0));
}

// Query code 2 asks for the English value of another parameter. The answer 400 is doubled by the
// script to 800, and the stored value also carries the parameter's own identifier.
TEST_F(PidScriptTest, ScanRunsTheScriptAndStampsTheValue)
{
    auto pid = MakeScript("Obdii.PidValue.English = Obdii.GetPidValueEnglish('SAE.RPM') * 2;"
                          "Obdii.PidValue.Metric = 1;");
    Answer(2, "SAE.RPM", 400);
    PString error;
    ASSERT_EQ(kStatusSuccess, pid->CompileScript(error));
    EXPECT_EQ(0u, pid->Scan(false, 0));
    EXPECT_DOUBLE_EQ(800.0, pid->GetValue().m_englishValue);
    EXPECT_EQ("USER.TEST", Narrow(pid->GetValue().m_uniqueId));
    ASSERT_EQ(1u, Queries().size());
    // A call without an index passes -1 to the query, which keeps it apart from an index of 0.
    EXPECT_EQ(-1, Queries()[0].index);
}

// The script can see why it runs: ExecutionMode is 1 in a test run, 2 while required parameters
// are collected and 0 when a scan scales the value. The script puts the mode into both the
// required name and the English value, so each call leaves a visible mark.
TEST_F(PidScriptTest, ExecutionModeTellsTestFromCollectionFromScan)
{
    const char *source = "function GetRequiredPids() { Obdii.AddRequiredPid('M' + Obdii.ExecutionMode); }"
                         "Obdii.PidValue.English = Obdii.ExecutionMode; Obdii.PidValue.Metric = 0;";
    auto pid = MakeScript(source);
    PString text;
    EXPECT_EQ(0u, pid->TestPidScript(text));
    EXPECT_EQ("PidValue.English = 1\nPidValue.Metric = 0", Narrow(text));
    ASSERT_EQ(1u, pid->GetRequiredPids().GetCount());
    EXPECT_EQ("M1", Narrow(*pid->GetRequiredPids().GetAt(0)));

    EXPECT_EQ(kStatusSuccess, pid->FindRequiredPids());
    // Still one entry: collecting starts a new list and does not add M2 to the M1 of the test run.
    ASSERT_EQ(1u, pid->GetRequiredPids().GetCount());
    EXPECT_EQ("M2", Narrow(*pid->GetRequiredPids().GetAt(0)));
    // The body of the script runs during collection too, so the English value changes to 2.
    EXPECT_EQ(2.0, pid->GetValue().m_englishValue);

    EXPECT_EQ(kStatusSuccess, pid->ScaleValue());
    EXPECT_EQ(0.0, pid->GetValue().m_englishValue);
}

// Names are kept as the script adds them, so A, B, A makes three entries. A script without the
// function fails to collect, but a test run of it succeeds and merely adds a warning to its text.
TEST_F(PidScriptTest, RequiredPidsKeepDuplicatesAndNeedTheFunction)
{
    auto pid = MakeScript("function GetRequiredPids() { Obdii.AddRequiredPid('A');"
                          " Obdii.AddRequiredPid('B'); Obdii.AddRequiredPid('A'); }");
    PString error;
    ASSERT_EQ(kStatusSuccess, pid->CompileScript(error));
    EXPECT_EQ(kStatusSuccess, pid->FindRequiredPids());
    EXPECT_EQ(3u, pid->GetRequiredPids().GetCount());

    auto none = MakeScript("Obdii.PidValue.English = 1; Obdii.PidValue.Metric = 1;");
    ASSERT_EQ(kStatusSuccess, none->CompileScript(error));
    EXPECT_EQ(kStatusScriptExecutionFailed, none->FindRequiredPids());
    EXPECT_TRUE(Traced("User script USER.TEST does not implement the GetRequiredPids() function!"));

    // The function's name in a comment is enough to get past the check for a missing function. The
    // run itself then fails, which is why another message is traced here.
    auto comment = MakeScript("// GetRequiredPids\nObdii.PidValue.English = 1;"
                              " Obdii.PidValue.Metric = 1;");
    ASSERT_EQ(kStatusSuccess, comment->CompileScript(error));
    EXPECT_EQ(kStatusScriptExecutionFailed, comment->FindRequiredPids());
    EXPECT_TRUE(Traced("User script (for GetRequiredPids) failed [USER.TEST]"));

    PString text;
    EXPECT_EQ(0u, none->TestPidScript(text));
    EXPECT_NE(std::string::npos, Narrow(text).find("WARNING: Failed to find required PIDs"));
}

// Every getter has its own query code, and the answer table is keyed by code and name, as in
// "13:Mass". The answer for 'A' under code 2 therefore does not serve code 3, the Metric value.
// Queries without an answer give a value that join() turns into nothing, hence the bare commas in
// the expected text.
TEST_F(PidScriptTest, QueriesPassTheirArgumentsAndConvertAnswers)
{
    Answer(2, "A", 1.25);
    AnswerText(11, "Temperature", "F");
    Answers()["13:Mass"] = {kObdiiLookupKindInteger, 1500, ""};
    auto pid = MakeScript(
        "var r = [Obdii.GetPidValueEnglish('A', -3), Obdii.GetPidValueMetric('A', 2),"
        " Obdii.GetPidMinValueEnglish('A'), Obdii.GetUnitFormatSetting('Temperature'),"
        " Obdii.GetVehicleSetting('Mass'), Obdii.GetVehicleSetting('Mass', 'kg'),"
        " Obdii.GetVehicleSettingUnits('Mass'), Obdii.GetPidTimeStamp('A', 4)];"
        "Obdii.PidValue.English = r.join(','); Obdii.PidValue.Metric = 0;");
    std::string text;
    ASSERT_EQ(0u, Run(*pid, &text));
    EXPECT_EQ("1.25,,,F,1500,,,", Narrow(pid->GetValue().m_englishText));
    ASSERT_EQ(8u, Queries().size());
    EXPECT_EQ(2u, Queries()[0].code);
    // The script passed -3: an explicit negative index is raised to 0, while 2 and 4 below go
    // through unchanged.
    EXPECT_EQ(0, Queries()[0].index);
    EXPECT_EQ(3u, Queries()[1].code);
    EXPECT_EQ(2, Queries()[1].index);
    EXPECT_EQ(4u, Queries()[2].code);
    EXPECT_EQ(11u, Queries()[3].code);
    EXPECT_EQ(13u, Queries()[4].code);
    EXPECT_EQ("", Queries()[4].second);
    // GetVehicleSetting uses two codes: 13 without units and 12 when units such as 'kg' are given.
    EXPECT_EQ(12u, Queries()[5].code);
    EXPECT_EQ("kg", Queries()[5].second);
    EXPECT_EQ(14u, Queries()[6].code);
    EXPECT_EQ(10u, Queries()[7].code);
    EXPECT_EQ(4, Queries()[7].index);

    // The current frame has no answer: reading it ends the run.
    auto frame = MakeScript("var f = Obdii.CurrentFrame; Obdii.PidValue.English = 1;"
                            " Obdii.PidValue.Metric = 1;");
    EXPECT_EQ(kStatusScriptExecutionFailed, Run(*frame));
    // The current frame is query code 1 and has no name, so its key ends after the colon.
    Answers()["1:"] = {kObdiiLookupKindInteger, 42, ""};
    auto frame2 = MakeScript("Obdii.PidValue.English = Obdii.CurrentFrame;"
                             " Obdii.PidValue.Metric = 1;");
    EXPECT_EQ(0u, Run(*frame2));
    EXPECT_EQ(42.0, frame2->GetValue().m_englishValue);
}

// Values keep the type they were stored with: 7 comes back as a number and '7' as a string.
// IsDataValueSet adds true, and a name that was not set reads as null. The values live on the
// parameter, not in the script, so they can be read from C++ after the run.
TEST_F(PidScriptTest, PidStateStoresTypedValuesOnTheBoundParameter)
{
    auto pid = MakeScript(
        "Obdii.PidState.SetDataValue('i', 7); Obdii.PidState.SetDataValue('t', '7');"
        "Obdii.PidState.SetDataValue('f', 2.5, 2.9, 'ECM');"
        "Obdii.PidValue.English = typeof Obdii.PidState.GetDataValue('i') + typeof"
        " Obdii.PidState.GetDataValue('t') + Obdii.PidState.GetDataValue('f') +"
        " Obdii.PidState.IsDataValueSet('t') + Obdii.PidState.GetDataValue('none');"
        "Obdii.PidValue.Metric = 0;");
    ASSERT_EQ(0u, Run(*pid));
    EXPECT_EQ("numberstring2.5truenull", Narrow(pid->GetValue().m_englishText));
    const ObdiiPidDataValue *f = pid->FindDataValue(u"f");
    ASSERT_NE(nullptr, f);
    // The script gave 2.9 as the persistence level, and the fraction is cut off.
    EXPECT_EQ(2u, f->PersistenceLevel);
    int32_t i = 0;
    EXPECT_EQ(kStatusSuccess, pid->GetDataValueInt(u"i", i));
    EXPECT_EQ(7, i);
}

// Tags select which values are cleared: e and t carry ECM and TCM and go, while k carries ABS and
// stays. With true as the second argument only the parameter running the script is touched;
// without it, all listed parameters are. The blank in 'ECM, TCM' is accepted here, although
// SetDataValue refuses one.
TEST_F(PidScriptTest, ClearDataValueReachesEveryParameterOrOnlyTheBoundOne)
{
    // Two listed parameters with tagged values; the script runs for the first.
    auto *first = MakeScript("Obdii.PidState.ClearDataValue('ECM, TCM', true);"
                             "Obdii.PidValue.English = 0; Obdii.PidValue.Metric = 0;",
                             "USER.A")
                      .release();
    auto *second = MakeScript("x", "USER.B").release();
    instance.GetPidList()->Add(first);
    instance.GetPidList()->Add(second);
    for (ObdiiPid *pid : {static_cast<ObdiiPid *>(first), static_cast<ObdiiPid *>(second)}) {
        pid->SetDataValueInt(u"e", 1, 0, u"ECM");
        pid->SetDataValueInt(u"t", 1, 0, u"TCM");
        pid->SetDataValueInt(u"k", 1, 0, u"ABS");
    }
    ASSERT_EQ(0u, Run(*first));
    EXPECT_FALSE(first->IsDataValueSet(u"e"));
    EXPECT_FALSE(first->IsDataValueSet(u"t"));
    EXPECT_TRUE(first->IsDataValueSet(u"k"));
    EXPECT_TRUE(second->IsDataValueSet(u"e"));

    // This parameter is not in the list itself, yet its script clears the values of those that
    // are.
    auto all = MakeScript("Obdii.PidState.ClearDataValue('ECM,TCM');"
                          "Obdii.PidValue.English = 0; Obdii.PidValue.Metric = 0;");
    ASSERT_EQ(0u, Run(*all));
    EXPECT_FALSE(second->IsDataValueSet(u"e"));
    EXPECT_FALSE(second->IsDataValueSet(u"t"));
    EXPECT_TRUE(second->IsDataValueSet(u"k"));
}

// The arguments are joined without a separator. For a calculated parameter the line starts with
// its identifier, unless the text names it already; a user script gets the fixed prefix "Script
// Output: ".
TEST_F(PidScriptTest, ConsolePrintNamesTheParameter)
{
    const char *source = "Obdii.ConsolePrint('a', 1, true); Obdii.ConsolePrint('CALC.X ok');"
                         "Obdii.PidValue.English = 0; Obdii.PidValue.Metric = 0;";
    auto calc = MakeScript(source, "CALC.X", true);
    ASSERT_EQ(0u, Run(*calc));
    EXPECT_TRUE(Traced("CALC.X: a1true"));
    EXPECT_TRUE(Traced("CALC.X ok"));
    EXPECT_FALSE(Traced("CALC.X: CALC.X ok"));
    auto user = MakeScript(source);
    ASSERT_EQ(0u, Run(*user));
    EXPECT_TRUE(Traced("Script Output: a1true"));
}

// The listed parameter only has to be found by name, so its script is neither compiled nor run
// here.
TEST_F(PidScriptTest, IsPidSupportedAsksTheParameterList)
{
    instance.GetPidList()->Add(MakeScript("x", "CALC.THERE", true).release());
    auto pid = MakeScript("Obdii.PidValue.English = String(Obdii.IsPidSupported('CALC.THERE'))"
                          " + Obdii.IsPidSupported('CALC.MISSING'); Obdii.PidValue.Metric = 0;");
    ASSERT_EQ(0u, Run(*pid));
    EXPECT_EQ("truefalse", Narrow(pid->GetValue().m_englishText));
}

// One parameter runs 300 times and builds 2000 strings each time. This works only if the memory of
// a finished run can be used again by the next.
TEST_F(PidScriptTest, ManyRunsDoNotExhaustTheHeap)
{
    auto pid = MakeScript("var big = []; for (var i = 0; i < 2000; ++i) big.push('item' + i);"
                          "Obdii.PidValue.English = big.length; Obdii.PidValue.Metric = 0;");
    for (int run = 0; run < 300; ++run) {
        std::string text;
        ASSERT_EQ(0u, Run(*pid, &text)) << run << ": " << text;
    }
}

// The loop never ends by itself, so both limits could stop it. The expected text makes sure that
// it is the memory limit, and the short script afterwards shows that the heap is usable again.
TEST_F(PidScriptTest, RunawayAllocationHitsTheMemoryLimitAndTheNextScanGoesOn)
{
    auto hog = MakeScript("var a = []; for (;;) a.push('item' + a.length);");
    std::string text;
    EXPECT_EQ(kStatusScriptExecutionFailed, Run(*hog, &text));
    EXPECT_NE(std::string::npos, text.find("out of memory")) << text;
    auto good = MakeScript("Obdii.PidValue.English = 1; Obdii.PidValue.Metric = 2;");
    EXPECT_EQ(0u, Run(*good, &text)) << text;
}

} // namespace
