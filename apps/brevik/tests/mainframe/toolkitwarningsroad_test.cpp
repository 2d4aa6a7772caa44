// The real program on the simulated ELM adapter prints no toolkit warning: a start, a connection,
// every fixed page brought to the front and the dashboards opened from their start page, each
// once, while a log handler records every warning and critical the toolkit's libraries report.
#include <string>
#include <vector>

#include "programroadsupport.h"
#include "toolkitwarninglog.h"

namespace {

constexpr int kGaugesButtonId = 21532;
constexpr int kGraphsButtonId = 21533;
constexpr int kDataMapsButtonId = 21500;
constexpr int kTablesAndMapsButtonId = 21534;
constexpr int kMorvexButtonId = 21535;
constexpr int kClassicDashboardButtonId = 21536;
constexpr int kMonitorId = 10049;
constexpr int kStopId = 10025;

class ToolkitWarningsRoadTest : public ProgramRoadTest
{
};

TEST_F(ToolkitWarningsRoadTest, AStartAndEveryPageOpenedOncePrintNoToolkitWarning)
{
    ToolkitWarningLog log;
    StartAndConnect();
    Command(kMonitorId);
    for (uint32_t slot = 0; slot < TorvaneFrame::kFixedPageCount; ++slot) {
        TorvaneChildFrame *page = frame->GetFixedPage(static_cast<TorvaneFrame::FixedPage>(slot));
        ASSERT_NE(page, nullptr) << slot;
        frame->ShowPage(page);
        ProcessEventsAndIdle();
    }
    for (const int button : {kGaugesButtonId, kGraphsButtonId, kDataMapsButtonId,
                             kTablesAndMapsButtonId, kMorvexButtonId, kClassicDashboardButtonId}) {
        Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), button);
        ProcessEventsAndIdle();
    }
    Command(kStopId);
    ProcessEventsAndIdle();
    frame->Close(true);
    ProcessEventsAndIdle();
    frame = nullptr;
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().size() << " toolkit warnings:\n"
                                     << JoinedWarnings(log.Lines());
}

} // namespace
