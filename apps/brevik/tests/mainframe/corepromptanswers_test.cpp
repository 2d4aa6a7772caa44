// The core's blocking prompts end to end: a real thread waits in the prompt callback while the
// main window's handler shows the prompt (answered by a modal hook) and wakes it with the answer.
#include <chrono>
#include <future>

#include <wx/button.h>
#include <wx/utils.h>

#include "base/core/parraystring.h"
#include "brevik/app/obd2thread.h"
#include "brevik/mainframe/userchoicedialog.h"
#include "dialogexpectations.h"
#include "recordingpage.h"

namespace {

// Both sides of a prompt are played here: a std::async thread calls the core's callback and
// blocks, while the test's own thread runs the GUI queue in Await so that the dialog can come up.
// A modal hook or a wxTEST_DIALOG expectation gives the answer and must be in place before Await
// starts. The switch set by SetBlockingPromptsReleased outlives a test, so whoever turns it on
// turns it off again.
PArrayString Texts(std::initializer_list<const char16_t *> texts)
{
    PArrayString list;
    for (const char16_t *text : texts)
        list.Add(text);
    return list;
}

// Answers the user-choice dialog with a fixed value and notes whether the busy cursor was off.
class ChoiceHook : public wxModalDialogHook
{
public:
    // The hook is active exactly as long as the object lives, so one declared in a loop body
    // covers a single round.
    explicit ChoiceHook(int answer) : m_answer(answer) { Register(); }
    ~ChoiceHook() override { Unregister(); }
    int shown = 0;
    bool busyWhileShown = false;
    std::vector<std::string> buttons;

protected:
    int Enter(wxDialog *dialog) override
    {
        ++shown;
        busyWhileShown = wxIsBusy();
        if (auto *choice = dynamic_cast<UserChoiceDialog *>(dialog)) {
            for (uint32_t i = 0; i < choice->GetButtonCount(); ++i)
                buttons.push_back(choice->GetButton(i)->GetLabel().utf8_string());
        }
        // Any value other than wxID_NONE keeps wxWidgets from showing the dialog and becomes the
        // result of ShowModal.
        return m_answer;
    }
    void Exit(wxDialog *) override {}

private:
    int m_answer;
};

class CorePromptTest : public MainFrameTest
{
protected:
    // Runs the GUI thread's queue until the prompt's thread has its answer.
    template <typename T>
    T Await(std::future<T> &answer)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The future is only polled. Blocking on it here would stop the queue that the prompt
        // needs, and both threads would wait for each other.
        while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the prompt was not answered";
                // Releasing the prompts lets the stuck thread return; otherwise get() would block
                // for good and the test run would hang instead of failing.
                SetBlockingPromptsReleased(true);
                T value = answer.get();
                SetBlockingPromptsReleased(false);
                return value;
            }
            wxTheApp->ProcessPendingEvents();
            wxMilliSleep(2);
        }
        return answer.get();
    }
};

} // namespace

TEST_F(CorePromptTest, ChoiceAnswersThePressedButton)
{
    // Two button indexes and the cancel id, each of which must reach the waiting thread unchanged.
    const int answers[] = {0, 2, wxID_CANCEL};
    for (int pressed : answers) {
        SCOPED_TRACE(pressed);
        // A new hook for each round starts its count at 0 and its button list empty.
        ChoiceHook hook(pressed);
        auto answer = std::async(std::launch::async, [] {
            return ObdiiCallbackAskUserForChoice(u"Adapter", u"Which protocol?",
                                                 Texts({u"CAN", u"VPW", u"PWM"}));
        });
        EXPECT_EQ(Await(answer), pressed);
        EXPECT_EQ(hook.shown, 1);
        EXPECT_EQ(hook.buttons, (std::vector<std::string>{"CAN", "VPW", "PWM"}));
    }
}

TEST_F(CorePromptTest, BusyCursorIsOffWhileThePromptShowsAndBackAfterwards)
{
    // Held for the whole test, so the cursor must be busy again once the prompt is over, while the
    // hook must have seen it off.
    wxBusyCursor busy;
    ChoiceHook hook(1);
    auto answer = std::async(std::launch::async, [] {
        return ObdiiCallbackAskUserForChoice(u"T", u"M", Texts({u"A", u"B"}));
    });
    EXPECT_EQ(Await(answer), 1);
    EXPECT_FALSE(hook.busyWhileShown);
    EXPECT_TRUE(wxIsBusy());
}

TEST_F(CorePromptTest, StringSelectionAnswersTheChosenIndex)
{
    const struct {
        int choice;  // -1: cancelled
        int expected;
    } cases[] = {{2, 2}, {0, 0}, {-1, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.choice);
        std::vector<std::string> offered;
        // -2 is neither an index nor wxNOT_FOUND, so reading 0 later proves that the dialog was
        // really asked.
        int preselected = -2;
        auto answer = std::async(std::launch::async, [] {
            return ObdiiCallbackGetStringSelection(u"Pick the ECU", u"ECUs",
                                                   Texts({u"7E8", u"7E9", u"7EA"}));
        });
        int got = 0;
        // The macro runs its first argument with the expectation installed, so the answer leaves
        // through the assignment to got. Choice 2 picks "7EA" and returns 2; -1 makes ExpectChoice
        // answer wxID_CANCEL, which comes back as -1.
        wxTEST_DIALOG(got = Await(answer),
                      ExpectChoice(c.choice, &offered, nullptr, &preselected));
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(offered, (std::vector<std::string>{"7E8", "7E9", "7EA"}));
        EXPECT_EQ(preselected, 0);
    }
}

TEST_F(CorePromptTest, AlertWaitsUntilTheBoxIsClosed)
{
    std::vector<ShownBox> shown;
    auto done = std::async(std::launch::async, [] {
        ObdiiCallbackShowUserAlertMessage(u"Battery", u"Voltage is low & falling");
        // Await hands back a value, so the thread returns one to mark that the alert call has
        // ended.
        return true;
    });
    wxTEST_DIALOG(Await(done), ExpectMessageBox(wxID_OK, &shown));
    ASSERT_EQ(shown.size(), 1u);
    // The ampersand must come through as it is, neither dropped nor doubled.
    EXPECT_EQ(shown[0].message, "Voltage is low & falling");
    EXPECT_EQ(shown[0].caption, "Battery");
    EXPECT_TRUE(shown[0].style & wxOK);
}

TEST_F(CorePromptTest, ReleasedPromptsDoNotWait)
{
    // Set before the thread starts, so the prompt finds the switch already on.
    SetBlockingPromptsReleased(true);
    CountingDialogHook hook;
    auto answer = std::async(std::launch::async, [] {
        return ObdiiCallbackAskUserForChoice(u"T", u"M", Texts({u"A"}));
    });
    // Nothing on this thread answers: the prompt must come back by itself.
    const bool returned =
        answer.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // Turned off before the assertion, because a failing ASSERT leaves the test at once and later
    // prompts would no longer wait.
    SetBlockingPromptsReleased(false);
    ASSERT_TRUE(returned);
    EXPECT_EQ(answer.get(), kPromptDefaultAnswer);
    // Runs whatever the callback may have queued, so that a dialog arriving late would still be
    // counted.
    ProcessEventsAndIdle();
    EXPECT_EQ(hook.count, 0);
}
