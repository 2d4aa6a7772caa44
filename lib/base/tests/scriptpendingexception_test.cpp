#include "base/script/pscriptcontext.h"
#include "base/script/pscriptobject.h"
#include "base/script/pscriptruntime.h"
#include "base/text/pstringconv.h"

#include <gtest/gtest.h>
#include <js/Exception.h>
#include <jsapi.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string Narrow(const PString &text)
{
    return std::string(WideToUtf8String(text.c_str()).c_str());
}

// An exception left pending after its realm was left (as when making a global object fails)
// is turned into the error text without a realm of its own.
TEST(ScriptPendingException, TakenOutsideAnyRealm)
{
    PScriptRuntime runtime;
    PScriptContext context;
    PScriptObject global;
    ASSERT_TRUE(runtime.Create(65536));
    ASSERT_TRUE(context.Create(&runtime, 4096));
    ASSERT_TRUE(global.Create(&context, true, false));
    JSContext *cx = context.GetEngineContext();
    {
        JS::RootedObject object(cx, global.GetScriptObject());
        JSAutoRealm realm(cx, object);
        JS_ReportErrorASCII(cx, "left behind");
    }
    ASSERT_TRUE(JS_IsExceptionPending(cx));
    context.TakePendingException(false);
    EXPECT_FALSE(JS_IsExceptionPending(cx));
    EXPECT_NE(std::string::npos, Narrow(context.GetLastError()).find("left behind"));

    // Without any global to enter, the exception is dropped and still reported.
    PScriptContext bare;
    ASSERT_TRUE(bare.Create(&runtime, 4096));
    {
        JS::RootedObject object(cx, global.GetScriptObject());
        JSAutoRealm realm(cx, object);
        JS_ReportErrorASCII(cx, "no global");
    }
    bare.TakePendingException(false);
    EXPECT_FALSE(JS_IsExceptionPending(cx));
    EXPECT_FALSE(bare.GetLastError().IsEmpty());
}

// Global objects until the heap is full: the failing one reports and nothing crashes.
TEST(ScriptPendingException, GlobalsUntilTheHeapIsFull)
{
    PScriptRuntime runtime;
    PScriptContext context;
    ASSERT_TRUE(runtime.Create(65536));
    ASSERT_TRUE(context.Create(&runtime, 4096));
    std::vector<std::unique_ptr<PScriptObject>> globals;
    bool failed = false;
    for (int i = 0; i < 200 && !failed; ++i) {
        globals.push_back(std::make_unique<PScriptObject>());
        failed = !globals.back()->Create(&context, true, true);
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(JS_IsExceptionPending(context.GetEngineContext()));
}

} // namespace
