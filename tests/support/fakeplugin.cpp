// The fake plug-in library; see fakeplugin.h. It keeps its state in plain globals: a plug-in
// library is called from one thread only.
#include "support/fakeplugin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <map>
#include <string>
#include <vector>

#define FAKEPLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct FakePid
{
    ObdiiPluginPidInfo info;
    uint32_t status;
};

struct FakeState
{
    uint32_t apiVersion = kObdiiPluginApiVersion;
    std::map<std::string, uint32_t> failures;
    std::string lastError;
    std::vector<FakePid> pids;
    std::map<std::string, uint32_t> supported;
    std::map<std::string, ObdiiPluginPidValue> values;
    std::string journal;
    std::string journalCopy;
    void *hostContext = nullptr;
    ObdiiPluginHostLookupFunc hostLookup = nullptr;
};

FakeState &State()
{
    static FakeState state;
    return state;
}

void Note(const std::string &line)
{
    State().journal += line;
    State().journal += '\n';
}

// The status the test chose for the export; remembers the error text for the host to ask.
uint32_t Result(const char *exportName)
{
    auto it = State().failures.find(exportName);
    if (it == State().failures.end() || it->second == 0)
        return 0;
    State().lastError = std::string("fake failure of ") + exportName;
    return it->second;
}

template <typename F>
F HostFunction(uint32_t id)
{
    FakeState &s = State();
    if (s.hostLookup == nullptr)
        return nullptr;
    return reinterpret_cast<F>(s.hostLookup(s.hostContext, id));
}

} // namespace

// --- Control functions for the tests ---

FAKEPLUGIN_EXPORT void FakePlugin_Reset(void)
{
    State() = FakeState();
}

FAKEPLUGIN_EXPORT void FakePlugin_SetApiVersion(uint32_t version)
{
    State().apiVersion = version;
}

FAKEPLUGIN_EXPORT void FakePlugin_SetFailure(const char *exportName, uint32_t status)
{
    State().failures[exportName] = status;
}

FAKEPLUGIN_EXPORT void FakePlugin_AddPid(const ObdiiPluginPidInfo *info, uint32_t status)
{
    FakePid pid;
    std::memcpy(&pid.info, info, sizeof(pid.info));
    pid.status = status;
    State().pids.push_back(pid);
}

FAKEPLUGIN_EXPORT void FakePlugin_SetSupported(const char *uniqueId, uint32_t answer)
{
    State().supported[uniqueId] = answer;
}

FAKEPLUGIN_EXPORT void FakePlugin_SetValue(const char *uniqueId, const ObdiiPluginPidValue *value)
{
    State().values[uniqueId] = *value;
}

FAKEPLUGIN_EXPORT const char *FakePlugin_GetJournal(void)
{
    State().journalCopy = State().journal;
    return State().journalCopy.c_str();
}

FAKEPLUGIN_EXPORT void *FakePlugin_GetHostContext(void)
{
    return State().hostContext;
}

FAKEPLUGIN_EXPORT ObdiiPluginHostLookupFunc FakePlugin_GetHostLookup(void)
{
    return State().hostLookup;
}

// --- The plug-in interface ---

#ifndef FAKEPLUGIN_WITHOUT_API_VERSION
FAKEPLUGIN_EXPORT uint32_t Plugin_GetPluginApiVersion(void)
{
    Note("Plugin_GetPluginApiVersion");
    return State().apiVersion;
}
#endif

FAKEPLUGIN_EXPORT uint32_t Plugin_Initialize(void *context, uint32_t version,
                                             ObdiiPluginHostLookupFunc lookup)
{
    Note("Plugin_Initialize " + std::to_string(version));
#ifdef FAKEPLUGIN_CRASH_IN_INITIALIZE
    // A plug-in that brings the whole process down while it loads: a write through a null
    // pointer, as a real fault is (a handler cannot return from it into the plug-in).
    volatile int *nowhere = nullptr;
    *nowhere = 1;
#endif
#ifdef FAKEPLUGIN_HANG_IN_INITIALIZE
    // A plug-in that never returns from its load, as one waiting on a device that never answers;
    // it leaves a file first so that a test knows the load has begun.
    if (const char *marker = std::getenv("FAKEPLUGIN_HANG_MARKER"))
        std::fclose(std::fopen(marker, "w"));
    for (;;)
        pause();
#endif
    State().hostContext = context;
    State().hostLookup = lookup;
    // A real plug-in greets through the host's trace as soon as it has the lookup.
    if (auto trace = HostFunction<ObdiiPluginTraceFunc>(kObdiiPluginHostTrace))
        trace("fake plug-in initialised");
    return Result("Plugin_Initialize");
}

FAKEPLUGIN_EXPORT uint32_t Plugin_Uninitialize(void)
{
    Note("Plugin_Uninitialize");
    return Result("Plugin_Uninitialize");
}

FAKEPLUGIN_EXPORT const char *Plugin_GetPluginName(void)
{
    return "Fake Plug-in \xC3\xA9";
}

