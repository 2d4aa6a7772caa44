// The main window's command carriers: the menu bar, the main and full-screen tool bars, the status
// bar and the Data Control Panel. Accelerators live in the menu labels after a tab; the toolkit
// puts them into effect from there.
#include <memory>

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "base/text/pstring.h"
#include "base/text/pstringconv.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/torvanestatusbar.h"
#include "images/imagearchive.h"
#include "brevik/pages/maincommandids.h"

// The tables below name the main window's commands.
using namespace MainCommand;

namespace {

// A menu item of a table; a null label is a separator.
struct MenuEntry {
    const char *label;
    int id;
    wxItemKind kind;
    const char *help;
    bool checked;
};

constexpr MenuEntry kSeparator{nullptr, 0, wxITEM_SEPARATOR, nullptr, false};

const MenuEntry kFileMenu[] = {
    {wxTRANSLATE("&Vehicle Manager"), kVehicleManagerId, wxITEM_NORMAL,
     wxTRANSLATE("Opens the vehicle manager"), false},
    {wxTRANSLATE("&New Configuration\tCtrl+Alt+N"), kNewConfigurationId, wxITEM_NORMAL,
     wxTRANSLATE("Creates a new empty configuration file"), false},
    {wxTRANSLATE("&Open Configuration\tCtrl+Alt+O"), kOpenConfigurationId, wxITEM_NORMAL,
     wxTRANSLATE("Opens an existing configuration file"), false},
    {wxTRANSLATE("&Save Configuration\tCtrl+Alt+S"), kSaveConfigurationId, wxITEM_NORMAL,
     wxTRANSLATE("Saves the current configuration file"), false},
    {wxTRANSLATE("Save Configuration &As..."), kSaveConfigurationAsId, wxITEM_NORMAL,
     wxTRANSLATE("Saves the current configuration file with a new name"), false},
    kSeparator,
    {wxTRANSLATE("Page Set&up..."), kPageSetupId, wxITEM_NORMAL,
     wxTRANSLATE("Changes paper, headers and footers, orientation, and margins for this document"),
     false},
    {wxTRANSLATE("Print Pre&view..."), kPrintPreviewId, wxITEM_NORMAL,
     wxTRANSLATE("Previews how this document will print"), false},
    {wxTRANSLATE("&Print...\tCtrl+P"), kPrintId, wxITEM_NORMAL, wxTRANSLATE("Prints this document"),
     false},
    kSeparator,
    {wxTRANSLATE("P&references"), kPreferencesId, wxITEM_NORMAL,
     wxTRANSLATE("View or change application settings"), false},
    kSeparator,
    {wxTRANSLATE("&Exit\tAlt+F4"), kExitId, wxITEM_NORMAL, wxTRANSLATE("Quit the program"), false},
};

const MenuEntry kViewMenu[] = {
    {wxTRANSLATE("&Tool Bar"), kViewToolBarId, wxITEM_CHECK, wxTRANSLATE("Shows or hides the toolbar"),
     true},
    {wxTRANSLATE("&Status Bar"), kViewStatusBarId, wxITEM_CHECK, wxTRANSLATE("Shows or hides the status bar"),
     true},
    {wxTRANSLATE("&Data Control Panel"), kViewDataControlPanelId, wxITEM_CHECK,
     wxTRANSLATE("Shows or hides the data control panel"), true},
    kSeparator,
    {wxTRANSLATE("S&witch Window...\tCtrl+Tab"), 10399, wxITEM_NORMAL, "", false},
    kSeparator,
    {wxTRANSLATE("&Full Screen\tShift+F11"), kFullScreenId, wxITEM_CHECK,
     wxTRANSLATE("Toggles between normal and full screen mode"), false},
};

const MenuEntry kObdiiMenu[] = {
    {wxTRANSLATE("&Connect"), kConnectId, wxITEM_NORMAL,
     wxTRANSLATE("Attempts to establish an OBD-II connection with the vehicle"), false},
    {wxTRANSLATE("&Disconnect"), kDisconnectId, wxITEM_NORMAL,
     wxTRANSLATE("Disconnects the OBD-II connection from the vehicle"), false},
};

const MenuEntry kLoggingMenu[] = {
    {wxTRANSLATE("Move to Start\tAlt+Home"), kMoveToStartId, wxITEM_NORMAL,
     wxTRANSLATE("Move to the start of the log file"), false},
    {wxTRANSLATE("Move Backward Multiple Frames\tAlt+PgUp"), kMoveBackwardMultipleId, wxITEM_NORMAL,
     wxTRANSLATE("Move backward multiple frames in the log file"), false},
    {wxTRANSLATE("Move to Previous Frame\tAlt+Left"), kMoveToPreviousId, wxITEM_NORMAL,
     wxTRANSLATE("Move to the previous frame in the log file"), false},
    {wxTRANSLATE("&Monitor\tF2"), kMonitorId, wxITEM_CHECK,
     wxTRANSLATE("Starts monitoring real-time data"), false},
    {wxTRANSLATE("&Record\tF3"), kRecordId, wxITEM_CHECK,
     wxTRANSLATE("Starts recording real-time data to the end of the log file"), false},
    {wxTRANSLATE("P&ause\tCtrl+Space"), kPauseId, wxITEM_CHECK,
     wxTRANSLATE("Pauses or resumes recording, monitoring, or playback of real-time data"), false},
    {wxTRANSLATE("&Play"), kPlayId, wxITEM_CHECK,
     wxTRANSLATE("Plays back the real-time data starting from the current frame"), false},
    {wxTRANSLATE("&Stop\tF4"), kStopId, wxITEM_CHECK,
     wxTRANSLATE("Stops recording, monitoring, or playback of real-time data"), false},
    {wxTRANSLATE("Move to Next Frame\tAlt+Right"), kMoveToNextId, wxITEM_NORMAL,
     wxTRANSLATE("Move to the next frame in the log file"), false},
    {wxTRANSLATE("Move Forward Multiple Frames\tAlt+PgDn"), kMoveForwardMultipleId, wxITEM_NORMAL,
     wxTRANSLATE("Moves forward multiple frames in the log file"), false},
    {wxTRANSLATE("Move to End\tAlt+End"), kMoveToEndId, wxITEM_NORMAL,
     wxTRANSLATE("Move to the end of the log file"), false},
    kSeparator,
    {wxTRANSLATE("Ne&w Log File\tCtrl+N"), kNewLogFileId, wxITEM_NORMAL,
     wxTRANSLATE("Creates a new empty log file"), false},
    {wxTRANSLATE("Open &Log File\tCtrl+O"), kOpenLogFileId, wxITEM_NORMAL,
     wxTRANSLATE("Opens an existing log file for playback"), false},
    {wxTRANSLATE("Save Log &File\tCtrl+S"), kSaveLogFileId, wxITEM_NORMAL,
     wxTRANSLATE("Saves the current log file"), false},
    {wxTRANSLATE("Save Lo&g File As..."), kSaveLogFileAsId, wxITEM_NORMAL,
     wxTRANSLATE("Saves the current log file with a new name"), false},
    kSeparator,
    {wxTRANSLATE("Add &Bookmark\tF6"), kAddBookmarkId, wxITEM_NORMAL,
     wxTRANSLATE("Adds a bookmark to the log file"), false},
    {wxTRANSLATE("&Export"), kExportId, wxITEM_NORMAL, wxTRANSLATE("Exports data from the log file"),
     false},
    {wxTRANSLATE("&Import"), kImportId, wxITEM_NORMAL,
     wxTRANSLATE("Imports logged data from an external source"), false},
    {wxTRANSLATE("Proper&ties"), kLogFilePropertiesId, wxITEM_NORMAL,
     wxTRANSLATE("Shows the current log file's properties"), false},
};

const MenuEntry kToolsMenu[] = {
    {wxTRANSLATE("&Calculator"), kCalculatorId, wxITEM_NORMAL, wxTRANSLATE("Opens the calculator tool"),
     false},
    kSeparator,
    {wxTRANSLATE("&Morvex Editor"), kMorvexEditorId, wxITEM_NORMAL,
     wxTRANSLATE("Opens the Morvex dashboard editor"), false},
    {wxTRANSLATE("&Script Editor"), kScriptEditorId, wxITEM_NORMAL, wxTRANSLATE("Opens the script editor"),
     false},
    {wxTRANSLATE("&Plugin Manager"), kPluginManagerId, wxITEM_NORMAL, wxTRANSLATE("Opens the plugin manager"),
     false},
    {wxTRANSLATE("&Vehicle Manager"), kVehicleManagerId, wxITEM_NORMAL,
     wxTRANSLATE("Opens the vehicle manager"), false},
    {wxTRANSLATE("&Log File Manager"), kLogFileManagerId, wxITEM_NORMAL,
     wxTRANSLATE("Opens the log file manager"), false},
};

const MenuEntry kLanguageMenu[] = {
    {wxTRANSLATE("&English"), 10081, wxITEM_RADIO,
     wxTRANSLATE("Displays text strings using the English language"), true},
    {wxTRANSLATE("&German"), 10082, wxITEM_RADIO,
     wxTRANSLATE("Displays text strings using the German language"), false},
    {wxTRANSLATE("P&ortuguese"), 10168, wxITEM_RADIO,
     wxTRANSLATE("Displays text strings using the Portuguese language"), false},
    {wxTRANSLATE("&Dutch"), 10169, wxITEM_RADIO,
     wxTRANSLATE("Displays text strings using the Dutch language"), false},
    {wxTRANSLATE("&Polish"), 10000, wxITEM_RADIO,
     wxTRANSLATE("Displays text strings using the Polish language"), false},
    {wxTRANSLATE("&Italian"), 10006, wxITEM_RADIO,
     wxTRANSLATE("Displays text strings using the Italian language"), false},
    {wxTRANSLATE("&Spanish"), 10393, wxITEM_RADIO,
     wxTRANSLATE("Displays text strings using the Spanish language"), false},
    {wxTRANSLATE("Gree&k"), 10394, wxITEM_RADIO,
     wxTRANSLATE("Displays text strings using the Greek language"), false},
    {wxTRANSLATE("S&wedish"), 10008, wxITEM_RADIO,
     wxTRANSLATE("Displays text strings using the Swedish language"), false},
};

const MenuEntry kHelpMenuTop[] = {
    {wxTRANSLATE("Help\tF1"), kHelpId, wxITEM_NORMAL, wxTRANSLATE("Opens the product documentation"),
     false},
    {wxTRANSLATE("Script API Reference"), kScriptApiReferenceId, wxITEM_NORMAL,
     wxTRANSLATE("Opens the Javascript API documentation"), false},
    {wxTRANSLATE("Online Support"), kOnlineSupportId, wxITEM_NORMAL,
     wxTRANSLATE("Launches your web browser and connects you to the product website"), false},
    kSeparator,
    {wxTRANSLATE("&Clear Console Text"), kClearConsoleId, wxITEM_NORMAL,
     wxTRANSLATE("Clears out the contents of the console window"), false},
};

const MenuEntry kHelpMenuBottom[] = {
    kSeparator,
    {wxTRANSLATE("&About..."), kAboutId, wxITEM_NORMAL,
     wxTRANSLATE("Displays program information, version number, and copyright"), false},
};

const MenuEntry kDebugMenu[] = {
    {wxTRANSLATE("Debugging &Off"), 10285, wxITEM_RADIO, wxTRANSLATE("Turns all debugging off"),
     false},
    {wxTRANSLATE("Debug Level &1 (Info)"), 10016, wxITEM_RADIO,
     wxTRANSLATE("Sets the debug level to 1"), true},
    {wxTRANSLATE("Debug Level &3"), 10048, wxITEM_RADIO, wxTRANSLATE("Sets the debug level to 3"),
     false},
    {wxTRANSLATE("Debug Level &5 (OBD-II)"), 10017, wxITEM_RADIO,
     wxTRANSLATE("Sets the debug level to 5"), false},
    {wxTRANSLATE("Debug Level &7 (Interface)"), 10018, wxITEM_RADIO,
     wxTRANSLATE("Sets the debug level to 7"), false},
    {wxTRANSLATE("Debug Level &9 (Data Port)"), 10019, wxITEM_RADIO,
     wxTRANSLATE("Sets the debug level to 9"), false},
    kSeparator,
    {wxTRANSLATE("Enable Debug &Tracing"), kDebugTracingId, wxITEM_CHECK,
     wxTRANSLATE("Toggles debug tracing on and off"), false},
    kSeparator,
    {wxTRANSLATE("&Profile Window"), 10286, wxITEM_CHECK,
     wxTRANSLATE("Shows or hides the profile window"), false},
    kSeparator,
    {wxTRANSLATE("Start Sequential Writing"), kStartSequentialWritingId, wxITEM_NORMAL, "", false},
    kSeparator,
    {wxTRANSLATE("&Save Tech Log"), kSaveTechLogId, wxITEM_NORMAL,
     wxTRANSLATE("Saves a technical report file that can be sent to support"), false},
};

constexpr int kDebugOptionsId = 10284;
constexpr int kSwitchWindowId = 10399;

wxString Translated(const char *text)
{
    return *text ? wxGetTranslation(wxString::FromUTF8(text)) : wxString();
}

template <size_t N>
void FillMenu(wxMenu *menu, const MenuEntry (&entries)[N])
{
    for (const MenuEntry &entry : entries) {
        if (!entry.label) {
            menu->AppendSeparator();
            continue;
        }
        // GTK takes no Ctrl+Tab accelerator (the frame handles that key itself) and the toolkit
        // says so on the terminal at every start; the label still shows the key.
        std::unique_ptr<wxLogNull> quiet;
        if (entry.id == kSwitchWindowId)
            quiet = std::make_unique<wxLogNull>();
        wxMenuItem *item =
            menu->Append(entry.id, Translated(entry.label), Translated(entry.help), entry.kind);
        quiet.reset();
        if (entry.checked)
            item->Check(true);
    }
}

template <size_t N>
wxMenu *MakeMenu(const MenuEntry (&entries)[N])
{
    auto *menu = new wxMenu;
    FillMenu(menu, entries);
    return menu;
}

// A tool of a table; a null label is a separator.
struct ToolEntry {
    int id;
    const char *label;
    const char *shortHelp;
    const char *longHelp;
    const char16_t *bitmap;
    wxItemKind kind;
};

constexpr ToolEntry kToolSeparator{0, nullptr, nullptr, nullptr, nullptr, wxITEM_SEPARATOR};

const ToolEntry kMainTools[] = {
    {kNewConfigurationId, wxTRANSLATE("New Configuration"), wxTRANSLATE("New Configuration"),
     wxTRANSLATE("Creates a new empty configuration file"), u"images/document_plain.png",
     wxITEM_NORMAL},
    {kOpenConfigurationId, wxTRANSLATE("Open Configuration"), wxTRANSLATE("Open Configuration"),
     wxTRANSLATE("Opens an existing configuration file"), u"images/folder.png", wxITEM_NORMAL},
    {kSaveConfigurationId, wxTRANSLATE("Save Configuration"), wxTRANSLATE("Save Configuration"),
     wxTRANSLATE("Saves the current configuration file"), u"images/disk_blue.png", wxITEM_NORMAL},
    kToolSeparator,
    {kVehicleManagerId, wxTRANSLATE("Vehicle Manager"), wxTRANSLATE("Vehicle Manager"),
     wxTRANSLATE("Opens the vehicle manager"), u"images/car_compact_orange_24x24.png",
     wxITEM_NORMAL},
    kToolSeparator,
    {kConnectId, wxTRANSLATE("Connect"), wxTRANSLATE("Connect"),
     wxTRANSLATE("Attempts to establish an OBD-II connection with the vehicle"),
     u"images/connect_24.png", wxITEM_NORMAL},
    {kDisconnectId, wxTRANSLATE("Disconnect"), wxTRANSLATE("Disconnect"),
     wxTRANSLATE("Disconnects the OBD-II connection from the vehicle"), u"images/disconnect_24.png",
     wxITEM_NORMAL},
    kToolSeparator,
    {kFullScreenId, wxTRANSLATE("Full Screen"), wxTRANSLATE("Full Screen Mode"),
     wxTRANSLATE("Toggles between normal and full screen mode"), u"images/fit_to_size.png",
     wxITEM_CHECK},
    kToolSeparator,
    {kAboutId, wxTRANSLATE("About"), wxTRANSLATE("About"),
     wxTRANSLATE("Displays program information, version number, and copyright"),
     u"images/about.png", wxITEM_NORMAL},
};

const ToolEntry kFullScreenTools[] = {
    {kNewConfigurationId, wxTRANSLATE("New Configuration"), wxTRANSLATE("New Configuration"),
     wxTRANSLATE("Creates a new empty configuration file"), u"images/document_plain_16x16.png",
     wxITEM_NORMAL},
    {kOpenConfigurationId, wxTRANSLATE("Open Configuration"), wxTRANSLATE("Open Configuration"),
     wxTRANSLATE("Opens an existing configuration file"), u"images/folder_small_16x16.png",
     wxITEM_NORMAL},
    {kSaveConfigurationId, wxTRANSLATE("Save Configuration"), wxTRANSLATE("Save Configuration"),
     wxTRANSLATE("Saves the current configuration file"), u"images/disk_blue_16x16.png",
     wxITEM_NORMAL},
    kToolSeparator,
    {kVehicleManagerId, wxTRANSLATE("Vehicle Manager"), wxTRANSLATE("Vehicle Manager"),
     wxTRANSLATE("Opens the vehicle manager"), u"images/car_compact_orange_16x16.png",
     wxITEM_NORMAL},
    kToolSeparator,
    {kConnectId, wxTRANSLATE("Connect"), wxTRANSLATE("Connect"),
     wxTRANSLATE("Attempts to establish an OBD-II connection with the vehicle"),
     u"images/connect_16.png", wxITEM_NORMAL},
    {kDisconnectId, wxTRANSLATE("Disconnect"), wxTRANSLATE("Disconnect"),
     wxTRANSLATE("Disconnects the OBD-II connection from the vehicle"), u"images/disconnect_16.png",
     wxITEM_NORMAL},
    kToolSeparator,
    {kFullScreenId, wxTRANSLATE("Full Screen"), wxTRANSLATE("Full Screen Mode"),
     wxTRANSLATE("Toggles between normal and full screen mode"), u"images/fit_to_size_16x16.png",
     wxITEM_CHECK},
    kToolSeparator,
    {kMoveToStartId, wxTRANSLATE("Move to Start"), wxTRANSLATE("Move to Start (Alt+Home)"),
     wxTRANSLATE("Move to the start of the log file"), u"images/media_beginning.png",
     wxITEM_NORMAL},
    {kMoveBackwardMultipleId, wxTRANSLATE("Move Backward Multiple Frames"),
     wxTRANSLATE("Move Backward Multiple Frames (Alt+PgUp)"),
     wxTRANSLATE("Move backward multiple frames in the log file"), u"images/media_rewind.png",
     wxITEM_NORMAL},
    {kMoveToPreviousId, wxTRANSLATE("Move to Previous Frame"), wxTRANSLATE("Move to Previous Frame (Alt+Left)"),
     wxTRANSLATE("Move to the previous frame in the log file"), u"images/media_step_back.png",
     wxITEM_NORMAL},
    {kMonitorId, wxTRANSLATE("Monitor"), wxTRANSLATE("Monitor (F2)"),
     wxTRANSLATE("Starts monitoring real-time data"), u"images/bullet_ball_green.png",
     wxITEM_CHECK},
    {kRecordId, wxTRANSLATE("Record"), wxTRANSLATE("Record (F3)"),
     wxTRANSLATE("Starts recording log data to the end of the log file"),
     u"images/bullet_ball_red.png", wxITEM_CHECK},
    {kPauseId, wxTRANSLATE("Pause"), wxTRANSLATE("Pause (Ctrl+Space)"),
     wxTRANSLATE("Pauses or resumes recording, monitoring, or playback of real-time data"),
     u"images/media_pause.png", wxITEM_CHECK},
    {kPlayId, wxTRANSLATE("Play"), wxTRANSLATE("Play"),
     wxTRANSLATE("Plays back the log data starting from the current frame"),
     u"images/media_play_green.png", wxITEM_CHECK},
    // A plain tool: checked while idle, as its menu item is, it would look pressed.
    {kStopId, wxTRANSLATE("Stop"), wxTRANSLATE("Stop (F4)"),
     wxTRANSLATE("Stops recording or playback of log data"), u"images/media_stop_red.png",
     wxITEM_NORMAL},
    {kMoveToNextId, wxTRANSLATE("Move to Next Frame"), wxTRANSLATE("Move to Next Frame (Alt+Right)"),
     wxTRANSLATE("Move to the next frame in the log file"), u"images/media_step_forward.png",
     wxITEM_NORMAL},
    {kMoveForwardMultipleId, wxTRANSLATE("Move Forward Multiple Frames"),
     wxTRANSLATE("Move Forward Multiple Frames (Alt+PgDn)"),
     wxTRANSLATE("Moves forward multiple frames in the log file"), u"images/media_fast_forward.png",
     wxITEM_NORMAL},
    {kMoveToEndId, wxTRANSLATE("Move to End"), wxTRANSLATE("Move to End (Alt+End)"),
     wxTRANSLATE("Move to the end of the log file"), u"images/media_end.png", wxITEM_NORMAL},
    kToolSeparator,
    {kNewLogFileId, wxTRANSLATE("New Log File"), wxTRANSLATE("New Log File"),
     wxTRANSLATE("Creates a new empty log file"), u"images/document_plain_green.png",
     wxITEM_NORMAL},
    {kOpenLogFileId, wxTRANSLATE("Open Log File"), wxTRANSLATE("Open Log File"),
     wxTRANSLATE("Opens an existing log file for playback"), u"images/folder_green.png",
     wxITEM_NORMAL},
    {kSaveLogFileId, wxTRANSLATE("Save Log File"), wxTRANSLATE("Save Log File"),
     wxTRANSLATE("Saves the current log file"), u"images/disk_green.png", wxITEM_NORMAL},
    kToolSeparator,
};

template <size_t N>
void FillToolBar(wxAuiToolBar *toolBar, const ToolEntry (&entries)[N])
{
    for (const ToolEntry &entry : entries) {
        if (!entry.label) {
            toolBar->AddSeparator();
            continue;
        }
        toolBar->AddTool(entry.id, Translated(entry.label),
                         TorvaneFrame::LoadPngBitmap(PString(entry.bitmap)), wxNullBitmap,
                         entry.kind, Translated(entry.shortHelp), Translated(entry.longHelp),
                         nullptr);
    }
}

constexpr int kMainToolBarId = 10251;
constexpr int kFullScreenToolBarId = 10034;
constexpr int kStatusBarId = 10263;
constexpr int kDataControlPanelId = 10038;
constexpr int kFirstFrameLabelId = 5105;
constexpr int kFrameSliderId = 10039;
constexpr int kLastFrameLabelId = 10001;
// The toolkit's own tool-bar look: flat, without divider or border.
constexpr long kToolBarStyle = wxAUI_TB_HORIZONTAL | wxBORDER_NONE;

} // namespace

