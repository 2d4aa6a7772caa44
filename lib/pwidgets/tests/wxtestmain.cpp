// The main of the widget-library tests: every test process gets its own home and XDG folders (as
// the shared test main gives them) and a toolkit application. With a display the GUI toolkit is
// started, so windows are real GTK windows; without one only the toolkit's base runs and the
// window tests skip themselves. A toolkit assertion fails the running test; with the toolkit
// started every test runs under the loop watchdog (a window thread held for over a second fails
// the test).
#include "wxtestapp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "support/displayevents.h"
#include "support/displaywait.h"
#include "support/loopwatchdog.h"
#include "support/tempdir.h"

namespace
{

bool g_guiStarted = false;

class TestApp : public wxApp
{
public:
    // No command line of its own: the test framework has taken its switches already.
    bool OnInit() override { return true; }
};

void ReportAssertion(const wxString &file, int line, const wxString &function,
                     const wxString &condition, const wxString &message)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "toolkit assertion \"" << condition.utf8_str().data() << "\" in "
        << function.utf8_str().data() << ": " << message.utf8_str().data();
}

bool HasDisplay()
{
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// Under load the shared virtual display refuses a connection for a moment: wait for it, then
// retry the toolkit's start (a failed start deletes the application object, so each try makes its
// own, and logs nothing that a later start would show in a box nobody answers).
bool StartGui(int &argc, char **argv)
{
    if (std::getenv("DISPLAY") && !testsupport::WaitForDisplay(30000)) {
        std::fprintf(stderr, "widget tests: cannot open the display \"%s\"\n", std::getenv("DISPLAY"));
        return false;
    }
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        wxApp::SetInstance(new TestApp);
        wxLogNull quiet;
        if (wxEntryStart(argc, argv))
            return wxTheApp->CallOnInit();
    }
    std::fprintf(stderr, "widget tests: the toolkit did not start on the display\n");
    return false;
}

} // namespace

bool IsGuiAvailable()
{
    return g_guiStarted;
}

void DispatchPendingGuiEvents()
{
    if (!g_guiStarted)
        return;
    testsupport::DispatchDisplayEvents();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
}

int main(int argc, char **argv)
{
    testsupport::TempDir home;
    std::filesystem::create_directories(home.File("config"));
    std::filesystem::create_directories(home.File("data"));
    setenv("HOME", home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);

    testing::InitGoogleTest(&argc, argv);

    bool baseOnly = false;
    // Listing the tests (the test discovery) needs no toolkit.
    if (HasDisplay() && !GTEST_FLAG_GET(list_tests))
        g_guiStarted = StartGui(argc, argv);
    if (!g_guiStarted)
        baseOnly = wxInitialize();
    wxSetAssertHandler(&ReportAssertion);
    if (g_guiStarted)
        testsupport::StartLoopWatchdog();

    const int result = RUN_ALL_TESTS();
    testsupport::StopLoopWatchdog();

    if (g_guiStarted) {
        wxTheApp->OnExit();
        wxEntryCleanup();
    } else if (baseOnly) {
        wxUninitialize();
    }
    return result;
}
