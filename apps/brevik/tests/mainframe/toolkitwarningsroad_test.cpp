// The real program on the simulated ELM adapter prints no toolkit warning: a start, a connection,
// every fixed page brought to the front and the dashboards opened from their start page, each
// once; the dialogs the menus open, with an empty and with a long log; every dashboard item's
// settings dialog; the help window. A log handler records every warning and critical the
// toolkit's libraries report meanwhile.
#include <chrono>
#include <tuple>
#include <string>
#include <thread>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/html/helpfrm.h>

#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardframe.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/tools/dragstripframe.h"
#include "brevik/tools/dynoframe.h"
#include "brevik/logs/logfilepropertiesdialog.h"
#include "brevik/mainframe/webbrowser.h"
#include "../logs/longdrivelog.h"
#include "programroadsupport.h"
#include "shownforreal.h"
#include "support/toolkitwarninglog.h"
#include "brevik/pages/maincommandids.h"
#include "brevik/mainframe/dashboardsstartframe.h"

namespace {

class ToolkitWarningsRoadTest : public ProgramRoadTest
{
};

TEST_F(ToolkitWarningsRoadTest, AStartAndEveryPageOpenedOncePrintNoToolkitWarning)
{
    ToolkitWarningLog log;
    StartAndConnect();
    Command(MainCommand::kMonitorId);
    for (uint32_t slot = 0; slot < TorvaneFrame::kFixedPageCount; ++slot) {
        TorvaneChildFrame *page = frame->GetFixedPage(static_cast<TorvaneFrame::FixedPage>(slot));
        ASSERT_NE(page, nullptr) << slot;
        frame->ShowPage(page);
        ProcessEventsAndIdle();
    }
    for (const int button : kDashboardStartButtons) {
        Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), button);
        ProcessEventsAndIdle();
    }
    Command(MainCommand::kStopId);
    ProcessEventsAndIdle();
    frame->Close(true);
    ProcessEventsAndIdle();
    frame = nullptr;
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().size() << " toolkit warnings:\n"
                                     << JoinedWarnings(log.Lines());
}

// The log hears both ways the toolkit's libraries report: the structured log that the toolkit
// itself uses (which passes by per-domain handlers) and the classic one; other domains and
// lesser levels are not the toolkit's warnings.
TEST(ToolkitWarningLogTest, HearsStructuredAndClassicWarningsAndCriticalsOfTheToolkitOnly)
{
    ToolkitWarningLog log;
    g_log_structured("Gtk", G_LOG_LEVEL_CRITICAL, "MESSAGE", "structured %d", 1);
    g_log("GLib-GObject", G_LOG_LEVEL_WARNING, "classic %d", 2);
    g_log("Gtk", G_LOG_LEVEL_MESSAGE, "only a message");
    g_log("SomeoneElse", G_LOG_LEVEL_WARNING, "not the toolkit's");
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u) << JoinedWarnings(lines);
    EXPECT_EQ(lines[0], "Gtk: structured 1");
    EXPECT_EQ(lines[1], "GLib-GObject: classic 2");
}

// Dialogs of the logs road shown for real until they have drawn: the log's properties with each
// of its pages, and the box with the support address. None makes the toolkit complain.
TEST_F(ToolkitWarningsRoadTest, TheLogPropertiesAndTheSupportAddressBoxPrintNoToolkitWarning)
{
    StartAndConnect();
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return CurrentLogFile::GetFrameCount() >= 3; }));
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    SetWebBrowserLauncher([](const wxString &) { return false; });
    ShownForReal shown(dialogs);
    ToolkitWarningLog log;
    Command(MainCommand::kLogFilePropertiesId);
    Command(MainCommand::kOnlineSupportId);
    ProcessEventsAndIdle();
    SetWebBrowserLauncher(nullptr);
    EXPECT_EQ(shown.shown, 2);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().size() << " toolkit warnings:\n"
                                     << JoinedWarnings(log.Lines());
    LogFileController::SetModified(false);
}

// The help window as Help opens it, drawn with each of its side panes (contents, index, search)
// in turn, then closed.
TEST_F(ToolkitWarningsRoadTest, TheHelpWindowAndItsPanesPrintNoToolkitWarning)
{
    StartAndConnect();
    ToolkitWarningLog log;
    Command(MainCommand::kHelpId);
    wxHtmlHelpFrame *help = nullptr;
    for (wxWindow *window : wxTopLevelWindows)
        if (auto *found = dynamic_cast<wxHtmlHelpFrame *>(window); found && found->IsShown())
            help = found;
    ASSERT_NE(help, nullptr);
    LetItShow();
    ShowEveryBookPage(help);
    help->Close(true);
    ProcessEventsAndIdle();
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().size() << " toolkit warnings:\n"
                                     << JoinedWarnings(log.Lines());
}

} // namespace

