// Test main of the window tests: the process gets its own home and XDG folders, the one
// application object is a real TorvaneApp started by the toolkit's entry (its initialisation is
// run by the tests themselves), and toolkit assertions fail the running test.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "brevik/app/obd2thread.h"
#include "brevik/app/torvaneapp.h"
#include "support/tempdir.h"

namespace {

void ReportAssertion(const wxString &file, int line, const wxString &function,
                     const wxString &condition, const wxString &message)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "toolkit assertion \"" << condition.utf8_str().data() << "\" in "
        << function.utf8_str().data() << ": " << message.utf8_str().data();
}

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

    wxApp::SetInstance(new TorvaneApp);
    if (!wxEntryStart(argc, argv))
        return 1;
    wxSetAssertHandler(&ReportAssertion);
    Obd2Thread::SetDatabaseFolder(PString(wxString::FromUTF8(BREVIK_SHARE_DIR)));
    const int result = RUN_ALL_TESTS();
    JoinObdiiWorker();
    wxEntryCleanup();
    return result;
}
