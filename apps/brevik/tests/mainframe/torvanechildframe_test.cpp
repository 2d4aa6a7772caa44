// The page base class inside a real main window: how a page joins the notebook, its default
// notifications, and where its close requests go.
#include <wx/aui/auibook.h>

#include "recordingpage.h"

namespace {

// Overrides none of the base class's notifications, so what the tests see on it is the base's own
// behaviour. The constructor calls Create itself, so a new page is already in the notebook of its
// parent.
class PlainPage : public TorvaneChildFrame
{
public:
    PlainPage(TorvaneFrame *parent, const wxString &title, long style = wxDEFAULT_FRAME_STYLE)
    {
        created = Create(parent, 4711, title, wxPoint(-5000, -5000), wxSize(300, 200), style);
    }
    // Keeps the result of Create, which a constructor cannot return, for the tests to check.
    bool created = false;
};

} // namespace

using TorvaneChildFrameTest = MainFrameTest;

TEST_F(TorvaneChildFrameTest, CreateAddsTabSelectedUnlessMinimised)
{
    // Not deleted by the test: the page belongs to its wx parent, which destroys its children.
    auto *first = new PlainPage(frame, wxS("First"));
    EXPECT_TRUE(first->created);
    EXPECT_EQ(first->GetId(), 4711);
    EXPECT_EQ(first->GetName(), wxS("frame"));
    // wxMINIMIZE makes this page join in the background: its tab takes index 1 while the selection
    // stays at 0, on the first page.
    auto *quiet = new PlainPage(frame, wxS("Quiet"), wxDEFAULT_FRAME_STYLE | wxMINIMIZE);
    EXPECT_TRUE(quiet->created);

    wxAuiNotebook *notebook = frame->GetNotebook();
    EXPECT_EQ(TabTitles(), (std::vector<wxString>{wxS("First"), wxS("Quiet")}));
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_EQ(frame->GetActivePage(), first);

    // Without wxMINIMIZE the third tab, index 2, takes the selection from index 0 at once.
    auto *loud = new PlainPage(frame, wxS("Loud"));
    EXPECT_EQ(notebook->GetSelection(), 2);
    EXPECT_EQ(frame->GetActivePage(), loud);
}

// A page that overrides nothing ignores every notification and has nothing to print.
TEST_F(TorvaneChildFrameTest, DefaultsDoNothing)
{
    auto *page = new PlainPage(frame, wxS("Plain"));
    TorvaneChildFrame &base = *page;
    base.OnObdiiConnected();
    base.OnObdiiDisconnected();
    base.OnLoggingStatus(3);
    base.OnLogFrameCaptured(7);
    base.OnParameterListChanged();
    base.OnVehicleInfoDetected();
    base.OnLogCaptureStarting();
    base.UpdateValues();
    base.RefreshDisplay(0);
    base.OnConfigurationChanged();
    base.OnVehicleChanged();
    EXPECT_FALSE(base.CanPrint());
    EXPECT_EQ(base.GetPrintHtml(), nullptr);
    EXPECT_TRUE(page->IsShown());
}

TEST_F(TorvaneChildFrameTest, VetoableCloseOfStartPageIsRefused)
{
    auto *start = new RecordingPage(frame, wxS("Diagnostics"), &journal);
    frame->SetFixedPage(TorvaneFrame::kDiagnosticsStartPage, start);
    // Must exist before Close, since the refusal opens a message box that would otherwise wait for
    // a user.
    AnsweringDialogHook hook(wxID_OK);

    EXPECT_FALSE(start->Close(false));
    ASSERT_EQ(hook.shown.size(), 1u);
    EXPECT_EQ(hook.shown[0].message, "You cannot close this tab!");
    EXPECT_EQ(hook.shown[0].caption, "Error");
    EXPECT_TRUE(hook.shown[0].style & wxICON_ERROR);
    // Lets pending events and idle work run first, so that a delayed removal of the tab would show
    // in the checks below.
    ProcessEventsAndIdle();
    EXPECT_EQ(TabTitles(), (std::vector<wxString>{wxS("Diagnostics")}));
    EXPECT_TRUE(start->IsShown());
}

// A fixed page other than the start page loses its tab without a box, but the object lives on and
// stays registered.
TEST_F(TorvaneChildFrameTest, VetoableCloseOfFixedPageHidesItAndForcedCloseDestroys)
{
    auto *console = new RecordingPage(frame, wxS("Console"), &journal);
    frame->SetFixedPage(TorvaneFrame::kConsolePage, console);
    auto *other = new RecordingPage(frame, wxS("Other"), &journal);
    bool destroyed = false;
    // The flag outlives the page, whose pointer must not be used after the forced close.
    other->WatchDestruction(&destroyed);
    AnsweringDialogHook hook(wxID_OK);

    // False means the close was vetoed, though the tab still goes.
    EXPECT_FALSE(console->Close(false));
    ProcessEventsAndIdle();
    EXPECT_TRUE(hook.shown.empty());
    EXPECT_EQ(TabTitles(), (std::vector<wxString>{wxS("Other")}));
    EXPECT_FALSE(console->IsShown());
    EXPECT_EQ(frame->GetFixedPage(TorvaneFrame::kConsolePage), console);

    EXPECT_TRUE(other->Close(true));
    ProcessEventsAndIdle();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(TabTitles().empty());
    EXPECT_TRUE(hook.shown.empty());
}

// A page without a tab still goes when it is destroyed.
TEST_F(TorvaneChildFrameTest, PageOutOfTheNotebookIsDestroyed)
{
    auto *page = new RecordingPage(frame, wxS("Dyno"), &journal);
    frame->SetFixedPage(TorvaneFrame::kDynoPage, page);
    bool destroyed = false;
    page->WatchDestruction(&destroyed);
    // Takes only the tab away; the page is still alive, so Destroy can be called on it next.
    frame->ClosePage(page, false);
    EXPECT_TRUE(TabTitles().empty());
    EXPECT_TRUE(page->Destroy());
    ProcessEventsAndIdle();
    EXPECT_TRUE(destroyed);
}
