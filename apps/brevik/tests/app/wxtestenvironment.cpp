// The toolkit's base (strings, threads, events, translations) is initialised once per test
// process. Tests that wait for posted events call ProcessPendingEvents on their own handler, so
// no event loop is needed. The documents reach the console log, the main window, the worker and
// the settings as in the program.
#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/init.h>

#include "brevik/app/documentservicesinstall.h"
#include "brevik/app/obd2thread.h"

namespace
{

// A toolkit assertion fails the running test. The default handler writes a stack trace through
// an outside program while the asserting code may hold a lock another thread waits for, which
// turns one failed check into a hung test.
void ReportAssertion(const wxString &file, int line, const wxString &function,
                     const wxString &condition, const wxString &message)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "toolkit assertion \"" << condition.utf8_str().data() << "\" in "
        << function.utf8_str().data() << ": " << message.utf8_str().data();
}

class WxTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(wxInitialize());
        wxSetAssertHandler(&ReportAssertion);
        InstallDocumentServices();
    }
    void TearDown() override
    {
        // A worker a test stopped may still be leaving; the toolkit must not see it at shutdown.
        JoinObdiiWorker();
        wxUninitialize();
    }
};

const ::testing::Environment *const g_wxEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxTestEnvironment);

} // namespace
