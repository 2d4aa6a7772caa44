// The after-connection message in a real toolkit dialog: shown only while the setting allows,
// and switched off for good only by its check box and OK.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/modalhook.h>

#include "brevik/app/globalsettings.h"
#include "brevik/diagnostics/connectionmessagedialog.h"

namespace {

// Answers the dialog as the user would: optionally ticks the box, then ends with the button.
class ConnectionMessageHook : public wxModalDialogHook
{
public:
    ConnectionMessageHook(bool tick, int button) : m_tick(tick), m_button(button) { Register(); }
    ~ConnectionMessageHook() override { Unregister(); }
    int shown = 0;

protected:
    int Enter(wxDialog *dialog) override
    {
        ++shown;
        auto *message = dynamic_cast<ConnectionMessageDialog *>(dialog);
        if (!message)
            return wxID_CANCEL;
        message->GetDontShowAgainBox()->SetValue(m_tick);
        wxCommandEvent click(wxEVT_BUTTON, m_button);
        click.SetEventObject(message);
        message->GetEventHandler()->ProcessEvent(click);
        return m_button;
    }
    void Exit(wxDialog *) override {}

private:
    bool m_tick;
    int m_button;
};

TEST(ConnectionMessageDialogTest, ShowsWhileSwitchedOnAndOnlyTheTickedOkSwitchesItOff)
{
    struct Case {
        bool showSetting;
        bool tick;
        int button;
        int expectShown;
        bool expectSettingAfter;
    };
    const Case cases[] = {
        {true, false, wxID_OK, 1, true},
        {true, true, wxID_OK, 1, false},
        {true, true, wxID_CANCEL, 1, true},
        {false, false, wxID_OK, 0, false},
    };
    wxFrame *parent = new wxFrame(nullptr, wxID_ANY, wxS("parent"));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.showSetting << c.tick << c.button);
        GlobalSettings settings;
        settings.Reset(kGlobalSettingsRootName);
        settings.SetShowConnectionMessageDialog(c.showSetting);
        ConnectionMessageDialog dialog(parent, 10056, wxS("Connected"), wxDefaultPosition,
                                       wxSize(400, 300),
                                       wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
        dialog.SetGlobalSettings(&settings);
        ConnectionMessageHook hook(c.tick, c.button);
        const int answer = dialog.ShowModal();
        EXPECT_EQ(hook.shown, c.expectShown);
        EXPECT_EQ(answer, c.expectShown ? c.button : wxID_OK);
        EXPECT_EQ(settings.GetShowConnectionMessageDialog(), c.expectSettingAfter);
    }
    parent->Destroy();
}

} // namespace
