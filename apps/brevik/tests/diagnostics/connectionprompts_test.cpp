// The connection prompts in the real toolkit's modal loop: what each button answers, which
// switch only a ticked OK turns off, and the fixed answer of a switched-off prompt that shows
// nothing.
#include <gtest/gtest.h>

#include <memory>

#include <wx/checkbox.h>
#include <wx/frame.h>

#include "brevik/app/globalsettings.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/diagnostics/connectionmessagedialog.h"
#include "brevik/diagnostics/connectionrequireddialog.h"
#include "brevik/diagnostics/connectpromptdialog.h"
#include "connectiontestsupport.h"

namespace {

constexpr long kPromptStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;

// Counts the dialogs that really show and lets each run its own loop.
class ShownCounter : public wxModalDialogHook
{
public:
    ShownCounter() { Register(); }
    ~ShownCounter() override { Unregister(); }
    int shown = 0;

protected:
    int Enter(wxDialog *) override
    {
        ++shown;
        return wxID_NONE;
    }
    void Exit(wxDialog *) override {}
};

TEST(ConnectPromptDialogTest, OnlyATickedOkSwitchesThePromptOffAndThenItAnswersCancelUnseen)
{
    struct Case {
        bool showSetting;
        bool tick;
        int button;
        int expectAnswer;
        int expectShown;
        bool expectSettingAfter;
    };
    const Case cases[] = {
        {true, false, wxID_OK, wxID_OK, 1, true},
        {true, true, wxID_OK, wxID_OK, 1, false},
        {true, true, wxID_CANCEL, wxID_CANCEL, 1, true},
        {true, false, wxID_CANCEL, wxID_CANCEL, 1, true},
        {false, false, wxID_OK, wxID_CANCEL, 0, false},
    };
    auto *parent = new wxFrame(nullptr, wxID_ANY, wxS("parent"));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.showSetting << c.tick << c.button);
        GlobalSettings settings;
        settings.Reset(kGlobalSettingsRootName);
        if (!c.showSetting)
            settings.SetShowConnectPromptDialog(false);
        ConnectPromptDialog dialog(parent, 10386, wxS("Vehicle Connection"), wxDefaultPosition,
                                   wxSize(400, 300), kPromptStyle);
        dialog.SetGlobalSettings(&settings);
        ASSERT_EQ(dialog.GetNeverAskAgainBox()->GetId(), 10000);
        EXPECT_FALSE(dialog.GetNeverAskAgainBox()->GetValue());
        ShownCounter counter;
        const int answer = RunModal(dialog, [&] {
            dialog.GetNeverAskAgainBox()->SetValue(c.tick);
            ClickIn(&dialog, c.button);
        });
        EXPECT_EQ(answer, c.expectAnswer);
        EXPECT_EQ(counter.shown, c.expectShown);
        EXPECT_EQ(settings.GetShowConnectPromptDialog(), c.expectSettingAfter);
        // A switched-off prompt ran no loop: the pending action must not reach a later one.
        wxTheApp->ProcessPendingEvents();
    }
    parent->Destroy();
}

// Enter in the prompt connects: the focus starts on OK, the default button, not on the box.
TEST(ConnectPromptDialogTest, TheFocusStartsOnTheDefaultOkButton)
{
    auto *parent = new wxFrame(nullptr, wxID_ANY, wxS("parent"));
    GlobalSettings settings;
    settings.Reset(kGlobalSettingsRootName);
    ConnectPromptDialog dialog(parent, 10386, wxS("Vehicle Connection"), wxDefaultPosition, wxSize(400, 300),
                               kPromptStyle);
    dialog.SetGlobalSettings(&settings);
    wxWindow *ok = dialog.FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(dialog.GetDefaultItem(), ok);
    wxWindow *focused = nullptr;
    EXPECT_EQ(RunModal(dialog, [&] {
                  focused = wxWindow::FindFocus();
                  ClickIn(&dialog, wxID_CANCEL);
              }),
              wxID_CANCEL);
    EXPECT_EQ(focused, ok);
    EXPECT_NE(focused, dialog.GetNeverAskAgainBox());
    parent->Destroy();
}

TEST(ConnectionRequiredDialogTest, AnswersItsButtonsAndStoresNothing)
{
    auto *parent = new wxFrame(nullptr, wxID_ANY, wxS("parent"));
    for (int button : {wxID_OK, wxID_CANCEL}) {
        SCOPED_TRACE(button);
        ConnectionRequiredDialog dialog(parent, 10391, wxS("Connection Required"),
                                        wxDefaultPosition, wxSize(400, 300), kPromptStyle);
        EXPECT_EQ(dialog.FindWindow(10000), nullptr);
        ShownCounter counter;
        EXPECT_EQ(RunModal(dialog, [&] { ClickIn(&dialog, button); }), button);
        EXPECT_EQ(counter.shown, 1);
    }
    parent->Destroy();
}

// The prompts can be made by name (their factories), the connect dialog cannot.
TEST(ConnectionDialogClassesTest, PromptsHaveFactoriesTheConnectDialogHasNone)
{
    const struct {
        const char *name;
        bool creatable;
    } classes[] = {{"ConnectionMessageDialog", true},
                   {"ConnectionRequiredDialog", true},
                   {"ConnectPromptDialog", true},
                   {"ConnectDialog", false}};
    for (const auto &c : classes) {
        SCOPED_TRACE(c.name);
        const wxClassInfo *info = wxClassInfo::FindClass(wxString::FromUTF8(c.name));
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->IsKindOf(wxCLASSINFO(wxDialog)));
        std::unique_ptr<wxObject> made(wxCreateDynamicObject(wxString::FromUTF8(c.name)));
        EXPECT_EQ(made != nullptr, c.creatable);
    }
}

} // namespace
