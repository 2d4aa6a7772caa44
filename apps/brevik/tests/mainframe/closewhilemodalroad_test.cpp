// The main window's close from the window manager (its close button, Alt+F4, the desktop's
// Close: each sends the window the same close request) while modal dialogs of the real program
// are open. The toolkit drops such a request for a window outside a modal dialog; the program
// ends the dialogs with Cancel, innermost first, and then closes as File > Exit does, with its
// usual questions. The request is sent from a connection of its own to the display, as a window
// manager sends it; no window manager runs under the test display.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>

#include "brevik/app/mainframeaccess.h"
#include "brevik/app/modaldialogtracker.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardframe.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/gauges/gauge.h"
#include "brevik/gauges/gaugesettingsdialog.h"
#include "brevik/vehicles/selectparameterdialog.h"
#include "programroadsupport.h"

// Last: its macros would clash with the names above.
#include <X11/Xlib.h>

#include "support/xstacking.h"
#include "support/displayevents.h"
#include "brevik/pages/maincommandids.h"

namespace {

constexpr int kNewClassicDashboardId = 21536;
const std::string kSaveQuestion = "Do you want to save the current configuration file?";

// Waits (generously) until the condition holds, with the display's events dispatched.
bool SettleUntil(const std::function<bool()> &condition)
{
    wxStopWatch watch;
    while (watch.Time() < 20000) {
        testsupport::DispatchDisplayEvents();
        ProcessEventsAndIdle();
        if (condition())
            return true;
        wxMilliSleep(5);
    }
    return false;
}

// The window manager's close request for a top-level window: WM_DELETE_WINDOW in a
// WM_PROTOCOLS client message sent to the window itself.
bool SendWindowManagerClose(wxWindow &window)
{
    const Window target = testsupport::XWindowOf(window);
    if (target == 0)
        return false;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = target;
    request.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    request.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, target, False, NoEventMask, &request) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

// Ends a dialog a failed step left open, so that the test fails instead of hanging.
void EndIfOpen(wxDialog *dialog)
{
    if (dialog->IsModal())
        dialog->EndModal(wxID_ABORT);
}

// The close's question about the unsaved configuration, answered as the test says; the texts
// of the boxes asked are kept.
class CloseQuestions : public wxModalDialogHook
{
public:
    int answer = wxID_NO;
    std::vector<std::string> asked;

protected:
    int Enter(wxDialog *dialog) override
    {
        auto *box = dynamic_cast<wxMessageDialog *>(dialog);
        if (!box)
            return wxID_NONE;
        asked.push_back(box->GetMessage().utf8_string());
        return box->GetMessage().utf8_string() == kSaveQuestion ? answer : wxID_OK;
    }
    void Exit(wxDialog *) override {}
};

} // namespace

