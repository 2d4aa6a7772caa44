// The plug-in manager in the real toolkit: rows only from the worker's answers, the duplicate
// refusal ignoring case, the load failure box, Remove dropping the row at once and asking for
// unload then list, and Close asking for the plug-ins' parameters and storing the paths.
#include <gtest/gtest.h>

#include <string>

#include <wx/frame.h>
#include <wx/listctrl.h>

#include "base/core/parraystring.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/replytoregistry.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/tools/pluginmanagerdialog.h"
#include "tooltestsupport.h"

namespace {

// Plays the worker's part. Each row is written as file then name, while the event takes the names
// first; the two arrays match by index. The answer is queued as the worker's would be and then
// delivered at once, so the rows are up to date when this returns.
void Answer(PluginManagerDialog &dialog, const std::vector<std::pair<const char *, const char *>> &rows)
{
    PArrayString names;
    PArrayString files;
    for (const auto &row : rows) {
        files.Add(PString(wxString::FromUTF8(row.first)).GetData());
        names.Add(PString(wxString::FromUTF8(row.second)).GetData());
    }
    ASSERT_TRUE(ReplyToRegistry::QueueTo(&dialog, ObdiiLoadedPluginListEvent(names, files)));
    wxTheApp->ProcessPendingEvents();
}

// Reduces the requests to their types in the order they were sent, so a test can compare a whole
// sequence at once.
std::vector<wxEventType> Types(const std::vector<std::unique_ptr<wxEvent>> &requests)
{
    std::vector<wxEventType> types;
    for (const auto &request : requests)
        types.push_back(request->GetEventType());
    return types;
}

class PluginManagerDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GetGlobalSettings()->Load(kGlobalSettingsRootName));
        // Empties the queue before the dialog is made. What a test takes first is then what
        // opening the dialog sent.
        TakeWorkerRequests();
        m_parent = new wxFrame(nullptr, wxID_ANY, wxS("parent"));
        m_dialog = std::make_unique<PluginManagerDialog>(m_parent, 10097, wxS("Plugin Manager"));
    }
    void TearDown() override
    {
        // The dialog goes before its parent. Destroying the frame first would delete its child
        // windows too, and the pointer would then delete the dialog again.
        m_dialog.reset();
        m_parent->Destroy();
        // Requests this test did not take are dropped here, so they do not reach the next one.
        TakeWorkerRequests();
    }
    wxFrame *m_parent = nullptr;
    std::unique_ptr<PluginManagerDialog> m_dialog;
};

TEST_F(PluginManagerDialogTest, RowsComeOnlyFromTheWorkersAnswers)
{
    PluginManagerDialog &dialog = *m_dialog;
    // Opening the dialog sends a single request, for the list, and shows no rows until it is
    // answered.
    const auto opened = TakeWorkerRequests();
    ASSERT_EQ(opened.size(), 1u);
    auto *list = dynamic_cast<ObdiiWorkerGetPluginListEvent *>(opened[0].get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetReplyTo(), &dialog);
    EXPECT_EQ(dialog.GetPluginList()->GetItemCount(), 0);
    EXPECT_EQ(dialog.GetPluginList()->GetColumnCount(), 2);
    // 10166 is Remove and 10170 opens the plug-in's settings. Both act on the selected row, so
    // they are disabled while there is none.
    EXPECT_FALSE(UpdateEnables(&dialog, 10166));
    EXPECT_FALSE(UpdateEnables(&dialog, 10170));

    Answer(dialog, {{"/opt/a.so", "Alpha"}, {"/opt/b.so", "Beta"}});
    ASSERT_EQ(dialog.GetPluginList()->GetItemCount(), 2);
    EXPECT_EQ(dialog.GetPluginList()->GetItemText(1, 0), "/opt/b.so");
    EXPECT_EQ(dialog.GetPluginList()->GetItemText(1, 1), "Beta");
    EXPECT_TRUE(dialog.IsPluginListed(wxS("/OPT/A.SO")));
    EXPECT_FALSE(dialog.IsPluginListed(wxS("/opt/c.so")));
    // A later answer replaces the rows whole.
    Answer(dialog, {{"/opt/b.so", "Beta"}});
    EXPECT_EQ(dialog.GetPluginList()->GetItemCount(), 1);
}

