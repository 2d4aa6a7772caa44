/*
 * Filters, formats and delivers trace lines to callbacks that the application installs. Ordinary
 * lines pass a level check, verbose lines a single switch, and both are formatted only after that
 * check. Hex dumps are cut into lines that take the ordinary path, while data-port lines arrive
 * through a hook that the first SetObdiiTraceLevel call installs. Settings are separate atomics,
 * so a change to one is not tied to a change to another.
 */
#include "obdii/obdiitrace.h"

#include "base/ports/pdataport.h"
#include "base/text/pstring.h"

#include <atomic>
#include <cstdarg>
#include <mutex>

namespace {

// Set on the GUI thread while the worker traces: word-sized atomics, no lock, and a line may see
// the previous or the new value.
std::atomic<uint8_t> g_traceLevel{0};
std::atomic<ObdiiTraceCallback> g_traceCallback{nullptr};
std::atomic<bool> g_verboseEnabled{false};
std::atomic<ObdiiVerbosePrintCallback> g_verboseCallback{nullptr};

std::once_flag g_dataPortHookOnce;

constexpr int kDumpBytesPerLine = 16;

bool LevelPasses(uint32_t level)
{
    // Level 0x103 is compared as 3, and level 0 passes at every setting.
    return static_cast<uint8_t>(level) <= g_traceLevel.load(std::memory_order_relaxed);
}

void EmitTrace(uint32_t level, const char16_t *text)
{
    // Loaded once, so clearing the callback on another thread cannot turn the call below into a
    // null call. The old callback may still be called just after it was replaced.
    ObdiiTraceCallback callback = g_traceCallback.load(std::memory_order_acquire);
    if (callback)
        callback(level, text);
}

bool DataPortLinesWanted()
{
    return g_traceLevel.load(std::memory_order_relaxed) >= kObdiiTraceDataPort;
}

// The data-port layer's byte lines reach the application only at the data-port level; below it
// the layer does not even build them.
void DataPortTraceHook(int32_t, const char16_t *text)
{
    if (DataPortLinesWanted())
        EmitTrace(kObdiiTraceDataPort, text);
}

// With 20 bytes, the second line starts with 0010, shows four bytes and fills the twelve missing
// places with three spaces each, which keeps the character column aligned.
PString DumpLine(const PArrayUint8 &bytes, uint32_t offset)
{
    PString line;
    line.Printf(u"%04X: ", offset);
    const uint32_t count = bytes.GetCount();
    for (int i = 0; i < kDumpBytesPerLine; ++i) {
        const uint32_t at = offset + i;
        if (at < count)
            line.Append(PString::Format(u"%02X ", bytes[at]));
        else
            line.Append(u"   ");
    }
    for (int i = 0; i < kDumpBytesPerLine; ++i) {
        const uint32_t at = offset + i;
        if (at >= count) {
            line.Append(u' ');
            continue;
        }
        const uint8_t b = bytes[at];
        // Control bytes such as 0x0A become dots, so a line end in the data cannot split the dump
        // line.
        line.Append(b >= 0x20 && b <= 0x7F ? static_cast<char16_t>(b) : u'.');
    }
    return line;
}

} // namespace

void ObdiiTracePrint(uint32_t level, const char16_t *format, ...)
{
    if (!LevelPasses(level))
        return;
    PString text;
    va_list args;
    va_start(args, format);
    text.PrintfV(format, args);
    va_end(args);
    EmitTrace(level, text.GetData());
}

void ObdiiVerbosePrint(const char16_t *format, ...)
{
    if (!g_verboseEnabled.load(std::memory_order_relaxed))
        return;
    ObdiiVerbosePrintCallback callback = g_verboseCallback.load(std::memory_order_acquire);
    if (!callback)
        return;
    PString text;
    va_list args;
    va_start(args, format);
    text.PrintfV(format, args);
    va_end(args);
    callback(text.GetData());
}

void ObdiiTraceHexDump(uint32_t level, const PArrayUint8 &bytes)
{
    if (bytes.GetCount() == 0 || !LevelPasses(level))
        return;
    // The dump goes in as an argument, not as the format, so a percent sign in it is not read as a
    // conversion.
    for (uint32_t offset = 0; offset < bytes.GetCount(); offset += kDumpBytesPerLine)
        ObdiiTracePrint(level, u"%s\n", DumpLine(bytes, offset).GetData());
}

void SetObdiiTraceCallback(ObdiiTraceCallback callback)
{
    // Release pairs with the acquire load in EmitTrace: whatever the application prepared before
    // this call is visible to the thread that calls back.
    g_traceCallback.store(callback, std::memory_order_release);
}

void SetObdiiVerbosePrintCallback(ObdiiVerbosePrintCallback callback)
{
    g_verboseCallback.store(callback, std::memory_order_release);
}

void SetObdiiVerbosePrintEnabled(bool enabled)
{
    g_verboseEnabled.store(enabled, std::memory_order_relaxed);
}

void SetObdiiTraceLevel(uint32_t level)
{
    // Later calls skip this and only store the level, which DataPortLinesWanted reads afresh each
    // time.
    std::call_once(g_dataPortHookOnce,
                   [] {
        SetDataPortTraceCallback(DataPortTraceHook, kObdiiTraceDataPort, DataPortLinesWanted);
    });
    g_traceLevel.store(static_cast<uint8_t>(level), std::memory_order_relaxed);
}

uint32_t GetObdiiTraceLevel()
{
    return g_traceLevel.load(std::memory_order_relaxed);
}

bool IsObdiiVerbosePrintEnabled()
{
    return g_verboseEnabled.load(std::memory_order_relaxed);
}

const char16_t *ObdiiTranslateString(const char16_t *text)
{
    return text;
}
