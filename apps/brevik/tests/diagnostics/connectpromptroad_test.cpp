// The "Vehicle Connection" prompt of the real start-up, answered from the keyboard as a user
// does. The start-up's own status scopes (the worker loading the reference data and the vehicle)
// run while the prompt waits, each disabling the other windows for a moment; a key pressed
// afterwards must still reach the prompt.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <thread>

#include "brevik/diagnostics/connectpromptdialog.h"
#include "brevik/statusdialog/statusdialog.h"
#include "programroadsupport.h"

namespace {

// Keeps the answer the prompt ended with.
class PromptAnswer : public wxModalDialogHook
{
public:
    PromptAnswer() { Register(); }
    ~PromptAnswer() override { Unregister(); }
    int answer = wxID_NONE;

protected:
    int Enter(wxDialog *) override { return wxID_NONE; }
    void Exit(wxDialog *dialog) override
    {
        if (dynamic_cast<ConnectPromptDialog *>(dialog))
            answer = dialog->GetReturnCode();
    }
};

class ConnectPromptRoadTest : public ProgramRoadTest
{
protected:
    // Once the start-up's work is over, Escape through the display. Without a window manager
    // under the test display nothing activates a new window, so the test does what one does:
    // it raises the prompt, which gives it the keyboard. The display is shared with the tests
    // that run beside this one; a key that went to another program's window is pressed again.
    void PressEscapeWhenIdle(wxDialog *prompt)
    {
        StatusDialog *status = frame->GetStatusDialog();
        ASSERT_NE(status, nullptr);
        ASSERT_TRUE(WaitForWindowEvents([&] { return prompt->IsShownOnScreen(); }));
        ASSERT_TRUE(WaitForWindowEvents([&] {
            return scopesWhilePrompting > 0 && !status->IsBusy() && status->GetScopeCount() == 0 &&
                   GetObdiiWorkerRequestCount() == 0;
        })) << "no status scope ran while the prompt waited";
        // Out of the middle and the bottom right of the screen, where the other tests' windows
        // open.
        prompt->Move(0, 0);
        for (int attempt = 0; attempt < 5 && prompt->IsModal(); ++attempt) {
            prompt->Raise();
            if (!WaitForWindowEvents([&] { return prompt->IsActive(); }, std::chrono::seconds(5)))
                continue;
            wxUIActionSimulator keyboard;
            keyboard.Char(WXK_ESCAPE);
            WaitForWindowEvents([&] { return !prompt->IsModal(); }, std::chrono::seconds(5));
        }
        // A prompt that never took the key ends here, so that the test can report it.
        if (prompt->IsModal())
            prompt->EndModal(wxID_NONE);
    }

    int scopesWhilePrompting = 0;
};

// Escape answers the prompt as its Cancel button does: nothing connects, and the prompt will
// ask again at the next start.
TEST_F(ConnectPromptRoadTest, EscapeAfterTheStartUpsStatusScopesAnswersCancel)
{
    Settings().SetShowConnectPromptDialog(true);
    PromptAnswer prompt;
    int connectDialogs = 0;
    dialogs.showOnScreen = [&](wxDialog *dialog) {
        if (dynamic_cast<ConnectDialog *>(dialog))
            ++connectDialogs;
        if (!dynamic_cast<ConnectPromptDialog *>(dialog))
            return false;
        frame->GetStatusDialog()->Bind(wxEVT_SHOW, [&](wxShowEvent &event) {
            scopesWhilePrompting += event.IsShown() ? 1 : 0;
            event.Skip();
        });
        dialog->CallAfter([this, dialog] { PressEscapeWhenIdle(dialog); });
        return true;
    };
    StartProgram();
    EXPECT_EQ(prompt.answer, wxID_CANCEL) << "Escape did not reach the prompt";
    EXPECT_EQ(connectDialogs, 0);
    EXPECT_FALSE(IsObdiiConnected());
    EXPECT_TRUE(Settings().GetShowConnectPromptDialog());
}

} // namespace
