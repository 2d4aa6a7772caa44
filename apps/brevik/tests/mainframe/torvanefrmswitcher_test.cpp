// The main window's switcher, profile-window and preferences commands in a real main window.
#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <functional>

#include "brevik/app/globalsettings.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/mainframe/multicolumnlistctrl.h"
#include "brevik/mainframe/preferencesdialog.h"
#include "brevik/mainframe/profilewindow.h"
#include "brevik/mainframe/switcherdialog.h"
#include "brevik/mainframe/switcheritems.h"
#include "recordingpage.h"

namespace {

// Answers each modal dialog with what the function returns (wxID_NONE lets it run).
class FunctionDialogHook : public wxModalDialogHook
{
public:
    // The function is stored before the hook registers, so no dialog can reach an empty one. In
    // the tests the hook is declared after the locals its function captures by reference, and so
    // is destroyed before them.
    explicit FunctionDialogHook(std::function<int(wxDialog *)> answer) : m_answer(std::move(answer))
    {
        Register();
    }
    ~FunctionDialogHook() override { Unregister(); }

protected:
    int Enter(wxDialog *dialog) override { return m_answer(dialog); }
    void Exit(wxDialog *) override {}

private:
    std::function<int(wxDialog *)> m_answer;
};

class SwitcherCommandTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to come first, since the pages need the frame as their parent. They
        // are added in title order, which makes Alpha tab 0, Beta tab 1 and Gamma tab 2. The
        // vector only refers to them.
        MainFrameTest::SetUp();
        for (const char *title : {"Alpha", "Beta", "Gamma"})
            pages.push_back(new RecordingPage(frame, wxString::FromUTF8(title), nullptr));
        ProcessEventsAndIdle();
    }
    void Command(int id)
    {
        // The event goes straight to the frame, with no menu item involved, so a command can be
        // sent here whether or not an item for it is enabled.
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(frame);
        frame->ProcessWindowEvent(command);
    }
    bool Checked(int id)
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(frame);
        frame->ProcessWindowEvent(update);
        // GetSetChecked tells whether a handler set the mark at all. False therefore means either
        // "unchecked" or "nobody answered", and true needs a handler that checked it.
        return update.GetSetChecked() && update.GetChecked();
    }
    int SelectedTab() const { return frame->GetNotebook()->GetSelection(); }

    std::vector<RecordingPage *> pages;
};

TEST_F(SwitcherCommandTest, TheEntriesAreTheHeadingAndEveryTabInOrder)
{
    wxSwitcherItems items;
    frame->BuildSwitcherItems(items);
    EXPECT_EQ(items.GetRowCount(), 12);
    // One heading and three tabs. This is an ASSERT because the loop below reads entries up to
    // index 3.
    ASSERT_EQ(items.GetItemCount(), 4);
    const wxSwitcherItem &heading = items.GetItem(0);
    EXPECT_EQ(heading.GetTitle(), "Tab Windows");
    EXPECT_EQ(heading.GetName(), "pages");
    // The heading and the first tab both carry id 0, since a tab's id is its index among the
    // pages. An id alone does not identify an entry; the group flag tells them apart.
    EXPECT_EQ(heading.GetId(), 0);
    EXPECT_TRUE(heading.GetIsGroup());
    EXPECT_TRUE(heading.GetBreakColumn());
    EXPECT_EQ(heading.GetWindow(), nullptr);
    for (int i = 0; i < 3; ++i) {
        // The heading takes entry 0, so tab i is entry i + 1: Beta is tab 1 and has id 1, but
        // stands at entry 2.
        const wxSwitcherItem &entry = items.GetItem(i + 1);
        EXPECT_EQ(entry.GetTitle(), pages[static_cast<size_t>(i)]->GetTitle());
        EXPECT_EQ(entry.GetName(), entry.GetTitle());
        EXPECT_EQ(entry.GetId(), i);
        EXPECT_FALSE(entry.GetIsGroup());
        EXPECT_EQ(entry.GetWindow(), pages[static_cast<size_t>(i)]);
    }
}

