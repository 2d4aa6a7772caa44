// The docking manager's paints: a region under the shown panes' own windows is left out, one that
// reaches a caption, sash or border is painted as before.
#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/region.h>

#include "brevik/mainframe/panepaints.h"
#include "recordingpage.h"

namespace {

// Lays out a real frame with a wxAuiManager holding a shown centre pane, a shown bottom pane and a
// hidden left one, then asks PaneWindowsCoverRegion about regions derived from the windows'
// laid-out rectangles. The rectangles are read after Update has placed the panes, so the cases
// follow the real layout instead of fixed coordinates.
class PanePaintsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("panes"), wxDefaultPosition, wxSize(600, 400));
        manager.SetManagedWindow(frame);
        centre = new wxPanel(frame, wxID_ANY);
        bottom = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(600, 80));
        hidden = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(100, 100));
        manager.AddPane(centre, wxAuiPaneInfo().CentrePane().CaptionVisible(false));
        manager.AddPane(bottom, wxAuiPaneInfo().Bottom().Caption(wxS("Bottom")).MinSize(600, 80));
        manager.AddPane(hidden, wxAuiPaneInfo().Left().Caption(wxS("Left")).Hide());
        manager.Update();
        frame->Show();
    }
    void TearDown() override
    {
        // The manager hooks into the frame's event handling, so it has to let go while the frame
        // still exists. Destroy merely schedules a top-level window's deletion; the idle
        // processing after it carries that out before the next test.
        manager.UnInit();
        frame->Destroy();
        ProcessEventsAndIdle();
    }
    wxFrame *frame = nullptr;
    wxAuiManager manager;
    wxPanel *centre = nullptr;
    wxPanel *bottom = nullptr;
    wxPanel *hidden = nullptr;
};

TEST_F(PanePaintsTest, ARegionIsCoveredOnlyWhenShownPaneWindowsHoldAllOfIt)
{
    const wxRect inCentre = centre->GetRect().Deflate(10);
    // Shrunk by 5 on each side, so the region stays clear of the window's edges. The strip below
    // starts 6 above the window and is 4 high, so it ends before the window begins.
    const wxRect inBottom = bottom->GetRect().Deflate(5);
    // The caption and border the manager draws above the bottom pane's window.
    const wxRect aboveBottom(bottom->GetRect().x + 10, bottom->GetRect().y - 6, 40, 4);
    const struct
    {
        const char *what;
        wxRegion region;
        bool covered;
    } cases[] = {
        {"nothing", wxRegion(), true},
        {"inside the centre pane", wxRegion(inCentre), true},
        {"inside both panes", [&] {
             wxRegion both(inCentre);
             both.Union(inBottom);
             return both;
         }(), true},
        {"the bottom pane's caption", wxRegion(aboveBottom), false},
        {"from the centre pane into the caption",
         wxRegion(wxRect(inBottom.x, centre->GetRect().GetBottom() - 10, 40, 30)), false},
        {"the whole window", wxRegion(wxRect(frame->GetClientSize())), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PaneWindowsCoverRegion(manager, c.region), c.covered) << c.what;
}

} // namespace
