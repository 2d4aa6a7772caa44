// The main window's menu bar, tool bars and status bar as a real window builds them.
#include <wx/accel.h>
#include <wx/aui/auibar.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <set>
#include <tuple>

#include "base/text/pstring.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "brevik/pages/torvanestatusbar.h"
#include "recordingpage.h"

namespace {

using TorvaneFrameMenusTest = MainFrameTest;

// The ids of a menu in order (0 for a separator) and its item kinds.
std::vector<int> Ids(const wxMenu *menu)
{
    std::vector<int> ids;
    for (const wxMenuItem *item : menu->GetMenuItems())
        ids.push_back(item->IsSeparator() ? 0 : item->GetId());
    return ids;
}

std::vector<int> ToolIds(const wxAuiToolBar *toolBar)
{
    std::vector<int> ids;
    for (size_t index = 0; index < toolBar->GetToolCount(); ++index) {
        const wxAuiToolBarItem *item = toolBar->FindToolByIndex(static_cast<int>(index));
        ids.push_back(item->GetKind() == wxITEM_SEPARATOR ? 0 : item->GetId());
    }
    return ids;
}

void CollectItems(const wxMenu *menu, std::vector<const wxMenuItem *> &items)
{
    for (const wxMenuItem *item : menu->GetMenuItems()) {
        items.push_back(item);
        if (item->GetSubMenu())
            CollectItems(item->GetSubMenu(), items);
    }
}

std::vector<const wxMenuItem *> AllItems(wxMenuBar *bar)
{
    std::vector<const wxMenuItem *> items;
    for (size_t index = 0; index < bar->GetMenuCount(); ++index)
        CollectItems(bar->GetMenu(index), items);
    return items;
}

// Counts what the toolkit's log receives.
class CountingLog : public wxLog
{
public:
    int count = 0;

protected:
    void DoLogRecord(wxLogLevel level, const wxString &, const wxLogRecordInfo &) override
    {
        if (level <= wxLOG_Message)
            ++count;
    }
};

} // namespace

