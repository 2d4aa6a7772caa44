// The plug-in host against the fake plug-in library of tests/support, loaded for real: loading
// and its refusals, the wrapped calls and their failures, the parameters a plug-in serves, the
// records it fills (also without terminators) and the host functions it calls back.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/core/psharedlibrary.h"
#include "base/text/pstringconv.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiipidplugin.h"
#include "obdii/plugins/obdiiplugin.h"
#include "obdii/plugins/obdiipluginfile.h"
#include "obdii/plugins/obdiipluginlist.h"
#include "support/fakeplugin.h"
#include "support/tempdir.h"

namespace {

// The callbacks are plain functions without a context argument, so what they record has to live in
// globals. SetUp empties them before each test.
std::vector<std::pair<uint32_t, std::u16string>> g_trace;
std::map<std::u16string, std::u16string> g_textSettings;
std::map<std::u16string, double> g_numberSettings;
// While true, StoreSetting turns every write down, which lets a test see how a host function
// reports a refusal.
bool g_settingsRefused = false;

void CollectTrace(uint32_t level, const char16_t *text)
{
    g_trace.emplace_back(level, text);
}

// Group and key are joined with an underscore, so Grp and N become Grp_N. Tests that fill or read
// the maps directly have to use this form.
std::u16string SettingKey(const PString &group, const PString &key)
{
    return std::u16string(group.GetData()) + u"_" + key.GetData();
}

// Texts and numbers go to separate maps, chosen by isText, so the same key can hold one of each.
// The callback answers 1 for success and 0 for failure, the reverse of the host functions, where 0
// is success.
int StoreSetting(const PString &group, const PString &key, const PString &text, double number,
                 int isText)
{
    if (g_settingsRefused)
        return 0;
    if (isText)
        g_textSettings[SettingKey(group, key)] = text.GetData();
    else
        g_numberSettings[SettingKey(group, key)] = number;
    return 1;
}

// A missing setting gives 0 and leaves both outputs untouched; number is written only on a hit.
int ReadSetting(const PString &group, const PString &key, PString &text, double *number,
                int isText)
{
    const std::u16string name = SettingKey(group, key);
    if (isText) {
        auto it = g_textSettings.find(name);
        if (it == g_textSettings.end())
            return 0;
        text = it->second.c_str();
        return 1;
    }
    auto it = g_numberSettings.find(name);
    if (it == g_numberSettings.end())
        return 0;
    *number = it->second;
    return 1;
}

std::u16string Wide(const std::string &utf8)
{
    return Utf8ToWideString(utf8.c_str()).GetData();
}

// Clears the whole field, then copies at most size bytes. A text that is as long as the field
// leaves no terminator, which some tests want; a longer one is cut without regard to UTF-8
// sequences.
void CopyField(char *field, size_t size, const std::string &text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

// The record starts zeroed, so fields that are not set here read as empty or 0.
ObdiiPluginPidInfo MakeInfo(const std::string &uniqueId, const std::string &name = "Name")
{
    ObdiiPluginPidInfo info;
    std::memset(&info, 0, sizeof(info));
    CopyField(info.uniqueId, sizeof(info.uniqueId), uniqueId);
    CopyField(info.name, sizeof(info.name), name);
    CopyField(info.category, sizeof(info.category), "Fake Sensors");
    CopyField(info.manufacturer, sizeof(info.manufacturer), "Fake Works");
    // The literal is split because a hexadecimal escape takes every hex digit that follows:
    // written in one piece, F and C would become part of the escape.
    CopyField(info.englishUnits, sizeof(info.englishUnits), "\xC2\xB0" "F");
    CopyField(info.metricUnits, sizeof(info.metricUnits), "\xC2\xB0" "C");
    info.englishPrecision = 1;
    info.metricPrecision = 2;
    return info;
}

// The fake's control functions, reached through the test's own handle on the same library.
struct FakeControl
{
    // This is a handle separate from the plug-in's own, so the library stays loaded and its
    // journal can still be read after a plug-in has unloaded.
    PSharedLibrary library;
    FakePluginResetFunc reset = nullptr;
    FakePluginSetApiVersionFunc setApiVersion = nullptr;
    FakePluginSetFailureFunc setFailure = nullptr;
    FakePluginAddPidFunc addPid = nullptr;
    FakePluginSetSupportedFunc setSupported = nullptr;
    FakePluginSetValueFunc setValue = nullptr;
    FakePluginGetJournalFunc journal = nullptr;
    FakePluginGetHostContextFunc hostContext = nullptr;
    FakePluginGetHostLookupFunc hostLookup = nullptr;

    // ASSERT_NE needs a function that returns void, so the pointer is handed back through slot,
    // whose type also gives the cast.
    template <typename F>
    void Get(const char *name, F &slot)
    {
        slot = reinterpret_cast<F>(library.GetSymbol(name));
        ASSERT_NE(slot, nullptr) << name;
    }

    // The fake's state belongs to the library and not to a test object, so it is reset at the end
    // in case an earlier test left descriptions, failures or journal lines behind.
    void Open(const char *path)
    {
        ASSERT_TRUE(library.Load(Utf8ToWideString(path)));
        Get("FakePlugin_Reset", reset);
        Get("FakePlugin_SetApiVersion", setApiVersion);
        Get("FakePlugin_SetFailure", setFailure);
        Get("FakePlugin_AddPid", addPid);
        Get("FakePlugin_SetSupported", setSupported);
        Get("FakePlugin_SetValue", setValue);
        Get("FakePlugin_GetJournal", journal);
        Get("FakePlugin_GetHostContext", hostContext);
        Get("FakePlugin_GetHostLookup", hostLookup);
        reset();
    }

    // Copies the text, so a result that a test keeps does not change when later calls add to the
    // journal.
    std::string Journal() const { return journal(); }
};

class PluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_trace.clear();
        g_textSettings.clear();
        g_numberSettings.clear();
        g_settingsRefused = false;
        SetObdiiTraceCallback(CollectTrace);
        SetObdiiTraceLevel(kObdiiTraceDriver);
        // The callback table stores one general function type. The cast hides the real signature
        // from the compiler, so the parameters of StoreSetting have to match what the core passes
        // for this id. The same holds for ReadSetting.
        m_instance.GetCallbacks()->SetCallback(
            kObdiiCallbackSetSetting, reinterpret_cast<ObdiiCallbackFunction>(&StoreSetting));
        m_instance.GetCallbacks()->SetCallback(
            kObdiiCallbackGetSetting, reinterpret_cast<ObdiiCallbackFunction>(&ReadSetting));
        m_fake.Open(FAKEPLUGIN_PATH);
    }

