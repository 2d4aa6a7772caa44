// The real program's scrolled form pages (OBD-II Settings, Vehicle Info): three rows clicked in
// turn with the pointer, each click lands on the row aimed at and the page stays where it was.
// The pages are placed so that the group holding the rows shows only partly, with its bottom
// below the page's edge: there a focused field used to pull its whole group into view, so the
// page moved under the pointer and the next click hit another row.
#include <gtest/gtest.h>

#include <wx/propgrid/propgrid.h>
#include <wx/scrolwin.h>
#include <wx/uiaction.h>

#include <functional>
#include <vector>

#include "brevik/diagnostics/connectioninfoframe.h"
#include "brevik/statusdialog/statusdialog.h"
#include "brevik/vehicles/vehicleinfoframe.h"
#include "programroadsupport.h"

namespace {

constexpr int kAttempts = 5;
// How far the group's bottom stands below the page's edge.
constexpr int kHiddenPart = 40;

bool SettleUntil(const std::function<bool()> &done)
{
    for (int i = 0; i < 200 && !done(); ++i)
        SettleDisplayRounds(1);
    return done();
}

void ClickAt(const wxPoint &point)
{
    wxUIActionSimulator().MouseMove(point);
    SettleDisplayRounds(3);
    wxUIActionSimulator().MouseClick();
    SettleDisplayRounds();
}

wxPoint ViewStart(wxScrolledWindow *panel)
{
    return panel->GetViewStart();
}

// The group's top and height in the panel's scrolled (virtual) coordinates.
wxRect VirtualRect(wxScrolledWindow *panel, wxWindow *group)
{
    const wxPoint shown = panel->ScreenToClient(group->GetScreenPosition());
    return wxRect(panel->CalcUnscrolledPosition(shown), group->GetSize());
}

class PageScrollRoadTest : public ProgramRoadTest
{
protected:
    void StartOnTheScreen()
    {
        StartProgram();
        // The start-up's status scopes disable the window while they run.
        ASSERT_TRUE(WaitFor([this] {
            return !frame->GetStatusDialog()->IsBusy() && GetObdiiWorkerRequestCount() == 0;
        }));
        frame->Move(0, 0);
        SettleDisplayRounds();
    }

    // Sizes the window and scrolls the page so that the group's top row shows and its bottom
    // stands kHiddenPart pixels below the page's edge. The rule of a page that pulled a focused
    // field's group into view fires exactly there: the group fits the view but is not inside it.
    void ShowGroupPartly(wxScrolledWindow *panel, wxWindow *group)
    {
        for (int round = 0; round < 4; ++round) {
            SettleDisplayRounds();
            const wxRect rect = VirtualRect(panel, group);
            const int view = panel->GetClientSize().y;
            // Where the group's top is to stand in the view.
            const int top = view + kHiddenPart - rect.height;
            int shrink = 0;
            if (top > rect.y)
                shrink = top - rect.y;  // the page is too tall for the group to reach its edge
            else if (top < 8)
                shrink = top - 8;  // too short: grow it so the group's top shows
            if (shrink == 0) {
                panel->Scroll(-1, rect.y - top);
                SettleDisplayRounds();
                return;
            }
            frame->SetSize(frame->GetSize().x, frame->GetSize().y - shrink);
        }
        FAIL() << "the page could not be placed with its group partly shown";
    }

    // Clicks until the press reaches the program (the display is its own, but a window that was
    // still mapping can take the first one).
    bool ClickUntil(const wxPoint &screen, const std::function<bool()> &landed)
    {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            frame->Raise();
            SettleDisplayRounds();
            ClickAt(screen);
            if (SettleUntil(landed))
                return true;
        }
        return false;
    }
};

