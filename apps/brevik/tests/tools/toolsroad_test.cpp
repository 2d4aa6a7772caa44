// The tools as a user reaches them in the real program on the simulated adapter: a script made
// in the script list reaches the parameter list and is there again after a restart, the fake
// plug-in added in the plug-in manager is loaded again by the next start, and two calculators
// opened from the menu keep their own values.
#include <gtest/gtest.h>

#include <functional>

#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "brevik/documents/configurationdocument.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/replytoregistry.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/tools/pcalc.h"
#include "brevik/tools/pluginmanagerdialog.h"
#include "brevik/tools/scriptlistdialog.h"
#include "programroadsupport.h"

namespace {

// Shows the one dialog class and drives it with the action in place of its modal loop (the
// program's own hook would otherwise answer it unseen); other dialogs go on to the program's
// answers.
template <typename Dialog>
class RunReal : public wxModalDialogHook
{
public:
    // wxWidgets asks the most recently registered hook first, so this object has to be created
    // after the program's own hook is in place.
    explicit RunReal(std::function<void(Dialog &)> action) : m_action(std::move(action))
    {
        Register();
    }
    ~RunReal() override { Unregister(); }
    // Tells the test that the dialog really came up. Without it, an action that never ran would
    // take its checks with it unnoticed.
    bool ran = false;

protected:
    int Enter(wxDialog *dialog) override
    {
        auto *typed = dynamic_cast<Dialog *>(dialog);
        // wxID_NONE passes the dialog on to the next hook. That is how the editor opened from the
        // script list still gets the program's answer.
        if (!typed)
            return wxID_NONE;
        ran = true;
        typed->Show();
        m_action(*typed);
        typed->Hide();
        // The caller sees wxID_OK from ShowModal whatever the action clicked, because the modal
        // loop is never entered.
        return wxID_OK;
    }
    void Exit(wxDialog *) override {}

private:
    std::function<void(Dialog &)> m_action;
};

// Asks the worker for its plug-in list and keeps the answer's paths.
class PluginListProbe : public wxEvtHandler
{
public:
    PluginListProbe()
    {
        Bind(ObdiiLoadedPluginListEventType, [this](ObdiiLoadedPluginListEvent &event) {
            paths.clear();
            for (uint32_t i = 0; i < event.GetFiles().GetCount(); ++i)
                paths.push_back(event.GetFiles().GetAt(i)->ToWxString().utf8_string());
            // Empty answers are counted too, so a caller can tell "answered with nothing" from
            // "not answered yet".
            ++answers;
        });
    }
    void Ask() { PostObdiiWorkerRequest(ObdiiWorkerGetPluginListEvent(this)); }
    std::vector<std::string> paths;
    int answers = 0;

private:
    // Declared last and so destroyed first: the probe stops being a valid reply target before its
    // other members go away.
    ReplyToRegistration m_registration{this};
};

class ToolsRoadTest : public ProgramRoadTest
{
protected:
    bool ParameterListHas(const char16_t *id)
    {
        return frame->GetConfigurationDocument().GetPidSelection().FindPidInfoIndex(PString(id)) >= 0;
    }
    // Closes the program, waits until its worker has ended and starts it again from the settings
    // file. Callers must save first, since Load replaces what is in memory.
    void Restart()
    {
        frame->Close(true);
        ProcessEventsAndIdle();
        frame = nullptr;
        // The old worker must be gone before the new start; otherwise the last check here could be
        // met by the old one.
        ASSERT_TRUE(WaitFor([] { return !IsObdiiWorkerRunning(); }));
        ASSERT_TRUE(Settings().Load(kGlobalSettingsRootName));
        StartProgram();
        ASSERT_TRUE(IsObdiiWorkerRunning());
    }
};

TEST_F(ToolsRoadTest, ANewScriptReachesTheParameterListAlsoAfterARestart)
{
    // With no scripts stored, New is bound to give SCRIPT.000, the id looked for below.
    Settings().ClearPidScripts();
    StartProgram();
    ASSERT_TRUE(IsObdiiWorkerRunning());
    RunReal<ScriptListDialog> list([](ScriptListDialog &dialog) {
        Click(&dialog, 10379);
        Click(&dialog, wxID_OK);
    });
    Command(10377);
    EXPECT_TRUE(list.ran);
    ASSERT_EQ(Settings().GetPidScriptCount(), 1u);
    // The reload and the new parameter list arrive from the worker some time after the dialog has
    // closed, hence the wait.
    EXPECT_TRUE(WaitFor([this] { return ParameterListHas(u"SCRIPT.000"); }));
    ASSERT_TRUE(Settings().Save());
    Restart();
    EXPECT_TRUE(WaitFor([this] { return ParameterListHas(u"SCRIPT.000"); }));
}

#ifdef FAKEPLUGIN_PATH
TEST_F(ToolsRoadTest, AnAddedPluginIsLoadedAgainByTheNextStart)
{
    Settings().SetPluginPaths(wxArrayString());
    StartProgram();
    ASSERT_TRUE(IsObdiiWorkerRunning());
    // The result is carried out of the lambda and asserted in the test body, because an ASSERT
    // inside the lambda would leave just the lambda.
    bool listed = false;
    RunReal<PluginManagerDialog> manager([&listed](PluginManagerDialog &dialog) {
        struct ChooseFake : wxModalDialogHook
        {
            // Registered while the manager's action runs, this hook is asked before the outer ones
            // and so gets to answer the file dialog.
            ChooseFake() { Register(); }
            ~ChooseFake() override { Unregister(); }
            int Enter(wxDialog *dialog) override
            {
                auto *files = dynamic_cast<wxFileDialog *>(dialog);
                if (!files)
                    return wxID_NONE;
                files->SetPath(wxS(FAKEPLUGIN_PATH));
                return wxID_OK;
            }
            void Exit(wxDialog *) override {}
        } choose;
        Click(&dialog, 10165);
        listed = WaitForWindowEvents([&dialog] { return dialog.GetPluginList()->GetItemCount() == 1; });
        Click(&dialog, wxID_OK);
    });
    Command(10096);
    ASSERT_TRUE(listed);
    ASSERT_EQ(Settings().GetPluginCount(), 1u);
    EXPECT_EQ(Settings().GetPluginPath(0).ToWxString(), FAKEPLUGIN_PATH);
    ASSERT_TRUE(Settings().Save());
    Restart();
    PluginListProbe probe;
    int asked = 0;
    // Asked again after each empty answer: the stored plug-in loads during the start-up.
    ASSERT_TRUE(WaitFor([&probe, &asked] {
        // A new request goes out only when all earlier ones are answered, so at most one is
        // pending. At first 0 equals 0 and it asks; an empty answer raises answers to 1, equal to
        // asked, and it asks again.
        if (probe.answers == asked && probe.paths.empty()) {
            probe.Ask();
            ++asked;
        }
        return !probe.paths.empty();
    }));
    EXPECT_EQ(probe.paths, std::vector<std::string>{FAKEPLUGIN_PATH});
    Settings().SetPluginPaths(wxArrayString());
}
#endif

#ifdef FAKEPLUGIN_PATH
// Add Plugin offers shared libraries; Remove Plugin while monitoring says to stop logging first
// and keeps the plug-in.
TEST_F(ToolsRoadTest, RemovePluginWhileMonitoringTellsToStopLoggingFirst)
{
    Settings().SetPluginPaths(wxArrayString());
    StartAndConnect();
    wxString wildcard;
    // Starts at a value that cannot pass for the expected 1, so an action that stops early makes
    // the check below fail.
    size_t rowsAfterRemove = 99;
    RunReal<PluginManagerDialog> manager([&](PluginManagerDialog &dialog) {
        struct ChooseFake : wxModalDialogHook
        {
            ChooseFake(wxString &wildcard) : m_wildcard(wildcard) { Register(); }
            ~ChooseFake() override { Unregister(); }
            int Enter(wxDialog *dialog) override
            {
                auto *files = dynamic_cast<wxFileDialog *>(dialog);
                if (!files)
                    return wxID_NONE;
                m_wildcard = files->GetWildcard();
                files->SetPath(wxS(FAKEPLUGIN_PATH));
                return wxID_OK;
            }
            void Exit(wxDialog *) override {}
            wxString &m_wildcard;
        } choose(wildcard);
        Click(&dialog, 10165);
        ASSERT_TRUE(WaitForWindowEvents([&dialog] { return dialog.GetPluginList()->GetItemCount() == 1; }));
        frame->ProcessCommand(10049);
        ASSERT_TRUE(WaitFor([] { return IsMonitoring() != 0; }));
        dialog.GetPluginList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Click(&dialog, 10166);
        // Lets queued events run before the rows are counted, so that a removal still on its way
        // would be noticed.
        ProcessEventsAndIdle();
        rowsAfterRemove = static_cast<size_t>(dialog.GetPluginList()->GetItemCount());
        Click(&dialog, wxID_OK);
    });
    Command(10096);
    EXPECT_TRUE(wildcard.StartsWith(wxS("Plugins (*.so)|*.so"))) << wildcard;
    EXPECT_EQ(rowsAfterRemove, 1u);
    ASSERT_FALSE(dialogs.messages.empty());
    // The manager's hook passes the message box on, and the program's hook answers and records it,
    // which is why the text is found in the fixture's dialogs.
    EXPECT_NE(dialogs.messages.back().find("Stop logging"), std::string::npos)
        << dialogs.messages.back();
    // Capture is stopped and waited for, so the test does not end with logging still active.
    Command(10025);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    Settings().SetPluginPaths(wxArrayString());
}
#endif

TEST_F(ToolsRoadTest, TwoCalculatorsFromTheMenuKeepTheirOwnValues)
{
    StartProgram();
    Command(10353);
    // The second command must open another calculator and not bring the first to the front, which
    // the count of two confirms.
    Command(10353);
    std::vector<PCalc *> calculators;
    for (wxWindow *child : frame->GetChildren())
        if (auto *calc = dynamic_cast<PCalc *>(child))
            calculators.push_back(calc);
    ASSERT_EQ(calculators.size(), 2u);
    // The clicks go to the first calculator alone. The second one's empty display then shows that
    // the two share no state.
    for (int id : {28033, 28039, 28034, 28031, 28028, 28046})
        Click(calculators[0], id);
    EXPECT_EQ(calculators[0]->GetDisplay()->GetValue(), "20");
    EXPECT_TRUE(calculators[1]->GetDisplay()->GetValue().empty());
}

} // namespace
