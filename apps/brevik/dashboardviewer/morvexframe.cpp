/*
 * Shows either a vector dashboard or a skin set in one page; m_isSkinSet tells which of
 * m_dashboard and m_skinSet counts. File loads and ReadTabData first empty the page, then fill one
 * side, refresh its values and ask the render panel to repaint, and the panel calls back into the
 * page to draw. Saving and editing go by the same flag, not by a file name. The context menu
 * reuses the tool ids, so both reach the same handlers, while printing, full screen and the
 * logging modes are handed to the main window.
 */
#include "brevik/dashboardviewer/morvexframe.h"

#include <tinyxml.h>

#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

#include <cerrno>

#include "base/files/filereadcheck.h"
#include "base/archive/parchivezip.h"
#include "base/files/pfilestdio.h"
#include "base/xml/pxmltinyxml.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/dashboardviewer/morvexrenderpanel.h"
#include "brevik/dashboardviewer/morvextabdata.h"
#include "brevik/diagnostics/troublecodeframe.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/pages/pagehost.h"
#include "brevik/pages/pageregistry.h"
#include "morvex/model/quentboard.h"
#include "morvex/editor/dasheditframe.h"
#include "morvex/quentengine.h"
#include "brevik/pages/maincommandids.h"

wxIMPLEMENT_DYNAMIC_CLASS(MorvexFrame, TorvaneChildFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(MorvexFrame, TorvaneChildFrame)
    EVT_CLOSE(MorvexFrame::OnClose)
    EVT_PAINT(MorvexFrame::OnPaint)
    EVT_TOOL(MorvexFrame::kOpenId, MorvexFrame::OnOpen)
    EVT_TOOL(MorvexFrame::kSaveId, MorvexFrame::OnSave)
    EVT_UPDATE_UI(MorvexFrame::kSaveId, MorvexFrame::OnUpdateSave)
    EVT_TOOL(MorvexFrame::kEditId, MorvexFrame::OnEdit)
    EVT_UPDATE_UI(MorvexFrame::kEditId, MorvexFrame::OnUpdateEdit)
    EVT_TOOL(MorvexFrame::kPrintId, MorvexFrame::OnPrint)
    EVT_TOOL(MorvexFrame::kExportId, MorvexFrame::OnExport)
    EVT_MENU(MorvexFrame::kFullScreenMenuId, MorvexFrame::OnFullScreenCommand)
    EVT_COMBOBOX(MorvexFrame::kRecentBoxId, MorvexFrame::OnRecentChosen)
    EVT_TEXT(MorvexFrame::kRecentBoxId, MorvexFrame::OnRecentText)
    EVT_UPDATE_UI(MorvexFrame::kRecentBoxId, MorvexFrame::OnUpdateRecent)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

constexpr int kRecentBoxWidth = 350;
const wxSize kPageSize(400, 300);
// Only marked for translation here and looked up in OnSave. The pattern picked does not decide the
// format written, because SaveDashboardFile goes by the page's mode.
const char kWildcard[] = wxTRANSLATE(
    "Morvex Skin Set Files (*.mvxs)|*.mvxs|Morvex Files (*.mvx)|*.mvx|All Files (*.*)|*.*||");
// Open lists both kinds at once: a dashboard just saved as ".mvx" is there with the skin sets.
const char kOpenWildcard[] = wxTRANSLATE(
    "Morvex Dashboards and Skin Sets (*.mvxs;*.mvx)|*.mvxs;*.mvx|Morvex Skin Set Files (*.mvxs)|*.mvxs|"
    "Morvex Files (*.mvx)|*.mvx|All Files (*.*)|*.*||");

// Feeds both BuildControls and BuildContextMenu, so a row added here appears in the tool bar and
// in the menu, and needs its handler in the event table. The texts are looked up with
// wxGetTranslation at use, since a static table exists before a locale is chosen.
const struct {
    int id;
    const char *label;
    const char *help;
    const char16_t *image;
} kTools[] = {
    {MorvexFrame::kOpenId, wxTRANSLATE("Open Dashboard"), wxTRANSLATE("Opens an existing Morvex file"),
     u"images/folder_small.png"},
    {MorvexFrame::kSaveId, wxTRANSLATE("Save Dashboard"), wxTRANSLATE("Saves this dashboard to a file"),
     u"images/disk_blue_small.png"},
    {MorvexFrame::kEditId, wxTRANSLATE("Edit Dashboard"),
     wxTRANSLATE("Opens this dashboard in the Morvex dashboard editor"), u"images/gauge.png"},
    {MorvexFrame::kPrintId, wxTRANSLATE("Print Dashboard"), wxTRANSLATE("Prints this dashboard"),
     u"images/printer3_16x16.png"},
    {MorvexFrame::kExportId, wxTRANSLATE("Export Dashboard Image"),
     wxTRANSLATE("Saves this dashboard image to a file"), u"images/export2_16x16.png"},
};

// A dashboard file by its name: ".mvx" in any case ("X.MVX" is a dashboard, not a skin set).
bool IsDashboardPath(const wxString &path)
{
    // The dot is part of the comparison: "a.mvxs" ends in "mvxs", which is not ".mvx", so it
    // counts as a skin set.
    return path.length() >= 4 && path.Right(4).IsSameAs(wxS(".mvx"), false);
}

void MarkConfigurationModified()
{
    if (PageHost *frame = GetPageHost())
        frame->GetConfigurationDocument().SetModified(true);
}

} // namespace

