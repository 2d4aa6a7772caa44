#include "base/script/pscript.h"
#include "base/script/pscriptcontext.h"
#include "base/script/pscriptobject.h"
#include "base/script/pscriptruntime.h"
#include "base/script/scriptvalue.h"
#include "base/text/pstringconv.h"

#include <gtest/gtest.h>

#include <js/CallAndConstruct.h>
#include <js/GCAPI.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <jsapi.h>

#include <cstring>
#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Narrow(const PString &text)
{
    return std::string(WideToUtf8String(text.c_str()).c_str());
}

// A global object whose scripts can call record(value): each call is kept on the native object
// it reaches through the engine object's private data, and the count so far is returned.
class Recorder : public PScriptObject
{
public:
    std::vector<std::string> calls;

    bool OnCreated(PScriptContext *context) override
    {
        JSContext *cx = context->GetEngineContext();
        JS::RootedObject object(cx, GetScriptObject());
        return JS_DefineFunction(cx, object, "record", &Record, 1, 0) != nullptr
            && JS_DefineFunction(cx, object, "fail", &Fail, 1, 0) != nullptr;
    }

private:
    static bool Record(JSContext *cx, unsigned argc, JS::Value *vp)
    {
        JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
        JS::RootedObject self(cx);
        if (!args.computeThis(cx, &self))
            return false;
        // Called by name from a script with an object scope, this is that scope; the functions
        // themselves live on the global.
        if (std::strcmp(JS::GetClass(self)->name, "PScriptObject") != 0)
            self = JS::CurrentGlobalOrNull(cx);
        auto *recorder = dynamic_cast<Recorder *>(PScriptObject::FromScriptObject(self));
        if (recorder == nullptr) {
            JS_ReportErrorASCII(cx, "record called on a foreign object");
            return false;
        }
        recorder->calls.push_back(Narrow(ScriptValueToString(cx, args.get(0))));
        args.rval().setInt32(static_cast<int32_t>(recorder->calls.size()));
        return true;
    }

    static bool Fail(JSContext *cx, unsigned, JS::Value *)
    {
        JS_ReportErrorASCII(cx, "sensor not ready");
        return false;
    }
};

// The calling order the core uses: runtime with its small heap, context, global object.
struct ScriptFixture : testing::Test {
    PScriptRuntime runtime;
    PScriptContext context;
    Recorder global;

    void SetUp() override
    {
        ASSERT_TRUE(runtime.Create(65536));
        ASSERT_TRUE(context.Create(&runtime, 4096));
        ASSERT_TRUE(global.Create(&context, true, true));
    }

    JSContext *cx() { return context.GetEngineContext(); }

    bool Run(const char16_t *source, const char16_t *fileName = u"test.psf",
             PScriptObject *scope = nullptr)
    {
        PScript script;
        scope = scope != nullptr ? scope : &global;
        return script.Compile(&context, scope, source, fileName, 1)
            && script.Execute(&context, scope);
    }

    // The named property of scope as text ("undefined" when absent).
    std::string Property(PScriptObject &scope, const char *name)
    {
        JS::RootedObject object(cx(), scope.GetScriptObject());
        JSAutoRealm realm(cx(), object);
        JS::RootedValue value(cx());
        if (!JS_GetProperty(cx(), object, name, &value))
            return "<failed>";
        return Narrow(ScriptValueToString(cx(), value));
    }

    bool HasOwn(PScriptObject &scope, const char *name)
    {
        JS::RootedObject object(cx(), scope.GetScriptObject());
        JSAutoRealm realm(cx(), object);
        bool has = false;
        return JS_HasOwnProperty(cx(), object, name, &has) && has;
    }

    std::string LastError() { return Narrow(context.GetLastError()); }

    std::string Text(JS::HandleValue value)
    {
        JS::RootedObject object(cx(), global.GetScriptObject());
        JSAutoRealm realm(cx(), object);
        return Narrow(ScriptValueToString(cx(), value));
    }
};

