// Plug-ins that would stop the program, in the stored plug-in list: a library cut short (an
// interrupted copy), a text file named ".so" and a library that crashes the process while it
// loads. The first two are refused before the loader sees them, each named in a box with its
// reason, and the start goes on. The crashing one ends a child process running the real program,
// a hanging one holds it until it is killed; the next start skips it, names it and offers to take
// it off the list.
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "testchild.h"
#include "base/files/ppath.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/replytoregistry.h"
#include "brevik/mainframe/torvanefrm.h"
#include "programroadsupport.h"

namespace {

constexpr const char *kChildVariable = "BREVIK_PLUGIN_CRASH_CHILD";

std::string DataFolder() { return PString(GetAppDataFolder(false)).ToWxString().utf8_string(); }

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every start-up box kept; the plug-in boxes answered with `pluginAnswer`.
class PluginBoxes : public wxModalDialogHook
{
public:
    explicit PluginBoxes(int pluginAnswer) : m_pluginAnswer(pluginAnswer) { Register(); }
    ~PluginBoxes() override { Unregister(); }
    std::vector<std::string> pluginMessages;

protected:
    int Enter(wxDialog *dialog) override
    {
        auto *notice = dynamic_cast<StartUpNotice *>(dialog);
        if (!notice || notice->GetTitle() != wxS("Plugin Not Loaded"))
            return wxID_NONE;
        pluginMessages.push_back(notice->GetMessage().utf8_string());
        return m_pluginAnswer;
    }
    void Exit(wxDialog *) override {}

private:
    int m_pluginAnswer;
};

std::vector<std::string> ListedPlugins(GlobalSettings &settings)
{
    std::vector<std::string> paths;
    for (uint32_t i = 0; i < settings.GetPluginCount(); ++i)
        paths.push_back(settings.GetPluginPath(i).ToWxString().utf8_string());
    return paths;
}

void ListPlugins(GlobalSettings &settings, const std::vector<std::string> &paths)
{
    wxArrayString list;
    for (const std::string &path : paths)
        list.Add(wxString::FromUTF8(path));
    settings.SetPluginPaths(list);
}

// The worker's list of the plug-ins it has loaded.
class LoadedPlugins : public wxEvtHandler
{
public:
    LoadedPlugins()
    {
        Bind(ObdiiLoadedPluginListEventType, [this](ObdiiLoadedPluginListEvent &event) {
            for (uint32_t i = 0; i < event.GetFiles().GetCount(); ++i)
                files.push_back(event.GetFiles().GetAt(i)->ToWxString().utf8_string());
            answered = true;
        });
    }
    bool Ask()
    {
        answered = false;
        files.clear();
        PostObdiiWorkerRequest(ObdiiWorkerGetPluginListEvent(this));
        return WaitForWindowEvents([this] { return answered; });
    }
    std::vector<std::string> files;
    bool answered = false;

private:
    ReplyToRegistration m_registration{this};
};

} // namespace

class PluginStartRoadTest : public ProgramRoadTest
{
protected:
    void TearDown() override
    {
        ListPlugins(Settings(), {});
        ProgramRoadTest::TearDown();
    }
};

// The child half: the real program started with the crashing plug-in in its list.
TEST_F(PluginStartRoadTest, ChildStartsWithTheCrashingPlugin)
{
    if (!std::getenv(kChildVariable))
        GTEST_SKIP() << "runs as the crash test's child process";
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    StartProgram();
    // The load ends this process; the bound keeps an orphan from running for ever.
    WaitFor([] { return false; });
    std::_Exit(0);
}

TEST_F(PluginStartRoadTest, ACutShortLibraryAndATextFileAreRefusedWithTheirReasonsAndTheStartGoesOn)
{
    if (std::getenv(kChildVariable))
        GTEST_SKIP() << "the parent's half";
    const std::string library = ReadAll(FAKEPLUGIN_PATH);
    ASSERT_GT(library.size(), 8192u);
    const std::string cut = folder.File("cut.so");
    std::ofstream(cut, std::ios::binary) << library.substr(0, library.size() / 2);
    const std::string text = folder.File("notes.so");
    std::ofstream(text, std::ios::binary) << "these are my notes, not a library\n";
    const std::string whole = folder.File("whole.so");
    std::ofstream(whole, std::ios::binary) << library;
    ListPlugins(Settings(), {cut, text, whole});

    PluginBoxes boxes(wxID_YES);
    StartProgram();
    ASSERT_TRUE(WaitFor([&boxes] { return boxes.pluginMessages.size() >= 2; }));
    // Each named with its reason, in the list's order.
    ASSERT_EQ(boxes.pluginMessages.size(), 2u);
    EXPECT_NE(boxes.pluginMessages[0].find(cut), std::string::npos) << boxes.pluginMessages[0];
    EXPECT_NE(boxes.pluginMessages[0].find("cut short"), std::string::npos)
        << boxes.pluginMessages[0];
    EXPECT_NE(boxes.pluginMessages[1].find(text), std::string::npos) << boxes.pluginMessages[1];
    EXPECT_NE(boxes.pluginMessages[1].find("no shared library"), std::string::npos)
        << boxes.pluginMessages[1];
    // Kept in the list (the default answer), the whole library loaded, the program running.
    EXPECT_EQ(ListedPlugins(Settings()), (std::vector<std::string>{cut, text, whole}));
    EXPECT_TRUE(IsObdiiWorkerRunning());
    EXPECT_TRUE(Answers());
    LoadedPlugins loaded;
    ASSERT_TRUE(loaded.Ask());
    EXPECT_EQ(loaded.files, (std::vector<std::string>{whole}));
}