TEST_F(SwitcherCommandTest, TheSwitcherOpensOnTheTabAfterTheFocusedOne)
{
    // The entries as they are while the tab holds the focus. The display is shared with other
    // tests, whose windows may take the focus for a moment, so the tab asks for it again.
    auto entriesWhileFocused = [this](RecordingPage *page, int index, wxSwitcherItems &items) {
        frame->ShowPage(page);
        // The entries are rebuilt on each try, because which one counts as focused is settled
        // while they are built. Raise and SetFocus take effect through later events, so a failed
        // try returns false and looks again.
        return WaitForWindowEvents([&] {
            frame->BuildSwitcherItems(items);
            if (items.FindFocusedItem() == index)
                return true;
            frame->Raise();
            page->SetFocus();
            return false;
        });
    };
    wxSwitcherItems items;
    ASSERT_TRUE(entriesWhileFocused(pages[0], 1, items)) << "the first tab never took the focus";
    // Alpha is entry 1, so the preselected one is entry 2, Beta.
    EXPECT_EQ(items.GetSelection(), 2);

    // From the last tab it wraps to the first entry, which the dialog then skips.
    ASSERT_TRUE(entriesWhileFocused(pages[2], 3, items)) << "the last tab never took the focus";
    // Gamma is entry 3, the last of four, so the next one wraps round to 0, the heading.
    EXPECT_EQ(items.GetSelection(), 0);
}

TEST_F(SwitcherCommandTest, AChoiceBringsItsTabToTheFrontAndCancelChangesNothing)
{
    frame->ShowPage(pages[0]);
    const int alpha = SelectedTab();
    int switchers = 0;
    wxString title;
    int answer = wxID_OK;
    int choice = 3;
    // The hook reads answer and choice by reference at the moment a dialog opens, so changing them
    // between commands changes the next reply. The selection is set before returning, because the
    // command looks at it once ShowModal has returned.
    FunctionDialogHook hook([&](wxDialog *dialog) -> int {
        auto *switcher = dynamic_cast<wxSwitcherDialog *>(dialog);
        if (!switcher)
            return wxID_CANCEL;
        ++switchers;
        title = switcher->GetTitle();
        switcher->GetListCtrl()->GetItems().SetSelection(choice);
        return answer;
    });

    Command(10399);
    EXPECT_EQ(switchers, 1);
    EXPECT_EQ(title, "Pane Switcher");
    // Choice 3 is the third tab because entry 0 is the heading.
    EXPECT_EQ(frame->GetNotebook()->GetPage(static_cast<size_t>(SelectedTab())), pages[2]);

    // Cancel, or OK on the heading, leaves the front tab.
    answer = wxID_CANCEL;
    choice = 1;
    Command(10399);
    EXPECT_EQ(frame->GetNotebook()->GetPage(static_cast<size_t>(SelectedTab())), pages[2]);
    answer = wxID_OK;
    choice = 0;
    Command(10399);
    EXPECT_EQ(frame->GetNotebook()->GetPage(static_cast<size_t>(SelectedTab())), pages[2]);
    // Shows that the dialog came up for all three commands, so the tab stayed put because of the
    // answers and not because nothing opened.
    EXPECT_EQ(switchers, 3);
    EXPECT_NE(alpha, SelectedTab());
}