// The static is built on the first call and shared from then on, so the returned reference stays
// valid until the program ends. The loader ignores a page that is not a MorvexFrame.
const PageKind &MorvexFrame::Kind()
{
    // A template's page loads the file without a recent-list entry.
    static const PageKind kind{PageKindId::kMorvex, wxTRANSLATE("Morvex"), kPageId, kPageSize,
                               MakePage<MorvexFrame>,
                               [](TorvaneChildFrame *page, const wxString &path, unsigned) {
                                   if (auto *morvex = dynamic_cast<MorvexFrame *>(page))
                                       morvex->LoadDashboardFile(path, false);
                               }};
    return kind;
}

void RegisterMorvexPageKind()
{
    GetPageRegistry().Register(MorvexFrame::Kind());
    ConfigurationTabKind kind;
    kind.tabType = MorvexFrame::kTabType;
    kind.create = [](wxWindow *parent) -> wxWindow * {
        return PageRegistry::CreatePage(MorvexFrame::Kind(),
                                        dynamic_cast<wxAuiMDIParentFrame *>(parent), true);
    };
    kind.isKind = [](wxWindow *page) { return dynamic_cast<MorvexFrame *>(page) != nullptr; };
    // The reader and the writer cast the page without a check, so isKind must have accepted it
    // before. The element goes on as a TiXmlNode because WriteTabData casts the handle back to
    // exactly that type.
    kind.readTabData = [](wxWindow *page, TiXmlElement *data) {
        PXmlTinyXml cursor(PXml::TextModeWide);
        static_cast<MorvexFrame *>(page)->ReadTabData(cursor, static_cast<TiXmlNode *>(data));
    };
    kind.writeTabData = [](wxWindow *page, TiXmlElement *data) {
        PXmlTinyXml cursor(PXml::TextModeWide);
        static_cast<MorvexFrame *>(page)->WriteTabData(cursor, static_cast<TiXmlNode *>(data));
    };
    // A new configuration's page loads the shipped skin set without a recent-list entry.
    kind.loadLayoutFile = [](wxWindow *page, const PString &path) {
        MorvexFrame::Kind().loadTemplate(static_cast<MorvexFrame *>(page), path.ToWxString(), 0);
    };
    RegisterConfigurationTabKind(kind);
}

// The window has to exist before BuildControls can create children in it. A default-constructed
// page has neither tool bar nor panel yet, which the null checks on m_toolbar and m_renderPanel
// allow for.
MorvexFrame::MorvexFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                         const wxPoint &position, const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
    BuildControls();
    Centre(wxBOTH);
    Layout();
}

