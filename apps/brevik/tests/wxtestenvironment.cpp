// The toolkit's base (strings, threads, events, translations) is initialised once per test
// process. Tests that wait for posted events call ProcessPendingEvents on their own handler, so
// no event loop is needed.
#include <gtest/gtest.h>
#include <wx/init.h>

namespace
{

class WxTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    void TearDown() override { wxUninitialize(); }
};

const ::testing::Environment *const g_wxEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxTestEnvironment);

} // namespace