TEST_F(SwitcherCommandTest, CtrlTabThenTabAndReleasingCtrlSwitchesInAModalRun)
{
    frame->ShowPage(pages[0]);
    // Inside the modal run: Tab once more, then release Ctrl.
    frame->CallAfter([] {
        for (wxWindow *window : wxTopLevelWindows) {
            auto *switcher = dynamic_cast<wxSwitcherDialog *>(window);
            if (!switcher || !switcher->IsModal())
                continue;
            wxMultiColumnListCtrl *list = switcher->GetListCtrl();
            // Starting from entry 1, Alpha, makes the result independent of where the focus was:
            // Tab moves to entry 2, Beta, and releasing Ctrl accepts it.
            list->GetItems().SetSelection(1);
            for (const wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
                wxKeyEvent key(type);
                key.m_keyCode = type == wxEVT_KEY_DOWN ? WXK_TAB : WXK_CONTROL;
                key.SetEventObject(list);
                list->GetEventHandler()->ProcessEvent(key);
            }
        }
    });
    // A run the keys do not end is ended after a generous while, so a fault fails, never hangs.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [](wxTimerEvent &) {
        for (wxWindow *window : wxTopLevelWindows) {
            auto *switcher = dynamic_cast<wxSwitcherDialog *>(window);
            // Ending with Cancel leaves Alpha in front, so the check for Beta at the end of the
            // test fails.
            if (switcher && switcher->IsModal())
                switcher->EndModal(wxID_CANCEL);
        }
    });
    guard.StartOnce(60000);
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_TAB;
    key.SetControlDown(true);
    key.SetEventObject(frame);
    // Returns only after the modal run is over, so the tab can be checked right away.
    frame->ProcessWindowEvent(key);
    EXPECT_EQ(frame->GetNotebook()->GetPage(static_cast<size_t>(SelectedTab())), pages[1]);
}

TEST_F(SwitcherCommandTest, TheProfileToggleIsSafeWithoutAWindowAndShowsAndHidesOne)
{
    ASSERT_EQ(frame->GetProfileWindow(), nullptr);
    Command(10286);
    EXPECT_FALSE(Checked(10286));
    frame->RefreshPages(0);

    // The window's clock reads this variable, so the time between two frames is what the test says
    // and not what the machine needs.
    int64_t now = 5000;
    auto *profile = new ProfileWindow(frame, 10246, wxS("Profile Window"));
    profile->SetClock([&now] { return now; });
    // Hidden first, so that the first toggle has to show it and the second to hide it again.
    profile->Hide();
    frame->SetProfileWindow(profile);
    EXPECT_FALSE(Checked(10286));
    Command(10286);
    EXPECT_TRUE(profile->IsShown());
    EXPECT_TRUE(Checked(10286));
    Command(10286);
    EXPECT_FALSE(profile->IsShown());
    EXPECT_FALSE(Checked(10286));

    // Every refresh of the pages counts one frame, shown or not.
    now += 50;
    frame->RefreshPages(0);
    // The clock went from 5000 to 5050 for one frame: 50 ms are 0.050 s a frame, and 1 / 0.050
    // gives 20 frames a second. The window is hidden at this point.
    EXPECT_EQ(profile->GetTimePerFrameText(), "0.050");
    EXPECT_EQ(profile->GetCalculatedRateText(), "20.000");
}

TEST_F(SwitcherCommandTest, PreferencesOpensOverTheApplicationsSettings)
{
    GlobalSettings *settings = GetGlobalSettings();
    ASSERT_NE(settings, nullptr);
    // Read before the dialog opens and used twice: the field must show this value, and after
    // Cancel the setting must still hold it.
    const uint16_t port = settings->GetServerPort();
    int shown = 0;
    FunctionDialogHook hook([&](wxDialog *dialog) -> int {
        auto *preferences = dynamic_cast<PreferencesDialog *>(dialog);
        if (!preferences)
            return wxID_CANCEL;
        ++shown;
        EXPECT_EQ(preferences->GetId(), 10000);
        EXPECT_EQ(preferences->GetTitle(), "Preferences");
        EXPECT_EQ(preferences->GetParent(), frame);
        auto *text = dynamic_cast<wxTextCtrl *>(
            preferences->FindWindow(PreferencesDialog::kServerPortId));
        EXPECT_NE(text, nullptr);
        // An ASSERT cannot be used in a function that returns a value, so a missing field is
        // reported by the EXPECT above and then stepped over here.
        if (text) {
            EXPECT_EQ(text->GetValue(), wxString::Format("%u", unsigned{port}));
        }
        return wxID_CANCEL;
    });
    Command(10043);
    // The checks on the dialog sit inside the hook, so without this count the test would pass even
    // if no dialog had opened.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(settings->GetServerPort(), port);
}

} // namespace