// The dashboard is a raw pointer that the page owns, so it is freed by hand; the skin set is a
// member and the child windows belong to wxWidgets. If OnClose has already unloaded the dashboard,
// the call does nothing.
MorvexFrame::~MorvexFrame()
{
    UnloadDashboard();
}

void MorvexFrame::BuildControls()
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_toolbar = new wxToolBar(this, kToolbarId, wxDefaultPosition, wxDefaultSize,
                              wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER, wxS("toolbar"));
    m_toolbar->SetToolBitmapSize(wxSize(16, 16));
    for (const auto &tool : kTools) {
        const wxString label = wxGetTranslation(tool.label);
        m_toolbar->AddTool(tool.id, label, PageHost::LoadPngBitmap(tool.image), wxNullBitmap,
                           wxITEM_NORMAL, label, wxGetTranslation(tool.help));
    }
    // AddControl needs the box to be a child of the tool bar. Its command events climb from there
    // to this page's event table.
    m_recentBox = new wxComboBox(m_toolbar, kRecentBoxId, wxEmptyString, wxDefaultPosition,
                                 wxSize(kRecentBoxWidth, -1), 0, nullptr, wxCB_DROPDOWN,
                                 wxDefaultValidator, wxS("comboBox"));
    m_toolbar->AddControl(m_recentBox);
    // Realize lays out what has been added, so it comes after the last tool and control.
    m_toolbar->Realize();
    sizer->Add(m_toolbar, 0, wxEXPAND, 5);
    m_renderPanel = new MorvexRenderPanel(this, kPanelId);
    // Proportion 1 gives the panel the height that the tool bar, with proportion 0, leaves over.
    sizer->Add(m_renderPanel, 1, wxEXPAND, 5);
    m_renderPanel->Bind(wxEVT_CONTEXT_MENU, &MorvexFrame::OnContextMenu, this);
}

std::unique_ptr<wxMenu> MorvexFrame::BuildContextMenu()
{
    // The page's own tool commands, enabled as the tool bar has them, and the main window's full
    // screen view.
    auto menu = std::make_unique<wxMenu>();
    for (const auto &tool : kTools) {
        // A menu pick and a tool click are the same event type in wxWidgets, so the EVT_TOOL
        // handlers serve both.
        menu->Append(tool.id, wxGetTranslation(tool.label), wxGetTranslation(tool.help));
        if (m_toolbar)
            menu->Enable(tool.id, m_toolbar->GetToolEnabled(tool.id));
    }
    menu->AppendSeparator();
    menu->AppendCheckItem(kFullScreenMenuId, _("Full Screen"), _("Shows the page on the whole screen"));
    if (auto *main = dynamic_cast<wxTopLevelWindow *>(GetMainFrame()))
        menu->Check(kFullScreenMenuId, main->IsFullScreen());
    return menu;
}

void MorvexFrame::OnContextMenu(wxContextMenuEvent &event)
{
    // BuildContextMenu copies the enabled states from the tool bar, so the update handlers must
    // run first; otherwise Save or Edit could show the state of an earlier update pass.
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
    std::unique_ptr<wxMenu> menu = BuildContextMenu();
    wxPoint at = event.GetPosition();
    // The event carries screen coordinates, or wxDefaultPosition when the keyboard opened the
    // menu; the menu then appears at the panel's top left corner.
    at = at == wxDefaultPosition ? wxPoint(0, 0) : m_renderPanel->ScreenToClient(at);
    m_renderPanel->PopupMenu(menu.get(), at);
}

void MorvexFrame::OnFullScreenCommand(wxCommandEvent &)
{
    RunMainWindowCommand(MainCommand::kFullScreenId);
}

bool MorvexFrame::HasContent() const
{
    // In skin-set mode m_dashboard does not count, so a page whose skin set is not open has
    // nothing to save.
    if (m_isSkinSet)
        return IsSkinSetOpen();
    return m_dashboard != nullptr;
}