    // Runs before the fixture's members are destroyed, so traces from plug-ins that unload with
    // the instance no longer reach the collector.
    void TearDown() override
    {
        SetObdiiTraceCallback(nullptr);
        SetObdiiTraceLevel(0);
    }

    static PString Path(const char *path) { return Utf8ToWideString(path); }

    // The level has to match exactly, while the text may be any part of a line, so tests can leave
    // out endings that vary, such as system error codes.
    static bool Traced(uint32_t level, const std::u16string &text)
    {
        for (const auto &line : g_trace) {
            if (line.first == level && line.second.find(text) != std::u16string::npos)
                return true;
        }
        return false;
    }

    // Counts lines at any level that contain the text. A line counts once even if it holds the
    // text twice.
    static size_t CountTraced(const std::u16string &text)
    {
        size_t count = 0;
        for (const auto &line : g_trace)
            count += line.second.find(text) != std::u16string::npos ? 1 : 0;
        return count;
    }

    // Loads the fake into a plug-in of the instance's list and gives it.
    ObdiiPlugin *LoadIntoList()
    {
        auto plugin = std::make_unique<ObdiiPlugin>(&m_instance);
        EXPECT_EQ(plugin->Load(Path(FAKEPLUGIN_PATH)), 0u);
        // Taken before the move, because the list owns the plug-in afterwards. The pointer is
        // valid only until the list removes the plug-in or is destroyed.
        ObdiiPlugin *raw = plugin.get();
        m_instance.GetPluginList()->Add(std::move(plugin));
        return raw;
    }

    // The status is what the fake answers when asked to describe this index. With a value other
    // than 0 the index is still counted, but its description fails.
    void AddPid(const ObdiiPluginPidInfo &info, uint32_t status) { m_fake.addPid(&info, status); }

    // Goes through the lookup function and context that the fake received when it was initialised,
    // so a plug-in has to be loaded first. Nothing checks that F fits the id; the caller must pair
    // them correctly.
    template <typename F>
    F Host(uint32_t id)
    {
        return reinterpret_cast<F>(m_fake.hostLookup()(m_fake.hostContext(), id));
    }

    // Declared before m_fake and therefore destroyed after it. Plug-ins that are still in its list
    // unload at that point, through their own handle.
    ObdiiInstance m_instance;
    FakeControl m_fake;
};

TEST_F(PluginTest, LoadsInitialisesAndUnloads)
{
    ObdiiPlugin plugin(&m_instance);
    ASSERT_EQ(plugin.Load(Path(FAKEPLUGIN_PATH)), 0u);

    EXPECT_TRUE(plugin.IsLoaded());
    EXPECT_EQ(plugin.GetApiVersion(), 1u);
    EXPECT_EQ(std::u16string(plugin.GetFilePath().GetData()), Wide(FAKEPLUGIN_PATH));
    // The name arrives as UTF-8 and has to come out as UTF-16; the accented letter would show a
    // plain byte copy.
    EXPECT_EQ(std::u16string(plugin.GetPluginName().GetData()), u"Fake Plug-in \u00e9");
    EXPECT_EQ(plugin.GetInstance(), &m_instance);
    // Initialised with the value 1 and this plug-in as the context it hands back.
    EXPECT_EQ(m_fake.Journal(), "Plugin_GetPluginApiVersion\nPlugin_Initialize 1\n");
    // The context is the plug-in object itself, so it must keep its address for as long as the
    // library is initialised.
    EXPECT_EQ(m_fake.hostContext(), &plugin);
    EXPECT_TRUE(Traced(kObdiiTraceDriver, u"Plugin file " + Wide(FAKEPLUGIN_PATH) +
                                              u" loaded successfully!"));
    // The fake greets through host function 5 while it initialises.
    EXPECT_TRUE(Traced(kObdiiTraceError, u"fake plug-in initialised"));

    // Loading a second library into a loaded plug-in would orphan the first.
    EXPECT_EQ(plugin.LoadPluginDllWin32(Path(FAKEPLUGIN_NOVALUE_PATH)), kStatusPluginAlreadyLoaded);
    // The refused second load must leave the first one's path in place.
    EXPECT_EQ(std::u16string(plugin.GetFilePath().GetData()), Wide(FAKEPLUGIN_PATH));

    plugin.Unload();
    EXPECT_FALSE(plugin.IsLoaded());
    EXPECT_EQ(plugin.GetApiVersion(), 0u);
    EXPECT_TRUE(plugin.GetFilePath().IsEmpty());
    // Read through the test's own handle, since the plug-in has already let go of the library.
    EXPECT_NE(m_fake.Journal().find("Plugin_Uninitialize\n"), std::string::npos);
}

TEST_F(PluginTest, RefusesApiVersionsOtherThanOne)
{
    // Version 0 is refused just like the versions above 1.
    for (uint32_t version : {0u, 2u, 1000u}) {
        SCOPED_TRACE(version);
        // The journal is compared as a whole at the end, so each pass has to start with an empty
        // one.
        m_fake.reset();
        m_fake.setApiVersion(version);
        g_trace.clear();
        ObdiiPlugin plugin(&m_instance);
        EXPECT_EQ(plugin.Load(Path(FAKEPLUGIN_PATH)), kStatusPluginApiVersionUnsupported);
        EXPECT_TRUE(Traced(kObdiiTraceError,
                           u"ERROR: Invalid plugin API version " +
                               std::u16string(PString::Format(u"%u", version).GetData()) +
                               u". We support version 1 and below."));
        EXPECT_FALSE(plugin.IsLoaded());
        EXPECT_EQ(plugin.GetApiVersion(), 0u);
        EXPECT_TRUE(plugin.GetFilePath().IsEmpty());
        // The version question is the only call made: an unsupported plug-in is neither
        // initialised nor uninitialised, because the meaning of its other exports is not known.
        EXPECT_EQ(m_fake.Journal(), "Plugin_GetPluginApiVersion\n");
    }
}

