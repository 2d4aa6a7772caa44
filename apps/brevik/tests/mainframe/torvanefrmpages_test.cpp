// The page registry of a real main window with recording pages standing in for the fixed and
// the added pages: fan-out order, closing, bringing back and the notebook's close button.
#include <wx/aui/auibook.h>

#include "recordingpage.h"

namespace {

class TorvaneFramePagesTest : public MainFrameTest
{
protected:
    // Two start pages, the console and the data view as fixed pages (the console and the data
    // view out of creation order on purpose), then two added pages.
    void AddPages()
    {
        diagnostics = Fixed(TorvaneFrame::kDiagnosticsStartPage, wxS("Diagnostics"));
        settings = Fixed(TorvaneFrame::kSettingsStartPage, wxS("Settings"));
        dataView = Fixed(TorvaneFrame::kDataViewPage, wxS("Data View"));
        console = Fixed(TorvaneFrame::kConsolePage, wxS("Console"));
        dash1 = Added(wxS("Dash1"));
        dash2 = Added(wxS("Dash2"));
        frame->ShowPage(diagnostics);
    }
    RecordingPage *Fixed(TorvaneFrame::FixedPage slot, const wxString &title)
    {
        auto *page = new RecordingPage(frame, title, &journal, wxDEFAULT_FRAME_STYLE | wxMINIMIZE);
        frame->SetFixedPage(slot, page);
        return page;
    }
    RecordingPage *Added(const wxString &title)
    {
        auto *page = new RecordingPage(frame, title, &journal, wxDEFAULT_FRAME_STYLE | wxMINIMIZE);
        frame->AddPage(page);
        return page;
    }
    std::vector<TorvaneChildFrame *> AllPages() const
    {
        PArray<TorvaneChildFrame *> pages;
        frame->GetAllPages(pages);
        EXPECT_EQ(pages.GetGrowBy(), 32u);
        return std::vector<TorvaneChildFrame *>(pages.GetData(), pages.GetData() + pages.GetCount());
    }
    wxString SelectedTitle() const
    {
        wxAuiNotebook *notebook = frame->GetNotebook();
        const int tab = notebook->GetSelection();
        return tab == wxNOT_FOUND ? wxString() : notebook->GetPageText(static_cast<size_t>(tab));
    }

    RecordingPage *diagnostics = nullptr;
    RecordingPage *settings = nullptr;
    RecordingPage *dataView = nullptr;
    RecordingPage *console = nullptr;
    RecordingPage *dash1 = nullptr;
    RecordingPage *dash2 = nullptr;
};

} // namespace

TEST_F(TorvaneFramePagesTest, NoPagesBeforeTheFactory)
{
    EXPECT_TRUE(AllPages().empty());
    EXPECT_EQ(frame->GetFixedPage(TorvaneFrame::kDataViewPage), nullptr);
    EXPECT_EQ(frame->GetActivePage(), nullptr);
    frame->NotifyPagesCaptureStarting();
    frame->RefreshPages(0);
    frame->ShowDiagnosticsStartPage();
    frame->CloseDynamicPages();
    EXPECT_TRUE(journal.empty());
}

TEST_F(TorvaneFramePagesTest, FanOutGoesToFixedPagesThenAddedOnes)
{
    AddPages();
    EXPECT_EQ(AllPages(), (std::vector<TorvaneChildFrame *>{diagnostics, settings, dataView,
                                                             console, dash1, dash2}));
    PArray<TorvaneChildFrame *> dynamic;
    frame->GetDynamicPages(dynamic);
    ASSERT_EQ(dynamic.GetCount(), 2u);
    EXPECT_EQ(dynamic[0], dash1);

    frame->NotifyPagesCaptureStarting();
    EXPECT_EQ(journal, (std::vector<std::string>{"Diagnostics:capture", "Settings:capture",
                                                 "Data View:capture", "Console:capture",
                                                 "Dash1:capture", "Dash2:capture"}));
    journal.clear();

    // Only the page in front is refreshed; the others, in the notebook or out of it, make up
    // for it once shown, with the flag of the refresh they missed.
    frame->ClosePage(console, false);
    frame->RefreshPages(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Diagnostics:update", "Diagnostics:refresh1"}));
    journal.clear();
    frame->ShowPage(dash1);
    ProcessEventsAndIdle();
    EXPECT_EQ(journal, (std::vector<std::string>{"Dash1:update", "Dash1:refresh1"}));
    journal.clear();
    // The data view comes first when it is in front.
    frame->ShowPage(dataView);
    ProcessEventsAndIdle();
    journal.clear();
    frame->RefreshPages(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"Data View:update", "Data View:refresh0"}));
}

TEST_F(TorvaneFramePagesTest, SelectedFirstFixedPageLeavesAndComesBackLast)
{
    console = Fixed(TorvaneFrame::kConsolePage, wxS("Console"));
    diagnostics = Fixed(TorvaneFrame::kDiagnosticsStartPage, wxS("Diagnostics"));
    settings = Fixed(TorvaneFrame::kSettingsStartPage, wxS("Settings"));
    frame->ShowPage(console);
    ASSERT_EQ(SelectedTitle(), wxS("Console"));
    ASSERT_EQ(TabTitles()[0], wxS("Console"));

    frame->ClosePage(console, true);
    EXPECT_EQ(TabTitles(), (std::vector<wxString>{wxS("Diagnostics"), wxS("Settings")}));
    EXPECT_EQ(SelectedTitle(), wxS("Diagnostics"));
    EXPECT_FALSE(console->IsShown());
    EXPECT_EQ(AllPages().size(), 3u);

    // Not selected and not first: only its tab goes.
    frame->ShowPage(diagnostics);
    auto *other = Fixed(TorvaneFrame::kDynoPage, wxS("Dyno"));
    frame->ShowPage(diagnostics);
    frame->ClosePage(other, false);
    EXPECT_EQ(SelectedTitle(), wxS("Diagnostics"));
    frame->ClosePage(other, false);
    EXPECT_EQ(TabTitles(), (std::vector<wxString>{wxS("Diagnostics"), wxS("Settings")}));

    frame->ShowPage(console);
    EXPECT_EQ(TabTitles(),
              (std::vector<wxString>{wxS("Diagnostics"), wxS("Settings"), wxS("Console")}));
    EXPECT_EQ(SelectedTitle(), wxS("Console"));
    EXPECT_EQ(frame->GetActivePage(), console);
    EXPECT_TRUE(console->IsShown());
    EXPECT_EQ(frame->GetFixedPage(TorvaneFrame::kConsolePage), console);
}