// Clearing the pointer makes a second call do nothing, which EmptyPage, OnClose and the destructor
// rely on. The path is cleared with it, so it does not name a file whose dashboard is gone.
void MorvexFrame::UnloadDashboard()
{
    if (!m_dashboard)
        return;
    QuentDestroyDashboard(m_dashboard);
    m_dashboard = nullptr;
    m_dashboardPath.clear();
}

// Resets both kinds of content and the mode, so a file that cannot be opened leaves the page on
// its "No dashboard loaded." screen. It does not repaint; LoadDashboardFile and ReadTabData do
// that at their end.
void MorvexFrame::EmptyPage()
{
    UnloadDashboard();
    m_skinSet.Close();
    m_isSkinSet = false;
}

void MorvexFrame::ShowError(const wxString &format, const wxString &path, const wxString &cause)
{
    // The format must hold exactly one %s, which takes the path. An empty cause leaves the box
    // with this text alone.
    const wxString text = wxString::Format(format, path);
    wxMessageBox(cause.empty() ? text : text + wxS("\n\n") + cause, _("Error"),
                 wxOK | wxICON_ERROR, this);
}

wxString MorvexFrame::FileCause(const wxString &path, const wxString &kind)
{
    // The content is called damaged only when reading the file shows no problem of its own.
    const wxString unreadable = DescribeFileReadProblem(PString(path));
    return unreadable.empty() ? DescribeDamagedFile(kind) : unreadable;
}

void MorvexFrame::RepaintWithoutErase()
{
    if (m_renderPanel)
        m_renderPanel->Refresh(false);
}

void MorvexFrame::AddToRecentAndMarkModified(const wxString &path, bool addToRecent)
{
    if (addToRecent) {
        if (GlobalSettings *settings = GetGlobalSettings())
            settings->AddRecentDashboard(PString(path).GetData());
    }
    // This happens with or without a recent-list entry, since the page's content is stored in the
    // configuration either way.
    MarkConfigurationModified();
}

// The repaint follows a failed load too, because the old content is already gone by then.
void MorvexFrame::LoadDashboardFile(const wxString &path, bool addToRecent)
{
    EmptyPage();
    if (IsDashboardPath(path))
        LoadDashboard(path, addToRecent);
    else
        LoadSkinSet(path, addToRecent);
    RepaintWithoutErase();
}

void MorvexFrame::LoadDashboard(const wxString &path, bool addToRecent)
{
    m_dashboard = QuentLoadDashboardFile(PString(path).GetData());
    if (!m_dashboard) {
        ShowError(_("Error loading dashboard file: %s"), path,
                  FileCause(path, _("vector dashboard")));
        return;
    }
    // Set only after a successful load, since OnEdit passes it to the editor together with the
    // dashboard.
    m_dashboardPath = path;
    QuentSetDashboardZoom(m_dashboard, 1.0);
    UpdateValues();
    AddToRecentAndMarkModified(path, addToRecent);
}

void MorvexFrame::LoadSkinSet(const wxString &path, bool addToRecent)
{
    // Declared before the archive that works on it: locals are destroyed in reverse order, so the
    // file outlives the archive on each return. SaveDashboardFile keeps the same order.
    PFileStdio file;
    if (file.Open(PString(path), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) != PFILE_SUCCESS) {
        ShowError(_("Error loading dashboard file: %s"), path, FileCause(path, _("skin set")));
        return;
    }
    PArchiveZip archive;
    if (archive.Open(&file, PARCHIVE_OPEN_READ, false) != PFILE_SUCCESS) {
        ShowError(_("Error loading Morvex skin set from file: %s"), path,
                  FileCause(path, _("skin set")));
        return;
    }
    if (OpenMorvexSkinSet(m_skinSet, archive, HostCallback()))
        AddToRecentAndMarkModified(path, addToRecent);
    // A skin set that does not open still puts the page in skin-set mode (its error screen).
    m_isSkinSet = true;
    // UpdateValues picks its side by m_isSkinSet, so the flag must be set first.
    UpdateValues();
    archive.Close();
}