TEST_F(TorvaneFrameMenusTest, MenuBarHoldsEveryMenuInOrder)
{
    wxMenuBar *bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    std::vector<wxString> titles;
    for (size_t index = 0; index < bar->GetMenuCount(); ++index)
        titles.push_back(bar->GetMenuLabel(index));
    EXPECT_EQ(titles, (std::vector<wxString>{wxS("&File"), wxS("&View"), wxS("&OBD-II"),
                                              wxS("&Logging"), wxS("&Tools"), wxS("La&nguage"),
                                              wxS("&Help")}));

    const std::vector<std::vector<int>> expected = {
        {10371, 10274, 10275, 10276, 10277, 0, 10357, 10358, 10359, 0, 10043, 0, 10282},
        {10032, 10036, 10035, 0, 10399, 0, 10087},
        {10022, 10023},
        {10365, 10368, 10366, 10049, 10026, 10051, 10024, 10025, 10004, 10003, 10002, 0, 10278,
         10279, 10280, 10281, 0, 10188, 10299, 10007, 10027},
        {10353, 0, 10342, 10377, 10096, 10371, 10009},
        // English alone: no other language's catalog ships.
        {10081},
        {10356, 10005, 10355, 0, 10283, 10284, 0, 10287},
    };
    ASSERT_EQ(bar->GetMenuCount(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index)
        EXPECT_EQ(Ids(bar->GetMenu(index)), expected[index]) << "menu " << index;

    wxMenuItem *debugOptions = bar->FindItem(10284);
    ASSERT_NE(debugOptions, nullptr);
    ASSERT_NE(debugOptions->GetSubMenu(), nullptr);
    EXPECT_EQ(debugOptions->GetItemLabel(), wxS("&Debug Options"));
    EXPECT_EQ(Ids(debugOptions->GetSubMenu()),
              (std::vector<int>{10285, 10016, 10048, 10017, 10018, 10019, 0, 10020, 0, 10286, 0,
                                10172, 0, 10021}));
}

TEST_F(TorvaneFrameMenusTest, ItemsCarryTheirLabelsKindsHelpAndChecks)
{
    wxMenuBar *bar = frame->GetMenuBar();
    struct Case {
        int id;
        const char *label;
        wxItemKind kind;
        const char *help;
    };
    const Case cases[] = {
        {10371, "&Vehicle Manager", wxITEM_NORMAL, "Opens the vehicle manager"},
        {10274, "&New Configuration\tCtrl+Alt+N", wxITEM_NORMAL,
         "Creates a new empty configuration file"},
        {10357, "Page Set&up...", wxITEM_NORMAL,
         "Changes paper, headers and footers, orientation, and margins for this document"},
        {10282, "&Exit\tAlt+F4", wxITEM_NORMAL, "Quit the program"},
        // GTK drops an accelerator it will not take from the label.
        {10399, "S&witch Window...", wxITEM_NORMAL, ""},
        {10087, "&Full Screen\tShift+F11", wxITEM_CHECK,
         "Toggles between normal and full screen mode"},
        {10026, "&Record\tF3", wxITEM_CHECK,
         "Starts recording real-time data to the end of the log file"},
        {10024, "&Play", wxITEM_CHECK,
         "Plays back the real-time data starting from the current frame"},
        {10025, "&Stop\tF4", wxITEM_CHECK,
         "Stops recording, monitoring, or playback of real-time data"},
        {10027, "Proper&ties", wxITEM_NORMAL, "Shows the current log file's properties"},
        {10342, "&Morvex Editor", wxITEM_NORMAL, "Opens the Morvex dashboard editor"},
        {10081, "&English", wxITEM_RADIO, "Displays text strings using the English language"},
        {10016, "Debug Level &1 (Info)", wxITEM_RADIO, "Sets the debug level to 1"},
        {10020, "Enable Debug &Tracing", wxITEM_CHECK, "Toggles debug tracing on and off"},
        {10172, "Start Sequential Writing", wxITEM_NORMAL, ""},
        {10021, "&Save Tech Log", wxITEM_NORMAL,
         "Saves a technical report file that can be sent to support"},
        {10287, "&About...", wxITEM_NORMAL,
         "Displays program information, version number, and copyright"},
    };
    for (const Case &c : cases) {
        const wxMenuItem *item = bar->FindItem(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->GetItemLabel(), wxString::FromUTF8(c.label)) << c.id;
        EXPECT_EQ(item->GetKind(), c.kind) << c.id;
        EXPECT_EQ(item->GetHelp(), wxString::FromUTF8(c.help)) << c.id;
    }

    // Vehicle Manager is in File and again in Tools, under the one command.
    int vehicleManagers = 0;
    for (const wxMenuItem *item : AllItems(bar))
        vehicleManagers += item->GetId() == 10371;
    EXPECT_EQ(vehicleManagers, 2);

    // Before any update-UI pass: everything enabled, these checked and nothing else.
    const std::set<int> checked = {10032, 10036, 10035, 10081, 10016};
    for (const wxMenuItem *item : AllItems(bar)) {
        if (item->IsSeparator())
            continue;
        EXPECT_TRUE(item->IsEnabled()) << item->GetId();
        if (item->IsCheckable()) {
            EXPECT_EQ(item->IsChecked(), checked.count(item->GetId()) == 1) << item->GetId();
        }
    }
}

TEST_F(TorvaneFrameMenusTest, AcceleratorsComeFromTheLabels)
{
    using Key = std::tuple<int, int>;
    std::set<Key> found;
    for (const wxMenuItem *item : AllItems(frame->GetMenuBar())) {
        std::unique_ptr<wxAcceleratorEntry> accel(wxAcceleratorEntry::Create(item->GetItemLabel()));
        if (accel)
            found.insert(Key(accel->GetFlags(), accel->GetKeyCode()));
    }
    const std::set<Key> expected = {
        {wxACCEL_CTRL | wxACCEL_ALT, 'N'}, {wxACCEL_CTRL | wxACCEL_ALT, 'O'},
        {wxACCEL_CTRL | wxACCEL_ALT, 'S'}, {wxACCEL_CTRL, 'P'},
        {wxACCEL_ALT, WXK_F4},
        {wxACCEL_SHIFT, WXK_F11},          {wxACCEL_ALT, WXK_HOME},
        {wxACCEL_ALT, WXK_PAGEUP},         {wxACCEL_ALT, WXK_LEFT},
        {wxACCEL_NORMAL, WXK_F2},          {wxACCEL_NORMAL, WXK_F3},
        {wxACCEL_CTRL, WXK_SPACE},         {wxACCEL_NORMAL, WXK_F4},
        {wxACCEL_ALT, WXK_RIGHT},          {wxACCEL_ALT, WXK_PAGEDOWN},
        {wxACCEL_ALT, WXK_END},            {wxACCEL_CTRL, 'N'},
        {wxACCEL_CTRL, 'O'},               {wxACCEL_CTRL, 'S'},
        {wxACCEL_NORMAL, WXK_F6},          {wxACCEL_NORMAL, WXK_F1},
    };
    EXPECT_EQ(found, expected);
}

// GTK will not take Ctrl+Tab from a menu label (it is missing from the set above); the frame
// turns the key into the command itself.
TEST_F(TorvaneFrameMenusTest, CtrlTabSendsSwitchWindow)
{
    int switched = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent &) { ++switched; }, 10399);
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_TAB;
    key.SetControlDown(true);
    key.SetEventObject(frame);
    frame->ProcessWindowEvent(key);
    EXPECT_EQ(switched, 1);
}

