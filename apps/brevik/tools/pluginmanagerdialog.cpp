#include "brevik/tools/pluginmanagerdialog.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/vehicles/pidconfigframe.h"

namespace {

enum : int {
    kListId = 10108,
    kAddId = 10165,
    kRemoveId = 10166,
    kSettingsId = 10170,
};

constexpr int kColumnWidth = 245;
// Item data of a row: the worker has the plug-in loaded, or only the stored list names it.
constexpr long kRowLoaded = 1;
constexpr long kRowNotLoaded = 0;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(PluginManagerDialog, wxDialog);

wxBEGIN_EVENT_TABLE(PluginManagerDialog, wxDialog)
    EVT_BUTTON(kAddId, PluginManagerDialog::OnAddPlugin)
    EVT_BUTTON(kRemoveId, PluginManagerDialog::OnRemovePlugin)
    EVT_BUTTON(kSettingsId, PluginManagerDialog::OnPluginSettings)
    EVT_BUTTON(wxID_OK, PluginManagerDialog::OnOK)
    EVT_UPDATE_UI(kRemoveId, PluginManagerDialog::OnUpdateRemovePlugin)
    EVT_UPDATE_UI(kSettingsId, PluginManagerDialog::OnUpdatePluginSettings)
wxEND_EVENT_TABLE()

PluginManagerDialog::PluginManagerDialog()
{
    Init();
}

PluginManagerDialog::PluginManagerDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                                         const wxPoint &position, const wxSize &size, long style)
{
    Init();
    Create(parent, id, title, position, size, style);
}

void PluginManagerDialog::Init()
{
    m_pluginList = nullptr;
}

bool PluginManagerDialog::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                                 const wxPoint &position, const wxSize &size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, title, position, size, style, wxS("dialog"));
    Bind(ObdiiLoadPluginStatusEventType, &PluginManagerDialog::OnLoadPluginStatus, this);
    Bind(ObdiiLoadedPluginListEventType, &PluginManagerDialog::OnLoadedPluginList, this);
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    m_pluginList->InsertColumn(0, _("Plugin Path"));
    m_pluginList->InsertColumn(1, _("Plugin Name"));
    m_pluginList->SetColumnWidth(0, kColumnWidth);
    m_pluginList->SetColumnWidth(1, kColumnWidth);
    if (GlobalSettings *settings = GetGlobalSettings())
        for (uint32_t i = 0; i < settings->GetPluginCount(); ++i)
            m_notLoaded.Add(settings->GetPluginPath(i).ToWxString());
    PostObdiiWorkerRequest(ObdiiWorkerGetPluginListEvent(this));
    return true;
}

void PluginManagerDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    m_pluginList = new wxListCtrl(this, kListId, wxDefaultPosition, wxSize(500, 300),
                                  wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator,
                                  wxS("listCtrl"));
    top->Add(m_pluginList, 1, wxEXPAND | wxALL, 5);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxEXPAND);
    row->Add(new wxButton(this, kAddId, _("&Add Plugin")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(new wxButton(this, kRemoveId, _("&Remove Plugin")), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, 5);
    row->Add(new wxButton(this, kSettingsId, _("Plugin &Settings")), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, 5);
    row->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto *close = new wxButton(this, wxID_OK, _("&Close"));
    close->SetDefault();
    auto *closeRow = new wxStdDialogButtonSizer;
    closeRow->AddButton(close);
    closeRow->Realize();
    row->Add(closeRow, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

void PluginManagerDialog::OnLoadedPluginList(ObdiiLoadedPluginListEvent &event)
{
    m_pluginList->DeleteAllItems();
    const PArrayString &files = event.GetFiles();
    const PArrayString &names = event.GetNames();
    for (uint32_t i = 0; i < files.GetCount(); ++i) {
        const long row = m_pluginList->InsertItem(m_pluginList->GetItemCount(),
                                                  files.GetAt(i)->ToWxString());
        m_pluginList->SetItemData(row, kRowLoaded);
        if (i < names.GetCount())
            m_pluginList->SetItem(row, 1, names.GetAt(i)->ToWxString());
    }
    for (const wxString &path : m_notLoaded) {
        if (IsPluginListed(path))
            continue;
        const long row = m_pluginList->InsertItem(m_pluginList->GetItemCount(), path);
        m_pluginList->SetItemData(row, kRowNotLoaded);
        m_pluginList->SetItem(row, 1, _("(not loaded)"));
    }
}

void PluginManagerDialog::OnAddPlugin(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Select Plugin File"), wxEmptyString, wxEmptyString,
                        _("Plugins (*.so)|*.so|All Files (*.*)|*.*"), wxFD_OPEN, wxDefaultPosition, wxDefaultSize,
                        wxS("filedlg"));
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    if (IsPluginListed(path)) {
        wxMessageBox(_("That plugin is already loaded!"), _("Error"), wxOK | wxICON_ERROR, this);
        return;
    }
    PostObdiiWorkerRequest(ObdiiWorkerLoadPluginEvent(path, this));
}

void PluginManagerDialog::OnLoadPluginStatus(ObdiiLoadPluginStatusEvent &event)
{
    if (event.GetLoaded()) {
        PostObdiiWorkerRequest(ObdiiWorkerGetPluginListEvent(this));
        return;
    }
    const wxString reason = event.GetReason().empty() ? wxString(_("the reason is not known"))
                                                      : event.GetReason();
    wxMessageBox(wxString::Format(_("Failed to load plugin: %s\n\nIt was refused: %s."),
                                  event.GetPath(), reason),
                 _("Error"), wxOK | wxICON_ERROR, this);
}

long PluginManagerDialog::FirstSelectedRow() const
{
    return m_pluginList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

bool PluginManagerDialog::IsLoadedRow(long row) const
{
    return m_pluginList->GetItemData(row) == kRowLoaded;
}

void PluginManagerDialog::OnRemovePlugin(wxCommandEvent &)
{
    const long row = FirstSelectedRow();
    if (row < 0)
        return;
    // The worker refuses to unload a plug-in while a capture uses its parameters.
    if (IsCaptureActive()) {
        wxMessageBox(_("A plugin cannot be removed while data logging is active.\n\nStop "
                       "logging (Logging > Stop), then remove the plugin."),
                     _("Remove Plugin"), wxOK | wxICON_INFORMATION | wxCENTRE, this);
        return;
    }
    const wxString path = m_pluginList->GetItemText(row, 0);
    if (!IsLoadedRow(row)) {
        // Only the stored list names it: nothing to unload.
        m_notLoaded.Remove(path);
        m_pluginList->DeleteItem(row);
        return;
    }
    // The row goes at once, so a Close before the refreshed list arrives does not store the
    // removed plug-in for the next start.
    m_pluginList->DeleteItem(row);
    PostObdiiWorkerRequest(ObdiiWorkerUnloadPluginEvent(path));
    PostObdiiWorkerRequest(ObdiiWorkerGetPluginListEvent(this));
}

void PluginManagerDialog::OnPluginSettings(wxCommandEvent &)
{
    const long row = FirstSelectedRow();
    if (row < 0)
        return;
    PostObdiiWorkerRequest(ObdiiWorkerShowPluginSettingsDialogEvent(m_pluginList->GetItemText(row, 0)));
}

void PluginManagerDialog::OnUpdateRemovePlugin(wxUpdateUIEvent &event)
{
    event.Enable(m_pluginList->GetSelectedItemCount() != 0);
}

void PluginManagerDialog::OnUpdatePluginSettings(wxUpdateUIEvent &event)
{
    event.Enable(m_pluginList->GetSelectedItemCount() != 0);
}

bool PluginManagerDialog::IsPluginListed(const wxString &path) const
{
    for (long row = 0; row < m_pluginList->GetItemCount(); ++row)
        if (m_pluginList->GetItemText(row, 0).IsSameAs(path, false))
            return true;
    return false;
}

wxArrayString PluginManagerDialog::GetPluginPaths() const
{
    wxArrayString paths;
    for (long row = 0; row < m_pluginList->GetItemCount(); ++row)
        paths.Add(m_pluginList->GetItemText(row, 0));
    return paths;
}

void PluginManagerDialog::OnOK(wxCommandEvent &event)
{
    PostObdiiWorkerRequest(ObdiiWorkerReloadPluginPidsEvent());
    PidConfigFrame::NotifyPidInfoChanged(false, true);
    PostObdiiWorkerRequest(ObdiiWorkerGetParameterListEvent());
    if (GlobalSettings *settings = GetGlobalSettings())
        settings->SetPluginPaths(GetPluginPaths());
    event.Skip();
}
