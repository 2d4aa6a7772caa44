// The parameter search inside nested modal dialogs of the real program: a gauge's settings
// dialog opens Select Parameter, whose search field takes a whole parameter id typed with the
// keyboard; Enter or a click on a match picks it, OK and Escape close the dialogs, and File > Exit
// ends the program afterwards. A stop signal while both dialogs are open ends the program.
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "testchild.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/modaldialogtracker.h"
#include "brevik/app/stopsignal.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardframe.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/gauges/gauge.h"
#include "brevik/gauges/gaugesettingsdialog.h"
#include "brevik/vehicles/selectparameterdialog.h"
#include "programroadsupport.h"
#include "pwidgets/search/pwsearchcontrol.h"
#include "pwidgets/search/pwsearchctrlpopup.h"

namespace {

constexpr int kNewConfigurationId = 10274;
constexpr int kNewClassicDashboardId = 21536;
constexpr int kExitId = 10282;
constexpr const char *kStopChildVariable = "BREVIK_NESTED_DIALOG_STOP_CHILD";

// The display's events (keys and clicks come through the X server) and the program's own.
void DispatchAll()
{
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
    ProcessEventsAndIdle();
}

// Lets the display and the program answer for a while.
void Settle(long ms = 250)
{
    wxStopWatch watch;
    while (watch.Time() < ms) {
        DispatchAll();
        wxMilliSleep(5);
    }
}

// Waits (generously) until the condition holds.
bool SettleUntil(const std::function<bool()> &condition)
{
    wxStopWatch watch;
    while (watch.Time() < 20000) {
        DispatchAll();
        if (condition())
            return true;
        wxMilliSleep(5);
    }
    return false;
}

void ClickOn(wxUIActionSimulator &input, const wxPoint &point)
{
    input.MouseMove(point);
    Settle(100);
    input.MouseClick();
    Settle();
}

void ClickOn(wxUIActionSimulator &input, wxWindow *window)
{
    ASSERT_NE(window, nullptr);
    const wxRect rect = window->GetScreenRect();
    ClickOn(input, wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
}

// Ends a dialog a failed step left open, so that the test fails instead of hanging.
void EndIfOpen(wxDialog *dialog)
{
    if (dialog->IsModal())
        dialog->EndModal(wxID_ABORT);
}

} // namespace

class ParameterSearchRoadTest : public ProgramRoadTest
{
protected:
    void SetUp() override
    {
        ProgramRoadTest::SetUp();
        // Both dialogs are shown for real; their steps run inside their own modal loops.
        dialogs.showOnScreen = [this](wxDialog *dialog) {
            if (auto *settings = dynamic_cast<GaugeSettingsDialog *>(dialog)) {
                settings->CallAfter([this, settings] {
                    Settle();
                    if (onSettings)
                        onSettings(*settings);
                    EndIfOpen(settings);
                });
                return true;
            }
            if (auto *select = dynamic_cast<SelectParameterDialog *>(dialog)) {
                select->CallAfter([this, select] {
                    Settle();
                    if (onSelect)
                        onSelect(*select);
                    EndIfOpen(select);
                });
                return true;
            }
            return false;
        };
    }

    DashboardFrame *DashboardPage()
    {
        wxAuiNotebook *notebook = frame->GetNotebook();
        for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab) {
            auto *page = dynamic_cast<DashboardFrame *>(notebook->GetPage(tab));
            if (page && notebook->GetPageText(tab) == wxS("My Dashboard"))
                return page;
        }
        return nullptr;
    }

    // A new classic dashboard with one gauge, as the dashboards page and its tool bar make it.
    DashboardBox *AddGauge()
    {
        Command(kNewConfigurationId);
        ProcessEventsAndIdle();
        Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), kNewClassicDashboardId);
        ProcessEventsAndIdle();
        if (!DashboardPage())
            return nullptr;
        wxCommandEvent add(wxEVT_TOOL, DashboardFrame::kAddGaugeId);
        DashboardPage()->GetEventHandler()->ProcessEvent(add);
        DashBoard *view = DashboardPage()->GetDashBoard();
        return view->GetBoxCount() == 1 ? view->GetBox(0) : nullptr;
    }

    static PWSearchControl *Search(SelectParameterDialog &dialog)
    {
        return dynamic_cast<PWSearchControl *>(dialog.FindWindow(SelectParameterDialog::kSearchId));
    }

    static wxString PidField(GaugeSettingsDialog &dialog)
    {
        auto *field = dynamic_cast<wxTextCtrl *>(dialog.FindWindow(GaugeSettingsDialog::kPidId));
        return field ? field->GetValue() : wxString();
    }

    std::function<void(GaugeSettingsDialog &)> onSettings;
    std::function<void(SelectParameterDialog &)> onSelect;
};

