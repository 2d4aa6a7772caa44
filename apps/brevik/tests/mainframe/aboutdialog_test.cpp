// The About box: the product identity filled into its rows, its fonts and
// sizes, and the ways out of its modal run (OK, Escape, the close box), each
// shown over a real main window.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <functional>

#include "brevik/app/privatelabel.h"
#include "brevik/mainframe/aboutdialog.h"
#include "recordingpage.h"
#include "sizingexpectations.h"

namespace {

// Records the About box the main window's command shows, then ends it with OK.
class AboutBoxWatcher : public wxModalDialogHook
{
public:
    // Registration puts the hook on the toolkit's global list, so it sees the dialogs run modally
    // while the watcher lives; the destructor must take it off before the object goes away.
    AboutBoxWatcher() { Register(); }
    ~AboutBoxWatcher() override { Unregister(); }
    int shown = 0;
    std::function<void(AboutDialog &)> inspect;

protected:
    // Any result but wxID_NONE makes ShowModal return that value at once, without showing the
    // dialog or entering a modal loop. The box is therefore inspected fully built but never on
    // screen.
    int Enter(wxDialog *dialog) override
    {
        auto *about = dynamic_cast<AboutDialog *>(dialog);
        // Another dialog is cancelled and not counted, so it can't block the run.
        if (!about)
            return wxID_CANCEL;
        ++shown;
        if (inspect)
            inspect(*about);
        return wxID_OK;
    }
    void Exit(wxDialog *) override {}
};

} // namespace

TEST_F(MainFrameTest, AboutCommandShowsTheProductIdentity)
{
    AboutBoxWatcher watcher;
    watcher.inspect = [this](AboutDialog &about) {
        EXPECT_EQ(about.GetTitle(), "About...");
        EXPECT_EQ(about.GetParent(), frame);
        EXPECT_EQ(about.GetClassInfo()->GetClassName(), wxString("AboutDialog"));
        EXPECT_EQ(about.GetTitleControl()->GetLabel(),
                  GetEditionTitle() + wxS(" ") + GetVersionString());
        EXPECT_EQ(about.GetCopyrightControl()->GetLabel(), GetCopyrightText());
        EXPECT_EQ(about.GetWebAddressControl()->GetLabel(), GetCompanyWebAddress());
        EXPECT_EQ(about.GetWebAddressControl()->GetForegroundColour(), wxColour(0, 0, 255));
        EXPECT_TRUE(about.GetWarningControl()->GetLabel().empty());
        // An empty warning leaves no band: one line under the logo, one above the button.
        EXPECT_FALSE(about.GetWarningControl()->IsShown());
        int lines = 0;
        for (wxWindow *child : about.GetChildren())
            lines += dynamic_cast<wxStaticLine *>(child) && child->IsShown();
        EXPECT_EQ(lines, 2);
        // Comparing with an empty list, not testing for emptiness, makes a failure print the texts
        // that are cut.
        EXPECT_EQ(sizing::CutTexts(&about), std::vector<std::string>());

        const wxFont title = about.GetTitleControl()->GetFont();
        EXPECT_EQ(title.GetWeight(), wxFONTWEIGHT_BOLD);
        EXPECT_EQ(title.GetPointSize(), 8);
        EXPECT_EQ(about.GetFont().GetFamily(), wxFONTFAMILY_SWISS);
        EXPECT_EQ(about.GetFont().GetPointSize(), 8);
        EXPECT_EQ(about.GetWarningControl()->GetFont().GetPointSize(), 7);

        const wxImage logo = GetLogoImage();
        // A fatal assertion leaves only this lambda; the test body still goes on to its count
        // check.
        ASSERT_TRUE(logo.IsOk());
        // The control is 4 pixels larger than the image each way: a 200 by 50 logo needs at least
        // 204 by 54.
        EXPECT_EQ(about.GetLogoControl()->GetMinSize(),
                  wxSize(logo.GetWidth() + 4, logo.GetHeight() + 4));
        EXPECT_TRUE(about.GetLogoControl()->HasFlag(wxSIMPLE_BORDER));
        EXPECT_EQ(about.GetIconControl()->GetMinSize(), wxSize(32, 32));
        // Fitted around the real logo, not the placeholders.
        EXPECT_GE(about.GetClientSize().GetWidth(), logo.GetWidth() + 4);
        EXPECT_EQ(about.GetMinSize(), about.GetSize());
        auto *ok = dynamic_cast<wxButton *>(about.FindWindow(wxID_OK));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->GetLabel(), "OK");
        EXPECT_EQ(about.GetDefaultItem(), ok);
    };
    wxCommandEvent command(wxEVT_MENU, 10287);
    // The event is handled synchronously, so the inspection is over when this returns.
    frame->ProcessWindowEvent(command);
    // Without this count the test would pass if the command opened no box, since the checks above
    // would never run.
    EXPECT_EQ(watcher.shown, 1);
}

TEST_F(MainFrameTest, AboutBoxEndsLikeOkWhicheverWayItIsLeft)
{
    struct Case
    {
        const char *name;
        std::function<void(wxDialog &)> end;
    } cases[] = {
        {"OK",
         [](wxDialog &d) {
             // A command event travels up from the button to the dialog, as a real click does.
             wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
             click.SetEventObject(d.FindWindow(wxID_OK));
             d.FindWindow(wxID_OK)->ProcessWindowEvent(click);
         }},
        {"Escape",
         [](wxDialog &d) {
             wxKeyEvent key(wxEVT_CHAR_HOOK);
             key.m_keyCode = WXK_ESCAPE;
             key.SetEventObject(&d);
             d.ProcessWindowEvent(key);
         }},
        {"close box", [](wxDialog &d) { d.Close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AboutDialog about(frame);
        // Queued before ShowModal, which blocks; its event loop then runs the call. The captured
        // references stay valid because both objects outlive the modal run. An ending that failed
        // to close the box would leave ShowModal waiting.
        wxTheApp->CallAfter([&about, &c] { c.end(about); });
        EXPECT_EQ(about.ShowModal(), wxID_OK);
    }
}
