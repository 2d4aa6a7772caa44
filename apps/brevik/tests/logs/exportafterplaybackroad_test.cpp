// Logging > Export after a recorded log was played back to its end in the real program: the
// menu's command opens the export dialog, as the Data Control Panel's button does.
#include <optional>

#include <wx/display.h>
#include <wx/menu.h>

#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/logs/logfileexportdialog.h"
#include "programroadsupport.h"
#include "support/loopwatchdog.h"

namespace {

constexpr int kRecordId = 10026;
constexpr int kStopId = 10025;
constexpr int kPlayId = 10024;
constexpr int kExportId = 10299;

class ExportAfterPlaybackRoadTest : public ProgramRoadTest
{
protected:
    // The menu item chosen: its menu sends the command, as a click on it does.
    void ChooseMenuItem(int id)
    {
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        ProcessEventsAndIdle();
        wxMenu *menu = nullptr;
        ASSERT_NE(frame->GetMenuBar()->FindItem(id, &menu), nullptr) << id;
        ASSERT_NE(menu, nullptr);
        menu->SendEvent(id);
        ProcessEventsAndIdle();
    }
    // Play, to the end, (Stop,) then Logging > Export twice: the export dialog opens each time.
    void PlayToTheEndAndExportTwice(bool stopAfterwards)
    {
        int exports = 0;
        int drawn = 0;
        dialogs.showOnScreen = [&exports, &drawn](wxDialog *dialog) {
            if (!dynamic_cast<LogFileExportDialog *>(dialog))
                return false;
            ++exports;
            // Shown for real: the dialog reaches the screen, inside it, before it is closed.
            dialog->CallAfter([dialog, &drawn] {
                const wxRect screen = wxDisplay(0u).GetGeometry();
                for (int wait = 0; wait < 200 && !dialog->IsShownOnScreen(); ++wait) {
                    ProcessEventsAndIdle();
                    wxMilliSleep(10);
                }
                if (dialog->IsShownOnScreen() && screen.Contains(dialog->GetScreenRect()))
                    ++drawn;
                dialog->EndModal(wxID_CANCEL);
            });
            return true;
        };
        ChooseMenuItem(kPlayId);
        EXPECT_TRUE(WaitFor([&] { return frame->IsLogPlaybackActive(); }));
        EXPECT_TRUE(WaitFor([&] { return !frame->IsLogPlaybackActive(); }));
        if (stopAfterwards)
            ChooseMenuItem(kStopId);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            ChooseMenuItem(kExportId);
            EXPECT_TRUE(WaitFor([&] { return exports == attempt; })) << "attempt " << attempt;
            EXPECT_EQ(drawn, attempt);
        }
        dialogs.showOnScreen = nullptr;
    }
};

} // namespace

TEST_F(ExportAfterPlaybackRoadTest, LoggingExportOpensItsDialogAfterAPlaybackToTheEnd)
{
    StartAndConnect();
    frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
    ChooseMenuItem(kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    ASSERT_TRUE(WaitFor([] { return CurrentLogFile::GetFrameCount() >= 60; }));
    ChooseMenuItem(kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    PlayToTheEndAndExportTwice(false);
    LogFileController::SetModified(false);
}

// A long log (a 40-minute drive at a fast adapter's rate) played back to its end on a clock that
// runs fast, then stopped: Logging > Export still opens its dialog, twice.
TEST_F(ExportAfterPlaybackRoadTest, LoggingExportOpensItsDialogAfterALongLogPlayedToItsEnd)
{
    StartAndConnect();
    constexpr uint32_t kFrames = 1880000;
    constexpr uint64_t kFrameSpacingUs = 1277;
    // What a long recording left behind: the test makes it, not the program.
    std::optional<testsupport::LoopWatchdogPause> pause(std::in_place, "makes a long log");
    CurrentLogFile::Clear();
    CurrentLogFile::SetStartTime(1700000000000ull);
    for (uint32_t index = 0; index < kFrames; ++index) {
        const uint64_t ms = index * kFrameSpacingUs / 1000;
        CurrentLogFile::BeginFrame(1700000000000ull + ms);
        for (const char16_t *id : {u"SAE.RPM", u"SAE.VSS", u"SAE.MAF"}) {
            ObdiiPidValue value;
            value.m_uniqueId = id;
            value.m_type = kObdiiPidValueNumber;
            value.m_englishValue = index * 0.5;
            value.m_metricValue = index * 0.25;
            value.m_timestamp = static_cast<uint32_t>(ms);
            CurrentLogFile::AddFramePidValue(value);
        }
        CurrentLogFile::EndFrame();
    }
    CurrentLogFile::SetCurrentFrame(0);
    pause.reset();
    int64_t now = 0;
    frame->SetPlaybackClock([&now] { return now += 20000; });
    PlayToTheEndAndExportTwice(true);
    frame->SetPlaybackClock(nullptr);
    CurrentLogFile::Clear();
    LogFileController::SetModified(false);
}