TEST_F(ScriptFixture, SmallHeapLimitIsRaisedAndScriptsRun)
{
    EXPECT_EQ(runtime.GetHeapLimit(), PScriptRuntime::kMinimumHeapBytes);
    // Enough garbage to need several collections inside the raised limit.
    ASSERT_TRUE(Run(u"var total = 0;\n"
                    u"for (var i = 0; i < 20000; i++) { var o = {a: [i, i], b: 'v' + i}; "
                    u"total += o.b.length; }\n"
                    u"var answer = Math.max(6 * 7, 1);"))
        << LastError();
    EXPECT_EQ(Property(global, "answer"), "42");
    EXPECT_EQ(Property(global, "total"), "108890");
    EXPECT_TRUE(LastError().empty());
}

TEST_F(ScriptFixture, CompiledScriptRunsAgainAndSurvivesCollection)
{
    PScript script;
    ASSERT_TRUE(script.Compile(&context, &global, u"var runs = (typeof runs == 'number') ? runs + 1 : 1;",
                               u"calc.psf", 1));
    EXPECT_STREQ(script.GetFileName().c_str(), "calc.psf");
    EXPECT_EQ(script.GetFirstLine(), 1);
    // The compiled script and the global live only through the host's roots.
    JS_GC(cx());
    ASSERT_TRUE(script.Execute(&context, &global)) << LastError();
    JS_GC(cx());
    ASSERT_TRUE(script.Execute(&context, &global)) << LastError();
    EXPECT_EQ(Property(global, "runs"), "2");
    script.Release(&context);
    EXPECT_EQ(script.GetCompiledScript(), nullptr);
    EXPECT_FALSE(script.Execute(&context, &global));
}

TEST_F(ScriptFixture, NamedFunctionTakesArgumentsAndGivesItsResult)
{
    ASSERT_TRUE(Run(u"function scale(raw, factor) { return raw * factor + ' rpm'; }\n"
                    u"function required() { calls = (typeof calls == 'number') ? calls + 1 : 1; }"));

    JS::RootedValueArray<2> args(cx());
    args[0].setInt32(3200);
    args[1].setDouble(0.25);
    JS::RootedValue result(cx());
    ASSERT_TRUE(context.CallFunction(&global, "scale", args, &result)) << LastError();
    EXPECT_EQ(Text(result), "800 rpm");

    PScript none;
    EXPECT_TRUE(none.CallFunction(&context, &global, "required"));
    EXPECT_TRUE(context.CallFunction(&global, "required"));
    EXPECT_EQ(Property(global, "calls"), "2");

    EXPECT_FALSE(context.CallFunction(&global, "doesNotExist"));
    EXPECT_FALSE(LastError().empty());
    // A failed call leaves nothing pending for the next run.
    EXPECT_TRUE(context.CallFunction(&global, "required")) << LastError();
    EXPECT_TRUE(LastError().empty());
}

TEST_F(ScriptFixture, NativeFunctionReachesItsObjectThroughPrivateData)
{
    EXPECT_EQ(PScriptObject::FromScriptObject(global.GetScriptObject()), &global);

    Recorder sensor;
    ASSERT_TRUE(sensor.Create(&context, false, true));
    EXPECT_EQ(PScriptObject::FromScriptObject(sensor.GetScriptObject()), &sensor);
    {
        JS::RootedObject object(cx(), global.GetScriptObject());
        JSAutoRealm realm(cx(), object);
        JS::RootedValue value(cx(), JS::ObjectValue(*sensor.GetScriptObject()));
        ASSERT_TRUE(JS_SetProperty(cx(), object, "sensor", value));
    }
    JS_GC(cx());

    ASSERT_TRUE(Run(u"var n = record(12.5);\nrecord('Grüße 😀');\nvar m = sensor.record(true);"))
        << LastError();
    EXPECT_EQ(global.calls, (std::vector<std::string>{"12.5", Narrow(u"Grüße 😀")}));
    EXPECT_EQ(sensor.calls, (std::vector<std::string>{"true"}));
    EXPECT_EQ(Property(global, "n"), "1");
    EXPECT_EQ(Property(global, "m"), "1");

    // A plain object has no native object behind it.
    PScriptObject plain;
    ASSERT_TRUE(plain.CreateWithPrototype(&context, &global));
    EXPECT_EQ(PScriptObject::FromScriptObject(plain.GetScriptObject()), nullptr);
}