// Each library lacks a single export. A missing version function has a status of its own, while
// any other gap gives the general one. RTLD_NOLOAD makes dlopen answer only for a library that is
// already loaded, so a null result at the end shows that the refusal also unloaded it.
TEST_F(PluginTest, MissingExportsRefuseAndUnloadTheLibrary)
{
    struct Case
    {
        const char *path;
        ObdiiStatus status;
        const char16_t *missing;
    };
    const Case cases[] = {
        {FAKEPLUGIN_NOVERSION_PATH, kStatusPluginApiVersionFailed, u"Plugin_GetPluginApiVersion"},
        {FAKEPLUGIN_NOVALUE_PATH, kStatusPluginExportsMissing, u"Plugin_LoggingGetPidValue"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        g_trace.clear();
        ObdiiPlugin plugin(&m_instance);
        EXPECT_EQ(plugin.Load(Path(c.path)), c.status);
        // The check stops at the words before the error code, as the code itself comes from the
        // system.
        EXPECT_TRUE(Traced(kObdiiTraceError, u"ERROR: Cannot find " + std::u16string(c.missing) +
                                                 u" function in plugin file: " + Wide(c.path) +
                                                 u". Error code "));
        // Only the one export is reported: the others were all found.
        EXPECT_EQ(CountTraced(u"ERROR: Cannot find"), 1u);
        EXPECT_FALSE(plugin.IsLoaded());
        EXPECT_EQ(plugin.GetApiVersion(), 0u);
        EXPECT_TRUE(plugin.GetFilePath().IsEmpty());
        // The library itself is gone from the process again.
        EXPECT_EQ(dlopen(c.path, RTLD_NOW | RTLD_NOLOAD), nullptr);
    }
}

TEST_F(PluginTest, LoadsOnlyAnAbsolutePathToARegularFile)
{
    const std::string folder = std::string(FAKEPLUGIN_PATH).substr(
        0, std::string(FAKEPLUGIN_PATH).rfind('/'));
    const std::string leaf = std::string(FAKEPLUGIN_PATH).substr(folder.size() + 1);
    // The four paths are a missing file, a bare file name, a folder and an empty text. Given a
    // name without a slash, dlopen would search the system's library folders, so it might load a
    // different file from the one meant.
    for (const std::string &path : {std::string("/nonexistent/plugin.so"), leaf, folder,
                                    std::string("")}) {
        SCOPED_TRACE(path);
        g_trace.clear();
        ObdiiPlugin plugin(&m_instance);
        EXPECT_EQ(plugin.Load(Utf8ToWideString(path.c_str())), kStatusPluginLoadFailed);
        EXPECT_TRUE(Traced(kObdiiTraceError, u"ERROR: Cannot load plugin file: " + Wide(path) +
                                                 u". Error code "));
        EXPECT_FALSE(plugin.IsLoaded());
    }
}

TEST_F(PluginTest, RefusesAFileOrFolderThatEveryUserMayWrite)
{
    // A copy of the fake in a folder of the test's own, under the modes a start-up would meet.
    testsupport::TempDir dir;
    const std::string path = dir.File("plugin.so");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, testsupport::ReadFileBytes(FAKEPLUGIN_PATH)));
    // One row pairs the modes of the file and its folder with the expected outcome. The folder
    // counts as well, because whoever may write to it can swap the file.
    struct Case
    {
        mode_t file;
        mode_t folder;
        bool loads;
    };
    // 0777 and 0757 both let others write to the file, the second without the group, so it is the
    // last digit that decides. A folder with 0777 is refused, but 01777 is accepted: its sticky
    // bit keeps users from replacing files that belong to somebody else.
    const Case cases[] = {
        {0755, 0755, true},
        {0777, 0755, false},
        {0757, 0755, false},
        {0755, 0777, false},
        {0755, 01777, true},
    };
    for (const Case &c : cases) {
        // The modes appear in decimal in a failure message: 0755 shows as 493 and 0777 as 511.
        SCOPED_TRACE(std::to_string(c.file) + " " + std::to_string(c.folder));
        ASSERT_EQ(chmod(path.c_str(), c.file), 0);
        ASSERT_EQ(chmod(dir.Path().c_str(), c.folder), 0);
        g_trace.clear();
        ObdiiPlugin plugin(&m_instance);
        EXPECT_EQ(plugin.Load(Utf8ToWideString(path.c_str())) == 0, c.loads);
        EXPECT_EQ(plugin.IsLoaded(), c.loads);
        if (!c.loads) {
            EXPECT_TRUE(Traced(kObdiiTraceError, u"ERROR: Cannot load plugin file: " + Wide(path) +
                                                     u". Error code "));
        }
        // Also called after a refused load, where there is nothing to unload.
        plugin.Unload();
    }
    // The last case leaves the folder at 01777; this gives it back to its owner alone.
    chmod(dir.Path().c_str(), 0700);
}

TEST_F(PluginTest, FailedInitialisationUninitialisesAndUnloads)
{
    // From here on the fake's Plugin_Initialize answers 7. The loader has its own status for a
    // failed start, and the 7 shows up only in the trace, next to the fake's description.
    m_fake.setFailure("Plugin_Initialize", 7);
    ObdiiPlugin plugin(&m_instance);
    EXPECT_EQ(plugin.Load(Path(FAKEPLUGIN_PATH)), kStatusPluginInitFailed);
    EXPECT_TRUE(Traced(kObdiiTraceDriver,
                       u"Plugin_Initialize() failed. Error 7: fake failure of Plugin_Initialize."));
    EXPECT_FALSE(plugin.IsLoaded());
    EXPECT_TRUE(plugin.GetFilePath().IsEmpty());
    // Uninitialize has to follow the failed Initialize directly, so that a plug-in can release
    // what it had already taken up before the library goes away.
    const std::string journal = m_fake.Journal();
    EXPECT_NE(journal.find("Plugin_Initialize 1\nPlugin_Uninitialize\n"), std::string::npos);
}

