// The parameter search inside nested modal dialogs of the real program: a gauge's settings
// dialog opens Select Parameter, whose search field takes a whole parameter id typed with the
// keyboard; Enter or a click on a match picks it, OK and Escape close the dialogs, and File > Exit
// ends the program afterwards. A stop signal while both dialogs are open ends the program.
// Select Parameter takes Escape as Cancel and Return as OK, also right after a pick in its search,
// and stands centred on the dialog that opened it. One letter typed into PID Config's search over
// every parameter and into Select Parameter's, five seconds later a stop signal ends the program
// by its own close.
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

#include <time.h>

#include <wx/evtloop.h>
#include <wx/radiobut.h>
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
#include "brevik/vehicles/pidconfigframe.h"
#include "brevik/vehicles/selectparameterdialog.h"
#include "programroadsupport.h"
#include "pwidgets/search/pwsearchcontrol.h"
#include "pwidgets/search/pwsearchctrlpopup.h"
#include "support/displayevents.h"
#include "brevik/pages/maincommandids.h"
#include "brevik/mainframe/dashboardsstartframe.h"

namespace {

constexpr const char *kStopChildVariable = "BREVIK_NESTED_DIALOG_STOP_CHILD";

// The display's events (keys and clicks come through the X server) and the program's own.
void DispatchAll()
{
    testsupport::DispatchDisplayEvents();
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
        Command(MainCommand::kNewConfigurationId);
        ProcessEventsAndIdle();
        Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage),
              DashboardsStartFrame::kClassicDashboardId);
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

    // A click on a match picks it; the first Escape closes only the list (a second would cancel
    // Select Parameter) and then the settings dialog, which keeps the gauge as it was.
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
    Command(MainCommand::kExitId);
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

