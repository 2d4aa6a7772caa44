// The real program's main window at 800 x 600: every fixed page brought to the front, and the
// dashboard pages opened from their start page, show each of their controls with some room and
// inside the window that holds it (or inside what that window scrolls to); so do the dialogs the
// menus open, each page of their notebooks, on a screen of that size. A window whose content
// needs more room than it has scrolls; it never squeezes a control to nothing or lays one out
// past its parent's edge, where the user could neither see nor reach it.
#include <string>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/splitter.h>
#include <wx/statbox.h>
#include <wx/toplevel.h>

#include "brevik/pages/contentfit.h"
#include "../logs/longdrivelog.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/mainframe/webbrowser.h"
#include "programroadsupport.h"
#include "shownforreal.h"
#include "brevik/mainframe/dashboardsstartframe.h"

namespace {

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
        // A book's other pages stay out of sight, at whatever size, until they are chosen; the
        // page shown is placed by the toolkit, over the book's frame as its theme draws it.
        const bool page = book && book->FindPage(child) != wxNOT_FOUND;
        if (page && child != book->GetCurrentPage())
            continue;
        const wxRect rect = child->GetRect();
        if (rect.width <= 0 || rect.height <= 0)
            found.push_back(where + ": " + Describe(child) + " has no room");
        else if (!page && !RoomInside(top).Contains(rect))
            found.push_back(where + ": " + Describe(child) + " is cut by " + Describe(top));
        if (HoldsLaidOutControls(child))
            FindSqueezedControls(child, where, found);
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

    void CheckMenuDialogs(const char *logState, std::vector<std::string> &found);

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
    for (const int button : kDashboardStartButtons) {
        Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), button);
        ProcessEventsAndIdle();
        TorvaneChildFrame *page = FrontPage();
        ASSERT_NE(page, nullptr) << button;
        CheckShownPage(page, found);
    }
    EXPECT_TRUE(found.empty()) << found.size() << " controls squeezed or cut at 800x600:\n"
                               << Joined(found);
}

// Each dialog of the menus opened on the program as it stands, walked once drawn and after each
// of its notebook pages.
void SmallScreenRoadTest::CheckMenuDialogs(const char *logState, std::vector<std::string> &found)
{
    for (const MenuDialog &entry : kMenuDialogs) {
        if (entry.needsFrames && CurrentLogFile::GetFrameCount() == 0)
            continue;
        const std::string where = std::string(entry.name) + " (" + logState + ")";
        ShownForReal shown(dialogs, [&](wxDialog *dialog) {
            FindSqueezedControls(dialog, where, found);
        });
        if (entry.panelTool)
            PressPanelTool(frame, entry.command);
        else
            Command(entry.command);
        ProcessEventsAndIdle();
        EXPECT_EQ(shown.shown, 1) << where << " showed no dialog";
    }
}

TEST_F(SmallScreenRoadTest, EveryMenuDialogShowsEachControlWithRoomInsideItsParent)
{
    StartOnSmallScreen();
    SetWebBrowserLauncher([](const wxString &) { return false; });
    std::vector<std::string> found;
    CheckMenuDialogs("empty log", found);
    MakeLongDriveLog();
    CurrentLogFile::SetCurrentFrame(CurrentLogFile::GetFrameCount() - 1);
    LogFileController::SetModified(false);
    CheckMenuDialogs("long log at its end", found);
    SetWebBrowserLauncher(nullptr);
    CurrentLogFile::Clear();
    LogFileController::SetModified(false);
    EXPECT_TRUE(found.empty()) << found.size() << " controls squeezed or cut:\n" << Joined(found);
}

} // namespace