TEST_F(PluginTest, FailedCallsAreTracedWithThePluginsDescription)
{
    ObdiiPlugin plugin(&m_instance);
    ASSERT_EQ(plugin.Load(Path(FAKEPLUGIN_PATH)), 0u);
    const PArrayString noIds;
    struct Case
    {
        const char *exportName;
        // The wrapped calls differ in their parameters; a lambda brings them to one shape, so that
        // a single loop can test them.
        std::function<ObdiiStatus()> call;
    };
    // Plugin_Uninitialize stands last, since the other calls belong between Initialize and it.
    const Case cases[] = {
        {"Plugin_DisplaySettingsDialog", [&] { return plugin.DisplaySettingsDialog(); }},
        {"Plugin_OpenConnection", [&] { return plugin.OpenConnection(); }},
        {"Plugin_CloseConnection", [&] { return plugin.CloseConnection(); }},
        {"Plugin_Worker", [&] { return plugin.Worker(); }},
        {"Plugin_LoggingStart", [&] { return plugin.LoggingStart(noIds); }},
        {"Plugin_LoggingStop", [&] { return plugin.LoggingStop(); }},
        {"Plugin_LoggingPause", [&] { return plugin.LoggingPause(); }},
        {"Plugin_LoggingResume", [&] { return plugin.LoggingResume(); }},
        {"Plugin_Uninitialize", [&] { return plugin.Uninitialize(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exportName);
        g_trace.clear();
        EXPECT_EQ(c.call(), 0u);
        // Every call but the worker's, which runs on every pass, announces itself.
        const bool isWorker = std::string(c.exportName) == "Plugin_Worker";
        EXPECT_EQ(CountTraced(u"ObdiiPlugin::"), isWorker ? 0u : 1u);
        // Emptied again so that the failure line can come only from the second call.
        g_trace.clear();
        m_fake.setFailure(c.exportName, 9);
        // The plug-in's own number 9 is not passed on. A wrapper turns any failure into one core
        // status, and the number is kept in the trace only.
        EXPECT_EQ(c.call(), 1006u);
        EXPECT_TRUE(Traced(kObdiiTraceDriver, Wide(c.exportName) + u"() failed. Error 9: fake " +
                                                  u"failure of " + Wide(c.exportName) + u"."));
        // Takes the failure back, so later calls of the same export work again, including those
        // made as the plug-in unloads.
        m_fake.setFailure(c.exportName, 0);
    }
}

TEST_F(PluginTest, CallsOnAPluginThatIsNotLoadedCallNothing)
{
    ObdiiPlugin plugin(&m_instance);
    ObdiiPluginPidInfo info;
    ObdiiPluginPidValue value;
    // With nothing loaded there is nothing to undo, so this counts as success, while the calls
    // that need the library report that it is missing.
    EXPECT_EQ(plugin.Uninitialize(), kStatusSuccess);
    EXPECT_EQ(plugin.Initialize(), kStatusPluginNotLoaded);
    EXPECT_EQ(plugin.Worker(), kStatusPluginNotLoaded);
    EXPECT_EQ(plugin.GetPidInfo(0, info), kStatusPluginNotLoaded);
    EXPECT_EQ(plugin.LoggingGetPidValue(u"X", value), kStatusPluginNotLoaded);
    EXPECT_EQ(plugin.IsPidSupported(u"X"), kStatusPluginNotLoaded);
    // Calls that return a count or a text have no status to give, so they answer 0 or empty.
    // LoadPids then has nothing to add.
    EXPECT_EQ(plugin.GetPidCount(), 0u);
    EXPECT_TRUE(plugin.GetPluginName().IsEmpty());
    plugin.LoadPids();
    EXPECT_EQ(m_instance.GetPidList()->GetCount(), 0u);
    EXPECT_EQ(plugin.UnloadPluginDllWin32(), 1u);
}

TEST_F(PluginTest, SupportAnswersBecomeCoreStatuses)
{
    ObdiiPlugin plugin(&m_instance);
    ASSERT_EQ(plugin.Load(Path(FAKEPLUGIN_PATH)), 0u);
    // Answer 2 is a proper no and becomes its own status without a failure line; 5 is an error and
    // is traced as one. YES was never set and gets the fake's default, which is supported.
    m_fake.setSupported("NO", 2);
    m_fake.setSupported("BAD", 5);
    EXPECT_EQ(plugin.IsPidSupported(u"YES"), 0u);
    EXPECT_TRUE(Traced(kObdiiTraceDriver, u"ObdiiPlugin::IsPidSupported() PID = YES"));
    g_trace.clear();
    EXPECT_EQ(plugin.IsPidSupported(u"NO"), kStatusPidNotSupported);
    EXPECT_EQ(CountTraced(u"failed"), 0u);
    EXPECT_EQ(plugin.IsPidSupported(u"BAD"), kStatusPluginCallFailed);
    EXPECT_TRUE(Traced(kObdiiTraceDriver,
                       u"Plugin_IsPidSupported() failed. Error 5: cannot tell about BAD."));
}

TEST_F(PluginTest, LoadsTheParametersItDescribesAndReplacesThemOnReload)
{
    // A parameter that does not come from the plug-in. Loading and reloading must leave it alone.
    m_instance.GetPidList()->Add(new ObdiiPid(&m_instance));
    m_instance.GetPidList()->GetPid(0)->SetUniqueId(u"SAE.RPM");
    AddPid(MakeInfo("FAKE.OIL", "Oil Temperature"), 0);
    AddPid(MakeInfo("FAKE.BROKEN"), 6);
    AddPid(MakeInfo("FAKE.BOOST", "Boost"), 0);
    ObdiiPlugin *plugin = LoadIntoList();

    plugin->LoadPids();
    ObdiiPidList *list = m_instance.GetPidList();
    // Three are the foreign parameter and the two that could be described; the plug-in counts only
    // its own two below.
    ASSERT_EQ(list->GetCount(), 3u);
    // The index the plug-in cannot describe is left out; the others are added.
    EXPECT_TRUE(Traced(kObdiiTraceDriver,
                       u"Plugin_GetPidInfo() failed. Error 6: cannot describe index 1."));
    ObdiiPid *oil = list->FindPidByUniqueId(u"FAKE.OIL");
    ASSERT_NE(oil, nullptr);
    EXPECT_EQ(oil->GetPidType(), 3u);
    EXPECT_EQ(std::u16string(oil->GetName().GetData()), u"Oil Temperature");
    EXPECT_EQ(std::u16string(oil->GetCategory().GetData()), u"Fake Sensors");
    EXPECT_EQ(std::u16string(oil->GetManufacturer().GetData()), u"Fake Works");
    EXPECT_EQ(std::u16string(oil->GetEnglishUnits().GetData()), u"\u00b0F");
    EXPECT_EQ(std::u16string(oil->GetMetricUnits().GetData()), u"\u00b0C");
    EXPECT_EQ(oil->GetEnglishPrecision(), 1u);
    EXPECT_EQ(oil->GetMetricPrecision(), 2u);
    // MakeInfo sets no priority, so this 1 is what the core gives to a plug-in's parameter.
    EXPECT_EQ(oil->GetPriority(), 1u);
    EXPECT_NE(list->FindPidByUniqueId(u"FAKE.BOOST"), nullptr);
    EXPECT_EQ(plugin->GetServedPidCount(), 2u);

    // Reloading takes the old ones out before the new ones go in: no doubles, the others stay.
    m_fake.reset();
    // Same unique id with a new name, so the check can tell a replaced parameter from one that was
    // kept.
    AddPid(MakeInfo("FAKE.OIL", "Oil Temperature 2"), 0);
    // The pointer oil must not be used after this call, because its parameter has been taken out
    // of the list. The checks below look everything up again.
    plugin->LoadPids();
    ASSERT_EQ(list->GetCount(), 2u);
    // The foreign parameter keeps index 0 and the reloaded one is appended at index 1.
    EXPECT_EQ(std::u16string(list->GetPid(0)->GetUniqueId().GetData()), u"SAE.RPM");
    EXPECT_EQ(std::u16string(list->GetPid(1)->GetName().GetData()), u"Oil Temperature 2");
    EXPECT_EQ(list->FindPidByUniqueId(u"FAKE.BOOST"), nullptr);
    EXPECT_EQ(plugin->GetServedPidCount(), 1u);
}

TEST_F(PluginTest, ServedParametersAndThePluginForgetEachOther)
{
    // Two descriptions with the same unique id: each parameter is still tracked on its own.
    AddPid(MakeInfo("FAKE.SAME"), 0);
    // Differs from the first id only in case, and ids are matched without regard to case, so both
    // count as the same id.
    AddPid(MakeInfo("fake.same"), 0);
    AddPid(MakeInfo("FAKE.OTHER"), 0);
    ObdiiPlugin *plugin = LoadIntoList();
    plugin->LoadPids();
    ObdiiPidList *list = m_instance.GetPidList();
    ASSERT_EQ(list->GetCount(), 3u);

    // A parameter deleted by the core list leaves the plug-in's lists.
    list->RemoveAt(2);
    EXPECT_EQ(plugin->GetServedPidCount(), 2u);
    EXPECT_FALSE(plugin->GetServedPidUniqueIds().Find(u"FAKE.OTHER"));
    // Removes one of the two parameters that share an id. If the plug-in matched by id, both
    // entries would go and the counts below would be 0 instead of 1.
    list->RemoveAt(0);
    EXPECT_EQ(plugin->GetServedPidCount(), 1u);
    EXPECT_EQ(plugin->GetServedPidUniqueIds().GetCount(), 1u);

    // Deleting the plug-in deletes what it still serves; nothing is left pointing at it.
    m_instance.GetPluginList()->RemoveAt(0);
    // The pointer plugin is dangling by now, so only the instance's lists and the fake's journal
    // may be asked.
    EXPECT_EQ(list->GetCount(), 0u);
    EXPECT_EQ(m_instance.GetPluginList()->GetCount(), 0u);
    EXPECT_NE(m_fake.Journal().find("Plugin_Uninitialize\n"), std::string::npos);
}

TEST_F(PluginTest, RemovePidForgetsEveryParameterWithTheIdIgnoringCase)
{
    AddPid(MakeInfo("FAKE.A"), 0);
    AddPid(MakeInfo("FAKE.B"), 0);
    ObdiiPlugin *plugin = LoadIntoList();
    plugin->LoadPids();
    // Only makes the plug-in forget the parameter; the object stays in the core list. The
    // lower-case id shows that case does not matter.
    plugin->RemovePid(PString(u"fake.a"));
    EXPECT_EQ(plugin->GetServedPidCount(), 1u);
    EXPECT_FALSE(plugin->GetServedPidUniqueIds().Find(u"FAKE.A"));
    // The core list still owns it; removing it there later must not disturb the plug-in.
    ASSERT_EQ(m_instance.GetPidList()->GetCount(), 2u);
    m_instance.GetPidList()->RemoveByUniqueId(u"FAKE.A");
    EXPECT_EQ(plugin->GetServedPidCount(), 1u);
}

TEST_F(PluginTest, RecordFieldsWithoutTerminatorsStayInsideTheirFields)
{
    ObdiiPluginPidInfo info;
    // Fills every field to its last byte, so there is no terminator anywhere. Name and metric
    // units get letters of their own, so text that ran on into a neighbouring field would show.
    std::memset(&info, 'A', sizeof(info));
    std::memset(info.name, 'N', sizeof(info.name));
    std::memset(info.metricUnits, 'M', sizeof(info.metricUnits));
    // The last byte of a field opens a two-byte sequence whose rest lies in the next field.
    info.category[sizeof(info.category) - 1] = '\xC3';
    // A negative precision has no meaning as a digit count and has to arrive as 0, while the valid
    // 4 passes unchanged.
    info.englishPrecision = -3;
    info.metricPrecision = 4;
    AddPid(info, 0);
    ObdiiPlugin *plugin = LoadIntoList();
    plugin->LoadPids();
    ASSERT_EQ(m_instance.GetPidList()->GetCount(), 1u);
    ObdiiPid *pid = m_instance.GetPidList()->GetPid(0);
    // Each text ends with its field even though no terminator does: 64 bytes for the id, 256 for
    // the name and 32 for the units.
    EXPECT_EQ(std::u16string(pid->GetUniqueId().GetData()), std::u16string(64, u'A'));
    EXPECT_EQ(std::u16string(pid->GetName().GetData()), std::u16string(256, u'N'));
    // Of the 64 bytes, the last only opens a two-byte sequence. It is dropped rather than
    // completed from the next field, which leaves 63 characters.
    EXPECT_EQ(pid->GetCategory().GetLength(), 63);
    EXPECT_EQ(std::u16string(pid->GetMetricUnits().GetData()), std::u16string(32, u'M'));
    EXPECT_EQ(pid->GetEnglishPrecision(), 0u);
    EXPECT_EQ(pid->GetMetricPrecision(), 4u);

    // The value record's last text ends the record itself.
    ObdiiPluginPidValue value;
    std::memset(&value, 'x', sizeof(value));
    // Type and timestamp are set after the fill, which has put the x pattern into the numeric
    // fields too.
    value.valueType = 2;
    value.timestamp = 1234;
    // This byte opens a three-byte sequence at the very end of the record. The 128-byte field
    // therefore gives 127 characters, and nothing behind the record may be read.
    value.metricText[sizeof(value.metricText) - 1] = '\xE2';
    m_fake.setValue(std::string(64, 'A').c_str(), &value);
    ASSERT_EQ(pid->ScaleValue(), kStatusSuccess);
    EXPECT_EQ(std::u16string(pid->GetValue().m_englishText.GetData()), std::u16string(128, u'x'));
    EXPECT_EQ(pid->GetValue().m_metricText.GetLength(), 127);
    EXPECT_EQ(pid->GetValue().m_timestamp, 1234u);
}

TEST_F(PluginTest, ScalingCopiesTheValueRecord)
{
    AddPid(MakeInfo("FAKE.V"), 0);
    ObdiiPlugin *plugin = LoadIntoList();
    plugin->LoadPids();
    ObdiiPid *pid = m_instance.GetPidList()->FindPidByUniqueId(u"FAKE.V");
    ASSERT_NE(pid, nullptr);

    ObdiiPluginPidValue text;
    std::memset(&text, 0, sizeof(text));
    text.valueType = 2;
    text.timestamp = 77;
    // A number in a text record, there to be ignored: both values have to be 0.0 after scaling.
    text.englishValue = 5.0;
    CopyField(text.englishText, sizeof(text.englishText), "ON");
    CopyField(text.metricText, sizeof(text.metricText), "OFF");
    m_fake.setValue("FAKE.V", &text);
    ASSERT_EQ(pid->ScaleValue(), kStatusSuccess);
    EXPECT_EQ(pid->GetValue().m_type, kObdiiPidValueText);
    EXPECT_EQ(std::u16string(pid->GetValue().m_uniqueId.GetData()), u"FAKE.V");
    EXPECT_EQ(std::u16string(pid->GetValue().m_englishText.GetData()), u"ON");
    EXPECT_EQ(std::u16string(pid->GetValue().m_metricText.GetData()), u"OFF");
    EXPECT_EQ(pid->GetValue().m_englishValue, 0.0);
    EXPECT_EQ(pid->GetValue().m_metricValue, 0.0);
    EXPECT_EQ(pid->GetValue().m_timestamp, 77u);

    // Every type but text is a number to the plug-in, and so to the core.
    for (int32_t type : {1, 0, 7}) {
        SCOPED_TRACE(type);
        ObdiiPluginPidValue number;
        std::memset(&number, 0, sizeof(number));
        number.valueType = type;
        number.timestamp = 88;
        number.englishValue = 212.5;
        number.metricValue = 100.25;
        // The counterpart for numbers: a text in a numeric record must not reach the value.
        CopyField(number.englishText, sizeof(number.englishText), "ignored");
        m_fake.setValue("FAKE.V", &number);
        ASSERT_EQ(pid->ScaleValue(), kStatusSuccess);
        EXPECT_TRUE(pid->GetValue().IsNumber());
        EXPECT_EQ(pid->GetValue().m_englishValue, 212.5);
        EXPECT_EQ(pid->GetValue().m_metricValue, 100.25);
        EXPECT_TRUE(pid->GetValue().m_englishText.IsEmpty());
        EXPECT_EQ(pid->GetValue().m_timestamp, 88u);
    }

    g_trace.clear();
    // The next call fails after three good ones, so a value from the loop is there to be kept or
    // lost.
    m_fake.setFailure("Plugin_LoggingGetPidValue", 3);
    EXPECT_EQ(pid->ScaleValue(), kStatusPluginCallFailed);
    EXPECT_TRUE(Traced(kObdiiTraceDriver, u"Plugin_LoggingGetPidValue() failed. Error 3: fake "
                                          u"failure of Plugin_LoggingGetPidValue."));
    // The last good value stays.
    EXPECT_EQ(pid->GetValue().m_englishValue, 212.5);
}

TEST_F(PluginTest, ScanningAndSupportGoThroughThePlugin)
{
    AddPid(MakeInfo("FAKE.S"), 0);
    ObdiiPlugin *plugin = LoadIntoList();
    plugin->LoadPids();
    ObdiiPid *pid = m_instance.GetPidList()->GetPid(0);
    ObdiiPluginPidValue value;
    std::memset(&value, 0, sizeof(value));
    value.valueType = 1;
    value.englishValue = 3.5;
    m_fake.setValue("FAKE.S", &value);

    // Taken before the freeze frame requests. An unchanged journal afterwards proves that they
    // were turned down without a call into the plug-in.
    const std::string before = m_fake.Journal();
    EXPECT_EQ(pid->ScanOnce(true, 0), kStatusNoFreezeFrameSupport);
    EXPECT_EQ(pid->Scan(true, 0), kStatusNotObdiiPid);
    EXPECT_EQ(m_fake.Journal(), before);

    // A live scan fetches the value through the plug-in and scales it in one go, so no separate
    // ScaleValue() is needed.
    EXPECT_EQ(pid->Scan(false, 0), 0u);
    EXPECT_EQ(pid->GetValue().m_englishValue, 3.5);
    EXPECT_EQ(pid->PrimaryValidate(), kStatusSuccess);

    EXPECT_TRUE(pid->IsSupported());
    // The same parameter now gets a different answer, which shows that support is asked of the
    // plug-in again and not remembered from the first call.
    m_fake.setSupported("FAKE.S", 2);
    EXPECT_FALSE(pid->IsSupported());
}

TEST_F(PluginTest, LoggingStartGetsOnlyItsOwnIdsInCaptureOrderCut)
{
    // A plug-in that fills the whole id field; a second whose last character spans bytes 63-64.
    ObdiiPluginPidInfo full = MakeInfo("");
    std::memset(full.uniqueId, 'L', sizeof(full.uniqueId));
    // 62 letters and a two-byte character fill the 64-byte field exactly, so this id has no
    // terminator either.
    ObdiiPluginPidInfo wide = MakeInfo(std::string(62, 'w') + "\xC3\xA9");
    AddPid(MakeInfo("FAKE.A"), 0);
    AddPid(full, 0);
    AddPid(wide, 0);
    AddPid(MakeInfo("FAKE.UNUSED"), 0);
    ObdiiPlugin *plugin = LoadIntoList();
    plugin->LoadPids();

    // Holds one id from outside the plug-in, which must be left out. The others stand in the
    // reverse of the order in which they were loaded, so the order that is passed on shows where
    // it comes from.
    PArrayString capture;
    capture.Add(u"SAE.RPM");
    capture.Add(Utf8ToWideString((std::string(62, 'w') + "\xC3\xA9").c_str()));
    capture.Add(std::u16string(64, u'L').c_str());
    capture.Add(u"FAKE.A");
    EXPECT_EQ(plugin->LoggingStart(capture), kStatusSuccess);
    const std::string journal = m_fake.Journal();
    // An id gets at most 63 bytes, so that a terminator fits into 64. The run of L loses one
    // letter. In the other id the cut would fall inside the two-byte character, so that goes as a
    // whole and 62 bytes remain.
    const std::string expected = "Plugin_LoggingStart 3 " + std::string(62, 'w') + "|" +
                                 std::string(63, 'L') + "|FAKE.A\n";
    EXPECT_NE(journal.find(expected), std::string::npos) << journal;

    // An empty capture is still announced to the plug-in, with a count of 0.
    EXPECT_EQ(plugin->LoggingStart(PArrayString()), kStatusSuccess);
    EXPECT_NE(m_fake.Journal().find("Plugin_LoggingStart 0 \n"), std::string::npos);
}

TEST_F(PluginTest, HostLookupAnswersIdsOneToFiveForVersionOne)
{
    ObdiiPlugin plugin(&m_instance);
    ASSERT_EQ(plugin.Load(Path(FAKEPLUGIN_PATH)), 0u);
    ObdiiPluginHostLookupFunc lookup = m_fake.hostLookup();
    ASSERT_NE(lookup, nullptr);
    for (uint32_t id = 1; id <= 5; ++id)
        EXPECT_NE(lookup(&plugin, id), nullptr) << id;
    // The ids on both sides of the range have to give null, which is how a plug-in learns that a
    // function does not exist.
    EXPECT_EQ(lookup(&plugin, 0), nullptr);
    EXPECT_EQ(lookup(&plugin, 6), nullptr);

    // A plug-in without version 1 (here: not loaded, so none) gets nothing.
    ObdiiPlugin other(&m_instance);
    for (uint32_t id = 0; id <= 6; ++id)
        EXPECT_EQ(lookup(&other, id), nullptr) << id;
    // A missing context must give null as well, without being followed.
    EXPECT_EQ(lookup(nullptr, 1), nullptr);
}

TEST_F(PluginTest, HostFunctionsStoreAndReadSettingsThroughTheCallbacks)
{
    ObdiiPlugin plugin(&m_instance);
    ASSERT_EQ(plugin.Load(Path(FAKEPLUGIN_PATH)), 0u);
    // The functions that deal with settings need the context to find the instance; the trace
    // function below takes none.
    void *context = m_fake.hostContext();
    auto setText = Host<ObdiiPluginSetTextSettingFunc>(1);
    auto setNumber = Host<ObdiiPluginSetNumberSettingFunc>(2);
    auto getNumber = Host<ObdiiPluginGetNumberSettingFunc>(4);
    auto trace = Host<ObdiiPluginTraceFunc>(5);

    // Text crosses this border as UTF-8 and is stored as UTF-16, in the group name as well as in
    // the value.
    EXPECT_EQ(setText(context, "Gr\xC3\xBCn", "Key", "Wert \xC3\xA4"), 0u);
    EXPECT_EQ(g_textSettings[u"Gr\u00fcn_Key"], u"Wert \u00e4");
    EXPECT_EQ(setNumber(context, "Grp", "N", 2.75), 0u);
    EXPECT_EQ(g_numberSettings[u"Grp_N"], 2.75);

    double number = 0.0;
    EXPECT_EQ(getNumber(context, "Grp", "N", &number), 0u);
    EXPECT_EQ(number, 2.75);
    // A missing setting and a missing place for the result both give 1, and neither may write
    // anything.
    EXPECT_EQ(getNumber(context, "Grp", "Missing", &number), 1u);
    EXPECT_EQ(getNumber(context, "Grp", "N", nullptr), 1u);

    // The host's callback now fails, and the plug-in has to see that as 1 instead of a silent
    // success.
    g_settingsRefused = true;
    EXPECT_EQ(setText(context, "Grp", "T", "x"), 1u);
    EXPECT_EQ(setNumber(context, "Grp", "N", 1.0), 1u);
    g_settingsRefused = false;

    // A plug-in's own lines are recorded at error level, the level at which the fake's greeting
    // arrives too.
    EXPECT_EQ(trace("from the plug-in"), 0u);
    EXPECT_TRUE(Traced(kObdiiTraceError, u"from the plug-in"));
}

TEST_F(PluginTest, TextSettingNeedsRoomForTwoMoreBytes)
{
    ObdiiPlugin plugin(&m_instance);
    ASSERT_EQ(plugin.Load(Path(FAKEPLUGIN_PATH)), 0u);
    void *context = m_fake.hostContext();
    auto getText = Host<ObdiiPluginGetTextSettingFunc>(3);
    // Put straight into the map under the joined group and key, so this test does not depend on
    // the function that stores texts.
    g_textSettings[u"G_K8"] = u"12345678";
    g_textSettings[u"G_K9"] = u"123456789";
    g_textSettings[u"G_K10"] = u"1234567890";
    // Two UTF-8 bytes per character count as two.
    g_textSettings[u"G_Wide"] = u"\u00e4\u00e4\u00e4\u00e4\u00e5";

    struct Case
    {
        const char *key;
        int32_t size;
        uint32_t result;
    };
    // A text fits if its UTF-8 length plus 2 is no larger than the size: 8 + 2 = 10 fits into 10,
    // 9 + 2 = 11 does not. Wide has five characters but ten bytes, so it needs 12. Too little room
    // gives 3, as do sizes of 0 and below, and a missing key gives 1.
    const Case cases[] = {
        {"K8", 10, 0},  {"K9", 10, 3},   {"K10", 12, 0}, {"K10", 11, 3}, {"K8", 0, 3},
        {"K8", -1, 3},  {"Missing", 10, 1}, {"Wide", 12, 0}, {"Wide", 11, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.size));
        char buffer[16];
        // The pattern shows every byte the function touches. The buffer of 16 is larger than the
        // biggest size of 12, so the byte behind the stated size can be looked at.
        std::memset(buffer, 'Z', sizeof(buffer));
        EXPECT_EQ(getText(context, "G", c.key, buffer, c.size), c.result);
        if (c.result == 0) {
            const std::string expected =
                WideToUtf8String(g_textSettings[Wide(std::string("G_") + c.key)].c_str()).GetData();
            EXPECT_EQ(std::string(buffer), expected);
            // NUL-padded up to the size, nothing written past it.
            for (int32_t i = static_cast<int32_t>(expected.size()); i < c.size; ++i)
                EXPECT_EQ(buffer[i], 0) << i;
            EXPECT_EQ(buffer[c.size], 'Z');
        } else {
            // A call that fails must leave the whole buffer as it was and not a shortened text in
            // it.
            for (char b : buffer)
                EXPECT_EQ(b, 'Z');
        }
    }
}

TEST_F(PluginTest, SettingsDialogRoundTripsThroughTheHost)
{
    ObdiiPlugin plugin(&m_instance);
    ASSERT_EQ(plugin.Load(Path(FAKEPLUGIN_PATH)), 0u);
    // The fake stores its settings on the first opening and reads them back on the second, so both
    // directions of the host functions are used from inside the library.
    EXPECT_EQ(plugin.DisplaySettingsDialog(), kStatusSuccess);
    EXPECT_EQ(plugin.DisplaySettingsDialog(), kStatusSuccess);
    EXPECT_EQ(g_numberSettings[u"Fake_Opened"], 2.0);
    EXPECT_EQ(g_textSettings[u"Fake_Port"], u"COM7");
    // The second opening read back what the first stored.
    EXPECT_NE(m_fake.Journal().find("port COM7\n"), std::string::npos);
}

TEST_F(PluginTest, PluginListFindsByPathIgnoringCaseAndOwnsItsPlugins)
{
    AddPid(MakeInfo("FAKE.A"), 0);
    ObdiiPlugin *plugin = LoadIntoList();
    plugin->LoadPids();
    ObdiiPluginList *list = m_instance.GetPluginList();
    // Only the case differs from the path that was loaded, and the list has to take both for the
    // same plug-in.
    PString upper = Path(FAKEPLUGIN_PATH);
    upper.MakeUpper();
    EXPECT_EQ(list->FindByFilePath(Path(FAKEPLUGIN_PATH)), 0);
    EXPECT_EQ(list->FindByFilePath(upper), 0);
    EXPECT_EQ(list->FindByFilePath(u"/other/plugin.so"), -1);
    // An index past the end is ignored; the count below stays at 1.
    list->RemoveAt(5);
    EXPECT_EQ(list->GetCount(), 1u);
    // Destroys the plug-in, which takes the parameters it serves out of the core list. The pointer
    // plugin is dangling after this.
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0u);
    EXPECT_EQ(m_instance.GetPidList()->GetCount(), 0u);
}

