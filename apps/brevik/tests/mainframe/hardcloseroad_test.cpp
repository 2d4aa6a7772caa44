// A stop signal ends the program also when its window thread is held and never sees the signal:
// a child process runs the real program, records from the simulated adapter and then holds its
// window thread; SIGTERM ends it within a few seconds with the hard close's status, its standard
// error says why, the recording journal is left behind, and the program started again recovers
// the recording as after a crash.
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/files/ppath.h"
#include "brevik/app/stopsignal.h"
#include "brevik/documents/recordingjournal.h"
#include "programroadsupport.h"
#include "support/loopwatchdog.h"
#include "testchild.h"
#include "brevik/pages/maincommandids.h"

extern char **environ;

namespace {

constexpr const char *kChildVariable = "BREVIK_HARD_CLOSE_CHILD";
constexpr const char *kRecoveredText = " frames of the recording were recovered and kept as \"";

std::string DataFolder() { return PString(GetAppDataFolder(false)).ToWxString().utf8_string(); }

std::vector<std::string> Journals()
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(DataFolder(), error)) {
        if (RecordingJournal::IsJournalFileName(entry.path().filename().string()))
            found.push_back(entry.path().string());
    }
    return found;
}

// This test program again, one test picked, its standard error into a file.
pid_t StartChild(const std::string &marker, const std::string &testName)
{
    const std::string assignment = std::string(kChildVariable) + "=" + marker;
    std::vector<char *> environment;
    for (char **entry = environ; *entry; ++entry)
        environment.push_back(*entry);
    environment.push_back(const_cast<char *>(assignment.c_str()));
    environment.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + testName;
    char *arguments[] = {program.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string errors = marker + ".stderr";
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const int started =
        posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? child : 0;
}

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

uint32_t RecoveredFrames(const std::vector<std::string> &messages)
{
    for (const std::string &text : messages) {
        const size_t at = text.find(kRecoveredText);
        if (at == std::string::npos)
            continue;
        size_t start = at;
        while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1])))
            --start;
        if (start < at)
            return uint32_t(std::stoul(text.substr(start, at - start)));
    }
    return 0;
}

} // namespace

class HardCloseRoadTest : public ProgramRoadTest
{
};

// The child half: records, says how many frames it has, then holds its window thread as a page
// stuck in a loop would.
TEST_F(HardCloseRoadTest, ChildRecordsThenHoldsItsWindowThread)
{
    const char *childMarker = std::getenv(kChildVariable);
    if (!childMarker)
        GTEST_SKIP() << "runs as the hard-close test's child process";
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    InstallStopSignalHandlers();
    const std::string base(childMarker);
    fleetPath = base + ".fleet.db";
    const uint32_t vehicle = AddCatalogueVehicle(fleetPath);
    std::ofstream(base + ".vehicle") << vehicle;
    Settings().SetDatabasePath(PString(wxString::FromUTF8(fleetPath)).c_str());
    Settings().SetLastSelectedVehicleKey(int32_t(vehicle));
    StartAndConnect();
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0 && CurrentLogFile::GetFrameCount() > 20; }));
    // The journal has had time to take the first frames.
    WaitFor([] { return RecordingJournal::Process().GetWrittenFrameCount() > 20; });
    std::ofstream(base + ".ready.new") << RecordingJournal::Process().GetWrittenFrameCount();
    std::rename((base + ".ready.new").c_str(), (base + ".ready").c_str());
    // Held on purpose: what is tested is that the program ends without its window thread.
    testsupport::LoopWatchdogPause pause("the window thread is held on purpose for the hard close");
    std::this_thread::sleep_for(std::chrono::seconds(60));
    ADD_FAILURE() << "the stop signal did not end the program";
}

TEST_F(HardCloseRoadTest, SigtermWhileTheWindowThreadIsHeldEndsTheProgramAndTheNextStartRecovers)
{
    if (std::getenv(kChildVariable))
        GTEST_SKIP() << "the parent's half";
    const std::string marker = folder.File("child");
    const pid_t child = StartChild(marker, "HardCloseRoadTest.ChildRecordsThenHoldsItsWindowThread");
    ASSERT_NE(child, 0);
    // A whole second program starts, connects and records: a liveness bound.
    int status = 0;
    if (!WaitForChildReady(child, marker + ".ready", std::chrono::seconds(90), status))
        FAIL() << "the child did not reach its recording:\n" << ReadAll(marker + ".stderr");
    uint32_t journalled = 0;
    std::ifstream(marker + ".ready") >> journalled;

    bool exited = false;
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(child, SIGTERM), 0);
    // The hard close comes 2 s after the signal; the bound is generous for a loaded machine.
    WaitWhileRunningEvents(
        [&] { return exited = waitpid(child, &status, WNOHANG) == child; },
        signalled + std::chrono::seconds(6));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    if (!exited) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    std::printf("SIGTERM to the end of the held program: %.2f s\n", seconds);
    ASSERT_TRUE(exited) << "SIGTERM did not end a program whose window thread is held";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), kHardCloseExitCode);
    const std::string errors = ReadAll(marker + ".stderr");
    EXPECT_NE(errors.find("did not begin closing within 2 s of the stop signal"), std::string::npos)
        << errors;
    ASSERT_EQ(Journals().size(), 1u) << "the held program's journal stays for the next start";

    // Started again with the child's fleet: the recording comes back as after a crash.
    uint32_t vehicle = 0;
    std::ifstream(marker + ".vehicle") >> vehicle;
    Settings().SetDatabasePath(PString(wxString::FromUTF8(marker + ".fleet.db")).c_str());
    Settings().SetLastSelectedVehicleKey(int32_t(vehicle));
    StartProgram();
    const uint32_t recovered = RecoveredFrames(dialogs.messages);
    std::printf("journalled before the hold: %u frames; recovered: %u\n", journalled, recovered);
    EXPECT_GT(recovered, 0u) << "no box told of the recovered recording";
    EXPECT_GE(recovered, journalled);
    EXPECT_TRUE(Journals().empty()) << "recovered, then removed";
}
