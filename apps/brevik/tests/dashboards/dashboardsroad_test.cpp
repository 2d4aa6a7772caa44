// The classic dashboards' road in the real program on the simulated adapter: the new
// configuration's "Graphs" tab plots the recorded engine speed, a graph is added and the boxes
// tiled, the configuration is saved, replaced and opened again with the same boxes, playback
// moves the highlighter, and the print preview prints one picture per box. A graph's settings
// button opens the graph settings dialog, whose "Select &PID" puts a parameter on a second line.
#include <cstring>

#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/odcombo.h>
#include <wx/print.h>

#include "brevik/documents/configurationdocument.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardframe.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/dashboards/graph.h"
#include "brevik/dashboards/graphsettingsdialog.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/vehicles/selectparameterdialog.h"
#include "dashboardtestsupport.h"
#include "programroadsupport.h"
#include "brevik/pages/maincommandids.h"
#include "brevik/mainframe/dashboardsstartframe.h"

namespace {

// Engine speed answers: (A * 256 + B) / 4 revolutions per minute.
constexpr const char *kSlow = "41 0C 0F A0"; // 1000
constexpr const char *kFast = "41 0C 3E 80"; // 4000

// The shipped graph's first slot without a parameter.
constexpr int kFreeSlot = 4;

// Answers the graph settings dialog by choosing a parameter for "Parameter 5" through
// "Select &PID" and pressing OK; the parameter picker answers with the wanted row.
class GraphSettingsAnswer : public wxModalDialogHook
{
public:
    explicit GraphSettingsAnswer(const wxString &pick) : m_pick(pick) { Register(); }
    ~GraphSettingsAnswer() override { Unregister(); }
    std::vector<wxString> titles;

protected:
    int Enter(wxDialog *dialog) override
    {
        titles.push_back(dialog->GetTitle());
        if (auto *select = dynamic_cast<SelectParameterDialog *>(dialog))
            return Choose(select);
        auto *settings = dynamic_cast<GraphSettingsDialog *>(dialog);
        if (!settings)
            return wxID_CANCEL;
        auto *slots = dynamic_cast<wxListBox *>(
            settings->FindWindow(GraphSettingsDialog::kParameterListId));
        if (!slots)
            return wxID_CANCEL;
        slots->SetSelection(kFreeSlot);
        wxCommandEvent selected(wxEVT_LISTBOX, GraphSettingsDialog::kParameterListId);
        selected.SetEventObject(slots);
        selected.SetInt(kFreeSlot);
        slots->GetEventHandler()->ProcessEvent(selected);
        wxWindow *button = settings->FindWindow(GraphSettingsDialog::kSelectPidId);
        wxCommandEvent click(wxEVT_BUTTON, GraphSettingsDialog::kSelectPidId);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        return wxID_OK;
    }
    void Exit(wxDialog *) override {}

private:
    int Choose(SelectParameterDialog *select)
    {
        wxOwnerDrawnComboBox *list = select->GetParameterList();
        for (unsigned row = 0; row < list->GetCount(); ++row)
            if (select->GetRowUniqueId(static_cast<int>(row)) == m_pick)
                list->SetSelection(static_cast<int>(row));
        wxWindow *ok = select->FindWindow(wxID_OK);
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(ok);
        ok->GetEventHandler()->ProcessEvent(click);
        return wxID_OK;
    }
    wxString m_pick;
};

struct BoxState {
    wxString kind;
    BoxRelativeRect rect;
};

} // namespace

class DashboardsRoadTest : public ProgramRoadTest
{
protected:
    void TearDown() override
    {
        SetFileDialogRunner(nullptr);
        ProgramRoadTest::TearDown();
    }

    DashboardFrame *GraphsPage()
    {
        wxAuiNotebook *notebook = frame->GetNotebook();
        for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab) {
            auto *page = dynamic_cast<DashboardFrame *>(notebook->GetPage(tab));
            if (page && notebook->GetPageText(tab) == wxS("Graphs"))
                return page;
        }
        return nullptr;
    }
    std::vector<BoxState> Boxes()
    {
        std::vector<BoxState> boxes;
        DashBoard *view = GraphsPage()->GetDashBoard();
        for (int i = 0; i < view->GetBoxCount(); ++i)
            boxes.push_back({view->GetBox(i)->GetKindName(), view->GetBox(i)->GetRelativeRect()});
        return boxes;
    }
    void HoldSpeed(const char *answer, double rpm)
    {
        HoldEngineSpeed(answer, rpm, 4);
    }
    wxImage Picture()
    {
        return GraphsPage()->GetDashBoard()->RenderBoxBitmap(0, 400, 300).ConvertToImage();
    }
};

