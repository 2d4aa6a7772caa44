// A command that needs the vehicle while the real program records on the simulated adapter: the
// box says why it cannot run now and offers to stop the recording; Cancel keeps recording and
// reads nothing, "Stop Data Logging" stops the recording and the command goes on.
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "brevik/diagnostics/troublecodeframe.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/logfilecontroller.h"
#include "programroadsupport.h"
#include "brevik/pages/maincommandids.h"

namespace {

constexpr int kReadTroubleCodesId = 17512;

// Answers the guard's box as the user does and keeps what it said.
class GuardBoxAnswer : public wxModalDialogHook
{
public:
    explicit GuardBoxAnswer(int answer) : m_answer(answer) { Register(); }
    ~GuardBoxAnswer() override { Unregister(); }
    std::vector<std::string> messages;
    std::vector<std::string> details;
    std::vector<std::string> yesLabels;

protected:
    int Enter(wxDialog *dialog) override
    {
        auto *box = dynamic_cast<wxMessageDialog *>(dialog);
        if (!box)
            return wxID_NONE;
        messages.push_back(box->GetMessage().utf8_string());
        details.push_back(box->GetExtendedMessage().utf8_string());
        yesLabels.push_back(box->GetYesLabel().utf8_string());
        return m_answer;
    }
    void Exit(wxDialog *) override {}

private:
    int m_answer;
};

} // namespace

class RecordingGuardRoadTest : public ProgramRoadTest
{
};

TEST_F(RecordingGuardRoadTest, ReadTroubleCodesWhileRecordingOffersToStopTheRecording)
{
    StartAndConnect();
    auto *page = FixedPage<TroubleCodeFrame>(TorvaneFrame::kTroubleCodePage);
    ASSERT_NE(page, nullptr);
    int results = 0;
    frame->Bind(wxEventTypeTag<wxEvent>(ObdiiScanTroubleCodesEventType), [&results](wxEvent &event) {
        ++results;
        event.Skip();
    });
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0 && CurrentLogFile::GetFrameCount() > 2; }));

    {
        GuardBoxAnswer cancel(wxID_NO);
        Click(page, kReadTroubleCodesId);
        ASSERT_EQ(cancel.messages.size(), 1u);
        EXPECT_EQ(cancel.messages[0], "You cannot perform this operation while data logging is active!");
        EXPECT_EQ(cancel.details[0], "Stop data logging and carry on with the operation?");
        EXPECT_EQ(cancel.yesLabels[0], "Stop Data Logging");
    }
    ASSERT_TRUE(Answers());
    EXPECT_NE(IsRecording(), 0) << "Cancel keeps recording";
    EXPECT_EQ(results, 0);

    {
        GuardBoxAnswer stop(wxID_YES);
        Click(page, kReadTroubleCodesId);
        EXPECT_EQ(stop.messages.size(), 1u);
    }
    EXPECT_EQ(IsCaptureActive(), 0);
    ASSERT_TRUE(WaitFor([&] { return results == 1; })) << "the read goes on once stopped";
    EXPECT_GT(CurrentLogFile::GetFrameCount(), 2u) << "the recording is kept";
    LogFileController::SetModified(false);
}
