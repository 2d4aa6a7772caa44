// The Logging menu as a user reaches it, through the display: Alt and the menu's letter, then the
// item's letter; or a click on the menu's title, then a click on the item. Export, Open Log File,
// Import and Properties each open their dialog that way, before a playback, after a long log was
// played back to its end, and after Stop. No window manager runs under the test display.
#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include <wx/menu.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/wizard.h>

#include "brevik/logs/logfileexportdialog.h"
#include "brevik/logs/logfilemanagerdialog.h"
#include "brevik/logs/logfilepropertiesdialog.h"
#include "longdrivelog.h"
#include "programroadsupport.h"
#include "support/displayevents.h"
#include "brevik/pages/maincommandids.h"

namespace {

// A Logging item, the letter its label underlines and the dialog it opens.
struct LoggingItem {
    const char *name;
    int id;
    char letter;
    std::function<bool(wxDialog *)> opens;
};

template <typename Dialog> bool Is(wxDialog *dialog)
{
    return dynamic_cast<Dialog *>(dialog) != nullptr;
}

const std::vector<LoggingItem> &DialogItems()
{
    static const std::vector<LoggingItem> items = {
        {"Export", 10299, 'e', Is<LogFileExportDialog>},
        {"Open Log File", 10279, 'l', Is<LogFileManagerDialog>},
        {"Import", 10007, 'i', Is<wxWizard>},
        {"Properties", 10027, 't', Is<LogFilePropertiesDialog>},
    };
    return items;
}

// The display's events and the program's own, for a while.
void Settle(long ms)
{
    wxStopWatch watch;
    while (watch.Time() < ms) {
        testsupport::DispatchDisplayEvents();
        ProcessEventsAndIdle();
        wxMilliSleep(5);
    }
}

bool SettleUntil(const std::function<bool()> &done)
{
    wxStopWatch watch;
    while (!done()) {
        if (watch.Time() > 20000)
            return false;
        Settle(10);
    }
    return true;
}

// The middle of a shown widget, on the screen.
wxPoint ScreenCentre(GtkWidget *widget)
{
    GdkWindow *window = gtk_widget_get_window(widget);
    if (!window)
        return wxDefaultPosition;
    int x = 0;
    int y = 0;
    gdk_window_get_origin(window, &x, &y);
    GtkAllocation area;
    gtk_widget_get_allocation(widget, &area);
    return wxPoint(x + area.x + area.width / 2, y + area.y + area.height / 2);
}

class LoggingMenuRoadTest : public ProgramRoadTest
{
protected:
    void SetUp() override
    {
        ProgramRoadTest::SetUp();
        // Each dialog is told apart while it lives, then cancelled from inside its own loop.
        // Those of the start and the connection go the usual way.
        dialogs.showOnScreen = [this](wxDialog *dialog) {
            if (!expected)
                return false;
            opened.push_back(expected(dialog));
            dialog->CallAfter([dialog] { dialog->EndModal(wxID_CANCEL); });
            return true;
        };
    }
    void TearDown() override
    {
        dialogs.showOnScreen = nullptr;
        ProgramRoadTest::TearDown();
    }

    wxMenu *LoggingMenu() const
    {
        wxMenuBar *bar = frame->GetMenuBar();
        return bar->GetMenu(bar->FindMenu(wxS("Logging")));
    }
    bool LoggingMenuShown() const { return gtk_widget_get_mapped(LoggingMenu()->m_menu); }

    // The program up and connected, with the pointer over its window, which then takes the
    // keys.
    void StartUnderThePointer()
    {
        StartAndConnect();
        frame->Raise();
        ASSERT_TRUE(SettleUntil([this] { return frame->IsShownOnScreen(); }));
        const wxRect window = frame->GetScreenRect();
        input.MouseMove(window.x + window.width / 2, window.y + window.height / 2);
        Settle(100);
    }

    void ChooseByKeys(char letter)
    {
        input.KeyDown('L', wxMOD_ALT);
        input.KeyUp('L', wxMOD_ALT);
        ASSERT_TRUE(SettleUntil([this] { return LoggingMenuShown(); })) << "Alt+L opens no menu";
        input.Char(letter);
        ASSERT_TRUE(SettleUntil([this] { return !LoggingMenuShown(); })) << letter;
    }

    void ChooseByMouse(int id)
    {
        input.MouseMove(ScreenCentre(LoggingMenu()->m_owner));
        Settle(50);
        input.MouseClick();
        ASSERT_TRUE(SettleUntil([this] { return LoggingMenuShown(); })) << "a click opens no menu";
        wxMenuItem *item = LoggingMenu()->FindItem(id);
        ASSERT_NE(item, nullptr);
        input.MouseMove(ScreenCentre(item->GetMenuItem()));
        Settle(50);
        input.MouseClick();
        ASSERT_TRUE(SettleUntil([this] { return !LoggingMenuShown(); })) << id;
    }

    // The item, chosen once by its keys and once by the mouse, opens its own dialog each time.
    void EachItemOpensItsDialog(const std::vector<LoggingItem> &items, const std::string &when)
    {
        for (const LoggingItem &item : items) {
            for (bool byKeys : {true, false}) {
                SCOPED_TRACE(when + ", " + item.name + (byKeys ? " by its keys" : " by the mouse"));
                opened.clear();
                expected = item.opens;
                if (byKeys)
                    ChooseByKeys(item.letter);
                else
                    ChooseByMouse(item.id);
                EXPECT_TRUE(SettleUntil([&] { return !opened.empty(); })) << "no dialog";
                Settle(50);
                ASSERT_EQ(opened.size(), 1u);
                EXPECT_TRUE(opened.front()) << "another dialog";
                expected = nullptr;
            }
        }
    }

    wxUIActionSimulator input;
    // Whether each dialog opened was the one expected.
    std::function<bool(wxDialog *)> expected;
    std::vector<bool> opened;
};

} // namespace

TEST_F(LoggingMenuRoadTest, ItsDialogsOpenByKeysAndByTheMouseAlsoAfterALongLogPlayedToItsEnd)
{
    StartUnderThePointer();
    MakeLongDriveLog();
    LogFileController::SetModified(false);
    EachItemOpensItsDialog(DialogItems(), "before a playback");

    // Played on a clock that runs fast, to the end, where the playback stops by itself.
    int64_t now = 0;
    frame->SetPlaybackClock([&now] { return now += 20000; });
    ChooseByKeys('p');
    ASSERT_TRUE(SettleUntil([this] { return !frame->IsLogPlaybackActive(); }));
    ASSERT_EQ(CurrentLogFile::GetCurrentFrameIndex() + 1, CurrentLogFile::GetFrameCount());
    EachItemOpensItsDialog(DialogItems(), "after a playback to the end");

    // Play again (it starts over), then Stop by the mouse.
    ChooseByMouse(MainCommand::kPlayId);
    ChooseByMouse(MainCommand::kStopId);
    EXPECT_FALSE(frame->IsLogPlaybackActive());
    EachItemOpensItsDialog({DialogItems().front()}, "after Stop");

    frame->SetPlaybackClock(nullptr);
    CurrentLogFile::Clear();
    LogFileController::SetModified(false);
}
