// Logging > Export after a recorded log was played back to its end in the real program: the
// menu's command opens the export dialog, as the Data Control Panel's button does.
#include <wx/display.h>
#include <wx/menu.h>

#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/logs/logfileexportdialog.h"
#include "longdrivelog.h"
#include "programroadsupport.h"
#include "brevik/pages/maincommandids.h"

namespace {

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
        ChooseMenuItem(MainCommand::kPlayId);
        EXPECT_TRUE(WaitFor([&] { return frame->IsLogPlaybackActive(); }));
        EXPECT_TRUE(WaitFor([&] { return !frame->IsLogPlaybackActive(); }));
        if (stopAfterwards)
            ChooseMenuItem(MainCommand::kStopId);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            ChooseMenuItem(MainCommand::kExportId);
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
    ChooseMenuItem(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    ASSERT_TRUE(WaitFor([] { return CurrentLogFile::GetFrameCount() >= 60; }));
    ChooseMenuItem(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    PlayToTheEndAndExportTwice(false);
    LogFileController::SetModified(false);
}

// A long log (a 40-minute drive at a fast adapter's rate) played back to its end on a clock that
// runs fast, then stopped: Logging > Export still opens its dialog, twice.
TEST_F(ExportAfterPlaybackRoadTest, LoggingExportOpensItsDialogAfterALongLogPlayedToItsEnd)
{
    StartAndConnect();
    MakeLongDriveLog();
    int64_t now = 0;
    frame->SetPlaybackClock([&now] { return now += 20000; });
    PlayToTheEndAndExportTwice(true);
    frame->SetPlaybackClock(nullptr);
    CurrentLogFile::Clear();
    LogFileController::SetModified(false);
}