TEST_F(PluginManagerDialogTest, AddRefusesAListedPathAndTellsAFailedLoad)
{
    PluginManagerDialog &dialog = *m_dialog;
    Answer(dialog, {{"/opt/a.so", "Alpha"}});
    // Drops the list request sent on opening, so that the checks below see just what Add sends.
    TakeWorkerRequests();
    {
        // The replies are used in turn: the file chooser gives the path, then the message box is
        // answered. The path differs from the listed one in case alone and must be refused before
        // the worker is asked.
        ToolDialogs dialogs({ToolDialogs::ChooseFile("/OPT/A.so"), ToolDialogs::Reply(wxID_OK)});
        ClickButton(&dialog, 10165);
        EXPECT_EQ(dialogs.messages.back(), "That plugin is already loaded!");
        EXPECT_EQ(dialogs.captions.back(), "Error");
        EXPECT_TRUE(TakeWorkerRequests().empty());
    }
    {
        // A chooser that gives back no path ends the action without a request. No reply is
        // prepared for a message box, as none is expected.
        ToolDialogs dialogs({ToolDialogs::ChooseFile("")});
        ClickButton(&dialog, 10165);
        EXPECT_TRUE(TakeWorkerRequests().empty());
    }
    {
        ToolDialogs dialogs({ToolDialogs::ChooseFile("/opt/new.so")});
        ClickButton(&dialog, 10165);
        const auto requests = TakeWorkerRequests();
        ASSERT_EQ(requests.size(), 1u);
        auto *load = dynamic_cast<ObdiiWorkerLoadPluginEvent *>(requests[0].get());
        ASSERT_NE(load, nullptr);
        EXPECT_EQ(load->GetPath(), "/opt/new.so");
        // The worker's status has to come back to this dialog, which shows the failure or asks for
        // the new list.
        EXPECT_EQ(load->GetReplyTo(), &dialog);
    }
    {
        ToolDialogs dialogs({ToolDialogs::Reply(wxID_OK)});
        // Status 0 is a failure and carries the reason for the message; status 1, further down, is
        // a success and needs none.
        ReplyToRegistry::QueueTo(&dialog, ObdiiLoadPluginStatusEvent(0, wxS("/opt/new.so"),
                                                                     wxS("the file is cut short")));
        wxTheApp->ProcessPendingEvents();
        // The file and the reason the worker gave.
        EXPECT_EQ(dialogs.messages,
                  std::vector<std::string>{
                      "Failed to load plugin: /opt/new.so\n\nIt was refused: the file is cut short."});
        // A failed load changes no rows and does not ask for the list again.
        EXPECT_EQ(dialog.GetPluginList()->GetItemCount(), 1);
        EXPECT_TRUE(TakeWorkerRequests().empty());
    }
    // Success adds no row by itself. The dialog asks for the list, and the new row comes with the
    // answer.
    ReplyToRegistry::QueueTo(&dialog, ObdiiLoadPluginStatusEvent(1, wxS("/opt/new.so")));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(Types(TakeWorkerRequests()), std::vector<wxEventType>{ObdiiWorkerGetPluginListEventType});
}

