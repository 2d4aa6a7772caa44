// The box window and its layout view in the real toolkit: rectangles constrained and snapped,
// boxes dragged and resized by mouse events, Escape, tiling, the scroll area, proportional
// re-layout and the context menu.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <wx/menu.h>

#include "brevik/dashboards/box.h"
#include "brevik/dashboards/boxlayoutview.h"
#include "dashboardtestsupport.h"

namespace {

// A box that can zoom, to see the zoom items and buttons.
class ZoomingBox : public Box
{
public:
    using Box::Box;
    bool CanZoom() override { return true; }
    wxString GetKindName() override { return wxS("Dial"); }
};

// A box that counts what it draws: the title bar asks for the title, the item area draws the item.
class CountingBox : public Box
{
public:
    using Box::Box;
    // The count rises when the title is asked for, which shows whether the title bar was drawn.
    // Together with the item count it tells a full repaint from one of the item alone.
    wxString GetTitleText() override
    {
        ++titles;
        return wxS("Engine speed");
    }
    void DrawItem(wxDC &, int, int, int, int, bool, bool, bool) override { ++items; }
    int titles = 0;
    int items = 0;
};

// The box is a child window, so the view destroys it and a test must not delete it. The rectangle
// goes through SetBoxRect and is constrained like any other: with a grid set, the box may stand
// elsewhere than asked.
Box *AddBox(BoxLayoutView *view, const wxRect &r)
{
    auto *box = new Box(view, wxID_ANY, wxPoint(0, 0), wxSize(200, 200), wxBORDER_NONE);
    box->SetBoxRect(r.x, r.y, r.width, r.height, true, true);
    return box;
}

// The host is declared before the pointer, which is initialised from it. The expected numbers in
// these tests rest on a view area of 1000 by 600.
class BoxLayoutViewTest : public testing::Test
{
protected:
    ViewHost<BoxLayoutView> host;
    BoxLayoutView *view = host.view;
};

} // namespace

TEST_F(BoxLayoutViewTest, ConstrainingGoesMinimumSizeThenOriginThenGrid)
{
    // Positions and sizes round down to the grid: with 8, 13 becomes 8, 21 becomes 16, 100 becomes
    // 96 and 50 becomes 48. Negative origins become 0, and a size below one step is raised to one
    // step, so with 16 a width of 15 gives 16.
    const struct {
        int grid;
        wxRect asked;
        wxRect placed;
    } cases[] = {
        {1, {-5, -7, 0, -3}, {0, 0, 1, 1}},
        {8, {13, 21, 100, 50}, {8, 16, 96, 48}},
        // A size below one step keeps one step instead of vanishing.
        {64, {70, 130, 30, 100}, {64, 128, 64, 64}},
        {16, {-20, 40, 15, 15}, {0, 32, 16, 16}},
    };
    // The rows share one box, so each placement has to follow from the asked rectangle and the
    // grid, not from where the previous row left the box.
    Box *box = AddBox(view, wxRect(0, 0, 100, 100));
    for (const auto &c : cases) {
        view->SetGridSize(c.grid);
        box->SetBoxRect(c.asked.x, c.asked.y, c.asked.width, c.asked.height, true, true);
        EXPECT_EQ(box->GetBoxRect(), c.placed) << "grid " << c.grid << " asked " << c.asked.x;
    }
}

TEST_F(BoxLayoutViewTest, DraggingTheTitleBarMovesAndSnapsTheBox)
{
    view->SetGridSize(8);
    // All four numbers are multiples of 8, so the box starts exactly where asked and the drag
    // begins from a known place.
    Box *box = AddBox(view, wxRect(40, 40, 200, 160));
    ASSERT_EQ(box->GetBoxRect(), wxRect(40, 40, 200, 160));
    // The point is in the box's own coordinates, like the title rectangle it is checked against.
    const wxPoint press(50, 10);
    ASSERT_TRUE(box->GetTitleRect().Contains(press));
    SendMouse(box, wxEVT_LEFT_DOWN, press);
    EXPECT_TRUE(box->IsMoving());
    // The pointer goes 27 left and 19 up: the box would stand at (13, 21).
    SendMouse(box, wxEVT_MOTION, press + wxPoint(-27, -19));
    SendMouse(box, wxEVT_LEFT_UP, press + wxPoint(-27, -19));
    EXPECT_EQ(box->GetBoxRect(), wxRect(8, 16, 200, 160));
    EXPECT_FALSE(box->IsMoving());
    // The relative rectangle is in percent of the view and follows the snapped place, not the
    // pointer: 8 of 1000 is 0.8, and 16 of 600 is about 2.67.
    const BoxRelativeRect &r = box->GetRelativeRect();
    EXPECT_DOUBLE_EQ(r.x, 0.8);
    EXPECT_DOUBLE_EQ(r.y, 16.0 / 600 * 100);
}

