#pragma once
// The manager of the plug-ins: the rows are the worker's last answer (path, name), then the
// plug-ins of the stored list that are not loaded (refused, or skipped after a load that did not
// finish), so that every entry can be removed; Add, Remove and Settings are requests to the
// worker. Close makes the core reload the plug-ins' parameters, refreshes the parameter list and
// stores the paths for the next start.
#include <wx/dialog.h>

#include "brevik/app/replytoregistry.h"

class wxListCtrl;
class ObdiiLoadPluginStatusEvent;
class ObdiiLoadedPluginListEvent;

class PluginManagerDialog : public wxDialog
{
public:
    PluginManagerDialog();
    PluginManagerDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                        const wxPoint &position = wxDefaultPosition,
                        const wxSize &size = wxSize(400, 300),
                        long style = wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER);
    ~PluginManagerDialog() override = default;

    bool Create(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &position,
                const wxSize &size, long style);
    void CreateControls();

    bool IsPluginListed(const wxString &path) const;
    wxArrayString GetPluginPaths() const;
    wxListCtrl *GetPluginList() const { return m_pluginList; }

private:
    void Init();
    void OnAddPlugin(wxCommandEvent &event);
    void OnRemovePlugin(wxCommandEvent &event);
    void OnPluginSettings(wxCommandEvent &event);
    void OnOK(wxCommandEvent &event);
    void OnUpdateRemovePlugin(wxUpdateUIEvent &event);
    void OnUpdatePluginSettings(wxUpdateUIEvent &event);
    void OnLoadPluginStatus(ObdiiLoadPluginStatusEvent &event);
    void OnLoadedPluginList(ObdiiLoadedPluginListEvent &event);

    long FirstSelectedRow() const;
    bool IsLoadedRow(long row) const;

    wxListCtrl *m_pluginList = nullptr;
    // Entries of the stored list that the worker has not loaded.
    wxArrayString m_notLoaded;
    ReplyToRegistration m_replyToRegistration{this};

    wxDECLARE_DYNAMIC_CLASS(PluginManagerDialog);
    wxDECLARE_EVENT_TABLE();
};