TEST_F(DashboardsRoadTest, GraphsTabRecordsSavesReopensPlaysBackAndPrints)
{
    StartAndConnect();
    Command(MainCommand::kNewConfigurationId);
    ProcessEventsAndIdle();
    // The dashboards start page's "Graphs" button opens the tab with the shipped layout.
    Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), DashboardsStartFrame::kGraphsId);
    ProcessEventsAndIdle();
    ASSERT_NE(GraphsPage(), nullptr);
    DashBoard *view = GraphsPage()->GetDashBoard();
    ASSERT_EQ(view->GetBoxCount(), 1);
    auto *graph = dynamic_cast<Graph *>(view->GetBox(0)->GetItem());
    ASSERT_NE(graph, nullptr);
    EXPECT_NE(graph->GetRequiredPids().Index(wxS("SAE.RPM")), wxNOT_FOUND);

    // Recording: the curve and the value follow the engine speed.
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    HoldSpeed(kSlow, 1000);
    const wxImage slow = Picture();
    EXPECT_DOUBLE_EQ(GetDashboardParameterValue(graph->GetInfo().parameter_info[0]), 1000);
    HoldSpeed(kFast, 4000);
    const wxImage fast = Picture();
    EXPECT_DOUBLE_EQ(GetDashboardParameterValue(graph->GetInfo().parameter_info[0]), 4000);
    EXPECT_NE(memcmp(slow.GetData(), fast.GetData(), 400 * 300 * 3), 0) << "the picture moved";
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ProcessEventsAndIdle();

    // The graph's settings button, "Select &PID" for "Parameter 5", OK: its line plots the
    // engine speed too.
    {
        ASSERT_FALSE(graph->GetInfo().line2d_parameter_info[kFreeSlot].active);
        const wxImage oneLine = Picture();
        frame->GetConfigurationDocument().SetModified(false);
        GraphSettingsAnswer answer(wxS("SAE.RPM"));
        DashboardBox *box = view->GetBox(0);
        const wxRect button = box->GetSettingsButtonRect();
        const wxPoint at(button.x + button.width / 2, button.y + button.height / 2);
        SendMouse(box, wxEVT_LEFT_DOWN, at);
        SendMouse(box, wxEVT_LEFT_UP, at);
        ASSERT_EQ(answer.titles.size(), 2u);
        EXPECT_EQ(answer.titles[0], wxS("Graph Settings"));
        EXPECT_EQ(answer.titles[1], wxS("Select Parameter"));
        EXPECT_EQ(graph->GetInfo().parameter_info[kFreeSlot].uniqueId, wxS("SAE.RPM"));
        EXPECT_TRUE(graph->GetInfo().line2d_parameter_info[kFreeSlot].active);
        EXPECT_TRUE(frame->GetConfigurationDocument().IsModified());
        const unsigned n = graph->GetSampleCount();
        ASSERT_GT(n, 0u);
        const DashboardParameter &added = graph->GetInfo().parameter_info[kFreeSlot];
        EXPECT_DOUBLE_EQ(graph->GetSampleValue(n - 1, n, added), 4000);
        const wxImage twoLines = Picture();
        EXPECT_NE(memcmp(oneLine.GetData(), twoLines.GetData(), 400 * 300 * 3), 0);
    }

    // A second graph, tiled beside the first.
    wxCommandEvent add(wxEVT_TOOL, DashboardFrame::kAddGraphId);
    GraphsPage()->GetEventHandler()->ProcessEvent(add);
    wxCommandEvent tile(wxEVT_MENU, BoxLayoutView::kTileHorizontallyId);
    view->GetEventHandler()->ProcessEvent(tile);
    ASSERT_EQ(view->GetBoxCount(), 2);
    const std::vector<BoxState> before = Boxes();
    const GraphInfo settings = graph->GetInfo();

    const std::string configuration = folder.File("graphs.cfg");
    SetFileDialogRunner([configuration](wxFileDialog &, wxString &chosen) {
        chosen = wxString::FromUTF8(configuration);
        return static_cast<int>(wxID_OK);
    });
    Command(MainCommand::kSaveConfigurationAsId);
    ASSERT_FALSE(frame->GetConfigurationDocument().IsModified());
    Command(MainCommand::kNewConfigurationId);
    ProcessEventsAndIdle();
    EXPECT_EQ(GraphsPage(), nullptr);
    Command(MainCommand::kOpenConfigurationId);
    ProcessEventsAndIdle();
    ASSERT_NE(GraphsPage(), nullptr);
    const std::vector<BoxState> after = Boxes();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].kind, before[i].kind);
        EXPECT_NEAR(after[i].rect.x, before[i].rect.x, 1e-6) << i;
        EXPECT_NEAR(after[i].rect.width, before[i].rect.width, 1e-6) << i;
        EXPECT_NEAR(after[i].rect.height, before[i].rect.height, 1e-6) << i;
    }
    view = GraphsPage()->GetDashBoard();
    graph = dynamic_cast<Graph *>(view->GetBox(0)->GetItem());
    ASSERT_NE(graph, nullptr);
    GraphInfo reread = graph->GetInfo();
    // The graph's pixel area and its texts' fitted sizes are where and how large it was last
    // drawn, not settings: they follow its box (whose place is compared above) and the window.
    // The settings were read after the tile but before the tiled boxes were painted.
    reread.area = settings.area;
    for (size_t i = 0; i < reread.text_areas.size(); ++i)
        reread.text_areas[i].font.fontSize = settings.text_areas[i].font.fontSize;
    EXPECT_TRUE(reread.SameSettings(settings));

    // Playback: the highlighter stands at the current frame of the window of samples.
    Command(MainCommand::kPlayId);
    ASSERT_TRUE(frame->IsLogPlaybackActive());
    ASSERT_TRUE(WaitFor([this] { return !frame->IsLogPlaybackActive(); }));
    const unsigned n = graph->GetSampleCount();
    ASSERT_GT(n, 0u);
    EXPECT_EQ(static_cast<uint32_t>(graph->GetCursorIndex(n)) + Graph::GetWindowStart(n),
              CurrentLogFile::GetCurrentFrameIndex());

    // Print preview, one item per page: one picture per box.
    DashboardPrintOptions options;
    options.printType = 1;
    view->SetPrintOptions(options);
    Command(MainCommand::kPrintPreviewId);
    ProcessEventsAndIdle();
    EXPECT_EQ(view->GetPrintOptions(), options);
    wxPreviewFrame *preview = nullptr;
    for (wxWindow *child : frame->GetChildren())
        if (auto *shown = dynamic_cast<wxPreviewFrame *>(child))
            preview = shown;
    ASSERT_NE(preview, nullptr);
    preview->Close(true);
    ProcessEventsAndIdle();
    wxArrayString names;
    view->BuildPrintHtml(names);
    EXPECT_EQ(names.GetCount(), 2u);
}