TEST_F(BoxLayoutViewTest, LeftEdgeDraggedPastTheRightEdgeLeavesOnePixel)
{
    Box *box = AddBox(view, wxRect(100, 100, 200, 160));
    SendMouse(box, wxEVT_LEFT_DOWN, wxPoint(1, 80));
    EXPECT_TRUE(box->IsResizing());
    // The pointer goes 300 to the right, which would put the left edge at 400, beyond the right
    // edge at 300. The right edge stays, so the left one stops at 299 and a width of 1 remains.
    SendMouse(box, wxEVT_MOTION, wxPoint(301, 80));
    EXPECT_EQ(box->GetBoxRect(), wxRect(299, 100, 1, 160));
    SendMouse(box, wxEVT_LEFT_UP, wxPoint(301, 80));

    // Past the view's left edge the right edge stays too.
    box->SetBoxRect(100, 100, 200, 160, true, true);
    SendMouse(box, wxEVT_LEFT_DOWN, wxPoint(1, 80));
    // 150 to the left would put the left edge at -50. It stops at 0, and with the right edge still
    // at 300 the width becomes 300, not 350.
    SendMouse(box, wxEVT_MOTION, wxPoint(-149, 80));
    EXPECT_EQ(box->GetBoxRect(), wxRect(0, 100, 300, 160));
    SendMouse(box, wxEVT_LEFT_UP, wxPoint(-149, 80));
}

TEST_F(BoxLayoutViewTest, EscapePutsTheBoxBackAndLaterMotionDoesNotMoveIt)
{
    Box *box = AddBox(view, wxRect(40, 40, 200, 160));
    SendMouse(box, wxEVT_LEFT_DOWN, wxPoint(50, 10));
    // The pointer moves by (100, 50), which takes the box from (40, 40) to (140, 90); no grid is
    // set, so nothing is rounded.
    SendMouse(box, wxEVT_MOTION, wxPoint(150, 60));
    EXPECT_EQ(box->GetBoxRect().GetPosition(), wxPoint(140, 90));
    SendKey(box, WXK_ESCAPE);
    EXPECT_EQ(box->GetBoxRect(), wxRect(40, 40, 200, 160));
    // The button has not been released yet, so Escape must have ended the move itself; otherwise
    // this motion would drag the box again.
    SendMouse(box, wxEVT_MOTION, wxPoint(10, 70));
    EXPECT_EQ(box->GetBoxRect(), wxRect(40, 40, 200, 160));
    SendMouse(box, wxEVT_LEFT_UP, wxPoint(10, 70));
}

TEST_F(BoxLayoutViewTest, LockedViewNeitherMovesNorResizes)
{
    Box *box = AddBox(view, wxRect(40, 40, 200, 160));
    view->SetLocked(true);
    // First the title bar is dragged, then the left edge. In an unlocked view the first gesture
    // alone would take the box to (140, 90).
    SendMouse(box, wxEVT_LEFT_DOWN, wxPoint(50, 10));
    SendMouse(box, wxEVT_MOTION, wxPoint(150, 60));
    SendMouse(box, wxEVT_LEFT_UP, wxPoint(150, 60));
    SendMouse(box, wxEVT_LEFT_DOWN, wxPoint(1, 80));
    SendMouse(box, wxEVT_MOTION, wxPoint(50, 80));
    SendMouse(box, wxEVT_LEFT_UP, wxPoint(50, 80));
    EXPECT_EQ(box->GetBoxRect(), wxRect(40, 40, 200, 160));
}

TEST_F(BoxLayoutViewTest, ButtonsStandRightToLeftAndShowOnlyWithTheirNeighbours)
{
    auto *box = new ZoomingBox(view, wxID_ANY, wxPoint(0, 0), wxSize(200, 100), wxBORDER_NONE);
    box->SetBoxRect(0, 0, 200, 100, true, true);
    // A border of 4 surrounds the title and the item, with another 4 between them: the title ends
    // at 19, the item starts at 23 and ends at 96 of 100. The close button ends 4 before the
    // title's right end, and the others follow to its left.
    EXPECT_EQ(box->GetTitleRect(), wxRect(4, 4, 192, 15));
    EXPECT_EQ(box->GetItemRect(), wxRect(4, 23, 192, 73));
    EXPECT_EQ(box->GetCloseButtonRect(), wxRect(184, 8, 8, 8));
    EXPECT_EQ(box->GetSettingsButtonRect(), wxRect(172, 8, 8, 8));
    EXPECT_EQ(box->GetZoomInButtonRect(), wxRect(160, 8, 8, 8));
    EXPECT_EQ(box->GetZoomOutButtonRect(), wxRect(147, 8, 8, 8));
    // A rectangle of -1 throughout means the button is not shown. Hiding the close button takes
    // the settings and zoom buttons with it.
    view->SetShowCloseButtons(false);
    EXPECT_EQ(box->GetSettingsButtonRect(), wxRect(-1, -1, -1, -1));
    EXPECT_EQ(box->GetZoomOutButtonRect(), wxRect(-1, -1, -1, -1));
}