TEST_F(PageScrollRoadTest, ThreeRowsClickedInTurnOnTheSettingsAndVehiclePagesLandWhereAimed)
{
    StartOnTheScreen();

    {
        SCOPED_TRACE("OBD-II Settings");
        auto *page = FixedPage<ConnectionInfoFrame>(TorvaneFrame::kConnectionInfoPage);
        ASSERT_NE(page, nullptr);
        frame->ShowPage(page);
        SettleDisplayRounds();
        auto *panel = dynamic_cast<wxScrolledWindow *>(page->FindWindow(ConnectionInfoFrame::kPanelId));
        ASSERT_NE(panel, nullptr);
        wxPropertyGrid *grid = page->GetSettingsGrid();
        ShowGroupPartly(panel, grid);
        const wxPoint start = ViewStart(panel);
        // Rows whose value cells show whole in the page's view, every other one.
        std::vector<wxPGProperty *> rows;
        const int view = panel->GetClientSize().y;
        int seen = 0;
        for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); ++it) {
            wxPGProperty *row = *it;
            if (row->IsCategory() || !row->IsEnabled())
                continue;
            const wxRect rect = grid->GetPropertyRect(row, row);
            const wxPoint inPanel =
                panel->ScreenToClient(grid->ClientToScreen(grid->CalcScrolledPosition(rect.GetPosition())));
            if (inPanel.y < 0 || inPanel.y + rect.height > view)
                continue;
            if (seen++ % 2 == 0)
                rows.push_back(row);
            if (rows.size() == 3)
                break;
        }
        ASSERT_EQ(rows.size(), 3u) << "three rows show in the page";
        for (wxPGProperty *row : rows) {
            SCOPED_TRACE(row->GetName().utf8_string());
            // Aimed where the row is now, before the click.
            const wxRect rect = grid->GetPropertyRect(row, row);
            const wxPoint cell = grid->CalcScrolledPosition(rect.GetPosition());
            const wxPoint aim = grid->ClientToScreen(
                wxPoint(grid->GetSplitterPosition() + 20, cell.y + rect.height / 2));
            ASSERT_TRUE(ClickUntil(aim, [&] { return grid->GetSelection() == row; }))
                << "the click selected " << (grid->GetSelection() ? grid->GetSelection()->GetName().utf8_string() : "nothing");
            SettleDisplayRounds();
            EXPECT_EQ(ViewStart(panel), start) << "the page scrolled by itself";
            EXPECT_EQ(grid->GetSelection(), row);
        }
    }

    {
        SCOPED_TRACE("Vehicle Info");
        auto *page = FixedPage<VehicleInfoFrame>(TorvaneFrame::kVehicleInfoPage);
        ASSERT_NE(page, nullptr);
        frame->ShowPage(page);
        SettleDisplayRounds();
        auto *panel = dynamic_cast<wxScrolledWindow *>(page->FindWindow(VehicleInfoFrame::kPanelId));
        ASSERT_NE(panel, nullptr);
        wxWindow *make = page->FindWindow(VehicleInfoFrame::kMakeId);
        ASSERT_NE(make, nullptr);
        // The fields sit in the "Vehicle Information" group box.
        ShowGroupPartly(panel, make->GetParent());
        const wxPoint start = ViewStart(panel);
        const wxWindowID fields[] = {VehicleInfoFrame::kMakeId, VehicleInfoFrame::kPoundsId,
                                     VehicleInfoFrame::kRegistrationId};
        for (wxWindowID id : fields) {
            wxWindow *field = page->FindWindow(id);
            ASSERT_NE(field, nullptr);
            SCOPED_TRACE(field->GetName().utf8_string());
            const wxRect shown(panel->ScreenToClient(field->GetScreenPosition()), field->GetSize());
            ASSERT_TRUE(wxRect(panel->GetClientSize()).Contains(shown)) << "the field shows";
            const wxPoint aim = field->GetScreenPosition() + wxPoint(10, field->GetSize().y / 2);
            ASSERT_TRUE(ClickUntil(aim, [&] {
                wxWindow *focus = wxWindow::FindFocus();
                return focus && (focus == field || field->IsDescendant(focus));
            })) << "the click did not reach the field aimed at";
            SettleDisplayRounds();
            EXPECT_EQ(ViewStart(panel), start) << "the page scrolled by itself";
        }
    }
}

// A field wholly out of the page's view, reached with the keyboard, is still brought into view.
TEST_F(PageScrollRoadTest, AFieldReachedOutOfViewIsStillScrolledTo)
{
    StartOnTheScreen();
    auto *page = FixedPage<VehicleInfoFrame>(TorvaneFrame::kVehicleInfoPage);
    ASSERT_NE(page, nullptr);
    frame->ShowPage(page);
    SettleDisplayRounds();
    auto *panel = dynamic_cast<wxScrolledWindow *>(page->FindWindow(VehicleInfoFrame::kPanelId));
    ASSERT_NE(panel, nullptr);
    // A field lower on the page than a short window shows (smaller than the view, so that it
    // can be brought into it).
    wxWindow *notes = page->FindWindow(VehicleInfoFrame::kPoundsId);
    ASSERT_NE(notes, nullptr);
    // A short window: the field lies below the page's edge.
    frame->SetSize(frame->GetSize().x, 360);
    SettleDisplayRounds();
    panel->Scroll(0, 0);
    SettleDisplayRounds();
    const wxRect before(panel->ScreenToClient(notes->GetScreenPosition()), notes->GetSize());
    ASSERT_FALSE(wxRect(panel->GetClientSize()).Intersects(before)) << "the field starts hidden";
    notes->SetFocus();
    SettleDisplayRounds();
    const wxRect after(panel->ScreenToClient(notes->GetScreenPosition()), notes->GetSize());
    EXPECT_TRUE(wxRect(panel->GetClientSize()).Contains(after)) << "the field came into view";
}

} // namespace