// The dialogs the menus open, each shown for real with the log empty and with a long drive loaded
// at its last frame (the frame picker then counts to seven digits).
class MenuDialogWarningsRoadTest : public ToolkitWarningsRoadTest
{
protected:
    void Open(const MenuDialog &entry)
    {
        if (!entry.panelTool) {
            Command(entry.command);
            return;
        }
        PressPanelTool(frame, entry.command);
    }

    // Each dialog of the table opened from its menu with the log listening; the warnings heard
    // are returned with the dialog that caused them.
    std::string OpenEachMenuDialog(const char *logState)
    {
        std::string heard;
        for (const MenuDialog &entry : kMenuDialogs) {
            if (entry.needsFrames && CurrentLogFile::GetFrameCount() == 0)
                continue;
            ShownForReal shown(dialogs);
            ToolkitWarningLog log;
            Open(entry);
            ProcessEventsAndIdle();
            EXPECT_EQ(shown.shown, 1) << entry.name << " " << logState << " showed no dialog";
            for (const std::string &line : log.Lines())
                heard += std::string(entry.name) + " (" + logState + "): " + line + "\n";
        }
        return heard;
    }
};

TEST_F(MenuDialogWarningsRoadTest, EveryMenuDialogWithAnEmptyAndALongPlayedLogPrintsNoToolkitWarning)
{
    StartAndConnect();
    SetWebBrowserLauncher([](const wxString &) { return false; });
    std::string heard = OpenEachMenuDialog("empty log");
    MakeLongDriveLog();
    CurrentLogFile::SetCurrentFrame(CurrentLogFile::GetFrameCount() - 1);
    LogFileController::SetModified(false);
    heard += OpenEachMenuDialog("long log at its end");
    SetWebBrowserLauncher(nullptr);
    CurrentLogFile::Clear();
    LogFileController::SetModified(false);
    EXPECT_EQ(heard, "");
}

// A new classic dashboard gets each kind of item from its tool bar, and each item's settings
// dialog (gauge, graph, table, map) is opened as its Properties does, shown with every page.
TEST_F(ToolkitWarningsRoadTest, EveryDashboardItemsSettingsDialogPrintsNoToolkitWarning)
{
    StartAndConnect();
    Command(MainCommand::kNewConfigurationId);
    ProcessEventsAndIdle();
    Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage),
          DashboardsStartFrame::kClassicDashboardId);
    ProcessEventsAndIdle();
    auto *page = dynamic_cast<DashboardFrame *>(
        frame->GetNotebook()->GetPage(static_cast<size_t>(frame->GetNotebook()->GetSelection())));
    ASSERT_NE(page, nullptr);
    std::string heard;
    const std::pair<const char *, int> kinds[] = {{"gauge", DashboardFrame::kAddGaugeId},
                                                  {"graph", DashboardFrame::kAddGraphId},
                                                  {"table", DashboardFrame::kAddTableId},
                                                  {"map", DashboardFrame::kAddMapId}};
    for (const auto &[name, tool] : kinds) {
        wxCommandEvent add(wxEVT_TOOL, tool);
        page->GetEventHandler()->ProcessEvent(add);
        ProcessEventsAndIdle();
        DashBoard *view = page->GetDashBoard();
        ASSERT_GT(view->GetBoxCount(), 0) << name;
        DashboardBox *box = view->GetBox(view->GetBoxCount() - 1);
        ShownForReal shown(dialogs);
        ToolkitWarningLog log;
        box->ShowSettings();
        ProcessEventsAndIdle();
        EXPECT_EQ(shown.shown, 1) << name;
        for (const std::string &line : log.Lines())
            heard += std::string(name) + " settings: " + line + "\n";
    }
    ShownForReal shown(dialogs);
    ToolkitWarningLog log;
    page->AskPrintOptions(frame);
    ProcessEventsAndIdle();
    EXPECT_EQ(shown.shown, 1) << "print options";
    for (const std::string &line : log.Lines())
        heard += "print options: " + line + "\n";
    EXPECT_EQ(heard, "");
}

// The dyno's and the drag strip's Export buttons open the image export options.
TEST_F(ToolkitWarningsRoadTest, ThePerformancePagesImageExportOptionsPrintNoToolkitWarning)
{
    StartAndConnect();
    std::string heard;
    const std::tuple<const char *, TorvaneFrame::FixedPage, int> exports[] = {
        {"dyno", TorvaneFrame::kDynoPage, DynoFrame::ID_EXPORT},
        {"drag strip", TorvaneFrame::kDragStripPage, DragStripFrame::kExportId}};
    for (const auto &[name, slot, button] : exports) {
        TorvaneChildFrame *page = frame->GetFixedPage(slot);
        ASSERT_NE(page, nullptr) << name;
        frame->ShowPage(page);
        ProcessEventsAndIdle();
        ShownForReal shown(dialogs);
        ToolkitWarningLog log;
        Click(page, button);
        ProcessEventsAndIdle();
        EXPECT_EQ(shown.shown, 1) << name;
        for (const std::string &line : log.Lines())
            heard += std::string(name) + " export: " + line + "\n";
    }
    EXPECT_EQ(heard, "");
}
