// The window switcher: the column layout of its entries, the measured entry size, the keys and
// the mouse on its list, and the modal run that turns a close request into OK or Cancel.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brevik/mainframe/multicolumnlistctrl.h"
#include "brevik/mainframe/switcherdialog.h"
#include "brevik/mainframe/switcheritems.h"
#include "recordingpage.h"

namespace {

// The heading "Tab Windows" that starts a column, then the pages.
wxSwitcherItems HeadingAndPages(int pages, int rowLimit = 12)
{
    wxSwitcherItems items;
    items.SetRowCount(rowLimit);
    items.AddGroupHeading(wxS("Tab Windows"), wxS("pages")).BreakColumn();
    for (int i = 0; i < pages; ++i)
        items.AddItem(wxString::Format("Page %d", i + 1), wxString::Format("Page %d", i + 1), i);
    return items;
}

std::vector<std::pair<int, int>> Placement(const wxSwitcherItems &items)
{
    std::vector<std::pair<int, int>> placed;
    for (int i = 0; i < items.GetItemCount(); ++i)
        placed.emplace_back(items.GetItem(i).GetColPos(), items.GetItem(i).GetRowPos());
    return placed;
}

class SwitcherTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        ProcessEventsAndIdle();
    }

    void Open(const wxSwitcherItems &items)
    {
        dialog = new wxSwitcherDialog(items, nullptr, wxID_ANY, wxS("Pane Switcher"));
        dialog->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &event) {
            ++closeRequests;
            event.Skip();
        });
        dialog->Bind(wxEVT_LISTBOX, [this](wxCommandEvent &event) {
            notified.push_back(event.GetInt());
            event.Skip();
        });
        // Other test programs' windows share the display and take the activation at any time:
        // only the deactivation a test sends reaches the dialog.
        dialog->Bind(wxEVT_ACTIVATE, [this](wxActivateEvent &event) {
            if (sendingActivation)
                event.Skip();
        });
    }
    void Deactivate()
    {
        wxActivateEvent deactivate(wxEVT_ACTIVATE, false, dialog->GetId());
        deactivate.SetEventObject(dialog);
        sendingActivation = true;
        dialog->GetEventHandler()->ProcessEvent(deactivate);
        sendingActivation = false;
    }
    wxMultiColumnListCtrl *List() const { return dialog->GetListCtrl(); }
    const wxSwitcherItems &Items() const { return List()->GetItems(); }

    void Key(int code, bool shift = false, wxEventType type = wxEVT_KEY_DOWN)
    {
        wxKeyEvent key(type);
        key.m_keyCode = code;
        key.SetShiftDown(shift);
        key.SetEventObject(List());
        List()->GetEventHandler()->ProcessEvent(key);
    }
    void LeftDown(const wxPoint &point)
    {
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetPosition(point);
        press.SetEventObject(List());
        List()->GetEventHandler()->ProcessEvent(press);
    }

    // Runs the dialog modally with the action posted into its loop; a run that the action does
    // not end is ended after a generous while with -2 (so a fault fails, never hangs).
    int RunModal(std::function<void()> action)
    {
        dialog->CallAfter(std::move(action));
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [this](wxTimerEvent &) {
            if (dialog->IsModal())
                dialog->EndModal(-2);
        });
        guard.StartOnce(60000);
        return dialog->ShowModal();
    }

    wxSwitcherDialog *dialog = nullptr;
    int closeRequests = 0;
    std::vector<int> notified;
    bool sendingActivation = false;
};

TEST_F(SwitcherTest, TheHeadingLeadsTheFirstColumnAndTheDialogOpensOnAPage)
{
    Open(HeadingAndPages(3));
    ASSERT_EQ(Items().GetItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Items().GetItem(i).GetColPos(), 0) << i;
        EXPECT_EQ(Items().GetItem(i).GetRowPos(), i) << i;
    }
    EXPECT_EQ(Items().GetColumnCount(), 1);
    EXPECT_EQ(dialog->GetSelection(), 1);

    // A caller's selection is kept; the caller's list is a separate copy.
    wxSwitcherItems items = HeadingAndPages(3);
    items.SetSelection(2);
    dialog->Destroy();
    Open(items);
    EXPECT_EQ(dialog->GetSelection(), 2);
    Key(WXK_TAB);
    EXPECT_EQ(dialog->GetSelection(), 3);
    EXPECT_EQ(items.GetSelection(), 2);
}

