// The real program's main window at 800 x 600: every fixed page brought to the front, and the
// dashboard pages opened from their start page, show each of their controls with some room and
// inside the window that holds it (or inside what that window scrolls to). A page whose content
// needs more than the window has scrolls; it never squeezes a control to nothing or lays one out
// past its parent's edge, where the user could neither see nor reach it.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/splitter.h>
#include <wx/statbox.h>
#include <wx/toplevel.h>

#include "brevik/pages/contentfit.h"
#include "programroadsupport.h"

namespace {

constexpr int kGaugesButtonId = 21532;
constexpr int kGraphsButtonId = 21533;
constexpr int kDataMapsButtonId = 21500;
constexpr int kTablesAndMapsButtonId = 21534;
constexpr int kMorvexButtonId = 21535;
constexpr int kClassicDashboardButtonId = 21536;

const wxSize kSmallScreen(800, 600);

// The windows whose children are the program's own controls, laid out by its sizers. A control
// such as the grid or a list keeps its own inner windows, which it sizes itself (a grid without
// headings has a heading window 0 pixels high), so those are not walked into.
bool HoldsLaidOutControls(wxWindow *window)
{
    if (dynamic_cast<wxGrid *>(window))
        return false;
    return dynamic_cast<wxPanel *>(window) || dynamic_cast<wxScrolledWindow *>(window) ||
           dynamic_cast<wxStaticBox *>(window) || dynamic_cast<wxBookCtrlBase *>(window) ||
           dynamic_cast<wxSplitterWindow *>(window) || dynamic_cast<wxTopLevelWindow *>(window) ||
           dynamic_cast<TorvaneChildFrame *>(window);
}

// The area a child may take inside its parent: the client area, or the whole scrolled area of a
// window that scrolls, in the parent's client coordinates as the child's position is given.
wxRect RoomInside(wxWindow *parent)
{
    auto *scrolled = dynamic_cast<wxScrolledWindow *>(parent);
    if (!scrolled)
        return wxRect(parent->GetClientSize());
    const wxPoint origin = scrolled->CalcScrolledPosition(wxPoint(0, 0));
    return wxRect(origin, AtLeast(scrolled->GetVirtualSize(), scrolled->GetClientSize()));
}

std::string Describe(wxWindow *window)
{
    const wxRect rect = window->GetRect();
    std::string text = wxString(window->GetClassInfo()->GetClassName()).utf8_string();
    const wxString label = window->GetLabel();
    if (!label.empty())
        text += " \"" + label.utf8_string().substr(0, 40) + "\"";
    return text + " id " + std::to_string(window->GetId()) + " at " + std::to_string(rect.x) +
           "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

// One line for each shown control under `top` that has no width or height, or that reaches past
// the room its parent gives it.
void FindSqueezedControls(wxWindow *top, const std::string &where, std::vector<std::string> &found)
{
    auto *book = dynamic_cast<wxBookCtrlBase *>(top);
    for (wxWindow *child : top->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel())
            continue;
        // A book's other pages stay out of sight, at whatever size, until they are chosen.
        if (book && book->FindPage(child) != wxNOT_FOUND && child != book->GetCurrentPage())
            continue;
        const wxRect rect = child->GetRect();
        if (rect.width <= 0 || rect.height <= 0)
            found.push_back(where + ": " + Describe(child) + " has no room");
        else if (!RoomInside(top).Contains(rect))
            found.push_back(where + ": " + Describe(child) + " is cut by " + Describe(top));
        if (HoldsLaidOutControls(child))
            FindSqueezedControls(child, where, found);
    }
}

// Lets a shown window take its sizes from the display and draw: its events for a while.
void LetItShow()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
        ProcessEventsAndIdle();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string Joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

class SmallScreenRoadTest : public ProgramRoadTest
{
protected:
    // The program as it starts, its window then made as large as the small screen.
    void StartOnSmallScreen()
    {
        StartProgram();
        frame->SetSize(wxRect(wxPoint(0, 0), kSmallScreen));
        frame->SendSizeEvent();
        ProcessEventsAndIdle();
    }

    // The page at the front, laid out in the room the window gives it, then walked.
    void CheckShownPage(TorvaneChildFrame *page, std::vector<std::string> &found)
    {
        ASSERT_TRUE(WaitFor([page] { return page->IsShownOnScreen(); }))
            << page->GetTitle().utf8_string();
        LetItShow();
        FindSqueezedControls(page, page->GetTitle().utf8_string(), found);
    }

    TorvaneChildFrame *FrontPage() const
    {
        wxAuiNotebook *notebook = frame->GetNotebook();
        return dynamic_cast<TorvaneChildFrame *>(
            notebook->GetPage(static_cast<size_t>(notebook->GetSelection())));
    }
};

TEST_F(SmallScreenRoadTest, EveryPageShowsEachControlWithRoomInsideItsParent)
{
    StartOnSmallScreen();
    std::vector<std::string> found;
    for (uint32_t slot = 0; slot < TorvaneFrame::kFixedPageCount; ++slot) {
        TorvaneChildFrame *page = frame->GetFixedPage(static_cast<TorvaneFrame::FixedPage>(slot));
        ASSERT_NE(page, nullptr) << slot;
        frame->ShowPage(page);
        CheckShownPage(page, found);
    }
    for (const int button : {kGaugesButtonId, kGraphsButtonId, kDataMapsButtonId,
                             kTablesAndMapsButtonId, kMorvexButtonId, kClassicDashboardButtonId}) {
        Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), button);
        ProcessEventsAndIdle();
        TorvaneChildFrame *page = FrontPage();
        ASSERT_NE(page, nullptr) << button;
        CheckShownPage(page, found);
    }
    EXPECT_TRUE(found.empty()) << found.size() << " controls squeezed or cut at 800x600:\n"
                               << Joined(found);
}

} // namespace