void MorvexFrame::SaveDashboardFile(const wxString &path)
{
    if (!m_isSkinSet) {
        // A dashboard that could not be written is reported, like a skin set.
        if (m_dashboard && !QuentSaveDashboardFile(m_dashboard, PString(path).GetData()))
            ShowError(_("Error saving dashboard file: %s"), path,
                      DescribeFileWriteProblem(PString(path)));
        return;
    }
    // Tested before the file is opened, because creating it would already replace an existing file
    // with nothing to put in it.
    if (!IsSkinSetOpen())
        return;
    PFileStdio file;
    // Cleared so that a value left by an earlier call is not reported as the cause. After a
    // failure it is copied at once, since the string and translation calls that follow may change
    // it.
    errno = 0;
    if (file.Open(PString(path), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS) != PFILE_SUCCESS) {
        const int error = errno;
        ShowError(_("Error saving dashboard file: %s"), path,
                  DescribeFileWriteProblem(PString(path), error));
        return;
    }
    PArchiveZip archive;
    if (archive.Open(&file, PARCHIVE_OPEN_WRITE, false) != PFILE_SUCCESS) {
        ShowError(_("Error saving Morvex skin set to file: %s"), path);
        return;
    }
    // Saving and closing are separate statements so that the archive is closed even when saving
    // failed; joined in one condition, the close would be skipped.
    const bool saved = m_skinSet.Save(archive) == SKINSET_SAVE_OK;
    // Closing the archive completes the zip; a zip that cannot be completed is no saved set.
    const bool closed = archive.Close() == PFILE_SUCCESS;
    if (!saved || !closed)
        ShowError(_("Error writing Morvex skin set data to file: %s"), path,
                  DescribeFileWriteProblem(PString(path)));
}

// The panel calls this before each skin-set frame but not before drawing a dashboard, so a
// dashboard shows the values of the last call made here.
void MorvexFrame::UpdateValues()
{
    if (m_isSkinSet) {
        m_skinSet.RefreshLiveValues();
        return;
    }
    if (m_dashboard)
        QuentUpdateLiveValues(m_dashboard);
}

// Only repaints. For a dashboard to show new values, UpdateValues has to run before it.
void MorvexFrame::RefreshDisplay(int)
{
    RepaintWithoutErase();
}

void MorvexFrame::WriteTabData(PXml &, PXmlElement element)
{
    WriteMorvexTabData(static_cast<TiXmlNode *>(element), m_isSkinSet, m_skinSet, m_dashboard);
}

void MorvexFrame::ReadTabData(PXml &xml, PXmlElement element)
{
    EmptyPage();
    const MorvexTabContent content = ReadMorvexTabData(xml, element, m_skinSet, HostCallback());
    // The page takes over the dashboard pointer and frees it in UnloadDashboard. No path is set,
    // so GetDashboardPath stays empty for content from a configuration. Both fields must be in
    // place before UpdateValues chooses by them.
    m_dashboard = content.dashboard;
    m_isSkinSet = content.isSkinSet;
    UpdateValues();
    RepaintWithoutErase();
}

// The callback holds a bare pointer to the page, so it must not be called once the page is gone.
// Its last two arguments are dropped, and OnSkinHostRequest passes zeros on in their place.
SkinHostCallback MorvexFrame::HostCallback()
{
    return [this](int32_t code, const char16_t *first, const char16_t *second, uint32_t, uint32_t) {
        return OnSkinHostRequest(code, first, second);
    };
}

void MorvexFrame::RunMainWindowCommand(int id)
{
    // As the menu item or its key would: only while the main window's item is enabled.
    auto *main = dynamic_cast<wxFrame *>(GetMainFrame());
    if (!main)
        return;
    // Item states may be out of date while no menu is open, so they are refreshed before
    // ProcessCommand, which runs nothing for a disabled item.
    if (wxMenuBar *menus = main->GetMenuBar())
        menus->UpdateMenus();
    main->ProcessCommand(id);
}