TEST_F(ParameterSearchRoadTest, AWholeIdTypedInTheGaugesParameterSearchIsPickedAndTheProgramExits)
{
    // Connected, so that the vehicle's parameters are listed.
    StartAndConnect();
    DashboardBox *box = AddGauge();
    ASSERT_NE(box, nullptr);
    auto *gauge = dynamic_cast<Gauge *>(box->GetItem());
    ASSERT_NE(gauge, nullptr);
    wxUIActionSimulator input;

    // Typed whole, picked with Enter, both dialogs closed with OK.
    wxString typed;
    wxString chosen;
    bool listHeldGrab = true;
    onSelect = [&](SelectParameterDialog &dialog) {
        PWSearchControl *search = Search(dialog);
        ASSERT_NE(search, nullptr);
        ClickOn(input, search);
        input.Text("SAE.VSS");
        SettleUntil([&] { return search->GetValue() == "SAE.VSS"; });
        typed = search->GetValue();
        ASSERT_TRUE(search->GetPopup()->IsShown());
        listHeldGrab = search->GetPopup()->HoldsToolkitGrab();
        input.Char(WXK_RETURN);
        SettleUntil([&] { return search->IsItemChosen(); });
        ClickOn(input, dialog.FindWindow(wxID_OK));
        chosen = dialog.GetSelectedUniqueId();
    };
    wxString field;
    onSettings = [&](GaugeSettingsDialog &dialog) {
        ClickOn(input, dialog.FindWindow(GaugeSettingsDialog::kSelectPidId));
        SettleUntil([&] { return PidField(dialog) == "SAE.VSS"; });
        field = PidField(dialog);
        ClickOn(input, dialog.FindWindow(wxID_OK));
    };
    box->ShowSettings();
    EXPECT_EQ(typed, "SAE.VSS");
    EXPECT_FALSE(listHeldGrab);
    EXPECT_EQ(chosen, "SAE.VSS");
    EXPECT_EQ(field, "SAE.VSS");
    EXPECT_EQ(gauge->GetInfo().parameterInfo.uniqueId, wxS("SAE.VSS"));

    // A click on a match picks it; Escape closes the list (Select Parameter itself takes no
    // Escape, by design) and then the settings dialog, which keeps the gauge as it was.
    bool listClosedByEscape = false;
    bool selectStayedOpen = false;
    wxString clicked;
    wxString firstMatch;
    onSelect = [&](SelectParameterDialog &dialog) {
        PWSearchControl *search = Search(dialog);
        ASSERT_NE(search, nullptr);
        ClickOn(input, search);
        input.Text("SAE.ECT");
        SettleUntil([&] { return search->GetPopup()->IsShown(); });
        input.Char(WXK_ESCAPE);
        listClosedByEscape = SettleUntil([&] { return !search->GetPopup()->IsShown(); });
        selectStayedOpen = dialog.IsModal();
        input.Char(WXK_BACK);
        ASSERT_TRUE(SettleUntil([&] { return search->GetPopup()->IsShown(); }));
        PWSearchControlPopup *popup = search->GetPopup();
        ASSERT_FALSE(popup->GetResultData().empty());
        firstMatch = popup->GetResultData()[0];
        const wxRect list = popup->GetListBox()->GetScreenRect();
        ClickOn(input, wxPoint(list.x + 10, list.y + popup->GetListBox()->MeasureRow(0) / 2));
        SettleUntil([&] { return search->IsItemChosen(); });
        ClickOn(input, dialog.FindWindow(wxID_OK));
        clicked = dialog.GetSelectedUniqueId();
    };
    wxString fieldAfterClick;
    bool settingsEndedByEscape = false;
    onSettings = [&](GaugeSettingsDialog &dialog) {
        ClickOn(input, dialog.FindWindow(GaugeSettingsDialog::kSelectPidId));
        SettleUntil([&] { return PidField(dialog) != "SAE.VSS"; });
        fieldAfterClick = PidField(dialog);
        input.Char(WXK_ESCAPE);
        settingsEndedByEscape = SettleUntil([&] { return !dialog.IsModal(); });
    };
    box->ShowSettings();
    EXPECT_TRUE(listClosedByEscape);
    EXPECT_TRUE(selectStayedOpen);
    EXPECT_FALSE(firstMatch.empty());
    EXPECT_EQ(clicked, firstMatch);
    EXPECT_EQ(fieldAfterClick, firstMatch);
    EXPECT_TRUE(settingsEndedByEscape);
    EXPECT_EQ(gauge->GetInfo().parameterInfo.uniqueId, wxS("SAE.VSS"));

    // File > Exit ends the program (the new dashboard is not what this road is about).
    frame->GetConfigurationDocument().SetModified(false);
    Command(kExitId);
    EXPECT_TRUE(WaitFor([] { return GetMainFrame() == nullptr; }));
    frame = nullptr;
}