class CloseWhileModalRoadTest : public ProgramRoadTest
{
protected:
    void SetUp() override
    {
        ProgramRoadTest::SetUp();
        // As the application object's start does: the tracker of modal dialogs. The hooks
        // registered last are asked first: the test's answers come before the tracker, which
        // then, as in the program, hears only of the dialogs that really show.
        if (!GetModalDialogTracker()) {
            tracker = std::make_unique<ModalDialogTracker>();
            SetModalDialogTracker(tracker.get());
            dialogs.Unregister();
            dialogs.Register();
        }
        questions.Register();
        dialogs.showOnScreen = [this](wxDialog *dialog) {
            if (auto *settings = dynamic_cast<GaugeSettingsDialog *>(dialog)) {
                settings->CallAfter([this, settings] {
                    if (onSettings)
                        onSettings(*settings);
                    EndIfOpen(settings);
                });
                return true;
            }
            if (auto *select = dynamic_cast<SelectParameterDialog *>(dialog)) {
                select->CallAfter([this, select] {
                    if (onSelect)
                        onSelect(*select);
                    EndIfOpen(select);
                });
                return true;
            }
            return false;
        };
    }
    void TearDown() override
    {
        questions.Unregister();
        ProgramRoadTest::TearDown();
        if (tracker) {
            SetModalDialogTracker(nullptr);
            tracker.reset();
        }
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

    // A new classic dashboard with one gauge, as the dashboards page and its tool bar make it;
    // the configuration is then unsaved, so that a close asks about it.
    DashboardBox *AddGauge()
    {
        Command(MainCommand::kNewConfigurationId);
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

    static wxTextCtrl *PidField(GaugeSettingsDialog &dialog)
    {
        return dynamic_cast<wxTextCtrl *>(dialog.FindWindow(GaugeSettingsDialog::kPidId));
    }

    bool MainWindowGone()
    {
        if (!SettleUntil([] { return GetMainFrame() == nullptr; }))
            return false;
        frame = nullptr;
        return true;
    }

    std::unique_ptr<ModalDialogTracker> tracker;
    CloseQuestions questions;
    std::function<void(GaugeSettingsDialog &)> onSettings;
    std::function<void(SelectParameterDialog &)> onSelect;
};

TEST_F(CloseWhileModalRoadTest, AModalSettingsDialogIsCancelledAndTheProgramClosesAfterItsQuestion)
{
    StartProgram();
    DashboardBox *box = AddGauge();
    ASSERT_NE(box, nullptr);
    auto *gauge = dynamic_cast<Gauge *>(box->GetItem());
    ASSERT_NE(gauge, nullptr);
    const wxString before = gauge->GetInfo().parameterInfo.uniqueId;
    ASSERT_TRUE(frame->GetConfigurationDocument().IsModified());

    bool sent = false;
    bool ended = false;
    int answer = 0;
    onSettings = [&](GaugeSettingsDialog &dialog) {
        // An edit the close must not keep.
        ASSERT_NE(PidField(dialog), nullptr);
        PidField(dialog)->ChangeValue(before == wxS("SAE.RPM") ? wxS("SAE.VSS") : wxS("SAE.RPM"));
        sent = SendWindowManagerClose(*frame);
        ended = SettleUntil([&] { return !dialog.IsModal(); });
        answer = dialog.GetReturnCode();
    };
    questions.answer = wxID_NO;
    box->ShowSettings();
    ASSERT_TRUE(sent);
    EXPECT_TRUE(ended) << "the settings dialog stayed open";
    // Ended as Cancel: the gauge is as it was.
    EXPECT_EQ(answer, wxID_CANCEL);
    if (GetMainFrame()) {
        EXPECT_EQ(gauge->GetInfo().parameterInfo.uniqueId, before);
    }
    // Then the usual close: its question, answered No, and the window goes.
    EXPECT_TRUE(MainWindowGone()) << "the main window did not close";
    EXPECT_EQ(questions.asked, std::vector<std::string>{kSaveQuestion});
}

TEST_F(CloseWhileModalRoadTest, NestedDialogsEndInnermostFirstAndACancelledQuestionKeepsTheProgram)
{
    StartProgram();
    DashboardBox *box = AddGauge();
    ASSERT_NE(box, nullptr);
    auto *gauge = dynamic_cast<Gauge *>(box->GetItem());
    ASSERT_NE(gauge, nullptr);
    const wxString before = gauge->GetInfo().parameterInfo.uniqueId;

    std::vector<std::string> ended;
    bool sent = false;
    bool settingsOpenAfterSelect = false;
    std::vector<int> answers;
    onSelect = [&](SelectParameterDialog &dialog) {
        sent = SendWindowManagerClose(*frame);
        if (SettleUntil([&] { return !dialog.IsModal(); }))
            ended.push_back("select");
        answers.push_back(dialog.GetReturnCode());
    };
    onSettings = [&](GaugeSettingsDialog &dialog) {
        Click(&dialog, GaugeSettingsDialog::kSelectPidId);
        // The outer dialog ends after the inner one has returned, in its own loop.
        settingsOpenAfterSelect = dialog.IsModal();
        if (SettleUntil([&] { return !dialog.IsModal(); }))
            ended.push_back("settings");
        answers.push_back(dialog.GetReturnCode());
    };
    questions.answer = wxID_CANCEL;
    box->ShowSettings();
    ASSERT_TRUE(sent);
    EXPECT_TRUE(settingsOpenAfterSelect);
    EXPECT_EQ(ended, (std::vector<std::string>{"select", "settings"}));
    EXPECT_EQ(answers, (std::vector<int>{wxID_CANCEL, wxID_CANCEL}));
    // The question came and was answered Cancel: the program stays, its work as it was.
    ASSERT_TRUE(SettleUntil([&] { return !questions.asked.empty(); }));
    EXPECT_EQ(questions.asked, std::vector<std::string>{kSaveQuestion});
    ASSERT_NE(GetMainFrame(), nullptr);
    EXPECT_TRUE(Answers());
    EXPECT_TRUE(frame->GetConfigurationDocument().IsModified());
    EXPECT_EQ(gauge->GetInfo().parameterInfo.uniqueId, before);

    // Dialogs open as usual afterwards: none is answered Cancel unseen.
    bool settingsShown = false;
    onSelect = nullptr;
    onSettings = [&](GaugeSettingsDialog &dialog) {
        settingsShown = dialog.IsModal();
        dialog.EndModal(wxID_CANCEL);
    };
    box->ShowSettings();
    EXPECT_TRUE(settingsShown);

    // With no dialog open the window manager's close goes the usual way.
    questions.asked.clear();
    questions.answer = wxID_NO;
    ASSERT_TRUE(SendWindowManagerClose(*frame));
    EXPECT_TRUE(MainWindowGone()) << "the main window did not close";
    EXPECT_EQ(questions.asked, std::vector<std::string>{kSaveQuestion});
}