namespace {

// The answers Select Parameter's modal runs ended with, as the toolkit reports them.
class SelectAnswers : public wxModalDialogHook
{
public:
    SelectAnswers() { Register(); }
    ~SelectAnswers() override { Unregister(); }
    std::vector<int> answers;

protected:
    int Enter(wxDialog *) override { return wxID_NONE; }
    void Exit(wxDialog *dialog) override
    {
        if (dynamic_cast<SelectParameterDialog *>(dialog))
            answers.push_back(dialog->GetReturnCode());
    }
};

wxPoint Centre(const wxRect &rect)
{
    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

constexpr const char *kOneLetterStopChildVariable = "BREVIK_ONE_LETTER_STOP_CHILD";

} // namespace

TEST_F(ParameterSearchRoadTest, SelectParameterTakesEscapeAndReturnAlsoAfterAPickAndStandsOnItsOpener)
{
    StartAndConnect();
    DashboardBox *box = AddGauge();
    ASSERT_NE(box, nullptr);
    auto *gauge = dynamic_cast<Gauge *>(box->GetItem());
    ASSERT_NE(gauge, nullptr);
    wxUIActionSimulator input;
    SelectAnswers answers;

    int round = 0;
    wxRect placed;
    wxRect opener;
    wxString highlighted;
    bool listOpenAfterLetter = false;
    bool pickedWithEnter = false;
    onSelect = [&](SelectParameterDialog &dialog) {
        PWSearchControl *search = Search(dialog);
        ASSERT_NE(search, nullptr);
        ++round;
        if (round == 1) {
            // Escape with no list open answers Cancel.
            placed = dialog.GetScreenRect();
            opener = dialog.GetParent()->GetScreenRect();
            ClickOn(input, search);
            input.Char(WXK_ESCAPE);
            SettleUntil([&] { return !dialog.IsModal(); });
            return;
        }
        // One letter, Down and Enter pick the first match; the next Return presses OK.
        ClickOn(input, search);
        input.Text("e");
        listOpenAfterLetter = SettleUntil([&] { return search->GetPopup()->IsShown(); });
        ASSERT_TRUE(listOpenAfterLetter);
        ASSERT_GT(search->GetPopup()->GetResultData().size(), 1u);
        highlighted = search->GetPopup()->GetResultData()[0];
        input.Char(WXK_DOWN);
        Settle();
        input.Char(WXK_RETURN);
        pickedWithEnter = SettleUntil([&] { return search->IsItemChosen(); });
        EXPECT_TRUE(dialog.IsModal()) << "the pick's Enter belongs to the list";
        input.Char(WXK_RETURN);
        SettleUntil([&] { return !dialog.IsModal(); });
    };
    wxString field;
    onSettings = [&](GaugeSettingsDialog &dialog) {
        for (int open = 0; open < 2; ++open) {
            ClickOn(input, dialog.FindWindow(GaugeSettingsDialog::kSelectPidId));
            SettleUntil([&] { return round > open && answers.answers.size() > size_t(open); });
        }
        field = PidField(dialog);
        ClickOn(input, dialog.FindWindow(wxID_OK));
    };
    box->ShowSettings();

    ASSERT_EQ(round, 2);
    ASSERT_EQ(answers.answers.size(), 2u);
    EXPECT_EQ(answers.answers[0], wxID_CANCEL) << "Escape";
    EXPECT_EQ(answers.answers[1], wxID_OK) << "Return after the pick";
    EXPECT_TRUE(listOpenAfterLetter);
    EXPECT_TRUE(pickedWithEnter);
    EXPECT_FALSE(highlighted.empty());
    EXPECT_EQ(field, highlighted);
    EXPECT_EQ(gauge->GetInfo().parameterInfo.uniqueId, highlighted);
    // Centred on the settings dialog that opened it.
    EXPECT_FALSE(opener.IsEmpty());
    EXPECT_NEAR(Centre(placed).x, Centre(opener).x, 3) << "opener at " << opener.x << "," << opener.y;
    EXPECT_NEAR(Centre(placed).y, Centre(opener).y, 3) << "placed at " << placed.x << "," << placed.y;
}

// The child program of the one-letter stop test: one letter in PID Config's search over all the
// parameters and one in Select Parameter's, then five seconds with both lists having been open,
// the second still open; says so, and waits for the signal.
TEST_F(ParameterSearchRoadTest, OneLetterStopChildTypesIntoBothSearches)
{
    const char *marker = std::getenv(kOneLetterStopChildVariable);
    if (!marker)
        GTEST_SKIP() << "runs as the one-letter stop test's child process";
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    InstallStopSignalHandlers();
    std::unique_ptr<ModalDialogTracker> tracker;
    if (!GetModalDialogTracker()) {
        tracker = std::make_unique<ModalDialogTracker>();
        SetModalDialogTracker(tracker.get());
        dialogs.Unregister();
        dialogs.Register();
    }
    StartAndConnect();
    // The display's events (the keys typed) reach the windows through an active loop.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    wxUIActionSimulator input;

    // Settings, PID Config; "Search All PIDs" is ticked as it starts.
    PidConfigFrame *page = OpenPidConfigPage();
    ASSERT_NE(page, nullptr);
    auto *searchAll = dynamic_cast<wxRadioButton *>(page->FindWindow(PidConfigFrame::kSearchAllId));
    ASSERT_NE(searchAll, nullptr);
    ASSERT_TRUE(searchAll->GetValue());
    Settle(500);
    PWSearchControl *pidSearch = page->GetSearchControl();
    ClickOn(input, pidSearch);
    input.Text("T");
    ASSERT_TRUE(SettleUntil([&] { return pidSearch->GetPopup()->IsShown(); }));
    std::ofstream(std::string(marker) + ".pidconfig") << pidSearch->GetPopup()->GetResultTexts().size();
    Settle(1000);

    DashboardBox *box = AddGauge();
    ASSERT_NE(box, nullptr);
    frame->GetConfigurationDocument().SetModified(false);
    bool listed = false;
    onSelect = [&](SelectParameterDialog &dialog) {
        PWSearchControl *search = Search(dialog);
        ClickOn(input, search);
        input.Text("E");
        listed = SettleUntil([&] { return search->GetPopup()->IsShown(); });
        const double cpuBefore = ProcessCpuSeconds();
        Settle(5000);
        std::ofstream(std::string(marker) + ".ready")
            << search->GetPopup()->GetResultTexts().size() << " " << (ProcessCpuSeconds() - cpuBefore);
        // The signal ends this dialog; the deadline only keeps a broken close from hanging.
        SettleUntil([&] { return !dialog.IsModal(); });
    };
    onSettings = [&](GaugeSettingsDialog &dialog) {
        Click(&dialog, GaugeSettingsDialog::kSelectPidId);
        SettleUntil([&] { return !dialog.IsModal(); });
    };
    box->ShowSettings();
    ASSERT_TRUE(listed);
    const bool closed = WaitFor([] { return GetMainFrame() == nullptr; });
    frame = nullptr;
    if (closed)
        std::ofstream(std::string(marker) + ".closed") << "closed";
    if (tracker)
        SetModalDialogTracker(nullptr);
}

TEST_F(ParameterSearchRoadTest, OneLetterInPidConfigsAndSelectParametersSearchThenSigtermEndsTheProgram)
{
    if (std::getenv(kOneLetterStopChildVariable))
        GTEST_SKIP() << "the parent's half";
    const std::string marker = folder.File("child");
    const pid_t child = StartTestChild(kOneLetterStopChildVariable, marker,
                                       "ParameterSearchRoadTest.OneLetterStopChildTypesIntoBothSearches");
    ASSERT_NE(child, 0);
    // A whole second program starts and connects: the deadlines are liveness bounds.
    int status = 0;
    if (!WaitForChildReady(child, marker + ".ready", std::chrono::seconds(100), status))
        FAIL() << "the child did not reach both searches";
    size_t pidConfigRows = 0;
    std::ifstream(marker + ".pidconfig") >> pidConfigRows;
    size_t selectRows = 0;
    double cpuSeconds = 0;
    std::ifstream(marker + ".ready") >> selectRows >> cpuSeconds;
    std::printf("one letter: %zu rows in PID Config's list, %zu in Select Parameter's; CPU over "
                "the 5 s wait %.2f s\n",
                pidConfigRows, selectRows, cpuSeconds);
    EXPECT_GT(pidConfigRows, 100u) << "a letter over all the parameters";
    EXPECT_GT(selectRows, 10u);

    bool exited = false;
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(child, SIGTERM), 0);
    WaitWhileRunningEvents([&] { return exited = waitpid(child, &status, WNOHANG) == child; },
                           signalled + std::chrono::seconds(20));
    if (!exited) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    std::printf("SIGTERM to the end of the program: %.2f s\n", seconds);
    ASSERT_TRUE(exited) << "SIGTERM did not end the program";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    // Its own close from the window loop, not the hard close that a held window thread gets.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::ifstream(marker + ".closed").good()) << "the main window never closed";
}
