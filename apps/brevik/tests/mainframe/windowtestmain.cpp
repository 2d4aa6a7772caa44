// Test main of the window tests: the process gets its own home and XDG folders, the one
// application object is a real TorvaneApp started by the toolkit's entry (its initialisation is
// run by the tests themselves), toolkit assertions fail the running test, and every test runs
// under the loop watchdog (a window thread held for over a second fails the test).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "base/files/ppath.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/documents/recordingjournal.h"
#include "brevik/gauges/gaugeitemkind.h"
#include "brevik/shippedpages.h"
#include "support/displaywait.h"
#include "support/loopwatchdog.h"
#include "support/tempdir.h"

namespace {

void ReportAssertion(const wxString &file, int line, const wxString &function,
                     const wxString &condition, const wxString &message)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "toolkit assertion \"" << condition.utf8_str().data() << "\" in "
        << function.utf8_str().data() << ": " << message.utf8_str().data();
}

// What a closed main window leaves behind for the whole process, put back after each test: an
// autosaved log that a close without questions leaves to be told at the next start (another
// test's start, which expects no such box), and the blocking prompts that a close releases (the
// next test's prompts would be answered at once).
class ResetProcessWideState : public testing::EmptyTestEventListener
{
    // A recording a test left unsaved would be recovered, with its box, by the next start.
    static void RemoveRecordingJournals()
    {
        const std::string folder = PString(GetAppDataFolder(false)).ToWxString().utf8_string();
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
            if (RecordingJournal::IsJournalFileName(entry.path().filename().string()))
                std::filesystem::remove(entry.path(), error);
        }
    }

    void OnTestEnd(const testing::TestInfo &) override
    {
        if (!GetMainFrame()) {
            SetBlockingPromptsReleased(false);
            RemoveRecordingJournals();
        }
        TorvaneApp *app = GetApp();
        if (!app || app->GetSettings().GetUnannouncedAutosavedLog().IsEmpty())
            return;
        app->GetSettings().SetUnannouncedAutosavedLog(u"");
        app->GetSettings().Save();
    }
};

} // namespace

int main(int argc, char **argv)
{
    // A death test's child runs this main again: it keeps its parent's folders, where the
    // parent looks for what the child wrote.
    std::optional<testsupport::TempDir> home;
    if (!std::getenv("BREVIK_WINDOW_TEST_HOME")) {
        home.emplace();
        std::filesystem::create_directories(home->File("config"));
        std::filesystem::create_directories(home->File("data"));
        setenv("BREVIK_WINDOW_TEST_HOME", home->Path().c_str(), 1);
        setenv("HOME", home->Path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", home->File("config").c_str(), 1);
        setenv("XDG_DATA_HOME", home->File("data").c_str(), 1);
    }
    setenv("LC_ALL", "C.UTF-8", 1);
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest's discovery, often without a display) needs no toolkit.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    // A display that stays unreachable is told, not a silent failure of every test.
    if (!testsupport::WaitForDisplay(30000)) {
        fprintf(stderr, "window tests: cannot open the display \"%s\"\n",
                std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    // The toolkit's own connection can be refused for a moment too; a failed start deletes the
    // application object, so each try makes its own.
    bool started = false;
    for (int attempt = 0; attempt < 20 && !started; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        wxApp::SetInstance(new TorvaneApp);
        // A failed try logs its error, and the next, successful try would show that pending
        // message in a modal box nobody answers: the tries log nothing.
        wxLogNull quiet;
        started = wxEntryStart(argc, argv);
    }
    if (!started) {
        fprintf(stderr, "window tests: the toolkit did not start on the display\n");
        return 1;
    }
    wxSetAssertHandler(&ReportAssertion);
    Obd2Thread::SetDatabaseFolder(PString(wxString::FromUTF8(BREVIK_SHARE_DIR)));
    // The dashboards make gauges once the gauge kind is registered, as the program's start does;
    // most tests never run that start, so it is done here once for every test.
    RegisterGaugeItemKind();
    // The page kinds too, which the program's start registers before its main window exists.
    RegisterShippedPages();
    testing::UnitTest::GetInstance()->listeners().Append(new ResetProcessWideState);
    testsupport::StartLoopWatchdog();
    const int result = RUN_ALL_TESTS();
    testsupport::StopLoopWatchdog();
    JoinObdiiWorker();
    wxEntryCleanup();
    return result;
}
