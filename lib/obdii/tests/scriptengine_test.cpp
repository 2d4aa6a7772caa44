#include <gtest/gtest.h>

#include "base/script/pscriptcontext.h"
#include "base/script/pscriptruntime.h"
#include "obdii/obdiiinstance.h"
#include "obdii/pids/obdiipid.h"
#include "obdii/script/obdiipidscriptobject.h"
#include "obdii/script/obdiipublicscriptobject.h"

namespace {

TEST(ScriptEngine, InitializeMakesBothWorldsAndThePidScriptHost)
{
    ObdiiInstance instance;
    EXPECT_EQ(nullptr, instance.GetPidScriptHost());
    ASSERT_EQ(kStatusSuccess, instance.InitializeScriptEngine());
    ASSERT_NE(nullptr, instance.GetScriptRuntime());
    ASSERT_NE(nullptr, instance.GetPidScriptObject());
    ASSERT_NE(nullptr, instance.GetPublicScriptObject());
    EXPECT_NE(nullptr, instance.GetPidScriptObject()->GetScriptObject());
    EXPECT_NE(nullptr, instance.GetPublicScriptObject()->GetScriptObject());
    EXPECT_NE(instance.GetPidScriptObject()->GetScriptObject(),
              instance.GetPublicScriptObject()->GetScriptObject());
    EXPECT_NE(nullptr, instance.GetPidScriptHost());
    // A second call keeps the running engine.
    EXPECT_EQ(kStatusSuccess, instance.InitializeScriptEngine());
}

TEST(ScriptEngine, InstancesOneAfterAnotherEachGetAnEngine)
{
    for (int i = 0; i < 3; ++i) {
        ObdiiInstance instance;
        ASSERT_EQ(kStatusSuccess, instance.InitializeScriptEngine()) << i;
    }
}

TEST(ScriptEngine, SecondLiveInstanceOnTheSameThreadFailsWithFifty)
{
    ObdiiInstance first;
    ASSERT_EQ(kStatusSuccess, first.InitializeScriptEngine());
    ObdiiInstance second;
    EXPECT_EQ(kStatusScriptEngineFailed, second.InitializeScriptEngine());
    EXPECT_EQ(nullptr, second.GetPidScriptHost());
}

} // namespace