// The child program of the stop test: opens the gauge's settings and Select Parameter from it,
// says so, and waits inside both modal loops for the signal.
TEST_F(ParameterSearchRoadTest, StopChildWaitsInsideTwoNestedDialogs)
{
    const char *marker = std::getenv(kStopChildVariable);
    if (!marker)
        GTEST_SKIP() << "runs as the stop test's child process";
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // As the application object's start does: the stop signal's handlers and the tracker of
    // modal dialogs that lets a stop end them.
    InstallStopSignalHandlers();
    std::unique_ptr<ModalDialogTracker> tracker;
    if (!GetModalDialogTracker()) {
        tracker = std::make_unique<ModalDialogTracker>();
        SetModalDialogTracker(tracker.get());
        // The last hook registered is asked first: the test's answers come before the tracker,
        // which then, as in the program, hears only of the dialogs that really show.
        dialogs.Unregister();
        dialogs.Register();
    }
    StartProgram();
    DashboardBox *box = AddGauge();
    ASSERT_NE(box, nullptr);
    frame->GetConfigurationDocument().SetModified(false);
    bool bothOpen = false;
    onSelect = [&](SelectParameterDialog &dialog) {
        bothOpen = true;
        std::ofstream(std::string(marker) + ".ready") << "open";
        // The signal ends this dialog; the deadline only keeps a broken close from hanging.
        SettleUntil([&] { return !dialog.IsModal(); });
    };
    onSettings = [&](GaugeSettingsDialog &dialog) {
        Click(&dialog, GaugeSettingsDialog::kSelectPidId);
        SettleUntil([&] { return !dialog.IsModal(); });
    };
    box->ShowSettings();
    ASSERT_TRUE(bothOpen);
    // The close goes on at the next tick of the window's timer, in the program's own loop.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    const bool closed = WaitFor([] { return GetMainFrame() == nullptr; });
    frame = nullptr;
    if (closed)
        std::ofstream(std::string(marker) + ".closed") << "closed";
    if (tracker)
        SetModalDialogTracker(nullptr);
}

TEST_F(ParameterSearchRoadTest, SigtermWithTwoNestedModalDialogsOpenEndsTheProgram)
{
    if (std::getenv(kStopChildVariable))
        GTEST_SKIP() << "the parent's half";
    const std::string marker = folder.File("child");
    const pid_t child =
        StartTestChild(kStopChildVariable, marker, "ParameterSearchRoadTest.StopChildWaitsInsideTwoNestedDialogs");
    ASSERT_NE(child, 0);
    // A whole second program starts: the deadlines are liveness bounds, not measures.
    int status = 0;
    bool exited = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(80);
    while (!std::ifstream(marker + ".ready").good() && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) {
            exited = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (exited || !std::ifstream(marker + ".ready").good()) {
        if (!exited) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        FAIL() << "the child did not open both dialogs";
    }
    ASSERT_EQ(kill(child, SIGTERM), 0);
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!exited && std::chrono::steady_clock::now() < deadline) {
        exited = waitpid(child, &status, WNOHANG) == child;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!exited) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(exited) << "SIGTERM did not end the program";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status)
                                   << ", not by its own close";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::ifstream(marker + ".closed").good()) << "the main window never closed";
}