TEST_F(ScriptFixture, EngineObjectOutlivingItsNativeObjectNoLongerLeadsToIt)
{
    JS::RootedObject kept(cx());
    {
        Recorder sensor;
        ASSERT_TRUE(sensor.Create(&context, false, true));
        kept = sensor.GetScriptObject();
        JS::RootedObject object(cx(), global.GetScriptObject());
        JSAutoRealm realm(cx(), object);
        JS::RootedValue value(cx(), JS::ObjectValue(*kept));
        ASSERT_TRUE(JS_SetProperty(cx(), object, "sensor", value));
    }
    EXPECT_EQ(PScriptObject::FromScriptObject(kept), nullptr);
    EXPECT_FALSE(Run(u"sensor.record(1);"));
    EXPECT_NE(LastError().find("record called on a foreign object"), std::string::npos)
        << LastError();
}

TEST_F(ScriptFixture, StringsCrossTheBoundaryUnchanged)
{
    const char16_t text[] = u"Drücke ° 😀 \xD800 end";
    // Outside every realm the engine cannot allocate: failure, not a crash.
    EXPECT_EQ(StringToScriptValue(cx(), text), nullptr);
    JS::RootedValue outside(cx(), JS::Int32Value(7));
    EXPECT_TRUE(ScriptValueToString(cx(), outside).IsEmpty());

    JS::RootedObject object(cx(), global.GetScriptObject());
    JSAutoRealm realm(cx(), object);
    JS::RootedString engineText(cx(), StringToScriptValue(cx(), text));
    ASSERT_NE(engineText, nullptr);
    JS::RootedValue value(cx(), JS::StringValue(engineText));
    EXPECT_TRUE(ScriptValueToString(cx(), value) == text);
    EXPECT_EQ(JS_GetStringLength(engineText), sizeof(text) / sizeof(text[0]) - 1);

    JS::RootedValue number(cx(), JS::DoubleValue(-0.5));
    EXPECT_TRUE(ScriptValueToString(cx(), number) == u"-0.5");
}

struct ErrorCase {
    const char16_t *source;
    const char16_t *fileName;
    int32_t firstLine;
    bool compiles;
    const char *pattern; // the whole last error text
};

TEST_F(ScriptFixture, ErrorsAreReportedWithFileLineAndText)
{
    const ErrorCase cases[] = {
        {u"var a = 1;\nvar b = 2;\nvar c = ;\n", u"calc.psf", 1, false,
         R"(calc\.psf\(3\) : ERROR \d+: .*expected expression.*)"},
        {u"var a = 1;\nvar b = (;\n", u"calc.psf", 10, false, R"(calc\.psf\(11\) : ERROR \d+: .+)"},
        {u"var a = 1;\nthrow new Error('boom');\n", u"throw.psf", 1, true,
         R"(throw\.psf\(2\) : EXCEPTION \d+: boom)"},
        {u"\n\nnotDefinedAnywhere();\n", u"ref.psf", 1, true,
         R"(ref\.psf\(3\) : EXCEPTION \d+: notDefinedAnywhere is not defined)"},
        {u"throw 'plain text';", u"plain.psf", 1, true, R"(plain\.psf\(1\) : EXCEPTION \d+: .*plain text.*)"},
        {u"fail();", u"native.psf", 1, true, R"(native\.psf\(1\) : EXCEPTION \d+: sensor not ready)"},
        {u"var x = 1 +;", u"", 1, false, R"(NULL\(1\) : ERROR \d+: .+)"},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(Narrow(c.source));
        PScript script;
        ASSERT_EQ(script.Compile(&context, &global, c.source, c.fileName, c.firstLine), c.compiles)
            << LastError();
        if (c.compiles) {
            EXPECT_FALSE(script.Execute(&context, &global));
        }
        EXPECT_TRUE(std::regex_match(LastError(), std::regex(c.pattern))) << LastError();
        // The context is clean for the next run.
        EXPECT_TRUE(Run(u"var fine = 1;")) << LastError();
        EXPECT_TRUE(LastError().empty());
    }
}

