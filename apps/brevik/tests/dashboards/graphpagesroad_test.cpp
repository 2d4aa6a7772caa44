// Three graph pages in the real program on the simulated adapter: the user opens the Graphs tab
// three times from the dashboards start page, records while the engine speed changes, walks the
// tabs, stops and plays the log back, walking the tabs again. Every page plots the newest frame,
// the window answers all along, and playback leaves each page's highlighter on the log's
// current frame.
#include <cstring>

#include <wx/aui/auibook.h>
#include <wx/image.h>

#include "brevik/documents/configurationdocument.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardframe.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/dashboards/graph.h"
#include "brevik/documents/currentlogfile.h"
#include "programroadsupport.h"
#include "brevik/pages/maincommandids.h"
#include "brevik/mainframe/dashboardsstartframe.h"

namespace {

constexpr int kPages = 3;
// Engine speed answers: (A * 256 + B) / 4 revolutions per minute.
constexpr const char *kSlow = "41 0C 0F A0"; // 1000
constexpr const char *kFast = "41 0C 3E 80"; // 4000

} // namespace

class GraphPagesRoadTest : public ProgramRoadTest
{
protected:
    std::vector<DashboardFrame *> GraphPages()
    {
        std::vector<DashboardFrame *> pages;
        wxAuiNotebook *notebook = frame->GetNotebook();
        for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab) {
            auto *page = dynamic_cast<DashboardFrame *>(notebook->GetPage(tab));
            if (page && notebook->GetPageText(tab) == wxS("Graphs"))
                pages.push_back(page);
        }
        return pages;
    }
    static Graph *FirstGraph(DashboardFrame *page)
    {
        DashBoard *view = page->GetDashBoard();
        return view->GetBoxCount() > 0 ? dynamic_cast<Graph *>(view->GetBox(0)->GetItem()) : nullptr;
    }
    static wxImage Picture(DashboardFrame *page)
    {
        return page->GetDashBoard()->RenderBoxBitmap(0, 400, 300).ConvertToImage();
    }
    // Each page in turn comes to the front and the window answers.
    void WalkTabs(const std::vector<DashboardFrame *> &pages)
    {
        for (DashboardFrame *page : pages) {
            ClickTab(page);
            ASSERT_TRUE(Answers());
            EXPECT_EQ(frame->GetActivePage(), page);
        }
    }
    void HoldSpeed(const char *answer, double rpm)
    {
        HoldEngineSpeed(answer, rpm, 4);
    }
    // Every page's graph ends on the engine speed of the newest frame.
    void ExpectNewestSpeedOnEveryPage(const std::vector<DashboardFrame *> &pages, double rpm)
    {
        for (size_t i = 0; i < pages.size(); ++i) {
            Graph *graph = FirstGraph(pages[i]);
            ASSERT_NE(graph, nullptr) << i;
            const unsigned n = graph->GetSampleCount();
            ASSERT_GT(n, 0u) << i;
            EXPECT_DOUBLE_EQ(graph->GetSampleValue(n - 1, n, graph->GetInfo().parameter_info[0]), rpm) << i;
        }
    }
};

TEST_F(GraphPagesRoadTest, ThreeGraphPagesRecordAndPlayBackWhileTheUserWalksTheirTabs)
{
    StartAndConnect();
    Command(MainCommand::kNewConfigurationId);
    ProcessEventsAndIdle();
    for (int i = 0; i < kPages; ++i) {
        Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage),
              DashboardsStartFrame::kGraphsId);
        ProcessEventsAndIdle();
    }
    const std::vector<DashboardFrame *> pages = GraphPages();
    ASSERT_EQ(pages.size(), static_cast<size_t>(kPages));
    for (DashboardFrame *page : pages) {
        Graph *graph = FirstGraph(page);
        ASSERT_NE(graph, nullptr);
        EXPECT_NE(graph->GetRequiredPids().Index(wxS("SAE.RPM")), wxNOT_FOUND);
    }

    // Recording: every page follows the engine speed, in front or behind.
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    HoldSpeed(kSlow, 1000);
    ExpectNewestSpeedOnEveryPage(pages, 1000);
    std::vector<wxImage> slow;
    for (DashboardFrame *page : pages)
        slow.push_back(Picture(page));
    WalkTabs(pages);
    HoldSpeed(kFast, 4000);
    ExpectNewestSpeedOnEveryPage(pages, 4000);
    for (size_t i = 0; i < pages.size(); ++i) {
        const wxImage fast = Picture(pages[i]);
        EXPECT_NE(memcmp(slow[i].GetData(), fast.GetData(), 400 * 300 * 3), 0) << "page " << i << " moved";
    }
    WalkTabs(pages);
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ASSERT_TRUE(Answers());
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    ASSERT_GT(frames, 8u);
    for (uint32_t i = 1; i < frames; ++i)
        ASSERT_LE(CurrentLogFile::GetFrameTime(i - 1), CurrentLogFile::GetFrameTime(i)) << i;

    // Play from the last frame starts over: the tabs answer while it plays, and when it ends
    // every page's highlighter stands on the log's current frame.
    Command(MainCommand::kPlayId);
    ASSERT_TRUE(frame->IsLogPlaybackActive());
    WalkTabs(pages);
    ASSERT_TRUE(WaitFor([this] { return !frame->IsLogPlaybackActive(); }));
    ASSERT_TRUE(Answers());
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), frames) << "playback keeps the log as it was";
    for (size_t i = 0; i < pages.size(); ++i) {
        Graph *graph = FirstGraph(pages[i]);
        const unsigned n = graph->GetSampleCount();
        ASSERT_GT(n, 0u) << i;
        EXPECT_EQ(static_cast<uint32_t>(graph->GetCursorIndex(n)) + Graph::GetWindowStart(n),
                  CurrentLogFile::GetCurrentFrameIndex())
            << i;
    }
}