TEST_F(TorvaneFramePagesTest, ClosingAnAddedPageAsksFirst)
{
    AddPages();
    frame->ShowPage(dash1);
    bool destroyed = false;
    dash1->WatchDestruction(&destroyed);
    AnsweringDialogHook hook(wxID_NO);

    frame->ClosePage(dash1, true);
    ASSERT_EQ(hook.shown.size(), 1u);
    EXPECT_EQ(hook.shown[0].message,
              "This operation cannot be undone. Are you sure you want to close this tab?");
    EXPECT_EQ(hook.shown[0].caption, "Confirm");
    EXPECT_TRUE(hook.shown[0].style & wxYES_NO);
    ProcessEventsAndIdle();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(AllPages().size(), 6u);

    hook.SetAnswer(wxID_YES);
    frame->ClosePage(dash1, true);
    ProcessEventsAndIdle();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(AllPages(), (std::vector<TorvaneChildFrame *>{diagnostics, settings, dataView,
                                                             console, dash2}));
    // Without confirmation nothing is asked.
    frame->ClosePage(dash2, false);
    ProcessEventsAndIdle();
    EXPECT_EQ(hook.shown.size(), 2u);
    EXPECT_EQ(AllPages().size(), 4u);
}

TEST_F(TorvaneFramePagesTest, NotebookCloseButtonGoesThroughClosePage)
{
    AddPages();
    frame->ShowPage(settings);
    frame->ShowPage(dash2);
    AnsweringDialogHook hook(wxID_NO);
    wxAuiNotebook *notebook = frame->GetNotebook();

    const auto pressClose = [&](wxWindow *page) {
        wxAuiNotebookEvent event(wxEVT_AUINOTEBOOK_PAGE_CLOSE, notebook->GetId());
        event.SetSelection(notebook->GetPageIndex(page));
        event.SetEventObject(notebook);
        notebook->GetEventHandler()->ProcessEvent(event);
        ProcessEventsAndIdle();
        return event.IsAllowed();
    };
    EXPECT_FALSE(pressClose(settings));
    ASSERT_EQ(hook.shown.size(), 1u);
    EXPECT_EQ(hook.shown[0].message, "You cannot close this tab!");
    EXPECT_NE(notebook->GetPageIndex(settings), wxNOT_FOUND);

    EXPECT_FALSE(pressClose(dash2));
    ASSERT_EQ(hook.shown.size(), 2u);
    EXPECT_EQ(hook.shown[1].caption, "Confirm");
    EXPECT_NE(notebook->GetPageIndex(dash2), wxNOT_FOUND);

    // The frame's own handler of the event does the same.
    hook.SetAnswer(wxID_YES);
    wxAuiNotebookEvent event(wxEVT_AUINOTEBOOK_PAGE_CLOSE, notebook->GetId());
    event.SetSelection(notebook->GetPageIndex(dash2));
    event.SetEventObject(notebook);
    frame->GetEventHandler()->ProcessEvent(event);
    ProcessEventsAndIdle();
    EXPECT_FALSE(event.IsAllowed());
    EXPECT_EQ(AllPages().size(), 5u);
    EXPECT_EQ(notebook->GetPageIndex(dash2), wxNOT_FOUND);

    wxAuiNotebookEvent drop(wxEVT_AUINOTEBOOK_ALLOW_DND, notebook->GetId());
    drop.Veto();
    frame->GetEventHandler()->ProcessEvent(drop);
    EXPECT_TRUE(drop.IsAllowed());
}

TEST_F(TorvaneFramePagesTest, CloseDynamicPagesAndDestroyPages)
{
    AddPages();
    frame->ShowPage(dash1);
    bool dash1Gone = false;
    bool dash2Gone = false;
    dash1->WatchDestruction(&dash1Gone);
    dash2->WatchDestruction(&dash2Gone);
    CountingDialogHook dialogs;

    frame->CloseDynamicPages();
    ProcessEventsAndIdle();
    EXPECT_TRUE(dash1Gone);
    EXPECT_TRUE(dash2Gone);
    EXPECT_EQ(dialogs.count, 0);
    EXPECT_EQ(SelectedTitle(), wxS("Diagnostics"));
    EXPECT_EQ(AllPages().size(), 4u);

    bool consoleGone = false;
    console->WatchDestruction(&consoleGone);
    frame->ClosePage(console, false);
    auto *late = Added(wxS("Late"));
    bool lateGone = false;
    late->WatchDestruction(&lateGone);
    frame->DestroyPages();
    ProcessEventsAndIdle();
    EXPECT_TRUE(consoleGone);
    EXPECT_TRUE(lateGone);
    EXPECT_TRUE(AllPages().empty());
    EXPECT_EQ(frame->GetFixedPage(TorvaneFrame::kDiagnosticsStartPage), nullptr);
    EXPECT_EQ(frame->GetFixedPage(TorvaneFrame::kConsolePage), nullptr);
    EXPECT_TRUE(TabTitles().empty());
}