TEST_F(PluginManagerDialogTest, RemoveDropsTheRowAndCloseStoresWhatIsShown)
{
    PluginManagerDialog &dialog = *m_dialog;
    Answer(dialog, {{"/opt/a.so", "Alpha"}, {"/opt/b.so", "Beta"}, {"/opt/c.so", "Gamma"}});
    TakeWorkerRequests();
    dialog.GetPluginList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_TRUE(UpdateEnables(&dialog, 10166));
    EXPECT_TRUE(UpdateEnables(&dialog, 10170));
    // The settings button comes first because Remove drops the selected row that both buttons work
    // on.
    ClickButton(&dialog, 10170);
    ClickButton(&dialog, 10166);
    const auto requests = TakeWorkerRequests();
    // The unload must be sent before the list request, or the answer could still hold the plug-in
    // just removed.
    EXPECT_EQ(Types(requests), (std::vector<wxEventType>{ObdiiWorkerShowPluginSettingsDialogEventType,
                                                         ObdiiWorkerUnloadPluginEventType,
                                                         ObdiiWorkerGetPluginListEventType}));
    // Stops the test here if a request is missing, since the next line indexes into the list.
    ASSERT_EQ(requests.size(), 3u);
    // What GetName gives here is the path of the file, not the "Beta" shown in the second column.
    EXPECT_EQ(dynamic_cast<ObdiiWorkerUnloadPluginEvent *>(requests[1].get())->GetName(), "/opt/b.so");
    // The row is gone although no answer has been delivered since the click.
    EXPECT_EQ(dialog.GetPluginList()->GetItemCount(), 2);

    // Close before the refreshed list arrives stores the rows as shown, in row order.
    ClickButton(&dialog, wxID_OK);
    // Closing asks the worker to reload the plug-ins' parameters, to announce the change and then
    // to send the parameter list, in that order.
    EXPECT_EQ(Types(TakeWorkerRequests()), (std::vector<wxEventType>{ObdiiWorkerReloadPluginPidsEventType,
                                                                     ObdiiWorkerPidInfoChangedEventType,
                                                                     ObdiiWorkerGetParameterListEventType}));
    GlobalSettings &settings = *GetGlobalSettings();
    ASSERT_EQ(settings.GetPluginCount(), 2u);
    EXPECT_EQ(settings.GetPluginPath(0).ToWxString(), "/opt/a.so");
    EXPECT_EQ(settings.GetPluginPath(1).ToWxString(), "/opt/c.so");
    // An empty answer clears the rows, and closing again must store an empty list instead of
    // keeping the two paths saved by the first close.
    Answer(dialog, {});
    ClickButton(&dialog, wxID_OK);
    EXPECT_EQ(settings.GetPluginCount(), 0u);
}

// A listed plug-in the worker did not load (refused, or skipped after a load that crashed) is
// shown too, so that it can be taken off the list; its removal asks the worker for nothing.
TEST_F(PluginManagerDialogTest, AListedPluginThatDidNotLoadIsShownAndCanBeRemoved)
{
    GlobalSettings &settings = *GetGlobalSettings();
    wxArrayString listed;
    listed.Add(wxS("/opt/a.so"));
    listed.Add(wxS("/opt/broken.so"));
    // The paths are set before this test makes a dialog of its own; the fixture's dialog was
    // opened before they were.
    settings.SetPluginPaths(listed);
    PluginManagerDialog dialog(m_parent, 10097, wxS("Plugin Manager"));
    // Drops the list requests of both dialogs, the fixture's and this one.
    TakeWorkerRequests();
    Answer(dialog, {{"/opt/a.so", "Alpha"}});
    // The worker names one plug-in and the list shows two: the loaded one first, then the path
    // known from the settings alone.
    ASSERT_EQ(dialog.GetPluginList()->GetItemCount(), 2);
    EXPECT_EQ(dialog.GetPluginList()->GetItemText(1, 0), "/opt/broken.so");
    EXPECT_EQ(dialog.GetPluginList()->GetItemText(1, 1), "(not loaded)");
    dialog.GetPluginList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    ClickButton(&dialog, 10166);
    // Removing a loaded plug-in sends an unload and a list request. This one was never loaded by
    // the worker, so neither is sent.
    EXPECT_TRUE(TakeWorkerRequests().empty());
    ASSERT_EQ(dialog.GetPluginList()->GetItemCount(), 1);
    // A later answer of the worker does not bring it back.
    Answer(dialog, {{"/opt/a.so", "Alpha"}});
    // The same answer gave two rows before the removal, so the dialog has to remember what was
    // taken off.
    ASSERT_EQ(dialog.GetPluginList()->GetItemCount(), 1);
    ClickButton(&dialog, wxID_OK);
    ASSERT_EQ(settings.GetPluginCount(), 1u);
    EXPECT_EQ(settings.GetPluginPath(0).ToWxString(), "/opt/a.so");
    // The settings are shared with the other tests, where a path left here could show up as an
    // extra row.
    settings.SetPluginPaths(wxArrayString());
}

} // namespace