int32_t MorvexFrame::OnSkinHostRequest(int32_t code, const char16_t *first, const char16_t *second)
{
    // The commands and their boxes run after the skin's action returns, never inside it.
    switch (code) {
    case SKIN_HOST_SET_LOGGING_MODE: {
        // A null or unlisted mode gives id 0, so nothing is queued and the answer is 0. Mode "2"
        // queues the Record command and answers 1 before it has run, so 1 does not mean that it
        // succeeded. Only the id is captured, and the string pointers need not outlive this call.
        const PString mode(first ? first : u"");
        const int id = mode == u"1" ? MainCommand::kMonitorId
                       : mode == u"2" ? MainCommand::kRecordId
                       : mode == u"3" ? MainCommand::kPlayId
                                      : 0;
        if (id != 0)
            CallAfter([this, id] { RunMainWindowCommand(id); });
        return id != 0 ? 1 : 0;
    }
    case SKIN_HOST_READ_CODES:
        CallAfter([] { TroubleCodeFrame::RequestReadTroubleCodes(); });
        return 1;
    case SKIN_HOST_CLEAR_CODES:
        // The owner is looked up when the queued call runs, and the page stands in if there is no
        // main window. wxWidgets drops calls still pending for a page that has been destroyed.
        CallAfter([this] {
            wxWindow *owner = dynamic_cast<wxWindow *>(GetMainFrame());
            TroubleCodeFrame::RequestClearTroubleCodes(owner ? owner : this);
        });
        return 1;
    case SKIN_HOST_RESET_LOGGED_VALUES:
        m_skinSet.AddMessage(PString(_("Reset Logged Values is not available in this program.")));
        return 0;
    default:
        return PidPrivateDataCallback(code, first, second, 0, 0);
    }
}

void MorvexFrame::RenderSkinSet(cairo_t *cr, int width, int height)
{
    m_skinSet.Render(cr, width, height);
}

void MorvexFrame::SkinSetMouseEvent(int code, int width, int height, int x, int y)
{
    m_skinSet.OnMouseEvent(code, width, height, x, y);
}

void MorvexFrame::SkinSetKeyUp(wxKeyEvent &event)
{
    // The modifiers are those held at the key's release, so a Ctrl let go before the letter does
    // not count.
    m_skinSet.OnHotKey(SkinSet::KeyEventToHotKey(event.GetKeyCode(), event.ControlDown(),
                                                 event.AltDown(), event.ShiftDown()));
}

void MorvexFrame::OnClose(wxCloseEvent &event)
{
    // A close the main window may still refuse keeps the content.
    if (!event.CanVeto())
        UnloadDashboard();
    // If the base class goes through with a close that could have been refused, the destructor
    // frees the dashboard.
    TorvaneChildFrame::OnClose(event);
}

void MorvexFrame::OnPaint(wxPaintEvent &)
{
    // A paint handler must create a wxPaintDC even when it draws nothing; on Windows the area
    // would otherwise stay invalid and paint events would keep coming.
    wxPaintDC dc(this);
}

void MorvexFrame::OnOpen(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Load Dashboard Layout"), wxEmptyString, wxEmptyString,
                        wxGetTranslation(kOpenWildcard), wxFD_OPEN, wxDefaultPosition, wxDefaultSize,
                        wxS("filedlg"));
    wxString path;
    if (RunFileDialog(dialog, path))
        LoadDashboardFile(path, true);
}

void MorvexFrame::OnSave(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Save Dashboard Layout"), wxEmptyString, wxEmptyString,
                        wxGetTranslation(kWildcard), wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    wxString path;
    if (RunFileDialog(dialog, path))
        SaveDashboardFile(path);
}