TEST_F(TorvaneFrameMenusTest, ToolBarsHoldTheirToolsAndControls)
{
    wxAuiToolBar *main = frame->GetMainToolBar();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetId(), 10251);
    EXPECT_EQ(ToolIds(main), (std::vector<int>{10274, 10275, 10276, 0, 10371, 0, 10022, 10023, 0,
                                               10087, 0, 10287}));
    EXPECT_EQ(main->FindTool(10087)->GetKind(), wxITEM_CHECK);
    EXPECT_EQ(main->FindTool(10087)->GetShortHelp(), wxS("Full Screen Mode"));
    for (const int id : {10274, 10275, 10276, 10371, 10022, 10023, 10087, 10287})
        EXPECT_EQ(main->FindTool(id)->GetBitmapBundle().GetDefaultSize(), wxSize(24, 24)) << id;

    wxAuiToolBar *full = frame->GetFullScreenToolBar();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetId(), 10034);
    std::vector<int> ids = ToolIds(full);
    const std::vector<int> expected = {10274, 10275, 10276, 0, 10371, 0, 10022, 10023, 0, 10087,
                                       0, 10365, 10368, 10366, 10049, 10026, 10051, 10024, 10025,
                                       10004, 10003, 10002, 0, 10278, 10279, 10280, 0, 5105,
                                       10039, 10001};
    EXPECT_EQ(ids, expected);
    for (size_t index = 0; index < full->GetToolCount(); ++index) {
        const wxAuiToolBarItem *item = full->FindToolByIndex(static_cast<int>(index));
        if (item->GetKind() == wxITEM_NORMAL || item->GetKind() == wxITEM_CHECK) {
            EXPECT_TRUE(item->GetBitmapBundle().IsOk()) << item->GetId();
        }
    }

    // The tools of the log commands speak of log data; their menu items of real-time data.
    struct Help {
        int id;
        const char *shortHelp;
        const char *tool;
    };
    const Help helps[] = {
        {10026, "Record (F3)", "Starts recording log data to the end of the log file"},
        {10024, "Play", "Plays back the log data starting from the current frame"},
        {10025, "Stop (F4)", "Stops recording or playback of log data"},
    };
    for (const Help &help : helps) {
        EXPECT_EQ(full->FindTool(help.id)->GetShortHelp(), wxString::FromUTF8(help.shortHelp));
        EXPECT_EQ(full->FindTool(help.id)->GetLongHelp(), wxString::FromUTF8(help.tool));
        EXPECT_NE(frame->GetMenuBar()->FindItem(help.id)->GetHelp(), wxString::FromUTF8(help.tool))
            << help.id;
    }

    auto *first = dynamic_cast<wxStaticText *>(full->FindWindow(5105));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetLabel(), wxS(" 0"));
    wxSlider *slider = frame->GetFrameSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetId(), 10039);
    EXPECT_EQ(slider->GetName(), wxS("slider"));
    EXPECT_EQ(slider->GetMin(), 0);
    EXPECT_EQ(slider->GetMax(), 1);
    EXPECT_EQ(slider->GetValue(), 0);
    ASSERT_NE(frame->GetLastFrameLabel(), nullptr);
    EXPECT_EQ(frame->GetLastFrameLabel()->GetId(), 10001);
    EXPECT_EQ(frame->GetLastFrameLabel()->GetLabel(), wxS("12345 "));

    // The AUI manager lays both tool bars out as panes; the full-screen one starts hidden.
    wxAuiManager &aui = frame->GetAuiManager();
    EXPECT_TRUE(aui.GetPane(main).IsShown());
    EXPECT_TRUE(aui.GetPane(full).IsOk());
    EXPECT_FALSE(aui.GetPane(full).IsShown());
    EXPECT_FALSE(full->IsShown());
    EXPECT_EQ(frame->GetToolBar(), nullptr);
    ASSERT_NE(frame->GetDataControlPanel(), nullptr);
    EXPECT_EQ(frame->GetDataControlPanel()->GetId(), 10038);
    EXPECT_TRUE(aui.GetPane(frame->GetDataControlPanel()).IsShown());
}

TEST_F(TorvaneFrameMenusTest, MissingImageEntriesGiveNullBitmapsSilently)
{
    CountingLog log;
    wxLog *previous = wxLog::SetActiveTarget(&log);
    CountingDialogHook dialogs;
    EXPECT_FALSE(TorvaneFrame::LoadPngBitmap(PString(u"images/no_such_picture.png")).IsOk());
    EXPECT_FALSE(TorvaneFrame::LoadPngIcon(PString(u"images/no_such_picture.png")).IsOk());
    EXPECT_FALSE(TorvaneFrame::LoadPngBitmap(PString(u"")).IsOk());
    EXPECT_TRUE(TorvaneFrame::LoadPngBitmap(PString(u"images/about.png")).IsOk());
    EXPECT_TRUE(TorvaneFrame::LoadPngIcon(PString(u"torvane16x16.png")).IsOk());
    wxLog::SetActiveTarget(previous);
    EXPECT_EQ(log.count, 0);
    EXPECT_EQ(dialogs.count, 0);
}