struct LoopCase {
    const char16_t *source;
    const char *function; // called after the source ran, when set
};

TEST_F(ScriptFixture, EndlessLoopIsStoppedAndTheContextStaysUsable)
{
    const char *timedOut = "loop.psf : Script timed out. Execution did not complete within the "
                           "timeout period.";
    const LoopCase cases[] = {
        {u"for (;;) {}", nullptr},
        // The stop cannot be caught by the script.
        {u"try { while (true) { var s = 'x' + Math.random(); } } catch (e) {}\nreached = true;",
         nullptr},
        {u"function spin() { var i = 0; do { i++; } while (i >= 0 || true); }", "spin"},
    };
    for (const LoopCase &c : cases) {
        SCOPED_TRACE(Narrow(c.source));
        PScript script;
        ASSERT_TRUE(script.Compile(&context, &global, c.source, u"loop.psf", 1)) << LastError();
        if (c.function == nullptr) {
            EXPECT_FALSE(script.Execute(&context, &global));
        } else {
            ASSERT_TRUE(script.Execute(&context, &global)) << LastError();
            EXPECT_FALSE(script.CallFunction(&context, &global, c.function));
        }
        EXPECT_EQ(LastError(), timedOut);
        EXPECT_EQ(Property(global, "reached"), "undefined");

        EXPECT_TRUE(Run(u"var after = 40 + 2;")) << LastError();
        EXPECT_EQ(Property(global, "after"), "42");
        EXPECT_TRUE(LastError().empty());
    }
}

TEST_F(ScriptFixture, ObjectScopeKeepsScriptVariablesApart)
{
    ASSERT_TRUE(Run(u"var shared = 'from global';"));
    PScriptObject first;
    PScriptObject second;
    ASSERT_TRUE(first.CreateWithPrototype(&context, &global));
    ASSERT_TRUE(second.CreateWithPrototype(&context, &global));

    PScript script;
    ASSERT_TRUE(script.Compile(&context, &first,
                               u"var local = shared + ' seen';\nfunction value() { return local; }\n"
                               u"record(local);",
                               u"scoped.psf", 1))
        << LastError();
    ASSERT_TRUE(script.Execute(&context, &first)) << LastError();
    EXPECT_EQ(Property(first, "local"), "from global seen");
    EXPECT_TRUE(HasOwn(first, "value"));
    EXPECT_FALSE(HasOwn(global, "local"));
    EXPECT_FALSE(HasOwn(second, "local"));
    EXPECT_EQ(global.calls, (std::vector<std::string>{"from global seen"}));

    JS::RootedValue result(cx());
    ASSERT_TRUE(context.CallFunction(&first, "value", JS::HandleValueArray::empty(), &result));
    EXPECT_EQ(Text(result), "from global seen");

    // Compiled for an object scope, so running it with the global as its scope is refused.
    EXPECT_FALSE(script.Execute(&context, &global));
    EXPECT_EQ(LastError(), "scoped.psf : Script was compiled for another scope.");
    EXPECT_TRUE(script.Execute(&context, &second)) << LastError();
    EXPECT_EQ(Property(second, "local"), "from global seen");
}

TEST(ScriptRuntime, ReleasingTheRuntimeFirstDetachesEverythingBoundInIt)
{
    PScriptObject object;
    PScript script;
    PScriptContext context;
    {
        PScriptRuntime runtime;
        ASSERT_TRUE(runtime.Create(65536));
        ASSERT_TRUE(context.Create(&runtime, 4096));
        ASSERT_TRUE(object.Create(&context, true, false));
        ASSERT_TRUE(script.Compile(&context, &object, u"var x = 1;", u"a.psf", 1));
    }
    EXPECT_EQ(context.GetEngineContext(), nullptr);
    EXPECT_EQ(object.GetScriptObject(), nullptr);
    EXPECT_EQ(script.GetCompiledScript(), nullptr);
    EXPECT_FALSE(script.Execute(&context, &object));
    EXPECT_FALSE(context.CallFunction(&object, "x"));
}

