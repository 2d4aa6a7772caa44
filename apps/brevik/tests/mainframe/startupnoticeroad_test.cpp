// The real program started after a run that kept its recording as an autosaved log: the notice
// that says so stands centred on the main window, not at the screen's corner, and Return
// answers it (it has the display to itself: the key goes where the user's would).
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "brevik/pages/startupnotice.h"
#include "programroadsupport.h"

namespace {

StartUpNotice *OpenNotice()
{
    for (wxWindow *window : wxTopLevelWindows) {
        auto *notice = dynamic_cast<StartUpNotice *>(window);
        if (notice && notice->IsShown())
            return notice;
    }
    return nullptr;
}

class StartUpNoticeRoadTest : public ProgramRoadTest
{
};

TEST_F(StartUpNoticeRoadTest, TheAutosaveNoticeStandsCentredOnTheMainWindowAndReturnAnswersIt)
{
    Settings().SetUnannouncedAutosavedLog(u"Autosaved log file #7");
    dialogs.showOnScreen = [](wxDialog *dialog) {
        return dynamic_cast<StartUpNotice *>(dialog) != nullptr;
    };
    wxRect noticeRect;
    wxRect mainRect;
    wxString message;
    bool pressed = false;
    bool forced = false;
    // Runs inside the notice's own loop: looks at it once it is on the screen, then presses
    // Return; a notice that never goes is ended after a generous while, and the test fails.
    wxTimer watcher;
    int ticks = 0;
    watcher.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        ++ticks;
        StartUpNotice *notice = OpenNotice();
        if (!notice)
            return;
        if (!pressed && ticks >= 10) {
            noticeRect = notice->GetScreenRect();
            mainRect = notice->GetParent()->GetScreenRect();
            message = notice->GetMessage();
            wxUIActionSimulator().Char(WXK_RETURN);
            pressed = true;
        } else if (ticks >= 1000) {
            forced = true;
            notice->EndModal(wxID_CANCEL);
        }
    });
    watcher.Start(20);
    StartProgram([this] { frame->Move(0, 0); });
    watcher.Stop();
    EXPECT_TRUE(pressed) << "the notice never showed";
    EXPECT_FALSE(forced) << "Return did not answer the notice";
    EXPECT_NE(message.Find(wxS("Autosaved log file #7")), wxNOT_FOUND) << message;
    const wxPoint noticeCentre = noticeRect.GetPosition() + noticeRect.GetSize() / 2;
    const wxPoint mainCentre = mainRect.GetPosition() + mainRect.GetSize() / 2;
    EXPECT_LE(std::abs(noticeCentre.x - mainCentre.x), 2) << noticeCentre.x << " " << mainCentre.x;
    EXPECT_LE(std::abs(noticeCentre.y - mainCentre.y), 2) << noticeCentre.y << " " << mainCentre.y;
    EXPECT_GT(noticeRect.x, 0) << "not at the screen's edge";
    EXPECT_TRUE(Settings().GetUnannouncedAutosavedLog().IsEmpty()) << "told once";
}

} // namespace