void MorvexFrame::OnUpdateSave(wxUpdateUIEvent &event)
{
    // The context menu's Save entry follows this state too, as it is copied from the tool bar.
    event.Enable(HasContent());
}

void MorvexFrame::OnEdit(wxCommandEvent &)
{
    // Repeats the test of OnUpdateEdit, because the button's state changes only at update passes
    // and may lag behind the page.
    if (!m_dashboard || m_isSkinSet)
        return;
    QuentOpenEditor();
    if (DashEditFrame *editor = QuentGetEditor())
        editor->EditDashboard(*m_dashboard, m_dashboardPath);
}

void MorvexFrame::OnUpdateEdit(wxUpdateUIEvent &event)
{
    const bool editable = m_dashboard && !m_isSkinSet;
    event.Enable(editable);
    // A disabled button says why.
    if (!m_toolbar)
        return;
    const wxString help = editable      ? _("Edit Dashboard")
                          : m_isSkinSet ? _("Edit Dashboard: a skin set is not edited here; open a dashboard "
                                            "(.mvx) to edit it")
                                        : _("Edit Dashboard: open a dashboard (.mvx) to edit it");
    // Update events keep arriving while the program runs, so the tip is set only when its text has
    // changed.
    if (m_toolbar->GetToolShortHelp(kEditId) != help)
        m_toolbar->SetToolShortHelp(kEditId, help);
}

// The page's Print tool has its own id and only triggers the main window's print command. Without
// a menu bar, or with that item absent or disabled, the click is ignored.
void MorvexFrame::OnPrint(wxCommandEvent &)
{
    auto *frame = dynamic_cast<wxFrame *>(GetMDIParentFrame());
    wxMenuBar *menus = frame ? frame->GetMenuBar() : nullptr;
    wxMenuItem *item = menus ? menus->FindItem(MainCommand::kPrintId) : nullptr;
    if (!item || !item->IsEnabled())
        return;
    wxCommandEvent print(wxEVT_MENU, MainCommand::kPrintId);
    print.SetEventObject(frame);
    // The queue takes a copy, so the local event may go out of scope, and printing starts after
    // this handler has returned.
    frame->GetEventHandler()->AddPendingEvent(print);
}

void MorvexFrame::OnRecentChosen(wxCommandEvent &event)
{
    // The chosen item, not the box's text: the text goes back to its fixed label at once.
    const wxString path = event.GetString().empty() ? m_recentBox->GetValue() : event.GetString();
    LoadDashboardFile(path, true);
}

void MorvexFrame::OnRecentText(wxCommandEvent &)
{
    // ChangeValue sends no text event, whereas SetValue would call this handler again. Typed text
    // is replaced as well, so the box serves for picking only.
    m_recentBox->ChangeValue(_("Recent Dashboards..."));
}

void MorvexFrame::OnUpdateRecent(wxUpdateUIEvent &)
{
    UpdateRecentBox();
}

void MorvexFrame::UpdateRecentBox()
{
    const wxString label = _("Recent Dashboards...");
    // Runs at each update pass, so the control is touched only when its text differs from the
    // label.
    if (m_recentBox->GetValue() != label)
        m_recentBox->ChangeValue(label);
    GlobalSettings *settings = GetGlobalSettings();
    const wxArrayString list = settings ? settings->GetRecentDashboards() : wxArrayString();
    if (list.empty()) {
        m_recentBox->Disable();
        return;
    }
    m_recentBox->Enable();
    // The first pass with a non-empty list copies it whole; later passes look at the newest entry
    // only.
    if (m_recentBox->GetCount() == 0) {
        for (const wxString &path : list)
            m_recentBox->Append(path);
        return;
    }
    // With "a" in the box and "b", "a" in the list, "b" is not found and goes in at the top. A
    // path already in the box, in any case, keeps its place when it becomes the newest again.
    for (unsigned i = 0; i < m_recentBox->GetCount(); ++i)
        if (m_recentBox->GetString(i).IsSameAs(list[0], false))
            return;
    m_recentBox->Insert(list[0], 0);
}