TEST(ScriptRuntime, CreatingWithoutARuntimeOrContextFails)
{
    PScriptContext context;
    EXPECT_FALSE(context.Create(nullptr, 4096));
    PScriptRuntime released;
    EXPECT_FALSE(context.Create(&released, 4096));
    PScriptObject object;
    EXPECT_FALSE(object.Create(&context, true, true));
    EXPECT_FALSE(object.CreateWithPrototype(&context, &object));
    PScript script;
    EXPECT_FALSE(script.Compile(&context, &object, u"1", u"a.psf", 1));
    EXPECT_STREQ(script.GetSource().c_str(), "1");
}

bool RunOnce(uint32_t value, std::string *text)
{
    PScriptRuntime runtime;
    PScriptContext context;
    PScriptObject global;
    PScript script;
    if (!runtime.Create(65536) || !context.Create(&runtime, 4096)
        || !global.Create(&context, true, true))
        return false;
    const PString source = PString::Format(u"var v = %u * 2;", value);
    if (!script.Compile(&context, &global, source, u"once.psf", 1) || !script.Execute(&context, &global))
        return false;
    {
        // Rooted values must go before the runtime does.
        JSContext *cx = context.GetEngineContext();
        JS::RootedObject object(cx, global.GetScriptObject());
        JSAutoRealm realm(cx, object);
        JS::RootedValue v(cx);
        if (!JS_GetProperty(cx, object, "v", &v))
            return false;
        *text = Narrow(ScriptValueToString(cx, v));
    }
    script.Release(&context);
    context.Destroy();
    runtime.Destroy();
    return true;
}

TEST(ScriptRuntime, RuntimesOneAfterAnother)
{
    const int32_t before = PScriptRuntime::GetLiveCount();
    std::string text;
    ASSERT_TRUE(RunOnce(21, &text));
    EXPECT_EQ(text, "42");
    EXPECT_EQ(PScriptRuntime::GetLiveCount(), before);
    ASSERT_TRUE(RunOnce(50, &text));
    EXPECT_EQ(text, "100");
}

TEST(ScriptRuntime, EngineShutDownIsAskedForByTheLastDestroy)
{
    PScriptRuntime first;
    ASSERT_TRUE(first.Create(65536));
    EXPECT_TRUE(PScriptRuntime::IsEngineRunning());
    EXPECT_EQ(PScriptRuntime::GetLiveCount(), 1);

    // One engine context per thread: a second runtime here is refused, on another thread it works.
    PScriptRuntime same;
    EXPECT_FALSE(same.Create(65536));
    EXPECT_EQ(PScriptRuntime::GetLiveCount(), 1);

    std::promise<void> created;
    std::promise<void> destroyFirstDone;
    std::string otherText;
    std::thread other([&] {
        PScriptRuntime second;
        const bool ok = second.Create(65536);
        created.set_value();
        destroyFirstDone.get_future().wait();
        EXPECT_TRUE(ok);
        EXPECT_TRUE(PScriptRuntime::IsEngineRunning());
        second.Destroy();
    });
    created.get_future().wait();
    EXPECT_EQ(PScriptRuntime::GetLiveCount(), 2);
    first.Destroy();
    EXPECT_TRUE(PScriptRuntime::IsEngineRunning());
    EXPECT_EQ(PScriptRuntime::GetLiveCount(), 1);
    destroyFirstDone.set_value();
    other.join();
    EXPECT_EQ(PScriptRuntime::GetLiveCount(), 0);
    EXPECT_FALSE(PScriptRuntime::IsEngineRunning());

    // Once shut-down was asked for, a new runtime still finds a working engine.
    std::string text;
    ASSERT_TRUE(RunOnce(4, &text));
    EXPECT_EQ(text, "8");
}

} // namespace
