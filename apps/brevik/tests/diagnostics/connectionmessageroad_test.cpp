// The first-connect box "You have just connected to the vehicle!" of the real program on the
// simulated adapter, answered from the keyboard: Return presses OK even though the "Don't show
// this message again" box comes first, and Escape closes it too; neither ticks the box.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <thread>

#include "brevik/diagnostics/connectionmessagedialog.h"
#include "programroadsupport.h"

namespace {

class BoxAnswer : public wxModalDialogHook
{
public:
    BoxAnswer() { Register(); }
    ~BoxAnswer() override { Unregister(); }
    int answer = wxID_NONE;

protected:
    int Enter(wxDialog *) override { return wxID_NONE; }
    void Exit(wxDialog *dialog) override
    {
        if (dynamic_cast<ConnectionMessageDialog *>(dialog))
            answer = dialog->GetReturnCode();
    }
};

class ConnectionMessageRoadTest : public ProgramRoadTest, public testing::WithParamInterface<int>
{
protected:
    // Without a window manager nothing activates a new window: the test raises the box, which
    // gives it the keyboard. A key that went to another test's window is pressed again.
    static void PressKey(wxDialog *box, int key)
    {
        ASSERT_TRUE(WaitForWindowEvents([&] { return box->IsShownOnScreen(); }));
        box->Move(0, 0);
        for (int attempt = 0; attempt < 5 && box->IsModal(); ++attempt) {
            box->Raise();
            if (!WaitForWindowEvents([&] { return box->IsActive(); }, std::chrono::seconds(5)))
                continue;
            wxUIActionSimulator keyboard;
            keyboard.Char(key);
            WaitForWindowEvents([&] { return !box->IsModal(); }, std::chrono::seconds(5));
        }
        if (box->IsModal())
            box->EndModal(wxID_NONE);
    }
};

TEST_P(ConnectionMessageRoadTest, ReturnAndEscapeAnswerTheFirstConnectBox)
{
    const int key = GetParam();
    Settings().SetShowConnectPromptDialog(false);
    Settings().SetShowConnectionMessageDialog(true);
    BoxAnswer box;
    int shown = 0;
    dialogs.showOnScreen = [&](wxDialog *dialog) {
        if (!dynamic_cast<ConnectionMessageDialog *>(dialog))
            return false;
        ++shown;
        dialog->CallAfter([dialog, key] { PressKey(dialog, key); });
        return true;
    };
    StartAndConnect();
    ASSERT_TRUE(WaitFor([&] { return box.answer != wxID_NONE; }));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(box.answer, wxID_OK) << "the key did not answer the box";
    EXPECT_TRUE(Settings().GetShowConnectionMessageDialog()) << "the key ticked the box";
}

INSTANTIATE_TEST_SUITE_P(Keys, ConnectionMessageRoadTest, testing::Values(WXK_RETURN, WXK_ESCAPE));

} // namespace
