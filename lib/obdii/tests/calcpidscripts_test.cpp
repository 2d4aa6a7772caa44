/*
 * Loads the shipped archive of calculated parameters and runs their scripts, first all of them
 * without any inputs and then a few with known inputs and results. Scripts look up their inputs
 * through the base fixture, which answers from the table that a test fills with Answer. Both tests
 * call LoadArchive first, since the parameters they work on come from it.
 */
#include "scripttestsupport.h"

#include <cmath>

namespace {

using namespace scripttest;

class CalcPidScriptTest : public ScriptTest
{
protected:
    void LoadArchive()
    {
        // The leading u"" turns the whole joined literal into a UTF-16 one, although the directory
        // macro is a narrow string.
        instance.GetCalcPidData()->SetArchivePath(u"" BREVIK_SHARE_DIR "/calcpids.zip");
        // ASSERT macros return from the enclosing function, so the helper must be void, and a
        // failure here does not end the calling test.
        ASSERT_TRUE(instance.GetPidList()->LoadCalcPids(&instance, u""));
    }
    ObdiiPidScript *Find(const char *uniqueId)
    {
        // The cast gives null when the parameter found is not a script, so callers assert the
        // result before use.
        return dynamic_cast<ObdiiPidScript *>(
            instance.GetPidList()->FindPidByUniqueId(Wide(uniqueId)));
    }
};

TEST_F(CalcPidScriptTest, EveryShippedScriptCompilesRunsAndNamesItsInputs)
{
    LoadArchive();
    size_t added = 0;
    // rfind with position 0 matches only at the start of the line. Counting trace lines lets the
    // archive grow without a number to update here.
    for (const std::string &line : TraceLines())
        added += line.rfind("Adding CALC PID: ", 0) == 0 ? 1 : 0;
    // Without this an archive that adds nothing would pass as 0 equals 0.
    ASSERT_GT(added, 0u);
    // Every file read became a parameter: none failed to compile.
    EXPECT_EQ(added, instance.GetPidList()->GetCount());
    EXPECT_FALSE(Traced("Script Error"));
    for (uint32_t i = 0; i < instance.GetPidList()->GetCount(); ++i) {
        auto *pid = dynamic_cast<ObdiiPidScript *>(instance.GetPidList()->GetPid(i));
        ASSERT_NE(nullptr, pid);
        SCOPED_TRACE(Narrow(pid->GetUniqueId()));
        EXPECT_EQ(4u, pid->GetPidType());
        EXPECT_EQ(0x10000000u, pid->GetParameterId() & 0xF0000000u);
        // With no inputs answered every script still ends with both values set.
        PString text;
        EXPECT_EQ(kStatusSuccess, pid->RunPublicScript(pid->GetCompiledScript(), text, nullptr))
            << Narrow(text);
        // Collects the names that GetRequiredPids is asked for below.
        EXPECT_EQ(kStatusSuccess, pid->FindRequiredPids());
        // Constants read only settings; every other script names the parameters it reads.
        const bool reads = pid->GetDefinition().Script.Find(u"Obdii.AddRequiredPid(") >= 0;
        // Works both ways: a script with the call must list an input, and one without it must list
        // none.
        EXPECT_EQ(reads, pid->GetRequiredPids().GetCount() > 0);
    }
}

struct ExpectedValue
{
    const char *uniqueId;
    std::vector<std::pair<const char *, double>> metricInputs; // query 3 answers
    double english;
    double metric;
};

TEST_F(CalcPidScriptTest, ShippedScriptsGiveTheExpectedValues)
{
    LoadArchive();
    // Fuel economy is 6 / 60 * 100 = 10 metric, and 235.2146 / 10 = 23.52146 English; a speed of
    // 50 corrected by 1.2 is 60 again. A fuel rate of zero gives 999.9 and 0. From mass, 7.4 / 740
    // * 1000 = 10, and 10 / 3.785412 = 2.641722.
    const ExpectedValue cases[] = {
        {"CALC.FUEL_ECONOMY", {{"CALC.FUEL_RATE", 6.0}, {"SAE.VSS", 60.0}}, 23.52146, 10.0},
        {"CALC.FUEL_ECONOMY",
         {{"CALC.FUEL_RATE", 6.0}, {"SAE.VSS", 50.0}, {"CONST.SPEED_CORRECTION", 1.2}},
         23.52146,
         10.0},
        {"CALC.FUEL_ECONOMY", {{"CALC.FUEL_RATE", 0.0}, {"SAE.VSS", 60.0}}, 999.9, 0.0},
        {"CALC.FUEL_RATE", {{"SAE.FUEL_RATE", 3.785412}}, 1.0, 3.785412},
        {"CALC.FUEL_RATE", {{"CALC.FUEL_RATE_MASS", 7.4}, {"CONST.FUEL_DENSITY", 740.0}}, 2.641722,
         10.0},
    };
    for (const ExpectedValue &c : cases) {
        SCOPED_TRACE(c.uniqueId);
        // Inputs of an earlier case must not remain: a left-over correction of 1.2 would change
        // the speed of the next one.
        Answers().clear();
        for (const auto &input : c.metricInputs)
            Answer(3, input.first, input.second);
        ObdiiPidScript *pid = Find(c.uniqueId);
        ASSERT_NE(nullptr, pid);
        PString text;
        ASSERT_EQ(kStatusSuccess, pid->RunPublicScript(pid->GetCompiledScript(), text, nullptr))
            << Narrow(text);
        ASSERT_TRUE(pid->GetValue().IsNumber()) << Narrow(text);
        EXPECT_NEAR(c.english, pid->GetValue().m_englishValue, 1e-4);
        EXPECT_NEAR(c.metric, pid->GetValue().m_metricValue, 1e-6);
    }
    // Without inputs the value is unavailable.
    Answers().clear();
    ObdiiPidScript *pid = Find("CALC.FUEL_ECONOMY");
    PString text;
    ASSERT_EQ(kStatusSuccess, pid->RunPublicScript(pid->GetCompiledScript(), text, nullptr));
    EXPECT_EQ("N/A", Narrow(pid->GetValue().m_metricText));
}

} // namespace