wxIcon TorvaneFrame::LoadPngIcon(const PString &name)
{
    return LoadIconFromImageArchive(name, wxBITMAP_TYPE_PNG);
}

void TorvaneFrame::BuildMenusAndToolbars()
{
    wxTheApp->SetTopWindow(this);
    Raise();
    BuildMenuBar();
    BuildMainToolBar();

    // A text wider than its field ends in an ellipsis and shows whole as the field's tooltip.
    m_statusBar = new TorvaneStatusBar(this, kStatusBarId,
                                       wxSTB_SIZEGRIP | wxSTB_ELLIPSIZE_END | wxSTB_SHOW_TIPS |
                                           wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE |
                                           wxCLIP_CHILDREN | wxCLIP_SIBLINGS);
    m_statusBar->SetUpFields();
    SetStatusBar(m_statusBar);

    m_dataControlPanel =
        new LogFileControlPanel(this, kDataControlPanelId, wxDefaultPosition, wxSize(100, 80),
                                wxSUNKEN_BORDER | wxTAB_TRAVERSAL | wxCLIP_CHILDREN);

    // The frame's own sizer; the AUI manager takes over the layout when it manages the frame, so
    // the full-screen tool bar is laid out only as its pane and never joins this sizer.
    SetSizer(new wxBoxSizer(wxVERTICAL));
    BuildFullScreenToolBar();
    // GTK keeps Ctrl+Tab for moving the focus and will not take it as a menu accelerator, so the
    // frame turns the key into the Switch Window command itself.
    Bind(wxEVT_CHAR_HOOK, &TorvaneFrame::OnCharHook, this);
    // The fixed pages are created here once the page factory exists.
}