TEST_F(SwitcherTest, FourteenPagesWithRowLimitTwelveMakeThirteenAndTwo)
{
    Open(HeadingAndPages(14));
    ASSERT_EQ(Items().GetItemCount(), 15);
    EXPECT_EQ(Items().GetColumnCount(), 2);
    std::vector<std::pair<int, int>> expected;
    for (int row = 0; row < 13; ++row)
        expected.emplace_back(0, row);
    expected.emplace_back(1, 0);
    expected.emplace_back(1, 1);
    EXPECT_EQ(Placement(Items()), expected);
    // The second column starts one entry width and a gap to the right, at the top.
    const wxRect first = Items().GetItem(0).GetRect();
    const wxRect second = Items().GetItem(13).GetRect();
    EXPECT_EQ(second.x, first.x + first.width + 4);
    EXPECT_EQ(second.y, first.y);
}

TEST_F(SwitcherTest, AHeadingOrAColumnBreakStartsANewColumnAtItsTop)
{
    using Placed = std::vector<std::pair<int, int>>;
    // Row limit 2: the second heading would be the third entry of column 0.
    wxSwitcherItems headings;
    headings.SetRowCount(2);
    headings.AddGroupHeading(wxS("One"), wxS("one")).BreakColumn();
    headings.AddItem(wxS("a"), wxS("a"));
    headings.AddGroupHeading(wxS("Two"), wxS("two"));
    headings.AddItem(wxS("b"), wxS("b"));
    Open(headings);
    EXPECT_EQ(Placement(Items()), (Placed{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(Items().GetColumnCount(), 2);
    // The first column's size is kept; only the placed entries widen the area.
    const wxRect b = Items().GetItem(3).GetRect();
    EXPECT_EQ(List()->GetOverallSize(), wxSize(b.GetRight() > 350 ? b.GetRight() + 4 : 350, 200));

    // A column-break entry in the middle of a column starts the next one.
    wxSwitcherItems breaks;
    breaks.SetRowCount(12);
    breaks.AddGroupHeading(wxS("One"), wxS("one")).BreakColumn();
    breaks.AddItem(wxS("a"), wxS("a"));
    breaks.AddItem(wxS("b"), wxS("b")).BreakColumn();
    breaks.AddItem(wxS("c"), wxS("c"));
    dialog->Destroy();
    Open(breaks);
    EXPECT_EQ(Placement(Items()), (Placed{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));

    // A row limit of 0 puts every entry into a column of its own and still ends.
    dialog->Destroy();
    Open(HeadingAndPages(2, 0));
    EXPECT_EQ(Placement(Items()), (Placed{{0, 0}, {1, 0}, {2, 0}}));
}

TEST_F(SwitcherTest, FewEntriesGiveTheSmallestSizeAndAClientAreaOf370By220)
{
    Open(HeadingAndPages(3));
    EXPECT_EQ(List()->GetOverallSize(), wxSize(350, 200));
    EXPECT_EQ(List()->GetBestSize(), wxSize(350, 200));
    EXPECT_EQ(dialog->GetClientSize(), wxSize(370, 220));
}

TEST_F(SwitcherTest, EveryEntrySharesOneBoundedSize)
{
    wxBitmap target(10, 10);
    wxMemoryDC dc(target);
    wxSwitcherItems none;
    EXPECT_EQ(none.MeasureItemSize(dc), wxSize(158, 20));

    wxSwitcherItems items = HeadingAndPages(2);
    items.AddItem(wxString(400, 'W'), wxS("long"));
    const wxSize size = items.MeasureItemSize(dc);
    EXPECT_EQ(size.x, 308);
    EXPECT_GE(size.y, 20);
    EXPECT_LE(size.y, 44);

    Open(items);
    for (int i = 0; i < Items().GetItemCount(); ++i)
        EXPECT_EQ(Items().GetItem(i).GetRect().GetSize(), Items().GetItem(0).GetRect().GetSize());
}

TEST_F(SwitcherTest, DrawingFillsTheSelectionAndDrawsOnlySmallIcons)
{
    wxBitmap large(20, 20);
    wxBitmap small(16, 16);
    for (wxBitmap *icon : {&large, &small}) {
        wxMemoryDC paint(*icon);
        paint.SetBackground(*wxBLACK_BRUSH);
        paint.Clear();
    }
    wxSwitcherItems items = HeadingAndPages(0);
    items.AddItem(wxS("Large icon"), wxS("large"), 0, large);
    items.AddItem(wxS("Small icon"), wxS("small"), 1, small);
    items.SetBackgroundColour(*wxRED);
    items.SetSelectionColour(*wxBLUE);
    items.SetSelectionOutlineColour(*wxGREEN);
    items.SetSelection(2);
    Open(items);

    const wxSize size = List()->GetClientSize();
    wxBitmap target(size);
    {
        wxMemoryDC dc(target);
        Items().DrawItems(dc, List());
    }
    const wxImage image = target.ConvertToImage();
    auto colourAt = [&image](int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    const wxRect largeRect = Items().GetItem(1).GetRect();
    const wxRect smallRect = Items().GetItem(2).GetRect();
    EXPECT_EQ(colourAt(1, 1), *wxRED);
    // The icon over 16 pixels is left out; the space stays.
    EXPECT_EQ(colourAt(largeRect.x + 12, largeRect.y + largeRect.height / 2), *wxRED);
    // The selected entry: outline, fill, and its icon 4 pixels in, centred.
    EXPECT_EQ(colourAt(smallRect.x, smallRect.y + 1), *wxGREEN);
    EXPECT_EQ(colourAt(smallRect.GetRight() - 2, smallRect.y + 2), *wxBLUE);
    EXPECT_EQ(colourAt(smallRect.x + 12, smallRect.y + smallRect.height / 2), *wxBLACK);
    EXPECT_EQ(colourAt(smallRect.x + 3, smallRect.y + smallRect.height / 2), *wxBLUE);
}

TEST_F(SwitcherTest, TabAndTheArrowsWrapAndSkipTheHeading)
{
    Open(HeadingAndPages(3));
    struct Step {
        int key;
        bool shift;
        int selection;
    };
    const Step steps[] = {
        {WXK_TAB, false, 2},  {WXK_TAB, false, 3},   {WXK_TAB, false, 1},
        {WXK_TAB, true, 3},   {WXK_TAB, true, 2},    {WXK_DOWN, false, 3},
        {WXK_DOWN, false, 1}, {WXK_UP, false, 3},    {WXK_NUMPAD_UP, false, 2},
        {WXK_HOME, false, 1}, {WXK_END, false, 3},   {WXK_NUMPAD_HOME, false, 1},
    };
    std::vector<int> expected;
    for (const Step &step : steps) {
        Key(step.key, step.shift);
        EXPECT_EQ(dialog->GetSelection(), step.selection)
            << step.key << (step.shift ? "+shift" : "");
        expected.push_back(step.selection);
    }
    // Each move tells the dialog, and none asks it to close.
    EXPECT_EQ(notified, expected);
    EXPECT_EQ(closeRequests, 0);

    // Other keys and typed characters change nothing.
    Key('A');
    Key('A', false, wxEVT_CHAR);
    EXPECT_EQ(dialog->GetSelection(), 1);
    EXPECT_EQ(notified.size(), expected.size());
}

TEST_F(SwitcherTest, RightAndLeftMoveAcrossColumnsKeepingTheRow)
{
    Open(HeadingAndPages(14));
    List()->GetItems().SetSelection(5);
    Key(WXK_RIGHT);
    EXPECT_EQ(dialog->GetSelection(), 14); // row 1 of column 1: column 1 has no row 5
    Key(WXK_RIGHT);
    EXPECT_EQ(dialog->GetSelection(), 1); // wraps to column 0, row 1
    Key(WXK_LEFT);
    EXPECT_EQ(dialog->GetSelection(), 14); // wraps to the last column, row 1
    Key(WXK_NUMPAD_LEFT);
    EXPECT_EQ(dialog->GetSelection(), 1);
    // From row 0 of column 1, Left finds the heading in row 0 of column 0 and skips it
    // backwards, wrapping to the last entry.
    List()->GetItems().SetSelection(13);
    Key(WXK_LEFT);
    EXPECT_EQ(dialog->GetSelection(), 14);
}

TEST_F(SwitcherTest, ASwitcherWithOnlyTheHeading)
{
    Open(HeadingAndPages(0));
    EXPECT_EQ(Items().GetColumnCount(), 1);
    EXPECT_EQ(dialog->GetSelection(), 0);
    for (const int key : {WXK_TAB, WXK_UP, WXK_HOME, WXK_END, WXK_LEFT, WXK_RIGHT})
        Key(key);
    EXPECT_EQ(dialog->GetSelection(), 0);
    EXPECT_EQ(RunModal([this] { Key(WXK_ESCAPE); }), wxID_CANCEL);
    EXPECT_EQ(dialog->GetSelection(), -1);

    // An empty list takes the keys and selects nothing.
    dialog->Destroy();
    Open(wxSwitcherItems());
    for (const int key : {WXK_TAB, WXK_END, WXK_RIGHT})
        Key(key);
    EXPECT_EQ(dialog->GetSelection(), -1);
}

TEST_F(SwitcherTest, ReturnEscapeAndReleasingCtrlAskToClose)
{
    Open(HeadingAndPages(3));
    Key(WXK_CONTROL, false, wxEVT_KEY_UP);
    EXPECT_EQ(closeRequests, 1);
    Key(WXK_SHIFT, false, wxEVT_KEY_UP);
    EXPECT_EQ(closeRequests, 1);
    Key(WXK_RETURN);
    EXPECT_EQ(closeRequests, 2);
    EXPECT_EQ(dialog->GetSelection(), 1);
    Key(WXK_ESCAPE);
    EXPECT_EQ(closeRequests, 3);
    EXPECT_EQ(dialog->GetSelection(), -1);
}

TEST_F(SwitcherTest, AModalRunEndsWithOkOrCancelOnce)
{
    Open(HeadingAndPages(3));
    EXPECT_EQ(RunModal([this] {
                  Key(WXK_TAB);
                  Key(WXK_CONTROL, false, wxEVT_KEY_UP);
              }),
              wxID_OK);
    EXPECT_EQ(dialog->GetSelection(), 2);

    dialog->Destroy();
    Open(HeadingAndPages(3));
    EXPECT_EQ(RunModal([this] { Key(WXK_RETURN); }), wxID_OK);
    EXPECT_EQ(dialog->GetSelection(), 1);

    dialog->Destroy();
    Open(HeadingAndPages(3));
    // Escape ends with Cancel; the later release of Ctrl ends nothing more.
    EXPECT_EQ(RunModal([this] {
                  Key(WXK_ESCAPE);
                  Key(WXK_CONTROL, false, wxEVT_KEY_UP);
              }),
              wxID_CANCEL);
    EXPECT_EQ(dialog->GetSelection(), -1);

    dialog->Destroy();
    Open(HeadingAndPages(3));
    // Losing the activation ends the run with Cancel, whatever is highlighted.
    EXPECT_EQ(RunModal([this] {
                  Deactivate();
                  Key(WXK_RETURN);
              }),
              wxID_CANCEL);
    EXPECT_EQ(dialog->GetSelection(), 1);
}

TEST_F(SwitcherTest, AClickBetweenEntriesOnlyFocusesAClickOnOneChoosesIt)
{
    Open(HeadingAndPages(3));
    const wxRect second = Items().GetItem(2).GetRect();
    // The two pixels between the second and third entries.
    LeftDown(wxPoint(second.x + 10, second.GetBottom() + 1));
    EXPECT_EQ(closeRequests, 0);
    EXPECT_EQ(dialog->GetSelection(), 1);
    EXPECT_EQ(Items().ItemAtPoint(wxPoint(second.x + 10, second.GetBottom() + 1)), -1);

    LeftDown(wxPoint(second.x + 10, second.y + second.height / 2));
    EXPECT_EQ(closeRequests, 1);
    EXPECT_EQ(dialog->GetSelection(), 2);

    // Other mouse events do nothing.
    wxMouseEvent right(wxEVT_RIGHT_DOWN);
    right.SetPosition(Items().GetItem(3).GetRect().GetPosition() + wxPoint(5, 5));
    List()->GetEventHandler()->ProcessEvent(right);
    EXPECT_EQ(dialog->GetSelection(), 2);
    EXPECT_EQ(closeRequests, 1);
}

// A real click of the pointer on an entry, through the display, while the dialog runs modally.
// The display is shared with the tests that run beside this one: their windows may take the
// pointer or the activation for a moment, so a run that another window disturbed is tried again.
TEST_F(SwitcherTest, ARealClickOnAnEntryEndsTheRunWithIt)
{
    int result = wxID_NONE;
    for (int attempt = 0; attempt < 5 && !(result == wxID_OK && dialog->GetSelection() == 3);
         ++attempt) {
        if (dialog)
            dialog->Destroy();
        ProcessEventsAndIdle();
        Open(HeadingAndPages(3));
        // Away from the middle of the screen, where the other tests' windows open.
        const wxRect screen = wxDisplay(0u).GetGeometry();
        dialog->Move(screen.GetRight() - dialog->GetSize().x - 20,
                     screen.GetBottom() - dialog->GetSize().y - 20);
        result = RunModal([this] {
            WaitForWindowEvents([this] { return dialog->IsShownOnScreen(); });
            const wxRect third = Items().GetItem(3).GetRect();
            const wxPoint inside = third.GetPosition() + wxPoint(20, third.height / 2);
            wxUIActionSimulator simulator;
            simulator.MouseMove(List()->ClientToScreen(inside));
            simulator.MouseClick();
        });
    }
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog->GetSelection(), 3);
}

TEST_F(SwitcherTest, FocusedItemIsTheEntryHoldingTheWindow)
{
    auto *frame = new wxFrame(nullptr, wxID_ANY, wxS("holder"));
    auto *page = new wxPanel(frame);
    auto *inner = new wxPanel(page);
    wxSwitcherItems items = HeadingAndPages(3);
    items.GetItem(2).SetWindow(page);
    EXPECT_EQ(items.FindItemHolding(inner), 2);
    EXPECT_EQ(items.FindItemHolding(page), 2);
    EXPECT_EQ(items.FindItemHolding(frame), -1);
    EXPECT_EQ(items.FindItemHolding(nullptr), -1);
    frame->Destroy();
}

} // namespace