// A plug-in that stopped the last start, crashing it or hanging it until the user killed it: the
// next start does not load it again (this process would end or hang), names it, and "Remove from
// List" takes it off the list for good while the other plug-in loads.
struct StoppingPlugin
{
    const char *name;
    const char *library;
    bool hangs;
};

void PrintTo(const StoppingPlugin &plugin, std::ostream *out) { *out << plugin.name; }

class StoppingPluginRoadTest : public PluginStartRoadTest,
                               public ::testing::WithParamInterface<StoppingPlugin>
{
protected:
    // Runs the real program in a child with the stopping plug-in in its list, until the load
    // ends it or, for a hanging load, until the user would give up on it and kill it.
    void StartAChildThatStops(bool hangs)
    {
        const std::string marker = folder.File("load-begun");
        if (hangs)
            setenv("FAKEPLUGIN_HANG_MARKER", marker.c_str(), 1);
        const pid_t child = StartTestChild(kChildVariable, "1",
                                           "PluginStartRoadTest.ChildStartsWithTheCrashingPlugin");
        unsetenv("FAKEPLUGIN_HANG_MARKER");
        ASSERT_NE(child, 0);
        // A liveness bound only: a whole second program starts and loads its plug-ins.
        int status = 0;
        bool ended = false;
        WaitWhileRunningEvents(
            [&] {
                ended = waitpid(child, &status, WNOHANG) == child;
                return ended || (hangs && std::filesystem::exists(marker));
            },
            std::chrono::steady_clock::now() + std::chrono::seconds(120));
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        if (hangs) {
            ASSERT_TRUE(std::filesystem::exists(marker)) << "the hanging load never began";
            ASSERT_FALSE(ended) << "the child ended although its plug-in never returns";
        } else {
            ASSERT_TRUE(ended) << "the crashing plug-in did not end the child";
            EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child was to crash";
        }
    }
};

TEST_P(StoppingPluginRoadTest, IsSkippedAtTheNextStartNamedAndOfferedForRemoval)
{
    if (std::getenv(kChildVariable))
        GTEST_SKIP() << "the parent's half";
    const std::string stopping = folder.File(std::string(GetParam().name) + ".so");
    std::filesystem::copy_file(GetParam().library, stopping);
    const std::string kept = folder.File("kept.so");
    std::filesystem::copy_file(FAKEPLUGIN_PATH, kept);
    ListPlugins(Settings(), {stopping, kept});
    ASSERT_TRUE(Settings().Save());
    const PString database = Settings().GetDatabasePath();
    const int32_t vehicle = Settings().GetLastSelectedVehicleKey();

    StartAChildThatStops(GetParam().hangs);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(std::filesystem::exists(DataFolder() + "/plugin-loading"));

    ASSERT_TRUE(Settings().Load(kGlobalSettingsRootName));
    ASSERT_EQ(ListedPlugins(Settings()), (std::vector<std::string>{stopping, kept}));
    // The child stored its own fleet file; this start has the parent's.
    Settings().SetDatabasePath(database.c_str());
    Settings().SetLastSelectedVehicleKey(vehicle);
    PluginBoxes boxes(wxID_NO);
    StartProgram();
    ASSERT_FALSE(boxes.pluginMessages.empty());
    EXPECT_NE(boxes.pluginMessages[0].find(stopping), std::string::npos)
        << boxes.pluginMessages[0];
    EXPECT_NE(boxes.pluginMessages[0].find("did not finish loading"), std::string::npos)
        << boxes.pluginMessages[0];
    EXPECT_EQ(ListedPlugins(Settings()), (std::vector<std::string>{kept}));
    EXPECT_TRUE(Answers());
    EXPECT_TRUE(IsObdiiWorkerRunning());
    LoadedPlugins loaded;
    ASSERT_TRUE(loaded.Ask());
    EXPECT_EQ(loaded.files, (std::vector<std::string>{kept})) << "the other plug-in loads";
    EXPECT_EQ(boxes.pluginMessages.size(), 1u);
    // Stored at once: a start after this one has only the plug-in that loads.
    ASSERT_TRUE(Settings().Load(kGlobalSettingsRootName));
    EXPECT_EQ(ListedPlugins(Settings()), (std::vector<std::string>{kept}));
}

INSTANTIATE_TEST_SUITE_P(PluginStartRoadTest, StoppingPluginRoadTest,
                         ::testing::Values(StoppingPlugin{"crashing", FAKEPLUGIN_CRASH_PATH, false},
                                           StoppingPlugin{"hanging", FAKEPLUGIN_HANG_PATH, true}),
                         [](const auto &info) { return std::string(info.param.name); });
