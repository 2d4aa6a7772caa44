// Logging > Export after a recorded log was played back to its end in the real program: the
// menu's command opens the export dialog, as the Data Control Panel's button does.
#include <wx/menu.h>

#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/logs/logfileexportdialog.h"
#include "programroadsupport.h"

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
    int exports = 0;
    dialogs.showOnScreen = [&exports](wxDialog *dialog) {
        if (!dynamic_cast<LogFileExportDialog *>(dialog))
            return false;
        ++exports;
        dialog->CallAfter([dialog] { dialog->EndModal(wxID_CANCEL); });
        return true;
    };
    ChooseMenuItem(kPlayId);
    ASSERT_TRUE(WaitFor([&] { return frame->IsLogPlaybackActive(); }));
    ASSERT_TRUE(WaitFor([&] { return !frame->IsLogPlaybackActive(); }));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        ChooseMenuItem(kExportId);
        ASSERT_TRUE(WaitFor([&] { return exports == attempt; })) << "attempt " << attempt;
    }
    dialogs.showOnScreen = nullptr;
    LogFileController::SetModified(false);
}