void TorvaneFrame::OnCharHook(wxKeyEvent &event)
{
    if (event.GetKeyCode() == WXK_TAB && event.GetModifiers() == wxMOD_CONTROL) {
        wxCommandEvent command(wxEVT_MENU, kSwitchWindowId);
        command.SetEventObject(this);
        ProcessWindowEvent(command);
        return;
    }
    event.Skip();
}

static wxMenu *MakeLanguageMenu()
{
    // A language whose catalog does not ship would show English texts under the toolkit's
    // translated buttons: only English and the shipped languages are offered.
    wxMenu *menu = MakeMenu(kLanguageMenu);
    for (const MenuEntry &entry : kLanguageMenu) {
        const PString code = TorvaneApp::MenuIdToLanguageCode(entry.id);
        if (!code.IsEmpty() && !TorvaneApp::IsLanguageOffered(code))
            menu->Destroy(entry.id);
    }
    return menu;
}

void TorvaneFrame::BuildMenuBar()
{
    auto *menuBar = new wxMenuBar;
    m_fileMenu = MakeMenu(kFileMenu);
    menuBar->Append(m_fileMenu, _("&File"));
    m_viewMenu = MakeMenu(kViewMenu);
    menuBar->Append(m_viewMenu, _("&View"));
    menuBar->Append(MakeMenu(kObdiiMenu), _("&OBD-II"));
    menuBar->Append(MakeMenu(kLoggingMenu), _("&Logging"));
    m_toolsMenu = MakeMenu(kToolsMenu);
    menuBar->Append(m_toolsMenu, _("&Tools"));
    menuBar->Append(MakeLanguageMenu(), _("La&nguage"));

    m_helpMenu = MakeMenu(kHelpMenuTop);
    wxMenu *debugMenu = MakeMenu(kDebugMenu);
    m_helpMenu->Append(new wxMenuItem(m_helpMenu, kDebugOptionsId, _("&Debug Options"),
                                      wxEmptyString, wxITEM_NORMAL, debugMenu));
    FillMenu(m_helpMenu, kHelpMenuBottom);
    menuBar->Append(m_helpMenu, _("&Help"));
    // The multiple-document frame would add a Window menu of its own; this bar has none.
    SetWindowMenu(nullptr);
    SetMenuBar(menuBar);
}