TEST_F(PluginTest, InstanceUnloadsItsPluginsAsItGoes)
{
    {
        // A separate instance inside a block, so that its destructor has run by the time the
        // journal is read behind it.
        ObdiiInstance instance;
        auto plugin = std::make_unique<ObdiiPlugin>(&instance);
        ASSERT_EQ(plugin->Load(Path(FAKEPLUGIN_PATH)), 0u);
        AddPid(MakeInfo("FAKE.A"), 0);
        // The parameters go into the list of the instance that the plug-in was built with, even
        // before the plug-in itself is added to the plug-in list.
        plugin->LoadPids();
        instance.GetPluginList()->Add(std::move(plugin));
        ASSERT_EQ(instance.GetPidList()->GetCount(), 1u);
    }
    EXPECT_NE(m_fake.Journal().find("Plugin_Uninitialize\n"), std::string::npos);
}

} // namespace

// What the loader would map past the file's end, or cannot use at all, never reaches it: each
// kind of bad file is refused with its reason, and a whole library passes.
TEST_F(PluginTest, ALibraryFileIsCheckedBeforeTheLoaderSeesIt)
{
    testsupport::TempDir folder;
    std::ifstream in(FAKEPLUGIN_PATH, std::ios::binary);
    // The extra parentheses around the first argument keep the compiler from reading this line as
    // the declaration of a function.
    const std::string library((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure that half of the file still holds a whole ELF header, so half.so tests a library
    // that is cut behind its header.
    ASSERT_GT(library.size(), 8192u);
    std::string otherClass = library;
    // The class is 1 for 32-bit and 2 for 64-bit files. Switching to the other one gives a library
    // that this process cannot load, whichever kind the build made.
    otherClass[4] = otherClass[4] == 2 ? 1 : 2; // EI_CLASS
    std::string noSegments = library;
    // The count of program headers is a two-byte field, so both bytes are cleared. Without program
    // headers there is nothing that a loader could map.
    noSegments[56] = 0; // e_phnum of a 64-bit header
    noSegments[57] = 0;
    // header.so ends after 40 bytes, before the 64 bytes of a 64-bit header are complete. notes.so
    // and empty.so lack the mark at the start of the file and are therefore refused for what they
    // are, not for their length.
    const struct {
        const char *name;
        std::string bytes;
        const char16_t *reason; // empty: accepted
    } cases[] = {
        {"whole.so", library, u""},
        {"half.so", library.substr(0, library.size() / 2), u"cut short"},
        {"header.so", library.substr(0, 40), u"cut short"},
        {"notes.so", "these are my notes\n", u"no shared library"},
        {"empty.so", "", u"no shared library"},
        {"other.so", otherClass, u"another kind of machine"},
        {"nosegments.so", noSegments, u"no valid program headers"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(c.name);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is checked.
        std::ofstream(path, std::ios::binary) << c.bytes;
        PString reason;
        int code = 0;
        const bool accepted = CheckPluginLibraryFile(PString(Wide(path).c_str()), reason, code);
        const std::u16string said(reason.GetData());
        // An empty expected reason means that the file has to pass.
        EXPECT_EQ(accepted, *c.reason == 0);
        if (*c.reason) {
            EXPECT_NE(said.find(c.reason), std::u16string::npos);
        }
        // And the plug-in host refuses it with that reason, without loading it.
        if (!accepted) {
            ObdiiPlugin plugin(&m_instance);
            EXPECT_EQ(plugin.Load(PString(Wide(path).c_str())), kStatusPluginLoadFailed);
            // The plug-in keeps the same text that the direct check gave, so a caller can show why
            // a file was refused.
            EXPECT_TRUE(plugin.GetRefusal() == reason);
            EXPECT_FALSE(plugin.IsLoaded());
        }
    }
}
