// The search control inside a real modal dialog, driven by real key presses and clicks on a
// display of the test's own (the test pointer and keyboard are the display's): the whole text
// typed reaches the field, the list never keeps the toolkit's grab, Up/Down/Enter pick a match,
// Escape closes the list and then the dialog, and the dialog's OK ends it.
#include "pwidgets/search/pwsearchcontrol.h"
#include "pwidgets/search/pwsearchctrlpopup.h"

#include <dlfcn.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "wxtestapp.h"

namespace
{

constexpr int kSearchId = 10601;

void *CurrentToolkitGrab()
{
    using GetCurrent = void *(*)();
    static const auto getCurrent =
        reinterpret_cast<GetCurrent>(dlsym(RTLD_DEFAULT, "gtk_grab_get_current"));
    return getCurrent ? getCurrent() : nullptr;
}

// Lets the display and the toolkit answer for a while (input goes through the X server).
void Settle(long ms = 250)
{
    wxStopWatch watch;
    while (watch.Time() < ms) {
        DispatchPendingGuiEvents();
        wxMilliSleep(5);
    }
}

// Waits (generously) until the condition holds; false when it never does.
bool SettleUntil(const std::function<bool()> &condition)
{
    wxStopWatch watch;
    while (watch.Time() < 10000) {
        DispatchPendingGuiEvents();
        if (condition())
            return true;
        wxMilliSleep(5);
    }
    return false;
}

class SearchInModalDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!IsGuiAvailable())
            GTEST_SKIP() << "no display";
        m_frame = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(0, 0), wxSize(600, 500));
        m_frame->Show();
        Settle();
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        DispatchPendingGuiEvents();
    }

    // Builds the dialog, runs it modally and, inside its loop, the test's steps; the dialog's
    // answer comes back.
    int RunDialog(const std::function<void(wxDialog &, PWSearchControl &)> &steps)
    {
        wxDialog dialog(m_frame, wxID_ANY, "Select", wxDefaultPosition, wxDefaultSize,
                        wxDEFAULT_DIALOG_STYLE);
        auto *top = new wxBoxSizer(wxVERTICAL);
        top->Add(new wxStaticText(&dialog, wxID_ANY, "Find Parameter"), 0, wxALL, 8);
        auto *search = new PWSearchControl(&dialog, kSearchId, wxString(), wxDefaultPosition,
                                           wxSize(320, -1));
        top->Add(search, 0, wxALL, 8);
        top->AddSpacer(200);
        top->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 8);
        dialog.SetSizerAndFit(top);
        search->SetSearchItems(Items(), Keys());
        dialog.Bind(PWidgetsSearchEventType, [this](PWidgetsSearchEvent &event) {
            m_picked.push_back(event.GetItemKey().utf8_string());
        });
        dialog.CallAfter([&] {
            Settle();
            steps(dialog, *search);
            // A step that failed leaves the dialog open: it ends here, never hanging the test.
            if (dialog.IsModal())
                dialog.EndModal(wxID_ABORT);
        });
        return dialog.ShowModal();
    }

    static wxArrayString Items()
    {
        wxArrayString items;
        for (const char *text : {"Engine RPM", "Engine Load", "Vehicle Speed", "Engine Coolant"})
            items.Add(text);
        return items;
    }
    static wxArrayString Keys()
    {
        wxArrayString keys;
        for (const char *key : {"SAE.RPM", "SAE.LOAD_PCT", "SAE.VSS", "SAE.ECT"})
            keys.Add(key);
        return keys;
    }

    static void ClickOn(wxUIActionSimulator &input, wxWindow *window)
    {
        const wxRect rect = window->GetScreenRect();
        input.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
        Settle(100);
        input.MouseClick();
        Settle();
    }

    static void TypeIn(wxUIActionSimulator &input, PWSearchControl &search, const char *text)
    {
        ClickOn(input, &search);
        input.Text(text);
        SettleUntil([&] { return search.GetValue() == text; });
    }

    wxFrame *m_frame = nullptr;
    std::vector<std::string> m_picked;
};

TEST_F(SearchInModalDialogTest, TheWholeTextIsTypedAndEnterPicksTheMatchThenOkEndsTheDialog)
{
    wxString typed;
    bool listShown = false;
    bool listHeldGrab = true;
    void *grab = nullptr;
    const int answer = RunDialog([&](wxDialog &dialog, PWSearchControl &search) {
        wxUIActionSimulator input;
        TypeIn(input, search, "vehicle speed");
        typed = search.GetValue();
        listShown = search.GetPopup()->IsShown();
        listHeldGrab = search.GetPopup()->HoldsToolkitGrab();
        grab = CurrentToolkitGrab();
        EXPECT_EQ(grab, static_cast<void *>(dialog.GetHandle()));
        input.Char(WXK_RETURN);
        SettleUntil([&] { return !m_picked.empty(); });
        ClickOn(input, dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(typed, "vehicle speed");
    EXPECT_TRUE(listShown);
    EXPECT_FALSE(listHeldGrab);
    EXPECT_EQ(m_picked, (std::vector<std::string>{"SAE.VSS"}));
    EXPECT_EQ(answer, wxID_OK);
}

TEST_F(SearchInModalDialogTest, DownAndEnterPickAMatchAndEscapeClosesTheListThenTheDialog)
{
    bool shownAfterFirstEscape = true;
    bool dialogShownAfterFirstEscape = false;
    const int answer = RunDialog([&](wxDialog &dialog, PWSearchControl &search) {
        wxUIActionSimulator input;
        TypeIn(input, search, "engine");
        EXPECT_EQ(search.GetValue(), "engine");
        EXPECT_TRUE(search.GetPopup()->IsShown());
        input.Char(WXK_DOWN);
        input.Char(WXK_DOWN);
        Settle();
        input.Char(WXK_RETURN);
        SettleUntil([&] { return !m_picked.empty(); });
        EXPECT_EQ(search.GetValue(), "Engine Load");
        // Typing again brings the list back; the first Escape closes only the list.
        input.Text(" x");
        SettleUntil([&] { return search.GetPopup()->IsShown(); });
        input.Char(WXK_ESCAPE);
        SettleUntil([&] { return !search.GetPopup()->IsShown(); });
        shownAfterFirstEscape = search.GetPopup()->IsShown();
        dialogShownAfterFirstEscape = dialog.IsModal();
        input.Char(WXK_ESCAPE);
        SettleUntil([&] { return !dialog.IsModal(); });
    });
    EXPECT_EQ(m_picked, (std::vector<std::string>{"SAE.LOAD_PCT"}));
    EXPECT_FALSE(shownAfterFirstEscape);
    EXPECT_TRUE(dialogShownAfterFirstEscape);
    EXPECT_EQ(answer, wxID_CANCEL);
}

} // namespace