FAKEPLUGIN_EXPORT const char *Plugin_GetLastErrorDescription(void)
{
    return State().lastError.c_str();
}

// Stands for a settings dialog: counts its openings in a number setting and remembers the last
// text setting it read back, as a plug-in storing its choices would.
FAKEPLUGIN_EXPORT uint32_t Plugin_DisplaySettingsDialog(void)
{
    Note("Plugin_DisplaySettingsDialog");
    FakeState &s = State();
    auto getNumber = HostFunction<ObdiiPluginGetNumberSettingFunc>(kObdiiPluginHostGetNumberSetting);
    auto setNumber = HostFunction<ObdiiPluginSetNumberSettingFunc>(kObdiiPluginHostSetNumberSetting);
    auto getText = HostFunction<ObdiiPluginGetTextSettingFunc>(kObdiiPluginHostGetTextSetting);
    auto setText = HostFunction<ObdiiPluginSetTextSettingFunc>(kObdiiPluginHostSetTextSetting);
    if (getNumber == nullptr || setNumber == nullptr || getText == nullptr || setText == nullptr)
        return 9;
    double opened = 0.0;
    if (getNumber(s.hostContext, "Fake", "Opened", &opened) != 0)
        opened = 0.0;
    if (setNumber(s.hostContext, "Fake", "Opened", opened + 1.0) != 0)
        return 8;
    char port[16] = {};
    if (getText(s.hostContext, "Fake", "Port", port, sizeof(port)) == 0)
        Note(std::string("port ") + port);
    if (setText(s.hostContext, "Fake", "Port", "COM7") != 0)
        return 8;
    return Result("Plugin_DisplaySettingsDialog");
}

FAKEPLUGIN_EXPORT uint32_t Plugin_GetPidCount(void)
{
    return static_cast<uint32_t>(State().pids.size());
}

FAKEPLUGIN_EXPORT uint32_t Plugin_GetPidInfo(uint32_t index, ObdiiPluginPidInfo *info)
{
    Note("Plugin_GetPidInfo " + std::to_string(index));
    FakeState &s = State();
    if (index >= s.pids.size()) {
        s.lastError = "no such index";
        return 5;
    }
    if (s.pids[index].status != 0) {
        s.lastError = "cannot describe index " + std::to_string(index);
        return s.pids[index].status;
    }
    std::memcpy(info, &s.pids[index].info, sizeof(*info));
    return 0;
}

FAKEPLUGIN_EXPORT uint32_t Plugin_IsPidSupported(const char *uniqueId)
{
    Note(std::string("Plugin_IsPidSupported ") + uniqueId);
    auto it = State().supported.find(uniqueId);
    const uint32_t answer = it != State().supported.end() ? it->second : 0;
    if (answer != 0 && answer != kObdiiPluginPidNotSupported)
        State().lastError = std::string("cannot tell about ") + uniqueId;
    return answer;
}

FAKEPLUGIN_EXPORT uint32_t Plugin_OpenConnection(void)
{
    Note("Plugin_OpenConnection");
    return Result("Plugin_OpenConnection");
}

FAKEPLUGIN_EXPORT uint32_t Plugin_CloseConnection(void)
{
    Note("Plugin_CloseConnection");
    return Result("Plugin_CloseConnection");
}

FAKEPLUGIN_EXPORT uint32_t Plugin_Worker(void)
{
    Note("Plugin_Worker");
    return Result("Plugin_Worker");
}

FAKEPLUGIN_EXPORT uint32_t Plugin_LoggingStart(uint32_t count, const char **uniqueIds)
{
    std::string line = "Plugin_LoggingStart " + std::to_string(count) + " ";
    for (uint32_t i = 0; i < count; ++i) {
        if (i > 0)
            line += '|';
        line += uniqueIds[i];
    }
    Note(line);
    return Result("Plugin_LoggingStart");
}

FAKEPLUGIN_EXPORT uint32_t Plugin_LoggingStop(void)
{
    Note("Plugin_LoggingStop");
    return Result("Plugin_LoggingStop");
}

FAKEPLUGIN_EXPORT uint32_t Plugin_LoggingPause(void)
{
    Note("Plugin_LoggingPause");
    return Result("Plugin_LoggingPause");
}

FAKEPLUGIN_EXPORT uint32_t Plugin_LoggingResume(void)
{
    Note("Plugin_LoggingResume");
    return Result("Plugin_LoggingResume");
}

#ifndef FAKEPLUGIN_WITHOUT_LOGGING_GET_PID_VALUE
FAKEPLUGIN_EXPORT uint32_t Plugin_LoggingGetPidValue(const char *uniqueId, ObdiiPluginPidValue *value)
{
    Note(std::string("Plugin_LoggingGetPidValue ") + uniqueId);
    const uint32_t failure = Result("Plugin_LoggingGetPidValue");
    if (failure != 0)
        return failure;
    auto it = State().values.find(uniqueId);
    if (it == State().values.end()) {
        State().lastError = std::string("no value for ") + uniqueId;
        return 4;
    }
    std::memcpy(value, &it->second, sizeof(*value));
    return 0;
}
#endif