TEST_F(BoxLayoutViewTest, TilingFillsGroupsAndSnapsToTheGrid)
{
    view->TileBoxes(true); // no boxes: nothing happens
    for (int i = 0; i < 4; ++i)
        AddBox(view, wxRect(10 * i, 10 * i, 50, 50));
    // With true, the boxes fill a column from top to bottom before the next column starts; with
    // false, they fill rows from left to right. Their earlier places do not matter, only their
    // order in the view. Four boxes share 1000 by 600 as 500 by 300 each.
    view->TileBoxes(true);
    const wxRect columns[] = {{0, 0, 500, 300}, {0, 300, 500, 300}, {500, 0, 500, 300},
                              {500, 300, 500, 300}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view->GetBoxAt(i)->GetBoxRect(), columns[i]) << i;
    view->TileBoxes(false);
    const wxRect rows[] = {{0, 0, 500, 300}, {500, 0, 500, 300}, {0, 300, 500, 300},
                           {500, 300, 500, 300}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view->GetBoxAt(i)->GetBoxRect(), rows[i]) << i;

    AddBox(view, wxRect(0, 0, 10, 10));
    // The grid must be set before tiling, as the tiles are snapped on placement: 500 becomes 496
    // and 300 becomes 288. In the column of three, the tops 0, 200 and 400 become 0, 192 and 400,
    // since 400 is itself a multiple of 16.
    view->SetGridSize(16);
    view->TileBoxes(true);
    // Five boxes: a column of 2, then one of 3 (600 / 3 = 200 snaps to 192).
    const wxRect five[] = {{0, 0, 496, 288},   {0, 288, 496, 288},  {496, 0, 496, 192},
                           {496, 192, 496, 192}, {496, 400, 496, 192}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(view->GetBoxAt(i)->GetBoxRect(), five[i]) << i;
}

TEST_F(BoxLayoutViewTest, ScrollAreaCoversEveryBox)
{
    ViewHost<BoxLayoutView> narrow(wxSize(800, 600));
    // The box ends at 1201, and the scroll width is rounded up to whole steps of 20, giving 1220.
    // Its bottom at 110 fits the height of 600, so there is no vertical scrolling.
    Box *box = AddBox(narrow.view, wxRect(1001, 10, 200, 100));
    EXPECT_EQ(narrow.view->GetVirtualSize().x, 1220);
    int rateX = 0, rateY = 0;
    narrow.view->GetScrollPixelsPerUnit(&rateX, &rateY);
    EXPECT_EQ(rateX, 20);
    EXPECT_EQ(rateY, 0);
    // Back inside the window the box needs no scrolling, and the horizontal step returns to 0.
    box->SetBoxRect(10, 10, 200, 100, true, true);
    narrow.view->GetScrollPixelsPerUnit(&rateX, &rateY);
    EXPECT_EQ(rateX, 0);
}

TEST_F(BoxLayoutViewTest, ResizingTheViewKeepsTheBoxesProportions)
{
    Box *box = AddBox(view, wxRect(100, 60, 200, 120));
    // Both sides grow by half, from 1000 by 600 to 1500 by 900, so 100 becomes 150 and 60 becomes
    // 90. The boxes are looked at after pending events have been handled, since the new layout may
    // arrive with them.
    view->SetSize(0, 0, 1500, 900);
    ProcessDashboardEvents();
    EXPECT_EQ(box->GetBoxRect(), wxRect(150, 90, 300, 180));
    // Too narrow a window applies nothing.
    view->SetSize(0, 0, 90, 900);
    ProcessDashboardEvents();
    EXPECT_EQ(box->GetBoxRect(), wxRect(150, 90, 300, 180));
}

TEST_F(BoxLayoutViewTest, ContextMenuNamesTheBoxAndOffersZoomOnlyWhereItApplies)
{
    auto *dial = new ZoomingBox(view, wxID_ANY, wxPoint(0, 0), wxSize(200, 100), wxBORDER_NONE);
    dial->SetBoxRect(0, 0, 200, 100, true, true);
    // A menu shows the state at the moment it is built, so it is built again below after the
    // target or the grid has changed. The item names use the box's kind, here "Dial".
    std::unique_ptr<wxMenu> menu = view->BuildContextMenu(dial);
    EXPECT_EQ(menu->GetLabel(BoxLayoutView::kSettingsId), wxS("Dial &Settings"));
    EXPECT_EQ(menu->GetLabel(BoxLayoutView::kRemoveId), wxS("&Remove Dial"));
    EXPECT_NE(menu->FindItem(BoxLayoutView::kZoomInId), nullptr);
    EXPECT_FALSE(menu->IsEnabled(BoxLayoutView::kSnapAllId));
    EXPECT_TRUE(menu->IsChecked(BoxLayoutView::kGridOffId));

    // Without a target box the general word "Box" is used, the items that act on one box are
    // disabled and the zoom items are left out.
    menu = view->BuildContextMenu(nullptr);
    EXPECT_EQ(menu->GetLabel(BoxLayoutView::kSettingsId), wxS("Box &Settings"));
    EXPECT_FALSE(menu->IsEnabled(BoxLayoutView::kSettingsId));
    EXPECT_FALSE(menu->IsEnabled(BoxLayoutView::kRemoveId));
    EXPECT_EQ(menu->FindItem(BoxLayoutView::kZoomInId), nullptr);

    // Choosing 8 pixels, then snapping all, moves the box onto the grid.
    dial->SetBoxRect(13, 21, 101, 99, true, true);
    // Sent straight to the view's handler, the command runs at once and no menu has to be opened
    // on the screen.
    wxCommandEvent grid(wxEVT_MENU, BoxLayoutView::kGridOffId + 3);
    view->GetEventHandler()->ProcessEvent(grid);
    EXPECT_EQ(view->GetGridSize(), 8);
    menu = view->BuildContextMenu(nullptr);
    EXPECT_TRUE(menu->IsChecked(BoxLayoutView::kGridOffId + 3));
    EXPECT_TRUE(menu->IsEnabled(BoxLayoutView::kSnapAllId));
    wxCommandEvent snap(wxEVT_MENU, BoxLayoutView::kSnapAllId);
    view->GetEventHandler()->ProcessEvent(snap);
    EXPECT_EQ(dial->GetBoxRect(), wxRect(8, 16, 96, 96));
}

TEST_F(BoxLayoutViewTest, RemoveCommandClosesTheTargetBoxAfterTheEvent)
{
    Box *box = AddBox(view, wxRect(0, 0, 100, 100));
    AddBox(view, wxRect(100, 0, 100, 100));
    view->SetTargetBox(box);
    wxCommandEvent remove(wxEVT_MENU, BoxLayoutView::kRemoveId);
    view->GetEventHandler()->ProcessEvent(remove);
    // The target is cleared before the pending events run, so the command must have settled which
    // box to remove while it was being handled.
    view->SetTargetBox(nullptr);
    EXPECT_EQ(view->GetBoxCount(), 2) << "not under the menu's own event";
    // The removal happens here; from now on the box pointer must not be used.
    ProcessDashboardEvents();
    EXPECT_EQ(view->GetBoxCount(), 1);
    wxCommandEvent all(wxEVT_MENU, BoxLayoutView::kRemoveAllId);
    view->GetEventHandler()->ProcessEvent(all);
    ProcessDashboardEvents();
    EXPECT_EQ(view->GetBoxCount(), 0);
}

// New values repaint a box's item alone; the frame, title bar and buttons are drawn again only
// when the whole box is (a forced refresh: a change of its settings or size).
TEST_F(BoxLayoutViewTest, NewValuesRepaintTheItemAloneAndAForcedRefreshTheWholeBox)
{
    auto *box = new CountingBox(view, wxID_ANY, wxPoint(0, 0), wxSize(200, 200), wxBORDER_NONE);
    box->SetBoxRect(20, 20, 300, 200, true, true);
    // Sets both counts to zero, asks for a refresh and waits until the item has been drawn. The
    // result is false if that did not happen in time, so a title count of 0 is judged only after a
    // paint that really took place.
    const auto paintedAfter = [box](bool force) {
        box->titles = box->items = 0;
        box->RefreshBox(force);
        // Until the display has mapped the window and sent its exposure (a liveness bound).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (box->items == 0 && std::chrono::steady_clock::now() < deadline) {
            box->Update();
            ProcessDashboardEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return box->items > 0;
    };
    // The first forced refresh also waits for the window to appear on the display, whose exposure
    // draws the whole box and would spoil the title count of the unforced refresh below.
    ASSERT_TRUE(paintedAfter(true)) << "the box never painted";
    EXPECT_GT(box->titles, 0);
    ASSERT_TRUE(paintedAfter(false));
    EXPECT_EQ(box->titles, 0) << "the title bar was drawn again for new values";
    // Forcing once more shows that the title is still counted, so the 0 before came from the kind
    // of refresh and not from a box that had stopped drawing it.
    ASSERT_TRUE(paintedAfter(true));
    EXPECT_GT(box->titles, 0);
}