void TorvaneFrame::BuildMainToolBar()
{
    m_toolBar = new wxAuiToolBar(this, kMainToolBarId, wxDefaultPosition, wxDefaultSize,
                                 kToolBarStyle);
    m_toolBar->SetName(wxS("toolbar"));
    m_toolBar->SetToolBitmapSize(wxSize(24, 24));
    FillToolBar(m_toolBar, kMainTools);
    m_toolBar->Realize();
}

void TorvaneFrame::BuildFullScreenToolBar()
{
    m_fullScreenToolBar = new wxAuiToolBar(this, kFullScreenToolBarId, wxDefaultPosition,
                                           wxDefaultSize, kToolBarStyle | wxCLIP_SIBLINGS);
    m_fullScreenToolBar->SetName(wxS("toolbar"));
    m_fullScreenToolBar->SetToolBitmapSize(wxSize(16, 16));
    FillToolBar(m_fullScreenToolBar, kFullScreenTools);
    m_fullScreenToolBar->AddControl(
        new wxStaticText(m_fullScreenToolBar, kFirstFrameLabelId, _(" 0")), wxEmptyString);
    m_frameSlider = new wxSlider(m_fullScreenToolBar, kFrameSliderId, 0, 0, 1, wxDefaultPosition,
                                 wxDefaultSize, wxSL_HORIZONTAL, wxDefaultValidator,
                                 wxS("slider"));
    m_fullScreenToolBar->AddControl(m_frameSlider, wxEmptyString);
    m_lastFrameLabel = new wxStaticText(m_fullScreenToolBar, kLastFrameLabelId, _("12345 "),
                                        wxDefaultPosition, wxDefaultSize, wxCLIP_SIBLINGS);
    m_fullScreenToolBar->AddControl(m_lastFrameLabel, wxEmptyString);
    m_fullScreenToolBar->Realize();
}
